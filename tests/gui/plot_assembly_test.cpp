// The views of the main window's plot, the units they are labelled in, and showing a recording.
#include <wx/dcmemory.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "device/LoggerInfo.h"
#include "plot/Plot.h"

namespace {

class PlotAssemblyTest : public MainFrameTest {
 protected:
  std::vector<mpLayer*> Layers() { return frame->Plot().PlotWindow()->LayersInOrder(); }
  // A recording of `n` one-second samples of a tap opening and closing.
  Storage Recording(int flowUnit, char pressureUnit, int serial, const std::string& title, int n = 120) {
    Storage s("9/03/2016 8:05:30", 1000, flowUnit, false);
    s.SetPressureScaling(104, 2, 15, pressureUnit);
    s.SetTitle(title);
    s.SetSerialNumber(serial);
    for (int i = 0; i < n; ++i) s.AddSample(i < n / 2 ? i / 4 : (n - i) / 4, 230 - i / 3);
    return s;
  }
};

}  // namespace

TEST_F(PlotAssemblyTest, EveryViewHasItsLayersInOrder) {
  Open();
  MainFrame& f = *frame;
  using L = std::vector<mpLayer*>;
  // Opens on the flow view.
  EXPECT_EQ(Layers(),
            (L{f.Plot().Layers().time, f.Plot().Layers().flowAxis, f.Plot().Layers().flow, f.Plot().Layers().legend}));
  EXPECT_TRUE(f.Plot().ShowsFlow());

  Command(ID_VIEW_PRESSURE);  // flow with pressure on the right-hand axis: six keys
  EXPECT_EQ(Layers(),
            (L{f.Plot().Layers().time, f.Plot().Layers().flowAxis, f.Plot().Layers().flow,
               f.Plot().Layers().pressureAxisRight, f.Plot().Layers().pressureRight, f.Plot().Layers().legend}));
  for (int key = 0; key <= 5; ++key) EXPECT_NE(f.Plot().PlotWindow()->LayerAt(key), nullptr) << key;
  EXPECT_TRUE(f.Plot().Layers().time->GetReserveRight());
  EXPECT_TRUE(f.Plot().Layers().flowAxis->GetReserveRight());
  EXPECT_EQ(f.Plot().Layers().pressureRight->GetSeriesLabel(), "Druck");

  Command(ID_VIEW_VOLUME);  // volume with pressure
  EXPECT_EQ(Layers(),
            (L{f.Plot().Layers().time, f.Plot().Layers().volumeAxis, f.Plot().Layers().volume,
               f.Plot().Layers().pressureAxisRight, f.Plot().Layers().pressureRight, f.Plot().Layers().legend}));
  EXPECT_EQ(f.Plot().Layers().volume->GetSeriesLabel(), "Volumen");
  Command(ID_VIEW_VOLUME);  // twice: still the volume view
  EXPECT_TRUE(f.Plot().ShowsVolume());
  EXPECT_FALSE(f.Plot().ShowsFlow());

  Command(ID_VIEW_FLOW);  // from volume: flow on
  EXPECT_TRUE(f.Plot().ShowsFlow());
  EXPECT_FALSE(f.Plot().ShowsVolume());
  Command(ID_VIEW_FLOW);  // flow off with pressure on: pressure alone on the left axis
  EXPECT_EQ(Layers(), (L{f.Plot().Layers().time, f.Plot().Layers().pressureAxis, f.Plot().Layers().pressure,
                         f.Plot().Layers().legend}));
  EXPECT_FALSE(f.Plot().Layers().time->GetReserveRight());
  EXPECT_EQ(f.Plot().Layers().pressureAxis->GetCaption(), "Druck");

  Command(ID_VIEW_PRESSURE);  // nothing left: an empty plot
  EXPECT_TRUE(Layers().empty());
  f.Plot().PlotWindow()->Fit();
}

TEST_F(PlotAssemblyTest, UnitsFollowTheRecordingOrTheLogger) {
  Open();
  MainFrame& f = *frame;
  f.Recordings().Append(Recording(0, 'b', 0, "Speicher"));
  f.Recordings().Append(Recording(1, 'p', 1234, "Verbunden"));
  f.Plot().ShowRecording(0);
  EXPECT_EQ(f.Plot().Layers().flowAxis->GetName(), "Durchfluss (Gallone/min)");
  EXPECT_EQ(f.Plot().Layers().volumeAxis->GetName(), "Gallone");
  EXPECT_EQ(f.Plot().Layers().pressureAxis->GetName(), "Druck (bar)");
  EXPECT_EQ(f.Plot().Layers().pressureAxisRight->GetName(), "Druck (bar)");
  EXPECT_EQ(f.Plot().Layers().flow->GetUnitText(), "g/min");
  EXPECT_EQ(f.Plot().Layers().volume->GetUnitText(), "Gallone");
  EXPECT_EQ(f.Plot().Layers().pressure->GetUnitText(), "Bar");
  EXPECT_EQ(f.Device().FlowUnit()->GetLabel(), "g/min");
  EXPECT_EQ(f.Device().PressureUnit()->GetLabel(), "Bar");

  f.Plot().ShowRecording(1);
  EXPECT_EQ(f.Plot().Layers().flowAxis->GetName(), "Durchfluss (Liter/min)");
  EXPECT_EQ(f.Plot().Layers().pressureAxis->GetName(), "Druck (psi)");
  EXPECT_EQ(f.Device().PressureUnit()->GetLabel(), "psi");
  // A view command keeps the shown recording's units, whatever the logger's are now.
  g_flowUnitLitres = 0;
  g_pressureUnit = 'b';
  Command(ID_VIEW_VOLUME);
  EXPECT_EQ(f.Device().FlowUnit()->GetLabel(), "Liter");
  EXPECT_EQ(f.Device().PressureUnit()->GetLabel(), "psi");
  EXPECT_EQ(f.Plot().Layers().volumeAxis->GetName(), "Liter");
  // With nothing shown, the logger's units.
  f.Recordings().Show(-1);
  Command(ID_VIEW_FLOW);
  EXPECT_EQ(f.Device().FlowUnit()->GetLabel(), "g/min");
  EXPECT_EQ(f.Device().PressureUnit()->GetLabel(), "Bar");
}

TEST_F(PlotAssemblyTest, ShowingARecordingLoadsTitlesFootnoteAndMarkers) {
  Open();
  MainFrame& f = *frame;
  f.Recordings().Append(Recording(1, 'b', 1234, "Speicher"));
  f.Recordings().Append(Recording(1, 'b', 0, "Dusche"));
  f.Recordings().SetInfo(0, "Keller");
  f.Plot().ShowRecording(0);
  EXPECT_EQ(f.Recordings().Shown(), 0);
  EXPECT_EQ(f.Plot().Layers().flow->GetName(), "Speicher 9/03/2016 8:05:30");
  EXPECT_EQ(f.Plot().Layers().pressureRight->GetSubtitle(), "Keller");
  EXPECT_EQ(f.Plot().Layers().volume->GetFootnote(), "Corvane Serial No. 1234");
  EXPECT_EQ(f.Plot().Layers().flow->PointCount(), 120u);

  // Markers survive reloading the same recording, not loading another.
  f.Plot().Layers().flow->SetHasMarker(true);
  f.Plot().ShowRecording(0);
  EXPECT_TRUE(f.Plot().Layers().flow->HasMarker());
  f.Plot().ShowRecording(1);
  EXPECT_FALSE(f.Plot().Layers().flow->HasMarker());
  // Serial number 0: no footnote (not the serial number of another recording's logger).
  EXPECT_EQ(f.Plot().Layers().flow->GetFootnote(), "");
  EXPECT_EQ(f.Plot().Layers().flow->GetName(), "Dusche 9/03/2016 8:05:30");

  f.Plot().ShowRecording(-1);  // nothing happens
  EXPECT_EQ(f.Recordings().Shown(), 1);
  // The set showing none empties the plot.
  f.Recordings().Show(-1);
  EXPECT_EQ(f.Plot().Layers().flow->PointCount(), 0u);
  EXPECT_EQ(f.Plot().Layers().flow->GetName(), "");
}

// The views for looking at, with and without the grid; left out of the checks.
class PlotAssemblyScreenshots : public PlotAssemblyTest {};

TEST_F(PlotAssemblyScreenshots, Views) {
  Open();
  MainFrame& f = *frame;
  f.Recordings().Append(Recording(1, 'b', 4711, "Speicher", 600));
  f.Recordings().SetInfo(0, "Gartenschlauch");
  f.Plot().ShowRecording(0);
  struct Shot {
    std::vector<int> commands;
    const char* name;
  };
  const Shot shots[] = {{{ID_VIEW_PRESSURE}, "flow_pressure"},
                        {{ID_VIEW_VOLUME}, "volume_pressure"},
                        {{ID_VIEW_PRESSURE, ID_VIEW_VOLUME, ID_VIEW_FLOW, ID_VIEW_FLOW, ID_VIEW_PRESSURE}, "pressure"}};
  for (const Shot& shot : shots) {
    for (int id : shot.commands) Command(id);
    for (bool grid : {false, true}) {
      if (f.Plot().GridOn() != grid) Command(ID_GRID);
      EXPECT_TRUE(guitest::SavePng(guitest::Capture(f.Plot().PlotWindow()),
                                   wxString::Format("view_%s%s.png", shot.name, grid ? "_grid" : "")));
    }
  }
}

// Toggling the views in turn ends where the last toggles leave them.
TEST_F(PlotAssemblyTest, ViewTogglesEndOnPressureAlone) {
  Open();
  MainFrame& f = *frame;
  f.Recordings().Append(Recording(1, 'b', 4711, "Speicher", 600));
  f.Plot().ShowRecording(0);
  for (int id : {ID_VIEW_PRESSURE, ID_VIEW_VOLUME, ID_VIEW_PRESSURE, ID_VIEW_VOLUME, ID_VIEW_FLOW, ID_VIEW_FLOW,
                 ID_VIEW_PRESSURE})
    Command(id);
  EXPECT_TRUE(f.Plot().ShowsPressure());
  EXPECT_FALSE(f.Plot().ShowsFlow());
  EXPECT_FALSE(f.Plot().ShowsVolume());
}

namespace {

// The curves read the shown recording's own arrays. After each change of the set they must
// show exactly what the recording holds now, wherever its arrays went; a paint reads every
// point drawn, so a sanitizer build catches a curve left on freed arrays.
class CurveLifetimeTest : public PlotAssemblyTest {
 protected:
  void ExpectCurvesShowTheRecording(const std::string& step, bool everyPoint = true) {
    MainFrame& f = *frame;
    wxBitmap bmp(f.Plot().PlotWindow()->GetClientSize());
    {
      wxMemoryDC dc(bmp);
      f.Plot().PlotWindow()->DrawView(dc);
    }
    const int shown = f.Recordings().Shown();
    static const std::vector<float> none;
    const Storage* rec = shown >= 0 ? &f.Recordings()[static_cast<size_t>(shown)] : nullptr;
    const std::vector<float>& time = rec ? rec->GetTime() : none;
    // While the filter is on, a curve that is not on show views nothing (it has no smoothed
    // copy until a view command shows it).
    const bool filtered = rec && rec->IsFiltered();
    const auto viewed = [&](bool on, const std::vector<float>& (Storage::*shown)() const) {
      return !rec || (filtered && !on) ? &none : &(rec->*shown)();
    };
    const std::pair<mpCurve*, const std::vector<float>*> curves[] = {
        {f.Plot().Layers().flow, viewed(f.Plot().ShowsFlow(), &Storage::ShownFlow)},
        {f.Plot().Layers().volume, viewed(f.Plot().ShowsVolume(), &Storage::ShownVolume)},
        {f.Plot().Layers().pressure, viewed(f.Plot().ShowsPressure(), &Storage::ShownPressure)},
        {f.Plot().Layers().pressureRight, viewed(f.Plot().ShowsPressure(), &Storage::ShownPressure)}};
    for (const auto& [curve, values] : curves) {
      const int n = static_cast<int>(values->empty() ? 0 : time.size());
      ASSERT_EQ(curve->PointCount(), n) << step;
      const int stride = everyPoint ? 1 : std::max(1, n - 1);
      for (int i = 0; i < n; i += stride) {
        double x = 0, y = 0;
        ASSERT_TRUE(curve->PointAt(x, y, i)) << step;
        ASSERT_EQ(x, time[static_cast<size_t>(i)]) << step << " point " << i;
        ASSERT_EQ(y, (*values)[static_cast<size_t>(i)]) << step << " point " << i;
      }
    }
  }
};

}  // namespace

TEST_F(CurveLifetimeTest, CurvesFollowEveryChangeOfTheRecordings) {
  Open();
  MainFrame& f = *frame;
  Command(ID_VIEW_PRESSURE);  // flow with pressure on the right: both kinds of curve drawn
  for (const char* title : {"Erste", "Zweite", "Dritte"}) f.Recordings().Append(Recording(1, 'b', 0, title, 5000));
  f.Plot().ShowRecording(0);
  ExpectCurvesShowTheRecording("shown");
  f.Plot().ToggleFilter();  // the filter replaces the arrays, and back
  ASSERT_TRUE(f.Recordings()[0].IsFiltered());
  ExpectCurvesShowTheRecording("filter on");
  f.Plot().ToggleFilter();
  ExpectCurvesShowTheRecording("filter off");
  f.Recordings().SetTitle(0, "Umbenannt");
  ExpectCurvesShowTheRecording("renamed");
  f.Plot().ShowRecording(2);
  f.Recordings().Remove(0);  // the shown recording moves up a row
  ExpectCurvesShowTheRecording("row before removed");
  f.Recordings().Remove(1);  // the shown one itself goes
  ExpectCurvesShowTheRecording("shown removed");
  std::vector<Storage> opened;
  opened.push_back(Recording(1, 'b', 0, "Datei", 300));
  f.Recordings().Replace(std::move(opened), "/tmp/x.kdl", true);  // as opening a work file or a download
  ExpectCurvesShowTheRecording("replaced");
  f.Recordings().Replace({}, "", true);
  ExpectCurvesShowTheRecording("emptied");

  // Live reading at 0.1 s, 73 samples a tick, past the sizes at which the recording's arrays
  // move to bigger buffers; the filter on and off and a rename on the way.
  bus->Unplug(slot);
  sim::BlockParams p;
  p.rateWord = 0xFE67;
  logger = std::make_shared<sim::SimLogger>(0x0403, p);
  slot = bus->Plug(logger);
  f.Recordings().Append(Recording(1, 'b', 0, "Davor", 200));
  Command(ID_LIVE_START);
  ASSERT_TRUE(f.IsLive());
  const float* firstBuffer = nullptr;
  int moves = 0;
  for (int t = 1; t <= 1150; ++t) {
    logger->AdvanceMs(7300);
    wxTimerEvent tick(f.Device().LiveTimer());
    f.GetEventHandler()->ProcessEvent(tick);
    const float* buffer = f.Recordings().back().GetTime().data();
    moves += firstBuffer && buffer != firstBuffer;
    firstBuffer = buffer;
    if (t == 700) f.Plot().ToggleFilter();
    if (t == 900) f.Plot().ToggleFilter();
    if (t == 1000) f.Recordings().SetTitle(static_cast<int>(f.Recordings().size()) - 1, "Live");
    if (t == 1050) f.Plot().ShowRecording(0);  // another recording on show; the next tick shows the live one again
    ExpectCurvesShowTheRecording("live tick " + std::to_string(t), false);
  }
  EXPECT_GE(moves, 3);  // the arrays did move under the curves
  ASSERT_GT(f.Recordings().back().GetSampleCount(), 80000);
  f.Plot().PlotWindow()->SnapshotBitmap();  // the image export reads the same curves (checked by a sanitizer build)
  Command(ID_LIVE_STOP);
  ExpectCurvesShowTheRecording("stopped");
  EXPECT_TRUE(guitest::LogCapture::Get().Errors().empty());
}
