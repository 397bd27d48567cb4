/*
 * Finds a command word in one table, parses its arguments by that row, and runs the row's function
 * on a ShellRun that carries the exit status. Parsing ends before the command starts, so a usage
 * error answers 2 with nothing done. A refusal does not end a command by itself: it is written to
 * standard error, sets the status to 1 and returns to the command, which may go on with its next
 * argument.
 */
#include "app/shell_commands.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "app/shell_run.h"
#include "dos/failure_reason.h"

namespace telvo {
namespace {

struct CommandInfo {
  const char* Word;
  const char* Usage;    // after "telvo "
  const char* Options;  // the short options it takes: f, r; "from" for --from
  std::size_t MinOperands, MaxOperands;
  void (*Run)(ShellRun&, const ShellArgs&);
};

// The largest size_t, so the test for too many operands cannot succeed.
constexpr std::size_t Any = static_cast<std::size_t>(-1);

// In the order --help and the manual page give them.
constexpr CommandInfo Commands[] = {
    {"get", "get FILE...", "", 1, Any, &RunGet},
    {"set", "set FILE TEXT | set --from LISTFILE", "from", 2, 2, &RunSet},
    {"list", "list [DIR]", "", 0, 1, &RunList},
    {"mv", "mv [-f] SOURCE... DEST", "f", 2, Any, &RunMove},
    {"cp", "cp [-f] [-r] SOURCE... DEST", "fr", 2, Any, &RunCopy},
    {"rm", "rm [-f] [-r] FILE...", "fr", 1, Any, &RunRemove},
};

const CommandInfo* FindCommand(std::string_view word) {
  for (const CommandInfo& c : Commands)
    if (word == c.Word) return &c;
  return nullptr;
}

void Say(std::FILE* f, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

// One short option letter; false when the command takes no such option.
bool TakeLetter(const CommandInfo& info, char c, ShellArgs& args) {
  const std::string_view allowed = info.Options;
  if (c == 'f' && allowed.find('f') != std::string_view::npos) return args.Force = true;
  if ((c == 'r' || c == 'R') && allowed.find('r') != std::string_view::npos) return args.Recursive = true;
  return false;
}

// One option; false with error set when the command does not take it.
bool TakeOption(const CommandInfo& info, const std::vector<std::string>& all, std::size_t& i, ShellArgs& args,
                std::string& error) {
  const std::string& a = all[i];
  const bool takesFrom = std::string_view(info.Options) == "from";
  if (takesFrom && (a == "--from" || a.rfind("--from=", 0) == 0)) {
    args.From = true;
    // "--from LISTFILE" takes the next argument, whatever it looks like, and moves i past it so
    // that ParseArgs does not count it as an operand. "--from=LISTFILE" is cut after its seven
    // characters. With nothing there the name is empty, which is the error below.
    args.FromFile = a == "--from" ? (i + 1 < all.size() ? all[++i] : std::string()) : a.substr(7);
    if (args.FromFile.empty()) error = "--from needs a LISTFILE (- for standard input)";
    return error.empty();
  }
  if (a == "--force" && TakeLetter(info, 'f', args)) return true;
  if (a == "--recursive" && TakeLetter(info, 'r', args)) return true;
  // ParseArgs passes only arguments of two or more characters, so a[1] exists. A long option that
  // gets this far is unknown; short letters are taken one by one, so "-fr" of rm sets both flags,
  // and the first letter refused ends the loop.
  bool known = a[1] != '-';
  for (std::size_t k = 1; known && k < a.size(); ++k) known = TakeLetter(info, a[k], args);
  if (!known) error = std::string(info.Word) + " takes no option '" + ShownArgument(a) + "'";
  return known;
}

// The command's arguments, or a usage error (error set); help for --help.
std::optional<ShellArgs> ParseArgs(const CommandInfo& info, const std::vector<std::string>& all, bool& help,
                                   std::string& error) {
  ShellArgs args;
  bool ended = false;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string& a = all[i];
    // An empty argument and a lone "-" are operands, and so is everything after "--".
    if (ended || a.size() < 2 || a[0] != '-') {
      args.Operands.push_back(a);
    } else if (a == "--") {
      ended = true;
    } else if (a == "--help" || a == "-h") {
      // The loop goes on, but an option refused earlier has already ended it: "rm --help -x"
      // prints the help, "rm -x --help" is a usage error.
      help = true;
    } else if (!TakeOption(info, all, i, args, error)) {
      return std::nullopt;
    }
  }
  // With --from the records come from the file, so both bounds become 0 and one operand beside it
  // is already too many.
  const std::size_t min = args.From ? 0 : info.MinOperands, max = args.From ? 0 : info.MaxOperands;
  if (args.Operands.size() < min) error = std::string(info.Word) + " needs more arguments";
  if (args.Operands.size() > max) error = std::string(info.Word) + " takes fewer arguments";
  if (!error.empty()) return std::nullopt;
  return args;
}

}  // namespace

std::string ShownArgument(std::string_view arg) {
  std::string s(arg);
  for (char& c : s) {
    // Unsigned, because a signed char would make the bytes of UTF-8 text negative and turn them
    // into "?" as well. Control bytes are replaced one for one, so a line break in a name cannot
    // split a message.
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return s;
}

void ShellRun::Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void ShellRun::Refuse(std::string_view arg, int reason, std::string_view more) {
  std::string words = FailureReason(reason);
  // The colon stands only between two texts; a reason without words leaves just the further words.
  if (!more.empty()) words += std::string(words.empty() ? "" : ": ") + std::string(more);
  Refuse(arg, words);
}

void ShellRun::Refuse(std::string_view arg, std::string_view words) {
  // Results printed so far are still in the buffer; they go out first, so that output and messages
  // keep their order when both reach the same terminal.
  std::fflush(stdout);
  Say(stderr, "telvo: " + ShownArgument(arg) + ": " + std::string(words) + "\n");
  status_ = 1;
}

int ShellRun::Finish() {
  // A full disk under a redirected output is a failure too.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // Taken before Say and its own writes can change errno. The ferror test also catches a write
    // that failed earlier, when this last flush succeeds.
    const int error = errno;
    Say(stderr, "telvo: standard output: " + FailureReason(error) + "\n");
    return 1;
  }
  return status_;
}

bool IsShellCommand(std::string_view word) { return FindCommand(word) != nullptr; }

int RunShellCommand(std::string_view command, const std::vector<std::string>& args) {
  const CommandInfo* info = FindCommand(command);
  if (!info) return 2;
  bool help = false;
  std::string error;
  std::optional<ShellArgs> parsed = ParseArgs(*info, args, help, error);
  // Tested before the parse result, since "rm --help" has no operands and so fails the count.
  if (help) {
    Say(stdout, std::string("Usage: telvo ") + info->Usage + "\n");
    return 0;
  }
  if (!parsed) {
    Say(stderr, "telvo: " + error + "\nUsage: telvo " + info->Usage + "\n");
    return 2;
  }
  ShellRun run;
  info->Run(run, *parsed);
  return run.Finish();
}

std::string ShellCommandsHelp() {
  // This text is written apart from the Commands table, so a new row or option there needs its
  // lines here too.
  return "\n"
         "Commands read and write descriptions from the shell, without the screen,\n"
         "and save as F2 does; options may stand before a command:\n"
         "  telvo [--codepage N] COMMAND [-f] [-r] ARGUMENTS...\n\n"
         "  get FILE...          print FILE's description, its lines one a line;\n"
         "                       of several, one record FILE<TAB>TEXT each\n"
         "  set FILE TEXT        give FILE the description TEXT (UTF-8; a line break\n"
         "                       starts the next of its six lines; \"\" removes it)\n"
         "  set --from LISTFILE  set each record FILE<TAB>TEXT of LISTFILE (-: the\n"
         "                       standard input), as list and get print them\n"
         "  list [DIR]           print NAME<TAB>TEXT for each described entry of DIR\n"
         "  mv [-f] SOURCE... DEST\n"
         "                       move or rename, each description going along\n"
         "  cp [-f] [-r] SOURCE... DEST\n"
         "                       copy (a directory with -r), the copies described too\n"
         "  rm [-f] [-r] FILE... remove (a directory with -r) with the descriptions\n\n"
         "In a record a line break is written \\n and a backslash \\\\. mv and cp never\n"
         "replace a file without -f; rm -f removes read-only files too. Exit status:\n"
         "0 all done, 1 something refused or not found, 2 a usage error.\n";
}

}  // namespace telvo
