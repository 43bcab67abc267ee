/*
 * The analysis figures are turned into text here. FixedText formats every number, and
 * ReportSummaryLines maps the result of Summarize onto label and value pairs in German or English.
 * EventsCsv builds one CSV row per event, with clock or second times from When, and WriteEventsCsv
 * writes that text through SafeFileWriter, turning a failure into a CannotSaveText message.
 */
#include "WaterText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Summary.h"
#include "exchange/CsvExport.h"
#include "exchange/FileErrors.h"
#include "exchange/SpreadsheetExport.h"
#include "i18n/TrNoop.h"

namespace water {

namespace {

// A clock time when the recording has one, else seconds from its start.
std::string When(const Storage& rec, double time) {
  // An empty IsoTextAt result is taken as no known clock, so the time falls back to seconds with
  // one decimal, for example 90 gives "90.0".
  const std::string clock = IsoTextAt(rec, time);
  return clock.empty() ? FixedText(time, 1) : clock;
}

}  // namespace

std::string FixedText(double v, int decimals, const char* none) {
  // NaN and infinities return `none`, so unset figures print as the caller's placeholder instead
  // of "nan" or "inf".
  if (!std::isfinite(v)) return none;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::vector<std::pair<std::string, std::string>> ReportSummaryLines(const Storage& rec, bool english) {
  const RecordingSummary s = Summarize(rec);
  // An empty recording gives no lines at all.
  if (s.samples == 0) return {};
  // The report keeps its words here and not in the catalogue, as its own texts do: vrx-cli
  // and the window must make the same page.
  const auto number = [&](double v, int decimals) {
    std::string text = FixedText(v, decimals, "–");
    // German swaps every point for a comma, "1.50" becoming "1,50"; the placeholder dash holds no
    // point and passes unchanged.
    if (!english) std::replace(text.begin(), text.end(), '.', ',');
    return text;
  };
  int64_t start = 0;
  // When the start cannot be parsed, `at` adds nothing and the extremes are printed without their
  // times.
  const bool known = ParseRecordingStart(rec.GetDateTime(), start);
  const auto at = [&](const At& a) {
    if (!a.Found() || !known) return std::string();
    // Whole seconds only: a peak at 3725.6 s is written as the start plus 3725 s.
    return (english ? " at " : " um ") + RecordingStartText(start + static_cast<int64_t>(std::floor(a.time)));
  };
  const std::string flow = CsvFlowUnit(rec.GetFlowUnitLitres());
  const std::string pressure = CsvPressureUnit(rec.GetPressureUnit());
  // zeroShare is a fraction, so 0.25 prints as "25.0 %".
  return {
      {english ? "Total volume" : "Gesamtvolumen",
       number(s.totalVolume, 3) + " " + CsvVolumeUnit(rec.GetFlowUnitLitres())},
      {english ? "Peak flow" : "Spitzendurchfluss", number(s.peakFlow.value, 2) + " " + flow + at(s.peakFlow)},
      {english ? "Mean flow while flowing" : "Mittlerer Durchfluss bei Entnahme",
       number(s.meanFlowWhileFlowing, 2) + " " + flow},
      {english ? "Time at zero flow" : "Zeit ohne Durchfluss", number(s.zeroShare * 100, 1) + " %"},
      {english ? "Lowest pressure" : "Niedrigster Druck",
       number(s.pressureMin.value, 2) + " " + pressure + at(s.pressureMin)},
      {english ? "Mean pressure" : "Mittlerer Druck", number(s.pressureMean, 2) + " " + pressure},
      {english ? "Highest pressure" : "Höchster Druck",  // not translated: the report has its own English
       number(s.pressureMax.value, 2) + " " + pressure + at(s.pressureMax)},
  };
}

std::string NeverZeroText() { return CoreTr("Möglicherweise Leck oder laufender Spülkasten"); }

std::string EventsCsv(const Storage& rec, const std::vector<FlowEvent>& events) {
  const char* flowUnit = CsvFlowUnit(rec.GetFlowUnitLitres());
  const char* volumeUnit = CsvVolumeUnit(rec.GetFlowUnitLitres());
  // The unit names go into the translated headings through CoreTrF, so the columns follow the
  // recording's litre or gallon setting.
  const std::string heading[] = {CoreTr("Nr."),
                                 CoreTr("Beginn"),
                                 CoreTr("Ende"),
                                 CoreTr("Dauer (s)"),
                                 CoreTrF("Volumen (%s)", volumeUnit),
                                 CoreTrF("Spitze (%s)", flowUnit),
                                 CoreTrF("Mittel (%s)", flowUnit),
                                 CoreTr("Bezeichnung"),
                                 CoreTr("Notiz")};
  std::string out;
  // Each field is quoted by CsvField for a comma separator, and every row ends in CRLF; the
  // generic lambda takes both the heading and each row array.
  const auto line = [&](const auto& fields) {
    bool firstField = true;
    for (const std::string& f : fields) {
      if (!firstField) out += ',';
      out += CsvField(f, ',');
      firstField = false;
    }
    out += "\r\n";
  };
  line(heading);
  for (size_t i = 0; i < events.size(); ++i) {
    const FlowEvent& e = events[i];
    // Rows are numbered from 1.
    const std::string fields[] = {std::to_string(i + 1),
                                  When(rec, e.start),
                                  When(rec, e.end),
                                  FixedText(e.duration, 1),
                                  FixedText(e.volume, 3),
                                  FixedText(e.peak.value, 2),
                                  FixedText(e.mean, 2),
                                  e.label,
                                  e.note};
    line(fields);
  }
  return out;
}

FileWriteResult WriteEventsCsv(const std::string& path, const Storage& rec, const std::vector<FlowEvent>& events) {
  FileWriteResult result;
  SafeFileWriter out(path);
  // Nothing is written when the file could not be opened, and the same Ok check below then reports
  // it.
  if (out.Ok()) out.Write(EventsCsv(rec, events));
  // A failed Finish counts as failure too, so the message also covers errors found only when the
  // file is completed.
  if (!out.Ok() || !out.Finish()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace water
