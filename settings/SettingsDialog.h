// The logger settings dialog: clock, sample interval, pressure unit and automatic logging
// with its thresholds, read from the logger once as the dialog opens and sent on
// "Download" (only what was edited). Its bottom line names the logger and its calibration.
//
// The main window opens it from command 19 with its logger session:
//   SettingsDialog dlg(this, session);
//   if (dlg.ShowModal() == SettingsDialog::ID_DOWNLOAD_FIRST) ... download, as the user chose
// Everything it reads and sends goes through the session, which remembers the logger's
// identity and units; the dialog itself changes nothing outside it. Sending is a
// read-modify-write: only what the user edited changes on the logger.
#pragma once

#include "Pictures.h"
#include "device/SettingsLogic.h"

#include <wx/dialog.h>

#include <cstdint>
#include <memory>

class LoggerSession;
struct SettingsReading;
class wxButton;
class wxCheckBox;
class wxDateEvent;
class wxDatePickerCtrl;
class wxScrollEvent;
class wxSlider;
class wxSpinButton;
class wxSpinEvent;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class SettingsBlock;
struct LoggerOutcome;

class SettingsDialog : public wxDialog {
 public:
  enum : int {
    ID_SAMPLE_RATE_SLIDER = 3,
    ID_SAMPLE_RATE_SPIN = 4,
    ID_DOWNLOAD = 5,
    ID_PSI = 6,
    ID_BAR = 7,
    ID_MINUTES_SPIN = 8,
    ID_HOURS_SPIN = 9,
    ID_DATE = 10,
    ID_SECONDS_SPIN = 11,
    ID_AUTO_LOGGING = 12,
    ID_THRESHOLD = 13,  // all four threshold fields
    // ShowModal's answer when the user chose to fetch the logger's recordings before a new
    // interval would misread them.
    ID_DOWNLOAD_FIRST = 14,
  };

  // Builds and lays out the dialog, then reads the logger (LoadFromLogger). An expired
  // calibration is announced here, before the dialog is shown.
  SettingsDialog(wxWindow* parent, LoggerSession& session);
  ~SettingsDialog() override;

  // The status picture shown now.
  PictureId StatusPicture() const { return m_statusPictureId; }
  // False when the logger could not be read as the dialog opened: then nothing can be sent.
  bool IsLoaded() const { return m_loaded; }

  // State (public so tests can watch it).
  LoggerSession& m_session;
  int m_intervalTenths = INTERVAL_UNREAD_TENTHS;
  int m_readTenths = 0;  // the interval as read, to tell an edit from a step there and back
  uint16_t m_rateWord = 0;
  unsigned char m_pressureUnit = 'p';
  unsigned char m_clockTime[4] = {};  // seconds, minutes, hours, fourth byte (BCD)
  unsigned char m_clockDate[4] = {};  // day, month, year, eighth byte (BCD)
  uint16_t m_flowOn = 0, m_flowOnDelay = 0, m_flowOff = 0, m_flowOffDelay = 0;
  bool m_timeChanged = false, m_dateChanged = false, m_thresholdsChanged = false;
  // Which fields the user edited since they were read: only those go to the logger.
  bool m_unitEdited = false, m_autoLoggingEdited = false;
  bool m_flowOnEdited = false, m_flowOnDelayEdited = false, m_flowOffEdited = false, m_flowOffDelayEdited = false;

  // Controls.
  wxStaticBitmap* m_statusPicture = nullptr;
  wxTextCtrl* m_hoursText = nullptr;
  wxTextCtrl* m_minutesText = nullptr;
  wxTextCtrl* m_secondsText = nullptr;
  wxSpinButton* m_hoursSpin = nullptr;
  wxSpinButton* m_minutesSpin = nullptr;
  wxSpinButton* m_secondsSpin = nullptr;
  wxDatePickerCtrl* m_datePicker = nullptr;
  wxSlider* m_intervalSlider = nullptr;
  wxTextCtrl* m_intervalText = nullptr;
  wxSpinButton* m_intervalSpin = nullptr;
  wxCheckBox* m_psiBox = nullptr;
  wxCheckBox* m_barBox = nullptr;
  wxButton* m_downloadButton = nullptr;
  wxButton* m_closeButton = nullptr;
  wxCheckBox* m_autoLoggingBox = nullptr;
  wxTextCtrl* m_flowOnText = nullptr;
  wxTextCtrl* m_flowOnDelayText = nullptr;
  wxTextCtrl* m_flowOffText = nullptr;
  wxTextCtrl* m_flowOffDelayText = nullptr;
  wxStaticText* m_flowOnUnit = nullptr;
  wxStaticText* m_flowOffUnit = nullptr;
  wxStaticText* m_deviceText = nullptr;
  wxStaticText* m_calibrationText = nullptr;

 private:
  void CreateControls();
  void LoadFromLogger();
  // Shows block and clock in the controls, nothing edited.
  void ShowLoggerState(const SettingsReading& reading);
  // What the user changed, as the logger session sends it.
  SettingsEdits Edits() const;
  void ShowDelays();
  void DisableLoggerControls();
  void ShowPicture(PictureId id);
  void ShowClock();
  void ShowSampleRate();
  void ShowDeviceInfo(const SettingsBlock& block);
  void CheckCalibration(const SettingsBlock& block);
  void SpinClock(int byteIndex, bool up);
  void ShowMessage(const wxString& text, const wxString& caption);

  void OnSampleRateScroll(wxScrollEvent& event);
  void OnSampleRateUp(wxSpinEvent& event);
  void OnSampleRateDown(wxSpinEvent& event);
  void OnHoursUp(wxSpinEvent& event);
  void OnHoursDown(wxSpinEvent& event);
  void OnMinutesUp(wxSpinEvent& event);
  void OnMinutesDown(wxSpinEvent& event);
  void OnSecondsUp(wxSpinEvent& event);
  void OnSecondsDown(wxSpinEvent& event);
  void OnDateChanged(wxDateEvent& event);
  void OnPsi(wxCommandEvent& event);
  void OnBar(wxCommandEvent& event);
  void OnAutoLogging(wxCommandEvent& event);
  void OnThresholdText(wxCommandEvent& event);
  void ShowBusy(const LoggerOutcome& outcome);
  void OnSendSettings(wxCommandEvent& event);

  PictureId m_statusPictureId = PictureUsbMissing;
  bool m_loaded = false;
  bool m_filling = false;  // controls being filled from the logger: nothing is an edit
  uint16_t m_heldFlowOnDelay = 0, m_heldFlowOffDelay = 0;  // as read, in samples
  unsigned char m_heldPressureUnit = 0;

  wxDECLARE_EVENT_TABLE();
};
