// The water figures as the window writes them: numbers, clock times, units, and the span
// panel's table (one column per recording, so compared recordings stand side by side).
#pragma once

#include <wx/string.h>

#include <vector>

#include "water/Span.h"
#include "water/Summary.h"

class Storage;

// "–" for a figure that could not be found (NaN).
wxString FigureText(double value, int decimals);
// A sample time (seconds from the start) as the logger's clock showed it, "2026-12-13
// 09:46:01", or as time from the start where the recording's date text is no date.
wxString ClockText(const Storage& rec, double time);
// The time of day alone ("09:46:01"), or time from the start.
wxString TimeOfDayText(const Storage& rec, double time);
// "01:02:03" ("1 T 01:02:03" from a day on); under a minute with tenths of seconds, "12.5 s".
wxString SpanDurationText(double seconds);
wxString FlowUnitText(const Storage& rec);
wxString VolumeUnitText(const Storage& rec);
wxString PressureUnitText(const Storage& rec);

struct WaterColumn {
  wxString name;
  const Storage* rec;
};
struct SpanColumn {
  WaterColumn column;
  water::SpanStats stats;
};

// Row labels on the left, a column per recording, padded with blanks for a fixed-width font
// (and tabs between cells would misalign in other programs; blanks paste anywhere).
wxString SummaryTable(const std::vector<WaterColumn>& columns);
wxString SpanTable(const std::vector<SpanColumn>& columns);
