// The device panel: live reading (the logger samples continuously, each tick fetches what it
// took since the last one, shows the newest values and appends everything to the live
// recording), the logger's memory and battery status, erasing its memory and its settings.
#include "app/live/DevicePanel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <ctime>

#include "app/CommandIds.h"
#include "app/GaugeColours.h"
#include "app/StatusConfirmation.h"
#include "device/FlowUnit.h"
#include "device/LiveBlock.h"
#include "device/LoggerInfo.h"
#include "device/SettingsBlock.h"
#include "i18n/Tr.h"
#include "live/kwxLCDDisplay.h"
#include "recordings/LiveRecording.h"
#include "recordings/MemoryStatus.h"
#include "recordings/RecordingSet.h"
#include "resources/Accessible.h"
#include "resources/Pictures.h"
#include "resources/Theme.h"
#include "session/LoggerSession.h"
#include "session/SessionText.h"
#include "settings/SettingsDialog.h"

namespace {

constexpr int LIVE_MIN_INTERVAL_MS = 1000;

// A device button: a borderless picture button with four states.
wxBitmapButton* MakeDeviceButton(wxWindow* parent, int id, PictureId picture, const wxString& tooltip,
                                 const wxSize& size) {
  auto* b = new wxBitmapButton(parent, id, vrxPictureBundle(picture), wxDefaultPosition, size, wxBORDER_NONE);
  b->SetBitmapCurrent(vrxPictureBundle(picture, PictureState::Hover));
  b->SetBitmapPressed(vrxPictureBundle(picture, PictureState::Pressed));
  b->SetBitmapDisabled(vrxPictureBundle(picture, PictureState::Disabled));
  b->SetToolTip(tooltip);
  SetAccessibleName(b, tooltip);  // a picture only: the tooltip says what it does
  b->SetBackgroundColour(vrxWindowFace());
  b->SetMinSize(size);
  return b;
}

// Said when the logger is on the bus but this user may not open it for writing.
wxString AccessHintShort() { return Tr("Kein Zugriff auf den Logger: udev-Regel 70-vrx-logger.rules fehlt"); }

wxString AccessHintLong() {
  return Tr(
      "Der Logger ist angeschlossen, aber dieser Benutzer darf ihn nicht öffnen: die udev-Regel "
      "fehlt.\n\nInstallieren Sie das Paket vrx, oder kopieren Sie die Regel von Hand:\n"
      "  sudo cp packaging/70-vrx-logger.rules /etc/udev/rules.d/\n"
      "  sudo udevadm control --reload-rules\n"
      "und stecken Sie den Logger neu ein.");
}

}  // namespace

DevicePanel::DevicePanel(wxWindow* parent, wxEvtHandler* timerOwner, RecordingSet& recordings, LoggerSession& logger)
    : m_parent(parent),
      m_recordings(recordings),
      m_logger(logger),
      m_liveTimer(timerOwner, LIVE_TIMER_ID),
      m_statusTimer(timerOwner, STATUS_TIMER_ID),
      m_follower(recordings, [this](unsigned changes) { Follow(changes); }) {
  wxWindow* p = parent;
  m_startButton = MakeDeviceButton(p, ID_LIVE_START, PictureLiveStart, Tr("Record live data"), wxSize(50, 50));
  m_stopButton = MakeDeviceButton(p, ID_LIVE_STOP, PictureLiveStop, Tr("Stop live data capture"), wxSize(50, 50));
  m_settingsButton =
      MakeDeviceButton(p, ID_DEVICE_SETTINGS, PictureDeviceSettings, Tr("Change device settings"), wxSize(70, 50));
  m_clearButton = MakeDeviceButton(p, ID_CLEAR_MEMORY, PictureEraseMemory, Tr("Clear device memory"), wxSize(50, 50));
  m_downloadButton =
      MakeDeviceButton(p, ID_DOWNLOAD, PictureDownload, Tr("Upload all data from device"), wxSize(50, 50));

  m_clockLcd = new kwxLCDClock(p, wxDefaultPosition, wxSize(150, 40));
  m_clockLcd->SetDigitCount(7);
  m_clockLcd->ShowElapsed(0);
  m_flowLcd = new kwxLCDDisplay(p, wxDefaultPosition, wxSize(100, 40));
  m_flowLcd->SetDigitCount(6);
  m_flowLcd->SetText("0");
  // Wider than the 60 x 35 first drawn: six cells in 60 pixels left a decimal point of two.
  m_pressureLcd = new kwxLCDDisplay(p, wxDefaultPosition, wxSize(100, 40));
  m_pressureLcd->SetDigitCount(6);
  m_pressureLcd->SetText("0.0");
  for (kwxLCDDisplay* lcd : {static_cast<kwxLCDDisplay*>(m_clockLcd), m_flowLcd, m_pressureLcd})
    lcd->SetMinSize(lcd->GetSize());
  // The live readouts grow with the right column, up to a size that still reads as a display.
  m_flowLcd->SetMaxSize(wxSize(300, 90));
  m_pressureLcd->SetMaxSize(wxSize(300, 90));
  const wxFont unitFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold());
  m_flowUnitLabel = new wxStaticText(p, wxID_ANY, "l/min");
  m_pressureUnitLabel = new wxStaticText(p, wxID_ANY, "psi");
  m_flowUnitLabel->SetFont(unitFont);
  m_pressureUnitLabel->SetFont(unitFont);
  ApplySettingsUnitLabels();

  m_batteryGauge = new wxGauge(p, ID_STATUS_GAUGE, 700, wxDefaultPosition, wxSize(150, 16), wxGA_HORIZONTAL);
  m_memoryGauge = new wxGauge(p, ID_STATUS_GAUGE, 700, wxDefaultPosition, wxSize(150, 16), wxGA_HORIZONTAL);
  m_statusText = new wxStaticText(p, wxID_ANY, " ");

  // Said once, when the first operation finds the logger still sampling for a program that
  // ended without stopping it.
  m_logger.SetNoticeHandler(
      [](const LockHolder& holder) { wxLogWarning("%s", wxString::FromUTF8(LiveLeftOverText(holder))); });
}

DevicePanel::~DevicePanel() {
  m_statusTimer.Stop();
  m_liveTimer.Stop();
}

wxSizer* DevicePanel::BuildButtonRow() {
  wxWindow* p = m_parent;
  auto* device = new wxBoxSizer(wxHORIZONTAL);
  device->Add(m_clockLcd, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto box = [p](const wxString& label) { return new wxStaticBoxSizer(wxHORIZONTAL, p, label); };
  auto* usb = box(Tr("USB Verbindung"));
  usb->Add(m_startButton, 0, wxALL, 2);
  usb->Add(m_stopButton, 0, wxALL, 2);
  auto* settings = box(Tr("Einstellungen"));
  settings->Add(m_settingsButton, 0, wxALL, 2);
  auto* memory = box(Tr("Gerätespeicher"));
  memory->Add(m_clearButton, 0, wxALL, 2);
  memory->Add(m_downloadButton, 0, wxALL, 2);
  for (wxSizer* s : {static_cast<wxSizer*>(usb), static_cast<wxSizer*>(settings), static_cast<wxSizer*>(memory)})
    device->Add(s, 0, wxALL, 5);
  return device;
}

wxSizer* DevicePanel::BuildValues() {
  auto* values = new wxBoxSizer(wxVERTICAL);
  auto* flowRow = new wxBoxSizer(wxHORIZONTAL);
  flowRow->Add(m_flowLcd, 1, wxEXPAND | wxALL, 5);
  flowRow->Add(m_flowUnitLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
  auto* pressureRow = new wxBoxSizer(wxHORIZONTAL);
  pressureRow->Add(m_pressureLcd, 1, wxEXPAND | wxALL, 5);
  pressureRow->Add(m_pressureUnitLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
  values->Add(flowRow, 1, wxEXPAND);
  values->Add(pressureRow, 1, wxEXPAND);
  return values;
}

wxSizer* DevicePanel::BuildStatusBox() {
  wxWindow* p = m_parent;
  auto* status = new wxStaticBoxSizer(wxVERTICAL, p, Tr("Gerätestatus"));
  auto* batteryRow = new wxBoxSizer(wxHORIZONTAL);
  batteryRow->Add(m_batteryGauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  batteryRow->Add(new wxStaticText(p, wxID_ANY, Tr("Batterie")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  auto* memoryRow = new wxBoxSizer(wxHORIZONTAL);
  memoryRow->Add(m_memoryGauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  memoryRow->Add(new wxStaticText(p, wxID_ANY, Tr("Speicher")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  status->Add(batteryRow, 0, wxEXPAND);
  status->Add(memoryRow, 0, wxEXPAND);
  status->Add(m_statusText, 0, wxEXPAND | wxALL, 3);
  return status;
}

void DevicePanel::MakeAccessible() {
  m_clockLcd->SetAccessibleCaption(Tr("Zeit"));
  m_flowLcd->SetAccessibleCaption(Tr("Durchfluss"));
  m_pressureLcd->SetAccessibleCaption(Tr("Druck"));
  SetAccessibleName(m_batteryGauge, Tr("Batterie"));
  SetAccessibleName(m_memoryGauge, Tr("Speicher"));
}

void DevicePanel::Start() {
  m_batteryGauge->SetValue(0);
  SetGaugeColours(m_batteryGauge, wxColour(255, 0, 0), wxColour(50, 50, 50));
  m_statusTimer.Start(5000, wxTIMER_CONTINUOUS);
  EnableButtons();
}

PlotReadouts DevicePanel::Readouts() const {
  return {m_clockLcd, m_flowLcd, m_pressureLcd, m_flowUnitLabel, m_pressureUnitLabel};
}

void DevicePanel::ApplySettingsUnitLabels() {
  m_flowUnitLabel->SetLabel(flow_unit::Text(flow_unit::IsLitres(g_flowUnitLitres), flow_unit::Place::Display));
  if (g_pressureUnit == 'b')
    m_pressureUnitLabel->SetLabel("Bar");
  else if (g_pressureUnit == 'p')
    m_pressureUnitLabel->SetLabel("psi");
}

wxWindow* DevicePanel::DialogParent() const { return wxGetTopLevelParent(m_parent); }

wxFrame* DevicePanel::StatusFrame() const { return dynamic_cast<wxFrame*>(DialogParent()); }

void DevicePanel::Follow(unsigned changes) {
  if (changes & RecordingSet::LIVE) EnableButtons();
}

void DevicePanel::EnableButtons() {
  // While live reading runs, its recording must stay the last one and keep receiving its
  // samples: nothing replaces the set then.
  const bool live = m_recordings.IsLive();
  m_startButton->Enable(!live);
  m_stopButton->Enable(live);
  m_downloadButton->Enable(!live);
  m_settingsButton->Enable(!live);
}

// The dialog reads and changes the logger through the window's session. It may ask for the
// logger's recordings to be fetched first (before a new interval would misread them).
bool DevicePanel::ChangeSettings() {
  SettingsDialog dialog(DialogParent(), m_logger);
  return dialog.ShowModal() == SettingsDialog::ID_DOWNLOAD_FIRST;
}

void DevicePanel::StartLive() {
  if (m_recordings.IsLive()) return;
  // The session keeps the logger for this program until live reading stops: another
  // program that tries meanwhile is told who has it, and nobody's samples are split.
  SettingsBlock block;
  const LoggerOutcome outcome = m_logger.StartLive(block);
  if (!outcome.ok()) {
    if (outcome.code == LoggerOutcome::BusyElsewhere || outcome.code == LoggerOutcome::BusyHere ||
        outcome.code == LoggerOutcome::NoPermission || outcome.code == LoggerOutcome::LockFailed)
      ReportLoggerFailure(outcome);
    else if (block.Length() > 0)  // read, but live mode would not start
      wxLogError("%s", Tr("USB-Kommunikation ausgefallen"));
    else
      wxLogError("%s", Tr("Keine USB-Verbindung erkannt: USB Kabel erneut einstecken"));
    return;
  }

  const int intervalMs = IntervalMilliseconds(block.rateWord());
  m_recordings.StartLive(NewLiveRecording(block, LiveStartStamp(std::time(nullptr))));
  // Every sample goes to the journal as it arrives: a crash, a kill or a logout loses at most
  // the last seconds. Without one the recording still runs, the user told what is at stake.
  std::string journalError;
  m_liveJournal = LiveJournal::Start(m_recordings.back(), "vrx", "", journalError);
  m_journalTroubleSaid = !m_liveJournal;
  if (!m_liveJournal)
    wxLogWarning(Tr("Für die Live-Aufzeichnung kann keine Sicherungsdatei geschrieben werden (%s). Bei einem "
                    "Absturz wäre sie verloren; speichern Sie sie nach dem Stoppen."),
                 wxString::FromUTF8(journalError));
  m_liveIntervalMs = std::max(intervalMs, LIVE_MIN_INTERVAL_MS);
  m_liveTimer.Start(m_liveIntervalMs, wxTIMER_CONTINUOUS);
}

void DevicePanel::AddLiveSamples(const std::vector<LoggerSample>& samples) {
  const double journalFrom = LiveTickParts::ThreadCpuMs();
  if (m_liveJournal && !m_liveJournal->Append(samples) && !m_journalTroubleSaid) {
    m_journalTroubleSaid = true;
    wxLogWarning(Tr("Die Sicherungsdatei der Live-Aufzeichnung kann nicht mehr geschrieben werden (%s). Bei einem "
                    "Absturz ginge verloren, was ab jetzt kommt; speichern Sie die Aufzeichnung nach dem Stoppen."),
                 wxString::FromUTF8(m_liveJournal->Error()));
  }
  m_tickParts.journal = LiveTickParts::ThreadCpuMs() - journalFrom;
  const double decodeFrom = LiveTickParts::ThreadCpuMs();
  // The set decodes and appends, shows the live recording and tells the list and the curves
  // (their parts of the tick are counted where they follow the set).
  m_recordings.AddLiveSamples(samples);
  // Every sample passes through the readouts in turn; only the newest stays visible.
  if (!samples.empty() && m_recordings.IsLive()) {
    const Storage::Sample newest = m_recordings.back().GetLastSample();
    m_clockLcd->ShowElapsed(newest.time);
    m_flowLcd->SetText(wxString::Format("%.0f", newest.flow));
    m_pressureLcd->SetText(wxString::Format("%.1f", newest.pressure));
  }
  m_tickParts.decode = LiveTickParts::ThreadCpuMs() - decodeFrom - m_tickParts.list - m_tickParts.curves;
}

void DevicePanel::LiveTick() {
  if (!m_recordings.IsLive()) return;
  std::vector<LoggerSample> samples;
  m_tickParts = {};
  const double transferFrom = LiveTickParts::ThreadCpuMs();
  const LoggerOutcome outcome = m_logger.LiveTick(samples);
  m_tickParts.transfer = LiveTickParts::ThreadCpuMs() - transferFrom;
  // A tick inside another of this window's operations waits for the next one.
  if (outcome.code == LoggerOutcome::BusyHere) return;
  if (!outcome.ok()) {
    wxLogError("%s", Tr("USB Connection Lost: STOP operation immediately and Restart Flowmeter AND software"));
    StopLive();
    return;
  }
  AddLiveSamples(samples);
}

void DevicePanel::StopLive() {
  m_liveTimer.Stop();
  // Samples the logger took since the last tick are not recorded.
  const bool wasLive = m_logger.IsLive();
  const LoggerOutcome outcome = m_logger.StopLive(nullptr);
  if (m_recordings.IsLive()) m_recordings.StopLive();
  // The finished recording's journal stays until a work file holds the recording.
  if (m_liveJournal) {
    m_liveJournal->Sync();
    m_keptJournals.push_back(std::move(m_liveJournal));
  }
  if (wasLive && !outcome.ok()) {
    wxLogError("%s", Tr("USB Fehler: (Logging Fehlgeschlagen) Corvane ausschalten und Software neustarten"));
    return;
  }
}

void DevicePanel::StopLiveAtEnd() {
  if (!m_logger.IsLive()) return;
  m_liveTimer.Stop();
  std::vector<LoggerSample> last;
  m_logger.StopLive(&last);
  if (m_liveJournal) {
    m_liveJournal->Append(last);  // the window has no time left to show them; the journal keeps them
    m_liveJournal->Sync();
  }
}

void DevicePanel::DropKeptJournals() {
  for (std::unique_ptr<LiveJournal>& journal : m_keptJournals) journal->Remove();
  m_keptJournals.clear();
}

void DevicePanel::OfferLeftJournals(const std::string& folder) {
  std::vector<std::unique_ptr<LiveJournal>> left = LiveJournal::AdoptLeftBehind(folder);
  if (left.empty()) return;
  std::vector<Storage> recordings;
  std::vector<std::unique_ptr<LiveJournal>> readable;
  wxString list;
  for (std::unique_ptr<LiveJournal>& journal : left) {
    JournalContents contents;
    std::string message;
    if (!journal->Read(contents, message)) {
      wxLogWarning(Tr("Die Sicherungsdatei %s ist nicht lesbar (%s); sie bleibt erhalten."),
                   wxString::FromUTF8(journal->Path()), wxString::FromUTF8(message));
      continue;
    }
    list +=
        wxString::Format(Tr("Live-Aufzeichnung vom %s: %d Messwerte (%s)"), wxString::FromUTF8(contents.header.stamp),
                         contents.recording.GetSampleCount(), wxString::FromUTF8(contents.header.program)) +
        "\n";
    recordings.push_back(std::move(contents.recording));
    readable.push_back(std::move(journal));
  }
  if (readable.empty()) return;
  wxMessageDialog ask(DialogParent(),
                      Tr("Das Programm wurde beendet, bevor diese Aufzeichnungen gespeichert waren:") + "\n\n" + list +
                          "\n" +
                          Tr("Wiederherstellen fügt sie der Liste hinzu (noch nicht gespeichert). Verwerfen löscht "
                             "sie endgültig. Später fragt beim nächsten Start wieder."),
                      Tr("Nicht gespeicherte Live-Aufzeichnung"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
  ask.SetYesNoCancelLabels(Tr("Wiederherstellen"), Tr("Verwerfen"), Tr("Später"));
  switch (ask.ShowModal()) {
    case wxID_YES: {
      const int first = static_cast<int>(m_recordings.size());
      for (Storage& rec : recordings) m_recordings.Append(std::move(rec));
      for (std::unique_ptr<LiveJournal>& journal : readable) m_keptJournals.push_back(std::move(journal));
      m_recordings.Show(first);  // the first one back is on show, as a live recording was
      break;
    }
    case wxID_NO:
      for (std::unique_ptr<LiveJournal>& journal : readable) journal->Remove();
      break;
    default:
      break;  // released: the next start asks again
  }
}

void DevicePanel::StatusTick() {
  MemoryStatusView view;
  const LoggerOutcome outcome = m_logger.ReadStatus(view);
  // A tick that falls inside another logger operation (the download's progress window lets
  // timers run) is skipped: the logger is in use and the displays keep what they show.
  if (outcome.code == LoggerOutcome::BusyHere) return;
  // Nobody should take the demo's recordings for real measurements.
  if (wxFrame* frame = StatusFrame())
    frame->SetStatusText(outcome.ok() && m_logger.IsDemoLogger() ? Tr("Demo-Logger") : wxString(), 2);
  if (outcome.code == LoggerOutcome::BusyElsewhere) {
    // Another program reads the logger: its status is theirs to ask for now.
    m_statusText->SetLabel(wxString::FromUTF8(BusyStatusText(outcome.holder)));
    return;
  }
  m_statusText->UnsetToolTip();
  if (!outcome.ok()) {
    m_memoryGauge->SetValue(0);
    m_batteryGauge->SetValue(0);
    // Empty on the window's face: the dark trough of the start would read as a full battery.
    SetGaugeColours(m_batteryGauge, wxColour(255, 0, 0), vrxWindowFace());
    if (outcome.code == LoggerOutcome::NotFound) {
      m_statusText->SetLabel(Tr("Kein Logger angeschlossen"));
      m_statusText->SetToolTip(
          Tr("Den Logger mit dem USB-Kabel anschließen: er wird nach wenigen Sekunden von selbst gefunden."));
      return;
    }
    if (outcome.code != LoggerOutcome::NoPermission) {
      m_statusText->SetLabel(" ");
      return;
    }
    // Tell once why a logger that is plugged in does not answer; the status line keeps
    // saying it while it lasts.
    m_statusText->SetLabel(AccessHintShort());
    if (!m_accessHintShown) {
      m_accessHintShown = true;
      wxLogWarning("%s", AccessHintLong());
    }
    return;
  }
  m_statusText->SetLabel(wxString::FromUTF8(view.text));
  m_memoryGauge->SetValue(view.memoryGauge);
  m_batteryGauge->SetValue(view.batteryLevel);
  wxColour bar(0, 255, 0);
  if (view.batteryBar == MemoryStatusView::Bar::Orange) bar = wxColour(240, 160, 0);
  if (view.batteryBar == MemoryStatusView::Bar::Red) bar = wxColour(255, 0, 0);
  SetGaugeColours(m_batteryGauge, bar, vrxWindowFace());
}

// Erasing on its own, from the menu: the user asks for everything on the logger to go.
void DevicePanel::EraseMemory() {
  wxMessageDialog ask(DialogParent(), Tr("Wählen Sie 'OK' um alle gespeicherten Daten auf dem Gerät zu löschen"),
                      Tr("Achtung: Daten werden gelöscht"), wxOK | wxCANCEL);
  if (ask.ShowModal() != wxID_OK) return;
  const LoggerOutcome outcome = m_logger.Erase();
  if (!outcome.ok())
    ReportLoggerFailure(outcome);
  else if (wxFrame* frame = StatusFrame())
    ConfirmInStatusLine(frame, Tr("Loggerspeicher gelöscht"));
}

void DevicePanel::ReportLoggerFailure(const LoggerOutcome& outcome) {
  switch (outcome.code) {
    case LoggerOutcome::Ok:
    case LoggerOutcome::Cancelled:
      return;
    case LoggerOutcome::NoPermission:
      wxLogError("%s", AccessHintLong());
      return;
    case LoggerOutcome::BusyElsewhere:
      wxLogError("%s", wxString::FromUTF8(BusyText(outcome.holder)));
      return;
    case LoggerOutcome::BusyHere:
      wxLogError("%s", Tr("Der Logger ist gerade mit einem anderen Vorgang beschäftigt"));
      return;
    case LoggerOutcome::Changed:
      wxLogError("%s", wxString::FromUTF8(ChangedText(outcome.recordings)));
      return;
    case LoggerOutcome::BadMemory:
    case LoggerOutcome::LockFailed:
      wxLogError("%s", wxString::FromUTF8(outcome.detail));
      return;
    case LoggerOutcome::NotFound:
    case LoggerOutcome::Failed:
    case LoggerOutcome::NeedsConfirmation:
    case LoggerOutcome::Refused:
      break;
  }
  wxLogError("%s", wxString::FromUTF8(ReadFailureText(outcome.errorCode)));
}
