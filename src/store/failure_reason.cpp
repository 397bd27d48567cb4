/*
 * Turns one int into a sentence for the user. The switch takes the program's own Reason codes and
 * errno values alike, so a caller can pass on either without saying which it is. WithReason puts
 * that sentence on a new line below a message.
 */
#include "store/failure_reason.h"

#include <cerrno>
#include <cstring>

namespace telvo {

std::string FailureReason(int error) {
  // Equal case labels do not compile, so a Reason code must differ from every errno value named
  // here.
  switch (error) {
    case ReasonNone:
      return "";
    case ReasonReadOnlyFile:
      return "The file is read-only";
    case ReasonNameEmpty:
      return "The new name is empty";
    case ReasonNameNotAllowed:
      return "That name is not allowed";
    case ReasonNameHasSeparator:
      return "A name cannot hold \"/\"";
    case ReasonDescriptionFileName:
      return "That is the description file's name";
    case ReasonNameNotUtf8:
      return "Its name is not valid UTF-8";
    case ReasonNoSuchFile:
      return "No such file or directory";
    case ReasonNotListed:
      return "TELVO does not list it";
    case ReasonTooManyLines:
      return "The description has more than six lines";
    case ReasonDescriptionTooLong:
      return "The description is longer than 240 characters";
    case ReasonNotInCodePage:
      return "The 8-bit description file's code page lacks a character";
    case ReasonTextNotUtf8:
      return "The text is not valid UTF-8";
    case ReasonSameFile:
      return "It is the same file";
    case ReasonIntoItself:
      return "A directory cannot go into itself";
    case ReasonOutsideDrives:
      return "No drive of TELVO's holds it";
    case ReasonNameBreaksRecord:
      return "Its name holds a TAB or a line break, which a record cannot hold";
    case ReasonTargetIsDirectory:
      return "A directory of that name exists";
    case ReasonNotARecord:
      return "The line is no record: it has no TAB";
    case EACCES:
    case EPERM:
      return "Permission denied";
    case EROFS:
      return "Read-only file system";
    case ENOSPC:
      return "No space left on device";
    case EDQUOT:
      return "Disk quota exceeded";
    case EEXIST:
    case ENOTEMPTY:
      return "A file of that name exists";
    case ENOENT:
      return "The file is not there any more";
    case ENAMETOOLONG:
      return "The name is too long";
    case EBUSY:
    case ETXTBSY:
      return "The file is in use";
    case EISDIR:
      return "It is a directory";
    case EIO:
      return "The disk could not be read or written";
    case EFBIG:
      return "The file is too large";
    default:
      // The returned string copies strerror's text at once, as a later strerror call may overwrite
      // it. A Reason code without a case would end up here too.
      return std::strerror(error);
  }
}

std::string WithReason(std::string text, int error) {
  const std::string reason = FailureReason(error);
  // ReasonNone gives an empty reason, so the text gets no trailing line break. With EROFS, "Not
  // saved" becomes "Not saved", a line break and "Read-only file system".
  if (!reason.empty()) text.append("\n").append(reason);
  return text;
}

}  // namespace telvo
