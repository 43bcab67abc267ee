#pragma once
// Dates and times of day in the desktop's own short form (LC_ALL, LC_TIME, LANG), one helper
// for every place the window shows one: the recording list, the plot's title, the settings
// clock's calibration line. Without a desktop language (C, POSIX, nothing set) nothing is
// rewritten: the texts stay as the logger and the work file hold them. Files never use it.
#include <functional>
#include <string>
#include <utility>

namespace i18n {

// strftime-style formats of a short date and a time of day (%d %e %m %Y %y %H %I %M %S %p and
// the shorthands %D %F %T %R %r); empty when the texts stay as written.
struct DateStyle {
  std::string date, time;
  bool Active() const { return !date.empty() && !time.empty(); }
};

// The locale's own formats, when the machine has the locale: {D_FMT, T_FMT}, or empty.
using LocaleFormats = std::function<std::pair<std::string, std::string>(const std::string& locale)>;
std::pair<std::string, std::string> SystemLocaleFormats(const std::string& locale);

// The style the environment asks for: the locale's own formats where the machine has them,
// else those of the language and region (German 31.12.2026 23:59:59, US English 12/31/2026
// 11:59:59 PM, other English 31/12/26 23:59:59, any other language 2026-12-31 23:59:59).
DateStyle DesktopDateStyle(const std::function<const char*(const char*)>& env,
                           const LocaleFormats& formats = SystemLocaleFormats);

// The process's style (set once at start; inactive until then).
void SetDateStyle(const DateStyle& style);
const DateStyle& CurrentDateStyle();

// One date or time in a style; "" for a style without formats.
std::string FormatDate(const DateStyle& style, int year, int month, int day);
std::string FormatTime(const DateStyle& style, int hour, int minute, int second);

// A recording's start as stored ("D/M/YYYY H:MM:SS", as the logger and live reading write it):
// date and time of day in the current style; with an inactive style, or a text that does not
// read as such a date, the part before the first blank and the rest, as written.
std::pair<std::string, std::string> RecordingDateTime(const std::string& stored);

}  // namespace i18n
