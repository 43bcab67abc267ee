// Every text the window shows is in the desktop's language: run with LANG=de_DE.UTF-8 and with
// LANG=en_US.UTF-8 (nothing else set, as a desktop session does; the machine need not have the
// locale generated). The catalogues decide what is German and what English: a text under German
// must not be English only (an English text of po/en.po that no German one shares), a text under
// English must not be German only. Recording titles and typed texts are the user's.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingsWindowSupport.h"
#include "app/TipText.h"
#include "app/TipsDialog.h"
#include "app/Translations.h"
#include "app/wxVellButton.h"
#include "exchange/CsvExport.h"
#include "exchange/WorkFile.h"
#include "i18n/DateText.h"
#include "i18n/Tr.h"
#include "settings/SettingsDialog.h"

using namespace rectest;

namespace {

struct Entry {
  std::string id, str;
};

std::string Unescape(const std::string& quoted) {
  std::string out;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      out += quoted[i];
      continue;
    }
    const char c = quoted[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The entries of a catalogue, header and obsolete entries left out.
std::vector<Entry> ReadPo(const std::string& path) {
  std::ifstream in(path);
  std::vector<Entry> entries;
  Entry current;
  std::string* field = nullptr;
  const auto flush = [&] {
    if (!current.id.empty()) entries.push_back(current);
    current = {};
    field = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      flush();
    } else if (line.rfind("msgctxt ", 0) == 0) {
      field = nullptr;
    } else if (line.rfind("msgid ", 0) == 0) {
      field = &current.id;
      *field = Unescape(line.substr(7, line.size() - 8));
    } else if (line.rfind("msgstr ", 0) == 0) {
      field = &current.str;
      *field = Unescape(line.substr(8, line.size() - 9));
    } else if (line[0] == '"' && field) {
      *field += Unescape(line.substr(1, line.size() - 2));
    }
  }
  flush();
  return entries;
}

// A text as a person reads it: no mnemonic, no shortcut, no trailing dots.
std::string Readable(std::string text) {
  if (const size_t tab = text.find('\t'); tab != std::string::npos && tab > 0) text.erase(tab);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  for (const char* tail : {"...", "\xE2\x80\xA6"})
    if (out.size() > 3 && out.size() >= std::string(tail).size() &&
        out.compare(out.size() - std::string(tail).size(), std::string::npos, tail) == 0)
      out.erase(out.size() - std::string(tail).size());
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  while (!out.empty() && (out.front() == ' ' || out.front() == '\n')) out.erase(0, 1);
  return out;
}

// The texts of one language: whole texts, and formats as patterns (a placeholder matches
// anything; formats that are little more than placeholders say nothing about a language).
struct Language {
  std::set<std::string> texts;
  std::vector<std::regex> formats;
  void Add(const std::string& text) {
    const std::string readable = Readable(text);
    if (readable.empty()) return;
    static const std::regex conversion("%[-+ #0-9.]*(hh|h|ll|l|z|j|t)?[diouxXeEfFgGcsp]");
    if (!std::regex_search(readable, conversion)) {
      texts.insert(readable);
      return;
    }
    std::string letters = std::regex_replace(readable, conversion, "");
    if (std::count_if(letters.begin(), letters.end(),
                      [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }) < 4)
      return;
    std::string pattern;
    size_t at = 0;
    for (std::sregex_iterator m(readable.begin(), readable.end(), conversion), end; m != end; ++m) {
      pattern +=
          std::regex_replace(readable.substr(at, m->position() - at), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
      pattern += "[\\s\\S]*";
      at = m->position() + m->length();
    }
    pattern += std::regex_replace(readable.substr(at), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    formats.emplace_back(pattern);
  }
  bool Has(const std::string& text) const {
    if (texts.count(text)) return true;
    for (const std::regex& format : formats)
      if (std::regex_match(text, format)) return true;
    return false;
  }
};

struct Catalogues {
  Language english, german;
  Catalogues() {
    for (const Entry& e : ReadPo(VRX_SOURCE_DIR "/po/en.po")) {
      english.Add(e.str);
      if (e.str != e.id) german.Add(e.id);  // a German key
    }
    for (const Entry& e : ReadPo(VRX_SOURCE_DIR "/po/de.po")) german.Add(e.str);
  }
};

class LanguageWalk : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    // A folder of this run's own: the German and the English run may overlap another's.
    std::filesystem::remove_all(dir);
    std::string pattern = (std::filesystem::temp_directory_path() / "vrx-language-walk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    const char* lang = std::getenv("LANG");
    ASSERT_NE(lang, nullptr);
    german = std::string(lang).rfind("de", 0) == 0;
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(VRX_LOCALE_DIR);
    InitTranslations();
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    wxTranslations::Set(nullptr);
    i18n::g_coreLookup = nullptr;
    i18n::SetDateStyle({});
  }

  // Notes a text the window shows, where it was seen.
  void Seen(const wxString& text, const std::string& where) {
    const std::string readable = Readable(std::string(text.utf8_str()));
    if (readable.empty()) return;
    shown.push_back({readable, where});
  }

  void Walk(wxWindow* window, const std::string& where) {
    if (!window) return;
    const std::string here = where + "/" + std::string(wxString(window->GetClassInfo()->GetClassName()).utf8_str());
    if (auto* vell = dynamic_cast<wxVellButton*>(window)) Seen(vell->GetCaptionText(), here + " caption");
    if (dynamic_cast<wxButton*>(window) || dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxCheckBox*>(window) ||
        dynamic_cast<wxStaticBox*>(window))
      Seen(window->GetLabel(), here);
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) Seen(top->GetTitle(), here + " title");
    Seen(window->GetToolTipText(), here + " tooltip");
    if (auto* list = dynamic_cast<wxDataViewListCtrl*>(window))
      for (unsigned c = 0; c < list->GetColumnCount(); ++c) Seen(list->GetColumn(c)->GetTitle(), here + " column");
    if (auto* bar = dynamic_cast<wxStatusBar*>(window))
      for (int f = 0; f < bar->GetFieldsCount(); ++f) Seen(bar->GetStatusText(f), here + " field");
    for (wxWindow* child : window->GetChildren()) Walk(child, here);
  }

  void WalkMenu(wxMenu* menu, const std::string& where) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      Seen(item->GetItemLabel(), where + " item");
      Seen(item->GetHelp(), where + " help");
      if (item->GetSubMenu())
        WalkMenu(item->GetSubMenu(), where + "/" + std::string(item->GetItemLabelText().utf8_str()));
    }
  }

  // Every text seen is of this run's language, or of none (numbers, units, user texts).
  void ExpectOneLanguage() {
    static const Catalogues catalogues;
    const Language& wrong = german ? catalogues.english : catalogues.german;
    const Language& right = german ? catalogues.german : catalogues.english;
    EXPECT_GT(shown.size(), 100u) << "the walk saw the window's texts";
    for (const auto& [text, where] : shown) {
      EXPECT_FALSE(wrong.Has(text) && !right.Has(text))
          << (german ? "English" : "German") << " text \"" << text << "\" at " << where;
    }
  }

  bool german = false;
  std::vector<std::pair<std::string, std::string>> shown;
};

}  // namespace

TEST_F(LanguageWalk, EveryTextOfTheWindowIsInTheDesktopsLanguage) {
  Open();
  frame->Recordings().Replace(
      {MakeRecord("Garten", "9/12/2026 8:05:03", 20), MakeRecord("Speicher", "10/12/2026 17:30:00", 20)}, "", false);
  guitest::Pump();
  StatusTick();
  guitest::Pump();

  wxMenuBar* bar = frame->GetMenuBar();
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    Seen(bar->GetMenuLabel(i), "menu bar");
    WalkMenu(bar->GetMenu(i), std::string(bar->GetMenuLabelText(i).utf8_str()));
  }
  Walk(frame, "");
  // Some texts must be there, in the run's language.
  const auto has = [&](const std::string& text) {
    return std::any_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == text; });
  };
  EXPECT_TRUE(has(german ? "Hilfe" : "Help"));
  EXPECT_TRUE(has(german ? "Live-Daten aufzeichnen" : "Record live data"));
  // The memory status, a sentence of the wx-free core.
  const std::string memory = german ? "Speicherplatz vorhanden" : "of memory left";
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [&](const auto& s) { return s.first.find(memory) != std::string::npos; }));

  // The startup tips: title, controls and every tip.
  Command(ID_SHOW_TIPS, wxEVT_MENU);
  guitest::Pump();
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* tips = dynamic_cast<TipsDialog*>(w)) {
      Walk(tips, "tips");
      for (size_t i = 0; i < TIP_COUNT; ++i) Seen(Tr(TIP_TEXTS[i]), "tip " + std::to_string(i));
    }
  EXPECT_TRUE(has(german ? "Tipps beim Start zeigen" : "Show Tips at Startup"));

  // The close question.
  wxString message, caption;
  wxTEST_DIALOG(frame->Close(), MessageAnswer(wxID_CANCEL, &message, &caption));
  Seen(message, "close question");
  Seen(caption, "close question caption");
  EXPECT_EQ(caption, wxString::FromUTF8(german ? "Vor dem Schließen" : "Before you close"));

  // The logger settings dialog with its device line.
  auto* settings = new SettingsDialog(frame, frame->Logger());
  Walk(settings, "settings");
  settings->Destroy();
  guitest::Pump();

  ExpectOneLanguage();

  // Dates and times of day in the desktop's short form: the list and the plot's title.
  const wxString date = german ? "09.12.2026" : "12/09/2026", time = german ? "08:05:03" : "08:05:03 AM";
  EXPECT_EQ(Cell(frame->List().ListCtrl(), 0, 1), date);
  EXPECT_EQ(Cell(frame->List().ListCtrl(), 0, 2), time);
  EXPECT_EQ(Cell(frame->List().ListCtrl(), 1, 0), german ? "Speicher" : "Memory") << "the title the program gave";
  EXPECT_EQ(Cell(frame->List().ListCtrl(), 0, 0), "Garten") << "the user's title";
  EXPECT_EQ(frame->Recordings()[1].GetTitle(), "Speicher") << "the record keeps it";
}

// The toolkit's own dialogs (GTK's file and print dialogs, the message boxes' buttons, wx's
// generic dialogs) speak the same language, also where the machine has not generated the locale.
TEST_F(LanguageWalk, TheToolkitsOwnTextsFollow) {
  EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), german ? "_Abbrechen" : "_Cancel");
  EXPECT_STREQ(g_dgettext("gtk30", "_Print"), german ? "_Drucken" : "_Print");
  EXPECT_EQ(wxStripMenuCodes(wxGetTranslation("&Cancel")), german ? "Abbrechen" : "Cancel");
}

// What the window writes is the same in every language: the work file and the CSV file hold
// the titles and dates as recorded and numbers with a point, byte for byte what the writers
// give without a window.
TEST_F(LanguageWalk, FilesAreTheSameInEveryLanguage) {
  Open();
  std::vector<Storage> recordings = {MakeRecord("Speicher", "9/12/2026 8:05:03", 20),
                                     MakeRecord("Verbunden", "10/12/2026 17:30:00", 20)};
  frame->Recordings().Replace(recordings, "", false);
  guitest::Pump();
  const auto in = [&](const char* name) { return wxString::FromUTF8((dir / name).string()); };
  wxTEST_DIALOG(Command(ID_SAVE_AS, wxEVT_MENU), FileAnswer(in("window.kdl")));
  ClickRow(frame->List().ListCtrl(), 0);
  wxTEST_DIALOG(Command(ID_EXPORT_CSV, wxEVT_MENU), FileAnswer(in("window.csv")));

  ASSERT_TRUE(WriteWorkFile((dir / "plain.kdl").string(), recordings).ok);
  ASSERT_TRUE(WriteCsvFile((dir / "plain.csv").string(), recordings[0]).ok);
  const std::string work = ReadBytes(dir / "window.kdl"), csv = ReadBytes(dir / "window.csv");
  EXPECT_EQ(work, ReadBytes(dir / "plain.kdl"));
  EXPECT_NE(work.find("\r\nSpeicher\r\n9/12/2026 8:05:03\r\n"), std::string::npos);
  // The CSV's first line names the file; the rest is the recording's.
  const std::string plain = ReadBytes(dir / "plain.csv");
  ASSERT_NE(csv.find('\n'), std::string::npos);
  EXPECT_EQ(csv.substr(csv.find('\n')), plain.substr(plain.find('\n')));
  EXPECT_NE(csv.find("Speicher"), std::string::npos);
}
