// Export of one recording as comma-separated text for a spreadsheet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SafeFile.h"
#include "Storage.h"

// The dialog's proposal: m_dateTime with ':', '/', '.', ',' and '\'' replaced by '_'.
std::string CsvDefaultFileName(const std::string& dateTime);
// File names (with ".csv") for exporting many recordings into one folder, in their order: the
// dialog's proposal for each, without control characters and short enough for a file name
// ("recording N" when it is empty); a name taken by an earlier recording or by `taken` (a file
// already in the folder, say) gets " (2)", " (3)" ... Linear in the number of recordings.
std::vector<std::string> CsvFileNames(const std::vector<Storage>& recordings,
                                      const std::function<bool(const std::string& name)>& taken = {});
// Appends ".csv" unless the path contains it anywhere.
std::string CsvPathWithExtension(const std::string& path);

const char* CsvFlowUnit(int32_t flowUnitLitres);    // "L/min" or "G/min"
const char* CsvVolumeUnit(int32_t flowUnitLitres);  // "L" or "G"
const char* CsvPressureUnit(char pressureUnit);     // "Bar" or "psi"

// The heading of the sample columns, without a line end:
// "Zeit (s), Durchfluss (L/min), Volumen (L), Druck (Bar)".
std::string CsvHeading(int32_t flowUnitLitres, char pressureUnit);
// One sample as its line reads, without a line end: time, flow, volume, pressure
// ("1.00,25,0,6.89").
std::string CsvSampleText(const Storage::Sample& sample);

// What the title line adds while the filter is on: a field ',"geglättet, 5 Punkte"' (in
// Windows-1252) naming the window's width; empty when points is 0 (filter off).
std::string CsvSmoothingField(int32_t points);

// Writes the six header lines and one line per sample: the series as shown, so smoothed
// while the filter is on, and then the title line says so (CsvSmoothingField). Texts go out in Windows-1252; characters
// it lacks become '?', and line breaks inside a text become blanks so the header keeps its six lines. The file is
// replaced only when all of it was written.
FileWriteResult WriteCsvFile(const std::string& path, const Storage& rec);
