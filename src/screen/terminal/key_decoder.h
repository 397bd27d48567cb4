// The terminal key decoder: turns the bytes a terminal sends into the keys the
// PC keyboard BIOS would give for the same key presses (character, scan code,
// Ctrl and Alt), plus the terminal's replies to TELVO's own queries.
//
// It is a pure state machine: bytes come in with the time they arrived, and
// time passing without bytes is told through Advance, so the Esc-versus-Alt
// rule is decided without sleeping. Only time that TELVO spent waiting for
// input counts: after a busy stretch (Resume), a sequence whose first part
// came before it still gets its whole wait for the rest. It understands xterm-style CSI and SS3
// sequences with ";" and ":" parameters and modifiers, the Linux console's
// "ESC [ [ A" function keys, rxvt's "^", "$" and "@" suffixes, the
// application keypad's SS3 keys, st's editing functions (CSI P for Delete,
// CSI 4 h for Insert, ...), the XTVERSION, DECRQSS and OSC 4 replies, kitty's
// "CSI ... u" keys, xterm's modifyOtherKeys "CSI 27;m;k~", SGR mouse reports
// ("CSI < b;x;y M"; no other mouse report form is asked for), bracketed paste and
// UTF-8 text (printable ASCII as the PC's keys, every other character as a
// KeyText key with its UTF-8, a letter with the marks that came with it as
// one; bytes that are not UTF-8 are reported as unreadable).
//
// Invariants: every byte fed is eventually consumed (by a key, a reply, or
// being dropped as noise); a lone ESC at the end of one feed becomes Esc once
// TELVO has waited EscDelayMs for another byte and none came; a bracketed
// paste ends at its end marker, after PasteQuietMs of waiting without a byte,
// or at PasteMaxBytes, so that no stray paste start locks the keys; nothing
// blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keyboard_services.h"

namespace telvo {

struct CsiSequence;

enum DecodedKind : uint8_t {
  DecodedKey = 0,
  DecodedKittyFlags = 1,     // CSI ? flags u: the kitty keyboard protocol answers
  DecodedDeviceAttrs = 2,    // CSI ? ... c: the primary device attributes (the probe's end)
  DecodedModeReport = 3,     // CSI ? mode ; value $ y: a DECRQM reply
  DecodedVersion = 4,        // DCS > | name(version) ST: the XTVERSION reply
  DecodedPaletteColour = 5,  // OSC 4 ; n ; colour ST: a palette entry asked for
  DecodedMouse = 6,          // CSI < b ; x ; y M/m: an SGR mouse report, in the terminal's cells
  DecodedUnreadable = 7,     // bytes that are not UTF-8 where a character was typed
  DecodedCursorStyle = 8,    // DCS 1 $ r n SP q ST: the DECRQSS reply naming the cursor style n
};

struct DecodedEvent {
  DecodedKind Kind = DecodedKey;
  KeyEvent Key;
  int Value = 0;       // kitty flags, the reported mode's number, the palette entry's or the cursor style
  int Value2 = 0;      // the reported mode's state (1 set, 2 reset, ...)
  std::string Text;    // the terminal's name and version, or the palette entry's colour
  MouseEvent Mouse{};  // the mouse report's event, its cell the terminal's
};

// The event of an SGR mouse report "CSI < b ; x ; y M" (press, drag, wheel)
// or "... m" (release); none for what TELVO does not use (motion without a
// button, sideways wheels, buttons past the third) or a report without its
// three numbers or with a cell before (1, 1).
std::optional<MouseEvent> SgrMouseEvent(const CsiSequence& seq);

// Modifier bits as terminals number them (the parameter minus one).
inline constexpr int ModShift = 1;
inline constexpr int ModAlt = 2;
inline constexpr int ModCtrl = 4;

// Keys without a character, named for the tables that map them.
enum NamedKey : uint8_t {
  NamedF1 = 1,
  NamedF2,
  NamedF3,
  NamedF4,
  NamedF5,
  NamedF6,
  NamedF7,
  NamedF8,
  NamedF9,
  NamedF10,
  NamedF11,
  NamedF12,
  NamedUp,
  NamedDown,
  NamedLeft,
  NamedRight,
  NamedHome,
  NamedEnd,
  NamedPgUp,
  NamedPgDn,
  NamedInsert,
  NamedDelete,
  NamedBegin,
  NamedTab,
  NamedEnter,
  NamedBackspace,
  NamedEsc,
};

// The PC key for a named key with terminal modifiers.
KeyEvent PcNamedKey(NamedKey key, int mods);
// The PC key for a code-page-437 character typed with modifiers; none where
// the PC keyboard gives nothing (for example Ctrl with most punctuation).
std::optional<KeyEvent> PcCharKey(uint8_t ch, int mods);
// The key for a character typed as a Unicode code point (0x20 and up): the
// PC key for printable ASCII, else KeyText's key with its UTF-8; none for
// what is no character (a C1 control, a surrogate, past Unicode).
std::optional<KeyEvent> TypedCharKey(uint32_t cp, int mods);
// The PC key that a terminal's extended key report names by its code point:
// kitty's "CSI code;mods u" and xterm's modifyOtherKeys "CSI 27;mods;code ~".
// There the terminal tells the keys apart, so the erase character plays no
// part: 127 is Backspace, and 8 (^H) is Ctrl+Backspace, as ^H is when the
// terminal's erase character is ^?.
std::optional<KeyEvent> CodePointKey(uint32_t code, int mods);

class KeyDecoder {
 public:
  struct Options {
    uint8_t Erase = 0x7F;               // the terminal's erase character (termios VERASE)
    uint32_t EscDelayMs = 25;           // how long a lone ESC waits for a following byte
    uint32_t PasteQuietMs = 500;        // a paste silent this long has ended
    std::size_t PasteMaxBytes = 65536;  // no paste into TELVO is longer
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options) : options_(options) {}

  // Bytes that one read delivered, at time nowMs; TELVO waited for them since
  // the last call.
  void Feed(std::string_view bytes, uint64_t nowMs);
  // TELVO waited until nowMs, and no bytes came.
  void Advance(uint64_t nowMs);
  // TELVO waits for input again from nowMs; the time since the last call went
  // on other work and does not count as waiting.
  void Resume(uint64_t nowMs);
  // When Advance should next be called, if something waits for time.
  std::optional<uint64_t> Deadline() const;

  std::optional<DecodedEvent> NextEvent();
  // The next key, skipping replies.
  std::optional<KeyEvent> NextKey();
  // Drops every decoded event and every byte still waiting.
  void Clear();
  // The kitty keyboard protocol is in force: CSI P..S are F1..F4 without a
  // modifier too (elsewhere CSI P is st's Delete).
  void SetKittyProtocol(bool on) { kitty_ = on; }

 private:
  void Decode(bool flush);
  // Counts the wait from the last call up to nowMs; true when what is
  // waiting (a sequence's rest, a paste's next bytes) has waited long enough.
  bool Waited(uint64_t nowMs);
  void TimeOut();
  uint32_t WaitLimitMs() const { return pasting_ ? options_.PasteQuietMs : options_.EscDelayMs; }
  std::size_t DecodeOne(std::string_view s, bool flush);
  std::size_t DecodeEscape(std::string_view s, std::size_t at, bool alt, bool flush);
  std::optional<std::size_t> DecodeReplyString(std::string_view s, std::size_t at, bool flush);
  std::size_t DecodeEscapeEscape(std::string_view s, std::size_t at, bool flush);
  std::size_t DecodeString(std::string_view s, std::size_t at, bool flush);
  std::size_t DecodeCsi(std::string_view s, std::size_t at, bool alt, bool flush);
  std::size_t DecodeConsoleFunctionKey(std::string_view s, std::size_t at, bool alt, bool flush);
  std::size_t IncompleteCsi(std::size_t length, std::size_t at, std::size_t end, bool flush);
  void DecodeCsiSequence(const CsiSequence& seq, bool alt);
  void DecodeReply(const CsiSequence& seq, bool alt);
  void DecodeCsiKey(const CsiSequence& seq, bool alt);
  std::size_t DecodeSs3(std::string_view s, std::size_t at, bool alt, bool flush);
  std::size_t DecodeText(std::string_view s, std::size_t at, int mods, bool flush, bool pasted);
  std::size_t TextCutShort(std::string_view s, std::size_t at, bool flush);
  std::size_t EmitCharacter(std::string_view s, std::size_t at, std::size_t length, char32_t cp, int mods);
  std::size_t DecodePaste(std::string_view s, bool flush);
  void EmitControl(uint8_t b, int mods);
  void EmitCodePoint(uint32_t cp, int mods);
  std::size_t Unreadable(std::size_t end);
  void Key(const KeyEvent& k);
  void Key(std::optional<KeyEvent> k) {
    if (k) Key(*k);
  }

  Options options_;
  std::string pending_;
  uint64_t clockMs_ = 0;   // the time of the last Feed, Advance or Resume
  uint64_t waitedMs_ = 0;  // waiting counted since the last bytes came
  bool pasting_ = false;
  bool kitty_ = false;
  std::size_t pastedBytes_ = 0;
  std::deque<DecodedEvent> events_;
};

}  // namespace telvo
