#include "screen/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "errors/run_time_error.h"
#include "screen/terminal/closing_text.h"
#include "screen/terminal/posix_io.h"

namespace telvo {
namespace {

// One entry of the mode list, in fixed storage for the handlers.
struct ModeSlot {
  static constexpr std::size_t Capacity = 1024;
  char On[Capacity] = {}, Again[Capacity] = {}, Off[Capacity] = {};
  std::size_t OnLength = 0, AgainLength = 0, OffLength = 0;
  bool Set = false;
};

// Everything the handlers touch lives here, in fixed storage.
struct Session {
  int In = -1, Out = -1;
  termios Saved{};
  termios Raw{};
  ModeSlot Modes[ModeCount];
  int Wake[2] = {-1, -1};
  volatile sig_atomic_t Wanted = 0;        // the session runs and should be set up
  volatile sig_atomic_t RawActive = 0;     // raw mode is in force
  volatile sig_atomic_t ScreenActive = 0;  // the modes of the list are in force
  volatile sig_atomic_t Answered = 0;      // the terminal answered the start-up query
  volatile sig_atomic_t Continues = 0;     // SIGCONTs handled, counted
  uint64_t QueriedAtMs = 0;                // when the start-up query went out; 0: not yet
  bool HandlersInstalled = false;
  void (*volatile Cleanup)() = nullptr;
};

Session& S() {
  static Session session;
  return session;
}

// Every signal whose default ends the process ends TELVO with the terminal
// restored. Those whose default also dumps core are faults (or a user's
// request for a post-mortem) and end with the run-time error report; the
// others end by the signal itself, as its sender expects. SIGXFSZ is not
// handled here: main ignores it for the whole run, so that a write past the
// file-size limit fails with EFBIG and the save reports it.
constexpr int TerminatingSignals[] = {SIGTERM,   SIGHUP,  SIGINT, SIGUSR1,   SIGUSR2, SIGALRM,
                                      SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGIO};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGABRT, SIGSYS, SIGTRAP, SIGXCPU};

// The longest round trip to the terminal that no reply may outlast (a far ssh
// link; one xterm answered in 650 ms), with room for the terminal itself.
constexpr int ReplyWaitMs = 1200;

// How long a restore waits for a full terminal to take more bytes before it
// gives up on it: a restore must end, even where nobody reads the terminal.
constexpr int WriteWaitMs = 100;

// Writes a fixed buffer, giving up on a terminal that is gone or stays full.
void Send(int fd, const char* data, std::size_t length) {
  WriteAll(fd, std::string_view(data, length), WriteWaitMs);
}

void Copy(char* buffer, std::size_t& length, std::string_view text) {
  length = std::min(text.size(), ModeSlot::Capacity);
  std::memcpy(buffer, text.data(), length);
}

// Blocks every signal for its lifetime, so that a handler never sees the
// list or the flags half changed.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// What the list sends: every entry's On in order, its Again in order, or its Off in the reverse order.
enum ModeStep { StepOn, StepAgain, StepOff };

// In one write, so that the terminal never acts on half of it.
void SendModes(ModeStep step) {
  Session& s = S();
  char bytes[ModeCount * ModeSlot::Capacity];
  std::size_t length = 0;
  for (int n = 0; n < ModeCount; ++n) {
    const ModeSlot& m = s.Modes[step == StepOff ? ModeCount - 1 - n : n];
    if (!m.Set) continue;
    const char* text = step == StepOn ? m.On : step == StepAgain ? m.Again : m.Off;
    const std::size_t size = step == StepOn ? m.OnLength : step == StepAgain ? m.AgainLength : m.OffLength;
    std::memcpy(bytes + length, text, size);
    length += size;
  }
  Send(s.Out, bytes, length);
}

void Wake(char reason) {
  if (S().Wake[1] >= 0) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(S().Wake[1], &reason, 1);
    errno = saved;
  }
}

enum TerminalReply : uint8_t {
  ReplyDeviceAttributes = 0,  // ESC [ ? ... c, the start-up query's last answer
  ReplyCursorPosition = 1,    // ESC [ row ; column R
};

// Finds the end of a reply in the bytes read: ESC [ parameters final, where
// the reply wanted is a device attributes report (ESC [ ? ... c) or a
// cursor-position report (ESC [ digits ; digits R).
class ReplyScanner {
 public:
  explicit ReplyScanner(TerminalReply wanted) : wanted_(wanted) {}

  // Takes the next byte; true when it ends the reply wanted.
  bool Take(char c) {
    if (c == '\x1b') {
      state_ = AfterEsc;
    } else if (state_ == AfterEsc) {
      StartParameters(c == '[');
    } else if (state_ == InParams) {
      return TakeParameter(c);
    }
    return false;
  }

 private:
  enum State { Idle, AfterEsc, InParams };

  void StartParameters(bool csi) {
    state_ = csi ? InParams : Idle;
    private_ = false;
    first_ = true;
  }

  bool TakeParameter(char c) {
    bool first = first_;
    first_ = false;
    if (first && c == '?') {
      private_ = true;
      return false;
    }
    if ((c >= '0' && c <= '9') || c == ';') return false;
    state_ = Idle;
    if (wanted_ == ReplyDeviceAttributes) return private_ && c == 'c';
    return !private_ && c == 'R';
  }

  TerminalReply wanted_;
  State state_ = Idle;
  bool private_ = false, first_ = false;
};

// Reads what `in` has by the deadline into buffer: the bytes read, 0 when
// the time is up or the terminal is gone.
ssize_t ReadBefore(int in, uint64_t deadline, char* buffer, std::size_t size) {
  for (;;) {
    uint64_t now = MonotonicMs();
    if (now >= deadline) return 0;
    pollfd p{in, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(deadline - now));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || !(p.revents & POLLIN)) return 0;
    ssize_t n = ::read(in, buffer, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return n < 0 ? 0 : n;
  }
}

// Reads `in` up to the end of the reply wanted, at most timeoutMs, and
// discards what came before it. Answers whether the reply came.
bool DrainUntilReply(int in, TerminalReply reply, int timeoutMs) {
  ReplyScanner scanner(reply);
  uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeoutMs);
  char buffer[256];
  while (ssize_t n = ReadBefore(in, deadline, buffer, sizeof buffer))
    for (ssize_t i = 0; i < n; ++i)
      if (scanner.Take(buffer[i])) return true;
  return false;
}

// Whether TELVO's process group has the terminal. A job the shell keeps in
// the background (stopped, or continued by `bg` or by `kill %1`) must not
// touch it: the kernel would stop it again for that (SIGTTOU), and whatever
// it wrote would land among the shell's lines.
bool OwnsTerminal() {
  pid_t owner = ::tcgetpgrp(S().In);
  return owner == -1 || owner == ::getpgrp();
}

// Sets raw mode and the modes of the list again after a stop; false where
// the terminal is still the shell's, in which case the next continue in the
// foreground takes it.
bool Resume() {
  Session& s = S();
  if (!s.Wanted || !OwnsTerminal()) return false;
  // Raw mode again even where TELVO thinks it is in force: after a stop it
  // could not see (SIGSTOP) the shell has put its own modes back.
  ::tcsetattr(s.In, TCSANOW, &s.Raw);
  s.RawActive = 1;
  if (s.ScreenActive) {
    // The shell's prompt may have switched some of them meanwhile.
    SendModes(StepAgain);
  } else if (s.Modes[ModeScreen].Set) {
    SendModes(StepOn);
    s.ScreenActive = 1;
  }
  return true;
}

// Whether the terminal answers queries: it answered the start-up query, or
// does so before that answer is overdue. A terminal that has not answered by
// then will not answer a later query either.
bool TerminalAnswers() {
  Session& s = S();
  if (s.Answered) return true;
  uint64_t now = MonotonicMs();
  if (s.QueriedAtMs == 0 || now >= s.QueriedAtMs + ReplyWaitMs) return false;
  if (!DrainUntilReply(s.In, ReplyDeviceAttributes, static_cast<int>(s.QueriedAtMs + ReplyWaitMs - now)))
    return false;
  s.Answered = 1;  // for the restore after a stop and a continue
  return true;
}

// A terminal that answers at all answers in order: a cursor-position report
// asked for now comes after every reply still on its way, so the input is
// drained up to it and no reply reaches the shell.
void DrainRepliesInFlight() {
  if (!TerminalAnswers()) return;
  WriteAll(S().Out, "\x1b[6n", WriteWaitMs);
  DrainUntilReply(S().In, ReplyCursorPosition, ReplyWaitMs);
}

// Undoes the modes and raw mode; the session may be resumed afterwards.
void RestoreModes() {
  Session& s = S();
  SignalsBlocked blocked;
  if (!OwnsTerminal()) {
    // In the background the terminal is the shell's, in the shell's modes.
    s.ScreenActive = 0;
    s.RawActive = 0;
    return;
  }
  if (s.ScreenActive) {
    SendModes(StepOff);
    s.ScreenActive = 0;
  }
  if (s.RawActive) {
    DrainRepliesInFlight();
    ::tcsetattr(s.In, TCSAFLUSH, &s.Saved);
    s.RawActive = 0;
  }
}

void Unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void RunCleanup() {
  if (void (*cleanup)() = S().Cleanup) cleanup();
}

// Ends the process by the signal itself, as its sender expects, now that
// the terminal is restored.
[[noreturn]] void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  Unblock(signal);
  ::raise(signal);
  ::_exit(128 + signal);
}

void OnTerminatingSignal(int signal) {
  RunCleanup();
  RestoreTerminal();
  EndBySignal(signal);
}

// The instruction the signal interrupted (its machine context's program
// counter), else the faulting address.
const void* InterruptedInstruction(const siginfo_t* info, void* context) {
  const void* pc = info ? info->si_addr : nullptr;
#if defined(__x86_64__)
  if (context)
    pc = reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (context) pc = reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
  (void)context;
#endif
  return pc;
}

// The run-time error report alone on the cleared normal screen, then the end with its code.
[[noreturn]] void EndWithErrorReport(int signal, const void* pc) {
  auto code = static_cast<uint16_t>(FatalSignalCode(signal));
  char report[ErrorReportCapacity];
  std::size_t n = FormatErrorReport(report, sizeof report, code, ImageAddress(pc));
  Send(STDOUT_FILENO, ClearNormalScreen, std::strlen(ClearNormalScreen));
  Send(STDOUT_FILENO, report, n);
  ::_exit(code);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  RunCleanup();
  RestoreTerminal();
  EndWithErrorReport(signal, InterruptedInstruction(info, context));
}

void OnStop(int) {
  int saved = errno;
  const sig_atomic_t continues = S().Continues;
  RestoreModes();
  // A continue that came while the terminal was being restored (its replies
  // may take a second to drain) answers this stop, and its handler has
  // taken the terminal again: stopping now would wait for another continue
  // that nobody sends.
  if (S().Continues != continues) {
    errno = saved;
    return;
  }
  // SIGSTOP, because the kernel discards SIGTSTP for an orphaned process group.
  ::kill(::getpid(), SIGSTOP);
  // Continued: take the terminal again, and repaint only once it is ours.
  if (Resume()) Wake(WakeContinued);
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  S().Continues = S().Continues + 1;
  if (Resume()) Wake(WakeContinued);
  errno = saved;
}

void OnResize(int) { Wake(WakeResize); }

void InstallHandlers() {
  Session& s = S();
  if (s.HandlersInstalled) return;
  s.HandlersInstalled = true;

  static char altStack[64 * 1024];
  stack_t st{};
  st.ss_sp = altStack;
  st.ss_size = sizeof altStack;
  ::sigaltstack(&st, nullptr);

  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminatingSignal;
  for (int sig : TerminatingSignals) ::sigaction(sig, &sa, nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ::sigaction(sig, &sa, nullptr);

  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  for (int sig : FatalSignals) ::sigaction(sig, &fatal, nullptr);

  struct sigaction other {};
  sigemptyset(&other.sa_mask);
  other.sa_flags = SA_RESTART;
  other.sa_handler = OnStop;
  ::sigaction(SIGTSTP, &other, nullptr);
  other.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &other, nullptr);
  other.sa_handler = OnResize;
  ::sigaction(SIGWINCH, &other, nullptr);
  // Writes to a vanished terminal fail with EIO instead of ending TELVO unrestored.
  ::signal(SIGPIPE, SIG_IGN);

  std::atexit(RestoreTerminal);
}

}  // namespace

void SetSignalCleanup(void (*cleanup)()) { S().Cleanup = cleanup; }

int FatalSignalCode(int signal) {
  switch (signal) {
    case SIGFPE:
      return ErrorDivisionByZero;
    default:
      return ErrorGeneralProtection;
  }
}

void NoteTerminalQueried() {
  if (S().QueriedAtMs == 0) S().QueriedAtMs = MonotonicMs();
}

void NoteTerminalAnswered() { S().Answered = 1; }

bool EnterRawMode(int in, int out, std::string& error) {
  Session& s = S();
  if (::tcgetattr(in, &s.Saved) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  s.In = in;
  s.Out = out;
  s.Raw = s.Saved;
  s.Raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  s.Raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  s.Raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  s.Raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  s.Raw.c_cflag |= CS8;
  // A read never waits: poll does. A stop's restore may take the input that
  // poll has just announced (the start-up answer), and a read that then
  // blocked would not see the continue's wake-up.
  s.Raw.c_cc[VMIN] = 0;
  s.Raw.c_cc[VTIME] = 0;
  if (s.Wake[0] < 0 && ::pipe2(s.Wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  InstallHandlers();
  s.Wanted = 1;
  if (::tcsetattr(in, TCSANOW, &s.Raw) != 0) {
    s.Wanted = 0;
    error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  s.RawActive = 1;
  return true;
}

namespace {

// The key modes' set-up and undoing: the kitty protocol's push and pop, or
// modifyOtherKeys with metaSendsEscape, whose setting is saved first (XTSAVE)
// so that the user's own comes back where the terminal can restore it. Kitty
// keeps a flag stack per screen: its push comes after the alternate screen.
constexpr TerminalMode KittyKeys{"\x1b[>1u", "", "\x1b[<u"};
constexpr TerminalMode LegacyKeys{"\x1b[>4;2m\x1b[?1036s\x1b[?1036h", "\x1b[>4;2m\x1b[?1036h",
                                  "\x1b[>4m\x1b[?1036l\x1b[?1036r"};

// The Linux console has no alternate screen: its own cursor back, and what
// TELVO drew cleared. The scroll region is reset in case a frame that
// scrolled was cut short.
constexpr TerminalMode TerminalScreen{"\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J", "\x1b[?1049h\x1b[?7l",
                                      "\x1b[0m\x1b[r\x1b[?7h\x1b[?1049l\x1b[?25h"};
// DECSCUSR for each style a terminal may answer with; 0 is its default.
constexpr std::string_view CursorStyles[] = {"\x1b[0 q", "\x1b[1 q", "\x1b[2 q", "\x1b[3 q",
                                             "\x1b[4 q", "\x1b[5 q", "\x1b[6 q"};
constexpr TerminalMode ConsoleScreen{TerminalScreen.On, TerminalScreen.Again,
                                     "\x1b[0m\x1b[r\x1b[?0c\x1b[H\x1b[2J\x1b[?7h\x1b[?1049l\x1b[?25h"};

}  // namespace

TerminalMode ScreenMode(bool linuxConsole) { return linuxConsole ? ConsoleScreen : TerminalScreen; }

TerminalMode KeyboardMode(bool kitty) { return kitty ? KittyKeys : LegacyKeys; }

TerminalMode CursorStyleMode(int style) {
  const bool known = style >= 0 && style < static_cast<int>(std::size(CursorStyles));
  return {"", "", CursorStyles[known ? style : 0]};
}

void SetTerminalMode(TerminalModeId id, const TerminalMode& mode) {
  Session& s = S();
  SignalsBlocked blocked;
  ModeSlot& m = s.Modes[id];
  const bool onlyWhatTheEndSends = m.OnLength == 0 && mode.On.empty();
  if (s.ScreenActive && m.Set && !onlyWhatTheEndSends) Send(s.Out, m.Off, m.OffLength);
  Copy(m.On, m.OnLength, mode.On);
  Copy(m.Again, m.AgainLength, mode.Again);
  Copy(m.Off, m.OffLength, mode.Off);
  m.Set = true;
  if (s.ScreenActive) Send(s.Out, m.On, m.OnLength);
}

void EnterScreen(const ScreenModes& modes) {
  Session& s = S();
  SetTerminalMode(ModeScreen, ScreenMode(modes.LinuxConsole));
  if (!modes.LinuxConsole) SetTerminalMode(ModeCursorStyle, CursorStyleMode(modes.CursorStyle));
  SetTerminalMode(ModeKeypad, KeypadMode);
  SetTerminalMode(ModeKeyboard, KeyboardMode(modes.Kitty));
  SetTerminalMode(ModePaste, PasteMode);
  if (modes.Mouse) SetTerminalMode(ModeMouse, MouseMode);
  SignalsBlocked blocked;
  if (s.ScreenActive) return;
  SendModes(StepOn);
  s.ScreenActive = 1;
}

void RestoreTerminal() {
  S().Wanted = 0;
  RestoreModes();
}

int WakeFd() { return S().Wake[0]; }

}  // namespace telvo
