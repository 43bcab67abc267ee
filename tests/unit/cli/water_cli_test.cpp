// vrx-cli summary, events and nights: the analysis library's figures for a work file, the
// settings and notes saved with it, and their usage errors.
#include <gtest/gtest.h>

#include <sstream>

#include "WaterFixture.h"
#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "exchange/TempDir.h"
#include "water/Water.h"

using watertest::Join;
using watertest::Recording;
using watertest::Same;

namespace {

struct Outcome {
  int code;
  std::string out, err;
};

// Runs the command in process, with string streams in place of the console, and returns its exit
// code together with all it wrote to each stream.
Outcome Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliEnv env{out, err};
  const int code = RunCli(args, env);
  return {code, out.str(), err.str()};
}

class WaterCliTest : public ::testing::Test {
 protected:
  // Builds 26 × 60 = 1560 one-minute samples from noon on 13/12, so the recording reaches 14:00 on
  // the next day and covers one whole night.
  void SetUp() override {
    // A day and a bit from noon at a sample a minute: two taps, a drip at night that never
    // stops; then a short recording without a date.
    auto flow = Same(26 * 60, 0.5f);
    // Samples 60 to 64 are 60 minutes after noon, which gives the 9 L/min peak at 13:00 and its
    // peak_flow_time_s of 3600.
    std::fill_n(flow.begin() + 60, 5, 9.0f);
    // Samples 200 to 202 start 200 minutes after noon, at 15:20, and span three minutes, so the
    // event is listed as 15:20–15:22 with 180.0 s.
    std::fill_n(flow.begin() + 200, 3, 6.0f);
    set.push_back(Recording(flow, 60000, "13/12/2026 12:00:00"));
    set.back().SetTitle("Keller");
    // Ten one-second samples, 0,0,0,2,2,2,2,0,0,0, under a start that is not a date; the JSON
    // summary shows that start as null.
    set.push_back(Recording(Join({Same(3, 0), Same(4, 2), Same(3, 0)}), 1000, "unbekannt"));
    set.back().SetTitle("Bad");
    path = dir.File("set.kdl");
  }
  // Writes the two recordings and the given notes to the work file; with no argument, the notes
  // are empty. Each test calls it before running the command.
  void Save(const water::WaterNotes& notes = {}) {
    ASSERT_TRUE(WriteWorkFile(path, set, water::ToWorkFileExtension(notes)).ok);
  }

  // The tests count the files in this directory to show that a failed command leaves nothing
  // behind.
  TempDir dir;
  std::vector<Storage> set;
  std::string path;
};

}  // namespace

TEST_F(WaterCliTest, SummaryGivesTheLibrarysFigures) {
  Save();
  const Outcome json = Cli({"summary", path, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  // The file holds the values with six decimals: the figures are those of what it holds.
  const WorkFileReadResult read = LoadWorkFile(path);
  const water::RecordingSummary s = water::Summarize(read.recordings[0]);
  for (const std::string& field : std::vector<std::string>{
           "\"total_volume\": " + cli::JsonNumber(s.totalVolume), "\"peak_flow\": 9, \"peak_flow_time_s\": 3600",
           "\"peak_flow_at\": \"2026-12-13 13:00:00\"", "\"zero_flow_share\": 0", "\"start\": null",
           "\"title\": \"Bad\""})
    EXPECT_NE(json.out.find(field), std::string::npos) << field << "\n" << json.out;
  // The set holds only two recordings, so no third one may appear.
  EXPECT_EQ(json.out.find("\"recording\": 3"), std::string::npos);

  // Recordings are numbered from 1 on the command line, so this picks "Keller" alone and "Bad"
  // must be absent.
  const Outcome one = Cli({"summary", path, "--recording", "1"});
  ASSERT_EQ(one.code, 0);
  EXPECT_NE(one.out.find("Recording 1: Keller (13/12/2026 12:00:00)\nStart:"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("Peak flow:                9.00 L/min at 2026-12-13 13:00:00\n"), std::string::npos)
      << one.out;
  EXPECT_EQ(one.out.find("Bad"), std::string::npos);
}

TEST_F(WaterCliTest, EventsUseTheSavedSettingsAndLabelsUnlessGiven) {
  water::WaterNotes notes;
  notes.settings.events.threshold = 1;  // the drip is no event
  // With the threshold at 1, the steady 0.5 drip stays below it, which leaves only the two tap
  // bursts.
  const auto events = water::FindEvents(set[0], notes.settings.events);
  ASSERT_EQ(events.size(), 2u);
  // The note is keyed by recording index 0, while the command line calls the same recording 1. It
  // labels the second event, the one at 15:20.
  water::SetEventNote(notes.events, 0, events[1], "Dusche", "warm, kurz");
  Save(notes);

  const Outcome text = Cli({"events", path, "--recording", "1"});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("2 event(s): flow above 1.00 L/min"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  2. 2026-12-13 15:20:00 - 2026-12-13 15:22:00  180.0 s"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[Dusche]  warm, kurz\n"), std::string::npos) << text.out;

  // Given on the command line, the threshold wins: the drip joins everything into one event.
  const Outcome json = Cli({"events", path, "--recording", "1", "--threshold", "0", "--json"});
  ASSERT_EQ(json.code, 0);
  EXPECT_NE(json.out.find("\"threshold\": 0, \"min_samples\": 2"), std::string::npos) << json.out;
  // At a threshold of 0 the drip keeps the flow above it from the first sample on, so no event
  // starts at sample 200.
  EXPECT_EQ(json.out.find("\"first_sample\": 200"), std::string::npos);

  const std::string csv = dir.File("events.csv");
  const Outcome written = Cli({"events", path, "--recording", "1", "--csv", csv});
  ASSERT_EQ(written.code, 0) << written.err;
  // The expected CSV comes from the file as it was read back, because the saved values carry six
  // decimals.
  const WorkFileReadResult read = LoadWorkFile(path);
  auto labelled = water::FindEvents(read.recordings[0], notes.settings.events);
  water::AttachNotes(labelled, notes.events, 0);
  EXPECT_EQ(ReadAll(csv), water::EventsCsv(read.recordings[0], labelled));
}

TEST_F(WaterCliTest, NightsAndTheLeakCheck) {
  Save();
  const Outcome text = Cli({"nights", path, "--recording", "1"});
  ASSERT_EQ(text.code, 0) << text.err;
  // The drip never stops, so the lowest hourly mean on the night of the 14th is the drip itself,
  // 0.50, with no minutes of zero flow.
  EXPECT_NE(text.out.find("  2026-12-14  lowest 60-minute mean 0.50 L/min from 2026-12-14 02:00:00, 0.0 min of zero "
                          "flow\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Leak check:         Möglicherweise Leck oder laufender Spülkasten\n"), std::string::npos)
      << text.out;
  // A window of its own, given on the command line.
  const Outcome late = Cli({"nights", path, "--recording", "1", "--window", "23:00-01:00", "--json"});
  ASSERT_EQ(late.code, 0);
  // The window crosses midnight: 23:00 is 1380 minutes into the day and 01:00 is 60.
  EXPECT_NE(late.out.find("\"window_start_min\": 1380, \"window_end_min\": 60"), std::string::npos) << late.out;
  EXPECT_NE(late.out.find("\"never_zero\": true"), std::string::npos);
  // No date, shorter than a day.
  const Outcome bad = Cli({"nights", path, "--recording", "2"});
  EXPECT_NE(bad.out.find("The start is no date"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("not judged"), std::string::npos) << bad.out;
}

TEST_F(WaterCliTest, UsageAndFileErrors) {
  Save();
  // The file starts well but is cut short, so reading it fails as a damaged work file rather than
  // as a file that cannot be opened.
  WriteAll(dir.File("damaged.kdl"), "430000\r\n1\r\nTitel\r\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"summary"}, 2, "the work file is missing"},
      {{"summary", path, "--recording", "3"}, 2, "holds 2 recordings, not 3"},
      {{"summary", path, "--recording", "x"}, 2, "--recording takes"},
      {{"summary", dir.File("none.kdl")}, 6, "cannot open"},
      {{"events", dir.File("damaged.kdl")}, 6, "damaged work file"},
      {{"events", path, "--csv", dir.File("e.csv")}, 2, "give --recording N"},
      {{"events", path, "--threshold", "-1"}, 2, "--threshold takes a number"},
      {{"events", path, "--min-samples", "1.5"}, 2, "--min-samples takes a whole number"},
      {{"nights", path, "--window", "2-4"}, 2, "--window takes a time span"},
      {{"nights", path, "--rolling", "0"}, 2, "--rolling takes a number from 1"},
  };
  for (const Case& c : cases) {
    // The last argument is enough to tell the failing case apart in the test output.
    SCOPED_TRACE(c.args.back());
    const Outcome o = Cli(c.args);
    EXPECT_EQ(o.code, c.code);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // Only set.kdl and damaged.kdl are left, so the --csv case without --recording failed before it
  // wrote e.csv.
  EXPECT_EQ(dir.Count(), 2u);  // no CSV file was left
}
