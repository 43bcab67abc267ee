// Reads a file line by line through a fixed buffer, so memory stays bounded whatever
// the file holds. Lines end with LF or CR LF; the last line may lack its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class LineReader {
 public:
  enum Status { LINE, END, TOO_LONG, READ_ERROR };

  // Lines longer than maxLine bytes are refused with TOO_LONG.
  explicit LineReader(int fd, size_t maxLine = 16 * 1024);
  // Reads with pread from byte `at` of a regular file on, leaving the descriptor's own
  // position alone: another reader may go through the same file at the same time.
  LineReader(int fd, size_t maxLine, int64_t at);

  // The next line without its end; valid until the next call.
  Status Next(std::string_view& line);
  // Number of the line last returned (1-based).
  int64_t LineNumber() const { return m_line; }
  // Whether the line last returned had its end: only a file's last line can lack it, and a
  // writer that was cut off leaves it so.
  bool LineEnded() const { return m_ended; }
  int Errno() const { return m_errno; }
  // Where the next line starts: the file's offset for a reader given `at`, otherwise bytes
  // from where the descriptor stood when reading began.
  int64_t Offset() const { return m_offset - static_cast<int64_t>(m_end - m_pos); }
  // Goes on at `offset` (not before Offset()), counting `lines` lines as read, all of them
  // ended: lines another reader took from this part of the file. False if the file cannot
  // be positioned there; reading then reports the error.
  bool SkipTo(int64_t offset, int64_t lines);

 private:
  bool Fill();

  int m_fd;
  bool m_pread = false;
  int64_t m_offset = 0;  // where the buffer's end lies, as Offset() counts
  size_t m_maxLine;
  size_t m_size;
  std::unique_ptr<char[]> m_buf;  // not zeroed: only read bytes are looked at
  size_t m_pos = 0;
  size_t m_end = 0;
  bool m_eof = false;
  int m_errno = 0;
  int64_t m_line = 0;
  bool m_ended = true;
};
