// Export of one recording as comma-separated text for a spreadsheet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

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

// A text (UTF-8) made safe as one field of a line separated by `separator`: control
// characters become blanks (line breaks too unless kept, so a header keeps its lines); a
// text beginning with '=', '+', '-', '@', tab or CR gets a leading '\'' so no spreadsheet
// takes it for a formula; a text holding the separator, '"' or a kept line break (written as
// a line feed) is quoted, inner quotes doubled. Other texts stay as they are.
std::string CsvField(std::string_view utf8, char separator, bool keepLineBreaks = false);

// The characters (UTF-8, each once, in order) of the file's texts that Windows-1252 cannot
// hold: they are written as '?', so the user is told before the file is written.
std::string CsvUnencodableCharacters(const std::string& path, const Storage& rec);

// Writes the six header lines and one line per sample: the series as shown, so smoothed
// while the filter is on, and then the title line says so (CsvSmoothingField). Texts go out
// as CsvField in Windows-1252; characters it lacks become '?'. The file is replaced only
// when all of it was written.
FileWriteResult WriteCsvFile(const std::string& path, const Storage& rec);
