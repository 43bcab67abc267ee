/*
 * Reads the arguments from left to right into one CommandLine and keeps the first error it meets,
 * except that a help option ends parsing at once. UsageText and VersionText supply the fixed texts
 * printed for help and version.
 */
#include "app/CommandLine.h"

#ifndef VRX_VERSION
// Used when the build does not define a version.
#define VRX_VERSION "unknown"
#endif

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine out;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // A lone "-" is not an option and is taken as the file; after "--" every argument counts as an
    // operand.
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (option && arg == "--") {
      optionsEnded = true;
    } else if (option && (arg == "--help" || arg == "-h")) {
      // Help wins over everything else on the line, as with GNU programs.
      return CommandLine{CommandLine::Action::Help, "", ""};
    } else if (option && (arg == "--version" || arg == "-V")) {
      // A version request never replaces an earlier error, while a later bad option or operand
      // overrides it, so both "-V -x" and "-x -V" give Error.
      if (out.action != CommandLine::Action::Error) out.action = CommandLine::Action::Version;
    } else if (option) {
      if (out.action != CommandLine::Action::Error) {
        out.action = CommandLine::Action::Error;
        // Long options are quoted whole, but a short option names only its first letter, so "-xy"
        // reports 'x'.
        out.error = arg.compare(0, 2, "--") == 0 ? "unrecognized option '" + arg + "'"
                                                 : "invalid option -- '" + arg.substr(1, 1) + "'";
      }
    } else if (out.file.empty()) {
      out.file = arg;
    } else if (out.action != CommandLine::Action::Error) {
      out.action = CommandLine::Action::Error;
      // The first file stays in out.file even though a second one turns the result into an error.
      out.error = "extra operand '" + arg + "' (one work file at a time)";
    }
  }
  return out;
}

std::string UsageText() {
  return "Usage: vrx [OPTION]... [FILE.kdl]\n"
         "Desktop companion of the Corvane water flow and pressure logger: download its\n"
         "recordings, watch and record live flow and pressure, change its settings, plot,\n"
         "measure, export and print recordings.\n"
         "\n"
         "FILE.kdl, when given, is a work file opened once the window is up.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "The logger's work from scripts and over SSH: vrx-cli(1). Manual: Help > Manual (F1).\n";
}

std::string VersionText() {
  return "vrx " VRX_VERSION
         "\n"
         "Copyright (C) 2026 the vrx developers\n"
         "License GPLv3+: GNU GPL version 3 or later.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
