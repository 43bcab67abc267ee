#pragma once

#include <wx/frame.h>

#include <functional>
#include <future>
#include <memory>

#include "app/ProgressWindow.h"
#include "app/analysis/PlotPanel.h"
#include "app/live/DevicePanel.h"
#include "app/recordings/RecordingListView.h"
#include "recordings/RecordingSet.h"

class LoggerSession;
class WaterViews;
class wxDataViewEvent;
class wxIdleEvent;
class wxFileHistory;
class wxPanel;
class wxPrintPreview;
class wxPrinterBase;
class wxVellButton;

// The main window: the owner of the recording set and the logger session, and of the three
// views that show them (the recording list, the plot, the device panel). It keeps the layout,
// the menus, the command table, the close question and the commands that need the whole
// window: work files, export, printing, the desktop's conventions.
class MainFrame : public wxFrame {
 public:
  // `settingsDirectory` is where the settings file lives; empty means beside the executable.
  MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size,
            const wxString& settingsDirectory = wxEmptyString);
  ~MainFrame() override;
  // The status line, readable on the accessibility bus.
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

  // --- the models and the views ---
  // The one owner of the recordings, the one on show, the saved flag and the work file.
  RecordingSet& Recordings() { return m_recordings; }
  LoggerSession& Logger() { return *m_logger; }  // the one owner of the logger in this program
  RecordingListView& List() { return *m_list; }
  PlotPanel& Plot() { return *m_plotPanel; }
  DevicePanel& Device() { return *m_device; }
  WaterViews& Water() { return *m_water; }
  // The panel that holds every control of the window.
  wxPanel* ControlsPanel() const { return m_panel; }

  bool IsLive() const { return m_recordings.IsLive(); }
  wxString WorkFilePath() const { return wxString::FromUTF8(m_recordings.WorkFilePath()); }
  const wxString& SettingsDirectory() const { return m_settingsDirectory; }
  void UpdateTitle();

  // --- work files (app/exchange/MainFrameWorkFile.cpp) ---
  // Before recordings no work file holds are replaced or dropped: save, discard or cancel.
  // True when the caller may go on.
  bool ConfirmDropRecordings();
  // A file that cannot be read is refused as a whole: the set on screen stays as it was.
  bool ReadWorkFile(const wxString& path);
  bool WriteWorkFile(const wxString& path);
  // Asks for a work file to write and writes it; true when it was written.
  bool OnSaveWorkFileAs();
  // Opens a work file named from outside the file dialog (command line, a file dropped on the
  // window, the recent files): asks first when unsaved recordings would go.
  bool OpenWorkFileFrom(const wxString& path);
  // The recent work files, kept in a file of their own beside the settings file.
  const wxFileHistory& RecentFiles() const { return *m_recentFiles; }
  void RememberRecentFile(const wxString& path);

  // --- printing (app/print/MainFramePrint.cpp) ---
  // Opens the preview frame for `preview` (taken over), or reports why it cannot.
  void ShowPrintPreview(wxPrintPreview* preview);
  // Prints the plot with `printer`, its print dialog shown; reports a printer error.
  bool PrintPlot(wxPrinterBase& printer);
  // Prints the report of the recording shown with `printer`, its print dialog shown.
  bool PrintReport(wxPrinterBase& printer);

  // How long a download runs before its progress window shows (tests and benchmarks set 0 to
  // see the window at once).
  int ProgressDelayMs() const { return m_progressDelayMs; }
  void SetProgressDelayMs(int ms) { m_progressDelayMs = ms; }
  // The window's progress window, hidden until work shows it; built when the window is first
  // idle, or here if it is not yet.
  ProgressWindow& Progress();
  // How the manual is opened (a URL); tests put their own here.
  void SetUrlOpener(std::function<bool(const wxString& url)> open) { m_openUrl = std::move(open); }
  // The count of what interrupted saves left behind and the start removed (see
  // RemoveInterruptedSavesInTheBackground); waited for when the window goes.
  std::future<int>& InterruptedSavesRemoved() { return m_interruptedSavesRemoved; }

 private:
  void BuildMenuBar();
  void BuildControls();
  void Initialise();
  void ShowSplash();
  void MakeAccessible();
  void OnFirstIdle(wxIdleEvent& event);

  // The title, the window's own commands and the water analysis follow the set.
  void OnRecordingsChanged(unsigned changes);
  // What the window's own commands may do follows the set: a recording on show, live
  // reading, something to undo.
  void UpdateCommandState();

  // --- shell and the command table (app/MainFrameCommands.cpp) ---
  void OnQuit(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnShowTips(wxCommandEvent& event);
  void OnTipsFlag(wxCommandEvent& event);
  // The views' commands, handed on.
  void OnListItemSelected(wxDataViewEvent& event);
  void OnListItemActivated(wxDataViewEvent& event);
  void OnChangeTitle(wxCommandEvent& event);
  void OnEditInfo(wxCommandEvent& event);
  void OnRemoveRecording(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnViewFlow(wxCommandEvent& event);
  void OnViewVolume(wxCommandEvent& event);
  void OnViewPressure(wxCommandEvent& event);
  void OnColourFlow(wxCommandEvent& event);
  void OnColourVolume(wxCommandEvent& event);
  void OnColourPressure(wxCommandEvent& event);
  void OnWidthFlow(wxCommandEvent& event);
  void OnWidthVolume(wxCommandEvent& event);
  void OnWidthPressure(wxCommandEvent& event);
  void OnZoomIn(wxCommandEvent& event);
  void OnZoomOut(wxCommandEvent& event);
  void OnZoomFit(wxCommandEvent& event);
  void OnMeasureFlow(wxCommandEvent& event);
  void OnMeasurePressure(wxCommandEvent& event);
  void OnGrid(wxCommandEvent& event);
  void OnPoints(wxCommandEvent& event);
  void OnMeasure(wxCommandEvent& event);
  void OnFilter(wxCommandEvent& event);
  void OnFilterSettings(wxCommandEvent& event);
  void OnMemoryStatusTimer(wxTimerEvent& event);
  void OnClearMemoryCommand(wxCommandEvent& event);
  void OnDeviceSettings(wxCommandEvent& event);
  void OnLiveStart(wxCommandEvent& event);
  void OnLiveStop(wxCommandEvent& event);
  void OnLiveTimer(wxTimerEvent& event);
  void OnWaterCommand(wxCommandEvent& event);
  void OnSpan(wxCommandEvent& event);

  // --- work files, export, download (app/exchange, app/recordings/MainFrameDownload.cpp) ---
  void OnOpenWorkFile(wxCommandEvent& event);
  void OnSaveWorkFile(wxCommandEvent& event);
  // Returns true when the work file was written (false: cancelled or failed).
  bool OnSaveWorkFile();
  void OnSaveWorkFileAs(wxCommandEvent& event);
  wxString ChooseWorkFileToWrite(const wxString& caption);
  // A copy of the recordings as older versions read it (no analysis labels or settings); the
  // work file the window is on, and whether it is saved, stay as they are.
  void OnSaveClassicCopy(wxCommandEvent& event);
  void OnExportCsv(wxCommandEvent& event);
  void OnDownload(wxCommandEvent& event);

  // --- printing and image export (app/print/MainFramePrint.cpp) ---
  void OnPrintPreview(wxCommandEvent& event);
  void OnPrint(wxCommandEvent& event);
  void OnSaveImage(wxCommandEvent& event);
  void OnPrintReport(wxCommandEvent& event);
  void OnSaveReport(wxCommandEvent& event);
  // The file dialog of the picture (types of IMAGE_WILDCARD) or the report (REPORT_WILDCARD),
  // and the file written.
  void SavePicture(const wxString& caption, const wxString& wildcard, bool report);

  // --- desktop conventions (app/MainFrameDesktop.cpp) ---
  void InstallDropTargets();
  void OnRecentFile(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  // Help > Manual (F1): the user manual in the window's language, in the desktop's browser.
  void OnManual(wxCommandEvent& event);
  void LoadRecentFiles();
  void SaveRecentFiles() const;
  wxString RecentFilesPath() const;
  // What interrupted saves left in the folders this window writes to (the settings folder, the
  // last folder, the recent files' folders) goes at the start, read on a thread of its own so
  // a big folder or a slow share never holds the window up; its count once done.
  void RemoveInterruptedSavesInTheBackground();

  RecordingSet m_recordings;
  // The title, the menu's commands and the water analysis follow the set after the views.
  RecordingSet::Subscription m_recordingsFollowed;
  std::unique_ptr<LoggerSession> m_logger;
  std::unique_ptr<WaterViews> m_water;
  wxString m_settingsDirectory;
  wxString m_baseTitle;  // the title while no work file is open
  int m_progressDelayMs = 500;
  wxWeakRef<ProgressWindow> m_progress;
  std::function<bool(const wxString& url)> m_openUrl;
  std::unique_ptr<wxFileHistory> m_recentFiles;
  std::future<int> m_interruptedSavesRemoved;  // waited for when the window goes

  wxPanel* m_panel = nullptr;
  // The window's own buttons: the work file, printing, the picture, the version badge.
  wxVellButton* m_openButton = nullptr;
  wxVellButton* m_saveButton = nullptr;
  wxVellButton* m_printButton = nullptr;
  wxVellButton* m_imageButton = nullptr;
  wxVellButton* m_versionBadge = nullptr;

  // The views; the layers the plot panel owns die with it, before the plot window does.
  std::unique_ptr<PlotPanel> m_plotPanel;
  std::unique_ptr<DevicePanel> m_device;
  std::unique_ptr<RecordingListView> m_list;

  wxDECLARE_EVENT_TABLE();
};
