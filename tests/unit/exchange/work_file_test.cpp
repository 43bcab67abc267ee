/*
 * Exercises the .kdl work-file writer and reader. WriteWorkFile writes CR LF lines: a version
 * number, a count, nine field lines per recording and one line of four %f numbers per sample.
 * LoadWorkFile reads them back, or refuses them with a result naming the line and the cause. The
 * tests compare bytes with an fprintf reference, read older versions, read long recordings split
 * across threads, refuse damaged, mutated or unopenable files in one sentence, and leave the old
 * file untouched after failed writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>

#include "Storage.h"
#include "TempDir.h"
#include "WorkFile.h"

namespace {

// The scaling makes the stored values converted ones. The written volumes fit 25 L/min over one
// second, 25 / 60 = 0.416667 L, then 0.833333.
Storage ExampleRecording() {
  Storage s("9/03/2016 8:05:30", 1000, 1, false);
  s.SetPressureScaling(104, 2, 15, 'b');
  s.SetTitle("Speicher");
  s.SetSerialNumber(1234);
  s.AddSample(25, 319);
  s.AddSample(25, 319);
  return s;
}

// The same file as fprintf with the documented formats writes it.
std::string StdioWorkFile(const std::vector<Storage>& set, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // The first line is 430000, which is read back as version 2, followed by the recording count.
  std::fprintf(f, "%d\r\n%d\r\n", 430000, static_cast<int>(set.size()));
  for (const Storage& s : set) {
    // Fields per recording: title, start, info, serial, interval in ms, pressure unit as its
    // character code (98 for 'b'), flow unit, spare flag as 0 or 1, and sample count. Texts are
    // printed raw here, so this reference only matches texts that need no escape or recoding.
    std::fprintf(f, "%s\r\n%s\r\n%s\r\n%d\r\n%d\r\n%d\r\n%d\r\n%d\r\n%d\r\n", s.GetTitle().c_str(),
                 s.GetDateTime().c_str(), s.GetInfo().c_str(), s.GetSerialNumber(),
                 s.GetIntervalMs(), s.GetPressureUnit(), s.GetFlowUnitLitres(),
                 s.GetSpareFlag() ? 1 : 0, s.GetSampleCount());
    for (int i = 0; i < s.GetSampleCount(); ++i) {
      const Storage::Sample v = s.GetSample(i);
      // Each sample line holds time, flow, pressure and volume, each with six decimals.
      std::fprintf(f, "%f %f %f %f\r\n", v.time, v.flow, v.pressure, v.volume);
    }
  }
  std::fclose(f);
  return ReadAll(path);
}

// Compares every field except the samples; callers check those themselves.
void ExpectSameRecording(const Storage& a, const Storage& b) {
  EXPECT_EQ(a.GetTitle(), b.GetTitle());
  EXPECT_EQ(a.GetDateTime(), b.GetDateTime());
  EXPECT_EQ(a.GetInfo(), b.GetInfo());
  EXPECT_EQ(a.GetSerialNumber(), b.GetSerialNumber());
  EXPECT_EQ(a.GetIntervalMs(), b.GetIntervalMs());
  EXPECT_EQ(a.GetPressureUnit(), b.GetPressureUnit());
  EXPECT_EQ(a.GetFlowUnitLitres(), b.GetFlowUnitLitres());
  EXPECT_EQ(a.GetSpareFlag(), b.GetSpareFlag());
  EXPECT_EQ(a.GetSampleCount(), b.GetSampleCount());
}

// A damaged file: its bytes, the line the reader must name, and a piece of text its message must
// contain.
struct DamagedFile {
  const char* what;
  std::string data;
  int64_t line;
  std::string mentions;
};

// Each file is refused in one sentence: the file first, then the line and what is wrong there.
void ExpectRefused(const std::vector<DamagedFile>& cases) {
  TempDir dir;
  for (const DamagedFile& c : cases) {
    // Every case reuses one path, each overwriting the previous one.
    const std::string path = dir.File("damaged.kdl");
    WriteAll(path, c.data);
    const WorkFileReadResult r = LoadWorkFile(path);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.recordings.empty()) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what << ": " << r.message;
    // The message must start with the quoted path and this fixed phrase; rfind at 0 is a prefix
    // test.
    EXPECT_EQ(r.message.rfind("„" + path + "“ ist keine gültige Arbeitsdatei: ", 0), 0u) << c.what << ": " << r.message;
    if (c.line > 1) {
      EXPECT_NE(r.message.find("Zeile " + std::to_string(c.line)), std::string::npos) << c.what << ": " << r.message;
    }
    EXPECT_NE(r.message.find(c.mentions), std::string::npos) << c.what << ": " << r.message;
    EXPECT_EQ(r.message.back(), '.') << c.what;
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << c.what;
  }
}

}  // namespace

TEST(WorkFile, ExampleIsWrittenByteForByte) {
  TempDir dir;
  const std::string path = dir.File("example.kdl");
  const FileWriteResult w = WriteWorkFile(path, std::vector<Storage>{ExampleRecording()});
  ASSERT_TRUE(w.ok) << w.message;
  EXPECT_EQ(ReadAll(path),
            "430000\r\n1\r\nSpeicher\r\n9/03/2016 8:05:30\r\n\r\n1234\r\n1000\r\n98\r\n1\r\n0\r\n"
            "2\r\n1.000000 25.000000 6.894649 0.416667\r\n"
            "2.000000 25.000000 6.894649 0.833333\r\n");
  EXPECT_EQ(dir.Count(), 1u);  // no temporary file left beside it

  const WorkFileReadResult r = LoadWorkFile(path);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.version, 2);
  ASSERT_EQ(r.recordings.size(), 1u);
  const Storage& s = r.recordings[0];
  ExpectSameRecording(s, ExampleRecording());
  // Only converted values are stored: no scaling, no time base.
  EXPECT_EQ(s.GetPressureZero(), 0);
  EXPECT_EQ(s.GetPressureRough(), 0);
  EXPECT_EQ(s.GetAddedSampleCount(), 0);
  // Exact equality holds because the value comes back from its six-decimal text 0.833333, not from
  // 50 / 60 computed anew.
  EXPECT_EQ(s.GetSample(1).volume, 0.833333f);
  EXPECT_EQ(s.GetSample(0).pressure, 6.894649f);
}

TEST(WorkFile, OutputIsByteIdenticalToStdio) {
  // The seed is fixed, so the values and both files are the same on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(-5000.0f, 5000.0f);
  std::vector<Storage> set;
  for (int r = 0; r < 3; ++r) {
    // Starts run from 1/01 to 1/03/2020, intervals are 250, 500 and 750 ms, flow units alternate
    // between 0 and 1, and the spare flag is set only on the third recording.
    Storage s("1/0" + std::to_string(r + 1) + "/2020 10:00:00", 250 * (r + 1), r % 2, r == 2);
    s.SetPressureScaling(0, 0, 0, r % 2 ? 'p' : 'b');
    s.SetTitle("Aufnahme " + std::to_string(r));
    s.SetInfo(r ? "Info" : "");
    s.SetSerialNumber(r * 1000);
    // The first is long enough for its lines to be formatted on helper threads.
    const int n = r == 0 ? 70000 : 3000;
    for (int i = 0; i < n; ++i) s.AppendSample(value(rng), value(rng), value(rng), value(rng));
    set.push_back(s);
  }
  // %f prints these extremes with many digits, or as -0.000000 and 0.000000, and the writer must
  // match it byte for byte.
  set.back().AppendSample(1e30f, -0.0f, 3.4e38f, 1e-30f);
  // A recording with an empty start, a zero interval and no samples.
  set.push_back(Storage("", 0, 0, false));
  set.back().SetTitle("leer");
  TempDir dir;
  ASSERT_TRUE(WriteWorkFile(dir.File("mine.kdl"), set).ok);
  EXPECT_EQ(ReadAll(dir.File("mine.kdl")), StdioWorkFile(set, dir.File("stdio.kdl")));
}

TEST(WorkFile, OlderVersionsAndPlainLineEnds) {
  TempDir dir;
  const std::string v0 = dir.File("v0.kdl");
  // Version 0 has no version line, so the first line is the count (3). Each recording has title,
  // start, interval, unit code (112 for 'p'), flow unit, spare flag and sample count, but no info
  // or serial line. Before C stand a line of blanks and an empty line.
  WriteAll(v0,
           "3\r\nA\r\n1/01/2010 1:00:00\r\n1000\r\n112\r\n0\r\n0\r\n1\r\n"
           "1.000000 2.000000 3.000000 4.000000\r\n"
           "B\r\n\r\n500\r\n98\r\n1\r\n1\r\n0\r\n"
           "  \r\n\r\n  C\r\n2/01/2010\r\n60000\r\n112\r\n1\r\n0\r\n0\r\n");
  WorkFileReadResult r = LoadWorkFile(v0);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.version, 0);
  ASSERT_EQ(r.recordings.size(), 3u);
  EXPECT_EQ(r.recordings[0].GetTitle(), "A");
  EXPECT_EQ(r.recordings[0].GetInfo(), "");
  EXPECT_EQ(r.recordings[0].GetSerialNumber(), 0);
  EXPECT_EQ(r.recordings[0].GetPressureUnit(), 'p');
  EXPECT_EQ(r.recordings[0].GetSample(0).volume, 4.0f);
  EXPECT_EQ(r.recordings[1].GetDateTime(), "");
  EXPECT_TRUE(r.recordings[1].GetSpareFlag());
  EXPECT_EQ(r.recordings[2].GetTitle(), "C");  // white space before a title is skipped

  const std::string v1 = dir.File("v1.kdl");
  // Version 1 (410000) adds the info line but still has no serial. It is written here with LF line
  // ends, Windows-1252 bytes, and no line end after the last sample.
  WriteAll(v1,
           "410000\n1\nMessung\n9/03/2016 8:05:30\nKeller \xFC"
           "berpr\xFC"
           "ft\n"
           "1000\n98\n1\n0\n1\n1.000000 25.000000 6.894649 0.416667");
  r = LoadWorkFile(v1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.version, 1);
  ASSERT_EQ(r.recordings.size(), 1u);
  // The info bytes come back as UTF-8.
  EXPECT_EQ(r.recordings[0].GetInfo(), "Keller überprüft");
  EXPECT_EQ(r.recordings[0].GetSerialNumber(), 0);
  EXPECT_EQ(r.recordings[0].GetSample(0).pressure, 6.894649f);

  WriteAll(v1, "430000\r\n0\r\n");
  r = LoadWorkFile(v1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.recordings.empty());

  // Blank lines after the last recording are no recording; 198 escaped Greek letters are 198
  // characters, within the limit however many bytes they take.
  std::string greek;
  for (int i = 0; i < 198; ++i) greek += "\\u{3B1}";
  // The recording is: title, start D, empty info, serial 0, interval 1000, unit 98, flow unit 1,
  // spare 0 and no samples, then a blank line and a line of blanks.
  WriteAll(v1, "430000\r\n1\r\n" + greek + "\r\nD\r\n\r\n0\r\n1000\r\n98\r\n1\r\n0\r\n0\r\n\r\n  \r\n");
  r = LoadWorkFile(v1);
  ASSERT_TRUE(r.ok) << r.message;
  // Each α is two UTF-8 bytes, so 198 decoded letters make 396 bytes.
  EXPECT_EQ(r.recordings[0].GetTitle().size(), 2u * 198);
}

TEST(WorkFile, AwkwardTextsAndValuesReadBackFieldByField) {
  const std::string texts[][3] = {
      {"Prüfung Größe ß €", "9/03/2016 8:05:30", "Äußerst wichtig: Öl"},
      {"", "", ""},
      {" eingerückt", "\tTab", "Zeile 1\r\nZeile 2\nZeile 3\r"},
      {"\n", "\\u{41} C:\\temp", "水 😀 \\"},
      {std::string(198, 'x'), std::string(198, 'y'), std::string(198, 'z')},
      {"50% , ; \"quoted\"",
       "a\x1A"
       "b",
       std::string("nul\0byte", 8)},
  };
  std::vector<Storage> set;
  for (const auto& t : texts) {
    Storage s(t[1], 1000, 1, false);
    s.SetTitle(t[0]);
    s.SetInfo(t[2]);
    s.SetPressureUnit('b');
    // Infinity, negative zero and 2.5 are stored as flow, pressure and volume.
    s.AppendSample(1, std::numeric_limits<float>::infinity(), -0.0f, 2.5f);
    set.push_back(s);
  }
  // Recording 1 alone gets a second sample, with a NaN time.
  set[1].AppendSample(std::nanf(""), 0, 0, 0);
  TempDir dir;
  const std::string path = dir.File("awkward.kdl");
  const FileWriteResult w = WriteWorkFile(path, set);
  ASSERT_TRUE(w.ok) << w.message;
  // Each field is still one line: 2 + 9 per recording + samples.
  const std::string data = ReadAll(path);
  // 2 header lines, plus 10 per recording (9 fields and one sample) times 6, plus the NaN sample,
  // gives 63. Escapes keep embedded CR and LF off the lines.
  EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 2 + 6 * 10 + 1);

  const WorkFileReadResult r = LoadWorkFile(path);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.recordings.size(), set.size());
  for (size_t i = 0; i < set.size(); ++i) ExpectSameRecording(r.recordings[i], set[i]);
  EXPECT_TRUE(std::isinf(r.recordings[0].GetSample(0).flow));
  // signbit is used because -0.0 == 0.0 would pass either way.
  EXPECT_TRUE(std::signbit(r.recordings[0].GetSample(0).pressure));
  EXPECT_TRUE(std::isnan(r.recordings[1].GetSample(1).time));
}

TEST(WorkFile, LargeFileReadsBackAcrossBufferRefills) {
  // Several megabytes, so lines straddle the reader's buffer refills.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> value(-100000.0f, 100000.0f);
  // Two copies of one empty recording, each filled with its own random samples.
  std::vector<Storage> set(2, Storage("1/01/2020 0:00:00", 100, 1, false));
  for (Storage& s : set)
    for (int i = 0; i < 60000; ++i) s.AppendSample(value(rng), value(rng), value(rng), value(rng));
  TempDir dir;
  ASSERT_TRUE(WriteWorkFile(dir.File("big.kdl"), set).ok);
  const WorkFileReadResult r = LoadWorkFile(dir.File("big.kdl"));
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.recordings.size(), 2u);
  char buf[64];
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(r.recordings[k].GetSampleCount(), 60000);
    for (int i = 0; i < 60000; ++i) {
      // What comes back is the six-decimal text, read as scanf's "%f" reads it.
      std::snprintf(buf, sizeof buf, "%f", set[k].GetFlow()[i]);
      // The comparison is exact against strtof of the %f text, the value the six-decimal line
      // holds, not against the float that went in.
      ASSERT_EQ(r.recordings[k].GetFlow()[i], std::strtof(buf, nullptr)) << i;
      std::snprintf(buf, sizeof buf, "%f", set[k].GetVolume()[i]);
      ASSERT_EQ(r.recordings[k].GetVolume()[i], std::strtof(buf, nullptr)) << i;
    }
  }
}

// Recordings long enough to be read by two threads: the lines must come back the same, in
// order, however the file's times run and whatever follows the long recording.
TEST(WorkFile, LongRecordingsReadByTwoThreadsComeBackWhole) {
  const int n = 150000;
  // Values a six-decimal text holds exactly, so what comes back must equal what went in.
  const auto recording = [](int count, float (*time)(int)) {
    Storage s("1/01/2020 0:00:00", 100, 1, false);
    for (int i = 0; i < count; ++i)
      s.AppendSample(time(i), static_cast<float>(i % 977) * 0.125f, static_cast<float>(i % 613) - 300.0f,
                     static_cast<float>(i / 8) * 0.5f);
    return s;
  };
  const auto steps = [](int i) { return static_cast<float>(i) * 0.125f; };
  struct Case {
    const char* what;
    std::vector<Storage> set;
  };
  // Placed after a long recording, its title and info lines have the shape of sample lines, so
  // only the announced sample count marks where the samples end.
  Storage looksLikeSamples = recording(3, steps);
  looksLikeSamples.SetTitle("1 2 3 4");
  looksLikeSamples.SetInfo("5.000000 6.000000 7.000000 8.000000");
  const Case cases[] = {
      {"times in steps", {recording(n, steps)}},
      {"then texts that look like samples", {recording(n, steps), looksLikeSamples}},
      {"two long ones", {recording(n, steps), recording(n + 1, steps)}},
      {"times that go back", {recording(n, [](int i) { return static_cast<float>(i % 1000); })}},
      {"times all the same", {recording(n, [](int) { return 0.0f; })}},
      {"times that go down", {recording(n, [](int i) { return static_cast<float>(-i); })}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File("long.kdl");
    ASSERT_TRUE(WriteWorkFile(path, c.set).ok) << c.what;
    const WorkFileReadResult r = LoadWorkFile(path);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    ASSERT_EQ(r.recordings.size(), c.set.size()) << c.what;
    for (size_t k = 0; k < c.set.size(); ++k) {
      ExpectSameRecording(r.recordings[k], c.set[k]);
      // vector == compares element by element; this is exact because the values print without
      // rounding.
      EXPECT_TRUE(r.recordings[k].GetTime() == c.set[k].GetTime()) << c.what << ", recording " << k;
      EXPECT_TRUE(r.recordings[k].GetFlow() == c.set[k].GetFlow()) << c.what << ", recording " << k;
      EXPECT_TRUE(r.recordings[k].GetPressure() == c.set[k].GetPressure()) << c.what << ", recording " << k;
      EXPECT_TRUE(r.recordings[k].GetVolume() == c.set[k].GetVolume()) << c.what << ", recording " << k;
    }
  }
}

// A fault anywhere in a long recording is named as in a short one: the line, what stands
// there and which sample was expected, whichever thread came upon it first.
TEST(WorkFile, DamageInALongRecordingIsNamedByItsLine) {
  const int n = 150000;
  const std::string head = "430000\r\n1\r\nT\r\nD\r\nI\r\n7\r\n100\r\n98\r\n1\r\n0\r\n" + std::to_string(n) + "\r\n";
  const int64_t firstSampleLine = 12;
  const auto sample = [](int i) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%f 1.000000 2.000000 3.000000\r\n", i * 0.1);
    return std::string(buf);
  };
  // The file's samples, with `damaged` in place of sample `at` and none from `end` on.
  const auto file = [&](int at, const std::string& damaged, int end) {
    std::string text = head;
    for (int i = 0; i < end; ++i) text += i == at ? damaged : sample(i);
    return text;
  };
  const std::vector<DamagedFile> cases = {
      {"bad number in the second half", file(n * 3 / 4, "1.0 2.0 abc 4.0\r\n", n), firstSampleLine + n * 3 / 4,
       "erwartet war Messwert " + std::to_string(n * 3 / 4 + 1) + " von " + std::to_string(n)},
      {"bad number at the middle", file(n / 2, "1 2 3\r\n", n), firstSampleLine + n / 2, "vier Zahlen"},
      {"bad number before the second thread starts", file(10, "x\r\n", n), firstSampleLine + 10, "„x“"},
      {"bad number in the first half", file(n / 4, "1 2 3 4 5\r\n", n), firstSampleLine + n / 4, "„1 2 3 4 5“"},
      {"a line too long", file(n * 2 / 3, std::string(20000, '7') + "\r\n", n), firstSampleLine + n * 2 / 3,
       "ist zu lang"},
      {"fewer samples than announced", file(-1, "", n - 5), firstSampleLine + n - 5,
       "Messwert " + std::to_string(n - 4) + " von " + std::to_string(n)},
      {"the last line cut off", file(n - 1, "14999.900000 1.000000 2.000000 0.33", n), firstSampleLine + n - 1,
       "abgeschnitten"},
  };
  ExpectRefused(cases);
  TempDir dir;
  // Plain line ends in the second half, as an editor may leave them: read as the others.
  std::string plain = head;
  for (int i = 0; i < n; ++i) {
    std::string line = sample(i);
    // Erases the CR before the LF, so samples after n / 3 end in LF alone.
    if (i > n / 3) line.erase(line.size() - 2, 1);
    plain += line;
  }
  WriteAll(dir.File("plain.kdl"), plain);
  const WorkFileReadResult r = LoadWorkFile(dir.File("plain.kdl"));
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.recordings.at(0).GetSampleCount(), n);
  // Every 997th sample is checked against strtof of its own line, whose first number is the time.
  for (int i = 0; i < n; i += 997) {
    EXPECT_EQ(r.recordings[0].GetTime()[static_cast<size_t>(i)], std::strtof(sample(i).c_str(), nullptr)) << i;
  }
  EXPECT_EQ(r.recordings[0].GetVolume().back(), 3.0f);
}

TEST(WorkFile, DamagedFilesAreRefusedNamingTheLine) {
  const std::string head = "430000\r\n1\r\nT\r\nD\r\nI\r\n7\r\n1000\r\n98\r\n1\r\n0\r\n";
  const std::vector<DamagedFile> cases = {
      {"empty file", "", 1, "leer"},
      {"bad version number", "43O000\r\n1\r\n", 1, "43O000"},
      {"negative count", "430000\r\n-1\r\n", 2, "negative"},
      {"negative count, version 0", "-5\r\n", 1, "negative"},
      {"count out of range", "430000\r\n99999999999\r\n", 2, "99999999999"},
      {"missing recording", "430000\r\n2\r\nT\r\nD\r\nI\r\n7\r\n1000\r\n98\r\n1\r\n0\r\n0\r\n", 12,
       "endet vor Zeile 12, erwartet war der Titel der Aufzeichnung 2 von 2"},
      {"bad interval", "430000\r\n1\r\nT\r\nD\r\nI\r\n7\r\n1000ms\r\n", 7,
       "in Zeile 7 steht „1000ms“, erwartet war das Abtastintervall der Aufzeichnung 1 von 1 (eine ganze Zahl)"},
      {"bad serial", "430000\r\n1\r\nT\r\nD\r\nI\r\nx\r\n", 6, "Seriennummer"},
      {"missing info line", "410000\r\n1\r\nT\r\nD", 5, "Informationstext"},
      {"negative sample count", head + "-2\r\n", 11, "negative"},
      {"fewer samples than announced", head + "3\r\n1 2 3 4\r\n1 2 3 4\r\n", 14, "Messwert 3 von 3"},
      {"absurd sample count", head + "2000000000\r\n1 2 3 4\r\n", 13, "Messwert 2 von"},
      {"three numbers", head + "1\r\n1.0 2.0 3.0\r\n", 12, "vier Zahlen"},
      {"bad number in a sample", head + "1\r\n1.0 2.0 abc 4.0\r\n", 12, "abc"},
      {"trailing garbage", head + "1\r\n1 2 3 4 5\r\n", 12, "1 2 3 4 5"},
      {"numbers run together", head + "1\r\n1 2 3-4\r\n", 12, "vier Zahlen"},
      {"value beyond float", head + "1\r\n1 2 3 1e39\r\n", 12, "vier Zahlen"},
      {"text line too long", "430000\r\n1\r\n" + std::string(199, 'a') + "\r\n", 3, "länger als 198 Zeichen"},
      {"number line too long", "430000\r\n" + std::string(100000, '1') + "\r\n", 2, "Zeile 2 ist zu lang"},
      {"blank line for a number", "430000\r\n\r\n1\r\n", 2, "Anzahl der Aufzeichnungen"},
      // A write cut off inside the last number: 0.333334 cut to 0, 0.33, 0.
      {"last number cut to an integer",
       head + "2\r\n1.000000 2.000000 3.000000 4.000000\r\n2.000000 2.000000 0.333334 0", 13,
       "Zeile 13 ist abgeschnitten"},
      {"last number cut in its decimals", head + "1\r\n1.000000 2.000000 3.000000 0.33", 12, "abgeschnitten"},
      {"last number cut at its point", head + "1\r\n1.000000 2.000000 3.000000 0.", 12, "abgeschnitten"},
      // The count names fewer recordings than follow.
      {"more recordings than counted", "430000\r\n1\r\nT\r\nD\r\nI\r\n7\r\n1000\r\n98\r\n1\r\n0\r\n0\r\nZweite\r\n", 12,
       "„Zweite“, doch die Datei nennt 1 Aufzeichnungen"},
      // Characters, not file bytes: 199 Greek letters are too many, written as escapes or not.
      {"199 escaped characters",
       "430000\r\n1\r\n" +
           [] {
             std::string t;
             // 199 escapes of α: seven bytes each in the file, one character each once decoded.
             for (int i = 0; i < 199; ++i) t += "\\u{3B1}";
             return t;
           }() +
           "\r\n",
       3, "länger als 198 Zeichen"},
  };
  ExpectRefused(cases);
}

TEST(WorkFile, MutatedFilesNeverCrashAndAlwaysSayWhy) {
  // The second recording gets its own info, so mutations can hit text, number and sample lines.
  std::vector<Storage> set{ExampleRecording(), ExampleRecording()};
  set[1].SetInfo("zweite Aufnahme");
  TempDir dir;
  const std::string path = dir.File("m.kdl");
  ASSERT_TRUE(WriteWorkFile(path, set).ok);
  const std::string good = ReadAll(path);
  // The seed is fixed, so the 300 mutated files are the same on every run.
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    std::string bad = good;
    const size_t at = rng() % bad.size();
    // Each mutation either replaces one byte with a random value, cuts the file at at, inserts one
    // character of the literal, or removes 1 to 8 bytes (erase clips at the end).
    switch (rng() % 4) {
      case 0:
        bad[at] = static_cast<char>(rng());
        break;
      case 1:
        bad.resize(at);
        break;
      case 2:
        bad.insert(at, 1, "\r\n 0-.9x\\"[rng() % 10]);
        break;
      case 3:
        bad.erase(at, 1 + rng() % 8);
        break;
    }
    WriteAll(path, bad);
    const WorkFileReadResult r = LoadWorkFile(path);
    // A mutation can leave a valid file, for example by swapping one digit for another, so only
    // refusals are checked: a line from 1 on, a message, and no recordings.
    if (!r.ok) {
      EXPECT_GT(r.line, 0) << i;
      EXPECT_FALSE(r.message.empty()) << i;
      EXPECT_TRUE(r.recordings.empty()) << i;
    }
  }
}

TEST(WorkFile, FilesThatCannotBeOpened) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.kdl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {dir.File("missing.kdl"), "die Datei existiert nicht"},
      {dir.Path(), "das ist ein Ordner"},
      {fifo, "das ist keine gewöhnliche Datei"},
  };
  for (const auto& [path, reason] : cases) {
    const WorkFileReadResult r = LoadWorkFile(path);
    EXPECT_FALSE(r.ok);
    // Opening fails before any line is read, so the line is 0.
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.message, "„" + path + "“ kann nicht geöffnet werden: " + reason + ".");
  }
}

TEST(WorkFile, FailedWritesLeaveTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("keep.kdl");
  WriteAll(path, "old contents");
  const std::vector<Storage> set{ExampleRecording()};

  // Refused before anything is written: a text the format cannot hold.
  std::vector<Storage> tooLong = set;
  // 199 characters is one over the limit. The write is refused before the file is touched, and the
  // message names the recording by number and title.
  tooLong[0].SetInfo(std::string(199, 'i'));
  FileWriteResult w = WriteWorkFile(path, tooLong);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.message, "„" + path +
                           "“ kann nicht gespeichert werden: der Informationstext der Aufzeichnung 1 („Speicher“) ist "
                           "für eine Arbeitsdatei zu lang (höchstens 198 Zeichen).");

  // A folder that does not exist, a folder, a pipe: nothing is created or replaced.
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {dir.File("no/such/dir.kdl"), "der Ordner existiert nicht"},
      {dir.Path(), "das ist ein Ordner"},
      {fifo, "das ist keine gewöhnliche Datei"},
  };
  for (const auto& [bad, reason] : cases) {
    w = WriteWorkFile(bad, set);
    EXPECT_FALSE(w.ok) << bad;
    EXPECT_EQ(w.message, "„" + bad + "“ kann nicht gespeichert werden: " + reason + ".");
  }
  // The pipe was not replaced by a regular file.
  EXPECT_FALSE(std::filesystem::is_regular_file(fifo));
  std::filesystem::remove(fifo);

  // The disk fills up half way: the file size limit makes write() fail the same way.
  std::vector<Storage> big = set;
  // 200000 more sample lines make a file far beyond the 64 KiB limit.
  for (int i = 0; i < 200000; ++i) big[0].AppendSample(1, 2, 3, 4);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process. The limit and the signal are restored right after the write.
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  w = WriteWorkFile(path, big);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.message, "„" + path + "“ kann nicht gespeichert werden: die Datei wird zu groß.");

  EXPECT_EQ(ReadAll(path), "old contents");
  // Only keep.kdl remains: the pipe was removed above and no temporary file is left.
  EXPECT_EQ(dir.Count(), 1u);  // no temporary file left behind

  // And a good write replaces it, through a symbolic link without replacing the link.
  const std::string link = dir.File("link.kdl");
  std::filesystem::create_symlink(path, link);
  // Written through the link: the link stays, and the file it names gets the new contents.
  ASSERT_TRUE(WriteWorkFile(link, set).ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(path).substr(0, 8), "430000\r\n");
}

TEST(WorkFile, ExtensionRule) {
  // .kdl is appended unless the name already has it, at the end or before a further extension. The
  // match is case-sensitive, so test.KDL gets a second extension.
  EXPECT_EQ(WorkFilePathWithExtension("/home/u/test"), "/home/u/test.kdl");
  EXPECT_EQ(WorkFilePathWithExtension("test.kdl"), "test.kdl");
  EXPECT_EQ(WorkFilePathWithExtension("test.kdl.old"), "test.kdl.old");
  EXPECT_EQ(WorkFilePathWithExtension("test.KDL"), "test.KDL.kdl");
}
