// The one owner of the logger in a program: its link, what is known of the logger (identity
// and units), and who may use it now. Every logger operation of the window, the settings
// dialog and vrx-cli goes through here, written once:
//  - in this process nothing re-enters: an operation that arrives while another runs (a
//    status tick inside a download's progress window) is refused as BusyHere, not nested;
//  - across processes each operation takes the logger's lock (LoggerLock), and live reading
//    holds it from start to stop, so two programs never interleave their transfers;
//  - a failure is described once, with the error code the logger gives when asked at once.
// No window and no message here: the front ends choose the words (see SessionText.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/LiveBlock.h"
#include "device/SettingsBlock.h"
#include "device/VellUSB.h"
#include "recordings/LoggerDownload.h"
#include "recordings/MemoryStatus.h"
#include "session/LoggerLock.h"
#include "device/SettingsLogic.h"

struct LoggerOutcome {
  enum Code {
    Ok,
    NotFound,           // no logger on the bus
    NoPermission,       // on the bus, but this user may not open it (the udev rule)
    BusyElsewhere,      // another program holds the logger: `holder`
    BusyHere,           // another operation of this program is running
    Failed,             // a transfer failed: `errorCode` is what the logger said when asked
    Cancelled,          // the user stopped it
    BadMemory,          // the memory cannot be read as recordings: `detail`
    Changed,            // guarded erase: the logger holds other recordings (`recordings`) than were saved
    NeedsConfirmation,  // settings: a new interval while the logger holds `recordings`
    Refused,            // settings: the values were refused (`notices` say why); nothing sent
    LockFailed,         // the lock file cannot be made: `detail`
  };
  Code code = Ok;
  int errorCode = 0;
  int recordings = 0;  // with Changed and NeedsConfirmation: how many the logger holds now
  LockHolder holder;
  std::string detail;
  bool ok() const { return code == Ok; }
};

// The logger's table of contents as a download read it: what a guarded erase compares with.
struct MemorySnapshot {
  uint16_t fileCount = 0;
  std::vector<uint8_t> toc;
  bool operator==(const MemorySnapshot&) const = default;
};

// Settings as the dialog and `vrx-cli info` read them.
struct SettingsReading {
  SettingsBlock block;
  std::array<uint8_t, 8> clock{};
};

class LoggerSession {
 public:
  // `program` names this program to others that find the logger busy ("vrx", "vrx-cli").
  explicit LoggerSession(std::string program);
  ~LoggerSession();
  LoggerSession(const LoggerSession&) = delete;
  LoggerSession& operator=(const LoggerSession&) = delete;

  // --- state ---
  bool InOperation() const { return m_inOperation; }
  bool IsLive() const { return m_live; }
  // The last block read from the logger: identity, units, interval. Empty until one was.
  const std::optional<SettingsBlock>& LastBlock() const { return m_lastBlock; }
  bool AccessDenied() const { return m_link.AccessDenied(); }
  bool IsDemoLogger() const { return m_link.IsDemoLogger(); }

  // Called with a notice the front end tells the user once: a logger found left in live mode
  // by a program that ended without stopping it.
  void SetNoticeHandler(std::function<void(const LockHolder& deadHolder)> handler) {
    m_onLiveLeftOver = std::move(handler);
  }

  // --- operations ---
  // The memory and battery status record.
  LoggerOutcome ReadStatus(MemoryStatusView& view);
  // The settings block alone (vrx-cli status).
  LoggerOutcome ReadBlock(SettingsBlock& block);
  // Block and clock; `configureClock` also writes the clock configuration as the settings
  // dialog does when it opens.
  LoggerOutcome ReadSettings(SettingsReading& reading, bool configureClock);
  // Every recording in the logger's memory; `snapshot` is what a guarded erase needs.
  LoggerOutcome Download(LoggerDownloadResult& result, MemorySnapshot& snapshot,
                         const LoggerDownload::Progress& progress);
  // Erases the logger's memory only when it still holds what `expected` describes; else
  // Changed, with `detail` saying what it holds now, and nothing is erased.
  LoggerOutcome EraseIfUnchanged(const MemorySnapshot& expected);
  // Erases the logger's memory whatever it holds (the user asked for exactly that).
  LoggerOutcome Erase();
  // Sends the settings as a read-modify-write against the block read just before; `plan`
  // tells what was (or would be) sent. NeedsConfirmation: a new interval with recordings
  // held and !edits.intervalConfirmed; nothing sent. After a failure the block is read
  // back into `after` where possible (`afterRead`).
  LoggerOutcome SendSettings(const SettingsEdits& edits, SettingsPlan& plan, SettingsStep& failedStep,
                             SettingsReading& after, bool& afterRead);
  // Sets the clock (time and/or date) as `vrx-cli set-clock` does: the clock's fourth byte
  // goes back as it was read.
  LoggerOutcome SetClock(const std::optional<std::array<int, 3>>& hms,
                         const std::optional<std::array<uint8_t, 3>>& dateBytes, SettingsStep& failedStep);

  // Live reading: Start takes the lock for the whole run and switches live mode on;
  // Tick collects the samples taken since; Stop switches it off, collects the last ones
  // and lets the logger go. Stop is safe to call when not live.
  LoggerOutcome StartLive(SettingsBlock& block);
  LoggerOutcome LiveTick(std::vector<LoggerSample>& samples);
  LoggerOutcome StopLive(std::vector<LoggerSample>* last);

  // For tests and the transport's own checks: the link itself.
  VellUSB& Link() { return m_link; }

 private:
  class Operation;
  friend class Operation;
  LoggerOutcome Begin(Operation& op);
  LoggerOutcome Failure();
  void Remember(const SettingsBlock& block);
  // Block and clock as the logger holds them now; false when either could not be read.
  bool ReadBack(SettingsReading& reading);

  std::string m_program;
  VellUSB m_link;
  LoggerLock m_lock;
  bool m_inOperation = false;
  bool m_live = false;
  std::optional<SettingsBlock> m_lastBlock;
  std::function<void(const LockHolder&)> m_onLiveLeftOver;
};
