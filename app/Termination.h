// Ending the program on SIGTERM, SIGHUP or SIGINT (a desktop session ending, `kill`, a closed
// terminal, Ctrl+C) whatever the window is doing, also with a modal dialog open, and losing
// the display without losing what is being recorded.
#pragma once

#include <functional>

// Call once the application object exists. The first signal runs `firstSignal` at once (live
// reading stops there, whatever dialog is up), ends the open dialogs (as their Cancel would)
// and then closes the main window as its close box does, so unsaved recordings are asked
// about; a further signal closes it without asking.
void InstallTerminationHandler(std::function<void()> firstSignal = {});

// Runs `lastWords` when the connection to the X display is lost, just before the toolkit
// ends the process. No window may be touched there: only files and the logger.
void InstallDisplayLossHandler(std::function<void()> lastWords);
