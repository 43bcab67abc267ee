/*
 * Formats dates and times in the desktop's locale style through a small strftime-like expander
 * that accepts only the conversions short date and time formats use. DesktopDateStyle picks a
 * locale from the environment and takes that locale's own date and time formats when both expand;
 * otherwise it falls back by language. SetDateStyle stores the result in g_style, which
 * RecordingDateTime reads to turn a stored "dd/mm/yyyy hh:mm:ss" text into that style; text that
 * doesn't parse comes back split at its first blank.
 */
#include "i18n/DateText.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace i18n {

namespace {

DateStyle g_style;

// Zero-pads to at least width digits, so Number(7, 2) gives "07" and Number(2026, 4) gives "2026";
// wider values are not cut.
std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// The conversions a short date or time format uses; false on any other.
bool Expand(const std::string& format, int y, int mo, int d, int h, int mi, int s, std::string& out) {
  // Output is appended to out, so after a false return out holds a partial text and callers throw
  // it away.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // A lone '%' at the end rejects the format.
    if (++i >= format.size()) return false;
    // The shorthands for what they stand for.
    static const std::pair<char, const char*> SHORTHANDS[] = {
        {'D', "%m/%d/%y"}, {'F', "%Y-%m-%d"}, {'T', "%H:%M:%S"}, {'R', "%H:%M"}, {'r', "%I:%M:%S %p"}};
    // Shorthands expand through this same function, so "%r" at 23:59:59 gives "11:59:59 PM".
    const auto shorthand = std::find_if(std::begin(SHORTHANDS), std::end(SHORTHANDS),
                                        [&](const auto& entry) { return entry.first == format[i]; });
    if (shorthand != std::end(SHORTHANDS)) {
      if (!Expand(shorthand->second, y, mo, d, h, mi, s, out)) return false;
      continue;
    }
    switch (format[i]) {
      case 'd':
        out += Number(d, 2);
        break;
      case 'e':
        // A blank pads a one-digit day: 7 gives " 7".
        out += d < 10 ? " " + Number(d, 1) : Number(d, 2);
        break;
      case 'm':
        out += Number(mo, 2);
        break;
      case 'Y':
        out += Number(y, 4);
        break;
      case 'y':
        out += Number(y % 100, 2);
        break;
      case 'H':
        out += Number(h, 2);
        break;
      case 'I':
        // The 12-hour clock maps 0 and 12 to 12, so hour 23 gives "11" and hour 0 gives "12".
        out += Number(h % 12 == 0 ? 12 : h % 12, 2);
        break;
      case 'M':
        out += Number(mi, 2);
        break;
      case 'S':
        out += Number(s, 2);
        break;
      case 'p':
        // Always English AM or PM, whatever the locale.
        out += h < 12 ? "AM" : "PM";
        break;
      case '%':
        out += '%';
        break;
      default:
        // Any other conversion, such as a month name, rejects the whole format, and the caller
        // falls back.
        return false;
    }
  }
  return true;
}

bool Usable(const std::string& format) {
  std::string ignored;
  // Trial expansion on sample values; an empty format is refused because it would show nothing.
  return !format.empty() && Expand(format, 2026, 12, 31, 23, 59, 59, ignored);
}

// Reads at most maxDigits digits from at and advances at past them; no sign. "123" with maxDigits
// 2 gives 12 and leaves at on the '3'. False when no digit is there.
bool ReadNumber(const std::string& text, size_t& at, int maxDigits, int& value) {
  const size_t start = at;
  value = 0;
  while (at < text.size() && at - start < static_cast<size_t>(maxDigits) && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + (text[at++] - '0');
  return at > start;
}

bool Expect(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::pair<std::string, std::string> SystemLocaleFormats(const std::string& locale) {
  // Only LC_TIME is loaded; an unknown locale gives two empty strings, which Usable refuses.
  locale_t loc = newlocale(LC_TIME_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
  if (!loc) return {};
  // Both texts are copied into strings before freelocale, since nl_langinfo_l's result belongs to
  // loc.
  std::pair<std::string, std::string> formats{nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc)};
  freelocale(loc);
  return formats;
}

DateStyle DesktopDateStyle(const std::function<const char*(const char*)>& env, const LocaleFormats& formats) {
  std::string locale;
  // The first non-empty of LC_ALL, LC_TIME and LANG wins, in POSIX precedence order.
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = env(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Codeset and modifier are dropped: "de_DE.UTF-8@euro" becomes "de_DE".
  const std::string bare = locale.substr(0, locale.find_first_of(".@"));
  if (bare.empty() || bare == "C" || bare == "POSIX") return {};
  DateStyle style;
  const auto own = formats(locale);
  if (Usable(own.first) && Usable(own.second)) {
    style.date = own.first;
    style.time = own.second;
    return style;
  }
  // The language is the part before '_': "de_AT" gives "de". en_US gets a 12-hour clock, other
  // English locales day/month/two-digit year, and all others ISO dates.
  const std::string language = bare.substr(0, bare.find('_'));
  if (language == "de") {
    style = {"%d.%m.%Y", "%H:%M:%S"};
  } else if (bare == "en_US") {
    style = {"%m/%d/%Y", "%r"};
  } else if (language == "en") {
    style = {"%d/%m/%y", "%H:%M:%S"};
  } else {
    style = {"%Y-%m-%d", "%H:%M:%S"};
  }
  return style;
}

void SetDateStyle(const DateStyle& style) { g_style = style; }
const DateStyle& CurrentDateStyle() { return g_style; }

std::string FormatDate(const DateStyle& style, int year, int month, int day) {
  std::string out;
  return Expand(style.date, year, month, day, 0, 0, 0, out) ? out : std::string();
}

std::string FormatTime(const DateStyle& style, int hour, int minute, int second) {
  std::string out;
  // Time formats get a fixed date and date formats a zero time, so a format mixing both still
  // expands.
  return Expand(style.time, 2000, 1, 1, hour, minute, second, out) ? out : std::string();
}

std::pair<std::string, std::string> RecordingDateTime(const std::string& stored) {
  // The fallback split: "01/02/2026 10:00:00" gives "01/02/2026" and "10:00:00"; text without a
  // blank gives all of it and an empty time.
  const size_t blank = stored.find(' ');
  std::pair<std::string, std::string> written{stored.substr(0, blank),
                                              blank == std::string::npos ? std::string() : stored.substr(blank + 1)};
  const DateStyle& style = CurrentDateStyle();
  if (!style.Active()) return written;
  size_t at = 0;
  int d, mo, y, h, mi, s;
  // Only the exact stored shape parses, and the whole text must be used, so trailing text keeps
  // the written split.
  const bool read = ReadNumber(stored, at, 2, d) && Expect(stored, at, '/') && ReadNumber(stored, at, 2, mo) &&
                    Expect(stored, at, '/') && ReadNumber(stored, at, 4, y) && Expect(stored, at, ' ') &&
                    ReadNumber(stored, at, 2, h) && Expect(stored, at, ':') && ReadNumber(stored, at, 2, mi) &&
                    Expect(stored, at, ':') && ReadNumber(stored, at, 2, s) && at == stored.size();
  // Second 60 is accepted. The day is not checked against its month, so 31/02 passes, and any
  // four-digit year passes.
  if (!read || d < 1 || d > 31 || mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 60) return written;
  return {FormatDate(style, y, mo, d), FormatTime(style, h, mi, s)};
}

}  // namespace i18n
