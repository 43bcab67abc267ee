/*
 * Writes recordings as a table for spreadsheets through SafeFileWriter, so the target changes only
 * when every row is written. The separator and decimal mark come from the locale's radix
 * character, or from its language code when the locale cannot be loaded. The recording's day-first
 * start text is parsed into seconds and rewritten for each row as an ISO-style clock time. Each
 * row is built straight into space reserved in the writer's buffer, and every recording gets its
 * own precomputed row ending.
 */
#include "SpreadsheetExport.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Calendar.h"
#include "CsvExport.h"
#include "FileErrors.h"

namespace {

using calendar::CivilFromDays;
using calendar::DaysFromCivil;

// A name matches only when its first two letters are listed and are followed by '_', '.' or the
// end, so "de_DE.UTF-8" and "de" match but "C" and "den" do not.
bool LanguageWritesDecimalComma(const char* name) {
  static const char* const COMMA[] = {"de", "fr", "it", "es", "nl", "pt", "pl", "cs", "da", "sv", "fi", "nb", "ru"};
  for (const char* lang : COMMA)
    if (std::strncmp(name, lang, 2) == 0 && (name[2] == '_' || name[2] == '.' || name[2] == '\0')) return true;
  return false;
}

// The first non-empty value wins, in the same order of precedence the C library uses for the
// numeric category; "C" when none is set.
const char* EnvironmentLocale() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "C";
}

// The fixed-point text with `decimal` for its mark.
inline char* Number(char* p, float v, int decimals, char decimal) {
  // The output has a '.' exactly decimals+1 characters before its end, for example "12.50" with 2
  // decimals, and only that mark is swapped. Non-finite values are skipped because their text has
  // no mark.
  char* end = FormatFixed(p, v, decimals);
  if (decimals > 0 && decimal != '.' && std::isfinite(v)) end[-decimals - 1] = decimal;
  return end;
}

// "YYYY-MM-DD HH:MM:SS" of seconds since 1970, 19 characters.
void FormatClock(char* out, int64_t seconds) {
  // Floor division, so negative seconds land on the day before: -1 gives day -1 with 86399 seconds
  // left, that is 1969-12-31 23:59:59.
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) rest += 86400, --days;
  int64_t y;
  int m, d;
  CivilFromDays(days, y, m, d);
  auto two = [](char* p, int64_t v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  // Folds the year into 0..9999 so it always fills four characters; year -1 prints as 9999.
  const int64_t year = (y % 10000 + 10000) % 10000;
  two(out, year / 100);
  two(out + 2, year);
  out[4] = '-';
  two(out + 5, m);
  out[7] = '-';
  two(out + 8, d);
  out[10] = ' ';
  two(out + 11, rest / 3600);
  out[13] = ':';
  two(out + 14, rest / 60 % 60);
  out[16] = ':';
  two(out + 17, rest % 60);
}

// Only "litres or not" and "bar or not" are compared, so two different non-litre units count as
// the same. parts must not be empty, which both callers check first.
bool SameUnits(const std::vector<SpreadsheetPart>& parts) {
  for (const SpreadsheetPart& p : parts)
    if ((p.rec->GetFlowUnitLitres() == 1) != (parts[0].rec->GetFlowUnitLitres() == 1) ||
        (p.rec->GetPressureUnit() == 'b') != (parts[0].rec->GetPressureUnit() == 'b'))
      return false;
  return true;
}

}  // namespace

SpreadsheetStyle SpreadsheetStyleForDecimal(char decimal) {
  // With a decimal comma the fields are split by ';' so that a comma inside a number is not read
  // as a separator.
  return decimal == ',' ? SpreadsheetStyle{';', ','} : SpreadsheetStyle{',', '.'};
}

SpreadsheetStyle SpreadsheetStyleForLocale(const char* localeName) {
  // An empty name makes newlocale read the environment. A null result means the locale is not
  // installed, and only the language is guessed from its name.
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char decimal = radix && radix[0] == ',' ? ',' : '.';
    freelocale(loc);
    return SpreadsheetStyleForDecimal(decimal);
  }
  // A locale that is not generated here still names its language.
  return SpreadsheetStyleForDecimal(LanguageWritesDecimalComma(*localeName ? localeName : EnvironmentLocale()) ? ','
                                                                                                               : '.');
}

bool ParseRecordingStart(const std::string& dateTime, int64_t& seconds) {
  int d, m, y, hh, mm, ss, used = 0;
  // %n must count the whole string, so "9/03/2016 8:05:30x" is refused.
  if (std::sscanf(dateTime.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &d, &m, &y, &hh, &mm, &ss, &used) != 6 ||
      static_cast<size_t>(used) != dateTime.size())
    return false;
  static constexpr int DAYS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February allows 29 in the table, and the leap rule then refuses 29/02 in years such as 1900.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DAYS[m - 1] || (m == 2 && d == 29 && !leap) || hh < 0 || hh > 23 ||
      mm < 0 || mm > 59 || ss < 0 || ss > 59)
    return false;
  seconds = DaysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60 + ss;
  return true;
}

std::string RecordingStartText(int64_t seconds) {
  int64_t days = seconds / 86400, rest = seconds % 86400;
  if (rest < 0) rest += 86400, --days;
  int64_t y;
  int m, d;
  CivilFromDays(days, y, m, d);
  char text[48];
  // Day and hour are written without padding, as in "9/03/2016 8:05:30", so a parsed start prints
  // back in the same form.
  std::snprintf(text, sizeof text, "%d/%02d/%04lld %d:%02d:%02d", d, m, static_cast<long long>(y),
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return text;
}

std::vector<std::string> SpreadsheetHeading(const std::vector<SpreadsheetPart>& parts) {
  // With no parts the heading keeps litres and bar in the names and adds no unit columns.
  const bool same = parts.empty() || SameUnits(parts);
  auto unit = [&](const char* name, const char* u) { return same ? std::string(name) + " (" + u + ")" : name; };
  const Storage* first = parts.empty() ? nullptr : parts[0].rec;
  const int32_t flow = first ? first->GetFlowUnitLitres() : 1;
  const char pressure = first ? first->GetPressureUnit() : 'b';
  std::vector<std::string> names = {"Datum und Uhrzeit",
                                    "Zeit (s)",
                                    unit("Durchfluss", CsvFlowUnit(flow)),
                                    unit("Volumen", CsvVolumeUnit(flow)),
                                    unit("Druck", CsvPressureUnit(pressure)),
                                    "Geglättet",  // not translated: files are German
                                    "Aufnahme"};
  if (!same) names.insert(names.end(), {"Einheit Durchfluss", "Einheit Druck"});
  return names;
}

FileWriteResult WriteSpreadsheetFile(const std::string& path, const std::vector<SpreadsheetPart>& parts,
                                     SpreadsheetStyle style) {
  FileWriteResult result;
  SafeFileWriter out(path);
  if (!out.Ok()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  const char sep = style.separator;
  const char dec = style.decimal;
  // Names after the first in quotes: a spreadsheet that guesses the separator takes the
  // character before a quote. No row starts with one (the title, which may need quotes,
  // comes last), so that guess is never misled by a data row.
  std::string heading = "\xEF\xBB\xBF";
  for (const std::string& name : SpreadsheetHeading(parts)) {
    // The first name has no quotes and follows the three byte-order-mark bytes, which is why the
    // size is compared with 3.
    if (heading.size() > 3)
      heading += sep + ('"' + name + '"');
    else
      heading += name;
  }
  out.Write(heading + "\r\n");
  const bool same = parts.empty() || SameUnits(parts);

  for (const SpreadsheetPart& part : parts) {
    const Storage& rec = *part.rec;
    // What every row of the recording ends with, made once.
    std::string suffix =
        std::string(1, sep) + (part.smoothed ? "ja" : "nein") + sep + CsvField(rec.GetTitle(), sep, true);
    if (!same)
      suffix +=
          std::string(1, sep) + CsvFlowUnit(rec.GetFlowUnitLitres()) + sep + CsvPressureUnit(rec.GetPressureUnit());
    suffix += "\r\n";
    // The reservation below holds 4096 bytes for the ending plus 32 for the clock text (up to 21
    // characters) and four separators. Any longer ending goes through Write.
    const bool longSuffix = suffix.size() > 4096;  // beyond what one reservation holds
    int64_t start = 0;
    const bool clock = ParseRecordingStart(rec.GetDateTime(), start);
    const bool tenths = rec.GetIntervalMs() % 1000 != 0;
    // The clock text is rebuilt only when the second changes, since many rows fall within one
    // second.
    int64_t shownSecond = INT64_MIN;
    char clockText[20] = {};

    const int n = rec.GetSampleCount();
    const float* time = rec.GetTime().data();
    // The series as shown: smoothed while the filter is on, as the row says.
    rec.MakeShown(true, true, true);  // with the filter on: the three copies in one pass
    const float* flow = rec.ShownFlow().data();
    const float* pressure = rec.ShownPressure().data();
    const float* volume = rec.ShownVolume().data();
    for (int i = 0; i < n; ++i) {
      const float t = time[i];
      // A NaN time fails both comparisons and is skipped.
      if (!(t >= part.fromS && t <= part.toS)) continue;
      char* p = out.Reserve(4096 + 32 + 4 * FIXED_MAX_CHARS);
      // The 1e12 bound keeps the llround result far inside int64. A negative value rounds down: -3
      // tenths gives second start-1 and digit 7, which is 0.7 into the previous second.
      if (clock && std::isfinite(t) && std::fabs(t) < 1e12f) {
        const int64_t tenthsFromStart = std::llround(static_cast<double>(t) * 10.0);
        const int64_t second = start + (tenthsFromStart >= 0 ? tenthsFromStart / 10 : -((-tenthsFromStart + 9) / 10));
        if (second != shownSecond) {
          FormatClock(clockText, second);
          shownSecond = second;
        }
        std::memcpy(p, clockText, 19);
        p += 19;
        // Tenths are shown only when the recording interval is not a whole number of seconds.
        if (tenths) {
          *p++ = dec;
          *p++ = static_cast<char>('0' + (tenthsFromStart % 10 + 10) % 10);
        }
      }
      *p++ = sep;
      p = Number(p, t, 2, dec);
      *p++ = sep;
      p = Number(p, flow[i], 2, dec);
      *p++ = sep;
      p = Number(p, volume[i], 3, dec);
      *p++ = sep;
      p = Number(p, pressure[i], 2, dec);
      if (longSuffix) {
        // The row is committed before Write, because Write may flush the buffer that p points
        // into.
        out.Commit(p);
        out.Write(suffix);
        continue;
      }
      std::memcpy(p, suffix.data(), suffix.size());
      out.Commit(p + suffix.size());
    }
  }
  // On failure the old file stays, and the message is built from the first error's number.
  if (!out.Finish()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  result.ok = true;
  return result;
}
