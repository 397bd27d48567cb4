// Listing real directories into the entry list and moving between them:
// order and masks, the placeholder, the parent with its reselection, the
// directory that cannot be entered, and lists too long to hold.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "descript/descript_file.h"
#include "descript/descript_messages.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "state/store_hooks.h"
#include "testing/temp_tree.h"

namespace telvo {
namespace {

// Names come back in list order, with ".." and the placeholder included, so a comparison checks
// the order and the pseudo-entries along with the files.
std::vector<std::string> EntryNames() {
  std::vector<std::string> out;
  for (int i = 0; i < AppState.EntryList->Count(); ++i)
    out.emplace_back(AppState.EntryList->At(i).Name.view());
  return out;
}

// The comparison is exact, so callers pass the listed form: "A" for a directory made as "a", or
// ShortAlias() of a name that is no DOS name. Null means not listed.
FileEntry* FindEntry(const std::string& name) {
  for (int i = 0; i < AppState.EntryList->Count(); ++i)
    if (AppState.EntryList->At(i).Name.view() == name) return &AppState.EntryList->At(i);
  return nullptr;
}

// Both hooks capture this, so they may be called only while the fixture lives. They record what
// the code under test reports, and each test then checks the record together with AppState.
class DirectoryScan : public testing::TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    StoreHooks.DirectoryReloaded = [this](int count, int current) {
      panelCount = count;
      panelCurrent = current;
      ++resets;
    };
    StoreHooks.Inform = [this](std::string_view m, bool) { told.emplace_back(m); };
  }
  // Host directories have no sorted order, so the expected order is taken from readdir itself.
  // With dirs false everything that is no directory is returned, the FIFO and the description file
  // too; the caller filters those out.
  std::vector<std::string> InHostOrder(const std::string& rel, bool dirs) {
    std::vector<std::string> out;
    DIR* d = opendir(Host(rel).c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      struct stat st;
      stat((Host(rel) + "/" + n).c_str(), &st);
      // Names are spelled as the listing spells them: "x.txt" becomes "X.TXT", while ".hid" gets
      // its alias.
      if (S_ISDIR(st.st_mode) == dirs) out.push_back(IsValidShortName(n) ? UpperAscii(n) : ShortAlias(n));
    }
    closedir(d);
    return out;
  }
  // EnterSelected works on AppState.CurrentEntry, so a test calls this before each step and again
  // after a reload.
  void Select(const std::string& name) {
    AppState.CurrentEntry = FindEntry(name);
    ASSERT_NE(AppState.CurrentEntry, nullptr) << name;
  }
  // panelCurrent counts from 1, hence the "- 1" where the tests use it as an index. resets only
  // grows, so a test that expects no reload compares it with a value saved just before.
  int panelCount = 0, panelCurrent = 0, resets = 0;
  std::vector<std::string> told;
};

TEST_F(DirectoryScan, SubDirectoriesFirstThenFilesInTheDirectorysOrder) {
  Dir("a");
  for (const char* d : {"a/one", "a/two", "a/.hid", "a/three"}) Dir(d);
  for (const char* f : {"a/x.txt", "a/.hidden", "a/y", "a/Descript.Ion", "a/z.doc"}) File(f, "12345");
  ASSERT_EQ(mkfifo(Host("a/fifo").c_str(), 0644), 0);
  // The system attribute can be tested only where the file system stores user attributes;
  // elsewhere the rest of the test still runs. The length 4 leaves out the terminating zero.
  bool xattrs = HasUserXattrs();
  if (xattrs) {
    File("a/sysfile");
    Dir("a/sysdir");
    setxattr(Host("a/sysfile").c_str(), "user.DOSATTRIB", "0x26", 4, 0);
    setxattr(Host("a/sysdir").c_str(), "user.DOSATTRIB", "0x16", 4, 0);
  }
  ScanDirectory("T:\\A");
  std::vector<std::string> expected{".."};
  for (const std::string& d : InHostOrder("a", true)) expected.push_back(d);
  // A system file is left out although a system directory is listed, so only this loop filters
  // names.
  for (const std::string& f : InHostOrder("a", false))
    if (f != "DESCRIPT.ION" && f != "FIFO" && f != "SYSFILE") expected.push_back(f);
  EXPECT_EQ(EntryNames(), expected);
  // x.txt, .hidden, y and z.doc hold 5 bytes each, which makes 20. Descript.Ion holds 5 as well,
  // but is not listed and so not counted.
  EXPECT_EQ(AppState.TotalSize(), 4 * 5) << "the four files listed";
  EXPECT_FALSE(AppState.Modified);
  EXPECT_EQ(FindEntry(ShortAlias(".hidden"))->Attr, AttrHidden | AttrArchive);
  EXPECT_TRUE(FindEntry(ShortAlias(".hid"))->IsDir);
  EXPECT_TRUE(FindEntry("..")->IsDir);
  if (xattrs) {
    EXPECT_NE(FindEntry("SYSDIR"), nullptr) << "a system directory is listed";
  }
}

TEST_F(DirectoryScan, EmptyDirectories) {
  ScanDirectory("T:\\");
  // A root has no "..", so with no files the list would be empty; the placeholder fills it. An
  // empty sub-directory still has "..", and needs none.
  EXPECT_EQ(EntryNames(), std::vector<std::string>{PlaceholderName}) << "an empty root";
  const FileEntry& p = AppState.EntryList->At(0);
  EXPECT_EQ(p.Size, 0);
  EXPECT_EQ(p.Attr, 0);
  EXPECT_EQ(p.Time, 0u);
  EXPECT_FALSE(p.IsDir);
  Dir("empty");
  ScanDirectory("T:\\EMPTY");
  EXPECT_EQ(EntryNames(), std::vector<std::string>{".."}) << "an empty sub-directory";
  ScanDirectory("T:\\NOWHERE");
  EXPECT_EQ(EntryNames(), std::vector<std::string>{PlaceholderName}) << "a path that cannot be reached";
}

TEST_F(DirectoryScan, EnterAndGoToParentWithReselection) {
  Dir("a");
  Dir("a/b");
  Dir("a/c");
  File("a/b/inside", std::string(700, 'i'));
  File("a/file", std::string(300, 'f'));
  File("top", std::string(50, 't'));
  AppState.CurrentPath = "T:\\";
  ReloadDirectory("T:\\");
  // Only "top" counts here; the directory A adds nothing to the total.
  EXPECT_EQ(AppState.TotalSize(), 50);

  Select("A");
  EnterSelected();
  EXPECT_EQ(AppState.CurrentPath.str(), "T:\\A");
  EXPECT_EQ(GetCurrentDir(), "T:\\A");
  EXPECT_EQ(AppState.TotalSize(), 300) << "the old list's sizes are gone";
  // Entering a directory selects its first entry, unlike going up, which selects the directory
  // just left.
  EXPECT_EQ(panelCurrent, 1);
  Select("B");
  EnterSelected();
  EXPECT_EQ(AppState.CurrentPath.str(), "T:\\A\\B");
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"..", "INSIDE"}));
  EXPECT_EQ(AppState.TotalSize(), 700);

  GoToParent();
  EXPECT_EQ(AppState.CurrentPath.str(), "T:\\A");
  EXPECT_EQ(GetCurrentDir(), "T:\\A");
  EXPECT_EQ(AppState.ReselectName.str(), "B");
  EXPECT_EQ(panelCount, AppState.EntryList->Count());
  // B and C come in the host's order, so the test looks up the name at the reported position
  // instead of expecting a fixed number.
  EXPECT_EQ(EntryNames()[static_cast<std::size_t>(panelCurrent - 1)], "B");

  Select("..");  // ".." goes up too
  EnterSelected();
  EXPECT_EQ(AppState.CurrentPath.str(), "T:\\");
  EXPECT_EQ(EntryNames()[static_cast<std::size_t>(panelCurrent - 1)], "A");

  int before = resets;
  GoToParent();  // a drive's root: nothing happens
  EXPECT_EQ(AppState.CurrentPath.str(), "T:\\");
  EXPECT_EQ(resets, before);
  Select("TOP");
  EnterSelected();  // a file: nothing happens
  EXPECT_EQ(resets, before);

  // Entering from the root gives no doubled backslash; an alias is entered too.
  Dir("Long Directory");
  ReloadDirectory("T:\\");
  Select(ShortAlias("Long Directory"));
  EnterSelected();
  EXPECT_EQ(AppState.CurrentPath.str(), "T:\\" + ShortAlias("Long Directory"));
  EXPECT_EQ(EntryNames(), std::vector<std::string>{".."});

  // A directory whose path would not fit is not entered: cut, the path would
  // name another directory (here the sibling its name begins with).
  std::string deep, dos = "T:";
  for (int i = 0; i < 26; ++i) {
    deep += (i ? "/" : "") + std::string("dddddddd");
    dos += "\\DDDDDDDD";
  }
  deep += "/abcde.fgh";
  dos += "\\ABCDE.FGH";
  // "T:" has 2 characters, the 26 levels add 9 each and the last one 10: 246. Adding
  // "\ABCDEFGH.IJK" gives 259; cut at 255 that would end in "\ABCDEFGH", exactly the sibling made
  // below.
  ASSERT_EQ(dos.size(), 246u);
  std::filesystem::create_directories(Host(deep + "/abcdefgh.ijk"));
  std::filesystem::create_directories(Host(deep + "/abcdefgh"));
  // Setting CurrentPath does not move the DOS current directory, and both are compared below, so
  // both must start at the deep directory.
  ASSERT_TRUE(ChangeDir(dos));
  AppState.CurrentPath = dos;
  ReloadDirectory(dos);
  before = resets;
  Select("ABCDEFGH.IJK");
  EnterSelected();
  EXPECT_EQ(AppState.CurrentPath.str(), dos);
  EXPECT_EQ(GetCurrentDir(), dos);
  EXPECT_EQ(resets, before);
  Select("ABCDEFGH");  // 255 characters: still fits
  EnterSelected();
  EXPECT_EQ(AppState.CurrentPath.str(), dos + "\\ABCDEFGH");
  EXPECT_EQ(GetCurrentDir(), dos + "\\ABCDEFGH");
}

// The name fills 8 columns, a blank follows and the extension fills 3, so each result is 12 wide.
// ".." is not split at its dots.
TEST_F(DirectoryScan, DisplayNames) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"..", "..          "},    {"README.TXT", "README   TXT"},   {"A.B", "A        B  "},
      {"NOEXT", "NOEXT       "}, {"LO7JQ0~4.TXT", "LO7JQ0~4 TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayName(c.name), c.shown);
  }
}

TEST_F(DirectoryScan, ADirectoryThatCannotBeEnteredGetsNoOtherDirectorysFile) {
  File("x.txt");
  File("descript.ion", "X.TXT the root's own\r\n");
  Dir("locked");
  File("locked/x.txt");
  File("locked/descript.ion", "X.TXT locked's own\r\n");
  chmod(Host("locked").c_str(), 0644);  // anyone, its owner too, may read the names, not enter
  const std::string rootFile = Read("descript.ion");
  // The user is changed in a child process, so the test itself keeps its rights. The child reports
  // through its string: empty is success, other text names the step that failed.
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
    AppState.CurrentPath = "T:\\";
    ReloadDirectory("T:\\");
    AppState.CurrentEntry = FindEntry("LOCKED");
    if (!AppState.CurrentEntry) return "LOCKED not listed";
    EnterSelected();
    // CurrentPath moves to LOCKED while the current directory stays at the root. A description
    // file opened relative to the current directory would therefore be the root's, and X.TXT
    // exists in both places, so a mix-up would show.
    if (AppState.CurrentPath.str() != "T:\\LOCKED") return "CurrentPath " + AppState.CurrentPath.str();
    if (GetCurrentDir() != "T:\\") return "the current directory moved";
    for (int i = 0; i < AppState.EntryList->Count(); ++i)
      if (!AppState.EntryList->At(i).Description.empty()) return "a description was attached";
    if (FileEntry* x = FindEntry("X.TXT")) SetDescription(*x, "typed here");
    AppState.Modified = true;
    if (SaveDescriptions()) return "the save reported success";
    if (!AppState.Modified) return "Modified cleared";
    if (testing::ReadHostFile(root + "/descript.ion") != rootFile) return "the root's file changed";
    return "";
  }));
  // The search permission must be back before the parent reads the file inside.
  chmod(Host("locked").c_str(), 0755);
  EXPECT_EQ(Read("locked/descript.ion"), "X.TXT locked's own\r\n");
}

TEST_F(DirectoryScan, TooManyEntriesListTheFirstOnesAndKeepEveryLine) {
  const int total = MaxCollectionSize + 10;
  std::string descript;
  for (int i = 0; i < total; ++i) {
    std::string name = "F" + std::to_string(i);
    // The temporary stream creates an empty file and closes it at once.
    std::ofstream(Host(name));
    descript += name + " description " + std::to_string(i) + "\r\n";
  }
  File("descript.ion", descript);
  ScanDirectory("T:\\");
  ASSERT_EQ(AppState.EntryList->Count(), MaxCollectionSize);
  EXPECT_TRUE(AppState.EntryList->Incomplete);
  EXPECT_EQ(told, std::vector<std::string>{TooManyEntriesText});
  EXPECT_FALSE(AppState.Modified);
  FileEntry& first = AppState.EntryList->At(0);
  // Which files are listed depends on the host's order, so the expected number comes from the
  // name: F37 must have "description 37".
  EXPECT_EQ(first.Description.view(), "description " + std::string(first.Name.view().substr(1)));
  SetDescription(first, "changed");
  ASSERT_TRUE(WriteDescriptions());
  std::ifstream in(Host("descript.ion"));
  std::string line;
  int lines = 0, changed = 0;
  while (std::getline(in, line)) {
    ++lines;
    // getline removes the LF but leaves the CR, which is why the expected line ends in one.
    changed += line == std::string(first.Name.view()) + " changed\r";
  }
  // The one line more is the header that the save puts first; the lines of the ten unlisted files
  // are still there.
  EXPECT_EQ(lines, total + 1);
  EXPECT_EQ(changed, 1);
}

TEST_F(DirectoryScan, LowMemoryAtTheStartListsNothingAndKeepsEveryLine) {
  Dir("d1");
  Dir("d2");
  for (int i = 0; i < 10; ++i) File("f" + std::to_string(i));
  std::string descript;
  for (int i = 0; i < 10; ++i) descript += "F" + std::to_string(i) + " kept " + std::to_string(i) + "\r\n";
  File("descript.ion", descript);
  int calls = 0;
  // Memory is looked at once, when the scan begins.
  SetFreeMemoryProbe([&] { return ++calls, int64_t{32766}; });
  ScanDirectory("T:\\");
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(AppState.EntryList->Count(), 1);
  EXPECT_EQ(AppState.EntryList->At(0).Name.view(), PlaceholderName);
  EXPECT_TRUE(AppState.EntryList->Incomplete);
  EXPECT_EQ(told, std::vector<std::string>{LowMemoryText});
  // The probe refers to the local variable calls, so it must be removed before the test ends.
  SetFreeMemoryProbe(nullptr);
  ASSERT_TRUE(WriteDescriptions());
  std::string after = Read("descript.ion");
  // Each line is searched for with its CR LF, since the save may add a header but must not alter
  // these lines.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    std::string want = "F" + std::to_string(i) + " kept " + std::to_string(i) + "\r\n";
    EXPECT_NE(after.find(want), std::string::npos);
  }
}

}  // namespace
}  // namespace telvo
