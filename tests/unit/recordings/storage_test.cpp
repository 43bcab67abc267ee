#include "Storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <vector>

namespace {

std::string Printed(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

Storage WithFlow(const std::vector<float>& flow) {
  Storage s("1/01/2020 0:00:00", 1000, 1, false);
  for (size_t i = 0; i < flow.size(); ++i) s.AppendSample(static_cast<float>(i), flow[i], flow[i] * 2, flow[i] * 3);
  return s;
}

// The filter as it was first written, O(n (2k + 1)): the reference the running sum must
// match bit for bit.
void ReferenceSmooth(std::vector<float>& v, int64_t k) {
  const int64_t n = static_cast<int64_t>(v.size());
  const double width = static_cast<double>(2 * k + 1);
  for (int64_t i = k; i < n - k; ++i) {
    double sum = 0;
    for (int64_t j = i - k; j <= i + k; ++j) sum += v[static_cast<size_t>(j)];
    v[static_cast<size_t>(i)] = static_cast<float>(sum / width);
  }
}

std::vector<uint32_t> Bits(const std::vector<float>& v) {
  std::vector<uint32_t> b;
  for (float x : v) b.push_back(std::bit_cast<uint32_t>(x));
  return b;
}

}  // namespace

TEST(Storage, ConstructionSetsOnlyTheGivenMembers) {
  const Storage s("9/03/2016 8:05:30", 500, 1, true);
  EXPECT_EQ(s.GetDateTime(), "9/03/2016 8:05:30");
  EXPECT_EQ(s.GetIntervalMs(), 500);
  EXPECT_EQ(s.GetFlowUnitLitres(), 1);
  EXPECT_TRUE(s.GetSpareFlag());
  EXPECT_EQ(s.GetTitle(), "");
  EXPECT_EQ(s.GetPressureUnit(), 0);
  EXPECT_EQ(s.GetSerialNumber(), 0);
  EXPECT_EQ(s.GetMemoryEnd(), 0u);
  EXPECT_FALSE(s.IsFiltered());
  EXPECT_EQ(s.GetSampleCount(), 0);
}

TEST(Storage, AddSampleTimeAndVolumeAdvanceByOneInterval) {
  Storage s("", 1000, 1, false);
  for (int i = 0; i < 3; ++i) s.AddSample(60, 0);
  EXPECT_EQ(s.GetTime(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(s.GetVolume(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(s.GetFlow(), (std::vector<float>{60, 60, 60}));
  EXPECT_EQ(s.GetVolumeTotal(), 3.0f);
}

TEST(Storage, PressureConversion) {
  struct Case {
    int raw;
    char unit;
    float expected;
    const char* printed;
  };
  const float gain = static_cast<float>(2 + 15 / 100.0);
  const float psi = 215 / gain;
  const Case cases[] = {
      {108, 'p', 0, "0.000000"},  // difference 4 is below the threshold
      {100, 'p', 0, "0.000000"},  // negative difference
      {109, 'p', 5 / gain, "2.325581"},
      {319, 'p', psi, "99.999992"},
      {319, 'b', static_cast<float>(psi / 14.504), "6.894649"},
  };
  for (const Case& c : cases) {
    Storage s("", 1000, 1, false);
    s.SetPressureScaling(104, 2, 15, c.unit);
    s.AddSample(0, c.raw);
    EXPECT_EQ(s.GetPressure()[0], c.expected) << c.raw << c.unit;
    EXPECT_EQ(Printed(s.GetPressure()[0]), c.printed) << c.raw << c.unit;
  }
}

TEST(Storage, ZeroGainGivesZeroPressureNotInfinity) {
  for (char unit : {'p', 'b'}) {
    Storage s("", 1000, 1, false);
    s.SetPressureScaling(0, 0, 0, unit);
    s.AddSample(10, 1023);
    s.AddSample(10, 0);
    EXPECT_EQ(s.GetPressure(), (std::vector<float>{0, 0}));
  }
}

TEST(Storage, AppendSampleLeavesTimeBaseAndVolumeTotal) {
  Storage s("", 1000, 1, false);
  s.AddSample(60, 0);
  s.AppendSample(100, 5, 6, 50);
  s.AddSample(60, 0);
  EXPECT_EQ(s.GetTime(), (std::vector<float>{1, 100, 2}));
  EXPECT_EQ(s.GetVolume(), (std::vector<float>{1, 50, 2}));
  EXPECT_EQ(s.GetAddedSampleCount(), 2);
}

TEST(Storage, SampleAccessAndTotalVolume) {
  Storage s("", 1000, 1, false);
  EXPECT_EQ(s.GetTotalVolume(), 0);
  EXPECT_EQ(s.GetLastSample().time, 0);  // empty: zeros, no read past the series
  s.AppendSample(1, 2, 3, 4);
  s.AppendSample(5, 6, 7, 12.9f);
  EXPECT_EQ(s.GetSample(0).pressure, 3);
  EXPECT_EQ(s.GetLastSample().flow, 6);
  EXPECT_EQ(s.GetSample(2).volume, 0);
  EXPECT_EQ(s.GetSample(-1).volume, 0);
  EXPECT_EQ(s.GetTotalVolume(), 12);

  const float cases[] = {-12.9f, 1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN()};
  const int32_t expected[] = {-12, INT32_MAX, INT32_MIN, 0};
  for (int i = 0; i < 4; ++i) {
    Storage t("", 1000, 1, false);
    t.AppendSample(1, 1, 1, cases[i]);
    EXPECT_EQ(t.GetTotalVolume(), expected[i]) << cases[i];
  }
}

TEST(Storage, CopiesAreIndependent) {
  Storage a = WithFlow({1, 2, 3});
  a.SetTitle("A");
  a.ApplyFilter(true, 1);
  Storage b = a;
  b.SetTitle("B");
  b.ApplyFilter(false, 1);
  EXPECT_EQ(a.GetTitle(), "A");
  EXPECT_TRUE(a.IsFiltered());
  EXPECT_FALSE(b.IsFiltered());
  EXPECT_EQ(b.ShownFlow(), a.GetFlow());
  EXPECT_EQ(a.FilterPoints(), 3);
  std::vector<Storage> set{a, b, WithFlow({9})};
  set.erase(set.begin() + 1);
  EXPECT_EQ(set[0].GetTitle(), "A");
  EXPECT_EQ(set[1].GetFlow(), (std::vector<float>{9}));
}

TEST(Storage, FilterAveragesInPlace) {
  struct Case {
    int k;
    std::vector<float> in;
    std::vector<float> out;
  };
  const float third = static_cast<float>(4 / 3.0);
  const Case cases[] = {
      {1, {0, 3, 6, 9, 12}, {0, 3, 6, 9, 12}},
      // Windows see the already smoothed left neighbours.
      {1, {0, 0, 3, 0, 0}, {0, 1, third, static_cast<float>(third / 3.0), 0}},
      {2, {5, 5, 10, 5, 5, 5}, {5, 5, 6, static_cast<float>(26 / 5.0), 5, 5}},
      {0, {1, 2, 3}, {1, 2, 3}},
      {3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},  // n <= 2k: nothing averaged
      {-4, {1, 2, 3}, {1, 2, 3}},                   // a negative width averages nothing
      {1, {}, {}},
  };
  for (const Case& c : cases) {
    Storage s = WithFlow(c.in);
    const std::vector<float> time = s.GetTime();
    s.ApplyFilter(true, c.k);
    EXPECT_TRUE(s.IsFiltered());
    EXPECT_EQ(s.FilterPoints(), 2 * std::max(c.k, 0) + 1);
    EXPECT_EQ(s.ShownFlow(), c.out) << "k=" << c.k;
    EXPECT_EQ(s.GetFlow(), c.in) << "k=" << c.k;  // the measured values stay
    EXPECT_EQ(s.GetTime(), time);
    ASSERT_EQ(s.ShownPressure().size(), c.out.size());
    for (size_t i = 0; i < c.out.size(); ++i) {
      // Each series is smoothed alone; pressure is 2x flow, so its average is too.
      EXPECT_FLOAT_EQ(s.ShownPressure()[i], 2 * c.out[i]);
      EXPECT_EQ(s.GetShownSample(static_cast<int>(i)).flow, c.out[i]);
    }
  }
}

TEST(Storage, FilterOffRestoresExactlyAndOnTwiceFiltersOnce) {
  Storage s("", 700, 0, false);
  s.SetPressureScaling(50, 3, 33, 'p');
  for (int i = 0; i < 50; ++i) s.AddSample((i * 37) % 101, 60 + (i * 13) % 200);
  const Storage original = s;

  s.ApplyFilter(true, 2);
  const std::vector<float> once = s.ShownFlow();
  EXPECT_NE(once, original.GetFlow());
  s.ApplyFilter(true, 2);
  s.ApplyFilter(true, 5);
  EXPECT_EQ(s.ShownFlow(), once);
  EXPECT_EQ(s.FilterPoints(), 5);
  // Smoothing is a view: the measured series are the same, bit for bit.
  EXPECT_EQ(Bits(s.GetFlow()), Bits(original.GetFlow()));
  EXPECT_EQ(Bits(s.GetPressure()), Bits(original.GetPressure()));
  EXPECT_EQ(Bits(s.GetVolume()), Bits(original.GetVolume()));

  s.ApplyFilter(false, 2);
  EXPECT_FALSE(s.IsFiltered());
  EXPECT_EQ(s.FilterPoints(), 0);
  EXPECT_EQ(&s.ShownFlow(), &s.GetFlow());
  EXPECT_EQ(s.GetFlow(), original.GetFlow());
  EXPECT_EQ(s.GetPressure(), original.GetPressure());
  EXPECT_EQ(s.GetVolume(), original.GetVolume());
  s.ApplyFilter(false, 2);  // already off: nothing happens
  EXPECT_EQ(s.GetFlow(), original.GetFlow());
}

TEST(Storage, FilterGivesTheValuesOfTheFullWindowSumBitForBit) {
  std::mt19937 rng(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto series = [&](int n, auto make) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(make(i));
    return v;
  };
  struct Case {
    const char* what;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"short", {1, 2, 3}},
      {"signed zeros", {-0.0f, 0.0f, -0.0f, -0.0f, 1, -1, -0.0f, 0.0f}},
      {"all zero", series(3000, [&](int i) { return i % 5 ? 0.0f : -0.0f; })},
      {"logger flows", series(5000, [&](int) { return static_cast<float>(rng() % 16384); })},
      {"mostly zero with spikes",
       series(5000, [&](int i) { return i % 700 == 3 ? static_cast<float>(rng() % 500) : 0.0f; })},
      {"signed reals", series(5000, [&](int) { return uniform(-1000, 1000); })},
      {"small reals", series(5000, [&](int) { return uniform(0, 1e-3f); })},
      {"rising volume", series(5000, [&](int i) { return static_cast<float>(i * i * 1e-3 + 1e-7); })},
      {"wild magnitudes",
       series(5000, [&](int) { return std::ldexp(uniform(-1, 1), static_cast<int>(rng() % 120) - 60); })},
      {"subnormal and huge", series(2000, [&](int i) { return i % 3 ? 1e-40f * (i % 7) : 3e38f * (i % 2 ? 1 : -1); })},
      // Integers about 2^24, where floats step by two: many averages fall exactly on a
      // midpoint between two floats, where the quotient's tie decides the rounding.
      {"averages on float midpoints",
       series(5000, [&](int) { return static_cast<float>(16777216 + static_cast<int>(rng() % 129) - 64); })},
      {"averages near the smallest normal float",
       series(3000, [&](int) { return std::ldexp(uniform(0.5f, 2), -126) * static_cast<float>(rng() % 3); })},
      // Copies are looked at a piece at a time: values off the grid far in must still count.
      {"long, off the grid far in",
       series(36000,
              [&](int i) { return i == 30000   ? 1e-30f
                                  : i == 34000 ? inf
                                               : static_cast<float>(rng() % 16384); })},
      {"nan and infinity",
       series(3000, [&](int i) { return i == 50    ? nan
                                        : i == 900 ? inf
                                        : i == 901 ? -inf
                                                   : uniform(0, 10); })},
  };
  for (const Case& c : cases) {
    for (int k : {0, 1, 2, 3, 10, 50, 100, 999, 1000, 2500}) {
      Storage s("", 100, 1, false);
      std::vector<float> pressure = c.values, volume = c.values;
      std::reverse(pressure.begin(), pressure.end());
      for (float& v : volume) v = v * 0.5f + 1;
      for (size_t i = 0; i < c.values.size(); ++i)
        s.AppendSample(static_cast<float>(i), c.values[i], pressure[i], volume[i]);
      const std::vector<float> time = s.GetTime();
      s.ApplyFilter(true, k);
      // Copies made together or one at a time, in any order, are the same.
      s.MakeShown(k % 2 == 1, true, k % 3 == 0);

      std::vector<float> flow = c.values;
      ReferenceSmooth(flow, k);
      ReferenceSmooth(pressure, k);
      ReferenceSmooth(volume, k);
      EXPECT_EQ(Bits(s.ShownFlow()), Bits(flow)) << c.what << " k=" << k;
      EXPECT_EQ(Bits(s.ShownPressure()), Bits(pressure)) << c.what << " k=" << k;
      EXPECT_EQ(Bits(s.ShownVolume()), Bits(volume)) << c.what << " k=" << k;
      EXPECT_EQ(Bits(s.GetFlow()), Bits(c.values)) << c.what << " k=" << k;
      EXPECT_EQ(s.GetTime(), time);
    }
  }
}

// A long recording's series are smoothed on two cores: the result is the one each series gets
// alone, bit for bit, whichever blocks of each go the fast way (a value off the grid sends a
// block of its own series the slow way only).
TEST(Storage, SeriesSmoothedOnTwoCoresEqualEachSmoothedAlone) {
  std::mt19937 rng(11);
  const int n = 200000;
  Storage together("", 100, 1, false);
  for (int i = 0; i < n; ++i) {
    const float flow = static_cast<float>(rng() % 16384);
    const float pressure = i % 9973 == 5 ? 1e-30f : static_cast<float>(rng() % 4096) * 0.25f;
    const float volume = i == 150001 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(i) * 0.1f;
    together.AppendSample(static_cast<float>(i), flow, pressure, volume);
  }
  for (int k : {2, 50}) {
    Storage a = together, b = together;
    a.ApplyFilter(true, k);
    b.ApplyFilter(true, k);
    a.MakeShown(true, true, true);
    b.MakeShown(true, false, false);
    b.MakeShown(false, true, false);
    b.MakeShown(false, false, true);
    EXPECT_EQ(Bits(a.ShownFlow()), Bits(b.ShownFlow())) << k;
    EXPECT_EQ(Bits(a.ShownPressure()), Bits(b.ShownPressure())) << k;
    EXPECT_EQ(Bits(a.ShownVolume()), Bits(b.ShownVolume())) << k;
    // The summaries the plot asks for are those of the copies.
    for (auto [series, values] : {std::pair{SeriesBounds::FLOW, &a.ShownFlow()},
                                  std::pair{SeriesBounds::PRESSURE, &a.ShownPressure()},
                                  std::pair{SeriesBounds::VOLUME, &a.ShownVolume()}}) {
      plotcore::ArraySummary fresh;
      fresh.Grow(values->data(), values->size());
      const plotcore::ArraySummary& made = a.Summary(series);
      EXPECT_EQ(made.count, fresh.count);
      EXPECT_EQ(made.lo, fresh.lo);
      EXPECT_EQ(made.hi, fresh.hi);
      EXPECT_EQ(made.finite, fresh.finite);
      EXPECT_EQ(made.sorted, fresh.sorted);
      EXPECT_EQ(Bits(made.ranges.lo), Bits(fresh.ranges.lo));
      EXPECT_EQ(Bits(made.ranges.hi), Bits(fresh.ranges.hi));
      EXPECT_EQ(made.ranges.valuesKnown, fresh.ranges.valuesKnown);
      EXPECT_EQ(Bits(made.ranges.values), Bits(fresh.ranges.values));
    }
    if (k == 2) {
      std::vector<float> flow = together.GetFlow();
      ReferenceSmooth(flow, k);
      EXPECT_EQ(Bits(a.ShownFlow()), Bits(flow));
    }
    // Two at once as the plot asks for them: the flow here, the pressure on the other core.
    Storage c = together;
    c.ApplyFilter(true, k);
    c.MakeShown(true, true, false);
    EXPECT_EQ(Bits(c.ShownFlow()), Bits(b.ShownFlow())) << k;
    EXPECT_EQ(Bits(c.ShownPressure()), Bits(b.ShownPressure())) << k;
    EXPECT_EQ(Bits(c.ShownVolume()), Bits(b.ShownVolume())) << k;  // made when first looked at, alone
  }
}

// Live reading goes on while the filter is on: the samples that arrive meanwhile are shown
// unsmoothed and measured as they came, and switching the filter off keeps them with the rest.
TEST(Storage, SamplesAddedWhileFilteredSurviveSwitchingOff) {
  Storage s("", 100, 1, false);
  s.SetPressureScaling(104, 2, 15, 'p');
  for (int i = 0; i < 20; ++i) s.AddSample(i * 7 % 30, 200 + i);
  const Storage before = s;
  s.ApplyFilter(true, 2);
  s.MakeShown(true, true, true);
  const std::vector<float> smoothed = s.ShownFlow();
  for (int i = 20; i < 30; ++i) s.AddSample(i * 7 % 30, 200 + i);
  EXPECT_EQ(s.GetSampleCount(), 30);
  EXPECT_EQ(s.ShownFlow().size(), 30u);
  EXPECT_EQ(std::vector<float>(s.ShownFlow().begin(), s.ShownFlow().begin() + 20), smoothed);
  Storage unfiltered = before;
  for (int i = 20; i < 30; ++i) unfiltered.AddSample(i * 7 % 30, 200 + i);
  EXPECT_EQ(s.GetFlow(), unfiltered.GetFlow());
  EXPECT_EQ(std::vector<float>(s.ShownFlow().begin() + 20, s.ShownFlow().end()),
            std::vector<float>(unfiltered.GetFlow().begin() + 20, unfiltered.GetFlow().end()));

  // Copies first asked for after the samples came are the same as those made at once.
  Storage late = before;
  late.ApplyFilter(true, 2);
  for (int i = 20; i < 30; ++i) late.AddSample(i * 7 % 30, 200 + i);
  EXPECT_EQ(Bits(late.ShownFlow()), Bits(s.ShownFlow()));
  EXPECT_EQ(Bits(late.ShownPressure()), Bits(s.ShownPressure()));
  EXPECT_EQ(Bits(late.ShownVolume()), Bits(s.ShownVolume()));

  s.ApplyFilter(false, 2);
  EXPECT_EQ(s.GetTime(), unfiltered.GetTime());
  EXPECT_EQ(s.GetFlow(), unfiltered.GetFlow());
  EXPECT_EQ(s.GetPressure(), unfiltered.GetPressure());
  EXPECT_EQ(s.GetVolume(), unfiltered.GetVolume());
}

// A long recording keeps every sample in order through many rounds of growth, with at most
// an eighth of spare room (plus the thirty-second the next round starts at). Copying or
// filtering it while a larger buffer is half filled keeps the copy's and the filtered values.
TEST(Storage, LongRecordingGrowsInStepsAndKeepsEverySample) {
  Storage s("", 100, 1, false);
  std::optional<Storage> copy;
  std::vector<float> flow;
  size_t filteredAt = 0;
  for (int i = 0; i < 1500000; ++i) {
    const float f = static_cast<float>(i % 9973 * 7919 % 9973);
    s.AppendSample(static_cast<float>(i), f, f + 1, f + 2);
    flow.push_back(f);
    const size_t n = s.GetFlow().size(), room = s.GetFlow().capacity();
    if (n >= SteadyGrowth::STEADY_FROM && n % 1000 == 0) {
      ASSERT_LE(room, n + n / 8 + n / 32) << n;
    }
    // A larger buffer is being filled from a thirty-second before full.
    const bool growing = room >= SteadyGrowth::STEADY_FROM && n >= room - room / 32 + 100;
    if (growing && n > 600000 && !copy) copy = s;
    if (growing && n > 1000000 && !filteredAt) {
      s.ApplyFilter(true, 1);
      filteredAt = n;
    }
  }
  ASSERT_TRUE(copy && filteredAt);
  const size_t copied = static_cast<size_t>(copy->GetSampleCount());
  for (int i = 0; i < 200000; ++i) copy->AppendSample(0, -1, 0, 0);
  EXPECT_EQ(std::vector<float>(copy->GetFlow().begin(), copy->GetFlow().begin() + static_cast<long>(copied)),
            std::vector<float>(flow.begin(), flow.begin() + static_cast<long>(copied)));
  EXPECT_EQ(copy->GetFlow().back(), -1.0f);

  for (size_t i = 0; i < flow.size(); ++i) ASSERT_EQ(s.GetTime()[i], static_cast<float>(i)) << i;
  std::vector<float> expected = flow;
  expected.resize(filteredAt);
  ReferenceSmooth(expected, 1);
  expected.insert(expected.end(), flow.begin() + static_cast<long>(filteredAt), flow.end());
  EXPECT_EQ(s.ShownFlow(), expected);
  EXPECT_EQ(s.GetFlow(), flow);
  s.ApplyFilter(false, 1);
  EXPECT_EQ(s.GetFlow(), flow);
}

// A recording sized for its count (a download, an opened file) holds exactly that room once
// filled: no larger buffer was started on the way. Samples past the count (live reading goes
// on into the last recording) still keep every value, the series now an eighth larger at a
// time, not double; so does a full copy that grows.
TEST(Storage, SizedRecordingHoldsExactlyItsRoomAndStillGrowsPastIt) {
  const size_t n = 3 * SteadyGrowth::STEADY_FROM;
  Storage s("", 100, 1, false);
  s.ReserveSamples(n);
  std::vector<float> flow;
  for (size_t i = 0; i < n; ++i) {
    s.AppendSample(static_cast<float>(i), static_cast<float>(i % 977), 0, 0);
    flow.push_back(static_cast<float>(i % 977));
  }
  for (const std::vector<float>* v : {&s.GetTime(), &s.GetFlow(), &s.GetPressure(), &s.GetVolume()})
    EXPECT_EQ(v->capacity(), n);

  Storage copy = s;
  for (Storage* r : {&s, &copy}) {
    r->AppendSample(static_cast<float>(n), -1, 0, 0);
    EXPECT_EQ(r->GetFlow().capacity(), n + n / 8);
    for (size_t i = n + 1; i < 2 * n; ++i) r->AppendSample(static_cast<float>(i), -2, 0, 0);
    ASSERT_EQ(r->GetSampleCount(), static_cast<int>(2 * n));
    EXPECT_TRUE(std::equal(flow.begin(), flow.end(), r->GetFlow().begin()));
    EXPECT_EQ(r->GetFlow()[n], -1.0f);
    EXPECT_EQ(r->GetFlow().back(), -2.0f);
    for (size_t i = 0; i < 2 * n; ++i) ASSERT_EQ(r->GetTime()[i], static_cast<float>(i)) << i;
  }
}

// Many raw samples at once give what each added alone gives, bit for bit, and the series grow
// the same way: into a recording sized for them (a download), one that grows as it goes
// (a live recording, also while a larger buffer is being filled), and one shown smoothed.
TEST(Storage, SamplesAddedAtOnceEqualEachAddedAlone) {
  struct Case {
    const char* name;
    size_t before;    // samples added alone first
    size_t reserved;  // room given before them, 0 for none
    size_t count;     // then added at once, in chunks of `chunk`
    size_t chunk;
    char unit;
    uint8_t rough;
    bool filtered;
  };
  const size_t steady = SteadyGrowth::STEADY_FROM;
  const Case cases[] = {
      {"download, psi", 0, 5000, 5000, 5000, 'p', 12, false},
      {"download, bar", 0, 5000, 5000, 5000, 'b', 12, false},
      {"uncalibrated", 0, 0, 3000, 1000, 'b', 0, false},
      {"live, growing as vectors do", 10, 0, 20000, 10, 'p', 3, false},
      {"live, a larger buffer under way", 0, 0, 2 * steady + steady / 2, 10, 'b', 3, false},
      {"sized, then past the room", 0, steady, steady + 500, 300, 'p', 3, false},
      {"shown smoothed", 50, 0, 2000, 7, 'b', 3, true},
  };
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    std::vector<int32_t> flow, pressure;
    for (size_t i = 0; i < c.before + c.count; ++i) {
      flow.push_back(static_cast<int32_t>(rng() % 16384));
      pressure.push_back(static_cast<int32_t>(rng() % 1024));
    }
    Storage alone("", 100, 1, false), many("", 100, 1, false);
    for (Storage* s : {&alone, &many}) {
      s->SetPressureScaling(101, c.rough, 37, c.unit);
      if (c.reserved) s->ReserveSamples(c.reserved);
      for (size_t i = 0; i < c.before; ++i) s->AddSample(flow[i], pressure[i]);
      if (c.filtered) {
        s->ApplyFilter(true, 2);
        (void)s->ShownFlow();
      }
    }
    for (size_t i = c.before; i < flow.size(); ++i) alone.AddSample(flow[i], pressure[i]);
    for (size_t at = c.before; at < flow.size(); at += c.chunk) {
      const size_t n = std::min(c.chunk, flow.size() - at);
      many.AddSamples(std::span(flow).subspan(at, n), std::span(pressure).subspan(at, n));
    }
    EXPECT_EQ(many.GetSampleCount(), alone.GetSampleCount()) << c.name;
    EXPECT_EQ(std::bit_cast<uint32_t>(many.GetVolumeTotal()), std::bit_cast<uint32_t>(alone.GetVolumeTotal()))
        << c.name;
    EXPECT_EQ(Bits(many.GetTime()), Bits(alone.GetTime())) << c.name;
    EXPECT_EQ(Bits(many.GetFlow()), Bits(alone.GetFlow())) << c.name;
    EXPECT_EQ(Bits(many.GetPressure()), Bits(alone.GetPressure())) << c.name;
    EXPECT_EQ(Bits(many.GetVolume()), Bits(alone.GetVolume())) << c.name;
    EXPECT_EQ(Bits(many.ShownFlow()), Bits(alone.ShownFlow())) << c.name;
    EXPECT_EQ(many.GetFlow().capacity(), alone.GetFlow().capacity()) << c.name;
  }
  // Spans of different lengths pair up to the shorter.
  Storage s("", 100, 1, false);
  const std::vector<int32_t> flow{1, 2, 3}, pressure{500, 600};
  s.AddSamples(flow, pressure);
  EXPECT_EQ(s.GetSampleCount(), 2);
}

// ---- summaries kept for drawing -----------------------------------------------------------

namespace {

// The summary as a fresh pass over the whole array gives it, by plain loops.
void ExpectSummaryOf(const plotcore::ArraySummary& s, const std::vector<float>& v, const char* what) {
  EXPECT_EQ(s.count, v.size()) << what;
  bool finite = false, sorted = v.empty() || !std::isnan(v[0]);
  float lo = 0, hi = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0 && !(v[i - 1] <= v[i])) sorted = false;
    if (!std::isfinite(v[i])) continue;
    lo = finite ? std::min(lo, v[i]) : v[i];
    hi = finite ? std::max(hi, v[i]) : v[i];
    finite = true;
  }
  EXPECT_EQ(s.finite, finite) << what;
  if (finite) {
    EXPECT_EQ(s.lo, lo) << what;
    EXPECT_EQ(s.hi, hi) << what;
  }
  EXPECT_EQ(s.sorted, sorted) << what;
  EXPECT_EQ(s.ranges.lo.size(), v.size() / plotcore::BlockRanges::BLOCK) << what;
  // The distinct values of the whole blocks, while there are few.
  std::set<float> distinct;
  for (size_t i = 0; i < s.ranges.lo.size() * plotcore::BlockRanges::BLOCK; ++i)
    if (!std::isnan(v[i])) distinct.insert(v[i]);
  EXPECT_EQ(s.ranges.valuesKnown, distinct.size() <= plotcore::BlockRanges::MAX_VALUES) << what;
  if (s.ranges.valuesKnown) {
    EXPECT_EQ(std::set<float>(s.ranges.values.begin(), s.ranges.values.end()), distinct) << what;
  }
}

// The summaries describe the series as shown: the smoothed copies while the filter is on.
void ExpectSummaries(const Storage& s, const char* when) {
  ExpectSummaryOf(s.Summary(SeriesBounds::TIME), s.GetTime(), when);
  ExpectSummaryOf(s.Summary(SeriesBounds::FLOW), s.ShownFlow(), when);
  ExpectSummaryOf(s.Summary(SeriesBounds::PRESSURE), s.ShownPressure(), when);
  ExpectSummaryOf(s.Summary(SeriesBounds::VOLUME), s.ShownVolume(), when);
}

}  // namespace

TEST(StorageSummary, FollowsTheSeriesThroughGrowthReplacementAndTheFilter) {
  Storage s("01/02/2024 10:15:00", 100, 1, false);
  s.SetPressureScaling(104, 2, 15, 'b');
  ExpectSummaries(s, "empty");
  for (int i = 0; i < 1000; ++i) s.AddSample(i % 300, 200 + i % 97);
  ExpectSummaries(s, "grown");
  // Live samples arrive a few at a time, some of them damaged; and a peak far beyond the rest.
  for (int i = 0; i < 700; ++i) {
    const float flow = i == 250 ? NAN : i == 400 ? INFINITY : i == 555 ? 1e6f : static_cast<float>(i % 50);
    s.AppendSample(100.1f + 0.1f * static_cast<float>(i), flow, 2.5f, 7.0f);
    if (i % 97 == 0) ExpectSummaries(s, "growing");
  }
  ExpectSummaries(s, "grown again");

  s.ApplyFilter(true, 3);
  ExpectSummaries(s, "filtered");
  s.AddSample(5000, 1000);
  s.ApplyFilter(false, 3);
  ExpectSummaries(s, "unfiltered");

  // New arrays: time running backwards once, and shorter than before.
  s.SetSamples({1, 2, 1.5f, 3}, {4, 5, 6, 7}, {0, 0, 0, 0}, {1, 1, 1, 1});
  ExpectSummaries(s, "replaced");
  EXPECT_FALSE(s.Summary(SeriesBounds::TIME).sorted);
  const Storage copy = s;
  ExpectSummaries(copy, "copied");
}
