// vrx-cli recover: live recordings whose program ended before they were saved.
#include <filesystem>
#include <span>

#include "cli/CliCommands.h"
#include "exchange/WorkFile.h"
#include "recordings/LiveJournal.h"

namespace cli {

namespace {

// Pairs a journal left behind by an ended live run with what was read from it; the journal is held
// so it can be removed once its recording is saved or discarded.
struct Left {
  std::unique_ptr<LiveJournal> journal;
  JournalContents contents;
};

// Builds the one-line description used by --list, --discard and the default run: the journal's
// path, start stamp, sample count, writing program and PID, then the target file and a note on a
// cut-off end when these apply.
std::string Describe(const Left& left) {
  const JournalHeader& h = left.contents.header;
  std::string text = CliTrF("%s: live recording of %s, %d samples, by %s (PID %ld)", left.journal->Path().c_str(),
                            h.stamp.c_str(), left.contents.recording.GetSampleCount(), h.program.c_str(), h.pid);
  if (!h.target.empty()) text += CliTrF(", for %s", h.target.c_str());
  if (left.contents.damagedTail) text += CliTr(" (its end was cut off by the crash)");
  return text;
}

// The target still holds an earlier state of this recording (or nothing): restoring the
// journal into it adds samples and takes none away.
bool TargetIsEarlierState(const std::string& target, const Storage& recording) {
  std::error_code ec;
  // A missing target counts as an earlier state, so the journal is written there; a dangling
  // symlink counts as existing, because the link itself is checked, and then fails to load.
  if (!std::filesystem::exists(std::filesystem::symlink_status(target, ec))) return true;
  const WorkFileReadResult read = LoadWorkFile(target);
  // Only a readable file with exactly one recording of the same date-time and no more samples
  // qualifies: a target of 120 samples against a journal of 150 is replaced, one of 200 is kept.
  return read.ok && read.recordings.size() == 1 && read.recordings[0].GetDateTime() == recording.GetDateTime() &&
         read.recordings[0].GetSampleCount() <= recording.GetSampleCount();
}

}  // namespace

// Does one action: --list prints, --discard removes, -o saves all journals into one file, and with
// none of these each recording goes back to its own target when that only adds samples.
int RunRecover(const Options& options, CliEnv& env) {
  const std::string out = options.Get("output");
  if (options.Has("output") && out.empty()) return Usage(env, "recover", CliTr("-o needs a file name"));
  // Each Has gives 0 or 1, so any two of the flags sum to 2 and are refused.
  const int actions = options.Has("list") + options.Has("output") + options.Has("discard");
  if (actions > 1) return Usage(env, "recover", CliTr("--list, -o and --discard exclude each other"));
  if (options.Has("force") && !options.Has("output")) return Usage(env, "recover", CliTr("--force goes with -o"));

  std::vector<Left> left;
  for (std::unique_ptr<LiveJournal>& journal : LiveJournal::AdoptLeftBehind()) {
    Left l{std::move(journal), {}};
    std::string message;
    // An unreadable journal stays on disk and is skipped, so it neither stops the others nor is
    // removed.
    if (!l.journal->Read(l.contents, message)) {
      Say(env, CliTrF("%s is kept: it cannot be read (%s)", l.journal->Path().c_str(), message.c_str()));
      continue;
    }
    left.push_back(std::move(l));
  }
  if (left.empty()) {
    Say(env, CliTr("no live recording was left unsaved"));
    return CLI_OK;
  }

  if (options.Has("list")) {
    for (const Left& l : left) env.out << Describe(l) << '\n';
    return CLI_OK;
  }
  if (options.Has("discard")) {
    for (Left& l : left) {
      Say(env, CliTrF("discarded: %s", Describe(l).c_str()));
      l.journal->Remove();
    }
    return CLI_OK;
  }
  if (!out.empty()) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(out, ec)) && !options.Has("force")) {
      Say(env, CliTrF("%s exists: nothing was written (--force replaces it)", out.c_str()));
      return CLI_FILE_ERROR;
    }
    std::vector<Storage> recordings;
    int samples = 0;
    for (const Left& l : left) {
      recordings.push_back(l.contents.recording);
      samples += l.contents.recording.GetSampleCount();
    }
    // Journals are removed only after the file is written, so a failed write loses no samples.
    if (SaveWorkFile(env, out, recordings) != CLI_OK) return CLI_FILE_ERROR;
    for (Left& l : left) l.journal->Remove();
    Say(env, CliTrF("%zu live recording(s) (%d samples) saved in %s", left.size(), samples, out.c_str()));
    return CLI_OK;
  }

  // Recordings that were being written to a file of their own go back there.
  int code = CLI_OK;
  bool listed = false;
  for (Left& l : left) {
    const std::string& target = l.contents.header.target;
    const Storage& rec = l.contents.recording;
    // A journal with no target, or whose target holds something else, is only described and stays.
    if (!target.empty() && TargetIsEarlierState(target, rec)) {
      if (SaveWorkFile(env, target, std::span<const Storage>(&rec, 1)) != CLI_OK) {
        code = CLI_FILE_ERROR;
        // A failed restore keeps its journal and the loop goes on with the rest; the run then ends
        // with CLI_FILE_ERROR.
        continue;
      }
      l.journal->Remove();
      Say(env, CliTrF("restored %s (%d samples)", target.c_str(), rec.GetSampleCount()));
      continue;
    }
    Say(env, Describe(l));
    if (!target.empty()) Say(env, CliTrF("%s holds something else now: not replaced", target.c_str()));
    listed = true;
  }
  if (listed) Say(env, CliTr("save them with vrx-cli recover -o FILE.kdl, or drop them with --discard"));
  return code;
}

}  // namespace cli
