// Everyday flows that replace, remove or close: from a start state, one action with the
// user's answers, then the end state. Nothing unsaved is lost without a question, a work
// file changes on disk only when the user saved, and every part of the window shows the
// same recording.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/eventfilter.h>

#include <functional>

#include "RecordingsWindowSupport.h"
#include "app/ProgressWindow.h"
#include "exchange/WorkFile.h"
#include "plot/Plot.h"
#include "recordings/RecordingListText.h"

using namespace rectest;

namespace {

// Start states a flow can begin from; Prepare builds each of them on top of the same logger
// contents and the same four-record work file on disk.
enum class Start { File, Edited, Live, Empty, One };

// One table row: the start state, the action with the user's answers scripted inside it, and the
// end state the loop checks afterwards.
struct Flow {
  const char* name;
  Start start;
  std::function<void(class RecordingFlowsTest&)> act;
  std::vector<std::string> titles;  // rows afterwards
  int shown;                        // row on show, -1 none
  const char* windowTitle;          // nullptr: the window was closed
  bool fileChanged;                 // the work file on disk
};

// The base members are made public here so that the table's lambdas, which get the fixture by
// reference, can reach them.
class RecordingFlowsTest : public MainFrameTest {
 public:
  using MainFrameTest::Command;
  using MainFrameTest::dir;
  using MainFrameTest::frame;
  using MainFrameTest::logger;
  std::filesystem::path file;
  // Snapshot of the work file taken right after it is written; the loop compares the disk against
  // it to learn whether any flow wrote the file.
  std::string fileBytes;

  // Opens a fresh window and stops the status timer, so the test sends every timer event that
  // reaches the device itself.
  void Prepare(Start start) {
    Open();
    frame->Device().StatusTimer().Stop();
    // Three logger recordings are loaded, which is why kLogger has three rows after a plain
    // download.
    logger->LoadRecordings({LoggerRecording({2026, 3, 9, 8, 5, 30}, 100), LoggerRecording({2026, 3, 10, 14, 0, 0}, 10),
                            LoggerRecording({2026, 12, 1, 9, 7, 5}, 30)});
    file = dir / "vier.kdl";
    std::vector<Storage> four;
    for (const char* t : {"A", "B", "C", "D"}) four.push_back(MakeRecord(t, "1/01/2026 8:00:00", 20));
    ASSERT_TRUE(::WriteWorkFile(file.string(), four).ok);
    // The snapshot is taken before the window reads the file, so reading alone must leave the file
    // equal to fileBytes.
    fileBytes = Bytes();
    switch (start) {
      case Start::File:
      case Start::Edited:
        ASSERT_TRUE(frame->ReadWorkFile(wxString::FromUTF8(file.string())));
        // Edited retitles row 1 from B to B2, which matches kEdited and leaves the set unsaved.
        if (start == Start::Edited) frame->Recordings().SetTitle(1, "B2");
        break;
      case Start::Live:
        // One tick between start and stop; the assert makes sure the live recording in row 0
        // really holds samples before the flow starts.
        Command(ID_LIVE_START);
        LiveTick();
        Command(ID_LIVE_STOP);
        ASSERT_GT(frame->Recordings()[0].GetSampleCount(), 0);
        break;
      case Start::One:
        // One: the set is replaced by a single record with an empty path, so no work file is
        // named.
        frame->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 20)}, "", false);
        break;
      case Start::Empty:
        break;
    }
  }

  // Reads the work file as it is on disk now, for comparison with fileBytes.
  std::string Bytes() const { return ReadBytes(file); }

  // Three seconds of live reading arrive.
  void LiveTick() {
    // The logger clock moves 3000 ms before the live timer event is sent, so each tick finds three
    // seconds of readings.
    logger->AdvanceMs(3000);
    wxTimerEvent tick(frame->Device().LiveTimer());
    frame->GetEventHandler()->ProcessEvent(tick);
  }

  // Downloads; the drop question (if any) and the save question are answered as given.
  void Download(std::optional<int> drop, int save = wxID_NO) {
    if (drop) {
      wxTEST_DIALOG(Command(ID_DOWNLOAD), wxExpectModal<wxMessageDialog>(*drop),
                    wxExpectModal<wxMessageDialog>(save).Optional());
    } else {
      wxTEST_DIALOG(Command(ID_DOWNLOAD), wxExpectModal<wxMessageDialog>(save));
    }
  }

  // Presses Cancel in the progress window as soon as it shows (the first event it handles).
  struct CancelProgress : wxEventFilter {
    bool done = false;
    int FilterEvent(wxEvent&) override {
      if (!done)
        for (wxWindow* w : wxTopLevelWindows)
          if (auto* p = dynamic_cast<ProgressWindow*>(w); p && p->IsShown()) {
            done = true;
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(p);
            p->GetEventHandler()->ProcessEvent(cancel);
            break;
          }
      return Event_Skip;
    }
  };
  // Downloads with the drop question answered No, and cancels in the progress window.
  void DownloadCancelled() {
    // The filter lives on the stack, so it is removed as soon as the download dialog has returned.
    CancelProgress filter;
    frame->SetProgressDelayMs(0);  // a download this short would end before the window shows
    wxEvtHandler::AddFilter(&filter);
    wxTEST_DIALOG(Command(ID_DOWNLOAD), wxExpectModal<wxMessageDialog>(wxID_NO));
    wxEvtHandler::RemoveFilter(&filter);
    // done proves the cancel was really sent; without it the flow could pass as an ordinary
    // download.
    EXPECT_TRUE(filter.done);
  }

  // answer goes to the message box; when saveAs is given, a file dialog follows and gets that
  // name. Pumping afterwards lets a closed window go away before the loop tests frame.
  void Close(int answer, std::optional<wxString> saveAs = std::nullopt) {
    if (saveAs) {
      wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(answer), FileAnswer(*saveAs));
    } else {
      wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(answer));
    }
    guitest::Pump();
  }

  // Titles in set order, compared with Flow::titles.
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const Storage& r : frame->Recordings()) out.push_back(r.GetTitle());
    return out;
  }

  // Every view of the set tells of the same recording.
  void ExpectOneRecordingEverywhere() {
    wxDataViewListCtrl* list = frame->List().ListCtrl();
    const int shown = frame->Recordings().Shown();
    const bool any = shown >= 0;
    // Row counts must match first, because the loop below indexes the set by list row.
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(frame->Recordings().size()));
    // Rows of the same count are written over in place: every cell must follow its recording.
    for (int r = 0; r < list->GetItemCount(); ++r) {
      const Storage& rec = frame->Recordings()[static_cast<size_t>(r)];
      const std::string texts[] = {rec.GetTitle(), ListDateText(rec.GetDateTime()), ListTimeText(rec.GetDateTime()),
                                   DurationText(rec), VolumeText(rec)};
      // Five columns in order: title, date, time, duration, volume; after a download of as many
      // rows, row 1 must show the logger's text, not the file's B.
      for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(list, r, c), wxString::FromUTF8(texts[c])) << "row " << r;
      // Only the shown row is selected; with shown at -1, none is.
      EXPECT_EQ(IsSelected(list, r), r == shown) << "row " << r;
    }
    // The keyboard goes on from the row on show.
    if (any) {
      EXPECT_EQ(FocusedRow(list), shown);
    }
    // Title and info need a shown row; remove also needs the window not to be live, so it stays
    // disabled during live ticks.
    EXPECT_EQ(frame->List().TitleButton()->IsEnabled(), any);
    EXPECT_EQ(frame->List().InfoButton()->IsEnabled(), any);
    EXPECT_EQ(frame->List().RemoveButton()->IsEnabled(), any && !frame->IsLive());
    // The plot name is the shown record's title, a space, then its date-time text; it is empty
    // when nothing is shown.
    const wxString plotTitle =
        any ? wxString::FromUTF8(frame->Recordings()[static_cast<size_t>(shown)].GetTitle() + " " +
                                 frame->Recordings()[static_cast<size_t>(shown)].GetDateTime())
            : wxString();
    EXPECT_EQ(frame->Plot().Layers().flow->GetName(), plotTitle);
    // The plot holds as many points as the shown recording has samples, and none when nothing is
    // shown.
    EXPECT_EQ(frame->Plot().Layers().flow->PointCount(),
              any ? static_cast<size_t>(frame->Recordings()[static_cast<size_t>(shown)].GetSampleCount()) : 0u);
  }
};

// kFile is the file as written, kEdited the same after the Edited retitle, kLogger the three rows
// of a download, and kLive the one row live reading makes.
const std::vector<std::string> kFile{"A", "B", "C", "D"}, kEdited{"A", "B2", "C", "D"},
    kLogger{"Speicher", "Speicher", "Speicher"}, kLive{"Verbunden"};

TEST_F(RecordingFlowsTest, Table) {
  using T = RecordingFlowsTest;
  // The close flows with No or Yes end with the window gone, so the loop checks only the disk for
  // them; Yes after edits must write the file.
  const Flow flows[] = {
      // Downloads.
      {"saved file, download: the set leaves the file", Start::File, [](T& t) { t.Download(std::nullopt); }, kLogger, 0,
       "Unbennant *", false},
      {"saved file, download of as many: every cell is written over",
       Start::File,
       [](T& t) {
         // Four logger recordings replace four file rows, so every row is written over in place
         // and each cell must follow its new recording.
         t.logger->LoadRecordings(
             {LoggerRecording({2026, 3, 9, 8, 5, 30}, 100), LoggerRecording({2026, 3, 10, 14, 0, 0}, 10, 250),
              LoggerRecording({2026, 11, 2, 23, 59, 58}, 4000), LoggerRecording({2026, 12, 1, 9, 7, 5}, 30, 7)});
         t.Download(std::nullopt);
       },
       {"Speicher", "Speicher", "Speicher", "Speicher"},
       0,
       "Unbennant *",
       false},
      {"saved file, empty logger",
       Start::File,
       [](T& t) {
         // With an empty logger the download leaves no rows and nothing shown, and the title loses
         // its star because nothing is unsaved.
         t.logger->LoadRecordings({});
         t.Download(std::nullopt);
       },
       {},
       -1,
       "Unbennant",
       false},
      {"edits, download, Cancel", Start::Edited, [](T& t) { t.Download(wxID_CANCEL); }, kEdited, 0, "vier.kdl *",
       false},
      {"edits, download, save first", Start::Edited, [](T& t) { t.Download(wxID_YES); }, kLogger, 0, "Unbennant *",
       true},
      {"edits, download, discard", Start::Edited, [](T& t) { t.Download(wxID_NO); }, kLogger, 0, "Unbennant *", false},
      {"edits, download fails", Start::Edited,
       [](T& t) {
         // The transfer is made to fail after the drop question is answered No; an error must be
         // logged while the edited set stays as it was.
         t.logger->FailTransfer(6);
         wxTEST_DIALOG(t.Command(ID_DOWNLOAD), wxExpectModal<wxMessageDialog>(wxID_NO));
         EXPECT_FALSE(guitest::LogCapture::Get().Errors().empty());
       },
       kEdited, 0, "vier.kdl *", false},
      {"edits, download cancelled", Start::Edited,
       [](T& t) {
         // Row 2 is shown first, so the end state proves that a cancelled download keeps the row
         // on show as well as the rows.
         t.frame->Recordings().Show(2);
         t.DownloadCancelled();
       },
       kEdited, 2, "vier.kdl *", false},
      {"live recording, download, Cancel", Start::Live, [](T& t) { t.Download(wxID_CANCEL); }, kLive, 0, "Unbennant *",
       false},
      // Live reading adds a row behind the file's, and its cells follow the samples.
      {"saved file, live recording",
       Start::File,
       [](T& t) {
         // Live reading on top of the file adds row 4; after each tick it must hold samples and
         // every view must agree while recording is still on.
         t.Command(ID_LIVE_START);
         for (int tick = 0; tick < 2; ++tick) {
           t.LiveTick();
           EXPECT_GT(t.frame->Recordings()[4].GetSampleCount(), 0);
           t.ExpectOneRecordingEverywhere();
         }
         t.Command(ID_LIVE_STOP);
       },
       {"A", "B", "C", "D", "Verbunden"},
       4,
       "vier.kdl *",
       false},
      // Opening.
      {"edits, open, Cancel", Start::Edited,
       [](T& t) { wxTEST_DIALOG(t.Command(ID_OPEN, wxEVT_MENU), wxExpectModal<wxMessageDialog>(wxID_CANCEL)); },
       kEdited, 0, "vier.kdl *", false},
      {"edits, open the same file, discard", Start::Edited,
       [](T& t) {
         // After discarding, the same file is read again: rows go back to kFile, the star goes,
         // and the file stays untouched.
         wxTEST_DIALOG(t.Command(ID_OPEN, wxEVT_MENU), wxExpectModal<wxMessageDialog>(wxID_NO),
                       FileAnswer(wxString::FromUTF8(t.file.string())));
       },
       kFile, 0, "vier.kdl", false},
      // Removing.
      {"remove the first",
       Start::File,
       [](T& t) { t.Command(ID_REMOVE_RECORDING); },
       {"B", "C", "D"},
       0,
       "vier.kdl *",
       false},
      {"remove a middle one",
       Start::File,
       [](T& t) {
         // Removing C at row 2 keeps row 2 on show, which now holds D.
         ClickRow(t.frame->List().ListCtrl(), 2);
         t.Command(ID_REMOVE_RECORDING);
       },
       {"A", "B", "D"},
       2,
       "vier.kdl *",
       false},
      {"remove the last",
       Start::File,
       [](T& t) {
         // Removing the last row at index 3 moves the shown row to the new last one, index 2.
         ClickRow(t.frame->List().ListCtrl(), 3);
         t.Command(ID_REMOVE_RECORDING);
       },
       {"A", "B", "C"},
       2,
       "vier.kdl *",
       false},
      {"remove the only one", Start::One, [](T& t) { t.Command(ID_REMOVE_RECORDING); }, {}, -1, "Unbennant", false},
      // Renaming edits the highlighted row, after a removal too.
      {"remove the last, then rename",
       Start::File,
       [](T& t) {
         // The rename after the removal goes to the shown row 2, so C becomes Neu.
         ClickRow(t.frame->List().ListCtrl(), 3);
         t.Command(ID_REMOVE_RECORDING);
         wxTEST_DIALOG(t.Command(ID_CHANGE_TITLE), TextAnswer("Neu", wxID_OK));
       },
       {"A", "B", "Neu"},
       2,
       "vier.kdl *",
       false},
      // Closing.
      {"edits, close, Cancel", Start::Edited, [](T& t) { t.Close(wxID_CANCEL); }, kEdited, 0, "vier.kdl *", false},
      {"edits, close, No", Start::Edited, [](T& t) { t.Close(wxID_NO); }, {}, -1, nullptr, false},
      {"edits, close, Yes saves", Start::Edited, [](T& t) { t.Close(wxID_YES); }, {}, -1, nullptr, true},
      {"live recording, close, Yes asks for a name",
       Start::Live,
       [](T& t) { t.Close(wxID_YES, wxString::FromUTF8((t.dir / "neu").string())); },
       {},
       -1,
       nullptr,
       false},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    Prepare(f.start);
    // Clearing the log means the failed-download flow sees only errors raised by its own action.
    guitest::LogCapture::Get().Clear();
    f.act(*this);
    // fileChanged must match whether the disk differs from the snapshot; only the save-first
    // download and Yes on close after edits expect a change.
    EXPECT_EQ(Bytes() != fileBytes, f.fileChanged);
    if (!f.windowTitle) {
      EXPECT_FALSE(frame) << "the window stays open";
    } else {
      ASSERT_TRUE(frame);
      EXPECT_EQ(Titles(), f.titles);
      EXPECT_EQ(frame->Recordings().Shown(), f.shown);
      EXPECT_EQ(frame->GetTitle(), f.windowTitle);
      ExpectOneRecordingEverywhere();
      // "Speichern" after a download asks for a name: the file it came from stays as it was.
      if (frame->Recordings().WorkFilePath().empty()) {
        // Cancel in the file dialog means nothing is written, so the disk must still match the
        // same expectation.
        wxTEST_DIALOG(Command(ID_SAVE), FileAnswer("", wxID_CANCEL));
        EXPECT_EQ(Bytes() != fileBytes, f.fileChanged);
      }
    }
    if (f.start == Start::Live && !frame) {
      // Yes on closing a live recording writes under the name given in dir, and the check looks
      // for it with the .kdl extension.
      EXPECT_TRUE(std::filesystem::exists(dir / "neu.kdl"));
    }
    if (frame) {
      // Marking the set saved leaves the window with no unsaved changes before it is destroyed and
      // pumped away.
      frame->Recordings().MarkSaved();
      frame->Destroy();
      guitest::Pump();
    }
    // Any windows still open are closed, so the next flow's Prepare starts from a fresh window.
    CloseTopLevelWindows();
  }
}

}  // namespace
