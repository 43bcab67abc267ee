#include "SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include "FileErrors.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's rule for links in folders such as /tmp (sticky and writable by everyone): a
// link there is followed only for its owner or when the folder's owner owns it too. Checked
// here as well, so the rule holds where the kernel's protection is switched off.
bool ForeignLinkInStickyFolder(const std::string& dir, const struct stat& link) {
  struct stat folder;
  if (stat(dir.c_str(), &folder) != 0) return false;
  const bool sticky = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return sticky && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

// Whether to look for leftovers in dir now: at the first save there, then at most once per
// STALE_AFTER_SECONDS (an export of thousands of files would read the folder each time).
bool TimeToClean(const std::string& dir, time_t now) {
  static std::mutex lock;
  static std::map<std::string, time_t> cleaned;
  const std::lock_guard<std::mutex> hold(lock);
  const auto [it, first] = cleaned.try_emplace(dir, now);
  if (first) return true;
  if (now - it->second < SafeFileWriter::STALE_AFTER_SECONDS) return false;
  it->second = now;
  return true;
}

size_t NameMax(const std::string& dir) {
  const long max = pathconf(dir.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : NAME_MAX;
}

}  // namespace

bool ReadSmallRegularFile(const std::string& path, size_t maxBytes, std::string& content) {
  content.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    content.resize(std::min(maxBytes, static_cast<size_t>(st.st_size > 0 ? st.st_size : 0)));
    size_t got = 0;
    while (got < content.size()) {
      const ssize_t n = read(fd, content.data() + got, content.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += static_cast<size_t>(n);
    }
    content.resize(got);
  }
  close(fd);
  if (!ok) content.clear();
  return ok;
}

bool IsTemporaryFileName(std::string_view name, pid_t& pid) {
  // ".vrx-<pid>-XXXXXX", the X as mkostemp fills them.
  constexpr std::string_view PREFIX = ".vrx-";
  if (name.substr(0, PREFIX.size()) != PREFIX) return false;
  name.remove_prefix(PREFIX.size());
  long long value = 0;
  size_t digits = 0;
  while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9')
    value = value * 10 + (name[digits++] - '0');
  if (digits == 0 || value <= 0 || value > INT_MAX || name.size() != digits + 7 || name[digits] != '-') return false;
  for (const char c : name.substr(digits + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  pid = static_cast<pid_t>(value);
  return true;
}

int RemoveStaleTemporaries(const std::string& dir, time_t olderThan) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = readdir(d)) {
    pid_t pid = 0;
    if (!IsTemporaryFileName(e->d_name, pid) || pid == getpid()) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    // Ours only, and only when the save that made it has ended: its process is gone (a live
    // one, or one we may not signal, may still be writing) and the file has rested a while.
    if (st.st_uid != geteuid() || st.st_mtime > olderThan) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (unlinkat(dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  closedir(d);
  return removed;
}

std::string FolderOf(const std::string& path) { return DirectoryOf(path); }

int RemoveInterruptedSaves(const std::vector<std::string>& folders) {
  std::set<std::string> seen;
  int removed = 0;
  const time_t now = time(nullptr);
  for (std::string dir : folders) {
    // Named as a save names it, so the save finds it cleaned: no trailing slash.
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() || !seen.insert(dir).second) continue;
    if (TimeToClean(dir, now)) removed += RemoveStaleTemporaries(dir, now - SafeFileWriter::STALE_AFTER_SECONDS);
  }
  return removed;
}

SafeFileWriter::SafeFileWriter(const std::string& path) : m_target(path), m_buf(new char[BUFFER_SIZE]) {
  const std::string dir = DirectoryOf(m_target);
  const size_t slash = m_target.rfind('/');
  const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
  if (name.empty()) {
    Fail(path, EISDIR);
    return;
  }
  // Refused before anything is written: the rename at the end would fail after all the work.
  if (name.size() > NameMax(dir)) {
    Fail(path, ENAMETOOLONG);
    return;
  }
  struct stat st;
  mode_t mode = 0;
  bool haveMode = false;
  if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // The file is reached as the user named it: the kernel follows the link, with its own
    // protection, and Finish() writes into what it opens (a rename would replace the link).
    if (ForeignLinkInStickyFolder(dir, st)) {
      Fail(path, FOREIGN_LINK);
      return;
    }
    m_throughLink = true;
    const int fd = open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno != ENOENT) {  // a link to nothing yet gets its file at Finish()
      Fail(path, errno);
      return;
    }
    if (fd >= 0) {
      const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
      close(fd);
      if (!regular) {
        Fail(path, NOT_A_REGULAR_FILE);
        return;
      }
      mode = st.st_mode & 07777;
      haveMode = true;
    }
  } else if (lstat(m_target.c_str(), &st) == 0) {
    // Only a regular file may be replaced: renaming over a device or a pipe would swap
    // the node itself for our file.
    if (!S_ISREG(st.st_mode)) {
      Fail(path, S_ISDIR(st.st_mode) ? EISDIR : NOT_A_REGULAR_FILE);
      return;
    }
    mode = st.st_mode & 07777;
    haveMode = true;
  }
  // What an interrupted save left here goes first; a save still running elsewhere keeps its file.
  const time_t now = time(nullptr);
  if (TimeToClean(dir, now)) RemoveStaleTemporaries(dir, now - STALE_AFTER_SECONDS);
  // The temporary name has a fixed length, so any name the folder takes can be saved.
  std::string tmpl = dir + "/.vrx-" + std::to_string(getpid()) + "-XXXXXX";
  m_fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (m_fd < 0) {
    const int err = errno;
    // "No such file" from a folder that is there: it takes no files of ours.
    Fail(path, err == ENOENT && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? CANNOT_CREATE_HERE : err);
    return;
  }
  m_temp = tmpl;
  // mkostemp makes the file private; give it the mode the target has or would get.
  if (!haveMode) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  m_mode = mode;
  fchmod(m_fd, mode);
}

SafeFileWriter::~SafeFileWriter() {
  if (m_fd >= 0) close(m_fd);
  if (!m_done && !m_temp.empty()) unlink(m_temp.c_str());
}

void SafeFileWriter::Fail(const std::string& what, int err) {
  if (!m_error.empty()) return;
  m_error = what + ": " + (err < 0 ? "cannot create this file" : std::strerror(err));
  m_errno = err;
}

void SafeFileWriter::Write(std::string_view s) {
  if (s.size() >= BUFFER_SIZE) {  // a big piece goes out as it is, not through the buffer
    Flush();
    if (Ok()) WriteAll(s.data(), s.size());
    return;
  }
  while (!s.empty()) {
    if (m_used == BUFFER_SIZE) Flush();
    if (!Ok()) return;
    const size_t n = std::min(s.size(), BUFFER_SIZE - m_used);
    std::memcpy(m_buf.get() + m_used, s.data(), n);
    m_used += n;
    s.remove_prefix(n);
  }
}

void SafeFileWriter::Flush() {
  // After a failure the buffer is only recycled; Finish() reports the error.
  if (Ok()) WriteAll(m_buf.get(), m_used);
  m_used = 0;
}

void SafeFileWriter::WriteAll(const char* p, size_t left) {
  while (left > 0) {
    const ssize_t n = write(m_fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(m_target, errno);
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

bool SafeFileWriter::Finish() {
  if (m_fd < 0) return false;
  Flush();
  if (Ok() && fsync(m_fd) != 0) Fail(m_target, errno);
  if (Ok() && m_throughLink) {
    CopyThroughLink();
  } else {
    if (close(m_fd) != 0) Fail(m_target, errno);
    m_fd = -1;
    if (Ok() && rename(m_temp.c_str(), m_target.c_str()) != 0) Fail(m_target, errno);
  }
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!Ok()) return false;
  m_done = !m_throughLink;  // a copied temporary is removed by the destructor
  // Make the rename itself durable; the data is already safe if this fails.
  const int dirFd = open(DirectoryOf(m_target).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

// Everything is in the temporary file, synced; now into the file the link names, opened as
// the user named it.
void SafeFileWriter::CopyThroughLink() {
  const int out = open(m_target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, m_mode);
  if (out < 0) {
    Fail(m_target, errno);
    return;
  }
  struct stat st;
  if (fstat(out, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(out);
    Fail(m_target, NOT_A_REGULAR_FILE);
    return;
  }
  if (ftruncate(out, 0) != 0 || lseek(m_fd, 0, SEEK_SET) != 0) Fail(m_target, errno);
  for (;;) {
    if (!Ok()) break;
    const ssize_t n = read(m_fd, m_buf.get(), BUFFER_SIZE);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(m_target, errno);
    if (n <= 0) break;
    const char* p = m_buf.get();
    for (size_t left = static_cast<size_t>(n); left > 0 && Ok();) {
      const ssize_t w = write(out, p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        Fail(m_target, errno);
        break;
      }
      p += w;
      left -= static_cast<size_t>(w);
    }
  }
  if (Ok() && fsync(out) != 0) Fail(m_target, errno);
  if (close(out) != 0) Fail(m_target, errno);
}
