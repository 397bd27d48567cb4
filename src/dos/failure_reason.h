// Why a file operation failed, in words a user knows. TELVO's message boxes
// keep the sentence of the command ("Error deleting NOTES.TXT") and add this
// reason on a line of its own, so that a full disk and a missing permission
// no longer look the same.
//
// A failure is an error number as the system gave it (errno), or one of
// TELVO's own reasons for something it refused before asking the system;
// those are negative, so that no error number means one of them.
#pragma once

#include <string>

namespace telvo {

enum FailureReasonCode : int {
  ReasonNone = 0,
  ReasonReadOnlyFile = -1,         // a delete of a file without write permission
  ReasonNameEmpty = -2,            // a rename to nothing
  ReasonNameNotAllowed = -3,       // ".", "..", or the form of a save's temporary file
  ReasonNameHasSeparator = -4,     // a "/" or a NUL byte, which no name can hold
  ReasonDescriptionFileName = -5,  // DESCRIPT.ION in any case: the next save would overwrite it
  ReasonNameNotUtf8 = -6,          // a name that cannot be edited without changing its bytes
  // The refusals of the shell commands (telvo get, set, mv, cp, rm).
  ReasonNoSuchFile = -7,    // a FILE named on the command line that is not there
  ReasonNotListed = -8,     // there, but no entry of its directory's listing (a FIFO, the description file)
  ReasonTooManyLines = -9,  // a description of more than six lines
  ReasonDescriptionTooLong = -10,  // more than 240 columns
  ReasonNotInCodePage = -11,       // a character an 8-bit description file's code page lacks
  ReasonTextNotUtf8 = -12,         // a description given in bytes that are no UTF-8
  ReasonSameFile = -13,            // a move or copy onto the file itself
  ReasonIntoItself = -14,          // a directory moved or copied into itself
  ReasonOutsideDrives = -15,       // a directory that no drive of TELVO's holds
  ReasonNameBreaksRecord = -16,    // a name with a TAB or a line break, which a record cannot hold
  ReasonTargetIsDirectory = -17,   // a directory where a move or copy would replace a file
  ReasonNotARecord = -18,          // a line of a record list without its TAB
};

// What a file operation came to: Error is 0 when it was done.
struct FileResult {
  int Error = ReasonNone;
  bool Ok() const { return Error == ReasonNone; }
  explicit operator bool() const { return Ok(); }
};

// The words for a failure (an errno value or one of the reasons above);
// "" for none.
std::string FailureReason(int error);
// text, and the reason of error on a line of its own under it when there is
// one: the form of a message box with two lines.
std::string WithReason(std::string text, int error);

}  // namespace telvo
