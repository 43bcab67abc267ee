// A recording at a glance: when, how long, how much, and the extremes of flow and pressure.
#pragma once

#include "Clock.h"

namespace water {

struct RecordingSummary {
  int samples = 0;
  bool clockKnown = false;  // the date text reads as a date: startClock and endClock hold it
  ClockTime startClock, endClock;
  double start = NO_VALUE, end = NO_VALUE;  // seconds (GetTime of the first and last sample)
  double duration = 0;                      // (samples - 1) intervals
  double interval = 0;                      // seconds between samples
  // Trapezoid rule, as a span over every sample. The recording's own volume series adds each
  // sample's flow for a whole interval, so it ends higher by half the first and last samples'.
  double totalVolume = 0;
  At peakFlow;
  double meanFlowWhileFlowing = NO_VALUE;  // mean of the samples with flow above zero
  double zeroShare = NO_VALUE;             // share (0..1) of samples with flow exactly zero
  At pressureMin, pressureMax;
  double pressureMean = NO_VALUE;  // as the span over every sample has it
};

RecordingSummary Summarize(const Storage& rec);

}  // namespace water
