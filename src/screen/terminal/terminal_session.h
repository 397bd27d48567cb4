// The terminal session: everything TELVO changes in the user's terminal and
// the one restore that undoes it on every way out.
//
// TELVO sets raw mode with no signal keys and no flow control (so Ctrl+C,
// Ctrl+Z, Ctrl+Q and Ctrl+S are keys), then the modes of one list: the
// alternate screen with the cursor hidden and autowrap off, the cursor style
// (the terminal's own, as it answered, given back), the application
// cursor keys and keypad, either the kitty keyboard protocol or xterm's
// modifyOtherKeys with metaSendsEscape, bracketed paste, SGR mouse reports
// (unless TELVO_MOUSE says off), and the palette
// where TELVO loads the terminal's own. RestoreTerminal gives the list back in
// reverse and, where the terminal answers queries at all, waits (over a slow
// link up to a 1 s round trip) for the answers still on their way, so that no
// reply or key reaches the shell.
//
// The restore is idempotent and async-signal-safe (it writes precomputed
// bytes and calls only tcsetattr, poll, read and write), so it runs from the
// normal end, the error report, atexit and the signal handlers alike:
// every signal whose default ends the process restores first; those whose
// default is to end it (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM, the
// real-time signals, ...) then end by the signal; those whose default also
// dumps core (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGABRT, SIGSYS,
// SIGTRAP, SIGXCPU) restore on an alternate stack and end with the run-time
// error report on the cleared normal screen; SIGTSTP restores and stops, SIGCONT sets up
// again (after a SIGSTOP, which TELVO cannot see, raw mode and the modes that
// bear repeating); SIGWINCH and SIGCONT wake the key loop through a self-pipe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

// Every mode TELVO sets in the terminal, one entry each, in the order they
// are set; the restore gives them back in the reverse order. The start, every
// end (normal, error report, every signal), a stop and a continue all go
// through this one list, so a new mode is one more entry here and a
// SetTerminalMode call.
enum TerminalModeId : uint8_t {
  ModeScreen = 0,   // the alternate screen, the cursor hidden, autowrap off
  ModeCursorStyle,  // the frames set the cursor's shape; the end gives the terminal's style back
  ModeKeypad,       // application cursor keys (DECCKM) and keypad (DECKPAM)
  ModeKeyboard,     // the kitty keyboard protocol, or modifyOtherKeys with metaSendsEscape
  ModePaste,        // bracketed paste
  ModeMouse,        // SGR mouse reports of presses, releases, drags and the wheel
  ModePalette,      // the terminal's own palette loaded with TELVO's colours
  ModeCount,
};

struct TerminalMode {
  std::string_view On;     // sets it, at the start and when a stop is over
  std::string_view Again;  // sets it once more after a stop TELVO could not see: only what does no harm twice
  std::string_view Off;    // gives back what the terminal had
};

// Sets one entry of the list. While the screen is TELVO's, a mode that was
// set is given back first and the new one set at once; before EnterScreen
// the entry waits for it. An entry with nothing to set, old and new (the
// frames set what it gives back: the palette, the cursor style), changes
// only what the end sends: giving it back now would undo the frames' work.
// Each text is cut at 1 KiB.
void SetTerminalMode(TerminalModeId id, const TerminalMode& mode);

// The entries of the screen, the keypad, the key modes, bracketed paste and the mouse.
struct ScreenModes {
  bool Kitty = false;         // push kitty flags instead of modifyOtherKeys
  bool LinuxConsole = false;  // no alternate screen: the console's cursor back and the screen cleared
  bool Mouse = false;         // ask for mouse reports
  int CursorStyle = -1;       // the terminal's cursor style as it answered (DECSCUSR's 0..6), -1: no answer
};
TerminalMode ScreenMode(bool linuxConsole);
// Gives back the cursor style the terminal answered with, else its default
// (DECSCUSR 0). Not for the Linux console, whose screen entry gives back its
// own cursor.
TerminalMode CursorStyleMode(int style);
TerminalMode KeyboardMode(bool kitty);
inline constexpr TerminalMode KeypadMode{"\x1b[?1h\x1b=", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"};
inline constexpr TerminalMode PasteMode{"\x1b[?2004h", "\x1b[?2004h", "\x1b[?2004l"};
// Button presses and releases (1000) and drags with a button held (1002),
// reported in the SGR form (1006), the only form TELVO reads.
inline constexpr TerminalMode MouseMode{"\x1b[?1000h\x1b[?1002h\x1b[?1006h",
                                        "\x1b[?1000h\x1b[?1002h\x1b[?1006h",
                                        "\x1b[?1006l\x1b[?1002l\x1b[?1000l"};

// Bytes written to the wake pipe.
inline constexpr char WakeResize = 'W';
inline constexpr char WakeContinued = 'C';

// Saves the terminal's modes, sets raw mode and installs the signal handlers
// and the atexit restore. False, with a message, when `in` is no terminal.
bool EnterRawMode(int in, int out, std::string& error);
// Sets the screen's, the cursor style's (outside the Linux console), the
// keypad's, the keys', the paste's and (when asked) the mouse's entries and
// then every entry of the list in the terminal.
void EnterScreen(const ScreenModes& modes);
// Puts the terminal back as it was found. Safe to call any number of times,
// from anywhere, signal handlers included.
void RestoreTerminal();
// A function the ending and fatal signals' handlers call before anything
// else (the program's own clean-up, such as a save's temporary file). It
// must be async-signal-safe. nullptr for none.
void SetSignalCleanup(void (*cleanup)());
// The read end of the self-pipe (non-blocking); -1 before EnterRawMode.
int WakeFd();

// The run-time error a core-dumping signal becomes: 200 for SIGFPE, 216 for
// the others. The handler writes its report with the interrupted
// instruction's offset in the program image as the address.
int FatalSignalCode(int signal);

// The start-up query has gone out; the terminal answered it (at start-up or
// later). The restore waits for replies only from a terminal that answers.
void NoteTerminalQueried();
void NoteTerminalAnswered();

}  // namespace telvo
