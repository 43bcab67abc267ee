// Downloading a full logger memory (40 recordings, 43,520 samples, about 1,020 transfers)
// through the simulated logger, three ways in each round:
//   window     - the window's download command (OnDownload): transfers, progress window,
//                decoding, the recording set replaced, list and plot refreshed, the save
//                question (answered No by a dialog hook);
//   download   - LoggerDownload alone: the same transfers and the decoding, no window;
//   transfers  - the plain way: the same three memory reads and nothing else.
// The program's own CPU beyond the transfers is the main thread's CPU time of the window's
// download less what that thread spent inside the bus calls of the same download (transfers,
// opens, closes and bus searches, timed by BusTiming.cpp; the simulated logger answers on its
// own thread, the X server in its own process). Taking the transfers' CPU from a separate
// round instead (beyond_by_difference_cpu_ms) subtracts two figures of 40 to 130 ms that each
// swing by tens of ms from round to round with the emulated bus, so it was mostly that swing.
// Every real download lasts longer than the delay before the
// progress window shows, so the default case has the simulated logger take 1 ms a transfer as
// a logger on USB does (the wait is the bus's, not CPU), and the window shows and pulses
// (progress_shown counts the rounds where it did); FullDownload/no_window is the same logger
// with no progress window, for what the window adds. Each download is timed until the main
// window has drawn what it left (the new list and plot, what the progress window uncovered).
// FullDownload/instant_logger answers at once
// and ends within the delay; FullDownload/progress_at_once shows the window from the first
// chunk on. Needs a display and the emulated USB bus:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LD_PRELOAD=libumockdev-preload.so.0 build/bench/download_bench
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "BusTiming.h"
#include "GuiBench.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ProgressWindow.h"
#include "device/SettingsBlock.h"
#include "device/VellUSB.h"
#include "recordings/LoggerDownload.h"
#include "recordings/LoggerMemory.h"
#include "sim/SimBus.h"

namespace {

constexpr int RECORDINGS = 40;
constexpr int SAMPLES_EACH = 1088;

// Answers the save question with No, and counts the questions and the progress windows open
// behind them.
class AnswerNo : public wxModalDialogHook {
 public:
  int questions = 0;
  int progressShown = 0;

 protected:
  int Enter(wxDialog*) override {
    ++questions;
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<ProgressWindow*>(w) && w->IsShown()) ++progressShown;
    return wxID_NO;
  }
  void Exit(wxDialog*) override {}
};

struct Fixture {
  std::unique_ptr<sim::SimBus> bus;
  std::shared_ptr<sim::SimLogger> logger;
  MainFrame* frame = nullptr;
  AnswerNo answers;
};

Fixture& Get() {
  static Fixture f;
  return f;
}

// What the download left for the event loop (the list and the plot showing the new set, what
// the progress window uncovered) is drawn within its timing: GTK draws at its next frame, so
// events are dispatched for a while after the handler returns. The loop waits in the toolkit's
// own poll, as the program's main loop does, so waiting costs no CPU; asking whether anything
// is pending a thousand times a second cost more than a millisecond of a download's figure.
void DrawWhatIsLeft() {
  wxEventLoopGuarantor loop;  // the benchmark runs no main loop
  wxEventLoopBase* const active = wxEventLoopBase::GetActive();
  bool over = false;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&over](wxTimerEvent&) { over = true; });
  end.StartOnce(60);
  while (!over) active->Dispatch();
}

void Setup() {
  Fixture& f = Get();
  f.bus = std::make_unique<sim::SimBus>();
  f.logger = std::make_shared<sim::SimLogger>(0x0403);
  std::vector<sim::Recording> recordings;
  for (int r = 0; r < RECORDINGS; ++r) {
    sim::Recording rec;
    rec.start = {2026, 3, 1 + r % 28, r % 24, 5, 30};
    for (int i = 0; i < SAMPLES_EACH; ++i) rec.samples.push_back({(i * 37 + r) % 3000, 200 + i % 500});
    recordings.push_back(rec);
  }
  if (!f.logger->LoadRecordings(recordings)) std::abort();
  f.bus->Plug(f.logger);
  f.frame = bench::OpenMainFrame();
  // The window as a user finds it: drawn, and idle once (it builds its progress window then).
  DrawWhatIsLeft();
  wxTheApp->ProcessIdle();
  f.answers.Register();
}

// The plain way: the three memory reads LoggerDownload makes, nothing decoded.
bool TransfersOnly(VellUSB& link) {
  const unsigned char* version = link.GetFirmwareVersion();
  if (!version) return false;
  const int length = SettingsBlockLength(version[0] | version[1] << 8);
  unsigned char block[SETTINGS_BLOCK_LONG];
  if (!link.ReadMemory(0, static_cast<uint32_t>(length), block)) return false;
  const uint32_t n = block[2] | block[3] << 8;
  std::vector<uint8_t> toc(n * TOC_ENTRY_SIZE);
  if (!link.ReadMemory(TocAddress(n), static_cast<uint32_t>(toc.size()), toc.data())) return false;
  const TocCheck check = CheckToc(toc, n, static_cast<uint32_t>(length));
  std::vector<uint8_t> area(check.sampleAreaEnd - static_cast<uint32_t>(length));
  return check.ok && link.ReadMemory(static_cast<uint32_t>(length), static_cast<uint32_t>(area.size()), area.data());
}

// `delayMs`: how long the download runs before its progress window shows; -1 the window's own.
// `transferUs`: how long the simulated logger takes to answer each transfer.
void BM_FullDownload(benchmark::State& state, int delayMs, int transferUs) {
  Fixture& f = Get();
  VellUSB link;
  static const int windowsDelay = f.frame->ProgressDelayMs();
  f.frame->SetProgressDelayMs(delayMs >= 0 ? delayMs : windowsDelay);
  f.logger->SetTransferTime(std::chrono::microseconds(transferUs));
  const int shownBefore = f.answers.progressShown;
  const auto transfersBefore = f.logger->TransferCount();
  std::vector<double> windowCpu, windowWall, downloadCpu, transfersCpu, transfersWall, beyondBus, busInTransfers;
  for (auto _ : state) {
    f.frame->Recordings().MarkSaved();  // nothing to ask about before the download
    const int asked = f.answers.questions;
    double c0 = bench::ThreadCpuMs();
    double bus0 = bench::BusCpuMs();
    auto t0 = bench::Clock::now();
    wxCommandEvent download(wxEVT_BUTTON, ID_DOWNLOAD);
    f.frame->GetEventHandler()->ProcessEvent(download);
    DrawWhatIsLeft();
    windowWall.push_back(bench::MsSince(t0));
    windowCpu.push_back(bench::ThreadCpuMs() - c0);
    beyondBus.push_back(windowCpu.back() - (bench::BusCpuMs() - bus0));
    int samples = 0;
    for (const Storage& rec : f.frame->Recordings()) samples += rec.GetSampleCount();
    if (f.frame->Recordings().size() != RECORDINGS || samples != RECORDINGS * SAMPLES_EACH ||
        f.answers.questions != asked + 1) {
      state.SkipWithError("the window's download did not bring every recording");
      return;
    }

    c0 = bench::ThreadCpuMs();
    const LoggerDownloadResult r = LoggerDownload(link).Run();
    downloadCpu.push_back(bench::ThreadCpuMs() - c0);
    if (!r.ok()) state.SkipWithError("LoggerDownload failed");

    c0 = bench::ThreadCpuMs();
    bus0 = bench::BusCpuMs();
    t0 = bench::Clock::now();
    if (!TransfersOnly(link)) state.SkipWithError("a memory read failed");
    transfersWall.push_back(bench::MsSince(t0));
    transfersCpu.push_back(bench::ThreadCpuMs() - c0);
    busInTransfers.push_back(bench::BusCpuMs() - bus0);
  }
  const double beyond = bench::Median(beyondBus);
  if (std::getenv("VRX_BENCH_EACH")) {
    for (double b : beyondBus) std::fprintf(stderr, "%.1f ", b);
    std::fprintf(stderr, "\n");
  }
  state.counters["window_cpu_ms"] = bench::Median(windowCpu);
  state.counters["window_wall_ms"] = bench::Median(windowWall);
  state.counters["download_cpu_ms"] = bench::Median(downloadCpu);
  state.counters["transfers_cpu_ms"] = bench::Median(transfersCpu);
  state.counters["transfers_wall_ms"] = bench::Median(transfersWall);
  state.counters["beyond_transfers_cpu_ms"] = beyond;
  state.counters["beyond_by_difference_cpu_ms"] = bench::Median(windowCpu) - bench::Median(transfersCpu);
  // The same timing over the plain reads: what the timing leaves outside the bus calls.
  state.counters["plain_beyond_bus_cpu_ms"] = bench::Median(transfersCpu) - bench::Median(busInTransfers);
  state.counters["limit_ms"] = 10;
  state.counters["transfers"] =
      static_cast<double>(f.logger->TransferCount() - transfersBefore) / (3.0 * state.iterations());
  state.counters["progress_shown"] = f.answers.progressShown - shownBefore;
  f.logger->SetTransferTime(std::chrono::microseconds(0));
}

// Parts of the window's share, on their own: the progress window shown and hidden, the same
// pulsed three times in between (its first pulse draws it), building a progress window (the
// main window builds its own when it is first idle), and the recording set replaced by the 40
// downloaded recordings (list, plot and title follow).
void BM_Parts(benchmark::State& state) {
  Fixture& f = Get();
  VellUSB link;
  const std::vector<Storage> records = LoggerDownload(link).Run().recordings;
  const wxString title = "Laden", message = wxString::FromUTF8("Daten werden vom VRX-Speicher gelesen, einen Moment bitte…");
  std::vector<double> progressCpu, replaceCpu, openCpu, buildCpu;
  for (auto _ : state) {
    double c0 = bench::ThreadCpuMs();
    {
      ProgressShown progress(f.frame->Progress(), title, message);
      for (int i = 0; i < 3; ++i) progress.Pulse();
    }
    progressCpu.push_back(bench::ThreadCpuMs() - c0);
    c0 = bench::ThreadCpuMs();
    { ProgressShown progress(f.frame->Progress(), title, message); }
    openCpu.push_back(bench::ThreadCpuMs() - c0);
    c0 = bench::ThreadCpuMs();
    (new ProgressWindow(f.frame))->Destroy();
    buildCpu.push_back(bench::ThreadCpuMs() - c0);
    f.frame->Recordings().MarkSaved();
    c0 = bench::ThreadCpuMs();
    f.frame->Recordings().Replace(records, std::string(), false);
    replaceCpu.push_back(bench::ThreadCpuMs() - c0);
  }
  state.counters["progress_build_cpu_ms"] = bench::Median(buildCpu);
  state.counters["progress_show_hide_cpu_ms"] = bench::Median(openCpu);
  state.counters["progress_shown_cpu_ms"] = bench::Median(progressCpu);
  state.counters["replace_set_cpu_ms"] = bench::Median(replaceCpu);
}

}  // namespace

int main(int argc, char** argv) {
  // The benchmark's own options first: the toolkit refuses what it does not know.
  benchmark::Initialize(&argc, argv);
  if (!bench::StartGui(argc, argv, &sim::SimBus::InMockEnvironment)) return 1;
  Setup();
  benchmark::RegisterBenchmark("FullDownload", BM_FullDownload, -1, 1000)->Unit(benchmark::kMillisecond)->Iterations(9);
  // The same logger with no progress window at all: what the window itself adds.
  benchmark::RegisterBenchmark("FullDownload/no_window", BM_FullDownload, 24 * 60 * 60 * 1000, 1000)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(9);
  benchmark::RegisterBenchmark("FullDownload/instant_logger", BM_FullDownload, -1, 0)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(15);
  benchmark::RegisterBenchmark("FullDownload/progress_at_once", BM_FullDownload, 0, 0)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(15);
  benchmark::RegisterBenchmark("FullDownload/parts", BM_Parts)->Unit(benchmark::kMillisecond)->Iterations(15);
  benchmark::RunSpecifiedBenchmarks();
  Get().frame->Recordings().MarkSaved();
  Get().frame->Destroy();
  wxEntryCleanup();
  return 0;
}
