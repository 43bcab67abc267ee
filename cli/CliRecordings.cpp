// The commands that fetch recordings and write files: download, live, export.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <span>

#include "i18n/DesktopLanguage.h"
#include "cli/CliCommands.h"
#include "device/LiveBlock.h"
#include "device/SettingsBlock.h"
#include "exchange/CsvExport.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/WorkFile.h"
#include "report/Report.h"
#include "recordings/LiveJournal.h"
#include "recordings/LiveRecording.h"
#include "recordings/LoggerDownload.h"
#include "session/DownloadFlow.h"
#include "water/WaterText.h"

namespace cli {

namespace {

int SampleCount(const std::vector<Storage>& recordings) {
  int n = 0;
  for (const Storage& rec : recordings) n += rec.GetSampleCount();
  return n;
}

// The file checks every writing command makes before it reads anything.
int CheckOutputs(CliEnv& env, const std::string& workFile, const std::string& csvDir) {
  if (!workFile.empty()) {
    if (const std::string error = CheckWritable(workFile); !error.empty()) {
      Say(env, CliTrF("cannot write %s", error.c_str()));
      return CLI_FILE_ERROR;
    }
  }
  if (!csvDir.empty()) {
    if (const std::string error = PrepareDirectory(csvDir); !error.empty()) {
      Say(env, CliTrF("cannot write CSV files into %s", error.c_str()));
      return CLI_FILE_ERROR;
    }
  }
  return CLI_OK;
}

// Windows-1252 has no room for some characters of the texts: said before they become '?'.
void WarnUnencodable(CliEnv& env, const std::vector<Storage>& recordings, const std::string& dir) {
  for (const Storage& rec : recordings) {
    const std::string lost = CsvUnencodableCharacters(dir, rec);
    if (!lost.empty())
      Say(env, CliTrF("recording of %s: these characters cannot be written in a CSV file (Windows-1252) and become "
                      "'?': %s",
                      rec.GetDateTime().c_str(), lost.c_str()));
  }
}

// Reads the work file a command works on; false when it said why it cannot (`outcome`: what
// then does not happen).
bool ReadInput(CliEnv& env, const std::string& path, const char* outcome, WorkFileReadResult& read) {
  read = LoadWorkFile(path);
  if (read.ok) return true;
  Say(env, read.line == 0
               ? CliTrF("%s: cannot open the work file for reading", path.c_str())
               : CliTrF("%s: damaged work file, %s. %s", path.c_str(), CliTr(outcome), read.message.c_str()));
  return false;
}

}  // namespace

int SaveWorkFile(CliEnv& env, const std::string& path, std::span<const Storage> recordings) {
  const FileWriteResult written = WriteWorkFile(path, recordings);
  if (written.ok) return CLI_OK;
  Say(env, path + ": " + written.message);
  return CLI_FILE_ERROR;
}

namespace {

// vrx-cli's side of the download sequence: a progress line, the files named on the command
// line instead of a save question, and --clear instead of the erase question.
class CliDownloadUi : public DownloadFlowUi {
 public:
  CliDownloadUi(const Options& options, CliEnv& env, CliLogger& logger)
      : m_options(options), m_env(env), m_logger(logger) {}

  bool Progress(uint64_t done, uint64_t total) override {
    if (m_env.stopRequested()) return false;
    if (m_env.showProgress && total > 0) {
      m_env.err << "\rreading the logger's memory: " << done * 100 / total << " %" << std::flush;
      m_progressShown = true;
    }
    return true;
  }

  void ReadEnded(bool) override {
    if (m_progressShown) m_env.err << std::endl;
  }

  void Downloaded(std::vector<Storage> recordings, const SettingsBlock&) override {
    m_recordings = std::move(recordings);
  }

  // Files only once everything was read: a failed download leaves an old file as it was. A
  // file is never replaced with less without being asked: an empty logger writes nothing, and
  // an existing file stays unless --force says otherwise (run twice, a nightly job would
  // otherwise put an empty set over the day's recordings).
  bool Save() override {
    const std::string path = m_options.Get("output");
    if (m_recordings.empty()) {
      Say(m_env, CliTr("the logger holds no recordings: nothing was written"));
      return false;
    }
    if (!m_options.Has("force") && std::filesystem::exists(std::filesystem::symlink_status(path))) {
      Say(m_env, CliTrF("%s exists and was not replaced (give --force to replace it); the logger was not cleared",
                        path.c_str()));
      m_code = CLI_FILE_ERROR;
      return false;
    }
    if ((m_code = SaveWorkFile(m_env, path, m_recordings))) return false;
    const size_t count = m_recordings.size();
    Say(m_env, CliTrF("%zu recording(s) (%d samples) saved in %s", count, SampleCount(m_recordings), path.c_str()));
    const std::string csvDir = m_options.Get("csv");
    if (!csvDir.empty()) {
      WarnUnencodable(m_env, m_recordings, csvDir);
      if ((m_code = WriteCsvFiles(m_env, m_recordings, csvDir))) return false;
      Say(m_env, CliTrF("%zu CSV file(s) written to %s", count, csvDir.c_str()));
    }
    return true;
  }

  bool AskErase() override {
    if (!m_options.Has("clear")) return false;
    if (m_env.stopRequested()) {
      Say(m_env, CliTr("interrupted: the logger's memory was not cleared"));
      m_code = CLI_INTERRUPTED;
      return false;
    }
    return true;
  }

  void Failed(Step step, const LoggerOutcome& outcome) override {
    if (step == Step::Download) {
      if (outcome.code == LoggerOutcome::BadMemory) {
        Say(m_env, CliTrF("the logger's memory cannot be read as recordings (nothing was written): %s",
                          outcome.detail.c_str()));
        m_code = CLI_TRANSFER_FAILED;
      } else {
        m_code = m_logger.Failed(outcome, CliTr("reading the logger's memory (nothing was written)"));
      }
      return;
    }
    if (outcome.code == LoggerOutcome::Changed) {
      // The logger records by itself: a recording it finished since the download is in no
      // file and must not be erased with the others.
      Say(m_env, CliTrF("the logger holds %d recording(s) now, not those that were saved: its memory was not "
                        "cleared; download again",
                        outcome.recordings));
      m_code = CLI_TRANSFER_FAILED;
      return;
    }
    m_code = m_logger.Failed(outcome, CliTr("clearing the logger's memory (the recordings are saved)"));
  }

  void Erased() override { Say(m_env, CliTr("the logger's memory was cleared")); }

  int Code() const { return m_code; }

 private:
  const Options& m_options;
  CliEnv& m_env;
  CliLogger& m_logger;
  std::vector<Storage> m_recordings;
  bool m_progressShown = false;
  int m_code = CLI_OK;
};

}  // namespace

int RunDownload(const Options& options, CliEnv& env) {
  const std::string path = options.Get("output");
  if (path.empty()) return Usage(env, "download", CliTr("the work file to write is missing: -o FILE.kdl"));
  const std::string csvDir = options.Get("csv");
  if (options.Has("csv") && csvDir.empty()) return Usage(env, "download", CliTr("--csv needs a directory"));
  // The work file's folder is made as the CSV folder is, so a nightly job's first night works.
  if (const std::string folder = std::filesystem::path(path).parent_path().string(); !folder.empty()) {
    if (const std::string error = PrepareDirectory(folder); !error.empty()) {
      Say(env, CliTrF("cannot write %s", error.c_str()));
      return CLI_FILE_ERROR;
    }
  }
  if (const int code = CheckOutputs(env, path, csvDir)) return code;

  CliLogger logger(env);
  CliDownloadUi ui(options, env, logger);
  const DownloadFlowResult flow = RunDownloadFlow(logger, ui);
  if (flow.download.code == LoggerOutcome::Cancelled) {
    Say(env, CliTr("interrupted: nothing was written"));
    return CLI_INTERRUPTED;
  }
  return ui.Code();
}

namespace {

// The target of `live -o` is rewritten whole (a temporary file renamed over it) now and then, so
// the file on disk is always a valid work file. Its first write is at once; later ones come
// at most every few seconds, and never cost more than a twentieth of the time between them:
// a week-long run writes its growing file rarely, and the journal keeps the seconds between.
class GrowingTarget {
 public:
  GrowingTarget(CliEnv& env, std::string path) : m_env(env), m_path(std::move(path)) {}

  bool Due() const {
    if (m_path.empty()) return false;
    const auto since = std::chrono::steady_clock::now() - m_lastWrite;
    return m_writes == 0 || (since >= std::chrono::seconds(5) && since >= 20 * m_lastCost);
  }
  // False once a write failed: said once, then the journal alone keeps the samples.
  bool Write(const Storage& rec) {
    if (m_failed) return false;
    const auto begin = std::chrono::steady_clock::now();
    const FileWriteResult written = WriteWorkFile(m_path, std::span<const Storage>(&rec, 1));
    m_lastWrite = std::chrono::steady_clock::now();
    m_lastCost = m_lastWrite - begin;
    ++m_writes;
    if (!written.ok) {
      Say(m_env, m_path + ": " + written.message);
      m_failed = true;
    }
    return written.ok;
  }

 private:
  CliEnv& m_env;
  std::string m_path;
  std::chrono::steady_clock::time_point m_lastWrite{};
  std::chrono::steady_clock::duration m_lastCost{};
  int m_writes = 0;
  bool m_failed = false;
};

}  // namespace

int RunLive(const Options& options, CliEnv& env) {
  long long seconds = 0;  // 0: until stopped
  if (options.Has("seconds")) {
    const std::string text = options.Get("seconds");
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoll(text) == 0)
      return Usage(env, "live", CliTrF("--seconds takes a whole number of seconds above 0, not '%s'", (text).c_str()));
    seconds = std::stoll(text);
  }
  const std::string path = options.Get("output");
  if (options.Has("output") && path.empty()) return Usage(env, "live", CliTr("-o needs a file name"));
  if (const int code = CheckOutputs(env, path, "")) return code;

  // The logger is this program's until live reading stops: another program that tries
  // meanwhile is told who has it, and no sample is split between two readers.
  CliLogger logger(env);
  SettingsBlock block;
  if (const LoggerOutcome outcome = logger.StartLive(block); !outcome.ok())
    return logger.Failed(outcome, block.Length() > 0 ? "starting live reading" : "reading the settings block");

  Storage rec = NewLiveRecording(block, LiveStartStamp(env.now()));
  // Every sample reaches the journal before it is printed: a kill, a hang-up or a crash
  // loses nothing that was shown, and `vrx-cli recover` brings the recording back.
  std::string journalError;
  std::error_code ec;
  const std::string absoluteTarget = path.empty() ? "" : std::filesystem::absolute(path, ec).string();
  std::unique_ptr<LiveJournal> journal = LiveJournal::Start(rec, "vrx-cli", absoluteTarget, journalError);
  if (!journal) Say(env, CliTrF("no journal can be kept of this live recording (%s): a crash would lose it", journalError.c_str()));
  bool journalSaid = false;
  auto keep = [&](const std::vector<LoggerSample>& samples) {
    if (journal && !journal->Append(samples) && !journalSaid) {
      Say(env, CliTrF("the journal of this live recording cannot be written (%s): a crash would lose what follows",
                      journal->Error().c_str()));
      journalSaid = true;
    }
  };
  GrowingTarget target(env, path);
  if (target.Due()) target.Write(rec);

  const int intervalMs = rec.GetIntervalMs();
  // As the window polls: at the sample interval, but not more often than once a second.
  const int tickMs = std::max(intervalMs, 1000);
  bool full = false;  // --seconds worth of samples arrived
  auto take = [&](std::vector<LoggerSample> samples) {
    size_t room = samples.size();
    if (seconds > 0) {
      room = 0;
      while (room < samples.size() &&
             (rec.GetAddedSampleCount() + static_cast<double>(room) + 1.0) * intervalMs / 1000.0 <= seconds)
        ++room;
      full = room < samples.size();
      samples.resize(room);
    }
    keep(samples);
    for (const LoggerSample& s : samples) {
      rec.AddSample(s.flowRaw, s.pressureRaw);
      env.out << CsvSampleText(rec.GetLastSample()) << '\n';
    }
    env.out.flush();
    if (target.Due()) target.Write(rec);
  };
  env.out << CsvHeading(rec.GetFlowUnitLitres(), rec.GetPressureUnit()) << std::endl;

  int code = CLI_OK;
  // A logger that stops sending cannot keep --seconds from ending.
  const long long maxTicks = seconds > 0 ? (seconds * 1000 + tickMs - 1) / tickMs + 2 : -1;
  for (long long tick = 0; !full && env.out && (maxTicks < 0 || tick < maxTicks); ++tick) {
    if (env.stopRequested()) break;
    env.wait(tickMs);
    if (env.stopRequested()) break;
    std::vector<LoggerSample> samples;
    if (const LoggerOutcome outcome = logger.LiveTick(samples); !outcome.ok()) {
      code = logger.Failed(outcome, "live reading");
      break;
    }
    take(std::move(samples));
  }
  const bool printed = static_cast<bool>(env.out);  // every sample reached standard output
  if (!printed) Say(env, CliTr("standard output was closed: live reading stops"));

  // The logger is told to stop in every case, also after a failed poll.
  std::vector<LoggerSample> last;
  if (const LoggerOutcome stopped = logger.StopLive(&last); !stopped.ok()) {
    if (code == CLI_OK)
      code = logger.Failed(stopped, "stopping live reading on the logger");
    else
      Say(env, CliTr("live reading could not be stopped on the logger either"));
  } else if (!full && env.out) {
    take(std::move(last));  // what the logger took until it stopped
  }
  if (journal) journal->Sync();
  char summary[96];
  std::snprintf(summary, sizeof summary, CliTr("%d samples (%.1f s) read"), rec.GetSampleCount(),
                rec.GetLastSample().time);
  Say(env, summary);
  bool delivered = printed && static_cast<bool>(env.out);
  if (!path.empty()) {
    delivered = target.Write(rec);
    if (!delivered) code = CLI_FILE_ERROR;
    else Say(env, CliTrF("saved in %s", path.c_str()));
  }
  // The journal goes once its samples are where they were meant to go; otherwise it stays
  // for `vrx-cli recover` (and the window's next start).
  if (journal) {
    if (delivered)
      journal->Remove();
    else
      Say(env, CliTrF("the samples are kept in %s; vrx-cli recover saves them", journal->Path().c_str()));
  }
  return code;
}

// All recordings of the work file in one table for a spreadsheet.
int ExportSpreadsheet(const Options& options, CliEnv& env, const std::string& workFile) {
  const std::string out = options.Get("output");
  if (out.empty()) return Usage(env, "export", CliTr("the table to write is missing: -o FILE.csv"));
  SpreadsheetStyle style = SpreadsheetStyleForLocale();
  if (options.Has("decimal")) {
    const std::string mark = options.Get("decimal");
    if (mark != "point" && mark != "comma")
      return Usage(env, "export", CliTrF("--decimal takes point or comma, not '%s'", (mark).c_str()));
    style = SpreadsheetStyleForDecimal(mark == "comma" ? ',' : '.');
  }
  WorkFileReadResult read;
  if (!ReadInput(env, workFile, TrNoop("nothing exported"), read)) return CLI_FILE_ERROR;
  std::vector<SpreadsheetPart> parts;
  for (const Storage& rec : read.recordings) parts.push_back({&rec, rec.IsFiltered()});
  const FileWriteResult written = WriteSpreadsheetFile(out, parts, style);
  if (!written.ok) {
    Say(env, out + ": " + written.message);
    return CLI_FILE_ERROR;
  }
  Say(env, parts.size() == 1 ? CliTrF("%zu recording (%d samples) written to %s", parts.size(),
                                      SampleCount(read.recordings), out.c_str())
                             : CliTrF("%zu recordings (%d samples) written to %s", parts.size(),
                                      SampleCount(read.recordings), out.c_str()));
  return CLI_OK;
}

int RunExport(const Options& options, CliEnv& env) {
  if (options.positional.size() != 1)
    return Usage(
        env, "export",
        options.positional.empty() ? CliTr("the work file to export is missing") : CliTr("give one work file"));
  const std::string format = options.Has("format") ? options.Get("format") : "csv";
  if (format != "csv" && format != "spreadsheet")
    return Usage(env, "export", CliTrF("--format takes csv or spreadsheet, not '%s'", (format).c_str()));
  if (format == "spreadsheet") return ExportSpreadsheet(options, env, options.positional[0]);
  const std::string dir = options.Get("csv");
  if (dir.empty()) return Usage(env, "export", CliTr("the directory for the CSV files is missing: --csv DIR"));
  const std::string& path = options.positional[0];
  WorkFileReadResult read;
  if (!ReadInput(env, path, TrNoop("nothing exported"), read)) return CLI_FILE_ERROR;
  if (const int code = CheckOutputs(env, "", dir)) return code;
  WarnUnencodable(env, read.recordings, dir);
  if (const int code = WriteCsvFiles(env, read.recordings, dir)) return code;
  const size_t count = read.recordings.size();
  Say(env, count == 1 ? CliTrF("%zu CSV file written to %s", count, dir.c_str())
                      : CliTrF("%zu CSV files written to %s", count, dir.c_str()));
  return CLI_OK;
}

int RunReport(const Options& options, CliEnv& env) {
  if (options.positional.size() != 1)
    return Usage(env, "report",
                 options.positional.empty() ? CliTr("the work file is missing") : CliTr("give one work file"));
  const std::string out = options.Get("output");
  if (out.empty()) return Usage(env, "report", CliTr("the report to write is missing: -o FILE.pdf"));
  const std::string number = options.Has("recording") ? options.Get("recording") : "1";
  const bool digits = !number.empty() && number.size() <= 6 &&
                      std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || std::stoi(number) == 0)
    return Usage(env, "report",
                 CliTrF("--recording takes the number of a recording, from 1, not '%s'", (number).c_str()));
  ReportOptions report;
  const std::string paper = options.Has("paper") ? options.Get("paper") : "a4";
  if (paper != "a4" && paper != "letter")
    return Usage(env, "report", CliTrF("--paper takes a4 or letter, not '%s'", (paper).c_str()));
  report.paper = paper == "letter" ? ReportPaper::Letter : ReportPaper::A4;
  // As the window: English when the desktop's language asks for it, German otherwise.
  report.english = CatalogueLanguage([](const char* name) { return std::getenv(name); }, {"en"}) == "en";

  const std::string& path = options.positional[0];
  WorkFileReadResult read;
  if (!ReadInput(env, path, TrNoop("no report made"), read)) return CLI_FILE_ERROR;
  const size_t index = static_cast<size_t>(std::stoi(number)) - 1;
  if (index >= read.recordings.size()) {
    Say(env, CliTrF("%s holds %zu recordings, not %s", path.c_str(), read.recordings.size(), number.c_str()));
    return CLI_USAGE;
  }
  const Storage& rec = read.recordings[index];
  report.smoothed = rec.IsFiltered();
  report.summary = water::ReportSummaryLines(rec, report.english);
  const std::string pdf = ReportPdf(rec, report);
  SafeFileWriter file(out);
  if (!pdf.empty()) file.Write(pdf);
  if (pdf.empty() || !file.Finish()) {
    Say(env, out + ": " + (pdf.empty() ? std::string(CliTr("the report could not be drawn")) : file.Error()));
    return CLI_FILE_ERROR;
  }
  Say(env, CliTrF("report of recording %s written to %s", number.c_str(), out.c_str()));
  return CLI_OK;
}

}  // namespace cli
