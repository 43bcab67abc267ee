// Texts of the analysis that the window and vrx-cli both show (German, through CoreTr).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Events.h"
#include "exchange/SafeFile.h"

namespace water {

// A figure with `decimals` decimals and a point, as the analysis prints it; `none` for NaN or
// an infinity.
std::string FixedText(double v, int decimals, const char* none = "");

// "Möglicherweise Leck oder laufender Spülkasten".
std::string NeverZeroText();

// The recording's summary for the one-page report (ReportOptions::summary): label and value
// lines in the report's own language, German or English, times as the report writes its
// start, decimal commas in German.
std::vector<std::pair<std::string, std::string>> ReportSummaryLines(const Storage& rec, bool english);

// The events as CSV for a spreadsheet (UTF-8, comma-separated, a heading line, numbers with a
// point): start and end as clock times when known (else seconds), duration in seconds,
// volume, peak and mean flow in the recording's units, label and note.
std::string EventsCsv(const Storage& rec, const std::vector<FlowEvent>& events);
// Writes EventsCsv to a file, replacing it only when all was written.
FileWriteResult WriteEventsCsv(const std::string& path, const Storage& rec, const std::vector<FlowEvent>& events);

}  // namespace water
