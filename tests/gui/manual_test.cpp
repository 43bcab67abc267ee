// Help > Manual (F1) finds the manual page in the window's language, beside the executable
// (the build tree) or installed under <prefix>/share/vrx/manual, and hands it to the browser.
#include "app/Manual.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include <fstream>
#include <iterator>

#include "MainFrameFixture.h"
#include "app/Translations.h"
#include "i18n/Tr.h"

namespace {

// Reads the whole file into a string. A path that cannot be opened gives an empty string, so the
// lang check below fails with the path shown instead of throwing.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ManualTest : public MainFrameTest {
 protected:
  // Resets the global wx translations and i18n::g_coreLookup to null after the frame is gone, so
  // no catalogue outlives the test.
  void TearDown() override {
    MainFrameTest::TearDown();
    wxTranslations::Set(nullptr);
    i18n::g_coreLookup = nullptr;
  }
};

}  // namespace

// The test program has the manual beside it, as build/app/vrx has.
TEST_F(ManualTest, MenuEntryOpensThePageOfTheWindowsLanguage) {
  // Lets wx find the catalogues under VRX_LOCALE_DIR before each case loads its language.
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(VRX_LOCALE_DIR);
  struct Case {
    wxLanguage language;
    const char* page;
    const char* htmlLang;
  } cases[] = {{wxLANGUAGE_GERMAN, "index.de.html", "<html lang=\"de\">"},
               {wxLANGUAGE_ENGLISH_US, "index.en.html", "<html lang=\"en\">"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    InitTranslations(c.language);
    Open();
    // GetAccel returns a new entry that the caller must free, or null when the item has no
    // shortcut. The unique_ptr owns it.
    std::unique_ptr<wxAcceleratorEntry> accel(frame->GetMenuBar()->FindItem(ID_MANUAL)->GetAccel());
    ASSERT_TRUE(accel);
    EXPECT_EQ(accel->ToString(), "F1");
    std::vector<wxString> urls;
    // Records each URL instead of starting a browser. Returning true reports the opening as done.
    frame->SetUrlOpener([&](const wxString& url) {
      urls.push_back(url);
      return true;
    });
    Command(ID_MANUAL, wxEVT_MENU);
    ASSERT_EQ(urls.size(), 1u) << (guitest::LogCapture::Get().Errors().empty()
                                       ? wxString()
                                       : guitest::LogCapture::Get().Errors().front());
    const wxString path = wxFileName::URLToFileName(urls[0]).GetFullPath();
    EXPECT_TRUE(path.EndsWith(wxString("/manual/") + c.page)) << path;
    EXPECT_NE(Read(std::string(path.utf8_str())).find(c.htmlLang), std::string::npos) << path;
    // The frame is marked saved so closing it asks nothing. It is then destroyed and events are
    // pumped, so the next case's Open builds a new frame in that case's language.
    frame->Recordings().MarkSaved();
    frame->Destroy();
    frame = nullptr;
    CloseTopLevelWindows();
    guitest::Pump();
  }
}

// Installed: <prefix>/bin/vrx finds <prefix>/share/vrx/manual; a language without a page of
// its own gets the English one, and nothing found is "".
TEST(FindManual, InstalledLayoutAndFallbacks) {
  // The process id keeps concurrent runs apart, and remove_all clears whatever an earlier run left
  // behind.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vrx-manual-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  const std::filesystem::path bin = root / "usr" / "bin", share = root / "usr" / "share" / "vrx" / "manual";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(share);
  EXPECT_EQ(FindManual(bin.string(), "de"), "");
  std::ofstream(share / "index.en.html") << "en";
  std::ofstream(share / "index.de.html") << "de";
  // Unknown, empty and path-like languages all fall back to English, so "../de" must not reach the
  // German page.
  struct Case {
    const char* language;
    const char* page;
  } cases[] = {{"de", "index.de.html"},
               {"en", "index.en.html"},
               {"fr", "index.en.html"},
               {"", "index.en.html"},
               {"../de", "index.en.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(FindManual(bin.string(), c.language), (share / c.page).string());
  }
  // With the English page gone, "fr" gets the German page, the only one left.
  std::filesystem::remove(share / "index.en.html");
  EXPECT_EQ(FindManual(bin.string(), "fr"), (share / "index.de.html").string());
  std::filesystem::remove_all(root);
}
