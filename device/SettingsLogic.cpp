/*
 * Applies the settings dialog's rules and turns what the user typed into what the logger gets. The
 * interval, clock and date helpers convert between the logger's bytes and the dialog's numbers and
 * texts. CheckThresholds and PlanSettingsSend share the same parsing, order and delay checks. Both
 * return notices in the order they should be shown, and set send only when every check passes.
 * PlanSettingsSend starts from the block read just before the send and replaces only what the user
 * edited. PartialSendText tells the user how far a planned send got.
 */
#include "device/SettingsLogic.h"

#include "device/SettingsBlock.h"

#include <cstdio>
#include <cstdlib>

// Only 1 to 158 step up: 158 becomes 159, while 159 (the top), 0 and negative values stay as they
// are.
int IntervalUp(int tenths) {
  return tenths > 0 && tenths < INTERVAL_MAX_TENTHS ? tenths + 1 : tenths;
}

// Steps down only from 2 to 159, so 1 stays at the bottom and values above 159 are left alone.
int IntervalDown(int tenths) {
  return tenths > INTERVAL_MIN_TENTHS && tenths <= INTERVAL_MAX_TENTHS ? tenths - 1 : tenths;
}

std::string IntervalText(int tenths) {
  char text[24];
  // The sign is written apart because -5 / 10 is 0 in C++: -5 gives "-0.5", 15 gives "1.5".
  std::snprintf(text, sizeof text, "%s%d.%d", tenths < 0 ? "-" : "", std::abs(tenths) / 10,
                std::abs(tenths) % 10);
  return text;
}

int64_t DelaySeconds(int intervalTenths, uint16_t samples) {
  // Integer division truncates: interval 15 with 40 samples gives 60 seconds, with 3 samples 45 /
  // 10 = 4 seconds.
  return static_cast<int64_t>(intervalTenths) * samples / 10;
}

// Wraps within the unit. Minutes at decoded value 59 step up to 0, and hours at 0 step down to 23.
// A decoded value already above the limit is returned untouched, so an unreadable byte is not
// rewritten.
uint8_t SpinClockByte(uint8_t byte, ClockUnit unit, bool up) {
  const int limit = unit == ClockUnit::Hours ? 23 : 59;
  int v = DecodeBcd(byte);
  if (v > limit) return byte;
  v += up ? 1 : -1;
  if (v > limit) v = 0;
  if (v < 0) v = limit;
  return EncodeBcd(v);
}

static std::string Hex(unsigned value, bool twoDigits = false) {
  char text[8];
  std::snprintf(text, sizeof text, twoDigits ? "%02x" : "%x", value);
  return text;
}

// The byte's low bits are printed as hexadecimal, so BCD 0x23 shows as "23". Minutes use two
// digits, so 0x05 shows "05".
std::string HoursText(uint8_t hoursByte) { return Hex(hoursByte & 0x3F); }
std::string MinutesText(uint8_t minutesByte) { return Hex(minutesByte & 0x7F, true); }
std::string SecondsText(uint8_t secondsByte) { return Hex(secondsByte & 0x7F); }

// Both nibbles must be decimal digits; 0x1A is refused.
static bool IsBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0x0F) <= 9; }

// month must be 1 to 12, as it indexes the table. 2000 is a leap year and 2100 is not.
int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

std::optional<CivilDate> DateFromBcd(uint8_t day, uint8_t month, uint8_t year) {
  // Non-BCD bytes are refused before decoding, so 0x1A never becomes a day.
  if (!IsBcd(day) || !IsBcd(month) || !IsBcd(year)) return std::nullopt;
  CivilDate date{2000 + DecodeBcd(year), DecodeBcd(month), DecodeBcd(day)};
  if (date.month < 1 || date.month > 12) return std::nullopt;
  // Checks against the real month length, so day 0x31 in month 0x02 gives nothing.
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

bool BcdFromDate(const CivilDate& date, uint8_t out[3]) {
  // Only the year is checked against the calendar range; the day is bounded by 1 to 31, not by the
  // month's length.
  if (date.year < CLOCK_FIRST_YEAR || date.year > CLOCK_LAST_YEAR) return false;
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return false;
  out[0] = EncodeBcd(date.day);
  out[1] = EncodeBcd(date.month);
  out[2] = EncodeBcd(date.year - 2000);
  return true;
}

// "  +12 " gives 12, "-0" gives 0, while "", "+", "12a", "-3" and "65536" give nothing.
std::optional<uint16_t> ParseFieldNumber(const std::string& text) {
  size_t i = 0, end = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < end && blank(text[i])) ++i;
  while (end > i && blank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return std::nullopt;
  long value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Checked per digit, so a long run of digits stops before the long can overflow.
    if (value > 0xFFFF) return std::nullopt;  // would not fit the logger's field
  }
  if (negative && value != 0) return std::nullopt;
  return static_cast<uint16_t>(value);
}

namespace {

// Thresholds above this only warn; the values are still sent.
constexpr int THRESHOLD_WARN_ABOVE = 2000;
// Above this many samples a delay warns; above 0xFFFF it is refused.
constexpr int DELAY_WARN_ABOVE = 4000;  // samples

// Warnings carry the common caption. A retype notice uses the bad text itself as its caption
// instead.
Notice Message(const char* text) { return {text, settings_text::MESSAGE_CAPTION}; }

}  // namespace

ThresholdCheck CheckThresholds(const std::string& flowOnText, const std::string& flowOnDelayText,
                               const std::string& flowOffText, const std::string& flowOffDelayText,
                               int intervalTenths) {
  ThresholdCheck check;
  // Parsed in this order; the first bad text is named in the caption.
  const std::string* texts[4] = {&flowOnText, &flowOffText, &flowOnDelayText, &flowOffDelayText};
  uint16_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const auto value = ParseFieldNumber(*texts[i]);
    if (!value) {
      check.notices.push_back({settings_text::RETYPE_VALUE, *texts[i]});
      return check;
    }
    values[i] = *value;
  }
  const uint16_t flowOn = values[0], flowOff = values[1];
  const uint16_t onSeconds = values[2], offSeconds = values[3];

  // Both thresholds may warn, giving two notices before any refusal.
  if (flowOn > THRESHOLD_WARN_ABOVE) check.notices.push_back(Message(settings_text::THRESHOLD_TOO_HIGH));
  if (flowOff > THRESHOLD_WARN_ABOVE) check.notices.push_back(Message(settings_text::THRESHOLD_TOO_HIGH));
  if (flowOff > flowOn) {
    check.notices.push_back(Message(settings_text::START_ABOVE_END));
    return check;
  }
  // send stays false, so nothing of this step is sent without a positive interval.
  if (intervalTenths <= 0) return check;  // no interval to count samples in
  // Whole seconds truncate: an interval of 25 tenths needs delays of at least 2 seconds, so 1 is
  // refused.
  const int wholeSeconds = intervalTenths / 10;
  if (offSeconds < wholeSeconds || onSeconds < wholeSeconds) {
    check.notices.push_back(Message(settings_text::DELAY_BELOW_INTERVAL));
    return check;
  }

  // A delay whose sample count does not fit the logger's 16-bit field would reach it cut
  // to a short, wrong delay: it is refused instead of being warned about and sent.
  const int64_t samples[2] = {int64_t{onSeconds} * 10 / intervalTenths,
                              int64_t{offSeconds} * 10 / intervalTenths};
  // A warning for the on-delay may already be queued when the off-delay is refused, so the refusal
  // comes last.
  for (int64_t n : samples) {
    if (n > 0xFFFF) {
      check.notices.push_back(Message(settings_text::DELAY_TOO_HIGH));
      return check;
    }
    if (n > DELAY_WARN_ABOVE) check.notices.push_back(Message(settings_text::DELAY_TOO_HIGH));
  }

  check.send = true;
  check.flowOn = flowOn;
  check.flowOff = flowOff;
  check.flowOnDelay = static_cast<uint16_t>(samples[0]);
  check.flowOffDelay = static_cast<uint16_t>(samples[1]);
  // The seconds are recomputed from the truncated samples: 7 seconds at interval 15 gives 4
  // samples, and 4 * 15 / 10 = 6 seconds.
  check.flowOnDelaySeconds = DelaySeconds(intervalTenths, check.flowOnDelay);
  check.flowOffDelaySeconds = DelaySeconds(intervalTenths, check.flowOffDelay);
  return check;
}

namespace {

std::string StepName(SettingsStep step) {
  switch (step) {
    case SettingsStep::RateAndUnit:
      return CoreTr("Abtastrate und Druckeinheit");
    case SettingsStep::Time:
      return CoreTr("Uhrzeit");
    case SettingsStep::Date:
      return CoreTr("Datum");
    case SettingsStep::FlowOn:
      return CoreTr("Einschaltbedingung");
    case SettingsStep::FlowOff:
      return CoreTr("Ausschaltbedingung");
    case SettingsStep::AutoLogging:
      return CoreTr("automatische Datenlogfunktion");
  }
  return "";
}

const char* StepFailureText(SettingsStep step) {
  switch (step) {
    case SettingsStep::RateAndUnit:
      return settings_text::RATE_FAILED;
    case SettingsStep::Time:
    case SettingsStep::Date:
      return settings_text::CLOCK_FAILED;
    case SettingsStep::FlowOn:
    case SettingsStep::FlowOff:
      return settings_text::THRESHOLD_FAILED;
    case SettingsStep::AutoLogging:
      return settings_text::AUTO_LOGGING_FAILED;
  }
  return "";
}

std::string NameList(const std::vector<SettingsStep>& steps) {
  // Names an empty group with its own word rather than leaving the text blank.
  if (steps.empty()) return CoreTr("nichts");
  std::string out;
  for (SettingsStep step : steps) out += (out.empty() ? "" : ", ") + StepName(step);
  return out;
}

}  // namespace

// Steps before failed count as sent; failed and every later step count as not sent. A failed step
// missing from steps leaves all of them in the sent group.
std::string PartialSendText(const std::vector<SettingsStep>& steps, SettingsStep failed, bool readBack) {
  std::vector<SettingsStep> sent, notSent;
  bool reached = true;
  for (SettingsStep step : steps) {
    if (step == failed) reached = false;
    (reached ? sent : notSent).push_back(step);
  }
  std::string text = CoreTr(StepFailureText(failed));
  text += CoreTrF("\n\nÜbertragen: %s.\nNicht übertragen: %s.\n\n", NameList(sent).c_str(), NameList(notSent).c_str());
  text += readBack ? CoreTr("Der Dialog zeigt jetzt die Einstellungen, die der Logger tatsächlich hat.")
                   : CoreTr(
                         "Die Einstellungen des Loggers konnten nicht zurückgelesen werden: "
                         "USB-Kabelverbindung überprüfen.");
  return text;
}

SettingsPlan PlanSettingsSend(const SettingsBlock& held, const SettingsEdits& edits) {
  SettingsPlan plan;
  // Each setting starts from the held block and is replaced only where the user edited it.
  plan.rateWord = edits.rateWord.value_or(held.rateWord());
  plan.pressureUnit = edits.pressureUnit.value_or(held.pressureUnit());
  plan.flowOn = held.flowOnThreshold();
  plan.flowOnDelay = held.flowOnDelay();
  plan.flowOff = held.flowOffThreshold();
  plan.flowOffDelay = held.flowOffDelay();
  plan.autoLogging = edits.autoLogging.value_or(held.autoLogging());
  if (edits.clockTime) plan.clockTime = *edits.clockTime;
  if (edits.clockDate) plan.clockDate = *edits.clockDate;
  const int tenths = IntervalTenths(plan.rateWord);

  // Only what the user typed is checked and converted; what stays as the logger holds it
  // was accepted when it was set, and its sample count goes back unchanged.
  const bool thresholds = edits.flowOn || edits.flowOff || edits.flowOnDelay || edits.flowOffDelay;
  if (thresholds) {
    const std::optional<std::string>* texts[4] = {&edits.flowOn, &edits.flowOff, &edits.flowOnDelay,
                                                  &edits.flowOffDelay};
    // Thresholds default to the held values so the order check can compare an edited value with an
    // untouched one. The delay slots are read only when their text was edited.
    uint16_t values[4] = {plan.flowOn, plan.flowOff, 0, 0};
    for (int i = 0; i < 4; ++i) {
      if (!*texts[i]) continue;
      const auto value = ParseFieldNumber(**texts[i]);
      if (!value) {
        plan.notices.push_back({settings_text::RETYPE_VALUE, **texts[i]});
        return plan;
      }
      values[i] = *value;
    }
    plan.flowOn = values[0];
    plan.flowOff = values[1];
    // Only edited thresholds warn, so a held high value does not warn again on every send.
    if (edits.flowOn && plan.flowOn > THRESHOLD_WARN_ABOVE) plan.notices.push_back(Message(settings_text::THRESHOLD_TOO_HIGH));
    if (edits.flowOff && plan.flowOff > THRESHOLD_WARN_ABOVE) plan.notices.push_back(Message(settings_text::THRESHOLD_TOO_HIGH));
    if (plan.flowOff > plan.flowOn) {
      plan.notices.push_back(Message(settings_text::START_ABOVE_END));
      return plan;
    }
    // Uses the new interval from plan.rateWord, since the delays will be counted in it.
    const int wholeSeconds = tenths / 10;
    if ((edits.flowOnDelay && values[2] < wholeSeconds) || (edits.flowOffDelay && values[3] < wholeSeconds)) {
      plan.notices.push_back(Message(settings_text::DELAY_BELOW_INTERVAL));
      return plan;
    }
    uint16_t* delays[2] = {&plan.flowOnDelay, &plan.flowOffDelay};
    for (int i = 0; i < 2; ++i) {
      if (!*texts[2 + i]) continue;
      const int64_t samples = int64_t{values[2 + i]} * 10 / tenths;
      if (samples > 0xFFFF) {
        plan.notices.push_back(Message(settings_text::DELAY_TOO_HIGH));
        return plan;
      }
      if (samples > DELAY_WARN_ABOVE) plan.notices.push_back(Message(settings_text::DELAY_TOO_HIGH));
      *delays[i] = static_cast<uint16_t>(samples);
    }
  }

  plan.send = true;
  if (edits.alwaysSendRate || edits.rateWord || edits.pressureUnit) plan.steps.push_back(SettingsStep::RateAndUnit);
  if (edits.clockTime) plan.steps.push_back(SettingsStep::Time);
  if (edits.clockDate) plan.steps.push_back(SettingsStep::Date);
  // The three threshold steps always go together, even when only auto logging changed.
  if (thresholds || edits.autoLogging)
    plan.steps.insert(plan.steps.end(), {SettingsStep::FlowOn, SettingsStep::FlowOff, SettingsStep::AutoLogging});
  // The logger keeps no interval per recording: the ones it holds would be read with the
  // new one, every duration and volume wrong.
  if (IntervalMilliseconds(plan.rateWord) != IntervalMilliseconds(held.rateWord()))
    plan.recordingsHeld = held.fileCount();
  return plan;
}
