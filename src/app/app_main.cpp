#include "app/app_main.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/shell_commands.h"
#include "state/app_state.h"
#include "text/code_page.h"

namespace telvo {
namespace {

void Say(std::FILE* f, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

// The exit code where the command line ends TELVO before it starts.
std::optional<int> AnswerCommandLine(const CommandLine& cl) {
  // Tested first, so "--help --bogus" gives the refusal and 2, not the help text.
  if (!cl.Error.empty()) {
    Say(stderr, "telvo: " + cl.Error + "\n" + UsageLine + "\n");
    return 2;
  }
  if (cl.Help) {
    Say(stdout, HelpText());
    return 0;
  }
  if (cl.Version) {
    Say(stdout, VersionText());
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int RunTelvo(int argc, char** argv, ProgramEntry program) {
  CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                    std::getenv("TELVO_CODEPAGE"), std::getenv("TELVO_NAMES"));
  if (std::optional<int> code = AnswerCommandLine(cl)) return *code;
  if (cl.CodePage != 0) SelectCodePage(cl.CodePage);
  AppState.DosNames = cl.DosNames;
  AnchorCwdFile(cl);
  std::string error;
  if (!cl.Command.empty()) {
    int code = RunShellCommand(cl.Command, cl.CommandArgs);
    // A shell function of an older TELVO asks for the directory even here.
    if (!cl.CwdFile.empty() && !WriteCwdFile(cl.CwdFile, error)) {
      Say(stderr, "telvo: " + error + "\n");
      if (code == 0) code = 1;
    }
    return code;
  }
  if (!EnterStartDirectory(cl, error)) {
    Say(stderr, "telvo: " + error + "\n");
    return 2;
  }

  TerminalSession session;
  if (!session.Open(error)) {
    Say(stderr, "telvo: " + error + "\n");
    return 1;
  }
  int code = session.Run(program);
  session.Close();
  // A shell function waits for that file: not writing it is a failure.
  if (session.EndedNormally() && !cl.CwdFile.empty() && !WriteCwdFile(cl.CwdFile, error)) {
    Say(stderr, "telvo: " + error + "\n");
    if (code == 0) code = 1;
  }
  return code;
}

}  // namespace telvo
