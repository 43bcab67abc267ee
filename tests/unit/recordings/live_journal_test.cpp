// The live journal: what a crash leaves on disk comes back as the recording the program held.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "recordings/LiveJournal.h"

namespace fs = std::filesystem;

namespace {

class LiveJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vrx-journal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/state/vrx";
  }
  void TearDown() override { fs::remove_all(root); }

  static Storage Fresh(char unit = 'b', int interval = 100) {
    Storage rec("13/12/2026 09:00:00", interval, 1, false);
    rec.SetPressureScaling(104, 2, 15, unit);
    rec.SetTitle("Verbunden");
    rec.SetSerialNumber(0x1267);
    return rec;
  }
  // Ticks of a few samples each, as the logger hands them over.
  static std::vector<std::vector<LoggerSample>> Ticks(int n) {
    std::vector<std::vector<LoggerSample>> ticks;
    for (int t = 0; t < n; ++t) {
      std::vector<LoggerSample> tick;
      for (int i = 0; i <= t % 4; ++i) tick.push_back({(t * 37 + i * 11) % 16384, (t * 13 + i) % 1024});
      ticks.push_back(tick);
    }
    return ticks;
  }
  static void ExpectSameSamples(const Storage& a, const Storage& b) {
    ASSERT_EQ(a.GetSampleCount(), b.GetSampleCount());
    for (const auto& [x, y] : {std::pair{&a.GetTime(), &b.GetTime()}, {&a.GetFlow(), &b.GetFlow()},
                               {&a.GetPressure(), &b.GetPressure()}, {&a.GetVolume(), &b.GetVolume()}})
      EXPECT_EQ(0, std::memcmp(x->data(), y->data(), x->size() * sizeof(float)));
  }

  std::string root, folder;
};

TEST_F(LiveJournalTest, RebuildsTheRecordingBitForBit) {
  for (const char unit : {'b', 'p'}) {
    Storage held = Fresh(unit);
    std::string error;
    auto journal = LiveJournal::Start(held, "vrx-cli", "/home/u/f.kdl", error, folder);
    ASSERT_TRUE(journal) << error;
    // Ticks seconds apart, so the journal syncs in the background now and then meanwhile.
    auto now = LiveJournal::Clock::now();
    for (const auto& tick : Ticks(50)) {
      now += std::chrono::seconds(2);
      ASSERT_TRUE(journal->Append(tick, now));
      for (const LoggerSample& s : tick) held.AddSample(s.flowRaw, s.pressureRaw);
    }
    JournalContents back;
    std::string message;
    ASSERT_TRUE(ReadJournalFile(journal->Path(), back, message)) << message;
    EXPECT_FALSE(back.damagedTail);
    EXPECT_EQ(back.header.program, "vrx-cli");
    EXPECT_EQ(back.header.target, "/home/u/f.kdl");
    EXPECT_EQ(back.header.pid, static_cast<long>(getpid()));
    EXPECT_EQ(back.recording.GetDateTime(), held.GetDateTime());
    EXPECT_EQ(back.recording.GetTitle(), "Verbunden");
    EXPECT_EQ(back.recording.GetSerialNumber(), 0x1267);
    EXPECT_EQ(back.recording.GetPressureUnit(), unit);
    EXPECT_EQ(back.recording.GetIntervalMs(), 100);
    ExpectSameSamples(back.recording, held);
    EXPECT_TRUE(journal->Remove());
    EXPECT_FALSE(fs::exists(journal->Path()));
  }
}

// A crash can cut the last chunk anywhere or leave garbage in it: the samples before it stay.
TEST_F(LiveJournalTest, ACutOrGarbledEndKeepsEveryWholeTickBeforeIt) {
  std::string error;
  auto journal = LiveJournal::Start(Fresh(), "vrx", "", error, folder);
  ASSERT_TRUE(journal) << error;
  const auto ticks = Ticks(6);
  std::vector<uintmax_t> ends;
  int before = 0;  // samples in all ticks but the last
  for (size_t t = 0; t < ticks.size(); ++t) {
    ASSERT_TRUE(journal->Append(ticks[t]));
    ends.push_back(fs::file_size(journal->Path()));
    if (t + 1 < ticks.size()) before += static_cast<int>(ticks[t].size());
  }
  const std::string path = journal->Path();
  journal.reset();
  std::string whole;
  {
    std::ifstream in(path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t lastStart = ends[ends.size() - 2];
  auto readBack = [&](const std::string& bytes, int expected, bool damaged) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    JournalContents back;
    std::string message;
    ASSERT_TRUE(ReadJournalFile(path, back, message)) << message;
    EXPECT_EQ(back.recording.GetSampleCount(), expected);
    EXPECT_EQ(back.damagedTail, damaged);
  };
  for (size_t cut = lastStart + 1; cut < whole.size(); ++cut) readBack(whole.substr(0, cut), before, true);
  for (size_t at = lastStart; at < whole.size(); ++at) {
    std::string garbled = whole;
    garbled[at] = static_cast<char>(garbled[at] ^ 0x5A);
    readBack(garbled, before, true);
  }
  readBack(whole, before + static_cast<int>(ticks.back().size()), false);

  // A beginning that is no journal is refused, not read as an empty recording.
  std::string notJournal = whole;
  notJournal[3] = 'x';
  std::ofstream(path, std::ios::binary | std::ios::trunc) << notJournal;
  JournalContents back;
  std::string message;
  EXPECT_FALSE(ReadJournalFile(path, back, message));
  EXPECT_FALSE(message.empty());
}

// Only journals nobody holds are taken over; a running recorder's stays its own.
TEST_F(LiveJournalTest, OnlyJournalsOfEndedProgramsAreTakenOver) {
  std::string error;
  auto running = LiveJournal::Start(Fresh(), "vrx", "", error, folder);
  auto ended = LiveJournal::Start(Fresh(), "vrx-cli", "", error, folder);
  ASSERT_TRUE(running && ended) << error;
  ASSERT_TRUE(ended->Append(Ticks(3)[2]));
  const std::string endedPath = ended->Path();
  ended.reset();  // the program ended without saving: the file stays, unheld

  std::ofstream(folder + "/notes.txt") << "not a journal";
  auto found = LiveJournal::AdoptLeftBehind(folder);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Path(), endedPath);
  JournalContents back;
  std::string message;
  ASSERT_TRUE(found[0]->Read(back, message)) << message;
  EXPECT_EQ(back.recording.GetSampleCount(), 3);
  // Taken over once, it is nobody else's to take.
  EXPECT_TRUE(LiveJournal::AdoptLeftBehind(folder).empty());
  found.clear();
  EXPECT_EQ(LiveJournal::AdoptLeftBehind(folder).size(), 1u);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::others_all, fs::perms::none);
}

TEST_F(LiveJournalTest, FolderFollowsTheStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_STATE_HOME", "/x/state", 1);
  EXPECT_EQ(LiveJournal::Folder(), "/x/state/vrx");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // ignored, as the base directory rules say
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(LiveJournal::Folder(), "/home/u/.local/state/vrx");
  if (saved) setenv("XDG_STATE_HOME", keep.c_str(), 1); else unsetenv("XDG_STATE_HOME");
}

}  // namespace
