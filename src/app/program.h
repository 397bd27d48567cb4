// TELVO's program entry: starts the subsystems in order, runs the file panel
// until the user leaves, and shows the closing screen. Answers the exit code
// of a normal end, 0. A run-time error unwinds out of it as a RunTimeError,
// for the caller to end the program through the exit hooks (and so the error
// report). The display and keyboard services must be installed before it runs.
#pragma once

namespace telvo {

int RunProgram();

// The three stages of a run, in the order RunProgram takes them.
void StartUp();
void RunFilePanel();
void ShutDown();

}  // namespace telvo
