// The logger session against the simulated logger: one operation at a time in a program,
// one program at a time on a logger, the guarded erase, the settings send as a
// read-modify-write, and a second program doing random operations beside the first.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "SessionSupport.h"
#include "UsbFixture.h"
#include "session/DownloadFlow.h"
#include "session/LoggerSession.h"

namespace {

sim::Recording Rec(sim::ClockTime start, int samples, int flowRaw = 100) {
  std::vector<sim::RawSample> raw;
  for (int i = 0; i < samples; ++i) raw.push_back({flowRaw + i % 50, 300 + i % 7});
  return {start, raw, 0};
}

std::string Fingerprint(LoggerSession& session) {
  LoggerDownloadResult result;
  MemorySnapshot snapshot;
  EXPECT_TRUE(session.Download(result, snapshot, nullptr).ok());
  return sessiontest::Fingerprint(result.recordings);
}

class SessionTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    logger = PlugLogger();
    ASSERT_TRUE(logger->LoadRecordings({Rec({2026, 3, 9, 8, 5, 30}, 400), Rec({2026, 3, 10, 14, 0, 0}, 90, 700)}));
  }
  std::shared_ptr<sim::SimLogger> logger;
};

}  // namespace

TEST(LoggerLockTest, OneHolderNamedToOthersAndALiveNoteOutlivesIt) {
  const std::string key = "test-" + std::to_string(getpid()) + "-" + std::to_string(std::rand());
  LockHolder holder, previous;
  std::string error;
  {
    LoggerLock first, second;
    ASSERT_EQ(first.Take(key, "vrx-cli", holder, previous, error), LoggerLock::Result::Taken) << error;
    EXPECT_TRUE(previous.program.empty());
    ASSERT_EQ(second.Take(key, "vrx", holder, previous, error), LoggerLock::Result::Busy);
    EXPECT_EQ(HolderName(holder), "vrx-cli (PID " + std::to_string(getpid()) + ")");
    EXPECT_FALSE(holder.live);
    first.MarkLive(true);
    ASSERT_EQ(second.Take(key, "vrx", holder, previous, error), LoggerLock::Result::Busy);
    EXPECT_TRUE(holder.live);
    // Let go while still live, as a program that dies does: the next one is told.
    first.Release();
    ASSERT_EQ(second.Take(key, "vrx", holder, previous, error), LoggerLock::Result::Taken);
    EXPECT_TRUE(previous.live);
    EXPECT_EQ(previous.program, "vrx-cli");
  }
  LoggerLock third;
  ASSERT_EQ(third.Take(key, "vrx", holder, previous, error), LoggerLock::Result::Taken);
  EXPECT_FALSE(previous.live);  // an ordinary release leaves no note
  third.Release();
  std::filesystem::remove(LoggerLock::PathFor(key));

  // A link planted where the lock file goes is not followed.
  const std::string planted = "planted-" + std::to_string(getpid());
  const std::string target = (std::filesystem::temp_directory_path() / ("vrx-target-" + planted)).string();
  std::ofstream(target) << "keep";
  std::filesystem::create_symlink(target, LoggerLock::PathFor(planted));
  LoggerLock fourth;
  EXPECT_EQ(fourth.Take(planted, "vrx", holder, previous, error), LoggerLock::Result::Failed);
  EXPECT_NE(error.find(LoggerLock::PathFor(planted)), std::string::npos) << error;
  std::ifstream kept(target);
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "keep");
  std::filesystem::remove(LoggerLock::PathFor(planted));
  std::filesystem::remove(target);
}

// What each settings edit sends, alone and together, against the block held at that moment.
TEST(SettingsPlanTest, OnlyWhatWasEditedChangesAndDelaysKeepTheirSamples) {
  sim::BlockParams p;
  p.rateWord = RateWordFromTenths(25);  // 2.5 s
  p.stateFlags = 0x03;                  // litres, automatic logging on
  p.flowOnThreshold = 30, p.flowOnDelay = 1, p.flowOffThreshold = 20, p.flowOffDelay = 3;
  p.pressureUnit = 'b';
  sim::SimLogger held(0x0403, p);
  std::vector<uint8_t> bytes = held.ReadMemory(0, SETTINGS_BLOCK_LONG);
  const SettingsBlock block(bytes.data(), SETTINGS_BLOCK_LONG, 0x0403);
  using S = SettingsStep;
  const std::vector<S> RATE = {S::RateAndUnit};
  const std::vector<S> THRESHOLDS = {S::RateAndUnit, S::FlowOn, S::FlowOff, S::AutoLogging};
  struct Case {
    const char* what;
    SettingsEdits edits;
    std::vector<S> steps;
    uint16_t rateWord;
    unsigned char unit;
    uint16_t flowOn, flowOnDelay, flowOff, flowOffDelay;
    bool autoLogging;
    int recordingsHeld;
  };
  auto edit = [](auto f) {
    SettingsEdits e;
    f(e);
    return e;
  };
  const uint16_t rw = RateWordFromTenths(25);
  const Case cases[] = {
      {"nothing", {}, RATE, rw, 'b', 30, 1, 20, 3, true, 0},
      {"interval", edit([](SettingsEdits& e) { e.rateWord = RateWordFromTenths(10); }), RATE, RateWordFromTenths(10),
       'b', 30, 1, 20, 3, true, 4},
      {"unit", edit([](SettingsEdits& e) { e.pressureUnit = 'p'; }), RATE, rw, 'p', 30, 1, 20, 3, true, 0},
      {"time",
       edit([](SettingsEdits& e) {
         e.clockTime = std::array<uint8_t, 4>{0x30, 0x05, 0x14, 0x80};
       }),
       {S::RateAndUnit, S::Time},
       rw,
       'b',
       30,
       1,
       20,
       3,
       true,
       0},
      {"date",
       edit([](SettingsEdits& e) {
         e.clockDate = std::array<uint8_t, 3>{0x09, 0x03, 0x16};
       }),
       {S::RateAndUnit, S::Date},
       rw,
       'b',
       30,
       1,
       20,
       3,
       true,
       0},
      // One threshold: the delays go back as the samples held (1 sample of 2.5 s is no "2 s").
      {"flow on", edit([](SettingsEdits& e) { e.flowOn = "35"; }), THRESHOLDS, rw, 'b', 35, 1, 20, 3, true, 0},
      {"flow off", edit([](SettingsEdits& e) { e.flowOff = "10"; }), THRESHOLDS, rw, 'b', 30, 1, 10, 3, true, 0},
      {"on delay", edit([](SettingsEdits& e) { e.flowOnDelay = "10"; }), THRESHOLDS, rw, 'b', 30, 4, 20, 3, true, 0},
      {"off delay", edit([](SettingsEdits& e) { e.flowOffDelay = "5"; }), THRESHOLDS, rw, 'b', 30, 1, 20, 2, true, 0},
      {"auto off", edit([](SettingsEdits& e) { e.autoLogging = false; }), THRESHOLDS, rw, 'b', 30, 1, 20, 3, false, 0},
      {"vrx-cli, threshold only",
       edit([](SettingsEdits& e) {
         e.flowOn = "40";
         e.alwaysSendRate = false;
       }),
       {S::FlowOn, S::FlowOff, S::AutoLogging},
       rw,
       'b',
       40,
       1,
       20,
       3,
       true,
       0},
  };
  held.LoadRecordings({Rec({2026, 1, 1, 0, 0, 0}, 5), Rec({2026, 1, 2, 0, 0, 0}, 5), Rec({2026, 1, 3, 0, 0, 0}, 5),
                       Rec({2026, 1, 4, 0, 0, 0}, 5)});
  bytes = held.ReadMemory(0, SETTINGS_BLOCK_LONG);
  const SettingsBlock withRecordings(bytes.data(), SETTINGS_BLOCK_LONG, 0x0403);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsPlan plan = PlanSettingsSend(withRecordings, c.edits);
    ASSERT_TRUE(plan.send);
    EXPECT_TRUE(plan.notices.empty());
    EXPECT_EQ(plan.steps, c.steps);
    EXPECT_EQ(plan.rateWord, c.rateWord);
    EXPECT_EQ(plan.pressureUnit, c.unit);
    EXPECT_EQ(plan.flowOn, c.flowOn);
    EXPECT_EQ(plan.flowOnDelay, c.flowOnDelay);
    EXPECT_EQ(plan.flowOff, c.flowOff);
    EXPECT_EQ(plan.flowOffDelay, c.flowOffDelay);
    EXPECT_EQ(plan.autoLogging, c.autoLogging);
    EXPECT_EQ(plan.recordingsHeld, c.recordingsHeld);
  }
  // A typed delay shorter than the interval is refused; an untouched one never is.
  SettingsEdits shortDelay;
  shortDelay.flowOnDelay = "1";
  EXPECT_FALSE(PlanSettingsSend(block, shortDelay).send);
  SettingsEdits longInterval;
  longInterval.rateWord = RateWordFromTenths(80);
  EXPECT_TRUE(PlanSettingsSend(block, longInterval).send);
  EXPECT_EQ(PlanSettingsSend(block, longInterval).recordingsHeld, 0);
}

// A status tick that falls inside a download (the progress window lets timers run) is
// refused, not nested, and the download goes on undisturbed.
TEST_F(SessionTest, AnOperationInsideAnotherIsRefusedNotNested) {
  LoggerSession session("vrx");
  const std::string lone = Fingerprint(session);
  logger->SetTransferTime(std::chrono::milliseconds(1));
  int refused = 0;
  LoggerDownloadResult result;
  MemorySnapshot snapshot;
  const LoggerOutcome outcome = session.Download(result, snapshot, [&](uint64_t, uint64_t) {
    MemoryStatusView view;
    if (session.ReadStatus(view).code == LoggerOutcome::BusyHere) ++refused;
    return true;
  });
  ASSERT_TRUE(outcome.ok());
  EXPECT_GT(refused, 5);
  EXPECT_EQ(sessiontest::Fingerprint(result.recordings), lone);
  MemoryStatusView view;
  EXPECT_TRUE(session.ReadStatus(view).ok());  // and free again afterwards
}

// Another program on the same logger (here: a second session) is refused with the holder's
// name while the first reads live, and the first keeps reading unbroken.
TEST_F(SessionTest, ASecondProgramIsToldWhoHoldsTheLogger) {
  logger->SetSignal([](double s) { return sim::RawSample{static_cast<int>(std::lround(s * 1000)) % 16000, 300}; });
  LoggerSession first("vrx-cli"), second("vrx");
  SettingsBlock block;
  ASSERT_TRUE(first.StartLive(block).ok());
  std::vector<int> raws;
  for (int tick = 0; tick < 5; ++tick) {
    logger->AdvanceMs(3000);
    MemoryStatusView view;
    const LoggerOutcome busy = second.ReadStatus(view);
    ASSERT_EQ(busy.code, LoggerOutcome::BusyElsewhere);
    EXPECT_EQ(HolderName(busy.holder), "vrx-cli (PID " + std::to_string(getpid()) + ")");
    EXPECT_EQ(second.StartLive(block).code, LoggerOutcome::BusyElsewhere);
    std::vector<LoggerSample> samples;
    ASSERT_TRUE(first.LiveTick(samples).ok());
    for (const LoggerSample& s : samples) raws.push_back(s.flowRaw);
  }
  EXPECT_EQ(raws.size(), 15u);
  EXPECT_TRUE(sessiontest::Unbroken(raws));
  ASSERT_TRUE(first.StopLive(nullptr).ok());
  EXPECT_FALSE(logger->LiveMode());
  MemoryStatusView view;
  EXPECT_TRUE(second.ReadStatus(view).ok());
}

// The erase after a save takes only what was saved: a recording the logger finished
// meanwhile, or another program's erase, leaves the logger as it is.
TEST_F(SessionTest, GuardedEraseErasesOnlyWhatWasSaved) {
  LoggerSession session("vrx");
  LoggerDownloadResult result;
  MemorySnapshot snapshot;
  ASSERT_TRUE(session.Download(result, snapshot, nullptr).ok());
  ASSERT_TRUE(logger->LoadRecordings(
      {Rec({2026, 3, 9, 8, 5, 30}, 400), Rec({2026, 3, 10, 14, 0, 0}, 90, 700), Rec({2026, 3, 11, 6, 0, 0}, 30)}));
  logger->ClearLog();
  const LoggerOutcome changed = session.EraseIfUnchanged(snapshot);
  EXPECT_EQ(changed.code, LoggerOutcome::Changed);
  EXPECT_EQ(changed.recordings, 3);
  for (const sim::Transfer& t : logger->Log()) EXPECT_NE(t.request, REQ_CLEAR_MEMORY);
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), 3);

  // Same count, other recordings (another program erased, the logger recorded anew).
  ASSERT_TRUE(logger->LoadRecordings({Rec({2026, 4, 1, 8, 0, 0}, 400), Rec({2026, 4, 2, 8, 0, 0}, 90)}));
  EXPECT_EQ(session.EraseIfUnchanged(snapshot).code, LoggerOutcome::Changed);

  ASSERT_TRUE(session.Download(result, snapshot, nullptr).ok());
  ASSERT_TRUE(session.EraseIfUnchanged(snapshot).ok());
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), 0);
}

// A program that died with the logger in live mode: the next operation of any program stops
// live mode first and says so once.
TEST_F(SessionTest, ALoggerLeftInLiveModeIsStoppedAndToldOnce) {
  LoggerSession session("vrx");
  ASSERT_TRUE(session.Link().Locate());
  {
    // The note a killed program leaves, and its logger still sampling.
    std::ofstream(LoggerLock::PathFor(session.Link().DeviceKey())) << "vrx-cli 999999 live\n";
    VellUSB other;
    ASSERT_TRUE(other.SetLiveMode(1));
    ASSERT_TRUE(logger->LiveMode());
  }
  std::vector<LockHolder> told;
  session.SetNoticeHandler([&](const LockHolder& h) { told.push_back(h); });
  MemoryStatusView view;
  ASSERT_TRUE(session.ReadStatus(view).ok());
  EXPECT_FALSE(logger->LiveMode());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(HolderName(told[0]), "vrx-cli (PID 999999)");
  ASSERT_TRUE(session.ReadStatus(view).ok());
  EXPECT_EQ(told.size(), 1u);
}

// Emulated buses come and go, and a new one's node often gets the inode of an old one: a
// note left under an earlier bus (a test that killed a program in live mode) must not make
// this bus's logger look left in live mode, or every count of its transfers would vary.
TEST_F(SessionTest, ANoteLeftUnderAnEarlierBusIsNotForThisOnesLogger) {
  std::string oldKey;
  {
    LoggerSession session("vrx");
    ASSERT_TRUE(session.Link().Locate());
    oldKey = session.Link().DeviceKey();
    std::ofstream(LoggerLock::PathFor(oldKey)) << "vrx-cli 999999 live\n";
  }
  bus.reset();
  bus = std::make_unique<sim::SimBus>();
  logger = PlugLogger();
  EXPECT_FALSE(std::filesystem::exists(LoggerLock::PathFor(oldKey)));
  LoggerSession session("vrx");
  std::vector<LockHolder> told;
  session.SetNoticeHandler([&](const LockHolder& h) { told.push_back(h); });
  MemoryStatusView view;
  ASSERT_TRUE(session.ReadStatus(view).ok());
  EXPECT_TRUE(told.empty());
  for (const sim::Transfer& t : logger->Log()) EXPECT_NE(t.request, REQ_SET_LIVE_MODE);
}

namespace {

// The download sequence with scripted answers, as a front end would give them.
class ScriptedUi : public DownloadFlowUi {
 public:
  bool save = true, erase = true;
  std::function<void()> duringSave;
  std::vector<std::string> said;
  std::vector<Storage> recordings;
  bool Progress(uint64_t, uint64_t) override { return true; }
  void Downloaded(std::vector<Storage> r, const SettingsBlock&) override { recordings = std::move(r); }
  bool Save() override {
    if (duringSave) duringSave();
    said.push_back(save ? "saved" : "not saved");
    return save;
  }
  bool AskErase() override {
    said.push_back("erase?");
    return erase;
  }
  void Failed(Step step, const LoggerOutcome& o) override {
    said.push_back((step == Step::Erase ? "erase failed " : "download failed ") + std::to_string(o.code));
  }
  void Erased() override { said.push_back("erased"); }
};

}  // namespace

TEST_F(SessionTest, DownloadSaveEraseIsOneSequence) {
  struct Case {
    const char* what;
    bool save, erase, changeDuringSave;
    std::vector<std::string> said;
    int heldAfter;
  };
  const Case cases[] = {
      {"not saved: never erased", false, true, false, {"not saved"}, 2},
      {"saved, erase declined", true, false, false, {"saved", "erase?"}, 2},
      {"saved and erased", true, true, false, {"saved", "erase?", "erased"}, 0},
      {"a recording finished while saving",
       true,
       true,
       true,
       {"saved", "erase?", "erase failed " + std::to_string(LoggerOutcome::Changed)},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(logger->LoadRecordings({Rec({2026, 3, 9, 8, 5, 30}, 400), Rec({2026, 3, 10, 14, 0, 0}, 90, 700)}));
    LoggerSession session("vrx");
    ScriptedUi ui;
    ui.save = c.save;
    ui.erase = c.erase;
    if (c.changeDuringSave)
      ui.duringSave = [&] {
        logger->LoadRecordings(
            {Rec({2026, 3, 9, 8, 5, 30}, 400), Rec({2026, 3, 10, 14, 0, 0}, 90, 700), Rec({2026, 3, 11, 6, 0, 0}, 30)});
      };
    RunDownloadFlow(session, ui);
    EXPECT_EQ(ui.said, c.said);
    EXPECT_EQ(ui.recordings.size(), 2u);
    EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), c.heldAfter);
  }
}

// Two programs doing random logger operations at once on one slow logger, while the logger
// now and then holds new recordings: every download is exactly one of the memories the
// logger held (never a mixture, never erased memory read as samples), every operation
// completes or is refused as busy, and no live reading is split between two readers.
TEST_F(SessionTest, TwoProgramsAtRandomNeverInterleave) {
  const char* stepsText = std::getenv("VRX_RANDOM_STEPS");
  const long steps = stepsText ? std::strtol(stepsText, nullptr, 10) : 1200;
  logger->SetRealTime(true);
  logger->SetTransferTime(std::chrono::microseconds(200));
  logger->SetSignal([](double s) { return sim::RawSample{static_cast<int>(std::lround(s * 1000)) % 16000, 300}; });
  sim::BlockParams fast;
  fast.rateWord = RateWordFromTenths(1);
  logger->SetBlock(fast);

  // The memories the logger may hold, by their downloads' fingerprints.
  std::vector<std::vector<sim::Recording>> memories = {
      {Rec({2026, 3, 9, 8, 5, 30}, 400), Rec({2026, 3, 10, 14, 0, 0}, 90, 700)},
      {Rec({2026, 5, 1, 7, 0, 0}, 250, 1000)},
      {Rec({2026, 6, 1, 7, 0, 0}, 20, 3000), Rec({2026, 6, 2, 7, 0, 0}, 120, 50), Rec({2026, 6, 3, 7, 0, 0}, 60)},
  };
  std::set<std::string> valid = {"empty"};
  {
    LoggerSession probe("probe");
    for (const auto& memory : memories) {
      ASSERT_TRUE(logger->LoadRecordings(memory));
      valid.insert(Fingerprint(probe));
    }
    ASSERT_TRUE(logger->LoadRecordings(memories[0]));
  }

  const auto out = std::filesystem::temp_directory_path() / ("vrx-session-peer-" + std::to_string(getpid()));
  const pid_t pid = StartBeside({VRX_SESSION_PEER, "4242", std::to_string(steps), out.string()});
  ASSERT_GT(pid, 0);

  std::mt19937 random(1717);
  LoggerSession session("vrx");
  std::string key;
  {
    VellUSB locate;
    ASSERT_TRUE(locate.Locate());
    key = locate.DeviceKey();
  }
  int done = 0, busy = 0, bad = 0;
  std::ostringstream problems;
  auto judge = [&](const char* what, const LoggerOutcome& o, std::initializer_list<LoggerOutcome::Code> also = {}) {
    if (o.ok()) {
      ++done;
      return;
    }
    if (o.code == LoggerOutcome::BusyElsewhere) {
      ++busy;
      return;
    }
    for (LoggerOutcome::Code c : also)
      if (o.code == c) return;
    ++bad;
    problems << what << " ended " << o.code << "\n";
  };
  for (long step = 0; step < steps; ++step) {
    switch (random() % 6) {
      case 0: {
        // The logger holds other recordings now (taking the logger as a program would, so
        // the change never falls inside someone's read).
        LoggerLock hold;
        LockHolder holder, previous;
        std::string error;
        if (hold.Take(key, "logger", holder, previous, error) == LoggerLock::Result::Taken)
          logger->LoadRecordings(memories[random() % memories.size()]);
        break;
      }
      case 1: {
        LoggerDownloadResult result;
        MemorySnapshot snapshot;
        const LoggerOutcome o = session.Download(result, snapshot, nullptr);
        judge("download", o);
        if (o.ok() && !valid.count(sessiontest::Fingerprint(result.recordings))) {
          ++bad;
          problems << "download read a memory the logger never held\n";
        }
        if (o.ok() && random() % 2) judge("erase", session.EraseIfUnchanged(snapshot), {LoggerOutcome::Changed});
        break;
      }
      case 2: {
        SettingsBlock block;
        const LoggerOutcome o = session.StartLive(block);
        judge("live", o);
        if (!o.ok()) break;
        std::vector<int> raws;
        for (int tick = 0; tick < 3; ++tick) {
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
          std::vector<LoggerSample> samples;
          judge("live tick", session.LiveTick(samples));
          for (const LoggerSample& s : samples) raws.push_back(s.flowRaw);
        }
        judge("live stop", session.StopLive(nullptr));
        if (!sessiontest::Unbroken(raws)) {
          ++bad;
          problems << "live samples split\n";
        }
        break;
      }
      case 3: {
        MemoryStatusView view;
        judge("status", session.ReadStatus(view));
        break;
      }
      case 4: {
        SettingsEdits edits;
        edits.flowOff = std::to_string(random() % 5);
        SettingsPlan plan;
        SettingsStep failed;
        SettingsReading after;
        bool afterRead = false;
        judge("set", session.SendSettings(edits, plan, failed, after, afterRead));
        break;
      }
      default:
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        break;
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // The other program's outcomes, judged the same way.
  std::ifstream peer(out);
  std::string line;
  int peerLines = 0, peerBusy = 0;
  while (std::getline(peer, line)) {
    ++peerLines;
    std::istringstream words(line);
    std::string what, extra;
    int code = -1;
    words >> what >> code;
    std::getline(words >> std::ws, extra);
    if (code == LoggerOutcome::BusyElsewhere) {
      ++peerBusy;
      continue;
    }
    const bool ok = code == LoggerOutcome::Ok || (what == "erase" && code == LoggerOutcome::Changed);
    if (!ok) problems << "peer: " << line << "\n";
    if (code == LoggerOutcome::Ok && what == "download" && !valid.count(extra))
      problems << "peer read a memory the logger never held: " << line << "\n";
    if (code == LoggerOutcome::Ok && what == "live" && extra != "unbroken") problems << "peer: " << line << "\n";
  }
  std::filesystem::remove(out);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(problems.str(), "");
  EXPECT_GE(peerLines, steps);
  // Both programs really met: each was refused at times, and each got work done.
  EXPECT_GT(busy, 0);
  EXPECT_GT(peerBusy, 0);
  EXPECT_GT(done, steps / 10);
  std::printf("this program: %d done, %d refused as busy; the other: %d lines, %d refused\n", done, busy, peerLines,
              peerBusy);
}
