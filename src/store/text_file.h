// Text files as TELVO reads and writes them: lines of code-page bytes.
//
// Reading: a line ends at CR (an LF right after it is skipped) and also at a
// lone LF, the line end of files written on Linux. The byte 0x1A ends the
// file. ReadLine gives at most 255 characters of a line; ReadRawLine gives
// the whole line, however long, so that a description file's lines can be
// written back exactly as they were. A read error after the file was
// opened is a run-time error.
//
// Writing never touches the old file until the new one is complete: the text
// goes to a temporary file in the same directory, and CloseText flushes it,
// gives it every extended attribute of the old file (its ACL and its
// user.DOSATTRIB among them, so that a Samba blob keeps its creation time),
// the old file's mode and, where the user may set them, its owner and group,
// fsyncs it, renames it over the target and fsyncs the directory. Only what
// the user's own rights would let them write is replaced: their own file
// (read-only or not), or another user's that its mode lets them write. A failure anywhere on that way
// removes the temporary file, leaves the old file as it was and makes
// CloseText answer false. A file abandoned without CloseText is dropped too.
//
// The temporary file is named ".telvo-save-<pid>-XXXXXX" after the process
// writing it. Such files are never listed; a signal handler removes the one
// being written (RemovePendingSaveFile); and the one read of its directory
// that a save of the description file makes (ReadSaveDirectory) removes
// those whose writer no longer runs (killed where nothing can be caught).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/text/bounded_text.h"
#include "store/dos_services.h"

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
  friend std::string_view LastLineEnd(const TextFile&);
  friend mode_t TextFileMode(const TextFile&);
  friend std::string ReadPastEndMark(TextFile&);
  friend bool CreateTextForWriting(TextFile&, std::string_view);
  friend bool CreateTextForWriting(TextFile&, const HostLocation&);
  friend void WriteText(TextFile&, std::string_view);
  friend void WriteLineEnd(TextFile&);
  friend bool CloseText(TextFile&);
  friend void SetAttrOnClose(TextFile&, uint8_t);
  friend void LimitModeOnClose(TextFile&, mode_t);
  friend struct FileStamp StampOfText(const TextFile&);
  friend void CheckBeforeReplace(TextFile&, std::function<bool()>);
  friend void ReportReadErrors(TextFile&);
  friend bool ReadFailed(const TextFile&);
  bool Fill();
  void Flush();
  void Abandon();

  int fd_ = -1;
  bool writing_ = false;
  bool eof_ = false;
  bool atMark_ = false;  // reading stopped at a 0x1A, which is at buf_[pos_]
  bool reportReadErrors_ = false;
  bool readFailed_ = false;
  bool failed_ = false;
  std::string buf_;
  std::size_t pos_ = 0;
  std::string_view lineEnd_;  // how the line read last ended
  std::string dir_, temp_, target_;
  bool pending_ = false;  // temp_ is the one RemovePendingSaveFile removes
  bool hadTarget_ = false;
  std::string dosAttrib_;  // the old file's user.DOSATTRIB, carried over with the new marks
  std::vector<std::pair<std::string, std::string>> xattrs_;  // every one of the old file's
  std::optional<uint8_t> attrOnClose_;
  std::function<bool()> checkBeforeReplace_;
  mode_t groupOtherLimit_ = 0077;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// name: a DOS path. Only regular files open; a missing file, a directory, a
// FIFO or a device is a failure (never a wait).
bool OpenTextForReading(TextFile& f, std::string_view name);
// The same for a host name in a host directory.
bool OpenTextForReading(TextFile& f, const HostLocation& loc);
// True when a regular file (links followed) is there, readable or not.
bool TextFileExists(const HostLocation& loc);
// Removes the text file at loc: a file, or a link itself (never what it points
// to), read-only or not. True when none is left; a directory, FIFO or device
// of that name is no text file of TELVO's: it stays untouched, and the answer
// is false.
bool RemoveTextFile(const HostLocation& loc);
// From now on a read error ends the text and ReadFailed answers true,
// instead of ending the program: a save that cannot read the file must fail,
// not take the user's unsaved descriptions with it.
void ReportReadErrors(TextFile& f);
bool ReadFailed(const TextFile& f);
bool EndOfText(TextFile& f);
Text ReadLine(TextFile& f);
std::string ReadRawLine(TextFile& f);
// How the line read last ended: "\r\n", "\r", "\n", or "" at the end of the file.
std::string_view LastLineEnd(const TextFile& f);
// The permission bits of the file open for reading.
mode_t TextFileMode(const TextFile& f);
// After EndOfText stopped at a 0x1A: the bytes from that 0x1A to the end of
// the file, which no line holds (empty when the file simply ended).
std::string ReadPastEndMark(TextFile& f);

// Fails where a directory, FIFO or device holds the name; a link there is
// replaced by the new file, which takes the mode and owner of the file the
// link pointed to.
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
// The file open for reading, as it is now.
FileStamp StampOfText(const TextFile& f);
// The file at a host path (links followed) as it is now; none there, or no
// regular file, gives a stamp that does not exist.
FileStamp StampOfHostFile(const std::string& hostPath);
// A last look just before the new file takes the name: when check answers
// false (the old file changed meanwhile), CloseText abandons the new file
// and answers false.
void CheckBeforeReplace(TextFile& f, std::function<bool()> check);
// Reading: closes. Writing: completes the save as described above.
bool CloseText(TextFile& f);

// What a save needs from its directory, from one read of it: the host names
// there that upper-case (a to z) to upperName, in the directory's order. On
// the way it removes the temporary files of saves whose process is gone. A
// directory that cannot be read gives none.
std::vector<std::string> ReadSaveDirectory(const std::string& hostDir, std::string_view upperName);

// Whether a host name is that of a save's temporary file.
bool IsSaveTempName(std::string_view hostName);
// Removes the temporary file of the save being written, if any. Safe in a
// signal handler: it calls unlink on fixed storage only.
void RemovePendingSaveFile();

}  // namespace telvo
