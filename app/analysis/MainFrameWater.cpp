// The main window's water analysis commands and the plot's span: handed to WaterViews.
#include "app/analysis/WaterViews.h"
#include "app/MainFrame.h"

void MainFrame::OnWaterCommand(wxCommandEvent& event) { m_water->OnCommand(event); }

void MainFrame::OnSpan(wxCommandEvent&) { m_water->OnSpanChanged(); }
