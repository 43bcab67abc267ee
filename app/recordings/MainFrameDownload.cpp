// Downloading every recording from the logger's memory into the recording set, then saving
// and erasing, through the one sequence vrx-cli runs as well.
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <memory>

#include "app/MainFrame.h"
#include "app/ProgressWindow.h"
#include "app/StatusConfirmation.h"
#include "i18n/Tr.h"
#include "session/DownloadFlow.h"
#include "session/LoggerSession.h"

namespace {

// The window's side of the sequence: a progress window, the save question with the file
// dialog, the erase question.
class WindowDownloadUi : public DownloadFlowUi {
 public:
  explicit WindowDownloadUi(MainFrame& frame) : m_frame(frame), m_start(std::chrono::steady_clock::now()) {}

  // The progress window shows only once the download has run for a moment, as desktop
  // programs do: a short one ends before the window would cost more than the reads. Once
  // shown it yields to the event loop, so timers run: the logger session refuses their logger
  // requests until the download is over, and the window keeps clicks and keys from the main
  // window, so no command changes the set in the middle.
  bool Progress(uint64_t done, uint64_t total) override {
    const auto now = std::chrono::steady_clock::now();
    if (!m_progress) {
      if (now - m_start < std::chrono::milliseconds(m_frame.ProgressDelayMs())) return true;
      m_progress = std::make_unique<ProgressShown>(m_frame.Progress(), TrC("progress window", "Laden"),
                                                   Tr("Daten werden vom VRX-Speicher gelesen, einen Moment bitte…"));
    } else if (now - m_lastPulse < std::chrono::milliseconds(250) && done < total) {
      return true;  // a person sees no more than a few pulses a second; each costs a round of events
    }
    m_lastPulse = now;
    return m_progress->Pulse();
  }

  // A failure is reported with the progress window gone; after a success it stays open
  // through the questions that follow.
  void ReadEnded(bool ok) override {
    if (!ok)
      m_progress.reset();
    else if (m_progress)
      m_progress->WorkEnded();
  }

  void Downloaded(std::vector<Storage> recordings, const SettingsBlock&) override {
    // The recordings no longer belong to a work file: saving asks for a name.
    m_frame.Recordings().Replace(std::move(recordings), std::string(), false);
  }

  bool Save() override {
    if (wxMessageBox(Tr("Save files to computer drive?"), Tr("Save new data?"), wxYES_NO | wxICON_INFORMATION, nullptr) ==
        wxYES)
      m_frame.OnSaveWorkFileAs();
    return m_frame.Recordings().IsSaved();
  }

  bool AskErase() override {
    wxMessageDialog ask(&m_frame, Tr("Wählen Sie 'OK' um alle gespeicherten Daten auf dem Gerät zu löschen"),
                        Tr("Achtung: Daten werden gelöscht"), wxOK | wxCANCEL);
    return ask.ShowModal() == wxID_OK;
  }

  void Failed(Step, const LoggerOutcome& outcome) override { m_frame.Device().ReportLoggerFailure(outcome); }

  void Erased() override { ConfirmInStatusLine(&m_frame, Tr("Loggerspeicher gelöscht")); }

 private:
  MainFrame& m_frame;
  std::unique_ptr<ProgressShown> m_progress;
  std::chrono::steady_clock::time_point m_start, m_lastPulse;
};

}  // namespace

void MainFrame::OnDownload(wxCommandEvent&) {
  // Live reading appends to the last record; the set is not replaced under it.
  if (IsLive() || !ConfirmDropRecordings()) return;
  WindowDownloadUi ui(*this);
  RunDownloadFlow(*m_logger, ui);
}
