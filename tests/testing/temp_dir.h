// A real temporary directory for a test, and plain reads and writes of host
// files in it. The directory goes with everything in it when the test ends,
// even where the test took away permissions.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telvo::testing {

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteHostFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool HostExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A description file's first line, then its other lines sorted: for saves
// whose line order is the directory's, which differs between file systems.
inline std::vector<std::string> LinesInAnyOrder(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  if (lines.size() > 1) std::sort(lines.begin() + 1, lines.end());
  return lines;
}

// Whether the file system of dir keeps user extended attributes (where it
// keeps none, TELVO keeps hidden and system only as far as a leading dot says).
inline bool KeepsUserXattrs(const std::string& dir) {
  const std::string probe = dir + "/.xattr-probe";
  WriteHostFile(probe, "");
  bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  unlink(probe.c_str());
  return ok;
}

class TempDir {
 public:
  // The directory is named prefix and six random characters, in the
  // system's temporary directory.
  explicit TempDir(const std::string& prefix = "telvo-") {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed for " + templ);
    root_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::all, ec);
    for (auto& p : std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec))
      if (p.is_directory(ec)) std::filesystem::permissions(p.path(), std::filesystem::perms::all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return root_; }
  // The host path of rel inside the directory ("" is the directory itself).
  std::string Host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }
  void Write(const std::string& rel, std::string_view bytes) const { WriteHostFile(Host(rel), bytes); }
  std::string Read(const std::string& rel) const { return ReadHostFile(Host(rel)); }
  bool Exists(const std::string& rel) const { return HostExists(Host(rel)); }

 private:
  std::string root_;
};

}  // namespace telvo::testing
