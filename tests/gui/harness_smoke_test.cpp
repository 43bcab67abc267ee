// The harness itself: captured log messages, answered and unexpected dialogs.
#include "GuiHarness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

TEST(GuiHarness, CapturesErrorsAndAnswersDialogs) {
  // Clear first: LogCapture keeps everything logged since the last Clear, so messages from earlier
  // tests would change the count.
  guitest::LogCapture::Get().Clear();
  wxLogError("Lesen fehlgeschlagen Fehlercode: %d", 7);
  ASSERT_EQ(guitest::LogCapture::Get().Errors().size(), 1u);
  EXPECT_EQ(guitest::LogCapture::Get().Errors()[0], "Lesen fehlgeschlagen Fehlercode: 7");

  int answer = 0;
  // Without an expectation, the harness's safety net would fail the test and cancel the box; here
  // the expectation answers it with wxYES instead.
  wxTEST_DIALOG(answer = wxMessageBox("Frage?", "Titel", wxYES_NO),
                wxExpectModal<wxMessageDialog>(wxYES));
  EXPECT_EQ(answer, wxYES);

  wxTextEntryDialog dlg(nullptr, "Titel eingeben", "Titel", "alt");
  // The harness's own wxTextEntryDialog expectation types "neu" into the dialog and answers with
  // wxID_OK, its default button.
  wxTEST_DIALOG(dlg.ShowModal(), wxExpectModal<wxTextEntryDialog>("neu"));
  EXPECT_EQ(dlg.GetValue(), "neu");
}

TEST(GuiHarness, CapturesAWindowsPixels) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "t", wxPoint(0, 0), wxSize(200, 100));
  frame->SetBackgroundColour(wxColour(236, 233, 216));
  frame->Show();
  guitest::Pump();
  const wxImage shot = guitest::Capture(frame).ConvertToImage();
  // Capture copies exactly the client area, so the picture must match GetClientSize, not the
  // 200x100 outer size.
  ASSERT_EQ(shot.GetSize(), frame->GetClientSize());
  const wxPoint mid(shot.GetWidth() / 2, shot.GetHeight() / 2);
  EXPECT_EQ(wxColour(shot.GetRed(mid.x, mid.y), shot.GetGreen(mid.x, mid.y), shot.GetBlue(mid.x, mid.y)),
            wxColour(236, 233, 216));
  frame->Destroy();
  // A top-level window's Destroy only completes during idle processing, which Pump runs.
  guitest::Pump();
}
