#include "Summary.h"

namespace water {

RecordingSummary Summarize(const Storage&) { return {}; }

}  // namespace water
