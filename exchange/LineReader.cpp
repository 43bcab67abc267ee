/*
 * Keeps a window of the file in one buffer. Next scans it for a line feed and calls Fill when a
 * line runs past its end; Fill moves the unfinished line to the front and adds one read. SkipTo
 * jumps past bytes another reader took. m_offset marks the file position of the buffer's end,
 * which Offset and SkipTo count from.
 */
#include "LineReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

LineReader::LineReader(int fd, size_t maxLine)
    : m_fd(fd),
      m_maxLine(maxLine),
      m_size(std::max<size_t>(256 * 1024, 2 * maxLine + 2)),
      m_buf(new char[m_size]) {}

LineReader::LineReader(int fd, size_t maxLine, int64_t at) : LineReader(fd, maxLine) {
  m_pread = true;
  m_offset = at;
}

bool LineReader::SkipTo(int64_t offset, int64_t lines) {
  const int64_t here = Offset();
  if (offset < here) return false;
  m_line += lines;
  m_ended = true;
  if (offset <= m_offset) {
    m_pos += static_cast<size_t>(offset - here);
    return true;
  }
  // Beyond the buffer: what it holds is passed over.
  if (!m_pread && lseek(m_fd, offset - m_offset, SEEK_CUR) < 0) {
    m_errno = errno;
    return false;
  }
  m_pos = m_end = 0;
  m_offset = offset;
  m_eof = false;
  return true;
}

bool LineReader::Fill() {
  // Keep the unfinished line, make room behind it.
  if (m_pos > 0) {
    std::memmove(m_buf.get(), m_buf.get() + m_pos, m_end - m_pos);
    m_end -= m_pos;
    m_pos = 0;
  }
  // The loop repeats only after EINTR: each Fill adds at most one read.
  while (m_end < m_size) {
    const ssize_t n = m_pread ? pread(m_fd, m_buf.get() + m_end, m_size - m_end, m_offset)
                              : read(m_fd, m_buf.get() + m_end, m_size - m_end);
    if (n < 0) {
      if (errno == EINTR) continue;
      m_errno = errno;
      return false;
    }
    if (n == 0) {
      m_eof = true;
      break;
    }
    m_end += static_cast<size_t>(n);
    m_offset += n;
    break;
  }
  return true;
}

LineReader::Status LineReader::Next(std::string_view& line) {
  // An error stays: every later call reports it.
  if (m_errno) return READ_ERROR;
  size_t scanned = m_pos;
  for (;;) {
    const char* data = m_buf.get();
    const void* nl = std::memchr(data + scanned, '\n', m_end - scanned);
    size_t stop;
    size_t next;
    if (nl) {
      stop = static_cast<size_t>(static_cast<const char*>(nl) - data);
      next = stop + 1;
    } else if (m_eof) {
      if (m_pos == m_end) return END;
      stop = next = m_end;
    } else {
      // maxLine + 1 unfinished bytes may still be a full line plus its CR, but one more cannot
      // fit; with maxLine 10, 11 bytes read on and 12 are refused. The position stays at the
      // line's start.
      if (m_end - m_pos > m_maxLine + 1) return TOO_LONG;
      const size_t offset = m_end - m_pos;  // all of it searched already
      if (!Fill()) return READ_ERROR;
      scanned = m_pos + offset;
      continue;
    }
    size_t len = stop - m_pos;
    if (len > 0 && data[stop - 1] == '\r') --len;
    if (len > m_maxLine) return TOO_LONG;
    line = std::string_view(data + m_pos, len);
    m_ended = next > stop;
    m_pos = next;
    ++m_line;
    return LINE;
  }
}
