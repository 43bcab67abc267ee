/*
 * Turns a recording's stored fields into the texts the list and plot show. Date and time come from
 * splitting m_dateTime with i18n::RecordingDateTime, and the program's own titles are translated.
 * A duration is the sample count times the interval, shown as a clock. A measured value is
 * fixed-point text that loses decimals until it fits the given number of cells.
 */
#include "RecordingListText.h"

#include "i18n/DateText.h"
#include "i18n/TrNoop.h"

#include <cmath>
#include <cstdio>

std::string ListDateText(const std::string& dateTime) { return i18n::RecordingDateTime(dateTime).first; }

std::string ListTimeText(const std::string& dateTime) { return i18n::RecordingDateTime(dateTime).second; }

std::string ShownDateTime(const std::string& dateTime) {
  // With no date style active the stored text comes back unchanged; otherwise date and time are
  // joined again with a blank, or the date stands alone when there is no time part.
  if (!i18n::CurrentDateStyle().Active()) return dateTime;
  const auto [date, time] = i18n::RecordingDateTime(dateTime);
  return time.empty() ? date : date + " " + time;
}

std::string ShownTitle(const std::string& title) {
  // Only a title exactly equal to one of the two program-given titles goes through CoreTr; any
  // other comes back as written.
  for (const char* given : {TrNoop("Speicher"), TrNoop("Verbunden")})
    if (title == given) return CoreTr(given);
  return title;
}

std::string DurationText(int64_t sampleCount, int32_t intervalMs) {
  // Example: 7200 samples at 500 ms give 3600 s, so "01:00:00"; 90000 s give days 1 and hours 25 %
  // 24 = 1, so "1 T 01:00:00". A fractional second is truncated, and a product of zero or below
  // becomes 0, "00:00".
  const double seconds = std::trunc(static_cast<double>(sampleCount) * intervalMs / 1000.0);
  // Both factors fit 32 bits, so the product is exact in an int64 range.
  const int64_t s = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  const long long days = static_cast<long long>(s / 86400);
  const int hours = static_cast<int>(s / 3600 % 24);
  const int minutes = static_cast<int>(s / 60 % 60);
  const int secs = static_cast<int>(s % 60);
  char buf[16];
  if (hours != 0 || days != 0)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, secs);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
  // A recording of a day or more shows its days, so 25 hours do not read as one.
  if (days != 0) return CoreTrF("%lld T %s", days, buf);
  return buf;
}

std::string MeasuredText(double value, int decimals, int digits) {
  if (!std::isfinite(value)) return {};
  // d starts at decimals (a negative one counts as 0) and drops by one while the text has more
  // cells than digits. At d == 0 the text is returned whatever its length. Example: 12345.67 with
  // 2 decimals and 6 digits gives "12345.67" (7 cells), then "12345.7" (6 cells), which is
  // returned.
  for (int d = decimals < 0 ? 0 : decimals;; --d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", d, value);
    std::string text = buf;
    for (char& c : text)
      if (c == ',') c = '.';  // whatever the C library's locale says
    // A text of only '-', '0' and '.' that starts with '-' is a negative value rounded to zero, so
    // its sign goes.
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);  // no "-0.0"
    // Cells count every character but the point, so a minus sign takes a cell.
    const size_t cells = text.size() - (text.find('.') != std::string::npos ? 1 : 0);
    if (cells <= static_cast<size_t>(digits) || d == 0) return text;
  }
}

std::string DurationText(const Storage& rec) { return DurationText(rec.GetSampleCount(), rec.GetIntervalMs()); }

std::string VolumeText(const Storage& rec) {
  // An empty record formats 0.0, giving "0.0".
  return MeasuredText(rec.GetSampleCount() > 0 ? rec.GetLastSample().volume : 0.0, VOLUME_DECIMALS);
}

std::string VolumeColumnHeading(int32_t flowUnitLitres) {
  return flowUnitLitres == 1 ? TrNoop("Volumen (L)") : TrNoop("Volumen (G)");
}
