// A progress window for work that runs on the main thread and lets events in at its pulses.
#pragma once

#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <memory>

class wxButton;
class wxGauge;
class wxStaticText;

// Built once, hidden, and shown for each piece of work: building its widgets costs the
// toolkit more than showing them, and a download should not pay for it every time. The main
// window builds its own when it is first idle (see MainFrame::Progress) and owns it, so it goes
// with the main window and stays in front of it; it shows in the middle of the screen.
//
// While it is open the program's other windows take no clicks, keys or menu shortcuts, as
// under a modal dialog, yet they stay enabled: on GTK, greying a window restyles and repaints
// every widget in it, and again when it comes back, which costs more than the work shown.
// GTK's grab (what a modal dialog holds) sends their input here instead, where it does
// nothing; the busy pointer over them says why.
class ProgressWindow : public wxDialog {
 public:
  explicit ProgressWindow(wxWindow* owner);
  ~ProgressWindow() override;

  // Shows the window with this title and message over the work about to run.
  void Begin(const wxString& title, const wxString& message);
  // Moves the bar and lets one round of events in (drawing, and the Cancel button's click).
  // False once Cancel was pressed (or the window's close box, or Escape).
  bool Pulse();
  // The work is over: the pointer is the usual one again. The window itself, and the block on
  // the others, stay until End() (questions about the result may follow).
  void WorkEnded() { m_busy.reset(); }
  // Hides the window and lets the others take input again. Input that came while it was open
  // is spent first, under the block, rather than on the main window later.
  void End();

  // A hidden progress window keeps nobody from quitting.
  bool ShouldPreventAppExit() const override { return false; }

 private:
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void Cancel();
  void Block(bool on);

  wxStaticText* m_message = nullptr;
  wxGauge* m_bar = nullptr;
  wxButton* m_cancel = nullptr;
  wxCursor m_waitCursor;  // made once: the stock one is made afresh for every busy spell
  std::unique_ptr<wxBusyCursor> m_busy;
  // An event loop to yield to while shown, made for the time if none runs (before the main
  // loop starts, and in programs that run none).
  std::unique_ptr<wxEventLoopGuarantor> m_loop;
  bool m_cancelled = false;
  bool m_running = false;
#ifndef __WXGTK__
  std::unique_ptr<wxWindowDisabler> m_disabler;  // no grab to use: the others are disabled
#endif
};

// Shows a progress window for as long as it lives, and hides it at the end.
class ProgressShown {
 public:
  ProgressShown(ProgressWindow& window, const wxString& title, const wxString& message) : m_window(&window) {
    window.Begin(title, message);
  }
  ~ProgressShown() {
    if (m_window) m_window->End();
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;
  // As the window's own; a window that went (with its main window) counts as cancelled.
  bool Pulse() { return m_window && m_window->Pulse(); }
  void WorkEnded() {
    if (m_window) m_window->WorkEnded();
  }

 private:
  wxWeakRef<ProgressWindow> m_window;  // gone with its main window, shown or not
};
