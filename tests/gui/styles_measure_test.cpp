// Curve colours and widths, the measuring modes with their readouts and stored texts, the
// zoom buttons and the grid and data-point toggles of the main window.
#include "MainFrameFixture.h"
#include "analysis/PenDialog.h"
#include "app/wxVellButton.h"
#include "live/kwxLCDDisplay.h"
#include "plot/Plot.h"
#include "resources/Pictures.h"

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/cursor.h>
#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <vector>

namespace {

// Answers the colour dialog with a colour after checking how it was prepared.
class ColourAnswer : public wxExpectModalBase<wxColourDialog, ColourAnswer> {
 public:
  // Takes the colour to answer with, the id to end the dialog with (wxID_OK or wxID_CANCEL), and
  // an optional place to copy the colour the dialog opened on; a null pointer skips that copy.
  explicit ColourAnswer(const wxColour& colour, int id = wxID_OK, wxColour* openedOn = nullptr)
      : m_colour(colour), m_id(id), m_openedOn(openedOn) {}

 protected:
  // Runs while the colour dialog is modal. It records the starting colour, checks how the window
  // prepared the dialog, writes the answer into both the GTK chooser and the wxColourData, and
  // returns the id so the window sees OK or a cancel.
  int OnInvoked(wxColourDialog* dlg) const override {
    wxColourData& data = dlg->GetColourData();
    if (m_openedOn) *m_openedOn = data.GetColour();
    EXPECT_TRUE(data.GetChooseFull());
    // Custom entry i must be the grey 16 * i, so entry 0 is black and entry 15 is (240, 240, 240);
    // the streamed i names the entry that failed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(data.GetCustomColour(i), wxColour(16 * i, 16 * i, 16 * i)) << i;
    // The dialog takes the colour from its chooser widget when it ends with OK.
    const GdkRGBA rgba{m_colour.Red() / 255.0, m_colour.Green() / 255.0, m_colour.Blue() / 255.0, 1.0};
    // The GtkColorSelection calls below are deprecated in GTK 3; the macro pair silences the
    // warnings only around them.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* selection = gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dlg->GetHandle()));
    // GdkRGBA channels run from 0 to 1, so the green 128 of (0, 128, 0) goes in as 128 / 255,
    // about 0.502; alpha is always fully opaque.
    gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &rgba);
    G_GNUC_END_IGNORE_DEPRECATIONS
    data.SetColour(m_colour);
    // With wxID_CANCEL the window must treat the dialog as dismissed, and the colour set above
    // must then reach no pen.
    return m_id;
  }

 private:
  // Colour written into the chooser and the dialog data.
  wxColour m_colour;
  // Id the dialog ends with.
  int m_id;
  // Optional, not owned; when non-null it receives the colour the dialog opened on.
  wxColour* m_openedOn;
};

// Picks an entry of the width dialog and presses OK or "Schließen"; notes what it opened on.
class WidthAnswer : public wxExpectModalBase<PenDialog, WidthAnswer> {
 public:
  // width runs 1..7 and picks entry width - 1; id is PEN_DIALOG_OK or PEN_DIALOG_CLOSE;
  // preselected, when non-null, gets the 1-based width the dialog opened on.
  explicit WidthAnswer(int width, int id = PEN_DIALOG_OK, int* preselected = nullptr)
      : m_width(width), m_id(id), m_preselected(preselected) {}

 protected:
  // Checks the title and that the choice lists exactly seven entries, "Linienstärke 1" to
  // "Linienstärke 7", before changing the selection.
  int OnInvoked(PenDialog* dlg) const override {
    EXPECT_EQ(dlg->GetTitle(), "Diagrammlinienart");
    wxChoice* choice = dlg->GetChoice();
    EXPECT_EQ(choice->GetCount(), 7u);
    for (unsigned i = 0; i < choice->GetCount(); ++i)
      EXPECT_EQ(choice->GetString(i), wxString::FromUTF8("Linienstärke ") + wxString::Format("%u", i + 1));
    // The selection is 0-based, so entry 4 reads as width 5, which is what a 5-pixel pen should
    // open on; with nothing selected wxNOT_FOUND (-1) gives 0.
    if (m_preselected) *m_preselected = choice->GetSelection() + 1;
    // Width 3 selects entry index 2.
    choice->SetSelection(m_width - 1);
    // StoreSelection runs only for the OK answer, so a "Schließen" answer leaves the stored width
    // as it was, and no pen should change.
    if (m_id == PEN_DIALOG_OK) dlg->StoreSelection();
    return m_id;
  }

 private:
  // 1-based width to select.
  int m_width;
  // Id the dialog ends with.
  int m_id;
  // Optional, not owned; receives the 1-based width the dialog opened on.
  int* m_preselected;
};

// Compares only the RGB bytes of the two images; alpha and masks are not looked at.
bool SameBitmap(const wxBitmap& a, const wxBitmap& b) {
  // Comparing the sizes first keeps the memcmp length, width × height × 3, inside both buffers.
  const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
  return ia.GetSize() == ib.GetSize() &&
         std::memcmp(ia.GetData(), ib.GetData(), static_cast<size_t>(ia.GetWidth()) * ia.GetHeight() * 3) == 0;
}

// Whether a toggle button shows its on-state picture (normal and hover alike); off means its
// ordinary normal and hover pictures again.
bool ShowsOn(wxVellButton* button, PictureId picture) {
  // The on picture is run through the button's own ComposeFace. Both the label (normal) bitmap and
  // the current (hover) bitmap must equal it.
  const wxBitmap on = button->ComposeFace(vrxPicture(picture, PictureState::On));
  return SameBitmap(button->GetBitmapLabel(), on) && SameBitmap(button->GetBitmapCurrent(), on);
}
// Off means the label bitmap equals the composed Normal picture and the current bitmap equals the
// composed Hover picture.
bool ShowsOff(wxVellButton* button, PictureId picture) {
  return SameBitmap(button->GetBitmapLabel(), button->ComposeFace(vrxPicture(picture, PictureState::Normal))) &&
         SameBitmap(button->GetBitmapCurrent(), button->ComposeFace(vrxPicture(picture, PictureState::Hover)));
}

// Reads the GDK cursor type of the window's cursor, so the checks can tell the crosshair apart
// from any other cursor.
GdkCursorType CursorOf(wxWindow* w) { return gdk_cursor_get_cursor_type(w->GetCursor().GetCursor()); }

// Twenty samples 10 s apart, flow i + 0.6; sample 12 (t = 130 s) has flow 12.6, pressure
// 2.346, volume 7.2.
Storage Recording() {
  // The recording holds one title and twenty samples; the tests below work out their expected
  // readouts from the sample values alone.
  Storage rec("12.03.2024 08:00:00", 10000, 1, false);
  rec.SetTitle("Messung");
  rec.SetPressureUnit('b');
  // Sample i sits at t = 10(i + 1). At i = 12 the sine argument is 0, so pressure is exactly
  // 2.346, which reads as "2.35". Sample 19 (t = 200) has flow 19.6.
  for (int i = 0; i < 20; ++i)
    rec.AppendSample(10.0f * (i + 1), i + 0.6f, 2.346f + 0.8f * std::sin((i - 12) * 0.6f), 1.2f + 0.5f * i);
  return rec;
}

// Its helpers read the plot's current centre and scale, so every column they compute is only valid
// until the next zoom, pan or view change.
class StylesMeasureTest : public MainFrameTest {
 protected:
  // The capture comes after the recording is shown, so the plot has drawn it and set its scale
  // before a test converts times to columns.
  void OpenWithRecording() {
    Open();
    frame->Recordings().Append(Recording());
    frame->Plot().ShowRecording(0);
    guitest::Capture(frame->Plot().PlotWindow());
  }

  // The order is flow, volume, pressure, right-hand pressure. The tests index colours and saved
  // pens by this order, so keep it.
  std::vector<mpLayer*> Curves() const {
    return {frame->Plot().Layers().flow, frame->Plot().Layers().volume, frame->Plot().Layers().pressure,
            frame->Plot().Layers().pressureRight};
  }

  // Fit runs after the views change, so the scale ColumnOf reads belongs to the curves now shown.
  void SetView(bool flow, bool volume, bool pressure) {
    frame->Plot().ShowViews(flow, volume, pressure);
    frame->Plot().PlotWindow()->Fit();
    guitest::Capture(frame->Plot().PlotWindow());
  }

  // The plot column where time t is drawn now.
  int ColumnOf(double t) const {
    const mpWindow* p = frame->Plot().PlotWindow();
    // The column is round((t − centreX) × pxPerUnitX) + plotWidth / 2. With centre 105, 2 px per
    // second and width 600, t = 130 gives 50 + 300 = 350.
    return static_cast<int>(std::lround((t - p->GetCentreX()) * p->GetPxPerUnitX())) + p->GetPlotWidth() / 2;
  }

  // Clicks the plot at a column and lets it repaint.
  void ClickAt(int column) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = column;
    // The row is always 40; the tests vary only the column.
    down.m_y = 40;
    // Only the down event has the left button held; the up event below leaves it released.
    down.SetLeftDown(true);
    down.SetEventObject(frame->Plot().PlotWindow());
    // ProcessEvent delivers the event at once, so the readouts are already written when ClickAt
    // returns.
    frame->Plot().PlotWindow()->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = column;
    up.m_y = 40;
    up.SetEventObject(frame->Plot().PlotWindow());
    frame->Plot().PlotWindow()->GetEventHandler()->ProcessEvent(up);
    guitest::Capture(frame->Plot().PlotWindow());
  }

  // Puts known values into the three displays and the stored measurements, so a test can tell what
  // a click wrote. With markers set it also clears the markers of all four curves.
  void ResetReadouts(bool markers = false) {
    if (markers)
      for (mpLayer* curve : Curves()) curve->SetHasMarker(false);
    frame->Device().FlowDisplay()->SetText("0");
    frame->Device().PressureDisplay()->SetText("0.0");
    frame->Device().ClockDisplay()->ShowElapsed(0);
    // Every recording gets "-" for both its stored flow and stored pressure measurement.
    for (int i = 0; i < static_cast<int>(frame->Recordings().size()); ++i) {
      frame->Recordings().SetFlowMeasurement(i, "-");
      frame->Recordings().SetPressureMeasurement(i, "-");
    }
  }
};

// For each colour command, a cancelled dialog must change no pen, and a confirmed one must give
// the named curves a solid 5-pixel pen in the chosen colour.
TEST_F(StylesMeasureTest, ColourCommandsGiveFiveWidePensAndCancelKeepsThem) {
  Open();
  struct Case {
    int id;
    std::vector<mpLayer*> changed;
    wxColour colour;
  };
  // The pressure command is the only one that changes two curves, the pressure curve and the
  // right-hand pressure curve.
  const Case cases[] = {
      {ID_COLOUR_FLOW, {frame->Plot().Layers().flow}, wxColour(255, 0, 0)},
      {ID_COLOUR_VOLUME, {frame->Plot().Layers().volume}, wxColour(0, 128, 0)},
      {ID_COLOUR_PRESSURE, {frame->Plot().Layers().pressure, frame->Plot().Layers().pressureRight}, wxColour(10, 20, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<wxPen> before;
    for (mpLayer* l : Curves()) before.push_back(l->GetPen());

    // Cancelled: no pen changes. The dialog opened on the curve's own colour.
    wxColour openedOn;
    // wxTEST_DIALOG runs the command and answers the colour dialog it opens with the cancelling
    // ColourAnswer.
    wxTEST_DIALOG(Command(c.id, wxEVT_MENU), ColourAnswer(wxColour(1, 2, 3), wxID_CANCEL, &openedOn));
    // The dialog must open on the colour of the first named curve.
    EXPECT_EQ(openedOn, c.changed.front()->GetPen().GetColour());
    int i = 0;
    // Pens are compared by position in the Curves() order.
    for (mpLayer* l : Curves()) EXPECT_EQ(l->GetPen(), before[i++]);

    // Confirmed: the named curves get the colour at width 5, solid; the others stay.
    wxTEST_DIALOG(Command(c.id, wxEVT_MENU), ColourAnswer(c.colour));
    i = 0;
    for (mpLayer* l : Curves()) {
      const bool named = std::find(c.changed.begin(), c.changed.end(), l) != c.changed.end();
      if (named) {
        EXPECT_EQ(l->GetPen().GetColour(), c.colour);
        EXPECT_EQ(l->GetPen().GetWidth(), 5);
        EXPECT_EQ(l->GetPen().GetStyle(), wxPENSTYLE_SOLID);
      } else {
        // The pens from before the cancel still hold here, since the cancel changed nothing.
        EXPECT_EQ(l->GetPen(), before[i]);
      }
      ++i;
    }
  }
  // Colour changes leave the widths the points toggle applies alone.
  EXPECT_EQ(frame->Plot().LineWidth(), 2);
  EXPECT_EQ(frame->Plot().PointWidth(), 6);
}

// A width dialog opens on the curve's present width. OK changes only the width and, for flow and
// volume, sets the line width that is remembered.
TEST_F(StylesMeasureTest, WidthCommandsOpenOnTheCurrentWidthAndKeepTheColour) {
  Open();
  // A red 5-pixel flow curve after a colour change: its width dialog opens on entry 5.
  wxTEST_DIALOG(Command(ID_COLOUR_FLOW, wxEVT_MENU), ColourAnswer(wxColour(255, 0, 0)));
  int preselected = 0;
  wxTEST_DIALOG(Command(ID_WIDTH_FLOW, wxEVT_MENU), WidthAnswer(3, PEN_DIALOG_CLOSE, &preselected));
  // The colour change just before left a 5-pixel pen, so the dialog opens on entry 5.
  EXPECT_EQ(preselected, 5);
  EXPECT_EQ(frame->Plot().Layers().flow->GetPen().GetWidth(), 5);  // "Schließen" changes nothing
  // "Schließen" does not store a width, so the remembered line width stays 2.
  EXPECT_EQ(frame->Plot().LineWidth(), 2);

  wxTEST_DIALOG(Command(ID_WIDTH_FLOW, wxEVT_MENU), WidthAnswer(3));
  EXPECT_EQ(frame->Plot().Layers().flow->GetPen().GetWidth(), 3);
  EXPECT_EQ(frame->Plot().Layers().flow->GetPen().GetColour(), wxColour(255, 0, 0));
  // OK on the flow dialog also stores 3 as the line width.
  EXPECT_EQ(frame->Plot().LineWidth(), 3);

  wxTEST_DIALOG(Command(ID_WIDTH_VOLUME, wxEVT_MENU), WidthAnswer(7, PEN_DIALOG_OK, &preselected));
  // Volume is untouched so far, so its dialog opens on width 2.
  EXPECT_EQ(preselected, 2);
  EXPECT_EQ(frame->Plot().Layers().volume->GetPen().GetWidth(), 7);
  // Volume keeps its starting blue.
  EXPECT_EQ(frame->Plot().Layers().volume->GetPen().GetColour(), wxColour(0, 0, 255));
  // The last OK on a flow or volume dialog sets the remembered line width.
  EXPECT_EQ(frame->Plot().LineWidth(), 7);

  // Pressure: both pressure curves, not remembered.
  wxTEST_DIALOG(Command(ID_WIDTH_PRESSURE, wxEVT_MENU), WidthAnswer(1));
  EXPECT_EQ(frame->Plot().Layers().pressure->GetPen().GetWidth(), 1);
  EXPECT_EQ(frame->Plot().Layers().pressureRight->GetPen().GetWidth(), 1);
  EXPECT_EQ(frame->Plot().Layers().pressureRight->GetPen().GetColour(), wxColour(255, 0, 0));
  // The pressure width reaches both pressure pens but not the remembered line width, which stays
  // 7.
  EXPECT_EQ(frame->Plot().LineWidth(), 7);
  EXPECT_EQ(frame->Plot().PointWidth(), 6);
}

// Points on gives all four curves the remembered point width, unjoined. Points off gives them the
// line width, joined. A width picked while points are on is stored as the point width.
TEST_F(StylesMeasureTest, PointsToggleAppliesTheRememberedWidths) {
  Open();
  wxTEST_DIALOG(Command(ID_COLOUR_VOLUME, wxEVT_MENU), ColourAnswer(wxColour(0, 128, 0)));
  wxTEST_DIALOG(Command(ID_WIDTH_FLOW, wxEVT_MENU), WidthAnswer(4));
  wxTEST_DIALOG(Command(ID_WIDTH_PRESSURE, wxEVT_MENU), WidthAnswer(7));  // not taken by the toggle
  // By Curves() order: flow keeps its starting blue, volume has the green set above, and both
  // pressure curves keep their starting red.
  const wxColour colours[] = {wxColour(0, 0, 255), wxColour(0, 128, 0), wxColour(255, 0, 0), wxColour(255, 0, 0)};
  // All four curves, the pressure ones included, must share one width. The toggle therefore
  // replaces the pressure width 7 set above.
  const auto expectCurves = [&](int width, bool continuous) {
    int i = 0;
    for (mpLayer* l : Curves()) {
      SCOPED_TRACE(i);
      EXPECT_EQ(l->GetPen().GetWidth(), width);
      EXPECT_EQ(l->GetPen().GetColour(), colours[i++]);
      EXPECT_EQ(l->GetContinuity(), continuous);
    }
  };

  Command(ID_POINTS);
  EXPECT_TRUE(frame->Plot().PointsOn());
  EXPECT_TRUE(ShowsOn(ButtonOf(frame, ID_POINTS), PicturePoints));
  // Points on: the point width 6, drawn as separate points.
  expectCurves(6, false);

  // A width chosen while points are drawn is the point width.
  wxTEST_DIALOG(Command(ID_WIDTH_VOLUME, wxEVT_MENU), WidthAnswer(3));
  EXPECT_EQ(frame->Plot().PointWidth(), 3);
  // Here only the point width becomes 3; the line width from the flow dialog stays 4.
  EXPECT_EQ(frame->Plot().LineWidth(), 4);

  Command(ID_POINTS);
  EXPECT_FALSE(frame->Plot().PointsOn());
  EXPECT_TRUE(ShowsOff(ButtonOf(frame, ID_POINTS), PicturePoints));
  // Points off again: the line width 4, drawn joined.
  expectCurves(4, true);
  Command(ID_POINTS);
  // The point width 3 chosen while points were on is kept for the next time points are on.
  expectCurves(3, false);
  Command(ID_POINTS);
  expectCurves(4, true);
}

// Each case sets a view and a measuring mode, clicks at t = 130 (sample 12) and checks the three
// displays and the stored texts. An empty expected display text means that display was blanked.
TEST_F(StylesMeasureTest, MeasuringInEachViewShowsAndStoresTheValue) {
  OpenWithRecording();
  struct Case {
    const char* name;
    bool flow, volume, pressure;
    int mode;  // ID_MEASURE_FLOW or ID_MEASURE_PRESSURE
    const char* flowLcd;
    const char* pressureLcd;
    const char* clock;
    const char* flowStored;
    const char* pressureStored;
  };
  const Case cases[] = {
      // Flow in tenths (12.6, not 13); a display whose curve measured nothing is blank.
      {"flow", true, false, false, ID_MEASURE_FLOW, "12.6", "", "00:02:10", "12.6", "-"},
      {"flow with pressure", true, false, true, ID_MEASURE_FLOW, "12.6", "", "00:02:10", "12.6", "-"},
      {"pressure alone", false, false, true, ID_MEASURE_FLOW, "", "2.35", "00:02:10", "-", "2.35"},
      {"volume stores nothing", false, true, false, ID_MEASURE_FLOW, "7.2", "", "00:02:10", "-", "-"},
      // The right-hand curve's time shows on the clock too.
      {"right-hand pressure", true, false, true, ID_MEASURE_PRESSURE, "", "2.35", "00:02:10", "-", "2.35"},
      {"right-hand with volume", false, true, true, ID_MEASURE_PRESSURE, "", "2.35", "00:02:10", "-", "2.35"},
  };
  // The cases run in order on one window, so each one starts from the mode the one before left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetView(c.flow, c.volume, c.pressure);
    // Each measure command toggles its mode, so a command is sent only when the current state
    // differs from the wanted one.
    const bool flowMode = c.mode == ID_MEASURE_FLOW;
    if (frame->Plot().MeasuringFlow() != flowMode) Command(ID_MEASURE_FLOW);
    if (frame->Plot().MeasuringPressure() != !flowMode) Command(ID_MEASURE_PRESSURE);
    // Markers and readouts are cleared so this case's click is the only thing that can set them.
    ResetReadouts(true);
    // Time 130 s is sample 12: flow 12.6, pressure 2.346 shown as "2.35", volume 7.2, and the
    // clock 00:02:10.
    ClickAt(ColumnOf(130.0));
    EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), c.flowLcd);
    EXPECT_EQ(frame->Device().PressureDisplay()->GetText(), c.pressureLcd);
    EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), c.clock);
    // Only flow and pressure values are stored; in the volume case both stored texts stay "-".
    EXPECT_EQ(frame->Recordings()[0].GetFlowMeasurement(), c.flowStored);
    EXPECT_EQ(frame->Recordings()[0].GetPressureMeasurement(), c.pressureStored);
  }

  // With no recording on show the plot is empty: a click measures and stores nothing.
  SetView(true, false, false);
  Command(ID_MEASURE_FLOW);
  frame->Recordings().Show(-1);
  ResetReadouts();
  // Had the recording still been shown, t = 60 would be sample 5; the flow display must keep the
  // "0" put there by the reset.
  ClickAt(ColumnOf(60.0));
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "0");
  EXPECT_EQ(frame->Recordings()[0].GetFlowMeasurement(), "-");
}

// A measured point keeps its time and value through zooming; a later click measures whatever
// sample is now under the cursor.
TEST_F(StylesMeasureTest, TheMeasuredPointStaysThroughZoomAndAClickTakesANewOne) {
  OpenWithRecording();
  Command(ID_MEASURE_FLOW);
  // Time 200 s is the last sample, i = 19: flow 19.6, clock 00:03:20.
  const int column = ColumnOf(200.0);
  ClickAt(column);
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), "00:03:20");
  EXPECT_EQ(frame->Recordings()[0].GetFlowMeasurement(), "19.6");
  EXPECT_TRUE(frame->Plot().Layers().flow->HasMarker());

  // Zooming in with the wheel keeps the point and its readouts; the marker goes with it.
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_x = column;
  wheel.m_y = 40;
  // A rotation equal to the delta is one wheel step; with Control held, each step zooms in at the
  // mouse column.
  wheel.m_wheelRotation = 120;
  wheel.m_wheelDelta = 120;
  wheel.SetControlDown(true);
  for (int i = 0; i < 3; ++i) frame->Plot().PlotWindow()->GetEventHandler()->ProcessEvent(wheel);
  guitest::Capture(frame->Plot().PlotWindow());
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), "00:03:20");
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "19.6");
  // The marker stays exactly at the measured time, whatever the scale is now.
  EXPECT_EQ(frame->Plot().Layers().flow->GetMarkerX(), 200.0);

  // A click at the same column now takes the point under it at this zoom.
  ClickAt(column);
  const mpWindow* p = frame->Plot().PlotWindow();
  // This inverts ColumnOf to find the time under the column at the new zoom.
  const double t = (column - p->GetPlotWidth() / 2) / p->GetPxPerUnitX() + p->GetCentreX();
  // Samples lie at t = 10(i + 1), so i = round(t / 10) − 1; t = 172 gives round(17.2) − 1 = 16.
  const int sample = static_cast<int>(std::lround(t / 10.0)) - 1;
  // The asserts stop the test if the computed index falls outside 0..18.
  ASSERT_GE(sample, 0);
  ASSERT_LT(sample, 19);
  // The clock shows (i + 1) × 10 seconds; sample 16 gives 170 s, which is 00:02:50.
  EXPECT_EQ(frame->Device().ClockDisplay()->GetText(), wxString::Format("00:%02d:%02d", (sample + 1) * 10 / 60, (sample + 1) * 10 % 60));
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), wxString::Format("%d.6", sample));  // flow i + 0.6
  // The stored flow text must equal the display text, converted to UTF-8.
  EXPECT_EQ(frame->Recordings()[0].GetFlowMeasurement(), std::string(frame->Device().FlowDisplay()->GetText().utf8_str()));

  // Measuring off: the marker stays, the readouts no longer change.
  Command(ID_MEASURE_FLOW);
  ResetReadouts();
  ClickAt(ColumnOf(60.0));
  EXPECT_TRUE(frame->Plot().Layers().flow->HasMarker());
  EXPECT_EQ(frame->Device().FlowDisplay()->GetText(), "0");
}

// Turning on either measuring mode turns the other off, shows the on picture and a crosshair
// cursor. Turning both off brings back another cursor.
TEST_F(StylesMeasureTest, MeasuringModesExcludeEachOtherWithCursorAndPictures) {
  Open();
  mpWindow* plot = frame->Plot().PlotWindow();
  Command(ID_MEASURE_FLOW);
  EXPECT_TRUE(frame->Plot().MeasuringFlow());
  EXPECT_TRUE(plot->IsFlowMeasuring());
  EXPECT_TRUE(ShowsOn(ButtonOf(frame, ID_MEASURE_FLOW), PictureMeasureFlow));
  EXPECT_EQ(CursorOf(plot), GDK_CROSSHAIR);

  Command(ID_MEASURE_PRESSURE);
  EXPECT_FALSE(frame->Plot().MeasuringFlow());
  EXPECT_FALSE(plot->IsFlowMeasuring());
  EXPECT_TRUE(ShowsOff(ButtonOf(frame, ID_MEASURE_FLOW), PictureMeasureFlow));
  EXPECT_TRUE(frame->Plot().MeasuringPressure());
  EXPECT_TRUE(plot->IsPressureMeasuring());
  EXPECT_TRUE(ShowsOn(ButtonOf(frame, ID_MEASURE_PRESSURE), PictureMeasurePressure));
  EXPECT_EQ(CursorOf(plot), GDK_CROSSHAIR);

  Command(ID_MEASURE_FLOW);
  EXPECT_TRUE(frame->Plot().MeasuringFlow());
  EXPECT_FALSE(frame->Plot().MeasuringPressure());
  EXPECT_FALSE(plot->IsPressureMeasuring());
  EXPECT_EQ(CursorOf(plot), GDK_CROSSHAIR);

  Command(ID_MEASURE_FLOW);
  EXPECT_FALSE(frame->Plot().MeasuringFlow());
  EXPECT_FALSE(frame->Plot().MeasuringPressure());
  EXPECT_TRUE(ShowsOff(ButtonOf(frame, ID_MEASURE_FLOW), PictureMeasureFlow));
  // With both modes off the cursor is no longer the crosshair.
  EXPECT_NE(CursorOf(plot), GDK_CROSSHAIR);
  // The view's layers are back after every switch.
  EXPECT_EQ(plot->CountLayers(), 4);
}

// Grid on removes the ticks from the time, flow, volume and left-hand pressure axes and keeps the
// time axis first among the layers; grid off brings the ticks back.
TEST_F(StylesMeasureTest, GridSwitchesTheAxesBetweenTicksAndGridLines) {
  Open();
  Command(ID_GRID);
  EXPECT_TRUE(frame->Plot().GridOn());
  EXPECT_TRUE(ShowsOn(ButtonOf(frame, ID_GRID), PictureGrid));
  // The casts give the initializer list one element type, since the axis members have different
  // types.
  for (mpLayer* axis : {static_cast<mpLayer*>(frame->Plot().Layers().time), static_cast<mpLayer*>(frame->Plot().Layers().flowAxis),
                        static_cast<mpLayer*>(frame->Plot().Layers().volumeAxis), static_cast<mpLayer*>(frame->Plot().Layers().pressureAxis)})
    EXPECT_FALSE(axis->GetTicks());
  // The right-hand pressure axis keeps its ticks even with the grid on.
  EXPECT_TRUE(frame->Plot().Layers().pressureAxisRight->GetTicks());
  EXPECT_EQ(frame->Plot().PlotWindow()->LayerAt(0), frame->Plot().Layers().time);

  Command(ID_GRID);
  EXPECT_FALSE(frame->Plot().GridOn());
  EXPECT_TRUE(ShowsOff(ButtonOf(frame, ID_GRID), PictureGrid));
  EXPECT_TRUE(frame->Plot().Layers().time->GetTicks());
  EXPECT_TRUE(frame->Plot().Layers().flowAxis->GetTicks());
}

// One zoom in followed by one zoom out returns to the fitted scale.
TEST_F(StylesMeasureTest, ZoomButtonsStepInAndOut) {
  OpenWithRecording();
  const double fitted = frame->Plot().PlotWindow()->GetPxPerUnitX();
  Command(ID_ZOOM_IN);
  const double zoomed = frame->Plot().PlotWindow()->GetPxPerUnitX();
  EXPECT_GT(zoomed, fitted);
  Command(ID_ZOOM_OUT);
  EXPECT_LT(frame->Plot().PlotWindow()->GetPxPerUnitX(), zoomed);
  // The tolerance is relative (fitted × 1e-9), so only rounding error is allowed.
  EXPECT_NEAR(frame->Plot().PlotWindow()->GetPxPerUnitX(), fitted, fitted * 1e-9);
}

// Pictures a user sees while measuring, for looking at by eye; left out of the checks.
class StylesMeasureScreenshots : public StylesMeasureTest {};

// Keeps the shown flow and volume views as they are and adds pressure. It then measures flow at
// 130 s and right-hand pressure at 90 s, so both markers show in the saved pictures.
TEST_F(StylesMeasureScreenshots, WhileMeasuring) {
  OpenWithRecording();
  frame->Plot().ShowViews(frame->Plot().ShowsFlow(), frame->Plot().ShowsVolume(), true);
  frame->Plot().PlotWindow()->Fit();
  Command(ID_MEASURE_FLOW);
  ClickAt(ColumnOf(130.0));
  Command(ID_MEASURE_PRESSURE);
  ClickAt(ColumnOf(90.0));
  // SavePng reports failure through its result, which stops the test.
  ASSERT_TRUE(guitest::SavePng(guitest::Capture(frame->Plot().PlotWindow()), "measure.png"));
  ASSERT_TRUE(guitest::SavePng(guitest::Capture(frame), "measure_window.png"));
  EXPECT_TRUE(frame->Plot().Layers().flow->HasMarker());
  EXPECT_TRUE(frame->Plot().Layers().pressureRight->HasMarker());
}

// What a user sees while zooming, panning and measuring a 15-minute recording with pressure
// on the right-hand axis.
TEST_F(StylesMeasureScreenshots, ZoomPanAndMeasuring) {
  Open();
  // The times t = i + 1 span 900 s, the fifteen minutes the test is named for.
  Storage rec("12.03.2024 08:00:00", 1000, 1, false);
  rec.SetTitle("Gartenschlauch");
  rec.SetPressureUnit('b');
  for (int i = 0; i < 900; ++i) {
    // Flow runs only for 120 < i < 700, as 18 ± 4 on a slow sine; outside that range it is 0.
    const float tap = i > 120 && i < 700 ? 18.0f + 4.0f * std::sin(i / 40.0f) : 0.0f;
    // Pressure drops 0.05 per flow unit and ripples by ±0.05. At flow 18 it sits near 3.2 − 0.9 =
    // 2.3; volume is always 0.
    rec.AppendSample(static_cast<float>(i + 1), tap, 3.2f - 0.05f * tap + 0.05f * std::sin(i / 7.0f), 0.0f);
  }
  frame->Recordings().Append(rec);
  frame->Plot().ShowRecording(0);
  Command(ID_VIEW_PRESSURE);
  // A fixed size gives the saved pictures the same dimensions on every run.
  frame->SetSize(1200, 800);
  frame->Layout();
  guitest::Pump(20);
  guitest::Capture(frame);
  guitest::SavePng(guitest::Capture(frame), "shot_both_axes.png");
  for (int i = 0; i < 6; ++i) Command(ID_ZOOM_IN);
  guitest::Pump(20);  // the scroll bars come and the window settles
  guitest::SavePng(guitest::Capture(frame), "shot_zoom.png");
  // A right-button drag from (500, 200) to (250, 260) pans the zoomed plot 250 px left and 60 px
  // down.
  wxMouseEvent down(wxEVT_RIGHT_DOWN);
  down.m_x = 500;
  down.m_y = 200;
  down.SetRightDown(true);
  frame->Plot().PlotWindow()->GetEventHandler()->ProcessEvent(down);
  wxMouseEvent drag(wxEVT_MOTION);
  drag.m_x = 250;
  drag.m_y = 260;
  drag.SetRightDown(true);
  frame->Plot().PlotWindow()->GetEventHandler()->ProcessEvent(drag);
  guitest::SavePng(guitest::Capture(frame), "shot_pan.png");
  // Both measuring clicks use fractions of the plot width; with W = 1000 they fall on columns 400
  // and 600.
  const int W = frame->Plot().PlotWindow()->GetPlotWidth();
  Command(ID_MEASURE_FLOW);
  ClickAt(W * 2 / 5);
  Command(ID_MEASURE_PRESSURE);
  ClickAt(W * 3 / 5);
  guitest::SavePng(guitest::Capture(frame), "shot_measure.png");
  // Fitting after measuring must keep both markers, as the checks below confirm.
  Command(ID_ZOOM_FIT);
  guitest::SavePng(guitest::Capture(frame), "shot_fit_measured.png");
  EXPECT_TRUE(frame->Plot().Layers().flow->HasMarker());
  EXPECT_TRUE(frame->Plot().Layers().pressureRight->HasMarker());
}

}  // namespace
