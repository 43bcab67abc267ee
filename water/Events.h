// Flow events: runs of flow above a threshold, joined across short pauses, with their
// volume and flow figures, and the labels and notes the user gives them.
#pragma once

#include <string>
#include <vector>

#include "Clock.h"

namespace water {

struct EventSettings {
  double threshold = 0;      // flow above this counts
  int minSamples = 2;        // k: an event has at least this many samples above it
  double mergeSeconds = 10;  // g: pauses shorter than this join two runs
  bool operator==(const EventSettings&) const = default;
};

struct FlowEvent {
  int first = -1, last = -1;  // first and last sample above the threshold
  double start = 0, end = 0;  // their times (GetTime)
  double duration = 0;        // (last - first + 1) intervals: the time the event holds
  // Trapezoid from the sample before to the sample after, so that the rise and the fall
  // count: at threshold 0 the events' volumes add up to the recording's.
  double volume = 0;
  At peak;
  double mean = NO_VALUE;   // volume over duration, per minute
  std::string label, note;  // the user's (see AttachNotes)
};

std::vector<FlowEvent> FindEvents(const Storage& rec, const EventSettings& settings);

// A label and note the user gave an event, kept by the event's first sample so that it finds
// its event again after a save or with other settings.
struct EventNote {
  int recording = 0;  // index in the recording set
  int sample = 0;     // first sample of the event when it was labelled
  std::string label, note;
  bool operator==(const EventNote&) const = default;
};

// Fills label and note of each event from the notes of this recording whose sample lies in
// the event (the first such note in the list).
void AttachNotes(std::vector<FlowEvent>& events, const std::vector<EventNote>& notes, int recording);
// Sets the label and note of an event: replaces the notes of this recording lying in the
// event, or removes them when both texts are empty.
void SetEventNote(std::vector<EventNote>& notes, int recording, const FlowEvent& event, const std::string& label,
                  const std::string& note);
// Keeps the notes in step when a recording leaves the set: its notes go, later ones move up.
void RecordingRemoved(std::vector<EventNote>& notes, int recording);

}  // namespace water
