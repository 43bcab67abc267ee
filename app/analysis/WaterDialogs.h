// The dialogs of the water analysis: flow events, nights and leak check, hourly and daily
// volume, pressure limits. Modeless, one of each, hidden on close; each reads the recording on
// show again whenever it or the settings change.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "water/Water.h"

class WaterViews;
class wxDataViewEvent;
class wxDataViewListCtrl;
class wxStaticText;
class wxTextCtrl;
class wxComboBox;

class WaterDialog : public wxDialog {
 public:
  WaterDialog(WaterViews& views, const wxString& title);
  virtual void Reload() = 0;

 protected:
  // The recording on show, or nullptr.
  const Storage* Shown() const;
  // A row of labelled number fields and the "Anwenden" button that calls Apply.
  wxTextCtrl* AddField(wxSizer* row, const wxString& label, const wxString& value, const wxString& unit = {});
  wxSizer* ApplyCloseRow();
  virtual void Apply() = 0;

  WaterViews& m_views;
};

class EventsDialog : public WaterDialog {
 public:
  explicit EventsDialog(WaterViews& views);
  void Reload() override;
  wxDataViewListCtrl* Table() const { return m_table; }
  const std::vector<water::FlowEvent>& Events() const { return m_events; }
  // What selecting a row does: the plot shows the event, the span holds it.
  void ShowEvent(int row);
  bool ExportCsv(const wxString& path);
  wxTextCtrl *m_threshold, *m_minSamples, *m_merge;

 protected:
  void Apply() override;

 private:
  void OnSelected(wxDataViewEvent& event);
  void OnEdited(wxDataViewEvent& event);
  void OnExport();
  wxDataViewListCtrl* m_table;
  std::vector<water::FlowEvent> m_events;
  bool m_filling = false;
};

class NightsDialog : public WaterDialog {
 public:
  explicit NightsDialog(WaterViews& views);
  void Reload() override;
  wxDataViewListCtrl* Table() const { return m_table; }
  wxString Verdict() const;
  wxTextCtrl *m_from, *m_to, *m_rolling, *m_zero;

 protected:
  void Apply() override;

 private:
  wxDataViewListCtrl* m_table;
  wxStaticText* m_percentile;
  wxStaticText* m_verdict;
};

class BarChart;

class VolumesDialog : public WaterDialog {
 public:
  explicit VolumesDialog(WaterViews& views);
  void Reload() override;
  wxString BusiestText() const;

 protected:
  void Apply() override {}

 private:
  BarChart *m_hours, *m_days;
  wxStaticText* m_busiest;
};

class PressureDialog : public WaterDialog {
 public:
  explicit PressureDialog(WaterViews& views);
  void Reload() override;
  wxDataViewListCtrl* Table() const { return m_table; }
  wxString ResultText() const;
  wxComboBox *m_low, *m_high;

 protected:
  void Apply() override;

 private:
  wxDataViewListCtrl* m_table;
  wxStaticText* m_result;
};
