// vrx-cli: the logger and the work files from a shell, a script or a timer.
#include "cli/CliProcess.h"

int main(int argc, char** argv) { return cli::RunCliProcess(argc, argv); }
