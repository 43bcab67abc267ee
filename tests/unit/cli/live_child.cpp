// vrx-cli as it runs, with its waits two hundred times shorter: a live tick every 5 ms.
#include "cli/CliProcess.h"

int main(int argc, char** argv) { return cli::RunCliProcess(argc, argv, 200); }
