#include "session/DownloadFlow.h"

DownloadFlowResult RunDownloadFlow(LoggerSession& session, DownloadFlowUi& ui) {
  DownloadFlowResult flow;
  LoggerDownloadResult result;
  MemorySnapshot snapshot;
  flow.download =
      session.Download(result, snapshot, [&](uint64_t done, uint64_t total) { return ui.Progress(done, total); });
  ui.ReadEnded(flow.download.ok());
  if (!flow.download.ok()) {
    if (flow.download.code != LoggerOutcome::Cancelled) ui.Failed(DownloadFlowUi::Step::Download, flow.download);
    return flow;
  }
  // Only now, with every read done, do the recordings replace anything.
  ui.Downloaded(std::move(result.recordings), *result.block);
  flow.saved = ui.Save();
  // Erasing is offered only once the recordings are safely in a file, and erases only what
  // was saved: the logger is looked at again first.
  if (!flow.saved || !ui.AskErase()) return flow;
  flow.eraseAsked = true;
  flow.erase = session.EraseIfUnchanged(snapshot);
  if (flow.erase.ok())
    ui.Erased();
  else
    ui.Failed(DownloadFlowUi::Step::Erase, flow.erase);
  return flow;
}
