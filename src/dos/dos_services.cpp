#include "dos/dos_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dos/dos_attrib.h"
#include "dos/dos_names.h"
#include "dos/text_file.h"

namespace telvo {
namespace {

// ---- Drives ---------------------------------------------------------------

struct Drive {
  bool Ready = false;
  std::string Root;              // host directory, no trailing "/" except "/" itself
  std::vector<std::string> Dir;  // its current directory as DOS components
};

struct DriveTable {
  bool Loaded = false;
  std::array<Drive, 26> Drives;
};

// A drive's host directory as the table keeps it: the real path when there
// is one, without a trailing "/" (but "/" itself).
std::string DriveRoot(std::string_view given) {
  std::string root(given);
  if (char* real = realpath(root.c_str(), nullptr)) {
    root = real;
    std::free(real);
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// One item of TELVO_DRIVES, "D=/host/dir"; an item of another form is skipped.
void AddDrive(DriveTable& table, std::string_view item) {
  if (item.size() < 3 || item[1] != '=' || item[2] != '/') return;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
  if (letter < 'A' || letter > 'Z') return;
  table.Drives[static_cast<std::size_t>(letter - 'A')] = Drive{true, DriveRoot(item.substr(2)), {}};
}

// C: is the host's root; TELVO_DRIVES ("D=/mnt/d;E=/srv") adds the others.
void LoadDrives(DriveTable& table) {
  table.Drives = {};
  table.Drives['C' - 'A'] = Drive{true, "/", {}};
  const char* env = std::getenv("TELVO_DRIVES");
  for (std::string_view rest = env ? env : ""; !rest.empty();) {
    const std::size_t semi = rest.find(';');
    AddDrive(table, rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  }
}

DriveTable& Table() {
  static DriveTable table;
  if (!table.Loaded) {
    table.Loaded = true;
    LoadDrives(table);
  }
  return table;
}

}  // namespace

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

namespace {

// ---- Directory listings ---------------------------------------------------

// An entry of a search beside the listing's: ".", "..", or the one entry a
// search without wildcards asks for.
struct HostEntry {
  std::string Host;
  std::string Dos;
  unsigned char Type = DT_UNKNOWN;
};

// An entry's names as a search looks at them. Both end in a NUL, so that
// they can go to the system as they are.
struct EntryNames {
  std::string_view Host, Dos;
  unsigned char Type = DT_UNKNOWN;
};

class Listing;

// The entries of a listing by one of their names. A table of entry numbers
// with open addressing: four bytes a slot where a map would keep a node and
// a copy of the name for each entry, which for a full directory is a
// megabyte or two of a listing that stays cached.
class NameIndex {
 public:
  static constexpr std::size_t None = static_cast<std::size_t>(-1);

  explicit NameIndex(bool byDos) : byDos_(byDos) {}

  // The entry whose name is `name`, or None.
  std::size_t Find(const Listing& l, std::string_view name) const;
  // Entry i is found by its name from now on, instead of any other entry of that name.
  void Set(const Listing& l, std::size_t i);
  // Room for n names without growing.
  void Reserve(const Listing& l, std::size_t n) {
    while (n * 2 > slots_.size()) Grow(l);
  }
  bool Empty() const { return count_ == 0; }

 private:
  std::string_view NameOf(const Listing& l, std::size_t i) const;
  std::size_t Home(std::string_view name) const {
    return std::hash<std::string_view>{}(name) & (slots_.size() - 1);
  }
  void Grow(const Listing& l);

  bool byDos_;
  std::vector<uint32_t> slots_;  // entry number + 1; 0 is a free slot
  std::size_t count_ = 0;
};

// A directory's entries in its own order, without "." and "..". Their names
// are kept in one buffer, each followed by a NUL: a listing of a million
// entries takes some 25 bytes an entry, where a string of each would take
// three times that. A name that is an upper-case 8.3 name is its own DOS
// name; the DOS names of the others (lower case, long names) are settled
// once a read, and only when there are such names.
class Listing {
 public:
  dev_t Dev = 0;
  ino_t Ino = 0;
  timespec Mtime{};

  std::size_t Size() const { return entries_.size(); }
  std::string_view Host(std::size_t i) const { return View(entries_[i].Host, entries_[i].HostSize); }
  std::string_view Dos(std::size_t i) const { return View(entries_[i].Dos, entries_[i].DosSize); }
  unsigned char Type(std::size_t i) const { return entries_[i].Type; }
  EntryNames Names(std::size_t i) const { return {Host(i), Dos(i), Type(i)}; }

  // The names as readdir gives them; false when the directory cannot be read.
  bool Read(const std::string& dir);
  // Every entry gets its DOS name, no two the same.
  void SettleDosNames();

  // The entry with this DOS name, or with this host name; None for none.
  std::size_t FindDos(std::string_view dos) const;
  std::size_t FindHost(std::string_view host) const;

 private:
  struct Entry {
    uint32_t Host = 0, Dos = 0;         // where the names start in names_
    uint8_t HostSize = 0, DosSize = 0;  // DosSize 0: no DOS name yet
    unsigned char Type = DT_UNKNOWN;
  };
  std::string_view View(uint32_t at, uint8_t size) const { return {names_.data() + at, size}; }
  // Gives entry i the DOS name dos (its host name's storage when the same).
  void SetDos(std::size_t i, std::string_view dos);
  void ClaimPlainNames();
  std::vector<std::size_t> NameAliases();
  void SettleAliases(const std::vector<std::size_t>& aliased);

  std::string names_;
  std::vector<Entry> entries_;
  bool allPlain_ = true;  // every host name is an upper-case 8.3 name
  // Made at their first use: most listings are only walked.
  mutable NameIndex byDos_{true}, byHost_{false};
  mutable bool byDosMade_ = false, byHostMade_ = false;
};

std::string_view NameIndex::NameOf(const Listing& l, std::size_t i) const {
  return byDos_ ? l.Dos(i) : l.Host(i);
}

std::size_t NameIndex::Find(const Listing& l, std::string_view name) const {
  if (slots_.empty()) return None;
  for (std::size_t at = Home(name);; at = (at + 1) & (slots_.size() - 1)) {
    uint32_t slot = slots_[at];
    if (slot == 0) return None;
    if (NameOf(l, slot - 1) == name) return slot - 1;
  }
}

void NameIndex::Set(const Listing& l, std::size_t i) {
  if ((count_ + 1) * 2 > slots_.size()) Grow(l);
  const std::string_view name = NameOf(l, i);
  for (std::size_t at = Home(name);; at = (at + 1) & (slots_.size() - 1)) {
    uint32_t& slot = slots_[at];
    if (slot != 0 && NameOf(l, slot - 1) != name) continue;
    if (slot == 0) ++count_;
    slot = static_cast<uint32_t>(i + 1);
    return;
  }
}

void NameIndex::Grow(const Listing& l) {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
  count_ = 0;
  for (uint32_t slot : old)
    if (slot != 0) Set(l, slot - 1);
}

// An upper-case 8.3 name: it owns its plain name, whatever else is there.
bool IsPlainUpper(std::string_view name) {
  if (!IsValidShortName(name)) return false;
  for (char ch : name)
    if (ch >= 'a' && ch <= 'z') return false;
  return true;
}

bool Listing::Read(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (IsSaveTempName(name)) {  // a save in progress, or one killed: cleared away then
      RemoveOrphanedSaveFile(dirfd(d), name);
      continue;
    }
    const std::size_t size = std::strlen(name);
    Entry entry{static_cast<uint32_t>(names_.size()), 0, static_cast<uint8_t>(size), 0, e->d_type};
    names_.append(name, size + 1);
    if (IsPlainUpper(std::string_view(name, size))) {
      entry.Dos = entry.Host;
      entry.DosSize = entry.HostSize;
    } else {
      allPlain_ = false;
    }
    entries_.push_back(entry);
  }
  closedir(d);
  names_.shrink_to_fit();
  entries_.shrink_to_fit();
  return true;
}

void Listing::SetDos(std::size_t i, std::string_view dos) {
  Entry& e = entries_[i];
  if (dos == Host(i)) {
    e.Dos = e.Host;
  } else {
    e.Dos = static_cast<uint32_t>(names_.size());
    names_.append(dos);
    names_.push_back('\0');
  }
  e.DosSize = static_cast<uint8_t>(dos.size());
}

// Spellings that upper-case to one valid short name: the all-upper one keeps
// the plain name, else the smallest in byte order; the rest get aliases.
// Leaves the upper-cased name in each such entry's DOS name and the plain
// name's owner in the index.
void Listing::ClaimPlainNames() {
  byDos_.Reserve(*this, entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!IsValidShortName(Host(i))) continue;
    if (entries_[i].DosSize == 0) SetDos(i, UpperAscii(Host(i)));
    std::size_t held = byDos_.Find(*this, Dos(i));
    if (held == NameIndex::None) {
      byDos_.Set(*this, i);
      continue;
    }
    const std::string_view heldHost = Host(held), host = Host(i), dos = Dos(i);
    bool better = host == dos || (heldHost != dos && host < heldHost);
    if (better) byDos_.Set(*this, i);
  }
}

// Every entry that does not own a plain name gets its first alias; answers
// those entries.
std::vector<std::size_t> Listing::NameAliases() {
  std::vector<std::size_t> aliased;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].DosSize != 0 && byDos_.Find(*this, Dos(i)) == i) continue;
    SetDos(i, ShortAlias(Host(i)));
    aliased.push_back(i);
  }
  return aliased;
}

// An alias that a plain name holds or two names share goes to none of them:
// those take the next free alias, in the byte order of their host names.
void Listing::SettleAliases(const std::vector<std::size_t>& aliased) {
  std::unordered_map<std::string, int> claims;
  claims.reserve(aliased.size());
  for (std::size_t i : aliased) ++claims[std::string(Dos(i))];
  std::vector<std::size_t> clashing;
  for (std::size_t i : aliased) {
    if (claims[std::string(Dos(i))] == 1 && byDos_.Find(*this, Dos(i)) == NameIndex::None) {
      byDos_.Set(*this, i);
    } else {
      clashing.push_back(i);
    }
  }
  std::sort(clashing.begin(), clashing.end(),
            [&](std::size_t a, std::size_t b) { return Host(a) < Host(b); });
  for (std::size_t i : clashing) {
    for (unsigned round = 1;; ++round) {
      std::string dos = ShortAlias(Host(i), round);
      if (byDos_.Find(*this, dos) == NameIndex::None && claims.count(dos) == 0) {
        SetDos(i, dos);
        byDos_.Set(*this, i);
        break;
      }
    }
  }
}

void Listing::SettleDosNames() {
  if (allPlain_) return;
  ClaimPlainNames();
  SettleAliases(NameAliases());
  byDosMade_ = true;
  names_.shrink_to_fit();
}

std::size_t Listing::FindDos(std::string_view dos) const {
  // With every name its own DOS name, the index of the DOS names is that of
  // the host names.
  if (allPlain_) return FindHost(dos);
  return byDos_.Find(*this, dos);
}

std::size_t Listing::FindHost(std::string_view host) const {
  if (!byHostMade_) {
    byHost_.Reserve(*this, entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) byHost_.Set(*this, i);
    byHostMade_ = true;
  }
  return byHost_.Find(*this, host);
}

bool SameStamp(const Listing& l, const struct stat& st) {
  return l.Dev == st.st_dev && l.Ino == st.st_ino && l.Mtime.tv_sec == st.st_mtim.tv_sec &&
         l.Mtime.tv_nsec == st.st_mtim.tv_nsec;
}

std::shared_ptr<Listing> ReadListing(const std::string& dir, const struct stat& st) {
  auto l = std::make_shared<Listing>();
  l->Dev = st.st_dev;
  l->Ino = st.st_ino;
  l->Mtime = st.st_mtim;
  if (!l->Read(dir)) return nullptr;
  l->SettleDosNames();
  return l;
}

std::unordered_map<std::string, std::shared_ptr<Listing>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<Listing>> cache;
  return cache;
}

// The listing of a host directory; fresh forces a new read.
std::shared_ptr<Listing> GetListing(const std::string& dir, bool fresh) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto& cache = Cache();
  auto it = cache.find(dir);
  if (!fresh && it != cache.end() && SameStamp(*it->second, st)) return it->second;
  // The old listing goes before the new one is read.
  if (it != cache.end()) cache.erase(it);
  auto l = ReadListing(dir, st);
  if (!l) return nullptr;
  if (cache.size() > 64) cache.clear();
  cache[dir] = l;
  return l;
}

bool HostEntryExists(const std::string& dir, const std::string& name) {
  struct stat st;
  return fstatat(AT_FDCWD, JoinHost(dir, name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The host name of the entry that a DOS name means inside a host directory.
std::optional<std::string> LookupHost(const std::string& dir, const std::string& dosName) {
  std::string upper = UpperAscii(dosName);
  // The all-upper spelling always owns its plain name.
  if (IsValidShortName(upper) && HostEntryExists(dir, upper)) return upper;
  for (bool fresh : {false, true}) {
    auto l = GetListing(dir, fresh);
    if (!l) return std::nullopt;
    std::size_t i = l->FindDos(upper);
    if (i != NameIndex::None && HostEntryExists(dir, std::string(l->Host(i)))) return std::string(l->Host(i));
  }
  return std::nullopt;
}

// The DOS name of a host entry inside a host directory.
std::string DosNameOf(const std::string& dir, const std::string& host) {
  std::string upper = UpperAscii(host);
  if (host == upper && IsValidShortName(host)) return host;
  for (bool fresh : {false, true}) {
    if (auto l = GetListing(dir, fresh)) {
      std::size_t i = l->FindHost(host);
      if (i != NameIndex::None) return std::string(l->Dos(i));
    }
  }
  return ShortAlias(host);
}

// ---- DOS paths ------------------------------------------------------------

struct DosPath {
  int Drive = 0;                        // 0 = A
  std::vector<std::string> Components;  // upper case, "." and ".." resolved
};

std::vector<std::string> SplitComponents(std::string_view s) {
  std::vector<std::string> out;
  std::string part;
  for (char ch : s) {
    if (ch == '\\' || ch == '/') {
      if (!part.empty()) out.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.empty()) out.push_back(part);
  return out;
}

// Where an absolute host path lies: the drive whose root holds it most
// closely and its DOS components; none when no drive holds it.
std::optional<DosPath> LocationOf(const std::string& cwd) {
  DriveTable& t = Table();
  DosPath at;
  at.Drive = 'C' - 'A';
  std::size_t best = 0;
  bool found = false;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = t.Drives[static_cast<std::size_t>(i)];
    if (!d.Ready) continue;
    const std::string& r = d.Root;
    bool inside = r == "/"
                      ? true
                      : cwd.compare(0, r.size(), r) == 0 && (cwd.size() == r.size() || cwd[r.size()] == '/');
    std::size_t len = r == "/" ? 1 : r.size();
    if (inside && (!found || len > best)) {
      best = len;
      at.Drive = i;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  const std::string& root = t.Drives[static_cast<std::size_t>(at.Drive)].Root;
  std::string rest = root == "/" ? cwd.substr(1) : cwd.substr(std::min(cwd.size(), root.size() + 1));
  std::string dir = root;
  for (const std::string& host : SplitComponents(rest)) {
    at.Components.push_back(DosNameOf(dir, host));
    dir = JoinHost(dir, host);
  }
  return at;
}

// Where the process's working directory lies (C:\ when no drive holds it).
DosPath CurrentLocation() {
  char buf[4096];
  std::optional<DosPath> at;
  if (getcwd(buf, sizeof buf)) at = LocationOf(buf);
  return at ? *at : DosPath{'C' - 'A', {}};
}

std::vector<std::string> DriveDir(int drive, const DosPath& here) {
  if (drive == here.Drive) return here.Components;
  return Table().Drives[static_cast<std::size_t>(drive)].Dir;
}

bool ParsePath(std::string_view path, DosPath& out) {
  bool hasDrive = path.size() >= 2 && path[1] == ':';
  bool absolute =
      path.size() > (hasDrive ? 2u : 0u) && (path[hasDrive ? 2 : 0] == '\\' || path[hasDrive ? 2 : 0] == '/');
  // Where the process is matters only for a path without a drive or a root.
  DosPath here;
  if (!hasDrive || !absolute) here = CurrentLocation();
  out.Drive = here.Drive;
  if (hasDrive) {
    unsigned char l = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (l < 'A' || l > 'Z') return false;
    out.Drive = l - 'A';
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if (!absolute) parts = DriveDir(out.Drive, here);
  for (const std::string& c : SplitComponents(path)) {
    if (c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(UpperAscii(c));
  }
  out.Components = std::move(parts);
  return true;
}

std::string FormatPath(const DosPath& p) {
  std::string s(1, static_cast<char>('A' + p.Drive));
  s += ":\\";
  for (std::size_t i = 0; i < p.Components.size(); ++i) {
    if (i) s += '\\';
    s += p.Components[i];
  }
  return s;
}

// The host directory of the first `count` components of p.
std::optional<std::string> ResolveDirs(const DosPath& p, std::size_t count) {
  const Drive& d = Table().Drives[static_cast<std::size_t>(p.Drive)];
  if (!d.Ready) return std::nullopt;
  std::string dir = d.Root;
  for (std::size_t i = 0; i < count; ++i) {
    auto host = LookupHost(dir, p.Components[i]);
    if (!host) return std::nullopt;
    dir = JoinHost(dir, *host);
  }
  return dir;
}

// ---- Attributes -----------------------------------------------------------

std::optional<uint32_t> ReadDosAttrib(const char* path) {
  char buf[256];
  ssize_t n = getxattr(path, DosAttribXattr, buf, sizeof buf);
  if (n < 0) return std::nullopt;
  return ParseDosAttrib(std::string_view(buf, static_cast<std::size_t>(n)));
}

struct EntryFacts {
  uint8_t Attr = 0;
  int64_t Size = 0;
  uint32_t Time = 0;
  bool MarksRead = false;  // the hidden and system marks are in Attr
};

// What a stat says of an entry: its type, size, time and read-only bit.
// dirFd: the entry's directory when open (a shorter way than the whole path).
EntryFacts StatFacts(int dirFd, const char* path, const char* name, unsigned char dtype) {
  EntryFacts f;
  struct stat st;
  const char* at = dirFd >= 0 ? name : path;
  int base = dirFd >= 0 ? dirFd : AT_FDCWD;
  bool ok = fstatat(base, at, &st, 0) == 0;
  if (!ok && fstatat(base, at, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    // A dangling link is an ordinary file.
    f.Attr = AttrArchive;
    f.Time = PackDosTime(st.st_mtime);
  } else if (!ok) {
    // Seen in the directory but not reachable (no search right on it).
    f.Attr = dtype == DT_DIR ? AttrDirectory : AttrArchive;
  } else {
    if (S_ISDIR(st.st_mode)) {
      f.Attr = AttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
      f.Attr = AttrArchive;
      f.Size = st.st_size;
    } else {
      f.Attr = AttrSystem;
    }
    if ((st.st_mode & 0222) == 0) f.Attr |= AttrReadOnly;
    f.Time = PackDosTime(st.st_mtime);
  }
  return f;
}

// Adds the hidden and system marks: user.DOSATTRIB's, else a leading dot
// means hidden. "." and ".." carry none.
void ReadMarks(EntryFacts& f, const char* path, const char* name, bool dotEntry) {
  f.MarksRead = true;
  if (dotEntry) return;
  if (auto x = ReadDosAttrib(path)) {
    // Windows, through Samba, keeps a file's read-only, hidden, system and
    // archive marks here; read-only also stands in the mode's write bits.
    constexpr uint8_t KeptAttrs = AttrReadOnly | AttrHidden | AttrSystem | AttrArchive;
    f.Attr = static_cast<uint8_t>((f.Attr & ~AttrArchive) | (*x & KeptAttrs));
  } else if (name[0] == '.') {
    f.Attr |= AttrHidden;
  }
}

EntryFacts FactsOf(int dirFd, const char* path, const char* name, unsigned char dtype, bool dotEntry) {
  EntryFacts f = StatFacts(dirFd, path, name, dtype);
  ReadMarks(f, path, name, dotEntry);
  return f;
}

// DOS matching of an 8.3 pattern: each half padded with blanks, "*" fills
// the rest of its half with "?", and "?" matches any character or the pad.
std::string Expand83(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto half = [](std::string_view s, std::size_t width) {
    std::string out;
    for (char ch : s) {
      if (out.size() == width) break;
      if (ch == '*') {
        out.resize(width, '?');
        break;
      }
      out += ch;
    }
    out.resize(width, ' ');
    return out;
  };
  return half(base, 8) + half(ext, 3);
}

// expanded: the pattern as Expand83 gives it; name is neither "." nor "..".
bool MatchExpanded(const std::string& expanded, const std::string& name) {
  std::string n = Expand83(name);
  for (std::size_t i = 0; i < expanded.size(); ++i)
    if (expanded[i] != '?' && expanded[i] != n[i]) return false;
  return true;
}

bool MatchPattern(const std::string& pattern, const std::string& name) {
  if (name == "." || name == "..") return pattern == "*.*" || pattern == "*" || pattern == name;
  return MatchExpanded(Expand83(pattern), name);
}

std::function<int64_t()>& MemoryProbe() {
  static std::function<int64_t()> probe;
  return probe;
}

}  // namespace

// ---- Searches -------------------------------------------------------------

struct SearchState {
  ~SearchState() {
    if (DirFd >= 0) close(DirFd);
  }
  std::string Dir;
  int DirFd = -1;
  bool Searchable = true;  // entries can be looked at (the search right on Dir)
  bool InCwd = false;      // Dir is the working directory: a bare name reaches an entry
  std::string Pattern;
  std::string Expanded;  // Pattern as Expand83 gives it
  bool MatchesAll = false;
  uint8_t Mask = 0;
  SearchKind Kind = SearchAll;
  std::vector<HostEntry> Dots;       // ".", ".." in a sub-directory, or the one entry asked for
  std::shared_ptr<Listing> Entries;  // the directory's own order
  std::size_t Next = 0;
  // Each entry's facts, taken the first time FindNext needs them (Dots
  // first); made at its first use.
  std::vector<std::optional<EntryFacts>> Facts;
  std::string Path;        // Dir and a slash; an entry's name goes after it
  std::vector<char> Room;  // Path, with room for a name after it (made at its first use)

  std::size_t Total() const { return Dots.size() + (Entries ? Entries->Size() : 0); }
  EntryNames NamesAt(std::size_t i) const {
    if (i < Dots.size()) return {Dots[i].Host, Dots[i].Dos, Dots[i].Type};
    return Entries->Names(i - Dots.size());
  }
  bool IsDot(std::size_t i) const { return i < Dots.size() && (Dots[i].Host == "." || Dots[i].Host == ".."); }
  // Whether the search's pattern takes entry i.
  bool Matches(std::size_t i, const EntryNames& e) const {
    if (IsDot(i)) return MatchPattern(Pattern, std::string(e.Dos));
    return MatchesAll || MatchExpanded(Expanded, std::string(e.Dos));
  }
};

void ReloadDriveTable() {
  Table().Loaded = false;
  Cache().clear();
}

std::string GetCurrentDir() { return FormatPath(CurrentLocation()); }

std::string ExpandPath(std::string_view path) {
  DosPath p;
  if (!ParsePath(path, p)) return UpperAscii(path);
  return FormatPath(p);
}

bool ChangeDir(std::string_view path) {
  DosPath target;
  if (!ParsePath(path, target)) return false;
  auto host = ResolveDirs(target, target.Components.size());
  if (!host) return false;
  struct stat st;
  if (stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DosPath here = CurrentLocation();
  if (chdir(host->c_str()) != 0) return false;
  DriveTable& t = Table();
  t.Drives[static_cast<std::size_t>(here.Drive)].Dir = here.Components;
  t.Drives[static_cast<std::size_t>(target.Drive)].Dir = target.Components;
  return true;
}

namespace {

// The entries a pattern names: a wildcard search reads the directory anew.
bool TakeEntries(SearchState& s, const DosPath& dir, const std::string& host, const std::string& filePart,
                 int& error) {
  bool wild = filePart.find_first_of("*?") != std::string::npos;
  if (!dir.Components.empty()) {
    s.Dots.push_back(HostEntry{".", ".", DT_DIR});
    s.Dots.push_back(HostEntry{"..", "..", DT_DIR});
  }
  if (wild) {
    s.Entries = GetListing(host, true);
    if (!s.Entries) {
      error = errno;
      return false;
    }
  } else if (filePart != "." && filePart != "..") {
    s.Dots.clear();
    if (auto name = LookupHost(host, filePart)) s.Dots.push_back(HostEntry{*name, filePart, DT_UNKNOWN});
  }
  return true;
}

// The directory opened for the facts of its entries.
void OpenEntries(SearchState& s, bool wild, int& error) {
  s.DirFd = open(s.Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  s.Searchable = s.DirFd >= 0 && faccessat(s.DirFd, ".", X_OK, AT_EACCESS) == 0;
  // Names without their sizes, dates and attributes are a listing only in part.
  if (wild && !s.Searchable) error = errno != 0 ? errno : EACCES;
  // The usual case, the listing of the current directory: the calls that
  // take a path then walk one component instead of the whole path.
  struct stat dirSt, cwdSt;
  s.InCwd = s.DirFd >= 0 && fstat(s.DirFd, &dirSt) == 0 && stat(".", &cwdSt) == 0 &&
            dirSt.st_dev == cwdSt.st_dev && dirSt.st_ino == cwdSt.st_ino;
  s.Path = JoinHost(s.Dir, "");
}

// A search of pattern, before its first entry; DosOk or an error code.
int OpenSearch(std::string_view pattern, std::shared_ptr<SearchState>& out, int& error) {
  std::size_t cut = pattern.find_last_of("\\:/");
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  std::string filePart = UpperAscii(cut == std::string_view::npos ? pattern : pattern.substr(cut + 1));
  DosPath dir;
  if (!ParsePath(dirPart, dir)) return DosPathNotFound;
  auto host = ResolveDirs(dir, dir.Components.size());
  if (!host) return DosPathNotFound;
  if (filePart.empty()) return DosFileNotFound;
  auto state = std::make_shared<SearchState>();
  state->Dir = *host;
  state->Pattern = filePart;
  state->Expanded = Expand83(filePart);
  state->MatchesAll = state->Expanded.find_first_not_of('?') == std::string::npos;
  if (!TakeEntries(*state, dir, *host, filePart, error)) return DosPathNotFound;
  OpenEntries(*state, filePart.find_first_of("*?") != std::string::npos, error);
  out = std::move(state);
  return DosOk;
}

// Whether an entry's type as the directory gives it already keeps it out
// of a search, without a call. Directories always have the directory bit;
// files never have it; FIFOs, sockets and devices are system files (when
// the entries can be looked at at all; otherwise they show as plain files).
// Entries without a type, and links, need a stat to tell.
bool KeptOutByType(const SearchState& s, uint8_t mask, SearchKind kind, unsigned char type) {
  bool special = type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK;
  if (type == DT_DIR && !(mask & AttrDirectory)) return true;
  if (special && s.Searchable && !(mask & AttrSystem)) return true;
  bool notDirectory = type == DT_REG || (special && s.Searchable);
  return kind == SearchDirectories && notDirectory;
}

// The facts of entry e of s, stat first and the marks when asked for. path
// holds the directory's path and a slash, with room after them for a name
// (for a directory other than the working one).
void TakeFacts(const SearchState& s, const EntryNames& e, bool dot, bool marks, char* path,
               std::optional<EntryFacts>& f) {
  const char* at = e.Host.data();  // a bare name reaches an entry of the working directory
  if (!s.InCwd) {
    std::memcpy(path + s.Path.size(), e.Host.data(), e.Host.size() + 1);
    at = path;
  }
  if (!f) f = StatFacts(s.DirFd, at, e.Host.data(), e.Type);
  if (marks) ReadMarks(*f, at, e.Host.data(), dot);
}

// Room for the path of an entry: its directory's, a slash and the name.
std::vector<char> PathRoom(const SearchState& s) {
  std::vector<char> room(s.Path.size() + NAME_MAX + 2);
  std::memcpy(room.data(), s.Path.data(), s.Path.size());
  return room;
}

// Entry i's facts, stat first and the marks only when asked for: a search
// that lets hidden and system entries through needs them only for the
// entries it answers.
const EntryFacts& FactsAt(SearchState& s, std::size_t i, const EntryNames& e, bool marks) {
  if (s.Facts.empty()) s.Facts.resize(s.Total());
  std::optional<EntryFacts>& f = s.Facts[i];
  if (!f || (marks && !f->MarksRead)) {
    if (s.Room.empty()) s.Room = PathRoom(s);
    TakeFacts(s, e, s.IsDot(i), marks, s.Room.data(), f);
  }
  return *f;
}

// Whether facts keep an entry out of a search with this mask and kind.
bool KeptOutByFacts(uint8_t attr, uint8_t mask, SearchKind kind) {
  if ((attr & (AttrHidden | AttrSystem | AttrDirectory | AttrVolumeLabel)) & ~mask) return true;
  return kind == SearchDirectories && !(attr & AttrDirectory);
}

}  // namespace

int FindFirst(std::string_view pattern, uint8_t mask, SearchRec& rec, SearchKind kind) {
  rec.State.reset();
  rec.Error = 0;
  std::shared_ptr<SearchState> state;
  if (int r = OpenSearch(pattern, state, rec.Error); r != DosOk) return r;
  rec.State = std::move(state);
  return FindAgain(rec, mask, kind);
}

int FindAgain(SearchRec& rec, uint8_t mask, SearchKind kind) {
  SearchState* s = rec.State.get();
  if (!s) return DosPathNotFound;
  s->Mask = mask;
  s->Kind = kind;
  s->Next = 0;
  int r = FindNext(rec);
  return r == DosNoMoreFiles ? DosFileNotFound : r;
}

int FindNext(SearchRec& rec) {
  SearchState* s = rec.State.get();
  if (!s) return DosNoMoreFiles;
  const std::size_t total = s->Total();
  // Without both bits in the mask, whether an entry passes depends on its marks.
  bool maskNeedsMarks = (s->Mask & (AttrHidden | AttrSystem)) != (AttrHidden | AttrSystem);
  while (s->Next < total) {
    std::size_t i = s->Next++;
    const EntryNames e = s->NamesAt(i);
    if (!s->Matches(i, e) || KeptOutByType(*s, s->Mask, s->Kind, e.Type)) continue;
    const EntryFacts& seen = FactsAt(*s, i, e, maskNeedsMarks);
    if (KeptOutByFacts(seen.Attr, s->Mask, s->Kind)) continue;
    const EntryFacts& f = FactsAt(*s, i, e, true);
    rec.Name = e.Dos;
    rec.HostName = e.Host;
    rec.Attr = f.Attr;
    rec.Size = f.Size;
    rec.Time = f.Time;
    return DosOk;
  }
  return DosNoMoreFiles;
}

// ---- The listing of a directory ---------------------------------------------

namespace {

// Below this many entries a listing takes their facts alone: starting the
// threads would cost more than they save.
constexpr std::size_t ParallelFactsFrom = 512;
constexpr unsigned MostFactThreads = 4;

// Takes the facts (stat and marks) of the entries `which` of s, into `out`
// (one each, in that order), with a few threads where there are many: the
// calls wait on the file system far more than they compute.
void FetchFacts(const SearchState& s, const std::vector<std::size_t>& which,
                std::vector<std::optional<EntryFacts>>& facts) {
  facts.assign(which.size(), std::nullopt);
  std::atomic<std::size_t> next{0};
  constexpr std::size_t Chunk = 64;
  // Each thread's own room for the paths; nothing else is allocated there.
  std::vector<std::vector<char>> paths(MostFactThreads + 1, PathRoom(s));
  auto work = [&](std::size_t t) {
    char* path = paths[t].data();
    for (std::size_t start; (start = next.fetch_add(Chunk)) < which.size();)
      for (std::size_t k = start; k < std::min(start + Chunk, which.size()); ++k)
        TakeFacts(s, s.NamesAt(which[k]), s.IsDot(which[k]), true, path, facts[k]);
  };
  unsigned helpers = 0;
  if (which.size() >= ParallelFactsFrom)
    helpers = std::min(MostFactThreads, std::max(1u, std::thread::hardware_concurrency()) - 1);
  std::vector<std::thread> threads;
  try {
    for (unsigned t = 1; t <= helpers; ++t) threads.emplace_back(work, t);
  } catch (const std::system_error&) {
    // No thread to be had: the facts come one after the other.
  }
  work(0);
  for (std::thread& t : threads) t.join();
}

// One pass over the listing: the entries from `from` on that its mask and
// kind could let through (up to `want` of them), then their facts, then
// those they let through. Answers where the next batch starts.
struct PassState {
  const SearchState& Search;
  ScanPass Pass;
  std::size_t Limit = 0, Listed = 0;
  bool Full = false;
};

bool Candidate(const PassState& p, std::size_t i, const EntryNames& e) {
  if (e.Host == ".") return false;
  if (!p.Search.Matches(i, e) || KeptOutByType(p.Search, p.Pass.Mask, p.Pass.Kind, e.Type)) return false;
  return p.Pass.Unlisted.empty() || !UpperAsciiEquals(e.Host, p.Pass.Unlisted);
}

std::size_t RunBatch(PassState& p, std::size_t from, std::size_t want,
                     const std::function<void(const ListedFacts&)>& add) {
  const SearchState& s = p.Search;
  std::vector<std::size_t> which;
  which.reserve(std::min(want, s.Total() - from));
  std::size_t i = from;
  for (; i < s.Total() && which.size() < want; ++i)
    if (Candidate(p, i, s.NamesAt(i))) which.push_back(i);
  std::vector<std::optional<EntryFacts>> facts;
  FetchFacts(s, which, facts);
  for (std::size_t k = 0; k < which.size(); ++k) {
    const EntryFacts& f = *facts[k];
    if (KeptOutByFacts(f.Attr, p.Pass.Mask, p.Pass.Kind)) continue;
    if (p.Listed == p.Limit) {
      p.Full = true;  // one more than the list can hold
      return s.Total();
    }
    const EntryNames e = s.NamesAt(which[k]);
    add(ListedFacts{e.Dos, e.Host, f.Attr, f.Size, f.Time});
    ++p.Listed;
  }
  return i;
}

}  // namespace

DirectoryListing ListDirectory(std::string_view dosDir, std::span<const ScanPass> passes, std::size_t limit,
                               const std::function<void(const ListedFacts&)>& add) {
  DirectoryListing result;
  std::shared_ptr<SearchState> s;
  std::string pattern(dosDir);
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != ':')) pattern += '\\';
  result.Found = OpenSearch(pattern + "*.*", s, result.Error);
  if (result.Found != DosOk) return result;
  PassState p{*s, {}, limit, 0, false};
  for (const ScanPass& pass : passes) {
    p.Pass = pass;
    // The entries still to list are looked at together; one more after them
    // tells whether the list is full.
    for (std::size_t from = 0; from < s->Total() && !p.Full;)
      from = RunBatch(p, from, p.Listed < limit ? limit - p.Listed : 1, add);
    if (p.Full) break;
  }
  result.Full = p.Full;
  return result;
}

// ---- Host locations -------------------------------------------------------

std::optional<HostLocation> LocateHost(std::string_view dosPath) {
  DosPath p;
  if (!ParsePath(dosPath, p) || p.Components.empty()) return std::nullopt;
  auto dir = ResolveDirs(p, p.Components.size() - 1);
  if (!dir) return std::nullopt;
  HostLocation loc;
  loc.Dir = *dir;
  const std::string& leaf = p.Components.back();
  if (auto host = LookupHost(*dir, leaf)) {
    loc.Name = *host;
    loc.Exists = true;
  } else {
    // Other Linux file managers look for the lower-case spelling.
    loc.Name = leaf == "DESCRIPT.ION" ? std::string("descript.ion") : leaf;
  }
  return loc;
}

std::string ShownPath(std::string_view dosPath) {
  DosPath p;
  if (!ParsePath(dosPath, p)) return std::string(dosPath);
  const Drive& d = Table().Drives[static_cast<std::size_t>(p.Drive)];
  std::string shown = FormatPath(DosPath{p.Drive, {}});
  std::optional<std::string> dir;
  if (d.Ready) dir = d.Root;
  for (std::size_t i = 0; i < p.Components.size(); ++i) {
    const std::string& dos = p.Components[i];
    if (i) shown += '\\';
    std::optional<std::string> host = dir ? LookupHost(*dir, dos) : std::nullopt;
    shown += host && !KnownByDosName(*host, dos) ? *host : dos;
    dir = host ? std::optional(JoinHost(*dir, *host)) : std::nullopt;
  }
  return shown;
}

std::optional<std::string> HostDirectory(std::string_view dosDir) {
  DosPath p;
  if (!ParsePath(dosDir, p)) return std::nullopt;
  return ResolveDirs(p, p.Components.size());
}

std::optional<std::string> DosPathOfHost(const std::string& hostDir) {
  std::optional<DosPath> at = LocationOf(hostDir);
  if (!at) return std::nullopt;
  // Two host names that one DOS name cannot tell apart would lead elsewhere.
  std::optional<std::string> back = ResolveDirs(*at, at->Components.size());
  if (!back || *back != hostDir) return std::nullopt;
  return FormatPath(*at);
}

std::vector<std::string> FindCaseTwins(std::string_view dosPath) {
  std::vector<std::string> out;
  DosPath p;
  if (!ParsePath(dosPath, p) || p.Components.empty()) return out;
  const std::string& leaf = p.Components.back();
  if (!IsValidShortName(leaf)) return out;
  auto dir = ResolveDirs(p, p.Components.size() - 1);
  if (!dir) return out;
  auto l = GetListing(*dir, false);
  if (!l) return out;
  for (std::size_t i = 0; i < l->Size(); ++i)
    if (UpperAsciiEquals(l->Host(i), leaf)) out.emplace_back(l->Host(i));
  return out;
}

void ForgetDirectory(const std::string& hostDir) { Cache().erase(hostDir); }

std::optional<uint8_t> GetFileAttr(std::string_view name) {
  auto loc = LocateHost(name);
  if (!loc || !loc->Exists) return std::nullopt;
  return FactsOf(-1, JoinHost(loc->Dir, loc->Name).c_str(), loc->Name.c_str(), DT_UNKNOWN, false).Attr;
}

bool SetFileAttr(std::string_view name, uint8_t attr) {
  auto loc = LocateHost(name);
  if (!loc || !loc->Exists) return false;
  std::string path = JoinHost(loc->Dir, loc->Name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = mode;
  if (attr & AttrReadOnly) {
    wanted = mode & ~mode_t(0222);
  } else if ((mode & 0222) == 0) {
    wanted = mode | 0200;
  }
  // Only root may set user extended attributes on a file without write
  // permission, so the marks go on while the owner may write and the mode
  // wanted comes last.
  const mode_t writing = mode | 0200;
  if (writing != mode && chmod(path.c_str(), writing) != 0) return false;
  uint32_t stored = attr & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive);
  if (S_ISDIR(st.st_mode)) stored |= AttrDirectory;
  char old[256];
  ssize_t n = getxattr(path.c_str(), DosAttribXattr, old, sizeof old);
  std::string value = ComposeDosAttrib(
      n > 0 ? std::string_view(old, static_cast<std::size_t>(n)) : std::string_view(), stored);
  // Without user extended attributes only read-only can be kept. (ENOTSUP and
  // EOPNOTSUPP are one number on Linux; the manual pages name both.)
  const bool kept = setxattr(path.c_str(), DosAttribXattr, value.data(), value.size(), 0) == 0 ||
                    errno == ENOTSUP || errno == EOPNOTSUPP;  // NOLINT(misc-redundant-expression)
  if (wanted != writing && chmod(path.c_str(), wanted) != 0) return false;
  return kept;
}

namespace {

// What keeps newHost from naming an entry in a directory; 0 when nothing does.
int RefusedHostName(std::string_view newHost) {
  if (newHost.empty()) return ReasonNameEmpty;
  if (newHost == "." || newHost == ".." || IsSaveTempName(newHost)) return ReasonNameNotAllowed;
  if (newHost.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return ReasonNameHasSeparator;
  if (newHost.size() > NAME_MAX) return ENAMETOOLONG;
  if (UpperAsciiEquals(newHost, "DESCRIPT.ION")) return ReasonDescriptionFileName;
  return 0;
}

// True when an entry of dir other than self has newHost as its name, with
// any case of a to z, or as its DOS name.
bool NameTaken(const std::string& dir, const std::string& self, const std::string& newHost) {
  const std::string upper = UpperAscii(newHost);
  if (IsValidShortName(upper))
    if (auto other = LookupHost(dir, upper); other && *other != self) return true;
  auto l = GetListing(dir, true);
  if (!l) return false;
  for (std::size_t i = 0; i < l->Size(); ++i)
    if (l->Host(i) != self && UpperAsciiEquals(l->Host(i), upper)) return true;
  return false;
}

// Renames from to to without replacing anything; an errno value, 0 when done.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that refuses the flag: a new link fails when the name is
  // taken, and only then does the old name go. A directory cannot be linked,
  // and a plain rename could replace an empty directory of the new name, so
  // it is refused there.
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EXDEV;
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) == 0) return 0;
  const int error = errno;
  unlink(to.c_str());  // the file keeps its old name alone, as before
  return error;
}

}  // namespace

FileResult RenameHost(std::string_view oldName, std::string_view newHostName, std::string* dosName) {
  if (int refused = RefusedHostName(newHostName)) return {refused};
  auto loc = LocateHost(oldName);
  if (!loc || !loc->Exists) return {ENOENT};
  const std::string newHost(newHostName);
  if (NameTaken(loc->Dir, loc->Name, newHost)) return {EEXIST};
  if (newHost != loc->Name) {
    ForgetDirectory(loc->Dir);
    if (int error = RenameWithoutReplacing(JoinHost(loc->Dir, loc->Name), JoinHost(loc->Dir, newHost)))
      return {error};
    ForgetDirectory(loc->Dir);
  }
  if (dosName) *dosName = DosNameOf(loc->Dir, newHost);
  return {};
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
  return IsValidShortName(newName) && RenameHost(oldName, newName).Ok();
}

FileResult EraseFile(std::string_view name) {
  auto loc = LocateHost(name);
  if (!loc || !loc->Exists) return {ENOENT};
  // The entry is removed through its directory by its host name alone: a
  // link goes, never what it points to. It is refused as the user sees it: a
  // link to a directory or to a read-only file shows as one.
  int dirFd = open(loc->Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {errno};
  struct stat st;
  int error = 0;
  if (fstatat(dirFd, loc->Name.c_str(), &st, 0) == 0) {
    // Read-only as Windows sets it through Samba counts as the mode's does.
    auto stored = ReadDosAttrib(JoinHost(loc->Dir, loc->Name).c_str());
    if (S_ISDIR(st.st_mode))
      error = EISDIR;
    else if ((st.st_mode & 0222) == 0 || (stored && (*stored & AttrReadOnly)))
      error = ReasonReadOnlyFile;
  } else if (fstatat(dirFd, loc->Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {  // not even a dangling link
    error = errno;
  }
  if (error == 0) {
    ForgetDirectory(loc->Dir);
    if (unlinkat(dirFd, loc->Name.c_str(), 0) != 0) error = errno;
  }
  close(dirFd);
  return {error};
}

// ---- Memory and time ------------------------------------------------------

int64_t FreeMemory() {
  if (MemoryProbe()) return MemoryProbe()();
  int64_t free = INT64_MAX;
  struct sysinfo si;
  if (sysinfo(&si) == 0)
    free = static_cast<int64_t>((static_cast<uint64_t>(si.freeram) + si.bufferram) * si.mem_unit);
  struct rlimit rl;
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      unsigned long pages = 0;
      if (std::fscanf(f, "%lu", &pages) == 1) {
        int64_t used = static_cast<int64_t>(pages) * sysconf(_SC_PAGESIZE);
        free = std::min<int64_t>(free, static_cast<int64_t>(rl.rlim_cur) - used);
      }
      std::fclose(f);
    }
  }
  return free;
}

void SetFreeMemoryProbe(std::function<int64_t()> probe) { MemoryProbe() = std::move(probe); }

uint32_t PackDosTime(std::time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1 January 1980, 00:00:00
  if (year > 2107) {
    return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  }
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

}  // namespace telvo
