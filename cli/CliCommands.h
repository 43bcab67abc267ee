// The commands of vrx-cli; each takes its parsed options and gives the exit code.
#pragma once

#include <span>
#include <string>

#include "cli/CliSupport.h"
#include "recordings/Storage.h"

namespace cli {

int RunStatus(const Options& options, CliEnv& env);
int RunInfo(const Options& options, CliEnv& env);
int RunSetClock(const Options& options, CliEnv& env);
int RunSet(const Options& options, CliEnv& env);
int RunDownload(const Options& options, CliEnv& env);
int RunLive(const Options& options, CliEnv& env);
int RunRecover(const Options& options, CliEnv& env);
int RunExport(const Options& options, CliEnv& env);
int RunReport(const Options& options, CliEnv& env);
int RunSummary(const Options& options, CliEnv& env);
int RunEvents(const Options& options, CliEnv& env);
int RunNights(const Options& options, CliEnv& env);

// Writes a work file; CLI_OK, or CLI_FILE_ERROR after saying why not.
int SaveWorkFile(CliEnv& env, const std::string& path, std::span<const Storage> recordings);

// A usage error of a command: said with a pointer to its help.
int Usage(CliEnv& env, const std::string& command, const std::string& text);

}  // namespace cli
