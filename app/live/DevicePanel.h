#pragma once

#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SetFollower.h"
#include "app/analysis/PlotPanel.h"
#include "live/TickParts.h"
#include "recordings/LiveJournal.h"

class LoggerSession;
class RecordingSet;
struct LoggerOutcome;
struct LoggerSample;
class kwxLCDClock;
class kwxLCDDisplay;
class wxBitmapButton;
class wxFrame;
class wxGauge;
class wxSizer;
class wxStaticText;
class wxWindow;

// The logger's side of the window: live reading (start, stop, its timer and journal), the
// settings and erase buttons and the download button, the clock and the two value displays
// with their units, the battery and memory gauges and the status text with its timer. Its
// controls are children of `parent`; the window places them. The two timers send their
// ticks to `timerOwner` (the window), whose command table hands them on.
class DevicePanel {
 public:
  DevicePanel(wxWindow* parent, wxEvtHandler* timerOwner, RecordingSet& recordings, LoggerSession& logger);
  ~DevicePanel();

  // For the window's layout, built where the window places them: the clock with the button
  // boxes, the two value displays with their units, the status box.
  wxSizer* BuildButtonRow();
  wxSizer* BuildValues();
  wxSizer* BuildStatusBox();
  void MakeAccessible();
  // The start-up state: empty gauges, the status timer running.
  void Start();

  // The displays the plot shows measured values on.
  PlotReadouts Readouts() const;
  kwxLCDClock* ClockDisplay() const { return m_clockLcd; }
  kwxLCDDisplay* FlowDisplay() const { return m_flowLcd; }
  kwxLCDDisplay* PressureDisplay() const { return m_pressureLcd; }
  wxStaticText* FlowUnit() const { return m_flowUnitLabel; }
  wxStaticText* PressureUnit() const { return m_pressureUnitLabel; }
  wxGauge* BatteryGauge() const { return m_batteryGauge; }
  wxGauge* MemoryGauge() const { return m_memoryGauge; }
  wxStaticText* StatusText() const { return m_statusText; }
  wxTimer& LiveTimer() { return m_liveTimer; }
  wxTimer& StatusTimer() { return m_statusTimer; }
  // The journal live reading writes (none while not live), and how many of recordings not
  // yet in a work file are kept.
  const LiveJournal* Journal() const { return m_liveJournal.get(); }
  size_t KeptJournals() const { return m_keptJournals.size(); }
  // What the last live tick cost, part by part (live/TickParts.h).
  LiveTickParts& TickParts() { return m_tickParts; }

  // --- commands ---
  void StatusTick();
  // Erasing on its own: the user asks for everything on the logger to go.
  void EraseMemory();
  // The settings dialog; true when the user asked for the recordings to be fetched first.
  bool ChangeSettings();
  void StartLive();
  void LiveTick();
  void StopLive();
  // The program ends past its windows (the display is gone): live mode off, journal on disk.
  void StopLiveAtEnd();
  // Says why a logger operation did not complete (a busy logger, no permission, a failed
  // transfer with the logger's error code).
  void ReportLoggerFailure(const LoggerOutcome& outcome);

  // Live journals: the one live reading writes, and those of recordings in the set that no
  // work file holds yet. They go when the set is saved or the user lets its recordings go; a
  // program that ends otherwise leaves them, and the next start offers them back.
  void DropKeptJournals();
  // Offers the recordings of journals that ended programs left behind in `folder`: restore
  // them into the set, discard them, or ask again next time.
  void OfferLeftJournals(const std::string& folder = LiveJournal::Folder());

 private:
  // Shows the newest of `samples` and hands them to the journal and the set.
  void AddLiveSamples(const std::vector<LoggerSample>& samples);
  // Follows a change of the recording set (RecordingSet::Change bits).
  void Follow(unsigned changes);
  // Start, stop, download and settings as live reading allows them.
  void EnableButtons();
  void ApplySettingsUnitLabels();
  wxWindow* DialogParent() const;
  // The window whose status line carries the panel's notes.
  wxFrame* StatusFrame() const;

  wxWindow* m_parent;
  RecordingSet& m_recordings;
  LoggerSession& m_logger;
  wxTimer m_liveTimer;
  wxTimer m_statusTimer;

  wxBitmapButton* m_startButton = nullptr;
  wxBitmapButton* m_stopButton = nullptr;
  wxBitmapButton* m_settingsButton = nullptr;
  wxBitmapButton* m_clearButton = nullptr;
  wxBitmapButton* m_downloadButton = nullptr;
  kwxLCDClock* m_clockLcd = nullptr;
  kwxLCDDisplay* m_flowLcd = nullptr;
  kwxLCDDisplay* m_pressureLcd = nullptr;
  wxStaticText* m_flowUnitLabel = nullptr;
  wxStaticText* m_pressureUnitLabel = nullptr;
  wxGauge* m_batteryGauge = nullptr;
  wxGauge* m_memoryGauge = nullptr;
  wxStaticText* m_statusText = nullptr;

  int m_liveIntervalMs = 1000;
  LiveTickParts m_tickParts;  // of the last live tick
  std::unique_ptr<LiveJournal> m_liveJournal;
  std::vector<std::unique_ptr<LiveJournal>> m_keptJournals;
  bool m_journalTroubleSaid = false;
  bool m_accessHintShown = false;
  SetFollower m_follower;
};
