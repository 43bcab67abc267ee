#include "CsvExport.h"

#include <unordered_map>
#include <unordered_set>

#include "Cp1252.h"
#include "FileErrors.h"
#include "device/FlowUnit.h"

std::string CsvDefaultFileName(const std::string& dateTime) {
  std::string name = dateTime;
  for (char& c : name)
    if (c == ':' || c == '/' || c == '.' || c == ',' || c == '\'') c = '_';
  return name;
}

namespace {

// A name part from a recording's date and time: the dialog's proposal, without control
// characters and short enough for a file name.
std::string CsvNameBase(const Storage& rec, size_t index) {
  std::string base = CsvDefaultFileName(rec.GetDateTime());
  for (char& c : base)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  constexpr size_t MAX_BASE = 200;  // room for " (n).csv" within the 255 bytes of a name
  if (base.size() > MAX_BASE) {
    size_t cut = MAX_BASE;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  if (base.empty()) base = "recording " + std::to_string(index + 1);
  return base;
}

}  // namespace

std::vector<std::string> CsvFileNames(const std::vector<Storage>& recordings,
                                      const std::function<bool(const std::string& name)>& taken) {
  std::vector<std::string> names;
  names.reserve(recordings.size());
  std::unordered_set<std::string> used;
  // The next number to try for each base: a base taken many times (recordings with one start
  // time) is not searched from " (2)" again each time.
  std::unordered_map<std::string, long long> next;
  const auto free = [&](const std::string& name) { return !used.count(name) && !(taken && taken(name + ".csv")); };
  for (size_t i = 0; i < recordings.size(); ++i) {
    const std::string base = CsvNameBase(recordings[i], i);
    long long& n = next[base];
    std::string name = base;
    if (n == 0)
      n = 2;
    else
      name.clear();
    if (name.empty() || !free(name)) {
      do name = base + " (" + std::to_string(n++) + ")";
      while (!free(name));
    }
    used.insert(name);
    names.push_back(name + ".csv");
  }
  return names;
}

std::string CsvPathWithExtension(const std::string& path) {
  return path.find(".csv") == std::string::npos ? path + ".csv" : path;
}

const char* CsvFlowUnit(int32_t flowUnitLitres) {
  return flow_unit::Text(flow_unit::IsLitres(flowUnitLitres), flow_unit::Place::Files);
}
const char* CsvVolumeUnit(int32_t flowUnitLitres) { return flowUnitLitres == 1 ? "L" : "G"; }
const char* CsvPressureUnit(char pressureUnit) { return pressureUnit == 'b' ? "Bar" : "psi"; }

std::string CsvHeading(int32_t flowUnitLitres, char pressureUnit) {
  return std::string("Zeit (s), Durchfluss (") + CsvFlowUnit(flowUnitLitres) + "), Volumen (" +
         CsvVolumeUnit(flowUnitLitres) + "), Druck (" + CsvPressureUnit(pressureUnit) + ")";
}

namespace {

// Volume before pressure, as in the heading line; time and pressure with two decimals.
constexpr int SAMPLE_DECIMALS[4] = {2, 0, 0, 2};

std::string HeaderText(const std::string& utf8) { return Utf8ToCp1252(CsvField(utf8, ',')); }

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

std::string CsvSmoothingField(int32_t points) {
  if (points <= 0) return {};
  // A field of its own, quoted for the comma in it.
  const std::string mark =
      "geglättet, " + std::to_string(points) + " Punkte";  // not translated: files are the same in every language
  return ",\"" + Utf8ToCp1252(mark) + "\"";
}

std::string CsvField(std::string_view utf8, char separator, bool keepLineBreaks) {
  std::string field;
  field.reserve(utf8.size() + 3);
  if (!utf8.empty() && std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos)
    field += '\'';
  bool quote = false;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t cp = NextUtf8(utf8, i);
    if (keepLineBreaks && (cp == '\r' || cp == '\n')) {
      // One line feed per break, as a cell holds it (CR LF and a lone CR alike).
      if (cp == '\n' || i == utf8.size() || utf8[i] != '\n') field += '\n';
      quote = true;
    } else if (IsControl(cp)) {
      field += ' ';
    } else if (cp == 0xFFFD && i - start == 1) {
      AppendUtf8(field, cp);  // a stray byte: one replacement, never a broken sequence
    } else {
      quote = quote || cp == static_cast<unsigned char>(separator) || cp == '"';
      if (cp == '"') field += '"';
      field.append(utf8.substr(start, i - start));
    }
  }
  return quote ? '"' + field + '"' : field;
}

std::string CsvUnencodableCharacters(const std::string& path, const Storage& rec) {
  std::string found;
  for (const std::string* text : {&path, &rec.GetTitle(), &rec.GetDateTime(), &rec.GetInfo(),
                                  &rec.GetFlowMeasurement(), &rec.GetPressureMeasurement()}) {
    for (size_t i = 0; i < text->size();) {
      char byte;
      const char32_t cp = NextUtf8(*text, i);
      if (CodePointToCp1252(cp, byte)) continue;
      std::string ch;
      AppendUtf8(ch, cp);
      if (found.find(ch) == std::string::npos) found += ch;
    }
  }
  return found;
}

std::string CsvSampleText(const Storage::Sample& s) {
  char line[4 * FIXED_MAX_CHARS + 4];
  char* p = line;
  const float values[4] = {s.time, s.flow, s.volume, s.pressure};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *p++ = ',';
    p = FormatFixed(p, values[i], SAMPLE_DECIMALS[i]);
  }
  return std::string(line, p);
}

FileWriteResult WriteCsvFile(const std::string& path, const Storage& rec) {
  FileWriteResult result;
  SafeFileWriter out(path);
  if (!out.Ok()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  const std::string flowUnit = CsvFlowUnit(rec.GetFlowUnitLitres());
  const std::string pressureUnit = CsvPressureUnit(rec.GetPressureUnit());
  out.Write("File Name," + HeaderText(path) + "\r\n");
  out.Write("Title," + HeaderText(rec.GetTitle() + " " + rec.GetDateTime()) + CsvSmoothingField(rec.FilterPoints()) +
            "\r\n");
  out.Write("Information," + HeaderText(rec.GetInfo()) + "\r\n");
  out.Write("Flow Measurement," + HeaderText(rec.GetFlowMeasurement()) + "," + flowUnit + "\r\n");
  out.Write("Pressure Measurement," + HeaderText(rec.GetPressureMeasurement()) + "," +
            pressureUnit + "\r\n");
  out.Write(CsvHeading(rec.GetFlowUnitLitres(), rec.GetPressureUnit()) + "\r\n");

  const int n = rec.GetSampleCount();
  const float* time = rec.GetTime().data();
  rec.MakeShown(true, true, true);  // with the filter on: the three copies in one pass
  const float* flow = rec.ShownFlow().data();
  const float* pressure = rec.ShownPressure().data();
  const float* volume = rec.ShownVolume().data();
  for (int i = 0; i < n; ++i)
    out.WriteNumberLine({time[i], flow[i], volume[i], pressure[i]}, SAMPLE_DECIMALS, ',');
  if (!out.Finish()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  result.ok = true;
  return result;
}
