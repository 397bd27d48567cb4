// TELVO's program entry: starts the subsystems in order, runs the file panel
// until the user leaves, and shows the closing screen. Answers the exit code.
// The display and keyboard services must be installed before it runs.
#pragma once

namespace telvo {

int RunProgram();

}  // namespace telvo
