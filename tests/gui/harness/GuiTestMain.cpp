#include "GuiHarness.h"
#include "HangWatch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace guitest {

LogCapture& LogCapture::Get() {
  static LogCapture* capture = new LogCapture;  // owned by wxLog once made active
  return *capture;
}

std::vector<wxString> LogCapture::Errors() const {
  std::vector<wxString> out;
  for (const auto& e : m_entries)
    if (e.level == wxLOG_Error) out.push_back(e.text);
  return out;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) {
  m_entries.push_back({level, msg});
}

void Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    wxYield();
  }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
  while (!done()) {
    if (wxGetLocalTimeMillis() > end) return false;
    Pump(1);
    wxMilliSleep(10);
  }
  return true;
}

wxBitmap Capture(wxWindow* win) {
  win->Refresh();
  win->Update();
  Pump();
  const wxSize size = win->GetClientSize();
  wxBitmap bmp(size);
  wxMemoryDC mem(bmp);
  wxClientDC client(win);
  mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
  mem.SelectObject(wxNullBitmap);
  return bmp;
}

namespace {

std::string g_program = "vrx-gui-test";
std::filesystem::path g_pictures;  // made on the first picture

bool PictureRun() {
  const char* dir = std::getenv("VRX_TEST_PICTURES");
  return dir && *dir;
}

const std::filesystem::path& PictureFolder() {
  if (g_pictures.empty()) {
    std::error_code ec;
    if (PictureRun()) {
      g_pictures = std::filesystem::path(std::getenv("VRX_TEST_PICTURES")) / g_program;
      std::filesystem::create_directories(g_pictures, ec);
    } else {
      std::string pattern = (std::filesystem::temp_directory_path(ec) / (g_program + "-XXXXXX")).string();
      if (mkdtemp(pattern.data())) g_pictures = pattern;
    }
  }
  return g_pictures;
}

// A normal run checks, a picture run only makes pictures: each leaves out the other's tests,
// within whatever filter was given.
void SelectTests() {
  std::string filter = GTEST_FLAG_GET(filter);
  if (PictureRun())
    filter = filter == "*" ? "*Screenshots.*" : filter;
  else
    filter += filter.find('-') == std::string::npos ? "-*Screenshots.*" : ":*Screenshots.*";
  GTEST_FLAG_SET(filter, filter);
}

// Pictures of a passing check run are of no use to anyone; those of a failing one are kept.
void TidyPictures(bool passed) {
  if (g_pictures.empty() || PictureRun()) return;
  std::error_code ec;
  if (passed)
    std::filesystem::remove_all(g_pictures, ec);
  else
    std::fprintf(stderr, "pictures of this run: %s\n", g_pictures.c_str());
}

}  // namespace

std::string PicturePath(const std::string& name) { return (PictureFolder() / name).string(); }

bool SavePng(const wxBitmap& bmp, const wxString& name) {
  return bmp.ConvertToImage().SaveFile(wxString::FromUTF8(PicturePath(name.utf8_string())), wxBITMAP_TYPE_PNG);
}

namespace {

// Safety net: a dialog that no test expected fails the test and is cancelled.
class FailOnAnyDialog : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dlg) override {
    ADD_FAILURE() << "unexpected modal dialog: " << dlg->GetClassInfo()->GetClassName() << " \"" << dlg->GetTitle()
                  << "\"";
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

FailOnAnyDialog& SafetyNet() {
  static FailOnAnyDialog net;
  return net;
}

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
}

}  // namespace

ScreenshotAndAnswer::ScreenshotAndAnswer(const std::string& name, int response)
    : m_file(PicturePath(name)), m_response(response) {
  wxModalDialogHook::Register();
}
ScreenshotAndAnswer::~ScreenshotAndAnswer() { wxModalDialogHook::Unregister(); }

// Checked from the dialog's own loop: GTK maps the dialog (and lists a folder) there.
int ScreenshotAndAnswer::Enter(wxDialog* dlg) {
  m_dialog = dlg;
  Start(50);
  return wxID_NONE;
}

void ScreenshotAndAnswer::Exit(wxDialog*) { Stop(); }

void ScreenshotAndAnswer::Notify() {
  GtkWidget* widget = m_dialog->GetHandle();
  if (!widget || !gtk_widget_get_mapped(widget) || ++m_ticks < 20) return;
  GdkWindow* root = gdk_get_default_root_window();
  if (GdkPixbuf* screen =
          gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root))) {
    shot = gdk_pixbuf_save(screen, m_file.c_str(), "png", nullptr, nullptr);
    g_object_unref(screen);
  }
  Stop();
  gtk_dialog_response(GTK_DIALOG(widget), m_response);
}

RealModalDialogs::RealModalDialogs() { SafetyNet().Unregister(); }
RealModalDialogs::~RealModalDialogs() { SafetyNet().Register(); }

}  // namespace guitest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 0) guitest::g_program = std::filesystem::path(argv[0]).filename().string();
  // Live journals of the windows under test go into a folder of this run, gone at its end:
  // never into the user's own, where the next real start would offer them back.
  std::string state = (std::filesystem::temp_directory_path() / "vrx-test-state-XXXXXX").string();
  if (mkdtemp(state.data())) setenv("XDG_STATE_HOME", state.c_str(), 1);
  // No session bus: one that cannot be reached, so nothing goes looking for one. With none
  // named, GLib and libdbus start one (dbus-launch) by fork and exec, from the file dialog's
  // places list, the accessibility bridge and the desktop settings' writer; the child calls
  // open() between the two, which the emulated bus intercepts, and it can wait forever for a
  // lock that another thread held at the fork: a window test hung that way in the GTK file
  // dialog. GTK's settings stay in memory and no accessibility bridge starts (the tests read
  // the accessible objects in process). Programs a test starts inherit all three.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + state + "/no-session-bus").c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  guitest::WatchForHangs();  // its thread starts once the environment is settled
  guitest::SelectTests();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start wx (no display?)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  wxSetAssertHandler(guitest::AssertToFailure);
  delete wxLog::SetActiveTarget(&guitest::LogCapture::Get());
  guitest::SafetyNet().Register();
  const int rc = RUN_ALL_TESTS();
  guitest::TidyPictures(rc == 0);
  wxLog::SetActiveTarget(nullptr);
  wxEntryCleanup();
  std::error_code ignored;
  std::filesystem::remove_all(state, ignored);
  return rc;
}
