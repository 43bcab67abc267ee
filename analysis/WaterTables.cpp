#include "analysis/WaterTables.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "i18n/Tr.h"
#include "recordings/RecordingListText.h"
#include "recordings/Storage.h"
#include "water/Clock.h"

wxString FigureText(double value, int decimals) {
  if (!std::isfinite(value)) return wxString::FromUTF8("–");
  return wxString::FromUTF8(MeasuredText(value, decimals));
}

wxString ClockText(const Storage& rec, double time) {
  const std::string iso = water::IsoTextAt(rec, time);
  if (!iso.empty()) return wxString::FromUTF8(iso);
  return wxString::FromUTF8(DurationText(std::llround(std::max(0.0, time)), 1000));
}

wxString TimeOfDayText(const Storage& rec, double time) {
  water::ClockTime at;
  if (!std::isfinite(time)) return wxString::FromUTF8("–");
  if (water::ClockAt(rec, time, at)) return wxString::Format("%02d:%02d:%02d", at.hour, at.minute, at.second);
  return wxString::FromUTF8(DurationText(std::llround(std::max(0.0, time)), 1000));
}

wxString SpanDurationText(double seconds) {
  if (!std::isfinite(seconds)) return wxString::FromUTF8("–");
  if (seconds < 60) return wxString::Format("%.1f s", seconds);
  return wxString::FromUTF8(DurationText(std::llround(seconds), 1000));
}

wxString FlowUnitText(const Storage& rec) { return rec.GetFlowUnitLitres() == 1 ? "l/min" : "g/min"; }
wxString VolumeUnitText(const Storage& rec) { return rec.GetFlowUnitLitres() == 1 ? Tr("Liter") : Tr("Gallone"); }
wxString PressureUnitText(const Storage& rec) { return rec.GetPressureUnit() == 'p' ? "psi" : "Bar"; }

namespace {

// A value with the time of day it was found at.
wxString WithTime(const Storage& rec, const water::At& at, int decimals) {
  if (!at.Found()) return wxString::FromUTF8("–");
  return FigureText(at.value, decimals) + " (" + TimeOfDayText(rec, at.time) + ")";
}

struct Row {
  wxString label;
  std::function<wxString(size_t column)> cell;
};

wxString Table(const std::vector<wxString>& names, const std::vector<Row>& rows) {
  std::vector<std::vector<wxString>> cells;
  cells.push_back({wxString()});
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
      if (c + 1 < line.size()) text += wxString(' ', widths[c] - line[c].length() + 3);
    }
    out += text.Trim() + "\n";
  }
  return out;
}

}  // namespace

wxString SummaryTable(const std::vector<WaterColumn>& columns) {
  std::vector<wxString> names;
  std::vector<water::RecordingSummary> s;
  for (const WaterColumn& c : columns) {
    names.push_back(c.name);
    s.push_back(water::Summarize(*c.rec));
  }
  const auto rec = [&](size_t c) -> const Storage& { return *columns[c].rec; };
  const std::vector<Row> rows = {
      {Tr("Beginn"), [&](size_t c) { return s[c].samples ? ClockText(rec(c), s[c].start) : wxString("–"); }},
      {Tr("Ende"), [&](size_t c) { return s[c].samples ? ClockText(rec(c), s[c].end) : wxString("–"); }},
      {Tr("Dauer"), [&](size_t c) { return SpanDurationText(s[c].duration); }},
      {Tr("Intervall"), [&](size_t c) { return SpanDurationText(s[c].interval); }},
      {Tr("Gesamtvolumen"),
       [&](size_t c) { return FigureText(s[c].totalVolume, VOLUME_DECIMALS) + " " + VolumeUnitText(rec(c)); }},
      {Tr("Spitzendurchfluss"),
       [&](size_t c) { return WithTime(rec(c), s[c].peakFlow, FLOW_DECIMALS) + " " + FlowUnitText(rec(c)); }},
      {Tr("Mittlerer Durchfluss beim Fließen"),
       [&](size_t c) { return FigureText(s[c].meanFlowWhileFlowing, FLOW_DECIMALS) + " " + FlowUnitText(rec(c)); }},
      {Tr("Anteil ohne Durchfluss"),
       [&](size_t c) {
         return std::isfinite(s[c].zeroShare) ? wxString::Format("%.1f %%", 100 * s[c].zeroShare)
                                              : wxString::FromUTF8("–");
       }},
      {Tr("Druck min"),
       [&](size_t c) {
         return WithTime(rec(c), s[c].pressureMin, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
      {Tr("Druck Mittel"),
       [&](size_t c) { return FigureText(s[c].pressureMean, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c)); }},
      {Tr("Druck max"),
       [&](size_t c) {
         return WithTime(rec(c), s[c].pressureMax, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
  };
  return Tr("Übersicht (Umschalt+Ziehen im Diagramm wählt eine Spanne)") + "\n" + Table(names, rows);
}

wxString SpanTable(const std::vector<SpanColumn>& columns) {
  std::vector<wxString> names;
  for (const SpanColumn& c : columns) names.push_back(c.column.name);
  const auto rec = [&](size_t c) -> const Storage& { return *columns[c].column.rec; };
  const auto st = [&](size_t c) -> const water::SpanStats& { return columns[c].stats; };
  const auto none = [&](size_t c) { return !st(c).valid; };
  const wxString dash = wxString::FromUTF8("–");
  const std::vector<Row> rows = {
      {Tr("Beginn"), [&](size_t c) { return none(c) ? dash : ClockText(rec(c), st(c).start); }},
      {Tr("Ende"), [&](size_t c) { return none(c) ? dash : ClockText(rec(c), st(c).end); }},
      {Tr("Dauer"), [&](size_t c) { return none(c) ? dash : SpanDurationText(st(c).duration); }},
      {Tr("Volumen"),
       [&](size_t c) {
         return none(c) ? dash : FigureText(st(c).volume, VOLUME_DECIMALS) + " " + VolumeUnitText(rec(c));
       }},
      {Tr("Durchfluss min"),
       [&](size_t c) {
         return none(c) ? dash : WithTime(rec(c), st(c).flowMin, FLOW_DECIMALS) + " " + FlowUnitText(rec(c));
       }},
      {Tr("Durchfluss Mittel"),
       [&](size_t c) {
         return none(c) ? dash : FigureText(st(c).flowMean, FLOW_DECIMALS) + " " + FlowUnitText(rec(c));
       }},
      {Tr("Durchfluss max"),
       [&](size_t c) {
         return none(c) ? dash : WithTime(rec(c), st(c).flowMax, FLOW_DECIMALS) + " " + FlowUnitText(rec(c));
       }},
      {Tr("Druck min"),
       [&](size_t c) {
         return none(c) ? dash
                        : WithTime(rec(c), st(c).pressureMin, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
      {Tr("Druck Mittel"),
       [&](size_t c) {
         return none(c) ? dash : FigureText(st(c).pressureMean, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
      {Tr("Druck max"),
       [&](size_t c) {
         return none(c) ? dash
                        : WithTime(rec(c), st(c).pressureMax, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
      {Tr("Druck bei Spitzendurchfluss"),
       [&](size_t c) {
         return none(c) ? dash
                        : FigureText(st(c).pressureAtPeakFlow, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
      {Tr("Druckabfall unter Last"),
       [&](size_t c) {
         return none(c) ? dash : FigureText(st(c).pressureDrop, PRESSURE_DECIMALS) + " " + PressureUnitText(rec(c));
       }},
  };
  return Tr("Spanne zwischen den Cursorn (Esc hebt sie auf)") + "\n" + Table(names, rows);
}
