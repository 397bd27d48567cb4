#include "screen/terminal/terminal_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "screen/terminal/colours.h"
#include "screen/terminal/posix_io.h"
#include "screen/terminal/terminal_display.h"
#include "screen/terminal/terminal_session.h"

namespace telvo {

TerminalKeyboard::TerminalKeyboard(int inFd, int outFd, int wakeFd, KeyDecoder::Options options)
    : in_(inFd), out_(outFd), wake_(wakeFd), decoder_(options) {}

void TerminalKeyboard::StartProbe(int timeoutMs, ProbeQuestions ask) {
  probe_ = ProbeResult{};
  // Kitty's flags, whether mode 2026 is known, who the terminal is and its
  // colours, its cursor style, then the device attributes, which every
  // terminal answers last.
  question_ = "\x1b[?u";
  if (ask.Synchronized) question_ += "\x1b[?2026$p";
  if (ask.Colours) question_ += "\x1b[>0q" + PaletteQueries();
  if (ask.CursorStyle) question_ += "\x1bP$q q\x1b\\";
  question_ += "\x1b[c";
  Ask();
  NoteTerminalQueried();
  probeDeadline_ = MonotonicMs() + static_cast<uint64_t>(timeoutMs);
}

void TerminalKeyboard::Ask() { WriteAll(out_, question_); }

ProbeResult TerminalKeyboard::FinishProbe() {
  // What has come already counts, even with no time left to wait.
  if (!probe_.Answered) Pump(0);
  while (!probe_.Answered) {
    uint64_t now = MonotonicMs();
    if (now >= probeDeadline_) break;
    Pump(static_cast<int>(probeDeadline_ - now));
  }
  return probe_;
}

void TerminalKeyboard::Collect() {
  while (auto e = decoder_.NextEvent()) {
    switch (e->Kind) {
      case DecodedKey:
        keys_.push_back(e->Key);
        break;
      case DecodedKittyFlags:
        probe_.Kitty = true;
        decoder_.SetKittyProtocol(true);
        break;
      case DecodedDeviceAttrs:
        probe_.Answered = true;
        NoteTerminalAnswered();
        if (lateAnswer_) {
          std::function<void(const ProbeResult&)> apply = std::move(lateAnswer_);
          lateAnswer_ = nullptr;
          apply(probe_);
        }
        break;
      case DecodedModeReport:
        if (e->Value == 2026 && e->Value2 >= 1 && e->Value2 <= 4) probe_.Synchronized = true;
        break;
      case DecodedVersion:
        probe_.Version = e->Text;
        break;
      case DecodedMouse:
        TakeMouse(e->Mouse);
        break;
      case DecodedUnreadable:
        // Typed bytes TELVO cannot read are not lost without a sign.
        if (display_) display_->RingBell();
        break;
      case DecodedCursorStyle:
        probe_.CursorStyle = e->Value;
        break;
      case DecodedPaletteColour:
        if (e->Value >= 0 && e->Value < 16) {
          std::string& colour = probe_.Palette[static_cast<std::size_t>(e->Value)];
          if (colour.empty()) ++probe_.PaletteAnswers;
          colour = e->Text;
        }
        break;
    }
  }
}

// Only what TELVO acts on becomes a key: a left-button press (a second one
// on the same cell within DoubleClickMs is a double click) and a wheel step,
// on a cell of TELVO's screen. Releases, drags and the other buttons do
// nothing, so they never reach a loop that takes any key.
void TerminalKeyboard::TakeMouse(MouseEvent m) {
  const bool press = m.Action == MousePress && m.Button == 0;
  if (!press && m.Action != MouseWheelUp && m.Action != MouseWheelDown) return;
  int column = m.Column, row = m.Row;
  if (display_ && !display_->ScreenCell(column, row)) return;
  m.Column = static_cast<int16_t>(column);
  m.Row = static_cast<int16_t>(row);
  if (press) {
    const uint64_t now = MonotonicMs();
    m.Double = lastPressMs_ != 0 && now - lastPressMs_ <= DoubleClickMs && lastPress_.Column == m.Column &&
               lastPress_.Row == m.Row;
    // A third press starts over.
    lastPressMs_ = m.Double ? 0 : now;
    lastPress_ = m;
  }
  keys_.push_back(MouseKey(m));
}

void TerminalKeyboard::Present() {
  if (display_) display_->Present();
}

void TerminalKeyboard::Pump(int timeoutMs) {
  const uint64_t now = MonotonicMs();
  // Whatever TELVO did since the last pump was not waiting for input.
  decoder_.Resume(now);
  pollfd fds[2] = {{in_, POLLIN, 0}, {wake_, POLLIN, 0}};
  const int count = wake_ >= 0 ? 2 : 1;
  const int r = ::poll(fds, static_cast<nfds_t>(count), PollTimeout(timeoutMs, now));
  if (r > 0 && count == 2 && (fds[1].revents & POLLIN)) Woken();
  if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
    ReadInput(fds[0].revents & (POLLHUP | POLLERR));
  decoder_.Advance(MonotonicMs());
  Collect();
}

// How long a pump may wait (-1: for ever): no longer than the decoder may
// wait for the rest of what it holds.
int TerminalKeyboard::PollTimeout(int timeoutMs, uint64_t now) const {
  if (std::optional<uint64_t> deadline = decoder_.Deadline()) {
    const int untilDeadline = *deadline > now ? static_cast<int>(*deadline - now) : 0;
    if (timeoutMs < 0 || untilDeadline < timeoutMs) return untilDeadline;
  }
  return timeoutMs;
}

// The signal handlers' wake-up: a resize or a continue after a stop.
void TerminalKeyboard::Woken() {
  char reasons[64];
  ssize_t n;
  bool resized = false, continued = false;
  while ((n = ::read(wake_, reasons, sizeof reasons)) > 0)
    for (ssize_t i = 0; i < n; ++i) (reasons[i] == WakeResize ? resized : continued) = true;
  if (continued && lateAnswer_) Ask();
  if (!display_) return;
  // After a stop the size may have changed too; either way repaint all.
  if (resized || continued) display_->Resize(QueryTerminalSize(out_));
  display_->Present();
}

void TerminalKeyboard::ReadInput(bool hungUp) {
  char buffer[4096];
  const ssize_t n = ::read(in_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), MonotonicMs());
  } else if (n == 0 ? hungUp : errno != EINTR && errno != EAGAIN) {
    // The terminal hung up: end as on SIGHUP, restoring what can be restored.
    // (Nothing to read and no hang-up: a stop's restore took what there was.)
    ::raise(SIGHUP);
  }
}

KeyEvent TerminalKeyboard::WaitKey() {
  while (keys_.empty()) {
    Present();
    Pump(-1);
  }
  KeyEvent k = keys_.front();
  keys_.pop_front();
  flags_ = static_cast<uint8_t>((k.Ctrl ? ShiftFlagCtrl : 0) | (k.Alt ? ShiftFlagAlt : 0));
  return k;
}

bool TerminalKeyboard::KeyWaiting() {
  if (keys_.empty()) Pump(0);
  return !keys_.empty();
}

void TerminalKeyboard::FlushTypeAhead() {
  Pump(0);
  decoder_.Clear();
  keys_.clear();
}

void TerminalKeyboard::Idle() {
  // The wait for a key happens here, in poll, so that the caller's polling
  // loop costs nothing while nobody types. ReadKey has shown the frame.
  if (keys_.empty()) Pump(-1);
}

}  // namespace telvo
