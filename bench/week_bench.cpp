// A week of samples at 0.1 s (6,048,000) in the main window at its opening size, flow with
// pressure on the right-hand axis: what the user does, through the events the window gets,
// each action timed to the end of the paint it causes (wall and the main thread's CPU).
//
//   Show/row_click     the week's row clicked in the list (after another recording's row)
//   Show/rename        the rename handler, its dialog answered with OK
//   Show/information   the extra-information handler, answered with OK
//   Show/filter_off    the Filter button with the filter on
//   Show/filter_on_and_off  the Filter button twice, a paint after each (limits 50 + 16 ms)
//   File/save_week     saving the set (the week and a short recording) as a work file
//   File/open_*        opening that work file: the parse, all of it with the paint, and
//                      what follows the parse up to the first paint
//   Zoom/<k>           a Ctrl+wheel step in to k steps from the fitted view
//   Pan/<k>/<where>    a right drag by 40 pixels at k steps, about the start, middle or end
//   Wheel/<k>/<where>  a sideways (Shift) wheel step there
//   Paint/<k>/<where>  the paint alone there
//   Points/paint       point mode, fitted, the paint alone
//
// Each line prints its limit, and where there is one the plain way in the same run (showing
// by viewing the arrays afresh, as a recording without kept bounds needs). Options:
//   --rounds=N (default 15; at most 7 for the file part), --only=show|file|zoom|points
// Runs under xvfb-run:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/week_bench
#include <gtk/gtk.h>
#include <time.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "GuiBench.h"
#include "WeekRecording.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "exchange/SafeFile.h"
#include "exchange/WorkFile.h"
#include "plot/Plot.h"

namespace {

constexpr double FRAME_MS = 16.0, PAINT_MS = 8.0;

Storage MakeSmall() {
  Storage s("10/03/2016 09:00:00", 1000, 1, false);
  s.SetPressureScaling(104, 2, 15, 'b');
  s.SetTitle("Kurz");
  for (int i = 0; i < 600; ++i) s.AddSample(100 + i % 50, 320);
  return s;
}

struct Figures {
  std::vector<double> wall, cpu, process;  // process: the CPU of all threads, where it is taken
};

double ProcessCpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Bench {
  MainFrame* frame = nullptr;
  wxBitmap canvas;
  int rounds = 15;

  void Paint() {
    wxMemoryDC dc(canvas);
    frame->Plot().PlotWindow()->DrawCachedView(dc);
  }

  // Times `action` followed by the paint it causes, `rounds` times; `prepare` runs untimed
  // before each.
  Figures Time(const std::function<void()>& prepare, const std::function<void()>& action, bool paint = true) {
    Figures f;
    for (int r = 0; r < rounds; ++r) {
      if (prepare) prepare();
      const double c0 = bench::ThreadCpuMs();
      const auto t0 = bench::Clock::now();
      action();
      if (paint) Paint();
      f.wall.push_back(bench::MsSince(t0));
      f.cpu.push_back(bench::ThreadCpuMs() - c0);
    }
    return f;
  }

  // Each round runs every action once, in turn, so that all of them see the same load.
  std::vector<Figures> TimeInTurn(const std::vector<std::function<void()>>& actions) {
    std::vector<Figures> f(actions.size());
    for (int r = 0; r < rounds; ++r)
      for (std::size_t a = 0; a < actions.size(); ++a) {
        const double c0 = bench::ThreadCpuMs(), p0 = ProcessCpuMs();
        const auto t0 = bench::Clock::now();
        actions[a]();
        f[a].wall.push_back(bench::MsSince(t0));
        f[a].cpu.push_back(bench::ThreadCpuMs() - c0);
        f[a].process.push_back(ProcessCpuMs() - p0);
      }
    return f;
  }

  static void Print(const std::string& name, const Figures& f, double limit, const Figures* plain = nullptr,
                    const char* plainName = nullptr) {
    const double wall = bench::Median(f.wall), cpu = bench::Median(f.cpu);
    std::printf("%-26s %8.2f ms wall (CPU %7.2f ms, worst wall %7.2f)", name.c_str(), wall, cpu,
                *std::max_element(f.wall.begin(), f.wall.end()));
    if (!f.process.empty()) std::printf(" all threads' CPU %7.2f ms", bench::Median(f.process));
    if (limit > 0) std::printf("  limit %4.0f ms", limit);
    if (plain) {
      const double p = bench::Median(plain->wall);
      std::printf("  | %s %.2f ms (%.1f x)", plainName, p, p / wall);
    }
    std::printf("\n");
    std::fflush(stdout);
  }

  void Command(int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    frame->GetEventHandler()->ProcessEvent(e);
  }

  mpWindow* Plot() { return frame->Plot().PlotWindow(); }

  void Wheel(int rotation, bool ctrl, bool shift) {
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    const wxSize s = Plot()->GetClientSize();
    e.SetPosition(wxPoint(s.x / 2, s.y / 2));
    e.m_wheelRotation = rotation;
    e.m_wheelDelta = 120;
    e.m_linesPerAction = 3;
    e.SetControlDown(ctrl);
    e.SetShiftDown(shift);
    e.SetEventObject(Plot());
    Plot()->GetEventHandler()->ProcessEvent(e);
  }

  void Mouse(wxEventType type, int x, int y, bool right) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetRightDown(right);
    e.SetEventObject(Plot());
    Plot()->GetEventHandler()->ProcessEvent(e);
  }

  // A row click as GTK reports it: the tree view's cursor moves, the selection follows.
  void ClickRow(int row) {
    GtkTreeView* tree = GTK_TREE_VIEW(frame->List().ListCtrl()->GtkGetTreeView());
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_set_cursor(tree, path, nullptr, FALSE);
    gtk_tree_path_free(path);
  }
};

// Answers the text dialogs of rename and information with a value and OK.
class Answer : public wxExpectModalBase<wxTextEntryDialog, Answer> {
 public:
  explicit Answer(const wxString& value) : m_value(value) {}

 protected:
  int OnInvoked(wxTextEntryDialog* dlg) const override {
    dlg->SetValue(m_value);
    return wxID_OK;
  }

 private:
  wxString m_value;
};

}  // namespace

int main(int argc, char** argv) {
  Bench b;
  std::string only;  // show, file, zoom or points: that part alone
  const auto part = [&only](const char* name) { return only.empty() || only == name; };
  // Our options are taken out before wx reads the command line.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0)
      b.rounds = std::max(1, std::atoi(argv[i] + 9));
    else if (std::strncmp(argv[i], "--only=", 7) == 0)
      only = argv[i] + 7;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (!bench::StartGui(argc, argv)) return 1;

  b.frame = bench::OpenMainFrame();
  b.frame->SetSize(1100, 760);  // the window's opening size
  for (int i = 0; i < 20; ++i) wxYield();
  b.Command(ID_VIEW_PRESSURE);  // flow, pressure on the right
  {
    std::vector<Storage> set;
    set.push_back(bench::WeekOfLiveReading());
    set.back().SetTitle("Woche");
    set.push_back(MakeSmall());
    b.frame->Recordings().Replace(std::move(set), "", true);
  }
  for (int i = 0; i < 20; ++i) wxYield();
  b.canvas = wxBitmap(b.Plot()->GetClientSize());
  std::printf("week: %d samples; plot %d x %d; %d rounds\n", b.frame->Recordings()[0].GetSampleCount(),
              b.Plot()->GetClientSize().x, b.Plot()->GetClientSize().y, b.rounds);

  // --- showing the week ---
  if (part("show")) {
    const Figures click = b.Time([&] { b.ClickRow(1); }, [&] { b.ClickRow(0); });
    // The plain way: the four curves view the arrays afresh, scanning them for bounds,
    // order and block ranges, as before the recording kept them.
    const Storage& week = b.frame->Recordings()[0];
    mpFXYVector flow, volume, pressure;
    mpFXYVectorVell pressureRight;
    const Figures scan = b.Time(
        nullptr,
        [&] {
          flow.ViewPoints(week.GetTime(), week.GetFlow());
          volume.ViewPoints(week.GetTime(), week.GetVolume());
          pressure.ViewPoints(week.GetTime(), week.GetPressure());
          pressureRight.ViewPoints(week.GetTime(), week.GetPressure());
        },
        false);
    Bench::Print("Show/row_click", click, FRAME_MS, &scan, "viewing the arrays afresh (no paint)");
    int k = 0;
    const Figures rename =
        b.Time(nullptr, [&] { wxTEST_DIALOG(b.frame->List().ChangeTitle(), Answer(++k % 2 ? "Woche A" : "Woche B")); });
    Bench::Print("Show/rename", rename, FRAME_MS);
    const Figures info = b.Time(
        nullptr, [&] { wxTEST_DIALOG(b.frame->List().EditInfo(), Answer(++k % 2 ? "Hauptleitung" : "Nebenleitung")); });
    Bench::Print("Show/information", info, FRAME_MS);
    const Figures filterOff = b.Time([&] { b.Command(ID_FILTER); }, [&] { b.Command(ID_FILTER); });
    Bench::Print("Show/filter_off", filterOff, FRAME_MS);
    // The plain way: the smoothed copies alone (the two series shown, copied), without the
    // running sum.
    const Figures copies = b.Time(
        nullptr,
        [&] {
          std::vector<float> flow = week.GetFlow(), pressure = week.GetPressure();
          benchmark::DoNotOptimize(flow.data());
          benchmark::DoNotOptimize(pressure.data());
        },
        false);
    const Figures filterOn = b.Time(
        nullptr,
        [&] {
          b.Command(ID_FILTER);
          b.Paint();
          b.Command(ID_FILTER);
        },
        true);
    Bench::Print("Show/filter_on_and_off", filterOn, 50 + FRAME_MS, &copies, "copying the two series shown");
  }

  // --- saving and opening the week ---
  if (part("file")) {
    const bench::TempFolder folder;
    const std::string file = folder.path + "/woche.kdl", plainFile = folder.path + "/stdio.kdl";
    int fileRounds = std::min(b.rounds, 7);
    std::swap(b.rounds, fileRounds);
    const Storage& week = b.frame->Recordings()[0];
    const auto save = [&] { b.frame->WriteWorkFile(file); };
    // The plain way: fprintf line by line, synced as the safe write is.
    const auto stdio = [&] {
      FILE* f = std::fopen(plainFile.c_str(), "wb");
      for (int i = 0; i < week.GetSampleCount(); ++i) {
        const auto k = static_cast<size_t>(i);
        std::fprintf(f, "%f %f %f %f\r\n", week.GetTime()[k], week.GetFlow()[k], week.GetPressure()[k],
                     week.GetVolume()[k]);
      }
      std::fflush(f);
      fsync(fileno(f));
      std::fclose(f);
    };
    // As before: the same writer, formatting and writing line by line on one thread.
    const auto oneThread = [&] {
      SafeFileWriter out(plainFile);
      for (int i = 0; i < week.GetSampleCount(); ++i) {
        const auto k = static_cast<size_t>(i);
        out.WriteNumberLine({week.GetTime()[k], week.GetFlow()[k], week.GetPressure()[k], week.GetVolume()[k]},
                            {6, 6, 6, 6}, ' ');
      }
      benchmark::DoNotOptimize(out.Finish());
    };
    // The disk's part: the same bytes, formatted already, written at once and synced.
    b.frame->WriteWorkFile(file);
    std::string bytes;
    {
      FILE* in = std::fopen(file.c_str(), "rb");
      char chunk[1 << 16];
      for (size_t got; in && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
      if (in) std::fclose(in);
    }
    const auto disk = [&] {
      FILE* f = std::fopen(plainFile.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fflush(f);
      fsync(fileno(f));
      std::fclose(f);
    };
    const std::vector<Figures> saves = b.TimeInTurn({save, oneThread, stdio, disk});
    Bench::Print("File/save_week", saves[0], 500, &saves[2], "fprintf of the sample lines, synced");
    Bench::Print("File/save_week", saves[0], 500, &saves[1], "formatting and writing on one thread");
    Bench::Print("File/save_week", saves[0], 500, &saves[3], "writing the formatted bytes alone, synced");
    const Figures parse = b.Time(
        nullptr, [&] { benchmark::DoNotOptimize(LoadWorkFile(file).ok); }, false);
    Bench::Print("File/open_parse", parse, 0);
    const Figures open = b.Time(nullptr, [&] { b.frame->ReadWorkFile(file); });
    Bench::Print("File/open_whole", open, 0);
    WorkFileReadResult parsed;
    const Figures after = b.Time([&] { parsed = LoadWorkFile(file); },
                                 [&] { b.frame->Recordings().Replace(std::move(parsed.recordings), file, true); });
    Bench::Print("File/open_after_parse", after, FRAME_MS);
    std::swap(b.rounds, fileRounds);
  }

  // --- zoom, pan and wheel ---
  mpWindow* plot = b.Plot();
  const wxSize size = plot->GetClientSize();
  for (int steps : {2, 8, 22}) {
    if (!part("zoom")) break;
    const auto zoomTo = [&](int k) {
      plot->Fit();
      for (int s = 0; s < k; ++s) b.Wheel(120, true, false);
    };
    const Figures zoom = b.Time([&] { zoomTo(steps - 1); }, [&] { b.Wheel(120, true, false); });
    Bench::Print("Zoom/" + std::to_string(steps), zoom, FRAME_MS);
    zoomTo(steps);
    const plotcore::ViewState fitted = plot->GetView();
    const double halfWidth = size.x / 2.0 / fitted.m_pxPerUnitX;
    const double span = fitted.m_maxX - fitted.m_minX;
    for (auto [where, centre] :
         {std::pair{"start", fitted.m_minX + halfWidth}, std::pair{"middle", fitted.m_minX + span / 2},
          std::pair{"end", fitted.m_maxX - halfWidth}}) {
      const auto place = [&, centre = centre] { plot->SetCentre(centre, plot->GetCentreY(), plot->GetCentreY2()); };
      const std::string at = std::to_string(steps) + "/" + where;
      place();
      const Figures paint = b.Time([&] { plot->Refresh(); }, [] {});
      Bench::Print("Paint/" + at, paint, PAINT_MS);
      int k = 0;
      const Figures pan = b.Time(
          [&] {
            place();
            b.Mouse(wxEVT_RIGHT_DOWN, size.x / 2, size.y / 2, true);
          },
          [&] { b.Mouse(wxEVT_MOTION, size.x / 2 + (++k % 2 ? 40 : -40), size.y / 2, true); });
      b.Mouse(wxEVT_RIGHT_UP, size.x / 2, size.y / 2, false);
      Bench::Print("Pan/" + at, pan, FRAME_MS);
      const Figures wheel = b.Time(place, [&] { b.Wheel(++k % 2 ? 120 : -120, false, true); });
      Bench::Print("Wheel/" + at, wheel, FRAME_MS);
    }
  }

  // --- point mode ---
  plot->Fit();
  b.Command(ID_POINTS);
  if (part("points")) {
    const Figures points = b.Time([&] { plot->Refresh(); }, [] {});
    Bench::Print("Points/paint", points, FRAME_MS);
  }
  b.Command(ID_POINTS);

  b.frame->Destroy();
  wxYield();
  wxEntryCleanup();
  return 0;
}
