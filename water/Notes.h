// What the user sets and writes in the analysis views and keeps with the work file: the
// analysis settings and the events' labels and notes. They travel in the work file's
// extension block (exchange/WorkFile.h) as key/value entries.
#pragma once

#include <string>
#include <vector>

#include "Events.h"
#include "Nights.h"
#include "Pressure.h"
#include "exchange/WorkFile.h"

namespace water {

struct AnalysisSettings {
  NightSettings nights;
  EventSettings events;
  PressureLimits pressure;
  bool operator==(const AnalysisSettings&) const = default;
};

struct WaterNotes {
  AnalysisSettings settings;
  std::vector<EventNote> events;
  // Nothing to keep beyond the classic file: the defaults and no note.
  bool Empty() const { return settings == AnalysisSettings{} && events.empty(); }
  bool operator==(const WaterNotes&) const = default;
};

// The entries of the work file's extension; none when Empty(), so such a file is written
// exactly as before.
WorkFileExtension ToWorkFileExtension(const WaterNotes& notes);
// Back from a file's entries: unknown keys are skipped (a later version's), a value that does
// not read keeps the default, notes of recordings the file does not hold are dropped.
WaterNotes FromWorkFileExtension(const WorkFileExtension& entries, int recordings);

}  // namespace water
