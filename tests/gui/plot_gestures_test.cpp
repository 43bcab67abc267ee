// The plot window's span cursors (Shift with the left button) and zoom box (Ctrl), beside
// the plain left button's measuring and legend drag, which they must leave alone.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

#include "GuiHarness.h"
#include "plot/Plot.h"

namespace {

constexpr int W = 800, H = 400;

class Sink : public wxFrame {
 public:
  Sink() : wxFrame(nullptr, wxID_ANY, "plot", wxPoint(0, 0), wxSize(W, H)) {
    Bind(SpanEvent, [this](wxCommandEvent& e) { spans.push_back(e.GetInt()); });
  }
  std::vector<int> spans;  // 1 for every change of a set span, 0 for a clear
};

struct View {
  Sink* frame = new Sink;
  mpWindow* plot = new mpWindow(frame, wxID_ANY);
  mpScaleX time{"Zeit (mm:ss)", 2, true, true};
  mpScaleY axis{"Durchfluss", 2, true, true};
  mpFXYVector flow;
  mpInfoLegend legend{wxRect(200, 20, 40, 40), wxTRANSPARENT_BRUSH};
  std::vector<float> t, f;

  View() {
    for (int i = 0; i <= 350; ++i) {
      t.push_back(2.0f * i);
      f.push_back(10.0f + static_cast<float>(i % 7));
    }
    frame->SetClientSize(W, H);
    frame->Show();
    flow.SetPoints(t, f);
    for (mpLayer* l : {static_cast<mpLayer*>(&time), static_cast<mpLayer*>(&axis), static_cast<mpLayer*>(&flow),
                       static_cast<mpLayer*>(&legend)})
      plot->InsertLayer(l);
    guitest::PumpUntil([this] { return plot->GetClientSize().x == W; });
    plot->Fit();
  }
  ~View() {
    plot->RemoveAllLayers();
    frame->Destroy();
    guitest::Pump();
  }
  // What column x shows at, and the reverse.
  double X(int column) const { return (column - W / 2) / plot->GetPxPerUnitX() + plot->GetCentreX(); }

  void Mouse(wxEventType type, int x, int y, bool shift, bool ctrl) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetLeftDown(type != wxEVT_LEFT_UP);
    e.SetShiftDown(shift);
    e.SetControlDown(ctrl);
    e.SetEventObject(plot);
    plot->GetEventHandler()->ProcessEvent(e);
  }
  void Drag(int x0, int y0, int x1, int y1, bool shift, bool ctrl) {
    Mouse(wxEVT_LEFT_DOWN, x0, y0, shift, ctrl);
    Mouse(wxEVT_MOTION, (x0 + x1) / 2, (y0 + y1) / 2, shift, ctrl);
    Mouse(wxEVT_MOTION, x1, y1, shift, ctrl);
    Mouse(wxEVT_LEFT_UP, x1, y1, shift, ctrl);
  }
};

TEST(PlotGestures, ShiftDragSetsASpanThatFollowsThePointerAndAPlainDragLeavesIt) {
  View v;
  ASSERT_FALSE(v.plot->HasSpan());
  v.Drag(500, 200, 300, 200, true, false);  // right to left: the span still runs from low to high
  ASSERT_TRUE(v.plot->HasSpan());
  EXPECT_NEAR(v.plot->GetSpanFrom(), v.X(300), 1e-9);
  EXPECT_NEAR(v.plot->GetSpanTo(), v.X(500), 1e-9);
  // The press, both moves: each change reported while the pointer moves.
  EXPECT_EQ(v.frame->spans, (std::vector<int>{1, 1, 1}));
  const double legendX = v.plot->GetLegendX();
  v.Drag(100, 100, 150, 120, false, false);  // the legend drag as before
  EXPECT_DOUBLE_EQ(v.plot->GetLegendX(), legendX + 50);
  EXPECT_NEAR(v.plot->GetSpanFrom(), v.X(300), 1e-9);
  EXPECT_EQ(v.frame->spans.size(), 3u);
}

TEST(PlotGestures, ShiftDragOnACursorMovesThatCursorAndEscapeClears) {
  View v;
  v.plot->SetSpan(v.X(300), v.X(500));
  v.Drag(302, 200, 200, 200, true, false);  // grabs the left cursor, 2 px off
  EXPECT_NEAR(v.plot->GetSpanFrom(), v.X(200), 1e-9);
  EXPECT_NEAR(v.plot->GetSpanTo(), v.X(500), 1e-9);
  v.Drag(497, 200, 600, 200, true, false);  // and the right one
  EXPECT_NEAR(v.plot->GetSpanFrom(), v.X(200), 1e-9);
  EXPECT_NEAR(v.plot->GetSpanTo(), v.X(600), 1e-9);
  v.Drag(400, 200, 420, 200, true, false);  // between the cursors: a new span
  EXPECT_NEAR(v.plot->GetSpanFrom(), v.X(400), 1e-9);
  EXPECT_NEAR(v.plot->GetSpanTo(), v.X(420), 1e-9);

  wxKeyEvent key(wxEVT_CHAR);
  key.m_keyCode = WXK_ESCAPE;
  v.plot->GetEventHandler()->ProcessEvent(key);
  EXPECT_FALSE(v.plot->HasSpan());
  EXPECT_EQ(v.frame->spans.back(), 0);
}

TEST(PlotGestures, CtrlDragZoomsToTheBoxAndAClickDoesNot) {
  View v;
  const double x0 = v.X(300), x1 = v.X(500);
  const double yTop = v.plot->GetCentreY() - (100 - H / 2) / v.plot->GetPxPerUnitY();
  const double pxX = v.plot->GetPxPerUnitX();
  v.Drag(300, 200, 302, 201, false, true);  // too small to be a box
  EXPECT_DOUBLE_EQ(v.plot->GetPxPerUnitX(), pxX);

  v.Drag(300, 100, 500, 300, false, true);
  const plotcore::ClipBox area = v.plot->GetPlotArea();
  // The box's left and right edges now lie on the plot area's, its top on the area's top.
  EXPECT_NEAR(v.X(area.left + W / 2), x0, 1e-6);
  EXPECT_NEAR(v.X(area.right + W / 2), x1, 1e-6);
  EXPECT_NEAR(v.plot->GetCentreY() - area.top / v.plot->GetPxPerUnitY(), yTop, 1e-6);
  EXPECT_FALSE(v.plot->HasSpan());
  EXPECT_TRUE(v.frame->spans.empty());
}

}  // namespace
