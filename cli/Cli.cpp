// The command line: which command, its options and its help.
#include "cli/Cli.h"

#include <ostream>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "i18n/TrNoop.h"

#ifndef VRX_VERSION
// The build can set the version that --version prints; without it the program reports "unknown".
#define VRX_VERSION "unknown"
#endif

namespace cli {

namespace {

// One row of the command table. The first argument is matched exactly against `name`. `summary`
// and `help` stay untranslated in the table and are passed through CliTr only when printed.
// `options` is the set that ParseOptions accepts for this command. `run` is called once parsing
// has succeeded.
struct Command {
  const char* name;
  const char* summary;  // one line for the overview
  const char* help;     // the whole --help text
  // Every list ends with HELP, so that --help and -h parse for every command. In the table's
  // pattern, the letter is the short form (0 means none) and the flag marks an option that takes a
  // value, as "--output FILE.kdl" does.
  std::vector<OptionDef> options;
  // The pointer also identifies the command in RunCli, which compares it against RunExport and the
  // others to decide whether a work-file argument is allowed.
  int (*run)(const Options&, CliEnv&);
};

// Shared by all commands so that "-h" and "--help" end up in the same "help" entry that RunCli
// asks for with options.Has("help").
const OptionDef HELP{"help", 'h', false};

// The table is a function-local static, so it is built once on the first call and shared
// afterwards. Its order is the order of the overview listing and of the lookup in RunCli. If two
// rows had the same name, the first would win. The help texts are wrapped in TrNoop so they reach
// the translation catalogue while being stored untranslated.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"status",
       TrNoop("is a logger connected; firmware, serial number, battery, free memory"),
       TrNoop("Usage: vrx-cli status [--json]\n"
              "\n"
              "Tells whether a logger is connected and shows its firmware, serial number, number of\n"
              "recordings, battery level, used and free memory and the status text of the main\n"
              "window (the recording time its free memory still holds).\n"
              "\n"
              "Options:\n"
              "      --json   one JSON object on standard output, for machines; also when no logger\n"
              "               is found ({\"found\": false, ...})\n"
              "  -h, --help   show this help\n"),
       {{"json", 0, false}, HELP},
       RunStatus},
      {"info",
       TrNoop("the logger's settings: interval, units, thresholds, clock, calibration"),
       TrNoop("Usage: vrx-cli info\n"
              "\n"
              "Shows the logger's settings block: sample interval, pressure and flow unit, automatic\n"
              "logging with its start and stop thresholds and delays, the logger's clock, the\n"
              "pressure calibration and, for firmware 4.3, serial number, date of manufacture,\n"
              "calibration date and when the calibration expires. Changes nothing.\n"
              "\n"
              "Options:\n"
              "  -h, --help   show this help\n"),
       {HELP},
       RunInfo},
      {"download",
       TrNoop("save every recording of the logger in a work file (and CSV files)"),
       TrNoop("Usage: vrx-cli download -o FILE.kdl [--csv DIR] [--clear] [--force]\n"
              "\n"
              "Reads every recording from the logger's memory and saves them in the work file\n"
              "FILE.kdl, the same bytes as the window saves for the same download. Files are written\n"
              "only after the whole download succeeded: a failed or interrupted download writes\n"
              "nothing and leaves an existing FILE.kdl as it was. The output is checked before\n"
              "anything is read from the logger (its folder is made if it is missing). A logger\n"
              "without recordings writes no file. An existing FILE.kdl is kept (and the logger not\n"
              "cleared) unless --force is given.\n"
              "\n"
              "Options:\n"
              "  -o, --output FILE.kdl  the work file to write (required; the name is used as given)\n"
              "      --csv DIR          also write one CSV file per recording into DIR (made if it\n"
              "                         is missing), named after the recording's start as the window\n"
              "                         proposes: \"9_03_2016 8_05_30.csv\"\n"
              "      --clear            erase the logger's memory once the files are written and on\n"
              "                         disk; refused when the logger made another recording meanwhile\n"
              "      --force            replace an existing FILE.kdl\n"
              "  -h, --help             show this help\n"),
       {{"output", 'o', true}, {"csv", 0, true}, {"clear", 0, false}, {"force", 0, false}, HELP},
       RunDownload},
      {"live",
       TrNoop("print live samples as CSV lines while they arrive"),
       TrNoop("Usage: vrx-cli live [--seconds N] [-o FILE.kdl]\n"
              "\n"
              "Switches the logger to live sampling and prints each sample on standard output as it\n"
              "arrives: a heading line, then time (s), flow, volume and pressure, as in the CSV\n"
              "export. The logger is asked at the sample interval, at most once a second. Ctrl+C\n"
              "(or SIGTERM) stops live sampling on the logger and keeps what arrived.\n"
              "\n"
              "Options:\n"
              "      --seconds N        stop after N seconds of samples\n"
              "  -o, --output FILE.kdl  save the live recording in a work file when it ends\n"
              "  -h, --help             show this help\n"),
       {{"seconds", 0, true}, {"output", 'o', true}, HELP},
       RunLive},
      {"set-clock",
       TrNoop("set the logger's clock"),
       TrNoop("Usage: vrx-cli set-clock [--now]\n"
              "       vrx-cli set-clock [--time HH:MM[:SS]] [--date YYYY-MM-DD]\n"
              "\n"
              "Sets the logger's clock to this computer's local time (--now, the default), or sets\n"
              "the time, the date or both as given. Values are checked before anything is sent.\n"
              "\n"
              "Options:\n"
              "      --now                set date and time from this computer's clock\n"
              "      --time HH:MM[:SS]    set the time of day\n"
              "      --date YYYY-MM-DD    set the date (2000 to 2099)\n"
              "  -h, --help               show this help\n"),
       {{"now", 0, false}, {"time", 0, true}, {"date", 0, true}, HELP},
       RunSetClock},
      {"set",
       TrNoop("change the interval, pressure unit and automatic logging"),
       TrNoop("Usage: vrx-cli set [--interval SECONDS] [--unit bar|psi] [--auto-logging on|off]\n"
              "                   [--flow-on N] [--flow-on-delay SECONDS]\n"
              "                   [--flow-off N] [--flow-off-delay SECONDS] [--force]\n"
              "\n"
              "Changes the logger's recording settings with the checks of the window's settings\n"
              "dialog. Everything is checked first; nothing is sent unless all of it passes.\n"
              "The logger is read just before sending, and settings not given go back exactly as\n"
              "it holds them then (a delay keeps its count of samples, also under a new\n"
              "interval). Warnings about high values are shown and the values sent.\n"
              "The logger keeps no interval per recording: while it holds recordings, a new\n"
              "interval is refused unless --force is given (download them first).\n"
              "\n"
              "Options:\n"
              "      --interval SECONDS      sample interval, 0.1 to 15.9 in steps of 0.1\n"
              "      --unit bar|psi          pressure unit\n"
              "      --auto-logging on|off   automatic logging\n"
              "      --flow-on N             start a recording when the flow is above N ...\n"
              "      --flow-on-delay SECONDS ... for this long (at least one interval)\n"
              "      --flow-off N            end it when the flow is below N (at most the start)...\n"
              "      --flow-off-delay SECONDS ... for this long (at least one interval)\n"
              "      --force                 a new interval although the logger holds recordings\n"
              "  -h, --help                  show this help\n"),
       {{"interval", 0, true},
        {"unit", 0, true},
        {"auto-logging", 0, true},
        {"flow-on", 0, true},
        {"flow-on-delay", 0, true},
        {"flow-off", 0, true},
        {"flow-off-delay", 0, true},
        {"force", 0, false},
        HELP},
       RunSet},
      {"export",
       TrNoop("write the recordings of a work file as CSV files or one spreadsheet table"),
       TrNoop("Usage: vrx-cli export FILE.kdl --csv DIR\n"
       "       vrx-cli export FILE.kdl --format spreadsheet -o TABLE.csv [--decimal point|comma]\n"
       "\n"
       "Reads a work file and writes one CSV file per recording into DIR (made if it is\n"
       "missing), named after each recording's start as the window proposes. No logger is\n"
       "needed. A damaged work file is refused with the line where it goes wrong.\n"
       "\n"
       "With --format spreadsheet all recordings go into one table for a spreadsheet: UTF-8,\n"
       "one heading row, date and time, seconds, flow, volume, pressure at full precision,\n"
       "whether the values are smoothed, and the title. Separator and decimal mark follow the\n"
       "locale (';' and ',' where numbers have a decimal comma, ',' and '.' otherwise).\n"
       "\n"
       "Options:\n"
       "      --csv DIR                  the directory for the CSV files\n"
       "      --format csv|spreadsheet   one CSV file per recording (the default) or one table\n"
       "  -o, --output TABLE.csv         the table to write (with --format spreadsheet)\n"
       "      --decimal point|comma      the decimal mark of the table, whatever the locale\n"
       "  -h, --help                     show this help\n"),
       {{"csv", 0, true}, {"format", 0, true}, {"output", 'o', true}, {"decimal", 0, true}, HELP},
       RunExport},
      {"report",
       TrNoop("a one-page PDF report of a recording"),
       TrNoop("Usage: vrx-cli report FILE.kdl [--recording N] -o REPORT.pdf [--paper a4|letter]\n"
       "\n"
       "Writes the one-page report the window makes of a recording of a work file: title,\n"
       "the logger's serial number and calibration, start, end, duration and interval, the\n"
       "plot of flow and pressure, and the whole note. German, or English when the desktop's\n"
       "language is English (LANG, LANGUAGE, LC_ALL, LC_MESSAGES). No logger is needed.\n"
       "\n"
       "Options:\n"
       "      --recording N        the recording, counted from 1 as in the list (default 1)\n"
       "  -o, --output REPORT.pdf  the report to write (required)\n"
       "      --paper a4|letter    the paper size (default a4)\n"
       "  -h, --help               show this help\n"),
       {{"recording", 0, true}, {"output", 'o', true}, {"paper", 0, true}, HELP},
       RunReport},
      {"summary",
       TrNoop("start, duration, volume, peak flow and pressure of each recording of a work file"),
       TrNoop("Usage: vrx-cli summary FILE.kdl [--recording N] [--json]\n"
              "\n"
              "Shows for each recording of a work file (or the one of --recording): start and end,\n"
              "duration, interval, total volume (trapezoid rule), peak flow and when, mean flow while\n"
              "flowing, the share of time at zero flow, and lowest, mean and highest pressure. The\n"
              "figures are the window's. No logger is needed.\n"
              "\n"
              "Options:\n"
              "      --recording N   only this recording, counted from 1 as in the list\n"
              "      --json          one JSON object on standard output, for machines\n"
              "  -h, --help          show this help\n"),
       {{"recording", 0, true}, {"json", 0, false}, HELP},
       RunSummary},
      {"events",
       TrNoop("the flow events of each recording, with their labels; as CSV too"),
       TrNoop("Usage: vrx-cli events FILE.kdl [--recording N] [--csv OUT.csv] [--json]\n"
              "                     [--threshold FLOW] [--min-samples K] [--merge SECONDS]\n"
              "\n"
              "Lists the flow events of each recording of a work file: runs of flow above the\n"
              "threshold for at least K samples, pauses shorter than the merge time joined; each with\n"
              "start, end, duration, volume, peak and mean flow, and the label and note given in the\n"
              "window. The settings saved with the work file are used unless given here.\n"
              "\n"
              "Options:\n"
              "      --recording N       only this recording, counted from 1\n"
              "      --csv OUT.csv       also write the events of that recording as CSV\n"
              "      --json              one JSON object on standard output, for machines\n"
              "      --threshold FLOW    flow above this counts (default 0)\n"
              "      --min-samples K     samples above the threshold an event has at least (default 2)\n"
              "      --merge SECONDS     pauses shorter than this join two runs (default 10)\n"
              "  -h, --help              show this help\n"),
       {{"recording", 0, true},
        {"csv", 0, true},
        {"json", 0, false},
        {"threshold", 0, true},
        {"min-samples", 0, true},
        {"merge", 0, true},
        HELP},
       RunEvents},
      {"nights",
       TrNoop("night flow and the leak check of each recording"),
       TrNoop("Usage: vrx-cli nights FILE.kdl [--recording N] [--json]\n"
              "                     [--window HH:MM-HH:MM] [--rolling MINUTES] [--zero-minutes N]\n"
              "\n"
              "For each night of a recording: the lowest rolling mean of flow inside the night\n"
              "window and when, and the minutes of zero flow there; over seven whole nights or more\n"
              "the 20th percentile of the nightly values. The leak check: whether some 24 hours hold\n"
              "no stretch of zero flow of N minutes, with the longest zero stretch and the longest\n"
              "run of flow. The settings saved with the work file are used unless given here.\n"
              "\n"
              "Options:\n"
              "      --recording N          only this recording, counted from 1\n"
              "      --json                 one JSON object on standard output, for machines\n"
              "      --window HH:MM-HH:MM   the night window (default 02:00-04:00)\n"
              "      --rolling MINUTES      length of the rolling mean (default 60)\n"
              "      --zero-minutes N       the zero stretch that clears a day (default 60)\n"
              "  -h, --help                 show this help\n"),
       {{"recording", 0, true},
        {"json", 0, false},
        {"window", 0, true},
        {"rolling", 0, true},
        {"zero-minutes", 0, true},
        HELP},
       RunNights},
  };
  return commands;
}

// The overview goes to env.err when no arguments were given, because that is a usage error with
// exit 2. It goes to env.out for --help, -h and a lone "help", which exit 0.
void Overview(std::ostream& out) {
  out << CliTr(
      "Usage: vrx-cli COMMAND [OPTIONS]\n"
      "\n"
      "The command-line companion of vrx for the Corvane flow and pressure logger.\n"
      "\n"
      "Commands:\n");
  for (const Command& c : Commands()) {
    const std::string name = c.name;
    // The two-space indent plus 11 - name.size() spaces makes every summary start in the same
    // column. For example, "status" (6 letters) gets 5 spaces and "set-clock" (9) gets 2. A name
    // of 12 letters or more would need a wider column here.
    out << "  " << name << std::string(11 - name.size(), ' ') << CliTr(c.summary) << '\n';
  }
  // These exit numbers are the CliExit values that scripts see; they are repeated in the help text
  // by hand.
  out << CliTr(
      "\n"
      "Run 'vrx-cli COMMAND --help' for the options of a command.\n"
      "\n"
      "Exit status: 0 done, 2 wrong usage, 3 no logger found, 4 no permission to use the\n"
      "logger, 5 a transfer with the logger failed, 6 a file could not be read or written,\n"
      "7 the logger is in use by another program.\n");
}

}  // namespace

// Returns CLI_USAGE so a command can write `return Usage(...)`. The message carries the command's
// name, and a second line on env.err points to that command's help.
int Usage(CliEnv& env, const std::string& command, const std::string& text) {
  Say(env, command + ": " + text);
  env.err << CliTrF("Try 'vrx-cli %s --help'.", command.c_str()) << std::endl;
  return CLI_USAGE;
}

}  // namespace cli

// Dispatch runs in a fixed order. No arguments prints the overview and gives exit 2. Global help
// and --version come before any command lookup. "help COMMAND" prints that command's help without
// parsing the rest. Otherwise the command's options are parsed, --help is honoured, stray
// positional arguments are refused for commands that read no file, and only then does the command
// run.
int RunCli(const std::vector<std::string>& args, CliEnv& env) {
  using namespace cli;
  if (args.empty()) {
    Overview(env.err);
    return CLI_USAGE;
  }
  const std::string& first = args[0];
  // "help" alone is the overview. "help" followed by more words falls through to the command
  // lookup below.
  if (first == "--help" || first == "-h" || (first == "help" && args.size() == 1)) {
    Overview(env.out);
    return CLI_OK;
  }
  if (first == "--version") {
    env.out << "vrx-cli " << VRX_VERSION << '\n';
    return CLI_OK;
  }
  // "help COMMAND" is "COMMAND --help".
  const std::string& name = first == "help" ? args[1] : first;
  for (const Command& command : Commands()) {
    if (name != command.name) continue;
    // This returns before ParseOptions, so any further words after "help COMMAND" are never looked
    // at.
    if (first == "help") {
      env.out << CliTr(command.help);
      return CLI_OK;
    }
    Options options;
    std::string error;
    // The remaining arguments, without the command name, are copied into a new vector for the
    // parser. A parse error is reported with a pointer to this command's help.
    if (!ParseOptions({args.begin() + 1, args.end()}, command.options, options, error))
      return Usage(env, command.name, error);
    // --help is only seen after the whole line has parsed. For example, "status --bogus --help" is
    // a usage error, not help.
    if (options.Has("help")) {
      env.out << CliTr(command.help);
      return CLI_OK;
    }
    // Only the commands that read a work file may take positional arguments. Each is recognised by
    // its run function. A new command that takes a FILE.kdl must be added here, or its file name
    // is refused as unexpected.
    const bool takesFile = command.run == RunExport || command.run == RunReport || command.run == RunSummary ||
                           command.run == RunEvents || command.run == RunNights;
    // Only the first stray argument is named in the message.
    if (!takesFile && !options.positional.empty())
      return Usage(env, command.name, CliTrF("unexpected argument '%s'", options.positional[0].c_str()));
    return command.run(options, env);
  }
  // This is also reached by "help NAME" when NAME is not a command, so that name is the one
  // reported.
  Say(env, CliTrF("unknown command '%s'", name.c_str()));
  env.err << CliTr("Try 'vrx-cli --help'.") << std::endl;
  return CLI_USAGE;
}
