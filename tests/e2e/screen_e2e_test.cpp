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
#include <string>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

using testing::ShellQuote;
using testing::TempDir;

TEST(GnuScreenEndToEnd, WithoutAltscreenTheClosingScreenCoversTelvosOwn) {
  if (std::system("command -v screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU screen is not installed";
  TempDir dir;
  const std::string conf = dir.Path() + "/screenrc", sockets = dir.Path() + "/sockets";
  std::ofstream(conf) << "startup_message off\naltscreen off\n";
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
  PtyTerminal t(o);
  // screen -X quit does nothing for an ordinary user's command that has no
  // terminal, so the server goes by its pid, which names its socket.
  struct Quit {
    std::string Sockets;
    ~Quit() {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(Sockets, ec))
        if (pid_t pid = std::atoi(e.path().filename().c_str()); pid > 0) ::kill(pid, SIGTERM);
    }
  } quit{sockets};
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

}  // namespace
}  // namespace telvo::e2e
