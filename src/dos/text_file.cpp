#include "dos/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "dos/dos_attrib.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "errors/run_time_error.h"

namespace telvo {
namespace {

constexpr std::size_t ReadChunk = 65536;
constexpr char EndOfFile = 0x1A;
constexpr char TempPrefix[] = ".telvo-save-";

// The temporary file being written, where a signal handler can reach it
// without allocating: set with every signal blocked, so that no handler ever
// sees a name half written.
char pendingTemp[4096];
volatile sig_atomic_t hasPendingTemp = 0;

// mkostemp, with the name it made published for RemovePendingSaveFile before
// any signal can arrive.
int CreatePendingTemp(std::string& name) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  int fd = name.size() < sizeof pendingTemp ? mkostemp(name.data(), O_CLOEXEC) : -1;
  if (fd >= 0) {
    std::memcpy(pendingTemp, name.c_str(), name.size() + 1);
    hasPendingTemp = 1;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return fd;
}

constexpr std::size_t TempRandom = 6;  // mkostemp's XXXXXX

// This machine's name as temporary names carry it: a process id says nothing
// about the processes of another machine that shares the directory. Only
// letters, digits, '.' and '_' stay (a '-' would blur the name's parts).
const std::string& MachineTag() {
  static const std::string tag = [] {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') std::strcpy(name, "localhost");
    std::string t;
    for (const char* c = name; *c && t.size() < 64; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                         *c == '.' || *c == '_';
      t += plain ? *c : '_';
    }
    return t;
  }();
  return tag;
}

// The process id in a temporary name of exactly the form this machine's
// saves give ("<prefix><tag>-<pid>-XXXXXX"), 0 for any other name.
pid_t WriterOnThisMachine(std::string_view name) {
  if (!IsSaveTempName(name)) return 0;
  std::string_view rest = name.substr(sizeof TempPrefix - 1);
  const std::string& tag = MachineTag();
  if (rest.size() <= tag.size() + 1 || rest.compare(0, tag.size(), tag) != 0 || rest[tag.size()] != '-')
    return 0;
  rest.remove_prefix(tag.size() + 1);
  if (rest.size() < TempRandom + 2 || rest[rest.size() - TempRandom - 1] != '-') return 0;
  for (char c : rest.substr(rest.size() - TempRandom))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
  std::string_view digits = rest.substr(0, rest.size() - TempRandom - 1);
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

// Whether the writer of a temporary name no longer runs. One that runs under
// another user (kill answers EPERM) still runs.
bool WriterIsGone(pid_t pid) { return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

std::string HostPath(const HostLocation& loc) { return JoinHost(loc.Dir, loc.Name); }

// Whether the user's own rights allow replacing the file at path in the
// host directory dir (links followed): a file of their own always (its
// read-only mark is theirs to lift), another user's only where its mode lets
// them write it. A directory anyone may write in is no leave to replace the
// files of others in it; in a sticky one the name itself (a link, or the
// file) must be theirs or the directory's owner's to remove, as the system
// rules for a rename or an unlink there. A link is never followed: what it
// points to is not replaced. False sets errno.
bool MayReplace(const std::string& dir, const std::string& path) {
  struct stat st, ds;
  if (lstat(path.c_str(), &st) != 0) return true;  // no name: nothing to replace
  if (geteuid() != 0 && stat(dir.c_str(), &ds) == 0 && (ds.st_mode & S_ISVTX) && st.st_uid != geteuid() &&
      ds.st_uid != geteuid()) {
    errno = EPERM;
    return false;
  }
  if (!S_ISREG(st.st_mode)) return true;  // a link: only the name goes
  if (st.st_uid == geteuid()) return true;
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0) return true;
  errno = EACCES;
  return false;
}

// Every extended attribute of the open file fd: user ones, the ACL
// (system.posix_acl_access) and whatever else the system keeps.
bool ReadXattrs(int fd, std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  std::string names;
  for (;;) {
    ssize_t n = flistxattr(fd, nullptr, 0);
    if (n < 0) return errno == ENOTSUP || errno == EOPNOTSUPP;
    names.resize(static_cast<std::size_t>(n));
    n = flistxattr(fd, names.data(), names.size());
    if (n >= 0) {
      names.resize(static_cast<std::size_t>(n));
      break;
    }
    if (errno != ERANGE) return false;  // grown meanwhile: ask again
  }
  for (std::size_t at = 0; at < names.size();) {
    std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (name.empty()) continue;
    std::string value;
    for (;;) {
      ssize_t n = fgetxattr(fd, name.c_str(), nullptr, 0);
      if (n < 0) break;  // gone meanwhile
      value.resize(static_cast<std::size_t>(n));
      n = fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (n >= 0) {
        value.resize(static_cast<std::size_t>(n));
        out.emplace_back(std::move(name), std::move(value));
        break;
      }
      if (errno != ERANGE) return false;
    }
  }
  return true;
}

// Attributes that the system or its security modules set for each file, and
// that an ordinary user may not set: the new file has its own.
bool IsSystemOwnedXattr(const std::string& name) {
  return name.rfind("security.", 0) == 0 || name.rfind("trusted.", 0) == 0;
}

}  // namespace

TextFile::~TextFile() { Abandon(); }

bool TextFile::Succeeded(bool done) {
  if (!done && error_ == 0) error_ = errno;
  return done;
}

void TextFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (writing_ && !temp_.empty()) unlink(temp_.c_str());
  if (pending_) hasPendingTemp = 0;
  pending_ = false;
  writing_ = false;
  temp_.clear();
}

namespace {

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.Exists = true;
  s.Device = st.st_dev;
  s.Inode = st.st_ino;
  s.Size = st.st_size;
  s.ModifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  s.ChangedNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

// Opens the regular file at path for reading, never through a link and
// never anything else: a look at the name first (a link not followed), the
// open (O_NOFOLLOW, and O_NONBLOCK so that even a FIFO swapped in meanwhile
// cannot make it wait), then a look at what was opened, which must be the
// regular file looked at. A name that changes between the looks is looked
// at again, a few times. ImageRead with fd and st set, or why not (errno
// set for ImageUnreadable).
TextImageResult OpenRegular(const std::string& path, int& fd, struct stat& st) {
  fd = -1;
  for (int look = 0; look < 3; ++look) {
    struct stat seen;
    if (fstatat(AT_FDCWD, path.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT || errno == ENOTDIR ? ImageAbsent : ImageUnreadable;
    if (S_ISLNK(seen.st_mode)) return ImageLink;
    if (!S_ISREG(seen.st_mode)) return ImageNotRegular;
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno != ELOOP && errno != ENOENT) return ImageUnreadable;
    if (fd < 0) continue;  // a link or nothing now: the next look says which
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino)
      return ImageRead;
    close(fd);
    fd = -1;
  }
  errno = EAGAIN;
  return ImageUnreadable;
}

}  // namespace

FileStamp StampOfText(const TextFile& f) {
  struct stat st;
  if (f.fd_ < 0 || fstat(f.fd_, &st) != 0) return FileStamp{};
  return StampOf(st);
}

FileStamp TargetStamp(const TextFile& f) { return f.targetStamp_; }

FileStamp StampOfHostFile(const std::string& hostPath) {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileStamp{};
  return StampOf(st);
}

bool HostPathExists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

bool IsOthersInStickyDirectory(const std::string& hostDir, uid_t owner) {
  struct stat ds;
  return owner != geteuid() && stat(hostDir.c_str(), &ds) == 0 && (ds.st_mode & S_ISVTX);
}

void CheckBeforeReplace(TextFile& f, std::function<bool()> check) {
  f.checkBeforeReplace_ = std::move(check);
}

bool IsSaveTempName(std::string_view hostName) { return hostName.rfind(TempPrefix, 0) == 0; }

std::string SaveTempStem(pid_t pid) { return TempPrefix + MachineTag() + "-" + std::to_string(pid) + "-"; }

void RemoveOrphanedSaveFile(int dirFd, const char* name) {
  if (!WriterIsGone(WriterOnThisMachine(name))) return;
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
    return;
  unlinkat(dirFd, name, 0);
}

void RemovePendingSaveFile() {
  if (hasPendingTemp) unlink(pendingTemp);
}

bool TextFile::Fill() {
  if (pos_ < buf_.size()) return true;
  if (fd_ < 0 || eof_) return false;
  buf_.resize(ReadChunk);
  pos_ = 0;
  for (;;) {
    ssize_t n = read(fd_, buf_.data(), ReadChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RunError(ErrorDiskRead);
    buf_.resize(static_cast<std::size_t>(n));
    if (n == 0) eof_ = true;
    return n > 0;
  }
}

bool OpenTextForReading(TextFile& f, std::string_view name) {
  f.Abandon();
  auto loc = LocateHost(name);
  return loc && loc->Exists && OpenTextForReading(f, *loc);
}

bool OpenTextForReading(TextFile& f, const HostLocation& loc) {
  f.Abandon();
  int fd;
  struct stat st;
  if (OpenRegular(HostPath(loc), fd, st) != ImageRead) return false;
  f.fd_ = fd;
  f.mode_ = st.st_mode & 07777;
  f.eof_ = false;
  f.atMark_ = false;
  f.buf_.clear();
  f.pos_ = 0;
  return true;
}

bool MayRemoveTextFile(const HostLocation& loc) {
  std::string path = HostPath(loc);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {  // in the way, and not ours
    errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  return MayReplace(loc.Dir, path);
}

bool RemoveTextFile(const HostLocation& loc) {
  if (!MayRemoveTextFile(loc)) return false;
  ForgetDirectory(loc.Dir);
  std::string path = HostPath(loc);
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

namespace {

// The facts of the file as it was opened.
void TakeFacts(const struct stat& st, TextImage& out) {
  out.Mode = st.st_mode & 07777;
  out.Owner = st.st_uid;
  out.Group = st.st_gid;
  out.Stamp = StampOf(st);
}

// Reads the open file into bytes, never more than limit of them. The size
// the file claims only says where to stop at once: a file that claims less
// may still hold more, and the bytes read are what counts.
TextImageResult ReadBytesUpTo(int fd, off_t claimed, std::size_t limit, std::string& bytes) {
  if (claimed > static_cast<off_t>(limit)) return ImageTooLarge;
  bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(claimed), limit) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > limit) return ImageTooLarge;
      bytes.resize(std::min(got * 2, limit + 1));
    }
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ImageReadError;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return ImageRead;
}

}  // namespace

TextImageResult ReadTextImage(const HostLocation& loc, std::size_t limit, TextImage& out) {
  out = TextImage{};
  int fd;
  struct stat st;
  if (const TextImageResult opened = OpenRegular(HostPath(loc), fd, st); opened != ImageRead) return opened;
  TakeFacts(st, out);
  std::string bytes;
  const TextImageResult result = ReadBytesUpTo(fd, st.st_size, limit, bytes);
  const int why = errno;
  close(fd);
  if (result != ImageRead) {
    errno = why;
    return result;
  }
  out.TextSize = std::min(bytes.find(EndOfFile), bytes.size());
  out.Bytes = std::make_shared<const std::string>(std::move(bytes));
  return ImageRead;
}

std::size_t TextLines::Find(char c, std::size_t& at) const {
  if (at == std::string_view::npos || at < pos_) {
    const void* found = std::memchr(text_.data() + pos_, c, text_.size() - pos_);
    at = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : text_.size();
  }
  return at;
}

bool TextLines::Next(TextLineSpan& line) {
  if (pos_ >= text_.size()) return false;
  const std::size_t lf = Find('\n', lf_);
  const std::size_t stop = std::min(lf, Find('\r', cr_));
  line.Start = static_cast<uint32_t>(pos_);
  line.Size = static_cast<uint32_t>(stop - pos_);
  line.EndSize = 0;
  if (stop < text_.size())
    line.EndSize = text_[stop] == '\r' && stop + 1 < text_.size() && text_[stop + 1] == '\n' ? 2 : 1;
  pos_ = stop + line.EndSize;
  return true;
}

bool EndOfText(TextFile& f) {
  if (f.atMark_) return true;
  if (!f.Fill()) return true;
  if (f.buf_[f.pos_] == EndOfFile) {
    f.atMark_ = true;
    return true;
  }
  return false;
}

std::string ReadRawLine(TextFile& f) {
  std::string line;
  while (!EndOfText(f)) {
    // The line's bytes in the buffer at once, up to its end or a 0x1A.
    const char* at = f.buf_.data() + f.pos_;
    const char* end = f.buf_.data() + f.buf_.size();
    const char* stop = at;
    while (stop != end && *stop != '\r' && *stop != '\n' && *stop != EndOfFile) ++stop;
    line.append(at, stop);
    f.pos_ = static_cast<std::size_t>(stop - f.buf_.data());
    if (stop == end || *stop == EndOfFile) continue;
    char c = f.buf_[f.pos_++];
    if (c == '\r' && f.Fill() && f.buf_[f.pos_] == '\n') ++f.pos_;
    break;
  }
  return line;
}

Text ReadLine(TextFile& f) { return Text(ReadRawLine(f)); }

bool CreateTextForWriting(TextFile& f, std::string_view name) {
  f.Abandon();
  auto loc = LocateHost(name);
  return loc && CreateTextForWriting(f, *loc);
}

void TextFile::StartWriting(const HostLocation& loc) {
  failed_ = false;
  error_ = 0;
  attrOnClose_.reset();
  checkBeforeReplace_ = nullptr;
  groupOtherLimit_ = 0077;
  ownerShared_ = true;
  dir_ = loc.Dir;
  target_ = HostPath(loc);
  hadTarget_ = false;
  targetStamp_ = FileStamp{};
  dosAttrib_.clear();
  xattrs_.clear();
  buf_.clear();
}

// The mode, owner, group and extended attributes of the file the new one
// replaces, from the file as opened here: never through a link. Only a
// regular file is replaced; a link, a directory, a FIFO or a device stays.
bool TextFile::TakeTargetFacts(const HostLocation& loc) {
  int fd;
  struct stat st;
  switch (OpenRegular(target_, fd, st)) {
    case ImageAbsent:
      return true;
    case ImageRead:
      break;
    case ImageLink:
      errno = ELOOP;
      return false;
    case ImageNotRegular:
      errno = EEXIST;
      return false;
    default:
      return false;
  }
  hadTarget_ = true;
  targetStamp_ = StampOf(st);
  mode_ = st.st_mode & 07777;
  uid_ = st.st_uid;
  gid_ = st.st_gid;
  const bool read = ReadXattrs(fd, xattrs_);
  close(fd);
  for (const auto& [key, value] : xattrs_)
    if (key == DosAttribXattr) dosAttrib_ = value;
  return read && MayRemoveTextFile(loc);
}

bool CreateTextForWriting(TextFile& f, const HostLocation& loc) {
  f.Abandon();
  f.StartWriting(loc);
  if (!f.TakeTargetFacts(loc)) return f.Succeeded(false);
  if (!f.hadTarget_) {
    mode_t mask = umask(0);
    umask(mask);
    f.mode_ = 0666 & ~mask;
  }
  std::string temp = JoinHost(f.dir_, SaveTempStem(getpid()) + std::string(TempRandom, 'X'));
  int fd = CreatePendingTemp(temp);
  if (fd < 0) return f.Succeeded(false);
  f.fd_ = fd;
  f.temp_ = temp;
  f.pending_ = true;
  f.writing_ = true;
  return true;
}

void TextFile::Put(std::string_view bytes) {
  std::size_t done = 0;
  while (!failed_ && done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      error_ = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
}

void TextFile::Flush() {
  Put(buf_);
  buf_.clear();
}

void WriteText(TextFile& f, std::string_view text) {
  if (!f.writing_) return;
  // A piece as long as the buffer goes to the file as it is, in one write.
  if (text.size() >= ReadChunk) {
    f.Flush();
    f.Put(text);
    return;
  }
  f.buf_.append(text);
  if (f.buf_.size() >= ReadChunk) f.Flush();
}

void WriteLineEnd(TextFile& f) { WriteText(f, "\r\n"); }

void SetAttrOnClose(TextFile& f, uint8_t attr) { f.attrOnClose_ = attr; }

void LimitModeOnClose(TextFile& f, mode_t mode) { f.groupOtherLimit_ &= mode & 0077; }

void ShareOwnerOnClose(TextFile& f, uid_t owner, gid_t group) {
  if (!f.hadTarget_ || owner != f.uid_ || group != f.gid_) f.ownerShared_ = false;
}

int TextError(const TextFile& f) { return f.error_; }

void TextFile::MarkAttributes() {
  if (!attrOnClose_) return;
  if (*attrOnClose_ & AttrReadOnly) {
    mode_ &= ~mode_t(0222);
  } else if ((mode_ & 0222) == 0) {
    mode_ |= 0200;
  }
  dosAttrib_ =
      ComposeDosAttrib(dosAttrib_, *attrOnClose_ & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive));
}

// The old file's extended attributes go on while the new file is still
// writable by its owner; the ACL last, since it sets the mode's bits too.
// Lines of another owner's file merged in make the file the saving user's:
// then no ACL of the old file gives them to anyone.
bool TextFile::CarryAttributes() {
  if (!dosAttrib_.empty()) {
    // Where the new file cannot keep it, it loses only the marks.
    fsetxattr(fd_, DosAttribXattr, dosAttrib_.data(), dosAttrib_.size(), 0);
  }
  for (bool acl : {false, true}) {
    if (acl && !ownerShared_) break;
    for (const auto& [key, value] : xattrs_) {
      if (key == DosAttribXattr || (key.rfind("system.posix_acl_", 0) == 0) != acl) continue;
      if (!Succeeded(fsetxattr(fd_, key.c_str(), value.data(), value.size(), 0) == 0 ||
                     IsSystemOwnedXattr(key)))
        return false;
    }
  }
  return true;
}

// The mode, which came from the same file as the ACL and so agrees with it;
// then the owner and group where they are kept.
bool TextFile::SetModeAndOwner() {
  mode_ &= ~(mode_t(0077) & ~groupOtherLimit_);
  if (!Succeeded(fchmod(fd_, mode_) == 0)) return false;
  if (!hadTarget_ || !ownerShared_ || (uid_ == geteuid() && gid_ == getegid())) return true;
  // Keeping the owner needs the right to give files away, keeping the group
  // membership of it; without them the file is the user's own, which is no
  // reason to fail the save. A change of owner clears set-id bits: the mode
  // goes on once more.
  if (fchown(fd_, uid_, gid_) == 0 || fchown(fd_, static_cast<uid_t>(-1), gid_) == 0)
    return Succeeded(fchmod(fd_, mode_) == 0);
  return true;
}

// The new file on the disk and closed (closed in any case); ok: so far so good.
bool TextFile::FinishData(bool ok) {
  ok = ok && Succeeded(fsync(fd_) == 0);
  int fd = fd_;
  fd_ = -1;
  return Succeeded(close(fd) == 0) && ok;
}

// The last look at the old file, then the new one takes its name.
bool TextFile::TakeName() {
  return (!checkBeforeReplace_ || checkBeforeReplace_()) &&
         Succeeded(rename(temp_.c_str(), target_.c_str()) == 0);
}

// Renamed: no temporary file is left to remove; the directory's new entry
// goes to the disk.
bool TextFile::SyncDirectory() {
  temp_.clear();
  writing_ = false;
  if (pending_) hasPendingTemp = 0;
  pending_ = false;
  int dfd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dfd >= 0 && fsync(dfd) == 0;
  if (!synced) error_ = errno;
  if (dfd >= 0) close(dfd);
  return synced;
}

bool CloseText(TextFile& f) {
  if (!f.writing_) {
    f.Abandon();
    return true;
  }
  f.Flush();
  f.MarkAttributes();
  bool ok = !f.failed_ && f.CarryAttributes() && f.SetModeAndOwner();
  ok = f.FinishData(ok) && f.TakeName();
  ForgetDirectory(f.dir_);
  if (!ok) {
    f.Abandon();
    return false;
  }
  return f.SyncDirectory();
}

}  // namespace telvo
