#include "Nights.h"

namespace water {

NightReport CheckNights(const Storage&, const NightSettings&) { return {}; }
double Percentile(std::vector<double>, double) { return NO_VALUE; }

}  // namespace water
