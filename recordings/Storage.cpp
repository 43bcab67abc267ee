#include "Storage.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

// The recording set moves its records when it grows; a copy instead would cost a whole
// recording's samples.
static_assert(std::is_nothrow_move_constructible_v<Storage>);

Storage::Storage(const std::string& dateTime, int32_t intervalMs, int32_t flowUnitLitres, bool spareFlag)
    : m_spareFlag(spareFlag), m_flowUnitLitres(flowUnitLitres), m_intervalMs(intervalMs), m_dateTime(dateTime) {}

void Storage::SetPressureScaling(uint8_t zero, uint8_t rough, uint8_t fine, char unit) {
  m_pressureZero = zero;
  m_pressureRough = rough;
  m_pressureFine = fine;
  m_pressureUnit = unit;
}

// The logger's raw counts in a recording's units, in one place: a sample added alone and one
// of many come out the same, bit for bit.
struct Storage::RawConversion {
  int32_t intervalMs;
  int64_t zero;
  float gain;
  bool bar;

  float Time(int32_t count) const {
    return static_cast<float>(static_cast<double>(count) * intervalMs / 1000.0);
  }
  float Pressure(int32_t raw) const {
    int64_t d = static_cast<int64_t>(raw) - zero;
    if (d < 5) d = 0;
    // An uncalibrated logger (gain 0) would give inf/NaN; no pressure is the honest value.
    float pressure = gain > 0 ? static_cast<float>(d) / gain : 0.0f;
    if (bar) pressure = static_cast<float>(pressure / 14.504);
    return pressure;
  }
  float Volume(float total, float flow) const {
    return static_cast<float>(total + static_cast<double>(intervalMs) * flow / 60000.0);
  }
};

Storage::RawConversion Storage::Conversion() const {
  return {m_intervalMs, m_pressureZero, static_cast<float>(m_pressureRough + m_pressureFine / 100.0),
          m_pressureUnit == 'b'};
}

void Storage::AddSample(int32_t flowRaw, int32_t pressureRaw) {
  // A live recording could in theory run long enough to overflow the counter.
  if (m_sampleCount < std::numeric_limits<int32_t>::max()) ++m_sampleCount;
  const RawConversion c = Conversion();
  const float flow = static_cast<float>(flowRaw);
  m_volumeTotal = c.Volume(m_volumeTotal, flow);
  AppendSample(c.Time(m_sampleCount), flow, c.Pressure(pressureRaw), m_volumeTotal);
}

void Storage::AddSamples(std::span<const int32_t> flowRaw, std::span<const int32_t> pressureRaw) {
  const size_t n = std::min(flowRaw.size(), pressureRaw.size());
  bool direct = !m_filtered &&
                static_cast<size_t>(std::numeric_limits<int32_t>::max() - m_sampleCount) >= n;
  std::vector<float>* const series[] = {&m_time, &m_flow, &m_pressure, &m_volume};
  for (size_t s : {TIME, FLOW, PRESSURE, VOLUME}) direct = direct && m_growth[s].TakesPlainly(*series[s], n);
  if (!direct) {
    for (size_t i = 0; i < n; ++i) AddSample(flowRaw[i], pressureRaw[i]);
    return;
  }
  // Every series has the room, and no larger buffer is under way: written in place.
  const size_t at = m_time.size();
  for (std::vector<float>* v : series) v->resize(at + n);
  float* const time = m_time.data() + at;
  float* const flow = m_flow.data() + at;
  float* const pressure = m_pressure.data() + at;
  float* const volume = m_volume.data() + at;
  const RawConversion c = Conversion();
  float total = m_volumeTotal;
  int32_t count = m_sampleCount;
  for (size_t i = 0; i < n; ++i) {
    ++count;
    flow[i] = static_cast<float>(flowRaw[i]);
    total = c.Volume(total, flow[i]);
    time[i] = c.Time(count);
    pressure[i] = c.Pressure(pressureRaw[i]);
    volume[i] = total;
  }
  m_volumeTotal = total;
  m_sampleCount = count;
}

void Storage::AppendSample(float time, float flow, float pressure, float volume) {
  m_growth[TIME].Append(m_time, time);
  m_growth[FLOW].Append(m_flow, flow);
  m_growth[PRESSURE].Append(m_pressure, pressure);
  m_growth[VOLUME].Append(m_volume, volume);
  // Live samples arriving while the filter is on are shown as they come, unsmoothed; a copy
  // made later takes them from the measured series.
  if (m_filtered) {
    const float values[] = {flow, pressure, volume};
    for (int s = 0; s < 3; ++s)
      if (m_smoothMade[static_cast<size_t>(s)])
        m_growth[static_cast<size_t>(FLOW_SMOOTHED + s)].Append(m_smooth[static_cast<size_t>(s)], values[s]);
  }
}

void Storage::ResetGrowth() {
  for (SteadyGrowth& g : m_growth) g.Reset();
}

void Storage::ResetSmoothedGrowth() {
  for (int s = FLOW_SMOOTHED; s < SERIES; ++s) m_growth[static_cast<size_t>(s)].Reset();
}

void Storage::SetSamples(std::vector<float> time, std::vector<float> flow, std::vector<float> pressure,
                         std::vector<float> volume) {
  const size_t n = std::min({time.size(), flow.size(), pressure.size(), volume.size()});
  for (std::vector<float>* v : {&time, &flow, &pressure, &volume}) v->resize(n);
  ResetGrowth();
  m_time = std::move(time);
  m_flow = std::move(flow);
  m_pressure = std::move(pressure);
  m_volume = std::move(volume);
  DropSmoothed();
  m_filtered = false;
  // New arrays are summarised at once, so that showing them later looks at no sample.
  m_bounds.Forget();
  for (SeriesBounds::Series series :
       {SeriesBounds::TIME, SeriesBounds::FLOW, SeriesBounds::PRESSURE, SeriesBounds::VOLUME})
    Summary(series);
}

const plotcore::ArraySummary& Storage::Summary(SeriesBounds::Series series) const {
  switch (series) {
    case SeriesBounds::FLOW:
      return m_bounds.Of(series, ShownFlow());
    case SeriesBounds::PRESSURE:
      return m_bounds.Of(series, ShownPressure());
    case SeriesBounds::VOLUME:
      return m_bounds.Of(series, ShownVolume());
    default:
      return m_bounds.Of(SeriesBounds::TIME, m_time);
  }
}

void Storage::ReserveSamples(size_t n) {
  ResetGrowth();
  m_time.reserve(n);
  m_flow.reserve(n);
  m_pressure.reserve(n);
  m_volume.reserve(n);
  for (size_t s : {TIME, FLOW, PRESSURE, VOLUME}) m_growth[s].Sized();
}

Storage::Sample Storage::GetSample(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_time.size()) return {};
  const auto k = static_cast<size_t>(i);
  return {m_time[k], m_flow[k], m_pressure[k], m_volume[k]};
}

const std::vector<float>& Storage::Measured(int series) const {
  return series == FLOW ? m_flow : series == PRESSURE ? m_pressure : m_volume;
}

const std::vector<float>& Storage::Shown(int series) const {
  if (!m_filtered) return Measured(series);
  const auto s = static_cast<size_t>(series - FLOW);
  if (!m_smoothMade[s]) MakeShown(series == FLOW, series == PRESSURE, series == VOLUME);
  return m_smooth[s];
}

Storage::Sample Storage::GetShownSample(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_time.size()) return {};
  const auto k = static_cast<size_t>(i);
  return {m_time[k], ShownFlow()[k], ShownPressure()[k], ShownVolume()[k]};
}

Storage::Sample Storage::GetLastSample() const { return GetSample(GetSampleCount() - 1); }

int32_t Storage::GetTotalVolume() const {
  if (m_volume.empty()) return 0;
  const float v = m_volume.back();
  // Converting NaN or an out-of-range float to int is undefined; clamp instead.
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

namespace {

// The window sum of position i as the filter defines it: in double, from 0, in ascending
// position order. The window already holds the smoothed values left of i.
inline double WindowSum(const float* v, int64_t i, int64_t k) {
  double sum = 0;
  for (int64_t j = i - k; j <= i + k; ++j) sum += v[j];
  return sum;
}

// The magnitudes of a series as bit patterns (sign cleared: positive floats order as their
// bits), gathered a piece at a time while the series is copied, eight values a step: written
// out, as the compiler left the plain loops scalar.
struct MagnitudeBits {
  int32_t largest = 0;                   // NaN and infinity included
  int32_t smallestNonzero = 0x7F800000;  // infinity's when all are zero
  void Add(const float* v, size_t n);
};

typedef int32_t Int4 __attribute__((vector_size(16)));

// The largest of the lanes of a and b, or the smallest when least.
int32_t Extreme(Int4 a, Int4 b, bool least) {
  int32_t e = a[0];
  for (int l = 0; l < 4; ++l) e = least ? std::min({e, a[l], b[l]}) : std::max({e, a[l], b[l]});
  return e;
}

// The magnitudes of v[0..7] as bit patterns, in two halves.
inline void LoadMagnitudes(const float* v, Int4& x, Int4& y) {
  std::memcpy(&x, v, sizeof x);
  std::memcpy(&y, v + 4, sizeof y);
  x &= 0x7FFFFFFF;
  y &= 0x7FFFFFFF;
}

inline int32_t MagnitudeOf(float x) { return std::bit_cast<int32_t>(x) & 0x7FFFFFFF; }

// The largest finite magnitude: only needed apart when the series holds NaN or infinity.
int32_t LargestFiniteBits(const float* v, size_t n) {
  const Int4 infinity = Int4{} + 0x7F800000;
  Int4 a{}, b{};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Int4 x, y;
    LoadMagnitudes(v + i, x, y);
    // NaN and infinity lie at or above infinity's pattern: left out.
    a = x < infinity && x > a ? x : a;
    b = y < infinity && y > b ? y : b;
  }
  int32_t largest = Extreme(a, b, false);
  for (; i < n; ++i) {
    const int32_t bits = MagnitudeOf(v[i]);
    largest = bits < 0x7F800000 && bits > largest ? bits : largest;
  }
  return largest;
}

void MagnitudeBits::Add(const float* v, size_t n) {
  const Int4 one = Int4{} + 1, sign = Int4{} + std::numeric_limits<int32_t>::min();
  // The smallest nonzero one as the least of (bits - 1) ^ sign: zero comes out as the top.
  Int4 highA{}, highB{}, lowA = Int4{} + std::numeric_limits<int32_t>::max(), lowB = lowA;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Int4 x, y;
    LoadMagnitudes(v + i, x, y);
    highA = x > highA ? x : highA;
    highB = y > highB ? y : highB;
    x = (x - one) ^ sign;
    y = (y - one) ^ sign;
    lowA = x < lowA ? x : lowA;
    lowB = y < lowB ? y : lowB;
  }
  int32_t high = Extreme(highA, highB, false), low = Extreme(lowA, lowB, true);
  for (; i < n; ++i) {
    const int32_t bits = MagnitudeOf(v[i]);
    high = std::max(high, bits);
    low = std::min(low, static_cast<int32_t>(static_cast<uint32_t>(bits - 1) ^ 0x80000000u));
  }
  largest = std::max(largest, high);
  if (low != std::numeric_limits<int32_t>::max())
    smallestNonzero = std::min(smallestNonzero, static_cast<int32_t>((static_cast<uint32_t>(low) ^ 0x80000000u) + 1));
}

// A double in both lanes, so that the fast step rounds it on its bits without moving it out
// of its register.
typedef double Double2 __attribute__((vector_size(16)));
typedef uint64_t UInt2 __attribute__((vector_size(16)));

// Positions a block: checked for the grid once, or gone again the careful way.
constexpr int64_t kBlock = 512;

// Smooths one series with a running sum that gives exactly the averages of WindowSum, in
// one pass instead of 2k + 1 additions per position. The running sum is kept in double and
// is exact while every value it touches lies on one grid: a multiple of 2^q no larger than
// 2^e in magnitude (e from the largest value, q so that 2k + 3 such values sum below 2^53
// grid steps). Then every partial sum, the per-position sum in ascending order included,
// is exact, so the two sums are the same number. While a value off the grid (tiny, NaN,
// infinite) is in the window, the window is summed by WindowSum, and the running sum is
// rebuilt once that position has left it.
class RunningAverage {
 public:
  // The magnitudes are those of the first n values.
  RunningAverage(float* v, int64_t n, int64_t k, const MagnitudeBits& bits)
      : m_v(v), m_k(k), m_n(n), m_width(static_cast<double>(2 * k + 1)), m_inverse(1 / m_width) {
    // The largest finite magnitude, on the bits: positive floats order as their bit patterns.
    const bool allFinite = bits.largest < 0x7F800000;
    const float largest = std::bit_cast<float>(allFinite ? bits.largest : LargestFiniteBits(v, static_cast<size_t>(n)));
    int e = 0;
    std::frexp(largest, &e);                                         // largest < 2^e
    const int c = std::bit_width(static_cast<uint64_t>(2 * k + 2));  // 2^c >= 2k + 3
    m_toGrid = std::ldexp(1.0, 53 - c - e);
    m_limit = std::ldexp(1.0, 53 - c);
    // Floats from 2^(q + 23) up have no bits below 2^q: on the grid without a closer look.
    m_largest = largest;
    const int surelyOnExponent = e + c - 30;
    m_surelyOn = surelyOnExponent > 127 ? std::numeric_limits<float>::infinity()
                                        : static_cast<float>(std::ldexp(1.0, surelyOnExponent));
    for (int64_t j = 0; j <= 2 * k && j < m_n; ++j)
      if (!OnGrid(m_v[j])) m_lastOff = j;
    // Blocks may go the short way when every value is surely on the grid and no average
    // comes near 2^128, where a float rounds to infinity.
    m_fast = allFinite && std::bit_cast<float>(bits.smallestNonzero) >= m_surelyOn && largest < 0x1p127f;
    const double smallest = std::max(static_cast<double>(m_surelyOn), 0x1p-126);
    m_fastSmallest = (std::bit_cast<uint64_t>(smallest) << 1) - 1;
  }

  // Whether positions i0 on may go by FastStep: the sum is exact and stays so.
  bool CanGoFast(int64_t i0) const { return m_fast && m_valid && m_lastOff < i0 - m_k; }

  void BeginFast(int64_t i0, int64_t i1) {
    std::memcpy(m_saved.data(), m_v + i0, static_cast<size_t>(i1 - i0) * sizeof(float));
    m_savedSum = m_sum;
    m_fastSum = Double2{} + m_sum;
    m_smallest = std::numeric_limits<uint64_t>::max();
  }

  // Step without the grid tests: every value coming in is on the grid (see m_fast), and so
  // is every average not below m_surelyOn, which EndFast checks once for the block. The
  // product needs no range test either: not below 2^-126 (checked the same way) and below
  // 2^128. Away from the midpoints it is rounded to float on its bits: half a float's last
  // place added, the bits below it cleared (a carry moves into the exponent as it should).
  // That is two integer operations in the chain where two conversions were.
  [[gnu::always_inline]] void FastStep(int64_t i) {
    const float out = m_v[i - m_k];
    const float old = m_v[i];
    const float in = m_v[i + m_k + 1];
    const double change = (static_cast<double>(in) - out) - old;
    const Double2 q = m_fastSum * m_inverse;
    const auto bits = std::bit_cast<uint64_t>(q[0]);
    Double2 r;
    if (__builtin_expect(NearMidpoint(bits), 0)) {
      r = Double2{} + static_cast<float>(m_fastSum[0] / m_width);
    } else {
      const UInt2 lowHalf = UInt2{} + (uint64_t{1} << 28), floatBits = UInt2{} + ~((uint64_t{1} << 29) - 1);
      r = reinterpret_cast<Double2>((reinterpret_cast<UInt2>(q) + lowHalf) & floatBits);
    }
    // Twice the magnitude's bits; zero wraps to the top, as it is on the grid.
    m_smallest = std::min(m_smallest, (bits << 1) - 1);
    m_v[i] = static_cast<float>(r[0]);  // exact
    m_fastSum = (m_fastSum + change) + r;
  }

  // An average of the block may have been off the grid: the block again, the careful way.
  void EndFast(int64_t i0, int64_t i1) {
    m_sum = m_fastSum[0];
    if (__builtin_expect(m_smallest >= m_fastSmallest, 1)) return;
    std::memcpy(m_v + i0, m_saved.data(), static_cast<size_t>(i1 - i0) * sizeof(float));
    m_sum = m_savedSum;
    for (int64_t i = i0; i < i1; ++i) Step(i);
  }

  // Position i (k <= i < n - k - 1), in ascending order; k >= 1.
  [[gnu::always_inline]] void Step(int64_t i) {
    if (!m_valid) Rebuild(i);
    // The next window loses position i - k, sees r in place of the old value at i and
    // gains position i + k + 1. While the window is clean, out, old and in are on the grid,
    // so the change is exact (three values), and so is the sum before r joins it (2k values):
    // only that last addition waits for r.
    const float out = m_v[i - m_k];
    const float old = m_v[i];
    const float in = m_v[i + m_k + 1];
    const double change = (static_cast<double>(in) - out) - old;
    const float r = Average(m_sum);
    m_v[i] = r;
    if (!OnGrid(r)) m_lastOff = std::max(m_lastOff, i);
    if (!OnGrid(in)) m_lastOff = i + m_k + 1;
    if (m_valid && m_lastOff < i + 1 - m_k)
      m_sum = (m_sum + change) + r;
    else
      m_valid = false;
  }

  // The last position, n - k - 1: nothing follows.
  void Last(int64_t i) {
    if (!m_valid) Rebuild(i);
    m_v[i] = static_cast<float>(m_sum / m_width);
  }

 private:
  void Rebuild(int64_t i) {
    m_sum = WindowSum(m_v, i, m_k);
    m_valid = m_lastOff < i - m_k;
  }

  // float(sum / width), the division being the step's slowest link: sum times the reciprocal
  // is within a few units in the last place of the quotient (two roundings), so both round to
  // the same float unless they lie near a midpoint between two floats, or outside the floats'
  // normal range. Only then, rarely, is the quotient itself taken. The test does not feed the
  // next sum, only a branch that is predicted as taken: the chain goes on without waiting.
  [[gnu::always_inline]] float Average(double sum) const {
    const double q = sum * m_inverse;
    const auto bits = std::bit_cast<uint64_t>(q);
    const uint64_t exponent = (bits >> 52) & 0x7FF;
    const bool normalFloat = exponent - (1023 - 126) < 254;  // 2^-126 <= |q| < 2^128
    if (__builtin_expect((!NearMidpoint(bits) && normalFloat) || q == 0, 1)) return static_cast<float>(q);
    return static_cast<float>(sum / m_width);
  }

  static bool NearMidpoint(uint64_t bits) {
    const uint64_t belowFloat = bits & ((uint64_t{1} << 29) - 1);  // the bits a float drops
    return belowFloat - ((uint64_t{1} << 28) - 16) <= 32;
  }

  bool OnGrid(float x) const {
    const float a = std::fabs(x);
    if (a <= m_largest && (a >= m_surelyOn || x == 0)) return true;
    const double t = x * m_toGrid;  // exact: a power of two, in range
    if (!(std::fabs(t) <= m_limit)) return false;
    return static_cast<double>(static_cast<int64_t>(t)) == t;
  }

  float* m_v;
  int64_t m_k, m_n;
  double m_width, m_inverse;
  double m_toGrid = 1, m_limit = 0;
  float m_largest = 0, m_surelyOn = 0;
  int64_t m_lastOff = -1;  // the last position whose value is (or was) off the grid
  double m_sum = 0;
  bool m_valid = false;
  bool m_fast = false;
  uint64_t m_fastSmallest = 0, m_smallest = 0;  // twice a magnitude's bits, less one
  double m_savedSum = 0;
  Double2 m_fastSum{};  // the sum in both lanes while a block goes fast
  std::array<float, kBlock> m_saved;
};

// How often the smoothing tells how far its values are final: every 64 K positions, a
// quarter of a megabyte of each series, while that part is still in the cache.
constexpr int64_t kFinishedEvery = 128 * kBlock;

// Steps every series through the same positions in one loop, so that their chains of
// dependent steps overlap. The averages are locals: kept in registers, which they are not
// once they live where a store through a series could reach. `finished(i)` is told now and
// then that the values before position i are final.
template <class... Averages>
void StepTogether(int64_t n, int64_t k, const std::function<void(int64_t)>& finished, Averages&... averages) {
  const int64_t last = n - k - 1;
  for (int64_t i0 = k; i0 < last; i0 += kBlock) {
    const int64_t i1 = std::min(last, i0 + kBlock);
    if ((averages.CanGoFast(i0) && ...)) {
      (averages.BeginFast(i0, i1), ...);
      for (int64_t i = i0; i < i1; ++i) (averages.FastStep(i), ...);
      (averages.EndFast(i0, i1), ...);
    } else {
      for (int64_t i = i0; i < i1; ++i) (averages.Step(i), ...);
    }
    if ((i1 - k) % kFinishedEvery == 0 && finished) finished(i1);
  }
  (averages.Last(last), ...);
}

// In place, the first n values of each series: the window of position i already sees the
// smoothed values left of it. `finished` as for StepTogether (not told of the end).
void SmoothInPlace(const std::array<std::vector<float>*, 3>& series, const std::array<MagnitudeBits, 3>& magnitudes,
                   size_t count, int64_t n, int64_t k, const std::function<void(int64_t)>& finished) {
  if (n <= 2 * k) return;
  if (k == 0) {
    // The sum still starts from +0.0, which turns -0.0 into +0.0.
    for (size_t s = 0; s < count; ++s)
      for (int64_t i = 0; i < n; ++i) (*series[s])[i] = static_cast<float>(WindowSum(series[s]->data(), i, 0) / 1.0);
    return;
  }
  RunningAverage a(series[0]->data(), n, k, magnitudes[0]);
  if (count == 1) return StepTogether(n, k, finished, a);
  RunningAverage b(series[1]->data(), n, k, magnitudes[1]);
  if (count == 2) return StepTogether(n, k, finished, a, b);
  RunningAverage c(series[2]->data(), n, k, magnitudes[2]);
  StepTogether(n, k, finished, a, b, c);
}

// From this many values on, the series are smoothed on two cores (about half a millisecond
// of work each; starting a thread costs a few hundredths of a millisecond).
constexpr size_t SMOOTH_ON_TWO_CORES_FROM = size_t{1} << 17;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; C libraries older than the kernel lack the name
#endif

// Makes the pages of [begin, end) present and writable, a huge page's span at a time from the
// end backwards, until the copy working forwards (`reached`) is at the span: the two cores
// share the faulting in of a fresh copy's pages. A kernel without MADV_POPULATE_WRITE (before
// 5.14) refuses at once, and the copy faults its pages in itself as before.
void PopulateBackwards(const float* begin, const float* end, const std::atomic<const float*>& reached) {
  const uintptr_t span = uintptr_t{2} << 20;
  auto [lo, hi] = WholePages(begin, static_cast<size_t>(end - begin));
  while (hi > lo) {
    const uintptr_t start = std::max(lo, (hi - 1) & ~(span - 1));
    if (start <= reinterpret_cast<uintptr_t>(reached.load(std::memory_order_relaxed))) return;
    if (madvise(reinterpret_cast<void*>(start), hi - start, MADV_POPULATE_WRITE) != 0) return;
    hi = start;
  }
}

// A copy of a series to smooth, with the magnitudes of its first n values. The pages are
// fresh and asked for in huge pages where the system gives them: faulting them in 4 KB at a
// time cost more than the copying (filter_bench, the two series on show at a week: 24 ms
// CPU for the copies, 13 ms in huge pages). The copy goes a piece at a time, each looked at
// while it is still in the cache. With `otherCore`, a second thread faults in the copy's later
// pages meanwhile (one series alone leaves the second core idle).
MagnitudeBits CopyToSmooth(std::vector<float>& to, const std::vector<float>& from, size_t n, bool otherCore) {
  to.clear();
  to.reserve(from.size());
  AdviseWholePages(to.data(), from.size(), MADV_HUGEPAGE);
  std::atomic<const float*> reached{to.data()};
  std::jthread populate;
  if (otherCore) {
    try {
      populate = std::jthread([&reached, begin = to.data(), end = to.data() + from.size()] {
        PopulateBackwards(begin, end, reached);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the copy faults in all of its pages itself.
    }
  }
  MagnitudeBits magnitudes;
  const size_t piece = 16384;
  for (size_t i = 0; i < from.size(); i += piece) {
    const size_t j = std::min(from.size(), i + piece);
    to.insert(to.end(), from.begin() + static_cast<ptrdiff_t>(i), from.begin() + static_cast<ptrdiff_t>(j));
    if (i < n) magnitudes.Add(to.data() + i, std::min(j, n) - i);
    reached.store(to.data() + j, std::memory_order_relaxed);
  }
  return magnitudes;
}

}  // namespace

void Storage::MakeShown(bool flow, bool pressure, bool volume) const {
  if (!m_filtered) return;
  const bool wanted[] = {flow, pressure, volume};
  std::array<size_t, 3> todo{};
  size_t count = 0;
  for (size_t s = 0; s < 3; ++s)
    if (wanted[s] && !m_smoothMade[s]) todo[count++] = s;
  if (count == 0) return;
  // Copies and smooths todo[first, end) together, so their chains of steps overlap.
  const auto make = [this, &todo](size_t first, size_t end, bool otherCore) {
    std::array<std::vector<float>*, 3> series{};
    std::array<MagnitudeBits, 3> magnitudes;
    size_t n = 0;
    std::array<SeriesBounds::Series, 3> which{};
    for (size_t i = first; i < end; ++i) {
      // The samples appended since the filter went on come along as measured.
      magnitudes[n] = CopyToSmooth(m_smooth[todo[i]], Measured(FLOW + static_cast<int>(todo[i])), m_filterCount, otherCore);
      which[n] = static_cast<SeriesBounds::Series>(SeriesBounds::FLOW + todo[i]);
      series[n++] = &m_smooth[todo[i]];
    }
    // The curves ask for the copies' summaries next: each grows by what is final while it is
    // still in the cache, on the thread that smoothed it (a pass over the copies afterwards
    // read them from memory again, on the main thread).
    SmoothInPlace(series, magnitudes, n, static_cast<int64_t>(m_filterCount), m_filterHalfWidth,
                  [&](int64_t done) {
                    for (size_t s = 0; s < n; ++s) m_bounds.Grow(which[s], series[s]->data(), static_cast<size_t>(done));
                  });
    for (size_t s = 0; s < n; ++s) m_bounds.Of(which[s], *series[s]);
  };
  // A long recording's series are shared between two cores: each series' copy and average
  // depend on nothing but that series, so the result is the same, in about two thirds of the
  // time (a series alone steps more slowly than two whose chains overlap). The other thread
  // takes the later series.
  const bool twoCores = m_filterCount >= SMOOTH_ON_TWO_CORES_FROM && std::thread::hardware_concurrency() > 1;
  bool done = false;
  if (count > 1 && twoCores) {
    std::exception_ptr failed;
    try {
      std::jthread other([&] {
        try {
          make(1, count, false);
        } catch (...) {
          failed = std::current_exception();
        }
      });
      make(0, 1, false);
      other.join();
      done = true;
    } catch (const std::system_error&) {
      // No thread to be had: all of them on this one, below.
    }
    if (failed) std::rethrow_exception(failed);
  }
  // One series alone: the other core helps with its copy's pages.
  if (!done) make(0, count, count == 1 && twoCores);
  for (size_t i = 0; i < count; ++i) m_smoothMade[todo[i]] = true;
}

void Storage::DropSmoothed() {
  ResetSmoothedGrowth();
  m_smooth = {};
  m_smoothMade = {};
}

void Storage::ApplyFilter(bool on, int32_t halfWidth) {
  if (on && !m_filtered) {
    m_bounds.SetAside();  // the curves show the copies now: their summaries come when asked
    DropSmoothed();
    m_filterHalfWidth = halfWidth < 0 ? 0 : halfWidth;
    m_filterCount = m_time.size();
    m_filtered = true;
  } else if (!on && m_filtered) {
    // The copies' room goes back at once: a week of samples holds 24 MB in each.
    m_bounds.TakeBack();
    DropSmoothed();
    m_filterHalfWidth = 0;
    m_filterCount = 0;
    m_filtered = false;
  }
}
