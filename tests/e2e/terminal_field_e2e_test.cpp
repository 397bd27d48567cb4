// TELVO in the terminals users really have: slow links whose answers come
// late, keys whose sequences arrive in pieces, multiplexers without an
// alternate screen, light backgrounds. Each case runs the built program in
// a pseudo-terminal read through libvterm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/closing_image.h"
#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"
#include "text/cp437.h"

namespace telvo::e2e {
namespace {

using testing::ReadHostFile;
using testing::TempDir;

// The 16 standard text colours as 24-bit colours.
constexpr uint8_t Standard[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                     {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                     {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                     {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

bool IsStandard(const VtColour& c, int nibble) {
  return !c.Default && !c.Indexed && c.R == Standard[nibble][0] && c.G == Standard[nibble][1] &&
         c.B == Standard[nibble][2];
}

std::string Filler(int rows) {
  std::string s;
  for (int r = 0; r < rows; ++r) s += "\x1b[" + std::to_string(r + 1) + ";1H" + std::string(80, '#');
  return s;
}

bool MainScreenUp(PtyTerminal& t) { return t.WaitForText("TELVO Version"); }

PtyOptions Fixture() {
  PtyOptions o;
  o.Program = FixtureBinary();
  return o;
}

bool Ready(PtyTerminal& t) {
  return t.WaitUntil(
      [&] { return t.Modes().AltScreen && t.Screen().AllText().find("READY") != std::string::npos; });
}

// A key's sequence whose first part TELVO read just before it went busy
// ("W": 300 ms and more without reading, far beyond ESCDELAY) and whose rest
// came meanwhile is still that key, not Esc and typed characters.
TEST(FieldEndToEnd, AKeySplitAcrossABusyStretchIsStillTheKey) {
  struct Case {
    const char* Name;
    std::string First, Rest;
    const char* Code;
  };
  const Case cases[] = {
      {"Up after ESC", "\x1b", "[A", "4800"},
      {"Ctrl+PgUp inside its parameters", "\x1b[5;", "5~", "8400"},
      {"F1 after ESC O", "\x1bO", "P", "3B00"},
      {"Alt+X after ESC", "\x1b", "x", "2D00"},
  };
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first part in the same read as the W, the rest only once TELVO is busy.
    t.Send("W" + c.First);
    ASSERT_TRUE(t.WaitForText("BUSY #" + std::to_string(++n)));
    t.Send(c.Rest);
    ++n;
    if (std::string(c.Code) == "2D00") break;  // Alt+X ends the fixture
    EXPECT_TRUE(t.WaitForText(std::string("KEY ") + c.Code + " #" + std::to_string(n))) << t.Screen().Text(8);
  }
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// A paste start whose end never comes (a stray sequence, a terminal gone
// mid-paste) ends after a quiet time, or at the size no paste reaches, and
// the keys after it are keys again.
TEST(FieldEndToEnd, AnUnendedPasteFreesTheKeys) {
  {
    SCOPED_TRACE("quiet time");
    PtyTerminal t(Fixture());
    ASSERT_TRUE(Ready(t));
    t.Send("\x1b[200~");
    // Alt+X again and again, as a user would, until it ends the program.
    bool ended = false;
    for (int i = 0; i < 5 && !ended; ++i) {
      t.Send("\x1bx");
      ended = t.WaitForExit(1000);
    }
    ASSERT_TRUE(ended) << "Alt+X still swallowed by the paste";
    EXPECT_EQ(t.ExitCode(), 0);
  }
  {
    SCOPED_TRACE("size");
    PtyTerminal t(Fixture());
    ASSERT_TRUE(Ready(t));
    // ESC bytes inside a paste make no key, so the 64 KiB cost no key loop.
    t.Send("\x1b[200~" + std::string(65536, '\x1b') + "\x1bx");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), 0);
  }
}

// After the closing image nothing of the screen before shows, whether the
// terminal had an alternate screen or not (GNU screen without altscreen), and
// every cell up to a row's last mark has the image's own colours, its black
// blanks included; after it, the terminal's defaults.
TEST(FieldEndToEnd, ClosingImageCellByCellOverAScreenThatHeldText) {
  for (bool altScreen : {true, false}) {
    SCOPED_TRACE(altScreen ? "alternate screen" : "no alternate screen");
    TempDir dir;
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Rows = 30;
    o.AltScreen = altScreen;
    o.Before = Filler(30);
    PtyTerminal t(o);
    ASSERT_TRUE(MainScreenUp(t)) << t.Screen().AllText();
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), 0);
    VtScreen& s = t.Screen();
    EXPECT_EQ(s.AllText().find('#'), std::string::npos) << s.AllText();
    const uint8_t* cells = ClosingImage.data() + ClosingImageHeaderBytes;
    for (int r = 0; r < 25; ++r) {
      int last = -1;
      for (int c = 0; c < 80; ++c) {
        uint8_t ch = cells[(r * 80 + c) * 2], attr = cells[(r * 80 + c) * 2 + 1];
        bool blank = ch == 0 || ch == 0x20 || ch == 0xFF;
        if (!blank || (attr & 0x70) != 0) last = c;
      }
      for (int c = 0; c < 80; ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1));
        uint8_t ch = cells[(r * 80 + c) * 2], attr = cells[(r * 80 + c) * 2 + 1];
        VtCell cell = s.Cell(r, c);
        if (c <= last) {
          ASSERT_EQ(cell.Glyph, Cp437ToUtf8(std::string(1, static_cast<char>(ch))));
          ASSERT_TRUE(IsStandard(cell.Fg, attr & 0x0F) || ch == 0 || ch == 0x20);
          ASSERT_TRUE(IsStandard(cell.Bg, (attr >> 4) & 0x07));
        } else {
          ASSERT_EQ(cell.Glyph, " ");
          ASSERT_TRUE(cell.Bg.Default);
        }
      }
    }
    for (int r = 25; r < 30; ++r) EXPECT_TRUE(s.Cell(r, 0).Bg.Default);
    EXPECT_EQ(s.Cursor().Row, 22);
    EXPECT_EQ(s.Cursor().Column, 0);
  }
}

// Over a slow link the terminal's answers (to the start-up query, to the
// exit's cursor-position request) come late; none may reach the shell, even
// when TELVO ends before the start-up answer came. A terminal that answers
// nothing is not waited for.
TEST(FieldEndToEnd, LateRepliesNeverReachTheShell) {
  struct Case {
    const char* Name;
    int DelayMs;
    bool Answers;
  };
  // The slower answer comes well inside the 1.2 s TELVO waits for one, so that
  // a loaded machine cannot push it past the wait.
  const Case cases[] = {{"250 ms", 250, true}, {"600 ms", 600, true}, {"never", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PtyOptions o = Fixture();
    o.ReplyDelayMs = c.DelayMs;
    o.Answers = c.Answers;
    PtyTerminal t(o);
    ASSERT_TRUE(Ready(t));
    t.Send("\x1bx");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), 0);
    ASSERT_TRUE(t.DeliverLateReplies());
    EXPECT_EQ(t.PendingInput(), 0) << "a reply left for the shell";
    EXPECT_TRUE(t.ModesRestored());
  }
}

// "telvo DIR" starts as if started in DIR: it lists DIR, and Alt+X from a
// directory below it ends back in DIR, not where the command was given.
TEST(FieldEndToEnd, ADirectoryOnTheCommandLineIsTheStartDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/elsewhere");
  std::filesystem::create_directories(dir.Path() + "/start/SUB");
  std::ofstream(dir.Path() + "/start/SUB/INNER.TXT") << "inner";
  PtyOptions o;
  o.Cwd = dir.Path() + "/elsewhere";
  o.Args = {"--cwd-file", dir.Path() + "/cwd", dir.Path() + "/start"};
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("SUB")) << t.Screen().AllText();
  t.Send("\x1b[B\r");  // into SUB
  ASSERT_TRUE(t.WaitForText("INNER")) << t.Screen().AllText();
  t.Send("\x1bx");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_EQ(ReadHostFile(dir.Path() + "/cwd"), std::filesystem::canonical(dir.Path() + "/start").string());
}

// A terminal that cannot place the cursor gets a message, not escape sequences.
TEST(FieldEndToEnd, ADumbTerminalIsRefused) {
  PtyOptions o;
  o.Env = {"TERM=dumb"};
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 1);
  EXPECT_NE(t.Screen().AllText().find("cannot place the cursor"), std::string::npos) << t.Screen().AllText();
  EXPECT_EQ(t.Output().find('\x1b'), std::string::npos);
  EXPECT_TRUE(t.ModesRestored());
}

}  // namespace
}  // namespace telvo::e2e
