#include "session/LoggerSession.h"

#include "device/LoggerInfo.h"
#include "recordings/LoggerMemory.h"

// Marks the session busy for one operation and, unless live reading keeps it, lets the
// logger's lock go again when the operation ends, however it ends.
class LoggerSession::Operation {
 public:
  explicit Operation(LoggerSession& session) : m_session(session) {}
  ~Operation() {
    if (!m_began) return;
    if (!m_session.m_live) m_session.m_lock.Release();
    m_session.m_inOperation = false;
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  bool m_began = false;

 private:
  LoggerSession& m_session;
};

LoggerSession::LoggerSession(std::string program) : m_program(std::move(program)) {}

LoggerSession::~LoggerSession() {
  // A program that ends while reading live leaves no logger sampling for nobody.
  if (m_live && !m_inOperation) StopLive(nullptr);
}

void LoggerSession::Remember(const SettingsBlock& block) {
  m_lastBlock = block;
  RememberLogger(block);
}

LoggerOutcome LoggerSession::Begin(Operation& op) {
  LoggerOutcome outcome;
  if (m_inOperation) {
    outcome.code = LoggerOutcome::BusyHere;
    return outcome;
  }
  LockHolder previous;
  if (!m_lock.Held()) {
    if (!m_link.Locate()) {
      outcome.code = LoggerOutcome::NotFound;
      return outcome;
    }
    std::string error;
    switch (m_lock.Take(m_link.DeviceKey(), m_program, outcome.holder, previous, error)) {
      case LoggerLock::Result::Taken:
        break;
      case LoggerLock::Result::Busy:
        outcome.code = LoggerOutcome::BusyElsewhere;
        return outcome;
      case LoggerLock::Result::Failed:
        outcome.code = LoggerOutcome::LockFailed;
        outcome.detail = error;
        return outcome;
    }
  }
  m_inOperation = true;
  op.m_began = true;
  if (previous.live) {
    // The last holder ended with the logger still sampling live (killed, logged out,
    // unplugged from its session): stop it before anything else, and say so once.
    m_link.SetLiveMode(0);
    m_link.ReadLiveBlock();
    if (m_onLiveLeftOver) m_onLiveLeftOver(previous);
  }
  return outcome;
}

// Asked at once, still holding the logger: the next request would overwrite the code.
LoggerOutcome LoggerSession::Failure() {
  LoggerOutcome outcome;
  if (m_link.AccessDenied()) {
    outcome.code = LoggerOutcome::NoPermission;
    return outcome;
  }
  outcome.code = LoggerOutcome::Failed;
  outcome.errorCode = m_link.GetErrorCode();
  return outcome;
}

LoggerOutcome LoggerSession::ReadStatus(MemoryStatusView& view) {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  const unsigned char* record = m_link.GetMemoryStatus();
  if (!record) return Failure();
  view = DecodeMemoryStatus(record);
  return {};
}

LoggerOutcome LoggerSession::ReadBlock(SettingsBlock& block) {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  if (!ReadSettingsBlock(m_link, block)) return Failure();
  Remember(block);
  return {};
}

LoggerOutcome LoggerSession::ReadSettings(SettingsReading& reading, bool configureClock) {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  if (!ReadSettingsBlock(m_link, reading.block)) return Failure();
  const unsigned char* clock = m_link.GetClock();
  if (!clock) return Failure();
  std::copy(clock, clock + 8, reading.clock.begin());
  Remember(reading.block);
  if (configureClock) m_link.ConfigureClock(0, 0xAB);
  return {};
}

LoggerOutcome LoggerSession::Download(LoggerDownloadResult& result, MemorySnapshot& snapshot,
                                      const LoggerDownload::Progress& progress) {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  result = LoggerDownload(m_link).Run(progress);
  if (result.block) Remember(*result.block);
  snapshot.fileCount = result.block ? result.block->fileCount() : 0;
  snapshot.toc = result.toc;
  LoggerOutcome outcome;
  switch (result.status) {
    case DownloadStatus::Ok:
      break;
    case DownloadStatus::ReadFailed:
      return Failure();
    case DownloadStatus::Cancelled:
      outcome.code = LoggerOutcome::Cancelled;
      break;
    case DownloadStatus::BadMemory:
      outcome.code = LoggerOutcome::BadMemory;
      outcome.detail = result.error;
      break;
  }
  return outcome;
}

LoggerOutcome LoggerSession::EraseIfUnchanged(const MemorySnapshot& expected) {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  // The logger records by itself, and another program may have used it since the download:
  // what is erased must be exactly what was saved.
  SettingsBlock block;
  if (!ReadSettingsBlock(m_link, block)) return Failure();
  Remember(block);
  MemorySnapshot now;
  now.fileCount = block.fileCount();
  if (now.fileCount > 0 &&
      uint64_t{now.fileCount} * TOC_ENTRY_SIZE <= LOGGER_TOC_TOP - static_cast<uint32_t>(block.Length())) {
    now.toc.resize(size_t{now.fileCount} * TOC_ENTRY_SIZE);
    if (!m_link.ReadMemory(TocAddress(now.fileCount), static_cast<uint32_t>(now.toc.size()), now.toc.data()))
      return Failure();
  }
  if (now != expected) {
    LoggerOutcome outcome;
    outcome.code = LoggerOutcome::Changed;
    outcome.recordings = now.fileCount;
    return outcome;
  }
  if (!m_link.ClearMemory()) return Failure();
  return {};
}

LoggerOutcome LoggerSession::Erase() {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  if (!m_link.ClearMemory()) return Failure();
  return {};
}

LoggerOutcome LoggerSession::SendSettings(const SettingsEdits& edits, SettingsPlan& plan, SettingsStep& failedStep,
                                          SettingsReading& after, bool& afterRead) {
  afterRead = false;
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  SettingsBlock held;
  if (!ReadSettingsBlock(m_link, held)) {
    failedStep = SettingsStep::RateAndUnit;
    return Failure();
  }
  Remember(held);
  plan = PlanSettingsSend(held, edits);
  LoggerOutcome outcome;
  if (!plan.send) {
    outcome.code = LoggerOutcome::Refused;
    return outcome;
  }
  if (plan.recordingsHeld > 0 && !edits.intervalConfirmed) {
    outcome.code = LoggerOutcome::NeedsConfirmation;
    outcome.recordings = plan.recordingsHeld;
    return outcome;
  }
  for (SettingsStep step : plan.steps) {
    bool sent = false;
    switch (step) {
      case SettingsStep::RateAndUnit:
        sent = m_link.SetRateAndUnit(plan.rateWord, plan.pressureUnit);
        break;
      case SettingsStep::Time:
        sent = m_link.SetClockTime(plan.clockTime.data());
        break;
      case SettingsStep::Date: {
        const unsigned char date[4] = {plan.clockDate[0], plan.clockDate[1], plan.clockDate[2], 0};
        sent = m_link.SetClockDate(date);
        break;
      }
      case SettingsStep::FlowOn:
        sent = m_link.SetFlowOnThreshold(plan.flowOn, plan.flowOnDelay);
        break;
      case SettingsStep::FlowOff:
        sent = m_link.SetFlowOffThreshold(plan.flowOff, plan.flowOffDelay);
        break;
      case SettingsStep::AutoLogging:
        sent = m_link.SetAutoLogging(plan.autoLogging ? 1 : 0);
        break;
    }
    if (sent) continue;
    // The first failure stops the rest; the logger is read back so the caller can show
    // what it really holds.
    failedStep = step;
    outcome = Failure();
    afterRead = ReadBack(after);
    return outcome;
  }
  // Shown afterwards is what the logger holds now, not what the dialog meant to send.
  afterRead = ReadBack(after);
  return outcome;
}

bool LoggerSession::ReadBack(SettingsReading& reading) {
  if (!ReadSettingsBlock(m_link, reading.block)) return false;
  Remember(reading.block);
  const unsigned char* clock = m_link.GetClock();
  if (!clock) return false;
  std::copy(clock, clock + 8, reading.clock.begin());
  return true;
}

LoggerOutcome LoggerSession::SetClock(const std::optional<std::array<int, 3>>& hms,
                                      const std::optional<std::array<uint8_t, 3>>& dateBytes,
                                      SettingsStep& failedStep) {
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  const unsigned char* clock = m_link.GetClock();
  if (!clock) {
    failedStep = SettingsStep::Time;
    return Failure();
  }
  const uint8_t fourth = clock[3];
  m_link.ConfigureClock(0, 0xAB);
  if (hms) {
    const unsigned char bytes[4] = {EncodeBcd((*hms)[2]), EncodeBcd((*hms)[1]), EncodeBcd((*hms)[0]), fourth};
    if (!m_link.SetClockTime(bytes)) {
      failedStep = SettingsStep::Time;
      return Failure();
    }
  }
  if (dateBytes) {
    const unsigned char bytes[4] = {(*dateBytes)[0], (*dateBytes)[1], (*dateBytes)[2], 0};
    if (!m_link.SetClockDate(bytes)) {
      failedStep = SettingsStep::Date;
      return Failure();
    }
  }
  return {};
}

LoggerOutcome LoggerSession::StartLive(SettingsBlock& block) {
  if (m_live) {
    LoggerOutcome outcome;
    outcome.code = LoggerOutcome::BusyHere;
    return outcome;
  }
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  if (!ReadSettingsBlock(m_link, block)) return Failure();
  Remember(block);
  // Marked before the logger is switched: a program that dies in between leaves a note
  // that makes the next one switch it off, which does no harm if it never went on.
  m_lock.MarkLive(true);
  if (!m_link.SetLiveMode(1)) {
    LoggerOutcome outcome = Failure();
    m_link.SetLiveMode(0);  // in case the logger did start
    m_lock.MarkLive(false);
    return outcome;
  }
  m_live = true;  // keeps the lock when the operation ends
  return {};
}

LoggerOutcome LoggerSession::LiveTick(std::vector<LoggerSample>& samples) {
  samples.clear();
  if (!m_live) {
    LoggerOutcome outcome;
    outcome.code = LoggerOutcome::Failed;
    return outcome;
  }
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  const unsigned char* block = m_link.ReadLiveBlock();
  if (!block) return Failure();
  samples = DecodeLiveBlock(block);
  return {};
}

LoggerOutcome LoggerSession::StopLive(std::vector<LoggerSample>* last) {
  if (last) last->clear();
  if (!m_live) return {};
  Operation op(*this);
  if (LoggerOutcome begun = Begin(op); !begun.ok()) return begun;
  m_live = false;  // the lock goes when this operation ends
  LoggerOutcome outcome;
  if (!m_link.SetLiveMode(0)) {
    outcome = Failure();
    return outcome;  // the note stays: the next program stops the logger
  }
  m_lock.MarkLive(false);
  if (const unsigned char* block = m_link.ReadLiveBlock(); block && last) *last = DecodeLiveBlock(block);
  return outcome;
}
