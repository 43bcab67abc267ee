#pragma once

#include <wx/colour.h>

#include <cstdint>
#include <memory>

#include "app/SetFollower.h"

class mpWindow;
class mpScaleX;
class mpScaleY;
class mpScaleYVell;
class mpFXYVector;
class mpFXYVectorVell;
class mpInfoLegend;
class kwxLCDDisplay;
class kwxLCDClock;
class wxVellButton;
class wxSizer;
class wxStaticText;
class wxWindow;

// Layers other parts of the window put under and over the curves (the water analysis).
class PlotOverlays {
 public:
  virtual void InsertFirstLayers() = 0;
  virtual void InsertLastLayers() = 0;

 protected:
  ~PlotOverlays() = default;
};

// The displays beside the plot that show what was measured on the curves, and the units.
struct PlotReadouts {
  kwxLCDClock* clock = nullptr;
  kwxLCDDisplay* flow = nullptr;
  kwxLCDDisplay* pressure = nullptr;
  wxStaticText* flowUnit = nullptr;
  wxStaticText* pressureUnit = nullptr;
};

// The ten layers, created once and owned by the plot panel; the plot window only refers to them.
struct PlotLayers {
  mpScaleX* time = nullptr;
  mpScaleY* flowAxis = nullptr;
  mpScaleY* volumeAxis = nullptr;
  mpScaleY* pressureAxis = nullptr;
  mpScaleYVell* pressureAxisRight = nullptr;
  mpFXYVector* flow = nullptr;
  mpFXYVector* volume = nullptr;
  mpFXYVector* pressure = nullptr;
  mpFXYVectorVell* pressureRight = nullptr;
  mpInfoLegend* legend = nullptr;
};

// The plot of the recording on show: the plot window, its layers, the three view buttons and
// the eight tools beside it (zoom, fit, measuring, grid, points, filter), the line styles and
// the measured readouts. Its controls are children of `parent`; the window places them.
class PlotPanel {
 public:
  PlotPanel(wxWindow* parent, RecordingSet& recordings, PlotOverlays& overlays);
  ~PlotPanel();
  // Where the measured values show; the displays belong to the device panel.
  void UseReadouts(const PlotReadouts& readouts) { m_readouts = readouts; }
  // The start-up state: the flow view, with ticks and lines.
  void Start();
  void MakeAccessible();

  // For the window's layout: the view buttons in a row, and the tools beside the plot.
  wxSizer* ViewRow() const { return m_viewRow; }
  wxSizer* PlotRow() const { return m_plotRow; }

  mpWindow* PlotWindow() const { return m_plot; }
  const PlotLayers& Layers() const { return m_layers; }
  bool ShowsFlow() const { return m_showFlow; }
  bool ShowsVolume() const { return m_showVolume; }
  bool ShowsPressure() const { return m_showPressure; }
  bool GridOn() const { return m_showGrid; }
  bool PointsOn() const { return m_pointsMode; }
  bool MeasuringFlow() const { return m_measureFlowOn; }
  bool MeasuringPressure() const { return m_measurePressureOn; }
  bool FilterOn() const { return m_filterOn; }
  int FilterHalfWidth() const { return m_filterHalfWidth; }
  // Curve widths the points toggle applies: to lines, and to points.
  int LineWidth() const { return m_lineWidth; }
  int PointWidth() const { return m_pointWidth; }

  // What following the set's live samples costs is added to `ms` (the live tick's parts).
  void CountSampleCostIn(double& ms) { m_follower.CountSampleCostIn(ms); }
  // Shows record `index` (the set's owner decides; a repeat reloads the curves).
  void ShowRecording(int index);
  void RebuildLayers();
  // The three views: flow and volume exclude each other; pressure goes with either.
  void ShowViews(bool flow, bool volume, bool pressure);

  // --- commands ---
  void ToggleFlowView();
  void ShowVolumeView();
  void TogglePressureView();
  void ZoomIn();
  void ZoomOut();
  void ZoomFit();
  void ToggleMeasureFlow();
  void ToggleMeasurePressure();
  void ToggleGrid();
  void TogglePoints();
  // A curve reports the point it measured ("x y" from a left-axis curve, "y x" from the right).
  void Measured(int which, const wxString& text);
  void ToggleFilter();
  void FilterSettings();
  // The user chose recording `index` in the list: it is shown unfiltered.
  void ChoosingRecording(int index);
  enum class Curve { FLOW, VOLUME, PRESSURE };
  void ChooseColour(Curve curve);
  void ChooseWidth(Curve curve);

 private:
  // Follows a change of the recording set (RecordingSet::Change bits).
  void Follow(unsigned changes);
  void CreateLayers();
  void ApplyUnitLabels(int index);
  // Loads the recording on show into the curves, title and readouts; an empty plot for none.
  void LoadShownRecording();
  void LoadShownTexts();
  void FinishViewCommand();
  void ShowFilterState();  // the Filter button's picture after m_filterOn
  void ShowMeasurement(int which, double x, double y);
  void RefreshMeasuredReadouts(int measured = 0);
  bool ChoosePlotColour(const wxColour& current);
  bool ChooseLineWidth(int width, int& chosen);
  wxWindow* DialogParent() const;

  RecordingSet& m_recordings;
  PlotOverlays& m_overlays;
  PlotReadouts m_readouts;
  SetFollower m_follower;

  mpWindow* m_plot = nullptr;
  wxSizer* m_viewRow = nullptr;
  wxSizer* m_plotRow = nullptr;
  wxVellButton* m_viewFlowButton = nullptr;
  wxVellButton* m_viewVolumeButton = nullptr;
  wxVellButton* m_viewPressureButton = nullptr;
  wxVellButton* m_zoomInButton = nullptr;
  wxVellButton* m_zoomOutButton = nullptr;
  wxVellButton* m_fitButton = nullptr;
  wxVellButton* m_measureFlowButton = nullptr;
  wxVellButton* m_measurePressureButton = nullptr;
  wxVellButton* m_gridButton = nullptr;
  wxVellButton* m_pointsButton = nullptr;
  wxVellButton* m_filterButton = nullptr;

  std::unique_ptr<mpScaleX> m_timeAxis;
  std::unique_ptr<mpScaleY> m_flowAxis, m_volumeAxis, m_pressureAxis;
  std::unique_ptr<mpScaleYVell> m_pressureAxisRight;
  std::unique_ptr<mpFXYVector> m_flowSeries, m_volumeSeries, m_pressureSeries;
  std::unique_ptr<mpFXYVectorVell> m_pressureSeriesRight;
  std::unique_ptr<mpInfoLegend> m_legend;
  PlotLayers m_layers;

  bool m_showFlow = false, m_showVolume = false, m_showPressure = false;
  bool m_measureFlowOn = false, m_measurePressureOn = false, m_showGrid = false, m_pointsMode = false;
  bool m_filterOn = false;
  int m_filterHalfWidth = 2;
  int m_lineWidth = 2;   // curve width applied when switching to lines
  int m_pointWidth = 6;  // curve width applied when switching to points
  wxColour m_chosenColour;
  int m_lastMarkedRecording = -1;    // recording whose measuring markers are kept
  bool m_seriesOnlyGrew = false;     // set by a live tick: the shown recording only got samples
  int32_t m_curvesFilterPoints = 0;  // the filter width the curves were loaded with (0: measured)
};
