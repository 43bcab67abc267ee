// Start-up, the controls' first state, the settings file round trip and the close prompt.
#include "MainFrameFixture.h"
#include "exchange/SettingsFile.h"
#include "app/TipsDialog.h"
#include "app/wxVellButton.h"
#include "device/LoggerInfo.h"
#include "live/kwxLCDDisplay.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

namespace {

// Reads the whole file into one string. A file that cannot be opened gives an empty string, so a
// missing settings file fails the comparison instead of throwing.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the tips dialogs still open. Closed dialogs can stay in wxTopLevelWindows until wxWidgets
// destroys them later, so those already being deleted are skipped.
int OpenTipsDialogs() {
  int n = 0;
  for (wxWindow* w : wxTopLevelWindows)
    if (dynamic_cast<TipsDialog*>(w) && !w->IsBeingDeleted()) ++n;
  return n;
}

}  // namespace

TEST_F(MainFrameTest, FirstRunWithoutSettingsFile) {
  // An empty settings text stands for a first run. The test expects litres per minute, bar and one
  // tips dialog.
  Open("");
  EXPECT_EQ(frame->Device().FlowUnit()->GetLabel(), "l/min");
  EXPECT_EQ(frame->Device().PressureUnit()->GetLabel(), "Bar");
  EXPECT_EQ(OpenTipsDialogs(), 1);
  EXPECT_EQ(frame->GetStatusBar()->GetName(), "status_line");
  EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 3);  // version, confirmations, demo logger
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "VRX Version 4.5");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "");
  EXPECT_EQ(frame->GetName(), "frame");
  EXPECT_TRUE(frame->Device().StatusTimer().IsRunning());
  EXPECT_EQ(frame->Device().StatusTimer().GetInterval(), 5000);
  EXPECT_EQ(frame->Device().StatusText()->GetLabel(), " ");
  EXPECT_EQ(frame->Device().BatteryGauge()->GetForegroundColour(), wxColour(255, 0, 0));
  EXPECT_EQ(frame->Device().BatteryGauge()->GetBackgroundColour(), wxColour(50, 50, 50));
  EXPECT_EQ(ButtonOf(frame, ID_VERSION_BADGE)->GetCaptionText(), "VRX Version 4.5");

  // Closing also writes the settings file. With nothing recorded, Close(true) asks no question,
  // and Pump lets the window be destroyed.
  frame->Close(true);  // nothing recorded: no question
  guitest::Pump();
  EXPECT_FALSE(frame);
  EXPECT_EQ(ReadFile(dir / "vrxv43.ini"), "1\n98\n0\n1\n");
}

TEST_F(MainFrameTest, SettingsFileChoosesUnitsAndTips) {
  // Four lines of settings. The test shows the second selects gallons and psi, the third is the
  // firmware word (1027 = 4 * 256 + 3 = 0x0403), and a last 0 opens no tips dialog.
  Open("0\n112\n1027\n0\n");
  // Built as "GPM", then labelled by the flow view the window opens on.
  EXPECT_EQ(frame->Device().FlowUnit()->GetLabel(), "g/min");
  EXPECT_EQ(frame->Device().PressureUnit()->GetLabel(), "psi");
  EXPECT_EQ(g_firmwareVersion, 0x0403);
  EXPECT_EQ(OpenTipsDialogs(), 0);
  frame->Close(true);
  guitest::Pump();
  // The same four lines come back unchanged on close, so reading and writing the settings file
  // round-trip.
  EXPECT_EQ(ReadFile(dir / "vrxv43.ini"), "0\n112\n1027\n0\n");
}

TEST_F(MainFrameTest, TipsFromTheMenuAndTheirFlagReachTheSettingsFile) {
  Open("1\n98\n0\n0\n");
  // Each menu command opens a dialog of its own, so two commands give two open dialogs once Pump
  // has run.
  Command(ID_SHOW_TIPS, wxEVT_MENU);
  Command(ID_SHOW_TIPS, wxEVT_MENU);
  guitest::Pump();
  EXPECT_EQ(OpenTipsDialogs(), 2);
  // The flag event, processed by the frame alone, sets g_showTips. On close the fourth line is
  // written as 1, although the file was opened with 0.
  wxCommandEvent flag(vrxEVT_TIPS_FLAG, 1);
  frame->GetEventHandler()->ProcessEvent(flag);
  EXPECT_TRUE(g_showTips);
  frame->Close(true);
  guitest::Pump();
  EXPECT_EQ(ReadFile(dir / "vrxv43.ini"), "1\n98\n0\n1\n");
}

// With no recording listed and none selected, the list buttons and the CSV export start disabled,
// and only the live start button is enabled.
TEST_F(MainFrameTest, InitialEnabledStates) {
  Open();
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled());
  EXPECT_FALSE(frame->List().RemoveButton()->IsEnabled());
  EXPECT_FALSE(frame->List().TitleButton()->IsEnabled());
  EXPECT_FALSE(frame->List().InfoButton()->IsEnabled());
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_EXPORT_CSV));
  EXPECT_EQ(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->GetToolTipText(), "Record live data");
  EXPECT_EQ(frame->List().RemoveButton()->GetLabel(), wxString::FromUTF8("Löschen"));
  // Nothing is measured yet: the displays show nothing rather than a 0 nobody measured.
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), "");
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "");
  EXPECT_EQ(frame->Device().PressureDisplay()->GetText(), "");
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
  // Seven digits for the clock and six for the flow; these digit counts set the displays' size.
  EXPECT_EQ(frame->Device().ClockDisplay()->GetDigitCount(), 7);
  EXPECT_EQ(frame->Device().FlowDisplay()->GetDigitCount(), 6);
}

TEST_F(MainFrameTest, MenuBarLabelsAndHelp) {
  Open();
  wxMenuBar* bar = frame->GetMenuBar();
  // The five menus are checked in their order on the bar, index by index.
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  EXPECT_EQ(bar->GetMenuLabelText(0), "Datei");
  EXPECT_EQ(bar->GetMenuLabelText(1), "Diagramm");
  EXPECT_EQ(bar->GetMenuLabelText(2), "Daten");
  EXPECT_EQ(bar->GetMenuLabelText(3), "Auswertung");
  EXPECT_EQ(bar->GetMenuLabelText(4), "Help");
  struct Item {
    int id;
    const char* label;
    const char* help;
  };
  const Item items[] = {
      {ID_OPEN, "Vorgang Öffnen", "Einen gespeicherten Vorgang öffnen"},
      {ID_SAVE, "Vorgang Speichern", "Den aktuellen Vorgang abspeichern"},
      {ID_SAVE_AS, "Vorgang Speichern als", "Den aktuellen Vorgang abspeichern"},
      {ID_PRINT, "Diagramm Drucken", "Aktuelles Diagramm drucken"},
      {ID_PRINT_PREVIEW, "Drucken mit Vorschau", "Diagramm Vorschau und Druck"},
      {ID_QUIT, "Verlassen", "Beendet die Anwendung"},
      {ID_COLOUR_FLOW, "Durchfluss", "Durchflussanzeigefarbe ändern"},
      {ID_COLOUR_VOLUME, "Volumen", "Volumenanzeigefarbe ändern"},
      {ID_COLOUR_PRESSURE, "Druck", "Druckanzeigefarbe ändern"},
      {ID_WIDTH_FLOW, "Durchfluss", "Durchflusslinienstärke ändern"},
      {ID_WIDTH_VOLUME, "Volumen", "Volumenlinienstärke ändern"},
      {ID_WIDTH_PRESSURE, "Druck", "Drucklinienstärke ändern"},
      {ID_EXPORT_CSV, "Exportieren nach Excel", "Ausgewählte Daten nach MS Excel exportieren"},
      {ID_FILTER_SETTINGS, "Filtereinstellungen", "Datenfiltereinstellung ändern"},
      {ID_SHOW_TIPS, "Show Startup Tips", "Display startup help tips"},
  };
  // SCOPED_TRACE tags any failure with the item id. Labels go through FromUTF8 because several
  // hold umlauts. Every item is expected to be a plain command, not a check item.
  for (const Item& it : items) {
    SCOPED_TRACE(it.id);
    wxMenuItem* item = bar->FindItem(it.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), wxString::FromUTF8(it.label));
    EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(it.help));
    EXPECT_FALSE(item->IsCheckable());
  }
  EXPECT_EQ(bar->FindItem(ID_OPEN)->GetBitmap().GetSize(), wxSize(16, 15));
}

TEST_F(MainFrameTest, ClosePromptOnlyForUnsavedRecordings) {
  Open();
  frame->Recordings().Append(Storage("9/03/2016 8:05:30", 1000, 1, false));
  // Cancel keeps the window with its recordings.
  wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
  guitest::Pump();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Recordings().size(), 1u);
  // "Verlassen" asks the same. Yes saves first: with the save dialog cancelled nothing is
  // saved, and the window stays.
  wxTEST_DIALOG(Command(ID_QUIT, wxEVT_MENU), wxExpectModal<wxMessageDialog>(wxID_YES),
                wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
  guitest::Pump();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Recordings().size(), 1u);
  // No drops the unsaved recording without saving, and after the pump the window is gone.
  wxTEST_DIALOG(Command(ID_QUIT, wxEVT_MENU), wxExpectModal<wxMessageDialog>(wxID_NO));
  guitest::Pump();
  EXPECT_FALSE(frame);
}

TEST_F(MainFrameTest, SavedWorkClosesWithoutQuestion) {
  Open();
  frame->Recordings().Append(Storage("9/03/2016 8:05:30", 1000, 1, false));
  // MarkSaved leaves nothing unsaved, so quitting shows no dialog at all.
  frame->Recordings().MarkSaved();
  Command(ID_QUIT, wxEVT_MENU);  // an unexpected dialog would fail the test
  guitest::Pump();
  EXPECT_FALSE(frame);
}

TEST_F(MainFrameTest, CaptionButtonsDrawTheirCaptionOverThePicture) {
  Open();
  wxImage white(50, 50);
  white.SetRGB(wxRect(0, 0, 50, 50), 255, 255, 255);
  const wxBitmap picture(white);
  wxVellButton plain(frame->ControlsPanel(), wxID_ANY, picture, "", wxDefaultPosition, wxSize(55, 60));
  // Without a caption the face is the picture alone, at its own 50 by 50 pixels.
  EXPECT_EQ(plain.ComposeFace(picture).GetSize(), wxSize(50, 50)) << "no caption: the picture only";
  // With a caption the face takes the button's full 55 by 60 size.
  const wxImage face = ButtonOf(frame, ID_OPEN_BUTTON)->ComposeFace(picture).ConvertToImage();
  ASSERT_EQ(face.GetWidth(), 55);
  ASSERT_EQ(face.GetHeight(), 60);
  // Dark caption pixels in the bottom rows, below the (white) picture.
  int dark = 0;
  // Rows 55 to 59 lie below the 50-pixel-high white picture. Pixels there with red and green under
  // 100 can only come from the caption text, and more than 10 of them must be found.
  for (int y = 55; y < 60; ++y)
    for (int x = 0; x < 55; ++x)
      if (face.GetRed(x, y) < 100 && face.GetGreen(x, y) < 100) ++dark;
  EXPECT_GT(dark, 10);
}
