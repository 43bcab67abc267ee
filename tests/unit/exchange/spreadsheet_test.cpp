/*
 * Checks the exact CSV text that WriteSpreadsheetFile produces, row by row, in both styles:
 * semicolon with a decimal comma, and comma with a decimal point. Each test builds recordings with
 * Recording, writes them as SpreadsheetParts into a temporary folder, drops the three leading
 * bytes and splits the rest with Rows. The tests cover title quoting, clock and number formats,
 * spans of a recording, unit columns for mixed units and smoothed values. They also cover how a
 * recording's start is parsed and printed, and how a style is picked.
 */
#include <gtest/gtest.h>

#include "SpreadsheetExport.h"
#include "TempDir.h"

namespace {

// Splits only on CR LF, so a lone LF or CR stays inside a row. Text after the last CR LF is
// dropped and fails the check below: "a\r\nb" gives {"a"}, with start 3 against a size of 4.
std::vector<std::string> Rows(const std::string& data) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t nl; (nl = data.find("\r\n", start)) != std::string::npos; start = nl + 2)
    rows.push_back(data.substr(start, nl - start));
  EXPECT_EQ(start, data.size()) << "every row ends with CR LF";
  return rows;
}

// The fixed start makes every clock cell predictable: it is this start plus the sample's time, so
// a sample at 0.1 s shows 08:05:30,1.
Storage Recording(const std::string& title, int intervalMs, int32_t flowUnit, char pressureUnit) {
  Storage s("9/03/2016 8:05:30", intervalMs, flowUnit, false);
  s.SetPressureUnit(pressureUnit);
  s.SetTitle(title);
  return s;
}

}  // namespace

TEST(Spreadsheet, RowsInBothStyles) {
  // The semicolon is the first style's separator and the quotes must be doubled, so this title
  // cell is quoted in both styles.
  Storage rec = Recording("Küche; \"alt\"", 100, 1, 'b');
  rec.AppendSample(0, 10.634f, 6.894649f, 0.0f);
  rec.AppendSample(0.1f, 10.6f, 6.9f, 0.0177f);
  // 86399.9 s is 0.1 s short of a day, so 08:05:30 on 9 March becomes 08:05:29,9 on 10 March, as
  // the last row expects.
  rec.AppendSample(86399.9f, -0.004f, 0.125f, 1234.5678f);  // past midnight, float time
  const std::vector<SpreadsheetPart> parts = {{&rec, true}};
  TempDir dir;
  const std::string path = dir.File("t.csv");

  // The style is {separator, decimal sign}.
  ASSERT_TRUE(WriteSpreadsheetFile(path, parts, {';', ','}).ok);
  std::string data = ReadAll(path);
  // The file starts with the UTF-8 byte order mark; substr(3) removes it before the rows are
  // split.
  ASSERT_EQ(data.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> rows = Rows(data.substr(3));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            "Datum und Uhrzeit;\"Zeit (s)\";\"Durchfluss (L/min)\";\"Volumen (L)\";\"Druck (Bar)\";\"Geglättet\";"
            "\"Aufnahme\"");
  // Flow and pressure keep two decimals (10.634 gives 10,63 and 6.894649 gives 6,89), and volume
  // keeps three. "ja" is the part's flag, set to true.
  EXPECT_EQ(rows[1], "2016-03-09 08:05:30,0;0,00;10,63;0,000;6,89;ja;\"Küche; \"\"alt\"\"\"");
  EXPECT_EQ(rows[2], "2016-03-09 08:05:30,1;0,10;10,60;0,018;6,90;ja;\"Küche; \"\"alt\"\"\"");
  // -0.004 keeps its sign as -0,00, and the float 0.125 prints as 0,12.
  EXPECT_EQ(rows[3], "2016-03-10 08:05:29,9;86399,90;-0,00;1234,568;0,12;ja;\"Küche; \"\"alt\"\"\"");

  // The same parts are written to the same path in the other style. Only the separator and the
  // decimal sign change, and the title stays quoted because it holds quotes.
  ASSERT_TRUE(WriteSpreadsheetFile(path, parts, {',', '.'}).ok);
  rows = Rows(ReadAll(path).substr(3));
  EXPECT_EQ(rows[0],
            "Datum und Uhrzeit,\"Zeit (s)\",\"Durchfluss (L/min)\",\"Volumen (L)\",\"Druck (Bar)\",\"Geglättet\","
            "\"Aufnahme\"");
  EXPECT_EQ(rows[1], "2016-03-09 08:05:30.0,0.00,10.63,0.000,6.89,ja,\"Küche; \"\"alt\"\"\"");
}

// The two recordings differ in flow unit (1, 0) and pressure unit ('b', 'p'). The headings
// therefore drop their units, and two columns name each row's units.
TEST(Spreadsheet, SeveralRecordingsSpansAndUnits) {
  Storage a = Recording("=2*21", 1000, 1, 'b');
  Storage b = Recording("Bad", 1000, 0, 'p');
  b.SetDateTime("kaputt");
  for (int i = 0; i < 5; ++i) {
    a.AppendSample(static_cast<float>(i), 1, 2, 3);
    b.AppendSample(static_cast<float>(i), 4, 5, 6);
  }
  TempDir dir;
  const std::string path = dir.File("t.csv");
  // Only seconds 1 to 3 of the first; all of the second, whose start cannot be read.
  ASSERT_TRUE(WriteSpreadsheetFile(path, {{&a, false, 1.0, 3.0}, {&b, true}}, {',', '.'}).ok);
  const std::vector<std::string> rows = Rows(ReadAll(path).substr(3));
  // Both ends of the span count: times 1, 2 and 3 give three rows, so 1 heading + 3 + 5.
  ASSERT_EQ(rows.size(), 1u + 3 + 5);
  EXPECT_EQ(rows[0],
            "Datum und Uhrzeit,\"Zeit (s)\",\"Durchfluss\",\"Volumen\",\"Druck\",\"Geglättet\",\"Aufnahme\","
            "\"Einheit Durchfluss\",\"Einheit Druck\"");
  // A title starting with '=' is written after a ' so that it stays text. AppendSample takes time,
  // flow, pressure, volume, which is why the columns read 1.00, 3.000, 2.00.
  EXPECT_EQ(rows[1], "2016-03-09 08:05:31,1.00,1.00,3.000,2.00,nein,'=2*21,L/min,Bar");
  EXPECT_EQ(rows[3], "2016-03-09 08:05:33,3.00,1.00,3.000,2.00,nein,'=2*21,L/min,Bar");
  // The unreadable start leaves the clock cell empty; flow unit 0 reads G/min and 'p' reads psi.
  EXPECT_EQ(rows[4], ",0.00,4.00,6.000,5.00,ja,Bad,G/min,psi");

  // No recording: the heading alone.
  ASSERT_TRUE(WriteSpreadsheetFile(path, {}, {',', '.'}).ok);
  EXPECT_EQ(Rows(ReadAll(path).substr(3)).size(), 1u);
  // A folder that is not there: the message, no file.
  const FileWriteResult w = WriteSpreadsheetFile(dir.File("missing/t.csv"), {{&a, false}}, {',', '.'});
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.message.find("der Ordner existiert nicht"), std::string::npos);
}

// A recording with the filter on goes into the table as shown: smoothed, and said so.
TEST(Spreadsheet, FilteredRecordingGivesItsSmoothedValues) {
  Storage rec = Recording("A", 1000, 1, 'b');
  int i = 0;
  for (float f : {0.0f, 0.0f, 30.0f, 0.0f, 0.0f}) rec.AppendSample(static_cast<float>(i++), f, f, f);
  // The expected numbers fit a three-sample mean taken left to right over values already replaced.
  // Sample 1 is (0 + 0 + 30) / 3 = 10, and sample 2 uses that 10.
  rec.ApplyFilter(true, 1);
  TempDir dir;
  const std::string path = dir.File("t.csv");
  ASSERT_TRUE(WriteSpreadsheetFile(path, {{&rec, rec.IsFiltered()}}, {',', '.'}).ok);
  const std::vector<std::string> rows = Rows(ReadAll(path).substr(3));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2], "2016-03-09 08:05:31,1.00,10.00,10.000,10.00,ja,A");
  EXPECT_EQ(rows[3], "2016-03-09 08:05:32,2.00,13.33,13.333,13.33,ja,A");  // (0 + 10 + 30) / 3 in place
}

TEST(Spreadsheet, StartsAndStyles) {
  struct Case {
    const char* text;
    bool ok;
    int64_t seconds;
  };
  const Case cases[] = {
      {"9/03/2016 8:05:30", true, 1457510730}, {"29/02/2016 23:59:59", true, 1456790399},
      {"1/01/1970 0:00:00", true, 0},          {"29/02/2015 0:00:00", false, 0},
      {"9/13/2016 8:05:30", false, 0},         {"9/03/2016 24:00:00", false, 0},
      {"9/03/2016 8:05:30 x", false, 0},       {"", false, 0},
  };
  for (const Case& c : cases) {
    int64_t s = -1;
    // Starts are d/mm/yyyy h:mm:ss counted from 1970 with no zone shift, so "1/01/1970 0:00:00"
    // gives 0. A non-leap 29 February, month 13, hour 24 and trailing text are all refused.
    EXPECT_EQ(ParseRecordingStart(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s, c.seconds) << c.text;
      EXPECT_EQ(RecordingStartText(s), c.text);  // and back, as the report writes the end
    }
  }
  // The separator follows the decimal sign: a comma takes a semicolon, a point takes a comma.
  EXPECT_EQ(SpreadsheetStyleForDecimal(',').separator, ';');
  EXPECT_EQ(SpreadsheetStyleForDecimal('.').separator, ',');
  EXPECT_EQ(SpreadsheetStyleForLocale("C").decimal, '.');
  // Named but not generated here: the language decides.
  EXPECT_EQ(SpreadsheetStyleForLocale("de_XX.UTF-8").decimal, ',');
  EXPECT_EQ(SpreadsheetStyleForLocale("en_XX.UTF-8").decimal, '.');
}
