/*
 * Turns the water figures of recordings into display text: numbers, clock times, durations and
 * units, with a dash wherever a figure is not finite or was not found. SummaryTable and SpanTable
 * each describe a table as rows of a label plus a callback that formats one recording's cell, and
 * hand them to Table, which lays out one column per recording in blank-padded text. SummaryTable
 * summarises each recording first; SpanTable formats stats that the caller has already computed
 * for each span.
 */
#include "analysis/WaterTables.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "device/FlowUnit.h"
#include "i18n/Tr.h"
#include "recordings/RecordingListText.h"
#include "recordings/Storage.h"
#include "water/Clock.h"

// Non-finite values, whether NaN or infinite, become a dash rather than being handed to
// MeasuredText.
wxString FigureText(double value, int decimals) {
  if (!std::isfinite(value)) return wxString::FromUTF8("–");
  return wxString::FromUTF8(MeasuredText(value, decimals));
}

// When the recording yields no ISO clock text, the time is shown as a duration from the start
// instead, with negative times clamped to zero and rounded to whole units first.
wxString ClockText(const Storage& rec, double time) {
  const std::string iso = water::IsoTextAt(rec, time);
  if (!iso.empty()) return wxString::FromUTF8(iso);
  return wxString::FromUTF8(DurationText(std::llround(std::max(0.0, time)), 1000));
}

// Finiteness is checked before ClockAt is asked, so NaN never reaches the clock lookup; if the
// lookup fails, the same duration fallback as ClockText applies.
wxString TimeOfDayText(const Storage& rec, double time) {
  water::ClockTime at;
  if (!std::isfinite(time)) return wxString::FromUTF8("–");
  if (water::ClockAt(rec, time, at)) return wxString::Format("%02d:%02d:%02d", at.hour, at.minute, at.second);
  return wxString::FromUTF8(DurationText(std::llround(std::max(0.0, time)), 1000));
}

// Anything below 60, negatives included, keeps one decimal, so 12.46 becomes "12.5 s"; larger
// values are rounded to whole seconds for DurationText.
wxString SpanDurationText(double seconds) {
  if (!std::isfinite(seconds)) return wxString::FromUTF8("–");
  if (seconds < 60) return wxString::Format("%.1f s", seconds);
  return wxString::FromUTF8(DurationText(std::llround(seconds), 1000));
}

wxString FlowUnitText(const Storage& rec) {
  return flow_unit::Text(flow_unit::IsLitres(rec.GetFlowUnitLitres()), flow_unit::Place::Legend);
}
// Only a flow-unit value of exactly 1 gives litres; any other value gives gallons.
wxString VolumeUnitText(const Storage& rec) { return rec.GetFlowUnitLitres() == 1 ? Tr("Liter") : Tr("Gallone"); }
// Only the unit code 'p' gives psi; every other code falls to Bar.
wxString PressureUnitText(const Storage& rec) { return rec.GetPressureUnit() == 'p' ? "psi" : "Bar"; }

namespace {

// A value with the time of day it was found at.
wxString WithTime(const Storage& rec, const water::At& at, int decimals) {
  // A value that was not found shows a bare dash with no time; otherwise it reads like "4.20
  // (09:46:01)".
  if (!at.Found()) return wxString::FromUTF8("–");
  return FigureText(at.value, decimals) + " (" + TimeOfDayText(rec, at.time) + ")";
}

// One table line: the label for the first column and a callback that Table calls once for each
// recording's column index.
struct Row {
  wxString label;
  std::function<wxString(size_t column)> cell;
};

// The heading stands above the row labels, the recordings' names above their columns.
wxString Table(const wxString& heading, const std::vector<wxString>& names, const std::vector<Row>& rows) {
  // The first line is the heading followed by the names, and each row adds its label and one cell
  // per name, so every line holds names.size() + 1 cells, matching widths.
  std::vector<std::vector<wxString>> cells;
  cells.push_back({heading});
  for (const wxString& n : names) cells.back().push_back(n);
  for (const Row& r : rows) {
    cells.push_back({r.label});
    for (size_t c = 0; c < names.size(); ++c) cells.back().push_back(r.cell(c));
  }
  std::vector<size_t> widths(names.size() + 1, 0);
  for (const auto& line : cells)
    for (size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].length());
  wxString out;
  for (const auto& line : cells) {
    wxString text;
    for (size_t c = 0; c < line.size(); ++c) {
      text += line[c];
      // Each cell except the last is padded to its column's widest entry plus three blanks, so a
      // 4-character label in a 10-wide column gets 9 blanks; Trim then drops trailing blanks that
      // empty last cells leave.
      if (c + 1 < line.size()) text += wxString(' ', widths[c] - line[c].length() + 3);
    }
    out += text.Trim() + "\n";
  }
  return out;
}

}  // namespace

namespace {

// Start and end (the end's date only where it differs) and how long between them.
wxString FromTo(const Storage& rec, double start, double end, double duration) {
  const wxString a = ClockText(rec, start), b = ClockText(rec, end);
  // The first 11 characters are compared as the date part; the end drops them only when both texts
  // are equally long, longer than 11 and share that prefix, so duration fallbacks are usually
  // shown whole.
  const bool sameDay = a.length() == b.length() && a.length() > 11 && a.Left(11) == b.Left(11);
  return a + wxString::FromUTF8(" – ") + (sameDay ? b.Mid(11) : b) + " (" + SpanDurationText(duration) + ")";
}

// "min (time) / mean / max (time) unit".
wxString MinMeanMax(const Storage& rec, const water::At& lo, double mean, const water::At& hi, int decimals,
                    const wxString& unit) {
  return WithTime(rec, lo, decimals) + " / " + FigureText(mean, decimals) + " / " + WithTime(rec, hi, decimals) + " " +
         unit;
}

}  // namespace

// Each recording is summarised once up front into s, whose index matches columns and names. The
// row lambdas capture these locals by reference, which holds because Table calls them before this
// function returns. Every column's rec pointer is dereferenced, so none may be null.
wxString SummaryTable(const std::vector<WaterColumn>& columns) {
  std::vector<wxString> names;
  std::vector<water::RecordingSummary> s;
  for (const WaterColumn& c : columns) {
    names.push_back(c.name);
    s.push_back(water::Summarize(*c.rec));
  }
  const auto rec = [&](size_t c) -> const Storage& { return *columns[c].rec; };
  const wxString dash = wxString::FromUTF8("–");
  const std::vector<Row> rows = {
      {Tr("Zeit"),
       [&](size_t c) {
         // Only the time row checks for an empty recording; the other rows are still formatted
         // from the summary's figures.
         if (!s[c].samples) return dash;
         return FromTo(rec(c), s[c].start, s[c].end, s[c].duration) + ", " +
                wxString::Format(Tr("alle %s"), SpanDurationText(s[c].interval));
       }},
      {Tr("Gesamtvolumen"),
       [&](size_t c) { return FigureText(s[c].totalVolume, VOLUME_DECIMALS) + " " + VolumeUnitText(rec(c)); }},
      {Tr("Spitzendurchfluss"),
       [&](size_t c) { return WithTime(rec(c), s[c].peakFlow, FLOW_DECIMALS) + " " + FlowUnitText(rec(c)); }},
      {Tr("Mittel beim Fließen / ohne Durchfluss"),
       [&](size_t c) {
         // zeroShare is a fraction, so 0.253 prints as 25.3 %, and a non-finite share gives a
         // dash.
         return FigureText(s[c].meanFlowWhileFlowing, FLOW_DECIMALS) + " " + FlowUnitText(rec(c)) + " / " +
                (std::isfinite(s[c].zeroShare) ? wxString::Format(Tr("%.1f %% der Zeit"), 100 * s[c].zeroShare) : dash);
       }},
      {Tr("Druck min / Mittel / max"),
       [&](size_t c) {
         return MinMeanMax(rec(c), s[c].pressureMin, s[c].pressureMean, s[c].pressureMax, PRESSURE_DECIMALS,
                           PressureUnitText(rec(c)));
       }},
  };
  return Table(Tr("Übersicht (Umschalt+Ziehen: Spanne)"), names, rows);
}

wxString SpanTable(const std::vector<SpanColumn>& columns) {
  std::vector<wxString> names;
  for (const SpanColumn& c : columns) names.push_back(c.column.name);
  const auto rec = [&](size_t c) -> const Storage& { return *columns[c].column.rec; };
  const auto st = [&](size_t c) -> const water::SpanStats& { return columns[c].stats; };
  const wxString dash = wxString::FromUTF8("–");
  // Every cell of a column without samples in the span is a dash.
  const auto cell = [&](auto text) { return [&, text](size_t c) { return st(c).valid ? text(c) : dash; }; };
  const std::vector<Row> rows = {
      {Tr("Zeit"), cell([&](size_t c) { return FromTo(rec(c), st(c).start, st(c).end, st(c).duration); })},
      {Tr("Volumen"),
       cell([&](size_t c) { return FigureText(st(c).volume, VOLUME_DECIMALS) + " " + VolumeUnitText(rec(c)); })},
      {Tr("Durchfluss min / Mittel / max"), cell([&](size_t c) {
         return MinMeanMax(rec(c), st(c).flowMin, st(c).flowMean, st(c).flowMax, FLOW_DECIMALS, FlowUnitText(rec(c)));
       })},
      {Tr("Druck min / Mittel / max"), cell([&](size_t c) {
         return MinMeanMax(rec(c), st(c).pressureMin, st(c).pressureMean, st(c).pressureMax, PRESSURE_DECIMALS,
                           PressureUnitText(rec(c)));
       })},
      {Tr("Druck bei Spitze / Abfall unter Last"), cell([&](size_t c) {
         return FigureText(st(c).pressureAtPeakFlow, PRESSURE_DECIMALS) + " / " +
                FigureText(st(c).pressureDrop, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       })},
  };
  return Table(Tr("Spanne (Esc hebt sie auf)"), names, rows);
}
