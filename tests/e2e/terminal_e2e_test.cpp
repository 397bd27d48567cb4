// TELVO's terminal platform seen from outside: a program on it runs in a
// pseudo-terminal, read through libvterm. Its screen shows the exact glyphs
// and its own colours, every key arrives as the PC keyboard would give it,
// and every way out (a normal end, the error report, a crash, SIGTERM, a
// stop) leaves the terminal as it was found: modes, screen, keyboard protocol
// and an empty input queue.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"
#include "text/cp437.h"

namespace telvo::e2e {
namespace {

PtyOptions Fixture(std::vector<std::string> env = {}, bool kitty = false, int rows = 25, int columns = 80) {
  PtyOptions o;
  o.Program = FixtureBinary();
  o.Env = std::move(env);
  o.Kitty = kitty;
  o.Rows = rows;
  o.Columns = columns;
  return o;
}

bool Ready(PtyTerminal& t) {
  return t.WaitUntil(
      [&] { return t.Modes().AltScreen && t.Screen().AllText().find("READY") != std::string::npos; });
}

// Every way out must leave these as they were.
void ExpectRestored(PtyTerminal& t) {
  EXPECT_TRUE(t.ModesRestored()) << "termios not restored";
  EXPECT_FALSE(t.Modes().AltScreen);
  EXPECT_EQ(t.Modes().KittyDepth, 0);
  EXPECT_EQ(t.Modes().ModifyOtherKeys, 0);
  EXPECT_FALSE(t.Modes().BracketedPaste);
  EXPECT_FALSE(t.Modes().MetaSendsEscape);
  EXPECT_TRUE(t.Modes().AutoWrap);
  EXPECT_FALSE(t.Modes().CursorKeys);
  EXPECT_FALSE(t.Modes().Keypad);
  EXPECT_FALSE(t.Modes().MouseClicks || t.Modes().MouseDrags || t.Modes().MouseSgr);
  EXPECT_EQ(t.Modes().Palette, testing::StartingPalette());
  EXPECT_TRUE(t.Screen().Cursor().Visible);
  EXPECT_EQ(t.PendingInput(), 0) << "bytes left for the shell";
}

TEST(TerminalEndToEnd, ScreenShowsExactGlyphsAndItsOwnColours) {
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t)) << t.Screen().AllText();
  std::string bytes;
  for (int i = 0; i < 80; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(t.Screen().Text(0, 0, 80), Cp437ToUtf8(bytes));
  VtCell blue = t.Screen().Cell(5, 1);
  EXPECT_EQ(blue.Glyph, "X");
  EXPECT_EQ(blue.Bg.R, 0);
  EXPECT_EQ(blue.Bg.G, 0);
  EXPECT_EQ(blue.Bg.B, 85);  // the program's dark blue, not the terminal's
  EXPECT_FALSE(t.Screen().Cursor().Visible);
  EXPECT_EQ(t.Modes().SyncOpen, 0);
}

// COLORTERM=truecolor is the default here. GNU screen passes it on from the
// terminal it runs in and drops 24-bit colours: there TERM alone tells.
// tmux, even inside screen, shows 24-bit colours.
TEST(TerminalEndToEnd, ColourDepthFollowsTheTerminal) {
  struct Case {
    std::vector<std::string> Env;
    bool Indexed;
    int Index;
  };
  const std::string sty = "STY=4242.pts-1.host";
  const Case cases[] = {
      {{"COLORTERM"}, true, 17},
      {{"COLORTERM", "TERM=xterm"}, true, 4},
      {{}, false, -1},
      {{sty, "TERM=screen"}, true, 4},
      {{sty, "TERM=screen.xterm-256color"}, true, 17},
      {{sty, "TMUX=/tmp/tmux-0/default,1,0", "TERM=screen"}, false, -1},
      {{sty, "TERM=xterm-256color"}, false, -1},  // an xterm started from a screen session
  };
  for (const Case& c : cases) {
    std::string env;
    for (const std::string& e : c.Env) env += e + " ";
    SCOPED_TRACE(env);
    PtyTerminal t(Fixture(c.Env));
    ASSERT_TRUE(Ready(t));
    VtColour bg = t.Screen().Cell(5, 1).Bg;
    EXPECT_EQ(bg.Indexed, c.Indexed);
    EXPECT_EQ(bg.Index, c.Index);
  }
}

// Every key TELVO reacts to, but Alt+X (which ends the fixture), as an
// xterm-compatible terminal sends it under modifyOtherKeys.
const std::vector<KeyCase> LegacyKeys = {
    {"Ctrl+C", "\x03", "0003"},
    {"Ctrl+D", "\x04", "0004"},
    {"Ctrl+E", "\x05", "0005"},
    {"Ctrl+L", "\x0c", "000C"},
    {"Enter", "\r", "000D"},
    {"Ctrl+Q", "\x11", "0011"},
    {"Ctrl+R", "\x12", "0012"},
    {"Ctrl+S", "\x13", "0013"},
    {"Ctrl+V", "\x16", "0016"},
    {"Ctrl+X", "\x18", "0018"},
    {"Ctrl+Y", "\x19", "0019"},
    {"Ctrl+Z", "\x1a", "001A"},
    {"Esc", "\x1b", "001B"},
    {"Space", " ", "0020"},
    {"C", "C", "0043"},
    {"c", "c", "0063"},
    {"e", "e", "0065"},
    {"G", "G", "0047"},
    {"g", "g", "0067"},
    {"e acute", "\xc3\xa9", "FE00 \xc3\xa9"},
    {"a letter code page 437 lacks", "\xc5\x82", "FE00 \xc5\x82"},
    {"CJK", "\xe6\x9d\xb1", "FE00 \xe6\x9d\xb1"},
    // Two columns for TELVO, one for libvterm: the second shows a blank.
    {"emoji with U+FE0F", "\xe2\x9d\xa4\xef\xb8\x8f", "FE00 \xe2\x9d\xa4\xef\xb8\x8f "},
    {"Shift+Tab", "\x1b[Z", "0F00"},
    {"Alt+A",
     "\x1b"
     "a",
     "1E00"},
    {"Alt+D",
     "\x1b"
     "d",
     "2000"},
    {"Alt+B",
     "\x1b"
     "b",
     "3000"},
    {"Alt+1",
     "\x1b"
     "1",
     "7800"},
    {"Alt+2",
     "\x1b"
     "2",
     "7900"},
    {"Alt+3",
     "\x1b"
     "3",
     "7A00"},
    {"Alt+4",
     "\x1b"
     "4",
     "7B00"},
    {"Alt+O", "\x1bo", "1800"},
    {"F1", "\x1bOP", "3B00"},
    {"F2", "\x1bOQ", "3C00"},
    {"F6", "\x1b[17~", "4000"},
    {"F8", "\x1b[19~", "4200"},
    {"F9", "\x1b[20~", "4300"},
    {"F10", "\x1b[21~", "4400"},
    {"Home", "\x1b[H", "4700"},
    {"Up", "\x1b[A", "4800"},
    {"PgUp", "\x1b[5~", "4900"},
    {"Left", "\x1b[D", "4B00"},
    {"Right", "\x1b[C", "4D00"},
    {"End", "\x1b[F", "4F00"},
    {"Down", "\x1b[B", "5000"},
    {"PgDn", "\x1b[6~", "5100"},
    {"Insert", "\x1b[2~", "5200"},
    {"Delete", "\x1b[3~", "5300"},
    {"Alt+F9", "\x1b[20;3~", "7000"},
    {"Ctrl+PgDn", "\x1b[6;5~", "7600"},
    {"Ctrl+PgUp", "\x1b[5;5~", "8400"},
    {"Tab", "\t", "EA60"},
    {"Backspace", "\x7f", "EA62"},
    {"Ctrl+Backspace", "\x08", "EA63"},
    {"Alt+Space", "\x1b ", "EA61"},
    {"Ctrl+I", "\x1b[27;5;105~", "0009"},
    {"Ctrl+H", "\x1b[27;5;104~", "0008"},
    {"Ctrl+M", "\x1b[27;5;109~", "EA64"},
    {"pasted text", "\x1b[200~q\x1b[201~", "0071"},
    {"pasted CJK", "\x1b[200~\xe6\x97\xa5\x1b[201~", "FE00 \xe6\x97\xa5"},
    {"Alt+z with dot above", "\x1b\xc5\xbc", "FE00 \xc5\xbc"},
};

// A key whose bytes differ under kitty's protocol; null bytes: the kitty
// runs leave the key out.
struct KeyChange {
  const char* Name;
  const char* Bytes;
};

// The legacy keys as kitty sends them with its disambiguate flag pushed:
// the keys with Ctrl or Alt and Esc become CSI u sequences, F1 and F2 lose
// their O, and the rest is sent as in the legacy terminal.
const std::vector<KeyChange> KittyChanges = {
    {"Ctrl+C", "\x1b[99;5u"},
    {"Ctrl+D", "\x1b[100;5u"},
    {"Ctrl+E", "\x1b[101;5u"},
    {"Ctrl+L", "\x1b[108;5u"},
    {"Ctrl+Q", "\x1b[113;5u"},
    {"Ctrl+R", "\x1b[114;5u"},
    {"Ctrl+S", nullptr},
    {"Ctrl+V", "\x1b[118;5u"},
    {"Ctrl+X", "\x1b[120;5u"},
    {"Ctrl+Y", "\x1b[121;5u"},
    {"Ctrl+Z", "\x1b[122;5u"},
    {"Esc", "\x1b[27u"},
    {"c", nullptr},
    {"e", nullptr},
    {"G", nullptr},
    {"g", nullptr},
    {"Shift+Tab", "\x1b[9;2u"},
    {"Alt+A", "\x1b[97;3u"},
    {"Alt+D", "\x1b[100;3u"},
    {"Alt+B", "\x1b[98;3u"},
    {"Alt+1", "\x1b[49;3u"},
    {"Alt+2", nullptr},
    {"Alt+3", nullptr},
    {"Alt+4", "\x1b[52;3u"},
    {"Alt+O", nullptr},
    {"F1", "\x1b[P"},
    {"F2", "\x1b[Q"},
    {"Ctrl+Backspace", "\x1b[127;5u"},
    {"Alt+Space", "\x1b[32;3u"},
    {"Ctrl+I", "\x1b[105;5u"},
    {"Ctrl+H", "\x1b[104;5u"},
    {"Ctrl+M", "\x1b[109;5u"},
    {"pasted text", nullptr},
    {"pasted CJK", nullptr},
    {"Alt+z with dot above", "\x1b[380;3u"},
};

// The base table with a terminal's changes, in the base table's order.
std::vector<KeyCase> WithChanges(const std::vector<KeyCase>& base, const std::vector<KeyChange>& changes) {
  std::vector<KeyCase> keys;
  for (const KeyCase& k : base) {
    auto c = std::find_if(changes.begin(), changes.end(),
                          [&](const KeyChange& change) { return std::string_view(change.Name) == k.Name; });
    if (c == changes.end()) {
      keys.push_back(k);
    } else if (c->Bytes) {
      keys.push_back({k.Name, c->Bytes, k.Code});
    }
  }
  return keys;
}

const std::vector<KeyCase> KittyKeys = WithChanges(LegacyKeys, KittyChanges);

TEST(TerminalEndToEnd, KeysArriveInALegacyTerminal) {
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t));
  EXPECT_EQ(t.Modes().ModifyOtherKeys, 2);
  EXPECT_TRUE(t.Modes().BracketedPaste);
  // The application cursor keys and keypad, so that st sends its editing
  // keys as the xterm family does (Delete as CSI 3 ~, not CSI P).
  EXPECT_TRUE(t.Modes().CursorKeys);
  EXPECT_TRUE(t.Modes().Keypad);
  TypeAll(t, LegacyKeys);
}

// Mouse reports arrive as KeyMouse with TELVO's own cell: in a larger
// terminal TELVO is centred, and a click beside its screen is nothing; only
// left presses and the wheel are events; a second press on the same cell
// soon after is a double click. TELVO_MOUSE=0 or off asks for no reports.
TEST(TerminalEndToEnd, MouseReportsArriveInTelvosCells) {
  {
    PtyTerminal t(Fixture({}, false, 35, 100));  // TELVO at rows 6..30, columns 11..90
    ASSERT_TRUE(Ready(t));
    EXPECT_TRUE(t.Modes().MouseClicks && t.Modes().MouseDrags && t.Modes().MouseSgr);
    t.Send("\x1b[<0;11;6M");
    EXPECT_TRUE(t.WaitForText("MOUSE 0 1,1 #1"));
    // Beside it, a release, a drag, the right button: no key.
    t.Send("\x1b[<0;10;6M\x1b[<0;50;31M\x1b[<0;11;6m\x1b[<32;12;6M\x1b[<2;12;6M");
    t.Send("\x1b[<65;90;30M");
    EXPECT_TRUE(t.WaitForText("MOUSE 4 80,25 #2"));
    t.Send("\x1b[<16;20;10M\x1b[<16;20;10m\x1b[<16;20;10M");
    EXPECT_TRUE(t.WaitForText("MOUSE 0 10,5 double ctrl #4"));
    t.Send("\x1b[<0;20;10M");  // a third press is a single click again
    EXPECT_TRUE(t.WaitForText("MOUSE 0 10,5 #5"));
    t.Send("x");
    EXPECT_TRUE(t.WaitForText("KEY 0078 #6"));
    t.Send("\x1bx");
    ASSERT_TRUE(t.WaitForExit());
    ExpectRestored(t);
  }
  for (const char* off : {"TELVO_MOUSE=0", "TELVO_MOUSE=off"}) {
    SCOPED_TRACE(off);
    PtyTerminal t(Fixture({off}));
    ASSERT_TRUE(Ready(t));
    EXPECT_FALSE(t.Modes().MouseClicks || t.Modes().MouseDrags || t.Modes().MouseSgr);
    t.Send("\x1bx");
    ASSERT_TRUE(t.WaitForExit());
    ExpectRestored(t);
  }
}

TEST(TerminalEndToEnd, KeysArriveUnderTheKittyProtocol) {
  PtyTerminal t(Fixture({}, true));
  ASSERT_TRUE(Ready(t));
  // The first frame does not wait for the answer: the modes follow it.
  ASSERT_TRUE(t.WaitUntil([&] { return t.Modes().KittyDepth == 1; }));
  EXPECT_EQ(t.Modes().ModifyOtherKeys, 0);
  EXPECT_TRUE(t.Modes().Keypad);
  TypeAll(t, KittyKeys);
}

// A kitty terminal whose answer comes after the first frame (a slow link):
// TELVO starts with modifyOtherKeys, changes over to the kitty protocol when
// the answer arrives, and the end undoes what is then in force.
TEST(TerminalEndToEnd, ALateKittyAnswerChangesTheKeyModesOver) {
  PtyOptions o = Fixture({}, true);
  o.ReplyDelayMs = 300;
  PtyTerminal t(o);
  ASSERT_TRUE(Ready(t));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Modes().KittyDepth == 1; }));
  EXPECT_EQ(t.Modes().ModifyOtherKeys, 0);
  EXPECT_FALSE(t.Modes().MetaSendsEscape);
  TypeAll(t, KittyKeys);
  t.Send("\x1bx");  // Alt+X
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  ASSERT_TRUE(t.DeliverLateReplies());
  ExpectRestored(t);
}

TEST(TerminalEndToEnd, NormalEndLeavesTheClosingScreenAndTheTerminalWhole) {
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "legacy");
    PtyTerminal t(Fixture({}, kitty, 30));
    ASSERT_TRUE(Ready(t));
    t.Send("\x1bx");  // Alt+X
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), 0);
    ExpectRestored(t);
    int top = -1;
    for (int r = 0; r < t.Screen().Rows(); ++r)
      if (t.Screen().Text(r).find("Thanks") != std::string::npos) top = r - 4;
    ASSERT_GE(top, 0) << t.Screen().AllText();
    EXPECT_EQ(t.Screen().Text(top + 4).substr(20), "Thanks          for            using");
    EXPECT_EQ(t.Screen().Cell(top + 10, 20).Bg.B, 170);  // the standard blue once more
    EXPECT_EQ(t.Screen().Cursor().Row, top + 22);
    EXPECT_EQ(t.Screen().Cursor().Column, 0);
  }
}

TEST(TerminalEndToEnd, ErrorReportAndCrashRestoreFirst) {
  struct Case {
    const char* Key;
    int Code;
    const char* Line3;
  };
  const Case cases[] = {{"E", 203, "CRITICAL ERROR: Heap overflow error"},
                        {"S", 216, "CRITICAL ERROR: General Protection fault"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line3);
    // Sanitizer builds leave fatal signals to TELVO's own handler, as a release build does.
    PtyOptions o = Fixture({"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"});
    o.Before = "prompt$ ls\r\nfiles the shell showed\r\nprompt$ telvo";
    PtyTerminal t(o);
    ASSERT_TRUE(Ready(t));
    t.Send(c.Key);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), c.Code);
    ExpectRestored(t);
    std::string screen = t.Screen().AllText();
    EXPECT_NE(screen.find("ERROR CODE: " + std::to_string(c.Code) + "\n"), std::string::npos) << screen;
    // The address is the failing code's offset in the program image.
    std::size_t at = screen.find("ERROR ADDRESS: ");
    ASSERT_NE(at, std::string::npos);
    std::string address = screen.substr(at + 15, 9);
    ASSERT_EQ(address[4], ':') << address;
    unsigned long offset =
        std::stoul(address.substr(0, 4), nullptr, 16) << 16 | std::stoul(address.substr(5), nullptr, 16);
    EXPECT_GT(offset, 0u);
    EXPECT_LT(offset, std::filesystem::file_size(FixtureBinary())) << address;
    EXPECT_NE(screen.find(std::string(c.Line3) + "\n"), std::string::npos);
    EXPECT_EQ(screen.find("READY"), std::string::npos);  // the program's screen is gone
    // The report stands alone at the top of the cleared normal screen.
    EXPECT_EQ(t.Screen().Text(0), "ERROR CODE: " + std::to_string(c.Code));
    EXPECT_EQ(t.Screen().Text(2), c.Line3);
    EXPECT_EQ(screen.find("prompt"), std::string::npos) << screen;
  }
}

// Every signal whose default ends the process restores the terminal first;
// those that would dump core end with the run-time error report: 200 for a
// division by zero, 216 for the others.
TEST(TerminalEndToEnd, EndingSignalsRestoreFirst) {
  struct Case {
    int Signal;
    int Report;  // the run-time error reported, 0 for none
  };
  const Case cases[] = {
      {SIGTERM, 0},   {SIGHUP, 0},    {SIGINT, 0},   {SIGUSR1, 0},   {SIGUSR2, 0},   {SIGALRM, 0},
      {SIGVTALRM, 0}, {SIGPROF, 0},   {SIGPWR, 0},   {SIGSTKFLT, 0}, {SIGIO, 0},     {SIGRTMIN + 3, 0},
      {SIGQUIT, 216}, {SIGABRT, 216}, {SIGSYS, 216}, {SIGTRAP, 216}, {SIGXCPU, 216}, {SIGSEGV, 216},
      {SIGBUS, 216},  {SIGILL, 216},  {SIGFPE, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.Signal));
    PtyTerminal t(Fixture({"ASAN_OPTIONS=handle_abort=0:handle_sigtrap=0:handle_segv=0:handle_sigbus=0:"
                           "handle_sigill=0:handle_sigfpe=0"},
                          true));
    ASSERT_TRUE(Ready(t));
    t.Signal(c.Signal);
    ASSERT_TRUE(t.WaitForExit());
    ExpectRestored(t);
    if (c.Report) {
      EXPECT_EQ(t.ExitCode(), c.Report);
      EXPECT_EQ(t.Screen().Text(0), "ERROR CODE: " + std::to_string(c.Report));
    } else {
      EXPECT_EQ(t.TermSignal(), c.Signal);
    }
  }
}

// The terminal going away (its window closed) ends TELVO by SIGHUP at once,
// although nobody reads what the restore writes any more.
TEST(TerminalEndToEnd, ATerminalThatGoesAwayEndsTelvoBySighup) {
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t));
  t.HangUp();
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.TermSignal(), SIGHUP);
}

// A user whose xterm sends Esc for Alt keeps that setting after TELVO.
TEST(TerminalEndToEnd, MetaSendsEscapeComesBackAsTheUserHadIt) {
  PtyOptions o = Fixture();
  o.MetaSendsEscape = true;
  PtyTerminal t(o);
  ASSERT_TRUE(Ready(t));
  EXPECT_TRUE(t.Modes().MetaSendsEscape);
  t.Send("\x1bx");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_TRUE(t.Modes().MetaSendsEscape);
}

TEST(TerminalEndToEnd, StopRestoresAndContinueRepaints) {
  PtyTerminal t(Fixture({}, true));
  ASSERT_TRUE(Ready(t));
  t.Signal(SIGTSTP);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Stopped(); }));
  t.WaitUntil([&] { return !t.Modes().AltScreen; });
  ExpectRestored(t);
  t.Screen().Feed("\x1b[2J");  // whatever ran meanwhile
  t.Signal(SIGCONT);
  ASSERT_TRUE(Ready(t));
  // An answer the stop took away is asked for again.
  EXPECT_TRUE(t.WaitUntil([&] { return t.Modes().KittyDepth == 1; }));
  t.Send("\x1b[27u");
  EXPECT_TRUE(t.WaitForText("KEY 001B #1"));
  t.Send("\x1b[120;3u");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  ExpectRestored(t);
}

// A stop while the start-up query's answers are on their way: the restore
// waits for them so that none reaches the shell, and they reach TELVO when
// it continues, so the kitty protocol still comes.
TEST(TerminalEndToEnd, AStopBeforeTheAnswersCameKeepsThemForTheContinue) {
  PtyOptions o = Fixture({}, true);
  o.ReplyDelayMs = 400;
  PtyTerminal t(o);
  ASSERT_TRUE(Ready(t));
  t.Signal(SIGTSTP);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Stopped(); }));
  t.WaitUntil([&] { return !t.Modes().AltScreen; });
  ExpectRestored(t);
  t.Signal(SIGCONT);
  ASSERT_TRUE(Ready(t));
  EXPECT_TRUE(t.WaitUntil([&] { return t.Modes().KittyDepth == 1; }));
  t.Send("\x1b[120;3u");  // Alt+X under the kitty protocol
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  ASSERT_TRUE(t.DeliverLateReplies());
  ExpectRestored(t);
}

// A continue that comes while a stop still restores the terminal (it waits
// up to a second for the answer to its cursor-report query, which comes
// 600 ms late here) answers that stop: TELVO goes on, and never waits
// stopped for another continue that nobody sends.
TEST(TerminalEndToEnd, AContinueDuringTheStopsDrainContinues) {
  PtyOptions o = Fixture({}, true);
  o.ReplyDelayMs = 600;
  PtyTerminal t(o);
  ASSERT_TRUE(Ready(t));
  // The late start-up answer is in: the stop drains up to a cursor report.
  ASSERT_TRUE(t.WaitUntil([&] { return t.Modes().KittyDepth == 1; }));
  const std::size_t before = t.Output().size();
  t.Signal(SIGTSTP);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find("\x1b[6n", before) != std::string::npos; }));
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Modes().AltScreen; }));
  t.Send("\x1b[120u");  // x under the kitty protocol
  EXPECT_TRUE(t.WaitForText("KEY 0078 #1")) << "stopped: " << t.Stopped();
  t.Send("\x1b[120;3u");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// A stop TELVO cannot see (SIGSTOP) leaves the shell to take the terminal
// back in its own modes (and its prompt to switch paste marks and autowrap
// as it likes); on continuing, TELVO has them all as it set them again.
TEST(TerminalEndToEnd, ContinueAfterAnUnseenStopTakesTheKeyboardAgain) {
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t));
  t.Signal(SIGSTOP);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Stopped(); }));
  t.ResetModes();
  t.Screen().Feed("\x1b[2J\x1b[?2004l\x1b[?7h\x1b[>4m\x1b[?1l\x1b>\x1b[?1006l\x1b[?1002l\x1b[?1000l");
  t.Signal(SIGCONT);
  ASSERT_TRUE(Ready(t));  // repainted
  EXPECT_TRUE(t.Modes().BracketedPaste);
  EXPECT_TRUE(t.Modes().CursorKeys);
  EXPECT_TRUE(t.Modes().Keypad);
  EXPECT_FALSE(t.Modes().AutoWrap);
  EXPECT_TRUE(t.Modes().MouseClicks && t.Modes().MouseDrags && t.Modes().MouseSgr);
  EXPECT_EQ(t.Modes().ModifyOtherKeys, 2);
  t.Send("x");
  EXPECT_TRUE(t.WaitForText("KEY 0078 #1"));
  t.Send("\x1bx");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  ExpectRestored(t);
}

TEST(TerminalEndToEnd, ResizeRepaintsCentredOrCutWithANotice) {
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t));
  t.Resize(30, 100);
  EXPECT_TRUE(t.WaitUntil([&] { return t.Screen().Text(2 + 7, 10, 5) == "READY"; })) << t.Screen().AllText();
  t.Resize(20, 70);
  EXPECT_TRUE(t.WaitForText("TELVO needs a terminal of 80x24; this one is 70x20")) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Text(7, 0, 5), "READY");
  t.Resize(25, 80);
  EXPECT_TRUE(
      t.WaitUntil([&] { return t.Screen().Text(7, 0, 5) == "READY" && t.Screen().Text(19).empty(); }));
}

TEST(TerminalEndToEnd, CondensedScreenFollowsTheTerminalsRows) {
  struct Case {
    int Rows;
    const char* Shown;
  };
  for (const Case& c : {Case{25, "ROWS 25"}, Case{45, "ROWS 43"}, Case{50, "ROWS 50"}}) {
    SCOPED_TRACE(c.Shown);
    PtyTerminal t(Fixture({}, false, c.Rows));
    ASSERT_TRUE(Ready(t));
    t.Send("C");
    EXPECT_TRUE(t.WaitForText(c.Shown)) << t.Screen().AllText();
  }
}

TEST(TerminalEndToEnd, CursorShapesShow) {
  PtyTerminal t(Fixture());
  ASSERT_TRUE(Ready(t));
  t.Send("U");
  EXPECT_TRUE(t.WaitUntil([&] {
    VtCursor k = t.Screen().Cursor();
    return k.Visible && k.Row == 10 && k.Column == 5 && k.Shape == 2;
  }));
  t.Send("B");
  EXPECT_TRUE(t.WaitUntil([&] { return t.Screen().Cursor().Visible && t.Screen().Cursor().Shape == 1; }));
  t.Send("H");
  EXPECT_TRUE(t.WaitUntil([&] { return !t.Screen().Cursor().Visible; }));
}

using testing::ReadHostFile;
using testing::ShellQuote;
using testing::TempDir;

// The real program: its command line, its refusal without a terminal, and a
// start and an Esc in a fresh directory.
// A default xterm (TERM=xterm and no COLORTERM) says who it is: TELVO's
// colours go out in 24 bits and its palette is left alone.
TEST(TerminalEndToEnd, ADefaultXtermGetsTheExactColours) {
  PtyOptions o = Fixture({"TERM=xterm", "COLORTERM="});
  o.Version = "XTerm(379)";
  o.PaletteAnswers = true;
  PtyTerminal t(o);
  ASSERT_TRUE(Ready(t));
  // Painted once more when the answer comes after the first frame.
  ASSERT_TRUE(t.WaitUntil([&] { return !t.Screen().Cell(5, 1).Bg.Indexed; }));
  VtCell blue = t.Screen().Cell(5, 1);
  EXPECT_EQ(blue.Bg.R, 0);
  EXPECT_EQ(blue.Bg.G, 0);
  EXPECT_EQ(blue.Bg.B, 85);
  EXPECT_EQ(t.Modes().Palette, testing::StartingPalette());
  t.Send("\x1bx");
  ASSERT_TRUE(t.WaitForExit());
  ExpectRestored(t);
}

// A 16-colour terminal that answers for its palette gets TELVO's colours
// loaded into it, and back as it answered at every end: a normal one, the
// error report, a crash, an ending signal, a core-dumping one, a stop.
TEST(TerminalEndToEnd, ASixteenColourPaletteIsLoadedAndGivenBackAtEveryEnd) {
  struct End {
    const char* Name;
    const char* Key;  // or
    int Signal;
  };
  const End ends[] = {
      {"Alt+X", "\x1bx", 0},         {"run-time error", "E", 0},    {"crash", "S", 0},
      {"SIGTERM", nullptr, SIGTERM}, {"SIGQUIT", nullptr, SIGQUIT}, {"SIGTSTP", nullptr, SIGTSTP}};
  const std::string loadedBlue = "rgb:00/00/55";  // ANSI blue holds PC colour 1, TELVO's dark blue
  for (const End& e : ends) {
    SCOPED_TRACE(e.Name);
    PtyOptions o =
        Fixture({"TERM=xterm",
                 "COLORTERM=", "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigtrap=0"});
    o.PaletteAnswers = true;
    PtyTerminal t(o);
    ASSERT_TRUE(Ready(t));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Modes().Palette[4] == loadedBlue; }));
    EXPECT_EQ(t.Modes().PaletteQueries, 16);
    EXPECT_TRUE(t.Screen().Cell(5, 1).Bg.Indexed);
    if (e.Key) t.Send(e.Key);
    if (e.Signal) t.Signal(e.Signal);
    if (e.Signal == SIGTSTP) {
      ASSERT_TRUE(t.WaitUntil([&] { return t.Stopped() && !t.Modes().AltScreen; }));
      ExpectRestored(t);
      t.Signal(SIGCONT);
      ASSERT_TRUE(t.WaitUntil([&] { return t.Modes().Palette[4] == loadedBlue; })) << "loaded again";
      t.Send("\x1bx");
    }
    ASSERT_TRUE(t.WaitForExit());
    ExpectRestored(t);
  }
}

// A terminal that answers for its cursor style (here a steady underline) has
// it back at every end: a normal one, the error report, a crash, an ending
// signal, a core-dumping one, a stop, and after an answer that came late.
// One that does not answer gets its default style, a blinking block.
TEST(TerminalEndToEnd, TheCursorStyleComesBackAtEveryEnd) {
  struct End {
    const char* Name;
    const char* Key;  // or
    int Signal;
    int ReplyDelayMs = 0;
    bool Answers = true;
  };
  const End ends[] = {{"Alt+X", "\x1bx", 0},
                      {"run-time error", "E", 0},
                      {"crash", "S", 0},
                      {"SIGTERM", nullptr, SIGTERM},
                      {"SIGQUIT", nullptr, SIGQUIT},
                      {"SIGTSTP", nullptr, SIGTSTP},
                      {"a late answer", "\x1bx", 0, 400},
                      {"no answer", "\x1bx", 0, 0, false}};
  constexpr int SteadyUnderline = 4, BlinkingBlock = 1;  // DECSCUSR's numbers
  for (const End& e : ends) {
    SCOPED_TRACE(e.Name);
    PtyOptions o = Fixture({"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigtrap=0"});
    o.Before = "\x1b[4 q";
    o.ReplyDelayMs = e.ReplyDelayMs;
    o.Answers = e.Answers;
    PtyTerminal t(o);
    ASSERT_TRUE(Ready(t));
    EXPECT_EQ(t.Modes().CursorStyleQueries, 1);
    auto telvos = [&] { return t.Screen().Cursor().Visible && t.Modes().CursorStyle == BlinkingBlock; };
    t.Send("B");  // TELVO's block cursor
    ASSERT_TRUE(t.WaitUntil(telvos));
    if (e.ReplyDelayMs) {
      ASSERT_TRUE(t.DeliverLateReplies());
      t.Send("k");
      ASSERT_TRUE(t.WaitForText("KEY 006B #2")) << "the late answer was read";
      EXPECT_TRUE(telvos()) << "the late answer left TELVO's cursor alone";
    }
    if (e.Key) t.Send(e.Key);
    if (e.Signal) t.Signal(e.Signal);
    const int style = e.Answers ? SteadyUnderline : 0;
    if (e.Signal == SIGTSTP) {
      ASSERT_TRUE(t.WaitUntil([&] { return t.Stopped() && !t.Modes().AltScreen; }));
      EXPECT_EQ(t.Modes().CursorStyle, style);
      t.Signal(SIGCONT);
      ASSERT_TRUE(t.WaitUntil(telvos)) << "TELVO's cursor again";
      t.Send("\x1bx");
    }
    ASSERT_TRUE(t.WaitForExit());
    ExpectRestored(t);
    EXPECT_EQ(t.Modes().CursorStyle, style);
  }
}

TEST(TelvoEndToEnd, CommandLine) {
  TempDir dir;
  std::ofstream(dir.Path() + "/plain") << "a file";
  struct Case {
    std::string Args;
    int Status;
    const char* Out;
    const char* Err;
  };
  const Case cases[] = {
      {"--help", 0, "Usage: telvo", ""},
      {"--version", 0, "NO WARRANTY, to the extent permitted by law", ""},
      {"--frobnicate", 2, "", "Usage: telvo"},
      {"", 1, "", "must be a terminal"},  // standard input is no terminal here
      {ShellQuote(dir.Path() + "/missing"), 2, "", "No such file or directory"},
      {ShellQuote(dir.Path() + "/plain"), 2, "", "Not a directory"},
      {ShellQuote(dir.Path()) + " " + ShellQuote(dir.Path()), 2, "", "only one directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
    std::string cmd = ShellQuote(TelvoBinary()) + " " + c.Args + " </dev/null >" + ShellQuote(out) + " 2>" +
                      ShellQuote(err);
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Status);
    EXPECT_NE(ReadHostFile(out).find(c.Out), std::string::npos) << ReadHostFile(out);
    EXPECT_NE(ReadHostFile(err).find(c.Err), std::string::npos) << ReadHostFile(err);
  }
}

// Under NO_COLOR the built telvo sends no colour and touches no palette, yet
// the list's highlight, a dialog and the editor's lines stand apart from
// what is around them.
TEST(TelvoEndToEnd, WithoutColourTheScreensPartsStandApart) {
  TempDir dir;
  const std::string header = "; Created with Tinkerman's TELVO Version 3.1\r\n";
  std::ofstream(dir.Path() + "/A.TXT") << "a";
  std::ofstream(dir.Path() + "/B.TXT") << "b";
  std::ofstream(dir.Path() + "/DESCRIPT.ION") << header + "A.TXT first\r\nB.TXT second\r\n";
  PtyOptions o;
  o.Cwd = dir.Path();
  o.Env = {"NO_COLOR=1", "TERM=xterm", "COLORTERM="};
  o.Version = "XTerm(379)";
  o.PaletteAnswers = true;
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("second")) << t.Screen().AllText();
  auto rowOf = [&](const std::string& text) {
    for (int r = 0; r < t.Screen().Rows(); ++r)
      if (t.Screen().Text(r).find(text) != std::string::npos) return r;
    return -1;
  };
  // The cell where `text` starts (its first glyph), by column.
  auto cellAt = [&](const std::string& text) {
    int r = rowOf(text);
    for (int c = 0; r >= 0 && c < t.Screen().Columns(); ++c)
      if (t.Screen().Text(r, c, static_cast<int>(text.size())) == text) return t.Screen().Cell(r, c);
    return VtCell{};
  };
  // The list's current line against the next one; the list is in the file
  // system's order.
  const bool aFirst = rowOf("first") < rowOf("second");
  const std::string current = aFirst ? "first" : "second", next = aFirst ? "second" : "first";
  t.Send("\x1b[B");  // Down, onto the entry after ".."
  ASSERT_TRUE(t.WaitUntil([&] { return cellAt(current).Reverse; })) << t.Screen().AllText();
  EXPECT_TRUE(cellAt(current).Underline);
  EXPECT_FALSE(cellAt(next).Reverse);
  // The editor's lines against the full description they take the place of.
  const int editorRow = 18, editorColumn = 38;
  EXPECT_FALSE(t.Screen().Cell(editorRow, editorColumn).Reverse);
  t.Send("\t");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(editorRow, editorColumn).Reverse; }));
  EXPECT_FALSE(t.Screen().Cell(editorRow, editorColumn - 2).Reverse);
  EXPECT_NE(t.Screen().Cell(editorRow, editorColumn).Underline, cellAt(current).Underline)
      << "the editor's line and the highlight look different";
  // A dialog over the list: the save question, its text reverse, its
  // default button normal with its hot key underlined.
  t.Send("x\x1b\x1bx");  // a change, Esc, Alt+X
  ASSERT_TRUE(t.WaitForText("Save DESCRIPT.ION?")) << t.Screen().AllText();
  EXPECT_TRUE(cellAt("Save DESCRIPT.ION?").Reverse);
  EXPECT_FALSE(cellAt("Yes").Reverse);
  EXPECT_TRUE(cellAt("Yes").Underline);
  for (int r = 0; r < t.Screen().Rows(); ++r)
    for (int c = 0; c < t.Screen().Columns(); ++c) {
      VtCell cell = t.Screen().Cell(r, c);
      ASSERT_TRUE(cell.Fg.Default && cell.Bg.Default) << "a colour at " << r << "," << c;
    }
  t.Send("n");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  ExpectRestored(t);
  EXPECT_EQ(t.Modes().PaletteQueries, 0);
  // No SGR colour parameter in anything TELVO wrote.
  const std::string& out = t.Output();
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    std::string params = out.substr(at + 2, end - at - 2) + ";";
    for (std::size_t from = 0, semi; (semi = params.find(';', from)) != std::string::npos; from = semi + 1) {
      int v = std::atoi(params.substr(from, semi - from).c_str());
      ASSERT_FALSE((v >= 30 && v <= 49) || (v >= 90 && v <= 107)) << "SGR " << params;
    }
  }
}

TEST(TelvoEndToEnd, EscEndsWithTheTerminalWholeAndTheDirectoryWritten) {
  TempDir dir;
  std::string cwdFile = dir.Path() + "/cwd";
  std::filesystem::create_directory(dir.Path() + "/work");
  PtyOptions o;
  o.Cwd = dir.Path() + "/work";
  o.Args = {"--cwd-file", cwdFile};
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitUntil([&] {
    std::string s = t.Screen().AllText();
    return t.Modes().AltScreen && s.find_first_not_of(" \n") != std::string::npos;
  }));
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  ExpectRestored(t);
  EXPECT_EQ(ReadHostFile(cwdFile), std::filesystem::canonical(o.Cwd).string());
}

// make run's script starts TELVO in a copy of the sample tree, which goes
// when TELVO ends.
TEST(TelvoEndToEnd, MakeRunLeavesNoCopyOfTheSample) {
  TempDir tmp;
  PtyOptions o;
  o.Program = std::string(TELVO_SOURCE_DIR) + "/scripts/run.sh";
  o.Args = {TelvoBinary()};
  o.Env = {"TMPDIR=" + tmp.Path()};
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("README")) << t.Screen().AllText();
  std::vector<std::filesystem::path> copies;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) copies.push_back(e.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(copies[0] / "DESCRIPT.ION"));
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Path())) << copies[0] << " was left";
}

// A --cwd-file that cannot be written is said so, and the status is 1; so
// is one that is a link, which is never written through.
TEST(TelvoEndToEnd, ACwdFileThatCannotBeWrittenFails) {
  TempDir dir;
  testing::WriteHostFile(dir.Path() + "/private", "secret");
  std::filesystem::create_symlink(dir.Path() + "/private", dir.Path() + "/link");
  for (const std::string& path : {dir.Path() + "/missing/cwd", dir.Path(), dir.Path() + "/link"}) {
    SCOPED_TRACE(path);
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Args = {"--cwd-file", path};
    PtyTerminal t(o);
    ASSERT_TRUE(t.WaitUntil(
        [&] { return t.Modes().AltScreen && t.Screen().AllText().find("Filename") != std::string::npos; }));
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), 1);
    EXPECT_NE(t.Output().find("telvo: cannot write " + path), std::string::npos) << t.Screen().AllText();
    ExpectRestored(t);
  }
  EXPECT_EQ(ReadHostFile(dir.Path() + "/private"), "secret");
}

// A relative --cwd-file names a file where TELVO was started, however far the
// program has moved since.
TEST(TerminalEndToEnd, RelativeCwdFileIsWrittenWhereTheProgramStarted) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/top/sub");
  PtyOptions o = Fixture();
  o.Cwd = dir.Path() + "/top/sub";
  o.Args = {"--cwd-file", "cwd"};
  PtyTerminal t(o);
  ASSERT_TRUE(Ready(t));
  t.Send("P");
  ASSERT_TRUE(t.WaitForText("PARENT"));
  t.Send("\x1bx");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/top/cwd"));
  EXPECT_EQ(ReadHostFile(o.Cwd + "/cwd"), std::filesystem::canonical(dir.Path() + "/top").string());
}

}  // namespace
}  // namespace telvo::e2e

namespace telvo::e2e {
namespace {

using testing::TempDir;

// The shell functions in contrib/shell leave the shell where the program left
// its process, and no file in the temporary directory: after a plain run, and
// after a stop from outside (kill -TSTP) and fg in an interactive shell, where
// the function has given the prompt back before the program ended. The
// fixture stands in for telvo on the PATH and goes to the parent directory on
// "P".
struct ShellCase {
  const char* Shell;
  const char* Script;
  const char* Source;
  std::vector<std::string> Interactive;  // an interactive shell that reads no start-up file
};

// The process of the fixture the shell of the terminal started, read from /proc.
pid_t FixtureOf(pid_t shell) {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    if (e.path().filename().string().find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    pid_t pid = 0, parent = 0;
    char state = 0;
    if (std::sscanf(stat.c_str(), "%d", &pid) == 1 &&
        std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == shell &&
        stat.find("(telvo)") != std::string::npos)
      return pid;
  }
  return -1;
}

// Types a command line until the shell shows what it prints: a shell that
// takes the terminal back from a program throws away what was typed before.
bool TypeUntil(PtyTerminal& t, const std::string& line, const std::string& shown) {
  for (int i = 0; i < 10; ++i) {
    t.Send(line);
    if (t.WaitForText(shown, 500)) return true;
  }
  return false;
}

// top: the name of the directory the fixture's "P" leads to.
void CheckShellFunction(const ShellCase& c, bool stop, const std::string& top = "top") {
  if (std::system(("command -v " + testing::ShellQuote(c.Shell) + " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << c.Shell << " is not installed (scripts/install-deps.sh test installs it as root)";
  TempDir dir;
  for (const std::string& d :
       {std::string("/bin"), "/" + top + "/sub", std::string("/tmp"), std::string("/home")})
    std::filesystem::create_directories(dir.Path() + d);
  // Where a function that lost the name's last newline would go.
  if (top.back() == '\n')
    std::filesystem::create_directories(dir.Path() + "/" + top.substr(0, top.size() - 1));
  std::filesystem::create_symlink(FixtureBinary(), dir.Path() + "/bin/telvo");
  const std::string source =
      std::string(c.Source) + " " +
      testing::ShellQuote(std::string(TELVO_SOURCE_DIR) + "/contrib/shell/" + c.Script);
  PtyOptions o;
  o.Cwd = dir.Path() + "/" + top + "/sub";
  o.Env = {"PATH=" + dir.Path() + "/bin:/usr/bin:/bin", "TMPDIR=" + dir.Path() + "/tmp",
           "HOME=" + dir.Path() + "/home",
           "XDG_RUNTIME_DIR=" + dir.Path() + "/run"};  // fish's own files go there, not to TMPDIR
  if (stop) {
    o.Program = std::string("/usr/bin/env");
    o.Args = {c.Shell};
    o.Args.insert(o.Args.end(), c.Interactive.begin(), c.Interactive.end());
  } else {
    o.Program = "/bin/sh";
    const std::string command = source + "; telvo; pwd >~/at";
    o.Args = {"-c", testing::ShellQuote(c.Shell) + " -c " + testing::ShellQuote(command)};
  }
  PtyTerminal t(o);
  if (stop) t.Send(source + "; telvo\r");
  ASSERT_TRUE(Ready(t)) << t.Screen().AllText();
  if (stop) {
    const pid_t fixture = FixtureOf(t.Pid());
    ASSERT_GT(fixture, 0);
    ::kill(fixture, SIGTSTP);
    // ST''OP echoes as STOP.
    ASSERT_TRUE(t.WaitUntil([&] { return !t.Modes().AltScreen; })) << t.Screen().AllText();
    ASSERT_TRUE(TypeUntil(t, "echo ST''OP\r", "STOP")) << t.Screen().AllText();
    t.Send("fg\r");
    ASSERT_TRUE(Ready(t)) << t.Screen().AllText();
  }
  t.Send("P");
  ASSERT_TRUE(t.WaitForText("PARENT"));
  t.Send("\x1bx");
  if (stop) {
    ASSERT_TRUE(t.WaitUntil([&] { return !t.Modes().AltScreen; }));
    ASSERT_TRUE(TypeUntil(t, "pwd >~/at; echo DO''NE\r", "DONE")) << t.Screen().AllText();
    t.Send("exit\r");
  }
  ASSERT_TRUE(t.WaitForExit()) << t.Screen().AllText();
  // Where the shell is now, in a file: a long path would wrap on the screen.
  EXPECT_EQ(ReadHostFile(dir.Path() + "/home/at"),
            std::filesystem::canonical(dir.Path() + "/" + top).string() + "\n")
      << t.Screen().AllText();
  for (const auto& e : std::filesystem::directory_iterator(dir.Path() + "/tmp"))
    ADD_FAILURE() << e.path().filename() << " was left in the temporary directory";
}

const ShellCase BashCase{"bash", "telvo.bash", ".", {"--norc", "--noprofile", "-i"}};
const ShellCase ZshCase{"zsh", "telvo.zsh", "source", {"-f", "-i"}};
const ShellCase FishCase{"fish", "telvo.fish", "source", {"--no-config", "-i"}};

TEST(ShellFunctions, Bash) { CheckShellFunction(BashCase, false); }
TEST(ShellFunctions, Zsh) { CheckShellFunction(ZshCase, false); }
TEST(ShellFunctions, Fish) { CheckShellFunction(FishCase, false); }
TEST(ShellFunctions, BashAfterAStop) { CheckShellFunction(BashCase, true); }
TEST(ShellFunctions, ZshAfterAStop) { CheckShellFunction(ZshCase, true); }
TEST(ShellFunctions, FishAfterAStop) { CheckShellFunction(FishCase, true); }
// A directory whose name ends in a newline is reached as it is, not the
// sibling without it: the name is read whole, never through a command
// substitution's stripping of the last newlines.
TEST(ShellFunctions, BashReachesANameEndingInANewline) { CheckShellFunction(BashCase, false, "trail\n"); }
TEST(ShellFunctions, ZshReachesANameEndingInANewline) { CheckShellFunction(ZshCase, false, "trail\n"); }
TEST(ShellFunctions, FishReachesANameEndingInANewline) { CheckShellFunction(FishCase, false, "trail\n"); }

// A job stopped from outside and then ended by the shell (`kill %1` sends
// SIGTERM and SIGCONT while the shell keeps the terminal) ends at once: the
// terminal was given back at the stop, and a job in the background neither
// takes it again nor draws on the shell's lines.
TEST(ShellJobs, AStoppedTelvoEndsOnKillAndLeavesTheShellsScreen) {
  TempDir dir;
  PtyOptions o;
  o.Program = "/bin/bash";
  o.Args = {"--norc", "--noprofile", "-i"};
  o.Cwd = dir.Path();
  o.Env = {"PATH=/usr/bin:/bin", "HOME=" + dir.Path()};
  PtyTerminal t(o);
  t.Send(testing::ShellQuote(TelvoBinary()) + "\r");
  ASSERT_TRUE(t.WaitForText("TELVO Version 3.1")) << t.Screen().AllText();
  const pid_t telvo = FixtureOf(t.Pid());
  ASSERT_GT(telvo, 0);
  ::kill(telvo, SIGTSTP);
  ASSERT_TRUE(t.WaitUntil([&] { return !t.Modes().AltScreen; })) << t.Screen().AllText();
  ASSERT_TRUE(TypeUntil(t, "echo ST''OP\r", "STOP")) << t.Screen().AllText();
  t.Send("kill %1; sleep 0.2; echo EN''DED\r");
  ASSERT_TRUE(t.WaitForText("ENDED")) << t.Screen().AllText();
  EXPECT_TRUE(t.WaitUntil([&] { return ::kill(telvo, 0) != 0; })) << "the stopped job did not end";
  EXPECT_FALSE(t.Modes().AltScreen);
  EXPECT_EQ(t.Screen().AllText().find("TELVO Version 3.1"), std::string::npos) << t.Screen().AllText();
  t.Send("exit\r");
  EXPECT_TRUE(t.WaitForExit());
}

}  // namespace
}  // namespace telvo::e2e
