// The commands that answer questions about the water of a work file's recordings: summary,
// events, nights. The figures are the analysis library's, so they are the window's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "cli/CliCommands.h"
#include "exchange/CsvExport.h"
#include "exchange/WorkFile.h"
#include "water/Water.h"

namespace cli {

namespace {

// A work file and the recordings a command looks at (all, or the one of --recording), with
// the analysis settings and notes the window saved in it.
struct Input {
  // Kept whole, so the recordings and the file's extension stay reachable after loading.
  WorkFileReadResult read;
  // Zero-based indexes into read.recordings in file order: one entry with --recording, else every
  // recording.
  std::vector<size_t> chosen;
  // The settings in here are the starting values that a command's options then override.
  water::WaterNotes notes;
};

// Reads and chooses; a usage or file error is said and its exit code returned.
int Load(const Options& options, CliEnv& env, const std::string& command, Input& in) {
  // Exactly one positional argument; the message tells a missing work file from too many.
  if (options.positional.size() != 1)
    return Usage(env, command,
                 options.positional.empty() ? CliTr("the work file is missing") : CliTr("give one work file"));
  size_t number = 0;  // 0: all
  if (options.Has("recording")) {
    const std::string text = options.Get("recording");
    // At most six digits, so stoi cannot overflow. Signs, spaces and "0" are rejected; "007" is
    // accepted as 7.
    const bool digits = !text.empty() && text.size() <= 6 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(text) == 0)
      return Usage(env, command, CliTrF("--recording takes the number of a recording, from 1, not '%s'", text.c_str()));
    number = static_cast<size_t>(std::stoi(text));
  }
  // Read again so the error below shows the number as typed, e.g. "007".
  const std::string numberText = options.Get("recording");
  const std::string& path = options.positional[0];
  in.read = LoadWorkFile(path);
  if (!in.read.ok) {
    Say(env, in.read.line == 0 ? CliTrF("%s: cannot open the work file for reading", path.c_str())
                               : CliTrF("%s: damaged work file. %s", path.c_str(), in.read.message.c_str()));
    return CLI_FILE_ERROR;
  }
  const size_t count = in.read.recordings.size();
  // Checked only after reading, once the count is known. For a file with 3 recordings,
  // "--recording 5" says "holds 3 recordings, not 5" and gives CLI_USAGE.
  if (number > count) {
    Say(env, CliTrF("%s holds %zu recordings, not %s", path.c_str(), count, numberText.c_str()));
    return CLI_USAGE;
  }
  // The 1-based number becomes a 0-based index.
  if (number > 0)
    in.chosen.push_back(number - 1);
  else
    for (size_t i = 0; i < count; ++i) in.chosen.push_back(i);
  in.notes = water::FromWorkFileExtension(in.read.extension, static_cast<int>(count));
  return CLI_OK;
}

// A number taken from an option: false (and said) when it is none or out of [low, high].
bool NumberOption(const Options& options, CliEnv& env, const std::string& command, const char* name, double low,
                  double high, double& value) {
  // An absent option leaves `value` as it was. The test !(v >= low && v <= high) also rejects NaN,
  // since both comparisons are false. Trailing text is rejected through `end`; "1e3" reads as
  // 1000.
  if (!options.Has(name)) return true;
  const std::string text = options.Get(name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= low && v <= high)) {
    Usage(env, command, CliTrF("--%s takes a number from %g to %g, not '%s'", name, low, high, text.c_str()));
    return false;
  }
  value = v;
  return true;
}

// Seeds the double with the current value so an absent option changes nothing. The range is
// checked before the whole-number test: "2.5" fails the whole-number test, while "1e2" gives 100.
bool IntOption(const Options& options, CliEnv& env, const std::string& command, const char* name, int low, int high,
               int& value) {
  double v = value;
  if (!NumberOption(options, env, command, name, low, high, v)) return false;
  if (v != static_cast<int>(v)) {
    Usage(env, command, CliTrF("--%s takes a whole number, not '%s'", name, options.Get(name).c_str()));
    return false;
  }
  // The value lies in [low, high] of int, so the cast is in range.
  value = static_cast<int>(v);
  return true;
}

std::string Fixed(double v, int decimals) { return water::FixedText(v, decimals, "-"); }

// A time of the recording: its clock time when the start reads as a date, else seconds.
std::string When(const Storage& rec, double time) {
  // NaN gives "-" before any clock is asked for. Without a readable date the time is shown as
  // seconds.
  if (std::isnan(time)) return "-";
  const std::string clock = water::IsoTextAt(rec, time);
  return clock.empty() ? Fixed(time, 1) + " s" : clock;
}

std::string JsonWhen(const Storage& rec, double time) {
  // No NaN test here; a time without clock text becomes JSON null.
  const std::string clock = water::IsoTextAt(rec, time);
  return clock.empty() ? "null" : JsonString(clock);
}

// "Recording 2: Keller (13/12/2026 10:00:00)".
void Heading(CliEnv& env, const Storage& rec, size_t index, bool first) {
  // A blank line goes before every heading but the first. index + 1 matches the 1-based
  // --recording number.
  if (!first) env.out << '\n';
  env.out << CliTrF("Recording %zu: %s (%s)", index + 1, rec.GetTitle().c_str(), rec.GetDateTime().c_str()) << '\n';
}

// The fields every JSON recording starts with.
std::string JsonRecording(const Storage& rec, size_t index) {
  // The object is left open; ForEach appends the command's fields and then the closing brace.
  return "{\"recording\": " + std::to_string(index + 1) + ", \"title\": " + JsonString(rec.GetTitle()) +
         ", \"date_time\": " + JsonString(rec.GetDateTime()) +
         ", \"flow_unit\": " + JsonString(CsvFlowUnit(rec.GetFlowUnitLitres())) +
         ", \"volume_unit\": " + JsonString(CsvVolumeUnit(rec.GetFlowUnitLitres())) +
         ", \"pressure_unit\": " + JsonString(CsvPressureUnit(rec.GetPressureUnit()));
}

std::string JsonAt(const char* name, const Storage& rec, const water::At& at) {
  const std::string n = name;
  // Appends three fields, each after ", ": name, name_time_s and name_at. For "peak_flow" these
  // are peak_flow, peak_flow_time_s and peak_flow_at, the last null when nothing was found.
  return ", \"" + n + "\": " + JsonNumber(at.value) + ", \"" + n + "_time_s\": " + JsonNumber(at.time) + ", \"" + n +
         "_at\": " + (at.Found() ? JsonWhen(rec, at.time) : "null");
}

// The recordings one after the other, as text or in one JSON object.
template <typename Text, typename Json>
void ForEach(CliEnv& env, const Input& in, bool json, Text text, Json toJson) {
  // Only one of the two callbacks runs per call. It is called once for each chosen recording, in
  // `chosen` order, which RunEvents relies on.
  if (json) env.out << "{\"recordings\": [";
  for (size_t k = 0; k < in.chosen.size(); ++k) {
    const size_t i = in.chosen[k];
    const Storage& rec = in.read.recordings[i];
    if (json) {
      // Every element after the first is preceded by ", ".
      env.out << (k ? ", " : "") << JsonRecording(rec, i) << toJson(rec, i) << '}';
    } else {
      Heading(env, rec, i, k == 0);
      text(rec, i);
    }
  }
  // Only JSON output ends with a flush.
  if (json) env.out << "]}" << std::endl;
}

}  // namespace

int RunSummary(const Options& options, CliEnv& env) {
  Input in;
  // Load has already said its error and returns a nonzero code; CLI_OK reads as false here.
  if (const int code = Load(options, env, "summary", in)) return code;
  ForEach(
      env, in, options.Has("json"),
      [&](const Storage& rec, size_t) {
        const water::RecordingSummary s = water::Summarize(rec);
        const std::string flow = CsvFlowUnit(rec.GetFlowUnitLitres());
        const std::string pressure = CsvPressureUnit(rec.GetPressureUnit());
        // "value unit at time", or "-" when the extreme was not found.
        const auto at = [&](const water::At& a, const std::string& unit, int decimals) {
          return a.Found()
                     ? CliTrF("%s %s at %s", Fixed(a.value, decimals).c_str(), unit.c_str(), When(rec, a.time).c_str())
                     : std::string("-");
        };
        Table t;
        // Start and End show "-" for a recording without samples.
        t.Add(CliTr("Start"), s.samples ? When(rec, s.start) : "-");
        t.Add(CliTr("End"), s.samples ? When(rec, s.end) : "-");
        t.Add(CliTr("Duration"), Fixed(s.duration, 1) + " s");
        t.Add(CliTr("Interval"), Fixed(s.interval, 1) + " s");
        t.Add(CliTr("Samples"), std::to_string(s.samples));
        t.Add(CliTr("Total volume"), Fixed(s.totalVolume, 3) + " " + CsvVolumeUnit(rec.GetFlowUnitLitres()));
        t.Add(CliTr("Peak flow"), at(s.peakFlow, flow, 2));
        t.Add(CliTr("Mean flow while flowing"), Fixed(s.meanFlowWhileFlowing, 2) + " " + flow);
        // The share is shown as a percentage here, but JSON gives the raw fraction.
        t.Add(CliTr("Time at zero flow"), Fixed(s.zeroShare * 100, 1) + " %");
        t.Add(CliTr("Lowest pressure"), at(s.pressureMin, pressure, 2));
        t.Add(CliTr("Mean pressure"), Fixed(s.pressureMean, 2) + " " + pressure);
        t.Add(CliTr("Highest pressure"), at(s.pressureMax, pressure, 2));
        t.Print(env.out);
      },
      [&](const Storage& rec, size_t) {
        // Summarize runs again here, but only one of the two callbacks runs per call.
        const water::RecordingSummary s = water::Summarize(rec);
        return ", \"start\": " + (s.samples ? JsonWhen(rec, s.start) : "null") +
               ", \"end\": " + (s.samples ? JsonWhen(rec, s.end) : "null") +
               ", \"duration_s\": " + JsonNumber(s.duration) + ", \"interval_s\": " + JsonNumber(s.interval) +
               ", \"samples\": " + std::to_string(s.samples) + ", \"total_volume\": " + JsonNumber(s.totalVolume) +
               JsonAt("peak_flow", rec, s.peakFlow) +
               ", \"mean_flow_while_flowing\": " + JsonNumber(s.meanFlowWhileFlowing) +
               ", \"zero_flow_share\": " + JsonNumber(s.zeroShare) + JsonAt("pressure_min", rec, s.pressureMin) +
               ", \"pressure_mean\": " + JsonNumber(s.pressureMean) + JsonAt("pressure_max", rec, s.pressureMax);
      });
  return CLI_OK;
}

int RunEvents(const Options& options, CliEnv& env) {
  Input in;
  if (const int code = Load(options, env, "events", in)) return code;
  // A reference into the saved settings, so each option left out keeps the file's value.
  water::EventSettings& settings = in.notes.settings.events;
  // The helpers have already said the usage error, so only the code is returned.
  if (!NumberOption(options, env, "events", "threshold", 0, 1e9, settings.threshold) ||
      !IntOption(options, env, "events", "min-samples", 1, 1000000, settings.minSamples) ||
      !NumberOption(options, env, "events", "merge", 0, 1e9, settings.mergeSeconds))
    return CLI_USAGE;
  const std::string csv = options.Get("csv");
  // "--csv=" is present but empty; Has tells it apart from an absent option.
  if (options.Has("csv") && csv.empty()) return Usage(env, "events", CliTr("--csv needs a file name"));
  // Needs exactly one chosen recording, so a work file holding a single recording needs no
  // --recording.
  if (!csv.empty() && in.chosen.size() != 1)
    return Usage(env, "events", CliTr("--csv writes the events of one recording: give --recording N"));
  std::vector<std::vector<water::FlowEvent>> found;
  // `found` runs parallel to `chosen`. AttachNotes gets the file index i so notes match their
  // recording.
  for (const size_t i : in.chosen) {
    found.push_back(water::FindEvents(in.read.recordings[i], settings));
    water::AttachNotes(found.back(), in.notes.events, static_cast<int>(i));
  }
  // Written before any output, and its result goes through Say to the error stream, so JSON on the
  // out stream stays clean. A write failure prints no events.
  if (!csv.empty()) {
    const Storage& rec = in.read.recordings[in.chosen[0]];
    const FileWriteResult written = water::WriteEventsCsv(csv, rec, found[0]);
    if (!written.ok) {
      Say(env, csv + ": " + written.message);
      return CLI_FILE_ERROR;
    }
    Say(env, CliTrF("%zu event(s) written to %s", found[0].size(), csv.c_str()));
  }
  // Shared by both callbacks: ForEach calls one of them per chosen recording in `chosen` order,
  // the same order as `found`.
  size_t k = 0;
  ForEach(
      env, in, options.Has("json"),
      [&](const Storage& rec, size_t) {
        const auto& events = found[k++];
        const std::string flow = CsvFlowUnit(rec.GetFlowUnitLitres());
        env.out << CliTrF("%zu event(s): flow above %s %s for at least %d sample(s), pauses under %s s joined",
                          events.size(), Fixed(settings.threshold, 2).c_str(), flow.c_str(), settings.minSamples,
                          Fixed(settings.mergeSeconds, 1).c_str())
                << '\n';
        // Events are numbered from 1.
        for (size_t e = 0; e < events.size(); ++e) {
          const water::FlowEvent& ev = events[e];
          env.out << "  " << e + 1 << ". " << When(rec, ev.start) << " - " << When(rec, ev.end) << "  "
                  << CliTrF("%s s, %s %s, peak %s, mean %s %s", Fixed(ev.duration, 1).c_str(),
                            Fixed(ev.volume, 3).c_str(), CsvVolumeUnit(rec.GetFlowUnitLitres()),
                            Fixed(ev.peak.value, 2).c_str(), Fixed(ev.mean, 2).c_str(), flow.c_str());
          // A label is shown in brackets and a note after it, each only when non-empty.
          if (!ev.label.empty()) env.out << "  [" << ev.label << ']';
          if (!ev.note.empty()) env.out << "  " << ev.note;
          env.out << '\n';
        }
      },
      [&](const Storage& rec, size_t) {
        const auto& events = found[k++];
        std::string json = ", \"threshold\": " + JsonNumber(settings.threshold) +
                           ", \"min_samples\": " + std::to_string(settings.minSamples) +
                           ", \"merge_s\": " + JsonNumber(settings.mergeSeconds) + ", \"events\": [";
        for (size_t e = 0; e < events.size(); ++e) {
          const water::FlowEvent& ev = events[e];
          // Each event gives sample indexes, times in seconds, and clock text that is null without
          // a date.
          json += std::string(e ? ", " : "") + "{\"first_sample\": " + std::to_string(ev.first) +
                  ", \"last_sample\": " + std::to_string(ev.last) + ", \"start_s\": " + JsonNumber(ev.start) +
                  ", \"start\": " + JsonWhen(rec, ev.start) + ", \"end_s\": " + JsonNumber(ev.end) +
                  ", \"end\": " + JsonWhen(rec, ev.end) + ", \"duration_s\": " + JsonNumber(ev.duration) +
                  ", \"volume\": " + JsonNumber(ev.volume) + JsonAt("peak_flow", rec, ev.peak) +
                  ", \"mean_flow\": " + JsonNumber(ev.mean) + ", \"label\": " + JsonString(ev.label) +
                  ", \"note\": " + JsonString(ev.note) + "}";
        }
        return json + "]";
      });
  return CLI_OK;
}

namespace {

// "HH:MM-HH:MM" as minutes after midnight.
bool ReadWindow(const std::string& text, int& start, int& end) {
  int h1, m1, h2, m2;
  char tail;
  // "%c" catches trailing text: a count of 5 means something follows, and the window is rejected.
  // %2d reads at most two digits per field.
  if (std::sscanf(text.c_str(), "%2d:%2d-%2d:%2d%c", &h1, &m1, &h2, &m2, &tail) != 4) return false;
  // The start runs to 23:59; the end may be 24:00 (1440) but not 24:01. "22:00-06:00" passes, with
  // the start after the end.
  if (h1 < 0 || h1 > 23 || h2 < 0 || h2 > 24 || m1 < 0 || m1 > 59 || m2 < 0 || m2 > 59 || (h2 == 24 && m2 > 0))
    return false;
  // "02:00-04:30" gives 120 and 270. start and end are changed only after every check passes.
  start = h1 * 60 + m1;
  end = h2 * 60 + m2;
  return true;
}

}  // namespace

int RunNights(const Options& options, CliEnv& env) {
  Input in;
  if (const int code = Load(options, env, "nights", in)) return code;
  water::NightSettings& settings = in.notes.settings.nights;
  // Parsed straight into the settings; a failed parse leaves them untouched.
  if (options.Has("window") && !ReadWindow(options.Get("window"), settings.windowStart, settings.windowEnd))
    return Usage(env, "nights",
                 CliTrF("--window takes a time span such as 02:00-04:00, not '%s'", options.Get("window").c_str()));
  // Both span from 1 minute to one day (1440).
  if (!IntOption(options, env, "nights", "rolling", 1, 24 * 60, settings.rollingMinutes) ||
      !IntOption(options, env, "nights", "zero-minutes", 1, 24 * 60, settings.zeroStretchMinutes))
    return CLI_USAGE;
  ForEach(
      env, in, options.Has("json"),
      [&](const Storage& rec, size_t) {
        const water::NightReport r = water::CheckNights(rec, settings);
        const std::string flow = CsvFlowUnit(rec.GetFlowUnitLitres());
        // Without a date, no nights are listed, but the leak check below still appears.
        if (!r.clockKnown) env.out << CliTr("The start is no date: no nights, only the leak check.") << '\n';
        for (const water::Night& n : r.nights)
          env.out << "  " << water::IsoText(n.date).substr(0, 10) << "  "
                  << CliTrF("lowest %d-minute mean %s %s from %s, %s min of zero flow%s", settings.rollingMinutes,
                            Fixed(n.minFlow.value, 2).c_str(), flow.c_str(), When(rec, n.minFlow.time).c_str(),
                            Fixed(n.zeroMinutes, 1).c_str(), n.complete ? "" : CliTr(" (part of the night)"))
                  << '\n';
        // Said only when the clock is known; otherwise the line above already explained why there
        // are no nights.
        if (r.clockKnown && r.nights.empty()) env.out << CliTr("No night window holds a whole rolling mean.") << '\n';
        // A NaN percentile value prints no line.
        if (!std::isnan(r.percentileValue))
          env.out << CliTrF("percentile %g of the whole nights: %s %s", settings.percentile,
                            Fixed(r.percentileValue, 2).c_str(), flow.c_str())
                  << '\n';
        Table t;
        // Three cases: not judged below 24 hours, never zero, or passed.
        t.Add(CliTr("Leak check"),
              !r.judged     ? CliTr("not judged: the recording is shorter than 24 hours")
              : r.neverZero ? water::NeverZeroText()
                            : CliTrF("zero flow for %d minutes in every 24 hours", settings.zeroStretchMinutes));
        t.Add(CliTr("Longest zero flow"), r.longestZeroStart.Found()
                                              ? CliTrF("%s min from %s", Fixed(r.longestZeroMinutes, 1).c_str(),
                                                       When(rec, r.longestZeroStart.time).c_str())
                                              : "-");
        // A negative runFirst means no flow run was found; otherwise it indexes the time array for
        // the run's start.
        t.Add(CliTr("Longest flow"), r.runFirst >= 0
                                         ? CliTrF("%s min from %s, never below %s %s", Fixed(r.runMinutes, 1).c_str(),
                                                  When(rec, rec.GetTime()[static_cast<size_t>(r.runFirst)]).c_str(),
                                                  Fixed(r.runMinFlow.value, 2).c_str(), flow.c_str())
                                         : "-");
        t.Print(env.out);
      },
      [&](const Storage& rec, size_t) {
        const water::NightReport r = water::CheckNights(rec, settings);
        std::string json = ", \"window_start_min\": " + std::to_string(settings.windowStart) +
                           ", \"window_end_min\": " + std::to_string(settings.windowEnd) +
                           ", \"rolling_min\": " + std::to_string(settings.rollingMinutes) + ", \"nights\": [";
        for (size_t i = 0; i < r.nights.size(); ++i) {
          const water::Night& n = r.nights[i];
          json += std::string(i ? ", " : "") + "{\"date\": " + JsonString(water::IsoText(n.date).substr(0, 10)) +
                  ", \"complete\": " + (n.complete ? "true" : "false") + JsonAt("min_flow", rec, n.minFlow) +
                  ", \"zero_minutes\": " + JsonNumber(n.zeroMinutes) + "}";
        }
        // The run's start in seconds from the time array, or null.
        const std::string run = r.runFirst >= 0 ? JsonNumber(rec.GetTime()[static_cast<size_t>(r.runFirst)]) : "null";
        // Flags and figures are given raw; a NaN percentile value becomes null through JsonNumber.
        return json + "], \"percentile\": " + JsonNumber(settings.percentile) +
               ", \"percentile_value\": " + JsonNumber(r.percentileValue) +
               ", \"judged\": " + (r.judged ? "true" : "false") +
               ", \"never_zero\": " + (r.neverZero ? "true" : "false") +
               ", \"zero_stretch_min\": " + std::to_string(settings.zeroStretchMinutes) +
               ", \"longest_zero_minutes\": " + JsonNumber(r.longestZeroMinutes) +
               ", \"longest_zero_start_s\": " + JsonNumber(r.longestZeroStart.time) +
               ", \"longest_flow_minutes\": " + JsonNumber(r.runMinutes) + ", \"longest_flow_start_s\": " + run +
               JsonAt("longest_flow_min", rec, r.runMinFlow);
      });
  return CLI_OK;
}

}  // namespace cli
