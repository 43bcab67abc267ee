// The main window without a mouse: Tab order, keys on buttons, and the names the
// accessibility bus (ATK on GTK) gives each control.
#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "RecordingsWindowSupport.h"
#include "app/wxVellButton.h"
#include "live/kwxLCDDisplay.h"
#include "plot/Plot.h"

using namespace rectest;

namespace {

wxString AccessibleName(GtkWidget* widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
  return name ? wxString::FromUTF8(name) : wxString();
}
wxString AccessibleName(wxWindow* w) { return AccessibleName(static_cast<GtkWidget*>(w->GetHandle())); }

class KeyboardTest : public MainFrameTest {
 protected:
  // The window that has the focus after one Tab (or Shift+Tab) press.
  wxWindow* Tab(bool back = false) {
    wxWindow* before = wxWindow::FindFocus();
    m_keys.Char(WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
    guitest::PumpUntil([&] { return wxWindow::FindFocus() != before; });
    return wxWindow::FindFocus();
  }

  // Presses `key` on `w` once it has the focus; true when `happened` follows.
  bool PressOn(wxWindow* w, int key, const std::function<bool()>& happened) {
    w->SetFocus();
    if (!guitest::PumpUntil([&] { return wxWindow::FindFocus() == w; })) return false;
    m_keys.Char(key);
    return guitest::PumpUntil(happened);
  }

  wxUIActionSimulator m_keys;
};

}  // namespace

// Tab visits the controls in the order of the layout, left column top to bottom (the plot
// after its tools), then the right column; disabled buttons, the badge and the drawn
// readouts are passed over.
TEST_F(KeyboardTest, TabFollowsTheLayout) {
  Open();
  Activate();
  MainFrame* f = frame;
  const std::vector<wxWindow*> atStart = {ButtonOf(f, ID_OPEN_BUTTON),
                                          ButtonOf(f, ID_SAVE),
                                          ButtonOf(f, ID_PRINT_BUTTON),
                                          ButtonOf(f, ID_SAVE_IMAGE),
                                          ButtonOf(f, ID_VIEW_FLOW),
                                          ButtonOf(f, ID_VIEW_VOLUME),
                                          ButtonOf(f, ID_VIEW_PRESSURE),
                                          ButtonOf(f, ID_ZOOM_IN),
                                          ButtonOf(f, ID_ZOOM_OUT),
                                          ButtonOf(f, ID_ZOOM_FIT),
                                          ButtonOf(f, ID_MEASURE_FLOW),
                                          ButtonOf(f, ID_MEASURE_PRESSURE),
                                          ButtonOf(f, ID_GRID),
                                          ButtonOf(f, ID_POINTS),
                                          ButtonOf(f, ID_FILTER),
                                          f->Plot().PlotWindow(),
                                          ButtonOf<wxBitmapButton>(f, ID_LIVE_START),
                                          ButtonOf<wxBitmapButton>(f, ID_DEVICE_SETTINGS),
                                          ButtonOf<wxBitmapButton>(f, ID_CLEAR_MEMORY),
                                          ButtonOf<wxBitmapButton>(f, ID_DOWNLOAD),
                                          f->List().ListCtrl()};
  ButtonOf(f, ID_OPEN_BUTTON)->SetFocus();
  ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == ButtonOf(f, ID_OPEN_BUTTON); }));
  for (size_t i = 1; i < atStart.size(); ++i) EXPECT_EQ(Tab(), atStart[i]) << "stop " << i;
  EXPECT_EQ(Tab(), ButtonOf(f, ID_OPEN_BUTTON));  // round again
  EXPECT_EQ(Tab(true), f->List().ListCtrl());
  // Backwards, GTK's list stops on its headings too (they read out the column names).
  Tab(true);
  GtkWidget* heading = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
  ASSERT_TRUE(heading);
  EXPECT_EQ(gtk_widget_get_parent(heading), GTK_WIDGET(TreeOf(f->List().ListCtrl())));
  EXPECT_EQ(Tab(true), ButtonOf<wxBitmapButton>(f, ID_DOWNLOAD));

  // With a recording on show its three buttons come between the device row and the list,
  // as they stand above the list.
  f->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 20)}, "", false);
  ButtonOf<wxBitmapButton>(f, ID_DOWNLOAD)->SetFocus();
  ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == ButtonOf<wxBitmapButton>(f, ID_DOWNLOAD); }));
  EXPECT_EQ(Tab(), f->List().RemoveButton());
  EXPECT_EQ(Tab(), f->List().TitleButton());
  EXPECT_EQ(Tab(), f->List().InfoButton());
  EXPECT_EQ(Tab(), f->List().ListCtrl());
}

// Space and Enter press the focused button: caption buttons, picture buttons and push buttons.
TEST_F(KeyboardTest, SpaceAndEnterPressButtons) {
  Open();
  Activate();
  const bool grid = frame->Plot().GridOn();
  EXPECT_TRUE(PressOn(ButtonOf(frame, ID_GRID), WXK_SPACE, [&] { return frame->Plot().GridOn() != grid; }));
  EXPECT_TRUE(PressOn(ButtonOf(frame, ID_GRID), WXK_RETURN, [&] { return frame->Plot().GridOn() == grid; }));

  // A picture-only button: live reading starts and stops from the keyboard.
  EXPECT_TRUE(PressOn(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START), WXK_SPACE, [&] { return frame->IsLive(); }));
  EXPECT_TRUE(PressOn(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP), WXK_RETURN, [&] { return !frame->IsLive(); }));

  // A push button opens its dialog.
  frame->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 20)}, "", false);
  bool asked = false;
  wxTEST_DIALOG(asked = PressOn(frame->List().TitleButton(), WXK_SPACE,
                                [&] { return frame->Recordings()[0].GetTitle() == "Neu"; }),
                TextAnswer("Neu", wxID_OK));
  EXPECT_TRUE(asked);
}

// The plot takes the keyboard from Tab, and its keys work there: + and - zoom, Home shows
// everything. While it has the keyboard it shows the focus frame; a snapshot never does.
TEST_F(KeyboardTest, PlotKeysAfterTab) {
  Open();
  Activate();
  frame->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 200)}, "", false);
  mpWindow* plot = frame->Plot().PlotWindow();
  const auto blueCorner = [](const wxImage& picture) {
    return picture.GetRed(1, 1) == 0x1a && picture.GetGreen(1, 1) == 0x5f && picture.GetBlue(1, 1) == 0xb4;
  };
  const auto framed = [&] { return blueCorner(guitest::Capture(plot).ConvertToImage()); };
  EXPECT_FALSE(framed());
  ButtonOf(frame, ID_FILTER)->SetFocus();
  ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == ButtonOf(frame, ID_FILTER); }));
  ASSERT_EQ(Tab(), plot);
  EXPECT_TRUE(framed());
  EXPECT_FALSE(blueCorner(plot->SnapshotBitmap().ConvertToImage()));

  plot->Fit();
  const double fitted = plot->GetPxPerUnitX();
  m_keys.Char(WXK_NUMPAD_ADD);  // '+' itself would need the layout's shift state
  EXPECT_TRUE(guitest::PumpUntil([&] { return plot->GetPxPerUnitX() > fitted; }));
  m_keys.Char(WXK_HOME);
  EXPECT_TRUE(guitest::PumpUntil([&] { return plot->GetPxPerUnitX() == fitted; }));
  m_keys.Char('-');
  EXPECT_TRUE(guitest::PumpUntil([&] { return plot->GetPxPerUnitX() < fitted; }));
  EXPECT_EQ(wxWindow::FindFocus(), plot);

  // A screen reader speaks the name and role of the widget with the keyboard.
  GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
  EXPECT_EQ(AccessibleName(focused), "Diagramm");
  EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(focused)), ATK_ROLE_CHART);

  EXPECT_EQ(Tab(), ButtonOf<wxBitmapButton>(frame, ID_LIVE_START));
  EXPECT_FALSE(framed());
}

// Every button has a name a screen reader can speak: its caption, or for a picture-only
// button what its tooltip says; the readouts carry their value in their name.
TEST_F(KeyboardTest, AccessibleNames) {
  Open();
  int buttons = 0;
  for (wxWindow* child : frame->ControlsPanel()->GetChildren()) {
    auto* button = dynamic_cast<wxButton*>(child);
    if (!button) continue;
    ++buttons;
    wxString expected = button->GetLabel();
    if (auto* vell = dynamic_cast<wxVellButton*>(button))
      expected = vell->GetCaptionText();
    else if (dynamic_cast<wxBitmapButton*>(button))
      expected = button->GetToolTipText();
    EXPECT_FALSE(expected.empty()) << button->GetId();
    EXPECT_EQ(AccessibleName(button), expected) << button->GetId();
  }
  EXPECT_EQ(buttons, 24);
  EXPECT_EQ(AccessibleName(ButtonOf<wxBitmapButton>(frame, ID_DOWNLOAD)), "Upload all data from device");
  EXPECT_EQ(AccessibleName(ButtonOf(frame, ID_ZOOM_IN)), wxString::FromUTF8("Vergrößern"));
  EXPECT_EQ(AccessibleName(ButtonOf(frame, ID_ZOOM_FIT)), "Passend");

  EXPECT_EQ(AccessibleName(GTK_WIDGET(TreeOf(frame->List().ListCtrl()))), "Messwerte");
  EXPECT_EQ(AccessibleName(frame->Device().BatteryGauge()), "Batterie");
  EXPECT_EQ(AccessibleName(frame->Device().MemoryGauge()), "Speicher");
  EXPECT_EQ(AccessibleName(frame->Device().FlowDisplay()), "Durchfluss: ");  // nothing measured yet
  frame->Device().FlowDisplay()->SetText("12");
  frame->Device().PressureDisplay()->SetText("3.4");
  frame->Device().ClockDisplay()->ShowElapsed(75);
  EXPECT_EQ(AccessibleName(frame->Device().FlowDisplay()), "Durchfluss: 12");
  EXPECT_EQ(AccessibleName(frame->Device().PressureDisplay()), "Druck: 3.4");
  EXPECT_EQ(AccessibleName(frame->Device().ClockDisplay()), "Zeit: " + frame->Device().ClockDisplay()->GetText());
  // Toggle buttons tell whether they are on.
  const auto description = [](wxWindow* w) {
    return wxString::FromUTF8(
        atk_object_get_description(gtk_widget_get_accessible(static_cast<GtkWidget*>(w->GetHandle()))));
  };
  EXPECT_EQ(description(ButtonOf(frame, ID_VIEW_FLOW)), "Display or hide the flow data, eingeschaltet");
  EXPECT_EQ(description(ButtonOf(frame, ID_GRID)), "Display grid on plot, ausgeschaltet");
  Command(ID_GRID);
  EXPECT_EQ(description(ButtonOf(frame, ID_GRID)), "Display grid on plot, eingeschaltet");
  EXPECT_EQ(atk_object_get_role(
                gtk_widget_get_accessible(static_cast<GtkWidget*>(frame->Device().FlowDisplay()->GetHandle()))),
            ATK_ROLE_LABEL);
}

// The list's cells as the accessibility bus reads them follow every change of the set.
TEST_F(KeyboardTest, ListCellsFollowChanges) {
  Open();
  frame->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 20), MakeRecord("B", "2/01/2026 9:00:00", 30)}, "",
                              false);
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(TreeOf(frame->List().ListCtrl())));
  ASSERT_TRUE(ATK_IS_TABLE(table));
  const auto cell = [&](int row, int column) {
    AtkObject* c = atk_table_ref_at(ATK_TABLE(table), row, column);
    const wxString name = c && atk_object_get_name(c) ? wxString::FromUTF8(atk_object_get_name(c)) : wxString();
    if (c) g_object_unref(c);
    return name;
  };
  EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(table)), 2);
  EXPECT_EQ(cell(1, 0), "B");
  EXPECT_EQ(cell(1, 3), "00:30");
  frame->Recordings().SetTitle(1, "Garten");  // the same rows: the cell is written in place
  EXPECT_EQ(cell(1, 0), "Garten");
  frame->Recordings().Append(MakeRecord("C", "3/01/2026 10:00:00", 40));
  EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(table)), 3);
  EXPECT_EQ(cell(2, 0), "C");
}
