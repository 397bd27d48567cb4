#include "e2e/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "screen/text/cp437.h"

namespace telvo::e2e {

std::string TelvoBinary() { return TELVO_BINARY; }
std::string FixtureBinary() { return TELVO_FIXTURE_BINARY; }

struct VtScreen::Impl {
  VTerm* Vt = nullptr;
  VTermScreen* Screen = nullptr;
  std::string Replies;
  bool CursorVisible = true;
  int CursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;

  static void Output(const char* s, size_t len, void* user) {
    static_cast<Impl*>(user)->Replies.append(s, len);
  }
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->CursorVisible = val->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->CursorShape = val->number;
    return 1;
  }
};

namespace {

VTermScreenCallbacks MakeCallbacks() {
  VTermScreenCallbacks cb{};
  cb.settermprop = &VtScreen::Impl::SetTermProp;
  return cb;
}
const VTermScreenCallbacks kCallbacks = MakeCallbacks();

VtColour ToColour(const VTermColor& c, bool background) {
  VtColour out;
  out.Default = background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c);
  if (out.Default) return out;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.Indexed = true;
    out.Index = c.indexed.idx;
  } else {
    out.R = c.rgb.red;
    out.G = c.rgb.green;
    out.B = c.rgb.blue;
  }
  return out;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

VtScreen::VtScreen(int rows, int columns, bool kitty)
    : impl_(std::make_unique<Impl>()), rows_(rows), columns_(columns), kitty_(kitty) {
  impl_->Vt = vterm_new(rows, columns);
  vterm_set_utf8(impl_->Vt, 1);
  vterm_output_set_callback(impl_->Vt, &Impl::Output, impl_.get());
  impl_->Screen = vterm_obtain_screen(impl_->Vt);
  vterm_screen_enable_altscreen(impl_->Screen, 1);
  vterm_screen_set_callbacks(impl_->Screen, &kCallbacks, impl_.get());
  vterm_screen_reset(impl_->Screen, 1);
}

VtScreen::~VtScreen() { vterm_free(impl_->Vt); }

void VtScreen::Track(std::string_view s) {
  auto set = [&](std::string_view mode, bool& flag) {
    if (s.size() == mode.size() + 1 && s.substr(0, mode.size()) == mode) {
      if (s.back() == 'h') flag = true;
      if (s.back() == 'l') flag = false;
    }
  };
  set("?1049", modes_.AltScreen);
  set("?2004", modes_.BracketedPaste);
  set("?7", modes_.AutoWrap);
  set("?1036", modes_.MetaSendsEscape);
  if (s == "?1036s") savedMetaSendsEscape_ = modes_.MetaSendsEscape;
  if (s == "?1036r") modes_.MetaSendsEscape = savedMetaSendsEscape_;
  if (s == "?2026h") ++modes_.SyncOpen;
  if (s == "?2026l") modes_.SyncOpen = 0;
  if (s.size() >= 2 && s.substr(0, 2) == ">4" && s.back() == 'm') {
    auto semi = s.find(';');
    modes_.ModifyOtherKeys =
        semi == std::string_view::npos ? 0 : std::atoi(std::string(s.substr(semi + 1)).c_str());
  }
  if (s.size() >= 2 && s[0] == '>' && s.back() == 'u') ++modes_.KittyDepth;
  if (s.size() >= 2 && s[0] == '<' && s.back() == 'u') {
    int n = s.size() > 2 ? std::atoi(std::string(s.substr(1)).c_str()) : 1;
    modes_.KittyDepth = std::max(0, modes_.KittyDepth - std::max(n, 1));
  }
  if (s == "?u") ++modes_.KittyQueries;
}

void VtScreen::Feed(std::string_view bytes) {
  std::string data = partial_ + std::string(bytes);
  std::size_t fed = partial_.size();  // what vterm has seen already
  partial_.clear();
  std::size_t i = 0;
  while (i < data.size()) {
    if (data[i] != '\x1b') {
      ++i;
      continue;
    }
    if (i + 1 >= data.size()) {
      partial_ = data.substr(i);
      break;
    }
    if (data[i + 1] != '[') {
      i += 2;
      continue;
    }
    std::size_t j = i + 2;
    while (j < data.size() && !(data[j] >= 0x40 && data[j] <= 0x7E)) ++j;
    if (j >= data.size()) {
      partial_ = data.substr(i);
      break;
    }
    std::string_view seq(data.data() + i + 2, j - i - 1);
    Track(seq);
    if (kitty_ && seq == "?u") {
      // Answer in order with what the emulator answers itself.
      vterm_input_write(impl_->Vt, data.data() + fed, j + 1 - fed);
      fed = j + 1;
      impl_->Replies += "\x1b[?" + std::to_string(modes_.KittyDepth > 0 ? 1 : 0) + "u";
    }
    i = j + 1;
  }
  if (fed < data.size()) vterm_input_write(impl_->Vt, data.data() + fed, data.size() - fed);
}

std::string VtScreen::TakeReplies() {
  std::string r;
  r.swap(impl_->Replies);
  return r;
}

void VtScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(impl_->Vt, rows, columns);
}

VtCell VtScreen::Cell(int row, int column) const {
  VTermScreenCell c{};
  VtCell out;
  if (!vterm_screen_get_cell(impl_->Screen, VTermPos{row, column}, &c)) return out;
  if (c.chars[0] == 0) out.Glyph = " ";
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k]; ++k) AppendUtf8(out.Glyph, c.chars[k]);
  out.Fg = ToColour(c.fg, false);
  out.Bg = ToColour(c.bg, true);
  out.Blink = c.attrs.blink;
  out.Reverse = c.attrs.reverse;
  return out;
}

std::string VtScreen::Text(int row, int column, int width) const {
  std::string out;
  for (int c = column; c < column + width && c < columns_; ++c) out += Cell(row, c).Glyph;
  return out;
}

std::string VtScreen::Text(int row) const {
  std::string out = Text(row, 0, columns_);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string VtScreen::AllText() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += Text(r) + "\n";
  return out;
}

VtCursor VtScreen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->Vt), &pos);
  return VtCursor{pos.row, pos.col, impl_->CursorVisible, impl_->CursorShape};
}

PtyTerminal::PtyTerminal(PtyOptions options) {
  screen_ = std::make_unique<VtScreen>(options.Rows, options.Columns, options.Kitty);
  screen_->SetMetaSendsEscape(options.MetaSendsEscape);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.Rows);
  ws.ws_col = static_cast<unsigned short>(options.Columns);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
  ::tcgetattr(slave_, &initial_);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

  std::vector<std::string> env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  for (const char* name : {"PATH", "HOME", "LANG"})
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  for (const std::string& e : options.Env) {
    std::string name = e.substr(0, e.find('='));
    std::erase_if(env, [&](const std::string& x) { return x.substr(0, x.find('=')) == name; });
    if (e.find('=') != std::string::npos) env.push_back(e);
  }
  std::string program = options.Program.empty() ? TelvoBinary() : options.Program;
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.Args.begin(), options.Args.end());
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
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!options.Cwd.empty() && ::chdir(options.Cwd.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
}

PtyTerminal::~PtyTerminal() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyTerminal::Pump(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_->Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    std::string replies = screen_->TakeReplies();
    if (!replies.empty()) Send(replies);
    pollfd again{master_, POLLIN, 0};
    if (::poll(&again, 1, 0) <= 0) break;
  }
}

void PtyTerminal::Reap(bool block) {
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
    if (condition()) return true;
    uint64_t now = NowMs();
    if (now >= deadline) return false;
    Pump(static_cast<int>(std::min<uint64_t>(deadline - now, 20)));
  }
}

bool PtyTerminal::WaitForText(std::string_view utf8, int timeoutMs) {
  return WaitUntil([&] { return screen_->AllText().find(utf8) != std::string::npos; }, timeoutMs);
}

bool PtyTerminal::WaitForExit(int timeoutMs) {
  bool done = WaitUntil(
      [&] {
        Reap(false);
        return exited_;
      },
      timeoutMs);
  Pump(0);  // what it wrote last
  return done;
}

bool PtyTerminal::Stopped() {
  status_ = 0;
  Reap(false);
  return !exited_ && WIFSTOPPED(status_);
}

int PtyTerminal::ExitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int PtyTerminal::TermSignal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

void PtyTerminal::Signal(int signal) { ::kill(pid_, signal); }

void PtyTerminal::Resize(int rows, int columns) {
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
  int n = 0;
  ::ioctl(slave_, FIONREAD, &n);
  return n;
}

}  // namespace telvo::e2e
