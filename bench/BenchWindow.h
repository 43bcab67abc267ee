// The main window for benchmarks: shown, with a settings directory of its own, and its status
// timer stopped, so only what a benchmark does talks to the simulated logger.
#pragma once

#include <wx/filefn.h>
#include <wx/filename.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/MainFrame.h"

namespace bench {

// The settings folder of this run, removed with what the window wrote there when the
// program ends.
inline const wxString& SettingsFolder() {
  struct Folder {
    wxString path = [] {
      const wxString dir = wxFileName::CreateTempFileName("vrx-bench");
      wxRemoveFile(dir);
      wxFileName::Mkdir(dir);
      return dir;
    }();
    std::string native = std::string(path.fn_str());
    // By the C++ library: wx may be shut down by then.
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(native, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline MainFrame* OpenMainFrame() {
  const wxString dir = SettingsFolder();
  auto* frame = new MainFrame("bench", wxDefaultPosition, wxSize(1200, 800), dir);
  frame->Show();
  frame->m_statusTimer.Stop();
  return frame;
}

}  // namespace bench
