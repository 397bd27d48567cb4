// TELVO's commands for the shell: `telvo get`, `set`, `list`, `mv`, `cp` and
// `rm` read and write descriptions without the screen, each a first word of
// the command line. Every write goes through the screen's own save (F2):
// merged with what other programs and a running TELVO wrote, crash-safe, in
// the description file's own encoding, every other line kept byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvo {

bool IsShellCommand(std::string_view word);
// Runs the command with the arguments after its word. The exit status: 0
// all done, 1 something refused or not found, 2 a usage error.
int RunShellCommand(std::string_view command, const std::vector<std::string>& args);
// The commands' lines of --help.
std::string ShellCommandsHelp();

}  // namespace telvo
