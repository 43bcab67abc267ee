#include "WorkFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <stop_token>
#include <system_error>
#include <thread>

#include "Cp1252.h"
#include "FileErrors.h"
#include "LineReader.h"
#include "NumberFormat.h"
#include "SteadyGrowth.h"
#include "i18n/TrNoop.h"

namespace {

bool IsCSpace(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void AppendEscape(std::string& out, char32_t cp) {
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "\\u{%X}", static_cast<unsigned>(cp));
  out.append(buf, static_cast<size_t>(n));
}

// Parses \u{HEX} at s[i] (s[i] is the backslash); returns its length, 0 if it is none.
size_t ParseEscape(std::string_view s, size_t i, char32_t& cp, bool& empty) {
  if (s.size() - i < 4 || s[i + 1] != 'u' || s[i + 2] != '{') return 0;
  size_t j = i + 3;
  cp = 0;
  int digits = 0;
  while (j < s.size() && digits <= 6) {
    const char c = s[j];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      break;
    cp = cp << 4 | static_cast<char32_t>(d);
    ++digits;
    ++j;
  }
  if (j >= s.size() || s[j] != '}' || digits > 6) return 0;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  empty = digits == 0;
  return j + 1 - i;
}

std::string Quote(std::string_view fileText) { return "„" + Excerpt(fileText) + "“"; }

// The longest line read.
constexpr size_t LINE_LIMIT = 16 * 1024;
// A recording of this many sample lines or more is read by two threads; the times of its
// first lines tell how far apart the lines' times lie.
constexpr int32_t TWO_THREAD_LINES = 1 << 17;
constexpr int32_t ESTIMATE_LINES = 4096;

class WorkFileParser {
 public:
  WorkFileParser(int fd, size_t fileSize, WorkFileReadResult& result)
      : m_fd(fd), m_in(fd, LINE_LIMIT), m_fileSize(fileSize), m_result(result) {}

  bool Parse();

 private:
  // `why` says what is wrong in the line, without the file: LoadWorkFile puts the file first.
  bool Fail(int64_t line, const std::string& why) {
    m_result.line = line;
    m_result.message = why;
    return false;
  }
  std::string Where() const {
    if (m_count < 0) return "";
    return CoreTrF(" der Aufzeichnung %d von %d", m_index + 1, m_count);
  }
  long long Line() const { return static_cast<long long>(m_in.LineNumber()); }
  // A last line without its line end may be a write cut off inside a number (0.333334 cut
  // to 0). Every sample value is written with six decimals, so a last value with fewer was
  // cut; a number line holding fewer values than it should is refused anyway.
  bool Whole(std::string_view line) {
    if (m_in.LineEnded()) return true;
    while (!line.empty() && IsCSpace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    const size_t blank = line.find_last_of(" \t");
    std::string_view last = blank == std::string_view::npos ? line : line.substr(blank + 1);
    const size_t point = last.rfind('.');
    const bool sixDecimals = point != std::string_view::npos && last.size() - point == 7 &&
                             last.find_first_not_of("0123456789", point + 1) == std::string_view::npos;
    if (!last.empty() && (last[0] == '-' || last[0] == '+')) last.remove_prefix(1);
    const bool special = last == "inf" || last == "nan" || last == "INF" || last == "NAN";
    if (sixDecimals || special) return true;
    return Fail(
        m_in.LineNumber(),
        CoreTrF("Zeile %lld ist abgeschnitten (ihr fehlt das Zeilenende): die Datei ist unvollständig", Line()));
  }
  bool NothingFollows();
  bool ReadExtension();
  bool NextLine(std::string_view& line, const std::string& what);
  bool Report(LineReader::Status st, const std::string& what);
  bool ReadInt(int32_t& v, const std::string& what);
  bool ReadText(std::string& text, const std::string& what, bool title);
  bool ReadSamples(Storage& rec, int32_t n);

  int m_fd;
  LineReader m_in;
  size_t m_fileSize;
  WorkFileReadResult& m_result;
  int32_t m_count = -1;
  int32_t m_index = 0;
};

bool WorkFileParser::NextLine(std::string_view& line, const std::string& what) {
  const LineReader::Status st = m_in.Next(line);
  return st == LineReader::LINE || Report(st, what);
}

bool WorkFileParser::Report(LineReader::Status st, const std::string& what) {
  const int64_t line = m_in.LineNumber() + 1;
  if (st == LineReader::END && line == 1) return Fail(line, CoreTr("die Datei ist leer"));
  if (st == LineReader::END)
    return Fail(line, CoreTrF("die Datei endet vor Zeile %lld, erwartet war %s%s", static_cast<long long>(line),
                              what.c_str(), Where().c_str()));
  if (st == LineReader::TOO_LONG)
    return Fail(line, CoreTrF("Zeile %lld ist zu lang, erwartet war %s%s", static_cast<long long>(line), what.c_str(),
                              Where().c_str()));
  m_result.readErrno = m_in.Errno();
  return Fail(line, "");
}

bool WorkFileParser::ReadInt(int32_t& v, const std::string& what) {
  std::string_view line;
  if (!NextLine(line, what)) return false;
  std::string_view field = line;
  while (!field.empty() && IsCSpace(static_cast<unsigned char>(field.front()))) field.remove_prefix(1);
  while (!field.empty() && IsCSpace(static_cast<unsigned char>(field.back()))) field.remove_suffix(1);
  if (!ParseInt(field, v))
    return Fail(m_in.LineNumber(), CoreTrF("in Zeile %lld steht %s, erwartet war %s%s (eine ganze Zahl)", Line(),
                                           Quote(line).c_str(), what.c_str(), Where().c_str()));
  return true;
}

bool WorkFileParser::ReadText(std::string& text, const std::string& what, bool title) {
  std::string_view line;
  if (!NextLine(line, what)) return false;
  if (title) {
    // The format lets white space, blank lines included, come before a title.
    for (;;) {
      while (!line.empty() && IsCSpace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
      if (!line.empty()) break;
      if (!NextLine(line, what)) return false;
    }
  }
  text = DecodeWorkFileText(line);
  if (WorkFileTextLength(text) > WORK_FILE_MAX_TEXT)
    return Fail(m_in.LineNumber(), CoreTrF("in Zeile %lld ist %s%s länger als %zu Zeichen", Line(), what.c_str(),
                                           Where().c_str(), WORK_FILE_MAX_TEXT));
  return true;
}

// The four numbers of a sample line, as the writer separates them; false if the line holds
// anything else.
bool ParseSampleLine(std::string_view line, float (&v)[4]) {
  size_t pos = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t start = pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (k > 0 && pos == start) return false;  // numbers need a separator
    const size_t used = ParseFloat(line.substr(pos), v[k]);
    if (used == 0) return false;
    pos += used;
  }
  while (pos < line.size() && IsCSpace(static_cast<unsigned char>(line[pos]))) ++pos;
  return pos == line.size();
}

// The time in the first sample line that starts at or after byte `at` (from a look at a few
// hundred bytes there); NaN where there is none.
double TimeOfLineAt(int fd, int64_t at) {
  char buf[512];
  const ssize_t got = pread(fd, buf, sizeof buf, at - 1);
  if (got <= 0) return std::numeric_limits<double>::quiet_NaN();
  const std::string_view bytes(buf, static_cast<size_t>(got));
  const size_t start = bytes.find('\n');
  const size_t end = start == std::string_view::npos ? start : bytes.find('\n', start + 1);
  if (end == std::string_view::npos) return std::numeric_limits<double>::quiet_NaN();
  std::string_view line = bytes.substr(start + 1, end - start - 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  float v[4];
  return ParseSampleLine(line, v) ? v[0] : std::numeric_limits<double>::quiet_NaN();
}

// Sample lines read by a second thread from the middle of a long recording on, while the
// parser reads its first half. It takes only whole, good sample lines and stops at the first
// other line, at the end of the file, or once it holds as many as the parser says are left;
// whatever it stopped at, the parser reads itself, so every message is the one a reading
// from the start gives. Where its lines begin is known only to it, and how many lines come
// before them only to the parser once it gets there.
class SampleLinesAhead {
 public:
  // `pages`: where the parser's arrays will take these lines, for the thread to fault in
  // first, so that moving them over costs a copy and not the pages as well.
  SampleLinesAhead(int fd, int64_t from, int64_t atMost, std::array<std::span<float>, 4> pages) : m_limit(atMost) {
    for (std::vector<float>& s : m_series) {
      s.reserve(static_cast<size_t>(atMost / 2 + atMost / 16));
      AdviseWholePages(s.data(), s.capacity(), MADV_HUGEPAGE);
    }
    m_thread = std::jthread([this, fd, from, pages](std::stop_token stop) {
      try {
        // Only the page tables: what the pages hold stays as it is.
        for (const std::span<float> p : pages) AdviseWholePages(p.data(), p.size(), MADV_POPULATE_WRITE);
        Run(fd, from, stop);
      } catch (const std::bad_alloc&) {
        // The lines taken so far stand; the parser reads the rest itself.
        Publish(-1);
      }
    });
  }

  // Where its first line starts, -1 if it found none; waits until it knows.
  int64_t Start() {
    std::unique_lock lock(m_mutex);
    m_started.wait(lock, [this] { return m_start != UNKNOWN; });
    return m_start;
  }

  // The parser has read up to Start(), and `left` lines are still to come: waits for the
  // thread to end. Returns how many of them it has, in order. It may have taken a few more
  // before it learnt how many were left: lines after the recording's that look like samples
  // (its title, date and information); it leaves those out, or all if there were more.
  int64_t Finish(int64_t left) {
    m_limit.store(left, std::memory_order_relaxed);
    m_thread.join();
    if (m_count > left) m_count = m_count - left < static_cast<int64_t>(m_ends.size()) ? left : 0;
    return m_count;
  }
  // After Finish: where the lines it has end.
  int64_t End() const { return m_ends[static_cast<size_t>(m_count) % m_ends.size()]; }
  void MoveInto(std::vector<float> (&series)[4]) {
    for (int k = 0; k < 4; ++k) series[k].insert(series[k].end(), m_series[k].begin(), m_series[k].begin() + m_count);
  }

 private:
  static constexpr int64_t UNKNOWN = -2;

  // Where its first line starts, once: Start() waits for it.
  void Publish(int64_t start) {
    {
      std::lock_guard lock(m_mutex);
      if (m_start != UNKNOWN) return;
      m_start = start;
    }
    m_started.notify_one();
  }

  void Run(int fd, int64_t from, const std::stop_token& stop) {
    // Lines start after a line end: the one that crosses `from` is passed over.
    LineReader in(fd, LINE_LIMIT, from - 1);
    std::string_view line;
    const bool found = in.Next(line) == LineReader::LINE && in.LineEnded();
    Publish(found ? in.Offset() : -1);
    if (!found) return;
    float v[4];
    while (m_count < m_limit.load(std::memory_order_relaxed) && !stop.stop_requested() &&
           in.Next(line) == LineReader::LINE && in.LineEnded() && ParseSampleLine(line, v)) {
      for (int k = 0; k < 4; ++k) m_series[k].push_back(v[k]);
      ++m_count;
      m_ends[static_cast<size_t>(m_count) % m_ends.size()] = in.Offset();
    }
  }

  std::vector<float> m_series[4];
  std::atomic<int64_t> m_limit;
  // The thread's until it is joined: the lines it has, and where the last few of them end.
  int64_t m_count = 0;
  std::array<int64_t, 4> m_ends{};
  std::mutex m_mutex;
  std::condition_variable m_started;
  int64_t m_start = UNKNOWN;
  std::jthread m_thread;  // last: goes first, asked to stop and joined
};

bool WorkFileParser::ReadSamples(Storage& rec, int32_t n) {
  // Room for what the count claims, but no more than the file can hold: a sample line has
  // at least eight bytes, so a damaged count cannot make a small file claim much memory.
  const size_t room = std::min(static_cast<size_t>(n), m_fileSize / 8);
  std::vector<float> series[4];
  for (std::vector<float>& s : series) {
    s.reserve(room);
    // A week's arrays hold tens of megabytes each: faulted in 2 MB at a time where the
    // system gives huge pages, not 4 KB.
    if (room >= TWO_THREAD_LINES) AdviseWholePages(s.data(), room, MADV_HUGEPAGE);
  }
  // A long recording is read by two threads on a machine with a second core: its second
  // half by SampleLinesAhead, from where the times of its lines put the middle.
  std::unique_ptr<SampleLinesAhead> ahead;
  int64_t aheadStart = -1;
  const int64_t first = m_in.Offset();
  std::string_view line;
  for (int32_t i = 0; i < n; ++i) {
    if (i == ESTIMATE_LINES && n - i >= TWO_THREAD_LINES && std::thread::hardware_concurrency() > 1) {
      // Where the line halfway between here and the last one lies: first as the first
      // lines' length puts it, then moved by the times of the lines found there, as lines
      // grow longer when the times gain digits. Only how evenly the threads share the work
      // hangs on it; a time that says nothing (not rising, not this recording's) ends the
      // search where it is.
      const int64_t left = n - i, here = m_in.Offset(), fileEnd = static_cast<int64_t>(m_fileSize);
      const double t0 = series[0].front(), step = (series[0].back() - t0) / (i - 1);
      const double middle = i + left / 2;
      int64_t guess = here + (here - first) * left / i / 2;
      for (int tries = 0; tries < 4 && guess > here && guess < fileEnd; ++tries) {
        const double index = (TimeOfLineAt(m_fd, guess) - t0) / step;
        if (!(index > i && index < n) || std::fabs(index - middle) < 1024) break;
        const double bytesPerLine = static_cast<double>(guess - here) / (index - i);
        const int64_t next = guess + static_cast<int64_t>((middle - index) * bytesPerLine);
        if (next <= here || next >= fileEnd) break;
        guess = next;
      }
      if (guess > here && guess < fileEnd) {
        // Its lines go from about the middle on; a little past it, the pages are surely theirs.
        std::array<std::span<float>, 4> pages;
        const size_t from = static_cast<size_t>(middle) + static_cast<size_t>(left / 32);
        if (room == static_cast<size_t>(n) && from < room)
          for (int k = 0; k < 4; ++k) pages[k] = std::span<float>(series[k].data() + from, room - from);
        try {
          ahead = std::make_unique<SampleLinesAhead>(m_fd, guess, left, pages);
          aheadStart = ahead->Start();
        } catch (const std::exception&) {
          aheadStart = -1;  // no thread or no memory for one: this thread reads it all
        }
        if (aheadStart < 0) ahead.reset();
      }
    }
    if (ahead && m_in.Offset() == aheadStart) {
      const int64_t taken = ahead->Finish(n - i);
      if (taken > 0) {
        ahead->MoveInto(series);
        if (!m_in.SkipTo(ahead->End(), taken)) return Report(LineReader::READ_ERROR, "");
        i += static_cast<int32_t>(taken);
      }
      ahead.reset();
      if (i == n) break;
    }
    // The common path builds no text: the description is made only for a fault.
    if (const LineReader::Status st = m_in.Next(line); st != LineReader::LINE)
      return Report(st, CoreTrF("Messwert %d von %d", i + 1, n));
    float v[4];
    if (!ParseSampleLine(line, v))
      return Fail(m_in.LineNumber(), CoreTrF("in Zeile %lld steht %s, erwartet war Messwert %d von %d%s (vier Zahlen)",
                                             Line(), Quote(line).c_str(), i + 1, n, Where().c_str()));
    if (!m_in.LineEnded() && !Whole(line)) return false;
    for (int k = 0; k < 4; ++k) series[k].push_back(v[k]);
  }
  rec.SetSamples(std::move(series[0]), std::move(series[1]), std::move(series[2]), std::move(series[3]));
  return true;
}

bool WorkFileParser::Parse() {
  int32_t first;
  if (!ReadInt(first, CoreTr("die Versionsnummer oder die Anzahl der Aufzeichnungen"))) return false;
  int version = 0;
  int32_t count = first;
  if (first == WORK_FILE_VERSION_1 || first == WORK_FILE_VERSION_2) {
    version = first == WORK_FILE_VERSION_1 ? 1 : 2;
    if (!ReadInt(count, CoreTr("die Anzahl der Aufzeichnungen"))) return false;
  }
  if (count < 0)
    return Fail(m_in.LineNumber(),
                CoreTrF("in Zeile %lld steht die negative Anzahl der Aufzeichnungen %d", Line(), count));
  m_count = count;

  // Records are added only as their lines arrive: a count alone allocates nothing.
  std::vector<Storage> recordings;
  for (m_index = 0; m_index < count; ++m_index) {
    std::string title, dateTime, info;
    int32_t serial = 0;
    if (!ReadText(title, CoreTr("der Titel"), true)) return false;
    if (!ReadText(dateTime, CoreTr("das Datum mit Uhrzeit"), false)) return false;
    if (version >= 1 && !ReadText(info, CoreTr("der Informationstext"), false)) return false;
    if (version >= 2 && !ReadInt(serial, CoreTr("die Seriennummer"))) return false;
    int32_t interval, unitCode, flowUnit, spare, n;
    if (!ReadInt(interval, CoreTr("das Abtastintervall")) || !ReadInt(unitCode, CoreTr("der Code der Druckeinheit")) ||
        !ReadInt(flowUnit, CoreTr("die Durchflusseinheit")) || !ReadInt(spare, CoreTr("das Reservekennzeichen")) ||
        !ReadInt(n, CoreTr("die Anzahl der Messwerte")))
      return false;
    if (n < 0)
      return Fail(m_in.LineNumber(),
                  CoreTrF("in Zeile %lld steht die negative Anzahl der Messwerte %d%s", Line(), n, Where().c_str()));

    Storage& rec = recordings.emplace_back(dateTime, interval, flowUnit, spare != 0);
    rec.SetPressureUnit(static_cast<char>(unitCode & 0xFF));
    rec.SetTitle(title);
    rec.SetInfo(info);
    rec.SetSerialNumber(serial);
    if (!ReadSamples(rec, n)) return false;
  }
  if (!NothingFollows()) return false;
  m_result.recordings = std::move(recordings);
  m_result.version = version;
  return true;
}

constexpr std::string_view EXTENSION_BEGIN = "#vrx-extension ";
constexpr std::string_view EXTENSION_END = "#end";
// Longest entry line written: below what the line reader takes, with room to spare.
constexpr size_t EXTENSION_MAX_LINE = 16000;

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return IsCSpace(static_cast<unsigned char>(c)); });
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsCSpace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  return line;
}

// A key is what the writer makes: letters, digits, '.', '_' and '-'.
bool IsExtensionKey(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// The count said how many recordings there are; more lines with content mean it is wrong,
// unless they are the extension block, once.
bool WorkFileParser::NothingFollows() {
  std::string_view line;
  const int32_t count = m_count;
  bool extensionRead = false;
  for (;;) {
    const LineReader::Status st = m_in.Next(line);
    if (st == LineReader::END) return true;
    if (st != LineReader::LINE) return Report(st, CoreTr("das Ende der Datei"));
    if (IsBlank(line)) continue;
    if (!extensionRead && line.starts_with(EXTENSION_BEGIN)) {
      if (!ReadExtension()) return false;
      extensionRead = true;
      continue;
    }
    return Fail(m_in.LineNumber(),
                CoreTrF("in Zeile %lld steht %s, doch die Datei nennt %d Aufzeichnungen, und die sind schon gelesen",
                        Line(), Quote(line).c_str(), count));
  }
}

// Entries up to the end line; a block without it was cut off. Keys of a later version are
// kept like any other: what they mean is for the caller to know.
bool WorkFileParser::ReadExtension() {
  m_count = -1;  // faults from here on belong to no recording
  std::string_view line;
  for (;;) {
    if (!NextLine(line, CoreTr("das Ende der Erweiterung"))) return false;
    if (IsBlank(line)) continue;
    if (Trimmed(line) == EXTENSION_END) return true;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !IsExtensionKey(line.substr(0, eq)))
      return Fail(m_in.LineNumber(), CoreTrF("in Zeile %lld steht %s, erwartet war ein Eintrag der Erweiterung", Line(),
                                             Quote(line).c_str()));
    m_result.extension.emplace_back(std::string(line.substr(0, eq)), DecodeWorkFileText(line.substr(eq + 1)));
  }
}

}  // namespace

std::string EncodeWorkFileText(std::string_view s, bool title) {
  std::string out;
  if (title && s.empty()) return "\\u{}";
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const char32_t cp = NextUtf8(s, i);
    char c = 0;
    const bool escape = (cp < 0x20 && cp != '\t') || (title && start == 0 && IsCSpace(cp)) ||
                        (cp == '\\' && i < s.size() && s[i] == 'u') || !CodePointToCp1252(cp, c);
    if (escape)
      AppendEscape(out, cp);
    else
      out += c;
  }
  return out;
}

std::string DecodeWorkFileText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\\') {
      char32_t cp;
      bool empty;
      if (const size_t len = ParseEscape(s, i, cp, empty)) {
        if (!empty) AppendUtf8(out, cp);
        i += len;
        continue;
      }
    }
    AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(s[i])));
    ++i;
  }
  return out;
}

size_t WorkFileTextLength(std::string_view utf8) {
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++chars) NextUtf8(utf8, i);
  return chars;
}

bool WorkFileTextFits(std::string_view utf8, bool) { return WorkFileTextLength(utf8) <= WORK_FILE_MAX_TEXT; }

std::string WorkFilePathWithExtension(const std::string& path) {
  return path.find(".kdl") == std::string::npos ? path + ".kdl" : path;
}

WorkFileReadResult LoadWorkFile(const std::string& path) {
  WorkFileReadResult result;
  // Non-blocking, so a named pipe cannot hang the open; only regular files are read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  const int openErrno = errno;
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int why = fd < 0 ? openErrno : S_ISDIR(st.st_mode) ? EISDIR : NOT_A_REGULAR_FILE;
    if (fd >= 0) close(fd);
    result.message = CannotOpenText(path, why);
    return result;
  }
  WorkFileParser parser(fd, static_cast<size_t>(st.st_size), result);
  result.ok = parser.Parse();
  if (!result.ok) {
    // Another kind of file picked by mistake is named as such, not by its bytes.
    char head[512];
    const ssize_t n = pread(fd, head, sizeof head, 0);
    const std::string kind = BinaryContentKind(std::string_view(head, n > 0 ? static_cast<size_t>(n) : 0));
    if (result.readErrno != 0)
      result.message = CannotReadText(path, result.readErrno);
    else if (!kind.empty())
      result.message = CoreTrF("„%s“ ist keine Arbeitsdatei, sondern %s.", DisplayText(path).c_str(), kind.c_str());
    else
      result.message =
          CoreTrF("„%s“ ist keine gültige Arbeitsdatei: %s.", DisplayText(path).c_str(), result.message.c_str());
  }
  close(fd);
  return result;
}

namespace {

void WriteLine(SafeFileWriter& out, std::string_view text) {
  out.Write(text);
  out.Write("\r\n");
}

void WriteIntLine(SafeFileWriter& out, int32_t v) {
  char* p = out.Reserve(INT_MAX_CHARS + 2);
  p = FormatInt(p, v);
  *p++ = '\r';
  *p++ = '\n';
  out.Commit(p);
}

// The sample lines of a recording. A long one is formatted by helper threads a chunk at a
// time while this thread writes the chunks formatted before, so that formatting (most of the
// time) and writing overlap; the bytes are the same as formatting line after line.
void WriteSampleLines(SafeFileWriter& out, const Storage& rec) {
  const size_t n = static_cast<size_t>(rec.GetSampleCount());
  const float* time = rec.GetTime().data();
  const float* flow = rec.GetFlow().data();
  const float* pressure = rec.GetPressure().data();
  const float* volume = rec.GetVolume().data();
  const auto format = [&](char* p, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      p = FormatNumberLine(p, {time[i], flow[i], pressure[i], volume[i]}, {6, 6, 6, 6}, ' ');
    return p;
  };
  constexpr size_t CHUNK = 8192, SLOTS = 6;  // lines a chunk; chunks formatted ahead at most
  const size_t chunks = (n + CHUNK - 1) / CHUNK;
  const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
  const auto oneByOne = [&] {
    for (size_t i = 0; i < n; ++i) out.Commit(format(out.Reserve(NUMBER_LINE_MAX_CHARS), i, i + 1));
  };
  if (chunks < 8) {
    oneByOne();
    return;
  }
  struct Slot {
    std::unique_ptr<char[]> text{new char[CHUNK * NUMBER_LINE_MAX_CHARS]};
    size_t length = 0;
    size_t chunk = SIZE_MAX;  // the chunk it holds, once formatted
  };
  std::array<Slot, SLOTS> slots;
  std::mutex lock;
  std::condition_variable changed;
  size_t written = 0;  // chunks written: slot k % SLOTS is free for chunk k once written > k - SLOTS
  bool stop = false;
  const auto helper = [&](size_t first) {
    for (size_t k = first; k < chunks; k += helpers) {
      Slot& slot = slots[k % SLOTS];
      {
        std::unique_lock<std::mutex> l(lock);
        changed.wait(l, [&] { return stop || written + SLOTS > k; });
        if (stop) return;
      }
      const size_t from = k * CHUNK;
      char* end = format(slot.text.get(), from, std::min(n, from + CHUNK));
      {
        std::lock_guard<std::mutex> l(lock);
        slot.length = static_cast<size_t>(end - slot.text.get());
        slot.chunk = k;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  const auto finish = [&] {
    {
      std::lock_guard<std::mutex> l(lock);
      stop = true;
    }
    changed.notify_all();
    for (std::thread& t : threads) t.join();
  };
  try {
    for (unsigned h = 0; h < helpers; ++h) threads.emplace_back(helper, h);
  } catch (const std::system_error&) {  // no thread to be had: nothing is written yet
    finish();
    oneByOne();
    return;
  }
  for (size_t k = 0; k < chunks && out.Ok(); ++k) {
    const Slot& slot = slots[k % SLOTS];
    {
      std::unique_lock<std::mutex> l(lock);
      changed.wait(l, [&] { return slot.chunk == k; });
    }
    out.Write(std::string_view(slot.text.get(), slot.length));
    {
      std::lock_guard<std::mutex> l(lock);
      written = k + 1;
    }
    changed.notify_all();
  }
  finish();
}

}  // namespace

FileWriteResult WriteWorkFile(const std::string& path, std::span<const Storage> recordings,
                              const WorkFileExtension& extension) {
  FileWriteResult result;
  // The extension's lines are made first: one the reader would refuse as too long refuses
  // the save instead.
  std::vector<std::string> extensionLines;
  for (const auto& [key, value] : extension) {
    extensionLines.push_back(key + "=" + EncodeWorkFileText(value, false));
    if (!IsExtensionKey(key)) {
      result.message =
          CannotSaveText(path, CoreTrF("der Eintrag %s ist kein Schlüssel der Erweiterung", Quote(key).c_str()));
      return result;
    }
    if (extensionLines.back().size() > EXTENSION_MAX_LINE) {
      result.message =
          CannotSaveText(path, CoreTrF("der Eintrag %s ist für eine Arbeitsdatei zu lang (höchstens %zu Bytes)",
                                       Quote(key).c_str(), EXTENSION_MAX_LINE));
      return result;
    }
  }
  // Every text is checked before the file is touched.
  struct Texts {
    std::string title, dateTime, info;
  };
  std::vector<Texts> texts;
  texts.reserve(recordings.size());
  for (size_t i = 0; i < recordings.size(); ++i) {
    const Storage& rec = recordings[i];
    texts.push_back(Texts{EncodeWorkFileText(rec.GetTitle(), true), EncodeWorkFileText(rec.GetDateTime(), false),
                          EncodeWorkFileText(rec.GetInfo(), false)});
    const char* field = !WorkFileTextFits(rec.GetTitle(), true)       ? TrNoop("der Titel")
                        : !WorkFileTextFits(rec.GetDateTime(), false) ? TrNoop("das Datum mit Uhrzeit")
                        : !WorkFileTextFits(rec.GetInfo(), false)     ? TrNoop("der Informationstext")
                                                                      : nullptr;
    if (field) {
      result.message = CannotSaveText(
          path, CoreTrF("%s der Aufzeichnung %zu („%s“) ist für eine Arbeitsdatei zu lang (höchstens %zu Zeichen)",
                        CoreTr(field).c_str(), i + 1, DisplayText(rec.GetTitle(), 30).c_str(), WORK_FILE_MAX_TEXT));
      return result;
    }
  }

  SafeFileWriter out(path);
  if (!out.Ok()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  WriteIntLine(out, WORK_FILE_VERSION_2);
  WriteIntLine(out, static_cast<int32_t>(recordings.size()));
  for (size_t r = 0; r < recordings.size(); ++r) {
    const Storage& rec = recordings[r];
    WriteLine(out, texts[r].title);
    WriteLine(out, texts[r].dateTime);
    WriteLine(out, texts[r].info);
    WriteIntLine(out, rec.GetSerialNumber());
    WriteIntLine(out, rec.GetIntervalMs());
    WriteIntLine(out, static_cast<unsigned char>(rec.GetPressureUnit()));
    WriteIntLine(out, rec.GetFlowUnitLitres());
    WriteIntLine(out, rec.GetSpareFlag() ? 1 : 0);
    WriteIntLine(out, rec.GetSampleCount());
    WriteSampleLines(out, rec);
  }
  if (!extension.empty()) {
    WriteLine(out, std::string(EXTENSION_BEGIN) + "1");
    for (const std::string& line : extensionLines) WriteLine(out, line);
    WriteLine(out, EXTENSION_END);
  }
  if (!out.Finish()) {
    result.message = CannotSaveText(path, out.ErrorNumber());
    return result;
  }
  result.ok = true;
  return result;
}
