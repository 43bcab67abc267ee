// The spreadsheet table opened by a real spreadsheet engine (Gnumeric's ssconvert) on a German
// and an English desktop: the cells it makes of our rows, read from its own file format.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "SpreadsheetExport.h"
#include "TempDir.h"

namespace {

struct Cell {
  int type = 0;        // Gnumeric's value type: 40 number, 60 text
  std::string format;  // its number format, "" for General
  std::string text;
};

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string Unescape(std::string s) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                 {"&lt;", "<"},
                                 {"&gt;", ">"},
                                 {"&#10;", "\n"},
                                 {"&#13;", "\r"},
                                 {"&amp;", "&"}}) {
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
  }
  return s;
}

// The locales the desktops use, made once in the build tree (no root needed: LOCPATH).
std::string Locales() {
  const std::string dir = VRX_TEST_LOCALES;
  for (const char* name : {"de_DE", "en_US"}) {
    const std::string target = dir + "/" + name + ".UTF-8";
    if (!std::filesystem::exists(target + "/LC_NUMERIC"))
      Run("mkdir -p '" + dir + "' && localedef -i " + name + " -f UTF-8 '" + target + "' 2>&1");
  }
  return dir;
}

std::map<std::pair<int, int>, Cell> Import(const std::string& csv, const std::string& lang) {
  const std::string out = csv + ".gnumeric";
  const std::string log =
      Run("LOCPATH='" + Locales() + "' LANG=" + lang + " LC_ALL= ssconvert '" + csv + "' '" + out + "' 2>&1");
  const std::string xml = Run("gzip -dc '" + out + "'");
  EXPECT_FALSE(xml.empty()) << "ssconvert wrote nothing: " << log;
  std::map<std::pair<int, int>, Cell> cells;
  // <gnm:Cell Row="1" Col="0" ValueType="40" ValueFormat="...">text</gnm:Cell>
  const auto attribute = [](const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
  };
  for (size_t at = 0; (at = xml.find("<gnm:Cell ", at)) != std::string::npos;) {
    const size_t close = xml.find('>', at);
    const size_t end = xml.find("</gnm:Cell>", close);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = xml.substr(at, close - at);
    cells[{std::stoi(attribute(tag, "Row")), std::stoi(attribute(tag, "Col"))}] = {
        std::stoi(attribute(tag, "ValueType")), attribute(tag, "ValueFormat"),
        Unescape(xml.substr(close + 1, end - close - 1))};
    at = end;
  }
  return cells;
}

}  // namespace

TEST(SpreadsheetImport, CellsAreNumbersDateTimesAndWholeTexts) {
  const std::string tricky = "=2*21 \"alt\", Keller; Bad\r\nZeile 2";
  Storage a("9/03/2016 8:05:30", 100, 1, false);
  a.SetPressureUnit('b');
  a.SetTitle(tricky);
  Storage b("31/12/2016 23:59:59", 1000, 1, false);
  b.SetPressureUnit('b');
  b.SetTitle("Größe Übergabe Küche");
  for (int i = 0; i < 12; ++i) {
    a.AppendSample(i * 0.1f, 10.634f + i, 6.894649f, 0.0177f * i);
    b.AppendSample(static_cast<float>(i), -0.004f, 1234.5f, 123456.789f);
  }
  const std::vector<SpreadsheetPart> parts = {{&a, true}, {&b, false}};
  const int rows = 1 + a.GetSampleCount() + b.GetSampleCount();

  struct Desktop {
    const char* lang;
    char separator;
  };
  for (const Desktop& d : {Desktop{"de_DE.UTF-8", ';'}, Desktop{"en_US.UTF-8", ','}}) {
    SCOPED_TRACE(d.lang);
    // The style as the window and vrx-cli pick it on that desktop.
    setenv("LOCPATH", Locales().c_str(), 1);
    setenv("LANG", d.lang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    const SpreadsheetStyle style = SpreadsheetStyleForLocale();
    unsetenv("LOCPATH");
    ASSERT_EQ(style.separator, d.separator);

    TempDir dir;
    const std::string csv = dir.File("tabelle.csv");
    ASSERT_TRUE(WriteSpreadsheetFile(csv, parts, style).ok);
    const auto cells = Import(csv, d.lang);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at({0, 0}).text, "Datum und Uhrzeit");
    EXPECT_EQ(cells.at({0, 5}).text, "Geglättet");
    EXPECT_EQ(cells.at({0, 6}).text, "Aufnahme");
    for (int r = 1; r < rows; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const Cell& clock = cells.at({r, 0});
      EXPECT_EQ(clock.type, 40);
      // A date format (Gnumeric's column guess shows the date; the value holds the time too).
      EXPECT_NE(clock.format.find("yyyy"), std::string::npos) << clock.format;
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(cells.at({r, c}).type, 40) << "column " << c;
      EXPECT_EQ(cells.at({r, 6}).type, 60);
    }
    // Values as written: days since 1899-12-30 for the clock (tenths kept), the numbers.
    EXPECT_NEAR(std::stod(cells.at({2, 0}).text), 42438.0 + (8 * 3600 + 5 * 60 + 30.1) / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(std::stod(cells.at({2, 1}).text), 0.1);
    EXPECT_DOUBLE_EQ(std::stod(cells.at({2, 2}).text), 11.63);
    EXPECT_DOUBLE_EQ(std::stod(cells.at({2, 3}).text), 0.018);
    EXPECT_NEAR(std::stod(cells.at({13, 0}).text), 42735.0 + 86399.0 / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(std::stod(cells.at({14, 0}).text), 42736.0);  // past midnight, new year
    EXPECT_DOUBLE_EQ(std::stod(cells.at({14, 3}).text), 123456.789);
    EXPECT_DOUBLE_EQ(std::stod(cells.at({14, 4}).text), 1234.5);
    // The titles whole, each in one cell, as text; no formula.
    EXPECT_EQ(cells.at({1, 6}).text, "=2*21 \"alt\", Keller; Bad\nZeile 2");
    EXPECT_EQ(cells.at({1, 5}).text, "ja");
    EXPECT_EQ(cells.at({rows - 1, 6}).text, "Größe Übergabe Küche");
    EXPECT_EQ(cells.at({rows - 1, 5}).text, "nein");
    EXPECT_EQ(cells.count({1, 7}), 0u) << "nothing spills into another column";
  }
}
