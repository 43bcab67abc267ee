// The window's words for what the logger session reports (German, through the catalogue).
#pragma once

#include <string>

#include "session/LoggerSession.h"

// "Der Logger wird gerade von vrx-cli (PID 4242) benutzt".
std::string BusyText(const LockHolder& holder);
// Short form for the status line.
std::string BusyStatusText(const LockHolder& holder);
// A guarded erase that found other recordings than were saved.
std::string ChangedText(int heldNow);
// A logger found still sampling live after its program ended.
std::string LiveLeftOverText(const LockHolder& holder);
// The question before a new interval while the logger holds recordings.
std::string IntervalQuestionText(int recordings);
