// The mouse in a real xterm under Xvfb, clicked by xdotool: what xterm sends
// for a click, a double click, the wheel and Shift+click reaches the key
// loop as TELVO's own cells (the terminal fixture logs each key and mouse
// event), and after the end xterm sends no mouse report to the shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

using testing::ShellQuote;

bool Installed(const char* program) {
  return CommandOutput(std::string("command -v ") + program + " 2>/dev/null").find('/') != std::string::npos;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DefaultWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class XtermSession {
 public:
  XtermSession() {
    display_ = ":" + std::to_string(200 + ::getpid() % 700);
    CommandOutput("Xvfb " + display_ + " -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 & echo $! > " +
                  ShellQuote(dir_.Host("xvfb.pid")));
    const std::string log = dir_.Host("keys"), after = dir_.Host("after");
    const std::string inside = "TELVO_FIXTURE_KEY_LOG=" + ShellQuote(log) + " " +
                               ShellQuote(FixtureBinary()) + "; cat -v > " + ShellQuote(after);
    // Xvfb takes its display a moment after it starts: xterm tries until it can.
    CommandOutput("cd " + ShellQuote(dir_.Path()) + " && for i in $(seq 100); do DISPLAY=" + display_ +
                  " xterm -geometry 80x25+0+0 -fn fixed -e sh -c " + ShellQuote(inside) +
                  " >/dev/null 2>&1 & sleep 0.2; kill -0 $! 2>/dev/null && break; done");
    window_ = Trim(X("xdotool search --sync --class xterm | head -1"));
    std::istringstream geometry(X("xdotool getwindowgeometry --shell " + window_));
    for (std::string line; std::getline(geometry, line);) {
      if (line.starts_with("WIDTH=")) cellWidth_ = (std::stoi(line.substr(6)) - 4) / 80;
      if (line.starts_with("HEIGHT=")) cellHeight_ = (std::stoi(line.substr(7)) - 4) / 25;
    }
  }
  ~XtermSession() { CommandOutput("kill $(cat " + ShellQuote(dir_.Host("xvfb.pid")) + ") 2>/dev/null"); }
  bool Ready() const { return !window_.empty() && cellWidth_ > 0 && cellHeight_ > 0; }
  std::string X(const std::string& command) { return CommandOutput("DISPLAY=" + display_ + " " + command); }
  // xdotool with the pointer at TELVO's cell (column, row), 1-based.
  void At(int column, int row, const std::string& actions) {
    X("xdotool mousemove " + std::to_string(2 + (column - 1) * cellWidth_ + cellWidth_ / 2) + " " +
      std::to_string(2 + (row - 1) * cellHeight_ + cellHeight_ / 2) + " " + actions);
  }
  std::string Log() { return ReadAll(dir_.Host("keys")); }
  bool Logged(const std::string& text) {
    return WaitUntil([&] { return Log().find(text) != std::string::npos; });
  }
  std::string After() { return ReadAll(dir_.Host("after")); }

 private:
  static std::string Trim(std::string s) { return s.erase(s.find_last_not_of(" \n") + 1); }
  testing::TempDir dir_{"XT"};
  std::string display_, window_;
  int cellWidth_ = 0, cellHeight_ = 0;
};

TEST(XtermEndToEnd, ClicksTheWheelAndShiftClickInARealXterm) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"})
    if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
  XtermSession x;
  ASSERT_TRUE(x.Ready()) << "no xterm window";
  // A key that comes back means the fixture reads keys, its modes set.
  x.X("xdotool type x");
  ASSERT_TRUE(x.Logged("0078\n")) << x.Log();
  x.At(5, 3, "click 1");
  EXPECT_TRUE(x.Logged("FF00 MOUSE 0 5,3 #2")) << x.Log();
  x.At(40, 12, "click 5");
  EXPECT_TRUE(x.Logged("FF00 MOUSE 4 40,12 #3")) << x.Log();
  x.At(60, 20, "click --repeat 2 --delay 60 1");
  EXPECT_TRUE(x.Logged("FF00 MOUSE 0 60,20 double #5")) << x.Log();
  // Shift+click is xterm's own selection: no report.
  x.At(10, 10, "keydown shift click 1 keyup shift");
  x.X("xdotool type y");
  ASSERT_TRUE(x.Logged("0079\n")) << x.Log();
  EXPECT_EQ(x.Log().find("10,10"), std::string::npos) << x.Log();
  // Alt+X ends it; then a click and the wheel on the normal screen send nothing.
  x.X("xdotool key alt+x");
  ASSERT_TRUE(x.Logged("2D00\n")) << x.Log();
  x.At(5, 3, "click 1 click 4 click 5");
  x.X("xdotool type z");
  x.X("xdotool key Return ctrl+d");
  ASSERT_TRUE(WaitUntil([&] { return x.After().find('\n') != std::string::npos; })) << x.After();
  EXPECT_EQ(x.After().find('^'), std::string::npos) << x.After();
}

}  // namespace
}  // namespace telvo::e2e
