// The journal of a live recording: every sample reaches a file on disk as it arrives, so a
// crash, a kill, a logout or a pulled plug loses at most what the last seconds brought.
//
// A journal lives in the user's state folder ($XDG_STATE_HOME/vrx, or ~/.local/state/vrx).
// The program that writes it holds an exclusive flock on it; a journal nobody holds was left
// by a program that ended before its recording was saved, and the next start offers it back.
// The raw readings are kept, not the converted values, so the rebuilt recording is the
// one the program held, bit for bit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/LiveBlock.h"
#include "recordings/Storage.h"

// What a journal says about its recording, besides the samples.
struct JournalHeader {
  std::string program;  // who recorded: "vrx", "vrx-cli"
  long pid = 0;
  std::string target;   // the work file the recording was being written to, or empty
  std::string stamp;    // the recording's date and time
  std::string title;
  int32_t intervalMs = 0;
  int32_t flowUnitLitres = 0;
  int32_t serialNumber = 0;
  uint8_t pressureZero = 0, pressureRough = 0, pressureFine = 0;
  char pressureUnit = 0;
};

// A journal read back: the recording rebuilt from it.
struct JournalContents {
  JournalHeader header;
  Storage recording{"", 0, 0, false};
  bool damagedTail = false;  // the end was cut or garbled (a crash mid-write); what came before is kept
};

class LiveJournal {
 public:
  using Clock = std::chrono::steady_clock;
  // How long written samples may stay in the page cache before they are forced to disk.
  static constexpr std::chrono::seconds SYNC_EVERY{3};

  // Starts the journal of a live recording that has no samples yet, in `folder` (made when
  // missing). Null with `error` set when it cannot be written.
  static std::unique_ptr<LiveJournal> Start(const Storage& recording, const std::string& program,
                                            const std::string& target, std::string& error,
                                            const std::string& folder = Folder());
  // Takes over a journal left behind by a program that ended. Null when another running
  // program holds it (`error` empty) or when it cannot be opened (`error` says why).
  static std::unique_ptr<LiveJournal> Adopt(const std::string& path, std::string& error);
  // Every journal in `folder` that no running program holds, taken over by this one.
  static std::vector<std::unique_ptr<LiveJournal>> AdoptLeftBehind(const std::string& folder = Folder());

  // $XDG_STATE_HOME/vrx, or ~/.local/state/vrx.
  static std::string Folder();

  ~LiveJournal();  // closes the file and keeps it
  LiveJournal(const LiveJournal&) = delete;
  LiveJournal& operator=(const LiveJournal&) = delete;

  // Writes the samples of one tick; when SYNC_EVERY has passed since the last time, a thread
  // of the journal's own forces them to disk (a sync can take a busy disk hundreds of
  // milliseconds, which a live tick must not wait for). False once a write or a sync failed
  // (Error() says why); the journal then stays as it was before the failed write.
  bool Append(const std::vector<LoggerSample>& samples, Clock::time_point now = Clock::now());
  // Forces everything written to disk now and waits for it (live reading stopped, the
  // program is going).
  bool Sync();
  // The recording is safe elsewhere: the journal goes.
  bool Remove();

  // The journal's recording, rebuilt sample by sample; false with `message` when it is no
  // journal or its beginning is unreadable.
  bool Read(JournalContents& contents, std::string& message) const;

  const std::string& Path() const { return m_path; }
  std::string Error() const;
  uint64_t BytesWritten() const { return m_size; }

 private:
  LiveJournal(int fd, std::string path, uint64_t size);
  bool WriteAll(const void* data, size_t n);
  void SyncInBackground();
  void StopSyncThread();
  void Fail(const std::string& error);

  int m_fd = -1;
  std::string m_path;
  uint64_t m_size = 0;  // bytes that are whole chunks; a failed write is cut back to here
  Clock::time_point m_lastSync;
  bool m_unsynced = false;

  mutable std::mutex m_mutex;  // guards what the sync thread shares
  std::condition_variable m_wake;
  std::string m_error;
  bool m_syncWanted = false;
  bool m_syncRunning = false;
  bool m_stopping = false;
  std::thread m_syncer;  // started with the first sync in the background
};

// Reads a journal file without taking it over (tools, tests).
bool ReadJournalFile(const std::string& path, JournalContents& contents, std::string& message);
