// Buffered output that replaces a file only once all of it is on disk: the data goes to a
// temporary file beside the target, which is synced and renamed over it at Finish().
// Until then, and on any failure, the old file stays as it was.
//
// A target that is a symbolic link is not resolved here: the file is opened as the user named
// it (the kernel follows the link, with its link protection) and written in place once the
// temporary file holds everything, so the link stays a link. A link another user planted in
// a folder everyone may write to is refused (FOREIGN_LINK).
//
// The temporary file is ".vrx-<pid>-XXXXXX" beside the target, so its name fits wherever the
// target's does; one left by an interrupted save is removed at the next save into that folder,
// or earlier by RemoveInterruptedSaves at the start of the window and of vrx-cli.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "NumberFormat.h"

// Longest line FormatNumberLine writes.
constexpr size_t NUMBER_LINE_MAX_CHARS = 4 * FIXED_MAX_CHARS + 8;

// One line of four numbers, each as printf("%.*f") writes it with its decimals, `separator`
// between them, CR LF at the end, at p; returns its end.
inline char* FormatNumberLine(char* p, const float (&values)[4], const int (&decimals)[4], char separator) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *p++ = separator;
    p = FormatFixed(p, values[i], decimals[i]);
  }
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Outcome of writing a file; message says what failed, for the user.
struct FileWriteResult {
  bool ok = false;
  std::string message;
};

class SafeFileWriter {
 public:
  explicit SafeFileWriter(const std::string& path);
  ~SafeFileWriter();  // removes the temporary file unless Finish() succeeded
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // False once anything failed; Error() then says what (for logs), ErrorNumber() why: the
  // errno of the first failure, or NOT_A_REGULAR_FILE or CANNOT_CREATE_HERE (FileErrors.h).
  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }
  int ErrorNumber() const { return m_errno; }

  // Space for n more bytes (n <= 64 KiB); Commit() tells how many were used.
  char* Reserve(size_t n) {
    if (BUFFER_SIZE - m_used < n) Flush();
    return m_buf.get() + m_used;
  }
  void Commit(char* end) { m_used = static_cast<size_t>(end - m_buf.get()); }
  void Write(std::string_view s);
  // One line of four numbers, each as printf("%.*f") writes it with its decimals, `separator`
  // between them, CR LF at the end: the sample lines of work files and CSV exports.
  void WriteNumberLine(const float (&values)[4], const int (&decimals)[4], char separator) {
    Commit(FormatNumberLine(Reserve(NUMBER_LINE_MAX_CHARS), values, decimals, separator));
  }

  // Flushes, syncs, closes and renames over the target; false with Error() on failure.
  bool Finish();

  // A temporary file this long untouched, of a process that is gone, is an interrupted save's.
  static constexpr time_t STALE_AFTER_SECONDS = 60;

 private:
  void Flush();
  void WriteAll(const char* p, size_t length);
  void Fail(const std::string& what, int err);
  void CopyThroughLink();

  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  static constexpr size_t BUFFER_SIZE = 256 * 1024;
  std::unique_ptr<char[]> m_buf;  // not zeroed: only what was put in is written
  size_t m_used = 0;
  std::string m_error;
  int m_errno = 0;
  bool m_done = false;
  bool m_throughLink = false;
  mode_t m_mode = 0;
};

// Reads at most maxBytes of a small file of ours (settings, recent files, the last folder)
// into content. Only a regular file is read, opened without blocking: a pipe, a device or a
// link to /dev/zero in its place gives false at once instead of hanging the start.
bool ReadSmallRegularFile(const std::string& path, size_t maxBytes, std::string& content);

// Whether a file name is one of our temporary files; its process id in pid.
bool IsTemporaryFileName(std::string_view name, pid_t& pid);
// Removes the temporary files of interrupted saves in dir: our names only, regular files of
// this user, not changed after olderThan, whose process is gone. Returns how many.
int RemoveStaleTemporaries(const std::string& dir, time_t olderThan);

// The folder a file of `path` is written in ("." for a bare name).
std::string FolderOf(const std::string& path);
// The clean-up of the next save, done ahead in `folders` (the window's and vrx-cli's start):
// RemoveStaleTemporaries there, by the same rule, each folder once. A save in a folder cleaned
// here looks again only after STALE_AFTER_SECONDS. Returns how many files were removed.
int RemoveInterruptedSaves(const std::vector<std::string>& folders);
