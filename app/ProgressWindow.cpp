#include "app/ProgressWindow.h"

#include <wx/evtloop.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

ProgressWindow::ProgressWindow(const wxString& title, const wxString& message)
    : wxGenericProgressDialog(title, message, 100, nullptr, wxPD_AUTO_HIDE | wxPD_CAN_ABORT),
      m_busy(std::make_unique<wxBusyCursor>()) {
  for (wxWindow* child : GetChildren())
    if (auto* bar = dynamic_cast<wxGauge*>(child)) m_bar = bar;
  // Shown already, so the grab starts now, before the first pulse lets input in.
#ifdef __WXGTK__
  gtk_window_set_modal(GTK_WINDOW(GetHandle()), TRUE);
#else
  m_disabler = std::make_unique<wxWindowDisabler>(this);
#endif
}

bool ProgressWindow::Pulse(const wxString& newmsg, bool* skip) {
  if (!newmsg.empty() || skip || !m_bar) return wxGenericProgressDialog::Pulse(newmsg, skip);
  m_bar->Pulse();
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
  return !WasCancelled();
}

ProgressWindow::~ProgressWindow() {
  // wx's own updates (the first showing, a new message) let only drawing through at their end
  // and put the input they met back in the queue: that input is spent here, under the grab,
  // rather than on the main window later.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
#ifdef __WXGTK__
  gtk_window_set_modal(GTK_WINDOW(GetHandle()), FALSE);
#endif
}
