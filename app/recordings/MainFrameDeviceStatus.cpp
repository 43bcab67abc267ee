// The logger's memory and battery status in the main window, and erasing its memory.
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "app/GaugeColours.h"
#include "app/MainFrame.h"
#include "app/StatusConfirmation.h"
#include "resources/Theme.h"
#include "session/LoggerSession.h"
#include "session/SessionText.h"
#include "i18n/Tr.h"
#include "recordings/MemoryStatus.h"

namespace {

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

void MainFrame::OnMemoryStatusTimer(wxTimerEvent&) {
  MemoryStatusView view;
  const LoggerOutcome outcome = m_logger->ReadStatus(view);
  // A tick that falls inside another logger operation (the download's progress window lets
  // timers run) is skipped: the logger is in use and the displays keep what they show.
  if (outcome.code == LoggerOutcome::BusyHere) return;
  // Nobody should take the demo's recordings for real measurements.
  SetStatusText(outcome.ok() && m_logger->IsDemoLogger() ? Tr("Demo-Logger") : wxString(), 2);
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

void MainFrame::OnClearMemoryCommand(wxCommandEvent&) { OnClearMemory(); }

// Erasing on its own, from the menu: the user asks for everything on the logger to go.
void MainFrame::OnClearMemory() {
  wxMessageDialog ask(this, Tr("Wählen Sie 'OK' um alle gespeicherten Daten auf dem Gerät zu löschen"),
                      Tr("Achtung: Daten werden gelöscht"), wxOK | wxCANCEL);
  if (ask.ShowModal() != wxID_OK) return;
  const LoggerOutcome outcome = m_logger->Erase();
  if (!outcome.ok())
    ReportLoggerFailure(outcome);
  else
    ConfirmInStatusLine(this, Tr("Loggerspeicher gelöscht"));
}

void MainFrame::ReportLoggerFailure(const LoggerOutcome& outcome) {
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
