// The water views in the main window at a week of 0.1-s samples (6,048,000), timed through
// the window's own events to the end of the paint they cause (wall and the main thread's CPU):
//
//   span drag     a Shift drag of the right cursor across the week, one pointer move at a
//                 time: the span event, the panel's figures and text, and the repaint
//                 (the cached picture and the cursors over it); alone and with a second week
//                 compared side by side
//   overlay paint a full paint of two week-long recordings laid over each other (flow with
//                 pressure on the right-hand axis), the picture drawn afresh
//
// Each line prints its limit (16 ms, a frame). Runs under xvfb-run:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/water_window_bench [--rounds=N]
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "GuiBench.h"
#include "WeekRecording.h"
#include "app/analysis/WaterViews.h"
#include "app/MainFrame.h"
#include "plot/Plot.h"

namespace {

constexpr double LIMIT_MS = 16.0;

std::string LoadAverage() {
  char buf[64] = "?";
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%63s", buf) != 1) buf[0] = 0;
    std::fclose(f);
  }
  return buf;
}

void Pump() {
  wxEventLoopGuarantor loop;  // with no loop active, Pending() says no and nothing is dispatched
  for (int i = 0; i < 5; ++i) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
  }
}

// The paint a repaint request causes, as the window makes it: the cached picture (drawn afresh
// when stale) and the overlays over it.
void Paint(mpWindow& plot) {
  static wxBitmap canvas;
  if (!canvas.IsOk() || canvas.GetSize() != plot.GetClientSize()) canvas = wxBitmap(plot.GetClientSize());
  wxMemoryDC dc(canvas);
  plot.DrawCachedView(dc);
}

void ShiftMouse(mpWindow& plot, wxEventType type, int x) {
  wxMouseEvent e(type);
  e.SetPosition(wxPoint(x, 120));
  e.SetLeftDown(type != wxEVT_LEFT_UP);
  e.SetShiftDown(true);
  e.SetEventObject(&plot);
  plot.GetEventHandler()->ProcessEvent(e);
}

struct Times {
  std::vector<double> wall, cpu;
  void Print(const char* what) const {
    std::printf("%-36s median %6.2f ms wall, %6.2f ms CPU; worst %6.2f ms wall, %6.2f ms CPU (limit %.0f ms)\n", what,
                bench::Median(wall), bench::Median(cpu), *std::max_element(wall.begin(), wall.end()),
                *std::max_element(cpu.begin(), cpu.end()), LIMIT_MS);
    std::printf("  (load average %s)\n", LoadAverage().c_str());
  }
};

// The right cursor dragged from a tenth of the plot to its right edge in `steps` moves.
Times DragSpan(MainFrame& frame, int steps) {
  mpWindow& plot = *frame.Plot().PlotWindow();
  plot.Fit();
  Pump();
  const plotcore::ClipBox area = plot.GetPlotArea();
  const int half = plot.GetClientSize().x / 2;
  const int from = half + area.left + 5, to = half + area.right - 2;
  ShiftMouse(plot, wxEVT_LEFT_DOWN, from);
  Pump();
  Times t;
  for (int k = 1; k <= steps; ++k) {
    const int x = from + (to - from) * k / steps;
    const auto w0 = bench::Clock::now();
    const double c0 = bench::ThreadCpuMs();
    ShiftMouse(plot, wxEVT_MOTION, x);
    Paint(plot);  // the paint the move asked for
    t.cpu.push_back(bench::ThreadCpuMs() - c0);
    t.wall.push_back(bench::MsSince(w0));
  }
  ShiftMouse(plot, wxEVT_LEFT_UP, to);
  Pump();
  return t;
}

Times PaintAfresh(MainFrame& frame, int rounds) {
  mpWindow& plot = *frame.Plot().PlotWindow();
  Times t;
  for (int k = 0; k < rounds; ++k) {
    const auto w0 = bench::Clock::now();
    const double c0 = bench::ThreadCpuMs();
    plot.Refresh(false);
    Paint(plot);
    t.cpu.push_back(bench::ThreadCpuMs() - c0);
    t.wall.push_back(bench::MsSince(w0));
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 40;
  // Ours taken out before the toolkit reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0)
      rounds = std::max(3, std::atoi(argv[i] + 9));
    else
      argv[kept++] = argv[i];
  argc = kept;
  if (!bench::StartGui(argc, argv)) return 1;
  {
    MainFrame* frame = bench::OpenMainFrame();
    std::vector<Storage> weeks;
    weeks.push_back(bench::WeekOfLiveReading());
    weeks.push_back(bench::WeekOfLiveReading());
    weeks.back().SetDateTime("16/03/2016 07:50:00");
    frame->Recordings().Replace(std::move(weeks), "", false);
    frame->Recordings().Show(0);
    // Flow with pressure on the right-hand axis, as the heaviest view.
    frame->Plot().TogglePressureView();
    Pump();
    std::printf("%d samples per recording, load average %s\n", frame->Recordings()[0].GetSampleCount(),
                LoadAverage().c_str());

    // The first span builds the recording's index (once per recording, as on opening the panel).
    const auto w0 = bench::Clock::now();
    frame->Plot().PlotWindow()->SetSpan(0, 1);
    Pump();
    std::printf("%-36s %6.2f ms wall (once per recording; not a frame)\n", "span index built for a week",
                bench::MsSince(w0));
    DragSpan(*frame, 3);  // warm up
    DragSpan(*frame, rounds).Print("span drag, one week");

    frame->Water().Compare({1}, WaterViews::Align::CLOCK);
    Pump();
    DragSpan(*frame, 3);
    DragSpan(*frame, rounds).Print("span drag, two weeks side by side");
    frame->Plot().PlotWindow()->ClearSpan();
    Pump();
    PaintAfresh(*frame, 3);
    PaintAfresh(*frame, rounds).Print("overlay of two weeks, full paint");

    frame->Recordings().MarkSaved();
    frame->Destroy();
    Pump();
  }
  wxEntryCleanup();
  return 0;
}
