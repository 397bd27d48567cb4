// Keyboard: ReadKey gives the five colliding keys codes of their own, looking
// at Ctrl and Alt as they are when the key is taken; BiosReadKey leaves them
// as the BIOS gives them; AltLetter follows the PC keyboard's letter rows;
// WaitAnyKey leaves nothing typed ahead.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "testing/key_events.h"
#include "testing/services_fixture.h"

namespace telvo {
namespace {

using testing::Key;

class KeyboardTest : public testing::ServicesTest {};

TEST_F(KeyboardTest, ReadKeyTranslatesCollidingKeys) {
  const struct {
    const char* name;
    KeyEvent event;
    KeyCode read;  // ReadKey
    KeyCode bios;  // BiosReadKey
  } cases[] = {
      {"Tab", {0x09, 0x0F}, KeyTab, 0x0009},
      {"Ctrl+I", {0x09, 0x17, true}, 0x0009, 0x0009},
      {"Backspace", {0x08, 0x0E}, KeyBackspace, 0x0008},
      {"Ctrl+H", {0x08, 0x23, true}, 0x0008, 0x0008},
      {"Ctrl+Backspace", {0x7F, 0x0E, true}, KeyCtrlBackspace, 0x007F},
      {"character 127 without Ctrl", {0x7F, 0x00}, 0x007F, 0x007F},
      {"Enter", {0x0D, 0x1C}, KeyEnter, 0x000D},
      {"Ctrl+M", {0x0D, 0x32, true}, KeyCtrlM, 0x000D},
      {"Space", {0x20, 0x39}, KeySpace, 0x0020},
      {"Alt+Space", {0x20, 0x39, false, true}, KeyAltSpace, 0x0020},
      {"Ctrl+Space", {0x20, 0x39, true}, KeySpace, 0x0020},
      {"Shift+Tab", {0x00, 0x0F}, KeyShiftTab, KeyShiftTab},
      {"F1", {0x00, 0x3B}, KeyF1, KeyF1},
      {"Alt+X", {0x00, 0x2D, false, true}, KeyAltX, KeyAltX},
      {"Ctrl+PgUp", {0x00, 0x84, true}, KeyCtrlPgUp, KeyCtrlPgUp},
      {"a", {'a', 0x1E}, 0x0061, 0x0061},
      {"0xE1", {0xE1, 0x00}, 0x00E1, 0x00E1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard->Type({c.event, c.event});
    EXPECT_EQ(ReadKey(), c.read);
    EXPECT_EQ(BiosReadKey(), c.bios);
  }
}

TEST_F(KeyboardTest, TestKeyEventsReadBackAsTheirCodes) {
  // Every key of the table a test can type by its code.
  for (KeyCode k : {KeyCtrlC,    KeyCtrlD,     KeyCtrlE,     KeyCtrlL,      KeyEnter,         KeyCtrlQ,
                    KeyCtrlR,    KeyCtrlV,     KeyCtrlX,     KeyCtrlY,      KeyCtrlZ,         KeyEsc,
                    KeySpace,    KeyCode{'C'}, KeyCode{'c'}, KeyCode{0xFF}, KeyShiftTab,      KeyAltA,
                    KeyAltD,     KeyAlt1,      KeyAlt4,      KeyAltX,       KeyAltB,          KeyF1,
                    KeyF10,      KeyHome,      KeyUp,        KeyPgUp,       KeyLeft,          KeyRight,
                    KeyEnd,      KeyDown,      KeyPgDn,      KeyInsert,     KeyDelete,        KeyAltF9,
                    KeyCtrlPgDn, KeyCtrlPgUp,  KeyTab,       KeyBackspace,  KeyCtrlBackspace, KeyAltSpace,
                    KeyCtrlM,    KeyCtrlI,     KeyCtrlH,     KeyAltO,       KeyAltC,          KeyAltY,
                    KeyAltN}) {
    keyboard->Type({Key(k)});
    EXPECT_EQ(ReadKey(), k) << std::hex << k;
  }
}

TEST_F(KeyboardTest, ShiftStatesFollowTheLastKeyTaken) {
  keyboard->Type({KeyEvent{0, 0x2D, false, true}, KeyEvent{0x03, 0x2E, true}});
  EXPECT_FALSE(AltDown());
  ReadKey();
  EXPECT_TRUE(AltDown());
  EXPECT_FALSE(CtrlDown());
  ReadKey();
  EXPECT_TRUE(CtrlDown());
  EXPECT_FALSE(AltDown());
}

TEST_F(KeyboardTest, AltLetterFollowsTheKeyboardRows) {
  const struct {
    KeyCode key;
    uint8_t letter;
  } cases[] = {
      {0x1000, 'Q'},  {0x1900, 'P'},  {0x1E00, 'A'},  {0x2600, 'L'},  {0x2C00, 'Z'}, {0x3200, 'M'},
      {KeyAltO, 'O'}, {KeyAltC, 'C'}, {KeyAltY, 'Y'}, {KeyAltN, 'N'}, {0x7800, '1'}, {0x8000, '9'},
      {0x8100, '0'},  {0x0F00, 0},    {0x1A00, 0},    {0x1D00, 0},    {0x2700, 0},   {0x2B00, 0},
      {0x3300, 0},    {0x3B00, 0},    {0x7700, 0},    {0x8200, 0},    {0x1E41, 0},   {0x0041, 0},
      {KeyTab, 0},    {0x0000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AltLetter(c.key), c.letter) << std::hex << c.key;
}

TEST_F(KeyboardTest, WaitAnyKeyLeavesNothingTypedAhead) {
  keyboard->TypeAhead({Key('a'), Key('b'), Key('c')});
  keyboard->TypeAhead({Key('d'), Key('e')});
  keyboard->Type({Key('z')});
  // The first group is waiting already; the flush drops it, the next group
  // arrives as one key plus type-ahead, and the flush after it drops the rest.
  keyboard->Idle();
  ASSERT_TRUE(KeyPressed());
  WaitAnyKey();
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'z');
}

TEST_F(KeyboardTest, KeyPressedLeavesTheKeyWaiting) {
  keyboard->TypeAhead({Key(KeyF2)});
  keyboard->Idle();
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  FlushKeyboard();
  EXPECT_FALSE(KeyPressed());
}

// A display that counts how often it is asked to show a frame.
class CountingDisplay : public DisplayServices {
 public:
  void Present() override { ++Presents; }
  void PresentIfDue() override { ++WhileBusy; }
  int Presents = 0, WhileBusy = 0;
};

// Keys already waiting are handled before the next frame: a burst shows one
// frame before it and one when it is over, not one per key.
TEST_F(KeyboardTest, KeysWaitingAreReadWithoutAFrameEach) {
  CountingDisplay counting;
  InstallServices(&counting, keyboard.get());
  keyboard->TypeAhead({Key(KeyDown), Key(KeyDown), Key(KeyDown), Key(KeyDown), Key(KeyDown)});
  keyboard->Type({Key(KeyEsc)});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadKey(), KeyDown);
  EXPECT_EQ(counting.Presents, 1);
  EXPECT_EQ(counting.WhileBusy, 4);
  EXPECT_EQ(ReadKey(), KeyEsc);
  EXPECT_EQ(counting.Presents, 2);
  InstallServices(display.get(), keyboard.get());
}

}  // namespace
}  // namespace telvo
