/*
 * Puts a report at the head of the exit chain: installing saves the current hook, and the report
 * restores it when it runs.
 */
#include "errors/error_report.h"

#include <string>

#include "errors/run_time_error.h"

namespace telvo {

ErrorReportRecord& ErrorReportSettings() {
  static ErrorReportRecord settings;
  return settings;
}

void SetErrorReportScreenReset(ScreenResetFn reset) { ErrorReportSettings().ScreenReset = reset; }

void SetErrorReportOutput(std::FILE* out) { ErrorReportSettings().Out = out; }

void InstallErrorReport() {
  ErrorReportSettings().SavedExitProc = Termination().ExitProc;
  Termination().ExitProc = &ErrorReport;
}

void ErrorReport() {
  TerminationState& t = Termination();
  const ErrorReportRecord& r = ErrorReportSettings();
  // Done before the early return so that the earlier hooks also run at a normal end.
  t.ExitProc = r.SavedExitProc;
  if (!t.ErrorAddr) return;
  if (r.ScreenReset) r.ScreenReset();
  std::string text = ErrorReportText(t.ExitCode, *t.ErrorAddr);
  std::FILE* out = r.Out ? r.Out : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  // Later hooks then find no error address, while ExitCode stays set.
  t.ErrorAddr.reset();
}

}  // namespace telvo
