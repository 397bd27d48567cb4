// The DOS view of real directory trees: search order and masks, attributes,
// names and aliases, drives and paths, rename and erase.
#include "dos/dos_services.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "dos/dos_names.h"
#include "dos/file_helpers.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "testing/temp_tree.h"
#include "text/text_helpers.h"

namespace telvo {
namespace {

using testing::TempTree;

// Builds real files, links and pipes on the host and checks what the DOS calls report about them
// or do to them. Search runs a FindFirst/FindNext loop into Found records, Names reduces those to
// their names, and HostOrder reads the same directory directly as the yardstick. The fixture's
// temporary root appears as drive T:, so a test makes an entry through Host, File or Dir and then
// addresses it by a T: path. Steps that change user or mount something run in a child process,
// which reports back a string that is empty on success.
struct Found {
  std::string Name;
  uint8_t Attr;
  int64_t Size;
};

// The loop stops at the first result other than DosOk, so a search that fails and one that finds
// nothing both come back as an empty vector.
std::vector<Found> Search(const std::string& pattern, uint8_t mask) {
  std::vector<Found> out;
  SearchRec rec;
  for (int r = FindFirst(pattern, mask, rec); r == DosOk; r = FindNext(rec))
    out.push_back(Found{rec.Name.str(), rec.Attr, rec.Size});
  return out;
}

std::vector<std::string> Names(const std::vector<Found>& found) {
  std::vector<std::string> out;
  for (const Found& f : found) out.push_back(f.Name);
  return out;
}

// The host directory's own order, in DOS names, as the searches must keep it.
std::vector<std::string> HostOrder(const std::string& dir) {
  // Names leave here as the host spells them. The search-order test turns them into DOS names
  // itself, while the unique-name test compares them with what LocateHost returns.
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.push_back(e->d_name);
  closedir(d);
  return out;
}

class DosServices : public TempTree {};

TEST_F(DosServices, SearchKeepsTheDirectoryOrderAndHonoursTheMask) {
  Dir("sub");
  Dir(".hdir");
  File("readme.txt", "hello");
  File(".profile");
  File("descript.ion");
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0644), 0);
  for (int i = 0; i < 30; ++i) File("f" + std::to_string(i));

  // readdir order is not sorted and depends on the file system, so the expected list is read from
  // the host at run time and not written out by hand.
  std::vector<std::string> all;
  for (const std::string& host : HostOrder(root))
    all.push_back(IsValidShortName(host) ? UpperAscii(host) : ShortAlias(host));
  EXPECT_EQ(Names(Search("T:\\*.*", AttrAnyFile)), all) << "the drive's root has no \".\" or \"..\"";

  // The mask leaves out AttrSystem and AttrDirectory: that drops the two directories and the pipe,
  // which counts as a system file. The dot file stays because AttrHidden is in the mask.
  std::vector<std::string> files;
  for (const std::string& n : all)
    if (n != "SUB" && n != ShortAlias(".hdir") && n != "PIPE") files.push_back(n);
  EXPECT_EQ(Names(Search("T:\\*.*", AttrReadOnly | AttrHidden | AttrArchive)), files)
      << "files and hidden files, no system files, no directories";

  std::vector<std::string> plain;
  for (const std::string& n : files)
    if (n != ShortAlias(".profile")) plain.push_back(n);
  EXPECT_EQ(Names(Search("T:\\*.*", 0)), plain);

  // Below the root, "." and ".." are listed first. They carry the directory attribute, so the
  // search with mask 0 returns X alone.
  File("sub/x");
  auto sub = Names(Search("T:\\SUB\\*.*", AttrAnyFile));
  EXPECT_EQ(sub, (std::vector<std::string>{".", "..", "X"}));
  EXPECT_EQ(Names(Search("T:\\SUB\\*.*", 0)), (std::vector<std::string>{"X"}));
  EXPECT_EQ(Names(Search("T:\\README.*", AttrAnyFile)), (std::vector<std::string>{"README.TXT"}));
  // One "?" stands for one character here: F0 to F9 match, F10 to F29 are too long. The ".*" part
  // also accepts names without an extension.
  EXPECT_EQ(Names(Search("T:\\F?.*", AttrAnyFile)).size(), 10u);
}

TEST_F(DosServices, AttributesAndSizes) {
  Dir("dir");
  File("plain", "12345");
  File("locked", "x");
  chmod(Host("locked").c_str(), 0444);
  File(".dotfile");
  ASSERT_EQ(symlink("nowhere", Host("dangling").c_str()), 0);
  ASSERT_EQ(symlink("dir", Host("dirlink").c_str()), 0);
  ASSERT_EQ(mkfifo(Host("fifo").c_str(), 0644), 0);
  File("big");
  // 3221225472 is above 2147483647, so a size squeezed into a signed 32-bit number would come out
  // wrong. Being sparse, the file needs almost no disk space.
  ASSERT_EQ(truncate(Host("big").c_str(), 3221225472LL), 0);  // sparse, 3 GiB

  struct Case {
    const char* dos;
    uint8_t attr;
    int64_t size;
  } cases[] = {
      {"T:\\DIR", AttrDirectory, 0},
      {"T:\\PLAIN", AttrArchive, 5},
      {"T:\\LOCKED", AttrArchive | AttrReadOnly, 1},
      {"T:\\DANGLING", AttrArchive, 0},
      {"T:\\DIRLINK", AttrDirectory, 0},
      {"T:\\FIFO", AttrSystem, 0},
      {"T:\\BIG", AttrArchive, 3221225472LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    // A pattern without wildcards must find exactly one entry. Links are reported by their target:
    // dirlink is a directory, while dangling, which has no target, is an ordinary file of size 0.
    auto f = Search(c.dos, AttrAnyFile);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].Attr, c.attr);
    EXPECT_EQ(f[0].Size, c.size);
  }
  EXPECT_EQ(GetFileAttr("T:\\" + ShortAlias(".dotfile")), AttrArchive | AttrHidden);

  // Sizes above 2 GiB count in full in the total too.
  ScanDirectory("T:\\");
  // Besides big, only plain (5 bytes) and locked (1 byte) add to the total; the directories, the
  // pipe, the dangling link and the empty dot file count as 0.
  EXPECT_EQ(AppState.TotalSize(), 3221225472LL + 5 + 1);
  EXPECT_EQ(IntToStrSep(AppState.TotalSize()), "3,221,225,478");
}

TEST_F(DosServices, DosAttribMarksHiddenAndSystem) {
  if (!HasUserXattrs()) GTEST_SKIP() << "this file system keeps no user extended attributes";
  File("shown");
  File("hidden");
  File("system");
  File(".unhidden");
  // The length 4 stores the text without a NUL, and the next call stores 5 bytes with one. Both
  // forms must be understood.
  setxattr(Host("hidden").c_str(), "user.DOSATTRIB", "0x22", 4, 0);
  setxattr(Host("system").c_str(), "user.DOSATTRIB", "0x24\0", 5, 0);
  // A stored attribute outranks the leading dot: 0x20 is archive without hidden, so this dot file
  // is listed as a normal one.
  setxattr(Host(".unhidden").c_str(), "user.DOSATTRIB", "0x20", 4, 0);
  EXPECT_EQ(GetFileAttr("T:\\SHOWN"), AttrArchive);
  EXPECT_EQ(GetFileAttr("T:\\HIDDEN"), AttrArchive | AttrHidden);
  EXPECT_EQ(GetFileAttr("T:\\SYSTEM"), AttrArchive | AttrSystem);
  EXPECT_EQ(GetFileAttr("T:\\" + ShortAlias(".unhidden")), AttrArchive);
  EXPECT_EQ(Names(Search("T:\\*.*", AttrReadOnly | AttrHidden | AttrArchive)).size(), 3u) << "no system file";

  // Written as the hex string, read-only onto the write bits.
  EXPECT_TRUE(SetFileAttr("T:\\SHOWN", AttrReadOnly | AttrHidden | AttrArchive));
  // Zero-filled because the stored value need not end in a NUL; the string comparison below relies
  // on the terminator already being in the buffer.
  char value[64] = {};
  ASSERT_GT(getxattr(Host("shown").c_str(), "user.DOSATTRIB", value, sizeof value), 0);
  // Read-only 0x01, hidden 0x02 and archive 0x20 add up to 0x23.
  EXPECT_STREQ(value, "0x23");
  struct stat st;
  stat(Host("shown").c_str(), &st);
  // Read-only must clear the write bits of owner, group and others, so that other Linux programs
  // see it too. Setting plain archive afterwards has to give write permission back, or the file
  // would still read as read-only.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(GetFileAttr("T:\\SHOWN"), AttrReadOnly | AttrHidden | AttrArchive);
  EXPECT_TRUE(SetFileAttr("T:\\SHOWN", AttrArchive));
  EXPECT_EQ(GetFileAttr("T:\\SHOWN"), AttrArchive);

  // A version 5 blob is patched in place and keeps its creation time.
  std::string blob("\0\0\5\0\5\0\0\0\1\0\0\0\x20\0\0\0ABCDEFGH", 24);
  // Layout of the 24 bytes: 8 of empty head, versions and padding, 4 of flags, 4 of attribute
  // (0x20), then the creation time at offset 16. The length is passed explicitly because the value
  // is full of NULs.
  setxattr(Host("system").c_str(), "user.DOSATTRIB", blob.data(), blob.size(), 0);
  EXPECT_TRUE(SetFileAttr("T:\\SYSTEM", AttrHidden | AttrArchive));
  char got[64];
  ssize_t n = getxattr(Host("system").c_str(), "user.DOSATTRIB", got, sizeof got);
  // An unchanged length shows that the blob was patched; the hex string would have been 4 or 5
  // bytes.
  ASSERT_EQ(n, 24);
  EXPECT_EQ(std::string(got + 16, 8), "ABCDEFGH");
  EXPECT_EQ(GetFileAttr("T:\\SYSTEM"), AttrHidden | AttrArchive);

  // The file's owner, not only root, sets the marks of a read-only file.
  File("owned");
  ASSERT_EQ(chown(Host("owned").c_str(), testing::OrdinaryUser(), testing::OrdinaryGroup()), 0);
  // Dropping privileges happens in a child so that the test process keeps its own for the tests
  // that follow.
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
    // The order matters. The first round leaves the file without write bits, and Linux lets an
    // ordinary user set user attributes only on a file they may write. The second round must
    // succeed all the same, and the third must make the file writable again.
    for (int attr : {AttrReadOnly | AttrHidden | AttrArchive, AttrReadOnly | AttrSystem | AttrArchive,
                     int{AttrArchive}}) {
      if (!SetFileAttr("T:\\OWNED", static_cast<uint8_t>(attr)))
        return "setting " + std::to_string(attr) + " failed";
      if (GetFileAttr("T:\\OWNED") != attr) return "reading " + std::to_string(attr) + " back";
    }
    return "";
  }));
}

// Read-only and archive as Windows sets them through Samba ("store dos
// attributes"): Samba 4.17's `setmode +r` and `setmode +ra` write these
// version 5 blobs (the mode keeps its write bits), older Samba the hex
// string. What the attribute says is what TELVO shows, and a file that it
// calls read-only is not deleted.
TEST_F(DosServices, SambasReadOnlyAndArchiveAreSeenAndKeepTheFile) {
  if (!HasUserXattrs()) GTEST_SKIP() << "this file system keeps no user extended attributes";
  // The attribute is the byte at offset 12: 0x01 is read-only alone, 0x21 adds archive. The last 8
  // bytes are the creation time.
  const std::string samba_r("\0\0\5\0\5\0\0\0\x11\0\0\0\x01\0\0\0\xA2\x02\x50\xE3\x35\x94\xDD\x01", 24);
  const std::string samba_ra("\0\0\5\0\5\0\0\0\x11\0\0\0\x21\0\0\0\xAA\x15\xB8\xE7\x35\x94\xDD\x01", 24);
  struct Case {
    const char* host;
    std::string value;  // "" for none
    uint8_t attr;
  } cases[] = {
      {"notes.txt", samba_r, AttrReadOnly},
      {"both.txt", samba_ra, AttrReadOnly | AttrArchive},
      {"text.txt", "0x21", AttrReadOnly | AttrArchive},
      {"textnul.txt", std::string("0x1\0", 4), AttrReadOnly},
      {"archive.txt", "0x20", AttrArchive},
      {"clear.txt", std::string("\0\0\5\0\5\0\0\0\x11\0\0\0\0\0\0\0ABCDEFGH", 24), 0},
      {"plain.txt", "", AttrArchive},
  };
  for (const Case& c : cases) {
    File(c.host, "data");
    if (!c.value.empty()) setxattr(Host(c.host).c_str(), "user.DOSATTRIB", c.value.data(), c.value.size(), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const std::string dos = "T:\\" + UpperAscii(c.host);
    // A stored value is taken as it stands, with no archive bit added: clear.txt holds 0 and reads
    // as 0, whereas plain.txt, which has no attribute, falls back to archive.
    EXPECT_EQ(GetFileAttr(dos), c.attr);
    auto found = Search(dos, AttrAnyFile);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Attr, c.attr);
    const bool readOnly = c.attr & AttrReadOnly;
    // These files still have their write bits, so a refusal here can come from the attribute
    // alone.
    EXPECT_EQ(DeleteFile(dos), readOnly ? DeleteFailed : DeleteDone);
    EXPECT_EQ(testing::HostExists(Host(c.host)), readOnly);
  }
  // The mode's write bits still say read-only beside an attribute that does not.
  File("mode.txt", "data");
  // The attribute goes on before the chmod, since an ordinary owner could not set it once the
  // write bits are gone.
  setxattr(Host("mode.txt").c_str(), "user.DOSATTRIB", "0x20", 4, 0);
  chmod(Host("mode.txt").c_str(), 0444);
  EXPECT_EQ(GetFileAttr("T:\\MODE.TXT"), AttrReadOnly | AttrArchive);
  EXPECT_EQ(DeleteFile("T:\\MODE.TXT"), DeleteFailed);
}

TEST_F(DosServices, WithoutUserXattrsOnlyTheDotHidesAndSettingIsNoFailure) {
  std::string mnt = Host("ram");
  Dir("ram");
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    // The mount is made in the child's own namespace, so it is not seen outside and goes away with
    // the child.
    if (std::string e = testing::EnterOwnNamespace(); !e.empty()) return e;
    if (mount("ramfs", mnt.c_str(), "ramfs", 0, nullptr) != 0) return "SKIP: cannot mount a ramfs here";
    testing::WriteHostFile(mnt + "/plain", "x");
    testing::WriteHostFile(mnt + "/.dot", "x");
    // Checks the premise first: if this ramfs does store user attributes, there is nothing to
    // test, and the "SKIP:" text says so instead of failing.
    if (setxattr((mnt + "/plain").c_str(), "user.x", "1", 1, 0) == 0)
      return "SKIP: this ramfs keeps user xattrs";
    if (GetFileAttr("T:\\RAM\\" + ShortAlias(".dot")) != (AttrArchive | AttrHidden))
      return "dot file not hidden";
    // Hidden has nowhere to be stored, so the call reports success and the next line finds archive
    // alone. Read-only still works below because it lives in the mode bits.
    if (!SetFileAttr("T:\\RAM\\PLAIN", AttrHidden | AttrArchive)) return "ENOTSUP reported as a failure";
    if (GetFileAttr("T:\\RAM\\PLAIN") != AttrArchive) return "hidden although nothing could keep it";
    if (!SetFileAttr("T:\\RAM\\PLAIN", AttrReadOnly | AttrArchive)) return "read-only failed";
    if (GetFileAttr("T:\\RAM\\PLAIN") != (AttrReadOnly | AttrArchive))
      return "read-only not kept in the mode";
    return "";
  }));
}

TEST_F(DosServices, TimesArePackedInLocalTimeAndClamped) {
  const char* oldTz = getenv("TZ");
  // The value is copied before setenv, which may overwrite or free the text that getenv pointed
  // to. UTC then makes the packed values independent of the machine's time zone.
  std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  // The high word is the date (year minus 1980, month, day) and the low word the time, with
  // seconds halved. For 2024-02-29 13:45:58 that gives 44, 2, 29 and 13, 45, 29. Years before 1980
  // become the first representable moment; 2108 becomes the last, 2107-12-31 23:59:58.
  struct Case {
    std::time_t t;
    uint32_t packed;
  } cases[] = {
      // 2024-02-29 13:45:58
      {1709214358, (44u << 9 | 2u << 5 | 29u) << 16 | (13u << 11 | 45u << 5 | 29u)},
      {0, (1u << 5 | 1u) << 16},  // 1970: 1 January 1980
      {4354819200LL, (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},  // 2108
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(PackDosTime(c.t), c.packed);
  }
  File("old");
  // Sets the file's time to 1970 to show that a search clamps it the same way as a direct
  // PackDosTime call.
  timespec times[2] = {{0, 0}, {0, 0}};
  utimensat(AT_FDCWD, Host("old").c_str(), times, 0);
  SearchRec rec;
  ASSERT_EQ(FindFirst("T:\\OLD", AttrAnyFile, rec), DosOk);
  EXPECT_EQ(rec.Time, (1u << 5 | 1u) << 16);
  // An unset TZ and an empty one mean different things to the C library, so an originally unset
  // variable is removed again and not set to "".
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(DosServices, AliasesResolveBackAndStayAcrossUnrelatedChanges) {
  File("Long File Name.txt", "long");
  File("a.txt", "lower");
  File("A.TXT", "upper");
  File("Mixed.Txt", "mixed");
  std::string alias = ShortAlias("Long File Name.txt");
  EXPECT_EQ(Search("T:\\" + alias, AttrAnyFile).size(), 1u);
  auto loc = LocateHost("T:\\" + alias);
  ASSERT_TRUE(loc && loc->Exists);
  EXPECT_EQ(loc->Name, "Long File Name.txt");

  // Case twins: the all-upper spelling keeps the plain name.
  EXPECT_EQ(LocateHost("T:\\A.TXT")->Name, "A.TXT");
  // A.TXT has taken the plain name, so its lower-case twin can be reached only through its alias.
  EXPECT_EQ(LocateHost("T:\\" + ShortAlias("a.txt"))->Name, "a.txt");
  EXPECT_EQ(LocateHost("t:\\mixed.txt")->Name, "Mixed.Txt");

  // Forty more long names and the loss of one file must not shift the alias, as numbering aliases
  // by position in the directory would.
  for (int i = 0; i < 40; ++i) File("other file " + std::to_string(i) + ".txt");
  unlink(Host("a.txt").c_str());
  EXPECT_EQ(LocateHost("T:\\" + alias)->Name, "Long File Name.txt");
  auto names = Names(Search("T:\\*.*", AttrAnyFile));
  EXPECT_NE(std::find(names.begin(), names.end(), alias), names.end());

  // DESCRIPT.ION in any spelling; a new one is spelled the Linux way.
  EXPECT_EQ(LocateHost("T:\\DESCRIPT.ION")->Name, "descript.ion");
  // LocateHost also answers for a file that does not exist: Exists is false and Name is the
  // spelling a new file would get.
  EXPECT_FALSE(LocateHost("T:\\DESCRIPT.ION")->Exists);
  File("Descript.Ion");
  EXPECT_EQ(LocateHost("T:\\DESCRIPT.ION")->Name, "Descript.Ion");
}

// No two entries of a directory share a name, so a rename or delete of one
// entry never reaches another file: not when a file is named like another's
// alias, not when two long names hash alike.
TEST_F(DosServices, EveryListedNameMeansItsOwnFile) {
  std::unordered_map<std::string, int> seen;
  seen.reserve(1 << 19);
  std::vector<std::string> twins;
  // The names start alike and have no extension, so their aliases differ in six places of 36
  // characters, about 2.2 billion in total. With an evenly spread hash a clash is likely after
  // some tens of thousands of names, far below the 2,000,000 limit.
  auto name = [](int i) { return "some long name " + std::to_string(i); };
  for (int i = 0; twins.empty() && i < 2000000; ++i) {
    // emplace leaves an existing entry alone, so on a clash the iterator still holds the earlier
    // number and both names can be rebuilt.
    auto [it, fresh] = seen.emplace(ShortAlias(name(i)), i);
    if (!fresh) twins = {name(it->second), name(i)};
  }
  ASSERT_EQ(twins.size(), 2u) << "no two names with one alias found";
  File("Long File Name.txt", "long");
  // A real file is named exactly like the alias of the one above. The real name must win, which
  // forces the long name to get a different alias.
  File(ShortAlias("Long File Name.txt"), "named like the alias");
  File(twins[0], "first twin");
  File(twins[1], "second twin");
  File("a.txt", "lower");
  File("A.TXT", "upper");
  std::vector<std::string> hosts = HostOrder(root);
  // Both lists are read with no change to the directory in between, so entry i of one is entry i
  // of the other. The checks below depend on this pairing.
  std::vector<std::string> names = Names(Search("T:\\*.*", AttrAnyFile));
  ASSERT_EQ(names.size(), hosts.size());
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size()) << "two entries share a name";
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(hosts[i] + " listed as " + names[i]);
    auto loc = LocateHost("T:\\" + names[i]);
    ASSERT_TRUE(loc && loc->Exists);
    EXPECT_EQ(loc->Name, hosts[i]);
  }
  EXPECT_EQ(LocateHost("T:\\" + ShortAlias("Long File Name.txt"))->Name, ShortAlias("Long File Name.txt"))
      << "a plain name keeps its file";
  // Neither twin may answer to the alias they would share.
  EXPECT_FALSE(LocateHost("T:\\" + ShortAlias(twins[0]))->Exists);

  // The names do not depend on the order the directory gives.
  std::filesystem::remove_all(Host("again"));
  Dir("again");
  // Creates the same files in reverse order. The hosts list was read before this directory was
  // made, so it does not contain "again" itself.
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) File("again/" + *it, Read(*it));
  std::map<std::string, std::string> first, second;
  for (std::size_t i = 0; i < names.size(); ++i) first[hosts[i]] = names[i];
  std::vector<std::string> againHosts = HostOrder(Host("again"));
  std::vector<std::string> againNames = Names(Search("T:\\AGAIN\\*.*", 0));
  ASSERT_EQ(againNames.size(), againHosts.size());
  for (std::size_t i = 0; i < againNames.size(); ++i) second[againHosts[i]] = againNames[i];
  // The maps are keyed by host name, so a different listing order does not matter; a file that
  // received another alias does.
  EXPECT_EQ(first, second);
}

TEST_F(DosServices, DrivesAndPaths) {
  Dir("sub");
  Dir("sub/deep");
  Dir("long directory");
  EXPECT_EQ(GetCurrentDir(), "T:\\");
  // Expansion works on the text: C:\A need not exist, ".." at the root stays at the root, and a
  // bare drive letter means that drive's current directory, still the root at this point.
  struct Expand {
    const char* in;
    const char* out;
  } expands[] = {
      {"t:\\sub\\..\\x", "T:\\X"}, {"sub", "T:\\SUB"}, {"C:\\A\\.\\B\\..", "C:\\A"}, {"\\", "T:\\"},
      {"T:\\..\\..", "T:\\"},      {"t:", "T:\\"},
  };
  for (const Expand& e : expands) {
    SCOPED_TRACE(e.in);
    EXPECT_EQ(ExpandPath(e.in), e.out);
  }

  EXPECT_TRUE(ChangeDir("T:\\SUB\\DEEP"));
  char cwd[4096];
  // ChangeDir moves the process itself as well, so host calls with relative paths follow the DOS
  // directory.
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), Host("sub/deep"));
  EXPECT_EQ(GetCurrentDir(), "T:\\SUB\\DEEP");
  EXPECT_TRUE(ChangeDir(".."));
  EXPECT_EQ(GetCurrentDir(), "T:\\SUB");

  // Each drive keeps its own current directory.
  EXPECT_TRUE(ChangeDir("C:\\"));
  EXPECT_EQ(GetCurrentDir(), "C:\\");
  // Without a backslash after the colon the path starts from T:'s remembered directory, even
  // though C: is the current drive.
  EXPECT_EQ(ExpandPath("T:DEEP"), "T:\\SUB\\DEEP");
  EXPECT_TRUE(ChangeDir("T:"));
  EXPECT_EQ(GetCurrentDir(), "T:\\SUB");

  // Failures change nothing: a drive that is not ready, a missing directory, a file.
  File("sub/file");
  for (const char* bad : {"Q:\\", "Q:", "T:\\NOWHERE", "T:\\SUB\\FILE", "1:\\"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ChangeDir(bad));
    EXPECT_EQ(GetCurrentDir(), "T:\\SUB");
  }

  std::string alias = ShortAlias("long directory");
  EXPECT_TRUE(ChangeDir("T:\\" + alias));
  EXPECT_EQ(GetCurrentDir(), "T:\\" + alias);

  // Shown, each directory has the name its user knows: the DOS name of an
  // 8.3 name in any case, else the host name; a piece not found stays.
  Dir("long directory/Ünïcode ünder");
  Dir("SUB");  // sub's case twin, which keeps the plain name
  // Now that SUB exists, the lower-case directory loses its plain name, and a path to it has to
  // use this alias.
  const std::string twin = ShortAlias("sub");
  const struct {
    std::string path, shown;
  } shown[] = {
      {"T:\\", "T:\\"},
      {"T:\\SUB", "T:\\SUB"},
      {"T:\\" + twin + "\\DEEP", "T:\\sub\\DEEP"},
      {"T:\\" + alias + "\\" + ShortAlias("Ünïcode ünder"), "T:\\long directory\\Ünïcode ünder"},
      {"T:\\" + alias + "\\GONE\\" + alias, "T:\\long directory\\GONE\\" + alias},
      {"Q:\\" + alias, "Q:\\" + alias},
  };
  // Translation ends at the first piece not found: after GONE the alias stays as typed, although
  // the same text was translated earlier in the path. On Q:, which is not ready, nothing is
  // translated.
  for (const auto& c : shown) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ShownPath(c.path), c.shown);
  }
}

TEST_F(DosServices, RenameNeverReplacesAndStaysInItsDirectory) {
  Dir("sub");
  File("a.txt", "A");
  File("b.txt", "B");
  File("readme.txt", "R");
  File("Long Name.doc", "L");
  struct Case {
    const char* from;
    std::string to;
    bool ok;
  } cases[] = {
      {"T:\\A.TXT", "B.TXT", false},                      // taken
      {"T:\\A.TXT", "b.txt", false},                      // taken in another spelling
      {"T:\\A.TXT", ShortAlias("Long Name.doc"), false},  // taken by an alias
      {"T:\\A.TXT", "..\\X.TXT", false},
      {"T:\\A.TXT", "SUB\\X.TXT", false},
      {"T:\\A.TXT", "C:X.TXT", false},
      {"T:\\A.TXT", "TOOLONGNAME.TXT", false},
      {"T:\\A.TXT", "", false},
      {"T:\\MISSING", "X.TXT", false},
      {"T:\\README.TXT", "README.TXT", true},  // only the case changes
      {"T:\\A.TXT", "C.TXT", true},
  };
  // The rows share one tree and run in order. The refused renames must leave a.txt in place,
  // because the last row still has to rename it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(RenameFile(c.from, c.to), c.ok);
  }
  EXPECT_EQ(Read("b.txt"), "B");
  EXPECT_EQ(Read("Long Name.doc"), "L");
  EXPECT_EQ(Read("README.TXT"), "R");
  // Together with the line above this shows a real change of case on the host: the new spelling
  // holds the data and the old one is gone.
  EXPECT_FALSE(testing::HostExists(Host("readme.txt")));
  EXPECT_EQ(Read("C.TXT"), "A");
  EXPECT_FALSE(testing::HostExists(Host("sub/X.TXT")));
  // Relative to the current directory.
  EXPECT_TRUE(RenameFile("C.TXT", "D.TXT"));
  EXPECT_EQ(Read("D.TXT"), "A");
}

TEST_F(DosServices, EraseAndTheFileHelpers) {
  Dir("dir");
  File("gone", "x");
  File("locked", "x");
  chmod(Host("locked").c_str(), 0444);
  // FileExists is also true for a directory and for a pattern with a match. A true result
  // therefore does not mean that there is a file to open or delete.
  EXPECT_TRUE(FileExists("T:\\DIR"));
  EXPECT_TRUE(FileExists("T:\\*.*"));
  EXPECT_FALSE(FileExists("T:\\NOTHING"));
  // A missing name and a refused delete give different results, so a caller can tell them apart.
  EXPECT_EQ(DeleteFile("T:\\NOTHING"), DeleteNoSuchEntry);
  EXPECT_EQ(DeleteFile("T:\\DIR"), DeleteFailed);
  EXPECT_EQ(DeleteFile("T:\\LOCKED"), DeleteFailed);
  EXPECT_EQ(DeleteFile("T:\\GONE"), DeleteDone);
  EXPECT_FALSE(testing::HostExists(Host("gone")));
  EXPECT_TRUE(testing::HostExists(Host("locked")));
  EXPECT_TRUE(testing::HostExists(Host("dir")));
}

// A link is an entry of its own: deleting it removes the link and never the
// file it points to; it is refused where it shows as a directory or as a
// read-only file, as the list shows it.
TEST_F(DosServices, EraseRemovesALinkNotItsTarget) {
  Dir("dir");
  File("target.txt", "kept");
  File("locked.txt", "locked");
  chmod(Host("locked.txt").c_str(), 0444);
  ASSERT_EQ(symlink("target.txt", Host("link").c_str()), 0);
  // The link has no read-only state of its own; it takes that of locked.txt, which is why deleting
  // it is refused below.
  ASSERT_EQ(symlink("locked.txt", Host("rolink").c_str()), 0);
  ASSERT_EQ(symlink("dir", Host("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Host("dangling").c_str()), 0);
  EXPECT_EQ(DeleteFile("T:\\LINK"), DeleteDone);
  EXPECT_EQ(DeleteFile("T:\\ROLINK"), DeleteFailed);
  EXPECT_EQ(DeleteFile("T:\\DIRLINK"), DeleteFailed);
  // With no target to make it a directory or read-only, a dangling link is deleted like a plain
  // file.
  EXPECT_EQ(DeleteFile("T:\\DANGLING"), DeleteDone);
  EXPECT_FALSE(testing::HostExists(Host("link")));
  EXPECT_FALSE(testing::HostExists(Host("dangling")));
  EXPECT_TRUE(testing::HostExists(Host("rolink")));
  EXPECT_TRUE(testing::HostExists(Host("dirlink")));
  // The targets are read back because a delete that followed the link would have removed
  // target.txt and left the link behind.
  EXPECT_EQ(Read("target.txt"), "kept");
  EXPECT_EQ(Read("locked.txt"), "locked");
}

}  // namespace
}  // namespace telvo
