// What the shell commands share: their parsed arguments, their output and
// messages, and the exit status they come to. A message on standard error
// names the FILE as the user gave it and the reason; the status is 1 once
// anything was refused or not found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvo {

struct ShellArgs {
  bool Force = false;      // -f: mv and cp may replace a file; rm removes a read-only one
  bool Recursive = false;  // -r: cp and rm take directories
  bool From = false;       // set --from LISTFILE
  std::string FromFile;
  std::vector<std::string> Operands;
};

class ShellRun {
 public:
  void Print(std::string_view text);
  // "telvo: ARG: reason" for a FailureReason code or errno, then more.
  void Refuse(std::string_view arg, int reason, std::string_view more = {});
  void Refuse(std::string_view arg, std::string_view words);
  // Nothing to show and nothing wrong to say (get of a file without a description).
  void Missing() { status_ = 1; }
  // The exit status, after what was printed reached standard output.
  int Finish();

 private:
  int status_ = 0;
};

// An argument as a message shows it: control bytes as '?', so that no name
// can send an escape sequence to the user's terminal.
std::string ShownArgument(std::string_view arg);

void RunGet(ShellRun& run, const ShellArgs& args);
void RunSet(ShellRun& run, const ShellArgs& args);
void RunList(ShellRun& run, const ShellArgs& args);
void RunMove(ShellRun& run, const ShellArgs& args);
void RunCopy(ShellRun& run, const ShellArgs& args);
void RunRemove(ShellRun& run, const ShellArgs& args);

}  // namespace telvo
