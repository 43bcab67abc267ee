// vrx-cli against the simulated logger: every command's outcome and exit code when all goes
// well, without a logger, without permission and with a transfer failing in the middle; what
// goes over the wire; and that its files are the bytes the window's writers produce.
#include "cli/Cli.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <sstream>

#include "UsbFixture.h"
#include "cli/CliSupport.h"
#include "device/SettingsBlock.h"
#include "device/VellUSB.h"
#include "exchange/CsvExport.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/TempDir.h"
#include "exchange/WorkFile.h"
#include "recordings/LiveJournal.h"
#include "recordings/LiveRecording.h"
#include "recordings/LoggerDownload.h"
#include "session/LoggerSession.h"
#include "sim/DemoLogger.h"

namespace {

// Reads from `fd` until `lines` lines arrived (the heading and a first sample); a minute
// without any is a hang, not a pace.
bool ReadLines(int fd, long lines, std::string& out) {
  char buf[256];
  while (std::count(out.begin(), out.end(), '\n') < lines) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 60000) != 1) {
      ADD_FAILURE() << "nothing within a minute: " << out;
      return false;
    }
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) {
      ADD_FAILURE() << "ended early: " << out;
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

struct Outcome {
  int code;
  std::string out, err;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "exit " << o.code << "\n--- stdout\n" << o.out << "--- stderr\n" << o.err;
}

// Requests of one kind in the log.
std::vector<sim::Transfer> Requests(const std::vector<sim::Transfer>& log, int type, int request) {
  std::vector<sim::Transfer> found;
  for (const sim::Transfer& t : log)
    if (t.requestType == type && t.request == request) found.push_back(t);
  return found;
}

size_t OutRequests(const std::vector<sim::Transfer>& log) {
  return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const sim::Transfer& t) {
    return t.requestType == USB_TYPE_OUT;
  }));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CliTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    // Live journals go into this test's folder, for this process and the programs it starts.
    setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  }
  std::string JournalFolder() const { return state.File("vrx"); }

  // The demo logger: firmware 4.3, five recordings, a tap as its live signal.
  std::shared_ptr<sim::SimLogger> PlugDemo() {
    logger = sim::MakeDemoLogger();
    slot = bus->Plug(logger);
    logger->ClearLog();
    return logger;
  }

  Outcome Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliEnv env{out, err};
    env.now = [] { return NOW; };
    // Live reading's pace is the simulated logger's clock: a tick lets its time pass.
    env.wait = [this](int ms) {
      ++waits;
      if (logger) logger->AdvanceMs(ms);
    };
    env.stopRequested = [this] { return stop && stop(); };
    waits = 0;
    const int code = RunCli(args, env);
    return {code, out.str(), err.str()};
  }

  static constexpr std::time_t NOW = 1796904000;  // 2026-12-10 12:00:00 UTC
  std::shared_ptr<sim::SimLogger> logger;
  std::function<bool()> stop;
  int waits = 0;
  TempDir dir;
  TempDir state;  // the state folder, where live journals go
};

}  // namespace

TEST_F(CliTest, EveryLoggerCommandTellsItsOutcomeByExitCode) {
  const std::vector<std::vector<std::string>> commands = {
      {"status"},
      {"status", "--json"},
      {"info"},
      {"download", "-o", dir.File("night.kdl")},
      {"live", "--seconds", "4", "-o", dir.File("live.kdl")},
      {"set-clock", "--now"},
      {"set", "--interval", "2.0", "--force"},
  };
  enum Condition { WORKS, NO_LOGGER, NO_PERMISSION, FAILS_MIDWAY };
  struct Case {
    Condition condition;
    int code;
    const char* said;  // in the message; "" for nothing particular
  };
  const Case cases[] = {
      {WORKS, CLI_OK, ""},
      {NO_LOGGER, CLI_NO_LOGGER, "no logger found"},
      {NO_PERMISSION, CLI_NO_PERMISSION, "udev rule 70-vrx-logger.rules"},
      {FAILS_MIDWAY, CLI_TRANSFER_FAILED, "USB-Verbindung fehlgeschlagen"},
  };
  for (const auto& args : commands) {
    // The transfers of a run that works, to fail the middle one of them.
    bus.reset();
    bus = std::make_unique<sim::SimBus>();
    PlugDemo();
    ASSERT_EQ(Cli(args).code, CLI_OK) << args[0];
    const int transfers = static_cast<int>(logger->TransferCount());

    for (const Case& c : cases) {
      SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : "") + ", case " +
                   std::to_string(c.condition));
      bus.reset();  // one testbed at a time
      bus = std::make_unique<sim::SimBus>();
      logger.reset();
      std::filesystem::remove(dir.File("night.kdl"));
      std::filesystem::remove(dir.File("live.kdl"));
      PlugDemo();
      if (c.condition == NO_LOGGER) bus->Unplug(slot);
      if (c.condition == NO_PERMISSION) bus->DenyAccess(slot, true);
      // From the middle on every transfer fails, as when the cable is pulled.
      if (c.condition == FAILS_MIDWAY) logger->GoneAfter(transfers / 2);

      const Outcome o = Cli(args);
      EXPECT_EQ(o.code, c.code) << o;
      EXPECT_NE(o.err.find(c.said), std::string::npos) << o;
      if (c.code == CLI_OK) continue;
      if (args[0] == "status" && args.size() > 1) {
        EXPECT_EQ(o.out, c.code == CLI_NO_LOGGER ? "{\"found\": false, \"usable\": false}\n"
                                                 : "{\"found\": true, \"usable\": false}\n");
      } else if (args[0] != "live") {
        EXPECT_EQ(o.out, "") << "no data after a failure";
      }
      // A download writes nothing then; live reading keeps what arrived before the failure.
      EXPECT_FALSE(std::filesystem::exists(dir.File("night.kdl")));
      if (args[0] == "live" && c.condition == FAILS_MIDWAY) {
        const WorkFileReadResult kept = LoadWorkFile(dir.File("live.kdl"));
        ASSERT_TRUE(kept.ok) << kept.message;
        EXPECT_EQ(kept.recordings[0].GetSampleCount() + 1, static_cast<int>(Lines(o.out).size()));
      }
      EXPECT_EQ(dir.Count(), args[0] == "live" && c.condition == FAILS_MIDWAY ? 1u : 0u);
    }
  }
}

// The folder for the lock files, when chosen, is taken as it is: one that cannot be used
// stops every program alike, before anything goes to the logger, and says which folder.
TEST_F(CliTest, AnUnusableLockFolderIsNamedAndNothingIsSent) {
  PlugDemo();
  ASSERT_NE(std::getenv("VRX_LOCK_DIR"), nullptr) << "the emulated bus chooses its lock folder";
  const std::string chosen = std::getenv("VRX_LOCK_DIR");
  const std::string missing = dir.File("no-such-folder");
  setenv("VRX_LOCK_DIR", missing.c_str(), 1);
  const Outcome o = Cli({"status"});
  setenv("VRX_LOCK_DIR", chosen.c_str(), 1);
  EXPECT_EQ(o.code, CLI_FILE_ERROR) << o;
  EXPECT_NE(o.err.find("cannot reserve the logger"), std::string::npos) << o;
  EXPECT_NE(o.err.find(missing), std::string::npos) << o;
  EXPECT_EQ(OutRequests(logger->Log()), 0u);
  EXPECT_TRUE(Requests(logger->Log(), USB_TYPE_IN, REQ_GET_MEMORY_STATUS).empty());
  EXPECT_EQ(Cli({"status"}).code, CLI_OK);
}

TEST_F(CliTest, LoggerPluggedInAgainIsFoundByTheNextCommand) {
  PlugDemo();
  EXPECT_EQ(Cli({"status"}).code, CLI_OK);
  bus->Unplug(slot);
  EXPECT_EQ(Cli({"status"}).code, CLI_NO_LOGGER);
  bus->Replug(slot);
  EXPECT_EQ(Cli({"status"}).code, CLI_OK);
}

TEST_F(CliTest, StatusShowsTheWindowsTextAndTheNumbers) {
  PlugDemo();
  logger->SetBattery(100);
  logger->SetFreeMemoryOverride(131050);
  const Outcome text = Cli({"status"});
  ASSERT_EQ(text.code, CLI_OK) << text;
  EXPECT_EQ(text.out,
            "Logger:           found\n"
            "Firmware:         4.3\n"
            "Serial number:    4711\n"
            "Recordings:       5\n"
            "Battery:          300 of 700 (orange)\n"
            "Memory used:      0.0 % (131050 bytes free)\n"
            "Sample interval:  1.0 s\n"
            "Status:           12:08 Stunden Speicherplatz vorhanden\n");
  const Outcome json = Cli({"status", "--json"});
  EXPECT_EQ(json.out,
            "{\"found\": true, \"usable\": true, \"firmware\": \"4.3\", \"firmware_word\": 1027, "
            "\"serial_number\": 4711, \"recordings\": 5, \"battery_level\": 300, \"battery_bar\": "
            "\"orange\", \"free_bytes\": 131050, \"memory_used\": 0, \"memory_used_percent\": 0.0, "
            "\"interval_seconds\": 1.0, \"remaining_seconds\": 43716}\n");
  // Asking changes nothing on the logger.
  EXPECT_EQ(OutRequests(logger->Log()), 0u);
}

TEST_F(CliTest, InfoShowsTheSettingsBlockAndClock) {
  sim::BlockParams p;
  p.rateWord = 0xD800;  // 2.5 s
  p.stateFlags = 0x02;  // gallons, automatic logging on
  p.flowOnDelay = 4;
  p.pressureUnit = 'p';
  logger = PlugLogger(0x0403, p);
  logger->SetClock({2016, 3, 9, 8, 5, 30});
  const Outcome o = Cli({"info"});
  ASSERT_EQ(o.code, CLI_OK) << o;
  EXPECT_EQ(o.out,
            "Firmware:              4.3\n"
            "Serial number:         4711\n"
            "Recordings:            0\n"
            "Sample interval:       2.5 s\n"
            "Pressure unit:         psi\n"
            "Flow unit:             G/min\n"
            "Automatic logging:     on\n"
            "Start recording:       flow above 5 G/min for 10 s (4 samples)\n"
            "Stop recording:        flow below 2 G/min for 7 s (3 samples)\n"
            "Clock:                 2016-03-09 08:05:30\n"
            "Pressure calibration:  zero 104, scale 2 + 15/100 counts per psi\n"
            "Manufactured:          2024-04-12\n"
            "Calibrated:            2026-03-15, valid for 24 months\n"
            "Calibration expires:   2028-04-15\n");
  EXPECT_EQ(OutRequests(logger->Log()), 0u);

  // The short block of other firmware has no identity or calibration dates; an old
  // calibration is said to have run out.
  bus.reset();
  bus = std::make_unique<sim::SimBus>();
  p.calibrationDate[2] = 0x20;
  logger = PlugLogger(0x0402, p);
  const std::vector<std::string> shortInfo = Lines(Cli({"info"}).out);
  EXPECT_EQ(shortInfo.back(),
            "Serial number:         not stored (short block of firmware other than 4.3)");
  EXPECT_EQ(shortInfo.size(), 11u);

  bus.reset();
  bus = std::make_unique<sim::SimBus>();
  logger = PlugLogger(0x0403, p);
  EXPECT_EQ(Lines(Cli({"info"}).out).back(),
            "Calibration expires:   2022-04-15 (Calibration Expired)");
}

TEST_F(CliTest, DownloadWritesTheWindowsBytesAndClearsOnlyAfterwards) {
  PlugDemo();
  const std::string kdl = dir.File("night.kdl");
  const std::string csvDir = dir.File("csv");
  const Outcome o = Cli({"download", "-o", kdl, "--csv", csvDir});
  ASSERT_EQ(o.code, CLI_OK) << o;
  EXPECT_EQ(o.out, "");
  const std::string cliWorkFile = ReadAll(kdl);

  // The same download through the window's writers: LoggerDownload, WriteWorkFile and the
  // CSV export with the name the window proposes, at the same paths.
  VellUSB link;
  const LoggerDownloadResult again = LoggerDownload(link).Run();
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(again.recordings.size(), 5u);
  std::filesystem::remove(kdl);
  ASSERT_TRUE(WriteWorkFile(kdl, again.recordings).ok);
  EXPECT_TRUE(ReadAll(kdl) == cliWorkFile) << "work file differs";
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(csvDir),
                                              std::filesystem::directory_iterator())),
            again.recordings.size());
  for (const Storage& rec : again.recordings) {
    const std::string path = csvDir + "/" + CsvDefaultFileName(rec.GetDateTime()) + ".csv";
    SCOPED_TRACE(path);
    const std::string cliCsv = ReadAll(path);
    ASSERT_FALSE(cliCsv.empty());
    std::filesystem::remove(path);
    ASSERT_TRUE(WriteCsvFile(path, rec).ok);
    EXPECT_TRUE(ReadAll(path) == cliCsv) << "CSV differs";
  }

  // --clear: the erase is the last request, after the file is on disk (--force: the file of
  // the first download is there).
  logger->ClearLog();
  ASSERT_EQ(Cli({"download", "-o", kdl, "--clear", "--force"}).code, CLI_OK);
  const std::vector<sim::Transfer> log = logger->Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().request, REQ_CLEAR_MEMORY);
  EXPECT_EQ(Requests(log, USB_TYPE_OUT, REQ_CLEAR_MEMORY).size(), 1u);
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), 0);
  EXPECT_TRUE(ReadAll(kdl) == cliWorkFile);
}

TEST_F(CliTest, DownloadDoesNotClearARecordingMadeMeanwhileOrWhenClearingFails) {
  PlugDemo();
  const std::string kdl = dir.File("night.kdl");
  // A recording finished by the logger between the download and the erase: the stop check,
  // asked once per chunk and once more before the erase, is the moment.
  size_t chunks = 0;
  {
    VellUSB link;
    ASSERT_TRUE(LoggerDownload(link).Run([&](uint64_t, uint64_t) { return ++chunks > 0; }).ok());
  }
  size_t asked = 0;
  stop = [&] {
    if (++asked == chunks + 1) {
      std::vector<sim::Recording> more = sim::DemoRecordings({});
      more.push_back({{2026, 12, 10, 11, 0, 0}, {{20, 300}, {21, 300}}, 0});
      logger->LoadRecordings(more);
    }
    return false;
  };
  Outcome o = Cli({"download", "-o", kdl, "--clear"});
  EXPECT_EQ(o.code, CLI_TRANSFER_FAILED) << o;
  EXPECT_NE(o.err.find("not cleared"), std::string::npos) << o;
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), 6);
  EXPECT_TRUE(Requests(logger->Log(), USB_TYPE_OUT, REQ_CLEAR_MEMORY).empty());
  ASSERT_TRUE(LoadWorkFile(kdl).ok);
  EXPECT_EQ(LoadWorkFile(kdl).recordings.size(), 5u);

  // The logger refuses the erase: the recordings are saved, the logger's code is said.
  stop = nullptr;
  logger->RefuseRequest(REQ_CLEAR_MEMORY, 7);
  o = Cli({"download", "-o", kdl, "--clear", "--force"});
  EXPECT_EQ(o.code, CLI_TRANSFER_FAILED) << o;
  EXPECT_NE(o.err.find("Lesen fehlgeschlagen Fehlercode: 7"), std::string::npos) << o;
  EXPECT_EQ(LoadWorkFile(kdl).recordings.size(), 6u);
}

TEST_F(CliTest, FailedOrInterruptedDownloadLeavesTheOldFile) {
  PlugDemo();
  const std::string kdl = dir.File("night.kdl");
  WriteAll(kdl, "yesterday's recordings\r\n");
  const size_t chunks = [&] {
    const Outcome o = Cli({"download", "-o", dir.File("probe.kdl")});
    EXPECT_EQ(o.code, CLI_OK);
    std::filesystem::remove(dir.File("probe.kdl"));
    return Requests(logger->Log(), USB_TYPE_IN, REQ_READ_MEMORY).size();
  }();
  struct Case {
    const char* name;
    int code;
  };
  for (const Case c : {Case{"transfer fails in the sample area", CLI_TRANSFER_FAILED},
                       Case{"Ctrl+C in the sample area", CLI_INTERRUPTED}}) {
    SCOPED_TRACE(c.name);
    logger->ClearLog();
    logger->ClearFaults();
    size_t asked = 0;
    stop = nullptr;
    if (c.code == CLI_INTERRUPTED)
      stop = [&] { return ++asked == chunks - 1; };
    else
      // The bus search's configuration request and the firmware request come first.
      logger->FailTransfer(2 + static_cast<int>(chunks) - 1);
    const Outcome o = Cli({"download", "-o", kdl, "--csv", dir.File("csv")});
    EXPECT_EQ(o.code, c.code) << o;
    EXPECT_NE(o.err.find("nothing was written"), std::string::npos) << o;
    EXPECT_EQ(ReadAll(kdl), "yesterday's recordings\r\n");
    // The old file and the (empty) CSV directory: no temporary file is left behind.
    EXPECT_EQ(dir.Count(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("csv")));
  }
}

TEST_F(CliTest, UnwritableOutputFailsBeforeTheLoggerIsAsked) {
  PlugDemo();
  WriteAll(dir.File("plain-file"), "x");
  std::filesystem::create_directory(dir.File("a-directory"));
  // (Missing folders are made; one that cannot be, under a plain file, is an error.)
  const std::vector<std::vector<std::string>> cases = {
      {"download", "-o", dir.File("plain-file/night.kdl")},
      {"download", "-o", dir.File("a-directory")},
      {"download", "-o", dir.File("night.kdl"), "--csv", dir.File("plain-file")},
      {"download", "-o", dir.File("night.kdl"), "--csv", dir.File("plain-file/csv")},
      {"live", "-o", dir.File("missing/live.kdl")},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2] + (args.size() > 4 ? " " + args[4] : ""));
    const Outcome o = Cli(args);
    EXPECT_EQ(o.code, CLI_FILE_ERROR) << o;
    EXPECT_NE(o.err.find("cannot write"), std::string::npos) << o;
    EXPECT_EQ(logger->TransferCount(), 0u) << "nothing may be read first";
  }
  EXPECT_EQ(dir.Count(), 2u);
}

namespace {

// Flow rises by ten each second; pressure stays.
sim::RawSample Ramp(double seconds) { return {static_cast<int>(seconds * 10 + 0.5), 300}; }

// What the live recording must hold after n samples of the ramp.
Storage ExpectedLive(int n) {
  SettingsBlock block;
  {
    sim::SimLogger model;  // the demo logger's block
    std::vector<uint8_t> bytes = model.ReadMemory(0, SETTINGS_BLOCK_LONG);
    block = SettingsBlock(bytes.data(), SETTINGS_BLOCK_LONG, 0x0403);
  }
  Storage rec = NewLiveRecording(block, LiveStartStamp(1796904000));
  for (int k = 1; k <= n; ++k) {
    const sim::RawSample s = Ramp(k);
    rec.AddSample(s.flowRaw, s.pressureRaw);
  }
  return rec;
}

std::string ExpectedLines(const Storage& rec) {
  std::string text = CsvHeading(rec.GetFlowUnitLitres(), rec.GetPressureUnit()) + "\n";
  for (int i = 0; i < rec.GetSampleCount(); ++i) text += CsvSampleText(rec.GetSample(i)) + "\n";
  return text;
}

}  // namespace

TEST_F(CliTest, LivePrintsSamplesAsTheyArriveAndStopsTheLogger) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int stopAfterTicks;  // the user's Ctrl+C; -1: none
    int samples;
  };
  const Case cases[] = {
      {"--seconds", {"live", "--seconds", "3", "-o", "live.kdl"}, -1, 3},
      // Stopped after the second wait: its samples still come with the last block.
      {"stopped by the user", {"live", "-o", "live.kdl"}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bus.reset();
    bus = std::make_unique<sim::SimBus>();
    PlugDemo();
    logger->SetSignal(Ramp);
    stop = [&] { return c.stopAfterTicks >= 0 && waits >= c.stopAfterTicks; };
    std::vector<std::string> args = c.args;
    args.back() = dir.File(args.back());
    const Outcome o = Cli(args);
    ASSERT_EQ(o.code, CLI_OK) << o;

    const Storage want = ExpectedLive(c.samples);
    EXPECT_EQ(o.out, ExpectedLines(want));
    EXPECT_FALSE(logger->LiveMode()) << "live sampling must be stopped on the logger";
    const std::vector<sim::Transfer> modes =
        Requests(logger->Log(), USB_TYPE_OUT, REQ_SET_LIVE_MODE);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].value, 1);
    EXPECT_EQ(modes[1].value, 0);
    // One poll a second at the 1 s interval.
    for (const sim::Transfer& t : Requests(logger->Log(), USB_TYPE_IN, REQ_READ_LIVE_BLOCK))
      EXPECT_EQ(t.timeout, 100);

    // The work file is what the window's writer makes of that recording.
    const std::string path = dir.File("live.kdl");
    const std::string cliFile = ReadAll(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(WriteWorkFile(path, std::span<const Storage>(&want, 1)).ok);
    EXPECT_TRUE(ReadAll(path) == cliFile) << cliFile;
    std::filesystem::remove(path);
  }
}

TEST_F(CliTest, SetMakesTheDialogsChecksBeforeSendingAnything) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<int> sent;  // OUT requests in order
    const char* said;
  };
  const Case cases[] = {
      // The logger holds recordings: a new interval needs --force, and goes alone (the delays
      // keep their samples).
      {{"--interval", "2.5"}, CLI_USAGE, {}, "the logger still holds 5 recording(s)"},
      {{"--interval", "2.5", "--force"}, CLI_OK, {4, 12}, "set interval 2.5 s, pressure unit bar"},
      {{"--unit", "PSI"}, CLI_OK, {4, 12}, "pressure unit psi"},
      {{"--auto-logging", "on", "--flow-on", "30", "--flow-off", "30", "--flow-on-delay", "7",
        "--flow-off-delay", "5"},
       CLI_OK,
       {30, 31, 3},
       "start above 30 L/min for 5 s (2 samples)"},
      {{"--flow-on", "2500"}, CLI_OK, {30, 31, 3}, "warning: Achtung zu hohe Grenzwerte!"},
      {{"--flow-on", "20", "--flow-off", "30"},
       CLI_USAGE,
       {},
       "Startwert für den Datenlogger muss größer sein als der Endwert"},
      {{"--flow-on", "12x"}, CLI_USAGE, {}, "Wert neu eintippen: '12x'"},
      {{"--interval", "1.5", "--flow-off-delay", "0"},
       CLI_USAGE,
       {},
       "Abtastrate muss verringert werden"},
      {{"--interval", "0.05"}, CLI_USAGE, {}, "0.1 to 15.9"},
      {{"--interval", "16"}, CLI_USAGE, {}, "0.1 to 15.9"},
      {{"--unit", "kPa"}, CLI_USAGE, {}, "bar or psi"},
      {{"--auto-logging", "maybe"}, CLI_USAGE, {}, "on or off"},
      {{}, CLI_USAGE, {}, "nothing to set"},
  };
  PlugDemo();
  for (const Case& c : cases) {
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    logger->ClearLog();
    const Outcome o = Cli(args);
    EXPECT_EQ(o.code, c.code) << o;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o;
    std::vector<int> sent;
    for (const sim::Transfer& t : logger->Log())
      if (t.requestType == USB_TYPE_OUT) sent.push_back(t.request);
    EXPECT_EQ(sent, c.sent);
  }
  // What the logger now holds from the accepted cases.
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_RATE_WORD), RateWordFromTenths(25));
  EXPECT_EQ(logger->BlockByte(SettingsBlock::OFF_PRESSURE_UNIT), 'p');
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FLOW_ON_THRESHOLD), 2500);
  EXPECT_EQ(logger->BlockByte(SettingsBlock::OFF_STATE_FLAGS) & 0x02, 0x02);

  // A refused request stops the sending there; the logger's code is said.
  logger->ClearLog();
  logger->RefuseRequest(REQ_SET_FLOW_ON, 9);
  const Outcome o = Cli({"set", "--interval", "1.0", "--force", "--flow-off-delay", "3"});
  EXPECT_EQ(o.code, CLI_TRANSFER_FAILED) << o;
  EXPECT_NE(o.err.find("Lesen fehlgeschlagen Fehlercode: 9"), std::string::npos) << o;
  EXPECT_TRUE(Requests(logger->Log(), USB_TYPE_OUT, REQ_SET_FLOW_OFF).empty());
}

TEST_F(CliTest, SetClockSendsTheDialogsRequests) {
  PlugDemo();
  const Outcome o = Cli({"set-clock", "--time", "14:05:30", "--date", "2016-03-09"});
  ASSERT_EQ(o.code, CLI_OK) << o;
  const std::vector<sim::Transfer> log = logger->Log();
  ExpectWire({log.end() - 4, log.end()}, {{0xC0, REQ_GET_CLOCK, 0, 0, 8, 500},
                                          {0x40, REQ_CONFIGURE_CLOCK, 0xAB00, 0, 2, 100},
                                          {0x40, REQ_SET_CLOCK_TIME, 0x0530, 0x0014, 4, 500},
                                          {0x40, REQ_SET_CLOCK_DATE, 0x0309, 0x16, 4, 500}});
  const sim::ClockTime c = logger->Clock();
  EXPECT_EQ(std::vector<int>({c.year, c.month, c.day, c.hour, c.minute, c.second}),
            std::vector<int>({2016, 3, 9, 14, 5, 30}));

  // --now (and no option at all) take this computer's local time.
  std::tm local{};
  const std::time_t now = NOW;
  localtime_r(&now, &local);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set-clock", "--now"}, std::vector<std::string>{"set-clock"}}) {
    logger->SetClock({2020, 1, 1, 0, 0, 0});
    ASSERT_EQ(Cli(args).code, CLI_OK);
    const sim::ClockTime set = logger->Clock();
    EXPECT_EQ(std::vector<int>({set.year, set.month, set.day, set.hour, set.minute, set.second}),
              std::vector<int>({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec}));
  }

  // Only the time: the date is not sent.
  logger->ClearLog();
  ASSERT_EQ(Cli({"set-clock", "--time", "07:30"}).code, CLI_OK);
  EXPECT_TRUE(Requests(logger->Log(), USB_TYPE_OUT, REQ_SET_CLOCK_DATE).empty());
  EXPECT_EQ(Requests(logger->Log(), USB_TYPE_OUT, REQ_SET_CLOCK_TIME).at(0).value, 0x3000);

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--time", "24:00"},
                                              {"--time", "07:30:61"},
                                              {"--date", "2016-02-30"},
                                              {"--date", "1999-12-31"},
                                              {"--now", "--time", "10:00"}}) {
    SCOPED_TRACE(bad[0] + " " + bad[1]);
    logger->ClearLog();
    std::vector<std::string> args = {"set-clock"};
    args.insert(args.end(), bad.begin(), bad.end());
    EXPECT_EQ(Cli(args).code, CLI_USAGE);
    EXPECT_TRUE(logger->Log().empty()) << "refused before the logger is asked";
  }
}

TEST_F(CliTest, ExportWritesTheWindowsCsvAndRefusesADamagedFile) {
  // A work file as the window saves it, with two recordings that start at the same second.
  std::vector<Storage> set;
  for (int i = 0; i < 3; ++i) {
    Storage& rec =
        set.emplace_back(i < 2 ? "9/03/2016 8:05:30" : "10/03/2016 9:00:00", 1000, 1, false);
    rec.SetPressureScaling(104, 2, 15, 'b');
    rec.SetTitle(i == 0 ? "Küche" : i == 1 ? "Speicher" : "Küche 水");
    for (int k = 0; k < 5 + i; ++k) rec.AddSample(60 + k, 319);
  }
  const std::string kdl = dir.File("set.kdl");
  ASSERT_TRUE(WriteWorkFile(kdl, set).ok);
  const std::string csvDir = dir.File("out");
  const Outcome o = Cli({"export", kdl, "--csv", csvDir});
  ASSERT_EQ(o.code, CLI_OK) << o;
  const std::vector<std::string> names = {"9_03_2016 8_05_30.csv", "9_03_2016 8_05_30 (2).csv",
                                          "10_03_2016 9_00_00.csv"};
  const std::vector<Storage> read = LoadWorkFile(kdl).recordings;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string path = csvDir + "/" + names[i];
    const std::string cliCsv = ReadAll(path);
    ASSERT_FALSE(cliCsv.empty()) << path;
    ASSERT_TRUE(WriteCsvFile(path, read[i]).ok);
    EXPECT_TRUE(ReadAll(path) == cliCsv) << path;
  }
  // What Windows-1252 cannot hold is said, once, for the recording that has it.
  EXPECT_NE(o.err.find("recording of 10/03/2016 9:00:00: these characters cannot be written in a CSV file "
                       "(Windows-1252) and become '?': 水\n"),
            std::string::npos)
      << o;
  EXPECT_EQ(o.err.find("9/03/2016 8:05:30:"), std::string::npos) << o;

  // Damaged: a sample line cut short. The line is named; nothing is exported.
  std::string text = ReadAll(kdl);
  const size_t cut = text.find("3.000000");
  text.replace(cut, text.find("\r\n", cut) - cut, "3.000000 61.0");
  WriteAll(dir.File("damaged.kdl"), text);
  const int line =
      static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(cut), '\n')) + 1;
  const Outcome damaged = Cli({"export", dir.File("damaged.kdl"), "--csv", dir.File("none")});
  EXPECT_EQ(damaged.code, CLI_FILE_ERROR) << damaged;
  EXPECT_NE(damaged.err.find("Zeile " + std::to_string(line)), std::string::npos) << damaged;
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));

  EXPECT_EQ(Cli({"export", dir.File("absent.kdl"), "--csv", csvDir}).code, CLI_FILE_ERROR);
  EXPECT_EQ(Cli({"export", kdl}).code, CLI_USAGE);
}

// Many recordings of one start time export under distinct names in linear time; a second
// export into the same folder keeps the first one's files; Ctrl+C stops between two files,
// leaving no temporary file.
TEST_F(CliTest, ExportOfManyRecordingsNeverOverwritesAndStopsAtOnce) {
  std::vector<Storage> set(300, Storage("9/03/2016 8:05:30", 1000, 1, false));
  for (size_t i = 0; i < set.size(); ++i) set[i].SetTitle("R" + std::to_string(i));
  const std::string kdl = dir.File("many.kdl");
  ASSERT_TRUE(WriteWorkFile(kdl, set).ok);
  const std::string out = dir.File("out");
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename().string());
    return names;
  };
  ASSERT_EQ(Cli({"export", kdl, "--csv", out}).code, CLI_OK);
  EXPECT_EQ(files().size(), 300u);
  EXPECT_NE(ReadAll(out + "/9_03_2016 8_05_30 (300).csv").find("Title,R299 "), std::string::npos);
  ASSERT_EQ(Cli({"export", kdl, "--csv", out}).code, CLI_OK);
  EXPECT_EQ(files().size(), 600u);
  EXPECT_NE(ReadAll(out + "/9_03_2016 8_05_30.csv").find("Title,R0 "), std::string::npos);
  EXPECT_NE(ReadAll(out + "/9_03_2016 8_05_30 (301).csv").find("Title,R0 "), std::string::npos);

  // Ctrl+C after the tenth file.
  int asked = 0;
  stop = [&] { return ++asked > 10; };
  const std::string stopped = dir.File("stopped");
  const Outcome o = Cli({"export", kdl, "--csv", stopped});
  stop = nullptr;
  EXPECT_EQ(o.code, CLI_INTERRUPTED) << o;
  EXPECT_NE(o.err.find("interrupted: 10 of 300 CSV files written"), std::string::npos) << o;
  size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(stopped)) {
    ++count;
    EXPECT_EQ(e.path().filename().string().rfind(".vrx-", 0), std::string::npos) << e.path();
  }
  EXPECT_EQ(count, 10u);

}

TEST_F(CliTest, ExportWritesOneSpreadsheetTable) {
  std::vector<Storage> set;
  for (int i = 0; i < 2; ++i) {
    Storage& rec = set.emplace_back("9/03/2016 8:05:30", 1000, 1, false);
    rec.SetPressureScaling(104, 2, 15, 'b');
    rec.SetTitle(i == 0 ? "Küche" : "=Bad");
    for (int k = 0; k < 3; ++k) rec.AddSample(60 + k, 319);
  }
  const std::string kdl = dir.File("set.kdl");
  ASSERT_TRUE(WriteWorkFile(kdl, set).ok);
  const std::string table = dir.File("tabelle.csv");
  const Outcome o = Cli({"export", kdl, "--format", "spreadsheet", "-o", table, "--decimal", "comma"});
  ASSERT_EQ(o.code, CLI_OK) << o;
  EXPECT_EQ(o.err, "vrx-cli: 2 recordings (6 samples) written to " + table + "\n");
  // The window's table of the same recordings, in the style chosen.
  const std::vector<Storage> read = LoadWorkFile(kdl).recordings;
  const std::string cliTable = ReadAll(table);
  ASSERT_TRUE(WriteSpreadsheetFile(table, {{&read[0], false}, {&read[1], false}}, {';', ','}).ok);
  EXPECT_TRUE(ReadAll(table) == cliTable);
  EXPECT_NE(cliTable.find(";'=Bad\r\n"), std::string::npos);

  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"export", kdl, "--format", "spreadsheet"},
           {"export", kdl, "--format", "xls", "-o", table},
           {"export", kdl, "--format", "spreadsheet", "-o", table, "--decimal", "dot"}})
    EXPECT_EQ(Cli(bad).code, CLI_USAGE) << bad[3];
}

// The report through pdftotext: title, serial number and the whole note, wrapped, in the
// desktop's language; the same bytes but for cairo's time stamp as the window's function makes.
// A command that writes first removes what interrupted saves left in its output folders, also
// when it then stops before writing; a save still running elsewhere keeps its file.
TEST_F(CliTest, InterruptedSavesGoWhereACommandWrites) {
  std::vector<Storage> set;
  set.emplace_back("9/03/2016 8:05:30", 500, 1, false).AddSample(60, 319);
  const std::string kdl = dir.File("set.kdl");
  ASSERT_TRUE(WriteWorkFile(kdl, set).ok);
  const std::string stale = ".vrx-" + std::to_string(GonePid()) + "-a1B2c3";
  const std::string running = ".vrx-" + std::to_string(getppid()) + "-a1B2c3";
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  TempDir report, csv;
  for (const Case& c : {Case{{"report", kdl, "--recording", "2", "-o", report.File("r.pdf")}, CLI_USAGE},
                        Case{{"export", dir.File("fehlt.kdl"), "--csv", csv.Path()}, CLI_FILE_ERROR}}) {
    SCOPED_TRACE(c.args[0]);
    const TempDir& out = c.args[0] == "report" ? report : csv;
    for (const std::string& name : {stale, running}) {
      WriteAll(out.File(name), "left behind");
      Age(out.File(name), 3600);
    }
    const Outcome o = Cli(c.args);
    EXPECT_EQ(o.code, c.code) << o;
    EXPECT_FALSE(std::filesystem::exists(out.File(stale)));
    EXPECT_TRUE(std::filesystem::exists(out.File(running)));
  }
}

TEST_F(CliTest, ReportHoldsTitleSerialAndTheWholeNote) {
  // As long as a work file keeps a note: more than one line of the page.
  const std::string note =
      "Hausanschluss geprüft, Druckabfall nach dem Schließen des Hahns normal, Zisterne füllt in "
      "vier Minuten; Wasserzähler 123,45 m³, Druckminderer neu eingestellt. Ende der Notiz.";
  std::vector<Storage> set;
  Storage& rec = set.emplace_back("9/03/2016 8:05:30", 500, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  rec.SetTitle("Küche Müller");
  rec.SetInfo(note);
  rec.SetSerialNumber(40711);
  for (int k = 0; k < 7200; ++k) rec.AddSample(60 + k % 200, 319 + k % 50);
  const std::string kdl = dir.File("set.kdl");
  ASSERT_TRUE(WriteWorkFile(kdl, set).ok);
  const auto text = [&](const std::string& pdf) {
    EXPECT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    std::string t = ReadAll(pdf + ".txt");
    // Wrapped lines joined again, blanks folded, to find the note whole.
    std::string flat;
    for (char c : t) {
      if (c == '\n' || c == '\r' || c == '\f') c = ' ';
      if (c != ' ' || (!flat.empty() && flat.back() != ' ')) flat += c;
    }
    return flat;
  };
  struct Case {
    const char* lang;
    const char *heading, *serial, *end;
  };
  for (const Case& c : {Case{"de_DE.UTF-8", "Messbericht", "Seriennummer des Loggers 40711", "Ende 9/03/2016 9:05:30"},
                        Case{"en_US.UTF-8", "Measurement report", "Logger serial number 40711", "End 9/03/2016 9:05:30"}}) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    const std::string pdf = dir.File(std::string("bericht-") + c.lang + ".pdf");
    const Outcome o = Cli({"report", kdl, "--recording", "1", "-o", pdf});
    unsetenv("LANG");
    ASSERT_EQ(o.code, CLI_OK) << o;
    const std::string flat = text(pdf);
    EXPECT_NE(flat.find(c.heading), std::string::npos) << flat;
    EXPECT_NE(flat.find("Küche Müller"), std::string::npos) << flat;
    EXPECT_NE(flat.find(c.serial), std::string::npos) << flat;
    EXPECT_NE(flat.find(c.end), std::string::npos) << flat;
    EXPECT_NE(flat.find(note), std::string::npos) << flat;
    if (const char* keep = std::getenv("VRX_KEEP_PICTURES")) {
      EXPECT_EQ(std::system(("pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + keep + "/report-" + c.lang + "'").c_str()), 0);
    }
  }
  EXPECT_EQ(Cli({"report", kdl, "--recording", "2", "-o", dir.File("x.pdf")}).code, CLI_USAGE);
  EXPECT_EQ(Cli({"report", kdl, "--paper", "a5", "-o", dir.File("x.pdf")}).code, CLI_USAGE);
  EXPECT_EQ(Cli({"report", kdl}).code, CLI_USAGE);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.pdf")));
}

TEST_F(CliTest, UsageAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* out;  // start of stdout
    const char* err;  // in stderr
  };
  const Case cases[] = {
      {{}, CLI_USAGE, "", "Usage: vrx-cli COMMAND"},
      {{"--help"}, CLI_OK, "Usage: vrx-cli COMMAND", ""},
      {{"fetch"}, CLI_USAGE, "", "unknown command 'fetch'"},
      {{"status", "--verbose"}, CLI_USAGE, "", "unknown option '--verbose'"},
      {{"status", "extra"}, CLI_USAGE, "", "unexpected argument 'extra'"},
      {{"download"}, CLI_USAGE, "", "-o FILE.kdl"},
      {{"download", "-o"}, CLI_USAGE, "", "needs a value"},
      {{"live", "--seconds", "0"}, CLI_USAGE, "", "--seconds"},
      {{"live", "--seconds=-5"}, CLI_USAGE, "", "--seconds"},
      {{"status", "--json", "--json"}, CLI_USAGE, "", "given twice"},
      {{"help", "live"}, CLI_OK, "Usage: vrx-cli live", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome o = Cli(c.args);
    EXPECT_EQ(o.code, c.code) << o;
    EXPECT_EQ(o.out.rfind(c.out, 0), 0u) << o;
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o;
  }
  for (const char* command : {"status", "info", "download", "live", "set-clock", "set", "export"}) {
    const Outcome o = Cli({command, "--help"});
    EXPECT_EQ(o.code, CLI_OK);
    const std::string usage = std::string("Usage: vrx-cli ") + command;
    EXPECT_EQ(o.out.rfind(usage, 0), 0u) << o;
    EXPECT_TRUE(o.out.size() > usage.size() &&
                (o.out[usage.size()] == ' ' || o.out[usage.size()] == '\n'))
        << o;
    EXPECT_EQ(o.err, "");
  }
}

// The real program beside the simulated logger: Ctrl+C stops live reading on the logger and
// keeps what arrived.
TEST_F(CliTest, CtrlCStopsLiveReadingOfTheProgram) {
  PlugDemo();
  logger->SetRealTime(true);
  const std::string kdl = dir.File("live.kdl");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = StartBeside({VRX_CLI_PATH, "live", "-o", kdl}, pipeFds[1]);
  ASSERT_GT(pid, 0);
  close(pipeFds[1]);
  std::string out;
  char buf[256];
  ASSERT_TRUE(ReadLines(pipeFds[0], 2, out));
  ASSERT_TRUE(logger->LiveMode());
  kill(pid, SIGINT);
  for (;;) {
    pollfd p{pipeFds[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 60000), 1) << "the program did not end within a minute: " << out;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(logger->LiveMode());
  const WorkFileReadResult kept = LoadWorkFile(kdl);
  ASSERT_TRUE(kept.ok) << kept.message;
  ASSERT_EQ(kept.recordings.size(), 1u);
  EXPECT_EQ(static_cast<int>(Lines(out).size()), kept.recordings[0].GetSampleCount() + 1);
}

// Another program holds the logger: every logger command does nothing and says who has it,
// with its own exit code, and the file a download would write is not touched.
TEST_F(CliTest, ALoggerInUseIsRefusedWithTheHoldersName) {
  PlugDemo();
  LoggerSession window("vrx");
  SettingsBlock block;
  ASSERT_TRUE(window.StartLive(block).ok());
  const std::string holder = "in use by vrx (PID " + std::to_string(getpid()) + ")";
  const std::vector<std::vector<std::string>> commands = {
      {"status"}, {"info"}, {"download", "-o", dir.File("night.kdl"), "--clear"},
      {"live", "--seconds", "2"}, {"set-clock", "--now"}, {"set", "--unit", "psi"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    logger->ClearLog();
    const Outcome o = Cli(args);
    EXPECT_EQ(o.code, CLI_BUSY) << o;
    EXPECT_NE(o.err.find(holder), std::string::npos) << o;
    for (const sim::Transfer& t : logger->Log()) EXPECT_NE(t.requestType, USB_TYPE_OUT) << t;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("night.kdl")));
  const Outcome json = Cli({"status", "--json"});
  EXPECT_NE(json.out.find("\"busy\": true, \"holder\": \"vrx\", \"holder_pid\": " + std::to_string(getpid())),
            std::string::npos)
      << json;
  EXPECT_TRUE(logger->LiveMode());  // the window's live reading went on
  ASSERT_TRUE(window.StopLive(nullptr).ok());
  EXPECT_EQ(Cli({"status"}).code, CLI_OK);
}

// vrx-cli live killed outright leaves the logger sampling; the next program to use it
// switches live mode off and says so, once.
TEST_F(CliTest, ALiveReadingKilledIsStoppedByTheNextProgram) {
  PlugDemo();
  logger->SetRealTime(true);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = StartBeside({VRX_CLI_PATH, "live"}, pipeFds[1]);
  ASSERT_GT(pid, 0);
  close(pipeFds[1]);
  std::string out;
  ASSERT_TRUE(ReadLines(pipeFds[0], 2, out));
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(pipeFds[0]);
  ASSERT_TRUE(logger->LiveMode());

  const Outcome first = Cli({"status"});
  EXPECT_EQ(first.code, CLI_OK) << first;
  EXPECT_NE(first.err.find("the logger was still in live mode: vrx-cli (PID " + std::to_string(pid) + ")"),
            std::string::npos)
      << first;
  EXPECT_FALSE(logger->LiveMode());
  const Outcome second = Cli({"status"});
  EXPECT_EQ(second.err.find("still in live mode"), std::string::npos) << second;
}

// The README's nightly line run twice on one day, and -o onto a file that is there: a work
// file is never replaced with less, and its folders are made on the first night.
TEST_F(CliTest, DownloadNeverReplacesAFileWithLess) {
  PlugDemo();
  const std::string night = dir.File("logger/2026/night.kdl");
  const Outcome first = Cli({"download", "-o", night, "--csv", dir.File("logger/csv"), "--clear"});
  ASSERT_EQ(first.code, CLI_OK) << first;
  const std::string saved = ReadAll(night);
  ASSERT_FALSE(saved.empty());
  // Again, with the logger cleared: nothing is written, the day's file stays.
  const Outcome again = Cli({"download", "-o", night, "--csv", dir.File("logger/csv"), "--clear"});
  EXPECT_EQ(again.code, CLI_OK) << again;
  EXPECT_NE(again.err.find("the logger holds no recordings: nothing was written"), std::string::npos) << again;
  EXPECT_TRUE(ReadAll(night) == saved);

  // New recordings, the same name: refused, file and logger kept; --force replaces.
  logger->LoadRecordings(sim::DemoRecordings({}));
  const uint16_t held = logger->BlockWord(SettingsBlock::OFF_FILE_COUNT);
  const Outcome refused = Cli({"download", "-o", night, "--clear"});
  EXPECT_EQ(refused.code, CLI_FILE_ERROR) << refused;
  EXPECT_NE(refused.err.find("exists and was not replaced"), std::string::npos) << refused;
  EXPECT_TRUE(ReadAll(night) == saved);
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), held);
  EXPECT_EQ(Cli({"download", "-o", night, "--force"}).code, CLI_OK);
  EXPECT_EQ(logger->BlockWord(SettingsBlock::OFF_FILE_COUNT), held);
}

// Live reading killed at random points, with and without -o: SIGKILL leaves a journal that
// `recover` brings back, SIGHUP and SIGTERM stop cleanly. Either way every sample that was
// printed before the signal is in the recording afterwards, in order, the logger is out of
// live mode after the next start, and no journal stays behind once recovered.
TEST_F(CliTest, AKilledLiveRecordingComesBackWithEverySampleShown) {
  PlugDemo();
  std::mt19937 random(25);
  const char* runsSetting = std::getenv("VRX_CRASH_RUNS");
  const int runs = runsSetting ? std::atoi(runsSetting) : 200;
  const int signals[] = {SIGKILL, SIGHUP, SIGTERM};
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);  // the children's messages
  for (int run = 0; run < runs; ++run) {
    const int sig = signals[random() % 3];
    const bool toFile = random() % 2 == 0;
    const long shown = 1 + static_cast<long>(random() % 40);  // heading and samples before the signal
    const int extraPolls = static_cast<int>(random() % 4);     // lands the signal anywhere in a tick
    SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(sig) + (toFile ? ", -o" : ""));
    const std::string kdl = dir.File("run" + std::to_string(run) + ".kdl");
    std::vector<std::string> args = {VRX_LIVE_CHILD_PATH, "live"};
    if (toFile) args.insert(args.end(), {"-o", kdl});
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    const pid_t pid = StartBeside(args, pipeFds[1], quiet);
    ASSERT_GT(pid, 0);
    close(pipeFds[1]);
    // The logger's time runs while the child polls it; reads until the pipe is quiet or shut.
    std::string out;
    auto pump = [&](int polls) {
      char buf[4096];
      for (int i = 0; i < polls; ++i) {
        logger->AdvanceMs(400);
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 2) == 1) {
          const ssize_t n = read(pipeFds[0], buf, sizeof buf);
          if (n <= 0) return false;
          out.append(buf, static_cast<size_t>(n));
        }
      }
      return true;
    };
    while (std::count(out.begin(), out.end(), '\n') < shown + 1 && pump(1)) {
    }
    pump(extraPolls);
    // What the test has read by now was printed before the signal, and so was journaled.
    std::vector<std::string> printed = Lines(out.substr(0, out.rfind('\n') + 1));
    ASSERT_FALSE(printed.empty()) << out;
    printed.erase(printed.begin());  // the heading
    kill(pid, sig);
    while (pump(1000)) {
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (sig == SIGKILL) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      const Outcome next = Cli({"status"});
      EXPECT_EQ(next.code, CLI_OK) << next;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    }
    EXPECT_FALSE(logger->LiveMode());

    Storage back("", 0, 0, false);
    const std::string recovered = dir.File("recovered" + std::to_string(run) + ".kdl");
    const Outcome recover = toFile ? Cli({"recover"}) : Cli({"recover", "-o", recovered});
    EXPECT_EQ(recover.code, CLI_OK) << recover;
    const std::string& file = toFile ? kdl : recovered;
    if (!toFile && sig != SIGKILL) {
      // Stopped cleanly with every sample on standard output: nothing was left to recover.
      EXPECT_NE(recover.err.find("no live recording was left unsaved"), std::string::npos) << recover;
      continue;
    }
    const WorkFileReadResult read = LoadWorkFile(file);
    ASSERT_TRUE(read.ok) << read.message << "\n" << recover;
    ASSERT_EQ(read.recordings.size(), 1u);
    back = read.recordings[0];
    ASSERT_GE(back.GetSampleCount(), static_cast<int>(printed.size()));
    for (size_t i = 0; i < printed.size(); ++i)
      ASSERT_EQ(CsvSampleText(back.GetSample(static_cast<int>(i))), printed[i]) << "sample " << i;
    EXPECT_TRUE(LiveJournal::AdoptLeftBehind(JournalFolder()).empty());
  }
}
