// One logger, one program at a time: an advisory lock on a small file per logger, which every
// vrx and vrx-cli takes for each operation on that logger (and for a whole live reading).
// The file also says who holds it, so a program that finds the logger busy can name the
// holder, and whether the holder had the logger in live mode, so the next one can tell that
// a program died without stopping it.
#pragma once

#include <string>

struct LockHolder {
  std::string program;  // "vrx", "vrx-cli"; empty when the holder has not said yet
  long pid = 0;
  bool live = false;  // the holder had switched the logger to live mode
};

class LoggerLock {
 public:
  enum class Result { Taken, Busy, Failed };

  LoggerLock() = default;
  ~LoggerLock() { Release(); }
  LoggerLock(const LoggerLock&) = delete;
  LoggerLock& operator=(const LoggerLock&) = delete;

  // Takes the lock of the logger named by `key` without waiting. Busy: another program (or
  // another lock object of this one) holds it, described in `holder` as far as it said.
  // Taken: `previous` is what the last holder left in the file (live set when it died with
  // the logger in live mode). Failed: the lock file cannot be made; `error` says why.
  Result Take(const std::string& key, const std::string& program, LockHolder& holder, LockHolder& previous,
              std::string& error);
  bool Held() const { return m_fd >= 0; }
  const std::string& Key() const { return m_key; }
  // Notes in the file whether this program has the logger in live mode now.
  void MarkLive(bool live);
  void Release();

  // The folder the lock files live in: VRX_LOCK_DIR when set, else /run/lock where it can be
  // written (shared by every user and by cron, so all of them exclude each other), else the
  // user's runtime folder, else the temporary folder.
  static std::string Directory();
  static std::string PathFor(const std::string& key);

 private:
  void WriteHolder();

  int m_fd = -1;
  std::string m_key;
  std::string m_program;
  bool m_live = false;
};

// "vrx-cli (PID 4242)", or "einem anderen Programm"-style fallbacks are the caller's.
std::string HolderName(const LockHolder& holder);
