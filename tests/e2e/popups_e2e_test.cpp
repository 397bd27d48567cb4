// The pop-up windows and the file commands in the built telvo, as a user
// meets them in a terminal: each window opens over the main screen and gives
// it back cell for cell with the cursor as it was; picked character codes
// show as their glyphs; and a rename or delete the system refuses (an
// unprivileged user in a directory that is not theirs) shows its error and
// leaves the files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

namespace fs = std::filesystem;

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";

// The bytes an xterm sends.
const std::string F1 = "\x1bOP", F6 = "\x1b[17~", F9 = "\x1b[20~", F10 = "\x1b[21~", Del = "\x1b[3~";
const std::string Enter = "\r", Esc = "\x1b", Tab = "\t", Right = "\x1b[C", Down = "\x1b[B", Left = "\x1b[D";
const std::string PgUp = "\x1b[5~", Home = "\x1b[H";
// Alt+letter as Esc and the letter.
const std::string AltA = std::string("\x1b") + "a", AltB = std::string("\x1b") + "b";

class PopupsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.Path();
    dir.Write("NOTES.TXT", "some notes");
    dir.Write("DESCRIPT.ION", Header + "NOTES.TXT Notes from Monday\r\n");
  }
  PtyOptions Options() {
    PtyOptions o;
    o.Cwd = root.string();
    return o;
  }
  // Everything the terminal shows that a window could leave behind.
  struct Look {
    std::string Text;
    std::vector<std::string> Colours;
    VtCursor Cursor;
  };
  static Look LookAt(PtyTerminal& t) {
    Look l{t.Screen().AllText(), {}, t.Screen().Cursor()};
    for (int row = 0; row < t.Screen().Rows(); ++row)
      for (int column = 0; column < t.Screen().Columns(); ++column) {
        const VtCell c = t.Screen().Cell(row, column);
        l.Colours.push_back(std::to_string(c.Fg.R) + "," + std::to_string(c.Fg.G) + "," +
                            std::to_string(c.Fg.B) + "/" + std::to_string(c.Bg.R) + "," +
                            std::to_string(c.Bg.G) + "," + std::to_string(c.Bg.B));
      }
    return l;
  }
  // True once the terminal shows `b` whole: a frame's text can arrive before
  // its cursor moves, so waiting for the text alone is not enough.
  static bool SameLook(const Look& a, const Look& b) {
    if (a.Text != b.Text || a.Colours != b.Colours || a.Cursor.Visible != b.Cursor.Visible) return false;
    return !a.Cursor.Visible || (a.Cursor.Shape == b.Cursor.Shape && a.Cursor.Row == b.Cursor.Row &&
                                 a.Cursor.Column == b.Cursor.Column);
  }
  static void ExpectSameLook(const Look& a, const Look& b) {
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_TRUE(a.Colours == b.Colours);
    EXPECT_EQ(a.Cursor.Visible, b.Cursor.Visible);
    // A hidden cursor has no shape to see, and its place is wherever the
    // terminal last wrote.
    if (a.Cursor.Visible) {
      EXPECT_EQ(a.Cursor.Shape, b.Cursor.Shape);
      EXPECT_EQ(a.Cursor.Row, b.Cursor.Row);
      EXPECT_EQ(a.Cursor.Column, b.Cursor.Column);
    }
  }
  bool Gone(PtyTerminal& t, const std::string& text) {
    return t.WaitUntil([&] { return t.Screen().AllText().find(text) == std::string::npos; });
  }

  testing::TempDir dir{"TP"};
  fs::path root;
};

TEST_F(PopupsEndToEnd, WindowsOpenAndGiveTheScreenBack) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send(Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTES.TXT"));
  const Look before = LookAt(t);
  struct Window {
    std::string keys, shows, close;
  } windows[] = {
      {F1, "Exit to current dir", Esc},
      {F9, "Contact me here:", Esc},
      {F10, "Enter new drive letter: [", Esc},
      {F6, "Rename file", Esc},
      {Del, "Are you sure you want to delete NOTES.TXT?", Esc},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.shows);
    t.Send(w.keys);
    ASSERT_TRUE(t.WaitForText(w.shows)) << t.Screen().AllText();
    t.Send(w.close);
    ASSERT_TRUE(Gone(t, w.shows)) << t.Screen().AllText();
    t.WaitUntil([&] { return SameLook(LookAt(t), before); });
    ExpectSameLook(LookAt(t), before);
  }
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

TEST_F(PopupsEndToEnd, HelpPagesAndTheDrivePrompt) {
  testing::TempDir other("TQ");
  other.Write("OTHER.TXT", "other");
  other.Write("DESCRIPT.ION", Header + "OTHER.TXT On the other drive\r\n");
  PtyOptions o = Options();
  o.Env = {"TELVO_DRIVES=E=" + other.Path()};
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send(F1);
  ASSERT_TRUE(t.WaitForText(" TAB →     Edit file description")) << t.Screen().AllText();
  t.Send(Left);  // wraps to the Clipboard page
  ASSERT_TRUE(t.WaitForText("Show clipboard")) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().AllText().find("Exit to current dir"), std::string::npos)
      << "nothing of the longer page";
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("UNDO changes"));
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "UNDO changes"));
  t.Send(F10);
  ASSERT_TRUE(t.WaitForText("Enter new drive letter: [C]")) << t.Screen().AllText();
  // The cursor blinks in the brackets, as an underline: column 54, row 11.
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cursor().Visible; }));
  EXPECT_EQ(t.Screen().Cursor().Row, 10);
  EXPECT_EQ(t.Screen().Cursor().Column, 53);
  EXPECT_EQ(t.Screen().Cursor().Shape, 2);
  t.Send("q");  // no such drive: nothing changes
  ASSERT_TRUE(Gone(t, "Enter new drive letter"));
  EXPECT_FALSE(t.Screen().Cursor().Visible);
  EXPECT_NE(t.Screen().AllText().find("Notes from Monday"), std::string::npos);
  // A drive TELVO_DRIVES mounts. The prompt empties the type-ahead first, so
  // the letter waits for the prompt.
  t.Send(F10);
  ASSERT_TRUE(t.WaitForText("Enter new drive letter: [C]"));
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("On the other drive")) << t.Screen().AllText();
  EXPECT_TRUE(t.Screen().Text(24).starts_with("╚═══ E:\\ ═══")) << t.Screen().Text(24);
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

TEST_F(PopupsEndToEnd, PickedCodesShowAsTheirGlyphs) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send(Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTES.TXT"));
  t.Send(Tab + Home);  // the editor, at the start of the description
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cursor().Visible && t.Screen().Cursor().Column == 38; }));
  // Over the editor, help (on its Editing page) and the list give the
  // editor's cursor back where it was and in its shape.
  const Look editing = LookAt(t);
  for (const std::string& keys : {F1, AltB}) {
    SCOPED_TRACE(keys == F1 ? "help" : "list");
    t.Send(keys);
    // The window is up once the cursor is hidden and, for help, its Editing page drawn.
    ASSERT_TRUE(t.WaitUntil([&] {
      return !t.Screen().Cursor().Visible &&
             (keys != F1 || t.Screen().AllText().find("UNDO changes") != std::string::npos);
    })) << t.Screen().AllText();
    t.Send(Esc);
    t.WaitUntil([&] { return SameLook(LookAt(t), editing); });
    ExpectSameLook(LookAt(t), editing);
  }
  // Codes 0, 13 (Enter's code) and 27 (Esc's), each picked in the grid.
  t.Send(AltA);
  ASSERT_TRUE(t.WaitForText("ASCII Table")) << t.Screen().AllText();
  t.Send(PgUp + Home);
  ASSERT_TRUE(t.WaitForText("DEC: 000")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "ASCII Table"));
  t.Send(AltA);
  ASSERT_TRUE(t.WaitForText("DEC: 000")) << "the grid opens where it was left";
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += Right;
  t.Send(thirteen);
  ASSERT_TRUE(t.WaitForText("DEC: 013")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "ASCII Table"));
  t.Send(AltA + Down + Left + Left);
  ASSERT_TRUE(t.WaitForText("DEC: 027")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "ASCII Table"));
  // Code 0 shows as a blank, 27 as its glyph, in column 39 on; 13, which
  // this 8-bit DESCRIPT.ION cannot hold in a line, as the blank it will be.
  ASSERT_TRUE(t.WaitForText("  ←Notes from Monday")) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Text(18, 38, 4), "  ←N");
  t.Send(Esc);  // leaves the editor with the change
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; })) << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("Save DESCRIPT.ION?"));
  t.Send("n");
  ASSERT_TRUE(t.WaitForExit());
}

// The row of the screen under the first one that shows text.
std::string RowUnder(PtyTerminal& t, const std::string& text) {
  for (int row = 0; row + 1 < t.Screen().Rows(); ++row)
    if (t.Screen().Text(row).find(text) != std::string::npos) return t.Screen().Text(row + 1);
  return "";
}

// As an unprivileged user in a directory that user may not write, the
// system refuses both commands, and the error boxes say why.
TEST_F(PopupsEndToEnd, RefusedRenameAndDeleteAsAnotherUser) {
  PtyOptions o = Options();
  if (std::string why = AsOrdinaryUser(o, root.string()); !why.empty()) GTEST_SKIP() << why;
  chmod(root.c_str(), 0555);
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send(Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTES.TXT"));
  t.Send(F6);
  ASSERT_TRUE(t.WaitForText("Rename file"));
  t.Send(std::string(3, '\x7f') + "DOC" + Enter);
  ASSERT_TRUE(t.WaitForText("Error renaming NOTES.TXT to NOTES.DOC")) << t.Screen().AllText();
  EXPECT_NE(RowUnder(t, "Error renaming").find("Permission denied"), std::string::npos)
      << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "Error renaming"));
  t.Send(Del);
  ASSERT_TRUE(t.WaitForText("Are you sure you want to delete NOTES.TXT?")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("Error deleting NOTES.TXT")) << t.Screen().AllText();
  EXPECT_NE(RowUnder(t, "Error deleting").find("Permission denied"), std::string::npos)
      << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "Error deleting"));
  EXPECT_NE(t.Screen().AllText().find("Name: NOTES.TXT"), std::string::npos) << "the entry stays";
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(testing::ReadHostFile((root / "NOTES.TXT").string()), "some notes");
  EXPECT_FALSE(fs::exists(root / "NOTES.DOC"));
  chmod(root.c_str(), 0700);
}

// A directory that may be entered but not read is not an empty one: TELVO
// says so when it is entered, and its list still offers the way back up. So
// does one whose names can be read but not its entries.
TEST_F(PopupsEndToEnd, ADirectoryThatCannotBeReadSaysSo) {
  PtyOptions o = Options();
  if (std::string why = AsOrdinaryUser(o, root.string()); !why.empty()) GTEST_SKIP() << why;
  fs::create_directory(root / "LOCKED");
  dir.Write("LOCKED/INSIDE.TXT", "inside");
  chmod((root / "LOCKED").c_str(), 0111);
  fs::create_directory(root / "SHUT");
  dir.Write("SHUT/INSIDE.TXT", "inside");
  chmod((root / "SHUT").c_str(), 0444);
  chmod(root.c_str(), 0755);
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send("L");
  ASSERT_TRUE(t.WaitForText("Name: LOCKED")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("This directory cannot be read")) << t.Screen().AllText();
  EXPECT_NE(RowUnder(t, "This directory cannot be read").find("Permission denied"), std::string::npos)
      << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "This directory cannot be read"));
  EXPECT_NE(t.Screen().AllText().find("║ ..             <UP--DIR>"), std::string::npos)
      << t.Screen().AllText();
  EXPECT_EQ(t.Screen().AllText().find("No files in this directory"), std::string::npos);
  EXPECT_NE(t.Screen().AllText().find("\\LOCKED "), std::string::npos) << "the path line";
  t.Send(Enter);  // on ".."
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForText("Name: LOCKED")) << "back on the directory just left";
  // One whose names can be read but not its files' sizes, dates and
  // attributes says so too.
  t.Send("S");
  ASSERT_TRUE(t.WaitForText("Name: SHUT")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("This directory cannot be read")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(Gone(t, "This directory cannot be read"));
  const std::string shut = t.Screen().AllText();
  EXPECT_NE(shut.find("║ ..             <UP--DIR>"), std::string::npos) << shut;
  EXPECT_EQ(shut.find("<UP--DIR>"), shut.rfind("<UP--DIR>")) << "the parent once";
  EXPECT_NE(shut.find("║ INSIDE   TXT"), std::string::npos) << "the names it could read";
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
  chmod((root / "LOCKED").c_str(), 0755);
  chmod((root / "SHUT").c_str(), 0755);
  chmod(root.c_str(), 0700);
}

}  // namespace
}  // namespace telvo::e2e
