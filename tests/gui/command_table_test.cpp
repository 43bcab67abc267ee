// The main window's command table: every menu item and button reaches a handler, through
// the event kind it sends, every command handler is reached, and nothing else is bound.
#include "MainFrameFixture.h"
#include "app/TipsDialog.h"
#include "plot/MeasureEvent.h"
#include "plot/SpanEvent.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <set>
#include <utility>

namespace {

// Reads the static table of the window class.
struct TableReader : MainFrame {
  static std::set<std::pair<wxEventType, int>> Entries() {
    std::set<std::pair<wxEventType, int>> out;
    for (const wxEventTableEntry* e = sm_eventTable.entries; e->m_fn; ++e) {
      // One range only: the recent files of the "Datei" menu.
      if (e->m_lastId != wxID_ANY) {
        EXPECT_EQ(e->m_id, wxID_FILE1);
        EXPECT_EQ(e->m_lastId, wxID_FILE9);
      }
      out.insert({e->m_eventType, e->m_id});
    }
    return out;
  }
};

using Entry = std::pair<wxEventType, int>;

bool IsCommand(const Entry& e) { return e.first == wxEVT_MENU || e.first == wxEVT_BUTTON; }

}  // namespace

// Every menu item and picture button sends a routed command, no two of a kind share an id, and
// no command handler is left without a menu item or button that sends it.
TEST_F(MainFrameTest, EveryCommandIsRoutedAndEveryHandlerReachable) {
  Open();
  const auto routed = TableReader::Entries();
  std::set<Entry> sent;
  std::vector<wxMenu*> menus;
  for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i) menus.push_back(frame->GetMenuBar()->GetMenu(i));
  while (!menus.empty()) {
    wxMenu* menu = menus.back();
    menus.pop_back();
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      if (item->IsSubMenu()) {
        menus.push_back(item->GetSubMenu());
        continue;
      }
      const Entry e{wxEVT_MENU, item->GetId()};
      EXPECT_TRUE(routed.count(e)) << item->GetItemLabelText();
      EXPECT_TRUE(sent.insert(e).second) << "two menu items with one id: " << item->GetItemLabelText();
    }
  }
  for (wxWindow* child : frame->ControlsPanel()->GetChildren()) {
    if (!dynamic_cast<wxButton*>(child) || child->GetId() == ID_VERSION_BADGE) continue;
    const Entry e{wxEVT_BUTTON, child->GetId()};
    EXPECT_TRUE(routed.count(e)) << child->GetId() << " " << child->GetLabel();
    EXPECT_TRUE(sent.insert(e).second) << "two buttons with one id: " << child->GetId();
  }
  // The recent files send wxID_FILE1..9, shown only once there are any.
  sent.insert({wxEVT_MENU, wxID_FILE1});
  for (const Entry& e : routed) {
    if (IsCommand(e)) {
      EXPECT_TRUE(sent.count(e)) << "a handler nothing sends: " << e.second;
    }
  }
  // The version badge has no command behind it.
  EXPECT_FALSE(routed.count({wxEVT_BUTTON, ID_VERSION_BADGE}));
}

// Besides commands, the table routes only the list, the two timers and the plot's and the
// tips dialog's own events.
TEST_F(MainFrameTest, EveryOtherRoutedEventHasItsSource) {
  std::set<Entry> others;
  for (const Entry& e : TableReader::Entries())
    if (!IsCommand(e)) others.insert(e);
  EXPECT_EQ(others, (std::set<Entry>{{wxEVT_DATAVIEW_SELECTION_CHANGED, ID_RECORDING_LIST},
                                     {wxEVT_DATAVIEW_ITEM_ACTIVATED, ID_RECORDING_LIST},
                                     {wxEVT_TIMER, STATUS_TIMER_ID},
                                     {wxEVT_TIMER, LIVE_TIMER_ID},
                                     {MeasureEvent, wxID_ANY},
                                     {SpanEvent, wxID_ANY},
                                     {vrxEVT_TIPS_FLAG, wxID_ANY}}));
}
