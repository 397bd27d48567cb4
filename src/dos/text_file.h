// Text files as TELVO reads and writes them: lines of code-page bytes.
//
// Reading: a line ends at CR (an LF right after it is skipped) and also at a
// lone LF, the line end of files written on Linux. The byte 0x1A ends the
// file. ReadLine gives at most 255 characters of a line; ReadRawLine gives
// the whole line, however long. A read error after the file was opened is a
// run-time error. A file whose lines must go back exactly as they were (the
// description file) is read whole instead, into one buffer that its lines
// point into (ReadTextImage), with a limit on the bytes read.
//
// Only a regular file is ever opened, and never through a link: the name is
// looked at first without following a link, opened with O_NOFOLLOW, and
// what was opened is looked at again, which must be the same regular file.
// A FIFO or a device planted under the name is never opened (opening some
// devices has effects: a tape rewinds), and a link planted by another user
// cannot make TELVO read, or give the mode of, a file it points to.
//
// Writing never touches the old file until the new one is complete: the text
// goes to a temporary file in the same directory, and CloseText flushes it,
// gives it every extended attribute of the old file (its ACL and its
// user.DOSATTRIB among them, so that a Samba blob keeps its creation time),
// the old file's mode and, where the user may set them, its owner and group
// (all taken from the old file as TELVO opened it itself),
// fsyncs it, renames it over the target and fsyncs the directory. Only what
// the user's own rights would let them write is replaced: their own file
// (read-only or not), or another user's that its mode lets them write and,
// in a sticky directory, that they may remove. A failure anywhere on that
// way removes the temporary file, leaves the old file as it was and makes
// CloseText answer false, with the failing call's errno kept (TextError). A
// file abandoned without CloseText is dropped too.
//
// The temporary file is named ".telvo-save-<host>-<pid>-XXXXXX" after the
// machine and the process writing it. Such files are never listed; a signal
// handler removes the one being written (RemovePendingSaveFile); and reading
// a directory removes those that the user's own saves on this machine left
// when they were killed where nothing can be caught (RemoveOrphanedSaveFile).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_services.h"
#include "text/bounded_text.h"

namespace telvo {

// One state of a file: a save replaces the old file only while it is still
// in the state the save read it in.
struct FileStamp {
  bool Exists = false;
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedNs = 0, ChangedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

 private:
  friend bool OpenTextForReading(TextFile&, std::string_view);
  friend bool OpenTextForReading(TextFile&, const HostLocation&);
  friend bool EndOfText(TextFile&);
  friend std::string ReadRawLine(TextFile&);
  friend bool CreateTextForWriting(TextFile&, std::string_view);
  friend bool CreateTextForWriting(TextFile&, const HostLocation&);
  friend void WriteText(TextFile&, std::string_view);
  friend void WriteLineEnd(TextFile&);
  friend bool CloseText(TextFile&);
  friend void SetAttrOnClose(TextFile&, uint8_t);
  friend void LimitModeOnClose(TextFile&, mode_t);
  friend struct FileStamp StampOfText(const TextFile&);
  friend struct FileStamp TargetStamp(const TextFile&);
  friend void CheckBeforeReplace(TextFile&, std::function<bool()>);
  friend void ShareOwnerOnClose(TextFile&, uid_t, gid_t);
  friend int TextError(const TextFile&);
  bool Fill();
  void Flush();
  void Put(std::string_view bytes);  // straight to the file
  // done, with the errno of a call that failed kept as the first error.
  bool Succeeded(bool done);
  void Abandon();
  // The steps of CreateTextForWriting.
  void StartWriting(const HostLocation& loc);
  bool TakeTargetFacts(const HostLocation& loc);
  // The steps of CloseText, in order.
  void MarkAttributes();
  bool CarryAttributes();
  bool SetModeAndOwner();
  bool FinishData(bool ok);
  bool TakeName();
  bool SyncDirectory();

  int fd_ = -1;
  bool writing_ = false;
  bool eof_ = false;
  bool atMark_ = false;  // reading stopped at a 0x1A, which is at buf_[pos_]
  bool failed_ = false;
  int error_ = 0;  // errno of the call that failed first
  std::string buf_;
  std::size_t pos_ = 0;
  std::string dir_, temp_, target_;
  bool pending_ = false;  // temp_ is the one RemovePendingSaveFile removes
  bool hadTarget_ = false;
  FileStamp targetStamp_;  // the file replaced, as its mode and owner were taken
  std::string dosAttrib_;  // the old file's user.DOSATTRIB, carried over with the new marks
  std::vector<std::pair<std::string, std::string>> xattrs_;  // every one of the old file's
  std::optional<uint8_t> attrOnClose_;
  std::function<bool()> checkBeforeReplace_;
  mode_t groupOtherLimit_ = 0077;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool ownerShared_ = true;  // every file merged into this one had the target's owner
};

// name: a DOS path. Only regular files open; a missing file, a link, a
// directory, a FIFO or a device is a failure (never a wait).
bool OpenTextForReading(TextFile& f, std::string_view name);
// The same for a host name in a host directory.
bool OpenTextForReading(TextFile& f, const HostLocation& loc);
// Removes the text file at loc: a file, or a link itself (never what it points
// to), read-only or not. True when none is left; a directory, FIFO or device
// of that name is no text file of TELVO's: it stays untouched, and the answer
// is false, as it is where the user may not remove it (MayRemoveTextFile).
bool RemoveTextFile(const HostLocation& loc);
// Whether RemoveTextFile would remove what is at loc (true for nothing
// there): a file or link the user may replace (see above); a directory,
// FIFO or device never. False sets errno.
bool MayRemoveTextFile(const HostLocation& loc);
bool EndOfText(TextFile& f);
Text ReadLine(TextFile& f);
std::string ReadRawLine(TextFile& f);

// A whole file in memory, as ReadTextImage reads it.
struct TextImage {
  // Every byte read. Shared: what borrows from them (a list's descriptions)
  // keeps them when the image goes.
  std::shared_ptr<const std::string> Bytes;
  std::size_t TextSize = 0;  // the bytes before the 0x1A that ends the text
  mode_t Mode = 0;           // its permission bits
  uid_t Owner = 0;
  gid_t Group = 0;
  FileStamp Stamp;  // the file as it was opened
  std::string_view All() const { return Bytes ? std::string_view(*Bytes) : std::string_view(); }
  std::string_view Text() const { return All().substr(0, TextSize); }
  // From the 0x1A on: bytes that no line holds ("" when the file simply ended).
  std::string_view PastEndMark() const { return All().substr(TextSize); }
};
enum TextImageResult : uint8_t {
  ImageRead = 0,
  ImageAbsent = 1,      // no name there
  ImageNotRegular = 2,  // a directory, a FIFO, a socket or a device: never opened
  ImageUnreadable = 3,  // a file that cannot be opened (errno set)
  ImageReadError = 4,   // its reading failed part way (errno set)
  ImageTooLarge = 5,    // more than the limit: nothing kept
  ImageLink = 6,        // a symbolic link: never followed
};
// Reads the regular file at loc (never through a link) whole, but never more
// than limit bytes: the bytes read are counted, whatever size the file claims.
TextImageResult ReadTextImage(const HostLocation& loc, std::size_t limit, TextImage& out);

// One line of a text: where its bytes are, and how long its line end is
// (CR, LF or CR LF; 0 for a last line that has none). Eight bytes, as a
// file's every line keeps one while its list lives: the texts read this
// way are at most 64 MiB, well within the 4 GiB of Start and the 1 GiB of
// Size.
struct TextLineSpan {
  uint32_t Start = 0;
  uint32_t Size : 30 = 0;
  uint32_t EndSize : 2 = 0;
};
static_assert(sizeof(TextLineSpan) == 8);
// The lines of a text one after the other, in time linear in its size
// whatever its line ends: the next CR and the next LF found are kept until
// the reading passes them, so that each byte is looked at once for each.
class TextLines {
 public:
  explicit TextLines(std::string_view text, std::size_t from = 0) : text_(text), pos_(from) {}
  // The next line; false at the end.
  bool Next(TextLineSpan& line);

 private:
  // Where the next c at or after the reading's place is (the text's size
  // for none), kept in at.
  std::size_t Find(char c, std::size_t& at) const;
  std::string_view text_;
  std::size_t pos_;
  std::size_t cr_ = std::string_view::npos, lf_ = std::string_view::npos;
};

// Fails where a link (ELOOP), a directory, a FIFO or a device holds the
// name; the new file takes the mode, owner and extended attributes of the
// regular file there, as this call opens it (TargetStamp says which file
// that was).
bool CreateTextForWriting(TextFile& f, std::string_view name);
// The same for a host name that no DOS name reaches yet (descript.ion beside
// DESCRIPT.ION).
bool CreateTextForWriting(TextFile& f, const HostLocation& loc);
void WriteText(TextFile& f, std::string_view text);
void WriteLineEnd(TextFile& f);
// The DOS attributes the new file is to have, as SetFileAttr gives them, set
// on it before it takes the target's name (so never on anything else).
void SetAttrOnClose(TextFile& f, uint8_t attr);
// The new file is no more open to its group and to others than mode is (the
// lines of another file with that mode go into it); called again, the limits add up.
void LimitModeOnClose(TextFile& f, mode_t mode);
// Another file merged into the new one had this owner and group: unless
// every such file had the owner and group of the file replaced, the new file
// is the saving user's, and carries no ACL of the old one.
void ShareOwnerOnClose(TextFile& f, uid_t owner, gid_t group);
// The file open for reading, as it is now.
FileStamp StampOfText(const TextFile& f);
// The file whose mode and owner the new file takes, as CreateTextForWriting
// found it; a stamp that does not exist where there was none.
FileStamp TargetStamp(const TextFile& f);
// The regular file at a host path (a link is not followed) as it is now;
// none there, a link, or no regular file gives a stamp that does not exist.
FileStamp StampOfHostFile(const std::string& hostPath);
// Whether the host path names anything (a link itself too).
bool HostPathExists(const std::string& hostPath);
// Whether a file that owner owns in the host directory hostDir is another
// user's in a sticky directory (as /tmp is): there it is theirs to remove
// or replace, whoever saves, root too.
bool IsOthersInStickyDirectory(const std::string& hostDir, uid_t owner);
// A last look just before the new file takes the name: when check answers
// false (the old file changed meanwhile), CloseText abandons the new file
// and answers false.
void CheckBeforeReplace(TextFile& f, std::function<bool()> check);
// Reading: closes. Writing: completes the save as described above.
bool CloseText(TextFile& f);
// The errno of the call that made the write fail (0 when none said).
int TextError(const TextFile& f);

// Whether a host name is that of a save's temporary file.
bool IsSaveTempName(std::string_view hostName);
// How the temporary files of this machine's process pid begin: the prefix,
// the machine's name, the pid, and a '-' before six random characters.
std::string SaveTempStem(pid_t pid);
// Met in the directory open as dirFd: removes the temporary file name when
// it is the user's own regular file (a link is never followed), of exactly
// the temporary name's form, made on this machine by a process that no
// longer runs. Anything else stays.
void RemoveOrphanedSaveFile(int dirFd, const char* name);
// Removes the temporary file of the save being written, if any. Safe in a
// signal handler: it calls unlink on fixed storage only.
void RemovePendingSaveFile();

}  // namespace telvo
