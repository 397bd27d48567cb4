// TELVO inside GNU screen without its altscreen setting (the default), where
// the terminal has no alternate screen: TELVO draws on the normal screen, and
// at its end the closing screen must cover all of it. screen runs in the
// pseudo-terminal and is read through libvterm as its outer terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

using testing::ShellQuote;
using testing::TempDir;

// GNU screen in the pseudo-terminal, running TELVO in dir with the given
// screenrc lines; the server ends with the object. screen runs in the
// pseudo-terminal and sets TERM inside itself from the outer terminal's.
class GnuScreen {
 public:
  GnuScreen(const TempDir& dir, const std::string& rc, const std::vector<std::string>& env = {}) {
    const std::string conf = dir.Path() + "/screenrc";
    sockets_ = dir.Path() + "/sockets";
    std::ofstream(conf) << "startup_message off\n" << rc;
    const std::string name = "telvo-e2e-" + std::to_string(::getpid());
    PtyOptions o;
    o.Program = "/bin/sh";
    o.Args = {"-c", "mkdir -m 700 sockets && exec screen -U -S " + name + " -c " + ShellQuote(conf) +
                        " sh -c " + ShellQuote(ShellQuote(TelvoBinary()) + "; sleep 30")};
    o.Cwd = dir.Path();
    o.Rows = 40;  // TELVO's 25 rows centred, with room above and below
    // Named from the directory screen runs in: a socket's path may be only
    // about 100 bytes long, and TMPDIR's may be longer.
    o.Env = {"SCREENDIR=sockets", "LANG=C.UTF-8"};
    o.Env.insert(o.Env.end(), env.begin(), env.end());
    terminal_ = std::make_unique<PtyTerminal>(o);
  }
  // screen -X quit does nothing for an ordinary user's command that has no
  // terminal, so the server goes by its pid, which names its socket.
  ~GnuScreen() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sockets_, ec))
      if (pid_t pid = std::atoi(e.path().filename().c_str()); pid > 0) ::kill(pid, SIGTERM);
  }
  PtyTerminal& Terminal() { return *terminal_; }

 private:
  std::string sockets_;
  std::unique_ptr<PtyTerminal> terminal_;
};

bool HaveScreen() { return std::system("command -v screen >/dev/null 2>&1") == 0; }

TEST(GnuScreenEndToEnd, WithoutAltscreenTheClosingScreenCoversTelvosOwn) {
  if (!HaveScreen()) GTEST_SKIP() << "GNU screen is not installed";
  TempDir dir;
  GnuScreen screen(dir, "altscreen off\n");
  PtyTerminal& t = screen.Terminal();
  ASSERT_TRUE(t.WaitForText("Filename")) << t.Screen().AllText();
  t.Send("\x1b");  // Esc: TELVO ends
  ASSERT_TRUE(t.WaitForText("Thanks")) << t.Screen().AllText();
  // The image from the top-left corner, nothing of TELVO's screen around it.
  EXPECT_TRUE(t.WaitUntil([&] {
    std::string s = t.Screen().AllText();
    return t.Screen().Text(4).find("Thanks") != std::string::npos &&
           s.find("Filename") == std::string::npos && s.find("Description") == std::string::npos &&
           s.find("Total") == std::string::npos;
  })) << t.Screen().AllText();
}

// The terminal screen runs in says COLORTERM=truecolor (as xfce4-terminal,
// GNOME Terminal, konsole, kitty and others do) and screen passes it on, but
// drops 24-bit colours: TELVO's screen must still show its colours there, as
// 16 or 256 of them by screen's TERM. screen drops the question for the
// cursor style, which must not show as text either.
TEST(GnuScreenEndToEnd, ColoursShowWhateverCOLORTERMSays) {
  if (!HaveScreen()) GTEST_SKIP() << "GNU screen is not installed";
  for (const char* outer : {"TERM=xterm", "TERM=xterm-256color"}) {
    SCOPED_TRACE(outer);
    TempDir dir;
    GnuScreen screen(dir, "altscreen on\n", {outer, "COLORTERM=truecolor"});
    PtyTerminal& t = screen.Terminal();
    ASSERT_TRUE(t.WaitForText("Filename")) << t.Screen().AllText();
    int row = 0;
    while (row < t.Screen().Rows() && t.Screen().Text(row).find("Filename") == std::string::npos) ++row;
    const std::size_t column = t.Screen().Text(row).find("Filename");
    const VtCell header = t.Screen().Cell(row, static_cast<int>(column));
    EXPECT_FALSE(header.Bg.Default) << "the panel's blue is shown";
    EXPECT_EQ(t.Screen().AllText().find("$q"), std::string::npos) << t.Screen().AllText();
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForText("Thanks")) << t.Screen().AllText();
  }
}

}  // namespace
}  // namespace telvo::e2e
