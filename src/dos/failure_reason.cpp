/*
 * Turns an error number, from errno or one of the negative reasons, into words for the user.
 * FailureReason looks it up in a constant table and falls back to strerror. WithReason builds on
 * it and puts the answer under the caller's text.
 */
#include "dos/failure_reason.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace telvo {

namespace {

// Each reason's words, TELVO's own reasons first, then the system's error
// numbers whose words a user knows better than strerror's.
struct Reason {
  int Error;
  std::string_view Text;
};
// The search takes the first row that matches, so a second row for the same number would never be
// reached. Different numbers may share words, as EACCES and EPERM do. A new negative reason needs
// a row here, since strerror has no words for it.
constexpr Reason Reasons[] = {
    {ReasonNone, ""},
    {ReasonReadOnlyFile, "The file is read-only"},
    {ReasonNameEmpty, "The new name is empty"},
    {ReasonNameNotAllowed, "That name is not allowed"},
    {ReasonNameHasSeparator, "A name cannot hold \"/\""},
    {ReasonDescriptionFileName, "That is the description file's name"},
    {ReasonNameNotUtf8, "Its name is not valid UTF-8"},
    {ReasonNoSuchFile, "No such file or directory"},
    {ReasonNotListed, "TELVO does not list it"},
    {ReasonTooManyLines, "The description has more than six lines"},
    {ReasonDescriptionTooLong, "The description is wider than 240 columns"},
    {ReasonNotInCodePage, "The 8-bit description file's code page lacks a character"},
    {ReasonTextNotUtf8, "The text is not valid UTF-8"},
    {ReasonSameFile, "It is the same file"},
    {ReasonIntoItself, "A directory cannot go into itself"},
    {ReasonOutsideDrives, "No drive of TELVO's holds it"},
    {ReasonNameBreaksRecord, "Its name holds a TAB or a line break, which a record cannot hold"},
    {ReasonTargetIsDirectory, "A directory of that name exists"},
    {ReasonNotARecord, "The line is no record: it has no TAB"},
    {EACCES, "Permission denied"},
    {EPERM, "Permission denied"},
    {EROFS, "Read-only file system"},
    {ENOSPC, "No space left on device"},
    {EDQUOT, "Disk quota exceeded"},
    {EEXIST, "A file of that name exists"},
    {ENOTEMPTY, "A file of that name exists"},
    {ENOENT, "The file is not there any more"},
    {ENAMETOOLONG, "The name is too long"},
    {EBUSY, "The file is in use"},
    {ETXTBSY, "The file is in use"},
    {EISDIR, "It is a directory"},
    {EIO, "The disk could not be read or written"},
    {EFBIG, "The file is too large"},
};

}  // namespace

std::string FailureReason(int error) {
  for (const Reason& r : Reasons)
    if (r.Error == error) return std::string(r.Text);
  // The returned string is a copy, so a later strerror call that reuses its buffer cannot change
  // it.
  return std::strerror(error);
}

std::string WithReason(std::string text, int error) {
  const std::string reason = FailureReason(error);
  // ReasonNone has empty words, so error 0 leaves text without a trailing line break; ENOSPC turns
  // "Error" into "Error\nNo space left on device".
  if (!reason.empty()) text.append("\n").append(reason);
  return text;
}

}  // namespace telvo
