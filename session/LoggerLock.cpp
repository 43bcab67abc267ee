#include "session/LoggerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
void IgnoreResult(T) {}

bool UsableFolder(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

// "vrx-cli 4242 live": program, pid, and the live mark. Anything else reads as unknown.
LockHolder ParseHolder(const char* text) {
  LockHolder holder;
  char program[64] = {};
  long pid = 0;
  char mark[16] = {};
  const int n = std::sscanf(text, "%63s %ld %15s", program, &pid, mark);
  if (n >= 2 && pid > 0) {
    holder.program = program;
    holder.pid = pid;
    holder.live = n == 3 && std::strcmp(mark, "live") == 0;
  }
  return holder;
}

LockHolder ReadHolder(int fd) {
  char text[128] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  text[n] = 0;
  return ParseHolder(text);
}

}  // namespace

std::string LoggerLock::Directory() {
  // Chosen by whoever runs the programs (a test's emulated bus): taken as it is, so a folder
  // that cannot be used fails every program alike rather than splitting them between two.
  if (const char* chosen = std::getenv("VRX_LOCK_DIR"); chosen && *chosen) return chosen;
  if (UsableFolder("/run/lock")) return "/run/lock";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && UsableFolder(runtime)) return runtime;
  const char* tmp = std::getenv("TMPDIR");
  return tmp && UsableFolder(tmp) ? tmp : "/tmp";
}

std::string LoggerLock::PathFor(const std::string& key) { return Directory() + "/vrx-logger-" + key + ".lock"; }

LoggerLock::Result LoggerLock::Take(const std::string& key, const std::string& program, LockHolder& holder,
                                    LockHolder& previous, std::string& error) {
  Release();
  holder = {};
  previous = {};
  const std::string path = PathFor(key);
  // The folder is shared by every user: never follow a link planted there, and use only a
  // plain file. Readable and writable by all, so whoever comes next can take it and say who
  // holds it (the sticky folder keeps others from removing or replacing it).
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    close(fd);
    error = path + ": not a plain file";
    return Result::Failed;
  }
  if (st.st_uid == geteuid()) IgnoreResult(fchmod(fd, 0666));  // whatever the umask made of it
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    holder = ReadHolder(fd);
    close(fd);
    if (err == EWOULDBLOCK) return Result::Busy;
    error = path + ": " + std::strerror(err);
    return Result::Failed;
  }
  previous = ReadHolder(fd);
  m_fd = fd;
  m_key = key;
  m_program = program;
  m_live = false;
  WriteHolder();
  return Result::Taken;
}

void LoggerLock::MarkLive(bool live) {
  if (m_fd < 0 || m_live == live) return;
  m_live = live;
  WriteHolder();
}

void LoggerLock::WriteHolder() {
  char text[96];
  const int n = std::snprintf(text, sizeof text, "%s %ld%s\n", m_program.c_str(), static_cast<long>(getpid()),
                              m_live ? " live" : "");
  if (n <= 0) return;
  // Nothing depends on the note reaching the disk: it only names the holder.
  if (ftruncate(m_fd, 0) == 0) IgnoreResult(pwrite(m_fd, text, static_cast<size_t>(n), 0));
}

void LoggerLock::Release() {
  if (m_fd < 0) return;
  // The note stays behind only while the logger is left in live mode, so the next program
  // knows; otherwise the file is emptied before it is let go.
  if (!m_live) IgnoreResult(ftruncate(m_fd, 0));
  flock(m_fd, LOCK_UN);
  close(m_fd);
  m_fd = -1;
  m_key.clear();
}

std::string HolderName(const LockHolder& holder) {
  if (holder.program.empty()) return std::string();
  return holder.program + " (PID " + std::to_string(holder.pid) + ")";
}
