// A real terminal emulator, libvterm, fed with a program's output: tests read
// back glyphs, colours, the cursor and the modes a program set, as a user's
// terminal would show them, and the answers it gives to the program's queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace telvo::testing {

struct VtColour {
  bool Default = true;  // the terminal's default colour
  bool Indexed = false;
  int Index = -1;               // the palette index when Indexed
  uint8_t R = 0, G = 0, B = 0;  // when neither default nor indexed: 24-bit colour
};

struct VtCell {
  std::string Glyph;  // UTF-8; " " for an empty cell
  VtColour Fg, Bg;
  bool Blink = false;
  bool Reverse = false;
};

struct VtCursor {
  int Row = 0, Column = 0;  // 0-based
  bool Visible = true;
  int Shape = 1;  // 1 block, 2 underline, 3 bar (libvterm's numbering)
};

// The terminal modes a program set, as the last sequence it sent left them.
struct VtModes {
  bool AltScreen = false;
  bool BracketedPaste = false;
  bool AutoWrap = true;
  bool MetaSendsEscape = false;
  int ModifyOtherKeys = 0;
  int KittyDepth = 0;  // pushes minus pops of kitty keyboard flags
  int KittyQueries = 0;
  int SyncOpen = 0;  // mode 2026 begun and not ended
};

// A libvterm screen fed with a program's output.
class VtScreen {
 public:
  VtScreen(int rows, int columns, bool kitty = false, bool altScreen = true);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal answered since the last call.
  std::string TakeReplies();
  void Resize(int rows, int columns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  std::string Text(int row) const;  // the whole row, trailing blanks removed
  std::string Text(int row, int column, int width) const;
  std::string AllText() const;  // every row, "\n" after each
  VtCell Cell(int row, int column) const;
  VtCursor Cursor() const;
  const VtModes& Modes() const { return modes_; }
  // The user's own setting before the program starts (xterm's metaSendsEscape resource).
  void SetMetaSendsEscape(bool on) { modes_.MetaSendsEscape = on; }

  struct Impl;  // the emulator itself

 private:
  void Track(std::string_view sequence);
  std::unique_ptr<Impl> impl_;
  int rows_, columns_;
  bool kitty_;
  VtModes modes_;
  bool savedMetaSendsEscape_ = false;  // XTSAVE / XTRESTORE of mode 1036
  std::string partial_;                // an escape sequence cut between two feeds
};

}  // namespace telvo::testing
