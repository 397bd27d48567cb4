#include "screen/terminal/terminal_main.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "errors/error_report.h"
#include "errors/run_time_error.h"
#include "screen/services.h"
#include "screen/terminal/closing_text.h"
#include "screen/terminal/command_line.h"
#include "screen/terminal/terminal_display.h"
#include "screen/terminal/terminal_keyboard.h"
#include "screen/terminal/terminal_session.h"
#include "screen/video.h"

namespace telvo {
namespace {

constexpr int kProbeMs = 200;

// The error report's screen reset: the screen library's part, and then the
// user's own terminal back, so that the report's lines land on the normal
// screen.
void ResetForErrorReport() {
  ResetScreenForErrorReport();
  RestoreTerminal();
}

// The report's output: the terminal is restored before its first byte is
// written, whichever screen reset the program registered.
ssize_t WriteReport(void*, const char* data, size_t size) {
  RestoreTerminal();
  return WriteFully(STDOUT_FILENO, std::string(data, size)) ? static_cast<ssize_t>(size) : -1;
}

std::FILE* OpenReportOutput() {
  cookie_io_functions_t io{};
  io.write = &WriteReport;
  return ::fopencookie(nullptr, "w", io);
}

void Say(std::FILE* f, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

bool WriteCwdFile(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) {
    error = "cannot read the current directory: " + ec.message();
    return false;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text = cwd.string();
  bool ok = WriteFully(fd, text);
  if (::close(fd) != 0) ok = false;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace

unsigned EscDelayFromEnv(const char* value) {
  if (!value || !*value) return 25;
  char* end = nullptr;
  long v = std::strtol(value, &end, 10);
  if (*end != '\0' || v < 0 || v > 10000) return 25;
  return static_cast<unsigned>(v);
}

int RunInTerminal(int argc, char** argv, ProgramEntry program) {
  CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!cl.Error.empty()) {
    Say(stderr, "telvo: " + cl.Error + "\n" + UsageLine + "\n");
    return 2;
  }
  if (cl.Help) {
    Say(stdout, HelpText());
    return 0;
  }
  if (cl.Version) {
    Say(stdout, VersionText());
    return 0;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    Say(stderr, "telvo: standard input and output must be a terminal\n");
    return 1;
  }

  if (!cl.CwdFile.empty()) {
    // The program changes directory as it runs: a relative name means one
    // where TELVO was started.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(cl.CwdFile, ec);
    if (!ec) cl.CwdFile = absolute.string();
  }

  std::string error;
  if (!EnterRawMode(STDIN_FILENO, STDOUT_FILENO, error)) {
    Say(stderr, "telvo: " + error + "\n");
    return 1;
  }
  termios modes{};
  ::tcgetattr(STDIN_FILENO, &modes);
  const char* term = std::getenv("TERM");
  // The console's own palette and cursor sequences are sent only to a real
  // Linux console: anywhere else its palette sequence would swallow output.
  int keyboardType = 0;
  bool linuxConsole =
      term && std::strcmp(term, "linux") == 0 && ::ioctl(STDIN_FILENO, KDGKBTYPE, &keyboardType) == 0;

  KeyDecoder::Options keyOptions;
  // Raw mode leaves the control characters as the user had them.
  keyOptions.Erase = static_cast<uint8_t>(modes.c_cc[VERASE] == _POSIX_VDISABLE ? 0x7F : modes.c_cc[VERASE]);
  keyOptions.EscDelayMs = EscDelayFromEnv(std::getenv("ESCDELAY"));
  auto keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, STDOUT_FILENO, WakeFd(), keyOptions);
  ProbeResult probe = keyboard->Probe(kProbeMs, !linuxConsole);
  EnterScreen(ScreenModes{probe.Kitty, linuxConsole});

  FrameOptions frame;
  frame.Colours = ColourModeFor(term, std::getenv("COLORTERM"));
  frame.Synchronized = probe.Synchronized;
  frame.LinuxConsole = linuxConsole;
  auto display = std::make_unique<TerminalDisplay>(STDOUT_FILENO, frame, QueryTerminalSize(STDOUT_FILENO));
  keyboard->SetDisplay(display.get());
  InstallServices(display.get(), keyboard.get());
  SetErrorReportScreenReset(&ResetForErrorReport);
  std::FILE* reportOutput = OpenReportOutput();
  if (reportOutput) SetErrorReportOutput(reportOutput);

  int code = 0;
  bool failed = false;
  try {
    code = Terminate(static_cast<uint16_t>(program()), std::nullopt);
  } catch (const RunTimeError& e) {
    failed = true;
    code = Terminate(e.Code, e.Address);
  } catch (const std::bad_alloc&) {
    // Memory ran out where nothing turned it into a run-time error itself.
    failed = true;
    code = Terminate(ErrorHeapOverflow, ImageAddress(__builtin_return_address(0)));
  }
  RestoreTerminal();
  SetErrorReportOutput(nullptr);
  if (reportOutput) std::fclose(reportOutput);
  if (!failed) {
    Say(stdout, ClosingScreenText(*display, frame.Colours, QueryTerminalSize(STDOUT_FILENO).Columns));
    if (!cl.CwdFile.empty() && !WriteCwdFile(cl.CwdFile, error)) Say(stderr, "telvo: " + error + "\n");
  }
  InstallServices(nullptr, nullptr);
  return code;
}

}  // namespace telvo
