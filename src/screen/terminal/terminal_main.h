// TELVO's life in the user's terminal, as one object: Open takes the terminal
// (raw mode, the probe of what it supports, the alternate screen, the display
// and keyboard services, the error report's route), Run runs the program
// through the exit-hook chain, where the error report restores the terminal
// before it writes, and Close gives the terminal back and, after a normal end,
// writes the closing screen to the user's normal screen. The destructor
// closes too, so no way out of main leaves the terminal changed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "screen/terminal/colours.h"

namespace telvo {

class TerminalDisplay;
class TerminalKeyboard;
struct ProbeResult;

using ProgramEntry = int (*)();

class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Takes the terminal on standard input and output. False, with a message,
  // when they are no terminal or it cannot be set up.
  bool Open(std::string& error);
  // Runs the program; the exit code, the run-time error's after a failure.
  int Run(ProgramEntry program);
  // Whether the program ended normally (and so shows its closing screen).
  bool EndedNormally() const { return endedNormally_; }
  // Gives the terminal back; the closing screen follows a normal end. Safe
  // to call more than once.
  void Close();

 private:
  void StartKeyboard();
  void StartDisplay(const char* term);
  // Answers whether the colours changed (and the next frame repaints).
  bool UseColoursFrom(const ProbeResult& probe);
  void RouteErrorReport();

  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<TerminalDisplay> display_;
  std::FILE* reportOutput_ = nullptr;
  bool reportCleared_ = false;  // the report's clear of the normal screen is written
  bool linuxConsole_ = false;
  bool mouse_ = false;
  ColourSettings colourSettings_;
  bool open_ = false;
  bool endedNormally_ = false;
};

// Settings from the environment.
unsigned EscDelayFromEnv(const char* value);  // ESCDELAY in milliseconds, 25 when unset or bad
// Whether TELVO runs in GNU screen: STY set, TERM screen or screen.*, and
// not inside a tmux (which a screen session may hold, and the other way
// round). An xterm started from a screen session inherits STY, not TERM.
bool InGnuScreen(const char* sty, const char* tmux, const char* term);
// Whether a setting's value says off: 0, off, no or false, in any case.
bool IsOffWord(std::string_view value);
// Whether to ask for mouse reports: TELVO_MOUSE set to a word that says off
// says no, and so do the Linux console and GNU screen.
bool MouseWanted(const char* setting, bool linuxConsole, bool inGnuScreen);

}  // namespace telvo
