// Live reading: the logger samples continuously, each tick fetches what it took since the
// last one, shows the newest values and appends everything to the live recording.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/wxVellButton.h"
#include "device/LiveBlock.h"
#include "device/LoggerInfo.h"
#include "device/SettingsBlock.h"
#include "session/LoggerSession.h"
#include "i18n/Tr.h"
#include "live/kwxLCDDisplay.h"
#include "recordings/LiveRecording.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <ctime>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace {
constexpr int LIVE_MIN_INTERVAL_MS = 1000;
}

void MainFrame::EnableSetChanges(bool on) {
  m_downloadButton->Enable(on);
  m_settingsButton->Enable(on);
  m_openButton->Enable(on);
  if (wxMenuBar* bar = GetMenuBar()) bar->Enable(ID_OPEN, on);
  // Back on, "Löschen" follows the recording on show again.
  m_removeButton->Enable(on && m_recordings.Shown() >= 0);
}

void MainFrame::OnLiveStart(wxCommandEvent&) {
  if (IsLive()) return;
  m_elapsedSeconds = 0;
  // The session keeps the logger for this program until live reading stops: another
  // program that tries meanwhile is told who has it, and nobody's samples are split.
  SettingsBlock block;
  const LoggerOutcome outcome = m_logger->StartLive(block);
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
  m_startButton->Enable(false);
  m_stopButton->Enable(true);
  EnableSetChanges(false);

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

void MainFrame::AddLiveSamples(const std::vector<LoggerSample>& samples) {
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
  if (!samples.empty() && IsLive()) {
    const Storage::Sample newest = m_recordings.back().GetLastSample();
    m_elapsedSeconds = newest.time;
    m_clockLcd->ShowElapsed(newest.time);
    m_flowLcd->SetText(wxString::Format("%.0f", newest.flow));
    m_pressureLcd->SetText(wxString::Format("%.1f", newest.pressure));
  }
  m_tickParts.decode = LiveTickParts::ThreadCpuMs() - decodeFrom - m_tickParts.list - m_tickParts.curves;
}

void MainFrame::OnLiveTimer(wxTimerEvent&) {
  if (!IsLive()) return;
  std::vector<LoggerSample> samples;
  m_tickParts = {};
  const double transferFrom = LiveTickParts::ThreadCpuMs();
  const LoggerOutcome outcome = m_logger->LiveTick(samples);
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

void MainFrame::OnLiveStop(wxCommandEvent&) { StopLive(); }

void MainFrame::StopLive() {
  m_startButton->Enable(true);
  m_stopButton->Enable(false);
  m_liveTimer.Stop();
  // Samples the logger took since the last tick are not recorded.
  const bool wasLive = m_logger->IsLive();
  const LoggerOutcome outcome = m_logger->StopLive(nullptr);
  if (IsLive()) {
    m_recordings.StopLive();
    EnableSetChanges(true);
  }
  // The finished recording's journal stays until a work file holds the recording.
  if (m_liveJournal) {
    m_liveJournal->Sync();
    m_keptJournals.push_back(std::move(m_liveJournal));
  }
  if (wasLive && !outcome.ok()) {
    wxLogError("%s", Tr("USB Fehler: (Logging Fehlgeschlagen) Corvane ausschalten und Software neustarten"));
    return;
  }
  RefreshRecordingList();
}

void MainFrame::StopLiveAtEnd() {
  if (!m_logger->IsLive()) return;
  m_liveTimer.Stop();
  std::vector<LoggerSample> last;
  m_logger->StopLive(&last);
  if (m_liveJournal) {
    m_liveJournal->Append(last);  // the window has no time left to show them; the journal keeps them
    m_liveJournal->Sync();
  }
}

void MainFrame::DropKeptJournals() {
  for (std::unique_ptr<LiveJournal>& journal : m_keptJournals) journal->Remove();
  m_keptJournals.clear();
}

void MainFrame::OfferLeftJournals(const std::string& folder) {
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
    list += wxString::Format(Tr("Live-Aufzeichnung vom %s: %d Messwerte (%s)"),
                             wxString::FromUTF8(contents.header.stamp), contents.recording.GetSampleCount(),
                             wxString::FromUTF8(contents.header.program)) +
            "\n";
    recordings.push_back(std::move(contents.recording));
    readable.push_back(std::move(journal));
  }
  if (readable.empty()) return;
  wxMessageDialog ask(this,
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
      RefreshRecordingList();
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
