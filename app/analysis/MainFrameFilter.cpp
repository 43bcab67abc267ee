// The moving-average filter: the Filter button and the settings command.
#include "analysis/FilterDialog.h"
#include "app/MainFrame.h"
#include "app/ToggleLook.h"
#include "app/wxVellButton.h"
#include "resources/Pictures.h"

void MainFrame::OnFilter(wxCommandEvent&) { FilterAction(); }

void MainFrame::ShowFilterState() { ShowToggleState(m_filterButton, PictureFilter, m_filterOn); }

// Works on the recording on show; without one nothing changes.
void MainFrame::FilterAction() {
  const int i = m_recordings.Shown();
  if (i < 0) return;
  m_filterOn = !m_filterOn;
  ShowFilterState();
  // The curves follow the set: the markers keep their points, the readouts take their new values.
  m_recordings.SetFilter(i, m_filterOn, m_filterHalfWidth);
}

void MainFrame::OnFilterSettings(wxCommandEvent&) {
  FilterDialog dialog(this, m_filterHalfWidth);
  if (dialog.ShowModal() != FILTER_DIALOG_OK) return;
  m_filterHalfWidth = dialog.GetHalfWidth();
  const int i = m_recordings.Shown();
  if (i < 0) return;
  // A filter that is on smooths again with the new width.
  m_recordings.SetFilter(i, m_filterOn, m_filterHalfWidth);
}
