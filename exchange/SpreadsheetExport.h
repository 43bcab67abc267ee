// Recordings as a table a spreadsheet opens with numbers and date-times in their cells:
// UTF-8 with a byte order mark, the desktop's separator and decimal mark, one heading row,
// full precision, every text protected as a CSV field.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "SafeFile.h"
#include "Storage.h"

struct SpreadsheetStyle {
  char separator = ',';
  char decimal = '.';
};

// ';' and a decimal comma where the numbers of the locale have one (German and most of
// Europe), ',' and a point otherwise. `localeName` as setlocale takes it; "" asks the
// environment (LC_ALL, LC_NUMERIC, LANG), as the desktop does.
SpreadsheetStyle SpreadsheetStyleForLocale(const char* localeName = "");
// The style for a decimal mark chosen by the user ('.' or ',').
SpreadsheetStyle SpreadsheetStyleForDecimal(char decimal);

// One recording, or the part of it between two times, as it goes into the table.
struct SpreadsheetPart {
  const Storage* rec = nullptr;
  // Whether the series in rec are the moving average rather than the measured values: the
  // caller knows what it hands over.
  bool smoothed = false;
  // The samples from fromS to toS seconds after the start (the plot's visible span); all by
  // default.
  double fromS = -std::numeric_limits<double>::infinity();
  double toS = std::numeric_limits<double>::infinity();
};

// m_dateTime ("9/03/2016 8:05:30", day first) as seconds since 1970-01-01 00:00:00 of the
// same clock (no time zone: the logger's clock is shown as it ran); false when it is not
// such a date and time.
bool ParseRecordingStart(const std::string& dateTime, int64_t& seconds);
// The other way: seconds since 1970 written as m_dateTime is ("9/03/2016 8:05:30").
std::string RecordingStartText(int64_t seconds);

// The heading row's names: "Datum und Uhrzeit", "Zeit (s)", "Durchfluss (L/min)", ...,
// "Geglättet", "Aufnahme". When the parts differ in their units the unit names leave the
// heading for two columns of their own at the end.
std::vector<std::string> SpreadsheetHeading(const std::vector<SpreadsheetPart>& parts);

// Writes the heading and one row per sample of every part, in order: the clock time
// ("2016-03-09 08:05:30", tenths when the interval has them; empty when the start cannot be
// read), seconds from the start, flow and pressure to 0.01, volume to 0.001, whether the
// values are smoothed ("ja"/"nein") and the recording's title (line breaks kept, in
// quotes). The file is replaced only when all of it was written.
FileWriteResult WriteSpreadsheetFile(const std::string& path, const std::vector<SpreadsheetPart>& parts,
                                     SpreadsheetStyle style);
