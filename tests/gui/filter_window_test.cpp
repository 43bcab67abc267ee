// The moving-average filter in the main window: the Filter button, its settings dialog and
// how it follows the recording list.
#include <wx/button.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "RecordingsWindowSupport.h"
#include "analysis/FilterDialog.h"
#include "app/wxVellButton.h"
#include "exchange/WorkFile.h"
#include "live/kwxLCDDisplay.h"
#include "plot/Plot.h"
#include "recordings/RecordingListText.h"
#include "resources/Pictures.h"

using namespace rectest;

namespace {

bool SamePicture(const wxBitmap& a, const wxBitmap& b) {
  const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
  return x.GetSize() == y.GetSize() &&
         std::memcmp(x.GetData(), y.GetData(), size_t(x.GetWidth()) * x.GetHeight() * 3) == 0;
}

// Moves the dialog's slider as a user would, then presses a button.
class MoveSlider : public wxExpectModalBase<FilterDialog, MoveSlider> {
 public:
  MoveSlider(int value, int button) : m_value(value), m_button(button) {}

 protected:
  int OnInvoked(FilterDialog* dlg) const override {
    dlg->GetSlider()->SetValue(m_value);
    wxScrollEvent event(wxEVT_SCROLL_THUMBRELEASE, dlg->GetSlider()->GetId(), m_value, wxHORIZONTAL);
    event.SetEventObject(dlg->GetSlider());
    dlg->GetSlider()->GetEventHandler()->ProcessEvent(event);
    return m_button;
  }

 private:
  int m_value, m_button;
};

class FilterTest : public MainFrameTest {
 protected:
  void OpenWithTwo() {
    Open();
    frame->Recordings().Replace({MakeRecord("A", "1/01/2026 8:00:00", 30), MakeRecord("B", "2/01/2026 9:00:00", 30, 500, 40)}, "", false);
    frame->List().Refresh();
  }
  bool ButtonShowsOn() const {
    const ButtonPictures pics = vrxButtonPictures(PictureFilter);
    wxVellButton* b = ButtonOf(frame, ID_FILTER);
    return SamePicture(b->GetBitmapLabel(), b->ComposeFace(pics.on)) &&
           SamePicture(b->GetBitmapCurrent(), b->ComposeFace(pics.on));
  }
  bool ButtonShowsOff() const {
    const ButtonPictures pics = vrxButtonPictures(PictureFilter);
    wxVellButton* b = ButtonOf(frame, ID_FILTER);
    return SamePicture(b->GetBitmapLabel(), b->ComposeFace(pics.normal)) &&
           SamePicture(b->GetBitmapCurrent(), b->ComposeFace(pics.hover));
  }
  const Storage& Rec(int i) { return frame->Recordings()[i]; }
};

}  // namespace

TEST_F(FilterTest, ButtonFollowsTheChosenRecording) {
  OpenWithTwo();
  const std::vector<float> rawA = Rec(0).GetFlow();

  // A new set shows its newest recording; the button filters that one.
  EXPECT_EQ(frame->Recordings().Shown(), 0);
  Command(ID_FILTER);
  EXPECT_TRUE(frame->Plot().FilterOn());
  EXPECT_TRUE(Rec(0).IsFiltered());
  EXPECT_NE(Rec(0).ShownFlow(), rawA);
  EXPECT_EQ(Rec(0).GetFlow(), rawA);  // smoothing is a view: the measured values stay
  EXPECT_TRUE(ButtonShowsOn());

  // Choosing B shows B unfiltered and switches the button off; A, never seen smoothed again
  // (choosing it shows it unfiltered), lets its smoothed copies go.
  ClickRow(frame->List().ListCtrl(), 1);
  EXPECT_FALSE(frame->Plot().FilterOn());
  EXPECT_FALSE(Rec(1).IsFiltered());
  EXPECT_FALSE(Rec(0).IsFiltered());
  EXPECT_TRUE(ButtonShowsOff());
  EXPECT_EQ(frame->Recordings().Shown(), 1);

  Command(ID_FILTER);
  EXPECT_TRUE(Rec(1).IsFiltered());

  // Back to A: shown unfiltered again.
  ClickRow(frame->List().ListCtrl(), 0);
  EXPECT_FALSE(Rec(0).IsFiltered());
  EXPECT_EQ(Rec(0).ShownFlow(), rawA);
  EXPECT_FALSE(frame->Plot().FilterOn());
}

// The button says whether the recording on show is smoothed, whichever way it came on show.
TEST_F(FilterTest, ButtonSaysWhetherTheRecordingOnShowIsSmoothed) {
  OpenWithTwo();
  RecordingSet& set = frame->Recordings();
  Command(ID_FILTER);
  ASSERT_TRUE(ButtonShowsOn());
  // Removing it shows its neighbour, measured; taking the removal back shows it smoothed again.
  ASSERT_TRUE(set.Remove(0));
  EXPECT_FALSE(frame->Plot().FilterOn());
  EXPECT_TRUE(ButtonShowsOff());
  ASSERT_TRUE(set.Undo());
  EXPECT_EQ(set.Shown(), 0);
  EXPECT_TRUE(frame->Plot().FilterOn());
  EXPECT_TRUE(ButtonShowsOn());
  // Live reading shows its new recording, measured.
  set.StartLive(MakeRecord("L", "3/01/2026 10:00:00", 3));
  EXPECT_FALSE(frame->Plot().FilterOn());
  EXPECT_TRUE(ButtonShowsOff());
  set.StopLive();
  // A new set (a download, an opened file) shows its first recording, measured.
  set.Show(0);
  EXPECT_TRUE(ButtonShowsOn());
  set.Replace({MakeRecord("C", "4/01/2026 8:00:00", 30)}, "", false);
  EXPECT_FALSE(frame->Plot().FilterOn());
  EXPECT_TRUE(ButtonShowsOff());
  Command(ID_FILTER);  // one press smooths it
  EXPECT_TRUE(Rec(0).IsFiltered());
  EXPECT_TRUE(ButtonShowsOn());
}

// What the curves show is what the readouts show: the legend (the markers' values), the
// LCDs and the clock follow the filter, and measuring on the right-hand curve sets the clock.
TEST_F(FilterTest, ReadoutsShowTheFilteredValuesInBothModes) {
  Open();
  Storage rec("1/01/2026 8:00:00", 1000, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  rec.SetTitle("A");
  for (int i = 0; i < 40; ++i) rec.AddSample(60 + (i % 7) * 10, 300 + (i % 5) * 40);
  frame->Recordings().Replace({rec}, "", false);
  frame->List().Refresh();
  ClickRow(frame->List().ListCtrl(), 0);
  Command(ID_VIEW_PRESSURE);  // flow, with pressure on the right-hand axis
  mpWindow* plot = frame->Plot().PlotWindow();
  guitest::Capture(plot);
  const auto clickAtSample = [&](int k) {
    const double t = Rec(0).GetTime()[static_cast<std::size_t>(k)];
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x =
        static_cast<int>(std::lround((t - plot->GetCentreX()) * plot->GetPxPerUnitX())) + plot->GetPlotWidth() / 2;
    down.m_y = 60;
    down.SetLeftDown(true);
    plot->GetEventHandler()->ProcessEvent(down);
  };
  const auto clock = [](double t) {
    return wxString::Format("00:%02d:%02d", static_cast<int>(t) / 60, static_cast<int>(t) % 60);
  };
  const int k = 10, j = 17;  // flow measured at sample 10, pressure at sample 17
  Command(ID_MEASURE_FLOW);
  clickAtSample(k);
  Command(ID_MEASURE_PRESSURE);  // mode 2 (mode 1 goes off)
  clickAtSample(j);
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), clock(Rec(0).GetTime()[j]));
  EXPECT_EQ(frame->Device().PressureDisplay()->GetText(), wxString::FromCDouble(Rec(0).GetPressure()[j], 2));
  Command(ID_MEASURE_PRESSURE);  // measuring off; the markers stay

  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    Command(ID_FILTER);
    ASSERT_EQ(Rec(0).IsFiltered(), on);
    const float flow = Rec(0).ShownFlow()[k], pressure = Rec(0).ShownPressure()[j];
    if (on) {
      ASSERT_NE(flow, rec.GetFlow()[k]);  // the filter changes both points
      ASSERT_NE(pressure, rec.GetPressure()[j]);
    }
    EXPECT_EQ(frame->Plot().Layers().flow->GetMarkerValue(), flow);
    EXPECT_EQ(frame->Plot().Layers().pressureRight->GetMarkerValue(), pressure);
    EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), MeasuredText(flow, FLOW_DECIMALS, 5));
    EXPECT_EQ(frame->Device().PressureDisplay()->GetText(), MeasuredText(pressure, PRESSURE_DECIMALS, 5));
    EXPECT_EQ(Rec(0).GetFlowMeasurement(), MeasuredText(flow, FLOW_DECIMALS, 5));
    EXPECT_EQ(Rec(0).GetPressureMeasurement(), MeasuredText(pressure, PRESSURE_DECIMALS, 5));
    EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), clock(Rec(0).GetTime()[k]));
  }
}

// With the filter on only the curves on show are smoothed when it goes on; a view command
// that brings another curve on shows that one smoothed as well, and the measured series stay.
TEST_F(FilterTest, ACurveBroughtOnLaterIsShownSmoothed) {
  Open();
  Storage rec("1/01/2026 8:00:00", 1000, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  for (int i = 0; i < 40; ++i) rec.AddSample(60 + (i % 7) * 10, 300 + (i % 5) * 40);
  frame->Recordings().Replace({rec}, "", false);
  frame->List().Refresh();
  ClickRow(frame->List().ListCtrl(), 0);
  const auto curve = [](auto* series) {
    std::vector<float> ys;
    double x = 0, y = 0;
    for (int i = 0; series->PointAt(x, y, i); ++i) ys.push_back(static_cast<float>(y));
    return ys;
  };
  Command(ID_FILTER);
  EXPECT_EQ(curve(frame->Plot().Layers().flow), Rec(0).ShownFlow());
  Command(ID_VIEW_VOLUME);    // volume in place of flow
  Command(ID_VIEW_PRESSURE);  // and pressure on the right-hand axis
  ASSERT_NE(Rec(0).ShownVolume(), rec.GetVolume());
  EXPECT_EQ(curve(frame->Plot().Layers().volume), Rec(0).ShownVolume());
  EXPECT_EQ(curve(frame->Plot().Layers().pressureRight), Rec(0).ShownPressure());
  Command(ID_VIEW_FLOW);
  EXPECT_EQ(curve(frame->Plot().Layers().flow), Rec(0).ShownFlow());
  EXPECT_EQ(Rec(0).GetVolume(), rec.GetVolume());
  Command(ID_FILTER);
  EXPECT_EQ(curve(frame->Plot().Layers().flow), rec.GetFlow());
}

TEST_F(FilterTest, SettingsChangeTheWidthAndReapply) {
  OpenWithTwo();
  ClickRow(frame->List().ListCtrl(), 0);
  Command(ID_FILTER);
  ASSERT_EQ(frame->Plot().FilterHalfWidth(), 2);

  // "Schließen" keeps the width and the filtered values.
  const std::vector<float> filtered2 = Rec(0).ShownFlow();
  wxTEST_DIALOG(Command(ID_FILTER_SETTINGS, wxEVT_MENU), MoveSlider(7, FILTER_DIALOG_CLOSE));
  EXPECT_EQ(frame->Plot().FilterHalfWidth(), 2);
  EXPECT_EQ(Rec(0).ShownFlow(), filtered2);

  // OK with 1: the record is filtered anew, as a 3-point filter, and the filter stays on.
  wxTEST_DIALOG(Command(ID_FILTER_SETTINGS, wxEVT_MENU), MoveSlider(1, FILTER_DIALOG_OK));
  EXPECT_EQ(frame->Plot().FilterHalfWidth(), 1);
  EXPECT_TRUE(frame->Plot().FilterOn());
  Storage expected = MakeRecord("A", "1/01/2026 8:00:00", 30);
  expected.ApplyFilter(true, 1);
  EXPECT_EQ(Rec(0).ShownFlow(), expected.ShownFlow());
  EXPECT_EQ(Rec(0).FilterPoints(), 3);

  // With the filter off, a new width only is kept; nothing gets filtered.
  Command(ID_FILTER);
  ASSERT_FALSE(frame->Plot().FilterOn());
  wxTEST_DIALOG(Command(ID_FILTER_SETTINGS, wxEVT_MENU), MoveSlider(4, FILTER_DIALOG_OK));
  EXPECT_EQ(frame->Plot().FilterHalfWidth(), 4);
  EXPECT_FALSE(frame->Plot().FilterOn());
  EXPECT_FALSE(Rec(0).IsFiltered());
}

TEST_F(FilterTest, DialogTextFollowsEverySliderEvent) {
  Open();
  FilterDialog dialog(frame, 10);
  EXPECT_EQ(dialog.GetTitle(), "Filtereinstellungen");
  EXPECT_EQ(dialog.GetTextLine(), wxString::FromUTF8("21 Punkt-Filter für gleitenden Mittelwert"));
  EXPECT_EQ(dialog.GetSlider()->GetMin(), 1);
  EXPECT_EQ(dialog.GetSlider()->GetMax(), 10);
  EXPECT_EQ(dialog.GetSlider()->GetValue(), 10);
  auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(FILTER_DIALOG_OK));
  auto* close = dynamic_cast<wxButton*>(dialog.FindWindow(FILTER_DIALOG_CLOSE));
  ASSERT_TRUE(ok && close);
  EXPECT_EQ(ok->GetLabel(), "OK");
  EXPECT_EQ(close->GetLabel(), wxString::FromUTF8("Schließen"));
  // At least 60 x 30, and never narrower than the theme needs for the label.
  for (wxButton* b : {ok, close}) {
    EXPECT_GE(b->GetSize().x, std::max(60, b->GetBestSize().x)) << b->GetLabel();
    EXPECT_GE(b->GetSize().y, 30) << b->GetLabel();
  }
  EXPECT_EQ(ok->GetSize().x, 60);

  const wxEventType kinds[] = {wxEVT_SCROLL_TOP,      wxEVT_SCROLL_BOTTOM,     wxEVT_SCROLL_LINEUP,
                               wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,     wxEVT_SCROLL_PAGEDOWN,
                               wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
  int value = 1;
  for (wxEventType kind : kinds) {
    dialog.GetSlider()->SetValue(value);
    wxScrollEvent event(kind, dialog.GetSlider()->GetId(), value, wxHORIZONTAL);
    event.SetEventObject(dialog.GetSlider());
    dialog.GetSlider()->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(dialog.GetHalfWidth(), value);
    EXPECT_EQ(dialog.GetTextLine(),
              wxString::Format(wxString::FromUTF8("%d Punkt-Filter für gleitenden Mittelwert"), 2 * value + 1));
    value = value % 10 + 1;
  }
}

TEST_F(FilterTest, EditingTheTitleKeepsTheFilterAndItsButton) {
  OpenWithTwo();
  ClickRow(frame->List().ListCtrl(), 1);
  // The edit reselects the row; the filter state and the button's picture stay in step.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    wxTEST_DIALOG(Command(ID_CHANGE_TITLE), TextAnswer("Neu", wxID_OK));
    EXPECT_EQ(frame->Plot().FilterOn(), on);
    EXPECT_EQ(Rec(1).IsFiltered(), on);
    EXPECT_TRUE(on ? ButtonShowsOn() : ButtonShowsOff());
    // One press switches it over.
    Command(ID_FILTER);
    EXPECT_EQ(frame->Plot().FilterOn(), !on);
    EXPECT_EQ(Rec(1).IsFiltered(), !on);
  }
}

// Smoothing is a view: whatever the filter showed and whichever recording was filtered, the
// saved work file holds the measured samples, byte for byte the file the measured recordings
// give; what is exported or drawn while the filter is on says it is smoothed.
TEST_F(FilterTest, SavedFileHoldsTheMeasuredSamplesAndExportsSaySmoothed) {
  const auto measured = [] {
    return std::vector<Storage>{MakeRecord("A", "1/01/2026 8:00:00", 30),
                                MakeRecord("B", "2/01/2026 9:00:00", 30, 500, 40)};
  };
  const std::string expectedPath = (dir / "expected.kdl").string();
  ASSERT_TRUE(WriteWorkFile(expectedPath, measured()).ok);
  const std::string mark = "geglättet, 5 Punkte";
  struct Case {
    const char* what;
    std::function<void()> steps;
  };
  const Case cases[] = {
      {"filter on, save", [&] { Command(ID_FILTER); }},
      {"filter A, choose B, save",
       [&] {
         Command(ID_FILTER);
         ClickRow(frame->List().ListCtrl(), 1);
         EXPECT_FALSE(frame->Plot().FilterOn());
       }},
      {"filter B, export CSV and picture, save",
       [&] {
         ClickRow(frame->List().ListCtrl(), 1);
         Command(ID_FILTER);
         const std::string csv = (dir / "b.csv").string();
         wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(wxString::FromUTF8(csv)));
         const std::string bytes = ReadBytes(csv);
         const std::string title = bytes.substr(0, bytes.find("\r\nInformation"));
         EXPECT_EQ(title.substr(title.find("Title,")), "Title,B 2/01/2026 9:00:00,\"gegl\xE4ttet, 5 Punkte\"");
         // The picture and the printout draw these layers, footnote included.
         EXPECT_TRUE(frame->Plot().Layers().flow->GetFootnote().Contains(wxString::FromUTF8(mark)));
         EXPECT_TRUE(frame->Plot().Layers().pressureRight->GetFootnote().Contains(wxString::FromUTF8(mark)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    const std::string path = (dir / "saved.kdl").string();
    frame->Recordings().Replace(measured(), path, false);
    c.steps();
    Command(ID_SAVE);
    ASSERT_TRUE(frame->Recordings().IsSaved());
    EXPECT_EQ(ReadBytes(path), ReadBytes(expectedPath));
    // Off again, the curves and the footnote are the measured ones.
    if (frame->Plot().FilterOn()) Command(ID_FILTER);
    EXPECT_FALSE(frame->Plot().Layers().flow->GetFootnote().Contains(wxString::FromUTF8(mark)));
    frame->Destroy();
    frame = nullptr;
    CloseTopLevelWindows();
    guitest::Pump();
  }
}
