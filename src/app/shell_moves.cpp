// telvo mv, cp and rm: files moved, copied and removed with their
// descriptions. A source's directory is listed before anything changes, so
// that its save drops the lines of what left it; a target's directory is
// listed after its file arrived, so that the save finds the entry to give
// the description to. The description is written before anything of the
// source goes, and a file whose description cannot follow it goes back.
#include <memory>
#include <optional>
#include <string>

#include "app/shell_listing.h"
#include "app/shell_run.h"
#include "app/shell_text.h"
#include "dos/dos_names.h"
#include "dos/failure_reason.h"
#include "dos/host_entries.h"
#include "dos/text_file.h"

namespace telvo {
namespace {

// A SOURCE of mv and cp, or a FILE of rm: its place, its directory as listed
// before anything changed, and its entry there.
struct Source {
  ShellPlace Place;
  std::unique_ptr<ListedDirectory> Dir;
  FileEntry* Entry = nullptr;
  bool Described() const { return Entry && !Entry->Description.empty(); }
};

// The last piece of a path as the user wrote it.
std::string LastPiece(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The source an argument names; none with the reason in error.
std::optional<Source> FindSource(const std::string& arg, int& error) {
  const std::string last = LastPiece(arg);
  if (last == "." || last == "..") {
    error = ReasonNameNotAllowed;
    return std::nullopt;
  }
  std::optional<ShellPlace> place = LocateArgument(arg, error);
  if (!place) return std::nullopt;
  Source src{*place, std::make_unique<ListedDirectory>(place->DosDir), nullptr};
  src.Entry = src.Dir->Find(place->Host.Name);
  if (!src.Entry) {
    error = NotFoundReason(*place);
    return std::nullopt;
  }
  // Found by its DOS name, the file is reached by its host name.
  src.Place.Host.Name = HostNameOf(*src.Entry);
  src.Place.Host.Exists = true;
  return src;
}

// Where the sources go: into a directory under their own names, or (one
// source) to a new name.
struct Destination {
  std::string Arg;
  std::string HostDir;
  std::string Name;  // empty: into HostDir
};

std::optional<Destination> FindDestination(ShellRun& run, const std::string& arg, std::size_t sources) {
  int error = 0;
  if (std::optional<std::string> dir = HostDirectoryPath(arg, error)) return Destination{arg, *dir, ""};
  std::optional<HostLocation> loc = sources == 1 ? LocateHostPath(arg, error) : std::nullopt;
  if (sources > 1) error = ENOTDIR;
  if (!loc) {
    run.Refuse(arg, error == ENOENT ? ReasonNoSuchFile : error);
    return std::nullopt;
  }
  return Destination{arg, loc->Dir, loc->Name};
}

std::optional<ShellPlace> TargetOf(const Destination& dest, const Source& src, int& error) {
  const bool into = dest.Name.empty();
  const std::string name = into ? src.Place.Host.Name : dest.Name;
  return PlaceIn(dest.HostDir, name, into ? JoinHost(dest.Arg, name) : dest.Arg, error);
}

// What keeps the source from going to the target.
int TargetRefusal(const Source& src, const ShellPlace& target, bool force) {
  const std::string& name = target.Host.Name;
  if (name == "." || name == ".." || IsSaveTempName(name)) return ReasonNameNotAllowed;
  if (UpperAsciiEquals(name, DescriptFileName)) return ReasonDescriptionFileName;
  if (SameHostEntry(src.Place.Host, target.Host)) return ReasonSameFile;
  if (HostDirectoryWithin(target.Host.Dir, src.Place.Host)) return ReasonIntoItself;
  if (!target.Host.Exists) return ReasonNone;
  if (!force) return EEXIST;
  if (IsHostDirectory(target.Host)) return ReasonTargetIsDirectory;
  // A directory never replaces a file.
  return IsHostDirectory(src.Place.Host) ? EEXIST : ReasonNone;
}

// The source's description as the target's directory would hold it; none,
// with the refusal said, when that directory cannot take it.
std::optional<ShellDescription> Carried(ShellRun& run, const Source& src, const ShellPlace& target) {
  const ListedDirectory there(target.DosDir);
  ShellDescription d = DescriptionOf(*src.Entry, there.Encoding());
  if (!src.Described()) return d;
  if (d.Refusal) {
    run.Refuse(target.Arg, d.Refusal, d.Missing);
    return std::nullopt;
  }
  if (there.Unwritable()) {
    run.Refuse(target.Arg, there.Notice());
    return std::nullopt;
  }
  return d;
}

// Gives the entry at the target the description, through a listing of its
// directory made now; "" when done, else why not.
std::string Describe(const ShellPlace& target, const ShellDescription& d) {
  ListedDirectory after(target.DosDir);
  FileEntry* entry = after.Find(target.Host.Name);
  if (!entry) return FailureReason(ReasonNotListed);
  if (HoldsDescription(*entry, d)) return "";
  GiveDescription(*entry, d);
  const SaveResult saved = after.Save();
  return saved.Saved ? "" : SaveFailureText(saved);
}

// The source's entry leaves its listing, and its lines the description file.
void ForgetSource(ShellRun& run, Source& src, std::string_view done) {
  const bool described = src.Described();
  src.Dir->Remove(*src.Entry);
  src.Entry = nullptr;
  if (!described) return;
  const SaveResult saved = src.Dir->Save();
  if (!saved.Saved)
    run.Refuse(src.Place.Arg,
               std::string(done) + ", but its line stays in the description file: " + SaveFailureText(saved));
}

// ---- mv within one directory: the screen's rename.

struct Rename {
  FileEntry* Replaced = nullptr;  // the entry of a file that -f replaces
  std::string OldName, OldHost;
};

// Renames the file on the disk; the refusal when it cannot be.
int RenameFile(Source& src, const ShellPlace& target, Rename& rename, std::string& dosName) {
  ListedDirectory& dir = *src.Dir;
  if (target.Host.Exists) {
    rename.Replaced = dir.Find(target.Host.Name);
    if (!rename.Replaced || HostNameOf(*rename.Replaced) != target.Host.Name) return ReasonNotListed;
    dosName = rename.Replaced->Name.view();
    return MoveEntry(src.Place.Host, target.Host, true).Error;
  }
  return RenameHost(dir.List().Directory + std::string(src.Entry->Name.view()), target.Host.Name, &dosName)
      .Error;
}

void RenameInPlace(ShellRun& run, Source& src, const ShellPlace& target) {
  FileEntry& entry = *src.Entry;
  Rename rename{nullptr, std::string(entry.Name.view()), entry.HostName.str()};
  std::string dosName;
  if (int error = RenameFile(src, target, rename, dosName)) {
    run.Refuse(error == ReasonNotListed ? target.Arg : src.Place.Arg, error);
    return;
  }
  const bool save = src.Described() || (rename.Replaced && !rename.Replaced->Description.empty());
  if (rename.Replaced) src.Dir->Remove(*rename.Replaced);
  entry.Name = dosName;
  entry.HostName = target.Host.Name;
  src.Dir->Renamed();
  if (!save) return;
  const SaveResult saved = src.Dir->Save();
  if (saved.Saved) return;
  // Its description could not follow it: the file keeps its old name.
  MoveEntry(target.Host, src.Place.Host, false);
  entry.Name = rename.OldName;
  entry.HostName = rename.OldHost;
  src.Dir->Renamed();
  run.Refuse(src.Place.Arg, SaveFailureText(saved));
}

// ---- The commands, one source at a time.

void MoveOne(ShellRun& run, Source& src, const ShellPlace& target, bool force) {
  if (src.Place.Host.Dir == target.Host.Dir) {
    RenameInPlace(run, src, target);
    return;
  }
  const std::optional<ShellDescription> d = Carried(run, src, target);
  if (!d) return;
  FileResult moved = MoveEntry(src.Place.Host, target.Host, force);
  // Across file systems: a copy first, and the source goes only when the
  // copy and its description are complete.
  const bool copied = moved.Error == EXDEV;
  if (copied)
    moved = CopyEntry(src.Place.Host, target.Host, {.Replace = force, .Recursive = true, .KeepAll = true});
  if (!moved) {
    run.Refuse(src.Place.Arg, moved.Error);
    return;
  }
  if (const std::string failed = Describe(target, *d); !failed.empty()) {
    if (copied)
      DiscardCopy(target.Host);
    else
      MoveEntry(target.Host, src.Place.Host, false);
    run.Refuse(target.Arg, failed);
    return;
  }
  if (copied) {
    if (const FileResult removed = RemoveEntry(src.Place.Host, true); !removed) {
      run.Refuse(src.Place.Arg, removed.Error, "copied, but not removed");
      return;
    }
  }
  ForgetSource(run, src, "moved");
}

void CopyOne(ShellRun& run, Source& src, const ShellPlace& target, const ShellArgs& args) {
  if (src.Entry->IsDir && !args.Recursive) {
    run.Refuse(src.Place.Arg, EISDIR, "cp copies a directory with -r");
    return;
  }
  const std::optional<ShellDescription> d = Carried(run, src, target);
  if (!d) return;
  if (const FileResult copied =
          CopyEntry(src.Place.Host, target.Host, {.Replace = args.Force, .Recursive = true});
      !copied) {
    run.Refuse(src.Place.Arg, copied.Error);
    return;
  }
  if (const std::string failed = Describe(target, *d); !failed.empty()) {
    DiscardCopy(target.Host);
    run.Refuse(target.Arg, failed);
  }
}

void RemoveOne(ShellRun& run, Source& src, const ShellArgs& args) {
  const FileEntry& entry = *src.Entry;
  FileResult removed;
  if (entry.IsDir)
    removed = args.Recursive ? RemoveEntry(src.Place.Host, true) : FileResult{EISDIR};
  else
    removed = args.Force ? RemoveEntry(src.Place.Host, false)
                         : EraseFile(src.Dir->List().Directory + std::string(entry.Name.view()));
  if (!removed) {
    run.Refuse(src.Place.Arg, removed.Error,
               entry.IsDir && !args.Recursive ? "rm removes a directory with -r" : "");
    return;
  }
  ForgetSource(run, src, "removed");
}

// Each source to its target in turn: mv and cp.
template <typename Each>
void ForEachSource(ShellRun& run, const ShellArgs& args, Each each) {
  const std::size_t sources = args.Operands.size() - 1;
  const std::optional<Destination> dest = FindDestination(run, args.Operands.back(), sources);
  if (!dest) return;
  for (std::size_t i = 0; i < sources; ++i) {
    int error = 0;
    std::optional<Source> src = FindSource(args.Operands[i], error);
    std::optional<ShellPlace> target = src ? TargetOf(*dest, *src, error) : std::nullopt;
    if (!target) {
      run.Refuse(args.Operands[i], error);
      continue;
    }
    if (int refused = TargetRefusal(*src, *target, args.Force)) {
      run.Refuse(refused == ReasonSameFile || refused == ReasonIntoItself ? src->Place.Arg : target->Arg,
                 refused);
      continue;
    }
    each(*src, *target);
  }
}

}  // namespace

void RunMove(ShellRun& run, const ShellArgs& args) {
  ForEachSource(run, args,
                [&](Source& src, const ShellPlace& target) { MoveOne(run, src, target, args.Force); });
}

void RunCopy(ShellRun& run, const ShellArgs& args) {
  ForEachSource(run, args, [&](Source& src, const ShellPlace& target) { CopyOne(run, src, target, args); });
}

void RunRemove(ShellRun& run, const ShellArgs& args) {
  for (const std::string& arg : args.Operands) {
    int error = 0;
    std::optional<Source> src = FindSource(arg, error);
    // As rm -f does, a file that is not there is no failure of a forced remove.
    if (src)
      RemoveOne(run, *src, args);
    else if (!(args.Force && error == ReasonNoSuchFile))
      run.Refuse(arg, error);
  }
}

}  // namespace telvo
