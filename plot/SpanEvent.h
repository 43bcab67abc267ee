// The command event by which the plot window reports a change of its span (the two cursors)
// to its parent: id -1, event object the window, int 1 while a span is set and 0 once it is
// cleared. The window holds the span (mpWindow::GetSpanFrom/GetSpanTo).
//
//   EVT_COMMAND(wxID_ANY, SpanEvent, Handler::OnSpan)
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(SpanEvent, wxCommandEvent);
