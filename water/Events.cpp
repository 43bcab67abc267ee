/*
 * Finds flow events by scanning flow for runs above the threshold, merging runs split by short
 * pauses, and dropping runs with too few samples above it. Each event's peak, volume and mean come
 * from SpanStatistics. The user's notes are kept apart, keyed by recording index and an event's
 * first sample. AttachNotes, SetEventNote and RecordingRemoved match those notes to events found
 * under any settings. SetEventNote keeps the notes ordered by recording and then by sample.
 */
#include "Events.h"

#include <algorithm>
#include <cmath>

#include "Span.h"

namespace water {

std::vector<FlowEvent> FindEvents(const Storage& rec, const EventSettings& settings) {
  const std::vector<float>& flow = rec.GetFlow();
  const std::vector<float>& time = rec.GetTime();
  const int n = rec.GetSampleCount();
  const double dt = SampleInterval(rec);
  std::vector<FlowEvent> events;
  // Runs above the threshold, joined while the pause between them (the samples at or below
  // it, times the interval) is shorter than the merge time.
  struct Run {
    int first, last, above;
  };
  std::vector<Run> runs;
  for (int i = 0; i < n;) {
    // Written as a negation so that a NaN flow counts as not above the threshold.
    if (!(flow[static_cast<size_t>(i)] > settings.threshold)) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < n && flow[static_cast<size_t>(j + 1)] > settings.threshold) ++j;
    const int above = j - i + 1;
    // The pause is the samples between the last run's end and this start: last 9 and i 12 give 2
    // samples, which at dt 5 is 10 s and is not below a merge time of 10, so a new run starts.
    if (!runs.empty() && (i - runs.back().last - 1) * dt < settings.mergeSeconds) {
      runs.back().last = j;
      // Only samples above the threshold count toward minSamples; the pause samples lie inside
      // first..last but add nothing here.
      runs.back().above += above;
    } else {
      runs.push_back({i, j, above});
    }
    i = j + 1;
  }
  for (const Run& run : runs) {
    if (run.above < std::max(settings.minSamples, 1)) continue;
    FlowEvent e;
    e.first = run.first;
    e.last = run.last;
    e.start = time[static_cast<size_t>(run.first)];
    e.end = time[static_cast<size_t>(run.last)];
    // Counts every sample of the merged run, pauses included.
    e.duration = (run.last - run.first + 1) * dt;
    const SpanStats inner = SpanStatistics(rec, run.first, run.last, settings.threshold);
    e.peak = inner.flowMax;
    // Widened by one sample on each side for the rise and fall; at the recording's ends
    // SpanStatistics clamps this back inside.
    e.volume = SpanStatistics(rec, run.first - 1, run.last + 1, settings.threshold).volume;
    // Volume per minute of duration gives the mean flow; with dt 0 the duration is 0 and mean
    // stays NaN.
    if (e.duration > 0) e.mean = e.volume / (e.duration / 60);
    events.push_back(std::move(e));
  }
  return events;
}

void AttachNotes(std::vector<FlowEvent>& events, const std::vector<EventNote>& notes, int recording) {
  for (FlowEvent& e : events) {
    const auto it = std::find_if(notes.begin(), notes.end(), [&](const EventNote& n) {
      // The first note in list order whose sample lies inside the event wins.
      return n.recording == recording && n.sample >= e.first && n.sample <= e.last;
    });
    e.label = it == notes.end() ? std::string() : it->label;
    e.note = it == notes.end() ? std::string() : it->note;
  }
}

void SetEventNote(std::vector<EventNote>& notes, int recording, const FlowEvent& event, const std::string& label,
                  const std::string& note) {
  // Every note of this recording inside the event goes, so at most the new one remains there.
  std::erase_if(notes, [&](const EventNote& n) {
    return n.recording == recording && n.sample >= event.first && n.sample <= event.last;
  });
  // Both texts empty clears the event's note.
  if (label.empty() && note.empty()) return;
  // Kept in order of recording and sample, so a file lists them as they come.
  const EventNote added{recording, event.first, label, note};
  const auto at = std::find_if(notes.begin(), notes.end(), [&](const EventNote& n) {
    // Insert before the first note that sorts after the new one, keeping the order by recording
    // and then sample.
    return n.recording > recording || (n.recording == recording && n.sample > event.first);
  });
  notes.insert(at, added);
}

void RecordingRemoved(std::vector<EventNote>& notes, int recording) {
  std::erase_if(notes, [&](const EventNote& n) { return n.recording == recording; });
  // Later recordings move up one place in the set, so their indices drop by one.
  for (EventNote& n : notes)
    if (n.recording > recording) --n.recording;
}

}  // namespace water
