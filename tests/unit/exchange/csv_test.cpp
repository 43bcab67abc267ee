/*
 * Tests of the CSV export. Most tests fill a Storage, write it with WriteCsvFile into a TempDir,
 * read the bytes back and compare them line by line after Lines has split them. Other tests check
 * the helpers on their own: CsvField quoting, CsvSampleText, the check for unencodable characters,
 * and the rules for file names. The expected text covers header and unit lines, quoting, the
 * apostrophe put before formula starts, byte encoding, number rounding, failure messages and the
 * title of a smoothed export.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "CsvExport.h"
#include "TempDir.h"

namespace {

// Splits only on CR LF, so a bare LF stays inside a line. Bytes after the last CR LF are dropped
// and fail the check: "a\r\nb" gives {"a"} with start 3, not 4.
std::vector<std::string> Lines(const std::string& data) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = data.find("\r\n", start)) != std::string::npos; start = nl + 2)
    lines.push_back(data.substr(start, nl - start));
  EXPECT_EQ(start, data.size()) << "every line ends with CR LF";
  return lines;
}

}  // namespace

TEST(Csv, HeaderAndUnits) {
  struct Case {
    int32_t flowUnit;
    char pressureUnit;
    const char* flowLine;
    const char* pressureLine;
    const char* heading;
  };
  // Flow unit 1 gives litres and the other two gives G. Pressure unit 'b' gives Bar, while 'p' and
  // 0 both give psi.
  const Case cases[] = {
      {1, 'b', "Flow Measurement,,L/min", "Pressure Measurement,,Bar",
       "Zeit (s), Durchfluss (L/min), Volumen (L), Druck (Bar)"},
      {0, 'p', "Flow Measurement,,G/min", "Pressure Measurement,,psi",
       "Zeit (s), Durchfluss (G/min), Volumen (G), Druck (psi)"},
      {2, 0, "Flow Measurement,,G/min", "Pressure Measurement,,psi",
       "Zeit (s), Durchfluss (G/min), Volumen (G), Druck (psi)"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Storage s("9/03/2016 8:05:30", 1000, c.flowUnit, false);
    s.SetPressureScaling(0, 0, 0, c.pressureUnit);
    s.SetTitle("Speicher");
    const std::string path = dir.File("out.csv");
    ASSERT_TRUE(WriteCsvFile(path, s).ok);
    const std::vector<std::string> lines = Lines(ReadAll(path));
    // The six lines are file name, title, information, flow, pressure and column heading, with no
    // sample line after them.
    ASSERT_EQ(lines.size(), 6u);  // an empty record writes only the header
    EXPECT_EQ(lines[0], "File Name," + path);
    // The title line holds the title, one blank, then the recording's date and time.
    EXPECT_EQ(lines[1], "Title,Speicher 9/03/2016 8:05:30");
    EXPECT_EQ(lines[2], "Information,");
    EXPECT_EQ(lines[3], c.flowLine);
    EXPECT_EQ(lines[4], c.pressureLine);
    EXPECT_EQ(lines[5], c.heading);
  }
}

TEST(Csv, TextsAndSamples) {
  Storage s("9/03/2016 8:05:30", 1000, 1, false);
  s.SetPressureUnit('b');
  s.SetTitle("50% Durchfluss, Prüfung");
  s.SetInfo("Zeile 1\r\nZeile 2");
  s.SetFlowMeasurement("25.0");
  s.SetPressureMeasurement("6.9 水");
  s.AppendSample(1, 25, 6.894649f, 0.41667f);
  s.AppendSample(2.125f, 24.5f, -0.001f, 1.5f);
  TempDir dir;
  const std::string path = dir.File("texts.csv");
  ASSERT_TRUE(WriteCsvFile(path, s).ok);
  const std::vector<std::string> lines = Lines(ReadAll(path));
  // Six header lines, then one line per appended sample.
  ASSERT_EQ(lines.size(), 8u);
  // The title holds a comma, so it is quoted. The ü is written as the single byte 0xFC, and the
  // literal is split so that the hex escape does not swallow the following "f".
  EXPECT_EQ(lines[1],
            "Title,\"50% Durchfluss, Pr\xFC"
            "fung 9/03/2016 8:05:30\"");  // a comma would split the field
  EXPECT_EQ(lines[2], "Information,Zeile 1  Zeile 2");  // breaks would split the header
  EXPECT_EQ(lines[3], "Flow Measurement,25.0,L/min");
  // A character with no one-byte form in the file is written as '?'.
  EXPECT_EQ(lines[4], "Pressure Measurement,6.9 ?,Bar");
  // The fourth argument, 0.41667, prints as volume 0. The third, 6.894649, prints as pressure
  // 6.89.
  EXPECT_EQ(lines[6], "1.00,25,0,6.89");   // volume before pressure
  // 2.125 gives 2.12, 24.5 gives 24 and 1.5 gives 2. -0.001 keeps its sign as -0.00.
  EXPECT_EQ(lines[7], "2.12,24,2,-0.00");  // halves round to even, as printf does
  // The same text for one sample alone (vrx-cli's live lines).
  EXPECT_EQ(CsvSampleText(s.GetSample(0)), lines[6]);
  EXPECT_EQ(CsvSampleText(s.GetSample(1)), lines[7]);
}

TEST(Csv, FieldsAreQuotedAndNeutralised) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A field that starts with =, +, -, @, tab or CR gets a leading apostrophe. The tab or CR itself
  // becomes a blank.
  const Case cases[] = {
      {"Speicher", "Speicher"},
      {"50% Prüfung (Keller) 2'3", "50% Prüfung (Keller) 2'3"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"=2*21", "'=2*21"},
      {"+49 30", "'+49 30"},
      {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "' x"},
      {"\rx", "' x"},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"a=b-c", "a=b-c"},  // only the first character starts a formula
      {"Zeile 1\r\nZeile 2", "Zeile 1  Zeile 2"},
  };
  for (const Case& c : cases) {
    // With ',' as separator, only commas, quotes and kept breaks force quotes.
    EXPECT_EQ(CsvField(c.text, ','), c.field) << c.text;
  }
  // Controls, C1 controls included, become blanks; NUL does not end the text.
  EXPECT_EQ(CsvField(std::string_view("a\0b\x1b\x07\x7f" "c\xc2\x85", 9), ','), "a b   c ");
  // Kept line breaks need quotes.
  EXPECT_EQ(CsvField("=a\r\nb\tc\rd\ne", ',', true), "\"'=a\nb c\nd\ne\"");
  // Another separator: its own character quotes, the comma does not.
  EXPECT_EQ(CsvField("a;b", ';'), "\"a;b\"");
  EXPECT_EQ(CsvField("a,b", ';'), "a,b");
  // A stray byte stays one replacement character, never half a sequence.
  EXPECT_EQ(CsvField("a\xff", ','), "a\xEF\xBF\xBD");
}

TEST(Csv, ProtectedTextsInTheFile) {
  Storage s("9/03/2016 8:05:30", 1000, 1, false);
  s.SetTitle("=2*21");
  s.SetInfo("Keller; \"alt\", \x1b neu");
  s.SetFlowMeasurement("-5");
  s.SetPressureMeasurement("@x");
  s.AppendSample(1, 25, 6.894649f, 0.41667f);
  TempDir dir;
  // The comma in the file name makes the File Name field quoted.
  const std::string path = dir.File("a,b.csv");
  ASSERT_TRUE(WriteCsvFile(path, s).ok);
  const std::vector<std::string> lines = Lines(ReadAll(path));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "File Name,\"" + path + "\"");
  EXPECT_EQ(lines[1], "Title,'=2*21 9/03/2016 8:05:30");
  // The ESC between two blanks becomes a third blank. The comma and the doubled quotes force
  // quoting, the semicolon alone would not.
  EXPECT_EQ(lines[2], "Information,\"Keller; \"\"alt\"\",   neu\"");
  EXPECT_EQ(lines[3], "Flow Measurement,'-5,L/min");
  // No pressure unit is set here, and the line says psi.
  EXPECT_EQ(lines[4], "Pressure Measurement,'@x,psi");
  EXPECT_EQ(lines[6], "1.00,25,0,6.89");
}

TEST(Csv, UnencodableCharactersAreNamedOnce) {
  Storage s("9/03/2016 8:05:30", 1000, 1, false);
  s.SetTitle("Prüfung € 水");
  s.SetInfo("水 → ok");
  // Each character appears once, in order of first use. 水 comes from the title; its repeat in the
  // info adds nothing, and → follows.
  EXPECT_EQ(CsvUnencodableCharacters("/home/x/a.csv", s), "水→");
  // The path is checked as well as the texts.
  EXPECT_EQ(CsvUnencodableCharacters("/home/Д/a.csv", Storage("", 1, 1, false)), "Д");
  s.SetInfo("");
  s.SetTitle("Prüfung € “Keller”");
  // €, ü and the curly quotes all have a form in the file, so nothing is named.
  EXPECT_EQ(CsvUnencodableCharacters("/a.csv", s), "");
}

TEST(Csv, SampleLinesAreByteIdenticalToStdio) {
  // A fixed seed keeps the 20,000 random samples the same on each run.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> value(-3000.0f, 3000.0f);
  Storage s("", 1000, 1, false);
  for (int i = 0; i < 20000; ++i) s.AppendSample(value(rng), value(rng), value(rng), value(rng));
  // 0.125 prints as 0.12, a half rounded to even as snprintf does.
  s.AppendSample(0.125f, 0.5f, 2.5f, -0.5f);
  TempDir dir;
  ASSERT_TRUE(WriteCsvFile(dir.File("a.csv"), s).ok);
  const std::string mine = ReadAll(dir.File("a.csv"));
  std::string expected;
  char buf[256];
  for (int i = 0; i < s.GetSampleCount(); ++i) {
    const Storage::Sample v = s.GetSample(i);
    std::snprintf(buf, sizeof buf, "%.2f,%.0f,%.0f,%.2f\r\n", v.time, v.flow, v.volume, v.pressure);
    expected += buf;
  }
  // Header lines come first, so only the file's tail is compared with the snprintf lines.
  ASSERT_GT(mine.size(), expected.size());
  EXPECT_EQ(mine.substr(mine.size() - expected.size()), expected);
}

TEST(Csv, NameRulesAndFailures) {
  EXPECT_EQ(CsvDefaultFileName("9/03/2016 8:05:30"), "9_03_2016 8_05_30");
  // Dots, commas and apostrophes are replaced by underscores, as slashes and colons are above.
  EXPECT_EQ(CsvDefaultFileName("a.b,c'd"), "a_b_c_d");
  EXPECT_EQ(CsvPathWithExtension("data"), "data.csv");
  // ".csv" counts only as the last extension.
  EXPECT_EQ(CsvPathWithExtension("data.csv.bak"), "data.csv.bak");
  // The extension check is case-sensitive, so ".CSV" still gets ".csv" added.
  EXPECT_EQ(CsvPathWithExtension("DATA.CSV"), "DATA.CSV.csv");

  TempDir dir;
  const FileWriteResult w = WriteCsvFile(dir.File("missing/x.csv"), Storage("", 1, 1, false));
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.message,
            "„" + dir.File("missing/x.csv") + "“ kann nicht gespeichert werden: der Ordner existiert nicht.");
  // A failed write leaves no file behind, not even a temporary one.
  EXPECT_EQ(dir.Count(), 0u);
}

// Names for many recordings in one folder: distinct, never a file already there, and found
// in linear time (200,000 recordings of one start time took minutes when every name was
// searched from " (2)" again).
TEST(Csv, FileNamesForManyRecordings) {
  const std::string a = "9/03/2016 8:05:30";
  std::vector<Storage> set;
  for (const std::string& dateTime : {a, a, a + " (2)", std::string(), a, std::string("x\ty"), a})
    set.emplace_back(dateTime, 1000, 1, false);
  // The callback reports names already in the folder, so "(3)" is skipped and the fifth recording
  // gets "(4)".
  const std::vector<std::string> names =
      CsvFileNames(set, [](const std::string& name) { return name == "9_03_2016 8_05_30 (3).csv"; });
  // The third name adds " (2)" to the already numbered base. The empty date gives "recording 4"
  // from its place in the list. Tab becomes an underscore.
  const std::vector<std::string> expected = {"9_03_2016 8_05_30.csv",         "9_03_2016 8_05_30 (2).csv",
                                             "9_03_2016 8_05_30 (2) (2).csv", "recording 4.csv",
                                             "9_03_2016 8_05_30 (4).csv",     "x_y.csv",
                                             "9_03_2016 8_05_30 (5).csv"};
  EXPECT_EQ(names, expected);

  std::vector<Storage> many(200000, Storage(a, 1000, 1, false));
  const std::vector<std::string> manyNames = CsvFileNames(many);
  ASSERT_EQ(manyNames.size(), many.size());
  EXPECT_EQ(std::set<std::string>(manyNames.begin(), manyNames.end()).size(), many.size());
  // The counter keeps going for one base name rather than restarting, which reaches "(200000)".
  EXPECT_EQ(manyNames.back(), "9_03_2016 8_05_30 (200000).csv");
}

// While the filter is on the export holds the smoothed values and says so in its title line.
TEST(Csv, SmoothedExportSaysSo) {
  Storage s("9/03/2016 8:05:30", 1000, 1, false);
  s.SetTitle("Speicher");
  s.SetPressureUnit('b');
  for (float f : {0.0f, 0.0f, 30.0f, 0.0f, 0.0f}) s.AppendSample(1, f, 1, f);
  TempDir dir;
  for (bool on : {false, true}) {
    // With the filter on, the title line below says the smoothing covers 3 points.
    s.ApplyFilter(on, 1);
    ASSERT_TRUE(WriteCsvFile(dir.File("x.csv"), s).ok);
    const std::vector<std::string> lines = Lines(ReadAll(dir.File("x.csv")));
    // Six header lines and five sample lines.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1],
              on ? "Title,Speicher 9/03/2016 8:05:30,\"gegl\xE4ttet, 3 Punkte\"" : "Title,Speicher 9/03/2016 8:05:30");
    EXPECT_EQ(lines[8], on ? "1.00,13,13,1.00" : "1.00,30,30,1.00");  // (0 + 10 + 30) / 3 in place
  }
}
