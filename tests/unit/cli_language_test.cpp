// vrx-cli speaks one language a run, chosen from the environment: German or English words
// throughout, or the texts as written in the C locale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "i18n/MoCatalogue.h"
#include "i18n/TrNoop.h"

namespace {

class CliLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  }
  void TearDown() override {
    cli::ResetCliLanguage();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  }
  // As a new run with LANG set and nothing else (a run may set LANGUAGE for the C library).
  std::string Speak(const char* lang) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    if (lang) setenv("LANG", lang, 1);
    return cli::InitCliLanguage({VRX_LOCALE_DIR});
  }
  struct Outcome {
    int code;
    std::string out, err;
  };
  static Outcome Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliEnv env{out, err};
    const int code = RunCli(args, env);
    return {code, out.str(), err.str()};
  }
  static std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(' ') != std::string::npos) lines.insert(line);
    return lines;
  }
};

}  // namespace

TEST_F(CliLanguage, OneLanguageARun) {
  // The texts as written: what scripts and the other tests see.
  EXPECT_EQ(Speak(nullptr), "");
  const Outcome written = Run({"--help"});
  const Outcome writtenError = Run({"frob"});
  EXPECT_EQ(writtenError.err, "vrx-cli: unknown command 'frob'\nTry 'vrx-cli --help'.\n");
  EXPECT_EQ(CoreTr("USB-Verbindung fehlgeschlagen"), "USB-Verbindung fehlgeschlagen");
  EXPECT_EQ(Speak("C.UTF-8"), "");
  EXPECT_EQ(Run({"--help"}).out, written.out);

  // German: vrx-cli's words from its catalogue, no line of the English overview left.
  EXPECT_EQ(Speak("de_DE.UTF-8"), "de");
  const Outcome german = Run({"--help"});
  EXPECT_EQ(german.out.rfind("Aufruf: vrx-cli BEFEHL [OPTIONEN]\n", 0), 0u) << german.out;
  for (const std::string& line : Lines(german.out)) EXPECT_EQ(Lines(written.out).count(line), 0u) << line;
  EXPECT_EQ(Run({"status", "--frob"}).err,
            "vrx-cli: status: unbekannte Option »--frob«\nMehr mit »vrx-cli status --help«.\n");
  EXPECT_EQ(Run({"help", "export"}).out.rfind("Aufruf: vrx-cli export DATEI.kdl --csv ORDNER\n", 0), 0u);
  // The core's texts are German as written, its days text says hours.
  EXPECT_EQ(CoreTr("USB-Verbindung fehlgeschlagen"), "USB-Verbindung fehlgeschlagen");
  EXPECT_EQ(CoreTrF("%lld Days, %02d:%02d Minuten Speicherplatz vorhanden", 7LL, 17, 15),
            "7 Tage, 17:15 Stunden Speicherplatz vorhanden");

  // English: vrx-cli's words as written, the core's sentences from the window's catalogue.
  EXPECT_EQ(Speak("en_GB.UTF-8"), "en");
  EXPECT_EQ(Run({"--help"}).out, written.out);
  EXPECT_EQ(CoreTr("USB-Verbindung fehlgeschlagen"), "USB connection failed");
  EXPECT_EQ(CoreTrF("%lld Days, %02d:%02d Minuten Speicherplatz vorhanden", 7LL, 17, 15),
            "7 days, 17:15 hours of memory left");
}

// A damaged or foreign catalogue file is refused whole, never read past its end.
TEST_F(CliLanguage, CatalogueReaderRefusesDamagedFiles) {
  const std::string path = std::string(VRX_LOCALE_DIR) + "/de/LC_MESSAGES/vrx-cli.mo";
  std::ifstream in(path, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 100u);
  i18n::MoCatalogue catalogue;
  ASSERT_TRUE(catalogue.Load(path));
  ASSERT_NE(catalogue.Find("no file name"), nullptr);
  EXPECT_STREQ(catalogue.Find("no file name"), "kein Dateiname");
  EXPECT_EQ(catalogue.Find("not a key"), nullptr);

  std::string pattern = (std::filesystem::temp_directory_path() / "vrx-cli-language-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto withWord = [&](size_t at, uint32_t value) {
    std::string bad = good;
    for (int i = 0; i < 4; ++i) bad[at + i] = static_cast<char>(value >> (8 * i));
    return bad;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in the header", good.substr(0, 20)},
      {"cut in the strings", good.substr(0, good.size() - 10)},
      {"wrong magic", withWord(0, 0x12345678)},
      {"huge count", withWord(8, 0x7fffffff)},
      {"key table outside", withWord(12, 0xfffffff0)},
      {"string outside", withWord(28, 0xffffff)},  // the first key's length
  };
  for (const auto& c : cases) {
    const auto file = dir / "bad.mo";
    std::ofstream(file, std::ios::binary) << c.bytes;
    EXPECT_FALSE(catalogue.Load(file.string())) << c.what;
    EXPECT_TRUE(catalogue.Empty()) << c.what;
  }
  EXPECT_FALSE(catalogue.Load((dir / "missing.mo").string()));
  std::filesystem::remove_all(dir);
}
