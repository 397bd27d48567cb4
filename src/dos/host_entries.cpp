#include "dos/host_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dos/text_file.h"

namespace telvo {
namespace {

// A descriptor closed however the work ends.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Ok() const { return fd_ >= 0; }
  // Closes now, answering the errno of a failed close (0 when done).
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

int OpenDirAt(int at, const std::string& name) {
  return openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int OpenDir(const std::string& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// The names in an open directory, without "." and "..": an errno, 0 when read.
int ListNames(int dirFd, std::vector<std::string>& names) {
  const int fd = dup(dirFd);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    const int error = errno;
    if (fd >= 0) close(fd);
    return error;
  }
  rewinddir(d);
  errno = 0;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  const int error = errno;
  closedir(d);
  return error;
}

// ---- Removing

int RemoveAt(int dirFd, const std::string& name, bool recursive, bool unlock);

// Everything inside the directory name; the first failure is answered, but
// the rest is still tried, as rm -r does.
int RemoveContents(int dirFd, const std::string& name, bool unlock) {
  if (unlock) fchmodat(dirFd, name.c_str(), 0700, 0);
  Fd sub(OpenDirAt(dirFd, name));
  if (!sub.Ok()) return errno;
  std::vector<std::string> names;
  int first = ListNames(sub.Get(), names);
  for (const std::string& n : names)
    if (int error = RemoveAt(sub.Get(), n, true, unlock); error && !first) first = error;
  return first;
}

int RemoveAt(int dirFd, const std::string& name, bool recursive, bool unlock) {
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return unlinkat(dirFd, name.c_str(), 0) == 0 ? 0 : errno;
  if (!recursive) return EISDIR;
  if (int error = RemoveContents(dirFd, name, unlock)) return error;
  return unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

// ---- Copying

// The extended attributes of one open file given to another (the DOS
// attributes and ACLs among them). A file system that keeps none, or one
// the user may not set, is no failure: the copy is the file's data.
void CopyXattrs(int from, int to) {
  const ssize_t size = flistxattr(from, nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = flistxattr(from, names.data(), names.size());
  if (got <= 0) return;
  names.resize(static_cast<std::size_t>(got));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t n = fgetxattr(from, name, nullptr, 0);
    if (n < 0) continue;
    std::string value(static_cast<std::size_t>(n), '\0');
    const ssize_t m = fgetxattr(from, name, value.data(), value.size());
    if (m >= 0) (void)fsetxattr(to, name, value.data(), static_cast<std::size_t>(m), 0);
  }
}

// Mode, extended attributes and (for a move) owner and times, on an open
// copy. The mode comes after the owner, whose change clears set-id bits.
void CopyMetadata(int from, int to, const struct stat& st, const CopyOptions& options) {
  CopyXattrs(from, to);
  if (options.KeepAll) (void)fchown(to, st.st_uid, st.st_gid);
  (void)fchmod(to, st.st_mode & 07777);
  if (options.KeepAll) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    (void)futimens(to, times);
  }
}

int CopyBytes(int in, int out) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

int CopyFileAt(int fromDir, const std::string& name, int toDir, const std::string& toName,
               const struct stat& st, const CopyOptions& options) {
  Fd in(openat(fromDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.Ok()) return errno;
  Fd out(openat(toDir, toName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.Ok()) return errno;
  int error = CopyBytes(in.Get(), out.Get());
  if (!error) CopyMetadata(in.Get(), out.Get(), st, options);
  // On the disk before the source may go.
  if (!error && fsync(out.Get()) != 0) error = errno;
  if (const int closed = out.Close(); !error) error = closed;
  return error;
}

int CopyLinkAt(int fromDir, const std::string& name, int toDir, const std::string& toName,
               const struct stat& st, const CopyOptions& options) {
  std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
  const ssize_t n = readlinkat(fromDir, name.c_str(), target.data(), target.size());
  if (n < 0) return errno;
  target.resize(static_cast<std::size_t>(n));
  if (symlinkat(target.c_str(), toDir, toName.c_str()) != 0) return errno;
  if (options.KeepAll) {
    (void)fchownat(toDir, toName.c_str(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    (void)utimensat(toDir, toName.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  return 0;
}

int CopyAt(int fromDir, const std::string& name, int toDir, const std::string& toName,
           const CopyOptions& options);

// A directory's copy is closed to others while it is filled; its own mode
// and times come last, since every entry made in it changes its time.
int CopyDirAt(int fromDir, const std::string& name, int toDir, const std::string& toName,
              const struct stat& st, const CopyOptions& options) {
  if (!options.Recursive) return EISDIR;
  Fd from(OpenDirAt(fromDir, name));
  if (!from.Ok()) return errno;
  if (mkdirat(toDir, toName.c_str(), 0700) != 0) return errno;
  Fd to(OpenDirAt(toDir, toName));
  if (!to.Ok()) return errno;
  std::vector<std::string> names;
  if (int error = ListNames(from.Get(), names)) return error;
  for (const std::string& n : names)
    if (int error = CopyAt(from.Get(), n, to.Get(), n, options)) return error;
  CopyMetadata(from.Get(), to.Get(), st, options);
  return fsync(to.Get()) == 0 ? 0 : errno;
}

int CopyAt(int fromDir, const std::string& name, int toDir, const std::string& toName,
           const CopyOptions& options) {
  struct stat st;
  if (fstatat(fromDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISREG(st.st_mode)) return CopyFileAt(fromDir, name, toDir, toName, st, options);
  if (S_ISLNK(st.st_mode)) return CopyLinkAt(fromDir, name, toDir, toName, st, options);
  if (S_ISDIR(st.st_mode)) return CopyDirAt(fromDir, name, toDir, toName, st, options);
  if (S_ISFIFO(st.st_mode)) return mkfifoat(toDir, toName.c_str(), st.st_mode & 07777) == 0 ? 0 : errno;
  return EOPNOTSUPP;  // a device or a socket is no file a copy can make
}

// A save's temporary name, with mkostemp's six random characters.
std::string TempName() {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::string name = SaveTempStem(getpid());
  for (int i = 0; i < 6; ++i) name += Alphabet[random() % (sizeof Alphabet - 1)];
  return name;
}

// Renames temp to name in the same directory, replacing only when asked.
int PutInPlace(int dirFd, const std::string& temp, const std::string& name, bool replace) {
  if (replace) return renameat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0 ? 0 : errno;
  if (renameat2(dirFd, temp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a new link fails where the name is
  // taken. A directory cannot be linked: it is refused there.
  if (linkat(dirFd, temp.c_str(), dirFd, name.c_str(), 0) != 0) return errno == EPERM ? EXDEV : errno;
  unlinkat(dirFd, temp.c_str(), 0);
  return 0;
}

// What is at a host place: its lstat, or none.
bool Stat(const HostLocation& at, struct stat& st) {
  return lstat(JoinHost(at.Dir, at.Name).c_str(), &st) == 0;
}

// A target that exists may go only when asked, and never a directory.
int TargetRefusal(const HostLocation& from, const HostLocation& to, bool replace) {
  struct stat target, source;
  if (!Stat(to, target)) return 0;
  if (!replace) return EEXIST;
  if (S_ISDIR(target.st_mode)) return ReasonTargetIsDirectory;
  if (Stat(from, source) && S_ISDIR(source.st_mode)) return EEXIST;
  return 0;
}

}  // namespace

std::optional<std::string> HostDirectoryPath(const std::string& path, int& error) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) {
    error = errno;
    return std::nullopt;
  }
  std::string dir = real;
  std::free(real);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return std::nullopt;
  }
  return dir;
}

std::optional<HostLocation> LocateHostPath(const std::string& path, int& error) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t cut = p.rfind('/');
  std::string dirPart = cut == std::string::npos ? "." : cut == 0 ? "/" : p.substr(0, cut);
  std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  if (name == ".") {
    // The directory itself, as its parent lists it.
    std::optional<std::string> real = HostDirectoryPath(p, error);
    if (!real) return std::nullopt;
    cut = real->rfind('/');
    dirPart = cut == 0 ? "/" : real->substr(0, cut);
    name = real->substr(cut + 1);
  }
  if (name.empty()) {
    error = p.empty() ? ENOENT : ReasonNotListed;  // "" names nothing; the root is no directory's entry
    return std::nullopt;
  }
  std::optional<std::string> dir = HostDirectoryPath(dirPart, error);
  if (!dir) return std::nullopt;
  HostLocation loc{*dir, name, false};
  struct stat st;
  loc.Exists = Stat(loc, st);
  return loc;
}

bool SameHostEntry(const HostLocation& a, const HostLocation& b) {
  struct stat x, y;
  return Stat(a, x) && Stat(b, y) && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool IsHostDirectory(const HostLocation& at) {
  struct stat st;
  return Stat(at, st) && S_ISDIR(st.st_mode);
}

bool HostDirectoryWithin(const std::string& dir, const HostLocation& at) {
  if (!IsHostDirectory(at)) return false;
  const std::string path = JoinHost(at.Dir, at.Name);
  return dir == path || dir.rfind(path + "/", 0) == 0;
}

bool ReadHostStream(const std::string& path, std::string& out, int& error) {
  Fd opened(path == "-" ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const int fd = path == "-" ? STDIN_FILENO : opened.Get();
  if (fd < 0) {
    error = errno;
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

FileResult MoveEntry(const HostLocation& from, const HostLocation& to, bool replace) {
  if (int refused = TargetRefusal(from, to, replace)) return {refused};
  Fd fromDir(OpenDir(from.Dir)), toDir(OpenDir(to.Dir));
  if (!fromDir.Ok() || !toDir.Ok()) return {errno};
  ForgetDirectory(from.Dir);
  ForgetDirectory(to.Dir);
  struct stat st;
  const bool exists = Stat(to, st);
  int error = 0;
  if (exists) {
    error = renameat(fromDir.Get(), from.Name.c_str(), toDir.Get(), to.Name.c_str()) == 0 ? 0 : errno;
  } else if (renameat2(fromDir.Get(), from.Name.c_str(), toDir.Get(), to.Name.c_str(), RENAME_NOREPLACE) !=
             0) {
    error = errno;
  }
  ForgetDirectory(from.Dir);
  ForgetDirectory(to.Dir);
  if (error) return {error};
  fsync(toDir.Get());
  fsync(fromDir.Get());
  return {};
}

FileResult CopyEntry(const HostLocation& from, const HostLocation& to, const CopyOptions& options) {
  if (int refused = TargetRefusal(from, to, options.Replace)) return {refused};
  Fd fromDir(OpenDir(from.Dir)), toDir(OpenDir(to.Dir));
  if (!fromDir.Ok() || !toDir.Ok()) return {errno};
  // A free temporary name: whatever is there after a failure is the copy's.
  std::string temp = TempName();
  struct stat st;
  for (int tries = 0; fstatat(toDir.Get(), temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && tries < 8; ++tries)
    temp = TempName();
  int error = CopyAt(fromDir.Get(), from.Name, toDir.Get(), temp, options);
  if (!error) error = PutInPlace(toDir.Get(), temp, to.Name, options.Replace);
  if (error) {
    RemoveAt(toDir.Get(), temp, true, true);
    return {error};
  }
  ForgetDirectory(to.Dir);
  fsync(toDir.Get());
  return {};
}

FileResult RemoveEntry(const HostLocation& at, bool recursive) {
  Fd dir(OpenDir(at.Dir));
  if (!dir.Ok()) return {errno};
  ForgetDirectory(at.Dir);
  const int error = RemoveAt(dir.Get(), at.Name, recursive, false);
  ForgetDirectory(at.Dir);
  return {error};
}

FileResult DiscardCopy(const HostLocation& at) {
  Fd dir(OpenDir(at.Dir));
  if (!dir.Ok()) return {errno};
  const int error = RemoveAt(dir.Get(), at.Name, true, true);
  ForgetDirectory(at.Dir);
  return {error};
}

}  // namespace telvo
