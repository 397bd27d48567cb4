// The error report: its code classes and messages, its three lines, and that
// it runs only for a run-time error, first in the chain of exit hooks.
#include "errors/run_time_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "errors/error_report.h"

namespace telvo {
namespace {

// Label and message are checked as one joined string, so the ": " must come from one of them.
// Codes 7 and 14 keep the DOS label though they have no message of their own; 99 and 217 fall in
// no class, so their label must be empty.
TEST(RunTimeError, ClassesAndMessages) {
  const struct {
    uint16_t code;
    const char* line3;
  } cases[] = {
      {2, "DOS ERROR: File not found"},
      {7, "DOS ERROR: Unknown Error"},
      {14, "DOS ERROR: Unknown Error"},
      {18, "DOS ERROR: No More Files"},
      {106, "I/O ERROR: Invalid numeric format"},
      {162, "CRITICAL ERROR: Hardware failure"},
      {203, "CRITICAL ERROR: Heap overflow error"},
      {216, "CRITICAL ERROR: General Protection fault"},
      {99, "Unknown Error"},
      {217, "Unknown Error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(ErrorClassLabel(c.code)) + std::string(ErrorMessage(c.code)), c.line3) << c.code;
  }
}

TEST(RunTimeError, ReportTextHasThreeCrLfLines) {
  // The code is right-aligned in three places, so 2 prints after two extra spaces; both halves of
  // the address are padded to four upper-case hex digits.
  EXPECT_EQ(ErrorReportText(2, {0x0001, 0x00AB}),
            "ERROR CODE:   2\r\nERROR ADDRESS: 0001:00AB\r\nDOS ERROR: File not found\r\n");
  EXPECT_EQ(ErrorReportText(216, {0xBEEF, 0xF00D}),
            "ERROR CODE: 216\r\nERROR ADDRESS: BEEF:F00D\r\nCRITICAL ERROR: General Protection fault\r\n");
  // The field stays three characters wide: 65535 prints as 655 and CR LF follows at once. 12
  // characters of caption, 3 digits and 2 line-end characters make the 17 compared.
  EXPECT_EQ(ErrorReportText(65535, {0, 0}).substr(0, 17), "ERROR CODE: 655\r\n");
}

// The signal handlers format into a fixed buffer: it holds every report
// whole, and a smaller one is never written past.
TEST(RunTimeError, ReportFitsItsFixedBuffer) {
  for (unsigned code = 0; code <= 999; ++code) {
    std::string text = ErrorReportText(static_cast<uint16_t>(code), {0xFFFF, 0xFFFF});
    // The strict bound leaves at least one spare byte in the buffer, and the CR LF check below
    // shows that the last line was not cut.
    ASSERT_LT(text.size(), ErrorReportCapacity) << code;
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << code;
  }
  char small[20];
  std::memset(small, '#', sizeof small);
  // The capacity passed is 16 although the array has 20 bytes, so a write past the limit lands in
  // the '#' filling instead of beyond the array.
  EXPECT_EQ(FormatErrorReport(small, 16, 216, {0, 0}), 16u);
  // Byte 17 is still '#': the report stops after the CR, and no terminating zero is added past the
  // capacity.
  EXPECT_EQ(std::string(small, 17), "ERROR CODE: 216\r#");
}

TEST(RunTimeError, RaisedWithCallerAddressInsideTheImage) {
  try {
    RunError(ErrorCollectionIndex);
    FAIL() << "RunError returned";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, 213);
    EXPECT_LT(e.Address.Segment, 0x0100) << "address is an offset into the program image";
  }
}

std::string RunHooks(uint16_t code, std::optional<FarPointer> addr, int* exitCode, bool* laterHookRan) {
  // The exit hook is a lambda without captures, so it can reach the caller's flag only through a
  // variable with static storage. It is pointed at the new flag on each call.
  static bool* ran;
  ran = laterHookRan;
  *ran = false;
  Termination() = TerminationState{};
  Termination().ExitProc = [] { *ran = true; };
  // The flag hook goes in first and the report second, so the flag is set only if the report's
  // hook passes control on to the one it found installed.
  InstallErrorReport();
  std::FILE* out = std::tmpfile();
  SetErrorReportOutput(out);
  *exitCode = Terminate(code, addr);
  SetErrorReportOutput(nullptr);
  // The stream was just written to, and C requires a reposition before reading from it.
  std::rewind(out);
  std::string text;
  char buf[256];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
  std::fclose(out);
  return text;
}

TEST(ErrorReport, NormalEndPrintsNothing) {
  int code = -1;
  bool later = false;
  EXPECT_EQ(RunHooks(0, std::nullopt, &code, &later), "");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(later) << "the rest of the exit chain still runs";
}

TEST(ErrorReport, RunTimeErrorReportsAndKeepsTheCode) {
  int code = -1;
  bool later = false;
  EXPECT_EQ(RunHooks(203, FarPointer{0x0002, 0x1234}, &code, &later),
            "ERROR CODE: 203\r\nERROR ADDRESS: 0002:1234\r\nCRITICAL ERROR: Heap overflow error\r\n");
  EXPECT_EQ(code, 203);
  EXPECT_TRUE(later);
  // RunHooks resets the termination state only at its start, so what Terminate left behind can
  // still be inspected here.
  EXPECT_FALSE(Termination().ErrorAddr.has_value()) << "the address is cleared after the report";
}

}  // namespace
}  // namespace telvo
