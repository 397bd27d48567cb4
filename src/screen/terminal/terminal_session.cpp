#include "screen/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "errors/run_time_error.h"
#include "screen/terminal/closing_text.h"
#include "screen/terminal/posix_io.h"

namespace telvo {
namespace {

// Everything the handlers touch lives here, in fixed storage.
struct Session {
  int In = -1, Out = -1;
  termios Saved{};
  termios Raw{};
  char Setup[256] = {};
  std::size_t SetupLength = 0;
  char Reassert[128] = {};  // the modes that may be set twice, for a continue
  std::size_t ReassertLength = 0;
  char Restore[256] = {};
  std::size_t RestoreLength = 0;
  int Wake[2] = {-1, -1};
  volatile sig_atomic_t Wanted = 0;        // the session runs and should be set up
  volatile sig_atomic_t RawActive = 0;     // raw mode is in force
  volatile sig_atomic_t ScreenActive = 0;  // the alternate screen and key modes are in force
  volatile sig_atomic_t Answered = 0;      // the terminal answered the start-up query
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
constexpr int kTerminatingSignals[] = {SIGTERM,   SIGHUP,  SIGINT, SIGUSR1,   SIGUSR2, SIGALRM,
                                       SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGIO};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGABRT, SIGSYS, SIGTRAP, SIGXCPU};

// The longest round trip to the terminal that no reply may outlast (a far ssh
// link; one xterm answered in 650 ms), with room for the terminal itself.
constexpr int kReplyWaitMs = 1200;

// How long a restore waits for a full terminal to take more bytes before it
// gives up on it: a restore must end, even where nobody reads the terminal.
constexpr int kWriteWaitMs = 100;

// Writes a fixed buffer, giving up on a terminal that is gone or stays full.
void Send(int fd, const char* data, std::size_t length) {
  WriteAll(fd, std::string_view(data, length), kWriteWaitMs);
}

void Append(char* buffer, std::size_t& length, std::size_t capacity, const char* text) {
  std::size_t n = std::strlen(text);
  if (length + n >= capacity) return;
  std::memcpy(buffer + length, text, n);
  length += n;
}

void Wake(char reason) {
  if (S().Wake[1] >= 0) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(S().Wake[1], &reason, 1);
    errno = saved;
  }
}

// Sets raw mode and the screen modes again after a stop.
void Resume() {
  Session& s = S();
  if (!s.Wanted) return;
  // Raw mode again even where TELVO thinks it is in force: after a stop it
  // could not see (SIGSTOP) the shell has put its own modes back.
  ::tcsetattr(s.In, TCSANOW, &s.Raw);
  s.RawActive = 1;
  if (!s.ScreenActive && s.SetupLength > 0) {
    Send(s.Out, s.Setup, s.SetupLength);
    s.ScreenActive = 1;
  } else if (s.ScreenActive) {
    // The shell's prompt may have switched some of them meanwhile.
    Send(s.Out, s.Reassert, s.ReassertLength);
  }
}

// Undoes the modes; the session may be resumed afterwards.
void RestoreModes() {
  Session& s = S();
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  if (s.ScreenActive) {
    Send(s.Out, s.Restore, s.RestoreLength);
    s.ScreenActive = 0;
  }
  if (s.RawActive) {
    // A terminal that answers at all answers in order: once the answer to the
    // start-up query is in, a cursor-position report asked for now comes
    // after every reply still on its way, so the input is drained up to it.
    // A terminal that has not answered the start-up query by the time its
    // answer is overdue will not answer this one either: no wait for it.
    uint64_t now = MonotonicMs();
    bool answered = s.Answered;
    if (!answered && s.QueriedAtMs > 0 && now < s.QueriedAtMs + kReplyWaitMs)
      answered =
          DrainUntilReply(s.In, ReplyDeviceAttributes, static_cast<int>(s.QueriedAtMs + kReplyWaitMs - now));
    if (answered) {
      s.Answered = 1;  // for the restore after a stop and a continue
      WriteAll(s.Out, "\x1b[6n", kWriteWaitMs);
      DrainUntilReply(s.In, ReplyCursorPosition, kReplyWaitMs);
    }
    ::tcsetattr(s.In, TCSAFLUSH, &s.Saved);
    s.RawActive = 0;
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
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

void OnTerminatingSignal(int signal) {
  RunCleanup();
  RestoreTerminal();
  ::signal(signal, SIG_DFL);
  Unblock(signal);
  ::raise(signal);
  ::_exit(128 + signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  RunCleanup();
  RestoreTerminal();
  const void* pc = info ? info->si_addr : nullptr;
#if defined(__x86_64__)
  if (context)
    pc = reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (context) pc = reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
  (void)context;
#endif
  auto code = static_cast<uint16_t>(FatalSignalCode(signal));
  char report[ErrorReportCapacity];
  std::size_t n = FormatErrorReport(report, sizeof report, code, ImageAddress(pc));
  Send(STDOUT_FILENO, ClearNormalScreen, std::strlen(ClearNormalScreen));
  Send(STDOUT_FILENO, report, n);
  ::_exit(code);
}

void OnStop(int) {
  int saved = errno;
  RestoreModes();
  // SIGSTOP, because the kernel discards SIGTSTP for an orphaned process group.
  ::kill(::getpid(), SIGSTOP);
  // Continued: take the terminal again.
  Resume();
  Wake(WakeContinued);
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  Resume();
  Wake(WakeContinued);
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
  for (int sig : kTerminatingSignals) ::sigaction(sig, &sa, nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ::sigaction(sig, &sa, nullptr);

  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  for (int sig : kFatalSignals) ::sigaction(sig, &fatal, nullptr);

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

bool DrainUntilReply(int in, TerminalReply reply, int timeoutMs) {
  // Scans for ESC [ parameters final, where the reply wanted is a device
  // attributes report (ESC [ ? ... c) or a cursor-position report
  // (ESC [ digits ; digits R), and discards everything up to it.
  enum { Idle, AfterEsc, InParams } state = Idle;
  bool isPrivate = false, first = false;
  uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeoutMs);
  char buffer[256];
  for (;;) {
    uint64_t now = MonotonicMs();
    if (now >= deadline) return false;
    auto left = static_cast<int>(deadline - now);
    pollfd p{in, POLLIN, 0};
    int r = ::poll(&p, 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || !(p.revents & POLLIN)) return false;
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      char c = buffer[i];
      if (c == '\x1b') {
        state = AfterEsc;
      } else if (state == AfterEsc) {
        state = c == '[' ? InParams : Idle;
        isPrivate = false;
        first = true;
      } else if (state == InParams) {
        if (first && c == '?') {
          isPrivate = true;
        } else if (!((c >= '0' && c <= '9') || c == ';')) {
          state = Idle;
          if (reply == ReplyDeviceAttributes && isPrivate && c == 'c') return true;
          if (reply == ReplyCursorPosition && !isPrivate && c == 'R') return true;
        }
        first = false;
      }
    }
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
// so that the user's own comes back where the terminal can restore it.
constexpr char kKittyKeysOn[] = "\x1b[>1u";
constexpr char kKittyKeysOff[] = "\x1b[<u";
constexpr char kLegacyKeysOn[] = "\x1b[>4;2m\x1b[?1036s\x1b[?1036h";
constexpr char kLegacyKeysOff[] = "\x1b[>4m\x1b[?1036l\x1b[?1036r";

// The set-up, the reassert and the restore of the screen and key modes.
void ComposeScreenModes(const ScreenModes& modes) {
  Session& s = S();
  s.SetupLength = 0;
  s.ReassertLength = 0;
  s.RestoreLength = 0;
  auto setup = [&](const char* t) { Append(s.Setup, s.SetupLength, sizeof s.Setup, t); };
  auto reassert = [&](const char* t) { Append(s.Reassert, s.ReassertLength, sizeof s.Reassert, t); };
  auto restore = [&](const char* t) { Append(s.Restore, s.RestoreLength, sizeof s.Restore, t); };
  setup("\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J");
  // Kitty keeps a flag stack per screen: push inside the alternate screen.
  setup(modes.Kitty ? kKittyKeysOn : kLegacyKeysOn);
  setup("\x1b[?2004h");
  // Everything of the setup that does no harm when already in force (not the
  // kitty push, not the save of metaSendsEscape, not the clear).
  reassert("\x1b[?1049h\x1b[?7l");
  if (!modes.Kitty) reassert("\x1b[>4;2m\x1b[?1036h");
  reassert("\x1b[?2004h");

  restore("\x1b[0m\x1b[r");  // a frame cut short may have left a scroll region
  restore(modes.Kitty ? kKittyKeysOff : kLegacyKeysOff);
  restore("\x1b[?2004l");
  // The Linux console has no alternate screen: clear what TELVO drew.
  restore(modes.LinuxConsole ? "\x1b]R\x1b[?0c\x1b[H\x1b[2J" : "\x1b[0 q");
  restore("\x1b[?7h\x1b[?1049l\x1b[?25h");
}

}  // namespace

void EnterScreen(const ScreenModes& modes) {
  Session& s = S();
  ComposeScreenModes(modes);
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  Send(s.Out, s.Setup, s.SetupLength);
  s.ScreenActive = 1;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void SwitchToKittyKeys(bool linuxConsole) {
  Session& s = S();
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  ComposeScreenModes(ScreenModes{true, linuxConsole});
  if (s.ScreenActive) {
    // modifyOtherKeys and metaSendsEscape back as they were, then the push.
    char change[sizeof kLegacyKeysOff + sizeof kKittyKeysOn] = {};
    std::size_t length = 0;
    Append(change, length, sizeof change, kLegacyKeysOff);
    Append(change, length, sizeof change, kKittyKeysOn);
    Send(s.Out, change, length);
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void RestoreTerminal() {
  S().Wanted = 0;
  RestoreModes();
}

int WakeFd() { return S().Wake[0]; }

}  // namespace telvo
