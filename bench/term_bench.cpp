// The whole-program figures: TELVO and its peer, mc, each run in an 80x25
// pseudo-terminal driven from here as a user's terminal would be, the two
// programs taking turns run by run, in 256 colours and in 24-bit colour.
//
// The driver plays an xterm: it answers the start-up queries (device
// attributes, mode 2026 unknown, cursor position) unless told to leave them
// unanswered, sends cursor keys in the form the program's DECCKM mode asks
// for, and counts and times every byte the program writes, which a libvterm
// screen beside it also shows. A screen has "settled" when nothing has
// arrived for a while; the time of its last byte is what counts.
//
//   term_bench --telvo PATH --big DIR --small DIR --huge DIR --growth DIR
//              [--mc PATH --mcedit PATH --empty DIR] [--runs N]
//
// --big: 16,380 files; --small: 1,000; --huge: 100,000; --growth: the
// trees of the growth table, growth/N for each size N (N entries: N - 1
// files and the sub-directory SUB). Prints one FIGURE line per figure, each
// with its target and whether it is met.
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
  std::string Name;               // "TELVO", "mc", "mcedit"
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
};

std::string ColourSgr(const VTermColor& c, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c))
    return background ? "49" : "39";
  if (VTERM_COLOR_IS_INDEXED(&c))
    return std::string(background ? "48;5;" : "38;5;") + std::to_string(c.indexed.idx);
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(c.rgb.red) + ";" +
         std::to_string(c.rgb.green) + ";" + std::to_string(c.rgb.blue);
}

// The fewest bytes that bring a terminal from `a` to `b`, as a frame can:
// each run of changed cells reached by one move (CHA on the same row, else
// CUP; none where the cursor already stands), the SGR parts that change
// (all of them, after a reset, at the first), the glyphs, and the cursor put
// where `b` has it (shown or hidden as `b` has it).
std::size_t FloorBytes(const Snapshot& a, const Snapshot& b) {
  std::size_t bytes = 0;
  int atRow = a.CursorRow, atColumn = a.CursorColumn;
  std::optional<ShownCell> pen;
  auto digits = [](int n) { return std::to_string(n).size(); };
  for (int r = 0; r < ScreenRowCount; ++r) {
    for (int c = 0; c < ScreenColumnCount; ++c) {
      const ShownCell& want = b.Cells[static_cast<std::size_t>(r * ScreenColumnCount + c)];
      if (want == a.Cells[static_cast<std::size_t>(r * ScreenColumnCount + c)]) continue;
      if (atRow != r) {
        bytes += 4 + digits(r + 1) + digits(c + 1);
      } else if (atColumn != c) {
        bytes += 3 + digits(c + 1);
      }
      if (!pen) {
        bytes += 5 + want.Fg.size() + 1 + want.Bg.size() + (want.Blink ? 2 : 0);
      } else {
        std::size_t parts = 0, n = 0;
        if (want.Fg != pen->Fg) parts += want.Fg.size() + 1, ++n;
        if (want.Bg != pen->Bg) parts += want.Bg.size() + 1, ++n;
        if (want.Blink != pen->Blink) parts += (want.Blink ? 2 : 3), ++n;
        if (n > 0) bytes += 2 + parts;  // CSI, the parts with one ';' too many, 'm'
      }
      pen = want;
      bytes += want.Glyph.size();
      atRow = r;
      atColumn = c + 1;
    }
  }
  if (b.CursorVisible && (atRow != b.CursorRow || atColumn != b.CursorColumn))
    bytes += 4 + digits(b.CursorRow + 1) + digits(b.CursorColumn + 1);
  if (b.CursorVisible != a.CursorVisible) bytes += 6;
  return bytes;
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
    if (pid_ == 0) {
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

  // Ends the program; answers its peak resident memory in kilobytes.
  long Finish() {
    kill(pid_, SIGTERM);
    int status = 0;
    rusage ru{};
    for (int i = 0; i < 300; ++i) {
      Pump(10);
      if (wait4(pid_, &status, WNOHANG, &ru) == pid_) {
        pid_ = -1;
        return ru.ru_maxrss;
      }
    }
    kill(pid_, SIGKILL);
    wait4(pid_, &status, 0, &ru);
    pid_ = -1;
    return ru.ru_maxrss;
  }

  Snapshot Shot() const {
    Snapshot s;
    s.Cells.reserve(ScreenRowCount * ScreenColumnCount);
    for (int r = 0; r < ScreenRowCount; ++r) {
      for (int c = 0; c < ScreenColumnCount; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        ShownCell shown;
        char utf8[8];
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) {
          uint32_t cp = cell.chars[i];
          int len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
          if (len == 1) {
            utf8[0] = static_cast<char>(cp);
          } else {
            for (int k = len - 1; k > 0; --k, cp >>= 6) utf8[k] = static_cast<char>(0x80 | (cp & 0x3F));
            utf8[0] = static_cast<char>((len == 2 ? 0xC0 : len == 3 ? 0xE0 : 0xF0) | cp);
          }
          shown.Glyph.append(utf8, static_cast<std::size_t>(len));
        }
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
constexpr const char* PgDn = "\x1b[6~";
constexpr const char* Tab = "\t";
constexpr const char* Esc = "\x1b";
constexpr const char* F2 = "\x1bOQ";
constexpr const char* Backspace = "\x7f";

constexpr int StartQuietMs = 400;
constexpr int KeyQuietMs = 120;
// Fewer bytes than any first frame of either program (the start-up queries
// come before it).
constexpr std::size_t FrameBytes = 1000;

// The time from the start to the last byte of the first frame.
double StartUpMs(Session& s) { return Ms(s.Settle(StartQuietMs, 60000, FrameBytes) - s.Start()); }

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
  std::string Text(const char* format = "%.1f") const {
    if (Values.empty()) return "-";
    auto [lo, hi] = std::minmax_element(Values.begin(), Values.end());
    char buf[96];
    char f[48];
    std::snprintf(f, sizeof f, "%s [%s-%s]", format, format, format);
    std::snprintf(buf, sizeof buf, f, Mid(), *lo, *hi);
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
double KeyMs(Session& s, const std::string& key, int quietMs = KeyQuietMs) {
  Clock::time_point sent = Clock::now();
  std::size_t before = s.Bytes();
  s.Send(key);
  Clock::time_point last = s.Settle(quietMs, 60000, before + 1);
  return s.Bytes() == before ? 0 : Ms(last - sent);
}

// What one run of a program gives in one colour mode.
struct RunFigures {
  double StartAnswered = 0, StartSilent = 0, StartSilentSmall = 0, FirstFrameHuge = 0;
  double BurstMs = 0, BurstBytes = 0, PeakKb = 0;
};

struct Figures {
  Runs StartAnswered, StartSilent, StartSilentSmall, FirstFrameHuge, BurstMs, BurstBytes, PeakKb;
  double FirstFrame = 0, DownInside = 0, DownScroll = 0, PageDown = 0, EndKey = 0;
  double EditorChar = 0, EditorFloor = 0;
  void Add(const RunFigures& r) {
    StartAnswered.Add(r.StartAnswered);
    StartSilent.Add(r.StartSilent);
    StartSilentSmall.Add(r.StartSilentSmall);
    FirstFrameHuge.Add(r.FirstFrameHuge);
    BurstMs.Add(r.BurstMs);
    BurstBytes.Add(r.BurstBytes);
    PeakKb.Add(r.PeakKb);
  }
};

struct Trees {
  std::string Big, Small, Huge, Empty, Growth;
};

// A program as run on a tree: TELVO with the tree as the root of drive D
// (so that it lists exactly the tree's entries), mc with the tree in its
// left panel.
using Runner = std::function<Program(const std::string& dir, const std::string& cwd)>;

RunFigures MeasureRun(const Runner& run, const Trees& trees, bool isTelvo) {
  RunFigures f;
  {
    Session s(run(trees.Big, trees.Big), true);
    f.StartAnswered = StartUpMs(s);
    std::string keys;
    for (int k = 0; k < 10000; ++k) keys += Down(s);
    std::size_t before = s.Bytes();
    Clock::time_point sent = Clock::now();
    s.Send(keys);
    Clock::time_point last = s.Settle(600, 120000);
    f.BurstMs = Ms(last - sent);
    f.BurstBytes = static_cast<double>(s.Bytes() - before);
    if (isTelvo) {
      // One description changed and saved: the peak is the save's.
      KeyBytes(s, Tab);
      KeyBytes(s, "x");
      KeyBytes(s, Esc, 200);
      KeyBytes(s, F2, 400);
    }
    f.PeakKb = static_cast<double>(s.Finish());
  }
  {
    Session s(run(trees.Big, trees.Big), false);
    f.StartSilent = StartUpMs(s);
  }
  {
    Session s(run(trees.Small, trees.Small), false);
    f.StartSilentSmall = StartUpMs(s);
  }
  {
    Session s(run(trees.Huge, trees.Huge), true);
    f.FirstFrameHuge = StartUpMs(s);
  }
  return f;
}

// The bytes of single keys; they do not vary from run to run.
void MeasureKeys(const Runner& run, const Trees& trees, bool isTelvo, Figures& f) {
  Session s(run(trees.Big, trees.Big), true);
  StartUpMs(s);
  f.FirstFrame = static_cast<double>(s.Bytes());
  std::vector<double> downs;
  for (int k = 0; k < 30; ++k) downs.push_back(KeyBytes(s, Down(s)));
  // The first ten stay inside either program's window; further on every
  // Down of TELVO scrolls, and mc's scrolling ones are the largest.
  f.DownScroll = *std::max_element(downs.begin(), downs.end());
  f.DownInside = Median(std::vector<double>(downs.begin(), downs.begin() + 10));
  f.PageDown = KeyBytes(s, PgDn);
  f.EndKey = KeyBytes(s, End(s));
  if (isTelvo) {
    // A character typed at the end of the description's line.
    KeyBytes(s, Tab);
    KeyBytes(s, End(s));
  }
  Snapshot before = s.Shot();
  f.EditorChar = KeyBytes(s, "a");
  f.EditorFloor = static_cast<double>(FloorBytes(before, s.Shot()));
}

// mcedit appending a character to a line of a small file.
void MeasureMcedit(const std::string& mcedit, const std::string& home, Figures& f) {
  std::string dir = home + "/edit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/note.txt") << "A line of text to append to\n";
  Session s(Program{"mcedit", {mcedit, "-X", "note.txt"}, dir, {"HOME=" + home}}, true);
  StartUpMs(s);
  KeyBytes(s, End(s));
  Snapshot before = s.Shot();
  f.EditorChar = KeyBytes(s, "a");
  f.EditorFloor = static_cast<double>(FloorBytes(before, s.Shot()));
}

// ---- The growth table --------------------------------------------------

struct GrowthRow {
  int Size = 0;
  Runs FirstFrame, Leave, Letter, Save, PeakKb;
};

// First frame, a search typed letter by letter, one description saved, the
// peak after it; then, in a second session started in SUB, the way back up.
void MeasureGrowth(const std::string& telvo, const std::string& home, const std::string& tree,
                   GrowthRow& row) {
  auto program = [&](const std::string& cwd) {
    return Program{"TELVO", {telvo}, cwd, {"HOME=" + home, "TELVO_DRIVES=D=" + tree}};
  };
  {
    Session s(program(tree), true);
    row.FirstFrame.Add(StartUpMs(s));
    // Past the list's limit a notice comes first.
    if (row.Size > 16380) KeyBytes(s, "\r", 200);
    std::vector<double> letters;
    for (const char* name : {"f0000003", "f0000042", "f0000077"}) {
      for (const char* c = name; *c; ++c) letters.push_back(KeyMs(s, std::string(1, *c)));
      KeyBytes(s, Home(s));  // which ends the search
    }
    row.Letter.Add(Median(letters));
    KeyBytes(s, Tab);
    KeyBytes(s, "x");
    KeyBytes(s, Esc, 200);
    row.Save.Add(KeyMs(s, F2, 400));
    row.PeakKb.Add(static_cast<double>(s.Finish()));
  }
  {
    Session s(program(tree + "/SUB"), true);
    StartUpMs(s);
    row.Leave.Add(KeyMs(s, Backspace, StartQuietMs));
  }
}

// The exponent k of value = c * size^k, by least squares on the logarithms.
double Exponent(const std::vector<GrowthRow>& rows, Runs GrowthRow::*field) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const GrowthRow& r : rows) {
    double y = (r.*field).Mid();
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

}  // namespace

int main(int argc, char** argv) {
  std::string telvo = Arg(argc, argv, "--telvo"), mc = Arg(argc, argv, "--mc"),
              mcedit = Arg(argc, argv, "--mcedit");
  Trees trees{Arg(argc, argv, "--big"), Arg(argc, argv, "--small"), Arg(argc, argv, "--huge"),
              Arg(argc, argv, "--empty"), Arg(argc, argv, "--growth")};
  int runs =
      std::max(1, std::atoi(Arg(argc, argv, "--runs").empty() ? "3" : Arg(argc, argv, "--runs").c_str()));
  if (!Executable(telvo) || trees.Big.empty() || trees.Small.empty() || trees.Huge.empty()) {
    std::fprintf(stderr,
                 "usage: term_bench --telvo PATH --big DIR --small DIR --huge DIR [--growth DIR] "
                 "[--mc PATH --mcedit PATH --empty DIR] [--runs N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const std::string home =
      std::filesystem::temp_directory_path() / ("telvo-bench-home-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  const bool withMc = Executable(mc) && !trees.Empty.empty();

  struct Mode {
    const char* Name;
    std::vector<std::string> Env;
  };
  const Mode modes[] = {{"256 colours", {}}, {"24-bit", {"COLORTERM=truecolor"}}};
  std::map<std::string, Figures> telvoFigures, mcFigures, mceditFigures;
  for (const Mode& mode : modes) {
    Runner ours = [&](const std::string& dir, const std::string& cwd) {
      Program p{"TELVO", {std::filesystem::absolute(telvo)}, cwd, {"HOME=" + home, "TELVO_DRIVES=D=" + dir}};
      p.Env.insert(p.Env.end(), mode.Env.begin(), mode.Env.end());
      return p;
    };
    Runner peer = [&](const std::string& dir, const std::string& cwd) {
      Program p{"mc", {mc, "-u", "-X", "-d", dir, trees.Empty}, cwd, {"HOME=" + home}};
      p.Env.insert(p.Env.end(), mode.Env.begin(), mode.Env.end());
      return p;
    };
    Figures& t = telvoFigures[mode.Name];
    Figures& m = mcFigures[mode.Name];
    // The programs take turns, so that both see the same machine.
    for (int i = 0; i < runs; ++i) {
      t.Add(MeasureRun(ours, trees, true));
      if (withMc) m.Add(MeasureRun(peer, trees, false));
    }
    MeasureKeys(ours, trees, true, t);
    if (withMc) MeasureKeys(peer, trees, false, m);
    if (withMc && Executable(mcedit)) MeasureMcedit(mcedit, home, mceditFigures[mode.Name]);
  }

  std::vector<GrowthRow> growth;
  if (!trees.Growth.empty()) {
    for (int size : {100, 1000, 10000, 16380, 100000}) {
      std::string tree = trees.Growth + "/" + std::to_string(size);
      if (!std::filesystem::exists(tree)) continue;
      GrowthRow row;
      row.Size = size;
      for (int i = 0; i < runs; ++i) MeasureGrowth(std::filesystem::absolute(telvo), home, tree, row);
      growth.push_back(row);
    }
  }
  std::filesystem::remove_all(home);

  const char* note = withMc ? "" : " (mc not installed: its figures are skipped)";
  auto ratio = [](double ours, double peer) { return peer > 0 ? ours / peer : 0.0; };
  for (const Mode& mode : modes) {
    const Figures& t = telvoFigures[mode.Name];
    const Figures& m = mcFigures[mode.Name];
    const Figures& e = mceditFigures[mode.Name];
    const char* name = mode.Name;
    double r;
    r = ratio(t.BurstMs.Mid(), m.BurstMs.Mid());
    std::printf(
        "FIGURE 3 %s: 10,000 Down at once settle after %s ms, mc %s ms: %.2f (target <= 0.25, %s)%s\n", name,
        t.BurstMs.Text("%.0f").c_str(), m.BurstMs.Text("%.0f").c_str(), r, Verdict(withMc && r <= 0.25),
        note);
    r = ratio(t.BurstBytes.Mid(), m.BurstBytes.Mid());
    std::printf("FIGURE 3 %s: their bytes %s, mc %s: %.3f (target <= 1, %s)\n", name,
                Num(t.BurstBytes.Mid()).c_str(), Num(m.BurstBytes.Mid()).c_str(), r,
                Verdict(withMc && r <= 1));
    std::printf(
        "FIGURE 4 %s: bytes TELVO/mc: first frame %s/%s, Down %s/%s (%.3f of a frame), PgDn %s/%s, End "
        "%s/%s\n",
        name, Num(t.FirstFrame).c_str(), Num(m.FirstFrame).c_str(), Num(t.DownInside).c_str(),
        Num(m.DownInside).c_str(), t.FirstFrame > 0 ? t.DownInside / t.FirstFrame : 0.0,
        Num(t.PageDown).c_str(), Num(m.PageDown).c_str(), Num(t.EndKey).c_str(), Num(m.EndKey).c_str());
    r = ratio(t.DownScroll, m.DownScroll);
    std::printf("FIGURE 4 %s: a Down that scrolls the list %s bytes, mc %s: %.2f (target <= 0.5, %s)\n", name,
                Num(t.DownScroll).c_str(), Num(m.DownScroll).c_str(), r, Verdict(withMc && r <= 0.5));
    r = ratio(t.EditorChar, t.EditorFloor);
    std::printf(
        "FIGURE 4 %s: a character typed at the end of an editor line %s bytes, floor %s: %.2f (target <= "
        "1.1, %s); "
        "peers: mc's command line %s, mcedit %s (floor %s)\n",
        name, Num(t.EditorChar).c_str(), Num(t.EditorFloor).c_str(), r, Verdict(r > 0 && r <= 1.1),
        Num(m.EditorChar).c_str(), Num(e.EditorChar).c_str(), Num(e.EditorFloor).c_str());
    r = ratio(t.StartAnswered.Mid(), m.StartAnswered.Mid());
    std::printf("FIGURE 6 %s: start-up, 16,380 files, answered %s ms, mc %s ms: %.2f (target <= 1, %s)\n",
                name, t.StartAnswered.Text().c_str(), m.StartAnswered.Text().c_str(), r,
                Verdict(withMc && r <= 1));
    r = ratio(t.StartSilent.Mid(), m.StartSilent.Mid());
    std::printf(
        "FIGURE 6 %s: start-up, 16,380 files, terminal silent %s ms, mc %s ms: %.2f (target <= 1, %s)\n",
        name, t.StartSilent.Text().c_str(), m.StartSilent.Text().c_str(), r, Verdict(withMc && r <= 1));
    r = ratio(t.StartSilentSmall.Mid(), m.StartSilentSmall.Mid());
    std::printf(
        "FIGURE 6 %s: start-up, 1,000 files, terminal silent %s ms, mc %s ms: %.2f (target <= 0.6, %s)\n",
        name, t.StartSilentSmall.Text().c_str(), m.StartSilentSmall.Text().c_str(), r,
        Verdict(withMc && r <= 0.6));
    r = ratio(t.FirstFrameHuge.Mid(), m.FirstFrameHuge.Mid());
    std::printf(
        "FIGURE 6 %s: first frame, 100,000 files (16,380 listed) %s ms, mc %s ms: %.2f (target <= 0.35, "
        "%s)\n",
        name, t.FirstFrameHuge.Text("%.0f").c_str(), m.FirstFrameHuge.Text("%.0f").c_str(), r,
        Verdict(withMc && r <= 0.35));
    r = ratio(t.PeakKb.Mid(), m.PeakKb.Mid());
    std::printf("FIGURE 7 %s: peak resident memory after a save %s kB, mc %s kB: %.2f (target <= 1, %s)\n",
                name, t.PeakKb.Text("%.0f").c_str(), m.PeakKb.Text("%.0f").c_str(), r,
                Verdict(withMc && r <= 1));
  }
  if (!growth.empty()) {
    std::printf("FIGURE 8 growth (256 colours; medians of %d runs):\n", runs);
    std::printf("FIGURE 8   %7s | %15s | %18s | %18s | %12s | %10s\n", "entries", "first frame ms",
                "leave SUB ms", "search letter ms", "save ms", "peak kB");
    for (const GrowthRow& g : growth)
      std::printf("FIGURE 8   %7d | %15.1f | %18.1f | %18.2f | %12.1f | %10.0f\n", g.Size, g.FirstFrame.Mid(),
                  g.Leave.Mid(), g.Letter.Mid(), g.Save.Mid(), g.PeakKb.Mid());
    struct Column {
      const char* Name;
      Runs GrowthRow::*Field;
    };
    const Column columns[] = {{"first frame", &GrowthRow::FirstFrame},
                              {"leave SUB", &GrowthRow::Leave},
                              {"search letter", &GrowthRow::Letter},
                              {"save", &GrowthRow::Save},
                              {"peak memory", &GrowthRow::PeakKb}};
    std::string line;
    bool all = true;
    for (const Column& c : columns) {
      double k = Exponent(growth, c.Field);
      all = all && k <= 1.1;
      line += std::string(line.empty() ? "" : ", ") + c.Name + " " + Num(k, "%.2f");
    }
    std::printf(
        "FIGURE 8   fitted exponents (value ~ entries^k): %s (target each <= 1.1, no faster than linear, "
        "%s)\n",
        line.c_str(), Verdict(all));
  }
  return 0;
}
