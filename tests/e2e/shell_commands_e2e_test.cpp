// TELVO's shell commands (telvo get, set, list, mv, cp, rm) run as the built
// binary on real trees: what each prints on standard output and standard
// error, its exit status, and the description files' bytes afterwards. A
// write goes through the screen's save: the lines it does not change stay
// byte for byte, an 8-bit file stays 8-bit, and a TELVO running in the same
// directory keeps its unsaved edits and the command's line through its F2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

namespace fs = std::filesystem;
using testing::LinesInAnyOrder;
using testing::ShellQuote;
using testing::TempDir;

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1";

struct Outcome {
  std::string Out, Err;
  int Status = -1;
};

// Runs a shell command line in cwd with input on its standard input.
Outcome Shell(const std::string& cwd, const std::string& command, const std::string& input = "") {
  const TempDir io("telvo-io-");
  io.Write("in", input);
  const std::string line = "cd " + ShellQuote(cwd) + " && " + command + " <" + ShellQuote(io.Host("in")) +
                           " >" + ShellQuote(io.Host("out")) + " 2>" + ShellQuote(io.Host("err"));
  const int status = std::system(line.c_str());
  return {io.Read("out"), io.Read("err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The built telvo with args, under a UTF-8 locale unless told otherwise.
Outcome Telvo(const std::string& cwd, const std::vector<std::string>& args, const std::string& input = "",
              const std::string& locale = "C.UTF-8") {
  std::string command = "LC_ALL=" + locale + " " + ShellQuote(TelvoBinary());
  for (const std::string& a : args) command += " " + ShellQuote(a);
  return Shell(cwd, command, input);
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A description of two editor lines, as an 8-bit file holds it.
std::string TwoLines(const std::string& first, const std::string& second) {
  return first + std::string(40 - first.size(), ' ') + second;
}

std::vector<std::string> Sorted(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The tree every case starts from: an 8-bit, CR LF DESCRIPT.ION of code
// page 437 with a comment, a quoted long name, two editor lines, a
// backslash and the line of a file that is not there; SUB, a directory
// without descriptions; UTF, one whose descript.ion is UTF-8; U16, one
// whose descript.ion is UTF-16, which TELVO neither reads nor replaces.
const std::vector<std::string> OldLines = {
    "; kept comment",
    "README.TXT Read me first",
    "\"two words.txt\" has blanks",
    "MULTI.TXT " + TwoLines("first line", "second line"),
    "CAFE.TXT caf\x82",
    "BACK.TXT back\\slash",
    "SUB a folder",
    "GONE.TXT the line of a file not there",
};
const std::string UtfFile = "DASH.TXT em \xE2\x80\x94 dash\n";

void MakeTree(const TempDir& d) {
  for (const char* f : {"README.TXT", "two words.txt", "MULTI.TXT", "CAFE.TXT", "BACK.TXT", "NODESC.TXT"})
    d.Write(f, std::string("contents of ") + f);
  d.Write("RO.TXT", "read-only");
  chmod(d.Host("RO.TXT").c_str(), 0444);
  d.Write("DESCRIPT.ION", CrLf(OldLines));
  fs::create_directory(d.Host("SUB"));
  d.Write("SUB/INNER.TXT", "inner");
  fs::create_directory(d.Host("UTF"));
  d.Write("UTF/DASH.TXT", "dash");
  d.Write("UTF/descript.ion", UtfFile);
  fs::create_directory(d.Host("U16"));
  d.Write("U16/X.TXT", "x");
  d.Write("U16/descript.ion", std::string("\xFF\xFE"
                                          "X\0",
                                          4));
}

// The key a line names its file by: the name, quotes and all.
std::string KeyOf(const std::string& line) {
  const std::size_t end = line[0] == '"' ? line.find('"', 1) + 1 : line.find(' ');
  return line.substr(0, end);
}

// Pairs of a line's key and its new line ("" removes it; a key the old
// file lacks adds the line).
using Changes = std::vector<std::pair<std::string, std::string>>;

// The root's DESCRIPT.ION after a save that made the changes.
std::string SavedWith(const Changes& changes) {
  std::vector<std::string> lines = {Header};
  for (const std::string& old : OldLines) {
    auto c =
        std::find_if(changes.begin(), changes.end(), [&](const auto& p) { return p.first == KeyOf(old); });
    if (c == changes.end()) lines.push_back(old);
  }
  for (const auto& [key, line] : changes)
    if (!line.empty()) lines.push_back(line);
  return CrLf(lines);
}

// One command on a fresh tree, and what it must come to.
struct TreeCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Err;
  int Status = 0;
  std::optional<Changes> Root = {};     // none: the root's file is byte for byte as it was
  std::vector<std::string> Sub = {};    // what `telvo list SUB` prints then
  std::vector<std::string> There = {};  // files there afterwards
  std::vector<std::string> Gone = {};   // and files not there
  std::string Out = {};
};

void CheckTreeCases(const std::vector<TreeCase>& cases) {
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TempDir d("telvo-shell-");
    MakeTree(d);
    const Outcome o = Telvo(d.Path(), c.Args);
    EXPECT_EQ(o.Out, c.Out);
    EXPECT_EQ(o.Err, c.Err);
    EXPECT_EQ(o.Status, c.Status);
    if (c.Root)
      EXPECT_EQ(LinesInAnyOrder(d.Read("DESCRIPT.ION")), LinesInAnyOrder(SavedWith(*c.Root)));
    else
      EXPECT_EQ(d.Read("DESCRIPT.ION"), CrLf(OldLines));
    if (d.Exists("SUB")) {
      std::vector<std::string> sub = c.Sub;
      std::sort(sub.begin(), sub.end());
      EXPECT_EQ(Sorted(Telvo(d.Path(), {"list", "SUB"}).Out), sub);
    }
    for (const std::string& f : c.There) EXPECT_TRUE(d.Exists(f)) << f;
    for (const std::string& f : c.Gone) EXPECT_FALSE(d.Exists(f)) << f;
    for (const auto& e : fs::recursive_directory_iterator(d.Path()))
      EXPECT_EQ(e.path().filename().string().rfind(".telvo-", 0), std::string::npos) << "left " << e.path();
  }
}

TEST(ShellCommands, Get) {
  const TempDir d("telvo-shell-");
  MakeTree(d);
  d.Write("tab\there", "");
  struct Case {
    std::vector<std::string> Args;
    std::string Out, Err;
    int Status;
  };
  const std::vector<Case> cases = {
      {{"get", "README.TXT"}, "Read me first\n", "", 0},
      {{"get", "readme.txt"}, "Read me first\n", "", 0},  // as the screen finds it: the DOS rule
      {{"get", "MULTI.TXT"}, "first line\nsecond line\n", "", 0},
      {{"get", "CAFE.TXT"}, "caf\xC3\xA9\n", "", 0},
      {{"get", "two words.txt"}, "has blanks\n", "", 0},
      {{"get", "SUB/"}, "a folder\n", "", 0},
      {{"get", "SUB/."}, "a folder\n", "", 0},
      {{"get", "UTF/DASH.TXT"}, "em \xE2\x80\x94 dash\n", "", 0},
      {{"get", "NODESC.TXT"}, "", "", 1},
      {{"get", "NOPE"}, "", "telvo: NOPE: No such file or directory\n", 1},
      {{"get", "DESCRIPT.ION"}, "", "telvo: DESCRIPT.ION: TELVO does not list it\n", 1},
      {{"get", "README.TXT", "MULTI.TXT", "BACK.TXT", "NODESC.TXT", "tab\there"},
       "README.TXT\tRead me first\nMULTI.TXT\tfirst line\\nsecond line\nBACK.TXT\tback\\\\slash\n",
       "telvo: tab?here: Its name holds a TAB or a line break, which a record cannot hold\n",
       1},
      {{"get"}, "", "telvo: get needs more arguments\nUsage: telvo get FILE...\n", 2},
      {{"get", "-x", "README.TXT"}, "", "telvo: get takes no option '-x'\nUsage: telvo get FILE...\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const Outcome o = Telvo(d.Path(), c.Args);
    EXPECT_EQ(o.Out, c.Out);
    EXPECT_EQ(o.Err, c.Err);
    EXPECT_EQ(o.Status, c.Status);
  }
  EXPECT_EQ(d.Read("DESCRIPT.ION"), CrLf(OldLines)) << "get writes nothing";
}

TEST(ShellCommands, Set) {
  const std::string x45(45, 'x');
  const std::string unchanged;
  CheckTreeCases({
      {"one line", {"set", "README.TXT", "New text"}, "", 0, Changes{{"README.TXT", "README.TXT New text"}}},
      {"found by the DOS rule",
       {"set", "readme.txt", "lower"},
       "",
       0,
       Changes{{"README.TXT", "README.TXT lower"}}},
      {"two lines, the second starting with a blank",
       {"set", "MULTI.TXT", "one\n two"},
       "",
       0,
       Changes{{"MULTI.TXT", "MULTI.TXT " + TwoLines("one", "\xFFtwo")}}},
      {"wider than 40 columns goes on",
       {"set", "MULTI.TXT", x45},
       "",
       0,
       Changes{{"MULTI.TXT", "MULTI.TXT " + x45}}},
      {"a name with blanks",
       {"set", "two words.txt", "changed"},
       "",
       0,
       Changes{{"\"two words.txt\"", "\"two words.txt\" changed"}}},
      {"a directory", {"set", "SUB/", "sub text"}, "", 0, Changes{{"SUB", "SUB sub text"}}},
      {"a new line",
       {"set", "NODESC.TXT", "now described"},
       "",
       0,
       Changes{{"NODESC.TXT", "NODESC.TXT now described"}}},
      {"empty removes the line", {"set", "README.TXT", ""}, "", 0, Changes{{"README.TXT", ""}}},
      {"a character of the code page",
       {"set", "README.TXT", "caf\xC3\xA9"},
       "",
       0,
       Changes{{"README.TXT", "README.TXT caf\x82"}}},
      {"another code page before the command",
       {"--codepage", "866", "set", "README.TXT", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
       "",
       0,
       Changes{{"README.TXT", "README.TXT \x8F\xE0\xA8\xA2\xA5\xE2"}}},
      {"a description file TELVO does not read",
       {"set", "U16/X.TXT", "x"},
       "telvo: U16/X.TXT: DESCRIPT.ION is in UTF-16, which TELVO does not read\n",
       1,
       std::nullopt},
      {"the same text writes nothing", {"set", "README.TXT", "Read me first"}, "", 0, std::nullopt},
      {"seven lines",
       {"set", "README.TXT", "1\n2\n3\n4\n5\n6\n7"},
       "telvo: README.TXT: The description has more than six lines\n",
       1,
       std::nullopt},
      {"241 columns",
       {"set", "README.TXT", std::string(241, 'y')},
       "telvo: README.TXT: The description is wider than 240 columns\n",
       1,
       std::nullopt},
      {"a character the 8-bit file's code page lacks",
       {"set", "README.TXT", "em \xE2\x80\x94 dash"},
       "telvo: README.TXT: The 8-bit description file's code page lacks a character: \xE2\x80\x94\n",
       1,
       std::nullopt},
      {"no UTF-8",
       {"set", "README.TXT", "\xFF"},
       "telvo: README.TXT: The text is not valid UTF-8\n",
       1,
       std::nullopt},
      {"not there",
       {"set", "NOPE.TXT", "x"},
       "telvo: NOPE.TXT: No such file or directory\n",
       1,
       std::nullopt},
      {"the description file",
       {"set", "DESCRIPT.ION", "x"},
       "telvo: DESCRIPT.ION: TELVO does not list it\n",
       1,
       std::nullopt},
      {"no TEXT",
       {"set", "README.TXT"},
       "telvo: set needs more arguments\nUsage: telvo set FILE TEXT | set --from LISTFILE\n",
       2,
       std::nullopt},
  });
}

// In a UTF-8 descript.ion every character goes in as it is; a line break is
// written as the Linux file managers write it (U+00A0), and reads back. A
// wide character takes two of a line's 40 columns and never straddles the
// 40th; a control character is the glyph the screen shows for it.
TEST(ShellCommands, SetInAUtf8File) {
  const std::string wide = "\xE5\xAD\x97";  // 字, two columns
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* Name;
    std::string Text, Line, Got, Err;
    int Status;
  };
  const std::vector<Case> cases = {
      {"two lines", "em \xE2\x80\x94 dash\nsnow\xE2\x98\x83",
       "DASH.TXT em \xE2\x80\x94 dash\xC2\xA0snow\xE2\x98\x83", "em \xE2\x80\x94 dash\nsnow\xE2\x98\x83\n",
       "", 0},
      {"a wide character that would cross column 40", "a" + times(wide, 20),
       "DASH.TXT a" + times(wide, 19) + "\xC2\xA0" + wide, "a" + times(wide, 19) + "\n" + wide + "\n", "", 0},
      {"240 columns of wide characters", times(wide, 120),
       "DASH.TXT " + times(times(wide, 20) + "\xC2\xA0", 5) + times(wide, 20),
       times(times(wide, 20) + "\n", 6), "", 0},
      {"242 columns", times(wide, 121), "DASH.TXT em \xE2\x80\x94 dash", "em \xE2\x80\x94 dash\n",
       "telvo: UTF/DASH.TXT: The description is wider than 240 columns\n", 1},
      {"a TAB", "tab\there", "DASH.TXT tab\xE2\x97\x8Bhere", "tab\xE2\x97\x8Bhere\n", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TempDir d("telvo-shell-");
    MakeTree(d);
    const Outcome set = Telvo(d.Path(), {"set", "UTF/DASH.TXT", c.Text});
    EXPECT_EQ(set.Err, c.Err);
    EXPECT_EQ(set.Status, c.Status);
    EXPECT_EQ(d.Read("UTF/descript.ion"), c.Status ? UtfFile : Header + "\n" + c.Line + "\n");
    EXPECT_EQ(Telvo(d.Path(), {"get", "UTF/DASH.TXT"}).Out, c.Got);
  }
}

TEST(ShellCommands, List) {
  const TempDir d("telvo-shell-");
  MakeTree(d);
  ASSERT_EQ(Telvo(d.Path(), {"set", "SUB/INNER.TXT", "inner one"}).Status, 0);
  d.Write("SUB/line\nbreak", "");
  ASSERT_EQ(Telvo(d.Path(), {"set", "SUB/line\nbreak", "hidden by its name"}).Status, 0);
  const std::vector<std::string> root = {
      "BACK.TXT\tback\\\\slash",   "CAFE.TXT\tcaf\xC3\xA9", "MULTI.TXT\tfirst line\\nsecond line",
      "README.TXT\tRead me first", "SUB\ta folder",         "two words.txt\thas blanks"};
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Out;
    std::string Err;
    int Status;
  };
  const std::vector<Case> cases = {
      {{"list"}, root, "", 0},
      {{"list", "."}, root, "", 0},
      {{"list", "SUB"},
       {"INNER.TXT\tinner one"},
       "telvo: line?break: Its name holds a TAB or a line break, which a record cannot hold\n",
       1},
      {{"list", "U16"}, {}, "telvo: U16: DESCRIPT.ION is in UTF-16, which TELVO does not read\n", 1},
      {{"list", "NOPE"}, {}, "telvo: NOPE: No such file or directory\n", 1},
      {{"list", "README.TXT"}, {}, "telvo: README.TXT: Not a directory\n", 1},
      {{"list", "SUB", "UTF"}, {}, "telvo: list takes fewer arguments\nUsage: telvo list [DIR]\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const Outcome o = Telvo(d.Path(), c.Args);
    EXPECT_EQ(Sorted(o.Out), c.Out);
    EXPECT_EQ(o.Err, c.Err);
    EXPECT_EQ(o.Status, c.Status);
  }
}

// What list prints, set --from writes back: into a tree of the same files
// without descriptions, and from a file as well as from standard input. A
// line that is no record is refused by its number; the others are set.
TEST(ShellCommands, ListThenSetFromRoundTrips) {
  const TempDir from("telvo-shell-"), to("telvo-shell-");
  MakeTree(from);
  MakeTree(to);
  fs::remove(to.Host("DESCRIPT.ION"));
  const Outcome listed = Telvo(from.Path(), {"list"});
  ASSERT_EQ(listed.Status, 0) << listed.Err;
  const Outcome set = Telvo(to.Path(), {"set", "--from", "-"}, "no tab here\n" + listed.Out + "\n");
  EXPECT_EQ(set.Err, "telvo: standard input:1: The line is no record: it has no TAB\n");
  EXPECT_EQ(set.Status, 1);
  EXPECT_EQ(Sorted(Telvo(to.Path(), {"list"}).Out), Sorted(listed.Out));
  EXPECT_EQ(Telvo(to.Path(), {"get", "MULTI.TXT"}).Out, "first line\nsecond line\n");

  const TempDir lists("telvo-lists-");
  lists.Write("records", "SUB/INNER.TXT\tfrom a file\\\\list\r\n");
  const Outcome fromFile = Telvo(to.Path(), {"set", "--from", lists.Host("records")});
  EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
  EXPECT_EQ(Telvo(to.Path(), {"get", "SUB/INNER.TXT"}).Out, "from a file\\list\n");
}

TEST(ShellCommands, Move) {
  const std::string readme = "README.TXT\tRead me first";
  CheckTreeCases({
      {"into a directory",
       {"mv", "README.TXT", "SUB"},
       "",
       0,
       Changes{{"README.TXT", ""}},
       {readme},
       {"SUB/README.TXT"},
       {"README.TXT"}},
      {"a rename",
       {"mv", "README.TXT", "NEW.TXT"},
       "",
       0,
       Changes{{"README.TXT", ""}, {"NEW.TXT", "NEW.TXT Read me first"}},
       {},
       {"NEW.TXT"},
       {"README.TXT"}},
      {"a rename to a long name",
       {"mv", "MULTI.TXT", "many lines.txt"},
       "",
       0,
       Changes{{"MULTI.TXT", ""},
               {"\"many lines.txt\"", "\"many lines.txt\" " + TwoLines("first line", "second line")}},
       {},
       {"many lines.txt"},
       {"MULTI.TXT"}},
      {"only the case",
       {"mv", "README.TXT", "readme.txt"},
       "",
       0,
       Changes{{"README.TXT", ""}, {"readme.txt", "readme.txt Read me first"}},
       {},
       {"readme.txt"},
       {"README.TXT"}},
      {"onto an existing file",
       {"mv", "README.TXT", "MULTI.TXT"},
       "telvo: MULTI.TXT: A file of that name exists\n",
       1,
       std::nullopt,
       {},
       {"README.TXT", "MULTI.TXT"}},
      {"onto an existing file with -f",
       {"mv", "-f", "README.TXT", "MULTI.TXT"},
       "",
       0,
       Changes{{"README.TXT", ""}, {"MULTI.TXT", "MULTI.TXT Read me first"}},
       {},
       {"MULTI.TXT"},
       {"README.TXT"}},
      {"several into a directory, one not there",
       {"mv", "README.TXT", "NOPE", "two words.txt", "SUB/"},
       "telvo: NOPE: No such file or directory\n",
       1,
       Changes{{"README.TXT", ""}, {"\"two words.txt\"", ""}},
       {readme, "two words.txt\thas blanks"},
       {"SUB/two words.txt"}},
      {"a directory with its description",
       {"mv", "SUB", "MOVED"},
       "",
       0,
       Changes{{"SUB", ""}, {"MOVED", "MOVED a folder"}},
       {},
       {"MOVED/INNER.TXT"},
       {"SUB"}},
      {"a directory into itself",
       {"mv", "SUB", "SUB/DEEPER"},
       "telvo: SUB: A directory cannot go into itself\n",
       1,
       std::nullopt},
      {"several, but no directory to go into",
       {"mv", "README.TXT", "CAFE.TXT", "NODESC.TXT"},
       "telvo: NODESC.TXT: Not a directory\n",
       1,
       std::nullopt},
      {"onto the description file",
       {"mv", "README.TXT", "descript.ion"},
       "telvo: descript.ion: That is the description file's name\n",
       1,
       std::nullopt},
      {"with its description into a directory whose file TELVO does not read",
       {"mv", "README.TXT", "U16"},
       "telvo: U16/README.TXT: DESCRIPT.ION is in UTF-16, which TELVO does not read\n",
       1,
       std::nullopt,
       {},
       {"README.TXT"},
       {"U16/README.TXT"}},
      {"without one, there all the same",
       {"mv", "NODESC.TXT", "U16"},
       "",
       0,
       std::nullopt,
       {},
       {"U16/NODESC.TXT"}},
      {"into UTF-8: code page 437's characters as UTF-8",
       {"mv", "CAFE.TXT", "UTF"},
       "",
       0,
       Changes{{"CAFE.TXT", ""}},
       {},
       {"UTF/CAFE.TXT"}},
      {"a character the 8-bit file's code page lacks",
       {"mv", "UTF/DASH.TXT", "."},
       "telvo: ./DASH.TXT: The 8-bit description file's code page lacks a character: \xE2\x80\x94\n",
       1,
       std::nullopt,
       {},
       {"UTF/DASH.TXT"},
       {"DASH.TXT"}},
  });
  // The new descript.ion of the directory moved into, and one the move added to.
  const TempDir d("telvo-shell-");
  MakeTree(d);
  ASSERT_EQ(Telvo(d.Path(), {"mv", "README.TXT", "SUB"}).Status, 0);
  EXPECT_EQ(d.Read("SUB/descript.ion"), Header + "\r\nREADME.TXT Read me first\r\n");
  ASSERT_EQ(Telvo(d.Path(), {"mv", "CAFE.TXT", "UTF"}).Status, 0);
  EXPECT_EQ(LinesInAnyOrder(d.Read("UTF/descript.ion")),
            LinesInAnyOrder(Header + "\n" + UtfFile + "CAFE.TXT caf\xC3\xA9\n"));
}

TEST(ShellCommands, Copy) {
  const std::string readme = "README.TXT\tRead me first";
  CheckTreeCases({
      {"beside itself",
       {"cp", "README.TXT", "COPY.TXT"},
       "",
       0,
       Changes{{"COPY.TXT", "COPY.TXT Read me first"}},
       {},
       {"README.TXT", "COPY.TXT"}},
      {"into a directory",
       {"cp", "README.TXT", "SUB"},
       "",
       0,
       std::nullopt,
       {readme},
       {"README.TXT", "SUB/README.TXT"}},
      {"a directory without -r",
       {"cp", "SUB", "SUB2"},
       "telvo: SUB: It is a directory: cp copies a directory with -r\n",
       1,
       std::nullopt,
       {},
       {},
       {"SUB2"}},
      {"a directory with -r",
       {"cp", "-r", "SUB", "SUB2"},
       "",
       0,
       Changes{{"SUB2", "SUB2 a folder"}},
       {},
       {"SUB/INNER.TXT", "SUB2/INNER.TXT"}},
      {"onto an existing file",
       {"cp", "README.TXT", "MULTI.TXT"},
       "telvo: MULTI.TXT: A file of that name exists\n",
       1,
       std::nullopt},
      {"onto an existing file with -f",
       {"cp", "-f", "README.TXT", "MULTI.TXT"},
       "",
       0,
       Changes{{"MULTI.TXT", "MULTI.TXT Read me first"}},
       {},
       {"README.TXT"}},
      {"onto itself",
       {"cp", "-f", "README.TXT", "./README.TXT"},
       "telvo: README.TXT: It is the same file\n",
       1,
       std::nullopt},
  });
  const TempDir d("telvo-shell-");
  MakeTree(d);
  ASSERT_EQ(Telvo(d.Path(), {"cp", "-r", "UTF", "SUB"}).Status, 0);
  EXPECT_EQ(d.Read("SUB/UTF/descript.ion"), UtfFile) << "the copied directory's own descriptions come along";
  EXPECT_EQ(d.Read("SUB/UTF/DASH.TXT"), "dash");
}

TEST(ShellCommands, Remove) {
  CheckTreeCases({
      {"a file", {"rm", "README.TXT"}, "", 0, Changes{{"README.TXT", ""}}, {}, {}, {"README.TXT"}},
      {"one by its DOS name, one with blanks",
       {"rm", "readme.txt", "two words.txt"},
       "",
       0,
       Changes{{"README.TXT", ""}, {"\"two words.txt\"", ""}},
       {},
       {},
       {"README.TXT", "two words.txt"}},
      {"a directory without -r",
       {"rm", "SUB"},
       "telvo: SUB: It is a directory: rm removes a directory with -r\n",
       1,
       std::nullopt,
       {},
       {"SUB/INNER.TXT"}},
      {"a directory with -r", {"rm", "-r", "SUB"}, "", 0, Changes{{"SUB", ""}}, {}, {}, {"SUB"}},
      {"a read-only file",
       {"rm", "RO.TXT"},
       "telvo: RO.TXT: The file is read-only\n",
       1,
       std::nullopt,
       {},
       {"RO.TXT"}},
      {"a read-only file with -f", {"rm", "-f", "RO.TXT"}, "", 0, std::nullopt, {}, {}, {"RO.TXT"}},
      {"not there", {"rm", "NOPE"}, "telvo: NOPE: No such file or directory\n", 1, std::nullopt},
      {"not there, with -f", {"rm", "-f", "NOPE"}, "", 0, std::nullopt},
      {"the parent", {"rm", "-r", ".."}, "telvo: ..: That name is not allowed\n", 1, std::nullopt},
      {"the description file",
       {"rm", "DESCRIPT.ION"},
       "telvo: DESCRIPT.ION: TELVO does not list it\n",
       1,
       std::nullopt},
  });
}

// A file whose description cannot follow it goes back where it was: the
// directory moved into has a description file that the user moving may not
// read, so its save is refused once the file is there.
TEST(ShellCommands, AMoveWhoseDescriptionCannotFollowGoesBack) {
  const TempDir d("telvo-shell-");
  MakeTree(d);
  d.Write("SUB/DESCRIPT.ION", "INNER.TXT private\r\n");
  chmod(d.Host("SUB/DESCRIPT.ION").c_str(), 0);
  std::string as;
  if (geteuid() == 0) {
    // Root reads every file: the move runs as user 65534.
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (const char* dir : {"", "SUB"}) chmod(d.Host(dir).c_str(), 0777);
    const std::string reach =
        "test -x " + ShellQuote(TelvoBinary()) + " && test -r " + ShellQuote(d.Host("README.TXT"));
    if (std::system((as + "sh -c " + ShellQuote(reach) + " 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "user 65534 cannot reach the built telvo or " << d.Path()
                   << " (a directory above admits its owner only?) or setpriv is missing";
  }
  const Outcome o =
      Shell(d.Path(), as + "env LC_ALL=C.UTF-8 " + ShellQuote(TelvoBinary()) + " mv README.TXT SUB");
  EXPECT_EQ(o.Err, "telvo: SUB/README.TXT: Error writing DESCRIPT.ION: Permission denied\n");
  EXPECT_EQ(o.Status, 1);
  EXPECT_TRUE(d.Exists("README.TXT"));
  EXPECT_FALSE(d.Exists("SUB/README.TXT"));
  EXPECT_EQ(d.Read("DESCRIPT.ION"), CrLf(OldLines));
}

// A move to another file system copies and then removes. The copy is made
// in a tmpfs of a user namespace of its own: there the file and the
// directory arrive with their descriptions, and a copy that the file size
// limit stops leaves nothing there and the source whole, with its line.
TEST(ShellCommands, MoveAcrossFileSystems) {
  if (std::system("unshare -Urm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no user namespaces here (unshare -Urm fails), so no tmpfs can be mounted";
  const TempDir d("telvo-shell-");
  MakeTree(d);
  const std::string big(100 * 1024, 'b');
  d.Write("BIG.BIN", big);
  d.Write("DESCRIPT.ION", CrLf(OldLines) + "BIG.BIN too big to copy\r\n");
  fs::create_directory(d.Host("MNT"));
  const std::string script =
      "mount -t tmpfs tmpfs MNT || exit 77\n"
      "\"$0\" mv README.TXT SUB MNT/; echo \"moved $?\"\n"
      "(ulimit -f 16; exec \"$0\" mv BIG.BIN MNT/); echo \"big $?\"\n"
      "ls -A MNT; \"$0\" list MNT; \"$0\" list MNT/SUB; echo end\n";
  const Outcome o = Shell(d.Path(), "LC_ALL=C.UTF-8 unshare -Urm bash -c " + ShellQuote(script) + " " +
                                        ShellQuote(TelvoBinary()));
  if (o.Status == 77) GTEST_SKIP() << "cannot mount a tmpfs in the user namespace";
  EXPECT_EQ(Sorted(o.Out), Sorted("moved 0\n"
                                  "big 1\n"
                                  "README.TXT\nSUB\ndescript.ion\n"
                                  "README.TXT\tRead me first\nSUB\ta folder\n"
                                  "end\n"));
  EXPECT_EQ(o.Err, "telvo: BIG.BIN: The file is too large\n");
  EXPECT_EQ(d.Read("BIG.BIN"), big);
  EXPECT_FALSE(d.Exists("README.TXT"));
  EXPECT_FALSE(d.Exists("SUB"));
  std::vector<std::string> lines = {Header};
  for (const std::string& l : OldLines)
    if (KeyOf(l) != "README.TXT" && KeyOf(l) != "SUB") lines.push_back(l);
  lines.push_back("BIG.BIN too big to copy");
  EXPECT_EQ(LinesInAnyOrder(d.Read("DESCRIPT.ION")), LinesInAnyOrder(CrLf(lines)));
}

// A TELVO screen with an unsaved edit in the directory: `telvo set` writes
// another file's line meanwhile, and the screen's F2 keeps both.
TEST(ShellCommands, SetBesideARunningScreen) {
  const TempDir d("telvo-shell-");
  d.Write("A.TXT", "a");
  d.Write("B.TXT", "b");
  d.Write("DESCRIPT.ION", CrLf({Header, "A.TXT alpha", "B.TXT beta"}));
  PtyOptions options;
  options.Cwd = d.Path();
  PtyTerminal t(options);
  constexpr int LineRow = 18, LineColumn = 38;
  auto line = [&] {
    std::string s = t.Screen().Text(LineRow, LineColumn, 40);
    return s.erase(s.find_last_not_of(' ') + 1);
  };
  ASSERT_TRUE(t.WaitForText("alpha")) << t.Screen().AllText();
  for (int i = 0; i < 4 && line() != "beta"; ++i) {
    const std::string before = line();
    t.Send("\x1b[B");
    t.WaitUntil([&] { return line() != before; }, 2000);
  }
  ASSERT_EQ(line(), "beta") << t.Screen().AllText();
  t.Send("\t\x1b[F!\x1b");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; })) << t.Screen().AllText();

  const Outcome set = Telvo(d.Path(), {"set", "A.TXT", "from the shell"});
  ASSERT_EQ(set.Status, 0) << set.Err;
  t.Send("\x1bOQ");  // F2
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; })) << t.Screen().AllText();
  EXPECT_EQ(LinesInAnyOrder(d.Read("DESCRIPT.ION")),
            LinesInAnyOrder(CrLf({Header, "A.TXT from the shell", "B.TXT beta!"})));
  EXPECT_TRUE(t.WaitForText("from the shell")) << "the screen shows what the save merged";
  t.Send("\x1b");
  EXPECT_TRUE(t.WaitForExit());
}

// The shell functions hand a command straight to the program, options
// before it included, without asking for a directory to go to; anything
// else still goes through --cwd-file.
TEST(ShellCommands, ShellFunctionsPassCommandsThrough) {
  const TempDir d("telvo-shell-");
  fs::create_directories(d.Host("bin"));
  fs::create_directories(d.Host("tmp"));
  d.Write("bin/telvo", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done; echo\n");
  chmod(d.Host("bin/telvo").c_str(), 0755);
  struct Case {
    const char* Shell;
    const char* Source;
  };
  for (const Case& c : {Case{"bash", ". "}, Case{"zsh", "source "}, Case{"fish", "source "}}) {
    SCOPED_TRACE(c.Shell);
    if (std::system(("command -v " + std::string(c.Shell) + " >/dev/null 2>&1").c_str()) != 0) {
      std::cout << c.Shell << " is not installed: skipped\n";
      continue;
    }
    const std::string script = std::string(TELVO_SOURCE_DIR) + "/contrib/shell/telvo." + c.Shell;
    const std::string command = std::string(c.Source) + ShellQuote(script) +
                                "; telvo --codepage 437 get 'a b'; telvo -- get; telvo mv x y";
    const Outcome o = Shell(d.Path(), "PATH=" + ShellQuote(d.Host("bin")) +
                                          ":/usr/bin:/bin TMPDIR=" + ShellQuote(d.Host("tmp")) + " " +
                                          c.Shell + " -c " + ShellQuote(command));
    EXPECT_EQ(o.Out.substr(0, o.Out.find('\n') + 1), "[--codepage][437][get][a b]\n");
    EXPECT_NE(o.Out.find("[--cwd-file]"), std::string::npos) << "\"-- get\" is a directory: " << o.Out;
    EXPECT_NE(o.Out.find("\n[mv][x][y]\n"), std::string::npos) << o.Out;
  }
}

}  // namespace
}  // namespace telvo::e2e
