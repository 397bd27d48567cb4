/*
 * Starts a program on a new pseudo-terminal, plays the terminal's part for it, and lets a test
 * wait on what appears. Output read from the master side is kept raw and also fed to the emulator,
 * whose answers are queued with a due time and written back as input. This happens only while the
 * test is inside a wait, a poll or a send that finds the input full, because no thread runs in the
 * background. The slave side stays open here too, so terminal modes and unread input can still be
 * examined after the program has ended.
 */
#include "e2e/terminal_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "testing/shell_quote.h"
#include "text/cp437.h"

namespace telvo::e2e {

std::string CommandOutput(const std::string& command) {
  std::string out;
  // A pipe that cannot be opened gives an empty string, just as a silent command does, and the
  // exit status is dropped.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

std::string TelvoBinary() { return TELVO_BINARY; }
std::string FixtureBinary() { return TELVO_FIXTURE_BINARY; }

std::string AsOrdinaryUser(PtyOptions& o, const std::string& dir) {
  if (geteuid() != 0) return "";
  const std::string setpriv = "/usr/bin/setpriv";
  if (access(setpriv.c_str(), X_OK) != 0) return "setpriv (util-linux) is not installed";
  const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  const std::string place = std::filesystem::path(dir).parent_path().string();
  std::string probe = setpriv;
  for (const std::string& a : asNobody) probe += " " + a;
  // Quoted twice: the inner quotes are for the sh that setpriv starts, the outer ones for the
  // shell that system() runs.
  probe += " sh -c " + testing::ShellQuote("test -x " + testing::ShellQuote(TelvoBinary()) + " && cd " +
                                           testing::ShellQuote(place));
  if (std::system((probe + " 2>/dev/null").c_str()) != 0)
    return "user 65534 cannot reach the built telvo or " + dir +
           " (a directory above it admits its owner only, as a private TMPDIR does)";
  o.Program = setpriv;
  // Both insertions go to the front, so the program comes first and setpriv's options then land
  // before it: {"x"} becomes the three options, the telvo path, "x".
  o.Args.insert(o.Args.begin(), TelvoBinary());
  o.Args.insert(o.Args.begin(), asNobody.begin(), asNobody.end());
  return "";
}

namespace {

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

PtyTerminal::PtyTerminal(PtyOptions options) {
  screen_ = std::make_unique<VtScreen>(options.Rows, options.Columns, options.Kitty, options.AltScreen);
  screen_->SetVersion(options.Version);
  screen_->SetPaletteAnswers(options.PaletteAnswers);
  screen_->SetSynchronized(options.Synchronized);
  screen_->SetMetaSendsEscape(options.MetaSendsEscape);
  // Fed straight to the emulator, so this text never shows up in Output().
  if (!options.Before.empty()) screen_->Feed(options.Before);
  replyDelayMs_ = options.ReplyDelayMs;
  answers_ = options.Answers;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.Rows);
  ws.ws_col = static_cast<unsigned short>(options.Columns);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
  ::tcgetattr(slave_, &initial_);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

  std::vector<std::string> env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  // The locale goes along: it decides the encoding of a new DESCRIPT.ION.
  for (const char* name : {"PATH", "HOME", "LANG", "LC_ALL", "LC_CTYPE"})
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  for (const std::string& e : options.Env) {
    // An entry without "=" removes a variable: "HOME" drops HOME, while "TERM=vt100" replaces the
    // default TERM.
    std::string name = e.substr(0, e.find('='));
    std::erase_if(env, [&](const std::string& x) { return x.substr(0, x.find('=')) == name; });
    if (e.find('=') != std::string::npos) env.push_back(e);
  }
  std::string program = options.Program.empty() ? TelvoBinary() : options.Program;
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.Args.begin(), options.Args.end());
  // These arrays point into the strings of args and env, so neither vector may change from here
  // until execve.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    ::dup2(slave_, 2);
    // Ignored signals stay ignored across execve, so a test runner that ignores one would
    // otherwise change how the program reacts to it.
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Exit code 126 means the directory could not be entered, 127 that the program could not be
    // started.
    if (!options.Cwd.empty() && ::chdir(options.Cwd.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
}

PtyTerminal::~PtyTerminal() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Blocks until the killed child is collected, so that no zombie is left behind.
    Reap(true);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Any other error ends the send silently, as after HangUp, when the descriptor is -1.
    if (n < 0 && errno != EAGAIN) return;
    // The program's input is full: keep reading its output meanwhile, or a
    // program that draws as it reads would wait on us as we wait on it.
    pollfd p{master_, POLLOUT | POLLIN, 0};
    if (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) ReadOutput();
    Reap(false);
    if (exited_) return;  // nobody will read the rest
  }
}

void PtyTerminal::SendDueReplies() {
  uint64_t now = NowMs();
  // The delay is the same for each reply, so the queue is already in order of due time and the
  // first one not yet due ends the loop.
  while (!late_.empty() && late_.front().DueMs <= now) {
    Send(late_.front().Bytes);
    late_.erase(late_.begin());
  }
}

bool PtyTerminal::DeliverLateReplies(int timeoutMs) {
  return WaitUntil([&] { return late_.empty(); }, timeoutMs);
}

void PtyTerminal::Pump(int timeoutMs) {
  SendDueReplies();
  if (!late_.empty()) {
    uint64_t now = NowMs();
    // Sleeps no longer than until the next reply is due: with 20 ms asked for and a reply due in
    // 5, it polls for 5. An overdue reply gives 0, since the unsigned subtraction would wrap.
    timeoutMs = static_cast<int>(std::min<uint64_t>(
        static_cast<uint64_t>(timeoutMs), late_.front().DueMs > now ? late_.front().DueMs - now : 0));
  }
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) > 0) ReadOutput();
  SendDueReplies();
}

void PtyTerminal::ReadOutput() {
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    // The master is non-blocking, so this normally means that everything available has been read.
    if (n <= 0) break;
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_->Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    // Replies are taken out even when answers are switched off, so that they are discarded and do
    // not pile up in the emulator.
    std::string replies = screen_->TakeReplies();
    if (!replies.empty() && answers_) late_.push_back(DelayedReply{NowMs() + replyDelayMs_, replies});
  }
}

void PtyTerminal::HangUp() {
  if (master_ >= 0) ::close(master_);
  // Keeps the destructor from closing the descriptor again, and poll skips a negative one, so
  // later waits simply time out on it.
  master_ = -1;
}

void PtyTerminal::Reap(bool block) {
  // Once collected, the pid may belong to another process, so it is not waited for again.
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, block ? 0 : (WNOHANG | WUNTRACED));
  if (r == pid_ && (WIFEXITED(status) || WIFSIGNALED(status))) {
    exited_ = true;
    status_ = status;
  } else if (r == pid_ && WIFSTOPPED(status)) {
    status_ = status;
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  uint64_t deadline = NowMs() + static_cast<uint64_t>(timeoutMs);
  for (;;) {
    // Tested before the deadline, so a timeout of 0 still checks once, and what the last pump
    // brought in is still judged.
    if (condition()) return true;
    uint64_t now = NowMs();
    if (now >= deadline) return false;
    // Slices of at most 20 ms let a condition that depends on no output, such as the child's exit,
    // be tried again soon.
    Pump(static_cast<int>(std::min<uint64_t>(deadline - now, 20)));
  }
}

bool PtyTerminal::WaitForText(std::string_view utf8, int timeoutMs) {
  return WaitUntil([&] { return screen_->AllText().find(utf8) != std::string::npos; }, timeoutMs);
}

bool PtyTerminal::WaitForFrame(const std::function<bool()>& condition, int timeoutMs) {
  return WaitUntil([&] { return Modes().SyncOpen == 0 && PendingInput() == 0 && condition(); }, timeoutMs);
}

bool PtyTerminal::WaitForExit(int timeoutMs) {
  bool done = WaitUntil(
      [&] {
        Reap(false);
        return exited_;
      },
      timeoutMs);
  // What it wrote last: on a loaded machine the pseudo-terminal may hand the
  // last bytes over a little after the exit, so read until 100 ms pass
  // without any.
  pollfd p{master_, POLLIN, 0};
  while (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) ReadOutput();
  return done;
}

bool PtyTerminal::Stopped() {
  // waitpid reports a stop once, so clearing the status makes a second call for the same stop
  // return false.
  status_ = 0;
  Reap(false);
  return !exited_ && WIFSTOPPED(status_);
}

// Also -1 while the program has not yet been collected.
int PtyTerminal::ExitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int PtyTerminal::TermSignal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

void PtyTerminal::Signal(int signal) { ::kill(pid_, signal); }

void PtyTerminal::Resize(int rows, int columns) {
  // The emulator changes size first, so that the redraw SIGWINCH provokes is drawn into the new
  // dimensions.
  screen_->Resize(rows, columns);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground group
}

termios PtyTerminal::CurrentModes() const {
  termios t{};
  ::tcgetattr(slave_, &t);
  return t;
}

bool PtyTerminal::ModesRestored() const {
  termios now = CurrentModes();
  return now.c_iflag == initial_.c_iflag && now.c_oflag == initial_.c_oflag &&
         now.c_cflag == initial_.c_cflag && now.c_lflag == initial_.c_lflag &&
         std::memcmp(now.c_cc, initial_.c_cc, sizeof now.c_cc) == 0;
}

void PtyTerminal::ResetModes() { ::tcsetattr(slave_, TCSANOW, &initial_); }

int PtyTerminal::PendingInput() const {
  // In canonical mode (the shell's, once the program has ended) the terminal
  // counts only complete lines, and a stray reply has no line end: count with
  // canonical mode off for a moment.
  termios now = CurrentModes();
  termios raw = now;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  bool canonical = (now.c_lflag & ICANON) != 0;
  // TCSANOW leaves unread input in place, where TCSAFLUSH would discard the very bytes to be
  // counted.
  if (canonical) ::tcsetattr(slave_, TCSANOW, &raw);
  int n = 0;
  ::ioctl(slave_, FIONREAD, &n);
  if (canonical) ::tcsetattr(slave_, TCSANOW, &now);
  return n;
}

void TypeAll(PtyTerminal& t, const std::vector<KeyCase>& keys) {
  int n = 0;
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.Name);
    t.Send(k.Bytes);
    // Counting starts at 1 in each call, as the fixture's does at its start, so the fixture must
    // not have received a key before: the second key waits for "KEY EA60 #2", say.
    std::string want = std::string("KEY ") + k.Code + " #" + std::to_string(++n);
    EXPECT_TRUE(t.WaitForText(want)) << "wanted " << want << ", screen row 9: " << t.Screen().Text(8);
  }
}

}  // namespace telvo::e2e
