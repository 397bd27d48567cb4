#include "app/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/shell_commands.h"
#include "screen/terminal/posix_io.h"
#include "text/code_page.h"

namespace telvo {
namespace {

// An argument as it may be shown on the user's terminal: control bytes and
// DEL become "?", so a refused argument cannot send an escape sequence.
std::string Printable(std::string s) {
  for (char& c : s) {
    // Through unsigned char, because where char is signed a byte from 0x80 up would be negative,
    // pass the test below 0x20 and turn each UTF-8 letter into question marks.
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return s;
}

// The code page a setting names, or the refusal that says which ones there are.
bool TakeCodePage(const std::string& number, const char* setting, CommandLine& cl) {
  cl.CodePage = ParseCodePage(number);
  if (cl.CodePage != 0) return true;
  cl.Error = std::string(setting) +
             (number.empty() ? " needs a code page"
                             : " names code page '" + Printable(number) + "', which TELVO has no table for") +
             "; TELVO knows " + KnownCodePages();
  return false;
}

// TELVO_NAMES=dos is the DOS view, host (or nothing) the names as they are.
bool TakeNames(const char* setting, CommandLine& cl) {
  const std::string value = setting ? setting : "";
  cl.DosNames = value == "dos";
  if (value.empty() || value == "dos" || value == "host") return true;
  cl.Error = "TELVO_NAMES is '" + Printable(value) + "'; TELVO knows dos and host";
  return false;
}

// The value of an option given as "--name VALUE" or "--name=VALUE" when
// args[i] is that option (i then moves past a separate value; none left is
// an empty value); none when args[i] is another.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       std::string_view name) {
  const std::string& a = args[i];
  if (a == name) return i + 1 < args.size() ? args[++i] : std::string();
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=')
    return a.substr(name.size() + 1);
  return std::nullopt;
}

// The directory to start in; false, with the refusal, for an empty one or a
// second one.
bool TakeDirectory(const std::string& a, CommandLine& cl) {
  if (!cl.Directory.empty()) {
    cl.Error = "only one directory may be given, not also '" + Printable(a) + "'";
    return false;
  }
  if (a.empty()) {
    cl.Error = "the directory name is empty";
    return false;
  }
  cl.Directory = a;
  return true;
}

// The option args[i]; false, with the refusal, for one TELVO does not know
// or one without the value it needs.
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, bool& optionsEnded, CommandLine& cl) {
  const std::string& a = args[i];
  if (a == "--") {
    optionsEnded = true;
  } else if (a == "--help" || a == "-h") {
    cl.Help = true;
  } else if (a == "--version") {
    cl.Version = true;
  } else if (a == "--dos-names") {
    cl.DosNames = true;
  } else if (std::optional<std::string> path = OptionValue(args, i, "--cwd-file")) {
    if (path->empty()) {
      cl.Error = "--cwd-file needs a file name";
      return false;
    }
    cl.CwdFile = *path;
  } else if (std::optional<std::string> number = OptionValue(args, i, "--codepage")) {
    return TakeCodePage(*number, "--codepage", cl);
  } else {
    cl.Error = "unknown argument '" + Printable(a) + "'";
    return false;
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const char* codePageSetting,
                             const char* namesSetting) {
  CommandLine cl;
  if (codePageSetting && *codePageSetting && !TakeCodePage(codePageSetting, "TELVO_CODEPAGE", cl)) return cl;
  if (!TakeNames(namesSetting, cl)) return cl;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && cl.Directory.empty() && IsShellCommand(a)) {
      // A directory named like a command is given as ./get.
      cl.Command = a;
      cl.CommandArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return cl;
    }
    const bool option = !optionsEnded && !a.empty() && a[0] == '-';
    if (!(option ? TakeOption(args, i, optionsEnded, cl) : TakeDirectory(a, cl))) return cl;
  }
  return cl;
}

std::string HelpText() {
  return std::string(UsageLine) +
         "\n\n"
         "TELVO edits the descriptions of the files in a directory, kept in its\n"
         "DESCRIPT.ION file. It starts in DIR, or in the current directory without\n"
         "one; Alt+X ends it back there, Esc in the directory shown. F1 shows its keys.\n\n"
         "  DIR              the directory to start in, as if TELVO were started there\n"
         "  --cwd-file PATH  at the end, write the directory TELVO leaves you in to\n"
         "                   PATH, so that a shell function can change there: the\n"
         "                   functions for bash and zsh are in " TELVO_SHELL_DIR
         "\n"
         "                   (fish finds its own)\n"
         "  --codepage N     show the screen in code page N, and read and write\n"
         "                   8-bit DESCRIPT.ION files in it: 437 (the default) or\n"
         "                   866 (Cyrillic); TELVO_CODEPAGE=N does the same\n"
         "  --dos-names      show every file by its DOS name, an 8.3 name or its\n"
         "                   alias, as DOS programs saw them, in the list, the path\n"
         "                   line and the messages; TELVO_NAMES=dos does the same\n"
         "  --help           show this text\n"
         "  --version        show the version\n" +
         ShellCommandsHelp();
}

// The GNU form: name and version, copyright, licence, warranty.
std::string VersionText() {
  return "TELVO " TELVO_VERSION
         "\n"
         "Copyright (c) 2026 The TELVO developers\n"
         "License MIT: <https://opensource.org/license/mit>.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

void AnchorCwdFile(CommandLine& cl) {
  if (cl.CwdFile.empty()) return;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(cl.CwdFile, ec);
  // On failure the name stays as it was given, and the start goes on.
  if (!ec) cl.CwdFile = absolute.string();
}

bool EnterStartDirectory(const CommandLine& cl, std::string& error) {
  if (cl.Directory.empty()) return true;
  if (::chdir(cl.Directory.c_str()) == 0) return true;
  error = "cannot start in " + Printable(cl.Directory) + ": " + std::strerror(errno);
  return false;
}

namespace {

constexpr char LinkWords[] = "it is a symbolic link, which TELVO does not follow";
constexpr char NotRegularWords[] = "it is not a regular file";

// Opens the --cwd-file for writing without following a link: what is there
// must be a regular file of the user's own, since another user of a shared
// directory could have put a link to a file of the user's, or a file of
// their own, in its place; none there is made, for the user alone. -1 with
// why set where it cannot be opened or is refused.
int OpenCwdFile(const std::string& path, std::string& why) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = S_ISLNK(st.st_mode) ? LinkWords : NotRegularWords;
    return -1;
  }
  // Non-blocking: a FIFO put there meanwhile is refused below, never waited on.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = errno == ELOOP ? LinkWords : std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    why = S_ISREG(st.st_mode) ? "it belongs to another user" : NotRegularWords;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool WriteCwdFile(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) {
    error = "cannot read the current directory: " + ec.message();
    return false;
  }
  std::string why;
  int fd = OpenCwdFile(path, why);
  if (fd < 0) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  std::string text = cwd.string();
  bool ok = ::ftruncate(fd, 0) == 0 && WriteAll(fd, text);
  if (::close(fd) != 0) ok = false;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace telvo
