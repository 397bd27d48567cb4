#include "screen/terminal/terminal_main.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "errors/error_report.h"
#include "errors/run_time_error.h"
#include "screen/services.h"
#include "screen/terminal/closing_text.h"
#include "screen/terminal/posix_io.h"
#include "screen/terminal/terminal_display.h"
#include "screen/terminal/terminal_keyboard.h"
#include "screen/terminal/terminal_session.h"
#include "screen/video.h"

namespace telvo {
namespace {

// How long after the start-up question the first frame waits for the
// answer: not at all. A terminal on this machine answers while the
// directory is scanned; one that is slow or silent must not hold the
// screen back, so the first frame goes out with what has come by then and
// a later answer switches the key modes and synchronized frames on.
constexpr int ProbeMs = 0;

// The Linux console's palette, loaded by the frames, reset at the end.
constexpr TerminalMode ConsolePalette{"", "", LinuxConsolePaletteReset};

// The error report's screen reset: the screen library's part, and then the
// user's own terminal back, so that the report's lines land on the normal
// screen.
void ResetForErrorReport() {
  ResetScreenForErrorReport();
  RestoreTerminal();
}

// The report's output: the terminal is restored before its first byte is
// written, whichever screen reset the program registered, and the report
// stands alone at the top of the cleared normal screen, as the closing
// screen does. `cleared` says whether that clear has been written.
ssize_t WriteReport(void* cleared, const char* data, size_t size) {
  RestoreTerminal();
  bool& done = *static_cast<bool*>(cleared);
  if (!done) {
    done = true;
    WriteAll(STDOUT_FILENO, ClearNormalScreen);
  }
  return WriteAll(STDOUT_FILENO, std::string_view(data, size)) ? static_cast<ssize_t>(size) : -1;
}

std::FILE* OpenReportOutput(bool* cleared) {
  cookie_io_functions_t io{};
  io.write = &WriteReport;
  return ::fopencookie(cleared, "w", io);
}

// A terminal that says it cannot place the cursor cannot show TELVO's screen.
bool CannotAddressTheCursor(const char* term) { return term && std::strcmp(term, "dumb") == 0; }

// The console's own palette and cursor sequences are sent only to a real
// Linux console: anywhere else its palette sequence would swallow output.
bool IsLinuxConsole(const char* term) {
  int keyboardType = 0;
  return term && std::strcmp(term, "linux") == 0 && ::ioctl(STDIN_FILENO, KDGKBTYPE, &keyboardType) == 0;
}

}  // namespace

unsigned EscDelayFromEnv(const char* value) {
  if (!value || !*value) return 25;
  char* end = nullptr;
  long v = std::strtol(value, &end, 10);
  if (*end != '\0' || v < 0 || v > 10000) return 25;
  return static_cast<unsigned>(v);
}

bool InGnuScreen(const char* sty, const char* tmux, const char* term) {
  if (!sty || tmux || !term) return false;
  const std::string_view t(term);
  return t == "screen" || t.substr(0, 7) == "screen.";
}

bool IsOffWord(std::string_view value) {
  for (std::string_view word : {"0", "off", "no", "false"}) {
    if (value.size() != word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i)
      same = (value[i] >= 'A' && value[i] <= 'Z' ? value[i] - 'A' + 'a' : value[i]) == word[i];
    if (same) return true;
  }
  return false;
}

bool MouseWanted(const char* setting, bool linuxConsole, bool inGnuScreen) {
  // The Linux console reports the mouse only in the old form, and only with
  // gpm; GNU screen, once the mouse is on, holds a lone Esc back until the
  // next key comes.
  if (linuxConsole || inGnuScreen) return false;
  return setting == nullptr || !IsOffWord(setting);
}

TerminalSession::TerminalSession() = default;

TerminalSession::~TerminalSession() { Close(); }

bool TerminalSession::Open(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (CannotAddressTheCursor(term)) {
    error = std::string("the terminal (TERM=") + term + ") cannot place the cursor, which TELVO needs";
    return false;
  }
  if (!EnterRawMode(STDIN_FILENO, STDOUT_FILENO, error)) return false;
  open_ = true;
  linuxConsole_ = IsLinuxConsole(term);
  const bool inGnuScreen = InGnuScreen(std::getenv("STY"), std::getenv("TMUX"), term);
  mouse_ = MouseWanted(std::getenv("TELVO_MOUSE"), linuxConsole_, inGnuScreen);
  colourSettings_ =
      ColourSettings{term, std::getenv("COLORTERM"), std::getenv("NO_COLOR"), linuxConsole_, inGnuScreen};
  StartKeyboard();
  keyboard_->StartProbe(ProbeMs,
                        {!linuxConsole_, ColoursDependOnTheTerminal(colourSettings_), !linuxConsole_});
  StartDisplay(term);
  // The answer is looked at when the first frame is due, after the scan of
  // the directory; the screen is taken then. An answer that comes later
  // still brings the kitty protocol, synchronized frames and the colours it
  // tells of (the screen is painted once more in them).
  display_->BeforeFirstFrame([this] {
    ProbeResult probe = keyboard_->FinishProbe();
    EnterScreen(ScreenModes{probe.Kitty, linuxConsole_, mouse_, probe.CursorStyle});
    display_->SetSynchronized(probe.Synchronized);
    UseColoursFrom(probe);
    if (probe.Answered) return;
    keyboard_->OnLateAnswer([this, kitty = probe.Kitty](const ProbeResult& late) {
      if (late.Kitty && !kitty) SetTerminalMode(ModeKeyboard, KeyboardMode(true));
      if (late.Synchronized) display_->SetSynchronized(true);
      if (late.CursorStyle >= 0 && !linuxConsole_)
        SetTerminalMode(ModeCursorStyle, CursorStyleMode(late.CursorStyle));
      // TELVO may be waiting for a key: the screen in its colours now.
      if (UseColoursFrom(late)) display_->Present();
    });
  });
  InstallServices(display_.get(), keyboard_.get());
  RouteErrorReport();
  return true;
}

void TerminalSession::StartKeyboard() {
  termios modes{};
  ::tcgetattr(STDIN_FILENO, &modes);
  KeyDecoder::Options keyOptions;
  // Raw mode leaves the control characters as the user had them.
  keyOptions.Erase = static_cast<uint8_t>(modes.c_cc[VERASE] == _POSIX_VDISABLE ? 0x7F : modes.c_cc[VERASE]);
  keyOptions.EscDelayMs = EscDelayFromEnv(std::getenv("ESCDELAY"));
  keyboard_ = std::make_unique<TerminalKeyboard>(STDIN_FILENO, STDOUT_FILENO, WakeFd(), keyOptions);
}

void TerminalSession::StartDisplay(const char* term) {
  FrameOptions frame;
  const ColourChoice colours = ChooseColours(colourSettings_, {});
  frame.Colours = colours.Mode;
  frame.Palette = colours.Palette;
  if (colours.Palette == PaletteConsole) SetTerminalMode(ModePalette, ConsolePalette);
  frame.LinuxConsole = linuxConsole_;
  frame.Scroll = ScrollModeFor(term, std::getenv("TMUX") != nullptr, linuxConsole_);
  frame.StartsCleared = true;  // EnterScreen has cleared the screen and hidden the cursor
  display_ = std::make_unique<TerminalDisplay>(STDOUT_FILENO, frame, QueryTerminalSize(STDOUT_FILENO));
  keyboard_->SetDisplay(display_.get());
}

bool TerminalSession::UseColoursFrom(const ProbeResult& probe) {
  const ColourChoice colours = ChooseColours(colourSettings_, {probe.Version, probe.PaletteAnswers == 16});
  const FrameOptions& now = display_->Options();
  if (colours == ColourChoice{now.Colours, now.Palette}) return false;
  // What gives the colours back is in the list before the first load.
  if (colours.Palette == PaletteOsc4) SetTerminalMode(ModePalette, {"", "", PaletteRestore(probe.Palette)});
  display_->SetColours(colours);
  return true;
}

void TerminalSession::RouteErrorReport() {
  SetErrorReportScreenReset(&ResetForErrorReport);
  reportOutput_ = OpenReportOutput(&reportCleared_);
  if (reportOutput_) SetErrorReportOutput(reportOutput_);
}

int TerminalSession::Run(ProgramEntry program) {
  endedNormally_ = false;
  try {
    int code = Terminate(static_cast<uint16_t>(program()), std::nullopt);
    endedNormally_ = true;
    return code;
  } catch (const RunTimeError& e) {
    return Terminate(e.Code, e.Address);
  } catch (const std::bad_alloc&) {
    // Memory ran out where nothing turned it into a run-time error itself.
    return Terminate(ErrorHeapOverflow, ImageAddress(__builtin_return_address(0)));
  }
}

void TerminalSession::Close() {
  if (!open_) return;
  open_ = false;
  RestoreTerminal();
  SetErrorReportOutput(nullptr);
  if (reportOutput_) std::fclose(reportOutput_);
  reportOutput_ = nullptr;
  if (endedNormally_) {
    std::string text =
        ClosingScreenText(*display_, display_->Options().Colours, QueryTerminalSize(STDOUT_FILENO).Columns);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  InstallServices(nullptr, nullptr);
}

}  // namespace telvo
