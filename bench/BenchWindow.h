// The main window for benchmarks: shown, with a settings directory of its own, and its status
// timer stopped, so only what a benchmark does talks to the simulated logger.
#pragma once

#include <wx/string.h>

#include "BenchSupport.h"
#include "app/MainFrame.h"

namespace bench {

// The settings folder of this run, removed with what the window wrote there when the
// program ends.
inline const wxString& SettingsFolder() {
  static const TempFolder folder;
  static const wxString path = wxString::FromUTF8(folder.path);
  return path;
}

inline MainFrame* OpenMainFrame() {
  const wxString dir = SettingsFolder();
  auto* frame = new MainFrame("bench", wxDefaultPosition, wxSize(1200, 800), dir);
  frame->Show();
  frame->Device().StatusTimer().Stop();
  return frame;
}

}  // namespace bench
