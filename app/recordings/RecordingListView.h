#pragma once

#include <wx/string.h>

#include <functional>

#include "app/SetFollower.h"

class wxButton;
class wxDataViewListCtrl;
class wxSizer;
class wxWindow;

// The recording list: one row per record of the set, the row on show highlighted, and the
// three buttons that work on that recording (remove, title, information). Its controls are
// children of `parent`; the window places them.
class RecordingListView {
 public:
  // `choosing` runs when the user picks another recording in the list, before it is shown.
  RecordingListView(wxWindow* parent, RecordingSet& recordings, std::function<void(int index)> choosing);

  // The three buttons in a row that wraps when narrow, for the window's layout.
  wxSizer* ButtonRow() const { return m_buttonRow; }
  wxDataViewListCtrl* ListCtrl() const { return m_list; }
  wxButton* RemoveButton() const { return m_removeButton; }
  wxButton* TitleButton() const { return m_titleButton; }
  wxButton* InfoButton() const { return m_infoButton; }

  // What following the set's live samples costs is added to `ms` (the live tick's parts).
  void CountSampleCostIn(double& ms) { m_follower.CountSampleCostIn(ms); }
  // Rebuilds the rows from the set, then highlights the row on show.
  void Refresh();

  // The list reports one selection change; with no row left selected it was a deselection.
  void OnSelectionChanged();
  void ChangeTitle();
  void EditInfo();
  void RemoveShown();
  void Undo();

 private:
  // Highlights exactly the row on show (none when nothing is shown).
  void SyncSelection();
  // Follows a change of the recording set (RecordingSet::Change bits): the rows, the
  // highlight and which buttons work.
  void Follow(unsigned changes);
  void SetUpColumns();
  void OnDeselected();
  // Asks for a text until it fits a work file or the user cancels; false on cancel.
  bool AskText(const wxString& caption, const wxString& current, bool title, wxString& entered);

  RecordingSet& m_recordings;
  std::function<void(int)> m_choosing;
  wxDataViewListCtrl* m_list = nullptr;
  wxButton* m_removeButton = nullptr;
  wxButton* m_titleButton = nullptr;
  wxButton* m_infoButton = nullptr;
  wxSizer* m_buttonRow = nullptr;
  bool m_syncing = false;  // the list's selection events come from SyncSelection
  SetFollower m_follower;
};
