// The recording set and everything that belongs to it: the records in list
// order, the one on show, whether the set has changes no work file holds, and
// the work file it came from or went to. It is the only writer of its records:
// every change goes through here and is announced to every subscriber (the
// list, the plot, the title, the command state), each of which takes what
// concerns it. Nothing outside can change a record behind their backs, so no
// curve ever points into arrays that moved without a notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/LiveBlock.h"
#include "recordings/Storage.h"

class RecordingSet {
 public:
  // What a notification says changed; several may come together.
  enum Change : unsigned {
    ROWS = 1u << 0,      // records added, removed or replaced: the rows are rebuilt
    TEXTS = 1u << 1,     // a title or information text changed
    SHOWN = 1u << 2,     // another recording (or none) is on show
    SAMPLES = 1u << 3,   // the live recording received samples
    SAVED = 1u << 4,     // the saved flag or the work file changed
    LIVE = 1u << 5,      // live reading started or stopped
    FILTER = 1u << 6,    // a record's filter went on or off (its shown values changed)
    MEASURED = 1u << 7,  // a record's measured texts (the readouts' values) changed
  };
  using Listener = std::function<void(unsigned changes)>;

  // Holds one subscriber's place; the subscription ends when this goes, whether the set is
  // still there or went first (windows may outlive the set they showed by a moment).
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }
    void End();

   private:
    friend class RecordingSet;
    struct Subscribers;
    Subscription(std::weak_ptr<Subscribers> subscribers, unsigned id)
        : m_subscribers(std::move(subscribers)), m_id(id) {}
    std::weak_ptr<Subscribers> m_subscribers;
    unsigned m_id = 0;
  };

  RecordingSet();
  ~RecordingSet();
  RecordingSet(const RecordingSet&) = delete;
  RecordingSet& operator=(const RecordingSet&) = delete;

  // Subscribers are told in the order they subscribed.
  [[nodiscard]] Subscription Subscribe(Listener listener);

  // --- reading ---
  size_t size() const { return m_records.size(); }
  bool empty() const { return m_records.empty(); }
  const Storage& operator[](size_t i) const { return m_records[i]; }
  const Storage& back() const { return m_records.back(); }
  std::vector<Storage>::const_iterator begin() const { return m_records.begin(); }
  std::vector<Storage>::const_iterator end() const { return m_records.end(); }
  const std::vector<Storage>& Records() const { return m_records; }

  // Index of the recording on show, or -1.
  int Shown() const { return m_shown; }
  // True when no work file lacks anything the set holds (nothing to lose on
  // replace).
  bool IsSaved() const { return m_saved; }
  // Whether replacing or dropping the set would lose recordings no file holds.
  bool HasUnsavedRecordings() const { return !m_saved && !m_records.empty(); }
  // The work file the set belongs to (as the window's file dialogs give it), or
  // empty.
  const std::string& WorkFilePath() const { return m_path; }
  bool IsLive() const { return m_live; }

  // --- changing ---
  // Replaces every record: a download (no work file, unsaved) or an opened work
  // file (its path, saved). The newest recording, the first, is shown; none
  // when the set is empty. Refused (false) while live reading runs, so the live
  // recording is never dropped.
  bool Replace(std::vector<Storage> records, const std::string& workFilePath, bool saved);
  // Adds a record at the end (before the live recording is started, never behind it).
  bool Append(Storage record);
  // Shows record i; an index outside the set shows none.
  void Show(int i);
  // Removes record i (not the live one). When it was on show, its neighbour is
  // shown: the record that moves into its place, or the one before when it was
  // the last.
  bool Remove(int i);
  void SetTitle(int i, const std::string& title);
  void SetInfo(int i, const std::string& info);
  // Smoothing is a view of record i (its measured series stay): on with `halfWidth`, or off.
  // On with another width smooths afresh. Not a change a work file would hold.
  void SetFilter(int i, bool on, int32_t halfWidth);
  // The readouts' values measured on record i, named in its CSV header.
  void SetFlowMeasurement(int i, const std::string& text);
  void SetPressureMeasurement(int i, const std::string& text);
  // A successful write or read of `workFilePath`.
  void MarkSaved(const std::string& workFilePath);
  void MarkSaved() { MarkSaved(m_path); }

  // --- undo ---
  // Removals and title or information changes can be taken back, the last first, up to
  // UNDO_DEPTH of them, until the set is replaced (a download, an opened work file). A
  // removed recording is kept whole meanwhile, so undoing gives back every sample.
  static constexpr size_t UNDO_DEPTH = 20;
  enum class UndoKind { NONE, REMOVAL, TITLE, INFO };
  // What Undo would take back now; NONE when nothing.
  UndoKind NextUndo() const { return m_undo.empty() ? UndoKind::NONE : m_undo.back().kind; }
  bool CanUndo() const { return !m_undo.empty(); }
  // Takes back the last step: a removed recording returns to its row and is shown; a text
  // gets its old value. The set is as saved again when it was before the step and nothing
  // was saved since. False when there is nothing to take back.
  bool Undo();

  // --- live reading ---
  // Appends the live recording and shows it; it stays the last record until
  // StopLive.
  void StartLive(Storage record);
  // Converts the logger's raw readings, appends them to the live recording and shows it.
  // Nothing happens while no live reading runs.
  void AddLiveSamples(const std::vector<LoggerSample>& samples);
  void StopLive();

 private:
  void Notify(unsigned changes) const;
  bool Valid(int i) const { return i >= 0 && static_cast<size_t>(i) < m_records.size(); }
  void Modified(unsigned changes);

  struct UndoStep {
    UndoKind kind = UndoKind::NONE;
    int index = -1;
    std::vector<Storage> removed;  // the removed record (one), for REMOVAL
    std::string text;              // the old title or information
    bool wasSaved = false;
    unsigned saves = 0;  // m_saves when the step was made
  };
  void PushUndo(UndoStep step);

  std::vector<UndoStep> m_undo;
  unsigned m_saves = 0;  // counts MarkSaved, so an undo knows whether a save came between
  std::vector<Storage> m_records;
  int m_shown = -1;
  bool m_saved = false;
  bool m_live = false;
  std::string m_path;
  std::shared_ptr<Subscription::Subscribers> m_subscribers;
};
