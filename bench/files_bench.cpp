// Work file, CSV and logger memory decoding, each against the plain stdio way of doing
// the same (fprintf/fscanf of the documented formats), timed in the same run. Work files of
// a full logger, of a day and of a week of live reading at 0.1 s.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CsvExport.h"
#include "LoggerMemory.h"
#include "SpreadsheetExport.h"
#include "Storage.h"
#include "WorkFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives the time since t0 in seconds, as a double on the steady clock, and callers multiply by 1e3
// to get milliseconds.
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The folder of this run's files, removed when the program ends.
const std::string& Dir() {
  // A function-local static is built on the first call and destroyed when the program exits, so
  // every benchmark shares one folder and each benchmark picks its own file names inside it.
  static const bench::TempFolder folder;
  return folder.path;
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps each "\r\n" byte as written, so the comparisons that follow are byte for
  // byte.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Realistic values: a logger's flows and pressures through AddSample.
std::vector<Storage> MakeSet(int recordings, int totalSamples) {
  // The fixed seed means every call with the same arguments builds the same values.
  std::mt19937 rng(42);
  std::vector<Storage> set;
  for (int r = 0; r < recordings; ++r) {
    Storage s("9/03/2016 8:05:30", 1000, 1, false);
    // Alternates the pressure unit character between recordings, so a multi-recording set carries
    // both.
    s.SetPressureScaling(104, 2, 15, r % 2 ? 'b' : 'p');
    s.SetTitle("Speicher");
    s.SetSerialNumber(1234);
    // Spreads the remainder over the first recordings. For 43690 samples in 40 recordings, 43690 /
    // 40 = 1092 remainder 10, so recordings 0 to 9 get 1093 and the other 30 get 1092, which gives
    // 10930 + 32760 = 43690.
    const int samples = totalSamples / recordings + (r < totalSamples % recordings);
    // Flow raw values fall in 0..399 and pressure raw values in 104..1003.
    for (int i = 0; i < samples; ++i) s.AddSample(static_cast<int>(rng() % 400), 104 + static_cast<int>(rng() % 900));
    set.push_back(std::move(s));
  }
  return set;
}

void StdioWriteWorkFile(const std::vector<Storage>& set, const std::string& path, bool sync = false) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // The file header is two lines, a fixed number and then the recording count, each ended by
  // "\r\n".
  std::fprintf(f, "%d\r\n%d\r\n", 430000, static_cast<int>(set.size()));
  for (const Storage& s : set) {
    // Nine header lines per recording, in the order StdioReadWorkFile parses them back. The spare
    // flag is written as 0 or 1.
    std::fprintf(f, "%s\r\n%s\r\n%s\r\n%d\r\n%d\r\n%d\r\n%d\r\n%d\r\n%d\r\n", s.GetTitle().c_str(),
                 s.GetDateTime().c_str(), s.GetInfo().c_str(), s.GetSerialNumber(), s.GetIntervalMs(),
                 s.GetPressureUnit(), s.GetFlowUnitLitres(), s.GetSpareFlag() ? 1 : 0, s.GetSampleCount());
    const float* t = s.GetTime().data();
    const float* q = s.GetFlow().data();
    const float* p = s.GetPressure().data();
    const float* v = s.GetVolume().data();
    // "%f" prints six decimals, and each sample is one line of time, flow, pressure and volume.
    for (int i = 0; i < s.GetSampleCount(); ++i) std::fprintf(f, "%f %f %f %f\r\n", t[i], q[i], p[i], v[i]);
  }
  // As durable as the safe write, for a like-for-like figure.
  if (sync && (std::fflush(f) != 0 || fsync(fileno(f)) != 0)) std::abort();
  std::fclose(f);
}

// The reader as plain stdio does it: fscanf for numbers, fgets for texts.
std::vector<Storage> StdioReadWorkFile(const std::string& path) {
  std::vector<Storage> set;
  FILE* f = std::fopen(path.c_str(), "rb");
  int version, count;
  // A "\n" in an fscanf format skips any run of whitespace, so it also consumes the "\r\n" line
  // ends the writer emits.
  if (std::fscanf(f, "%d\n%d\n", &version, &count) != 2) std::abort();
  char title[200], date[200], info[200];
  for (int r = 0; r < count; ++r) {
    int serial, interval, unit, flowUnit, spare, n;
    // fgets keeps the line end in the buffer. Any failed read aborts the run rather than return a
    // partial set.
    if (!std::fgets(title, sizeof title, f) || !std::fgets(date, sizeof date, f) || !std::fgets(info, sizeof info, f) ||
        std::fscanf(f, "%d\n%d\n%d\n%d\n%d\n%d\n", &serial, &interval, &unit, &flowUnit, &spare, &n) != 6)
      std::abort();
    // emplace_back returns a reference to the new element, so the setters below act on the stored
    // recording.
    Storage& s = set.emplace_back(date, interval, flowUnit, spare != 0);
    s.SetTitle(title);
    s.SetInfo(info);
    s.SetSerialNumber(serial);
    // The unit was written with "%d" from a char, so it reads back as an int and is narrowed
    // again.
    s.SetPressureUnit(static_cast<char>(unit));
    for (int i = 0; i < n; ++i) {
      float t, q, p, v;
      if (std::fscanf(f, "%f %f %f %f\n", &t, &q, &p, &v) != 4) std::abort();
      // AppendSample takes the four parsed floats as they are, where MakeSet feeds raw integers
      // through AddSample.
      s.AppendSample(t, q, p, v);
    }
  }
  std::fclose(f);
  return set;
}

void StdioWriteCsv(const Storage& s, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // The unit texts are looked up once, before the header and the sample loop use them.
  const char* flow = CsvFlowUnit(s.GetFlowUnitLitres());
  const char* volume = CsvVolumeUnit(s.GetFlowUnitLitres());
  const char* pressure = CsvPressureUnit(s.GetPressureUnit());
  // The first line holds the path, so two files written to different paths differ there.
  // BM_WriteCsv_1M skips that line when it compares.
  std::fprintf(f, "File Name,%s\r\nTitle,%s %s\r\nInformation,%s\r\n", path.c_str(), s.GetTitle().c_str(),
               s.GetDateTime().c_str(), s.GetInfo().c_str());
  std::fprintf(f, "Flow Measurement,%s,%s\r\nPressure Measurement,%s,%s\r\n", s.GetFlowMeasurement().c_str(), flow,
               s.GetPressureMeasurement().c_str(), pressure);
  std::fprintf(f, "Zeit (s), Durchfluss (%s), Volumen (%s), Druck (%s)\r\n", flow, volume, pressure);
  const float* t = s.GetTime().data();
  const float* q = s.GetFlow().data();
  const float* p = s.GetPressure().data();
  const float* v = s.GetVolume().data();
  // Columns go time, flow, volume, pressure: volume comes before pressure, matching the heading
  // written above.
  for (int i = 0; i < s.GetSampleCount(); ++i) std::fprintf(f, "%.2f,%.0f,%.0f,%.2f\r\n", t[i], q[i], v[i], p[i]);
  std::fclose(f);
}

// Takes the vector by value so sorting leaves the caller's order alone. With an even count it
// averages the two middle values, e.g. {1,3,5,7} gives (3+5)/2 = 4.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Runs mine (timed by the framework) and the stdio ways alternately, so all see the same load
// on a shared machine; the figures are medians of the rounds, and each ratio is of medians.
void Compare(benchmark::State& state, const std::function<void()>& mine,
             const std::vector<std::pair<const char*, std::function<void()>>>& plain) {
  std::vector<double> mineMs;
  std::vector<std::vector<double>> plainMs(plain.size());
  // Each round times mine with its own clock as well as the framework's. The stdio runs happen
  // while timing is paused, so the framework's figure counts mine alone.
  for (auto _ : state) {
    auto t0 = Clock::now();
    mine();
    mineMs.push_back(Since(t0) * 1e3);
    state.PauseTiming();
    for (size_t i = 0; i < plain.size(); ++i) {
      t0 = Clock::now();
      plain[i].second();
      plainMs[i].push_back(Since(t0) * 1e3);
    }
    state.ResumeTiming();
  }
  state.counters["mine_ms"] = Median(mineMs);
  for (size_t i = 0; i < plain.size(); ++i) {
    state.counters[std::string(plain[i].first) + "_ms"] = Median(plainMs[i]);
    // A ratio above 1 means stdio is slower, e.g. a stdio median of 300 ms against mine at 100 ms
    // gives 3.
    state.counters[std::string("x_vs_") + plain[i].first] = Median(plainMs[i]) / Median(mineMs);
  }
}

void WriteWorkFileBench(benchmark::State& state, int recordings, int totalSamples) {
  const std::vector<Storage> set = MakeSet(recordings, totalSamples);
  // Both paths are overwritten every round, so only the last round's files remain for the check.
  const std::string mine = Dir() + "/mine.kdl", plain = Dir() + "/stdio.kdl";
  // The safe write syncs before its rename; the second stdio figure syncs as well.
  Compare(state, [&] { benchmark::DoNotOptimize(WriteWorkFile(mine, set).ok); },
          {{"stdio", [&] { StdioWriteWorkFile(set, plain); }},
           {"stdio_fsync", [&] { StdioWriteWorkFile(set, plain, true); }}});
  // The check runs after the loop on the last round's files. The stdio file was last written by
  // the synced variant, which produces the same bytes.
  if (ReadAll(mine) != ReadAll(plain)) state.SkipWithError("output differs from fprintf");
  // Bytes processed is the iteration count times the size of one written file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(mine)));
}

void ReadWorkFileBench(benchmark::State& state, int recordings, int totalSamples) {
  const std::string path = Dir() + "/read.kdl";
  // The file is written once, outside timing. Every round then reads this same file.
  if (!WriteWorkFile(path, MakeSet(recordings, totalSamples)).ok) std::abort();
  Compare(state, [&] { benchmark::DoNotOptimize(LoadWorkFile(path).recordings.size()); },
          {{"stdio", [&] { benchmark::DoNotOptimize(StdioReadWorkFile(path).size()); }}});
  const WorkFileReadResult r = LoadWorkFile(path);
  const std::vector<Storage> ref = StdioReadWorkFile(path);
  // Flow, pressure and volume must equal the fscanf result exactly, float for float. Time is not
  // compared.
  for (size_t k = 0; k < ref.size(); ++k)
    if (!r.ok || r.recordings[k].GetFlow() != ref[k].GetFlow() ||
        r.recordings[k].GetPressure() != ref[k].GetPressure() || r.recordings[k].GetVolume() != ref[k].GetVolume())
      state.SkipWithError("values differ from fscanf");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

// A full logger: 43,690 samples in 40 recordings.
void BM_WriteWorkFile_FullLogger(benchmark::State& state) { WriteWorkFileBench(state, 40, 43690); }
// One recording of 1,000,000 samples.
void BM_WriteWorkFile_1M(benchmark::State& state) { WriteWorkFileBench(state, 1, 1000000); }
void BM_ReadWorkFile_FullLogger(benchmark::State& state) { ReadWorkFileBench(state, 40, 43690); }
void BM_ReadWorkFile_1M(benchmark::State& state) { ReadWorkFileBench(state, 1, 1000000); }
// A week of live reading at 0.1 s.
void BM_WriteWorkFile_6M(benchmark::State& state) { WriteWorkFileBench(state, 1, 6048000); }
// 6,048,000 samples is 7 × 24 × 3600 seconds at ten samples a second.
void BM_ReadWorkFile_6M(benchmark::State& state) { ReadWorkFileBench(state, 1, 6048000); }

void BM_WriteCsv_1M(benchmark::State& state) {
  // Copies the first recording out of the generated set.
  const Storage rec = MakeSet(1, 1000000)[0];
  const std::string mine = Dir() + "/mine.csv", plain = Dir() + "/stdio.csv";
  Compare(state, [&] { benchmark::DoNotOptimize(WriteCsvFile(mine, rec).ok); },
          {{"stdio", [&] { StdioWriteCsv(rec, plain); }}});
  // The first line names the file itself; the rest must match.
  const std::string a = ReadAll(mine), b = ReadAll(plain);
  // substr from the first '\n' keeps that newline and everything after it.
  if (a.substr(a.find('\n')) != b.substr(b.find('\n'))) state.SkipWithError("output differs from fprintf");
}

// The spreadsheet table as plain stdio writes it: strftime for the clock, fprintf for the rest.
void StdioWriteSpreadsheet(const Storage& s, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fprintf(f,
               "\xEF\xBB\xBF"
               "Datum und Uhrzeit,\"Zeit (s)\",\"Durchfluss (%s)\",\"Volumen (%s)\",\"Druck (%s)\",\"Geglättet\","
               "\"Aufnahme\"\r\n",
               CsvFlowUnit(s.GetFlowUnitLitres()), CsvVolumeUnit(s.GetFlowUnitLitres()),
               CsvPressureUnit(s.GetPressureUnit()));
  int64_t start = 0;
  // The start is added to whole seconds, cast to time_t and broken down with gmtime_r, so the
  // clock column applies no local time zone. An unparsable date aborts the run.
  if (!ParseRecordingStart(s.GetDateTime(), start)) std::abort();
  const float* t = s.GetTime().data();
  const float* q = s.GetFlow().data();
  const float* p = s.GetPressure().data();
  const float* v = s.GetVolume().data();
  for (int i = 0; i < s.GetSampleCount(); ++i) {
    // llround keeps a float such as 12.2999 from truncating. With t = 12.3, tenths is 123, second
    // is start + 12, and the printed fraction digit is 3.
    const long long tenths = std::llround(static_cast<double>(t[i]) * 10.0);
    const time_t second = static_cast<time_t>(start + tenths / 10);
    struct tm tm;
    gmtime_r(&second, &tm);
    char clock[32];
    std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", &tm);
    // Each row ends with the literal "nein" and the recording title.
    std::fprintf(f, "%s.%lld,%.2f,%.2f,%.3f,%.2f,nein,%s\r\n", clock, tenths % 10, t[i], q[i], v[i], p[i],
                 s.GetTitle().c_str());
  }
  std::fclose(f);
}

// A week of live reading at 0.1 s as one table, through the function the window calls.
void BM_WriteSpreadsheet_6M(benchmark::State& state) {
  std::mt19937 rng(7);
  // Unlike MakeSet's recordings, this one is built with an interval argument of 100.
  Storage rec("9/03/2016 8:05:30", 100, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  rec.SetTitle("Speicher");
  for (int i = 0; i < 6048000; ++i) rec.AddSample(static_cast<int>(rng() % 400), 104 + static_cast<int>(rng() % 900));
  const std::string mine = Dir() + "/mine-table.csv", plain = Dir() + "/stdio-table.csv";
  const std::vector<SpreadsheetPart> parts = {{&rec, false}};
  Compare(state, [&] { benchmark::DoNotOptimize(WriteSpreadsheetFile(mine, parts, {',', '.'}).ok); },
          {{"stdio", [&] { StdioWriteSpreadsheet(rec, plain); }}});
  if (ReadAll(mine) != ReadAll(plain)) state.SkipWithError("output differs from fprintf");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(mine)));
}

void BM_DecodeFullLoggerMemory(benchmark::State& state) {
  const uint32_t n = 40, L = 41;
  const uint32_t tocStart = TocAddress(n);
  std::vector<uint8_t> toc(n * TOC_ENTRY_SIZE);
  for (uint32_t k = 0; k < n; ++k) {
    // Entry 0, the newest, ends at the table; older ones 3276 bytes apart.
    const uint32_t end = tocStart - k * 3276;
    // The first six bytes are the same in every entry. The last three hold end, low byte first.
    const uint8_t e[9] = {0x30,
                          0x05,
                          0x08,
                          0x09,
                          0x03,
                          0x16,
                          static_cast<uint8_t>(end),
                          static_cast<uint8_t>(end >> 8),
                          static_cast<uint8_t>(end >> 16)};
    // Entry k fills the nine bytes starting at k × 9.
    std::copy(e, e + 9, toc.begin() + k * 9);
  }
  // The area is filled with seeded random bytes, so every run decodes the same content.
  std::vector<uint8_t> area(tocStart - L);
  std::mt19937 rng(1);
  for (uint8_t& b : area) b = static_cast<uint8_t>(rng());
  RecordingParameters s;
  s.intervalMs = 1000;
  s.flowUnitLitres = 1;
  s.pressureZero = 104;
  s.pressureRough = 2;
  s.pressureFine = 15;
  s.pressureUnit = 'b';
  s.blockLength = L;
  // Reset inside each round so it holds one decode's total, which is reported after the loop.
  int samples = 0;
  for (auto _ : state) {
    const DownloadResult r = DecodeLoggerMemory(s, n, toc, area);
    samples = 0;
    for (const Storage& rec : r.recordings) samples += rec.GetSampleCount();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = samples;
  // Items processed is iterations times samples decoded per round.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * samples);
}

}  // namespace

BENCHMARK(BM_WriteWorkFile_FullLogger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWorkFile_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkFile_FullLogger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkFile_1M)->Unit(benchmark::kMillisecond);
// The 6M cases are fixed at three rounds, so each reported figure is the median of three.
BENCHMARK(BM_WriteWorkFile_6M)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkFile_6M)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSpreadsheet_6M)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFullLoggerMemory)->Unit(benchmark::kMillisecond);
