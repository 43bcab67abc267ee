// The water analysis in the main window: the "Auswertung" menu, the span panel under the plot,
// recordings compared in one plot, the labels of flow events on it, and the dialogs of
// events, nights, volumes and pressure. The figures come from the wx-free water library; this
// reads the window and shows them.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/analysis/PlotPanel.h"
#include "water/Notes.h"
#include "water/Span.h"

class MainFrame;
class Storage;
class mpFXYVector;
class mpFXYVectorVell;
class mpKeyBox;
class mpSpanMarks;
class mpUnionBounds;
class wxCommandEvent;
class wxDialog;
class wxMenu;
class wxPanel;
class wxTextCtrl;
class wxWindow;

class WaterViews : public PlotOverlays {
 public:
  explicit WaterViews(MainFrame& frame);
  ~WaterViews();

  // The "Auswertung" menu; its commands come back through OnCommand.
  wxMenu* BuildMenu();
  void OnCommand(wxCommandEvent& event);
  // Where the span panel goes: the end of `sizer`, a child of `parent`. It is hidden until a
  // span is set or the menu shows it, and made then: most sessions never show it, and its
  // widgets would hold up the window's first showing.
  void PlaceSpanPanel(wxWindow* parent, wxSizer* sizer);

  // Called at the start and at the end of each rebuild of the plot's layers: the bounds that
  // make a fit show every compared recording, the compared curves, their key, the labels.
  void InsertFirstLayers() override;
  void InsertLastLayers() override;
  // Follows the recording set (see RecordingSet::Change).
  void OnRecordingsChanged(unsigned changes);
  // The plot's span changed (or went).
  void OnSpanChanged();

  // --- comparing recordings ---
  enum class Align { START, CLOCK };
  // Lays `recordings` (indices in the set; the one on show is left out, it is drawn anyway)
  // over the recording on show, aligned by their starts or by the clock time of day.
  void Compare(const std::vector<int>& recordings, Align align);
  void EndComparison();
  std::vector<int> Compared() const;
  // Seconds added to a recording's times to place it in the plot (0 for the one on show).
  double OffsetOf(int recording) const;

  // --- the span panel ---
  bool IsSpanPanelShown() const;
  void ShowSpanPanel(bool on);
  // The panel's text: the span's figures for the recording on show and each compared one
  // side by side, or the recording summary when no span is set.
  wxString PanelText();
  wxTextCtrl* PanelTextCtrl() const { return m_panelText; }  // null until first shown

  // --- labels, notes and settings, kept with the work file ---
  const water::WaterNotes& Notes() const { return m_notes; }
  void SetNotes(water::WaterNotes notes);
  // Labels, notes or settings changed since the work file was written or read (with
  // recordings to keep them for): the window asks before they go, as for recordings.
  bool HasUnsavedNotes() const;
  void MarkNotesSaved();
  // The work file's extension entries (none while nothing differs from the defaults).
  WorkFileExtension Extension() const;
  // Takes a work file's entries (a file without any resets the notes).
  void RestoreFrom(const WorkFileExtension& entries);
  // The events of the recording on show after the settings, with their labels.
  std::vector<water::FlowEvent> ShownEvents() const;
  void SetEventNote(const water::FlowEvent& event, const std::string& label, const std::string& note);
  void SetAnalysisSettings(const water::AnalysisSettings& settings);
  // The flow events' labels on the plot follow the notes and settings.
  void RefreshEventMarks();
  mpSpanMarks* EventMarks() const { return m_marks.get(); }
  mpKeyBox* Key() const { return m_key.get(); }

  // The views' dialogs (modeless, one of each at a time); the tests reach them here.
  wxDialog* OpenEvents();
  wxDialog* OpenNights();
  wxDialog* OpenVolumes();
  wxDialog* OpenPressure();

  MainFrame& Frame() const { return m_frame; }

 private:
  // A live tick refreshes a summary (a pass over the whole recording) only while that is
  // cheap; a long recording's is brought up to date every few seconds instead.
  std::chrono::steady_clock::time_point m_panelRefreshed{};
  std::chrono::steady_clock::duration m_panelCost{};
  struct Overlay;
  struct Indexed;
  void LoadOverlays();
  void RefreshPanel();
  const water::SpanIndex& IndexOf(int recording);
  void RemapNotes();

  MainFrame& m_frame;
  water::WaterNotes m_notes;
  bool m_notesChanged = false;
  void NotesChanged();
  std::vector<std::unique_ptr<Overlay>> m_overlays;
  Align m_align = Align::START;
  std::unique_ptr<mpUnionBounds> m_leftBounds, m_rightBounds;
  std::unique_ptr<mpKeyBox> m_key;
  std::unique_ptr<mpSpanMarks> m_marks;
  std::vector<std::unique_ptr<Indexed>> m_indexes;
  // Each recording's first flow value's address, by index, when the notes were last in step:
  // after rows change, a recording is found again by it (a move keeps its buffer).
  std::vector<const float*> m_identities;

  void CreateSpanPanel();
  wxWindow* m_panelParent = nullptr;
  wxSizer* m_panelSizer = nullptr;
  wxPanel* m_panel = nullptr;
  wxTextCtrl* m_panelText = nullptr;
  wxMenu* m_menu = nullptr;
  std::vector<wxDialog*> m_dialogs;
};
