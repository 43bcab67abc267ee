// Exporting the chosen recording as CSV from the main window.
#include "RecordingsWindowSupport.h"
#include "exchange/CsvExport.h"
#include "plot/mpWindow.h"

using namespace rectest;

namespace {

// Fixture for the CSV export command: OpenWithOne leaves exactly one recording focused in the
// list, and Export or wxTEST_DIALOG answers the file dialog with a scripted path.
class CsvWindowTest : public MainFrameTest {
 protected:
  void OpenWithOne() {
    Open();
    Storage rec("9/03/2016 8:05:30", 1000, 1, false);
    rec.SetPressureUnit('b');
    rec.SetTitle("Speicher");
    // The arguments run time, flow, pressure, volume, as the expected rows show: time 1, pressure
    // 6.894649 and volume 0.41667 come out as 1.00,25,0,6.89.
    rec.AppendSample(1, 25, 6.894649f, 0.41667f);
    rec.AppendSample(2, 25, 6.894649f, 0.833333f);
    frame->Recordings().Replace({rec}, "", false);
    frame->List().Refresh();
    // The export writes the focused row, so this click picks the recording; with no focused row
    // the command opens no dialog, as the last test checks.
    ClickRow(frame->List().ListCtrl(), 0);
  }
  // Going through UTF-8 keeps names such as Küche intact whatever the current locale.
  wxString PathIn(const std::string& name) const { return wxString::FromUTF8((dir / name).string()); }
  void Export(const wxString& path, FileDialogSeen* seen = nullptr) {
    wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(path, wxID_OK, seen));
  }
};

}  // namespace

TEST_F(CsvWindowTest, ExportsTheFocusedRecording) {
  OpenWithOne();
  FileDialogSeen seen;
  Export(PathIn("daten"), &seen);
  EXPECT_EQ(seen.message, "Exportieren nach Excel");
  // The default name is the recording's date with each slash and colon turned into an underscore:
  // 9/03/2016 8:05:30 becomes 9_03_2016 8_05_30.
  EXPECT_EQ(seen.filename, "9_03_2016 8_05_30");
  // The filter index picks the format; the next test chooses 1 for all recordings and 2 for the
  // visible span.
  EXPECT_EQ(seen.wildcard,
            "Exceldateien (*.csv)|*.csv|Tabellenkalkulation, alle Aufnahmen (*.csv)|*.csv|"
            "Tabellenkalkulation, sichtbarer Ausschnitt (*.csv)|*.csv");
  EXPECT_TRUE(seen.style & wxFD_SAVE);
  EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
  // The typed name had no .csv, so the file is daten.csv, and that full path is the first line
  // written.
  const std::string path = (dir / "daten.csv").string();
  // Lines end in CRLF; time has two decimals, volume is rounded to whole litres (0.41667 gives 0,
  // 0.833333 gives 1) and pressure to two decimals (6.894649 gives 6.89).
  EXPECT_EQ(ReadBytes(dir / "daten.csv"),
            "File Name," + path + "\r\n"
            "Title,Speicher 9/03/2016 8:05:30\r\n"
            "Information,\r\n"
            "Flow Measurement,,L/min\r\n"
            "Pressure Measurement,,Bar\r\n"
            "Zeit (s), Durchfluss (L/min), Volumen (L), Druck (Bar)\r\n"
            "1.00,25,0,6.89\r\n"
            "2.00,25,1,6.89\r\n");
  EXPECT_FALSE(frame->Recordings().IsSaved());  // an export is no save

  // A name holding ".csv" anywhere is taken as it stands.
  Export(PathIn("daten.csv.bak"));
  EXPECT_TRUE(std::filesystem::exists(dir / "daten.csv.bak"));
  EXPECT_FALSE(std::filesystem::exists(dir / "daten.csv.bak.csv"));

  // A name beyond ASCII reaches the file system as typed, whatever the locale.
  Export(PathIn("Küche"));
  EXPECT_TRUE(std::filesystem::exists(dir / "Küche.csv"));
}

TEST_F(CsvWindowTest, SpreadsheetOfAllRecordingsOrTheVisibleSpan) {
  OpenWithOne();
  Storage other("10/03/2016 9:00:00", 1000, 1, false);
  other.SetPressureUnit('b');
  other.SetTitle("Küche, oben");
  other.AppendSample(0, 3.25f, 1.5f, 0.05f);
  // The first recording is copied back from the set so it keeps its samples; the second title
  // holds a comma and a non-ASCII letter.
  frame->Recordings().Replace({frame->Recordings()[0], other}, "", false);
  frame->List().Refresh();
  ClickRow(frame->List().ListCtrl(), 0);
  // The spreadsheet formats begin with a UTF-8 byte order mark and quote every heading.
  const std::string heading =
      "\xEF\xBB\xBF"
      "Datum und Uhrzeit,\"Zeit (s)\",\"Durchfluss (L/min)\",\"Volumen (L)\",\"Druck (Bar)\",\"Geglättet\","
      "\"Aufnahme\"\r\n";

  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(PathIn("alle"), wxID_OK, nullptr, 1));
  // Clock time is the start plus the sample time, 8:05:30 plus 1 s giving 08:05:31; volume has
  // three decimals, and the title holding a comma is quoted.
  EXPECT_EQ(ReadBytes(dir / "alle.csv"), heading +
                                             "2016-03-09 08:05:31,1.00,25.00,0.417,6.89,nein,Speicher\r\n"
                                             "2016-03-09 08:05:32,2.00,25.00,0.833,6.89,nein,Speicher\r\n"
                                             "2016-03-10 09:00:00,0.00,3.25,0.050,1.50,nein,\"Küche, oben\"\r\n");

  // The plot zoomed onto the first second: only what it shows.
  frame->Plot().PlotWindow()->SetPxPerUnit(1000, frame->Plot().PlotWindow()->GetPxPerUnitY(), frame->Plot().PlotWindow()->GetPxPerUnitY2());
  frame->Plot().PlotWindow()->SetCentre(1.0, frame->Plot().PlotWindow()->GetCentreY(), frame->Plot().PlotWindow()->GetCentreY2());
  // Index 2 writes only the rows the view spans, here the single row at 1.00.
  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(PathIn("teil"), wxID_OK, nullptr, 2));
  EXPECT_EQ(ReadBytes(dir / "teil.csv"), heading + "2016-03-09 08:05:31,1.00,25.00,0.417,6.89,nein,Speicher\r\n");
}

TEST_F(CsvWindowTest, AsksBeforeCharactersBecomeQuestionMarks) {
  OpenWithOne();
  frame->Recordings().SetTitle(0, "Küche 水 → Bad");
  wxString message;
  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(PathIn("daten")),
                MessageAnswer(wxID_NO, &message));
  EXPECT_NE(message.find(wxString::FromUTF8(": 水→\n")), wxString::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(dir / "daten.csv"));

  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(PathIn("daten")), MessageAnswer(wxID_YES, nullptr));
  // The literal is split after \xFC so the hex escape does not swallow the following c; ü stays
  // one byte while 水 and → each become ?.
  EXPECT_NE(ReadBytes(dir / "daten.csv").find("Title,K\xFC" "che ? ? Bad 9/03/2016"), std::string::npos);
}

TEST_F(CsvWindowTest, CancelledOrRefusedWritesNothing) {
  OpenWithOne();
  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer("", wxID_CANCEL));

  // The added extension would replace another file: asked first, and No keeps it.
  std::ofstream(dir / "daten.csv") << "fremd";
  // Only the added .csv collides with the existing file, yet the overwrite question is still
  // asked.
  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(PathIn("daten")),
                wxExpectModal<wxMessageDialog>(wxID_NO));
  EXPECT_EQ(ReadBytes(dir / "daten.csv"), "fremd");

  // A file that cannot be created: the message box, nothing else.
  wxString message, caption;
  // No file can be created under /proc; the message names the path with .csv added.
  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer("/proc/vrx-daten"),
                MessageAnswer(wxID_OK, &message, &caption));
  EXPECT_EQ(message, wxString::FromUTF8("„/proc/vrx-daten.csv“ kann nicht gespeichert werden: in diesem Ordner können "
                                        "keine Dateien angelegt werden."));
  EXPECT_EQ(caption, "Message");

  // No focused row: no dialog at all.
  frame->Recordings().Replace({}, "", false);
  frame->List().Refresh();
  Command(ID_EXPORT_CSV, wxEVT_MENU);

  // A file left by any cancelled, refused or failed export would show up here as an extra entry.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_TRUE(entry.path().filename() == "vrxv43.ini" || entry.path().filename() == "daten.csv" ||
                entry.path().filename() == "vrxordner.ini")
        << entry.path();
}
