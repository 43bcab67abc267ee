// The main window with a logger that answers at real speed and with another program on it:
// a download with the status timer running, the erase after a save, a logger in use.
#include <wx/bmpbuttn.h>
#include <wx/log.h>

#include <chrono>

#include "RecordingsWindowSupport.h"
#include "exchange/WorkFile.h"
#include "session/LoggerSession.h"

using namespace rectest;

namespace {

sim::Recording Varied(sim::ClockTime start, int samples, int flowRaw) {
  std::vector<sim::RawSample> raw;
  for (int i = 0; i < samples; ++i) raw.push_back({flowRaw + i % 40, 300 + i % 9});
  return {start, raw, 0};
}

const std::vector<sim::Recording> THREE = {Varied({2026, 3, 9, 8, 5, 30}, 300, 100),
                                           Varied({2026, 3, 10, 14, 0, 0}, 200, 900),
                                           Varied({2026, 12, 1, 9, 7, 5}, 400, 2000)};

// Answers the save dialog with a path, after `meanwhile` has happened (the logger going on
// recording while the user picks a name).
class SaveAs : public wxExpectModalBase<wxFileDialog, SaveAs> {
 public:
  SaveAs(const wxString& path, std::function<void()> meanwhile) : m_path(path), m_meanwhile(std::move(meanwhile)) {}

 protected:
  int OnInvoked(wxFileDialog* dlg) const override {
    if (m_meanwhile) m_meanwhile();
    dlg->SetPath(m_path);
    guitest::PumpUntil([&] { return dlg->GetPath() == m_path; });
    return wxID_OK;
  }

 private:
  wxString m_path;
  std::function<void()> m_meanwhile;
};

// The save question answered with `id`, after `then` has noted the moment.
class SaveQuestionThen : public wxExpectModalBase<wxMessageDialog, SaveQuestionThen> {
 public:
  SaveQuestionThen(int id, std::function<void()> then) : m_id(id), m_then(std::move(then)) {}

 protected:
  int OnInvoked(wxMessageDialog*) const override {
    m_then();
    return m_id;
  }

 private:
  int m_id;
  std::function<void()> m_then;
};

// The samples of recordings, for comparing what was saved with what the logger held.
std::vector<std::vector<float>> Samples(const std::vector<Storage>& recordings) {
  std::vector<std::vector<float>> out;
  for (const Storage& rec : recordings) {
    out.emplace_back();
    for (int i = 0; i < rec.GetSampleCount(); ++i) {
      out.back().push_back(rec.GetSample(i).flow);
      out.back().push_back(rec.GetSample(i).pressure);
    }
  }
  return out;
}

class LoggerSharingTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(logger->LoadRecordings(THREE));
    Open();
    frame->Device().StatusTimer().Stop();
  }
  std::vector<wxString> Errors() { return guitest::LogCapture::Get().Errors(); }
};

}  // namespace

// A logger that takes its time per transfer, the status timer ticking every few
// milliseconds and the progress window yielding to it: the ticks wait, the download reads
// on, and the file holds exactly what the logger held.
TEST_F(LoggerSharingTest, SlowDownloadWithTheStatusTimerRunning) {
  LoggerDownloadResult lone;
  {
    LoggerSession alone("test");
    MemorySnapshot snapshot;
    ASSERT_TRUE(alone.Download(lone, snapshot, nullptr).ok());
  }
  logger->SetTransferTime(std::chrono::milliseconds(20));
  frame->SetProgressDelayMs(0);
  int ticks = 0, ticksDuringDownload = -1;
  frame->Bind(wxEVT_TIMER, [&](wxTimerEvent& event) {
    if (event.GetId() == STATUS_TIMER_ID) ++ticks;
    event.Skip();
  });
  frame->Device().StatusTimer().Start(5);
  const wxString path = wxString::FromUTF8((dir / "slow.kdl").string());
  wxString question;
  // Once everything is read the ticks are counted, and the rest of the sequence goes at full
  // speed (a tick every few milliseconds at 20 ms a transfer would leave the file dialog no
  // time to take its path).
  wxTEST_DIALOG(Command(ID_DOWNLOAD),
                SaveQuestionThen(wxID_YES,
                                 [&] {
                                   ticksDuringDownload = ticks;
                                   frame->Device().StatusTimer().Stop();
                                   logger->SetTransferTime(std::chrono::microseconds(0));
                                 }),
                SaveAs(path, nullptr), wxExpectModal<wxMessageDialog>(wxID_OK));

  EXPECT_GT(ticksDuringDownload, 0) << "the status timer never ran inside the download";
  EXPECT_TRUE(Errors().empty());
  // The file is byte for byte what a lone download at full speed would have saved.
  const std::string alone = (dir / "alone.kdl").string();
  ASSERT_TRUE(WriteWorkFile(alone, lone.recordings).ok);
  EXPECT_TRUE(ReadBytes(std::string(path.utf8_str())) == ReadBytes(alone));
  ASSERT_EQ(frame->Recordings().size(), 3u);
  std::vector<Storage> shown;
  for (size_t i = 0; i < frame->Recordings().size(); ++i) shown.push_back(frame->Recordings()[i]);
  EXPECT_EQ(Samples(shown), Samples(lone.recordings));
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), 0);  // saved, so erased
}

// The logger records by itself: a recording it finished while the user chose a file name is
// in no file, so nothing is erased and the user is told to download again.
TEST_F(LoggerSharingTest, EraseAfterSaveLooksAtTheLoggerAgain) {
  std::vector<sim::Recording> four = THREE;
  four.push_back(Varied({2026, 12, 2, 6, 0, 0}, 50, 500));
  const wxString path = wxString::FromUTF8((dir / "saved.kdl").string());
  wxTEST_DIALOG(Command(ID_DOWNLOAD), wxExpectModal<wxMessageDialog>(wxID_YES),
                SaveAs(path, [&] { logger->LoadRecordings(four); }), wxExpectModal<wxMessageDialog>(wxID_OK));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(
      Errors()[0].StartsWith(wxString::FromUTF8("Der Logger enthält inzwischen andere Aufzeichnungen (jetzt 4)")))
      << Errors()[0];
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), 4);
  EXPECT_TRUE(frame->Recordings().IsSaved());
}

// Another program reads the logger live: the window says who has it wherever it would use
// the logger, and reads live itself once the other is done, without freezing either.
TEST_F(LoggerSharingTest, ALoggerInUseIsNamedAndNothingFreezes) {
  const std::string other = "vrx-cli (PID " + std::to_string(getpid()) + ")";
  const wxString busy = wxString::FromUTF8("Der Logger wird gerade von " + other + " benutzt");
  {
    LoggerSession cli("vrx-cli");
    SettingsBlock block;
    ASSERT_TRUE(cli.StartLive(block).ok());
    Command(ID_DOWNLOAD);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], busy);
    EXPECT_TRUE(frame->Recordings().empty());
    guitest::LogCapture::Get().Clear();
    Command(ID_LIVE_START);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], busy);
    EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
    EXPECT_FALSE(frame->Device().LiveTimer().IsRunning());
    StatusTick();
    EXPECT_EQ(frame->Device().StatusText()->GetLabel(), wxString::FromUTF8("Logger belegt: " + other));
    ASSERT_TRUE(cli.StopLive(nullptr).ok());
  }
  guitest::LogCapture::Get().Clear();
  Command(ID_LIVE_START);
  ASSERT_TRUE(frame->Device().LiveTimer().IsRunning());
  LoggerSession cli("vrx-cli");
  SettingsBlock block;
  int last = 0;
  for (int tick = 0; tick < 3; ++tick) {
    const LoggerOutcome refused = cli.StartLive(block);
    EXPECT_EQ(refused.code, LoggerOutcome::BusyElsewhere);
    EXPECT_EQ(HolderName(refused.holder), "vrx (PID " + std::to_string(getpid()) + ")");
    logger->AdvanceMs(2000);
    wxTimerEvent event(frame->Device().LiveTimer());
    frame->GetEventHandler()->ProcessEvent(event);
    const int count = frame->Recordings().back().GetSampleCount();
    EXPECT_GT(count, last);
    last = count;
  }
  Command(ID_LIVE_STOP);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(cli.StartLive(block).ok());
  EXPECT_TRUE(cli.StopLive(nullptr).ok());
}
