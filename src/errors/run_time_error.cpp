/*
 * Raises numbered run-time errors, turns them into report text and runs the exit hooks. RunError
 * throws a RunTimeError carrying the code and an image-relative address. Terminate stores such a
 * pair in the one shared TerminationState before it calls any hook, so a hook can read both from
 * there. The text is built by FormatErrorReport in a caller's buffer, and ErrorReportText only
 * wraps that in a string.
 */
#include "errors/run_time_error.h"

#include <cstring>
#include <utility>

// The linker marks the first byte of the program image with this symbol.
extern "C" char __executable_start;  // NOLINT

namespace telvo {
namespace {

constexpr std::pair<uint16_t, std::string_view> Messages[] = {
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No More Files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
    {215, "Arithmetic overflow error"},
    {216, "General Protection fault"},
};

}  // namespace

FarPointer ImageAddress(const void* codeAddress) {
  // Counting from the image start makes the address independent of where the program was loaded.
  // Offset 0x12345 becomes 0001:2345; bits above the low 32 are dropped.
  auto offset = reinterpret_cast<uintptr_t>(codeAddress) - reinterpret_cast<uintptr_t>(&__executable_start);
  return FarPointer{static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset & 0xFFFF)};
}

void RunErrorAt(uint16_t code, const void* codeAddress) {
  throw RunTimeError(code, ImageAddress(codeAddress));
}

// The return address lies in the caller, so the report points at the code that raised the error
// and not at this function.
void RunError(uint16_t code) { RunErrorAt(code, __builtin_return_address(0)); }

std::string_view ErrorClassLabel(uint16_t code) {
  // The ranges also take in codes without a message: 7 gives "DOS ERROR: Unknown Error", while 50
  // gets no label at all.
  if (code >= 1 && code <= 18) return "DOS ERROR: ";
  if (code >= 100 && code <= 106) return "I/O ERROR: ";
  if ((code >= 150 && code <= 162) || (code >= 200 && code <= 216)) return "CRITICAL ERROR: ";
  return "";
}

std::string_view ErrorMessage(uint16_t code) {
  for (const auto& [c, text] : Messages)
    if (c == code) return text;
  return "Unknown Error";
}

std::size_t FormatErrorReport(char* out, std::size_t capacity, uint16_t code, FarPointer address) {
  std::size_t n = 0;
  auto put = [&](std::string_view text) {
    // Text beyond the capacity is cut, so n never passes it; no terminating zero is written.
    std::size_t room = n < capacity ? capacity - n : 0;
    std::size_t length = text.size() < room ? text.size() : room;
    std::memcpy(out + n, text.data(), length);
    n += length;
  };
  // The code blank-padded to three columns; a longer one is cut to its
  // first three digits.
  char digits[5];
  // The digits come out last first, and five places hold the largest code, 65535. The do loop
  // gives code 0 its one digit.
  std::size_t count = 0;
  uint16_t v = code;
  do {
    digits[count++] = static_cast<char>('0' + v % 10);
    v = static_cast<uint16_t>(v / 10);
  } while (v != 0);
  char number[3] = {' ', ' ', ' '};
  std::size_t shown = count < 3 ? count : 3;
  // Reads the digits backwards, right-aligned: code 5 becomes two blanks and 5, code 12345 becomes
  // 123.
  for (std::size_t i = 0; i < shown; ++i) number[3 - shown + i] = digits[count - 1 - i];
  char hex[9];
  for (int i = 0; i < 4; ++i) {
    // The shift runs 12, 8, 4, 0, so the highest hex digit comes first; the offset's digits start
    // behind the colon at index 4.
    hex[i] = HexDigits[(address.Segment >> (12 - 4 * i)) & 15];
    hex[5 + i] = HexDigits[(address.Offset >> (12 - 4 * i)) & 15];
  }
  hex[4] = ':';
  put("ERROR CODE: ");
  put(std::string_view(number, 3));
  put("\r\nERROR ADDRESS: ");
  put(std::string_view(hex, 9));
  put("\r\n");
  put(ErrorClassLabel(code));
  put(ErrorMessage(code));
  put("\r\n");
  return n;
}

std::string ErrorReportText(uint16_t code, FarPointer address) {
  char text[ErrorReportCapacity];
  return std::string(text, FormatErrorReport(text, sizeof text, code, address));
}

TerminationState& Termination() {
  static TerminationState state;
  return state;
}

int Terminate(uint16_t exitCode, std::optional<FarPointer> errorAddr) {
  TerminationState& t = Termination();
  t.ExitCode = exitCode;
  t.ErrorAddr = errorAddr;
  while (ExitHook hook = t.ExitProc) {
    t.ExitProc = nullptr;  // a hook runs once; it puts back the rest of the chain
    hook();
  }
  // Read back from the shared state, so a hook can change the exit code.
  return t.ExitCode;
}

}  // namespace telvo
