/*
 * Passes a program's output to libvterm and scans the same bytes for escape sequences, to keep a
 * separate record of the modes set and the queries made. Feed finds the sequences, hands CSI ones
 * to Track and OSC texts to TrackOsc, and these update modes_. The emulator's own answers and the
 * ones added here collect in one string, Impl::Replies, until TakeReplies empties it. Cell
 * converts what libvterm shows, and the Text methods and AllText are built on it.
 */
#include "testing/vt_screen.h"

#include <vterm.h>

#include <cstdlib>
#include <vector>

#include "text/cp437.h"

namespace telvo::testing {

// libvterm's callbacks get this struct's address as their user pointer, so it must not move while
// Vt lives; impl_ holds it on the heap.
struct VtScreen::Impl {
  VTerm* Vt = nullptr;
  VTermScreen* Screen = nullptr;
  std::string Replies;
  bool CursorVisible = true;
  int CursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;

  static void Output(const char* s, size_t len, void* user) {
    static_cast<Impl*>(user)->Replies.append(s, len);
  }
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->CursorVisible = val->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->CursorShape = val->number;
    return 1;
  }
};

namespace {

VTermScreenCallbacks MakeCallbacks() {
  VTermScreenCallbacks cb{};
  cb.settermprop = &VtScreen::Impl::SetTermProp;
  return cb;
}
// libvterm keeps a pointer to this table, not a copy, so it must outlive each screen.
const VTermScreenCallbacks Callbacks = MakeCallbacks();

VtColour ToColour(const VTermColor& c, bool background) {
  VtColour out;
  // The default test comes first because libvterm marks a default colour with a flag on top of an
  // ordinary colour value, which would otherwise be reported as a chosen one.
  out.Default = background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c);
  if (out.Default) return out;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.Indexed = true;
    out.Index = c.indexed.idx;
  } else {
    out.R = c.rgb.red;
    out.G = c.rgb.green;
    out.B = c.rgb.blue;
  }
  return out;
}

}  // namespace

std::array<std::string, 16> StartingPalette() {
  // xterm's own sixteen colours.
  static constexpr const char* ColourNames[16] = {
      "0000/0000/0000", "cdcd/0000/0000", "0000/cdcd/0000", "cdcd/cdcd/0000",
      "0000/0000/eeee", "cdcd/0000/cdcd", "0000/cdcd/cdcd", "e5e5/e5e5/e5e5",
      "7f7f/7f7f/7f7f", "ffff/0000/0000", "0000/ffff/0000", "ffff/ffff/0000",
      "5c5c/5c5c/ffff", "ffff/0000/ffff", "0000/ffff/ffff", "ffff/ffff/ffff"};
  std::array<std::string, 16> palette;
  for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(i)] = std::string("rgb:") + ColourNames[i];
  return palette;
}

VtScreen::VtScreen(int rows, int columns, bool kitty, bool altScreen)
    : impl_(std::make_unique<Impl>()), rows_(rows), columns_(columns), kitty_(kitty) {
  modes_.Palette = StartingPalette();
  impl_->Vt = vterm_new(rows, columns);
  vterm_set_utf8(impl_->Vt, 1);
  vterm_output_set_callback(impl_->Vt, &Impl::Output, impl_.get());
  impl_->Screen = vterm_obtain_screen(impl_->Vt);
  vterm_screen_enable_altscreen(impl_->Screen, altScreen ? 1 : 0);
  vterm_screen_set_callbacks(impl_->Screen, &Callbacks, impl_.get());
  // The reset comes after the callbacks are set, so the cursor properties it announces reach Impl.
  vterm_screen_reset(impl_->Screen, 1);
}

VtScreen::~VtScreen() { vterm_free(impl_->Vt); }

void VtScreen::Track(std::string_view s) {
  // The length must match exactly, so "?1" takes "?1h" but not "?1049h".
  auto set = [&](std::string_view mode, bool& flag) {
    if (s.size() == mode.size() + 1 && s.substr(0, mode.size()) == mode) {
      if (s.back() == 'h') flag = true;
      if (s.back() == 'l') flag = false;
    }
  };
  set("?1049", modes_.AltScreen);
  set("?2004", modes_.BracketedPaste);
  set("?1000", modes_.MouseClicks);
  set("?1002", modes_.MouseDrags);
  set("?1006", modes_.MouseSgr);
  set("?7", modes_.AutoWrap);
  set("?1036", modes_.MetaSendsEscape);
  if (s == "?1036s") savedMetaSendsEscape_ = modes_.MetaSendsEscape;
  if (s == "?1036r") modes_.MetaSendsEscape = savedMetaSendsEscape_;
  // An end closes however many begins came before it: two begins and one end leave SyncOpen at 0
  // and add one to SyncFrames.
  if (s == "?2026h") ++modes_.SyncOpen;
  if (s == "?2026l") {
    modes_.SyncOpen = 0;
    ++modes_.SyncFrames;
  }
  // ">4;2m" gives 2; ">4m", without a value, gives 0.
  if (s.size() >= 2 && s.substr(0, 2) == ">4" && s.back() == 'm') {
    auto semi = s.find(';');
    modes_.ModifyOtherKeys =
        semi == std::string_view::npos ? 0 : std::atoi(std::string(s.substr(semi + 1)).c_str());
  }
  if (s.size() >= 2 && s[0] == '>' && s.back() == 'u') ++modes_.KittyDepth;
  // "<u" pops one and "<3u" three; the depth stops at 0, so popping three from a depth of 2 leaves
  // 0.
  if (s.size() >= 2 && s[0] == '<' && s.back() == 'u') {
    int n = s.size() > 2 ? std::atoi(std::string(s.substr(1)).c_str()) : 1;
    modes_.KittyDepth = std::max(0, modes_.KittyDepth - std::max(n, 1));
  }
  if (s == "?u") ++modes_.KittyQueries;
  // atoi stops at the blank: "5 q" gives 5, and " q" without a number gives 0.
  if (s.size() >= 2 && s.substr(s.size() - 2) == " q") modes_.CursorStyle = std::atoi(std::string(s).c_str());
  set("?1", modes_.CursorKeys);
  if ((s == ">q" || s == ">0q") && !version_.empty()) impl_->Replies += "\x1bP>|" + version_ + "\x1b\\";
}

// OSC 4 ; n ; colour [; n ; colour ...] sets or (with "?") asks for colours;
// OSC 104 resets them all, or those it names.
void VtScreen::TrackOsc(std::string_view text) {
  auto number = [](std::string_view t) { return std::atoi(std::string(t).c_str()); };
  std::vector<std::string_view> parts;
  // The split yields at least one part even for an empty text, so parts[0] can be read below.
  // "4;1;?" becomes "4", "1" and "?".
  for (std::size_t at = 0;;) {
    std::size_t semi = text.find(';', at);
    parts.push_back(text.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at));
    if (semi == std::string_view::npos) break;
    at = semi + 1;
  }
  const std::array<std::string, 16> start = StartingPalette();
  if (parts[0] == "104") {
    if (parts.size() == 1 || parts[1].empty()) modes_.Palette = start;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      int n = number(parts[i]);
      if (n >= 0 && n < 16) modes_.Palette[static_cast<std::size_t>(n)] = start[static_cast<std::size_t>(n)];
    }
    return;
  }
  if (parts[0] != "4") return;
  // Takes index and colour in pairs; a last index without a colour is ignored.
  for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
    int n = number(parts[i]);
    if (n < 0 || n >= 16) continue;
    auto colour = static_cast<std::size_t>(n);
    if (parts[i + 1] == "?") {
      ++modes_.PaletteQueries;
      if (paletteAnswers_)
        impl_->Replies += "\x1b]4;" + std::to_string(n) + ";" + modes_.Palette[colour] + "\x1b\\";
    } else {
      modes_.Palette[colour] = std::string(parts[i + 1]);
    }
  }
}

// A sequence cut at the end of bytes goes to vterm at once but is also kept in partial_, to be
// scanned whole next time. After ESC "[?10" and then "49h", data has 8 bytes and fed is 5: vterm
// gets only "49h", while Track sees "?1049h".
void VtScreen::Feed(std::string_view bytes) {
  std::string data = partial_ + std::string(bytes);
  std::size_t fed = partial_.size();  // what vterm has seen already
  partial_.clear();
  std::size_t i = 0;
  while (i < data.size()) {
    if (data[i] != '\x1b') {
      ++i;
      continue;
    }
    if (i + 1 >= data.size()) {
      partial_ = data.substr(i);
      break;
    }
    if (data[i + 1] == '=' || data[i + 1] == '>') modes_.Keypad = data[i + 1] == '=';
    if (data.compare(i + 1, 5, "P$q q") == 0) ++modes_.CursorStyleQueries;
    if (data[i + 1] == ']') {
      // An OSC, up to BEL or ST.
      std::size_t end = data.find_first_of("\a\x1b", i + 2);
      // An ESC as the last byte may be the first half of ST, so the OSC waits for the next feed.
      if (end == std::string::npos || (data[end] == '\x1b' && end + 1 >= data.size())) {
        partial_ = data.substr(i);
        break;
      }
      TrackOsc(std::string_view(data.data() + i + 2, end - i - 2));
      i = end + (data[end] == '\a' ? 1 : 2);
      continue;
    }
    if (data[i + 1] != '[') {
      i += 2;
      continue;
    }
    std::size_t j = i + 2;
    while (j < data.size() && !(data[j] >= 0x40 && data[j] <= 0x7E)) ++j;
    if (j >= data.size()) {
      partial_ = data.substr(i);
      break;
    }
    std::string_view seq(data.data() + i + 2, j - i - 1);
    Track(seq);
    // libvterm's answers arrive while it is being fed, so it first gets everything up to and
    // including this query; moving fed past it keeps those bytes from being written again at the
    // end.
    if ((kitty_ && seq == "?u") || (synchronized_ && seq == "?2026$p")) {
      // Answer in order with what the emulator answers itself.
      vterm_input_write(impl_->Vt, data.data() + fed, j + 1 - fed);
      fed = j + 1;
      impl_->Replies += seq == "?u" ? "\x1b[?" + std::to_string(modes_.KittyDepth > 0 ? 1 : 0) + "u"
                                    : std::string("\x1b[?2026;2$y");  // known, reset
    }
    i = j + 1;
  }
  if (fed < data.size()) vterm_input_write(impl_->Vt, data.data() + fed, data.size() - fed);
}

std::string VtScreen::TakeReplies() {
  std::string r;
  r.swap(impl_->Replies);
  return r;
}

// Text and AllText take their limits from rows_ and columns_, so these must change together with
// the emulator's size.
void VtScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(impl_->Vt, rows, columns);
}

VtCell VtScreen::Cell(int row, int column) const {
  VTermScreenCell c{};
  VtCell out;
  // A position outside the screen gives a default VtCell: no glyph, width 1.
  if (!vterm_screen_get_cell(impl_->Screen, VTermPos{row, column}, &c)) return out;
  out.Width = c.width;
  if (c.chars[0] == 0) out.Glyph = " ";
  // The right half of a wide character: its left half shows it.
  if (c.chars[0] == static_cast<uint32_t>(-1)) out.Width = 0;
  // Appends the base character and any combining ones; width 0 keeps the right half's marker from
  // being encoded as a character.
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k] && out.Width > 0; ++k)
    AppendUtf8(out.Glyph, c.chars[k]);
  out.Fg = ToColour(c.fg, false);
  out.Bg = ToColour(c.bg, true);
  out.Blink = c.attrs.blink;
  out.Reverse = c.attrs.reverse;
  out.Bold = c.attrs.bold;
  out.Underline = c.attrs.underline != 0;
  return out;
}

std::string VtScreen::Text(int row, int column, int width) const {
  std::string out;
  // width counts columns, not characters: a wide character takes two but adds its glyph once.
  // Columns past the right edge are left out.
  for (int c = column; c < column + width && c < columns_; ++c) out += Cell(row, c).Glyph;
  return out;
}

std::string VtScreen::Text(int row) const {
  std::string out = Text(row, 0, columns_);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string VtScreen::AllText() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += Text(r) + "\n";
  return out;
}

// The position is read from libvterm at the call; visibility and shape are the last values
// SetTermProp received.
VtCursor VtScreen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->Vt), &pos);
  return VtCursor{pos.row, pos.col, impl_->CursorVisible, impl_->CursorShape};
}

}  // namespace telvo::testing
