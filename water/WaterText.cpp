#include "WaterText.h"

#include "i18n/TrNoop.h"

namespace water {

std::string NeverZeroText() { return CoreTr("Möglicherweise Leck oder laufender Spülkasten"); }
std::string EventsCsv(const Storage&, const std::vector<FlowEvent>&) { return {}; }
FileWriteResult WriteEventsCsv(const std::string&, const Storage&, const std::vector<FlowEvent>&) { return {}; }

}  // namespace water
