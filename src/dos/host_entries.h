// The host's entries as TELVO's shell commands (telvo get, set, list, mv, cp
// and rm) reach them: where a path of the command line leads, and moving,
// copying and removing whole entries, so that the descriptions can go along
// with their files. The moves take host places (a directory and a name in it), never
// follows a link it meets inside what it copies or removes (a link is copied
// or removed as a link), and replaces an existing target only when asked,
// and never a directory.
//
// A copy is made under a save's temporary name beside its target (a name
// TELVO never lists, and whose leftover a later scan clears away) and takes
// the target's name only when it is complete and on the disk; a copy that
// fails on the way removes what it made, so nothing of it is left.
#pragma once

#include <optional>
#include <string>

#include "dos/dos_services.h"
#include "dos/failure_reason.h"

namespace telvo {

// Where a path leads: the directory that holds its last piece (absolute,
// links resolved) and that piece as given; Exists when something (a link
// too) has that name. A trailing "/" is dropped, and "." (alone or last)
// names the directory itself in its parent, so that "photos/", "." and
// "photos/." name an entry as the directory above lists it. None for the
// root and for a directory part that leads nowhere: error gets an errno
// (ENOENT, ENOTDIR, EACCES) or ReasonNotListed for the root.
std::optional<HostLocation> LocateHostPath(const std::string& path, int& error);
// The directory a path names, links followed, absolute; none (error set) when none.
std::optional<std::string> HostDirectoryPath(const std::string& path, int& error);
// Whether the two places are the same file (device and inode, links not followed).
bool SameHostEntry(const HostLocation& a, const HostLocation& b);
// Whether the host directory dir is at, or lies anywhere inside, the entry at.
bool HostDirectoryWithin(const std::string& dir, const HostLocation& at);
// Whether the entry (links not followed) is a directory.
bool IsHostDirectory(const HostLocation& at);
// Every byte of a file, a pipe or, for "-", the standard input; false with
// error set when it cannot be read.
bool ReadHostStream(const std::string& path, std::string& out, int& error);

struct CopyOptions {
  bool Replace = false;    // an existing file (never a directory) of the target's name goes
  bool Recursive = false;  // a directory is copied with everything in it; without, refused
  bool KeepAll = false;    // times and, where the user may, the owner too, as a move keeps them
};

// Renames from to to. An existing target is refused (EEXIST) unless replace
// and neither is a directory; EXDEV when they lie on different file systems.
FileResult MoveEntry(const HostLocation& from, const HostLocation& to, bool replace);
// Copies from to to: a file with its mode and extended attributes (the DOS
// attributes among them), a link as a link, a FIFO as a FIFO, a directory
// (when recursive) with all it holds.
FileResult CopyEntry(const HostLocation& from, const HostLocation& to, const CopyOptions& options);
// Removes the entry, whatever its mode: a file or a link; a directory only
// when recursive, with everything in it (all that can go goes; the first
// failure is answered).
FileResult RemoveEntry(const HostLocation& at, bool recursive);
// Removes a copy that CopyEntry made, directories closed to writing included.
FileResult DiscardCopy(const HostLocation& at);

}  // namespace telvo
