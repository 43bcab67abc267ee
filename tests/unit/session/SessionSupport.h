#pragma once

// What the logger-session tests share with the peer program that plays a second program on
// the same simulated logger.
#include <cstdint>
#include <string>
#include <vector>

#include "recordings/Storage.h"

namespace sessiontest {

// A download's recordings in a form two programs can compare: start, sample count and every
// flow and pressure value (not times and volumes, which follow the interval of the day).
inline std::string Fingerprint(const std::vector<Storage>& recordings) {
  std::string text;
  for (const Storage& rec : recordings) {
    text += rec.GetDateTime() + "#" + std::to_string(rec.GetSampleCount()) + ":";
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < rec.GetSampleCount(); ++i) {
      const Storage::Sample s = rec.GetSample(i);
      for (float v : {s.flow, s.pressure}) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        __builtin_memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
      }
    }
    text += std::to_string(hash) + ";";
  }
  return text.empty() ? "empty" : text;
}

// The live signal both programs see: each sample's flow is the milliseconds since live
// reading started, so a reader's samples are evenly spaced exactly when none went to
// another reader.
constexpr int LIVE_RAW_MODULO = 16000;

// Live samples read in one run are one unbroken series: the same step between all of them.
inline bool Unbroken(const std::vector<int>& raws) {
  if (raws.size() < 3) return true;
  const int step = (raws[1] - raws[0] + LIVE_RAW_MODULO) % LIVE_RAW_MODULO;
  if (step <= 0) return false;
  for (size_t i = 2; i < raws.size(); ++i)
    if ((raws[i] - raws[i - 1] + LIVE_RAW_MODULO) % LIVE_RAW_MODULO != step) return false;
  return true;
}

}  // namespace sessiontest
