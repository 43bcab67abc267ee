// Pressure compliance: time below a low limit and above a high one, with each excursion.
#pragma once

#include <vector>

#include "Clock.h"

namespace water {

// Limits offered to choose from, in bar: usual minimum supply pressures for houses of two and
// of four storeys, and the usual "pressure loss" line.
constexpr double LOW_TWO_STOREYS_BAR = 2.35;
constexpr double LOW_FOUR_STOREYS_BAR = 3.05;
constexpr double PRESSURE_LOSS_BAR = 1.38;

// In bar; converted for a psi recording. NaN switches a limit off.
struct PressureLimits {
  double lowBar = LOW_TWO_STOREYS_BAR;
  double highBar = NO_VALUE;
  bool operator==(const PressureLimits& o) const;
};

// A limit in bar in the recording's pressure unit (psi for 'p', else bar).
double InRecordingUnit(const Storage& rec, double bar);

struct Excursion {
  bool below = true;  // under the low limit, else over the high one
  int first = -1, last = -1;
  double start = 0, end = 0;  // GetTime of first and last
  double duration = 0;        // (last - first + 1) intervals
  At extreme;                 // lowest pressure below, highest above
};

struct Compliance {
  double low = NO_VALUE, high = NO_VALUE;     // the limits in the recording's unit
  double belowSeconds = 0, aboveSeconds = 0;  // samples beyond the limit times the interval
  double belowShare = 0, aboveShare = 0;      // share (0..1) of the samples
  std::vector<Excursion> excursions;          // in time order
};

Compliance CheckPressure(const Storage& rec, const PressureLimits& limits);

}  // namespace water
