// What `vrx` makes of its arguments, decided before the toolkit starts (so `vrx --help` works
// without a display and prints instead of opening a window). wx-free.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string file;   // the work file to open once the window is up; empty for none
  std::string error;  // for Action::Error: what was wrong, as GNU programs word it
};

// `args` without the program name. Options as GNU programs take them: --help and -h,
// --version and -V; "--" ends the options, so a file named "-x.kdl" can be opened.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The --help text (ends with a newline).
std::string UsageText();
// The --version text (ends with a newline).
std::string VersionText();
