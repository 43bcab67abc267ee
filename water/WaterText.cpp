#include "WaterText.h"

#include <cmath>
#include <cstdio>

#include "exchange/CsvExport.h"
#include "exchange/FileErrors.h"
#include "i18n/TrNoop.h"

namespace water {

namespace {

std::string Number(double v, int decimals) {
  if (!std::isfinite(v)) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A clock time when the recording has one, else seconds from its start.
std::string When(const Storage& rec, double time) {
  const std::string clock = IsoTextAt(rec, time);
  return clock.empty() ? Number(time, 1) : clock;
}

}  // namespace

std::string NeverZeroText() { return CoreTr("Möglicherweise Leck oder laufender Spülkasten"); }

std::string EventsCsv(const Storage& rec, const std::vector<FlowEvent>& events) {
  const char* flowUnit = CsvFlowUnit(rec.GetFlowUnitLitres());
  const char* volumeUnit = CsvVolumeUnit(rec.GetFlowUnitLitres());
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
    const std::string fields[] = {std::to_string(i + 1),
                                  When(rec, e.start),
                                  When(rec, e.end),
                                  Number(e.duration, 1),
                                  Number(e.volume, 3),
                                  Number(e.peak.value, 2),
                                  Number(e.mean, 2),
                                  e.label,
                                  e.note};
    line(fields);
  }
  return out;
}

FileWriteResult WriteEventsCsv(const std::string& path, const Storage& rec, const std::vector<FlowEvent>& events) {
  FileWriteResult result;
  SafeFileWriter out(path);
  if (out.Ok()) out.Write(EventsCsv(rec, events));
  if (!out.Ok() || !out.Finish()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace water
