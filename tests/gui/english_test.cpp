// With an English desktop language (run with LANG=en_US.UTF-8 and nothing else set, as a
// desktop session does; the machine need not have that locale generated) the window shows
// the English catalogue built from po/en.po; any other language keeps the German texts.
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "RecordingsWindowSupport.h"
#include "app/Translations.h"
#include "app/wxVellButton.h"
#include "i18n/Tr.h"

using namespace rectest;

namespace {

class EnglishTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    // The lookup prefix is registered before InitTranslations runs, so the catalogue under
    // VRX_LOCALE_DIR can be found when the language is chosen.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(VRX_LOCALE_DIR);
    InitTranslations();
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    // Both global translation hooks are reset after the base teardown, so a later test in the same
    // process starts without this test's catalogue.
    wxTranslations::Set(nullptr);
    i18n::g_coreLookup = nullptr;
  }
};

}  // namespace

TEST_F(EnglishTest, MenusButtonsAndBoxesShowEnglish) {
  // Every expected text below is English, so the test stops at once when LANG is anything else.
  ASSERT_STREQ(std::getenv("LANG"), "en_US.UTF-8") << "CTest runs this with an English desktop language";
  Open();
  wxMenuBar* bar = frame->GetMenuBar();
  std::vector<wxString> menus;
  // GetMenuLabelText drops mnemonics, so the titles compare as plain words.
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) menus.push_back(bar->GetMenuLabelText(i));
  EXPECT_EQ(menus, (std::vector<wxString>{"File", "Plot", "Data", "Analysis", "Help"}));
  const std::vector<std::pair<int, wxString>> items = {{ID_OPEN, "Open Work..."},
                                                       {ID_SAVE, "Save Work"},
                                                       {ID_PRINT_PREVIEW, "Print Preview"},
                                                       {ID_QUIT, "Quit"},
                                                       {ID_EXPORT_CSV, "Export to Excel..."},
                                                       {ID_COLOUR_PRESSURE, "Pressure"}};
  // The ASSERT stops the loop at a missing id before GetItemLabelText could be called on a null
  // item.
  for (const auto& [id, label] : items) {
    wxMenuItem* item = bar->FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->GetItemLabelText(), label);
  }
  const std::unique_ptr<wxAcceleratorEntry> accel(bar->FindItem(ID_OPEN)->GetAccel());  // ours to delete
  ASSERT_NE(accel, nullptr);
  // GetItemLabelText leaves the shortcut out, so the accelerator is checked on its own entry.
  EXPECT_EQ(accel->ToString(), "Ctrl+O") << "the shortcut survives the translation";
  EXPECT_EQ(ButtonOf(frame, ID_SAVE)->GetCaptionText(), "Save");
  EXPECT_EQ(ButtonOf(frame, ID_ZOOM_IN)->GetCaptionText(), "Zoom in");
  EXPECT_EQ(frame->List().TitleButton()->GetLabel(), "Rename");
  // The count is checked first so GetColumn(3) refers to an existing column.
  EXPECT_EQ(frame->List().ListCtrl()->GetColumnCount(), 5);
  EXPECT_EQ(frame->List().ListCtrl()->GetColumn(3)->GetTitle(), "Duration");
  std::vector<wxString> boxes;
  // Only static box children are collected; the check below needs "Logger status" among them, in
  // any position.
  for (wxWindow* w : frame->ControlsPanel()->GetChildren())
    if (auto* box = dynamic_cast<wxStaticBox*>(w)) boxes.push_back(box->GetLabel());
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Logger status"), boxes.end());
}

TEST_F(EnglishTest, MessagesShowEnglish) {
  Open();
  // The question before unsaved recordings would go (Cancel keeps them).
  frame->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 20)}, "", false);
  wxString message, caption;
  // The download command runs while its message box is answered with Cancel, and the box's text
  // and caption are captured.
  wxTEST_DIALOG(Command(ID_DOWNLOAD), MessageAnswer(wxID_CANCEL, &message, &caption));
  EXPECT_EQ(message, "The recordings have not been saved.\nDo you want to save them first?");
  EXPECT_EQ(caption, "Unsaved recordings");
  EXPECT_EQ(frame->Recordings().size(), 1u);

  // An error the wx-free core words, with the file's name in it.
  frame->Recordings().MarkSaved();
  // The recordings were marked saved just before, so the open asks no question, and the cleared
  // log leaves the failed open as the only entry.
  guitest::LogCapture::Get().Clear();
  const auto missing = dir / "missing.kdl";
  ASSERT_FALSE(frame->OpenWorkFileFrom(wxString::FromUTF8(missing.string())));
  const auto& log = guitest::LogCapture::Get().Entries();
  ASSERT_EQ(log.size(), 1u);
  // The expected text quotes the full path between typographic quotes.
  EXPECT_EQ(log[0].text, wxString::FromUTF8("“" + missing.string() + "” cannot be opened: the file does not exist."));
}
