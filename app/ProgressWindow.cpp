#include "app/ProgressWindow.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

// Lets one round of events in: drawing, and input, which under the block reaches only the
// progress window.
void LetEventsIn() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

}  // namespace

ProgressWindow::ProgressWindow(wxWindow* owner)
    : wxDialog(owner, wxID_ANY, wxEmptyString), m_waitCursor(wxCURSOR_WATCH) {
  SetName("progress");
  // The toolkit's own face under the widgets, drawn by the toolkit: each pulse redraws the
  // bar, and a background of ours would cost a drawing context on every one.
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  m_message = new wxStaticText(this, wxID_ANY, wxEmptyString);
  m_bar = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, -1), wxGA_HORIZONTAL);
  m_cancel = new wxButton(this, wxID_CANCEL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_message, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(m_cancel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
  SetSizerAndFit(sizer);
  Bind(wxEVT_BUTTON, &ProgressWindow::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &ProgressWindow::OnClose, this);
#ifdef __WXGTK__
  // The native window now, while nobody waits, not at the first showing.
  gtk_widget_realize(GTK_WIDGET(GetHandle()));
#endif
}

ProgressWindow::~ProgressWindow() {
  if (m_running) Block(false);
}

void ProgressWindow::Begin(const wxString& title, const wxString& message) {
  m_cancelled = false;
  m_cancel->Enable();
  m_bar->SetValue(0);
  if (GetTitle() != title) SetTitle(title);
  if (m_message->GetLabel() != message) {
    m_message->SetLabel(message);
    GetSizer()->Fit(this);
    CentreOnScreen();  // where a progress window of no window of its own goes
  }
  m_busy = std::make_unique<wxBusyCursor>(&m_waitCursor);
  m_loop = std::make_unique<wxEventLoopGuarantor>();
  // The block first: showing sends events, and input let in with them would reach the others.
  Block(true);
  Show();
#ifdef __WXGTK__
  // On screen now, not when the toolkit next talks to the display: the work may go on a while.
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(GetHandle())));
#endif
  m_running = true;
}

bool ProgressWindow::Pulse() {
  m_bar->Pulse();
  LetEventsIn();
  return !m_cancelled;
}

void ProgressWindow::End() {
  if (!m_running) return;
  m_running = false;
  m_busy.reset();
  // Hidden first, the block kept: what the window uncovers and what the work changed in the
  // main window are drawn in one go, and input that came while the window was open is spent
  // here, under the block, rather than on the main window once the window is gone.
  Hide();
#ifdef __WXGTK__
  gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(GetHandle())));  // the uncovering comes in now
#endif
  LetEventsIn();
  Block(false);
  m_loop.reset();
}

void ProgressWindow::Block(bool on) {
#ifdef __WXGTK__
  // GTK's grab, as a modal window holds it, but our own: hiding a modal window ends its grab,
  // and the block outlasts the window on screen (see End).
  GtkWidget* widget = GTK_WIDGET(GetHandle());
  if (on && !gtk_widget_has_grab(widget))
    gtk_grab_add(widget);
  else if (!on && gtk_widget_has_grab(widget))
    gtk_grab_remove(widget);
#else
  if (on)
    m_disabler = std::make_unique<wxWindowDisabler>(this);
  else
    m_disabler.reset();
#endif
}

void ProgressWindow::OnCancel(wxCommandEvent&) { Cancel(); }

void ProgressWindow::OnClose(wxCloseEvent& event) {
  // The close box cancels the work.
  if (m_running) {
    if (event.CanVeto()) event.Veto();
    Cancel();
    return;
  }
  // Idle, it stays hidden, kept for the next piece of work and deleted with its owner. The one
  // close it gets then comes as its owner goes: the toolkit asks every other window to close
  // while it walks its list of them, and Destroy() would delete this one at once (its parent is
  // being deleted), taking the list's node from under that walk.
}

void ProgressWindow::Cancel() {
  m_cancelled = true;
  m_cancel->Disable();
}
