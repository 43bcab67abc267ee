// Small recordings made sample by sample, as a work file or the logger would give them.
#pragma once

#include <string>
#include <vector>

#include "recordings/Storage.h"

namespace watertest {

// Times k * interval, the volume series as the logger keeps it (each sample's flow for one
// interval), pressure 3 bar unless given.
inline Storage Recording(const std::vector<float>& flow, int intervalMs = 1000,
                         const std::string& start = "13/12/2026 10:00:00", std::vector<float> pressure = {}) {
  Storage s(start, intervalMs, 1, false);
  s.SetPressureUnit('b');
  pressure.resize(flow.size(), 3.0f);
  double volume = 0;
  for (size_t k = 0; k < flow.size(); ++k) {
    volume += intervalMs * static_cast<double>(flow[k]) / 60000.0;
    s.AppendSample(static_cast<float>(static_cast<double>(k) * intervalMs / 1000.0), flow[k], pressure[k],
                   static_cast<float>(volume));
  }
  return s;
}

// `count` samples of one value.
inline std::vector<float> Same(size_t count, float value) { return std::vector<float>(count, value); }

inline std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace watertest
