#include "screen/terminal/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "screen/terminal/posix_io.h"

namespace telvo {

TerminalSize QueryTerminalSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return TerminalSize{};
  return TerminalSize{ws.ws_col, ws.ws_row};
}

TerminalDisplay::TerminalDisplay(int outFd, FrameOptions options, TerminalSize size)
    : DisplayServices(AdapterVga, 3), out_(outFd), size_(size), writer_(options) {
  // A terminal has no beam to race: at 25 rows it answers as an adapter
  // without an EGA/VGA BIOS, but its cells never show snow.
  SetShowsSnow(false);
}

void TerminalDisplay::Present() {
  if (beforeFirstFrame_) {
    // Emptied before the call, so that a Present reached from inside the step draws a frame
    // instead of running it again.
    std::function<void()> step = std::move(beforeFirstFrame_);
    beforeFirstFrame_ = nullptr;
    step();
  }
  presentedMs_ = MonotonicMs();
  std::string frame = writer_.Compose(*this, size_);
  if (!frame.empty()) WriteAll(out_, frame);
}

void TerminalDisplay::PresentIfDue() {
  if (MonotonicMs() - presentedMs_ >= BurstFrameMs) Present();
}

void TerminalDisplay::Resize(TerminalSize size) {
  size_ = size;
  writer_.Invalidate();
}

uint8_t TerminalDisplay::CondensedRows() const {
  if (size_.Rows >= 50) return 50;
  if (size_.Rows >= 43) return 43;
  // Condensed in a terminal that has since shrunk: the display still answers
  // as it did, so that the switch back to 25 rows works.
  if (Rows() > 25) return Rows();
  return 0;
}

void TerminalDisplay::Sleep(uint32_t microseconds) {
  timespec left{static_cast<time_t>(microseconds / 1000000),
                static_cast<long>(microseconds % 1000000) * 1000};
  // A signal cuts nanosleep short with the remainder in left, so the loop sleeps only that;
  // 1500000 starts as 1 s and 500000000 ns.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace telvo
