// Video state and cursor: what ScreenInit records for each adapter, the
// presence test, the two screen sizes, blinking, the cursor kinds for colour
// and monochrome screens, the fifteen-entry cursor stack, and the screen the
// run-time error report leaves behind.
#include "screen/video.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "errors/error_report.h"
#include "errors/run_time_error.h"
#include "screen/colours.h"
#include "screen/text_output.h"
#include "testing/screen_snapshot.h"
#include "testing/services_fixture.h"

namespace telvo {
namespace {

using testing::ScreenAttrs;
using testing::ScreenText;

// Drives the screen services on the fixture's display and compares what they leave in VideoState,
// in the display's cells and BIOS bytes, and in its cursor. Tests that depend on the adapter call
// Install again for each one before they check anything. The cursor stack and the error report's
// settings live outside the display, so the tests that use them empty or unhook them before they
// end.
class VideoTest : public testing::ServicesTest {
 protected:
  // Read afresh from the display at each call. Row and column count from 0 here, while GotoXY
  // counts from 1.
  CursorState Cursor() const { return display->GetCursor(0); }
};

TEST_F(VideoTest, ScreenInitPerAdapter) {
  const struct {
    AdapterKind adapter;
    uint8_t mode;
    uint16_t segment;
    uint8_t snow;
    bool egaVga;
    // Stays 25 where the presence test is false: CondensedScreen may still be called there and
    // blanks the screen, but the size does not change.
    uint8_t condensedRows;
  } cases[] = {
      {AdapterVga, 3, 0xB800, 0, true, 50},
      {AdapterEga, 3, 0xB800, 0, true, 43},
      {AdapterColour, 3, 0xB800, 1, false, 25},
      {AdapterMonochrome, 7, 0xB000, 0, false, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "adapter " << int(c.adapter));
    Install(c.adapter, c.mode);
    EXPECT_EQ(VideoState.InitialMode, c.mode);
    EXPECT_EQ(VideoState.VideoSegment, c.segment);
    EXPECT_EQ(VideoState.ScreenSegment, c.segment);
    EXPECT_EQ(VideoState.ScreenOffset, 0);
    EXPECT_EQ(VideoState.SnowCheck, c.snow);
    EXPECT_EQ(EgaVgaPresent(), c.egaVga);

    // Gives condensing something to erase; on a blank screen the check for blanks would prove
    // nothing.
    WriteStr(1, 1, 0x1E, "x");
    CondensedScreen();
    EXPECT_EQ(ScreenRows(), c.condensedRows);
    EXPECT_EQ(ScreenColumns(), 80);
    EXPECT_EQ(ScreenText(*display, 1, 1, 1, 1), " \n") << "condensing blanks the screen";
    // Later drawing follows the new size at once.
    ClearScreen(0x1F);
    EXPECT_EQ(ScreenAttrs(*display, 80, c.condensedRows, 80, c.condensedRows), "1F\n");
    // ReadCell counts cells from 0, so with 50 rows cell 4000 is the first one of row 51. It must
    // still have 0x07, not the 0x1F just used for clearing.
    EXPECT_EQ(display->ReadCell(80u * c.condensedRows).Attr, 0x07) << "nothing cleared below the last row";

    NormalScreen();
    EXPECT_EQ(ScreenRows(), 25);
    // The mode found at the start comes back: 7 on the monochrome adapter, not 3.
    EXPECT_EQ(display->BiosByte(BiosVideoMode), c.mode);
    EXPECT_EQ(ScreenAttrs(*display, 1, 1, 1, 1), "07\n");
  }
}

TEST_F(VideoTest, CursorKindsForColourAndMonochrome) {
  const struct {
    uint8_t kind;
    // Scan lines of the character cell: 0 to 7 for colour, 0 to 13 for monochrome. The hidden
    // cursor starts at 14 and ends at 0 on both.
    uint8_t first, last;          // colour
    uint8_t monoFirst, monoLast;  // monochrome
  } cases[] = {
      {CursorNormal, 6, 7, 12, 13},
      {CursorHidden, 14, 0, 14, 0},
      {CursorHalfBlock, 4, 7, 8, 13},
      {CursorFullBlock, 0, 7, 0, 13},
  };
  for (bool mono : {false, true}) {
    Install(mono ? AdapterMonochrome : AdapterVga, mono ? 7 : 3);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << (mono ? "mono " : "colour ") << "kind " << int(c.kind));
      SetCursorType(c.kind);
      EXPECT_EQ(Cursor().First, mono ? c.monoFirst : c.first);
      EXPECT_EQ(Cursor().Last, mono ? c.monoLast : c.last);
    }
    SetCursorShape(3, 5);
    for (uint8_t kind : {4, 5, 255}) {
      SetCursorType(kind);
      EXPECT_EQ(Cursor().First, 3) << int(kind);
      EXPECT_EQ(Cursor().Last, 5) << int(kind);
    }
  }
}

TEST_F(VideoTest, CursorStackKeepsFifteenEntries) {
  for (int i = 1; i <= 16; ++i) {
    GotoXY(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1));
    SetCursorShape(static_cast<uint8_t>(i % 14), 13);
    PushCursor();
  }
  // The sixteenth push is dropped and does not displace the oldest entry, so the first pop below
  // gives entry 15: column 14 and row 15, counted from 0.
  EXPECT_EQ(CursorStack.Depth, 15);
  GotoXY(40, 20);
  for (int i = 15; i >= 1; --i) {
    SCOPED_TRACE(i);
    PopCursor();
    EXPECT_EQ(Cursor().Column, i - 1) << "the BIOS's 0-based column";
    EXPECT_EQ(Cursor().Row, i);
    EXPECT_EQ(Cursor().First, i % 14);
  }
  // The sixteenth pop finds the stack empty and leaves the cursor alone.
  GotoXY(40, 20);
  SetCursorType(CursorHidden);
  PopCursor();
  EXPECT_EQ(Cursor().Column, 39);
  EXPECT_EQ(Cursor().Row, 19);
  EXPECT_EQ(Cursor().First, 14);
  EXPECT_EQ(CursorStack.Depth, 0);
}

TEST_F(VideoTest, BlinkThroughTheBiosOrTheModeControlPort) {
  SetBlink(0);
  EXPECT_FALSE(display->BlinkOn());
  SetBlink(1);
  EXPECT_TRUE(display->BlinkOn());

  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour without EGA");
    Install(mono ? AdapterMonochrome : AdapterColour, mono ? 7 : 3);
    SetBlink(0);
    EXPECT_FALSE(display->BlinkOn());
    // The BIOS's copy of the mode control value must agree with the display; the mask leaves its
    // other bits out of the check.
    EXPECT_EQ(display->BiosByte(BiosModeControl) & 0x20, 0);
    SetBlink(1);
    EXPECT_TRUE(display->BlinkOn());
    EXPECT_EQ(display->BiosByte(BiosModeControl) & 0x20, 0x20);
    SetBlink(2);  // anything but 1 clears the bit
    EXPECT_FALSE(display->BlinkOn());
  }
}

TEST_F(VideoTest, SmallServices) {
  GotoXY(80, 25);
  EXPECT_EQ(Cursor().Column, 79);
  EXPECT_EQ(Cursor().Row, 24);

  SetPaletteRegisters(StartPalette);
  EXPECT_EQ(display->PaletteRegisters(), StartPalette);

  DelayMs(100);
  DelayMs(65535);
  // Waits add up, and 65535 ms is 65,535,000 microseconds, far more than 16 bits hold.
  EXPECT_EQ(display->WaitedMicroseconds(), 100'000u + 65'535'000u);

  EXPECT_EQ(MakeAttr(0x0E, 0x01), 0x1E);
  EXPECT_EQ(MakeAttr(0x0F, 0x0C), 0xCF);
  // 0x17 moved up four bits is 0x170, of which 0x70 is left.
  EXPECT_EQ(MakeAttr(0x00, 0x17), 0x70) << "kept to 8 bits";
}

TEST_F(VideoTest, ErrorReportGivesBackAPlainScreen) {
  InstallScreenErrorReset();
  // Text, cursor and palette are all changed first, so that each check at the end needs a real
  // reset.
  WriteStr(1, 1, 0x4F, "drawn");
  GotoXY(10, 10);
  SetCursorType(CursorHidden);
  SetPaletteRegisters(StartPalette);

  Termination() = TerminationState{};
  InstallErrorReport();
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  SetErrorReportOutput(out);
  // Returns here instead of ending the process; the checks below depend on that.
  Terminate(ErrorHeapOverflow, FarPointer{0, 0x10});
  // Taken back before the file is closed, so that no later report writes to a closed file.
  SetErrorReportOutput(nullptr);
  std::fclose(out);
  SetErrorReportScreenReset(nullptr);

  EXPECT_EQ(ScreenText(*display, 1, 1, 5, 1), "     \n");
  EXPECT_EQ(ScreenAttrs(*display, 1, 1, 2, 1), "0707\n");
  EXPECT_EQ(display->PaletteRegisters(), StandardPalette);
  EXPECT_EQ(Cursor().First, 6);
  EXPECT_EQ(Cursor().Last, 7);
  EXPECT_EQ(Cursor().Column, 0);
  EXPECT_EQ(Cursor().Row, 0);
}

}  // namespace
}  // namespace telvo
