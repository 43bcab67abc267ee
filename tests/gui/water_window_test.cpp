// The water analysis in the main window: the span panel following the cursors, the event
// table zooming the plot and keeping labels through a save and an open, recordings compared
// in one plot with their key, and the work file unchanged while there is nothing new to keep.
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <fstream>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "MainFrameFixture.h"
#include "cli/Cli.h"
#include "RecordingsWindowSupport.h"
#include "app/analysis/WaterDialogs.h"
#include "analysis/WaterTables.h"
#include "app/analysis/WaterViews.h"
#include "app/Translations.h"
#include "exchange/WorkFile.h"
#include "i18n/Tr.h"
#include "plot/Plot.h"
#include "recordings/RecordingListText.h"
#include "water/Water.h"

namespace {

// Ten minutes at 1 s: flow 10 l/min from 100 s to 159 s and 20 l/min from 300 s to 399 s,
// the pressure 3 bar at rest and 2.5 bar under load; `shift` adds to the flows (another
// recording to compare).
Storage Household(const std::string& title, const std::string& dateTime, float shift = 0) {
  Storage rec(dateTime, 1000, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  rec.SetTitle(title);
  float volume = 0;
  for (int i = 0; i < 600; ++i) {
    const float base = i >= 100 && i < 160 ? 10.0f : i >= 300 && i < 400 ? 20.0f : 0.0f;
    const float flow = base > 0 ? base + shift : 0.0f;
    volume += flow / 60.0f;
    rec.AppendSample(static_cast<float>(i), flow, flow > 0 ? 2.5f : 3.0f, volume);
  }
  return rec;
}

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WaterWindowTest : public MainFrameTest {
 protected:
  void OpenWith(std::vector<Storage> recordings) {
    Open();
    frame->SetClientSize(1000, 700);
    frame->Recordings().Replace(std::move(recordings), "", false);
    frame->Recordings().Show(0);
    guitest::Pump();
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->Plot().PlotWindow()->GetClientSize().x > 300; }));
    frame->Plot().PlotWindow()->Fit();
  }
  WaterViews& Water() { return frame->Water(); }
  mpWindow& Plot() { return *frame->Plot().PlotWindow(); }
  int Column(double x) {
    return static_cast<int>(std::lround((x - Plot().GetCentreX()) * Plot().GetPxPerUnitX())) +
           Plot().GetClientSize().x / 2;
  }
  void ShiftDrag(double from, double to) {
    const auto send = [&](wxEventType type, double x) {
      wxMouseEvent e(type);
      e.SetPosition(wxPoint(Column(x), 100));
      e.SetLeftDown(type != wxEVT_LEFT_UP);
      e.SetShiftDown(true);
      e.SetEventObject(&Plot());
      Plot().GetEventHandler()->ProcessEvent(e);
    };
    send(wxEVT_LEFT_DOWN, from);
    send(wxEVT_MOTION, to);
    send(wxEVT_LEFT_UP, to);
  }
  wxString PanelValue() { return Water().PanelTextCtrl()->GetValue(); }
};

TEST_F(WaterWindowTest, SpanPanelFollowsTheCursorsAndShowsTheSummaryWithout) {
  OpenWith({Household("Haus", "12/12/2026 7:00:00")});
  EXPECT_FALSE(Water().IsSpanPanelShown()) << "a default start shows the window as it was";
  EXPECT_EQ(Water().PanelTextCtrl(), nullptr) << "the panel is made when first shown, not with the window";

  ShiftDrag(90, 170);  // over the first event
  ASSERT_TRUE(Water().IsSpanPanelShown());
  const Storage& rec = frame->Recordings()[0];
  const auto expectVolume = [&](double volume) {
    const wxString text = FigureText(volume, VOLUME_DECIMALS) + " Liter";
    EXPECT_TRUE(PanelValue().Contains(text)) << text << "\n" << PanelValue();
  };
  const water::SpanStats first = water::SpanStatisticsBetween(rec, Plot().GetSpanFrom(), Plot().GetSpanTo());
  expectVolume(first.volume);
  EXPECT_NEAR(first.volume, 10.0, 0.35);  // a minute at 10 l/min
  EXPECT_TRUE(PanelValue().Contains("2026-12-12 07:01:"));
  EXPECT_TRUE(PanelValue().Contains("0.50 Bar")) << "the drop under load, 3 to 2.5 bar";

  // Moving the right cursor on over the second event: the panel follows at once.
  const int right = Column(Plot().GetSpanTo());
  const auto send = [&](wxEventType type, int column) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(column, 100));
    e.SetLeftDown(type != wxEVT_LEFT_UP);
    e.SetShiftDown(true);
    e.SetEventObject(&Plot());
    Plot().GetEventHandler()->ProcessEvent(e);
  };
  send(wxEVT_LEFT_DOWN, right);
  send(wxEVT_MOTION, Column(420));
  const water::SpanStats both = water::SpanStatisticsBetween(rec, Plot().GetSpanFrom(), Plot().GetSpanTo());
  EXPECT_NEAR(both.volume, 10.0 + 33.3, 0.7);
  expectVolume(both.volume);
  send(wxEVT_LEFT_UP, Column(420));

  wxKeyEvent escape(wxEVT_CHAR);
  escape.m_keyCode = WXK_ESCAPE;
  Plot().GetEventHandler()->ProcessEvent(escape);
  EXPECT_FALSE(Plot().HasSpan());
  expectVolume(water::Summarize(rec).totalVolume);
  EXPECT_TRUE(PanelValue().Contains("Gesamtvolumen"));
}

TEST_F(WaterWindowTest, SelectingAnEventRowZoomsToTheEvent) {
  OpenWith({Household("Haus", "12/12/2026 7:00:00")});
  auto* dialog = dynamic_cast<EventsDialog*>(Water().OpenEvents());
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->Table()->GetItemCount(), 2);
  const water::FlowEvent second = dialog->Events()[1];

  dialog->Table()->SelectRow(1);
  wxDataViewEvent select(wxEVT_DATAVIEW_SELECTION_CHANGED, dialog->Table(), dialog->Table()->RowToItem(1));
  dialog->Table()->GetEventHandler()->ProcessEvent(select);

  // The event fills most of the plot area, with a little room either side.
  const plotcore::ClipBox area = Plot().GetPlotArea();
  const double shownFrom = area.left / Plot().GetPxPerUnitX() + Plot().GetCentreX();
  const double shownTo = area.right / Plot().GetPxPerUnitX() + Plot().GetCentreX();
  EXPECT_LT(shownFrom, second.start);
  EXPECT_GT(shownTo, second.end);
  EXPECT_GT((second.end - second.start) / (shownTo - shownFrom), 0.6);
  EXPECT_TRUE(Plot().HasSpan());
  EXPECT_DOUBLE_EQ(Plot().GetSpanFrom(), second.start);
}

TEST_F(WaterWindowTest, ComparedRecordingsShowTogetherWithTheirKey) {
  OpenWith({Household("Haus", "12/12/2026 7:00:00"), Household("Nachbar", "13/12/2026 7:02:00", 5)});
  Water().Compare({1}, WaterViews::Align::CLOCK);
  EXPECT_DOUBLE_EQ(Water().OffsetOf(1), 120.0) << "two minutes later in the day";
  const auto& key = Water().Key()->GetEntries();
  ASSERT_EQ(key.size(), 2u);
  EXPECT_TRUE(key[0].text.StartsWith("Haus"));
  EXPECT_TRUE(key[1].text.StartsWith("Nachbar"));
  EXPECT_NE(key[0].pen.GetColour(), key[1].pen.GetColour());
  // The fit shows both: the later one's end at 599 + 120 s and its higher flow.
  EXPECT_GE(Plot().GetView().m_maxX, 599 + 120);
  EXPECT_GE(Plot().GetView().m_maxY, 25);

  // Both curves are drawn, each in its colour.
  const wxSize size = Plot().GetClientSize();
  wxBitmap bmp(size);
  {
    wxMemoryDC dc(bmp);
    Plot().DrawView(dc);
  }
  const wxImage img = bmp.ConvertToImage();
  const auto count = [&](const wxColour& c) {
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
      for (int x = 0; x < img.GetWidth(); ++x)
        n += img.GetRed(x, y) == c.Red() && img.GetGreen(x, y) == c.Green() && img.GetBlue(x, y) == c.Blue();
    return n;
  };
  EXPECT_GT(count(key[0].pen.GetColour()), 100);
  EXPECT_GT(count(key[1].pen.GetColour()), 100);

  // The span shows each recording's figures side by side, each at its own times.
  Plot().SetSpan(290 + 120, 410 + 120);
  EXPECT_TRUE(PanelValue().Contains("Haus"));
  EXPECT_TRUE(PanelValue().Contains("Nachbar"));
  const water::SpanStats neighbour = water::SpanStatisticsBetween(frame->Recordings()[1], 290, 410);
  EXPECT_TRUE(PanelValue().Contains(FigureText(neighbour.volume, VOLUME_DECIMALS) + " Liter")) << PanelValue();

  Water().EndComparison();
  EXPECT_TRUE(Water().Key()->GetEntries().empty());
}

TEST_F(WaterWindowTest, LabelsSurviveSaveAndOpenAndAFileWithoutThemIsTheClassicOne) {
  OpenWith({Household("Haus", "12/12/2026 7:00:00")});
  const auto plain = dir / "plain.kdl";
  const auto classic = dir / "classic.kdl";
  ASSERT_TRUE(frame->WriteWorkFile(wxString::FromUTF8(plain.string())));
  ASSERT_TRUE(::WriteWorkFile(classic.string(), frame->Recordings().Records()).ok);
  EXPECT_EQ(Bytes(plain), Bytes(classic)) << "nothing new to keep: the file as written before";

  // A label typed into the table, as the user types it.
  auto* dialog = dynamic_cast<EventsDialog*>(Water().OpenEvents());
  ASSERT_NE(dialog, nullptr);
  dialog->Table()->SetTextValue(wxString::FromUTF8("Waschmaschine"), 1, 6);
  dialog->Table()->SetTextValue(wxString::FromUTF8("Vorwäsche"), 1, 7);
  wxDataViewEvent edited(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, dialog->Table(), dialog->Table()->RowToItem(1));
  dialog->Table()->GetEventHandler()->ProcessEvent(edited);
  ASSERT_EQ(Water().EventMarks()->GetMarks().size(), 1u);
  EXPECT_EQ(Water().EventMarks()->GetMarks()[0].label, "Waschmaschine");
  EXPECT_TRUE(Water().HasUnsavedNotes()) << "closing now asks before the label goes";
  EXPECT_TRUE(frame->GetTitle().EndsWith(" *"));

  const auto labelled = dir / "labelled.kdl";
  ASSERT_TRUE(frame->WriteWorkFile(wxString::FromUTF8(labelled.string())));
  EXPECT_FALSE(Water().HasUnsavedNotes());
  // A copy for older versions: the classic bytes; the window stays on its own file.
  const auto copy = dir / "copy.kdl";
  wxTEST_DIALOG(Command(ID_SAVE_CLASSIC, wxEVT_MENU), rectest::FileAnswer(wxString::FromUTF8(copy.string())));
  EXPECT_EQ(Bytes(copy), Bytes(classic));
  EXPECT_EQ(frame->WorkFilePath(), wxString::FromUTF8(labelled.string()));
  frame->Recordings().Replace({}, "", true);
  EXPECT_TRUE(Water().Notes().events.empty());

  ASSERT_TRUE(frame->ReadWorkFile(wxString::FromUTF8(labelled.string())));
  frame->Recordings().Show(0);
  const auto events = Water().ShownEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].label, "Waschmaschine");
  EXPECT_EQ(events[1].note, "Vorwäsche");
  EXPECT_EQ(events[0].label, "");
  ASSERT_EQ(Water().EventMarks()->GetMarks().size(), 1u);
  EXPECT_DOUBLE_EQ(Water().EventMarks()->GetMarks()[0].from, events[1].start);
  Plot().SnapshotBitmap();
  EXPECT_EQ(Water().EventMarks()->LabelsDrawn(), 1) << "the label shows on the plot";
}

}  // namespace

namespace {

// Eight days at one sample a minute: a household by day, a dripping tap (0.3 l/min) every
// other night, dry nights between.
Storage Week() {
  Storage rec("5/12/2026 0:00:00", 60000, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  rec.SetTitle("Haus");
  float volume = 0;
  for (int i = 0; i < 8 * 1440; ++i) {
    const int day = i / 1440, minute = i % 1440;
    float flow = minute < 6 * 60 && day % 2 == 1 ? 0.3f : 0.0f;
    if ((minute >= 7 * 60 && minute < 7 * 60 + 20) || (minute >= 19 * 60 && minute < 19 * 60 + 45)) flow = 12.0f;
    if (minute % 180 == 90 && minute > 6 * 60) flow = 6.0f;
    volume += flow;
    rec.AppendSample(static_cast<float>(i * 60), flow, flow > 1 ? 2.4f : 3.1f, volume);
  }
  return rec;
}

}  // namespace

// The dialogs show the library's figures for the recording on show, after the settings kept.
TEST_F(WaterWindowTest, AnalysisDialogsShowTheFiguresOfTheRecordingOnShow) {
  OpenWith({Week()});
  const Storage& rec = frame->Recordings()[0];
  auto* nights = dynamic_cast<NightsDialog*>(Water().OpenNights());
  ASSERT_NE(nights, nullptr);
  const water::NightReport report = water::CheckNights(rec, Water().Notes().settings.nights);
  ASSERT_EQ(report.nights.size(), 8u);
  EXPECT_EQ(nights->Table()->GetItemCount(), 8);
  EXPECT_EQ(nights->Table()->GetTextValue(1, 1), "0.30 l/min");  // the dripping tap's night

  water::AnalysisSettings settings = Water().Notes().settings;
  settings.pressure.lowBar = water::LOW_FOUR_STOREYS_BAR;
  Water().SetAnalysisSettings(settings);
  auto* pressure = dynamic_cast<PressureDialog*>(Water().OpenPressure());
  ASSERT_NE(pressure, nullptr);
  const water::Compliance c = water::CheckPressure(rec, settings.pressure);
  ASSERT_FALSE(c.excursions.empty());
  EXPECT_EQ(pressure->Table()->GetItemCount(), static_cast<int>(c.excursions.size()));
  EXPECT_TRUE(pressure->ResultText().Contains(SpanDurationText(c.belowSeconds))) << pressure->ResultText();
  // The limit is kept with the work file.
  EXPECT_FALSE(Water().Extension().empty());

  auto* volumes = dynamic_cast<VolumesDialog*>(Water().OpenVolumes());
  ASSERT_NE(volumes, nullptr);
  EXPECT_TRUE(volumes->BusiestText().Contains("19:00")) << volumes->BusiestText();
}

// Pictures of the views for looking at (not a check): run with
// --gtest_also_run_disabled_tests and VRX_SHOT_DIR set to an existing folder; for the
// desktop's language VRX_LOCALE_DIR names the build's catalogues (<build>/locale).
TEST_F(WaterWindowTest, DISABLED_Screenshots) {
  const char* out = std::getenv("VRX_SHOT_DIR");
  ASSERT_NE(out, nullptr);
  if (const char* catalogues = std::getenv("VRX_LOCALE_DIR")) {
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(catalogues));
    InitTranslations();
  }
  const auto save = [&](wxWindow* w, const char* name) {
    Plot().Refresh();
    Plot().Update();
    w->Update();
    guitest::Pump(20);
    guitest::SavePng(guitest::Capture(w), wxString::FromUTF8((std::filesystem::path(out) / name).string()));
  };
  OpenWith({Household("Haus", "12/12/2026 7:00:00"), Household("Nachbar", "13/12/2026 7:02:00", 5), Week()});
  ShiftDrag(90, 420);
  save(frame, "span-panel.png");
  Plot().ClearSpan();
  Water().Compare({1}, WaterViews::Align::CLOCK);
  Plot().SetSpan(290 + 120, 410 + 120);
  save(frame, "overlay.png");
  Water().EndComparison();
  Plot().ClearSpan();
  auto* events = dynamic_cast<EventsDialog*>(Water().OpenEvents());
  events->Table()->SetTextValue("Waschmaschine", 1, 6);
  wxDataViewEvent edited(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, events->Table(), events->Table()->RowToItem(1));
  events->Table()->GetEventHandler()->ProcessEvent(edited);
  save(events, "events.png");
  guitest::SavePng(Plot().SnapshotBitmap(),
                   wxString::FromUTF8((std::filesystem::path(out) / "event-label.png").string()));
  events->Hide();
  frame->Recordings().Show(2);
  guitest::Pump();
  water::AnalysisSettings settings = Water().Notes().settings;
  settings.pressure.lowBar = water::LOW_FOUR_STOREYS_BAR;
  Water().SetAnalysisSettings(settings);
  save(Water().OpenNights(), "nights.png");
  save(Water().OpenVolumes(), "volumes.png");
  save(Water().OpenPressure(), "pressure.png");
  wxTranslations::Set(nullptr);
  i18n::g_coreLookup = nullptr;
}

// vrx-cli gives the window's figures for the same file: the event table's rows, start and
// volume, as `vrx-cli events --json` lists them.
TEST_F(WaterWindowTest, TheCommandLineGivesTheWindowsFigures) {
  OpenWith({Household("Haus", "12/12/2026 7:00:00")});
  const auto file = dir / "haus.kdl";
  ASSERT_TRUE(frame->WriteWorkFile(wxString::FromUTF8(file.string())));
  std::ostringstream out, err;
  CliEnv env{out, err};
  ASSERT_EQ(RunCli({"events", file.string(), "--json"}, env), 0) << err.str();
  const std::string json = out.str();
  // The values of one key, in order.
  const auto values = [&json](const std::string& key) {
    std::vector<std::string> found;
    for (size_t at = json.find("\"" + key + "\": "); at != std::string::npos;
         at = json.find("\"" + key + "\": ", at + 1)) {
      const size_t from = at + key.size() + 4;
      found.push_back(json.substr(from, json.find_first_of(",}", from) - from));
    }
    return found;
  };
  const std::vector<std::string> starts = values("start"), volumes = values("volume");

  auto* dialog = dynamic_cast<EventsDialog*>(Water().OpenEvents());
  ASSERT_NE(dialog, nullptr);
  const int rows = dialog->Table()->GetItemCount();
  ASSERT_GE(rows, 2) << "the household has two events";
  ASSERT_EQ(static_cast<size_t>(rows), volumes.size()) << json;
  ASSERT_EQ(starts.size(), volumes.size()) << json;
  for (int r = 0; r < rows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ("\"" + dialog->Table()->GetTextValue(static_cast<unsigned>(r), 0).ToStdString() + "\"",
              starts[static_cast<size_t>(r)]);
    // The window shows the volume rounded to its decimals: the command line's, rounded so.
    const std::string shown = dialog->Table()->GetTextValue(static_cast<unsigned>(r), 3).ToStdString();
    const size_t point = shown.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(shown.find(' ') - point - 1);
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.*f", decimals, std::stod(volumes[static_cast<size_t>(r)]));
    EXPECT_EQ(shown.substr(0, shown.find(' ')), rounded) << shown;
  }
}
