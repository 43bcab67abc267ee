#include "Volumes.h"

namespace water {

VolumeBins HourlyDailyVolumes(const Storage&) { return {}; }

}  // namespace water
