// The main window's command table and the commands of the shell itself.
#include "app/analysis/WaterViews.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "exchange/SettingsFile.h"
#include "app/TipsDialog.h"
#include "i18n/Tr.h"
#include "plot/MeasureEvent.h"
#include "session/LoggerSession.h"
#include "plot/SpanEvent.h"

#include <wx/dataview.h>
#include <wx/msgdlg.h>

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
  // shell and logger
  EVT_MENU(ID_QUIT, MainFrame::OnQuit)
  EVT_MENU(ID_SHOW_TIPS, MainFrame::OnShowTips)
  EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
  EVT_MENU(ID_MANUAL, MainFrame::OnManual)
  EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, MainFrame::OnRecentFile)
  EVT_COMMAND(wxID_ANY, vrxEVT_TIPS_FLAG, MainFrame::OnTipsFlag)
  EVT_BUTTON(ID_CLEAR_MEMORY, MainFrame::OnClearMemoryCommand)
  EVT_BUTTON(ID_DEVICE_SETTINGS, MainFrame::OnDeviceSettings)
  // plot views
  EVT_BUTTON(ID_VIEW_FLOW, MainFrame::OnViewFlow)
  EVT_BUTTON(ID_VIEW_VOLUME, MainFrame::OnViewVolume)
  EVT_BUTTON(ID_VIEW_PRESSURE, MainFrame::OnViewPressure)
  // recording list, filter, work files, CSV export, download
  EVT_DATAVIEW_SELECTION_CHANGED(ID_RECORDING_LIST, MainFrame::OnListItemSelected)
  EVT_DATAVIEW_ITEM_ACTIVATED(ID_RECORDING_LIST, MainFrame::OnListItemActivated)
  EVT_BUTTON(ID_CHANGE_TITLE, MainFrame::OnChangeTitle)
  EVT_BUTTON(ID_EDIT_INFO, MainFrame::OnEditInfo)
  EVT_BUTTON(ID_REMOVE_RECORDING, MainFrame::OnRemoveRecording)
  EVT_MENU(wxID_UNDO, MainFrame::OnUndo)
  EVT_BUTTON(ID_FILTER, MainFrame::OnFilter)
  EVT_MENU(ID_FILTER_SETTINGS, MainFrame::OnFilterSettings)
  EVT_MENU(ID_OPEN, MainFrame::OnOpenWorkFile)
  EVT_BUTTON(ID_OPEN_BUTTON, MainFrame::OnOpenWorkFile)
  EVT_MENU(ID_SAVE, MainFrame::OnSaveWorkFile)
  EVT_BUTTON(ID_SAVE, MainFrame::OnSaveWorkFile)
  EVT_MENU(ID_SAVE_AS, MainFrame::OnSaveWorkFileAs)
  EVT_MENU(ID_SAVE_CLASSIC, MainFrame::OnSaveClassicCopy)
  EVT_MENU(ID_EXPORT_CSV, MainFrame::OnExportCsv)
  EVT_BUTTON(ID_DOWNLOAD, MainFrame::OnDownload)
  // live reading
  EVT_BUTTON(ID_LIVE_START, MainFrame::OnLiveStart)
  EVT_BUTTON(ID_LIVE_STOP, MainFrame::OnLiveStop)
  EVT_TIMER(LIVE_TIMER_ID, MainFrame::OnLiveTimer)
  // line styles and measuring
  EVT_MENU(ID_COLOUR_FLOW, MainFrame::OnColourFlow)
  EVT_MENU(ID_COLOUR_VOLUME, MainFrame::OnColourVolume)
  EVT_MENU(ID_COLOUR_PRESSURE, MainFrame::OnColourPressure)
  EVT_MENU(ID_WIDTH_FLOW, MainFrame::OnWidthFlow)
  EVT_MENU(ID_WIDTH_VOLUME, MainFrame::OnWidthVolume)
  EVT_MENU(ID_WIDTH_PRESSURE, MainFrame::OnWidthPressure)
  EVT_BUTTON(ID_ZOOM_IN, MainFrame::OnZoomIn)
  EVT_BUTTON(ID_ZOOM_OUT, MainFrame::OnZoomOut)
  EVT_BUTTON(ID_ZOOM_FIT, MainFrame::OnZoomFit)
  EVT_BUTTON(ID_MEASURE_FLOW, MainFrame::OnMeasureFlow)
  EVT_BUTTON(ID_MEASURE_PRESSURE, MainFrame::OnMeasurePressure)
  EVT_BUTTON(ID_GRID, MainFrame::OnGrid)
  // water analysis
  EVT_MENU(ID_WATER_SPAN_PANEL, MainFrame::OnWaterCommand)
  EVT_MENU(ID_WATER_EVENTS, MainFrame::OnWaterCommand)
  EVT_MENU(ID_WATER_NIGHTS, MainFrame::OnWaterCommand)
  EVT_MENU(ID_WATER_VOLUMES, MainFrame::OnWaterCommand)
  EVT_MENU(ID_WATER_PRESSURE, MainFrame::OnWaterCommand)
  EVT_MENU(ID_WATER_COMPARE, MainFrame::OnWaterCommand)
  EVT_MENU(ID_WATER_COMPARE_END, MainFrame::OnWaterCommand)
  EVT_COMMAND(wxID_ANY, SpanEvent, MainFrame::OnSpan)
  EVT_BUTTON(ID_POINTS, MainFrame::OnPoints)
  EVT_COMMAND(wxID_ANY, MeasureEvent, MainFrame::OnMeasure)
  // printing and image export
  EVT_BUTTON(ID_PRINT_BUTTON, MainFrame::OnPrintPreview)
  EVT_MENU(ID_PRINT_PREVIEW, MainFrame::OnPrintPreview)
  EVT_MENU(ID_PRINT, MainFrame::OnPrint)
  EVT_BUTTON(ID_SAVE_IMAGE, MainFrame::OnSaveImage)
  EVT_MENU(ID_PRINT_REPORT, MainFrame::OnPrintReport)
  EVT_MENU(ID_SAVE_REPORT, MainFrame::OnSaveReport)
  // logger status
  EVT_TIMER(STATUS_TIMER_ID, MainFrame::OnMemoryStatusTimer)
wxEND_EVENT_TABLE()
// clang-format on

void MainFrame::OnListItemSelected(wxDataViewEvent&) { m_list->OnSelectionChanged(); }
void MainFrame::OnListItemActivated(wxDataViewEvent&) { m_list->ChangeTitle(); }
void MainFrame::OnChangeTitle(wxCommandEvent&) { m_list->ChangeTitle(); }
void MainFrame::OnEditInfo(wxCommandEvent&) { m_list->EditInfo(); }
void MainFrame::OnRemoveRecording(wxCommandEvent&) { m_list->RemoveShown(); }
void MainFrame::OnUndo(wxCommandEvent&) { m_list->Undo(); }

void MainFrame::OnViewFlow(wxCommandEvent&) { m_plotPanel->ToggleFlowView(); }
void MainFrame::OnViewVolume(wxCommandEvent&) { m_plotPanel->ShowVolumeView(); }
void MainFrame::OnViewPressure(wxCommandEvent&) { m_plotPanel->TogglePressureView(); }
void MainFrame::OnColourFlow(wxCommandEvent&) { m_plotPanel->ChooseColour(PlotPanel::Curve::FLOW); }
void MainFrame::OnColourVolume(wxCommandEvent&) { m_plotPanel->ChooseColour(PlotPanel::Curve::VOLUME); }
void MainFrame::OnColourPressure(wxCommandEvent&) { m_plotPanel->ChooseColour(PlotPanel::Curve::PRESSURE); }
void MainFrame::OnWidthFlow(wxCommandEvent&) { m_plotPanel->ChooseWidth(PlotPanel::Curve::FLOW); }
void MainFrame::OnWidthVolume(wxCommandEvent&) { m_plotPanel->ChooseWidth(PlotPanel::Curve::VOLUME); }
void MainFrame::OnWidthPressure(wxCommandEvent&) { m_plotPanel->ChooseWidth(PlotPanel::Curve::PRESSURE); }
void MainFrame::OnZoomIn(wxCommandEvent&) { m_plotPanel->ZoomIn(); }
void MainFrame::OnZoomOut(wxCommandEvent&) { m_plotPanel->ZoomOut(); }
void MainFrame::OnZoomFit(wxCommandEvent&) { m_plotPanel->ZoomFit(); }
void MainFrame::OnMeasureFlow(wxCommandEvent&) { m_plotPanel->ToggleMeasureFlow(); }
void MainFrame::OnMeasurePressure(wxCommandEvent&) { m_plotPanel->ToggleMeasurePressure(); }
void MainFrame::OnGrid(wxCommandEvent&) { m_plotPanel->ToggleGrid(); }
void MainFrame::OnPoints(wxCommandEvent&) { m_plotPanel->TogglePoints(); }
void MainFrame::OnMeasure(wxCommandEvent& event) { m_plotPanel->Measured(event.GetInt(), event.GetString()); }
void MainFrame::OnFilter(wxCommandEvent&) { m_plotPanel->ToggleFilter(); }
void MainFrame::OnFilterSettings(wxCommandEvent&) { m_plotPanel->FilterSettings(); }

void MainFrame::OnMemoryStatusTimer(wxTimerEvent&) { m_device->StatusTick(); }
void MainFrame::OnClearMemoryCommand(wxCommandEvent&) { m_device->EraseMemory(); }
void MainFrame::OnLiveStart(wxCommandEvent&) { m_device->StartLive(); }
void MainFrame::OnLiveStop(wxCommandEvent&) { m_device->StopLive(); }
void MainFrame::OnLiveTimer(wxTimerEvent&) { m_device->LiveTick(); }

// Not forced: a forced close cannot be vetoed, so answering Yes to the save question would
// still end the program and lose the unsaved recordings.
void MainFrame::OnQuit(wxCommandEvent&) { Close(); }

void MainFrame::OnClose(wxCloseEvent& event) {
  int answer = wxID_NONE;
  if ((m_recordings.HasUnsavedRecordings() || m_water->HasUnsavedNotes()) && event.CanVeto()) {
    answer = wxMessageBox(Tr("Do you wish to save data before closing?"), Tr("Before you close"),
                          wxYES_NO | wxCANCEL | wxICON_INFORMATION, this);
    // Yes saves first (asking for a name when there is no work file); the window closes only
    // once the recordings are in a file. Cancel keeps the window as it was.
    if (answer == wxCANCEL || (answer == wxYES && !OnSaveWorkFile())) {
      event.Veto();
      return;
    }
  }
  // Live reading ends with the window; its journal joins the others. They go when the user
  // let the recordings go or a file holds them all; a close nobody was asked about keeps them.
  if (m_logger->IsLive()) m_device->StopLive();
  if (answer == wxNO || !m_recordings.HasUnsavedRecordings()) m_device->DropKeptJournals();
  event.Skip();
}

void MainFrame::OnShowTips(wxCommandEvent&) { (new TipsDialog(this, g_showTips))->Show(); }

void MainFrame::OnTipsFlag(wxCommandEvent& event) { g_showTips = event.GetId() == 1; }

// The settings dialog may ask for the logger's recordings to be fetched first (before a new
// interval would misread them).
void MainFrame::OnDeviceSettings(wxCommandEvent&) {
  if (m_device->ChangeSettings()) {
    wxCommandEvent download(wxEVT_BUTTON, ID_DOWNLOAD);
    OnDownload(download);
  }
}
