// The error report: the first exit hook to run, which shows a run-time error's
// code, address and explanation on a clean screen instead of the run-time's
// own message.
#pragma once

#include <cstdio>

#include "errors/run_time_error.h"

namespace telvo {

// How the report gives the screen back before it writes: clear it, load the
// standard palette registers, show the normal cursor, and leave any terminal
// mode. The screen library registers this; without one the report only writes.
using ScreenResetFn = void (*)();
void SetErrorReportScreenReset(ScreenResetFn reset);

// The report's own record: the exit hook it took the place of, and the two
// settings above.
struct ErrorReportRecord {
  ExitHook SavedExitProc = nullptr;
  ScreenResetFn ScreenReset = nullptr;
  std::FILE* Out = nullptr;  // standard output when none
};
ErrorReportRecord& ErrorReportSettings();

// Where the report's lines go (standard output unless a test redirects it).
void SetErrorReportOutput(std::FILE* out);

void InstallErrorReport();
void ErrorReport();

}  // namespace telvo
