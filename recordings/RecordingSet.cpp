#include "recordings/RecordingSet.h"

#include <algorithm>

void RecordingSet::Modified(unsigned changes) {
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
  const int shown = Valid(i) ? i : -1;
  if (shown == m_shown) return;
  m_shown = shown;
  Notify(SHOWN);
}

bool RecordingSet::Remove(int i) {
  if (!Valid(i) || (m_live && static_cast<size_t>(i) + 1 == m_records.size())) return false;
  UndoStep step{UndoKind::REMOVAL, i, {}, {}, m_saved, m_saves};
  step.removed.push_back(std::move(m_records[static_cast<size_t>(i)]));
  PushUndo(std::move(step));
  m_records.erase(m_records.begin() + i);
  unsigned changes = ROWS;
  if (m_shown == i) {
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

void RecordingSet::PushUndo(UndoStep step) {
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
  const bool saved = step.wasSaved && step.saves == m_saves;
  if (saved != m_saved) changes |= SAVED;
  m_saved = saved;
  Notify(changes);
  return true;
}

void RecordingSet::MarkSaved(const std::string& workFilePath) {
  ++m_saves;
  m_saved = true;
  m_path = workFilePath;
  Notify(SAVED);
}

void RecordingSet::StartLive(Storage record) {
  m_records.push_back(std::move(record));
  m_live = true;
  m_shown = static_cast<int>(m_records.size()) - 1;
  Modified(ROWS | SHOWN | LIVE);
}

void RecordingSet::LiveSamplesAdded() {
  if (m_live) Modified(SAMPLES);
}

void RecordingSet::StopLive() {
  if (!m_live) return;
  m_live = false;
  Notify(LIVE);
}
