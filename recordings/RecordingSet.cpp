/*
 * Holds the records and announces each change as a mask of Change bits to listeners. The listeners
 * sit in a shared Subscribers list that Subscription handles reach only through a weak pointer, so
 * a handle that outlives the set ends without effect. Removals and title or info edits push an
 * UndoStep with the old value, the saved flag and the save counter, and Undo takes them back last
 * first. While live reading runs the live record is last: Replace and Append refuse, Remove spares
 * it, and AddLiveSamples grows it.
 */
#include "recordings/RecordingSet.h"

#include <algorithm>
#include <utility>

// Ids start at 1 and only grow, so each is unique and ending a handle removes exactly its own
// entry.
struct RecordingSet::Subscription::Subscribers {
  unsigned nextId = 1;
  std::vector<std::pair<unsigned, std::shared_ptr<const Listener>>> listeners;
};

void RecordingSet::Subscription::End() {
  // When the set went first, lock gives null and nothing is erased. Either way the handle is
  // emptied, so a second End or the destructor does nothing.
  if (const auto subscribers = m_subscribers.lock()) {
    auto& all = subscribers->listeners;
    all.erase(std::remove_if(all.begin(), all.end(), [this](const auto& entry) { return entry.first == m_id; }),
              all.end());
  }
  m_subscribers.reset();
}

RecordingSet::Subscription& RecordingSet::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // This handle's own subscription ends before it takes over the other's. The other is emptied
    // so that its destructor ends nothing.
    End();
    m_subscribers = std::move(other.m_subscribers);
    m_id = other.m_id;
    other.m_subscribers.reset();
  }
  return *this;
}

RecordingSet::RecordingSet() : m_subscribers(std::make_shared<Subscription::Subscribers>()) {}

RecordingSet::~RecordingSet() = default;

RecordingSet::Subscription RecordingSet::Subscribe(Listener listener) {
  const unsigned id = m_subscribers->nextId++;
  m_subscribers->listeners.emplace_back(id, std::make_shared<const Listener>(std::move(listener)));
  return Subscription(m_subscribers, id);
}

void RecordingSet::Notify(unsigned changes) const {
  if (!changes) return;
  // A subscriber may subscribe or end a subscription while told: those told are fixed first
  // (held, so none goes under its own call), and one that ended meanwhile is not told.
  const auto told = m_subscribers->listeners;
  for (const auto& [id, listener] : told) {
    const auto& all = m_subscribers->listeners;
    if (std::any_of(all.begin(), all.end(), [id = id](const auto& entry) { return entry.first == id; }))
      (*listener)(changes);
  }
}

void RecordingSet::Modified(unsigned changes) {
  // A change made through here always leaves the set unsaved. SAVED joins the mask only when the
  // set was saved before, so subscribers hear of the flag only when it flips.
  if (m_saved) changes |= SAVED;
  m_saved = false;
  Notify(changes);
}

bool RecordingSet::Replace(std::vector<Storage> records, const std::string& workFilePath, bool saved) {
  if (m_live) return false;
  m_records = std::move(records);
  m_undo.clear();  // the steps were about the records that went
  m_shown = m_records.empty() ? -1 : 0;
  m_saved = saved;
  m_path = workFilePath;
  Notify(ROWS | SHOWN | SAVED);
  return true;
}

bool RecordingSet::Append(Storage record) {
  if (m_live) return false;
  m_records.push_back(std::move(record));
  Modified(ROWS);
  return true;
}

void RecordingSet::Show(int i) {
  // An index outside the set means none (-1). When that is already the state, nothing is
  // announced.
  const int shown = Valid(i) ? i : -1;
  if (shown == m_shown) return;
  m_shown = shown;
  Notify(SHOWN);
}

bool RecordingSet::Remove(int i) {
  // The live record is always last, so index size() - 1 is refused while live.
  if (!Valid(i) || (m_live && static_cast<size_t>(i) + 1 == m_records.size())) return false;
  // The step keeps the saved flag and m_saves from before the change, so Undo can tell whether the
  // set is as saved again.
  UndoStep step{UndoKind::REMOVAL, i, {}, {}, m_saved, m_saves};
  step.removed.push_back(std::move(m_records[static_cast<size_t>(i)]));
  PushUndo(std::move(step));
  m_records.erase(m_records.begin() + i);
  unsigned changes = ROWS;
  if (m_shown == i) {
    // Example: removing shown row 2 of 4 shows the record that moved into row 2. Removing shown
    // row 2 of 3 shows row 1. Removing the only record shows -1.
    m_shown = Valid(i) ? i : static_cast<int>(m_records.size()) - 1;
    changes |= SHOWN;
  } else if (m_shown > i) {
    --m_shown;  // the same record, one row up
  }
  Modified(changes);
  return true;
}

void RecordingSet::SetTitle(int i, const std::string& title) {
  if (!Valid(i)) return;
  Storage& rec = m_records[static_cast<size_t>(i)];
  PushUndo({UndoKind::TITLE, i, {}, rec.GetTitle(), m_saved, m_saves});
  rec.SetTitle(title);
  Modified(TEXTS);
}

void RecordingSet::SetInfo(int i, const std::string& info) {
  if (!Valid(i)) return;
  Storage& rec = m_records[static_cast<size_t>(i)];
  PushUndo({UndoKind::INFO, i, {}, rec.GetInfo(), m_saved, m_saves});
  rec.SetInfo(info);
  Modified(TEXTS);
}

void RecordingSet::SetFilter(int i, bool on, int32_t halfWidth) {
  if (!Valid(i)) return;
  Storage& rec = m_records[static_cast<size_t>(i)];
  // Example: halfWidth 3 gives 7 points and off gives 0. An unchanged count returns without a
  // notice. Notify, not Modified, is used, so the saved flag stays.
  const int32_t points = on ? 2 * std::max<int32_t>(halfWidth, 0) + 1 : 0;
  if (rec.FilterPoints() == points) return;
  // ApplyFilter does nothing when asked to turn on while already on, so it is turned off first.
  if (on && rec.IsFiltered()) rec.ApplyFilter(false, halfWidth);  // another width: afresh
  rec.ApplyFilter(on, halfWidth);
  Notify(FILTER);
}

void RecordingSet::SetFlowMeasurement(int i, const std::string& text) {
  // As with the filter, this is announced without touching the saved flag.
  if (!Valid(i) || m_records[static_cast<size_t>(i)].GetFlowMeasurement() == text) return;
  m_records[static_cast<size_t>(i)].SetFlowMeasurement(text);
  Notify(MEASURED);
}

void RecordingSet::SetPressureMeasurement(int i, const std::string& text) {
  if (!Valid(i) || m_records[static_cast<size_t>(i)].GetPressureMeasurement() == text) return;
  m_records[static_cast<size_t>(i)].SetPressureMeasurement(text);
  Notify(MEASURED);
}

void RecordingSet::PushUndo(UndoStep step) {
  // At UNDO_DEPTH steps the oldest is dropped, so at most that many are kept.
  if (m_undo.size() == UNDO_DEPTH) m_undo.erase(m_undo.begin());
  m_undo.push_back(std::move(step));
}

bool RecordingSet::Undo() {
  if (m_undo.empty()) return false;
  UndoStep step = std::move(m_undo.back());
  m_undo.pop_back();
  // Steps are taken back in reverse order, so every index means what it did then; records
  // appended since (a live recording) are behind them.
  const int i = std::min(step.index, static_cast<int>(m_records.size()));
  unsigned changes = 0;
  // i is the step's index capped at the record count, so a removal reinserts at the end at most. A
  // text step whose row is gone changes no record, but it is still used up and may still change
  // the saved flag.
  if (step.kind == UndoKind::REMOVAL) {
    m_records.insert(m_records.begin() + i, std::move(step.removed.front()));
    m_shown = i;
    changes = ROWS | SHOWN;
  } else if (Valid(i)) {
    Storage& rec = m_records[static_cast<size_t>(i)];
    if (step.kind == UndoKind::TITLE)
      rec.SetTitle(step.text);
    else
      rec.SetInfo(step.text);
    changes = TEXTS;
  }
  // Example: save, rename, undo gives saved again. Rename, save, undo stays unsaved, because the
  // save raised m_saves above the step's count.
  const bool saved = step.wasSaved && step.saves == m_saves;
  if (saved != m_saved) changes |= SAVED;
  m_saved = saved;
  Notify(changes);
  return true;
}

void RecordingSet::MarkSaved(const std::string& workFilePath) {
  // Raising the counter makes every older step's count stale, so no undo can mark the set saved
  // against this save.
  ++m_saves;
  m_saved = true;
  m_path = workFilePath;
  Notify(SAVED);
}

void RecordingSet::StartLive(Storage record) {
  // The new record becomes the last and is shown. Modified makes the set unsaved.
  m_records.push_back(std::move(record));
  m_live = true;
  m_shown = static_cast<int>(m_records.size()) - 1;
  Modified(ROWS | SHOWN | LIVE);
}

void RecordingSet::AddLiveSamples(const std::vector<LoggerSample>& samples) {
  if (!m_live) return;
  Storage& live = m_records.back();
  for (const LoggerSample& s : samples) live.AddSample(s.flowRaw, s.pressureRaw);
  // Each tick shows the live recording again, as it grows.
  const int last = static_cast<int>(m_records.size()) - 1;
  unsigned changes = SAMPLES;
  if (m_shown != last) {
    m_shown = last;
    changes |= SHOWN;
  }
  // Samples go through Modified, so a live recording growing leaves the set unsaved.
  Modified(changes);
}

void RecordingSet::StopLive() {
  if (!m_live) return;
  m_live = false;
  // Only LIVE is announced; the live record stays in the set and the saved flag is not touched.
  Notify(LIVE);
}
