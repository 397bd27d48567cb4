// The whole-program figures: TELVO (and mc, its peer, when installed) run in
// an 80x25 pseudo-terminal driven from here, as a user's terminal would be.
//
// The driver plays an xterm: it answers the device-attributes query (and the
// other queries xterm answers) unless told to leave them unanswered, sends
// cursor keys in the form the program's DECCKM mode asks for, and counts and
// times every byte the program writes. A screen has "settled" when nothing
// has arrived for a while; the time of its last byte is what counts.
//
//   term_bench --telvo PATH --dir DIR [--mc PATH --empty DIR] [--runs N]
//
// Prints one line per figure (3, 4, 6, 7 of make bench), each with mc's
// figure and the ratio, or a note when mc is not there.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Program {
  std::string Name;               // "TELVO" or "mc"
  std::vector<std::string> Argv;  // what to run
  std::string Cwd;                // where it starts
  std::vector<std::string> Env;   // NAME=value added to a plain environment
  bool OpensEditorWithTab = false;
};

// One run of a program in a fresh pseudo-terminal.
class Session {
 public:
  Session(const Program& p, bool answer) : answer_(answer) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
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
    Scan(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
  }

  // Waits until nothing has arrived for quietMs; answers the time of the last byte.
  Clock::time_point Settle(int quietMs, int maxMs = 30000) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    Clock::time_point seen = Clock::now();
    std::size_t before = bytes_;
    for (;;) {
      if (!Pump(10)) break;
      if (bytes_ != before) {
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
    if (seen("\x1b[?1h")) appCursor_ = true;
    if (seen("\x1b[?1l")) appCursor_ = false;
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
};

std::string Down(const Session& s) { return s.AppCursor() ? "\x1bOB" : "\x1b[B"; }
std::string End(const Session& s) { return s.AppCursor() ? "\x1bOF" : "\x1b[F"; }
constexpr const char* PgDn = "\x1b[6~";

constexpr int kStartQuietMs = 400;
constexpr int kKeyQuietMs = 120;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
  double StartAnswered = 0, StartUnanswered = 0;  // ms
  double BurstMs = 0, BurstBytes = 0;
  double PeakKb = 0;
  double FirstFrame = 0, DownInside = 0, DownScroll = 0, PageDown = 0, EndKey = 0, EditorChar = 0;
};

// Bytes one key makes the program write.
double KeyBytes(Session& s, const std::string& key) {
  std::size_t before = s.Bytes();
  s.Send(key);
  s.Settle(kKeyQuietMs);
  return static_cast<double>(s.Bytes() - before);
}

Figures Measure(const Program& p, int runs) {
  Figures f;
  std::vector<double> answered, unanswered, burstMs, burstBytes, peak;
  for (int i = 0; i < runs; ++i) {
    for (bool answer : {true, false}) {
      Session s(p, answer);
      double t = Ms(s.Settle(kStartQuietMs) - s.Start());
      (answer ? answered : unanswered).push_back(t);
      if (!answer) continue;
      // The burst follows the answered start-up, in the same session.
      std::string keys;
      for (int k = 0; k < 10000; ++k) keys += Down(s);
      std::size_t before = s.Bytes();
      Clock::time_point sent = Clock::now();
      s.Send(keys);
      Clock::time_point last = s.Settle(600, 120000);
      burstMs.push_back(Ms(last - sent));
      burstBytes.push_back(static_cast<double>(s.Bytes() - before));
      peak.push_back(static_cast<double>(s.Finish()));
    }
  }
  f.StartAnswered = Median(answered);
  f.StartUnanswered = Median(unanswered);
  f.BurstMs = Median(burstMs);
  f.BurstBytes = Median(burstBytes);
  f.PeakKb = Median(peak);

  // Single keys; their bytes do not vary from run to run.
  Session s(p, true);
  s.Settle(kStartQuietMs);
  f.FirstFrame = static_cast<double>(s.Bytes());
  std::vector<double> downs;
  for (int k = 0; k < 30; ++k) downs.push_back(KeyBytes(s, Down(s)));
  // The first ten stay inside either program's window; further on every
  // Down of TELVO scrolls, and mc's scrolling ones are the largest.
  f.DownScroll = *std::max_element(downs.begin(), downs.end());
  f.DownInside = Median(std::vector<double>(downs.begin(), downs.begin() + 10));
  f.PageDown = KeyBytes(s, PgDn);
  f.EndKey = KeyBytes(s, End(s));
  if (p.OpensEditorWithTab) KeyBytes(s, "\t");
  f.EditorChar = KeyBytes(s, "a");
  return f;
}

std::string Ratio(double ours, double peer) {
  if (peer <= 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", ours / peer);
  return buf;
}

std::string Num(double v, const char* format = "%.0f") {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string telvo, dir, mc, empty;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--telvo") telvo = argv[i + 1];
    if (a == "--dir") dir = argv[i + 1];
    if (a == "--mc") mc = argv[i + 1];
    if (a == "--empty") empty = argv[i + 1];
    if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!Executable(telvo) || dir.empty()) {
    std::fprintf(stderr, "usage: term_bench --telvo PATH --dir DIR [--mc PATH --empty DIR] [--runs N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  std::string home =
      std::filesystem::temp_directory_path() / ("telvo-bench-home-" + std::to_string(getpid()));

  // The directory is a drive's root, so that its 16,380 entries are all
  // there are (a sub-directory would list ".." too).
  Program ours{
      "TELVO", {std::filesystem::absolute(telvo)}, dir, {"HOME=" + home, "TELVO_DRIVES=D=" + dir}, true};
  Figures t = Measure(ours, runs);
  std::optional<Figures> m;
  if (Executable(mc) && !empty.empty()) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    Program peer{"mc", {mc, "-u", "-X", "-d", dir, empty}, dir, {"HOME=" + home}, false};
    m = Measure(peer, runs);
  }
  std::filesystem::remove_all(home);

  const char* note = "mc not installed: peer figures skipped";
  auto peer = [&](double Figures::*field, const char* format = "%.0f") {
    return m ? Num((*m).*field, format) : std::string("-");
  };
  auto ratio = [&](double Figures::*field) { return m ? Ratio(t.*field, (*m).*field) : std::string("-"); };

  std::printf(
      "FIGURE 3 key burst, 10,000 Down at once: settled after %s ms (mc %s ms, ratio %s, target <= 0.25); "
      "%s bytes (mc %s, ratio %s, target <= 1)%s%s\n",
      Num(t.BurstMs).c_str(), peer(&Figures::BurstMs).c_str(), ratio(&Figures::BurstMs).c_str(),
      Num(t.BurstBytes).c_str(), peer(&Figures::BurstBytes).c_str(), ratio(&Figures::BurstBytes).c_str(),
      m ? "" : "; ", m ? "" : note);
  std::printf(
      "FIGURE 4 terminal bytes (TELVO/mc, target each <= 1; Down <= 1/10 frame): first frame %s/%s (%s); "
      "Down %s/%s (%s, %s of a frame); Down that scrolls %s/%s (%s); PgDn %s/%s (%s); End %s/%s (%s); "
      "editor character %s/%s (%s)%s%s\n",
      Num(t.FirstFrame).c_str(), peer(&Figures::FirstFrame).c_str(), ratio(&Figures::FirstFrame).c_str(),
      Num(t.DownInside).c_str(), peer(&Figures::DownInside).c_str(), ratio(&Figures::DownInside).c_str(),
      Num(t.FirstFrame > 0 ? t.DownInside / t.FirstFrame : 0, "%.3f").c_str(), Num(t.DownScroll).c_str(),
      peer(&Figures::DownScroll).c_str(), ratio(&Figures::DownScroll).c_str(), Num(t.PageDown).c_str(),
      peer(&Figures::PageDown).c_str(), ratio(&Figures::PageDown).c_str(), Num(t.EndKey).c_str(),
      peer(&Figures::EndKey).c_str(), ratio(&Figures::EndKey).c_str(), Num(t.EditorChar).c_str(),
      peer(&Figures::EditorChar).c_str(), ratio(&Figures::EditorChar).c_str(), m ? "" : "; ", m ? "" : note);
  std::printf(
      "FIGURE 6 start-up to the last byte of the first frame: %s ms answered, %s ms unanswered "
      "(mc %s / %s ms; ratios %s, %s; target <= 1)%s%s\n",
      Num(t.StartAnswered, "%.1f").c_str(), Num(t.StartUnanswered, "%.1f").c_str(),
      peer(&Figures::StartAnswered, "%.1f").c_str(), peer(&Figures::StartUnanswered, "%.1f").c_str(),
      m ? Ratio(t.StartAnswered, m->StartAnswered).c_str() : "-",
      m ? Ratio(t.StartUnanswered, m->StartUnanswered).c_str() : "-", m ? "" : "; ", m ? "" : note);
  std::printf("FIGURE 7 peak resident memory: %s kB (mc %s kB, ratio %s, target <= 1)%s%s\n",
              Num(t.PeakKb).c_str(), peer(&Figures::PeakKb).c_str(), ratio(&Figures::PeakKb).c_str(),
              m ? "" : "; ", m ? "" : note);
  return 0;
}
