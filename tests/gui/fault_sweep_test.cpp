// Faults at every step of the logger operations: each control transfer failed in turn, and
// the logger unplugged before each transfer. Every time the window must report with one of
// its own texts, keep what it had (or, live, every sample received), and work again once
// the fault is gone.
#include "RecordingsWindowSupport.h"
#include "settings/SettingsDialog.h"
#include "session/LoggerSession.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>

#include <cstdio>
#include <functional>

using namespace rectest;

namespace {

const char* const kReports[] = {
    "USB-Verbindung fehlgeschlagen",
    "Lesen fehlgeschlagen Fehlercode:",
    "Keine USB-Verbindung erkannt: USB Kabel erneut einstecken",
    "USB-Kommunikation ausgefallen",
    "USB Connection Lost: STOP operation immediately and Restart Flowmeter AND software",
    "USB Fehler: (Logging Fehlgeschlagen) Corvane ausschalten und Software neustarten",
};

bool IsKnownReport(const wxString& text) {
  for (const char* r : kReports)
    if (text.StartsWith(wxString::FromUTF8(r))) return true;
  return false;
}

class FaultSweep : public MainFrameTest {
 protected:
  enum class Fault { FailTransfer, Unplug };

  void SetUp() override {
    MainFrameTest::SetUp();
    Open();
    frame->Device().StatusTimer().Stop();
    ASSERT_TRUE(logger->LoadRecordings({LoggerRecording({2026, 3, 9, 8, 5, 30}, 300),
                                        LoggerRecording({2026, 3, 10, 14, 0, 0}, 40)}));
  }

  // Counts the transfers of one clean run of `op`.
  int TransfersOf(const std::function<void()>& op) {
    logger->ClearFaults();
    const uint64_t before = logger->TransferCount();
    op();
    return static_cast<int>(logger->TransferCount() - before);
  }

  // Injects the fault at transfer k of the next operation.
  void Inject(Fault fault, int k) {
    logger->ClearFaults();
    if (fault == Fault::FailTransfer) logger->FailTransfer(k);
    else logger->GoneAfter(k - 1);
  }

  // After a fault: the logger back (replugged if it was gone), ready for the next run.
  void Recover(Fault fault) {
    if (fault == Fault::Unplug) {
      bus->Replug(slot);
      logger->SetGone(false);
    }
    logger->ClearFaults();
  }

  void ExpectOnlyKnownReports() {
    for (const wxString& e : guitest::LogCapture::Get().Errors())
      EXPECT_TRUE(IsKnownReport(e)) << "unexpected report: " << e;
    guitest::LogCapture::Get().Clear();
  }

  int injected = 0;
};

}  // namespace

TEST_F(FaultSweep, Download) {
  const auto download = [&] {
    // Recordings of the last download are dropped unsaved; the new ones are not saved.
    wxTEST_DIALOG(Command(ID_DOWNLOAD), wxExpectModal<wxMessageDialog>(wxID_NO).Optional(),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
  };
  const int n = TransfersOf(download);
  ASSERT_GT(n, 5);
  ASSERT_EQ(frame->Recordings().size(), 2u);
  for (Fault fault : {Fault::FailTransfer, Fault::Unplug}) {
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(testing::Message() << (fault == Fault::Unplug ? "unplug" : "fail") << " at transfer " << k);
      frame->Recordings().Replace({MakeRecord("alt", "1/01/2026 0:00:00", 5)}, "", false);
      frame->List().Refresh();
      frame->Recordings().MarkSaved();
      Inject(fault, k);
      download();
      ++injected;
      // Either the download went through in full (a retried request recovered) or nothing
      // changed; never a part.
      if (frame->Recordings().size() == 2u) {
        EXPECT_EQ(frame->Recordings()[1].GetSampleCount(), 300);
        EXPECT_EQ(frame->Recordings()[0].GetSampleCount(), 40);
      } else {
        ASSERT_EQ(frame->Recordings().size(), 1u);
        EXPECT_EQ(frame->Recordings()[0].GetTitle(), "alt");
        EXPECT_TRUE(frame->Recordings().IsSaved());
        EXPECT_FALSE(guitest::LogCapture::Get().Errors().empty()) << "a failed download must say so";
      }
      ExpectOnlyKnownReports();
      Recover(fault);
      download();  // and again without the fault (a first open after a replug may fail once)
      if (frame->Recordings().size() != 2u) download();
      EXPECT_EQ(frame->Recordings().size(), 2u);
      guitest::LogCapture::Get().Clear();
    }
  }
  std::printf("download: %d faults injected\n", injected);
}

TEST_F(FaultSweep, LiveReading) {
  bus->Unplug(slot);
  sim::BlockParams p;
  p.rateWord = 0xF000;
  logger = std::make_shared<sim::SimLogger>(0x0403, p);
  slot = bus->Plug(logger);
  const auto tick = [&] {
    wxTimerEvent event(frame->Device().LiveTimer());
    frame->GetEventHandler()->ProcessEvent(event);
  };
  // Start, three ticks of two samples, stop.
  const auto session = [&] {
    Command(ID_LIVE_START);
    for (int i = 0; i < 3 && frame->Device().LiveTimer().IsRunning(); ++i) {
      logger->AdvanceMs(2000);
      tick();
    }
    if (ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled()) Command(ID_LIVE_STOP);
  };
  const int n = TransfersOf(session);
  ASSERT_GT(n, 6);
  frame->Recordings().Replace({}, "", false);
  for (Fault fault : {Fault::FailTransfer, Fault::Unplug}) {
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(testing::Message() << (fault == Fault::Unplug ? "unplug" : "fail") << " at transfer " << k);
      frame->Recordings().Replace({}, "", false);
      logger->ClearLog();
      Inject(fault, k);
      session();
      ++injected;
      ExpectOnlyKnownReports();
      // Back to idle, and every sample the logger handed over is in the recording.
      EXPECT_TRUE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_START)->IsEnabled());
      EXPECT_FALSE(ButtonOf<wxBitmapButton>(frame, ID_LIVE_STOP)->IsEnabled());
      EXPECT_FALSE(frame->Device().LiveTimer().IsRunning());
      uint64_t delivered = 0;
      for (const auto& t : logger->Log())
        if (t.request == 21 && t.result > 0 && !t.data.empty()) delivered += std::min<int>(t.data[0], 222) / 3;
      if (!frame->Recordings().empty()) {
        // The final discarded read after the stop is not recorded, by design.
        EXPECT_LE(static_cast<uint64_t>(frame->Recordings().back().GetSampleCount()), delivered);
        EXPECT_GE(static_cast<uint64_t>(frame->Recordings().back().GetSampleCount()) + 2, delivered);
      }
      Recover(fault);
      logger->ClearLog();
      frame->Recordings().Replace({}, "", false);
      session();
      if (frame->Recordings().empty()) session();
      ASSERT_EQ(frame->Recordings().size(), 1u);
      EXPECT_EQ(frame->Recordings()[0].GetSampleCount(), 6);
      guitest::LogCapture::Get().Clear();
      logger->ClearLog();
    }
  }
  std::printf("live reading: %d faults injected\n", injected);
}

TEST_F(FaultSweep, ClearMemory) {
  const auto clear = [&] {
    wxTEST_DIALOG(Command(ID_CLEAR_MEMORY), wxExpectModal<wxMessageDialog>(wxID_OK));
  };
  const int n = TransfersOf(clear);
  ASSERT_GE(n, 1);
  for (Fault fault : {Fault::FailTransfer, Fault::Unplug}) {
    for (int k = 1; k <= n + 1; ++k) {
      SCOPED_TRACE(k);
      logger->LoadRecordings({LoggerRecording({2026, 3, 9, 8, 5, 30}, 10)});
      Inject(fault, k);
      clear();
      ++injected;
      ExpectOnlyKnownReports();
      Recover(fault);
      clear();
      if (logger->BlockWord(2) != 0) clear();
      EXPECT_EQ(logger->BlockWord(2), 0) << "clearing works again";
      guitest::LogCapture::Get().Clear();
    }
  }
  std::printf("clear memory: %d faults injected\n", injected);
}

namespace {
// Sends the dialog's clock and thresholds as if they had been edited.
void SendEdited(SettingsDialog& dlg) {
  if (!dlg.IsLoaded()) return;  // a dialog that could not read the logger sends nothing
  dlg.m_timeChanged = true;
  dlg.m_thresholdsChanged = true;
  wxCommandEvent send(wxEVT_BUTTON, dlg.m_downloadButton->GetId());
  send.SetEventObject(dlg.m_downloadButton);
  wxTEST_DIALOG(dlg.GetEventHandler()->ProcessEvent(send), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
}
}  // namespace

TEST_F(FaultSweep, SettingsDialog) {
  // Opening reads the logger; sending writes the edited parts. Each transfer fails in turn.
  const auto openAndSend = [&] {
    SettingsDialog dlg(frame, frame->Logger());
    SendEdited(dlg);
  };
  const int n = TransfersOf(openAndSend);
  ASSERT_GE(n, 3);
  for (Fault fault : {Fault::FailTransfer, Fault::Unplug}) {
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      Inject(fault, k);
      openAndSend();
      ++injected;
      guitest::LogCapture::Get().Clear();
      Recover(fault);
      SettingsDialog again(frame, frame->Logger());
      if (!again.IsLoaded()) {
        SettingsDialog third(frame, frame->Logger());
        EXPECT_TRUE(third.IsLoaded());
      }
    }
  }
  std::printf("settings dialog: %d faults injected\n", injected);
}
