#include "app/Application.h"

#include <wx/display.h>

#include <cstdio>

#ifdef __WXGTK__
#include <pango/pangocairo.h>
#endif

#include "app/CommandLine.h"
#include "app/DialogLog.h"
#include "app/MainFrame.h"
#include "app/Termination.h"
#include "app/Translations.h"
#include "i18n/Tr.h"
#include "resources/Pictures.h"
#include "session/LoggerSession.h"

wxIMPLEMENT_APP_NO_MAIN(Application);

namespace {

std::string g_startFile;  // the work file named on the command line

// The window fits itself to the smallest size that holds every control; opening at that size
// squeezes the plot and the list. It opens roomier, as far as the screen allows.
void OpenRoomy(wxFrame& frame) {
  wxSize size(1100, 760);
  const int display = wxDisplay::GetFromWindow(&frame);
  size.DecTo(wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().GetSize());
  size.IncTo(frame.GetSize());
  frame.SetSize(size);
}

}  // namespace

bool Application::OnInit() {
#ifdef __WXGTK__
  // Pango's font map reads fontconfig's configuration and caches on a thread of its own (some
  // milliseconds). Made now, that runs while GTK loads its theme for the main window, rather
  // than holding up the first text the window measures. Not earlier: without a session bus,
  // GTK's start forks to launch one, and a child forked while that thread holds a lock hangs.
  pango_cairo_font_map_get_default();
#endif
  InitTranslations();
  delete wxLog::SetActiveTarget(new DialogLog);
  auto* frame = new MainFrame(Tr("Unbennant"), wxDefaultPosition, wxSize(440, 440));
  // A signal stops live reading at once, whatever question is up; a lost display still
  // leaves the logger out of live mode and the journal on disk.
  InstallTerminationHandler([frame] {
    if (frame->Logger().IsLive()) frame->Device().StopLive();
  });
  InstallDisplayLossHandler([frame] { frame->Device().StopLiveAtEnd(); });
  frame->SetIcons(vrxWindowIcons());
  OpenRoomy(*frame);
  frame->Show(true);
  SetTopWindow(frame);
  // `vrx FILE.kdl` (a file manager's double click) opens the file once the window is up.
  if (!g_startFile.empty()) {
    const wxString path(g_startFile.c_str(), *wxConvFileName);
    frame->CallAfter([frame, path] { frame->OpenWorkFileFrom(path); });
  }
  // Live recordings a crash left unsaved are offered back, never dropped without a word.
  frame->CallAfter([frame] { frame->Device().OfferLeftJournals(); });
  return true;
}

// The options are answered before the toolkit starts: `vrx --help` prints its text and ends,
// also where there is no display.
int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "vrx: %s\nTry 'vrx --help' for more information.\n", line.error.c_str());
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  g_startFile = line.file;
  return wxEntry(argc, argv);
}
