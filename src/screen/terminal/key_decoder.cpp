#include "screen/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <span>

#include "screen/terminal/csi_tokenizer.h"
#include "text/code_page.h"
#include "text/cp437.h"
#include "text/unicode.h"

namespace telvo {
namespace {

constexpr uint8_t EscByte = 0x1B;

// Scan code of the US-layout key that types each ASCII character 0x20..0x7E.
constexpr std::array<uint8_t, 95> AsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0..?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @..O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P.._
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `..o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p..~
};

struct NamedScans {
  uint8_t Char, Plain, Shift, Ctrl, Alt;
};

// Indexed by NamedKey. Grey keys give character 0 as the BIOS's compatible
// read does; Tab, Enter, Backspace and Esc carry their characters.
constexpr NamedScans NamedKeyScans[] = {
    {0, 0, 0, 0, 0},
    {0, 0x3B, 0x54, 0x5E, 0x68},
    {0, 0x3C, 0x55, 0x5F, 0x69},
    {0, 0x3D, 0x56, 0x60, 0x6A},
    {0, 0x3E, 0x57, 0x61, 0x6B},
    {0, 0x3F, 0x58, 0x62, 0x6C},
    {0, 0x40, 0x59, 0x63, 0x6D},
    {0, 0x41, 0x5A, 0x64, 0x6E},
    {0, 0x42, 0x5B, 0x65, 0x6F},
    {0, 0x43, 0x5C, 0x66, 0x70},
    {0, 0x44, 0x5D, 0x67, 0x71},
    {0, 0x85, 0x87, 0x89, 0x8B},
    {0, 0x86, 0x88, 0x8A, 0x8C},
    {0, 0x48, 0x48, 0x8D, 0x98},     // Up
    {0, 0x50, 0x50, 0x91, 0xA0},     // Down
    {0, 0x4B, 0x4B, 0x73, 0x9B},     // Left
    {0, 0x4D, 0x4D, 0x74, 0x9D},     // Right
    {0, 0x47, 0x47, 0x77, 0x97},     // Home
    {0, 0x4F, 0x4F, 0x75, 0x9F},     // End
    {0, 0x49, 0x49, 0x84, 0x99},     // PgUp
    {0, 0x51, 0x51, 0x76, 0xA1},     // PgDn
    {0, 0x52, 0x52, 0x92, 0xA2},     // Insert
    {0, 0x53, 0x53, 0x93, 0xA3},     // Delete
    {0, 0x4C, 0x4C, 0x8F, 0x4C},     // keypad 5
    {0x09, 0x0F, 0x0F, 0x94, 0xA5},  // Tab
    {0x0D, 0x1C, 0x1C, 0x1C, 0x1C},  // Enter
    {0x08, 0x0E, 0x0E, 0x0E, 0x0E},  // Backspace
    {0x1B, 0x01, 0x01, 0x01, 0x01},  // Esc
};

// The character Ctrl gives with each ASCII key (0x20..0x7E), NoCtrlChar
// where the PC keyboard gives none: the letters' control codes, and the few
// punctuation keys (unshifted and shifted) that give one.
constexpr uint8_t NoCtrlChar = 0xFF;
constexpr std::array<uint8_t, 95> CtrlChar = [] {
  std::array<uint8_t, 95> t{};
  t.fill(NoCtrlChar);
  for (uint8_t c = 'a'; c <= 'z'; ++c) {
    t[c - 0x20] = static_cast<uint8_t>(c & 0x1F);
    t[c - 0x40] = static_cast<uint8_t>(c & 0x1F);
  }
  struct Punctuation {
    uint8_t Key, Shifted, Char;
  };
  constexpr Punctuation PunctuationKeys[] = {{' ', ' ', 0x20}, {'[', '{', 0x1B}, {'\\', '|', 0x1C},
                                             {']', '}', 0x1D}, {'6', '^', 0x1E}, {'-', '_', 0x1F},
                                             {'2', '@', 0x00}};
  for (const Punctuation& p : PunctuationKeys) {
    t[p.Key - 0x20] = p.Char;
    t[p.Shifted - 0x20] = p.Char;
  }
  return t;
}();

// The scan code Alt gives with a key of each scan code: the top row's
// digits, '-' and '=' have codes of their own (0x78..0x83), the rest keep theirs.
constexpr std::array<uint8_t, 0x40> AltScan = [] {
  std::array<uint8_t, 0x40> t{};
  for (std::size_t scan = 0; scan < t.size(); ++scan) t[scan] = static_cast<uint8_t>(scan);
  for (uint8_t scan = 0x02; scan <= 0x0D; ++scan) t[scan] = static_cast<uint8_t>(scan + 0x76);
  return t;
}();

// The key Ctrl is held with for each control byte 0x00..0x1F.
constexpr char ControlKeys[] = " abcdefghijklmnopqrstuvwxyz[\\]^_";

bool IsCtrl(int mods) { return (mods & ModCtrl) != 0; }
bool IsAlt(int mods) { return (mods & (ModAlt | 32)) != 0; }  // Alt, or Meta
bool IsShift(int mods) { return (mods & ModShift) != 0; }

// A terminal modifier parameter (1 + bits) as modifier bits.
int ModsFromParam(int param) { return param > 1 ? param - 1 : 0; }

// "CSI n ~" keys by their number; rxvt ends the same numbers with '^', '$' or
// '@' for Ctrl, Shift and both.
struct NumberKey {
  int Number;
  NamedKey Key;
};
// clang-format off
constexpr NumberKey TildeKeys[] = {
    {1, NamedHome},   {2, NamedInsert}, {3, NamedDelete}, {4, NamedEnd},
    {5, NamedPgUp},   {6, NamedPgDn},   {7, NamedHome},   {8, NamedEnd},
    {11, NamedF1},    {12, NamedF2},    {13, NamedF3},    {14, NamedF4},
    {15, NamedF5},    {17, NamedF6},    {18, NamedF7},    {19, NamedF8},
    {20, NamedF9},    {21, NamedF10},   {23, NamedF11},   {24, NamedF12},
};
// clang-format on

struct FinalMods {
  char Final;
  int Mods;
};
constexpr FinalMods TildeFinals[] = {{'~', 0}, {'^', ModCtrl}, {'$', ModShift}, {'@', ModCtrl | ModShift}};

// Keys named by their final letter alone ("CSI 1;5 A", "SS3 P"), with the
// modifiers the letter itself stands for.
struct LetterKey {
  char Final;
  NamedKey Key;
  int Mods;
};
// clang-format off
constexpr LetterKey LetterKeys[] = {
    {'A', NamedUp, 0},   {'B', NamedDown, 0}, {'C', NamedRight, 0}, {'D', NamedLeft, 0},
    {'H', NamedHome, 0}, {'F', NamedEnd, 0},  {'E', NamedBegin, 0},
    {'P', NamedF1, 0},   {'Q', NamedF2, 0},   {'R', NamedF3, 0},    {'S', NamedF4, 0},
};
// After CSI, rxvt's lower-case arrows are Shift+arrows; after SS3, Ctrl+arrows.
constexpr LetterKey CsiOnlyLetters[] = {
    {'Z', NamedTab, ModShift},
    {'a', NamedUp, ModShift}, {'b', NamedDown, ModShift}, {'c', NamedRight, ModShift}, {'d', NamedLeft, ModShift},
};
// The application keypad (DECKPAM) after SS3: urxvt and st send its
// navigation keys so with NumLock off (with NumLock on, the digits), xterm
// its operators and Enter.
constexpr LetterKey Ss3OnlyLetters[] = {
    {'M', NamedEnter, 0},
    {'a', NamedUp, ModCtrl},  {'b', NamedDown, ModCtrl},  {'c', NamedRight, ModCtrl},  {'d', NamedLeft, ModCtrl},
    {'p', NamedInsert, 0},    {'q', NamedEnd, 0},         {'r', NamedDown, 0},         {'s', NamedPgDn, 0},
    {'t', NamedLeft, 0},      {'u', NamedBegin, 0},       {'v', NamedRight, 0},        {'w', NamedHome, 0},
    {'x', NamedUp, 0},        {'y', NamedPgUp, 0},        {'n', NamedDelete, 0},
};
// The application keypad's operators after SS3, as the characters they type.
struct LetterChar {
  char Final, Char;
};
constexpr LetterChar Ss3KeypadChars[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'o', '/'}, {'X', '='},
};

// st's editing keys outside the application keypad: ANSI editing functions
// (CSI [n] final) in place of key codes. Under DECKPAM st sends the xterm
// family's codes; these come when something else reset the mode.
struct EditingKey {
  char Final;
  int Number;  // the first parameter, 0 when none
  NamedKey Key;
  int Mods;
};
constexpr EditingKey EditingKeys[] = {
    {'P', 0, NamedDelete, 0},        {'h', 4, NamedInsert, 0},      {'l', 4, NamedInsert, ModShift},
    {'L', 0, NamedInsert, ModCtrl},  {'M', 0, NamedDelete, ModCtrl}, {'K', 2, NamedDelete, ModShift},
    {'J', 0, NamedEnd, ModCtrl},     {'K', 0, NamedEnd, ModShift},   {'J', 2, NamedHome, ModShift},
};
// clang-format on

const EditingKey* FindEditingKey(const CsiSequence& seq) {
  if (seq.Params.size() > 1) return nullptr;
  for (const EditingKey& e : EditingKeys)
    if (e.Final == seq.Final && e.Number == seq.Param(0, 0)) return &e;
  return nullptr;
}

std::optional<char> KeypadChar(char final) {
  for (const LetterChar& e : Ss3KeypadChars)
    if (e.Final == final) return e.Char;
  return std::nullopt;
}

std::optional<NamedKey> TildeKey(int number) {
  for (const NumberKey& e : TildeKeys)
    if (e.Number == number) return e.Key;
  return std::nullopt;
}

std::optional<int> TildeFinalMods(char final) {
  for (const FinalMods& e : TildeFinals)
    if (e.Final == final) return e.Mods;
  return std::nullopt;
}

// The key for a final letter: the common table first, then the one of CSI or SS3.
const LetterKey* FindLetter(std::span<const LetterKey> own, char final) {
  for (std::span<const LetterKey> table : {std::span<const LetterKey>(LetterKeys), own})
    for (const LetterKey& e : table)
      if (e.Final == final) return &e;
  return nullptr;
}

// Kitty's keypad keys (private-use code points) as the keys they stand for.
std::optional<KeyEvent> KittyKeypad(uint32_t code, int mods) {
  static constexpr char KeypadChars[] = "0123456789./*-+\r=,";
  if (code >= 57399 && code <= 57416) {
    char c = KeypadChars[code - 57399];
    if (c == '\r') return PcNamedKey(NamedEnter, mods);
    return PcCharKey(static_cast<uint8_t>(c), mods);
  }
  static constexpr NamedKey NavigationNames[] = {NamedLeft,   NamedRight,  NamedUp,   NamedDown,
                                                 NamedPgUp,   NamedPgDn,   NamedHome, NamedEnd,
                                                 NamedInsert, NamedDelete, NamedBegin};
  if (code >= 57417 && code <= 57427) return PcNamedKey(NavigationNames[code - 57417], mods);
  return std::nullopt;
}

}  // namespace

KeyEvent PcNamedKey(NamedKey key, int mods) {
  const NamedScans& s = NamedKeyScans[key];
  KeyEvent k{s.Char, s.Plain, IsCtrl(mods), IsAlt(mods)};
  if (IsAlt(mods)) {
    k.Char = 0;
    k.Scan = s.Alt;
  } else if (IsCtrl(mods)) {
    k.Scan = s.Ctrl;
    if (key == NamedTab) k.Char = 0;
    if (key == NamedEnter) k.Char = 0x0A;
    if (key == NamedBackspace) k.Char = 0x7F;
  } else if (IsShift(mods)) {
    k.Scan = s.Shift;
    if (key == NamedTab) k.Char = 0;
  }
  return k;
}

std::optional<KeyEvent> PcCharKey(uint8_t ch, int mods) {
  const bool ctrl = IsCtrl(mods), alt = IsAlt(mods);
  if (ch >= 0x80) return KeyEvent{alt ? uint8_t{0} : ch, 0, ctrl, alt};
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  const uint8_t scan = AsciiScan[ch - 0x20];
  // Alt+Space keeps its character, as the BIOS gives it.
  if (alt) return KeyEvent{ch == ' ' ? ch : uint8_t{0}, AltScan[scan], ctrl, true};
  if (ctrl) {
    const uint8_t control = CtrlChar[ch - 0x20];
    if (control == NoCtrlChar) return std::nullopt;
    return KeyEvent{control, scan, true, false};
  }
  if (IsShift(mods) && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 0x20);
  return KeyEvent{ch, scan, false, false};
}

std::optional<KeyEvent> TypedCharKey(uint32_t cp, int mods) {
  if (cp < 0x80) return PcCharKey(static_cast<uint8_t>(cp), mods);
  // C1 controls, surrogates and what lies past Unicode are no characters.
  if (cp < 0xA0 || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) return std::nullopt;
  std::string utf8;
  AppendUtf8(utf8, static_cast<char32_t>(cp));
  return TextKey(std::move(utf8), IsCtrl(mods), IsAlt(mods));
}

std::optional<KeyEvent> CodePointKey(uint32_t code, int mods) {
  switch (code) {
    case 0x1B:
      return PcNamedKey(NamedEsc, mods);
    case 0x0D:
      return PcNamedKey(NamedEnter, mods);
    case 0x09:
      return PcNamedKey(NamedTab, mods);
    case 0x7F:
      return PcNamedKey(NamedBackspace, mods);
    case 0x08:  // ^H, the other of the two erase characters
      return PcNamedKey(NamedBackspace, mods | ModCtrl);
    default:
      break;
  }
  if (std::optional<KeyEvent> k = KittyKeypad(code, mods)) return k;
  return TypedCharKey(code, mods);
}

std::optional<MouseEvent> SgrMouseEvent(const CsiSequence& seq) {
  if (seq.Marker != '<' || (seq.Final != 'M' && seq.Final != 'm') || seq.Params.size() != 3 ||
      !seq.Intermediates.empty())
    return std::nullopt;
  const int b = seq.Param(0, -1), x = seq.Param(1, -1), y = seq.Param(2, -1);
  if (b < 0 || x < 1 || y < 1 || x > 0x7FFF || y > 0x7FFF || b >= 128) return std::nullopt;
  MouseEvent m;
  m.Button = static_cast<uint8_t>(b & 3);
  m.Shift = (b & 4) != 0;
  m.Alt = (b & 8) != 0;
  m.Ctrl = (b & 16) != 0;
  m.Column = static_cast<int16_t>(x);
  m.Row = static_cast<int16_t>(y);
  if (b & 64) {  // the wheel: 64 up, 65 down, 66 and 67 sideways; no release
    if (m.Button > 1 || seq.Final == 'm') return std::nullopt;
    m.Action = m.Button == 0 ? MouseWheelUp : MouseWheelDown;
    m.Button = 0;
    return m;
  }
  if (m.Button == 3) return std::nullopt;  // motion without a button held
  m.Action = seq.Final == 'm' ? MouseRelease : (b & 32) ? MouseDrag : MousePress;
  return m;
}

bool KeyDecoder::Waited(uint64_t nowMs) {
  if (nowMs > clockMs_) waitedMs_ += nowMs - clockMs_;
  clockMs_ = nowMs;
  return (pasting_ || !pending_.empty()) && waitedMs_ >= WaitLimitMs();
}

void KeyDecoder::TimeOut() {
  bool pasting = pasting_;
  if (!pending_.empty()) Decode(true);
  // A paste start whose end never came: what follows is typed again.
  if (pasting) pasting_ = false;
}

void KeyDecoder::Feed(std::string_view bytes, uint64_t nowMs) {
  if (Waited(nowMs)) TimeOut();
  pending_.append(bytes);
  waitedMs_ = 0;
  Decode(false);
}

void KeyDecoder::Advance(uint64_t nowMs) {
  if (Waited(nowMs)) TimeOut();
}

void KeyDecoder::Resume(uint64_t nowMs) { clockMs_ = std::max(clockMs_, nowMs); }

std::optional<uint64_t> KeyDecoder::Deadline() const {
  if (!pasting_ && pending_.empty()) return std::nullopt;
  uint32_t limit = WaitLimitMs();
  return clockMs_ + (waitedMs_ >= limit ? 0 : limit - waitedMs_);
}

std::optional<DecodedEvent> KeyDecoder::NextEvent() {
  if (events_.empty()) return std::nullopt;
  DecodedEvent e = events_.front();
  events_.pop_front();
  return e;
}

std::optional<KeyEvent> KeyDecoder::NextKey() {
  while (!events_.empty()) {
    DecodedEvent e = events_.front();
    events_.pop_front();
    if (e.Kind == DecodedKey) return e.Key;
  }
  return std::nullopt;
}

void KeyDecoder::Clear() {
  events_.clear();
  pending_.clear();
  pasting_ = false;
  waitedMs_ = 0;
}

void KeyDecoder::Key(const KeyEvent& k) { events_.push_back(DecodedEvent{DecodedKey, k, 0, 0, {}}); }

void KeyDecoder::Decode(bool flush) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    std::string_view rest(pending_.data() + pos, pending_.size() - pos);
    std::size_t used = pasting_ ? DecodePaste(rest, flush) : DecodeOne(rest, flush);
    if (used == 0) break;
    pos += used;
  }
  pending_.erase(0, pos);
  // Whatever a flush could not place is noise: drop it rather than wait forever.
  if (flush) pending_.clear();
}

void KeyDecoder::EmitControl(uint8_t b, int mods) {
  if (b == 0x09) return Key(PcNamedKey(NamedTab, mods));
  // A lone LF is Enter too: tmux sends it for the keypad's Enter, and Ctrl+J,
  // the other key that sends it, means nothing to TELVO.
  if (b == 0x0D || b == 0x0A) return Key(PcNamedKey(NamedEnter, mods));
  if (b == options_.Erase) return Key(PcNamedKey(NamedBackspace, mods));
  if (b == 0x7F || b == 0x08) {
    // The one of the two that is not the erase character: Ctrl+Backspace.
    if (options_.Erase == 0x7F || options_.Erase == 0x08)
      return Key(PcNamedKey(NamedBackspace, mods | ModCtrl));
    return Key(PcNamedKey(NamedBackspace, mods));
  }
  if (b < 0x20) Key(PcCharKey(static_cast<uint8_t>(ControlKeys[b]), mods | ModCtrl));
}

void KeyDecoder::EmitCodePoint(uint32_t cp, int mods) {
  if (cp < 0x20 || cp == 0x7F) return EmitControl(static_cast<uint8_t>(cp), mods);
  Key(TypedCharKey(cp, mods));
}

std::size_t KeyDecoder::DecodeOne(std::string_view s, bool flush) {
  uint8_t b = static_cast<uint8_t>(s[0]);
  if (b == EscByte) return DecodeEscape(s, 0, false, flush);
  if (b < 0x20 || b == 0x7F) {
    EmitControl(b, 0);
    return 1;
  }
  return DecodeText(s, 0, 0, flush, false);
}

namespace {

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// starts none.
std::size_t Utf8Length(uint8_t b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

}  // namespace

// UTF-8 text at `at`: one character, typed with mods. Answers the bytes used
// counted from the start of s, 0 when the character is not complete yet.
// Bytes that are not UTF-8 (a terminal set to another encoding, a sequence
// cut short) are no character: they are reported as unreadable, so that the
// user hears the bell instead of losing them without a sign.
std::size_t KeyDecoder::DecodeText(std::string_view s, std::size_t at, int mods, bool flush, bool pasted) {
  const std::size_t len = Utf8Length(static_cast<uint8_t>(s[at]));
  if (len == 0) return Unreadable(at + 1);  // a stray continuation byte or invalid lead
  if (s.size() - at < len) return TextCutShort(s, at, flush);
  std::size_t used = 0;
  const char32_t cp = DecodeScalar(s.substr(at), used);
  if (used != len) {  // invalid (overlong, a surrogate, past Unicode, cut by a new character): all of it
    std::size_t end = at + 1;
    while (end < at + len && IsContinuation(s[end])) ++end;
    return Unreadable(end);
  }
  if (pasted && (cp < 0x20 || cp == 0x7F)) return at + len;  // pasted line ends and tabs are not keys
  return EmitCharacter(s, at, len, cp, mods);
}

// A character whose bytes have not all come: it waits for the rest, unless
// a byte that cannot continue it has come or nothing more will.
std::size_t KeyDecoder::TextCutShort(std::string_view s, std::size_t at, bool flush) {
  for (std::size_t i = at + 1; i < s.size(); ++i)
    if (!IsContinuation(s[i])) return Unreadable(i);  // cut short
  return flush ? Unreadable(s.size()) : 0;
}

// The character cp of `length` bytes at `at`, with the marks and joiners
// that came with it, which make one character with it.
std::size_t KeyDecoder::EmitCharacter(std::string_view s, std::size_t at, std::size_t length, char32_t cp,
                                      int mods) {
  const std::size_t cluster = cp < 0x20 || cp == 0x7F ? length : GraphemeLength(s.substr(at));
  if (cluster > length) {
    Key(TextKey(std::string(s.substr(at, cluster)), IsCtrl(mods), IsAlt(mods)));
  } else {
    EmitCodePoint(cp, mods);
  }
  return at + cluster;
}

std::size_t KeyDecoder::Unreadable(std::size_t end) {
  events_.push_back(DecodedEvent{DecodedUnreadable, {}, 0, 0, {}});
  return end;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view s, std::size_t at, bool alt, bool flush) {
  // s[at] is ESC.
  if (s.size() == at + 1) {
    if (!flush) return 0;
    Key(PcNamedKey(NamedEsc, alt ? ModAlt : 0));
    return at + 1;
  }
  const uint8_t next = static_cast<uint8_t>(s[at + 1]);
  if (next == 'P' || next == ']') {
    if (std::optional<std::size_t> used = DecodeReplyString(s, at, flush)) return *used;
  }
  if (next == '[') return DecodeCsi(s, at + 2, alt, flush);
  if (next == 'O') return DecodeSs3(s, at + 2, alt, flush);
  if (next == EscByte) return DecodeEscapeEscape(s, at, flush);
  if (next < 0x20 || next == 0x7F) {
    EmitControl(next, ModAlt);
    return at + 2;
  }
  return DecodeText(s, at + 1, ModAlt, flush, false);
}

// ESC P or ESC ] at `at`: a reply string (DCS > |, DCS 0/1 $ r, OSC digits)
// decoded, or 0 while what it is cannot be told yet; none when it is Alt+P
// or Alt+] and what follows.
std::optional<std::size_t> KeyDecoder::DecodeReplyString(std::string_view s, std::size_t at, bool flush) {
  const char next = s[at + 1];
  if (s.size() == at + 2 && !flush) return 0;
  const char after = s.size() > at + 2 ? s[at + 2] : '\0';
  // DCS 0/1 $ r is a DECRQSS reply; ESC P 1 and anything else are Alt+P and 1.
  const bool status = (after == '0' || after == '1') && (s.size() > at + 3 ? s[at + 3] == '$' : !flush);
  if (status && s.size() == at + 3) return 0;
  if (next == 'P' ? after == '>' || status : (after >= '0' && after <= '9'))
    return DecodeString(s, at, flush);
  return std::nullopt;
}

// ESC ESC at `at`: the Esc key, and Alt with the sequence after it (ESC ESC
// [ ...); Alt+Esc when nothing follows.
std::size_t KeyDecoder::DecodeEscapeEscape(std::string_view s, std::size_t at, bool flush) {
  if (s.size() == at + 2 && !flush) return 0;
  if (s.size() > at + 2 && (s[at + 2] == '[' || s[at + 2] == 'O'))
    return DecodeEscape(s, at + 1, true, flush);
  if (s.size() == at + 2) {  // ESC ESC with nothing after: Alt+Esc
    Key(PcNamedKey(NamedEsc, ModAlt));
    return at + 2;
  }
  Key(PcNamedKey(NamedEsc, 0));
  return at + 1;
}

namespace {

// The cursor style a DECRQSS reply names: its setting "n SP q" (DECSCUSR's
// own form, n from 0 to 6, none for 0). The flag before "$r" is not looked
// at: DEC and xterm give it opposite meanings, and only a valid setting
// holds " q".
std::optional<int> CursorStyleOf(std::string_view setting) {
  if (setting.size() < 2 || setting.substr(setting.size() - 2) != " q") return std::nullopt;
  std::string_view n = setting.substr(0, setting.size() - 2);
  if (n.empty()) return 0;
  if (n.size() != 1 || n[0] < '0' || n[0] > '6') return std::nullopt;
  return n[0] - '0';
}

}  // namespace

// A reply string from ESC at `at`: "ESC P > | text" or "ESC ] text", ended
// by ST (ESC \\), by BEL (st), or by ESC alone (urxvt 9.30 ends its OSC 4
// answers so). Answers the bytes used counted from the start of s, 0 while
// its end has not come; one that never ends, or runs longer than any reply,
// is dropped.
std::size_t KeyDecoder::DecodeString(std::string_view s, std::size_t at, bool flush) {
  static constexpr std::size_t Longest = 512;
  std::size_t end = s.find_first_of("\a\x1b", at + 2);
  if (end == std::string_view::npos) {
    if (!flush && s.size() - at < Longest) return 0;
    return s.size();
  }
  const bool escape = s[end] == '\x1b';
  if (escape && end + 1 == s.size() && !flush) return 0;  // ST's backslash may follow
  std::size_t used = escape && end + 1 < s.size() && s[end + 1] == '\\' ? end + 2 : end + 1;
  if (end - at > Longest) return used;
  std::string_view text = s.substr(at + 2, end - at - 2);
  if (s[at + 1] == 'P' && text.substr(0, 2) == ">|") {
    events_.push_back(DecodedEvent{DecodedVersion, {}, 0, 0, std::string(text.substr(2))});
  } else if (s[at + 1] == 'P' && text.substr(1, 2) == "$r") {
    if (std::optional<int> style = CursorStyleOf(text.substr(3)))
      events_.push_back(DecodedEvent{DecodedCursorStyle, {}, *style, 0, {}});
  } else if (s[at + 1] == ']' && text.substr(0, 2) == "4;") {
    std::size_t semi = text.find(';', 2);
    if (semi != std::string_view::npos) {
      std::vector<CsiParam> index = ParseCsiParams(text.substr(2, semi - 2));
      events_.push_back(
          DecodedEvent{DecodedPaletteColour, {}, index[0].Value(-1), 0, std::string(text.substr(semi + 1))});
    }
  }
  return used;
}

std::size_t KeyDecoder::DecodeSs3(std::string_view s, std::size_t at, bool alt, bool flush) {
  // Old xterms put the modifier parameter between "ESC O" and the final.
  std::size_t i = at;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - at < 4) ++i;
  if (i >= s.size()) {
    if (!flush) return 0;
    if (i == at) {  // ESC O and nothing: Alt+O
      Key(PcCharKey('O', ModAlt));
      return at;
    }
    return s.size();
  }
  int mods = ModsFromParam(ParseCsiParams(s.substr(at, i - at))[0].Value(1)) | (alt ? ModAlt : 0);
  char f = s[i];
  if (const LetterKey* k = FindLetter(Ss3OnlyLetters, f)) {
    Key(PcNamedKey(k->Key, mods | k->Mods));
  } else if (std::optional<char> c = KeypadChar(f)) {
    Key(PcCharKey(static_cast<uint8_t>(*c), mods));
  } else if (static_cast<uint8_t>(f) < 0x20) {
    return i;  // broken off: the control byte starts the next key
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeCsi(std::string_view s, std::size_t at, bool alt, bool flush) {
  if (at < s.size() && s[at] == '[') return DecodeConsoleFunctionKey(s, at, alt, flush);
  CsiToken t = TokenizeCsi(s.substr(at));
  if (t.Status == CsiBroken) return at + t.Length;
  if (t.Status == CsiIncomplete) return IncompleteCsi(t.Length, at, s.size(), flush);
  DecodeCsiSequence(t.Sequence, alt);
  return at + t.Length;
}

// The Linux console's F1..F5: ESC [ [ A .. E, the second '[' at `at`.
std::size_t KeyDecoder::DecodeConsoleFunctionKey(std::string_view s, std::size_t at, bool alt, bool flush) {
  if (at + 1 >= s.size()) return flush ? s.size() : 0;
  const char f = s[at + 1];
  if (f >= 'A' && f <= 'E') Key(PcNamedKey(static_cast<NamedKey>(NamedF1 + (f - 'A')), alt ? ModAlt : 0));
  return at + 2;
}

// A sequence whose end has not come (`length` bytes of it from `at`, the
// bytes ending at `end`): it waits, unless nothing more will come.
std::size_t KeyDecoder::IncompleteCsi(std::size_t length, std::size_t at, std::size_t end, bool flush) {
  if (!flush) return 0;
  if (length == 0) {  // ESC [ and nothing: Alt+[
    Key(PcCharKey('[', ModAlt));
    return at;
  }
  return end;
}

// A whole sequence: a reply, a mouse report or a key.
void KeyDecoder::DecodeCsiSequence(const CsiSequence& seq, bool alt) {
  if (seq.Marker == '?') {
    DecodeReply(seq, alt);
  } else if (seq.Marker == '<') {
    // A mouse report has no Alt either: an ESC before it was the Esc key.
    if (alt) Key(PcNamedKey(NamedEsc, 0));
    if (std::optional<MouseEvent> m = SgrMouseEvent(seq))
      events_.push_back(DecodedEvent{DecodedMouse, {}, 0, 0, {}, *m});
  } else if (seq.Marker == 0 && seq.Intermediates.empty()) {
    DecodeCsiKey(seq, alt);
  }
  // Other markers and intermediates are replies TELVO did not ask for.
}

void KeyDecoder::DecodeReply(const CsiSequence& seq, bool alt) {
  // A reply has no Alt: an ESC before it was the Esc key, typed just before the reply came.
  if (alt) Key(PcNamedKey(NamedEsc, 0));
  if (seq.Final == 'u') events_.push_back(DecodedEvent{DecodedKittyFlags, {}, seq.Param(0, 0), 0, {}});
  if (seq.Final == 'c') events_.push_back(DecodedEvent{DecodedDeviceAttrs, {}, seq.Param(0, 0), 0, {}});
  if (seq.Final == 'y' && seq.Intermediates == "$")
    events_.push_back(DecodedEvent{DecodedModeReport, {}, seq.Param(0, 0), seq.Param(1, 0), {}});
}

void KeyDecoder::DecodeCsiKey(const CsiSequence& seq, bool alt) {
  int first = seq.Param(0, 1);
  int mods = ModsFromParam(seq.Param(1, 1)) | (alt ? ModAlt : 0);
  if (std::optional<int> suffix = TildeFinalMods(seq.Final)) {
    if (first == 200) {
      pasting_ = true;
      pastedBytes_ = 0;
    } else if (first == 27 && seq.Final == '~') {  // modifyOtherKeys: CSI 27 ; mods ; code ~
      Key(CodePointKey(static_cast<uint32_t>(seq.Param(2, 0)), mods));
    } else if (std::optional<NamedKey> k = TildeKey(first)) {
      Key(PcNamedKey(*k, mods | *suffix));
    }
    return;
  }
  if (seq.Final == 'u') {  // kitty: CSI code ; mods[:event] u
    if (seq.Params.size() > 1 && seq.Params[1].Sub.size() > 1 && seq.Params[1].Sub[1] == 3)
      return;  // a release
    Key(CodePointKey(static_cast<uint32_t>(first), mods));
    return;
  }
  // CSI P..S are F1..F4 under the kitty protocol or with a modifier; st
  // sends CSI P for Delete.
  const bool functionKey = seq.Final >= 'P' && seq.Final <= 'S';
  if (functionKey && (kitty_ || mods != 0))
    return Key(PcNamedKey(FindLetter(CsiOnlyLetters, seq.Final)->Key, mods));
  if (const EditingKey* e = FindEditingKey(seq)) return Key(PcNamedKey(e->Key, mods | e->Mods));
  if (functionKey) return;
  // Focus reports, mouse reports and the like are not keys.
  if (const LetterKey* k = FindLetter(CsiOnlyLetters, seq.Final)) Key(PcNamedKey(k->Key, mods | k->Mods));
}

std::size_t KeyDecoder::DecodePaste(std::string_view s, bool flush) {
  static constexpr std::string_view PasteEnd = "\x1b[201~";
  if (pastedBytes_ >= options_.PasteMaxBytes) {
    // Longer than any paste TELVO takes: a paste start without its end.
    pasting_ = false;
    return DecodeOne(s, flush);
  }
  if (s[0] == EscByte) {
    std::size_t n = std::min(s.size(), PasteEnd.size());
    if (s.substr(0, n) == PasteEnd.substr(0, n)) {
      if (n < PasteEnd.size()) return flush ? s.size() : 0;
      pasting_ = false;
      return PasteEnd.size();
    }
    ++pastedBytes_;
    return 1;  // an ESC inside pasted text is not a key
  }
  std::size_t used = DecodeText(s, 0, 0, flush, true);
  pastedBytes_ += used;
  return used;
}

}  // namespace telvo
