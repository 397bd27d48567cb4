// Saves that fail on the way: a file size limit, a full file system, failing
// write, fsync, rename and close calls, and directories or files the user may
// not touch. Every case must leave the old DESCRIPT.ION byte for byte as it
// was, leave no temporary file, and keep Modified set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "descript/descript_file.h"
#include "descript/descript_messages.h"
#include "dos/dos_services.h"
#include "dos/text_file.h"
#include "errors/run_time_error.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "state/store_hooks.h"
#include "testing/shell_quote.h"
#include "testing/temp_tree.h"

namespace telvo {
namespace {

// A description file big enough that its copy cannot be written either.
std::string OldFile(int lines) {
  std::string s = "; written by another program\r\n";
  for (int i = 0; i < lines; ++i)
    s += "F" + std::to_string(i) + " old description number " + std::to_string(i) + "\r\n";
  return s;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int EntriesIn(const std::string& dir) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) n += e.exists() ? 1 : 0;
  return n;
}

// List dos, give its first file a new description and save.
bool ListEditSave(const std::string& dos) {
  AppState.CurrentPath = dos;
  ScanDirectory(dos);
  for (int i = 0; i < AppState.EntryList->Count(); ++i) {
    if (!AppState.EntryList->At(i).IsDir) {
      SetDescription(AppState.EntryList->At(i), "a new description that makes the file longer");
      break;
    }
  }
  AppState.Modified = true;
  return WriteDescriptions();
}

// In the child: the save must fail and leave everything as it was.
std::string SaveMustFail(const std::string& dos, const std::string& hostFile, const std::string& old) {
  int before = EntriesIn(std::filesystem::path(hostFile).parent_path());
  if (ListEditSave(dos)) return "the save reported success";
  if (!AppState.Modified) return "Modified was cleared";
  if (!old.empty() && testing::ReadHostFile(hostFile) != old) return "the old file changed";
  if (EntriesIn(std::filesystem::path(hostFile).parent_path()) != before) return "a temporary file was left";
  return "";
}

class SaveFaults : public testing::TempTree {
 protected:
  void Tree(int lines) {
    File("f0");
    old = OldFile(lines);
    File("descript.ion", old);
  }
  std::vector<std::string> Names(const std::string& rel) { return NamesIn(Host(rel)); }
  std::string old;
};

TEST_F(SaveFaults, FileSizeLimit) {
  Tree(40);
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    signal(SIGXFSZ, SIG_IGN);
    rlimit small{512, 512};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return "SKIP: cannot limit the file size";
    return SaveMustFail("T:\\", Host("descript.ion"), old);
  }));
}

TEST_F(SaveFaults, FullFileSystem) {
  Dir("small");
  std::string mnt = Host("small");
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    if (std::string e = testing::EnterOwnNamespace(); !e.empty()) return e;
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) return "SKIP: cannot mount a small tmpfs";
    std::string big = OldFile(1300);  // about 45 KiB of the 64
    testing::WriteHostFile(mnt + "/f0", "");
    testing::WriteHostFile(mnt + "/descript.ion", big);
    if (testing::ReadHostFile(mnt + "/descript.ion") != big) return "SKIP: the old file does not fit";
    return SaveMustFail("T:\\SMALL", mnt + "/descript.ion", big);
  }));
}

TEST_F(SaveFaults, FailingSystemCalls) {
  if (std::system("command -v fiu-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "fiu-run (fiu-utils) is not installed";
  Tree(40);
  // The probe lists T:\, changes a description and saves; 0 saved, 10 failed
  // with Modified still set.
  auto run = [&](const std::string& fault, const std::string& dos = "T:\\") {
    std::string cmd = "cd " + testing::ShellQuote(root) +
                      " && ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 fiu-run -x -f '' ";
    if (!fault.empty()) cmd += "-c " + testing::ShellQuote("enable name=" + fault) + " ";
    cmd += testing::ShellQuote(SAVE_PROBE) + " " + testing::ShellQuote(dos) +
           " 'changed by the probe' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  Dir("control");
  File("control/f0");
  if (run("", "T:\\CONTROL") != 0)
    GTEST_SKIP()
        << "fiu-run's preload library cannot wrap this build (its malloc clashes with the sanitizers)";
  std::filesystem::remove_all(Host("control"));
  for (const char* fault :
       {"posix/io/rw/write", "posix/io/sync/fsync", "posix/io/dir/rename", "posix/io/oc/close"}) {
    SCOPED_TRACE(fault);
    EXPECT_EQ(run(fault), 10);
    EXPECT_EQ(Read("descript.ion"), old);
    EXPECT_EQ(EntriesIn(root), 2) << "a temporary file was left";
  }
  EXPECT_EQ(run(""), 0) << "without a fault the probe saves";
  EXPECT_NE(Read("descript.ion"), old);
}

// A read error in DESCRIPT.ION (a damaged disk; here /proc/self/mem, whose
// first bytes cannot be read, mounted over the file in a namespace of the
// test's own: a regular file that cannot be read). Met by the listing it
// ends the program through the error report; met by a save, which holds the
// user's unsaved descriptions, it fails the save, and nothing is replaced.
TEST_F(SaveFaults, AReadErrorFailsTheSaveAndEndsOnlyAListing) {
  Tree(5);
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    char byte;
    int mem = open("/proc/self/mem", O_RDONLY);
    bool fails = mem >= 0 && pread(mem, &byte, 1, 0) < 0 && errno == EIO;
    if (mem >= 0) close(mem);
    if (!fails) return "SKIP: /proc/self/mem gives no read error here (no /proc?)";
    if (std::string e = testing::EnterOwnNamespace(); !e.empty()) return e;
    AppState.CurrentPath = "T:\\";
    ScanDirectory("T:\\");
    SetDescription(AppState.EntryList->At(0), "unsaved work");
    AppState.Modified = true;
    if (mount("/proc/self/mem", Host("descript.ion").c_str(), nullptr, MS_BIND, nullptr) != 0)
      return "SKIP: cannot mount /proc/self/mem over a file here";
    if (WriteDescriptions()) return "the save went through";
    if (!AppState.Modified) return "Modified was cleared";
    struct stat st, top;
    if (stat(Host("descript.ion").c_str(), &st) != 0 || stat(root.c_str(), &top) != 0 ||
        st.st_dev == top.st_dev)
      return "the unreadable file was replaced";
    if (EntriesIn(root) != 2) return "a temporary file was left";
    try {
      ScanDirectory("T:\\");
    } catch (const RunTimeError& e) {
      return e.Code == ErrorDiskRead ? "" : "the listing ended with code " + std::to_string(e.Code);
    }
    return "the listing went on over a read error";
  }));
}

// A save's temporary file carries its machine's name and its process's id.
// A caught signal takes it away through the store's hook; one left by a save
// killed outright is never listed, and the next scan of its directory
// removes it once its process is gone (and only then). Nothing else of that
// name's look is touched: another machine's, a cut name, a link.
TEST_F(SaveFaults, TemporaryFilesOfInterruptedSaves) {
  Tree(40);
  std::string answer = testing::RunInChild([&]() -> std::string {
    signal(SIGTERM, [](int) {
      RemovePendingSaveFile();
      _exit(0);
    });
    TextFile f;
    if (!CreateTextForWriting(f, "T:\\DESCRIPT.ION")) return "cannot start the save";
    WriteText(f, std::string(200000, 'x'));
    raise(SIGTERM);
    return "the signal did not end the save";
  });
  EXPECT_EQ(answer, "");
  EXPECT_EQ(Read("descript.ion"), old);
  EXPECT_EQ(NamesIn(root), (std::vector<std::string>{"descript.ion", "f0"})) << "the temporary file stayed";

  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string orphan = SaveTempStem(gone) + "AbC123";
  const std::string running = SaveTempStem(getppid()) + "DeF456";
  const std::string pid = std::to_string(gone);
  const std::vector<std::string> others = {
      running,
      ".telvo-save-another.host-" + pid + "-AbC123",  // a process of another machine
      ".telvo-save-" + pid + "-AbC123",               // no machine's name
      SaveTempStem(gone) + "AbC12",                   // not mkostemp's six characters
      SaveTempStem(gone) + "AbC123.bak",
  };
  File("elsewhere", "a file a link points to");
  ASSERT_EQ(symlink(Host("elsewhere").c_str(), Host(SaveTempStem(gone) + "LnK123").c_str()), 0);
  File(orphan, std::string(100000, 'h'));
  for (const std::string& n : others) File(n, "not the orphan's");
  std::vector<std::string> staying = others;
  staying.insert(staying.end(), {SaveTempStem(gone) + "LnK123", "descript.ion", "elsewhere", "f0"});
  std::sort(staying.begin(), staying.end());
  AppState.CurrentPath = "T:\\";
  ScanDirectory("T:\\");
  EXPECT_EQ(AppState.EntryList->Count(), 2) << "a temporary file is listed";
  EXPECT_EQ(NamesIn(root), staying);
  EXPECT_EQ(Read("elsewhere"), "a file a link points to");
  ASSERT_TRUE(ListEditSave("T:\\"));
  EXPECT_EQ(NamesIn(root), staying);
}

// In a directory anyone may write in (0777), another user links
// descript.ion to a file of root's that they may not read (0644, in a 0700
// directory), or to /dev/zero. Root's listing there reads nothing through
// the link and root's save is refused: afterwards no file the other user can
// read holds a line of root's file, and root's file is as it was.
TEST_F(SaveFaults, APlantedLinkGivesNoLinesAway) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as two users";
  Dir("shared");
  File("shared/a.txt");
  chmod(Host("shared").c_str(), 0777);
  Dir("private");
  const std::string notes = "A.TXT root's notes\r\nNOTES.TXT more of root's notes\r\n";
  File("private/notes", notes);
  chmod(Host("private/notes").c_str(), 0644);
  chmod(Host("private").c_str(), 0700);
  for (const std::string& target : {Host("private/notes"), std::string("/dev/zero")}) {
    SCOPED_TRACE(target);
    TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
      if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
      unlink(Host("shared/descript.ion").c_str());
      return symlink(target.c_str(), Host("shared/descript.ion").c_str()) == 0 ? "" : "cannot plant the link";
    }));
    if (HasFailure() || IsSkipped()) return;
    AppState.CurrentPath = "T:\\SHARED";
    ScanDirectory("T:\\SHARED");
    ASSERT_EQ(AppState.EntryList->At(1).Name.view(), "A.TXT");
    EXPECT_EQ(AppState.EntryList->At(1).Description.view(), "") << "read through the link";
    SetDescription(AppState.EntryList->At(1), "root's edit");
    AppState.Modified = true;
    const SaveResult r = WriteDescriptionFile();
    EXPECT_FALSE(r.Saved);
    EXPECT_EQ(r.Message, LinkText);
    EXPECT_TRUE(AppState.Modified);
    TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
      if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
      for (const auto& e : std::filesystem::directory_iterator(Host("shared"))) {
        if (!std::filesystem::is_regular_file(e.symlink_status())) continue;  // the link itself
        const std::string bytes = testing::ReadHostFile(e.path().string());
        if (bytes.find("root's") != std::string::npos) return e.path().string() + " holds root's lines";
      }
      return "";
    }));
    EXPECT_EQ(Read("private/notes"), notes);
    struct stat st;
    ASSERT_EQ(stat(Host("private/notes").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
}

// In a directory anyone may write in and only owners remove from (sticky,
// 1777), a spelling of the description file that another user owns is
// theirs, whoever saves. A save beside it, which would merge it into one
// file (removing theirs, or taking its name), stops with the reason, and
// nothing changes: neither file, nor the other user's planted file of the
// temporary name's form. That holds for root, whom the system would let,
// and for user 65534 beside root's twin. A lone file of another user's is
// replaced as every file is, keeping its owner, group and mode.
TEST_F(SaveFaults, AStickyDirectoryGivesNoLinesAway) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as two users";
  Dir("d");
  File("d/a.txt");
  File("d/b.txt");
  chmod(Host("d").c_str(), 01777);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string planted = SaveTempStem(gone) + "NoBoDy";
  const std::string rootsLines = "A.TXT root private secret\r\n", theirs = "C.TXT theirs\r\n";
  // Scans d, changes B.TXT's description and saves.
  auto save = []() -> SaveResult {
    AppState.CurrentPath = "T:\\D";
    ScanDirectory("T:\\D");
    for (int i = 0; i < AppState.EntryList->Count(); ++i)
      if (AppState.EntryList->At(i).Name.view() == "B.TXT")
        SetDescription(AppState.EntryList->At(i), "an edit");
    AppState.Modified = true;
    return WriteDescriptionFile();
  };
  auto refused = [](const SaveResult& r) -> std::string {
    if (r.Saved) return "the save went through";
    if (r.Message != WriteErrorText || r.Errno != EPERM)
      return "the save failed with " + std::string(r.Message) + ", errno " + std::to_string(r.Errno);
    return AppState.Modified ? "" : "Modified was cleared";
  };
  const struct Case {
    const char* what;
    const char* roots;
    const char* others;
    bool rootSaves;
  } cases[] = {
      {"root's DESCRIPT.ION beside their descript.ion", "DESCRIPT.ION", "descript.ion", true},
      {"root's descript.ion beside their DESCRIPT.ION", "descript.ion", "DESCRIPT.ION", true},
      {"user 65534's save beside root's DESCRIPT.ION", "DESCRIPT.ION", "descript.ion", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(Host("d/DESCRIPT.ION").c_str());
    unlink(Host("d/descript.ion").c_str());
    File(std::string("d/") + c.roots, rootsLines);
    chmod(Host(std::string("d/") + c.roots).c_str(), c.rootSaves ? 0600 : 0666);
    TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
      if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
      testing::WriteHostFile(Host(std::string("d/") + c.others), theirs);
      testing::WriteHostFile(Host("d/" + planted), "nobody's");
      return "";
    }));
    if (HasFailure() || IsSkipped()) return;
    const std::vector<std::string> before = Names("d");
    if (c.rootSaves) {
      EXPECT_EQ(refused(save()), "");
    } else {
      TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
        if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
        return refused(save());
      }));
    }
    EXPECT_EQ(Read(std::string("d/") + c.roots), rootsLines);
    EXPECT_EQ(Read(std::string("d/") + c.others), theirs);
    std::vector<std::string> after = before;
    // User 65534's own scan removes the orphan of its own.
    if (!c.rootSaves) std::erase(after, planted);
    EXPECT_EQ(Names("d"), after);
  }

  // Their file alone: root's save replaces it, and it stays theirs.
  unlink(Host("d/DESCRIPT.ION").c_str());
  ASSERT_EQ(chmod(Host("d/descript.ion").c_str(), 0644), 0);
  const SaveResult r = save();
  EXPECT_TRUE(r.Saved) << r.Message << ", errno " << r.Errno;
  EXPECT_EQ(Read("d/descript.ion"), std::string(DescriptHeader) + "\r\nb.txt an edit\r\n" + theirs);
  struct stat st;
  ASSERT_EQ(stat(Host("d/descript.ion").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// An ordinary user (CI runs as root) saves only over what their own rights
// would let them write: a directory anyone may write in is no leave to
// replace another user's file in it, while the user's own read-only file
// (the DOS read-only mark) is replaced without complaint.
enum Owner : uint8_t { OwnerOther, OwnerSelf };
struct OwnershipCase {
  const char* what;
  mode_t dirMode;
  Owner fileOwner;
  mode_t fileMode;
  const char* description;  // "" removes F0's description
  bool saves;
  bool otherLines = true;  // the file holds a line of another program's too
};

class SaveFaultsOwnership : public SaveFaults {
 protected:
  void Check(const std::vector<OwnershipCase>& cases) {
    for (const OwnershipCase& c : cases) {
      SCOPED_TRACE(c.what);
      const uid_t owner = c.fileOwner == OwnerSelf ? testing::OrdinaryUser() : 0;
      const gid_t group = c.fileOwner == OwnerSelf ? testing::OrdinaryGroup() : 0;
      chmod(Host("d").c_str(), 0755);  // the last case's directory may be read-only to its owner
      std::filesystem::remove_all(Host("d"));
      Dir("d");
      File("d/f0");
      const std::string content =
          std::string("F0 old description\r\n") + (c.otherLines ? "; another program's line\r\n" : "");
      File("d/descript.ion", content);
      ASSERT_EQ(chown(Host("d/descript.ion").c_str(), owner, group), 0);
      chmod(Host("d/descript.ion").c_str(), c.fileMode);
      chmod(Host("d").c_str(), c.dirMode);
      const std::vector<std::string> before = Names("d");
      std::string answer = testing::RunInChild([&]() -> std::string {
        if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
        AppState.CurrentPath = "T:\\D";
        ScanDirectory("T:\\D");
        SetDescription(AppState.EntryList->At(1), c.description);  // after ".."
        AppState.Modified = true;
        bool saved = WriteDescriptions();
        if (saved != c.saves) return saved ? "the save went through" : "the save failed";
        if (AppState.Modified == saved) return "Modified is wrong";
        return "";
      });
      if (answer.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << answer.substr(6);
      EXPECT_EQ(answer, "");
      if (!c.saves) {
        EXPECT_EQ(Read("d/descript.ion"), content);
        EXPECT_EQ(Names("d"), before) << "a temporary file was left";
        struct stat st;
        ASSERT_EQ(stat(Host("d/descript.ion").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, owner);
      } else if (c.description[0]) {
        EXPECT_EQ(Read("d/descript.ion"),
                  std::string(DescriptHeader) + "\r\nF0 new\r\n; another program's line\r\n");
      } else if (c.otherLines) {
        EXPECT_EQ(Read("d/descript.ion"), std::string(DescriptHeader) + "\r\n; another program's line\r\n")
            << "the other program's line is still there to keep";
      } else {
        EXPECT_FALSE(testing::HostExists(Host("d/descript.ion")));
      }
    }
  }
};

TEST_F(SaveFaultsOwnership, WhatAnOrdinaryUserMayNotTouch) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make the files of another user that this test needs";
  Check({
      {"directory not writable", 0755, OwnerOther, 0644, "new", false},
      {"file not readable: its lines were never seen", 0777, OwnerOther, 0600, "new", false},
      {"another user's file in a world-writable directory", 0777, OwnerOther, 0644, "new", false},
      {"... nor rewritten without its last description", 0777, OwnerOther, 0644, "", false},
      {"... nor removed", 0777, OwnerOther, 0644, "", false, false},
      {"another user's file in a sticky world-writable directory", 01777, OwnerOther, 0644, "new", false},
      {"another user's file that anyone may write", 0777, OwnerOther, 0666, "new", true},
  });
}

TEST_F(SaveFaultsOwnership, TheUsersOwnReadOnlyFileIsReplaced) {
  Check({
      {"the user's own file in a directory nobody may write", 0555, OwnerSelf, 0644, "new", false},
      {"the user's own read-only file", 0777, OwnerSelf, 0444, "new", true},
      {"the user's own read-only file without its last description", 0777, OwnerSelf, 0444, "", true},
      {"the user's own read-only file removed", 0777, OwnerSelf, 0444, "", true, false},
  });
}

}  // namespace
}  // namespace telvo
