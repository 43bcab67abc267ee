// One recording: its texts, the logger parameters needed to read its raw samples, and the
// four parallel float series (time, flow, pressure, volume) as measured, with smoothed copies
// of flow, pressure and volume while the filter is on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SeriesBounds.h"
#include "SteadyGrowth.h"

class Storage {
 public:
  struct Sample {
    float time = 0;
    float flow = 0;
    float pressure = 0;
    float volume = 0;
  };

  Storage(const std::string& dateTime, int32_t intervalMs, int32_t flowUnitLitres, bool spareFlag);
  virtual ~Storage() = default;

  Storage(const Storage&) = default;
  Storage& operator=(const Storage&) = default;
  Storage(Storage&&) = default;
  Storage& operator=(Storage&&) = default;

  void SetPressureScaling(uint8_t zero, uint8_t rough, uint8_t fine, char unit);

  // Converts one raw logger sample (14-bit flow, 10-bit pressure) and appends it.
  void AddSample(int32_t flowRaw, int32_t pressureRaw);
  // The same for many samples (pairs up to the shorter span), with the same values bit for
  // bit; where every series has room for them, in one pass.
  void AddSamples(std::span<const int32_t> flowRaw, std::span<const int32_t> pressureRaw);
  // Appends converted values as they stand; the time base and running volume stay put.
  void AppendSample(float time, float flow, float pressure, float volume);

  // The measured values. Out-of-range indices (and GetLastSample on an empty recording) give
  // an all-zero sample.
  Sample GetSample(int i) const;
  Sample GetLastSample() const;
  int GetSampleCount() const { return static_cast<int>(m_time.size()); }
  // Last volume truncated toward zero; 0 when empty, clamped to the int range.
  int32_t GetTotalVolume() const;

  // Smoothing is a view: the measured series never change, so a work file always holds what
  // was measured. On shows flow, pressure and volume as the moving average over
  // 2 * halfWidth + 1 samples, each window seeing the smoothed values left of it; off shows
  // the measured values again. Each series' smoothed copy is made when it is first asked for
  // (a week of samples holds 24 MB in each, and most views show two of the three); off drops
  // them. Switching on twice does not smooth twice. Samples appended meanwhile are shown
  // unsmoothed.
  void ApplyFilter(bool on, int32_t halfWidth);
  bool IsFiltered() const { return m_filtered; }
  // The window's width in samples while the filter is on (what views and exports name), else 0.
  int32_t FilterPoints() const { return m_filtered ? 2 * m_filterHalfWidth + 1 : 0; }
  // What views, printouts and exports show: the smoothed copies while the filter is on, else
  // the measured series. A copy not made yet is made here (on the thread that owns the
  // recording: the first call changes it).
  const std::vector<float>& ShownFlow() const { return Shown(FLOW); }
  const std::vector<float>& ShownPressure() const { return Shown(PRESSURE); }
  const std::vector<float>& ShownVolume() const { return Shown(VOLUME); }
  Sample GetShownSample(int i) const;
  // Makes the named series' smoothed copies now, in one pass over them together (faster than
  // one after the other). Nothing while the filter is off.
  void MakeShown(bool flow, bool pressure, bool volume) const;

  const std::string& GetFlowMeasurement() const { return m_flowMeasurement; }
  void SetFlowMeasurement(const std::string& s) { m_flowMeasurement = s; }
  const std::string& GetPressureMeasurement() const { return m_pressureMeasurement; }
  void SetPressureMeasurement(const std::string& s) { m_pressureMeasurement = s; }
  const std::string& GetInfo() const { return m_info; }
  void SetInfo(const std::string& s) { m_info = s; }
  uint8_t GetPressureZero() const { return m_pressureZero; }
  uint8_t GetPressureRough() const { return m_pressureRough; }
  uint8_t GetPressureFine() const { return m_pressureFine; }
  char GetPressureUnit() const { return m_pressureUnit; }
  void SetPressureUnit(char unit) { m_pressureUnit = unit; }
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(const std::string& s) { m_title = s; }
  uint32_t GetMemoryEnd() const { return m_memoryEnd; }
  void SetMemoryEnd(uint32_t end) { m_memoryEnd = end; }

  // The measured series.
  const std::vector<float>& GetTime() const { return m_time; }
  const std::vector<float>& GetFlow() const { return m_flow; }
  const std::vector<float>& GetPressure() const { return m_pressure; }
  const std::vector<float>& GetVolume() const { return m_volume; }

  float GetVolumeTotal() const { return m_volumeTotal; }
  int32_t GetAddedSampleCount() const { return m_sampleCount; }
  bool GetSpareFlag() const { return m_spareFlag; }
  void SetSpareFlag(bool flag) { m_spareFlag = flag; }
  int32_t GetFlowUnitLitres() const { return m_flowUnitLitres; }
  void SetFlowUnitLitres(int32_t v) { m_flowUnitLitres = v; }
  int32_t GetIntervalMs() const { return m_intervalMs; }
  void SetIntervalMs(int32_t ms) { m_intervalMs = ms; }
  const std::string& GetDateTime() const { return m_dateTime; }
  void SetDateTime(const std::string& s) { m_dateTime = s; }
  int32_t GetSerialNumber() const { return m_serialNumber; }
  void SetSerialNumber(int32_t serial) { m_serialNumber = serial; }

  // What drawing needs to know of a series (its range, order and block ranges), kept with it:
  // only samples added since the last call are looked at.
  const plotcore::ArraySummary& Summary(SeriesBounds::Series series) const;

  // Lets a reader that knows the sample count size the series once; they hold exactly that
  // room when filled (samples past the count are still taken).
  void ReserveSamples(size_t n);
  // Replaces every sample at once, as AppendSample of each would (the time base and running
  // volume stay put), for a reader that collected them itself. The series must be of equal
  // length; longer ones are cut to the shortest.
  void SetSamples(std::vector<float> time, std::vector<float> flow, std::vector<float> pressure,
                  std::vector<float> volume);

 private:
  struct RawConversion;
  RawConversion Conversion() const;

  std::string m_flowMeasurement;
  std::string m_pressureMeasurement;
  std::string m_info;
  uint8_t m_pressureZero = 0;
  uint8_t m_pressureRough = 0;
  uint8_t m_pressureFine = 0;
  char m_pressureUnit = 0;
  std::string m_title;
  uint32_t m_memoryEnd = 0;
  bool m_filtered = false;
  std::vector<float> m_time;
  std::vector<float> m_flow;
  std::vector<float> m_pressure;
  std::vector<float> m_volume;
  // The smoothed copies of flow, pressure and volume, only while m_filtered and once asked
  // for: the first m_filterCount values smoothed, the samples appended since as they came.
  mutable std::array<std::vector<float>, 3> m_smooth;
  mutable std::array<bool, 3> m_smoothMade{};
  int32_t m_filterHalfWidth = 0;
  size_t m_filterCount = 0;
  float m_volumeTotal = 0;
  int32_t m_sampleCount = 0;
  bool m_spareFlag = false;
  int32_t m_flowUnitLitres = 0;
  int32_t m_intervalMs = 0;
  std::string m_dateTime;
  int32_t m_serialNumber = 0;

  // How each series grows: m_time, m_flow, m_pressure, m_volume, then the smoothed three.
  enum Series { TIME, FLOW, PRESSURE, VOLUME, FLOW_SMOOTHED, PRESSURE_SMOOTHED, VOLUME_SMOOTHED, SERIES };
  std::array<SteadyGrowth, SERIES> m_growth;
  void ResetGrowth();
  void ResetSmoothedGrowth();
  const std::vector<float>& Measured(int series) const;
  const std::vector<float>& Shown(int series) const;
  void DropSmoothed();

  mutable SeriesBounds m_bounds;  // summaries of the series, brought up to date when asked
};
