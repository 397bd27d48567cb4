// The DOS file, directory and memory services of TELVO on Linux.
//
// This folder (src/dos) is TELVO's DOS view of the Linux file system: paths
// and drives, 8.3 names and their aliases (dos_names.h), attributes
// (dos_attrib.h), the directory search, text files (text_file.h) and the
// words for a failure (failure_reason.h). It knows nothing of descriptions,
// of the program's state or of the screen.
//
// This layer is the only code of TELVO that calls the Linux file system.
// Everything above it speaks drive letters, backslash paths, upper-case 8.3
// names and attribute bytes:
//  - Drives: C: is the host root "/"; more drives come from the environment
//    variable TELVO_DRIVES ("D=/mnt/usb;E=/srv/files"). A letter without an
//    entry is a drive that is not ready. Each drive keeps its own current
//    directory; the current drive's is the process's working directory.
//  - Names: see dos_names.h. Every component of a DOS path resolves to
//    exactly one host entry; aliases resolve back through a per-directory
//    map cached by device, inode and modification time.
//  - Attributes: directory from the file type (links followed), archive on
//    every regular file, read-only when no write bit is set, hidden and
//    system from user.DOSATTRIB (else a leading dot means hidden). FIFOs,
//    sockets and devices are system files.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/failure_reason.h"
#include "text/bounded_text.h"

namespace telvo {

// Result codes of the searches.
inline constexpr int DosOk = 0;
inline constexpr int DosFileNotFound = 2;
inline constexpr int DosPathNotFound = 3;
inline constexpr int DosNoMoreFiles = 18;

inline constexpr uint8_t AttrReadOnly = 0x01;
inline constexpr uint8_t AttrHidden = 0x02;
inline constexpr uint8_t AttrSystem = 0x04;
inline constexpr uint8_t AttrVolumeLabel = 0x08;
inline constexpr uint8_t AttrDirectory = 0x10;
inline constexpr uint8_t AttrArchive = 0x20;
inline constexpr uint8_t AttrAnyFile = 0x3F;

// Reads TELVO_DRIVES again and forgets every drive's current directory
// (start-up does it once; tests do it after changing the variable).
void ReloadDriveTable();

// The current directory of the current drive: "C:\DIR\SUB", a root "C:\".
std::string GetCurrentDir();
// The fully qualified, upper-case form of path with "." and ".." resolved
// (relative to the current directory of its drive). Nothing is looked up.
std::string ExpandPath(std::string_view path);
// Makes path (with or without a drive letter) the current directory and its
// drive the current drive. A failure changes nothing.
bool ChangeDir(std::string_view path);

struct SearchState;

// One entry of a directory search.
struct SearchRec {
  BoundedText<12> Name;
  uint8_t Attr = 0;
  int64_t Size = 0;
  uint32_t Time = 0;     // DOS packing: date in the high word, time in the low word
  std::string HostName;  // the name as the file system spells it
  // Why FindFirst could not read the directory of a wildcard search (an
  // errno value): nothing found, or only the names when the entries cannot
  // be looked at; 0 otherwise.
  int Error = 0;
  std::shared_ptr<SearchState> State;
};

enum SearchKind : uint8_t {
  SearchAll = 0,
  // Only the entries that are directories. An entry whose type the
  // directory already gives costs no call; the others cost a stat.
  SearchDirectories = 1,
};

// pattern: a DOS path whose last piece may hold "*" and "?" ("C:\DIR\*.*").
// Entries come in the directory's own order, "." and ".." first in a
// sub-directory; hidden, system and directory entries only when their bit is
// in mask. All three answer DosOk or an error code.
int FindFirst(std::string_view pattern, uint8_t mask, SearchRec& rec, SearchKind kind = SearchAll);
int FindNext(SearchRec& rec);
// Searches again, from the first entry and with another mask, what rec's
// FindFirst read: the directory is not read again, and each entry's facts
// are those the first search took.
int FindAgain(SearchRec& rec, uint8_t mask, SearchKind kind = SearchAll);

// A directory listed in one go, as the entry list shows it: the passes of
// searches for "*.*" over one read of the directory, each with its mask and
// kind as FindFirst takes them, one after the other, each in the
// directory's order. "." is never listed; a pass may leave out the entries
// whose host name upper-cases to its Unlisted name. The facts of the
// entries that a pass may list are taken together, by a few threads where
// there are many; an entry is looked at only when the list can still take
// it (and one more, to tell that the list is full).
struct ScanPass {
  uint8_t Mask = AttrAnyFile;
  SearchKind Kind = SearchAll;
  std::string_view Unlisted;
};
// One listed entry; its names live while the listing is being made.
struct ListedFacts {
  std::string_view Name, HostName;
  uint8_t Attr = 0;
  int64_t Size = 0;
  uint32_t Time = 0;
};
struct DirectoryListing {
  int Found = DosOk;  // as FindFirst answers for the directory
  int Error = 0;      // as SearchRec::Error
  bool Full = false;  // more entries than the limit would have been listed
};
DirectoryListing ListDirectory(std::string_view dosDir, std::span<const ScanPass> passes, std::size_t limit,
                               const std::function<void(const ListedFacts&)>& add);

// The attribute byte of an existing entry, as a search would give it.
std::optional<uint8_t> GetFileAttr(std::string_view name);
// Read-only maps onto the write bits, hidden and system go to user.DOSATTRIB.
// A file system without user extended attributes is not a failure.
bool SetFileAttr(std::string_view name, uint8_t attr);
// Renames within the directory of oldName. newName must be a bare, valid 8.3
// name; a target that exists under any spelling or alias is never replaced.
bool RenameFile(std::string_view oldName, std::string_view newName);
// Gives the entry of the DOS path oldName the host name newHost, exactly as
// given, in the same directory. Refused: an empty name, "." and "..", a name
// with "/" or NUL, the description file's name in any case, and a name that
// another entry has, exactly, with other case of a to z, or as its DOS name
// or alias; nothing is ever replaced. dosName, when given, gets the DOS name
// the entry has afterwards.
FileResult RenameHost(std::string_view oldName, std::string_view newHost, std::string* dosName = nullptr);
// Deletes a file; fails on a directory and on a read-only file.
FileResult EraseFile(std::string_view name);

// The memory still available to the process, in bytes.
int64_t FreeMemory();
// Tests make memory run short without exhausting the machine; an empty
// function goes back to the real measure.
void SetFreeMemoryProbe(std::function<int64_t()> probe);

// DOS packing of a modification time in local time, clamped to 1980..2107.
uint32_t PackDosTime(std::time_t t);

// Where a DOS path lives on the host. The directory must exist; the last
// piece may be missing (then Name is the spelling to create it with).
struct HostLocation {
  std::string Dir;   // host directory, absolute
  std::string Name;  // host name inside Dir
  bool Exists = false;
};
std::optional<HostLocation> LocateHost(std::string_view dosPath);
// The host path of name inside the host directory dir.
std::string JoinHost(const std::string& dir, std::string_view name);
// A DOS path as TELVO shows it: each directory by its shown name, its DOS
// name where its host name is known by it (KnownByDosName), else its host
// name as it is ("C:\HOME\ANN\holiday photos 2024"). From a piece that
// cannot be found on, the DOS names stand.
std::string ShownPath(std::string_view dosPath);
// The host directory of a DOS directory path ("C:\DIR\SUB\", "D:\").
std::optional<std::string> HostDirectory(std::string_view dosDir);
// The DOS path of an absolute host directory without links ("/home/anna"
// is "C:\HOME\ANNA"), through the drive whose root holds it most closely;
// none when no drive holds it, or when the DOS path would lead elsewhere.
std::optional<std::string> DosPathOfHost(const std::string& hostDir);
// The host names in a directory that upper-case to the valid 8.3 name of
// dosPath's last piece (descript.ion beside DESCRIPT.ION), in the
// directory's order, as its cached listing holds them.
std::vector<std::string> FindCaseTwins(std::string_view dosPath);
// Forgets what is cached about a host directory after TELVO changed it.
void ForgetDirectory(const std::string& hostDir);

}  // namespace telvo
