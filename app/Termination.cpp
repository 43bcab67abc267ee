#include "app/Termination.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include <csignal>
#include <utility>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

// GLib delivers the signal through its own pipe to the default main context, which every
// loop runs: the main loop, wx's modal loops and GTK's own (gtk_dialog_run in message boxes and
// the print dialog). wx's signal handling is seen by its main loop only, so a signal that came
// while a dialog was up waited for that dialog to be answered.

namespace {

int g_signals = 0;   // signals received so far
std::function<void()> g_firstSignal;
guint g_closer = 0;  // the timeout source that ends dialogs and closes; 0 while none runs

// Ends the innermost modal dialog, as Cancel would; false when none is open.
bool EndOneModalDialog() {
  // wx's own dialogs, the newest first: ending an outer wx modal loop while an inner one runs
  // would end the inner one instead.
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
    auto* dialog = dynamic_cast<wxDialog*>(*it);
    if (dialog && dialog->IsModal() && !dialog->IsBeingDeleted()) {
      dialog->EndModal(wxID_CANCEL);
      return true;
    }
  }
  // GTK's own modal dialogs (message boxes, the print dialog): each runs a loop of its own, so
  // all of them can be answered at once.
  bool ended = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* widget = GTK_WIDGET(w->data);
    if (GTK_IS_DIALOG(widget) && gtk_window_get_modal(GTK_WINDOW(widget)) && gtk_widget_get_visible(widget)) {
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
      ended = true;
    }
  }
  g_list_free(windows);
  return ended;
}

// Runs from whichever loop is active. The window is closed only from the main loop with no
// dialog open and no operation yielding inside a handler (a download), so nothing still on
// the stack uses it afterwards.
gboolean CloseStep(gpointer) {
  if (EndOneModalDialog()) return G_SOURCE_CONTINUE;
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (!wxTheApp || active != wxTheApp->GetMainLoop() || (active && active->IsYielding())) return G_SOURCE_CONTINUE;
  g_closer = 0;
  const bool force = g_signals > 1;
  if (wxWindow* top = wxTheApp->GetTopWindow()) top->Close(force);
  return G_SOURCE_REMOVE;
}

gboolean OnSignal(gpointer) {
  if (++g_signals == 1 && g_firstSignal) g_firstSignal();
  // A second signal while the first one's close question is up ends that question too (the
  // first step runs inside it and waits for it), then closes without asking.
  if (g_closer == 0) g_closer = g_timeout_add(20, CloseStep, nullptr);
  return G_SOURCE_CONTINUE;
}

#ifdef GDK_WINDOWING_X11
std::function<void()> g_lastWords;
XIOErrorHandler g_toolkitIoHandler = nullptr;

// GDK's own handler ends the process with _exit, past every destructor and atexit handler.
int OnDisplayLost(Display* display) {
  if (g_lastWords) std::exchange(g_lastWords, {})();
  return g_toolkitIoHandler ? g_toolkitIoHandler(display) : 1;
}
#endif

}  // namespace

void InstallTerminationHandler(std::function<void()> firstSignal) {
  g_firstSignal = std::move(firstSignal);
  g_unix_signal_add(SIGTERM, OnSignal, nullptr);
  g_unix_signal_add(SIGINT, OnSignal, nullptr);
  g_unix_signal_add(SIGHUP, OnSignal, nullptr);
}

void InstallDisplayLossHandler(std::function<void()> lastWords) {
#ifdef GDK_WINDOWING_X11
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
  g_lastWords = std::move(lastWords);
  g_toolkitIoHandler = XSetIOErrorHandler(OnDisplayLost);
#else
  (void)lastWords;
#endif
}
