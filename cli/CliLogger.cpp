// The commands that look at and change the logger itself: status, info, set-clock, set.
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/CliCommands.h"
#include "device/FlowUnit.h"
#include "device/SettingsBlock.h"
#include "recordings/MemoryStatus.h"
#include "session/LoggerSession.h"
#include "device/DeviceInfo.h"
#include "device/SettingsLogic.h"

namespace cli {

namespace {

// The label comes from the block's litres flag, in the wording flow_unit::Text gives for files.
// Callers store it in a std::string when they need to keep it.
const char* FlowUnitText(const SettingsBlock& block) {
  return flow_unit::Text(block.flowUnitLitres(), flow_unit::Place::Files);
}

// A unit byte that is neither constant is shown in hex rather than refused. For example, 7 prints
// as "unknown (0x07)".
std::string PressureUnitText(unsigned char unit) {
  if (unit == PRESSURE_UNIT_BAR) return "bar";
  if (unit == PRESSURE_UNIT_PSI) return "psi";
  char text[32];
  std::snprintf(text, sizeof text, "unknown (0x%02X)", unit);
  return text;
}

// Gives a zero-padded year-month-day. For example, 9 March 2016 prints as "2016-03-09".
std::string DateText(const CivilDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// A BCD date of the block as a calendar date, or its bytes when they are none.
std::string BcdDateText(const BcdDate& d) {
  // When DateFromBcd finds no calendar date, the three raw bytes are printed in hex in day, month,
  // year order. For BCD bytes this shows the digits exactly as stored.
  if (const auto date = DateFromBcd(d.day, d.month, d.year)) return DateText(*date);
  char text[40];
  std::snprintf(text, sizeof text, "invalid (%02X %02X %02X)", d.day, d.month, d.year);
  return text;
}

// "1 sample", "3 samples".
std::string Samples(int64_t n) {
  // The count is cast to long long so that %lld matches on every platform, since int64_t may be
  // long. Only exactly 1 is singular; 0 gives "0 samples".
  const long long count = n;
  return count == 1 ? CliTrF("%lld sample", count) : CliTrF("%lld samples", count);
}

// Time comes from env.now, so tests can fix the clock, and localtime_r converts it to the local
// zone. The struct tm offsets are undone here: tm_year counts from 1900 and tm_mon from 0. For
// example, 116 and 2 become 2016 and 3.
LocalTime LocalNow(CliEnv& env) {
  const std::time_t t = env.now();
  std::tm tm{};
  localtime_r(&t, &tm);
  return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

// The settings block is read first. The memory status is read only if that succeeds. `view` is
// filled only when both reads succeed, so every later `view->` use runs on a real status. Each
// failure goes through logger.Failed, which supplies the exit code.
int RunStatus(const Options& options, CliEnv& env) {
  const bool json = options.Has("json");
  CliLogger logger(env);
  SettingsBlock block;
  MemoryStatusView status;
  std::optional<MemoryStatusView> view;
  LoggerOutcome outcome = logger.ReadBlock(block);
  int code = CLI_OK;
  if (!outcome.ok()) {
    code = logger.Failed(outcome, CliTr("reading the settings block"));
  } else if (outcome = logger.ReadStatus(status); !outcome.ok()) {
    code = logger.Failed(outcome, CliTr("reading the memory status"));
  } else {
    view = status;
  }
  if (code != CLI_OK) {
    // Machines get an answer on stdout as well; the message went to stderr.
    if (json) {
      // "found" is false only for CLI_NO_LOGGER. Busy, permission and transfer failures mean a
      // logger answered, for example {"found": true, "usable": false, "busy": true}.
      env.out << "{\"found\": " << (code == CLI_NO_LOGGER ? "false" : "true") << ", \"usable\": false";
      if (code == CLI_BUSY) {
        env.out << ", \"busy\": true";
        // The holding program and its pid are added only when a positive pid was reported.
        if (outcome.holder.pid > 0)
          env.out << ", \"holder\": " << JsonString(outcome.holder.program)
                  << ", \"holder_pid\": " << outcome.holder.pid;
      }
      env.out << "}" << std::endl;
    }
    return code;
  }

  const int tenths = IntervalTenths(block.rateWord());
  // The colour word stays untranslated for JSON. The table below passes it through CliTr.
  const char* bar = view->batteryBar == MemoryStatusView::Bar::Red      ? TrNoop("red")
                    : view->batteryBar == MemoryStatusView::Bar::Orange ? TrNoop("orange")
                                                                        : TrNoop("green");
  char usedPercent[16];
  // The gauge is turned into a percentage of STATUS_GAUGE_RANGE with one decimal. A gauge at a
  // quarter of the range prints "25.0". JSON gets this text unquoted, as a number.
  std::snprintf(usedPercent, sizeof usedPercent, "%.1f", 100.0 * view->memoryGauge / STATUS_GAUGE_RANGE);
  // The JSON keys stay untranslated. serial_number is null for a short block. interval_seconds and
  // memory_used_percent are printed as bare numbers.
  if (json) {
    env.out << "{\"found\": true, \"usable\": true"
            << ", \"firmware\": " << JsonString(FirmwareVersionText(block.FirmwareVersion()))
            << ", \"firmware_word\": " << block.FirmwareVersion()
            << ", \"serial_number\": " << (block.IsLong() ? std::to_string(block.serialNumber()) : "null")
            << ", \"recordings\": " << block.fileCount() << ", \"battery_level\": " << view->batteryLevel
            << ", \"battery_bar\": \"" << bar << "\", \"free_bytes\": " << view->freeBytes
            << ", \"memory_used\": " << view->memoryGauge << ", \"memory_used_percent\": " << usedPercent
            << ", \"interval_seconds\": " << IntervalText(tenths)
            << ", \"remaining_seconds\": " << view->remainingSeconds << "}" << std::endl;
    return CLI_OK;
  }
  Table table;
  table.Add(CliTr("Logger"), CliTr("found"));
  table.Add(CliTr("Firmware"), FirmwareVersionText(block.FirmwareVersion()));
  table.Add(CliTr("Serial number"),
            block.IsLong() ? std::to_string(block.serialNumber()) : CliTr("not stored (short block)"));
  table.Add(CliTr("Recordings"), std::to_string(block.fileCount()));
  table.Add(CliTr("Battery"), CliTrF("%d of %d (%s)", view->batteryLevel, STATUS_GAUGE_RANGE, CliTr(bar)));
  // In the format, "%%" yields a literal percent sign.
  table.Add(CliTr("Memory used"), CliTrF("%s %% (%u bytes free)", usedPercent, view->freeBytes));
  table.Add(CliTr("Sample interval"), IntervalText(tenths) + " s");
  table.Add(CliTr("Status"), view->text);
  table.Print(env.out);
  return CLI_OK;
}

// Nothing is taken from the options. Block and clock come from one ReadSettings call, and any
// failure's exit code comes from logger.Failed.
int RunInfo(const Options&, CliEnv& env) {
  CliLogger logger(env);
  SettingsReading reading;
  if (const LoggerOutcome outcome = logger.ReadSettings(reading, false); !outcome.ok())
    return logger.Failed(outcome, CliTr("reading the settings block and clock"));
  const SettingsBlock& block = reading.block;
  // The clock bytes are read by position: 0 seconds, 1 minutes, 2 hours, 4 day, 5 month, 6 year
  // since 2000. Byte 3 is not shown.
  const uint8_t* clock = reading.clock.data();

  const int tenths = IntervalTenths(block.rateWord());
  const std::string unit = FlowUnitText(block);
  // The delay is held as a count of samples. Its seconds come from DelaySeconds under the logger's
  // current interval, and both are printed: seconds in the sentence and the sample count in
  // brackets.
  auto condition = [&](const char* format, uint16_t threshold, uint16_t samples) {
    return CliTrF(format, threshold, unit.c_str(), static_cast<long long>(DelaySeconds(tenths, samples)),
                  Samples(samples).c_str());
  };
  char clockText[32];
  // Each BCD byte is decoded separately. The masks keep only the low bits of the seconds, minutes
  // and hours bytes as digits. A year byte of 0x16 prints as 2016.
  std::snprintf(clockText, sizeof clockText, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + DecodeBcd(clock[6]),
                DecodeBcd(clock[5]), DecodeBcd(clock[4]), DecodeBcd(clock[2] & 0x3F), DecodeBcd(clock[1] & 0x7F),
                DecodeBcd(clock[0] & 0x7F));
  char pressure[64];
  std::snprintf(pressure, sizeof pressure, CliTr("zero %d, scale %d + %d/100 counts per psi"), block.pressureZero(),
                block.pressureRough(), block.pressureFine());

  Table table;
  table.Add(CliTr("Firmware"), FirmwareVersionText(block.FirmwareVersion()));
  // In a short block the serial-number row is still shown, further down and with an explanation,
  // so the table always has one.
  if (block.IsLong()) table.Add(CliTr("Serial number"), std::to_string(block.serialNumber()));
  table.Add(CliTr("Recordings"), std::to_string(block.fileCount()));
  table.Add(CliTr("Sample interval"), IntervalText(tenths) + " s");
  table.Add(CliTr("Pressure unit"), PressureUnitText(block.pressureUnit()));
  table.Add(CliTr("Flow unit"), unit);
  table.Add(CliTr("Automatic logging"), block.autoLogging() ? CliTr("on") : CliTr("off"));
  table.Add(CliTr("Start recording"),
            condition(TrNoop("flow above %d %s for %lld s (%s)"), block.flowOnThreshold(), block.flowOnDelay()));
  table.Add(CliTr("Stop recording"),
            condition(TrNoop("flow below %d %s for %lld s (%s)"), block.flowOffThreshold(), block.flowOffDelay()));
  table.Add(CliTr("Clock"), clockText);
  table.Add(CliTr("Pressure calibration"), pressure);
  if (block.IsLong()) {
    table.Add(CliTr("Manufactured"), BcdDateText(block.manufactureDate()));
    table.Add(CliTr("Calibrated"), CliTrF("%s, valid for %d months", BcdDateText(block.calibrationDate()).c_str(),
                                          block.calibrationMonths()));
    // The expiry row appears only when CalibrationExpiry yields a date. "Expired" is judged
    // against LocalNow(env), so a clock fixed by a test applies.
    if (const auto expiry = CalibrationExpiry(block.calibrationDate(), block.calibrationMonths())) {
      const bool expired = CalibrationExpired(block.calibrationDate(), block.calibrationMonths(), LocalNow(env));
      table.Add(CliTr("Calibration expires"),
                DateText(*expiry) + (expired ? " (" + std::string(settings_text::CALIBRATION_EXPIRED) + ")" : ""));
    }
  } else {
    table.Add(CliTr("Serial number"), CliTr("not stored (short block of firmware other than 4.3)"));
  }
  table.Print(env.out);
  return CLI_OK;
}

namespace {

// "HH:MM" or "HH:MM:SS" (one or two digits each) as hours, minutes, seconds.
bool ParseTime(const std::string& text, int hms[3]) {
  // `part` picks the field being filled and `digits` counts that field's digits, at most two. A
  // colon is accepted only after a digit and at most twice. "8:5" gives 8,5,0, while "8", "8:",
  // "24:00" and "1:2:3:4" are refused.
  int part = 0, digits = 0;
  hms[0] = hms[1] = hms[2] = 0;
  for (const char c : text) {
    if (c == ':' && digits > 0 && part < 2) {
      ++part;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 2) {
      hms[part] = hms[part] * 10 + (c - '0');
      ++digits;
    } else {
      return false;
    }
  }
  return part >= 1 && digits > 0 && hms[0] <= 23 && hms[1] <= 59 && hms[2] <= 59;
}

bool ParseDate(const std::string& text, CivilDate& date) {
  char tail = 0;
  // Exactly ten characters are required. The trailing %c must find nothing, so sscanf has to
  // return 3, which refuses anything left over after the day.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &date.year, &date.month, &date.day, &tail) != 3)
    return false;
  // The day is checked against DaysInMonth for that year and month. The year's range is left to
  // BcdFromDate.
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

}  // namespace

// --now is the default when neither --time nor --date is given, and it cannot be combined with
// them. Every check runs before CliLogger is created, so bad input never contacts the logger.
// "--time 7:30" sends only the time and leaves the date as the logger has it.
int RunSetClock(const Options& options, CliEnv& env) {
  const bool explicitTime = options.Has("time") || options.Has("date");
  if (options.Has("now") && explicitTime) return Usage(env, "set-clock", CliTr("--now goes without --time and --date"));
  const bool now = !explicitTime;
  // Everything is checked before the logger is touched.
  int hms[3] = {};
  if (options.Has("time") && !ParseTime(options.Get("time"), hms))
    return Usage(env, "set-clock",
                 CliTrF("the time must be HH:MM or HH:MM:SS, not '%s'", (options.Get("time")).c_str()));
  CivilDate date;
  uint8_t dateBytes[3] = {};
  if (options.Has("date")) {
    if (!ParseDate(options.Get("date"), date))
      return Usage(env, "set-clock", CliTrF("the date must be YYYY-MM-DD, not '%s'", (options.Get("date")).c_str()));
    // BcdFromDate refuses years the logger's two BCD year digits cannot hold, which the message
    // gives as 2000 to 2099.
    if (!BcdFromDate(date, dateBytes))
      return Usage(env, "set-clock", CliTr("the logger's clock holds the years 2000 to 2099 only"));
  }

  const bool sendTime = now || options.Has("time");
  const bool sendDate = now || options.Has("date");
  // The computer's time is taken here, before the logger is opened and read.
  if (now) {
    const LocalTime local = LocalNow(env);
    hms[0] = local.hour;
    hms[1] = local.minute;
    hms[2] = local.second;
    date = local.date;
    // A computer date outside the logger's range ends with exit 2, and nothing is sent.
    if (!BcdFromDate(date, dateBytes)) {
      Say(env, CliTr("this computer's date lies outside the years 2000 to 2099 the logger can hold"));
      return CLI_USAGE;
    }
  }
  // The clock's fourth byte goes back as it was read, as the settings dialog sends it.
  CliLogger logger(env);
  // SetClock overwrites this with the step that failed. It is only consulted for a Failed outcome.
  SettingsStep failed = SettingsStep::Time;
  std::optional<std::array<int, 3>> time;
  std::optional<std::array<uint8_t, 3>> day;
  // An empty optional means that part of the clock is not sent.
  if (sendTime) time = std::array<int, 3>{hms[0], hms[1], hms[2]};
  if (sendDate) day = std::array<uint8_t, 3>{dateBytes[0], dateBytes[1], dateBytes[2]};
  if (const LoggerOutcome outcome = logger.SetClock(time, day, failed); !outcome.ok()) {
    // No-logger, busy and permission outcomes get the general wording. A failed transfer is
    // reported by step. When the date fails after the time was sent, the message says the time was
    // already set.
    if (outcome.code != LoggerOutcome::Failed) return logger.Failed(outcome, CliTr("setting the clock"));
    return logger.Failed(outcome, failed == SettingsStep::Date
                                      ? (sendTime ? CliTr("setting the clock's date (its time was set)")
                                                  : CliTr("setting the clock's date"))
                                      : CliTr("setting the clock's time"));
  }
  char text[64];
  if (sendTime && sendDate)
    std::snprintf(text, sizeof text, CliTr("clock set to %s %02d:%02d:%02d"), DateText(date).c_str(), hms[0], hms[1],
                  hms[2]);
  else if (sendTime)
    std::snprintf(text, sizeof text, CliTr("clock time set to %02d:%02d:%02d"), hms[0], hms[1], hms[2]);
  else
    std::snprintf(text, sizeof text, CliTr("clock date set to %s"), DateText(date).c_str());
  Say(env, text);
  return CLI_OK;
}

namespace {

// Seconds with at most one decimal, as tenths: "2.5" is 25.
std::optional<int> ParseTenths(const std::string& text) {
  int whole = 0, tenth = 0;
  size_t i = 0;
  if (text.empty() || text.size() > 6) return std::nullopt;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
  if (i == 0) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != '.' || i + 2 != text.size() || text[i + 1] < '0' || text[i + 1] > '9') return std::nullopt;
    tenth = text[i + 1] - '0';
  }
  return whole * 10 + tenth;
}

// Only ASCII letters are lowered, independent of locale, so "ON" and "Bar" are accepted.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// At least one setting must be given. `edits` holds only what was given. The four threshold values
// are passed on as text and checked inside SendSettings against the logger's values, which are
// read just before sending.
int RunSet(const Options& options, CliEnv& env) {
  const char* const thresholdOptions[] = {"flow-on", "flow-on-delay", "flow-off", "flow-off-delay"};
  bool thresholds = false;
  for (const char* name : thresholdOptions) thresholds = thresholds || options.Has(name);
  if (!options.Has("interval") && !options.Has("unit") && !thresholds && !options.Has("auto-logging"))
    return Usage(env, "set", CliTr("nothing to set: give --interval, --unit, --auto-logging or a threshold"));

  // Everything given is checked before the logger is touched. What is not given goes back
  // exactly as the logger holds it when the settings are sent (a delay keeps its samples).
  SettingsEdits edits;
  // This stays 0 when no interval is given, and 0 later means "print the interval from the plan".
  int tenths = 0;
  if (options.Has("interval")) {
    const auto parsed = ParseTenths(options.Get("interval"));
    if (!parsed || *parsed < INTERVAL_MIN_TENTHS || *parsed > INTERVAL_MAX_TENTHS)
      return Usage(env, "set",
                   CliTrF("the interval goes from 0.1 to 15.9 seconds in steps of 0.1, not '%s'",
                          (options.Get("interval")).c_str()));
    tenths = *parsed;
    // Only a parsed interval inside INTERVAL_MIN_TENTHS and INTERVAL_MAX_TENTHS reaches the rate
    // word.
    edits.rateWord = RateWordFromTenths(tenths);
  }
  if (options.Has("unit")) {
    const std::string u = Lower(options.Get("unit"));
    if (u != "bar" && u != "psi")
      return Usage(env, "set", CliTrF("the unit is bar or psi, not '%s'", (options.Get("unit")).c_str()));
    // The text is mapped onto the same unit constants that PressureUnitText reads back.
    edits.pressureUnit = u == "bar" ? PRESSURE_UNIT_BAR : PRESSURE_UNIT_PSI;
  }
  if (options.Has("auto-logging")) {
    const std::string autoText = Lower(options.Get("auto-logging"));
    if (autoText != "on" && autoText != "off")
      return Usage(env, "set", CliTrF("--auto-logging is on or off, not '%s'", (options.Get("auto-logging")).c_str()));
    edits.autoLogging = autoText == "on";
  }
  if (options.Has("flow-on")) edits.flowOn = options.Get("flow-on");
  if (options.Has("flow-on-delay")) edits.flowOnDelay = options.Get("flow-on-delay");
  if (options.Has("flow-off")) edits.flowOff = options.Get("flow-off");
  if (options.Has("flow-off-delay")) edits.flowOffDelay = options.Get("flow-off-delay");
  // --force sets intervalConfirmed, the answer SendSettings expects when recordings are still
  // stored. Without it, a new interval comes back as NeedsConfirmation.
  edits.intervalConfirmed = options.Has("force");
  edits.alwaysSendRate = false;

  CliLogger logger(env);
  SettingsPlan plan;
  SettingsStep failed = SettingsStep::RateAndUnit;
  SettingsReading after;
  bool afterRead = false;
  const LoggerOutcome outcome = logger.SendSettings(edits, plan, failed, after, afterRead);
  // The thresholds went through the settings dialog's checks against the logger's values.
  for (size_t i = 0; i < plan.notices.size(); ++i) {
    const Notice& n = plan.notices[i];
    const bool refusal = !plan.send && i + 1 == plan.notices.size();
    const std::string detail = n.caption == settings_text::MESSAGE_CAPTION ? "" : ": '" + n.caption + "'";
    Say(env, (refusal ? std::string() : std::string(CliTr("warning: "))) + CoreTr(n.text.c_str()) + detail);
  }
  // Refused and NeedsConfirmation end with exit 2 and nothing sent. For Failed, the message names
  // the step that failed and what had already gone through: interval and unit, then start
  // threshold, stop threshold and automatic logging, in that order.
  switch (outcome.code) {
    case LoggerOutcome::Ok:
      break;
    case LoggerOutcome::Refused:
      Say(env, CliTr("nothing was sent to the logger"));
      return CLI_USAGE;
    case LoggerOutcome::NeedsConfirmation:
      Say(env, CliTrF("the logger still holds %d recording(s), and it keeps no interval per recording: with a new "
                      "interval their durations and volumes would be wrong. Download them first (vrx-cli "
                      "download --clear), or give --force. Nothing was sent to the logger",
                      outcome.recordings));
      return CLI_USAGE;
    case LoggerOutcome::Failed: {
      std::string what = CliTr("setting the interval and pressure unit (nothing else was sent)");
      if (failed == SettingsStep::FlowOn)
        what = CliTr("setting the start threshold (the interval and unit were set)");
      else if (failed == SettingsStep::FlowOff)
        what = CliTr("setting the stop threshold (the start threshold was set)");
      else if (failed == SettingsStep::AutoLogging)
        what = CliTr("switching automatic logging (the thresholds were set)");
      return logger.Failed(outcome, what);
    }
    default:
      return logger.Failed(outcome, CliTr("setting the logger"));
  }

  // This is the interval the plan holds after sending. It turns the delays into seconds even when
  // --interval was not given.
  const int sentTenths = IntervalTenths(plan.rateWord);
  std::ostringstream done;
  const bool rate = options.Has("interval") || options.Has("unit");
  if (rate)
    done << CliTrF("interval %s s, pressure unit %s", IntervalText(tenths ? tenths : sentTenths).c_str(),
                   PressureUnitText(plan.pressureUnit).c_str());
  // The threshold summary is printed only when the plan contained the start-threshold step.
  const bool thresholdStep = std::find(plan.steps.begin(), plan.steps.end(), SettingsStep::FlowOn) != plan.steps.end();
  if (thresholdStep) {
    if (rate) done << "; ";
    // A block of length 0 means no reading followed the send, so the default "L/min" label is
    // used.
    const std::string flowUnit = after.block.Length() > 0 ? FlowUnitText(after.block) : "L/min";
    done << CliTrF("start above %d %s for %lld s (%s), stop below %d %s for %lld s (%s), automatic logging %s",
                   plan.flowOn, flowUnit.c_str(), static_cast<long long>(DelaySeconds(sentTenths, plan.flowOnDelay)),
                   Samples(plan.flowOnDelay).c_str(), plan.flowOff, flowUnit.c_str(),
                   static_cast<long long>(DelaySeconds(sentTenths, plan.flowOffDelay)),
                   Samples(plan.flowOffDelay).c_str(), plan.autoLogging ? CliTr("on") : CliTr("off"));
  }
  // Everything that was sent is reported in one line.
  Say(env, CliTrF("set %s", done.str().c_str()));
  return CLI_OK;
}

}  // namespace cli
