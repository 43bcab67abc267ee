// What the commands of vrx-cli share: their parsed options, the talk with the logger and how
// its failures become messages and exit codes, and the output files.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "session/LoggerSession.h"
#include "recordings/Storage.h"

namespace cli {

// The language of this run, chosen from the environment as the window chooses it (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG), one for everything the run prints: vrx-cli's own words (written
// in English) from its catalogue "vrx-cli", the core's sentences (written in German) from the
// window's catalogue "vrx". C, POSIX or nothing set loads none: the texts as written.
// `localeDirs` are searched as <dir>/<lang>/LC_MESSAGES/<name>.mo; empty: beside the program
// and the installed path. Returns the language chosen ("" for the texts as written).
std::string InitCliLanguage(const std::vector<std::string>& localeDirs = {});
// Back to the texts as written (tests).
void ResetCliLanguage();

}  // namespace cli

// One of vrx-cli's own texts in the run's language (keyword for the catalogue check).
const char* CliTr(const char* english);
// CliTr with printf placeholders filled in.
__attribute__((format(printf, 1, 2))) std::string CliTrF(const char* english, ...);

namespace cli {

struct OptionDef {
  const char* name;  // long name without the dashes
  char shortName;    // 0: none
  bool takesValue;
};

struct Options {
  std::map<std::string, std::string> values;  // by long name; "" for a flag
  std::vector<std::string> positional;
  bool Has(const std::string& name) const { return values.count(name) != 0; }
  std::string Get(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
};

// Parses args against the defs; false with `error` set on anything unknown or incomplete.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionDef>& defs,
                  Options& options, std::string& error);

// "vrx-cli: text" on the message stream.
void Say(CliEnv& env, const std::string& text);

// The program's one logger session: named "vrx-cli" to other programs, and telling once when
// it finds the logger still in live mode for a program that ended without stopping it.
class CliLogger : public LoggerSession {
 public:
  explicit CliLogger(CliEnv& env);
  // Says why `what` did not happen and gives the exit code: no logger, no permission (the
  // udev rule), the logger in use by another program, or a failed transfer with the error
  // code the logger reports for it.
  int Failed(const LoggerOutcome& outcome, const std::string& what);

 private:
  CliEnv& m_env;
};

// Whether a file can be written at `path`, tried before anything is read from the logger:
// empty when it can, else what is wrong ("PATH: reason"). Leaves nothing behind.
std::string CheckWritable(const std::string& path);
// Makes `dir` (and the folders above it) if it is missing and checks that files can be written in it.
std::string PrepareDirectory(const std::string& dir);

// One CSV file per recording in dir, named after its start as the window proposes
// (CsvFileNames); a name taken twice, or by a file already in dir, gets " (2)", " (3)" ...
// CLI_OK; CLI_FILE_ERROR (said) at the first failure; CLI_INTERRUPTED when a stop was asked
// for (between two files, so no file is left half written).
int WriteCsvFiles(CliEnv& env, const std::vector<Storage>& recordings, const std::string& dir);

// A JSON string literal.
std::string JsonString(const std::string& text);
// A JSON number in the shortest form that reads back the same; null for NaN or an infinity.
std::string JsonNumber(double v);

// Lines of "Label:  value", the values in one column.
class Table {
 public:
  void Add(const std::string& label, const std::string& value) { m_rows.push_back({label, value}); }
  void Print(std::ostream& out) const;

 private:
  std::vector<std::pair<std::string, std::string>> m_rows;
};

}  // namespace cli
