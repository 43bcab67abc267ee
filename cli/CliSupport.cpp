/*
 * Gives the vrx-cli commands their shared support: the run's language, option parsing, logger
 * failure messages with exit codes, checks on output files, CSV export, JSON text and aligned
 * tables. InitCliLanguage fills two file-level catalogues. CliTr and CliTrF read one of them for
 * the program's own words; the core reaches the other through the i18n::g_coreLookup hook that
 * InitCliLanguage installs. ResetCliLanguage empties both catalogues and removes the hook. When a
 * catalogue has no entry for a text, CliTr and CoreLookup hand back the text they were given, so
 * an empty catalogue leaves every text as written. Failed and WriteCsvFiles report through Say,
 * which writes to the environment's error stream.
 */
#include "cli/CliSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "i18n/DesktopLanguage.h"
#include "exchange/CsvExport.h"
#include "exchange/SafeFile.h"
#include "i18n/DateText.h"
#include "i18n/MoCatalogue.h"
#include "i18n/TrNoop.h"
#include "recordings/MemoryStatus.h"

#ifndef VRX_LOCALEDIR
// The installed locale path, searched last, after the two folders beside the executable.
#define VRX_LOCALEDIR "/usr/share/locale"
#endif

namespace {

// Both catalogues are filled only by InitCliLanguage and emptied by ResetCliLanguage; a null
// result from Find means no entry.
i18n::MoCatalogue g_cliCatalogue;   // vrx-cli's own words
i18n::MoCatalogue g_coreCatalogue;  // the core's sentences, the window's catalogue

// Installed as i18n::g_coreLookup. It returns a copy of the translation, or of the core's own text
// when the catalogue has none.
std::string CoreLookup(const char* utf8) {
  const char* text = g_coreCatalogue.Find(utf8);
  return text ? text : utf8;
}

// Gives the folders beside the running executable first, then VRX_LOCALEDIR. For /usr/bin/vrx-cli
// the first is /usr/bin/../share/locale. If readlink fails, only the installed path is returned.
std::vector<std::string> DefaultLocaleDirs() {
  std::vector<std::string> dirs;
  char exe[4096];
  // readlink writes no terminating null and returns the length, so the string is built from
  // exactly n bytes. The buffer is one byte short of full so a long path is cut rather than
  // overrun.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    const std::filesystem::path dir = std::filesystem::path(std::string(exe, static_cast<size_t>(n))).parent_path();
    dirs.push_back((dir / ".." / "share" / "locale").string());  // <prefix>/bin/vrx-cli
    dirs.push_back((dir / ".." / "locale").string());            // the build tree's build/cli/vrx-cli
  }
  dirs.push_back(VRX_LOCALEDIR);
  return dirs;
}

// ("/usr/share/locale", "de", "vrx") gives "/usr/share/locale/de/LC_MESSAGES/vrx.mo".
std::string CataloguePath(const std::string& dir, const std::string& language, const char* name) {
  return dir + "/" + language + "/LC_MESSAGES/" + name + ".mo";
}

}  // namespace

const char* CliTr(const char* english) {
  const char* text = g_cliCatalogue.Find(english);
  return text ? text : english;
}

// Measures first with a null buffer, then formats into a string of exactly n characters. The
// second call needs its own va_list copy because the first one consumes args. The size passed is
// size()+1 to leave room for the terminating null that vsnprintf writes. A format error (n < 0) or
// an empty result gives "". Example: "unknown option '%s'" with "-x" measures 19 and fills 19
// characters.
std::string CliTrF(const char* english, ...) {
  const char* format = CliTr(english);
  va_list args, again;
  va_start(args, english);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

namespace cli {

std::string InitCliLanguage(const std::vector<std::string>& localeDirs) {
  ResetCliLanguage();
  // An empty list means the default folders.
  const std::vector<std::string> dirs = localeDirs.empty() ? DefaultLocaleDirs() : localeDirs;
  const auto env = [](const char* name) { return std::getenv(name); };
  std::vector<std::string> available;
  // Only when DesktopNamesLanguage accepts the environment are the folders scanned; otherwise
  // `available` stays empty when CatalogueLanguage chooses.
  if (DesktopNamesLanguage(env)) {
    for (const std::string& dir : dirs) {
      std::error_code ec;
      // With an error_code, a missing folder yields no entries instead of throwing.
      for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string language = entry.path().filename().string();
        // A language is pushed once for each catalogue it has, so one with both catalogues appears
        // twice in `available`.
        for (const char* name : {"vrx-cli", "vrx"})
          if (std::filesystem::exists(CataloguePath(dir, language, name), ec)) available.push_back(language);
      }
    }
  }
  // The date style is set before the early return, so it applies even when no language is chosen.
  i18n::SetDateStyle(i18n::DesktopDateStyle(env));
  const std::string language = CatalogueLanguage(env, available);
  // No language: nothing is loaded, the locale is left alone, and the hook stays null from the
  // reset.
  if (language.empty()) return language;
  // The C library's own messages (strerror) in the same language: where the machine has not
  // generated the user's locale, C.UTF-8 with LANGUAGE names its catalogue (gettext ignores
  // LANGUAGE only in plain C). Numbers keep the C locale's point.
  if (!std::setlocale(LC_MESSAGES, "") || std::strcmp(std::setlocale(LC_MESSAGES, nullptr), "C") == 0) {
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") && std::setlocale(LC_CTYPE, "C.UTF-8")) {
      const char* list = std::getenv("LANGUAGE");
      if (!list || !*list) setenv("LANGUAGE", language.c_str(), 1);
    }
  } else {
    // The user's message locale works, so the character type follows the environment too.
    // LC_NUMERIC is never set, so formatted numbers keep the point.
    std::setlocale(LC_CTYPE, "");
  }
  // The first folder that has a catalogue wins, so an installed one never mixes with another.
  for (const char* name : {"vrx-cli", "vrx"}) {
    i18n::MoCatalogue& catalogue = std::string(name) == "vrx" ? g_coreCatalogue : g_cliCatalogue;
    for (const std::string& dir : dirs)
      if (catalogue.Load(CataloguePath(dir, language, name))) break;
  }
  // The hook is installed even when no core catalogue loaded; CoreLookup then returns the core's
  // texts unchanged.
  i18n::g_coreLookup = CoreLookup;
  return language;
}

// InitCliLanguage calls this first, so a second initialisation never keeps catalogues from an
// earlier one.
void ResetCliLanguage() {
  i18n::SetDateStyle({});
  g_cliCatalogue = {};
  g_coreCatalogue = {};
  i18n::g_coreLookup = nullptr;
}

// Adds to `options` without clearing it. An argument shorter than two characters or not starting
// with '-' is positional, so a lone "-" is positional, and after "--" every argument is. Short
// options cannot be bundled: "-ab" reads "b" as the value of a. Example: {"--out=a.csv", "-r",
// "2", "x"}, with out and r taking values, gives out=a.csv, the r option's long name mapped to
// "2", and positional "x".
bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionDef>& defs,
                  Options& options, std::string& error) {
  bool onlyPositional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The size check keeps arg[1] in range.
    if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
      options.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyPositional = true;
      continue;
    }
    const OptionDef* option = nullptr;
    std::string value;
    bool attached = false;  // --name=value, -oVALUE
    if (arg[1] == '-') {
      const size_t eq = arg.find('=');
      // For "--out=a", eq is 5 and substr(2, 3) gives "out"; with no '=' the whole rest is the
      // name.
      const std::string name = arg.substr(2, eq == std::string::npos ? eq : eq - 2);
      for (const OptionDef& s : defs)
        if (name == s.name) option = &s;
      if (eq != std::string::npos) {
        attached = true;
        value = arg.substr(eq + 1);
      }
    } else {
      for (const OptionDef& s : defs)
        if (s.shortName && arg[1] == s.shortName) option = &s;
      if (arg.size() > 2) {
        attached = true;
        value = arg.substr(2);
      }
    }
    if (!option) {
      error = CliTrF("unknown option '%s'", arg.c_str());
      return false;
    }
    // Messages always show the long form, even when the short one was typed.
    const std::string shown = std::string("--") + option->name;
    if (!option->takesValue && attached) {
      error = CliTrF("option %s takes no value", shown.c_str());
      return false;
    }
    if (option->takesValue && !attached) {
      if (i + 1 >= args.size()) {
        error = CliTrF("option %s needs a value", shown.c_str());
        return false;
      }
      // The next argument is taken as the value even if it starts with '-', and ++i keeps it from
      // being read again as an option.
      value = args[++i];
    }
    // The long and short forms of one option store under the same name, so "-r 1 --recording 2"
    // counts as given twice.
    if (options.Has(option->name)) {
      error = CliTrF("option %s is given twice", shown.c_str());
      return false;
    }
    options.values[option->name] = value;
  }
  return true;
}

// std::endl flushes after each message.
void Say(CliEnv& env, const std::string& text) { env.err << "vrx-cli: " << text << std::endl; }

CliLogger::CliLogger(CliEnv& env) : LoggerSession("vrx-cli"), m_env(env) {
  SetNoticeHandler([this](const LockHolder& holder) {
    // An empty program name in the lock holder is shown as "a program".
    Say(m_env, CliTrF("the logger was still in live mode: %s ended without stopping it; live mode is off now",
                      holder.program.empty() ? CliTr("a program") : HolderName(holder).c_str()));
  });
}

// Each path says exactly one message. NotFound, NoPermission, both busy cases and LockFailed have
// their own text and exit code. Every other code falls through to the generic message built from
// errorCode, with CLI_TRANSFER_FAILED.
int CliLogger::Failed(const LoggerOutcome& outcome, const std::string& what) {
  switch (outcome.code) {
    case LoggerOutcome::NotFound:
      Say(m_env, CliTr("no logger found (is it plugged in?)"));
      return CLI_NO_LOGGER;
    case LoggerOutcome::NoPermission:
      Say(m_env, CliTrF("%s failed: no permission to use the logger. It is plugged in, but this user "
                        "may not open it: the udev rule 70-vrx-logger.rules is missing.\n"
                        "  Install the vrx package, or copy the rule by hand:\n"
                        "    sudo cp packaging/70-vrx-logger.rules /etc/udev/rules.d/\n"
                        "    sudo udevadm control --reload-rules\n"
                        "  and plug the logger in again.",
                        what.c_str()));
      return CLI_NO_PERMISSION;
    case LoggerOutcome::BusyElsewhere:
    case LoggerOutcome::BusyHere:
      Say(m_env, CliTrF("the logger is in use by %s: nothing was done; try again when it is free",
                        outcome.holder.program.empty() ? CliTr("another program")
                                                       : HolderName(outcome.holder).c_str()));
      return CLI_BUSY;
    case LoggerOutcome::LockFailed:
      Say(m_env, CliTrF("cannot reserve the logger for this program: %s", outcome.detail.c_str()));
      return CLI_FILE_ERROR;
    default:
      break;
  }
  Say(m_env, CliTrF("%s failed: %s", what.c_str(), ReadFailureText(outcome.errorCode).c_str()));
  return CLI_TRANSFER_FAILED;
}

std::string CheckWritable(const std::string& path) {
  if (path.empty()) return CliTr("no file name");
  // The writer the file will be written with tries it: a temporary file beside the target,
  // removed again when the writer goes.
  const SafeFileWriter probe(path);
  return probe.Ok() ? std::string() : probe.Error();
}

// Returns "" when the folder is ready, else "DIR: reason". A path that exists but is no folder
// gives the ENOTDIR text.
std::string PrepareDirectory(const std::string& dir) {
  if (dir.empty()) return CliTr("no directory name");
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    // Folders that are missing are made, the ones above included (a new month's folder).
    if (errno != ENOENT) return dir + ": " + std::strerror(errno);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return dir + ": " + ec.message();
  } else if (!S_ISDIR(st.st_mode)) {
    return dir + ": " + std::strerror(ENOTDIR);
  }
  // A file tried inside; its failure is told as the directory's.
  const std::string probe = dir + "/vrx-cli-check";
  std::string error = CheckWritable(probe);
  // "/data/vrx-cli-check: Permission denied" becomes "/data: Permission denied". On success the
  // error is empty, rfind finds nothing, and "" is returned.
  if (error.rfind(probe, 0) == 0) error.replace(0, probe.size(), dir);
  return error;
}

namespace {

// The directory as an absolute path: the CSV's first line names the file in full, as the
// window's file dialog gives it.
std::string AbsoluteDirectory(const std::string& dir) {
  // If absolute() fails, the folder is used as given. lexically_normal keeps a trailing '/', which
  // the loop strips, except on a lone "/". Example: "data/" run in /home/u gives "/home/u/data".
  std::error_code ec;
  std::string path = std::filesystem::absolute(dir, ec).lexically_normal().string();
  if (ec) path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

int WriteCsvFiles(CliEnv& env, const std::vector<Storage>& recordings, const std::string& dir) {
  const std::string absolute = AbsoluteDirectory(dir);
  // The root becomes "" so joined paths read "/name", not "//name".
  const std::string folder = absolute == "/" ? "" : absolute;
  // A file already there is never replaced: two exports of recordings with one start time
  // keep both.
  const std::vector<std::string> names = CsvFileNames(recordings, [&](const std::string& name) {
    struct stat st;
    return lstat((folder + "/" + name).c_str(), &st) == 0;
  });
  for (size_t i = 0; i < recordings.size(); ++i) {
    // Between files: Ctrl+C stops at once, and the file being written is finished or gone.
    if (env.stopRequested()) {
      // With 5 recordings and a stop before the third, this says "interrupted: 2 of 5 CSV files
      // written".
      Say(env, "interrupted: " + std::to_string(i) + " of " + std::to_string(recordings.size()) + " CSV files written");
      return CLI_INTERRUPTED;
    }
    const std::string path = folder + "/" + names[i];
    const FileWriteResult result = WriteCsvFile(path, recordings[i]);
    // The first failure ends the run; files written before it stay.
    if (!result.ok) {
      Say(env, path + ": " + result.message);
      return CLI_FILE_ERROR;
    }
  }
  return CLI_OK;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  // to_chars without a format gives the shortest text that reads back to the same double: 0.1
  // gives "0.1", 1e21 gives "1e+21". 64 bytes is more than any double needs.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Width is counted in characters by skipping UTF-8 continuation bytes (10xxxxxx), and each label
// gets width minus its own length plus two spaces. With "Start" and "Duration", "Start:" gets 5
// spaces and "Duration:" gets 2. An empty table prints nothing.
void Table::Print(std::ostream& out) const {
  // Labels in other languages hold letters of more than one byte (UTF-8).
  const auto characters = [](const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  size_t width = 0;
  for (const auto& row : m_rows) width = std::max(width, characters(row.first));
  for (const auto& row : m_rows)
    out << row.first << ':' << std::string(width - characters(row.first) + 2, ' ') << row.second << '\n';
}

}  // namespace cli
