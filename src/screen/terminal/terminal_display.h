// The display services on a real terminal: the in-memory PC display, shown
// through the frame writer before every wait for a key and every delay. The
// condensed screen has 50 rows where the terminal has at least 50, 43 where it
// has at least 43; with neither, the display answers as one without an
// EGA/VGA BIOS, so the switch does nothing (unless the screen is condensed
// already, in a terminal that has shrunk since: then the switch back works).
#pragma once

#include <cstdint>
#include <functional>

#include "screen/display_services.h"
#include "screen/terminal/frame_writer.h"

namespace telvo {

class TerminalDisplay : public DisplayServices {
 public:
  TerminalDisplay(int outFd, FrameOptions options, TerminalSize size);

  void Present() override;
  // Runs once, just before the first frame is composed: the session finishes
  // taking the terminal there, so that its wait overlaps TELVO's start-up.
  void BeforeFirstFrame(std::function<void()> step) { beforeFirstFrame_ = std::move(step); }
  void SetSynchronized(bool on) { writer_.SetSynchronized(on); }
  // Colours learnt from the terminal's answers: the next frame repaints in them.
  void SetColours(ColourChoice colours) { writer_.SetColours(colours); }
  // While keys wait: a frame only when the last is BurstFrameMs old.
  void PresentIfDue() override;
  static constexpr uint64_t BurstFrameMs = 40;
  // After SIGWINCH: the new size; the next frame repaints everything.
  void Resize(TerminalSize size);
  const FrameOptions& Options() const { return writer_.Options(); }
  // Turns a terminal's cell into the program's; false where it shows none of it.
  bool ScreenCell(int& column, int& row) const { return FrameWriter::ScreenCell(*this, size_, column, row); }

 protected:
  uint8_t CondensedRows() const override;
  void Sleep(uint32_t microseconds) override;

 private:
  int out_;
  TerminalSize size_;
  FrameWriter writer_;
  uint64_t presentedMs_ = 0;  // monotonic time of the last Present
  std::function<void()> beforeFirstFrame_;
};

// The size of the terminal on fd; 80x25 when it does not say.
TerminalSize QueryTerminalSize(int fd);

}  // namespace telvo
