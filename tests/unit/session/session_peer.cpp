// A second program on the logger for the interleaving test: random logger operations
// through its own session, each outcome written as a line to a file for the test to judge.
//   session_peer SEED STEPS OUTPUT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "SessionSupport.h"
#include "session/LoggerSession.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
  const long steps = std::strtol(argv[2], nullptr, 10);
  std::ofstream out(argv[3]);
  LoggerSession session("peer");
  for (long step = 0; step < steps; ++step) {
    const int op = static_cast<int>(random() % 6);
    LoggerOutcome outcome;
    std::string extra;
    switch (op) {
      case 0: {
        MemoryStatusView view;
        outcome = session.ReadStatus(view);
        break;
      }
      case 1:
      case 2: {
        LoggerDownloadResult result;
        MemorySnapshot snapshot;
        outcome = session.Download(result, snapshot, nullptr);
        if (outcome.ok()) extra = sessiontest::Fingerprint(result.recordings);
        if (outcome.ok() && op == 2) {
          // Saved (here: noted), then erased only if the logger still holds exactly that.
          out << "download " << outcome.code << " " << extra << "\n";
          outcome = session.EraseIfUnchanged(snapshot);
          extra.clear();
          out << "erase " << outcome.code << "\n";
          continue;
        }
        break;
      }
      case 3: {
        SettingsBlock block;
        outcome = session.StartLive(block);
        if (!outcome.ok()) break;
        std::vector<int> raws;
        for (int tick = 0; tick < 4 && outcome.ok(); ++tick) {
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
          std::vector<LoggerSample> samples;
          outcome = session.LiveTick(samples);
          for (const LoggerSample& s : samples) raws.push_back(s.flowRaw);
        }
        std::vector<LoggerSample> last;
        const LoggerOutcome stopped = session.StopLive(&last);
        if (outcome.ok()) outcome = stopped;
        for (const LoggerSample& s : last) raws.push_back(s.flowRaw);
        extra = sessiontest::Unbroken(raws) ? "unbroken" : "split";
        break;
      }
      case 4: {
        SettingsEdits edits;
        edits.flowOn = std::to_string(10 + random() % 20);
        edits.intervalConfirmed = true;
        SettingsPlan plan;
        SettingsStep failed;
        SettingsReading after;
        bool afterRead = false;
        outcome = session.SendSettings(edits, plan, failed, after, afterRead);
        break;
      }
      default: {
        SettingsReading reading;
        outcome = session.ReadSettings(reading, false);
        break;
      }
    }
    out << (op == 3   ? "live"
            : op == 4 ? "set"
            : op == 0 ? "status"
            : op == 5 ? "read"
                      : "download")
        << " " << outcome.code << " " << extra << "\n";
    // (the fingerprint may hold spaces: it is the rest of the line)
  }
  return out ? 0 : 1;
}
