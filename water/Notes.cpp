#include "Notes.h"

namespace water {

WorkFileExtension ToWorkFileExtension(const WaterNotes&) { return {}; }
WaterNotes FromWorkFileExtension(const WorkFileExtension&, int) { return {}; }

}  // namespace water
