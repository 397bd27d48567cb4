/*
 * Hooks a report into the exit chain that, after a run-time error, resets the screen, writes the
 * error's text and leaves the earlier hooks to run.
 */
#include "errors/error_report.h"

#include <string>

#include "errors/run_time_error.h"

namespace telvo {
namespace {

struct ReportState {
  ExitHook SavedExitProc = nullptr;
  ScreenResetFn ScreenReset = nullptr;
  std::FILE* Out = nullptr;
};

ReportState& Report() {
  static ReportState state;
  return state;
}

}  // namespace

void SetErrorReportScreenReset(ScreenResetFn reset) { Report().ScreenReset = reset; }

void SetErrorReportOutput(std::FILE* out) { Report().Out = out; }

void InstallErrorReport() {
  Report().SavedExitProc = Termination().ExitProc;
  Termination().ExitProc = &ErrorReport;
}

void ErrorReport() {
  TerminationState& t = Termination();
  // Terminate cleared ExitProc before this call, so the earlier hook is put back first, even at a
  // normal end.
  t.ExitProc = Report().SavedExitProc;
  if (!t.ErrorAddr) return;
  if (Report().ScreenReset) Report().ScreenReset();
  std::string text = ErrorReportText(t.ExitCode, *t.ErrorAddr);
  std::FILE* out = Report().Out ? Report().Out : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  // Hooks that run later find no error address.
  t.ErrorAddr.reset();
}

}  // namespace telvo
