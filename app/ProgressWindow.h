// A progress window for work that runs on the main thread and lets events in at its pulses.
#pragma once

#include <wx/gauge.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>

// While it is open the program's other windows take no clicks, keys or menu shortcuts, as
// under a modal dialog, yet they stay enabled: on GTK, greying a window restyles and repaints
// every widget in it, and again when it comes back, which costs more than the work shown.
// GTK's grab (what a modal dialog holds) sends their input here instead, where it does
// nothing; the busy pointer over them says why. Pulse() returns false once Cancel was pressed.
class ProgressWindow : public wxGenericProgressDialog {
 public:
  ProgressWindow(const wxString& title, const wxString& message);
  ~ProgressWindow() override;

  // Moves the bar and lets one round of events in (drawing, and the Cancel button's click).
  // wx's own pulse lets in two, with a forced redraw of the window between them, for a bar
  // that moves the same; a new message still goes through wx's.
  bool Pulse(const wxString& newmsg = wxEmptyString, bool* skip = nullptr) override;

  // The work is over: the pointer is the usual one again. The window itself, and the block on
  // the others, stay until it is destroyed (questions about the result may follow).
  void WorkEnded() { m_busy.reset(); }

 private:
  std::unique_ptr<wxBusyCursor> m_busy;
  wxGauge* m_bar = nullptr;
#ifndef __WXGTK__
  std::unique_ptr<wxWindowDisabler> m_disabler;  // no grab to use: the others are disabled
#endif
};
