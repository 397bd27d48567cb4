// TELVO's program entry: starts the subsystems in order, runs the file panel
// until the user leaves, and shows the closing screen. Answers the exit code:
// 0 after a normal end, the run-time error's code after the error report.
// The display and keyboard services must be installed before it runs.
#pragma once

namespace telvo {

int RunProgram();

// The three stages of a run, in the order RunProgram takes them.
void StartUp();
void RunFilePanel();
void ShutDown();

}  // namespace telvo
