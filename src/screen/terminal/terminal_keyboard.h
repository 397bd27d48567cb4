// The keyboard services on a real terminal: bytes read from the terminal go
// through the key decoder; the keys come out as the PC keyboard BIOS gives
// them. While TELVO waits for a key it presents the display first, sleeps in
// poll (no busy waiting) and wakes for input, for the lone-ESC deadline, and
// for the self-pipe that carries resizes and resumes (which repaint).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "screen/keyboard_services.h"
#include "screen/terminal/key_decoder.h"

namespace telvo {

class TerminalDisplay;

struct ProbeResult {
  bool Answered = false;                // the device attributes came back
  bool Kitty = false;                   // the kitty keyboard protocol answered
  bool Synchronized = false;            // mode 2026 is known to the terminal
  std::string Version;                  // its XTVERSION answer, when asked and given
  std::array<std::string, 16> Palette;  // its 16 colours, as OSC 4 answered (when asked)
  int PaletteAnswers = 0;               // how many of them answered
  int CursorStyle = -1;                 // its cursor style (DECSCUSR's 0..6) when asked and given, else -1
};

// What the start-up query asks besides kitty's flags and the device attributes.
struct ProbeQuestions {
  bool Synchronized = true;  // whether mode 2026 is known (DECRQM)
  bool Colours = false;      // who the terminal is (XTVERSION) and its 16 colours (OSC 4)
  bool CursorStyle = false;  // its cursor style (DECRQSS " q"), to be given back at the end
};

class TerminalKeyboard : public KeyboardServices {
 public:
  TerminalKeyboard(int inFd, int outFd, int wakeFd, KeyDecoder::Options options);

  void SetDisplay(TerminalDisplay* display) { display_ = display; }
  // Asks the terminal what it supports and waits at most timeoutMs for the
  // answer, in two halves, so that TELVO can work while the answer travels:
  // the question now, and later the wait for what is left of timeoutMs
  // (nothing when the answer has come meanwhile). Keys typed meanwhile are
  // kept. The Linux console is not asked about mode 2026 nor for its cursor
  // style: it would print the query's last letters.
  void StartProbe(int timeoutMs, ProbeQuestions ask = {});
  ProbeResult FinishProbe();
  // Called once with the whole answer if it comes after FinishProbe gave up.
  // A stop meanwhile may take that answer away with the input it drains, so
  // a continue asks again while the answer is still awaited.
  void OnLateAnswer(std::function<void(const ProbeResult&)> apply) { lateAnswer_ = std::move(apply); }

  // Two left-button presses on one cell this close together are a double click.
  static constexpr uint64_t DoubleClickMs = 400;

  KeyEvent WaitKey() override;
  bool KeyWaiting() override;
  uint8_t ShiftFlags() const override { return flags_; }
  void FlushTypeAhead() override;
  void Idle() override;

 private:
  void Ask();
  void Pump(int timeoutMs);
  int PollTimeout(int timeoutMs, uint64_t now) const;
  void Woken();
  void ReadInput(bool hungUp);
  void Collect();
  void Present();
  void TakeMouse(MouseEvent m);

  int in_, out_, wake_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> keys_;
  uint8_t flags_ = 0;
  MouseEvent lastPress_;
  uint64_t lastPressMs_ = 0;
  TerminalDisplay* display_ = nullptr;
  ProbeResult probe_;
  uint64_t probeDeadline_ = 0;
  std::string question_;  // the start-up query, asked again after a stop that lost its answer
  std::function<void(const ProbeResult&)> lateAnswer_;
};

}  // namespace telvo
