// A real temporary directory tree mounted as drive T: for the file layers' tests,
// with AppState and the store's hooks reset around each test, and a way to
// run a piece of a test in a child process (for faults and other users).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "dos/dos_services.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "state/store_hooks.h"
#include "testing/program_records.h"
#include "testing/temp_dir.h"

namespace telvo::testing {

// Runs body in a forked child and gives back what it answered: "" for
// success, "SKIP: why" when the machine cannot run it, anything else is the
// failure. The child has its own copy of AppState and ends with _exit.
inline std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string answer;
    try {
      answer = body();
    } catch (...) {
      answer = "the child threw an exception";
    }
    ssize_t ignored = write(fds[1], answer.data(), answer.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string answer;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
  return answer;
}

// In a child: a user namespace with a mount namespace of its own, so that a
// small file system can be mounted without being root outside.
inline std::string EnterOwnNamespace() {
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "SKIP: no user namespaces here (unshare failed)";
  auto put = [](const char* file, const std::string& text) {
    int fd = open(file, O_WRONLY);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
  };
  put("/proc/self/setgroups", "deny");
  if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
    return "SKIP: cannot map the user namespace";
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return "SKIP: cannot make mounts private";
  return "";
}

// The unprivileged user a test acts as: 65534 when the tests run as root,
// else the tests' own user, whatever its number.
inline uid_t OrdinaryUser() { return geteuid() == 0 ? 65534 : geteuid(); }
inline gid_t OrdinaryGroup() { return geteuid() == 0 ? 65534 : getegid(); }

// In a child: become OrdinaryUser(), who must then reach tree, the test's
// files. A temporary directory that only its owner may enter (a private
// TMPDIR, as /run/user/0 is) keeps another user out of it: that is a skip
// with its reason, not a fault of the program.
inline std::string BecomeNobody(const std::string& tree) {
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                         setresuid(65534, 65534, 65534) != 0))
    return "SKIP: cannot switch to user 65534";
  if (access(tree.c_str(), X_OK) != 0)
    return "SKIP: user " + std::to_string(geteuid()) + " cannot reach " + tree +
           " (a directory above it admits its owner only, as a private TMPDIR does)";
  return "";
}

#define TELVO_CHILD_RESULT(answer)                                                    \
  do {                                                                                \
    std::string telvo_answer = (answer);                                              \
    if (telvo_answer.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << telvo_answer.substr(6); \
    EXPECT_EQ(telvo_answer, "");                                                      \
  } while (0)

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.emplace("telvo-store-");
    root = dir->Path();
    chmod(root.c_str(), 0755);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd = cwd;
    setenv("TELVO_DRIVES", ("T=" + root).c_str(), 1);
    ReloadDriveTable();
    ASSERT_EQ(chdir(root.c_str()), 0);
    testing::ResetProgramRecords();
  }

  void TearDown() override {
    testing::ResetProgramRecords();
    SetFreeMemoryProbe(nullptr);
    if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd;
    dir.reset();
    unsetenv("TELVO_DRIVES");
    ReloadDriveTable();
  }

  std::string Host(const std::string& rel) const { return dir->Host(rel); }
  void File(const std::string& rel, std::string_view bytes = "") { dir->Write(rel, bytes); }
  void Dir(const std::string& rel) { ASSERT_EQ(mkdir(Host(rel).c_str(), 0755), 0) << rel; }
  std::string Read(const std::string& rel) const { return dir->Read(rel); }

  // The tree as TELVO lists it, as drive T:, and an entry of that list by
  // its DOS name.
  void Scan() {
    AppState.CurrentPath = "T:\\";
    ScanDirectory("T:\\");
  }
  FileEntry* Entry(const std::string& name) {
    for (int i = 0; i < AppState.EntryList->Count(); ++i)
      if (AppState.EntryList->At(i).Name.view() == name) return &AppState.EntryList->At(i);
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
  }

  // Whether this tree's file system keeps user extended attributes.
  bool HasUserXattrs() { return testing::KeepsUserXattrs(root); }

  std::optional<TempDir> dir;
  std::string root;
  std::string oldCwd;
};

}  // namespace telvo::testing
