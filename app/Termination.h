// Ending the program on SIGTERM or SIGINT (a desktop session ending, `kill`, Ctrl+C in the
// terminal) whatever the window is doing, also with a modal dialog open.
#pragma once

// Call once the application object exists. The first signal ends the open dialogs (as their
// Cancel would) and then closes the main window as its close box does, so unsaved recordings
// are asked about; a further signal closes it without asking.
void InstallTerminationHandler();
