// Run-time errors: the faults that nothing in TELVO handles (an index out of
// range, exhausted memory, a fatal signal) end the program with a numbered
// code, the address of the failing code and a line of explanation.
//
// A run-time error is raised as a C++ exception that unwinds to the program's
// top, where the exit hooks run; nothing below catches it. Signals that cannot
// unwind report straight from their handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_helpers.h"

namespace telvo {

// The codes TELVO raises itself.
inline constexpr uint16_t ErrorDivisionByZero = 200;
inline constexpr uint16_t ErrorHeapOverflow = 203;
inline constexpr uint16_t ErrorCollectionIndex = 213;
inline constexpr uint16_t ErrorCollectionOverflow = 214;
inline constexpr uint16_t ErrorGeneralProtection = 216;
inline constexpr uint16_t ErrorDiskRead = 100;

class RunTimeError : public std::exception {
 public:
  RunTimeError(uint16_t code, FarPointer address) : Code(code), Address(address) {}
  const char* what() const noexcept override { return "run-time error"; }

  uint16_t Code;
  FarPointer Address;
};

// Ends the program with run-time error `code`, raised at the caller's address.
[[noreturn]] void RunError(uint16_t code);
[[noreturn]] void RunErrorAt(uint16_t code, const void* codeAddress);

// A code address as a segment and offset counted from the start of the
// program's image (the offset into the image split into two 16-bit words).
FarPointer ImageAddress(const void* codeAddress);

// "DOS ERROR: ", "I/O ERROR: ", "CRITICAL ERROR: " or "" for a code.
std::string_view ErrorClassLabel(uint16_t code);
// The explanation of a code; "Unknown Error" when it has none.
std::string_view ErrorMessage(uint16_t code);
// The report's three lines, each ended by CR LF:
//   ERROR CODE: 216
//   ERROR ADDRESS: 0001:2345
//   CRITICAL ERROR: General Protection fault
std::string ErrorReportText(uint16_t code, FarPointer address);
// The same lines written into out without allocating, for the fatal-signal
// handlers; the length written. A buffer of ErrorReportCapacity always holds
// the whole report.
std::size_t FormatErrorReport(char* out, std::size_t capacity, uint16_t code, FarPointer address);
inline constexpr std::size_t ErrorReportCapacity = 128;

// The run-time's termination state and its chain of exit hooks. Each hook
// runs once at termination, the most recently installed first; a hook that
// wants the rest of the chain to run puts the previous hook back as current.
using ExitHook = void (*)();
struct TerminationState {
  uint16_t ExitCode = 0;
  std::optional<FarPointer> ErrorAddr;  // none at a normal end
  ExitHook ExitProc = nullptr;
};
TerminationState& Termination();

// Runs the chain of exit hooks until a hook leaves none current, and answers
// the exit code the process should end with.
int Terminate(uint16_t exitCode, std::optional<FarPointer> errorAddr);

}  // namespace telvo
