/*
 * Keeps a journal of a live recording's raw samples in a file of its own, and rebuilds a recording
 * from such a file after a crash. Start creates the file under a temporary name, locks it with
 * flock, writes the header and only then renames it; Append adds one CRC-checked chunk per call
 * and asks a background thread to fdatasync at most once per SYNC_EVERY. The lock marks a journal
 * as owned, so Adopt and AdoptLeftBehind take only journals whose lock nobody holds. Reading goes
 * through ReadAll and Rebuild, which keep every chunk up to the first damaged one. The mutex
 * guards the error text and the sync thread's flags, which the caller's thread and the sync thread
 * share.
 */
#include "recordings/LiveJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

// The file: a text header of "key value" lines (texts as "LENGTH:BYTES", so any byte may
// stand in them), the line "samples", then one chunk per tick:
//   "VRXS", count (u32), count × (flow raw, pressure raw) as i32, CRC-32 of count and pairs.
// All numbers in the machine's byte order: a journal never leaves the computer it was
// written on. A chunk is written with one write(); one cut short by a crash fails its CRC
// and ends the reading there.

namespace {

// Parse compares this line without its terminating zero, so a file of another kind is refused at
// once.
constexpr char MAGIC_LINE[] = "VRX live journal 1\n";
constexpr char CHUNK_MAGIC[4] = {'V', 'R', 'X', 'S'};
// Caps the count read from a chunk header, so a damaged count cannot make Rebuild reserve or read
// huge amounts; such a chunk ends the reading.
constexpr uint32_t MAX_CHUNK = 1u << 20;  // samples; a tick brings a few hundred at most
constexpr char SUFFIX[] = ".journal";

// Table-driven CRC-32 over the bytes, least significant bit first; `crc` carries an earlier
// result, so a checksum can go on over several pieces. The table is built once, on the first call;
// Crc32(p, 0) gives 0.
uint32_t Crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// "abc" becomes "3:abc": a title holding newlines or spaces reads back unchanged, because String
// takes exactly that many bytes.
std::string Text(const std::string& s) { return std::to_string(s.size()) + ":" + s; }

// The keys must stay in the order of Parse's chain of Key calls; a key added here without its
// place there makes every journal unreadable.
std::string HeaderText(const JournalHeader& h) {
  std::string t = MAGIC_LINE;
  t += "program " + Text(h.program) + "\n";
  t += "pid " + std::to_string(h.pid) + "\n";
  t += "target " + Text(h.target) + "\n";
  t += "stamp " + Text(h.stamp) + "\n";
  t += "title " + Text(h.title) + "\n";
  t += "interval " + std::to_string(h.intervalMs) + "\n";
  t += "flowunit " + std::to_string(h.flowUnitLitres) + "\n";
  t += "serial " + std::to_string(h.serialNumber) + "\n";
  // The unit goes through unsigned char, so a unit above 127 is written as 128 to 255, the range
  // Parse accepts, rather than as a negative number.
  t += "pressure " + std::to_string(h.pressureZero) + " " + std::to_string(h.pressureRough) + " " +
       std::to_string(h.pressureFine) + " " + std::to_string(static_cast<unsigned char>(h.pressureUnit)) + "\n";
  t += "samples\n";
  return t;
}

// Reads the header from `data`; the offset of the first chunk, or 0 when it is no journal.
class HeaderParser {
 public:
  HeaderParser(const std::vector<char>& data) : m_data(data) {}

  // The && chain stops at the first mismatch. A valid header returns the offset just past
  // "samples\n", which is never 0 because the magic line alone is longer.
  size_t Parse(JournalHeader& h) {
    const size_t magic = sizeof MAGIC_LINE - 1;
    if (m_data.size() < magic || std::memcmp(m_data.data(), MAGIC_LINE, magic) != 0) return 0;
    m_pos = magic;
    long unit = 0, zero = 0, rough = 0, fine = 0;
    const bool ok = Key("program") && String(h.program) && Key("pid") && Number(h.pid) && Key("target") &&
                    String(h.target) && Key("stamp") && String(h.stamp) && Key("title") && String(h.title) &&
                    Key("interval") && Int32(h.intervalMs) && Key("flowunit") && Int32(h.flowUnitLitres) &&
                    Key("serial") && Int32(h.serialNumber) && Key("pressure") && Number(zero) && Number(rough) &&
                    Number(fine) && Number(unit) && Key("samples");
    // A zero or negative interval is refused like a damaged header.
    if (!ok || h.intervalMs <= 0) return 0;
    // Each of these is stored in a byte: a value outside 0 .. 255 means damage and is refused
    // rather than cut to fit.
    for (long v : {zero, rough, fine, unit})
      if (v < 0 || v > 255) return 0;
    h.pressureZero = static_cast<uint8_t>(zero);
    h.pressureRough = static_cast<uint8_t>(rough);
    h.pressureFine = static_cast<uint8_t>(fine);
    h.pressureUnit = static_cast<char>(unit);
    return m_pos;
  }

 private:
  // The key at the start of a line, after the previous line's end.
  bool Key(const char* key) {
    // Steps over the previous line's newline; anything else after the previous line's fields means
    // an extra field, and the header is refused. The magic line ends in '\n', so the first key
    // needs no step.
    if (m_pos > 0 && m_data[m_pos - 1] != '\n') {
      if (m_pos >= m_data.size() || m_data[m_pos] != '\n') return false;
      ++m_pos;
    }
    const size_t n = std::strlen(key);
    // m_pos never exceeds the size, so the subtraction cannot wrap.
    if (m_data.size() - m_pos < n || std::memcmp(m_data.data() + m_pos, key, n) != 0) return false;
    m_pos += n;
    // "samples" is the last line: its newline is taken here, leaving m_pos at the first chunk.
    if (std::strcmp(key, "samples") == 0) return m_pos < m_data.size() && m_data[m_pos++] == '\n';
    return true;
  }
  // A space, an optional minus and 1 to 12 digits: " -42" gives -42. A 13th digit is left unread,
  // and the next Key or ':' check then fails on it.
  bool Number(long& v) {
    if (m_pos >= m_data.size() || m_data[m_pos] != ' ') return false;
    ++m_pos;
    bool negative = false;
    if (m_pos < m_data.size() && m_data[m_pos] == '-') negative = true, ++m_pos;
    const size_t start = m_pos;
    v = 0;
    while (m_pos < m_data.size() && m_data[m_pos] >= '0' && m_data[m_pos] <= '9' && m_pos - start < 12)
      v = v * 10 + (m_data[m_pos++] - '0');
    if (m_pos == start) return false;
    if (negative) v = -v;
    return true;
  }
  bool Int32(int32_t& v) {
    long n = 0;
    if (!Number(n) || n < INT32_MIN || n > INT32_MAX) return false;
    v = static_cast<int32_t>(n);
    return true;
  }
  // For "3:abc" Number reads 3, the ':' is checked and 3 bytes are copied; a length beyond the
  // data's end is refused before copying.
  bool String(std::string& s) {
    long n = 0;
    if (!Number(n) || n < 0 || m_pos >= m_data.size() || m_data[m_pos] != ':') return false;
    ++m_pos;
    if (static_cast<size_t>(n) > m_data.size() - m_pos) return false;
    s.assign(m_data.data() + m_pos, static_cast<size_t>(n));
    m_pos += static_cast<size_t>(n);
    return true;
  }

  const std::vector<char>& m_data;
  size_t m_pos = 0;
};

// pread from offset 0 up to the size fstat gave, so the descriptor's position does not matter; a
// file that shrank meanwhile gives the shorter data, and bytes added meanwhile are not read.
bool ReadAll(int fd, std::vector<char>& data, std::string& message) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    message = std::strerror(errno);
    return false;
  }
  data.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      message = std::strerror(errno);
      return false;
    }
    if (n == 0) break;  // shorter than it was a moment ago
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return true;
}

// A missing or damaged header fails the whole read with a message; damage after it only ends the
// samples and sets damagedTail.
bool Rebuild(const std::vector<char>& data, JournalContents& c, std::string& message) {
  c.header = {};
  size_t pos = HeaderParser(data).Parse(c.header);
  if (pos == 0) {
    message = "no live journal, or its beginning is damaged";
    return false;
  }
  const JournalHeader& h = c.header;
  c.recording = Storage(h.stamp, h.intervalMs, h.flowUnitLitres, false);
  c.recording.SetPressureScaling(h.pressureZero, h.pressureRough, h.pressureFine, h.pressureUnit);
  c.recording.SetTitle(h.title);
  c.recording.SetSerialNumber(h.serialNumber);
  c.damagedTail = false;
  // The count first (chunk headers only), so the arrays are made once at their size.
  size_t total = 0;
  // A chunk is 4 magic bytes, a 4-byte count, count pairs of 8 bytes and a 4-byte CRC: 12 + 8 ×
  // count bytes. This pass checks no CRC, so `total` may exceed what is kept; it only sizes the
  // reservation.
  for (size_t at = pos; data.size() - at >= 8 && std::memcmp(data.data() + at, CHUNK_MAGIC, 4) == 0;) {
    uint32_t count = 0;
    std::memcpy(&count, data.data() + at + 4, 4);
    if (count > MAX_CHUNK || data.size() - at - 8 < static_cast<size_t>(count) * 8 + 4) break;
    total += count;
    at += 12 + static_cast<size_t>(count) * 8;
  }
  c.recording.ReserveSamples(total);
  std::vector<int32_t> flowRaw, pressureRaw;
  // The same checks plus the CRC: reading stops at the first chunk that fails, so the samples kept
  // are always a prefix of those written.
  while (pos < data.size()) {
    uint32_t count = 0;
    if (data.size() - pos < 8 || std::memcmp(data.data() + pos, CHUNK_MAGIC, 4) != 0) break;
    std::memcpy(&count, data.data() + pos + 4, 4);
    if (count > MAX_CHUNK || data.size() - pos - 8 < static_cast<size_t>(count) * 8 + 4) break;
    // `body` starts at the count, so the CRC covers count and pairs, as Append computes it.
    const auto* body = reinterpret_cast<const unsigned char*>(data.data() + pos + 4);
    const size_t bodyBytes = 4 + static_cast<size_t>(count) * 8;
    uint32_t crc = 0;
    std::memcpy(&crc, body + bodyBytes, 4);
    if (Crc32(body, bodyBytes) != crc) break;
    flowRaw.resize(count);
    pressureRaw.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      int32_t pair[2];
      // memcpy because a pair inside the byte vector need not be aligned for int32_t.
      std::memcpy(pair, body + 4 + static_cast<size_t>(i) * 8, 8);
      flowRaw[i] = pair[0];
      pressureRaw[i] = pair[1];
    }
    c.recording.AddSamples(flowRaw, pressureRaw);
    pos += 4 + bodyBytes + 4;
  }
  // Bytes left after the last good chunk, such as a chunk cut short by a crash, mark the tail as
  // damaged; the samples before them stay.
  c.damagedTail = pos < data.size();
  return true;
}

// HOME first, then the password database, and /tmp when neither gives a folder.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// Makes `path` and its parents, private to the user where it makes them.
bool MakeFolders(const std::string& path, std::string& error) {
  // Makes each prefix up to the next slash, then the whole path: for "/a/b" it tries "/a", then
  // "/a/b". Parts that exist already are accepted, so only the final stat makes sure the path is a
  // folder.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = path + ": not a folder";
    return false;
  }
  return true;
}

std::string Errno(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

std::string LiveJournal::Folder() {
  // A relative XDG_STATE_HOME is not a place: ignored, as desktop programs ignore it.
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string base = state && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
  return base + "/vrx";
}

LiveJournal::LiveJournal(int fd, std::string path, uint64_t size)
    : m_fd(fd), m_path(std::move(path)), m_size(size), m_lastSync(Clock::now()) {}

// The thread is stopped before the close, so no fdatasync runs on a closed descriptor; what Append
// left unsynced is synced here.
LiveJournal::~LiveJournal() {
  StopSyncThread();
  if (m_fd >= 0) {
    if (m_unsynced) fdatasync(m_fd);
    close(m_fd);
  }
}

std::string LiveJournal::Error() const {
  std::lock_guard lock(m_mutex);
  return m_error;
}

// Only the first error is kept: Error reports that one, and Append refuses to write once it is
// set.
void LiveJournal::Fail(const std::string& error) {
  std::lock_guard lock(m_mutex);
  if (m_error.empty()) m_error = error;
}

// The thread starts on the first call; later calls only set m_syncWanted, so requests arriving
// during a sync merge into a single further sync.
void LiveJournal::SyncInBackground() {
  std::lock_guard lock(m_mutex);
  m_syncWanted = true;
  if (!m_syncer.joinable()) {
    m_syncer = std::thread([this] {
      std::unique_lock lock(m_mutex);
      for (;;) {
        m_wake.wait(lock, [this] { return m_syncWanted || m_stopping; });
        // Stopping with no request pending ends the thread; StopSyncThread clears m_syncWanted, so
        // a pending request is dropped then.
        if (!m_syncWanted) return;
        m_syncWanted = false;
        m_syncRunning = true;
        // The lock is released while the disk works, so Append, Error and Fail do not wait for
        // fdatasync.
        lock.unlock();
        const int result = fdatasync(m_fd);
        const int error = errno;
        lock.lock();
        m_syncRunning = false;
        if (result != 0 && m_error.empty()) m_error = m_path + ": " + std::strerror(error);
        // Wakes Sync, which waits for m_syncRunning to clear.
        m_wake.notify_all();
      }
    });
  }
  m_wake.notify_all();
}

void LiveJournal::StopSyncThread() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_syncWanted = false;
  }
  m_wake.notify_all();
  if (m_syncer.joinable()) m_syncer.join();
  std::lock_guard lock(m_mutex);
  // Reset after the join, so a later SyncInBackground can start a new thread.
  m_stopping = false;
}

std::unique_ptr<LiveJournal> LiveJournal::Start(const Storage& rec, const std::string& program,
                                                const std::string& target, std::string& error,
                                                const std::string& folder) {
  if (!MakeFolders(folder, error)) return nullptr;
  JournalHeader h;
  h.program = program;
  h.pid = static_cast<long>(getpid());
  h.target = target;
  h.stamp = rec.GetDateTime();
  h.title = rec.GetTitle();
  h.intervalMs = rec.GetIntervalMs();
  h.flowUnitLitres = rec.GetFlowUnitLitres();
  h.serialNumber = rec.GetSerialNumber();
  h.pressureZero = rec.GetPressureZero();
  h.pressureRough = rec.GetPressureRough();
  h.pressureFine = rec.GetPressureFine();
  h.pressureUnit = rec.GetPressureUnit();
  const std::string header = HeaderText(h);

  // Made under a name nobody looks for, locked, filled with its header and only then given
  // its name: a program starting meanwhile never finds a journal without an owner or a header.
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Names are live-<local time>-<pid>[-n].journal, so sorting them puts older ones first; O_EXCL
  // makes the open fail on a name taken meanwhile, and O_NOFOLLOW refuses a symbolic link.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + "/live-" + stamp + "-" + std::to_string(h.pid) +
                             (attempt ? "-" + std::to_string(attempt) : "");
    const std::string making = name + ".new";
    const std::string path = name + SUFFIX;
    // A finished journal of this name exists already: the next suffix is tried.
    if (access(path.c_str(), F_OK) == 0) continue;
    const int fd = open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = Errno(making);
      return nullptr;
    }
    // Size 0, so WriteAll writes the header at offset 0; on failure the unique_ptr's destructor
    // closes the descriptor.
    std::unique_ptr<LiveJournal> journal(new LiveJournal(fd, making, 0));
    // The lock stays held on the descriptor for the journal's life; fdatasync before rename means
    // the name never appears before its header is on disk.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !journal->WriteAll(header.data(), header.size()) ||
        fdatasync(fd) != 0 || rename(making.c_str(), path.c_str()) != 0) {
      error = journal->Error().empty() ? Errno(path) : journal->Error();
      unlink(making.c_str());
      return nullptr;
    }
    // Path and size change only after the rename, so an error before it names the ".new" file.
    journal->m_path = path;
    journal->m_size = header.size();
    return journal;
  }
  error = folder + ": no free name for a journal";
  return nullptr;
}

std::unique_ptr<LiveJournal> LiveJournal::Adopt(const std::string& path, std::string& error) {
  error.clear();
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = Errno(path);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    error = path + ": not a journal of this user";
    close(fd);
    return nullptr;
  }
  // EWOULDBLOCK means another process holds the lock: nullptr with an empty error, which tells the
  // caller it is no failure.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) error = Errno(path);
    close(fd);
    return nullptr;  // a running program writes it
  }
  // Held now; gone meanwhile (the other program saved and removed it)?
  struct stat named {};
  // Compares inodes: if the name was removed or given to another file between open and lock, the
  // journal is not taken.
  if (stat(path.c_str(), &named) != 0 || named.st_ino != st.st_ino) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<LiveJournal>(new LiveJournal(fd, path, static_cast<uint64_t>(st.st_size)));
}

// Errors of single journals are ignored, and a folder that cannot be opened gives an empty list.
std::vector<std::unique_ptr<LiveJournal>> LiveJournal::AdoptLeftBehind(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      // Only names ending in ".journal"; the ".new" files still being made are skipped.
      if (name.size() > sizeof SUFFIX - 1 && name.compare(name.size() - (sizeof SUFFIX - 1), std::string::npos, SUFFIX) == 0)
        names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());  // oldest first: the names begin with the time
  std::vector<std::unique_ptr<LiveJournal>> found;
  for (const std::string& name : names) {
    std::string error;
    if (auto journal = Adopt(folder + "/" + name, error)) found.push_back(std::move(journal));
  }
  return found;
}

// pwrite at m_size + done, so a partial write resumes where it stopped; m_size itself moves only
// in Append, after a whole chunk.
bool LiveJournal::WriteAll(const void* data, size_t n) {
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    const ssize_t w = pwrite(m_fd, p + done, n - done, static_cast<off_t>(m_size + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      Fail(Errno(m_path));
      // Cut back to the last whole chunk, so a later chunk follows it directly.
      if (ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
      }
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

bool LiveJournal::Append(const std::vector<LoggerSample>& samples, Clock::time_point now) {
  if (m_fd < 0 || !Error().empty()) return false;
  // Even without samples, the sync check below still runs.
  if (!samples.empty()) {
    const uint32_t count = static_cast<uint32_t>(samples.size());
    std::vector<unsigned char> chunk(4 + 4 + static_cast<size_t>(count) * 8 + 4);
    std::memcpy(chunk.data(), CHUNK_MAGIC, 4);
    std::memcpy(chunk.data() + 4, &count, 4);
    unsigned char* out = chunk.data() + 8;
    for (const LoggerSample& s : samples) {
      const int32_t pair[2] = {s.flowRaw, s.pressureRaw};
      std::memcpy(out, pair, 8);
      out += 8;
    }
    // The CRC covers count and pairs but not the magic, as Rebuild checks it.
    const uint32_t crc = Crc32(chunk.data() + 4, 4 + static_cast<size_t>(count) * 8);
    std::memcpy(out, &crc, 4);
    if (!WriteAll(chunk.data(), chunk.size())) return false;
    m_size += chunk.size();
    m_unsynced = true;
  }
  // At most one sync per SYNC_EVERY, and off the caller's thread.
  if (m_unsynced && now - m_lastSync >= SYNC_EVERY) {
    SyncInBackground();
    m_unsynced = false;
    m_lastSync = now;
  }
  return true;
}

// Waits out a background sync, then syncs on this thread: true means all appended so far has been
// flushed without error.
bool LiveJournal::Sync() {
  if (m_fd < 0) return false;
  {
    // A sync running in the background covers only what was written before it began.
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_syncRunning; });
  }
  if (fdatasync(m_fd) != 0) Fail(Errno(m_path));
  m_unsynced = false;
  m_lastSync = Clock::now();
  return Error().empty();
}

bool LiveJournal::Remove() {
  StopSyncThread();
  if (m_fd < 0) return true;
  // A journal already gone counts as removed.
  const bool removed = unlink(m_path.c_str()) == 0 || errno == ENOENT;
  if (!removed) Fail(Errno(m_path));
  close(m_fd);
  m_fd = -1;
  return removed;
}

// Reads through the locked descriptor; pread leaves the file position alone.
bool LiveJournal::Read(JournalContents& contents, std::string& message) const {
  std::vector<char> data;
  return m_fd >= 0 && ReadAll(m_fd, data, message) && Rebuild(data, contents, message);
}

// Opens without taking the lock, so the file may be one another program is still writing; a chunk
// cut short at its end then shows as a damaged tail.
bool ReadJournalFile(const std::string& path, JournalContents& contents, std::string& message) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    message = Errno(path);
    return false;
  }
  struct stat st {};
  std::vector<char> data;
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, data, message) &&
                  Rebuild(data, contents, message);
  // ReadAll and Rebuild set a message when they fail, so an empty one here means fstat failed or
  // the file is not regular.
  if (!ok && message.empty()) message = path + ": not a regular file";
  close(fd);
  return ok;
}
