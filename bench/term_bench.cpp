// The whole-program figures: TELVO and its peers, nnn (in detail mode) and
// mc, each run in an 80x25 pseudo-terminal driven from here as a user's
// terminal would be, the programs taking turns run by run, in 256 colours
// and in 24-bit colour; and beside them the floor of a first frame, a
// program that lists the directory as TELVO must (load_floor.h) and writes
// a frame of TELVO's size.
//
// The driver plays an xterm: it answers the start-up queries (device
// attributes, mode 2026 unknown, cursor position) unless told to leave them
// unanswered, sends cursor keys in the form the program's DECCKM mode asks
// for, and counts and times every byte the program writes, which a libvterm
// screen beside it also shows. A screen has "settled" when nothing has
// arrived for a while; the time of its last byte is what counts. A
// program's peak memory is its own VmHWM, read just before it is ended; its
// processor time is what wait4 gives for it.
//
//   term_bench --telvo PATH --floor PATH --big DIR --small DIR --huge DIR
//              [--giant DIR] [--growth DIR] [--nnn PATH] [--mc PATH
//              --mcedit PATH --empty DIR] [--runs N] [--only NAME,...]
//
// --only runs just the programs named (TELVO, nnn, mc, floor), for a look
// at a few figures while working; the others' figures are missing then.
//
// --big: 16,380 files; --small: 1,000; --huge: 100,000; --giant: 1,000,000;
// --growth: the trees of the growth table, growth/N for each size N (N
// entries: N - 1 files and the sub-directory SUB). Prints one FIGURE line
// per figure, each with its target and whether it is met.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int ScreenRowCount = 25, ScreenColumnCount = 80;

struct Program {
  std::vector<std::string> Argv;  // what to run
  std::string Cwd;                // where it starts
  std::vector<std::string> Env;   // NAME=value added to a plain environment
};

// One cell as the terminal shows it, and the SGR parameters of its colours.
struct ShownCell {
  std::string Glyph;
  std::string Fg, Bg;  // "38;5;n", "38;2;r;g;b", "39"
  bool Blink = false;
  bool operator==(const ShownCell&) const = default;
};
struct Snapshot {
  std::vector<ShownCell> Cells;
  int CursorRow = 0, CursorColumn = 0;
  bool CursorVisible = true;
  std::string Text() const {
    std::string s;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
      s += Cells[i].Glyph;
      if ((i + 1) % ScreenColumnCount == 0) s += '\n';
    }
    return s;
  }
};

std::string ColourSgr(const VTermColor& c, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c))
    return background ? "49" : "39";
  if (VTERM_COLOR_IS_INDEXED(&c))
    return std::string(background ? "48;5;" : "38;5;") + std::to_string(c.indexed.idx);
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(c.rgb.red) + ";" +
         std::to_string(c.rgb.green) + ";" + std::to_string(c.rgb.blue);
}

std::size_t Digits(int n) { return std::to_string(n).size(); }

// The SGR bytes that change the pen from `pen` (none: after a reset) to `want`.
std::size_t PenBytes(const std::optional<ShownCell>& pen, const ShownCell& want) {
  if (!pen) return 5 + want.Fg.size() + 1 + want.Bg.size() + (want.Blink ? 2 : 0);
  std::size_t parts = 0, n = 0;
  if (want.Fg != pen->Fg) parts += want.Fg.size() + 1, ++n;
  if (want.Bg != pen->Bg) parts += want.Bg.size() + 1, ++n;
  if (want.Blink != pen->Blink) parts += (want.Blink ? 2 : 3), ++n;
  return n > 0 ? 2 + parts : 0;  // CSI, the parts with one ';' too many, 'm'
}

// The fewest bytes that bring a terminal from `a` to `b`, as a frame can
// that rewrites cells: each run of changed cells reached by one move (CHA on
// the same row, else CUP; none where the cursor already stands), the SGR
// parts that change (all of them, after a reset, at the first), the glyphs,
// and the cursor put where `b` has it (shown or hidden as `b` has it).
std::size_t FloorBytes(const Snapshot& a, const Snapshot& b) {
  std::size_t bytes = 0;
  int atRow = a.CursorRow, atColumn = a.CursorColumn;
  std::optional<ShownCell> pen;
  for (int r = 0; r < ScreenRowCount; ++r) {
    for (int c = 0; c < ScreenColumnCount; ++c) {
      const auto i = static_cast<std::size_t>(r * ScreenColumnCount + c);
      const ShownCell& want = b.Cells[i];
      if (want == a.Cells[i]) continue;
      if (atRow != r) {
        bytes += 4 + Digits(r + 1) + Digits(c + 1);
      } else if (atColumn != c) {
        bytes += 3 + Digits(c + 1);
      }
      bytes += PenBytes(pen, want) + want.Glyph.size();
      pen = want;
      atRow = r;
      atColumn = c + 1;
    }
  }
  if (b.CursorVisible && (atRow != b.CursorRow || atColumn != b.CursorColumn))
    bytes += 4 + Digits(b.CursorRow + 1) + Digits(b.CursorColumn + 1);
  if (b.CursorVisible != a.CursorVisible) bytes += 6;
  return bytes;
}

std::string Utf8(uint32_t cp) {
  char utf8[4];
  int len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  if (len == 1) return std::string(1, static_cast<char>(cp));
  for (int k = len - 1; k > 0; --k, cp >>= 6) utf8[k] = static_cast<char>(0x80 | (cp & 0x3F));
  utf8[0] = static_cast<char>((len == 2 ? 0xC0 : len == 3 ? 0xE0 : 0xF0) | cp);
  return std::string(utf8, static_cast<std::size_t>(len));
}

// What a program cost when it was ended: its own peak resident memory and
// the processor time of its whole session.
struct Usage {
  double PeakKb = 0, CpuMs = 0;
};

// The peak resident memory of a running process so far, from its VmHWM.
double PeakKbOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

void RunChild(const Program& p) {
  if (chdir(p.Cwd.c_str()) != 0) _exit(126);
  clearenv();
  setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  for (const std::string& e : p.Env) putenv(strdup(e.c_str()));
  std::vector<char*> argv;
  for (const std::string& a : p.Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// One run of a program in a fresh pseudo-terminal.
class Session {
 public:
  Session(const Program& p, bool answer) : answer_(answer) {
    vt_ = vterm_new(ScreenRowCount, ScreenColumnCount);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    winsize ws{};
    ws.ws_row = ScreenRowCount;
    ws.ws_col = ScreenColumnCount;
    start_ = last_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (pid_ == 0) RunChild(p);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~Session() {
    if (pid_ > 0) Finish();
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }

  // Reads for up to timeoutMs; false when the program has gone.
  bool Pump(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r <= 0) return true;
    char buf[65536];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return errno == EAGAIN || errno == EINTR;
    bytes_ += static_cast<std::size_t>(n);
    if (const char* dump = std::getenv("TERM_BENCH_DUMP")) {
      if (FILE* f = std::fopen(dump, "ab")) {
        std::fwrite(buf, 1, static_cast<std::size_t>(n), f);
        std::fclose(f);
      }
    }
    last_ = Clock::now();
    vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    Scan(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
  }

  // Waits until nothing has arrived for quietMs, counted from when the
  // program has written atLeast bytes in all (a long scan is not a settled
  // screen); answers the time of the last byte.
  Clock::time_point Settle(int quietMs, int maxMs = 30000, std::size_t atLeast = 0) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    Clock::time_point seen = Clock::now();
    std::size_t before = bytes_;
    for (;;) {
      if (!Pump(10)) break;
      if (bytes_ != before || bytes_ < atLeast) {
        before = bytes_;
        seen = Clock::now();
      }
      if (Ms(Clock::now() - seen) >= quietMs || Clock::now() > deadline) break;
    }
    return last_;
  }

  // Writes all of keys, reading the program's output meanwhile so that
  // neither side blocks the other.
  void Send(const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
      ssize_t n = write(master_, keys.data() + done, keys.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return;
      }
      if (done < keys.size()) Pump(1);
    }
  }

  double PeakKb() const { return pid_ > 0 ? PeakKbOf(pid_) : 0; }

  // Ends the program; answers what it cost.
  Usage Finish() {
    Usage u{PeakKb(), 0};
    kill(pid_, SIGTERM);
    int status = 0;
    rusage ru{};
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
      Pump(10);
      gone = wait4(pid_, &status, WNOHANG, &ru) == pid_;
    }
    if (!gone) {
      kill(pid_, SIGKILL);
      wait4(pid_, &status, 0, &ru);
    }
    pid_ = -1;
    u.CpuMs =
        (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    return u;
  }

  Snapshot Shot() const {
    Snapshot s;
    s.Cells.reserve(ScreenRowCount * ScreenColumnCount);
    for (int r = 0; r < ScreenRowCount; ++r) {
      for (int c = 0; c < ScreenColumnCount; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        ShownCell shown;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
          shown.Glyph += Utf8(cell.chars[i]);
        if (shown.Glyph.empty()) shown.Glyph.push_back(' ');
        shown.Fg = ColourSgr(cell.fg, false);
        shown.Bg = ColourSgr(cell.bg, true);
        shown.Blink = cell.attrs.blink;
        s.Cells.push_back(shown);
      }
    }
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    s.CursorRow = pos.row;
    s.CursorColumn = pos.col;
    s.CursorVisible = cursorVisible_;
    return s;
  }

  std::size_t Bytes() const { return bytes_; }
  Clock::time_point Start() const { return start_; }
  bool AppCursor() const { return appCursor_; }

 private:
  // Looks for the queries and modes the driver acts on, across reads.
  void Scan(std::string_view data) {
    std::string s = tail_ + std::string(data);
    auto seen = [&](std::string_view q) {
      std::size_t count = 0;
      for (std::size_t at = s.find(q); at != std::string::npos; at = s.find(q, at + 1))
        if (at + q.size() > tail_.size()) ++count;  // not already counted in the last read
      return count;
    };
    // The last of each pair in this read decides.
    auto last = [&](std::string_view on, std::string_view off, bool now) {
      std::size_t a = s.rfind(on), b = s.rfind(off);
      if (a == std::string::npos && b == std::string::npos) return now;
      if (a == std::string::npos) return false;
      if (b == std::string::npos) return true;
      return a > b;
    };
    appCursor_ = last("\x1b[?1h", "\x1b[?1l", appCursor_);
    cursorVisible_ = last("\x1b[?25h", "\x1b[?25l", cursorVisible_);
    if (answer_) {
      std::string reply;
      for (std::size_t i = seen("\x1b[c") + seen("\x1b[0c"); i > 0; --i)
        reply += "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
      for (std::size_t i = seen("\x1b[?2026$p"); i > 0; --i) reply += "\x1b[?2026;0$y";
      for (std::size_t i = seen("\x1b[6n"); i > 0; --i) reply += "\x1b[1;1R";
      if (!reply.empty()) [[maybe_unused]]
        ssize_t n = write(master_, reply.data(), reply.size());
    }
    tail_ = s.size() > 16 ? s.substr(s.size() - 16) : s;
  }

  bool answer_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::size_t bytes_ = 0;
  Clock::time_point start_, last_;
  std::string tail_;
  bool appCursor_ = false;
  bool cursorVisible_ = true;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

std::string Down(const Session& s) { return s.AppCursor() ? "\x1bOB" : "\x1b[B"; }
std::string End(const Session& s) { return s.AppCursor() ? "\x1bOF" : "\x1b[F"; }
std::string Home(const Session& s) { return s.AppCursor() ? "\x1bOH" : "\x1b[H"; }
std::string Left(const Session& s) { return s.AppCursor() ? "\x1bOD" : "\x1b[D"; }
constexpr const char* PgDn = "\x1b[6~";
constexpr const char* Tab = "\t";
constexpr const char* Esc = "\x1b";
constexpr const char* F2 = "\x1bOQ";
constexpr const char* Backspace = "\x7f";

constexpr int StartQuietMs = 400;
constexpr int KeyQuietMs = 120;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A figure's runs: the median, and the spread from the least to the most.
struct Runs {
  std::vector<double> Values;
  void Add(double v) { Values.push_back(v); }
  double Mid() const { return Median(Values); }
  bool Empty() const { return Values.empty(); }
  std::string Text(const char* format = "%.1f") const {
    if (Values.empty()) return "-";
    auto [lo, hi] = std::minmax_element(Values.begin(), Values.end());
    char buf[96];
    char f[48];
    if (*lo == *hi) {
      std::snprintf(buf, sizeof buf, format, Mid());
    } else {
      std::snprintf(f, sizeof f, "%s [%s-%s]", format, format, format);
      std::snprintf(buf, sizeof buf, f, Mid(), *lo, *hi);
    }
    return buf;
  }
};

// Bytes one key makes the program write.
double KeyBytes(Session& s, const std::string& key, int quietMs = KeyQuietMs) {
  std::size_t before = s.Bytes();
  s.Send(key);
  s.Settle(quietMs);
  return static_cast<double>(s.Bytes() - before);
}

// Milliseconds from a key to the last byte of what it makes the program write.
// (A key that writes nothing is waited for up to maxMs.)
double KeyMs(Session& s, const std::string& key, int quietMs = KeyQuietMs, int maxMs = 60000) {
  Clock::time_point sent = Clock::now();
  std::size_t before = s.Bytes();
  s.Send(key);
  Clock::time_point last = s.Settle(quietMs, maxMs, before + 1);
  return s.Bytes() == before ? 0 : Ms(last - sent);
}

// ---- The programs ----------------------------------------------------------

// A program as run on a tree, with the keys that do the same thing in each.
struct Contender {
  std::string Name;  // "TELVO", "nnn", "mc", "floor"
  // Lists dir, started in cwd (for TELVO dir is the root of its drive, so
  // that it lists exactly the tree's entries).
  std::function<Program(const std::string& dir, const std::string& cwd)> Run;
  // A first frame writes more than this (the start-up queries come before it).
  std::size_t FrameBytes = 1000;
  std::string SearchStart, SearchEnd;  // around a name typed (SearchEnd "": Home)
  // To the parent: the keys before (none: ""), then the key timed.
  std::function<std::string(const Session&)> LeavePrepare, Leave;
  bool DriveRoot = false;  // TELVO: the tree is the root of its drive, also from SUB
  bool Edits = false;      // TELVO: a description edited and saved
  bool Moves = true;       // the floor takes no keys
};

Program TelvoProgram(const std::string& telvo, const std::string& home, const std::vector<std::string>& env,
                     const std::string& dir, const std::string& cwd) {
  Program p{{telvo}, cwd, {"HOME=" + home, "TELVO_DRIVES=D=" + dir}};
  p.Env.insert(p.Env.end(), env.begin(), env.end());
  return p;
}

using RunFn = std::function<Program(const std::string& dir, const std::string& cwd)>;

Contender Named(std::string name, RunFn run) {
  Contender c;
  c.Name = std::move(name);
  c.Run = std::move(run);
  return c;
}

struct Paths {
  std::string Telvo, Floor, Nnn, Mc, Mcedit, Home;
  std::string Big, Small, Huge, Giant, Empty, Growth;
};

// The programs of one colour mode, TELVO first; the floor last.
std::vector<Contender> Contenders(const Paths& p, const std::vector<std::string>& env) {
  std::vector<Contender> out;
  Contender t = Named("TELVO", [=](const std::string& dir, const std::string& cwd) {
    return TelvoProgram(p.Telvo, p.Home, env, dir, cwd);
  });
  t.Leave = [](const Session&) { return std::string(Backspace); };
  t.Edits = true;
  t.DriveRoot = true;
  out.push_back(t);
  if (!p.Nnn.empty()) {
    Contender n = Named("nnn", [=](const std::string& dir, const std::string& cwd) {
      Program prog{{p.Nnn, "-d", dir}, cwd, {"HOME=" + p.Home}};
      prog.Env.insert(prog.Env.end(), env.begin(), env.end());
      return prog;
    });
    n.FrameBytes = 300;
    n.SearchStart = "/";
    n.SearchEnd = std::string(8, '\x7f') + Esc;  // the filter erased, then left
    n.Leave = Left;
    out.push_back(n);
  }
  if (!p.Mc.empty()) {
    Contender m = Named("mc", [=](const std::string& dir, const std::string& cwd) {
      Program prog{{p.Mc, "-u", "-X", "-d", dir, p.Empty}, cwd, {"HOME=" + p.Home}};
      prog.Env.insert(prog.Env.end(), env.begin(), env.end());
      return prog;
    });
    m.SearchStart = "\x1bs";  // Alt+S: the quick search
    m.LeavePrepare = Home;    // to "..", then Enter
    m.Leave = [](const Session&) { return std::string("\r"); };
    out.push_back(m);
  }
  Contender f = Named("floor", [=](const std::string&, const std::string& cwd) {
    return Program{{p.Floor, "3600"}, cwd, {}};
  });
  f.FrameBytes = 3000;
  f.Moves = false;
  out.push_back(f);
  return out;
}

// The time from the start to the last byte of the first frame.
double StartUpMs(Session& s, const Contender& c) {
  return Ms(s.Settle(StartQuietMs, 60000, c.FrameBytes) - s.Start());
}

// ---- One run ----------------------------------------------------------------

// What one run of a program gives in one colour mode.
struct RunFigures {
  std::map<std::string, double> FirstFrame;  // by tree: "1000", "16380", "100000", "1000000"
  double SilentBig = 0, SilentSmall = 0;
  double BurstMs = 0, BurstBytes = 0, PeakAfterBurst = 0, PeakAfterSave = 0, SessionCpuMs = 0;
};

// The 16,380 files: the first frame, 10,000 Down at once, (for TELVO) one
// description changed and saved, and what the whole session cost.
void MeasureBurst(const Contender& c, const Paths& p, RunFigures& f) {
  Session s(c.Run(p.Big, p.Big), true);
  f.FirstFrame["16380"] = StartUpMs(s, c);
  std::string keys;
  for (int k = 0; k < 10000; ++k) keys += Down(s);
  std::size_t before = s.Bytes();
  Clock::time_point sent = Clock::now();
  s.Send(keys);
  Clock::time_point last = s.Settle(600, 120000);
  f.BurstMs = Ms(last - sent);
  f.BurstBytes = static_cast<double>(s.Bytes() - before);
  f.PeakAfterBurst = s.PeakKb();
  if (c.Edits) {
    KeyBytes(s, Tab);
    KeyBytes(s, "x");
    KeyBytes(s, Esc, 200);
    KeyBytes(s, F2, 400);
  }
  const Usage u = s.Finish();
  f.PeakAfterSave = u.PeakKb;
  f.SessionCpuMs = u.CpuMs;
}

RunFigures MeasureRun(const Contender& c, const Paths& p) {
  RunFigures f;
  if (c.Moves) MeasureBurst(c, p, f);
  const std::pair<const char*, const std::string*> trees[] = {
      {"1000", &p.Small}, {"100000", &p.Huge}, {"1000000", &p.Giant}};
  for (const auto& [name, dir] : trees) {
    if (dir->empty()) continue;
    Session s(c.Run(*dir, *dir), true);
    f.FirstFrame[name] = StartUpMs(s, c);
  }
  if (!c.Moves) {
    Session s(c.Run(p.Big, p.Big), true);
    f.FirstFrame["16380"] = StartUpMs(s, c);
    return f;
  }
  {
    Session s(c.Run(p.Big, p.Big), false);
    f.SilentBig = StartUpMs(s, c);
  }
  Session s(c.Run(p.Small, p.Small), false);
  f.SilentSmall = StartUpMs(s, c);
  return f;
}

// ---- Bytes of single keys ------------------------------------------------

// The bytes of single keys; they do not vary from run to run.
struct KeyFigures {
  double FirstFrame = 0, DownInside = 0, PageDown = 0, EndKey = 0;
  double DownRun = 0, DownRunFloor = 0;  // a Down over a run of 60 from the top, and its floor
  double EditorChar = 0, EditorFloor = 0;
};

KeyFigures MeasureKeys(const Contender& c, const Paths& p) {
  KeyFigures f;
  Session s(c.Run(p.Big, p.Big), true);
  StartUpMs(s, c);
  f.FirstFrame = static_cast<double>(s.Bytes());
  std::vector<double> downs;
  double floor = 0;
  for (int k = 0; k < 60; ++k) {
    Snapshot before = s.Shot();
    downs.push_back(KeyBytes(s, Down(s)));
    floor += static_cast<double>(FloorBytes(before, s.Shot()));
  }
  // The first ten stay inside every program's window.
  f.DownInside = Median(std::vector<double>(downs.begin(), downs.begin() + 10));
  for (double d : downs) f.DownRun += d / 60;
  f.DownRunFloor = floor / 60;
  f.PageDown = KeyBytes(s, PgDn);
  f.EndKey = KeyBytes(s, End(s));
  if (c.Name == "nnn") return f;
  if (c.Edits) {
    // A character typed at the end of the description's line.
    KeyBytes(s, Tab);
    KeyBytes(s, End(s));
  }
  Snapshot before = s.Shot();
  f.EditorChar = KeyBytes(s, "a");
  f.EditorFloor = static_cast<double>(FloorBytes(before, s.Shot()));
  return f;
}

// mcedit appending a character to a line of a small file.
KeyFigures MeasureMcedit(const std::string& mcedit, const std::string& home) {
  KeyFigures f;
  std::string dir = home + "/edit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/note.txt") << "A line of text to append to\n";
  Contender c = Named("mcedit", nullptr);
  Session s(Program{{mcedit, "-X", "note.txt"}, dir, {"HOME=" + home}}, true);
  StartUpMs(s, c);
  KeyBytes(s, End(s));
  Snapshot before = s.Shot();
  f.EditorChar = KeyBytes(s, "a");
  f.EditorFloor = static_cast<double>(FloorBytes(before, s.Shot()));
  return f;
}

// ---- The growth table --------------------------------------------------

struct GrowthCells {
  Runs FirstFrame, Leave, Letter, Save, PeakKb;
};
struct GrowthRow {
  int Size = 0;
  std::map<std::string, GrowthCells> By;  // by program
};

// Three names to search for that every program lists: files among the
// first 16,380 the directory gives (TELVO lists those of a larger one), as
// typed: the name before its extension.
std::vector<std::string> SearchNames(const std::string& tree) {
  std::vector<std::string> files;
  if (DIR* d = opendir(tree.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (e->d_type == DT_REG && name != "DESCRIPT.ION" && files.size() < 16379) files.push_back(name);
    }
    closedir(d);
  }
  std::vector<std::string> out;
  for (std::size_t at : {3, 42, 77})
    if (!files.empty()) out.push_back(files[at % files.size()].substr(0, files[at % files.size()].find('.')));
  return out;
}

// One search letter: the median over three names typed letter by letter.
double SearchLetterMs(Session& s, const Contender& c, const std::vector<std::string>& names) {
  std::vector<double> letters;
  for (const std::string& name : names) {
    if (!c.SearchStart.empty()) KeyBytes(s, c.SearchStart);
    for (char ch : name) letters.push_back(KeyMs(s, std::string(1, ch), KeyQuietMs, 5000));
    KeyBytes(s, c.SearchEnd.empty() ? Home(s) : c.SearchEnd, 200);
  }
  return Median(letters);
}

// First frame, a search typed letter by letter, (TELVO) one description
// saved, the peak after it; then, in a second session started in SUB, the
// way back up.
void MeasureGrowth(const Contender& c, const std::string& tree, GrowthRow& row) {
  GrowthCells& cells = row.By[c.Name];
  {
    Session s(c.Run(tree, tree), true);
    cells.FirstFrame.Add(StartUpMs(s, c));
    // Past the list's limit a notice comes first.
    if (c.Edits && row.Size > 16380) KeyBytes(s, "\r", 200);
    cells.Letter.Add(SearchLetterMs(s, c, SearchNames(tree)));
    if (c.Edits) {
      KeyBytes(s, Tab);
      KeyBytes(s, "x");
      KeyBytes(s, Esc, 200);
      cells.Save.Add(KeyMs(s, F2, 400));
    }
    cells.PeakKb.Add(s.Finish().PeakKb);
  }
  Session s(c.Run(c.DriveRoot ? tree : tree + "/SUB", tree + "/SUB"), true);
  StartUpMs(s, c);
  if (c.LeavePrepare) KeyBytes(s, c.LeavePrepare(s), 200);
  cells.Leave.Add(KeyMs(s, c.Leave(s), StartQuietMs));
}

// The exponent k of value = c * size^k, by least squares on the logarithms.
double Exponent(const std::vector<GrowthRow>& rows, Runs GrowthCells::*field) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const GrowthRow& r : rows) {
    auto it = r.By.find("TELVO");
    double y = it == r.By.end() ? 0 : (it->second.*field).Mid();
    if (y <= 0) continue;
    double x = std::log(static_cast<double>(r.Size));
    sx += x;
    sy += std::log(y);
    sxx += x * x;
    sxy += x * std::log(y);
    ++n;
  }
  if (n < 2) return 0;
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// ---- Output ----------------------------------------------------------------

std::string Num(double v, const char* format = "%.0f") {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string Arg(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return "";
}

double Ratio(double ours, double peer) { return peer > 0 ? ours / peer : 0.0; }

// Every program's runs of one mode.
struct ModeFigures {
  std::map<std::string, std::vector<RunFigures>> Runs;
  std::map<std::string, KeyFigures> Keys;
  // One figure of each run of a program, for the medians.
  ::Runs Of(const std::string& who, const std::function<double(const RunFigures&)>& get) const {
    ::Runs r;
    auto it = Runs.find(who);
    if (it == Runs.end()) return r;
    for (const RunFigures& f : it->second) r.Add(get(f));
    return r;
  }
};

// "TELVO 12.3 [11-13] ms, nnn 10.1 ms, mc 20.2 ms, floor 8.0 ms"
std::string Beside(const ModeFigures& m, const std::vector<std::string>& who,
                   const std::function<double(const RunFigures&)>& get, const char* unit,
                   const char* format = "%.1f") {
  std::string s;
  for (const std::string& w : who) {
    ::Runs r = m.Of(w, get);
    if (r.Empty()) continue;
    s += (s.empty() ? "" : ", ") + w + " " + r.Text(format) + " " + unit;
  }
  return s;
}

void PrintBurst(const char* mode, const ModeFigures& m, bool withMc) {
  auto ms = [](const RunFigures& f) { return f.BurstMs; };
  auto bytes = [](const RunFigures& f) { return f.BurstBytes; };
  double r = Ratio(m.Of("TELVO", ms).Mid(), m.Of("mc", ms).Mid());
  std::printf("FIGURE 3 %s: 10,000 Down at once settle after: %s; TELVO/mc %.3f (target <= 0.05, %s)\n", mode,
              Beside(m, {"TELVO", "nnn", "mc"}, ms, "ms", "%.0f").c_str(), r, Verdict(withMc && r <= 0.05));
  r = Ratio(m.Of("TELVO", bytes).Mid(), m.Of("mc", bytes).Mid());
  std::printf("FIGURE 3 %s: their bytes: %s; TELVO/mc %.3f (target <= 1, %s)\n", mode,
              Beside(m, {"TELVO", "nnn", "mc"}, bytes, "B", "%.0f").c_str(), r, Verdict(withMc && r <= 1));
}

std::string KeysBeside(const ModeFigures& m, double KeyFigures::*field) {
  std::string s;
  for (const char* w : {"TELVO", "nnn", "mc"}) {
    auto it = m.Keys.find(w);
    if (it == m.Keys.end() || it->second.*field <= 0) continue;
    s += (s.empty() ? "" : ", ") + std::string(w) + " " + Num(it->second.*field);
  }
  return s;
}

void PrintKeys(const char* mode, const ModeFigures& m, const KeyFigures& mcedit) {
  const KeyFigures t = m.Keys.count("TELVO") ? m.Keys.at("TELVO") : KeyFigures{};
  std::printf(
      "FIGURE 4 %s: bytes of the first frame: %s; of a Down inside the window: %s; PgDn: %s; End: %s\n", mode,
      KeysBeside(m, &KeyFigures::FirstFrame).c_str(), KeysBeside(m, &KeyFigures::DownInside).c_str(),
      KeysBeside(m, &KeyFigures::PageDown).c_str(), KeysBeside(m, &KeyFigures::EndKey).c_str());
  double r = Ratio(t.DownRun, t.DownRunFloor);
  std::printf(
      "FIGURE 4 %s: bytes a Down over 60 single Downs from the top: %s; TELVO's changed-cell floor %s: %.2f "
      "(target <= 1, %s)\n",
      mode, KeysBeside(m, &KeyFigures::DownRun).c_str(), Num(t.DownRunFloor).c_str(), r,
      Verdict(r > 0 && r <= 1));
  r = Ratio(t.EditorChar, t.EditorFloor);
  std::printf(
      "FIGURE 4 %s: a character typed at the end of an editor line %s bytes, floor %s: %.2f (target <= 1.1, "
      "%s); peers: mc's command line %s, mcedit %s (floor %s)\n",
      mode, Num(t.EditorChar).c_str(), Num(t.EditorFloor).c_str(), r, Verdict(r > 0 && r <= 1.1),
      m.Keys.count("mc") ? Num(m.Keys.at("mc").EditorChar).c_str() : "-", Num(mcedit.EditorChar).c_str(),
      Num(mcedit.EditorFloor).c_str());
}

// The first frames: TELVO against nnn where users start most often, against
// the same-work floor at scale.
void PrintFirstFrames(const char* mode, const ModeFigures& m, bool withNnn) {
  struct Line {
    const char* Tree;
    const char* Files;
    const char* Against;
    double Target;
  };
  for (const Line& l : {Line{"1000", "1,000", "nnn", 1.0}, Line{"16380", "16,380", "nnn", 1.0},
                        Line{"100000", "100,000 (16,380 listed)", "floor", 1.3},
                        Line{"1000000", "1,000,000 (16,380 listed)", "floor", 1.5}}) {
    auto get = [&](const RunFigures& f) {
      return f.FirstFrame.count(l.Tree) ? f.FirstFrame.at(l.Tree) : 0.0;
    };
    if (m.Of("TELVO", get).Mid() <= 0) continue;
    double r = Ratio(m.Of("TELVO", get).Mid(), m.Of(l.Against, get).Mid());
    bool can = std::string(l.Against) != "nnn" || withNnn;
    std::printf("FIGURE 6 %s: first frame, %s files: %s; TELVO/%s %.2f (target <= %.1f, %s)\n", mode, l.Files,
                Beside(m, {"TELVO", "nnn", "mc", "floor"}, get, "ms").c_str(), l.Against, r, l.Target,
                Verdict(can && r > 0 && r <= l.Target));
  }
  for (const auto& [files, get] : {std::pair<const char*, std::function<double(const RunFigures&)>>{
                                       "16,380", [](const RunFigures& f) { return f.SilentBig; }},
                                   {"1,000", [](const RunFigures& f) { return f.SilentSmall; }}}) {
    double r = Ratio(m.Of("TELVO", get).Mid(), m.Of("nnn", get).Mid());
    std::printf("FIGURE 6 %s: first frame, %s files, terminal silent: %s; TELVO/nnn %.2f (target <= 1, %s)\n",
                mode, files, Beside(m, {"TELVO", "nnn", "mc"}, get, "ms").c_str(), r,
                Verdict(withNnn && r > 0 && r <= 1));
  }
}

void PrintUsage(const char* mode, const ModeFigures& m, bool withPeers) {
  auto burst = [](const RunFigures& f) { return f.PeakAfterBurst; };
  auto save = [](const RunFigures& f) { return f.PeakAfterSave; };
  auto cpu = [](const RunFigures& f) { return f.SessionCpuMs; };
  const double nnn = m.Of("nnn", burst).Mid(), mc = m.Of("mc", burst).Mid();
  for (const auto& [what, get] :
       {std::pair<const char*, std::function<double(const RunFigures&)>>{"after the burst", burst},
        {"after a save (TELVO; the peers after the burst)", save}}) {
    const double t = m.Of("TELVO", get).Mid();
    std::printf(
        "FIGURE 7 %s: peak memory (VmHWM) %s: TELVO %s kB, nnn %s kB, mc %s kB; TELVO/nnn %.2f, TELVO/mc "
        "%.2f "
        "(target <= 2 and <= 1, %s)\n",
        mode, what, m.Of("TELVO", get).Text("%.0f").c_str(), m.Of("nnn", burst).Text("%.0f").c_str(),
        m.Of("mc", burst).Text("%.0f").c_str(), Ratio(t, nnn), Ratio(t, mc),
        Verdict(withPeers && t <= 2 * nnn && t <= mc));
  }
  double r = Ratio(m.Of("TELVO", cpu).Mid(), m.Of("mc", cpu).Mid());
  std::printf(
      "FIGURE 10 %s: processor time of the whole session (start, burst, TELVO's save, end): %s; TELVO/mc "
      "%.2f "
      "(target <= 0.25, %s)\n",
      mode, Beside(m, {"TELVO", "nnn", "mc"}, cpu, "ms").c_str(), r,
      Verdict(withPeers && r > 0 && r <= 0.25));
}

void PrintGrowth(const std::vector<GrowthRow>& growth, int runs, const std::vector<std::string>& peers) {
  std::printf("FIGURE 8 growth (256 colours; medians of %d runs; TELVO, then its peers in brackets):\n",
              runs);
  std::printf("FIGURE 8   %9s | %22s | %22s | %22s | %8s | %24s\n", "entries", "first frame ms",
              "leave SUB ms", "search letter ms", "save ms", "peak kB");
  auto cell = [&](const GrowthRow& g, Runs GrowthCells::*field, const char* format) {
    std::string s = Num(g.By.count("TELVO") ? (g.By.at("TELVO").*field).Mid() : 0, format);
    std::string others;
    for (const std::string& p : peers)
      if (g.By.count(p)) {
        const double v = (g.By.at(p).*field).Mid();
        others += (others.empty() ? "" : " / ") + (v > 0 ? Num(v, format) : std::string("-"));
      }
    return others.empty() ? s : s + " (" + others + ")";
  };
  for (const GrowthRow& g : growth)
    std::printf("FIGURE 8   %9d | %22s | %22s | %22s | %8s | %24s\n", g.Size,
                cell(g, &GrowthCells::FirstFrame, "%.1f").c_str(),
                cell(g, &GrowthCells::Leave, "%.1f").c_str(), cell(g, &GrowthCells::Letter, "%.2f").c_str(),
                cell(g, &GrowthCells::Save, "%.1f").c_str(), cell(g, &GrowthCells::PeakKb, "%.0f").c_str());
  const std::pair<const char*, Runs GrowthCells::*> columns[] = {{"first frame", &GrowthCells::FirstFrame},
                                                                 {"leave SUB", &GrowthCells::Leave},
                                                                 {"search letter", &GrowthCells::Letter},
                                                                 {"save", &GrowthCells::Save},
                                                                 {"peak memory", &GrowthCells::PeakKb}};
  std::string line;
  bool all = true;
  for (const auto& [name, field] : columns) {
    double k = Exponent(growth, field);
    all = all && k <= 1.1;
    line += std::string(line.empty() ? "" : ", ") + name + " " + Num(k, "%.2f");
  }
  std::printf("FIGURE 8   TELVO's fitted exponents (value ~ entries^k): %s (target each <= 1.1, %s)\n",
              line.c_str(), Verdict(all));
  bool under = true;
  for (const GrowthRow& g : growth)
    if (g.By.count("mc") && g.By.count("TELVO"))
      under = under && g.By.at("TELVO").PeakKb.Mid() <= g.By.at("mc").PeakKb.Mid();
  std::printf("FIGURE 8   TELVO's peak memory at every size <= mc's (target, %s)\n",
              Verdict(under && !peers.empty()));
}

}  // namespace

int main(int argc, char** argv) {
  Paths p;
  p.Telvo = Arg(argc, argv, "--telvo");
  p.Floor = Arg(argc, argv, "--floor");
  p.Nnn = Arg(argc, argv, "--nnn");
  p.Mc = Arg(argc, argv, "--mc");
  p.Mcedit = Arg(argc, argv, "--mcedit");
  p.Big = Arg(argc, argv, "--big");
  p.Small = Arg(argc, argv, "--small");
  p.Huge = Arg(argc, argv, "--huge");
  p.Giant = Arg(argc, argv, "--giant");
  p.Empty = Arg(argc, argv, "--empty");
  p.Growth = Arg(argc, argv, "--growth");
  int runs =
      std::max(1, std::atoi(Arg(argc, argv, "--runs").empty() ? "3" : Arg(argc, argv, "--runs").c_str()));
  if (!Executable(p.Telvo) || !Executable(p.Floor) || p.Big.empty() || p.Small.empty() || p.Huge.empty()) {
    std::fprintf(stderr,
                 "usage: term_bench --telvo PATH --floor PATH --big DIR --small DIR --huge DIR [--giant DIR] "
                 "[--growth DIR] [--nnn PATH] [--mc PATH --mcedit PATH --empty DIR] [--runs N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  p.Telvo = std::filesystem::absolute(p.Telvo);
  p.Floor = std::filesystem::absolute(p.Floor);
  p.Home = std::filesystem::temp_directory_path() / ("telvo-bench-home-" + std::to_string(getpid()));
  std::filesystem::create_directories(p.Home);
  if (!Executable(p.Nnn)) p.Nnn.clear();
  if (!Executable(p.Mc) || p.Empty.empty()) p.Mc.clear();
  const bool withMc = !p.Mc.empty(), withNnn = !p.Nnn.empty();
  if (!withMc) std::printf("note: mc is not installed (apt-get install mc): its figures are skipped\n");
  if (!withNnn) std::printf("note: nnn is not installed (apt-get install nnn): its figures are skipped\n");

  struct Mode {
    const char* Name;
    std::vector<std::string> Env;
  };
  const Mode modes[] = {{"256 colours", {}}, {"24-bit", {"COLORTERM=truecolor"}}};
  std::map<std::string, ModeFigures> figures;
  KeyFigures mcedit;
  const std::string only = Arg(argc, argv, "--only");
  auto chosen = [&](std::vector<Contender> all) {
    if (!only.empty())
      std::erase_if(all, [&](const Contender& c) {
        return ("," + only + ",").find("," + c.Name + ",") == std::string::npos;
      });
    return all;
  };
  for (const Mode& mode : modes) {
    ModeFigures& m = figures[mode.Name];
    const std::vector<Contender> all = chosen(Contenders(p, mode.Env));
    // The programs take turns, so that all see the same machine.
    for (int i = 0; i < runs; ++i)
      for (const Contender& c : all) m.Runs[c.Name].push_back(MeasureRun(c, p));
    for (const Contender& c : all)
      if (c.Moves) m.Keys[c.Name] = MeasureKeys(c, p);
    if (withMc && Executable(p.Mcedit)) mcedit = MeasureMcedit(p.Mcedit, p.Home);
  }

  std::vector<GrowthRow> growth;
  std::vector<std::string> peers;
  for (const Contender& c : chosen(Contenders(p, {})))
    if (c.Moves && c.Name != "TELVO") peers.push_back(c.Name);
  if (!p.Growth.empty()) {
    for (int size : {100, 1000, 10000, 16380, 100000, 1000000}) {
      std::string tree = p.Growth + "/" + std::to_string(size);
      if (!std::filesystem::exists(tree)) continue;
      GrowthRow row;
      row.Size = size;
      for (int i = 0; i < runs; ++i)
        for (const Contender& c : chosen(Contenders(p, {})))
          if (c.Moves) MeasureGrowth(c, tree, row);
      growth.push_back(row);
    }
  }
  std::filesystem::remove_all(p.Home);

  for (const Mode& mode : modes) {
    const ModeFigures& m = figures[mode.Name];
    PrintBurst(mode.Name, m, withMc);
    PrintKeys(mode.Name, m, mcedit);
    PrintFirstFrames(mode.Name, m, withNnn);
    PrintUsage(mode.Name, m, withMc && withNnn);
  }
  if (!growth.empty()) PrintGrowth(growth, runs, peers);
  return 0;
}
