// A real terminal emulator, libvterm, fed with a program's output: tests read
// back glyphs, colours, the cursor and the modes a program set, as a user's
// terminal would show them, and the answers it gives to the program's queries.
#pragma once

#include <array>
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
  std::string Glyph;  // UTF-8; " " for an empty cell, "" for a wide character's right half
  int Width = 1;      // 2 for a wide character's left half, 0 for its right half
  VtColour Fg, Bg;
  bool Blink = false;
  bool Reverse = false;
  bool Bold = false;
  bool Underline = false;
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
  int SyncOpen = 0;          // mode 2026 begun and not ended
  int SyncFrames = 0;        // synchronized updates ended
  bool CursorKeys = false;   // DECCKM: application cursor keys
  bool Keypad = false;       // DECKPAM: application keypad
  bool MouseClicks = false;  // 1000: mouse button reports
  bool MouseDrags = false;   // 1002: with drags
  bool MouseSgr = false;     // 1006: in the SGR form
  // The 16 colours of the terminal's palette as OSC 4 last set them (as
  // "rgb:..."), or as they were at the start; an OSC 104 resets them.
  std::array<std::string, 16> Palette;
  int PaletteQueries = 0;  // OSC 4 queries
  // The cursor style as the last DECSCUSR set it (0 the terminal's default),
  // kept as xterm keeps it: libvterm's own cursor also comes back with a
  // saved cursor and with the alternate screen's end, xterm's does not.
  int CursorStyle = 0;
  int CursorStyleQueries = 0;  // DECRQSS " q", which libvterm answers itself
};

// The terminal's palette before any program changed it, in the form xterm
// answers an OSC 4 query with.
std::array<std::string, 16> StartingPalette();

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
  // What the terminal answers to XTVERSION (CSI > q); empty: it does not answer.
  void SetVersion(std::string version) { version_ = std::move(version); }
  // Whether it answers OSC 4 queries of its palette.
  void SetPaletteAnswers(bool on) { paletteAnswers_ = on; }
  // Whether it says it takes synchronized updates (mode 2026) when asked
  // (DECRQM); it shows each update as it comes all the same, and Modes()
  // tells whether one is half received.
  void SetSynchronized(bool on) { synchronized_ = on; }

  struct Impl;  // the emulator itself

 private:
  void Track(std::string_view sequence);
  void TrackOsc(std::string_view text);
  std::unique_ptr<Impl> impl_;
  int rows_, columns_;
  bool kitty_;
  VtModes modes_;
  bool savedMetaSendsEscape_ = false;  // XTSAVE / XTRESTORE of mode 1036
  std::string partial_;                // an escape sequence cut between two feeds
  std::string version_;
  bool paletteAnswers_ = false;
  bool synchronized_ = false;
};

}  // namespace telvo::testing
