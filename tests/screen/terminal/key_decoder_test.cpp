// The key decoder turns what terminals send into the keys the PC keyboard
// BIOS gives. Every key TELVO reacts to is checked in the forms that xterm,
// the Linux console, rxvt, tmux and the kitty keyboard protocol send, with
// time given explicitly so that Esc versus Alt is decided without sleeping.
#include "screen/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvo {
namespace {

KeyEvent K(uint8_t ch, uint8_t scan) { return KeyEvent{ch, scan, false, false}; }
KeyEvent KC(uint8_t ch, uint8_t scan) { return KeyEvent{ch, scan, true, false}; }
KeyEvent KA(uint8_t ch, uint8_t scan) { return KeyEvent{ch, scan, false, true}; }
KeyEvent KT(const char* utf8) { return TextKey(utf8); }

std::string Show(const std::vector<KeyEvent>& keys) {
  std::string s;
  char buf[32];
  for (const KeyEvent& k : keys) {
    std::snprintf(buf, sizeof buf, "{%02X %02X%s%s", k.Char, k.Scan, k.Ctrl ? " C" : "", k.Alt ? " A" : "");
    s += buf;
    if (!k.Text.empty()) s += " \"" + k.Text + "\"";
    s += "} ";
  }
  return s;
}

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1B)
      s += "\\e";
    else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    } else
      s += static_cast<char>(c);
  }
  return s;
}

// Each read with the time it arrived; afterwards time runs on for a second.
// BusyUntilMs: TELVO did other work from the read before until then, and
// waited for input only from then on.
struct Read {
  std::string Bytes;
  uint64_t AtMs = 0;
  uint64_t BusyUntilMs = 0;
};

std::vector<KeyEvent> Decode(const std::vector<Read>& reads, KeyDecoder::Options options = {},
                             bool kitty = false) {
  KeyDecoder d(options);
  d.SetKittyProtocol(kitty);
  std::vector<KeyEvent> keys;
  uint64_t last = 0;
  for (const Read& r : reads) {
    if (r.BusyUntilMs) d.Resume(r.BusyUntilMs);
    d.Advance(r.AtMs);
    d.Feed(r.Bytes, r.AtMs);
    last = r.AtMs;
  }
  d.Advance(last + 1000);
  while (auto k = d.NextKey()) keys.push_back(*k);
  EXPECT_FALSE(d.Deadline().has_value()) << "bytes left waiting";
  return keys;
}

struct KeyCase {
  const char* Name;
  std::string Bytes;  // one read
  KeyEvent Key;
};

void CheckTable(const std::vector<KeyCase>& table, KeyDecoder::Options options = {}, bool kitty = false) {
  for (const KeyCase& c : table) {
    SCOPED_TRACE(std::string(c.Name) + " from " + Printable(c.Bytes));
    EXPECT_EQ(Show(Decode({{c.Bytes, 0}}, options, kitty)), Show({c.Key}));
  }
}

// The forms of an xterm-compatible terminal without extended keys.
TEST(KeyDecoder, EveryKeyInXtermsLegacyForms) {
  CheckTable({
      {"Ctrl+C", "\x03", KC(0x03, 0x2E)},
      {"Ctrl+D", "\x04", KC(0x04, 0x20)},
      {"Ctrl+E", "\x05", KC(0x05, 0x12)},
      {"Ctrl+L", "\x0c", KC(0x0C, 0x26)},
      {"Enter", "\r", K(0x0D, 0x1C)},
      {"Ctrl+Q", "\x11", KC(0x11, 0x10)},
      {"Ctrl+R", "\x12", KC(0x12, 0x13)},
      {"Ctrl+V", "\x16", KC(0x16, 0x2F)},
      {"Ctrl+X", "\x18", KC(0x18, 0x2D)},
      {"Ctrl+Y", "\x19", KC(0x19, 0x15)},
      {"Ctrl+Z", "\x1a", KC(0x1A, 0x2C)},
      {"Esc", "\x1b", K(0x1B, 0x01)},
      {"Space", " ", K(0x20, 0x39)},
      {"C", "C", K(0x43, 0x2E)},
      {"c", "c", K(0x63, 0x2E)},
      {"E", "E", K(0x45, 0x12)},
      {"e", "e", K(0x65, 0x12)},
      {"G", "G", K(0x47, 0x22)},
      {"g", "g", K(0x67, 0x22)},
      {"~", "~", K(0x7E, 0x29)},
      {"e acute", "\xc3\xa9", KT("\xc3\xa9")},
      {"box corner", "\xe2\x94\x8c", KT("\xe2\x94\x8c")},
      {"Shift+Tab", "\x1b[Z", K(0x00, 0x0F)},
      {"Alt+A",
       "\x1b"
       "a",
       KA(0x00, 0x1E)},
      {"Alt+D",
       "\x1b"
       "d",
       KA(0x00, 0x20)},
      {"Alt+1",
       "\x1b"
       "1",
       KA(0x00, 0x78)},
      {"Alt+2",
       "\x1b"
       "2",
       KA(0x00, 0x79)},
      {"Alt+3",
       "\x1b"
       "3",
       KA(0x00, 0x7A)},
      {"Alt+4",
       "\x1b"
       "4",
       KA(0x00, 0x7B)},
      {"Alt+0",
       "\x1b"
       "0",
       KA(0x00, 0x81)},
      {"Alt+X", "\x1bx", KA(0x00, 0x2D)},
      {"Alt+Shift+X", "\x1bX", KA(0x00, 0x2D)},
      {"Alt+B",
       "\x1b"
       "b",
       KA(0x00, 0x30)},
      {"Alt+O", "\x1bo", KA(0x00, 0x18)},
      {"Alt+C",
       "\x1b"
       "c",
       KA(0x00, 0x2E)},
      {"Alt+Y", "\x1by", KA(0x00, 0x15)},
      {"Alt+N", "\x1bn", KA(0x00, 0x31)},
      {"Alt+Space", "\x1b ", KA(0x20, 0x39)},
      {"F1", "\x1bOP", K(0, 0x3B)},
      {"F2", "\x1bOQ", K(0, 0x3C)},
      {"F3", "\x1bOR", K(0, 0x3D)},
      {"F4", "\x1bOS", K(0, 0x3E)},
      {"F5", "\x1b[15~", K(0, 0x3F)},
      {"F6", "\x1b[17~", K(0, 0x40)},
      {"F8", "\x1b[19~", K(0, 0x42)},
      {"F9", "\x1b[20~", K(0, 0x43)},
      {"F10", "\x1b[21~", K(0, 0x44)},
      {"F12", "\x1b[24~", K(0, 0x86)},
      {"Home", "\x1b[H", K(0, 0x47)},
      {"Home (application)", "\x1bOH", K(0, 0x47)},
      {"Up", "\x1b[A", K(0, 0x48)},
      {"Up (application)", "\x1bOA", K(0, 0x48)},
      {"PgUp", "\x1b[5~", K(0, 0x49)},
      {"Left", "\x1b[D", K(0, 0x4B)},
      {"Right", "\x1b[C", K(0, 0x4D)},
      {"End", "\x1b[F", K(0, 0x4F)},
      {"Down", "\x1b[B", K(0, 0x50)},
      {"PgDn", "\x1b[6~", K(0, 0x51)},
      {"Insert", "\x1b[2~", K(0, 0x52)},
      {"Delete", "\x1b[3~", K(0, 0x53)},
      {"Alt+F9", "\x1b[20;3~", KA(0, 0x70)},
      {"Ctrl+PgDn", "\x1b[6;5~", KC(0, 0x76)},
      {"Ctrl+PgUp", "\x1b[5;5~", KC(0, 0x84)},
      {"Ctrl+F1", "\x1b[1;5P", KC(0, 0x5E)},
      {"Shift+F1", "\x1b[1;2P", K(0, 0x54)},
      {"Ctrl+Left", "\x1b[1;5D", KC(0, 0x73)},
      {"Meta+Up", "\x1b[1;9A", K(0, 0x48)},
      {"Tab", "\t", K(0x09, 0x0F)},
      {"Backspace", "\x7f", K(0x08, 0x0E)},
      {"Ctrl+Backspace", "\x08", KC(0x7F, 0x0E)},
      {"Alt+Backspace", "\x1b\x7f", KA(0, 0x0E)},
      {"Ctrl+Alt+X", "\x1b\x18", KeyEvent{0, 0x2D, true, true}},
      // modifyOtherKeys level 2 tells the pairs apart.
      {"Ctrl+I", "\x1b[27;5;105~", KC(0x09, 0x17)},
      {"Ctrl+H", "\x1b[27;5;104~", KC(0x08, 0x23)},
      {"Ctrl+M", "\x1b[27;5;109~", KC(0x0D, 0x32)},
      {"Ctrl+Tab", "\x1b[27;5;9~", KC(0x00, 0x94)},
      {"Ctrl+Enter", "\x1b[27;5;13~", KC(0x0A, 0x1C)},
      {"Ctrl+Backspace (mok)", "\x1b[27;5;127~", KC(0x7F, 0x0E)},
      {"Ctrl+Shift+A (mok)", "\x1b[27;6;65~", KC(0x01, 0x1E)},
  });
}

TEST(KeyDecoder, LinuxConsoleRxvtAndTmuxForms) {
  CheckTable({
      {"console F1", "\x1b[[A", K(0, 0x3B)},      {"console F2", "\x1b[[B", K(0, 0x3C)},
      {"console F5", "\x1b[[E", K(0, 0x3F)},      {"console Home", "\x1b[1~", K(0, 0x47)},
      {"console End", "\x1b[4~", K(0, 0x4F)},     {"console Alt+F1", "\x1b\x1b[[A", KA(0, 0x68)},
      {"rxvt Home", "\x1b[7~", K(0, 0x47)},       {"rxvt End", "\x1b[8~", K(0, 0x4F)},
      {"rxvt F1", "\x1b[11~", K(0, 0x3B)},        {"rxvt F2", "\x1b[12~", K(0, 0x3C)},
      {"rxvt Ctrl+PgUp", "\x1b[5^", KC(0, 0x84)}, {"rxvt Ctrl+PgDn", "\x1b[6^", KC(0, 0x76)},
      {"rxvt Shift+Home", "\x1b[7$", K(0, 0x47)}, {"rxvt Ctrl+Shift+Del", "\x1b[3@", KC(0, 0x93)},
      {"rxvt Ctrl+F9", "\x1b[20^", KC(0, 0x66)},  {"rxvt Shift+Up", "\x1b[a", K(0, 0x48)},
      {"rxvt Ctrl+Left", "\x1bOd", KC(0, 0x73)},  {"rxvt Alt+F9", "\x1b\x1b[20~", KA(0, 0x70)},
      {"tmux Home", "\x1b[1~", K(0, 0x47)},       {"tmux Ctrl+PgUp", "\x1b[5;5~", KC(0, 0x84)},
      {"tmux Shift+Tab", "\x1b[Z", K(0, 0x0F)},   {"tmux extended Ctrl+I", "\x1b[105;5u", KC(0x09, 0x17)},
      {"tmux Alt+F9", "\x1b[20;3~", KA(0, 0x70)}, {"keypad Enter", "\x1bOM", K(0x0D, 0x1C)},
      {"tmux keypad Enter", "\n", K(0x0D, 0x1C)},
  });
}

// Kitty's "CSI ... u" keys, as sent with the disambiguate flag pushed.
TEST(KeyDecoder, EveryKeyUnderTheKittyProtocol) {
  CheckTable(
      {
          {"Esc", "\x1b[27u", K(0x1B, 0x01)},
          {"Alt+Esc", "\x1b[27;3u", KA(0, 0x01)},
          {"Enter", "\r", K(0x0D, 0x1C)},
          {"Ctrl+M", "\x1b[109;5u", KC(0x0D, 0x32)},
          {"Tab", "\t", K(0x09, 0x0F)},
          {"Ctrl+I", "\x1b[105;5u", KC(0x09, 0x17)},
          {"Shift+Tab", "\x1b[9;2u", K(0, 0x0F)},
          {"Backspace", "\x7f", K(0x08, 0x0E)},
          {"Ctrl+Backspace", "\x1b[127;5u", KC(0x7F, 0x0E)},
          {"Ctrl+H", "\x1b[104;5u", KC(0x08, 0x23)},
          {"Ctrl+C", "\x1b[99;5u", KC(0x03, 0x2E)},
          {"Ctrl+D", "\x1b[100;5u", KC(0x04, 0x20)},
          {"Ctrl+E", "\x1b[101;5u", KC(0x05, 0x12)},
          {"Ctrl+L", "\x1b[108;5u", KC(0x0C, 0x26)},
          {"Ctrl+Q", "\x1b[113;5u", KC(0x11, 0x10)},
          {"Ctrl+R", "\x1b[114;5u", KC(0x12, 0x13)},
          {"Ctrl+V", "\x1b[118;5u", KC(0x16, 0x2F)},
          {"Ctrl+X", "\x1b[120;5u", KC(0x18, 0x2D)},
          {"Ctrl+Y", "\x1b[121;5u", KC(0x19, 0x15)},
          {"Ctrl+Z", "\x1b[122;5u", KC(0x1A, 0x2C)},
          {"Ctrl+Shift+C", "\x1b[99;6u", KC(0x03, 0x2E)},
          {"Ctrl+C with caps lock", "\x1b[99;69u", KC(0x03, 0x2E)},
          {"Alt+X", "\x1b[120;3u", KA(0, 0x2D)},
          {"Alt+A", "\x1b[97;3u", KA(0, 0x1E)},
          {"Alt+D", "\x1b[100;3u", KA(0, 0x20)},
          {"Alt+B", "\x1b[98;3u", KA(0, 0x30)},
          {"Alt+1", "\x1b[49;3u", KA(0, 0x78)},
          {"Alt+4", "\x1b[52;3u", KA(0, 0x7B)},
          {"Alt+Space", "\x1b[32;3u", KA(0x20, 0x39)},
          {"Shift+a", "\x1b[97;2u", K(0x41, 0x1E)},
          {"a with alternates", "\x1b[97:65;3u", KA(0, 0x1E)},
          {"Space", " ", K(0x20, 0x39)},
          {"F1", "\x1b[P", K(0, 0x3B)},
          {"F2", "\x1b[Q", K(0, 0x3C)},
          {"F3", "\x1b[13~", K(0, 0x3D)},
          {"F6", "\x1b[17~", K(0, 0x40)},
          {"F8", "\x1b[19~", K(0, 0x42)},
          {"F9", "\x1b[20~", K(0, 0x43)},
          {"F10", "\x1b[21~", K(0, 0x44)},
          {"Alt+F9", "\x1b[20;3~", KA(0, 0x70)},
          {"Home", "\x1b[H", K(0, 0x47)},
          {"End", "\x1b[F", K(0, 0x4F)},
          {"Up", "\x1b[A", K(0, 0x48)},
          {"Down", "\x1b[B", K(0, 0x50)},
          {"PgUp", "\x1b[5~", K(0, 0x49)},
          {"PgDn", "\x1b[6~", K(0, 0x51)},
          {"Ctrl+PgUp", "\x1b[5;5~", KC(0, 0x84)},
          {"Ctrl+PgDn", "\x1b[6;5~", KC(0, 0x76)},
          {"Insert", "\x1b[2~", K(0, 0x52)},
          {"Delete", "\x1b[3~", K(0, 0x53)},
          {"keypad Enter", "\x1b[57414u", K(0x0D, 0x1C)},
          {"keypad 7", "\x1b[57406u", K(0x37, 0x08)},
          {"keypad Up", "\x1b[57419u", K(0, 0x48)},
      },
      {}, true);
  // A release report is not a key.
  EXPECT_EQ(Show(Decode({{"\x1b[99;5:3u", 0}})), "");
}

// What each terminal sends under DECCKM and DECKPAM, as measured in xterm
// 379, urxvt 9.30, st 0.9, kitty 0.26.5 without its protocol, and tmux 3.3a
// and screen 4.09 in xterm. With NumLock on, every one of them sends the
// keypad's digits and operators as the characters; these are the rest.
TEST(KeyDecoder, TheApplicationKeypadInEachTerminal) {
  CheckTable({
      // xterm and kitty: the cursor keys in SS3 form, the grey keys and their
      // modifiers as without the mode; the keypad's operators with NumLock off.
      {"xterm Home", "\x1bOH", K(0, 0x47)},
      {"xterm End", "\x1bOF", K(0, 0x4F)},
      {"xterm Up", "\x1bOA", K(0, 0x48)},
      {"xterm Ctrl+Home", "\x1b[1;5H", KC(0, 0x77)},
      {"xterm Ctrl+End", "\x1b[1;5F", KC(0, 0x75)},
      {"xterm Shift+Delete", "\x1b[3;2~", K(0, 0x53)},
      {"xterm keypad +", "\x1bOk", K('+', 0x0D)},
      {"xterm keypad -", "\x1bOm", K('-', 0x0C)},
      {"xterm keypad *", "\x1bOj", K('*', 0x09)},
      {"xterm keypad /", "\x1bOo", K('/', 0x35)},
      {"xterm keypad Enter", "\x1bOM", K(0x0D, 0x1C)},
      {"xterm keypad 5", "\x1bOE", K(0, 0x4C)},
      {"VT100 keypad =", "\x1bOX", K('=', 0x0D)},
      {"VT100 keypad ,", "\x1bOl", K(',', 0x33)},
      // urxvt and st with NumLock off: the keypad's keys by their position.
      {"keypad Insert", "\x1bOp", K(0, 0x52)},
      {"keypad End", "\x1bOq", K(0, 0x4F)},
      {"keypad Down", "\x1bOr", K(0, 0x50)},
      {"keypad PgDn", "\x1bOs", K(0, 0x51)},
      {"keypad Left", "\x1bOt", K(0, 0x4B)},
      {"keypad 5", "\x1bOu", K(0, 0x4C)},
      {"keypad Right", "\x1bOv", K(0, 0x4D)},
      {"keypad Home", "\x1bOw", K(0, 0x47)},
      {"keypad Up", "\x1bOx", K(0, 0x48)},
      {"keypad PgUp", "\x1bOy", K(0, 0x49)},
      {"keypad Delete", "\x1bOn", K(0, 0x53)},
      {"urxvt Home", "\x1b[7~", K(0, 0x47)},
      {"urxvt Ctrl+Home", "\x1b[7^", KC(0, 0x77)},
      {"urxvt Ctrl+Up", "\x1bOa", KC(0, 0x8D)},
      // st: the grey keys in the xterm family's codes; its keypad Home, End
      // and 5 as CSI.
      {"st Home", "\x1b[1~", K(0, 0x47)},
      {"st End", "\x1b[4~", K(0, 0x4F)},
      {"st Delete", "\x1b[3~", K(0, 0x53)},
      {"st Insert", "\x1b[2~", K(0, 0x52)},
      {"st Ctrl+End", "\x1b[1;5F", KC(0, 0x75)},
      {"st Ctrl+Delete", "\x1b[3;5~", KC(0, 0x93)},
      {"st Ctrl+Insert", "\x1b[2;5~", KC(0, 0x92)},
      {"st Shift+Home", "\x1b[1;2H", K(0, 0x47)},
      {"st keypad 5", "\x1b[E", K(0, 0x4C)},
      // tmux and screen: Home and End as CSI 1 ~ and CSI 4 ~.
      {"tmux Home", "\x1b[1~", K(0, 0x47)},
      {"screen End", "\x1b[4~", K(0, 0x4F)},
      {"tmux Ctrl+Home", "\x1b[1;5H", KC(0, 0x77)},
  });
}

// Every sequence a terminal sends for an editing key is that key, never a
// function key: st outside the application keypad sends ANSI editing
// functions, CSI P (delete character) for Delete among them, which is F1
// only under the kitty protocol or with a modifier.
TEST(KeyDecoder, NoEditingKeyIsAFunctionKey) {
  const std::vector<KeyCase> editing = {
      {"st Delete", "\x1b[P", K(0, 0x53)},
      {"st Insert", "\x1b[4h", K(0, 0x52)},
      {"st Home", "\x1b[H", K(0, 0x47)},
      {"st Shift+Insert", "\x1b[4l", K(0, 0x52)},
      {"st Ctrl+Insert", "\x1b[L", KC(0, 0x92)},
      {"st Ctrl+Delete", "\x1b[M", KC(0, 0x93)},
      {"st Shift+Delete", "\x1b[2K", K(0, 0x53)},
      {"st Ctrl+End", "\x1b[J", KC(0, 0x75)},
      {"st Shift+End", "\x1b[K", K(0, 0x4F)},
      {"st Shift+Home", "\x1b[2J", K(0, 0x47)},
      {"Insert", "\x1b[2~", K(0, 0x52)},
      {"Delete", "\x1b[3~", K(0, 0x53)},
      {"Home", "\x1bOH", K(0, 0x47)},
      {"End", "\x1b[F", K(0, 0x4F)},
      {"Ctrl+Home", "\x1b[1;5H", KC(0, 0x77)},
      {"Ctrl+End", "\x1b[1;5F", KC(0, 0x75)},
      {"rxvt Ctrl+Delete", "\x1b[3^", KC(0, 0x93)},
      {"keypad Delete", "\x1bOn", K(0, 0x53)},
      {"keypad Insert", "\x1bOp", K(0, 0x52)},
  };
  CheckTable(editing);
  auto isFunctionKey = [](const KeyEvent& k) {
    return (k.Scan >= 0x3B && k.Scan <= 0x44) || (k.Scan >= 0x54 && k.Scan <= 0x71) ||
           (k.Scan >= 0x85 && k.Scan <= 0x8C);
  };
  for (const KeyCase& c : editing)
    for (const KeyEvent& k : Decode({{c.Bytes, 0}})) EXPECT_FALSE(isFunctionKey(k)) << c.Name;
  // CSI P..S stay F1..F4 with a modifier, and under the kitty protocol; the
  // rest of them without either means no key.
  CheckTable({{"Shift+F1", "\x1b[1;2P", K(0, 0x54)}, {"Ctrl+F4", "\x1b[1;5S", KC(0, 0x61)}});
  CheckTable({{"kitty F1", "\x1b[P", K(0, 0x3B)}, {"kitty F4", "\x1b[S", K(0, 0x3E)}}, {}, true);
  EXPECT_EQ(Show(Decode({{"\x1b[Q\x1b[R\x1b[S", 0}})), "");
}

TEST(KeyDecoder, EscWaitsForAFollowingByte) {
  struct Case {
    const char* Name;
    std::vector<Read> Reads;
    uint32_t EscDelayMs;
    std::vector<KeyEvent> Keys;
  };
  const std::vector<Case> cases = {
      {"lone ESC becomes Esc after the delay", {{"\x1b", 0}}, 25, {K(0x1B, 0x01)}},
      {"ESC then x within the delay is Alt+X", {{"\x1b", 0}, {"x", 10}}, 25, {KA(0, 0x2D)}},
      {"ESC then x after the delay is Esc, x", {{"\x1b", 0}, {"x", 40}}, 25, {K(0x1B, 0x01), K('x', 0x2D)}},
      {"ESCDELAY of 100 waits longer", {{"\x1b", 0}, {"x", 60}}, 100, {KA(0, 0x2D)}},
      {"two Escs typed apart", {{"\x1b", 0}, {"\x1b", 100}}, 25, {K(0x1B, 0x01), K(0x1B, 0x01)}},
      {"a sequence cut between reads", {{"\x1b[2", 0}, {"0~", 5}}, 25, {K(0, 0x43)}},
      // A read that ended inside a sequence while TELVO was busy: the wait
      // for the rest starts when TELVO waits again.
      {"the rest of a sequence after a busy stretch", {{"\x1b", 0}, {"[A", 110, 100}}, 25, {K(0, 0x48)}},
      {"a lone ESC after a busy stretch still waits", {{"\x1b", 0}, {"x", 120, 100}}, 25, {KA(0, 0x2D)}},
      {"and then becomes Esc", {{"\x1b", 0}, {"x", 130, 100}}, 25, {K(0x1B, 0x01), K('x', 0x2D)}},
      {"a UTF-8 character cut between reads", {{"\xc3", 0}, {"\xa9", 3}}, 25, {KT("\xc3\xa9")}},
      {"ESC [ alone is Alt+[", {{"\x1b[", 0}}, 25, {KA(0, 0x1A)}},
      {"ESC ESC alone is Alt+Esc", {{"\x1b\x1b", 0}}, 25, {KA(0, 0x01)}},
      {"keys typed ahead in one read",
       {{"ab\x1bOP\r", 0}},
       25,
       {K('a', 0x1E), K('b', 0x30), K(0, 0x3B), K(0x0D, 0x1C)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyDecoder::Options o;
    o.EscDelayMs = c.EscDelayMs;
    EXPECT_EQ(Show(Decode(c.Reads, o)), Show(c.Keys));
  }
}

TEST(KeyDecoder, EraseCharacterDecidesBackspace) {
  KeyDecoder::Options o;
  o.Erase = 0x08;
  CheckTable({{"Backspace", "\x08", K(0x08, 0x0E)}, {"Ctrl+Backspace", "\x7f", KC(0x7F, 0x0E)}}, o);
}

// Where the terminal names a key by its code point, 8 (^H) is Ctrl+Backspace
// and 127 is Backspace in kitty's and in modifyOtherKeys' form alike, whatever
// the erase character.
TEST(KeyDecoder, ExtendedFormsAgreeOnTheBackspaceCodes) {
  const std::vector<KeyCase> table = {
      {"kitty 8", "\x1b[8u", KC(0x7F, 0x0E)},          {"kitty Shift+8", "\x1b[8;2u", KC(0x7F, 0x0E)},
      {"mok Shift+8", "\x1b[27;2;8~", KC(0x7F, 0x0E)}, {"mok Ctrl+8", "\x1b[27;5;8~", KC(0x7F, 0x0E)},
      {"kitty 127", "\x1b[127u", K(0x08, 0x0E)},       {"mok Shift+127", "\x1b[27;2;127~", K(0x08, 0x0E)},
      {"mok Alt+127", "\x1b[27;3;127~", KA(0, 0x0E)},
  };
  CheckTable(table);
  KeyDecoder::Options erase8;
  erase8.Erase = 0x08;
  CheckTable(table, erase8);
}

TEST(KeyDecoder, PasteArrivesAsTypedCharacters) {
  EXPECT_EQ(Show(Decode({{"\x1b[200~a\xc3\xa9\r\n\t\x1b[B\x1b[201~c", 0}})),
            Show({K('a', 0x1E), KT("\xc3\xa9"), K('[', 0x1A), K('B', 0x30), K('c', 0x2E)}));
  // A paste cut between reads goes on in the next.
  EXPECT_EQ(Show(Decode({{"\x1b[200~ab\x1b[20", 0}, {"1~\x1bOP", 5}})),
            Show({K('a', 0x1E), K('b', 0x30), K(0, 0x3B)}));
}

// A paste start without its end (a stray sequence, a terminal that died
// mid-paste) must not swallow the keys after it.
TEST(KeyDecoder, APasteEndsAfterAQuietTimeOrAtItsLimit) {
  const std::string start = "\x1b[200~";
  struct Case {
    const char* Name;
    std::vector<Read> Reads;
    std::vector<KeyEvent> Keys;
  };
  const std::vector<Case> cases = {
      {"no end, then F1 after the quiet time",
       {{start + "ab", 0}, {"\x1bOP", 600}},
       {K('a', 0x1E), K('b', 0x30), K(0, 0x3B)}},
      {"a slow paste goes on",
       {{start + "a", 0}, {"\x1bOP", 400}},
       {K('a', 0x1E), K('O', 0x18), K('P', 0x19)}},
      {"time TELVO was busy does not end it",
       {{start + "a", 0}, {"b\x1b[201~\x1bOP", 2010, 2000}},
       {K('a', 0x1E), K('b', 0x30), K(0, 0x3B)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Show(Decode(c.Reads)), Show(c.Keys));
  }
  KeyDecoder::Options small;
  small.PasteMaxBytes = 4;
  EXPECT_EQ(Show(Decode({{start + "abcd\x1bOPe", 0}}, small)),
            Show({K('a', 0x1E), K('b', 0x30), K('c', 0x2E), K('d', 0x20), K(0, 0x3B), K('e', 0x12)}));
}

// xterm's default 8-bit meta reaches TELVO through a multiplexer as a Latin-1
// character (Alt+X as U+00F8). It can be a character someone typed, so it is
// one (a C1 control is none); never a command key.
TEST(KeyDecoder, EightBitMetaIsACharacterNeverACommand) {
  for (uint32_t b = 0; b < 0x80; ++b) {
    std::string utf8;
    uint32_t cp = 0x80 | b;
    utf8 += static_cast<char>(0xC0 | (cp >> 6));
    utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    SCOPED_TRACE(Printable(utf8));
    std::vector<KeyEvent> keys = Decode({{utf8, 0}});
    EXPECT_EQ(Show(keys), cp < 0xA0 ? "" : Show({TextKey(utf8)}));
  }
}

// Every character that is not printable ASCII arrives as one KeyText key
// with its UTF-8: a letter with the marks that came with it, an emoji
// sequence, a character the screen's code page lacks, with Alt or Ctrl as
// the terminal reports them.
TEST(KeyDecoder, TypedCharactersArriveAsText) {
  CheckTable({
      {"a control glyph is not Ctrl+A", "\xe2\x98\xba", KT("\xe2\x98\xba")},
      {"a character outside code page 437", "\xe2\x82\xac", KT("\xe2\x82\xac")},
      {"Polish letter", "\xc5\x82", KT("\xc5\x82")},
      {"CJK", "\xe6\x9d\xb1", KT("\xe6\x9d\xb1")},
      {"emoji", "\xf0\x9f\x99\x82", KT("\xf0\x9f\x99\x82")},
      {"emoji with skin tone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbb", KT("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbb")},
      {"e and its mark", "e\xcc\x81", KT("e\xcc\x81")},
      {"Alt by ESC", "\x1b\xc5\xbc", TextKey("\xc5\xbc", false, true)},
      {"kitty Alt", "\x1b[380;3u", TextKey("\xc5\xbc", false, true)},
      {"kitty Ctrl", "\x1b[380;5u", TextKey("\xc5\xbc", true, false)},
  });
  CheckTable({{"kitty's report of a character", "\x1b[26481u", KT("\xe6\x9d\xb1")}}, {}, true);
  EXPECT_EQ(Show(Decode({{"ab\xc5\x82", 0}})), Show({K('a', 0x1E), K('b', 0x30), KT("\xc5\x82")}));
  EXPECT_EQ(Show(Decode({{"\xc2\x85\x1b[1114112u", 0}})), "") << "a C1 control and a code past Unicode";
}

// Bytes that are not UTF-8 are no key, but they are not lost without a
// sign: each run of them is reported, and the keyboard rings the bell.
TEST(KeyDecoder, BytesThatAreNotUtf8AreReported) {
  const struct {
    const char* name;
    std::vector<Read> reads;
    int reports;
    std::string keys;
  } cases[] = {
      {"invalid lead and stray continuation",
       {{"\xff\x80"
         "a",
         0}},
       2,
       Show({K('a', 0x1E)})},
      {"a sequence cut by ASCII",
       {{"\xe6\x9d"
         "a",
         0}},
       1,
       Show({K('a', 0x1E)})},
      {"a sequence left unfinished", {{"\xe6\x9d", 0}}, 1, ""},
      {"an overlong slash", {{"\xc0\xaf", 0}}, 1, ""},
      {"a surrogate's bytes",
       {{"\xed\xa0\x80"
         "b",
         0}},
       1,
       Show({K('b', 0x30)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    for (const Read& r : c.reads) d.Feed(r.Bytes, r.AtMs);
    d.Advance(1000);
    int reports = 0;
    std::vector<KeyEvent> keys;
    while (auto e = d.NextEvent()) {
      if (e->Kind == DecodedUnreadable) ++reports;
      if (e->Kind == DecodedKey) keys.push_back(e->Key);
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(Show(keys), c.keys);
  }
}

TEST(KeyDecoder, NoiseIsDropped) {
  CheckTable({
      {"a focus report",
       "\x1b[I"
       "a",
       K('a', 0x1E)},
      {"a mouse report",
       "\x1b[<0;3;4M"
       "a",
       K('a', 0x1E)},
      {"an unknown function key",
       "\x1b[99~"
       "a",
       K('a', 0x1E)},
      {"a sequence broken off by a new one", "\x1b[1;\x1bOP", K(0, 0x3B)},
  });
}

// What the SGR mouse reports of one or more reads decode to, one line per
// event ("press 0 3,4 shift"), keys as "key XX YY".
std::string MouseEvents(const std::vector<Read>& reads) {
  KeyDecoder d;
  for (const Read& r : reads) {
    d.Advance(r.AtMs);
    d.Feed(r.Bytes, r.AtMs);
  }
  d.Advance(reads.back().AtMs + 1000);
  static constexpr const char* Actions[] = {"press", "release", "drag", "wheel-up", "wheel-down"};
  std::string s;
  while (auto e = d.NextEvent()) {
    char buf[80];
    if (e->Kind == DecodedMouse) {
      const MouseEvent& m = e->Mouse;
      std::snprintf(buf, sizeof buf, "%s %d %d,%d%s%s%s;", Actions[m.Action], m.Button, m.Column, m.Row,
                    m.Shift ? " shift" : "", m.Alt ? " alt" : "", m.Ctrl ? " ctrl" : "");
    } else {
      std::snprintf(buf, sizeof buf, "key %02X %02X;", e->Key.Char, e->Key.Scan);
    }
    s += buf;
  }
  EXPECT_FALSE(d.Deadline().has_value()) << "bytes left waiting";
  return s;
}

TEST(KeyDecoder, SgrMouseReports) {
  struct Case {
    const char* Name;
    std::vector<Read> Reads;
    const char* Events;
  };
  const std::vector<Case> table = {
      {"left press", {{"\x1b[<0;3;4M"}}, "press 0 3,4;"},
      {"middle press", {{"\x1b[<1;10;2M"}}, "press 1 10,2;"},
      {"right press", {{"\x1b[<2;80;25M"}}, "press 2 80,25;"},
      {"left release", {{"\x1b[<0;3;4m"}}, "release 0 3,4;"},
      {"right release", {{"\x1b[<2;3;4m"}}, "release 2 3,4;"},
      {"drag with the left button", {{"\x1b[<32;5;6M"}}, "drag 0 5,6;"},
      {"drag with the right button", {{"\x1b[<34;5;6M"}}, "drag 2 5,6;"},
      {"wheel up", {{"\x1b[<64;7;8M"}}, "wheel-up 0 7,8;"},
      {"wheel down", {{"\x1b[<65;7;8M"}}, "wheel-down 0 7,8;"},
      {"shift", {{"\x1b[<4;1;1M"}}, "press 0 1,1 shift;"},
      {"alt", {{"\x1b[<8;1;1M"}}, "press 0 1,1 alt;"},
      {"ctrl", {{"\x1b[<16;1;1M"}}, "press 0 1,1 ctrl;"},
      {"ctrl+shift wheel", {{"\x1b[<85;1;1M"}}, "wheel-down 0 1,1 shift ctrl;"},
      {"a wide terminal's cell", {{"\x1b[<0;300;120M"}}, "press 0 300,120;"},
      {"reports with keys between",
       {{"a\x1b[<0;3;4M\x1b[A\x1b[<0;3;4mb"}},
       "key 61 1E;press 0 3,4;key 00 48;release 0 3,4;key 62 30;"},
      {"split after CSI <", {{"\x1b[<", 0}, {"0;3;4M", 5}}, "press 0 3,4;"},
      {"split in a number", {{"\x1b[<64;1", 0}, {"2;4M", 5}}, "wheel-up 0 12,4;"},
      {"split before the final", {{"\x1b[<0;3;4", 0}, {"m", 5}}, "release 0 3,4;"},
      {"split one byte at a time",
       {{"\x1b", 0}, {"[", 1}, {"<", 2}, {"0", 3}, {";", 4}, {"9", 5}, {";", 6}, {"9", 7}, {"M", 8}},
       "press 0 9,9;"},
      {"cut short, then a key", {{"\x1b[<0;3", 0}, {"\x1b[B", 5}}, "key 00 50;"},
      {"cut short and never ended", {{"\x1b[<0;3;", 0}}, ""},
      {"two numbers only", {{"\x1b[<0;3Mx"}}, "key 78 2D;"},
      {"four numbers", {{"\x1b[<0;3;4;5Mx"}}, "key 78 2D;"},
      {"no cell", {{"\x1b[<0;;M"}}, ""},
      {"cell 0", {{"\x1b[<0;0;4M"}}, ""},
      {"another final", {{"\x1b[<0;3;4Hx"}}, "key 78 2D;"},
      {"motion without a button", {{"\x1b[<35;3;4M"}}, ""},
      {"sideways wheel", {{"\x1b[<66;3;4M\x1b[<67;3;4M"}}, ""},
      {"buttons 8 and up", {{"\x1b[<128;3;4M\x1b[<129;3;4m"}}, ""},
      {"noise longer than any report", {{"\x1b[<" + std::string(80, '1') + "M" + "z"}}, "key 7A 2C;"},
      {"Esc typed just before", {{"\x1b\x1b[<0;3;4M"}}, "key 1B 01;press 0 3,4;"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MouseEvents(c.Reads), c.Events);
  }
}

TEST(KeyDecoder, RepliesToQueriesAreNotKeys) {
  KeyDecoder d;
  d.Feed("\x1b[?1u\x1b[?2026;2$y\x1b[?62;22c", 0);
  std::vector<DecodedEvent> events;
  while (auto e = d.NextEvent()) events.push_back(*e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Kind, DecodedKittyFlags);
  EXPECT_EQ(events[0].Value, 1);
  EXPECT_EQ(events[1].Kind, DecodedModeReport);
  EXPECT_EQ(events[1].Value, 2026);
  EXPECT_EQ(events[1].Value2, 2);
  EXPECT_EQ(events[2].Kind, DecodedDeviceAttrs);
  EXPECT_EQ(events[2].Value, 62);
  // Esc typed just before a reply arrived in the same read stays Esc.
  d.Feed("\x1b\x1b[?62c", 0);
  EXPECT_EQ(d.NextEvent()->Key, (KeyEvent{0x1B, 0x01, false, false}));
  EXPECT_EQ(d.NextEvent()->Kind, DecodedDeviceAttrs);
}

// The terminal's name (XTVERSION) and its palette (OSC 4, ended by ST or
// BEL) are replies too, even cut between reads; Alt+P and Alt+] stay keys.
TEST(KeyDecoder, TheTerminalsNameAndColoursAreReplies) {
  KeyDecoder d;
  d.Feed("\x1bP>|XTerm(379)\x1b\\\x1b]4;1;rgb:cdcd/0000/0000\x1b", 0);
  d.Feed("\\\x1b]4;15;rgb:ffff/ffff/ffff\a", 1);
  std::vector<DecodedEvent> events;
  while (auto e = d.NextEvent()) events.push_back(*e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Kind, DecodedVersion);
  EXPECT_EQ(events[0].Text, "XTerm(379)");
  EXPECT_EQ(events[1].Kind, DecodedPaletteColour);
  EXPECT_EQ(events[1].Value, 1);
  EXPECT_EQ(events[1].Text, "rgb:cdcd/0000/0000");
  EXPECT_EQ(events[2].Value, 15);
  // urxvt ends its answers with a lone ESC, st with BEL: neither is the Esc key.
  events.clear();
  d.Feed("\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?1;2c", 2);
  d.Feed("\x1b]4;2;rgb:0000/cdcd/0000\a\x1b[?6c", 3);
  d.Advance(1000);
  while (auto e = d.NextEvent()) events.push_back(*e);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1].Text, "rgb:cdcd/0000/0000");
  EXPECT_EQ(events[2].Kind, DecodedDeviceAttrs);
  EXPECT_EQ(events[3].Value, 2);
  EXPECT_EQ(events[4].Kind, DecodedDeviceAttrs);
  EXPECT_EQ(Show(Decode({{"\x1bP", 0}, {"\x1b]", 500}})), Show({KA(0, 0x19), KA(0, 0x1B)}));
  // A reply string that never ends is dropped, and the keys after it count.
  EXPECT_EQ(Show(Decode({{"\x1b]4;1;rgb:cdcd", 0}, {"a", 600}})), Show({K('a', 0x1E)}));
}

// The cursor style the terminal names (DECRQSS " q"), whichever flag its
// reply carries; a reply with no style, or of another setting, names none,
// and Alt+P typed before a digit stays Alt+P.
TEST(KeyDecoder, TheCursorStyleIsAReply) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, uint64_t>> Reads;
    int Style;  // -1: none named
    std::string Keys;
  };
  const Case cases[] = {
      {"xterm's steady block", {{"\x1bP1$r2 q\x1b\\", 0}}, 2, ""},
      {"DEC's flag for a valid one", {{"\x1bP0$r4 q\x1b\\", 0}}, 4, ""},
      {"ended by BEL, a key after", {{"\x1bP1$r6 q\aa", 0}}, 6, Show({K('a', 0x1E)})},
      {"no number: the default", {{"\x1bP1$r q\x1b\\", 0}}, 0, ""},
      {"cut between reads", {{"\x1bP", 0}, {"1$r", 1}, {"3 q\x1b", 2}, {"\\", 3}}, 3, ""},
      {"xterm's answer for a setting it has not", {{"\x1bP0$r\x1b\\", 0}}, -1, ""},
      {"a style past 6", {{"\x1bP1$r7 q\x1b\\", 0}}, -1, ""},
      {"another setting", {{"\x1bP1$r0m\x1b\\", 0}}, -1, ""},
      {"Alt+P, then 1", {{"\x1bP1", 0}}, -1, Show({KA(0, 0x19), K('1', 0x02)})},
      {"Alt+P and 1 in one read, then x",
       {{"\x1bP1x", 0}},
       -1,
       Show({KA(0, 0x19), K('1', 0x02), K('x', 0x2D)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyDecoder d;
    for (const auto& [bytes, at] : c.Reads) d.Feed(bytes, at);
    d.Advance(1000);
    int style = -1;
    std::vector<KeyEvent> keys;
    while (auto e = d.NextEvent()) {
      if (e->Kind == DecodedCursorStyle) style = e->Value;
      if (e->Kind == DecodedKey) keys.push_back(e->Key);
    }
    EXPECT_EQ(style, c.Style);
    EXPECT_EQ(Show(keys), c.Keys);
  }
}

}  // namespace
}  // namespace telvo
