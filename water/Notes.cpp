#include "Notes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace water {

namespace {

// Numbers in the shortest form that reads back the same, independent of the locale; "off"
// for a limit switched off.
std::string Text(double v) {
  if (std::isnan(v)) return "off";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Text(int v) { return std::to_string(v); }

bool Read(const std::string& s, double& v) {
  if (s == "off") {
    v = NO_VALUE;
    return true;
  }
  double d;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
  v = d;
  return true;
}

bool Read(const std::string& s, int& v) {
  int i;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), i);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  v = i;
  return true;
}

// The settings' keys, each with where its value lives; one table for writing and reading.
template <typename Settings, typename Visit>
void EachSetting(Settings& s, Visit visit) {
  visit("night.start", s.nights.windowStart);
  visit("night.end", s.nights.windowEnd);
  visit("night.rolling-minutes", s.nights.rollingMinutes);
  visit("night.zero-minutes", s.nights.zeroStretchMinutes);
  visit("night.percentile", s.nights.percentile);
  visit("night.percentile-nights", s.nights.percentileNights);
  visit("event.threshold", s.events.threshold);
  visit("event.min-samples", s.events.minSamples);
  visit("event.merge-seconds", s.events.mergeSeconds);
  visit("pressure.low-bar", s.pressure.lowBar);
  visit("pressure.high-bar", s.pressure.highBar);
}

// A note is three entries in a row: where it is, then its label and its text.
constexpr const char* NOTE_AT = "note.at";
constexpr const char* NOTE_LABEL = "note.label";
constexpr const char* NOTE_TEXT = "note.text";

}  // namespace

WorkFileExtension ToWorkFileExtension(const WaterNotes& notes) {
  WorkFileExtension out;
  if (notes.Empty()) return out;
  EachSetting(notes.settings, [&](const char* key, const auto& v) { out.emplace_back(key, Text(v)); });
  for (const EventNote& n : notes.events) {
    out.emplace_back(NOTE_AT, Text(n.recording) + " " + Text(n.sample));
    out.emplace_back(NOTE_LABEL, n.label);
    out.emplace_back(NOTE_TEXT, n.note);
  }
  return out;
}

WaterNotes FromWorkFileExtension(const WorkFileExtension& entries, int recordings) {
  WaterNotes notes;
  EventNote* current = nullptr;  // the note the label and text entries belong to
  for (const auto& [key, value] : entries) {
    bool known = false;
    EachSetting(notes.settings, [&](const char* k, auto& v) {
      if (key != k) return;
      known = true;
      auto read = v;
      if (Read(value, read)) v = read;
    });
    if (known) continue;
    if (key == NOTE_AT) {
      current = nullptr;
      EventNote n;
      const size_t blank = value.find(' ');
      if (blank == std::string::npos || !Read(value.substr(0, blank), n.recording) ||
          !Read(value.substr(blank + 1), n.sample) || n.recording < 0 || n.recording >= recordings || n.sample < 0)
        continue;
      current = &notes.events.emplace_back(n);
    } else if (key == NOTE_LABEL && current) {
      current->label = value;
    } else if (key == NOTE_TEXT && current) {
      current->note = value;
    }
  }
  return notes;
}

}  // namespace water
