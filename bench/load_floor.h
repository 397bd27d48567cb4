// The floor of listing a directory as TELVO lists it: the least work that
// gives the list TELVO shows. Every name is read from the directory once;
// the entries the list holds (the sub-directories first, then the files, at
// most 16,380 of them) are each looked at once by fstatat and by getxattr of
// user.DOSATTRIB; and the description file's bytes are read. Nothing else:
// no name is parsed, no line matched, no entry made.
//
// Run in the directory itself, so that every call walks one component.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace telvo::bench {

inline constexpr std::size_t ListedAtMost = 16380;

// The names of the working directory, "." and ".." aside: the
// sub-directories (by the type the directory gives) and the rest.
struct FloorNames {
  std::vector<std::string> Directories, Others;
};

inline FloorNames ReadFloorNames() {
  FloorNames names;
  DIR* d = opendir(".");
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    (e->d_type == DT_DIR ? names.Directories : names.Others).emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

// One listed entry looked at: its stat and its marks. Answers something of
// both, so that neither call can be left out.
inline long LookAt(const std::string& name) {
  struct stat st;
  long n = fstatat(AT_FDCWD, name.c_str(), &st, 0) == 0 ? st.st_size & 1 : 0;
  char value[256];
  return n + getxattr(name.c_str(), "user.DOSATTRIB", value, sizeof value);
}

// The whole floor; answers a sum of what it saw.
inline long ListingFloor() {
  const FloorNames names = ReadFloorNames();
  long n = 0;
  std::size_t listed = 0;
  for (const auto* group : {&names.Directories, &names.Others})
    for (std::size_t i = 0; i < group->size() && listed < ListedAtMost; ++i, ++listed)
      n += LookAt((*group)[i]);
  int in = open("DESCRIPT.ION", O_RDONLY | O_CLOEXEC);
  if (in >= 0) {
    static char buf[1 << 16];
    for (ssize_t r; (r = read(in, buf, sizeof buf)) > 0;) n += r;
    close(in);
  }
  return n;
}

}  // namespace telvo::bench
