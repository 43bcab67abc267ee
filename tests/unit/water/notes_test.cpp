// The analysis' settings and the events' notes in the work file's extension block.
#include "Notes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TempDir.h"
#include "WaterFixture.h"

using namespace water;
using watertest::Recording;

namespace {

// Two recordings with different titles, intervals and start days. The read-back check compares the
// second title, so the work file must keep the recordings in order along with their titles.
std::vector<Storage> TwoRecordings() {
  std::vector<Storage> set;
  set.push_back(Recording({0, 5, 5, 0}, 1000, "13/12/2026 10:00:00"));
  set.back().SetTitle("Speicher");
  set.push_back(Recording({0, 2, 0}, 500, "14/12/2026 03:00:00"));
  set.back().SetTitle("Keller");
  return set;
}

// The values are set away from the defaults so that the round trip shows each one was written and
// read back. The window start of 23 * 60 = 1380 minutes is the first entry the block test expects.
WaterNotes SomeNotes() {
  WaterNotes notes;
  notes.settings.nights.windowStart = 23 * 60;
  notes.settings.nights.windowEnd = 5 * 60;
  notes.settings.events.threshold = 0.35;
  notes.settings.events.mergeSeconds = 12.5;
  notes.settings.pressure.lowBar = LOW_FOUR_STOREYS_BAR;
  notes.settings.pressure.highBar = 6;
  notes.events.push_back({0, 1, "Waschmaschine", "Zulauf\nzweiter Gang, 40 °C = warm"});
  // This note already looks like an escape. The round-trip equality requires it to come back
  // exactly as typed.
  notes.events.push_back({1, 1, "", "nur eine Notiz \\u{41} wörtlich"});
  notes.events.push_back({1, 2, "WC 💧", ""});
  return notes;
}

}  // namespace

TEST(WaterNotesFile, SurviveASaveAndAnOpen) {
  TempDir dir;
  const std::vector<Storage> set = TwoRecordings();
  const WaterNotes notes = SomeNotes();
  ASSERT_TRUE(WriteWorkFile(dir.File("a.kdl"), set, ToWorkFileExtension(notes)).ok);
  const WorkFileReadResult read = LoadWorkFile(dir.File("a.kdl"));
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.recordings.size(), 2u);
  EXPECT_EQ(read.recordings[1].GetTitle(), "Keller");
  // The second argument is the number of recordings in the file. Notes whose position points past
  // it are dropped, as EntriesThatDoNotReadKeepTheDefaults shows.
  const WaterNotes back = FromWorkFileExtension(read.extension, 2);
  EXPECT_EQ(back, notes);
  // A limit switched off stays off.
  WaterNotes lossLine;
  // NO_VALUE switches the high limit off. With zero recordings and no events, only the settings
  // are compared, and the switched-off limit must come back switched off rather than take a
  // default.
  lossLine.settings.pressure = {PRESSURE_LOSS_BAR, NO_VALUE};
  EXPECT_EQ(FromWorkFileExtension(ToWorkFileExtension(lossLine), 0), lossLine);
}

TEST(WaterNotesFile, WithoutNotesTheFileIsTheClassicOneAndTheBlockOnlyFollowsIt) {
  TempDir dir;
  const std::vector<Storage> set = TwoRecordings();
  ASSERT_TRUE(WriteWorkFile(dir.File("classic.kdl"), set).ok);
  // Default notes produce no block: this file must match the classic one byte for byte.
  ASSERT_TRUE(WriteWorkFile(dir.File("plain.kdl"), set, ToWorkFileExtension(WaterNotes{})).ok);
  ASSERT_TRUE(WriteWorkFile(dir.File("notes.kdl"), set, ToWorkFileExtension(SomeNotes())).ok);
  const std::string classic = ReadAll(dir.File("classic.kdl"));
  EXPECT_EQ(ReadAll(dir.File("plain.kdl")), classic);
  // A reader of the classic format reads the counted recordings and stops: it reads the
  // same bytes as in the classic file.
  const std::string extended = ReadAll(dir.File("notes.kdl"));
  // The block is appended after the classic content and leaves it untouched, so a classic reader
  // stops before it.
  ASSERT_EQ(extended.substr(0, classic.size()), classic);
  const std::string block = extended.substr(classic.size());
  // A version header, then key=value entries with CRLF line ends. The first entry is night.start
  // from the 23 * 60 in SomeNotes.
  EXPECT_TRUE(block.starts_with("#vrx-extension 1\r\nnight.start=1380\r\n")) << block;
  EXPECT_NE(block.find("\r\nnote.text=Zulauf\\u{A}zweiter Gang, 40 \xB0"
                       "C = warm\r\n"),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("\r\nnote.label=WC \\u{1F4A7}\r\n"), std::string::npos) << block;
  EXPECT_TRUE(block.ends_with("\r\n#end\r\n"));
  EXPECT_TRUE(LoadWorkFile(dir.File("classic.kdl")).extension.empty());
}

// Each case appends a hand-made block to a classic file. Refusals are matched on part of the
// German message. The last case shows that blank lines are skipped and a higher version number is
// still read.
TEST(WaterNotesFile, DamagedOrLaterBlocks) {
  TempDir dir;
  ASSERT_TRUE(WriteWorkFile(dir.File("classic.kdl"), TwoRecordings()).ok);
  const std::string classic = ReadAll(dir.File("classic.kdl"));
  struct Case {
    const char* name;
    std::string block;
    bool ok;
    const char* message;  // part of the message when refused
  } cases[] = {
      {"cut off", "#vrx-extension 1\r\nnight.start=60\r\n", false, "erwartet war das Ende der Erweiterung"},
      {"no entry", "#vrx-extension 1\r\nnur Text\r\n#end\r\n", false, "erwartet war ein Eintrag der Erweiterung"},
      {"two blocks", "#vrx-extension 1\r\n#end\r\n#vrx-extension 1\r\n#end\r\n", false, "Aufzeichnungen"},
      {"after the end", "#vrx-extension 1\r\n#end\r\n7\r\n", false, "steht „7“"},
      {"a later version", "\r\n#vrx-extension 2\r\nfuture.key=x\r\n\r\nnight.end=300\r\n#end\r\n\r\n", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(dir.File("x.kdl"), classic + c.block);
    const WorkFileReadResult r = LoadWorkFile(dir.File("x.kdl"));
    EXPECT_EQ(r.ok, c.ok) << r.message;
    if (!c.ok) {
      EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
  }
  // x.kdl still holds the last case, the later-version block. Its unknown key is kept in order
  // alongside the known one.
  const WorkFileReadResult later = LoadWorkFile(dir.File("x.kdl"));
  ASSERT_EQ(later.extension.size(), 2u);
  EXPECT_EQ(later.extension[0], (std::pair<std::string, std::string>{"future.key", "x"}));
  EXPECT_EQ(FromWorkFileExtension(later.extension, 2).settings.nights.windowEnd, 300);
}

TEST(WaterNotesFile, EntriesThatDoNotReadKeepTheDefaults) {
  // Only the count of 2 recordings bounds note.at. A note.at that is out of range or negative
  // drops itself and every label or text up to the next note.at, so "ohne Ort" goes as well.
  // Numbers that do not parse or overflow, like "zwei" and "1e999", leave their default.
  const WaterNotes notes = FromWorkFileExtension({{"night.start", "zwei"},
                                                  {"event.threshold", "1e999"},
                                                  {"event.min-samples", "4"},
                                                  {"note.at", "5 10"},  // no fifth recording: dropped with its texts
                                                  {"note.label", "weg"},
                                                  {"note.at", "0 -3"},
                                                  {"note.text", "auch weg"},
                                                  {"note.label", "ohne Ort"},
                                                  {"note.at", "1 7"},
                                                  {"note.label", "bleibt"}},
                                                 2);
  EXPECT_EQ(notes.settings.nights.windowStart, NightSettings{}.windowStart);
  EXPECT_EQ(notes.settings.events.threshold, 0);
  EXPECT_EQ(notes.settings.events.minSamples, 4);
  ASSERT_EQ(notes.events.size(), 1u);
  EXPECT_EQ(notes.events[0], (EventNote{1, 7, "bleibt", ""}));
  // A key the writer cannot make refuses the save before anything is written.
  TempDir dir;
  // A key containing a space is refused before any file is written. The final count of zero in the
  // directory confirms that.
  const FileWriteResult bad = WriteWorkFile(dir.File("bad.kdl"), TwoRecordings(), {{"two words", "x"}});
  EXPECT_FALSE(bad.ok);
  // Nor does a note longer than a line the reader takes: the file would not open again.
  WaterNotes longNote;
  longNote.events.push_back({0, 1, "lang", std::string(20000, 'x')});
  const FileWriteResult tooLong = WriteWorkFile(dir.File("long.kdl"), TwoRecordings(), ToWorkFileExtension(longNote));
  EXPECT_FALSE(tooLong.ok);
  EXPECT_NE(tooLong.message.find("zu lang"), std::string::npos) << tooLong.message;
  // At 15000 characters the note fits the reader's line and round-trips. The 20000-character note
  // was refused with "zu lang".
  longNote.events[0].note.resize(15000);
  EXPECT_TRUE(WriteWorkFile(dir.File("long.kdl"), TwoRecordings(), ToWorkFileExtension(longNote)).ok);
  EXPECT_EQ(FromWorkFileExtension(LoadWorkFile(dir.File("long.kdl")).extension, 2), longNote);
  std::filesystem::remove(dir.File("long.kdl"));
  // Only long.kdl was created and it was removed, so neither refused save left a file behind.
  EXPECT_EQ(dir.Count(), 0u);
}
