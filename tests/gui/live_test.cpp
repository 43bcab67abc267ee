// Live reading against the simulated logger, its virtual clock driven by the test.
#include "MainFrameFixture.h"
#include "RecordingsWindowSupport.h"
#include "device/LoggerInfo.h"
#include "live/kwxLCDDisplay.h"
#include "session/LoggerSession.h"
#include "recordings/LiveJournal.h"

#include <cstring>
#include <filesystem>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "app/wxVellButton.h"

namespace {

class LiveTest : public MainFrameTest {
 protected:
  // A fresh logger with this sample interval (rate word) and firmware.
  void UseLogger(uint16_t rateWord, int firmware = 0x0403) {
    bus->Unplug(slot);
    sim::BlockParams p;
    p.rateWord = rateWord;
    logger = std::make_shared<sim::SimLogger>(firmware, p);
    slot = bus->Plug(logger);
  }
  void LiveTick() {
    wxTimerEvent event(frame->Device().LiveTimer());
    frame->GetEventHandler()->ProcessEvent(event);
  }
  const Storage& Live() { return frame->Recordings().back(); }
  std::vector<wxString> Errors() { return guitest::LogCapture::Get().Errors(); }
};

}  // namespace

TEST_F(LiveTest, TenthSecondSamplesArriveTenPerTick) {
  UseLogger(0xFE67);
  Open();
  int n = 0;
  logger->SetSignal([&n](double) { return sim::RawSample{n++, 500}; });
  Command(ID_LIVE_START);
  ASSERT_EQ(frame->Recordings().size(), 1u);
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled());
  EXPECT_TRUE(frame->Device().LiveTimer().IsRunning());
  EXPECT_EQ(frame->Device().LiveTimer().GetInterval(), 1000);
  EXPECT_EQ(Live().GetTitle(), "Verbunden");
  EXPECT_EQ(Live().GetIntervalMs(), 100);
  EXPECT_EQ(Live().GetSerialNumber(), 4711);
  EXPECT_EQ(g_serialNumber, 4711);

  logger->AdvanceMs(1000);
  frame->Recordings().MarkSaved();
  LiveTick();
  ASSERT_EQ(Live().GetSampleCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(Live().GetSample(i).time, 0.1f * (i + 1));
  EXPECT_FALSE(frame->Recordings().IsSaved());
  EXPECT_EQ(frame->Recordings().Shown(), 0);
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "9");
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), "00:00:01");

  logger->AdvanceMs(2000);
  LiveTick();
  EXPECT_EQ(Live().GetSampleCount(), 30);
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), "00:00:03");

  // Stop: idle again, one more block read and discarded, the recording keeps its samples.
  logger->AdvanceMs(500);
  logger->ClearLog();
  Command(ID_LIVE_STOP);
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled());
  EXPECT_FALSE(frame->Device().LiveTimer().IsRunning());
  const auto log = logger->Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].request, 5);
  EXPECT_EQ(log[0].value, 0);
  EXPECT_EQ(log[1].request, 21);
  EXPECT_EQ(Live().GetSampleCount(), 30);
  EXPECT_FALSE(logger->LiveMode());
  // The displays keep their last values.
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "29");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LiveTest, SlowIntervalSetsTheTimerAndEmptyBlocksChangeNothingShown) {
  UseLogger(0xB000, 0x0402);  // 5 s, short block: no serial number
  Open();
  Command(ID_LIVE_START);
  EXPECT_EQ(frame->Device().LiveTimer().GetInterval(), 5000);
  EXPECT_EQ(Live().GetSerialNumber(), 0);
  frame->Device().FlowDisplay()->SetText("7");
  frame->Recordings().MarkSaved();
  LiveTick();  // nothing sampled yet
  EXPECT_EQ(Live().GetSampleCount(), 0);
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "7");
  EXPECT_FALSE(frame->Recordings().IsSaved());
  Command(ID_LIVE_STOP);
}

TEST_F(LiveTest, RawSampleDecodingAndUnitLabels) {
  sim::BlockParams p;
  p.pressureUnit = 'p';
  p.stateFlags = 0x00;  // gallons
  bus->Unplug(slot);
  logger = std::make_shared<sim::SimLogger>(0x0403, p);
  slot = bus->Plug(logger);
  Open();
  Command(ID_LIVE_START);
  EXPECT_EQ(frame->Device().PressureUnit()->GetLabel(), "psi");
  EXPECT_EQ(g_flowUnitLitres, 0);
  EXPECT_EQ(Live().GetFlowUnitLitres(), 0);
  logger->SetLiveCountOverride(-1);
  // One sample with bytes 0x10, 0xC1, 0x20: flow 272, pressure raw 800.
  logger->SetSignal([](double) { return sim::RawSample{0x110, 0x320}; });
  logger->AdvanceMs(1000);
  LiveTick();
  ASSERT_EQ(Live().GetSampleCount(), 1);
  EXPECT_FLOAT_EQ(Live().GetSample(0).flow, 272.0f);
  const float gain = static_cast<float>(2 + 15 / 100.0);
  EXPECT_FLOAT_EQ(Live().GetSample(0).pressure, static_cast<float>((800 - 104) / gain));
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "272");
  Command(ID_LIVE_STOP);
}

TEST_F(LiveTest, UnplugDuringLiveReportsAndKeepsTheSamples) {
  UseLogger(0xF000);
  Open();
  Command(ID_LIVE_START);
  logger->AdvanceMs(3000);
  LiveTick();
  ASSERT_EQ(Live().GetSampleCount(), 3);
  bus->Unplug(slot);
  LiveTick();
  const auto errors = Errors();
  ASSERT_GE(errors.size(), 1u);
  EXPECT_EQ(errors[0], "USB Connection Lost: STOP operation immediately and Restart Flowmeter AND software");
  ASSERT_EQ(errors.size(), 2u) << "the stop request cannot reach the logger either";
  EXPECT_EQ(errors[1], "USB Fehler: (Logging Fehlgeschlagen) Corvane ausschalten und Software neustarten");
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled());
  EXPECT_FALSE(frame->Device().LiveTimer().IsRunning());
  EXPECT_EQ(Live().GetSampleCount(), 3);

  // Plugged in again, live reading starts afresh.
  bus->Replug(slot);
  logger->SetGone(false);
  guitest::LogCapture::Get().Clear();
  // The failed transfers forgot the gone logger and the ended live mode let go of it, so
  // the first start searches the bus afresh and finds the replugged one.
  Command(ID_LIVE_START);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  EXPECT_TRUE(frame->Device().LiveTimer().IsRunning());
  EXPECT_EQ(frame->Recordings().size(), 2u);
  Command(ID_LIVE_STOP);
}

TEST_F(LiveTest, RefusedLiveModeAtStartAndStop) {
  Open();
  // No logger: nothing changes.
  bus->Unplug(slot);
  Command(ID_LIVE_START);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Keine USB-Verbindung erkannt: USB Kabel erneut einstecken");
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
  EXPECT_TRUE(frame->Recordings().empty());

  // Live mode refused: reported once, the logger told to stop in case it started anyway,
  // and the window stays idle (no recording, no timer) with its logger free again.
  bus->Replug(slot);
  guitest::LogCapture::Get().Clear();
  logger->StallRequest(5);
  Command(ID_LIVE_START);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "USB-Kommunikation ausgefallen");
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled());
  EXPECT_FALSE(frame->Device().LiveTimer().IsRunning());
  EXPECT_TRUE(frame->Recordings().empty());
  EXPECT_FALSE(frame->Logger().IsLive());

  // Stop refused once live: reported, back to idle.
  logger->StallRequest(5, false);
  Command(ID_LIVE_START);
  ASSERT_TRUE(frame->Logger().IsLive());
  guitest::LogCapture::Get().Clear();
  logger->StallRequest(5);
  Command(ID_LIVE_STOP);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "USB Fehler: (Logging Fehlgeschlagen) Corvane ausschalten und Software neustarten");
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
}

TEST_F(LiveTest, CommandsThatReplaceRecordingsWaitForTheStop) {
  UseLogger(0xF000);
  Open();
  frame->Recordings().Append(Storage("1/01/2026 1:00:00", 1000, 1, false));
  frame->List().Refresh();
  rectest::ClickRow(frame->List().ListCtrl(), 0);
  ASSERT_TRUE(frame->List().RemoveButton()->IsEnabled());
  Command(ID_LIVE_START);
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_DOWNLOAD)->IsEnabled());
  EXPECT_FALSE(ButtonOf(frame, ID_OPEN_BUTTON)->IsEnabled());
  EXPECT_FALSE(frame->List().RemoveButton()->IsEnabled());
  EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_DEVICE_SETTINGS)->IsEnabled());
  logger->AdvanceMs(2000);
  LiveTick();
  EXPECT_EQ(frame->Recordings()[0].GetSampleCount(), 0);
  EXPECT_EQ(frame->Recordings()[1].GetSampleCount(), 2);
  Command(ID_LIVE_STOP);
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_DOWNLOAD)->IsEnabled());
  EXPECT_TRUE(ButtonOf(frame, ID_OPEN_BUTTON)->IsEnabled());
  EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_DEVICE_SETTINGS)->IsEnabled());
  // "Löschen" comes back like its neighbours, which keep the state of the last selection.
  EXPECT_TRUE(frame->List().TitleButton()->IsEnabled());
  EXPECT_TRUE(frame->List().RemoveButton()->IsEnabled());
}

namespace {

// Live journals in a folder of the test's own.
class LiveJournalWindowTest : public LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    char pattern[] = "/tmp/vrx-live-journal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    if (const char* before = std::getenv("XDG_STATE_HOME")) stateBefore = before;
    setenv("XDG_STATE_HOME", root.c_str(), 1);
  }
  void TearDown() override {
    LiveTest::TearDown();
    std::filesystem::remove_all(root);
    if (stateBefore.empty())
      unsetenv("XDG_STATE_HOME");
    else
      setenv("XDG_STATE_HOME", stateBefore.c_str(), 1);
  }
  std::string stateBefore;
  std::string Folder() const { return root + "/vrx"; }
  size_t JournalFiles() const {
    size_t n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
      n += entry.path().extension() == ".journal";
    return n;
  }
  std::string root;
};

}  // namespace

// Every sample reaches the journal as it arrives (bit for bit what the window holds); the
// journal outlives the stop while no file holds the recording, and goes with the save.
TEST_F(LiveJournalWindowTest, TheJournalHoldsEverySampleUntilTheRecordingIsSaved) {
  UseLogger(0xFE67);
  Open();
  int n = 0;
  logger->SetSignal([&n](double) { return sim::RawSample{(n * 37) % 900, 400 + n++ % 300}; });
  Command(ID_LIVE_START);
  ASSERT_TRUE(frame->Device().Journal());
  const std::string path = frame->Device().Journal()->Path();
  for (int tick = 0; tick < 3; ++tick) {
    logger->AdvanceMs(1000);
    LiveTick();
  }
  ASSERT_EQ(Live().GetSampleCount(), 30);
  JournalContents journaled;
  std::string message;
  ASSERT_TRUE(ReadJournalFile(path, journaled, message)) << message;
  ASSERT_EQ(journaled.recording.GetSampleCount(), 30);
  for (int i = 0; i < 30; ++i) {
    const Storage::Sample a = journaled.recording.GetSample(i), b = Live().GetSample(i);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "sample " << i;
  }
  Command(ID_LIVE_STOP);
  EXPECT_FALSE(frame->Device().Journal());
  EXPECT_EQ(frame->Device().KeptJournals(), 1u);
  EXPECT_TRUE(std::filesystem::exists(path));

  ASSERT_TRUE(frame->WriteWorkFile(wxString::FromUTF8(root + "/saved.kdl")));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(frame->Device().KeptJournals() == 0u);
}

// A journal that an ended program left is offered back: Later keeps it for the next start,
// Discard deletes it, Restore adds its recording to the list, on show and not yet saved;
// letting the set go then deletes the journal too.
TEST_F(LiveJournalWindowTest, AJournalLeftBehindIsOfferedBack) {
  Open();
  auto leave = [&] {
    Storage rec("13/12/2026 03:00:00", 1000, 1, false);
    rec.SetPressureScaling(100, 2, 0, 'b');
    rec.SetTitle("Verbunden");
    std::string error;
    auto journal = LiveJournal::Start(rec, "vrx", "", error, Folder());
    ASSERT_TRUE(journal) << error;
    ASSERT_TRUE(journal->Append({{120, 500}, {240, 480}, {0, 510}}));
  };
  leave();
  wxTEST_DIALOG(frame->Device().OfferLeftJournals(Folder()), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
  EXPECT_EQ(frame->Recordings().size(), 0u);
  EXPECT_EQ(JournalFiles(), 1u);

  wxTEST_DIALOG(frame->Device().OfferLeftJournals(Folder()), wxExpectModal<wxMessageDialog>(wxID_NO));
  EXPECT_EQ(frame->Recordings().size(), 0u);
  EXPECT_EQ(JournalFiles(), 0u);

  leave();
  wxTEST_DIALOG(frame->Device().OfferLeftJournals(Folder()), wxExpectModal<wxMessageDialog>(wxID_YES));
  ASSERT_EQ(frame->Recordings().size(), 1u);
  EXPECT_EQ(frame->Recordings()[0].GetSampleCount(), 3);
  EXPECT_EQ(frame->Recordings()[0].GetDateTime(), "13/12/2026 03:00:00");
  EXPECT_EQ(frame->Recordings().Shown(), 0);
  EXPECT_TRUE(frame->Recordings().HasUnsavedRecordings());
  EXPECT_EQ(JournalFiles(), 1u);  // until a file holds the recording
  // Nothing else to offer: the journal is this window's now.
  frame->Device().OfferLeftJournals(Folder());

  wxTEST_DIALOG(EXPECT_TRUE(frame->ConfirmDropRecordings()), wxExpectModal<wxMessageDialog>(wxID_NO));
  EXPECT_EQ(JournalFiles(), 0u);
}
