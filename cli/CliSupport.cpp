#include "cli/CliSupport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "exchange/CsvExport.h"
#include "exchange/SafeFile.h"
#include "recordings/MemoryStatus.h"

namespace cli {

bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionDef>& defs,
                  Options& options, std::string& error) {
  bool onlyPositional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
      error = "unknown option '" + arg + "'";
      return false;
    }
    const std::string shown = std::string("--") + option->name;
    if (!option->takesValue && attached) {
      error = "option " + shown + " takes no value";
      return false;
    }
    if (option->takesValue && !attached) {
      if (i + 1 >= args.size()) {
        error = "option " + shown + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (options.Has(option->name)) {
      error = "option " + shown + " is given twice";
      return false;
    }
    options.values[option->name] = value;
  }
  return true;
}

void Say(CliEnv& env, const std::string& text) { env.err << "vrx-cli: " << text << std::endl; }

CliLogger::CliLogger(CliEnv& env) : LoggerSession("vrx-cli"), m_env(env) {
  SetNoticeHandler([this](const LockHolder& holder) {
    Say(m_env, "the logger was still in live mode: " +
                   (holder.program.empty() ? std::string("a program") : HolderName(holder)) +
                   " ended without stopping it; live mode is off now");
  });
}

int CliLogger::Failed(const LoggerOutcome& outcome, const std::string& what) {
  switch (outcome.code) {
    case LoggerOutcome::NotFound:
      Say(m_env, "no logger found (is it plugged in?)");
      return CLI_NO_LOGGER;
    case LoggerOutcome::NoPermission:
      Say(m_env, what +
                     " failed: no permission to use the logger. It is plugged in, but this user "
                     "may not open it: the udev rule 70-vrx-logger.rules is missing.\n"
                     "  Install the vrx package, or copy the rule by hand:\n"
                     "    sudo cp packaging/70-vrx-logger.rules /etc/udev/rules.d/\n"
                     "    sudo udevadm control --reload-rules\n"
                     "  and plug the logger in again.");
      return CLI_NO_PERMISSION;
    case LoggerOutcome::BusyElsewhere:
    case LoggerOutcome::BusyHere:
      Say(m_env, "the logger is in use by " +
                     (outcome.holder.program.empty() ? std::string("another program") : HolderName(outcome.holder)) +
                     ": nothing was done; try again when it is free");
      return CLI_BUSY;
    case LoggerOutcome::LockFailed:
      Say(m_env, "cannot reserve the logger for this program: " + outcome.detail);
      return CLI_FILE_ERROR;
    default:
      break;
  }
  Say(m_env, what + " failed: " + ReadFailureText(outcome.errorCode));
  return CLI_TRANSFER_FAILED;
}

std::string CheckWritable(const std::string& path) {
  if (path.empty()) return "no file name";
  // The writer the file will be written with tries it: a temporary file beside the target,
  // removed again when the writer goes.
  const SafeFileWriter probe(path);
  return probe.Ok() ? std::string() : probe.Error();
}

std::string PrepareDirectory(const std::string& dir) {
  if (dir.empty()) return "no directory name";
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || mkdir(dir.c_str(), 0777) != 0) return dir + ": " + std::strerror(errno);
  } else if (!S_ISDIR(st.st_mode)) {
    return dir + ": " + std::strerror(ENOTDIR);
  }
  // A file tried inside; its failure is told as the directory's.
  const std::string probe = dir + "/vrx-cli-check";
  std::string error = CheckWritable(probe);
  if (error.rfind(probe, 0) == 0) error.replace(0, probe.size(), dir);
  return error;
}

namespace {

// The directory as an absolute path: the CSV's first line names the file in full, as the
// window's file dialog gives it.
std::string AbsoluteDirectory(const std::string& dir) {
  std::error_code ec;
  std::string path = std::filesystem::absolute(dir, ec).lexically_normal().string();
  if (ec) path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

int WriteCsvFiles(CliEnv& env, const std::vector<Storage>& recordings, const std::string& dir) {
  const std::string absolute = AbsoluteDirectory(dir);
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
      Say(env, "interrupted: " + std::to_string(i) + " of " + std::to_string(recordings.size()) + " CSV files written");
      return CLI_INTERRUPTED;
    }
    const std::string path = folder + "/" + names[i];
    const FileWriteResult result = WriteCsvFile(path, recordings[i]);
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

}  // namespace cli
