/*
 * Lays out a one-page measurement report of a recording with cairo and pango: a header of label
 * and value facts, a plot of flow and pressure against time, an optional summary and the
 * recording's note. DrawReportPage works down the page with a running y, and each text call
 * returns its height so the next block starts below it. ReportFacts builds the header lines and
 * can also be called on its own. ReportPdf runs DrawReportPage on a PDF surface that writes into a
 * string, while a printer or preview can call DrawReportPage on its own context scaled to points.
 * All wording comes from one of two fixed word tables, chosen by the options' language flag.
 */
#include "report/Report.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "exchange/CsvExport.h"
#include "exchange/SpreadsheetExport.h"

namespace {

// Margin on every side in points; the text width is the page width less twice this, e.g. 595.276 −
// 100 = 495.276 on A4.
constexpr double MARGIN = 50.0;

// The report's words in both its languages here rather than in the window's catalogue: vrx-cli
// has none, and both must make the same page.
struct Words {
  // GERMAN and ENGLISH are filled by position, so their strings must stay in the order of these
  // fields.
  const char *report, *title, *serial, *unknown, *calibration, *start, *end, *duration, *interval, *samples, *note,
      *time, *flow, *pressure, *smoothed, *summary, *notKept;
};

const Words GERMAN = {"Messbericht",
                      "Titel",
                      "Seriennummer des Loggers",
                      "unbekannt",
                      "Kalibrierung",
                      "Beginn",
                      "Ende",
                      "Dauer",
                      "Messintervall",
                      "Messwerte",
                      "Notiz",
                      "Zeit",
                      "Durchfluss",
                      "Druck",
                      "Werte geglättet",  // not translated: the report has its own English
                      "Zusammenfassung",
                      "nicht in der Arbeitsdatei"};
const Words ENGLISH = {"Measurement report",
                       "Title",
                       "Logger serial number",
                       "unknown",
                       "Calibration",
                       "Start",
                       "End",
                       "Duration",
                       "Sample interval",
                       "Samples",
                       "Note",
                       "Time",
                       "Flow",
                       "Pressure",
                       "smoothed values",
                       "Summary",
                       "not kept in the work file"};

// The printf attribute lets the compiler check each call's arguments against its format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf cuts longer output to 255 characters and always terminates it, so the result is
  // never longer than that.
  char buf[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// A decimal with the language's mark.
std::string Decimal(double v, int decimals, bool english) {
  // %.* takes the number of decimals as an argument, e.g. Decimal(2.5, 1, false) gives "2.5" here
  // and "2,5" after the swap below.
  std::string s = Format("%.*f", decimals, v);
  // %f writes no thousands separators, so the only '.' is the decimal point, and it becomes a
  // comma for German.
  if (!english)
    for (char& c : s)
      if (c == '.') c = ',';
  return s;
}

std::string ClockText(double seconds, bool withHours) {
  // Negative input clamps to 0, and the value is rounded to whole seconds; e.g. 3725.4 s gives
  // "1:02:05" with hours, or "62:05" without, since minutes are then not wrapped at 60.
  const long long s = std::llround(std::max(0.0, seconds));
  return withHours ? Format("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60)
                   : Format("%lld:%02lld", s / 60, s % 60);
}

// Returns a layout the caller must release with g_object_unref; a positive width wraps at word
// boundaries, or inside a word too long for the line, while the default -1 leaves each paragraph
// on one line.
PangoLayout* Layout(cairo_t* cr, const std::string& text, const char* font, double width = -1) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // Metrics unhinted on every surface: a preview's or a printer's picture then breaks the
  // lines where the PDF does, and the page is the same everywhere.
  cairo_font_options_t* unhinted = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(unhinted, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(unhinted, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), unhinted);
  cairo_font_options_destroy(unhinted);
  // The layout only takes up the new font options once it is told its context changed.
  pango_layout_context_changed(layout);
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (width > 0) {
    // Pango measures in units of 1/PANGO_SCALE, so the width in points is scaled up.
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

// Draws text with its top left at (x, y); returns its height.
double Text(cairo_t* cr, double x, double y, const std::string& text, const char* font, double width = -1,
            double alignRight = -1) {
  PangoLayout* layout = Layout(cr, text, font, width);
  int w, h;
  pango_layout_get_size(layout, &w, &h);
  // When alignRight is given, the measured width is subtracted so the text's right edge lands on
  // alignRight, and x is ignored.
  cairo_move_to(cr, alignRight >= 0 ? alignRight - static_cast<double>(w) / PANGO_SCALE : x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  // The height is converted back to points so callers can add it to their running y.
  return static_cast<double>(h) / PANGO_SCALE;
}

// Measures with the same layout settings as Text, so a size that passes here takes the same height
// when drawn.
double TextHeight(cairo_t* cr, const std::string& text, const char* font, double width) {
  PangoLayout* layout = Layout(cr, text, font, width);
  int w, h;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return static_cast<double>(h) / PANGO_SCALE;
}

double TextWidth(cairo_t* cr, const std::string& text, const char* font) {
  PangoLayout* layout = Layout(cr, text, font);
  int w, h;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return static_cast<double>(w) / PANGO_SCALE;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over `range`.
double NiceStep(double range, int count) {
  // A zero, negative or NaN range gives step 1 instead of taking the logarithm of zero.
  if (!(range > 0)) return 1;
  const double raw = range / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / p;
  // E.g. range 37 over 5 ticks: raw 7.4, p 1, f 7.4, step 5; a raw of 8 would give f 8 and step
  // 10.
  return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * p;
}

struct Axis {
  double lo, hi, step;
};

Axis ValueAxis(const std::vector<float>& v) {
  // Both ends start at 0, so zero is on every axis and an all-positive series still starts at 0;
  // NaN and infinite samples are skipped.
  double lo = 0, hi = 0;
  for (float x : v)
    if (std::isfinite(x)) lo = std::min(lo, double(x)), hi = std::max(hi, double(x));
  // An empty or all-zero series gets a span of 1, so the scale never divides by zero.
  if (hi - lo <= 0) hi = lo + 1;
  const double step = NiceStep(hi - lo, 5);
  // The ends are widened outward to whole steps: values from 0 to 37 with step 5 give an axis from
  // 0 to 40.
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

// One series as a line through the minimum and maximum of each column of the plot, so a week
// of samples draws as quickly as a minute and shows every peak.
void Curve(cairo_t* cr, const std::vector<float>& t, const std::vector<float>& v, double x0, double y0, double w,
           double h, double t0, double t1, const Axis& a) {
  // Only the pairs present in both vectors are drawn.
  const size_t n = std::min(t.size(), v.size());
  if (n == 0) return;
  // X and Y map time and value into the box, and larger values go higher, since cairo's y grows
  // downward.
  const auto X = [&](double x) { return x0 + (x - t0) / (t1 - t0) * w; };
  const auto Y = [&](double y) { return y0 + h - (y - a.lo) / (a.hi - a.lo) * h; };
  // Two columns per point of width, e.g. 405 points give 810 columns; samples whose time falls in
  // the same column are merged.
  const int columns = std::max(1, static_cast<int>(w * 2));
  bool started = false;
  for (size_t i = 0; i < n;) {
    const int col = static_cast<int>((t[i] - t0) / (t1 - t0) * columns);
    float lo = v[i], hi = v[i], first = v[i], last = v[i];
    const double tx = t[i];
    size_t j = i + 1;
    // Collects the run of following samples in the same column, keeping their extremes and last
    // value; a sample in any other column ends the run, so only ascending times merge.
    for (; j < n && static_cast<int>((t[j] - t0) / (t1 - t0) * columns) == col; ++j) {
      lo = std::min(lo, v[j]), hi = std::max(hi, v[j]);
      last = v[j];
    }
    // The first point starts the path, and each later column joins the one before it.
    if (!started) cairo_move_to(cr, X(tx), Y(first));
    started = true;
    cairo_line_to(cr, X(tx), Y(first));
    // A column with several samples draws a vertical stroke through first, minimum, maximum and
    // last at its first sample's time, so each peak stays visible and the line leaves from the
    // last value.
    if (j - i > 1) {
      cairo_line_to(cr, X(tx), Y(lo));
      cairo_line_to(cr, X(tx), Y(hi));
      cairo_line_to(cr, X(tx), Y(last));
    }
    i = j;
  }
  cairo_stroke(cr);
}

// Draws the grid, frame, axis labels and both curves in the box (x, y, w, h): flow is scaled on
// the left in blue and pressure on the right in red, and both share the flow axis's row count.
void Plot(cairo_t* cr, const Storage& rec, const Words& words, bool english, double x, double y, double w, double h) {
  const char* font = "Sans 8";
  const std::string flowUnit = CsvFlowUnit(rec.GetFlowUnitLitres());
  const std::string pressureUnit = CsvPressureUnit(rec.GetPressureUnit());
  // Room for the axes' numbers and names.
  const double left = x + 45, right = x + w - 45, top = y + 14, bottom = y + h - 30;
  const std::vector<float>& t = rec.GetTime();
  // An empty or single-instant recording gets a 1-second span, so the time mapping divides by a
  // positive width.
  double t0 = t.empty() ? 0 : t.front(), t1 = t.empty() ? 1 : t.back();
  if (!(t1 > t0)) t1 = t0 + 1;
  const Axis flow = ValueAxis(rec.GetFlow()), pressure = ValueAxis(rec.GetPressure());

  cairo_set_line_width(cr, 0.5);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  // The grid rows come from the flow axis, and the pressure labels split pressure's own range into
  // the same number of rows, so its labels need not be round: flow 0–40 in steps of 5 gives 8
  // rows, and pressure 0–4 is then labelled 0,00, 0,50 … 4,00.
  const int rows = static_cast<int>(std::lround((flow.hi - flow.lo) / flow.step));
  for (int k = 0; k <= rows; ++k) {
    const double py = bottom - k * (bottom - top) / rows;
    cairo_move_to(cr, left, py);
    cairo_line_to(cr, right, py);
  }
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_stroke(cr);

  for (int k = 0; k <= rows; ++k) {
    const double py = bottom - k * (bottom - top) / rows;
    const double fv = flow.lo + k * flow.step;
    const double pv = pressure.lo + k * (pressure.hi - pressure.lo) / rows;
    cairo_set_source_rgb(cr, 0, 0, 0.8);
    // Flow labels get one decimal only when the step is below 1.
    Text(cr, 0, py - 5, Decimal(fv, flow.step < 1 ? 1 : 0, english), font, -1, left - 3);
    cairo_set_source_rgb(cr, 0.75, 0, 0);
    Text(cr, right + 3, py - 5, Decimal(pv, 2, english), font);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Spans of an hour or more are labelled h:mm:ss, shorter ones mm:ss.
  const bool hours = t1 - t0 >= 3600;
  // Steps of a minute or more, on spans under an hour, are rounded up to whole minutes so the
  // ticks fall on full minutes: a span of 1800 s gives NiceStep 200, rounded up to 240.
  const double tstep =
      NiceStep(t1 - t0, 6) < 60 || hours ? NiceStep(t1 - t0, 6) : std::ceil(NiceStep(t1 - t0, 6) / 60) * 60;
  // Ticks start at the first multiple of the step at or after t0; the 1e-9 keeps a tick that falls
  // on t1 despite rounding.
  for (double tv = std::ceil(t0 / tstep) * tstep; tv <= t1 + 1e-9; tv += tstep) {
    const double px = left + (tv - t0) / (t1 - t0) * (right - left);
    cairo_move_to(cr, px, bottom);
    cairo_line_to(cr, px, bottom + 3);
    cairo_stroke(cr);
    const std::string label = ClockText(tv, hours);
    Text(cr, px - TextWidth(cr, label, font) / 2, bottom + 4, label, font);
  }
  Text(cr, left, bottom + 16, std::string(words.time) + (hours ? " (h:mm:ss)" : " (mm:ss)"), font);
  cairo_set_source_rgb(cr, 0, 0, 0.8);
  Text(cr, left, y, std::string(words.flow) + " (" + flowUnit + ")", font);
  cairo_set_source_rgb(cr, 0.75, 0, 0);
  Text(cr, 0, y, std::string(words.pressure) + " (" + pressureUnit + ")", font, -1, right);

  // The curves are clipped to the frame, and save and restore drop the clip afterward; pressure is
  // drawn first so flow lies on top of it.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.8);
  cairo_set_source_rgb(cr, 0.75, 0, 0);
  Curve(cr, t, rec.GetPressure(), left, top, right - left, bottom - top, t0, t1, pressure);
  cairo_set_source_rgb(cr, 0, 0, 0.8);
  Curve(cr, t, rec.GetFlow(), left, top, right - left, bottom - top, t0, t1, flow);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
}

}  // namespace

// A4 is 210 × 297 mm at 72 points per inch; Letter is 8.5 × 11 inches.
void ReportPageSize(ReportPaper paper, double& width, double& height) {
  if (paper == ReportPaper::Letter)
    width = 612, height = 792;
  else
    width = 595.276, height = 841.89;
}

std::vector<std::pair<std::string, std::string>> ReportFacts(const Storage& rec, bool english) {
  const Words& words = english ? ENGLISH : GERMAN;
  const int n = rec.GetSampleCount();
  // The duration is the last sample's time, or 0 when there are no samples.
  const double last = n > 0 ? rec.GetTime().back() : 0.0;
  int64_t start = 0;
  // When the start text cannot be parsed, the end is shown as a dash.
  const bool known = ParseRecordingStart(rec.GetDateTime(), start);
  // Work files keep no calibration: a recording read from one has none to show.
  const bool calibrated = rec.GetPressureZero() || rec.GetPressureRough() || rec.GetPressureFine();
  const std::string calibration =
      !calibrated ? words.notKept
                  : Format(english ? "pressure zero %d, coarse %d, fine %d" : "Druck: Nullpunkt %d, grob %d, fein %d",
                           rec.GetPressureZero(), rec.GetPressureRough(), rec.GetPressureFine());
  return {
      {words.serial, rec.GetSerialNumber() > 0 ? std::to_string(rec.GetSerialNumber()) : words.unknown},
      {words.calibration, calibration},
      {words.start, rec.GetDateTime()},
      {words.end, known ? RecordingStartText(start + std::llround(last)) : "–"},
      {words.duration, ClockText(last, true)},
      {words.interval, Decimal(rec.GetIntervalMs() / 1000.0, 1, english) + " s"},
      {words.samples, std::to_string(n)},
  };
}

void DrawReportPage(cairo_t* cr, const Storage& rec, const ReportOptions& options) {
  const Words& words = options.english ? ENGLISH : GERMAN;
  double pageW, pageH;
  ReportPageSize(options.paper, pageW, pageH);
  const double width = pageW - 2 * MARGIN;
  // The page is painted white first, so a printer or preview context gets the same background as
  // the PDF.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);

  double y = MARGIN;
  y += Text(cr, MARGIN, y, words.report, "Sans 9");
  // Without a title the date and time stand in; the title wraps to the text width and is followed
  // by 8 points of space.
  y += Text(cr, MARGIN, y, rec.GetTitle().empty() ? rec.GetDateTime() : rec.GetTitle(), "Sans Bold 16", width) + 8;
  const auto facts = ReportFacts(rec, options.english);
  double column = 0;  // the values start right of the widest label
  // Facts and summary share one label column so both tables line up.
  for (const auto& fact : facts) column = std::max(column, TextWidth(cr, fact.first, "Sans 9") + 12);
  for (const auto& fact : options.summary) column = std::max(column, TextWidth(cr, fact.first, "Sans 9") + 12);
  // Capped at half the text width, so long labels cannot push the values off the page.
  column = std::min(column, width / 2);
  for (const auto& [label, value] : facts) {
    Text(cr, MARGIN, y, label, "Sans 9");
    // The value wraps within the remaining width and sets the row's height; the label is drawn on
    // one line beside it.
    y += Text(cr, MARGIN + column, y, value, "Sans 9", width - column) + 2;
  }
  y += 10;
  // The plot has a fixed height of 270 points.
  const double plotH = 270;
  Plot(cr, rec, words, options.english, MARGIN, y, width, plotH);
  y += plotH;
  // Right-aligned at the margin, on the same line as the time axis's name, which Plot draws 16
  // points below its bottom edge.
  if (options.smoothed) Text(cr, 0, y - 14, words.smoothed, "Sans Italic 7", -1, MARGIN + width);
  y += 10;

  if (!options.summary.empty()) {
    y += Text(cr, MARGIN, y, words.summary, "Sans Bold 10") + 2;
    for (const auto& [label, value] : options.summary) {
      Text(cr, MARGIN, y, label, "Sans 9");
      y += Text(cr, MARGIN + column, y, value, "Sans 9", width - column) + 2;
    }
    y += 10;
  }

  if (!rec.GetInfo().empty()) {
    y += Text(cr, MARGIN, y, words.note, "Sans Bold 10") + 2;
    // The whole note on the page: a long one in smaller type.
    const double room = pageH - MARGIN - y;
    double size = 9;
    std::string font;
    // Shrinks by half a point from 9 until the wrapped note fits; at 4 points it stops and the
    // note is drawn even if it does not fit.
    for (;; size -= 0.5) {
      font = Format("Sans %.1f", size);
      if (size <= 4 || TextHeight(cr, rec.GetInfo(), font.c_str(), width) <= room) break;
    }
    Text(cr, MARGIN, y, rec.GetInfo(), font.c_str(), width);
  }
}

namespace {

// cairo's write callback: appends each chunk to the string given as closure, and it never reports
// an error.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string ReportPdf(const Storage& rec, const ReportOptions& options) {
  double w, h;
  ReportPageSize(options.paper, w, h);
  std::string pdf;
  // The surface streams its PDF bytes into pdf through Append.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &pdf, w, h);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, rec.GetTitle().c_str());
  cairo_t* cr = cairo_create(surface);
  DrawReportPage(cr, rec, options);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing flushes the remaining output into pdf before the status is read; any error status
  // gives an empty string.
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? pdf : std::string();
}
