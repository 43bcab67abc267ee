// Opening and saving work files from the main window, through its file dialogs.
#include "RecordingsWindowSupport.h"
#include "device/LoggerInfo.h"

using namespace rectest;

namespace {

// Fixture that fills the main window with a two-recording set and can capture the window's visible
// state, so a test can prove that a cancelled or refused action left the state untouched.
class WorkFileWindowTest : public MainFrameTest {
 protected:
  // The second recording gets flow unit 0, pressure unit 'p' and an info text, so a save and
  // reopen can show that these come back. The list is refreshed so its row count matches the new
  // set before any test compares it.
  void OpenWithTwo() {
    Open();
    Storage gallons = MakeRecord("Garten", "2/01/2026 9:00:00", 3);
    gallons.SetFlowUnitLitres(0);
    gallons.SetPressureUnit('p');
    gallons.SetInfo("Schlauch");
    frame->Recordings().Replace({MakeRecord("Küche", "1/01/2026 8:00:00", 2), gallons}, "", false);
    frame->List().Refresh();
  }
  // Converts from UTF-8 so that a name with non-ASCII characters reaches wx as the same path.
  wxString PathIn(const std::string& name) const { return wxString::FromUTF8((dir / name).string()); }

  // The defaulted == compares all five fields at once, so one EXPECT_EQ catches any change to
  // titles, rows, saved flag, work file or window title.
  struct Snapshot {
    std::vector<std::string> titles;
    int rows;
    bool saved;
    wxString workFile, windowTitle;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    // Rows come from the list control, not from the recordings, so a list left stale after an
    // action shows up as a difference.
    Snapshot s{{}, frame->List().ListCtrl()->GetItemCount(), frame->Recordings().IsSaved(), frame->WorkFilePath(), frame->GetTitle()};
    for (const Storage& r : frame->Recordings()) s.titles.push_back(r.GetTitle());
    return s;
  }
};

}  // namespace

TEST_F(WorkFileWindowTest, SaveAsSaveAndOpenRoundTrip) {
  OpenWithTwo();
  FileDialogSeen seen;
  // The answer has no extension, yet the file expected below is arbeit.kdl, so the window must
  // append ".kdl" itself.
  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer(PathIn("arbeit"), wxID_OK, &seen));
  EXPECT_EQ(seen.message, "Vorgang abspeichern");
  EXPECT_EQ(seen.wildcard, "VRX Dateien|*.kdl");
  EXPECT_TRUE(seen.style & wxFD_SAVE);
  EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
  const std::filesystem::path file = dir / "arbeit.kdl";
  ASSERT_TRUE(std::filesystem::exists(file));
  // The title goes to disk with ü as the single byte 0xFC, not as UTF-8, with CRLF line ends.
  EXPECT_TRUE(ReadBytes(file).starts_with("430000\r\n2\r\nK\xFC" "che\r\n1/01/2026 8:00:00\r\n\r\n"));
  EXPECT_EQ(frame->GetTitle(), "arbeit.kdl");  // the file's name as it is on disk
  EXPECT_EQ(frame->WorkFilePath(), PathIn("arbeit.kdl"));
  EXPECT_TRUE(frame->Recordings().IsSaved());

  // Plain save goes to the same file without a dialog.
  frame->Recordings().SetTitle(0, "Bad");
  // Editing a title makes the set unsaved, and the window title shows this with " *".
  EXPECT_EQ(frame->GetTitle(), "arbeit.kdl *");
  Command(ID_SAVE);
  EXPECT_EQ(frame->GetTitle(), "arbeit.kdl");
  EXPECT_TRUE(frame->Recordings().IsSaved());
  EXPECT_TRUE(ReadBytes(file).starts_with("430000\r\n2\r\nBad\r\n"));

  // Opened (button "Öffnen"): the file's set replaces the one on screen.
  frame->Recordings().Replace({}, "", false);
  // The globals are set to values other than the file's, so the checks after opening prove that
  // opening copied the units.
  g_flowUnitLitres = 1;
  g_pressureUnit = 'b';
  seen = {};
  wxTEST_DIALOG(Command(ID_OPEN_BUTTON), FileAnswer(PathIn("arbeit.kdl"), wxID_OK, &seen));
  EXPECT_EQ(seen.message, wxString::FromUTF8("KDL VRX-Vorgang öffnen"));
  EXPECT_EQ(seen.wildcard, "KDL Dateien (*.kdl)|*.kdl");
  EXPECT_TRUE(seen.style & wxFD_OPEN);
  ASSERT_EQ(frame->Recordings().size(), 2u);
  EXPECT_EQ(frame->Recordings()[0].GetTitle(), "Bad");
  EXPECT_EQ(frame->Recordings()[1].GetInfo(), "Schlauch");
  EXPECT_EQ(frame->Recordings()[1].GetSampleCount(), 3);
  EXPECT_EQ(Column(frame->List().ListCtrl(), 0), (std::vector<wxString>{"Bad", "Garten"}));
  EXPECT_EQ(frame->GetTitle(), "arbeit.kdl");
  EXPECT_EQ(frame->WorkFilePath(), PathIn("arbeit.kdl"));
  EXPECT_TRUE(frame->Recordings().IsSaved());
  // The window's units are now those of the file's last recording.
  EXPECT_EQ(g_flowUnitLitres, 0);
  EXPECT_EQ(g_pressureUnit, 'p');

  // The menu item opens the same way; cancelled, nothing changes.
  const Snapshot before = Take();
  // The cancelled dialog is given an empty path, and the snapshot comparison shows that nothing
  // was read or reset.
  wxTEST_DIALOG(Command(ID_OPEN, wxEVT_MENU), FileAnswer("", wxID_CANCEL));
  EXPECT_EQ(Take(), before);
}

TEST_F(WorkFileWindowTest, ExtensionRulesAndOverwriteQuestion) {
  OpenWithTwo();
  // A name holding ".kdl" anywhere is taken as it stands.
  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer(PathIn("arbeit.kdl.old")));
  EXPECT_TRUE(std::filesystem::exists(dir / "arbeit.kdl.old"));
  EXPECT_FALSE(std::filesystem::exists(dir / "arbeit.kdl.old.kdl"));
  EXPECT_EQ(frame->GetTitle(), "arbeit.kdl.old");

  // "arbeit" when arbeit.kdl exists: the dialog could not ask, so the window does.
  std::ofstream(dir / "arbeit.kdl") << "fremd";
  // This makes the set unsaved, so the check below shows that answering No keeps it unsaved.
  frame->Recordings().SetInfo(0, "geändert");
  wxString question;
  // The question is captured so its text can be checked for the name with the appended extension.
  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer(PathIn("arbeit")), MessageAnswer(wxID_NO, &question));
  EXPECT_TRUE(question.Contains("arbeit.kdl")) << question;
  EXPECT_EQ(ReadBytes(dir / "arbeit.kdl"), "fremd");
  EXPECT_FALSE(frame->Recordings().IsSaved());
  EXPECT_EQ(frame->WorkFilePath(), PathIn("arbeit.kdl.old"));

  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer(PathIn("arbeit")), wxExpectModal<wxMessageDialog>(wxID_YES));
  EXPECT_TRUE(ReadBytes(dir / "arbeit.kdl").starts_with("430000\r\n"));
  EXPECT_EQ(frame->WorkFilePath(), PathIn("arbeit.kdl"));
}

TEST_F(WorkFileWindowTest, SaveWithoutFileCancelledWritesNothing) {
  OpenWithTwo();
  // Both starting states are run, because a cancelled save must keep the saved flag as it was,
  // whether true or false.
  for (bool saved : {false, true}) {
    if (saved)
      frame->Recordings().MarkSaved();
    else
      frame->Recordings().SetInfo(0, "geändert");
    wxTEST_DIALOG(Command(ID_SAVE), FileAnswer("", wxID_CANCEL));
    EXPECT_EQ(frame->Recordings().IsSaved(), saved);
    EXPECT_TRUE(frame->WorkFilePath().empty());
  }
  // Only the settings file may be in the folder, so the cancelled save wrote no file at all.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename(), "vrxv43.ini");
}

TEST_F(WorkFileWindowTest, UnreadableFilesAreRefusedAndChangeNothing) {
  OpenWithTwo();
  frame->Recordings().MarkSaved(std::string(PathIn("vorher.kdl").utf8_str()));
  // The seventh line "abc" is not a number, which gives the "in Zeile 7" message expected below.
  std::ofstream(dir / "kaputt.kdl") << "430000\r\n1\r\nTitel\r\n1/01/2026 8:00:00\r\n\r\n0\r\nabc\r\n";
  // This file stops before all the lines it declares, so the message names the line where more was
  // expected.
  std::ofstream(dir / "kurz.kdl") << "430000\r\n2\r\nTitel\r\n1/01/2026 8:00:00\r\n\r\n0\r\n1000\r\n98\r\n1\r\n0\r\n1\r\n";
  struct Case {
    const char* file;
    const char* error;  // the message after the file's name
  };
  for (const Case& c : {Case{"kaputt.kdl", "“ ist keine gültige Arbeitsdatei: in Zeile 7 "},
                        Case{"kurz.kdl", "“ ist keine gültige Arbeitsdatei: die Datei endet vor Zeile "},
                        Case{"fehlt.kdl", "“ kann nicht geöffnet werden: die Datei existiert nicht."}}) {
    SCOPED_TRACE(c.file);
    const Snapshot before = Take();
    guitest::LogCapture::Get().Clear();
    // The open dialog offers only existing files; a file gone since is read directly.
    if (std::filesystem::exists(dir / c.file)) {
      wxTEST_DIALOG(Command(ID_OPEN, wxEVT_MENU), FileAnswer(PathIn(c.file)));
    } else {
      // A file missing from disk cannot be offered by the dialog, so it is read directly and must
      // return false.
      EXPECT_FALSE(frame->ReadWorkFile(PathIn(c.file)));
    }
    const auto errors = guitest::LogCapture::Get().Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The error must begin with the path in German quotation marks „…“, followed by the case's
    // text.
    EXPECT_TRUE(errors[0].StartsWith(wxString::FromUTF8("„") + PathIn(c.file) + wxString::FromUTF8(c.error)))
        << errors[0];
    EXPECT_EQ(Take(), before);
  }
}

TEST_F(WorkFileWindowTest, UnwritableFileIsReported) {
  OpenWithTwo();
  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer(PathIn("gut")));
  ASSERT_TRUE(frame->Recordings().IsSaved());
  frame->Recordings().SetTitle(0, "Neu");

  guitest::LogCapture::Get().Clear();
  // A file cannot be created under /proc, so this save fails, and the error names the path with
  // ".kdl" appended.
  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer("/proc/vrx-arbeit"));
  const auto errors = guitest::LogCapture::Get().Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].Contains("/proc/vrx-arbeit.kdl")) << errors[0];
  EXPECT_FALSE(frame->Recordings().IsSaved());
  EXPECT_EQ(frame->WorkFilePath(), PathIn("gut.kdl"));  // plain save still goes to the good file
  EXPECT_EQ(frame->GetTitle(), "gut.kdl *");

  // The failed Save As left the work file at gut.kdl, so a plain save writes there without a
  // dialog.
  Command(ID_SAVE);
  EXPECT_TRUE(frame->Recordings().IsSaved());
  EXPECT_TRUE(ReadBytes(dir / "gut.kdl").starts_with("430000\r\n2\r\nNeu\r\n"));
}
