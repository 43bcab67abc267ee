#include "Pressure.h"

#include <cmath>

namespace water {

bool PressureLimits::operator==(const PressureLimits& o) const {
  // NaN is "off": two switched-off limits are the same setting.
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  return same(lowBar, o.lowBar) && same(highBar, o.highBar);
}

double InRecordingUnit(const Storage& rec, double bar) { return rec.GetPressureUnit() == 'p' ? bar * 14.504 : bar; }

Compliance CheckPressure(const Storage&, const PressureLimits&) { return {}; }

}  // namespace water
