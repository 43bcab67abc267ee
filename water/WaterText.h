// Texts of the analysis that the window and vrx-cli both show (German, through CoreTr).
#pragma once

#include <string>
#include <vector>

#include "Events.h"
#include "exchange/SafeFile.h"

namespace water {

// "Möglicherweise Leck oder laufender Spülkasten".
std::string NeverZeroText();

// The events as CSV for a spreadsheet (UTF-8, comma-separated, a heading line, numbers with a
// point): start and end as clock times when known (else seconds), duration in seconds,
// volume, peak and mean flow in the recording's units, label and note.
std::string EventsCsv(const Storage& rec, const std::vector<FlowEvent>& events);
// Writes EventsCsv to a file, replacing it only when all was written.
FileWriteResult WriteEventsCsv(const std::string& path, const Storage& rec, const std::vector<FlowEvent>& events);

}  // namespace water
