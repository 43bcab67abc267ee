// vrx-cli as a process: its streams, its stop signals and the pace of live reading.
#pragma once

namespace cli {

// Runs the command line of the process. The first SIGINT, SIGTERM or SIGHUP asks the command
// to stop cleanly (live reading is stopped on the logger, a download leaves no file); a second
// one ends the process at once. `paceDivisor` shortens every wait (tests run live reading
// faster than the logger's second); the program passes 1.
int RunCliProcess(int argc, char** argv, int paceDivisor = 1);

}  // namespace cli
