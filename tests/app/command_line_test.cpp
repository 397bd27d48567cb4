// TELVO's command line: the options it knows and one directory, or a
// command and its arguments; everything else refused.
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "testing/temp_dir.h"

namespace telvo {
namespace {

// Feeds argument lists to ParseCommandLine and compares the record it returns with a table row. A
// refusal is reported through a non-empty Error, not by an exception or an exit, so the other
// fields can be checked even then. The code page setting is handed in as a second argument, so no
// test has to touch the process environment.
TEST(CommandLine, KnownOptionsAndRefusals) {
  struct Case {
    std::vector<std::string> Args;
    bool Help, Version;
    std::string CwdFile;
    bool Refused;
    std::string Directory = "";
  };
  // Both spellings of an option's value are covered, and a missing value is refused in each. After
  // "--" a leading dash no longer makes an option. With two directories the first stays in
  // Directory although the line is refused, and an empty argument is refused rather than taken as
  // no directory.
  const Case cases[] = {
      {{}, false, false, "", false},
      {{"--help"}, true, false, "", false},
      {{"--version"}, false, true, "", false},
      {{"--cwd-file", "/tmp/x"}, false, false, "/tmp/x", false},
      {{"--cwd-file=/tmp/y"}, false, false, "/tmp/y", false},
      {{"--cwd-file"}, false, false, "", true},
      {{"--cwd-file="}, false, false, "", true},
      {{"--colour"}, false, false, "", true},
      {{"somewhere"}, false, false, "", false, "somewhere"},
      {{"--cwd-file", "f", "/srv/files"}, false, false, "f", false, "/srv/files"},
      {{"--", "-odd name"}, false, false, "", false, "-odd name"},
      {{"one", "two"}, false, false, "", true, "one"},
      {{""}, false, false, "", true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.Args) shown += a + " ";
    SCOPED_TRACE(shown);
    CommandLine cl = ParseCommandLine(c.Args);
    EXPECT_EQ(cl.Help, c.Help);
    EXPECT_EQ(cl.Version, c.Version);
    EXPECT_EQ(cl.CwdFile, c.CwdFile);
    // Only whether there is an error counts here; the next tests compare the wording.
    EXPECT_EQ(!cl.Error.empty(), c.Refused);
    EXPECT_EQ(cl.Directory, c.Directory);
  }
}

// A command word (get, set, list, mv, cp, rm) in place of the directory
// takes the rest of the line; options may stand before it, and a directory
// of a command's name is ./get or stands after --.
TEST(CommandLine, ACommandTakesTheRestOfTheLine) {
  struct Case {
    std::vector<std::string> Args;
    std::string Command;
    std::vector<std::string> CommandArgs;
    std::string Directory;
    uint16_t CodePage = 0;
  };
  const Case cases[] = {
      {{"get", "a.jpg", "--help"}, "get", {"a.jpg", "--help"}, ""},
      {{"--codepage", "866", "set", "a", "b"}, "set", {"a", "b"}, "", 866},
      {{"list"}, "list", {}, ""},
      {{"./get"}, "", {}, "./get"},
      {{"--", "rm"}, "", {}, "rm"},
      {{"photos", "mv"}, "", {}, "photos"},  // refused: a second directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.back());
    CommandLine cl = ParseCommandLine(c.Args);
    EXPECT_EQ(cl.Command, c.Command);
    EXPECT_EQ(cl.CommandArgs, c.CommandArgs);
    EXPECT_EQ(cl.Directory, c.Directory);
    EXPECT_EQ(cl.CodePage, c.CodePage);
  }
  EXPECT_NE(HelpText().find("set --from LISTFILE"), std::string::npos);
}

// Printed raw, ESC ] 2 ; x BEL would make a terminal change its window title, so each control
// byte, DEL included, is shown as a question mark.
TEST(CommandLine, RefusedArgumentIsShownWithoutControlBytes) {
  CommandLine cl = ParseCommandLine({"-\x1b]2;x\x07\x7f"});
  // The literal is split because two question marks followed by a quote form a trigraph for
  // compilers that honour them.
  EXPECT_EQ(cl.Error,
            "unknown argument '-?]2;x?"
            "?'");
}

// The screen's code page: --codepage N, or TELVO_CODEPAGE, the command line
// winning; one TELVO has no table for is refused with the ones it has.
TEST(CommandLine, CodePageFromTheCommandLineOrTheEnvironment) {
  struct Case {
    std::vector<std::string> Args;
    // Null stands for a variable that is not set; an empty one must count the same.
    const char* Setting;
    // 0 means none was chosen, which is also what a refused one leaves.
    uint16_t CodePage;
    std::string Error;
  } cases[] = {
      {{}, nullptr, 0, ""},
      {{}, "", 0, ""},
      {{"--codepage", "866"}, nullptr, 866, ""},
      {{"--codepage=437"}, nullptr, 437, ""},
      {{}, "866", 866, ""},
      {{"--codepage", "437"}, "866", 437, ""},
      {{"--codepage", "850"},
       nullptr,
       0,
       "--codepage names code page '850', which TELVO has no table for; TELVO knows 437, 866"},
      {{"--codepage"}, nullptr, 0, "--codepage needs a code page; TELVO knows 437, 866"},
      {{},
       "cp866",
       0,
       "TELVO_CODEPAGE names code page 'cp866', which TELVO has no table for; TELVO knows 437, 866"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setting ? c.Setting : "(no setting)");
    CommandLine cl = ParseCommandLine(c.Args, c.Setting);
    EXPECT_EQ(cl.CodePage, c.CodePage);
    EXPECT_EQ(cl.Error, c.Error);
  }
  EXPECT_NE(HelpText().find("--codepage N"), std::string::npos);
  EXPECT_NE(HelpText().find("TELVO_CODEPAGE"), std::string::npos);
}

// The DOS view: --dos-names, or TELVO_NAMES=dos; a value TELVO does not
// know is refused with the ones it does.
TEST(CommandLine, DosNamesFromTheCommandLineOrTheEnvironment) {
  struct Case {
    std::vector<std::string> Args;
    const char* Setting;
    bool DosNames;
    std::string Error;
  } cases[] = {
      {{}, nullptr, false, ""},
      {{"--dos-names"}, nullptr, true, ""},
      {{}, "dos", true, ""},
      {{}, "host", false, ""},
      {{}, "", false, ""},
      {{"--dos-names"}, "host", true, ""},
      {{}, "DOS 8.3", false, "TELVO_NAMES is 'DOS 8.3'; TELVO knows dos and host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setting ? c.Setting : "(no setting)");
    CommandLine cl = ParseCommandLine(c.Args, nullptr, c.Setting);
    EXPECT_EQ(cl.DosNames, c.DosNames);
    EXPECT_EQ(cl.Error, c.Error);
  }
  EXPECT_NE(HelpText().find("--dos-names"), std::string::npos);
  EXPECT_NE(HelpText().find("TELVO_NAMES=dos"), std::string::npos);
}

// --cwd-file never writes through a link, and what is there must be a
// regular file of the user's own: another user of a shared directory could
// have put either in its place. None there is made; the user's own is
// written whole over what it held.
TEST(CwdFile, WrittenOnlyToARegularFileOfTheUsersOwn) {
  testing::TempDir dir;
  const std::string path = dir.Path() + "/cwd", target = dir.Path() + "/private";
  const std::string cwd = std::filesystem::current_path().string();
  const struct Case {
    const char* what;
    std::function<bool()> make;  // false: only root could
    bool writes;
  } cases[] = {
      {"nothing there", [] { return true; }, true},
      {"the user's own, longer", [&] { return (testing::WriteHostFile(path, std::string(5000, 'x')), true); },
       true},
      {"a link to a file of the user's", [&] { return symlink(target.c_str(), path.c_str()) == 0; }, false},
      {"a link to nothing", [&] { return symlink((dir.Path() + "/nowhere").c_str(), path.c_str()) == 0; },
       false},
      {"a FIFO", [&] { return mkfifo(path.c_str(), 0600) == 0; }, false},
      {"a directory", [&] { return mkdir(path.c_str(), 0700) == 0; }, false},
      {"another user's file",
       [&] {
         return geteuid() == 0 &&
                (testing::WriteHostFile(path, "theirs"), chown(path.c_str(), 65534, 65534) == 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(path);
    testing::WriteHostFile(target, "secret");
    if (!c.make()) GTEST_SKIP() << "only root can make another user's file (the cases before it passed)";
    std::string error;
    EXPECT_EQ(WriteCwdFile(path, error), c.writes) << error;
    EXPECT_EQ(testing::ReadHostFile(target), "secret");
    EXPECT_FALSE(testing::HostExists(dir.Path() + "/nowhere"));
    if (c.writes) {
      EXPECT_EQ(testing::ReadHostFile(path), cwd);
    } else {
      EXPECT_EQ(error.rfind("cannot write " + path + ": ", 0), 0u) << error;
    }
  }
}

}  // namespace
}  // namespace telvo
