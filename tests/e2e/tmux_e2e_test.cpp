// TELVO's terminal platform inside tmux, read back with capture-pane: the
// glyphs and 24-bit colours tmux keeps for each cell, the keys as tmux sends
// them, and the shell's terminal modes after the program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"
#include "text/cp437.h"

namespace telvo::e2e {
namespace {

using testing::TempDir;

std::string Run(const std::string& command) { return CommandOutput(command); }

// tmux's socket lives in a directory of the test's own, gone with it, and its
// panes run /bin/sh: the user's login shell may be anything (nologin too).
// The socket is named from that directory, as a socket's path may be only
// about 100 bytes long and TMPDIR's may be longer. The terminal tmux runs in
// is a UTF-8 one (-u), as under a UTF-8 locale, whatever locale the tests
// run in.
std::string TmuxIn(const TempDir& dir) {
  return "cd " + testing::ShellQuote(dir.Path()) + " && exec env SHELL=/bin/sh tmux -u -S socket";
}

class Tmux {
 public:
  explicit Tmux(const std::string& shellCommand) : base_(TmuxIn(dir_) + " -f /dev/null ") {
    Run(base_ + "new-session -d -x 80 -y 25 " + testing::ShellQuote(shellCommand) + " 2>&1");
  }
  ~Tmux() { Run(base_ + "kill-server 2>/dev/null"); }

  std::string Capture(bool colours = false) {
    return Run(base_ + "capture-pane -p -N" + (colours ? " -e" : ""));
  }
  void Keys(const std::string& key) { Run(base_ + "send-keys " + testing::ShellQuote(key)); }
  bool WaitFor(const std::string& text, bool colours = false) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DefaultWaitMs);
    while (std::chrono::steady_clock::now() < deadline)
      if (Capture(colours).find(text) != std::string::npos) return true;
    return false;
  }
  std::string Row(int row) {
    std::string all = Capture();
    std::size_t at = 0;
    for (int r = 0; r < row && at != std::string::npos; ++r) at = all.find('\n', at) + 1;
    return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
  }

 private:
  TempDir dir_;
  std::string base_;
};

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(TmuxEndToEnd, GlyphsColoursKeysAndTheShellAfterwards) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux("env TERM=tmux-256color COLORTERM=truecolor " + testing::ShellQuote(FixtureBinary()) +
            "; s=$?; m=$(stty -a | tr -s \" ;\" \"\\n\" | grep -x -e -icanon -e icanon -e echo -e -echo | tr "
            "\"\\n\" \" \");"
            " printf \"EXIT=%s %s\" $s \"$m\"; sleep 30");
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();

  std::string bytes;
  for (int i = 1; i < 80; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(tmux.Row(0), " " + Cp437ToUtf8(bytes));
  EXPECT_TRUE(tmux.WaitFor("48;2;0;0;85", true)) << "the program's dark blue";

  struct Key {
    const char* Name;
    const char* Code;
  };
  int n = 0;
  for (const Key& k :
       {Key{"F1", "3B00"}, Key{"C-c", "0003"}, Key{"C-z", "001A"}, Key{"Up", "4800"}, Key{"C-PPage", "8400"},
        Key{"BTab", "0F00"}, Key{"M-a", "1E00"}, Key{"Tab", "EA60"}, Key{"BSpace", "EA62"},
        Key{"M-F9", "7000"}, Key{"KPEnter", "000D"}, Key{"Escape", "001B"}}) {
    SCOPED_TRACE(k.Name);
    tmux.Keys(k.Name);
    EXPECT_TRUE(tmux.WaitFor(std::string("KEY ") + k.Code + " #" + std::to_string(++n))) << tmux.Row(8);
  }

  tmux.Keys("M-x");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
  EXPECT_NE(tmux.Row(4).find("Thanks"), std::string::npos) << tmux.Capture();
  // The shell's next line follows the closing screen, in its own modes again.
  EXPECT_EQ(tmux.Row(22), "EXIT=0 icanon echo ");
}

// What an xterm's keys become in tmux 3.3a, measured in a real xterm and
// replayed here byte for byte: tmux runs in the pseudo-terminal as the outer
// xterm's client, with the extended-keys settings the README once advised.
// Tab and Ctrl+I, Enter and Ctrl+M stay alike, Ctrl+H stays Ctrl+Backspace,
// the keypad's Enter (which tmux passes on as LF) is Enter, and an Alt key
// that xterm sends as a Latin-1 character (its default 8-bit meta, since the
// request for Esc-prefixed Alt reaches tmux, not xterm) is a character, never
// a command; with metaSendsEscape Alt+X ends TELVO.
TEST(TmuxEndToEnd, WhatAnXtermsKeysBecomeInTmux) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string conf = dir.Path() + "/tmux.conf";
  std::ofstream(conf) << "set -g extended-keys on\nset -as terminal-features 'xterm*:extkeys'\n"
                         "set -sg escape-time 10\n";
  const std::string tmux = TmuxIn(dir);
  PtyOptions o;
  o.Program = "/bin/sh";
  o.Args = {"-c", tmux + " -f " + testing::ShellQuote(conf) + " new-session " +
                      testing::ShellQuote("env TERM=tmux-256color " + testing::ShellQuote(FixtureBinary()))};
  PtyTerminal t(o);
  struct KillServer {
    std::string Command;
    ~KillServer() { telvo::e2e::Run(Command + " kill-server 2>/dev/null"); }
  } killServer{tmux};
  ASSERT_TRUE(t.WaitForText("READY")) << t.Screen().AllText();
  // The bytes as the xterm sent them to tmux.
  const std::vector<KeyCase> keys = {
      {"Tab", "\t", "EA60"},
      {"Ctrl+I", "\t", "EA60"},
      {"Enter", "\r", "000D"},
      {"Ctrl+M", "\r", "000D"},
      {"Ctrl+H", "\x08", "EA63"},
      {"keypad Enter", "\x1bOM", "000D"},
      {"Alt+A as 8-bit meta is the character", "\xc3\xa1", "FE00 \xc3\xa1"},
      {"Alt+X as 8-bit meta too", "\xc3\xb8", "FE00 \xc3\xb8"},
  };
  TypeAll(t, keys);
  t.Send("\x1bx");  // Alt+X with metaSendsEscape
  EXPECT_TRUE(t.WaitForExit());
}

}  // namespace
}  // namespace telvo::e2e
