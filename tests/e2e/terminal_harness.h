// The end-to-end harness: runs a program (normally the built telvo) in a
// pseudo-terminal and reads what it shows through a real terminal emulator,
// libvterm, so tests see glyphs, colours and the cursor as a user would.
//
//   PtyOptions o;                      // Program defaults to the built telvo
//   o.Rows = 25; o.Columns = 80;       // the terminal's size
//   o.Env = {"TERM=xterm-256color"};   // added to TERM=xterm-256color COLORTERM=truecolor
//   o.Kitty = true;                    // answer "CSI ? u" as a kitty-protocol terminal
//   PtyTerminal t(o);
//   ASSERT_TRUE(t.WaitForText("Thanks"));      // anywhere on screen, with a deadline
//   t.Send("\x1bOP");                          // keys are the bytes a terminal sends
//   ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Text(3).find("x") != std::string::npos; }));
//   VtCell c = t.Screen().Cell(0, 0);          // glyph (UTF-8), Fg/Bg colours, blink
//   VtCursor k = t.Screen().Cursor();          // row, column (0-based), visible, shape
//   ASSERT_TRUE(t.WaitForExit());              // then ExitCode() or TermSignal()
//   t.Modes()                                  // alternate screen, kitty stack, paste,
//                                              // modifyOtherKeys, autowrap, as last set
//   t.ModesRestored()                          // termios back as at the start
//   t.PendingInput()                           // bytes left unread for the next program
//   o.ReplyDelayMs = 1000;             // the terminal's answers arrive that much later
//   o.Answers = false;                 // a terminal that answers no query at all
//   o.AltScreen = false;               // no alternate screen (GNU screen without altscreen)
//   o.Before = "text";                 // what the normal screen shows before the program
//   o.Version = "XTerm(379)";          // the terminal says who it is (XTVERSION)
//   o.PaletteAnswers = true;           // and answers OSC 4 queries; t.Modes().Palette
//   o.Synchronized = true;             // takes synchronized updates (mode 2026), so that
//   t.WaitForFrame(condition);         // a condition is judged on whole frames only
//
// Every wait has a deadline (DefaultWaitMs, 20 s, unless given) and pumps the
// program's output meanwhile; no test sleeps for a fixed time. The emulator's own answers
// (device attributes, cursor reports) go back to the program as a terminal's
// would, at once or after ReplyDelayMs, as over a slow link; answers due after
// the program ended still arrive, where the shell would read them (see
// PendingInput and DeliverLateReplies). When the harness is destroyed, a
// program still running is killed.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/vt_screen.h"

namespace telvo::e2e {

// The emulator's screen, shared with the unit tests of the frame writer.
using testing::VtCell;
using testing::VtColour;
using testing::VtCursor;
using testing::VtModes;
using testing::VtScreen;

struct PtyOptions {
  std::string Program;  // default: the built telvo
  std::vector<std::string> Args;
  std::vector<std::string> Env;  // NAME=value, over the defaults
  std::string Cwd;               // default: the test's current directory
  int Rows = 25, Columns = 80;
  bool Kitty = false;
  bool MetaSendsEscape = false;  // the terminal's setting before the program starts
  int ReplyDelayMs = 0;          // how late the terminal's answers arrive
  bool Answers = true;           // false: the terminal answers nothing
  bool AltScreen = true;         // false: ?1049h is ignored, as GNU screen without altscreen does
  std::string Before;            // shown on the normal screen before the program starts
  std::string Version;           // the answer to XTVERSION ("XTerm(379)"); empty: none
  bool PaletteAnswers = false;   // the terminal answers OSC 4 queries of its palette
  bool Synchronized = false;     // the terminal takes synchronized updates (mode 2026)
};

// How long a wait gives its condition by default: enough for a loaded
// machine (two busy cores, a sanitizer build). A test that passes waits only
// as long as its condition takes.
inline constexpr int DefaultWaitMs = 20000;

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  void Send(std::string_view bytes);
  // Waits until every answer the terminal still owes has been delivered.
  bool DeliverLateReplies(int timeoutMs = DefaultWaitMs);
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = DefaultWaitMs);
  bool WaitForText(std::string_view utf8, int timeoutMs = DefaultWaitMs);
  // With Synchronized: waits until condition holds while the program has
  // read every byte sent and no update is half received, so that what the
  // condition saw is a whole frame, not the start of one.
  bool WaitForFrame(const std::function<bool()>& condition, int timeoutMs = DefaultWaitMs);
  // Takes the output that has come and sends the answers due, without
  // waiting: a condition on two terminals, waited for on one, polls the
  // other this way, or it would judge that one's screen as it stood.
  void Poll() { Pump(0); }
  bool WaitForExit(int timeoutMs = DefaultWaitMs);
  bool Exited() const { return exited_; }
  int ExitCode() const;    // -1 when ended by a signal
  int TermSignal() const;  // 0 when it exited
  bool Stopped();          // stopped by job control (SIGTSTP)
  void Signal(int signal);
  void Resize(int rows, int columns);  // the new size and SIGWINCH
  void HangUp();                       // the terminal goes away: its side of the pseudo-terminal closes

  VtScreen& Screen() { return *screen_; }
  const VtModes& Modes() const { return screen_->Modes(); }
  const std::string& Output() const { return output_; }
  termios CurrentModes() const;
  bool ModesRestored() const;  // termios as when the program started
  void ResetModes();           // termios back as at the start, as a shell does when a job stops
  int PendingInput() const;    // bytes typed or answered that nobody read
  pid_t Pid() const { return pid_; }

 private:
  void Pump(int timeoutMs);
  void Reap(bool block);
  void SendDueReplies();
  void ReadOutput();

  struct DelayedReply {
    uint64_t DueMs;
    std::string Bytes;
  };

  std::unique_ptr<VtScreen> screen_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  termios initial_{};
  std::string output_;
  int replyDelayMs_ = 0;
  bool answers_ = true;
  std::vector<DelayedReply> late_;
};

// What a shell command writes to its standard output, once it has ended.
std::string CommandOutput(const std::string& command);

// The built telvo, and the terminal fixture program that shows known cells
// and echoes the keys it receives.
std::string TelvoBinary();
std::string FixtureBinary();

// Sets o up to start the built telvo as an unprivileged user: as user 65534
// through setpriv when the tests run as root, else as the user running them.
// Gives back "" when it did, else why it cannot (the test's skip): no
// setpriv, or a user 65534 who cannot reach telvo or the directory that
// holds dir (dir is the test's, which sets its mode), as where a private
// TMPDIR admits its owner only.
std::string AsOrdinaryUser(PtyOptions& o, const std::string& dir);

// A key as a terminal sends it to the fixture, and the key code ReadKey gives
// for it, as the fixture shows it.
struct KeyCase {
  const char* Name;
  std::string Bytes;
  const char* Code;
};

// Sends each key in turn and expects the fixture to show it as the next key.
void TypeAll(PtyTerminal& t, const std::vector<KeyCase>& keys);

}  // namespace telvo::e2e
