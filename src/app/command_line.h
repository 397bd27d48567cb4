// TELVO's command line: --help, --version, --cwd-file PATH, --codepage N,
// --dos-names and the directory to start in, or a shell command and its
// arguments after those options; the environment's TELVO_CODEPAGE and
// TELVO_NAMES are the settings besides (the command line wins).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace telvo {

struct CommandLine {
  bool Help = false;
  bool Version = false;
  std::string CwdFile;    // empty: none asked for
  std::string Directory;  // where TELVO starts, as if started there; empty: the current one
  uint16_t CodePage = 0;  // the screen's code page; 0: none asked for (437)
  bool DosNames = false;  // the DOS view: DOS names and aliases on the screen
  std::string Error;      // set when the arguments are refused
  // A shell command (get, set, list, mv, cp, rm) in place of the screen, and
  // the arguments after its word; empty: the screen.
  std::string Command;
  std::vector<std::string> CommandArgs;
};

// codePageSetting, namesSetting: the values of TELVO_CODEPAGE and
// TELVO_NAMES, or null.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const char* codePageSetting = nullptr,
                             const char* namesSetting = nullptr);

inline constexpr const char* UsageLine =
    "Usage: telvo [--cwd-file PATH] [--codepage N] [--dos-names] [--help] [--version] [DIR]";
std::string HelpText();
std::string VersionText();

// The program changes directory as it runs: a relative --cwd-file name means
// one where TELVO was started, so it is made absolute at the start.
void AnchorCwdFile(CommandLine& cl);
// Makes the directory of the command line the current one, so that TELVO
// starts there and Alt+X returns there. False, with a message, when it does
// not exist or cannot be entered.
bool EnterStartDirectory(const CommandLine& cl, std::string& error);
// Writes the current directory to path. False, with a message, when it
// cannot, and when path is a link (never followed) or anything but a
// regular file of the user's own.
bool WriteCwdFile(const std::string& path, std::string& error);

}  // namespace telvo
