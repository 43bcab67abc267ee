// "Download → save? → erase?", the one sequence the window's download button and
// `vrx-cli download` both run. What the user is asked and told goes through DownloadFlowUi,
// which the window implements with dialogs, vrx-cli with its options and messages, and the
// tests with scripted answers.
#pragma once

#include <cstdint>
#include <vector>

#include "session/LoggerSession.h"

class DownloadFlowUi {
 public:
  virtual ~DownloadFlowUi() = default;
  // Progress of the memory read: bytes done of those known so far. False stops it.
  virtual bool Progress(uint64_t done, uint64_t total) = 0;
  // The read is over (before anything is said about how it ended).
  virtual void ReadEnded(bool ok) { (void)ok; }
  // Everything was read: the recordings are the caller's now (the most recent first).
  virtual void Downloaded(std::vector<Storage> recordings, const SettingsBlock& block) = 0;
  // Asks whether to save and saves as this front end does; true when the recordings are now
  // safely in a file. Only then is erasing offered.
  virtual bool Save() = 0;
  // Whether to erase the logger's memory now that its recordings are saved.
  virtual bool AskErase() = 0;
  // A download or erase that did not complete, said in this front end's words.
  enum class Step { Download, Erase };
  virtual void Failed(Step step, const LoggerOutcome& outcome) = 0;
  virtual void Erased() = 0;
};

struct DownloadFlowResult {
  LoggerOutcome download;
  bool saved = false;
  bool eraseAsked = false;
  LoggerOutcome erase;  // only when erasing was asked
  bool ok() const { return download.ok() && saved && (!eraseAsked || erase.ok()); }
};

DownloadFlowResult RunDownloadFlow(LoggerSession& session, DownloadFlowUi& ui);
