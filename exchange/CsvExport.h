// Export of one recording as comma-separated text for a spreadsheet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SafeFile.h"
#include "Storage.h"

// The dialog's proposal: m_dateTime with ':', '/', '.', ',' and '\'' replaced by '_'.
std::string CsvDefaultFileName(const std::string& dateTime);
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

// A text (UTF-8) made safe as one field of a line separated by `separator`: control
// characters become blanks (line breaks too unless kept, so a header keeps its lines); a
// text beginning with '=', '+', '-', '@', tab or CR gets a leading '\'' so no spreadsheet
// takes it for a formula; a text holding the separator, '"' or a kept line break (written as
// a line feed) is quoted, inner quotes doubled. Other texts stay as they are.
std::string CsvField(std::string_view utf8, char separator, bool keepLineBreaks = false);

// The characters (UTF-8, each once, in order) of the file's texts that Windows-1252 cannot
// hold: they are written as '?', so the user is told before the file is written.
std::string CsvUnencodableCharacters(const std::string& path, const Storage& rec);

// Writes the six header lines and one line per sample (the series as they stand, so
// filtered while the filter is on). Texts go out as CsvField in Windows-1252; characters it
// lacks become '?'. The file is replaced only when all of it was written.
FileWriteResult WriteCsvFile(const std::string& path, const Storage& rec);
