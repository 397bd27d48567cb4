// Description files as the Linux file managers and the DOS tools write them,
// through a real directory: each is read, one or two entries are edited, the
// file is saved and compared byte for byte with what must be on disk, and
// read back. Double Commander writes descript.ion in UTF-8 with a mark, LF
// line ends and names as the file system spells them (quoted when they hold
// a blank) and looks them up case-sensitively; far2l writes UTF-8 without the
// mark; 4DOS writes code page 437 with CR LF and keeps its own data after a
// 0x04 byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "descript/descript_file.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "testing/scoped_locale.h"
#include "testing/temp_tree.h"
#include "text/code_page.h"

namespace telvo {
namespace {

const std::string HeaderLine = DescriptHeader;
const std::string Utf8Mark = "\xEF\xBB\xBF";

struct PeerCase {
  const char* what;
  const char* locale;                                      // LC_ALL while the case runs
  std::vector<std::string> files;                          // host names of the directory's files
  std::map<std::string, std::string> descriptFiles;        // host name of each description file: its bytes
  std::map<std::string, std::string> shown;                // host name: description after reading
  std::vector<std::pair<std::string, std::string>> edits;  // host name: new description
  std::string savedAs;                                     // the one description file left
  std::string prefix;                                      // byte-order mark, or ""
  std::string eol;
  std::map<std::string, std::string> lines;  // host name: its line in the saved file
  std::vector<std::string> kept;             // the lines after the entries' lines
  bool exactNames = false;  // every described file's line names it exactly (the Linux peers' rule)
};

std::string Forty(char c) { return std::string(40, c); }

const std::string PhotoName = "a-very-long-holiday-photo-name-from-the-camera.jpeg";
const std::string CafeName = "caf\xC3\xA9.txt";
const std::string Recipes =
    "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
    "e \xE2\x80\x94 recipes";

// One case for each program whose files TELVO shares, and for each way two
// spellings of the file meet.
const PeerCase RoundTripCases[] = {
    {.what = "Double Commander: UTF-8 with a mark, quoted long names",
     .locale = "C",
     .files = {"README.TXT", "Long File Name.txt", CafeName, PhotoName},
     .descriptFiles = {{"descript.ion",
                        Utf8Mark + "README.TXT Read me first\n\"Long File Name.txt\" quoted long name\n" +
                            CafeName + " " + Recipes + "\n\"Gone File.txt\" of a file that is gone\n"}},
     .shown = {{"README.TXT", "Read me first"},
               {"Long File Name.txt", "quoted long name"},
               {CafeName, Recipes}},
     .edits = {{"Long File Name.txt", "edited: caf\xC3\xA9"}, {PhotoName, "a new line"}},
     .savedAs = "descript.ion",
     .prefix = Utf8Mark,
     .eol = "\n",
     .lines = {{"README.TXT", "README.TXT Read me first"},
               {"Long File Name.txt", "\"Long File Name.txt\" edited: caf\xC3\xA9"},
               {CafeName, CafeName + " " + Recipes},
               {PhotoName, PhotoName + " a new line"}},
     .kept = {"\"Gone File.txt\" of a file that is gone"},
     .exactNames = true},
    {.what = "Double Commander: a comment's lines joined by U+00A0",
     .locale = "C",
     .files = {"multi.txt", "edit me.txt", "new.txt"},
     .descriptFiles = {{"descript.ion", Utf8Mark + "multi.txt line one\xC2\xA0line two\n"
                                                   "\"edit me.txt\" first\xC2\xA0second\xC2\xA0third\n"}},
     .shown = {{"multi.txt", "line one" + std::string(32, ' ') + "line two"},
               {"edit me.txt", "first" + std::string(35, ' ') + "second" + std::string(34, ' ') + "third"}},
     .edits = {{"edit me.txt", "first" + std::string(35, ' ') + "2nd" + std::string(37, ' ') + "third"},
               {"new.txt", "Line1" + std::string(35, ' ') + "line2"}},
     .savedAs = "descript.ion",
     .prefix = Utf8Mark,
     .eol = "\n",
     .lines = {{"multi.txt", "multi.txt line one\xC2\xA0line two"},
               {"edit me.txt",
                "\"edit me.txt\" first\xC2\xA0"
                "2nd\xC2\xA0third"},
               {"new.txt", "new.txt Line1\xC2\xA0line2"}},
     .kept = {},
     .exactNames = true},
    {.what = "far2l: UTF-8 without a mark, lower-case and long names, case twins",
     .locale = "C",
     .files = {"document.txt", "document.txt~", "notes.txt", "a.txt", "A.TXT"},
     .descriptFiles =
         {{"descript.ion",
           "document.txt the real document\ndocument.txt~ editor backup\nnotes.txt Gr\xC3\xBC\xC3\x9F"
           "e\n"
           "a.txt lower-case file\nA.TXT upper-case file\n"}},
     .shown = {{"document.txt", "the real document"},
               {"document.txt~", "editor backup"},
               {"notes.txt",
                "Gr\xC3\xBC\xC3\x9F"
                "e"},
               {"a.txt", "lower-case file"},
               {"A.TXT", "upper-case file"}},
     .edits = {{"document.txt", "the edited document"}, {"a.txt", " lower-case, edited"}},
     .savedAs = "descript.ion",
     .prefix = "",
     .eol = "\n",
     .lines = {{"document.txt", "document.txt the edited document"},
               {"document.txt~", "document.txt~ editor backup"},
               {"notes.txt",
                "notes.txt Gr\xC3\xBC\xC3\x9F"
                "e"},
               // A UTF-8 line cannot hold the blank that starts a description.
               {"a.txt", "a.txt lower-case, edited"},
               {"A.TXT", "A.TXT upper-case file"}},
     .kept = {},
     .exactNames = true},
    {.what = "4DOS: code page 437 with 0xFF marks and its data after 0x04",
     .locale = "C.UTF-8",
     .files = {"B.TXT", "C.TXT", "D.TXT", "E.TXT", "readme.txt"},
     .descriptFiles = {{"DESCRIPT.ION",
                        "B.TXT plain\x04"
                        "DATA-OF-OTHER-PROGRAM\r\nC.TXT \xFF"
                        "starts with a blank\r\n"
                        "D.TXT caf\x82 cr\x8Ame\r\nE.TXT " +
                            Forty('x') +
                            "\xFF"
                            "line two\r\n"
                            "README.TXT seen through Samba\r\n"}},
     .shown = {{"B.TXT", "plain"},
               {"C.TXT", " starts with a blank"},
               {"D.TXT", "caf\xC3\xA9 cr\xC3\xA8me"},
               {"E.TXT", Forty('x') + " line two"},
               {"readme.txt", "seen through Samba"}},
     .edits = {{"B.TXT", "changed"},
               {"C.TXT", " still a blank first, caf\xC3\xA9"},
               {"readme.txt", "edited"}},
     .savedAs = "DESCRIPT.ION",
     .prefix = "",
     .eol = "\r\n",
     .lines = {{"B.TXT",
                "B.TXT changed\x04"
                "DATA-OF-OTHER-PROGRAM"},
               {"C.TXT", "C.TXT \xFFstill a blank first, caf\x82"},
               {"D.TXT", "D.TXT caf\x82 cr\x8Ame"},
               {"E.TXT", "E.TXT " + Forty('x') +
                             "\xFF"
                             "line two"},
               {"readme.txt", "README.TXT edited"}},
     .kept = {},
     .exactNames = false},
    {.what = "Two description files: the lower-case one wins and remains",
     .locale = "C",
     .files = {"X.TXT", "Y.TXT", "Z.TXT"},
     .descriptFiles = {{"DESCRIPT.ION",
                        "X.TXT from DOS\r\nY.TXT only in the old caf\x82\r\n; a DOS comment\r\n"},
                       {"descript.ion", Utf8Mark + "X.TXT from the file manager\n"}},
     .shown = {{"X.TXT", "from the file manager"}, {"Y.TXT", "only in the old caf\xC3\xA9"}},
     .edits = {{"Z.TXT", "new"}},
     .savedAs = "descript.ion",
     .prefix = Utf8Mark,
     .eol = "\n",
     // An entry nobody changed keeps every line, the other file's too.
     .lines = {{"X.TXT", "X.TXT from DOS\nX.TXT from the file manager"},
               {"Y.TXT", "Y.TXT only in the old caf\xC3\xA9"},
               {"Z.TXT", "Z.TXT new"}},
     .kept = {"; a DOS comment"},
     .exactNames = true},
    {.what = "A mixed-case spelling alone becomes descript.ion",
     .locale = "C",
     .files = {"A.TXT"},
     .descriptFiles = {{"Descript.Ion", "A.TXT old\r\n"}},
     .shown = {{"A.TXT", "old"}},
     .edits = {{"A.TXT", "new"}},
     .savedAs = "descript.ion",
     .prefix = "",
     .eol = "\r\n",
     .lines = {{"A.TXT", "A.TXT new"}},
     .kept = {},
     .exactNames = true},
    {.what = "A new file in the C locale: code page 437",
     .locale = "C",
     .files = {"Holiday Photo.jpeg", "CAFE.TXT"},
     .descriptFiles = {},
     .shown = {},
     .edits = {{"Holiday Photo.jpeg", "at the sea"}, {"CAFE.TXT", "caf\xC3\xA9"}},
     .savedAs = "descript.ion",
     .prefix = "",
     .eol = "\r\n",
     .lines = {{"Holiday Photo.jpeg", "\"Holiday Photo.jpeg\" at the sea"}, {"CAFE.TXT", "CAFE.TXT caf\x82"}},
     .kept = {},
     .exactNames = true},
    {.what = "A new file in a UTF-8 locale: UTF-8 without a mark",
     .locale = "C.UTF-8",
     .files = {"Holiday Photo.jpeg", "CAFE.TXT"},
     .descriptFiles = {},
     .shown = {},
     .edits = {{"Holiday Photo.jpeg", "at the sea"}, {"CAFE.TXT", "caf\xC3\xA9"}},
     .savedAs = "descript.ion",
     .prefix = "",
     .eol = "\r\n",
     .lines = {{"Holiday Photo.jpeg", "\"Holiday Photo.jpeg\" at the sea"},
               {"CAFE.TXT", "CAFE.TXT caf\xC3\xA9"}},
     .kept = {},
     .exactNames = true},
};

// The lines of a saved file, without their ends.
std::vector<std::string> SplitLines(const std::string& saved) {
  std::vector<std::string> lines(1);
  for (char ch : saved) {
    if (ch == '\n') {
      lines.emplace_back();
    } else if (ch != '\r') {
      lines.back() += ch;
    }
  }
  return lines;
}

class PeerFiles : public testing::TempTree {
 protected:
  // Each case sets its own locale; the test's is back when it ends.
  const testing::ScopedLocale locale_{"C"};
  void ScanCase(const std::string& dos) {
    AppState.CurrentPath = dos;
    ScanDirectory(dos);
  }
  FileEntry* ByHost(const std::string& host) {
    for (int i = 0; i < AppState.EntryList->Count(); ++i)
      if (AppState.EntryList->At(i).HostName.view() == host) return &AppState.EntryList->At(i);
    ADD_FAILURE() << "no entry for " << host;
    return nullptr;
  }
  // The saved file: the entries' lines in list order, then the kept ones.
  std::string Expected(const PeerCase& c) {
    std::string text = c.prefix + HeaderLine + c.eol;
    for (int i = 0; i < AppState.EntryList->Count(); ++i) {
      auto it = c.lines.find(AppState.EntryList->At(i).HostName.str());
      if (it != c.lines.end()) text += it->second + c.eol;
    }
    for (const std::string& k : c.kept) text += k + c.eol;
    return text;
  }

  // A case's round trip, in its phases: the directory is laid out and read,
  // the edits are saved, and what was saved is read back and saved again.
  void CheckRoundTrip(const PeerCase& c, int n) {
    setenv("LC_ALL", c.locale, 1);
    const std::string sub = "case" + std::to_string(n);
    const std::string dos = "T:\\CASE" + std::to_string(n);
    LayOut(c, sub);
    ScanCase(dos);
    CheckShown(c);
    SaveEdits(c, sub);
    if (HasFatalFailure()) return;
    const std::string saved = Read(sub + "/" + c.savedAs);
    std::map<std::string, std::string> now;
    for (const std::string& f : c.files) now[f] = ByHost(f)->Description.view();
    ReadBackAndSaveAgain(c, sub, dos, saved, now);
    if (HasFatalFailure()) return;
    if (c.exactNames) CheckPeersFindEveryName(saved, now);
  }
  void LayOut(const PeerCase& c, const std::string& sub) {
    Dir(sub);
    for (const std::string& f : c.files) File(sub + "/" + f);
    for (const auto& [name, bytes] : c.descriptFiles) File(sub + "/" + name, bytes);
  }
  void CheckShown(const PeerCase& c) {
    int listed = 0;
    for (int i = 0; i < AppState.EntryList->Count(); ++i) listed += AppState.EntryList->At(i).IsDir ? 0 : 1;
    EXPECT_EQ(listed, static_cast<int>(c.files.size())) << "no description file is an entry";
    for (const std::string& f : c.files) {
      auto it = c.shown.find(f);
      EXPECT_EQ(ByHost(f)->Description.view(), it == c.shown.end() ? "" : it->second) << f;
    }
  }
  void SaveEdits(const PeerCase& c, const std::string& sub) {
    for (const auto& [host, text] : c.edits) SetDescription(*ByHost(host), text);
    AppState.Modified = true;
    ASSERT_TRUE(WriteDescriptions());
    EXPECT_FALSE(AppState.Modified);
    for (const char* spelling : {"descript.ion", "DESCRIPT.ION", "Descript.Ion"})
      EXPECT_EQ(testing::HostExists(Host(sub + "/" + spelling)), c.savedAs == spelling) << spelling;
    EXPECT_EQ(Read(sub + "/" + c.savedAs), Expected(c));
  }
  // TELVO reads back what it wrote; a second save changes no byte.
  void ReadBackAndSaveAgain(const PeerCase& c, const std::string& sub, const std::string& dos,
                            const std::string& saved, const std::map<std::string, std::string>& now) {
    ScanCase(dos);
    for (const std::string& f : c.files) EXPECT_EQ(ByHost(f)->Description.view(), now.at(f)) << f;
    ASSERT_TRUE(WriteDescriptions());
    EXPECT_EQ(Read(sub + "/" + c.savedAs), saved);
  }
  // A peer that looks names up exactly finds every described file.
  void CheckPeersFindEveryName(const std::string& saved, const std::map<std::string, std::string>& now) {
    std::vector<std::string> lines = SplitLines(saved);
    DetectedEncoding d = DetectEncoding(lines);
    for (const auto& [host, text] : now) {
      if (text.empty()) continue;
      bool found = false;
      for (const std::string& l : lines) found = found || ParseDescriptLine(l, d.Encoding).Name == host;
      EXPECT_TRUE(found) << host;
    }
  }
};

TEST_F(PeerFiles, RoundTrips) {
  int n = 0;
  for (const PeerCase& c : RoundTripCases) {
    SCOPED_TRACE(c.what);
    CheckRoundTrip(c, n++);
  }
}

// Names that other programs read to another file: a long name's first 12
// characters, and a line whose file is gone. And an alias, which only TELVO
// knows, is never what a new line names.
TEST_F(PeerFiles, LinesFindOnlyTheirOwnFile) {
  File("document.txt");
  File("document.txt~");
  File("descript.ion",
       "document.txt~ editor backup\r\n"
       "document.txt.bak backup of a file that is gone\r\n");
  ScanCase("T:\\");
  EXPECT_EQ(ByHost("document.txt")->Description.view(), "");
  EXPECT_EQ(ByHost("document.txt~")->Description.view(), "editor backup");
  SetDescription(*ByHost("document.txt"), "the real document");
  ASSERT_TRUE(WriteDescriptions());
  // Another long name arrives; the aliases may move, the lines stay right.
  File("document.txt~~");
  ScanCase("T:\\");
  EXPECT_EQ(ByHost("document.txt")->Description.view(), "the real document");
  EXPECT_EQ(ByHost("document.txt~")->Description.view(), "editor backup");
  EXPECT_EQ(ByHost("document.txt~~")->Description.view(), "");
  const std::string saved = Read("descript.ion");
  EXPECT_NE(saved.find("\r\ndocument.txt the real document\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("document.txt.bak backup of a file that is gone\r\n"), std::string::npos);
  for (const char* host : {"document.txt~", "document.txt~~"})
    EXPECT_EQ(saved.find(ByHost(host)->Name.view()), std::string::npos) << "an alias in the file: " << saved;
}

// The last line for an entry wins, whichever form each line has, but a line
// that names the host name wins over one that matches only by the DOS rule;
// a plain save keeps them all; a cleared description takes its lines, and
// the other programs' data on them, away.
TEST_F(PeerFiles, LastLineWinsAcrossFormsAndClearingRemovesTheLine) {
  File("readme.txt");
  File("b.txt");
  const std::string readme =
      "readme.txt by host name\r\n"
      "README.TXT by DOS name\r\n";
  File("descript.ion", readme +
                           "\"b.txt\" quoted\r\n"
                           "b.txt plain\x04"
                           "DATA\r\n");
  ScanCase("T:\\");
  EXPECT_EQ(ByHost("readme.txt")->Description.view(), "by host name");
  EXPECT_EQ(ByHost("b.txt")->Description.view(), "plain");
  SetDescription(*ByHost("b.txt"), "");
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_EQ(Read("descript.ion"), HeaderLine + "\r\n" + readme);
}

// A UTF-8 file holds every character as it is: what it gave an entry shows
// as itself, an edit writes what was typed, and an entry renamed keeps its
// line's description byte for byte.
TEST_F(PeerFiles, AUtf8FileHoldsEveryCharacter) {
  File("a.txt");
  File("b.txt");
  File("descript.ion", Utf8Mark + "a.txt 5 \xE2\x82\xAC\nb.txt 7 \xE2\x82\xAC\xE2\x80\x8B\n");
  ScanCase("T:\\");
  FileEntry* a = ByHost("a.txt");
  FileEntry* b = ByHost("b.txt");
  EXPECT_EQ(a->Description.view(), "5 \xE2\x82\xAC");
  const std::string typed =
      "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 e\xCC\x81";
  SetDescription(*a, typed);
  ASSERT_TRUE(RenameFile(ListedPath(b->Name.view()), "C.TXT"));
  b->Name = "C.TXT";
  ASSERT_TRUE(WriteDescriptions());
  const std::string saved = Read("descript.ion");
  EXPECT_NE(saved.find("\na.txt " + typed + "\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nC.TXT 7 \xE2\x82\xAC\xE2\x80\x8B\n"), std::string::npos) << saved;
  ScanCase("T:\\");
  EXPECT_EQ(ByHost("a.txt")->Description.view(), typed);
}

// A code-page-437 DESCRIPT.ION beside a UTF-8 descript.ion: a save of one
// entry merges the other file's lines into UTF-8, and a 0xFF inside one of
// them stays the blank it showed, never a line break.
TEST_F(PeerFiles, AMergeKeepsWhatAnEightBitLineShowed) {
  File("CAFE.TXT");
  File("other.txt");
  File("DESCRIPT.ION", "CAFE.TXT Line one\xFF second\r\n");
  File("descript.ion", Utf8Mark + "other.txt x\n");
  ScanCase("T:\\");
  const std::string before(ByHost("CAFE.TXT")->Description.view());
  EXPECT_EQ(before, "Line one\xC2\xA0 second");
  SetDescription(*ByHost("other.txt"), "edited");
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_EQ(
      testing::LinesInAnyOrder(Read("descript.ion")),
      testing::LinesInAnyOrder(Utf8Mark + HeaderLine + "\nCAFE.TXT Line one  second\nother.txt edited\n"));
  ScanCase("T:\\");
  EXPECT_EQ(ByHost("CAFE.TXT")->Description.view(), "Line one  second") << "one line, as before";
}

// An 8-bit file holds one encoding on every line: a host name is written in
// the file's code page, and under its alias where a character has no code
// there, so that a reader that decodes the whole line finds the file. The
// UTF-8 names another program wrote into such a file (Double Commander, an
// older TELVO) are found, and keep their bytes when their line changes: the
// program that wrote them finds them so.
TEST_F(PeerFiles, NamesInAnEightBitFileAreInItsCodePage) {
  const std::string cafe = "caf\xC3\xA9.txt";
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";  // Привет.txt
  const std::string privet866 = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";
  struct Case {
    const char* what;
    uint16_t codePage;
    std::string old;  // the file before ("" for none)
    std::string saved;
    bool namesInCodePage;  // the file read as its code page names each file
  } cases[] = {
      {"a new file in the C locale", 437, "",
       HeaderLine + "\r\ncaf\x82.txt caf\x82\r\n" + ShortAlias(privet) + " \x9B\r\nplain.txt p\r\n", true},
      {"under code page 866 the Cyrillic name has its codes, and no é", 866, "",
       HeaderLine + "\r\n" + ShortAlias(cafe) + " caf\x82\r\n" + privet866 + " \x9B\r\nplain.txt p\r\n",
       true},
      {"UTF-8 names another program wrote keep their bytes when their lines change", 437,
       cafe + " old caf\x82\r\n" + privet + " old \x9B\r\n",
       HeaderLine + "\r\n" + cafe + " caf\x82\r\n" + privet + " \x9B\r\nplain.txt p\r\n", false},
  };
  setenv("LC_ALL", "C", 1);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SelectCodePage(c.codePage));
    const std::string sub = "n" + std::to_string(n++);
    Dir(sub);
    for (const std::string& f : {cafe, privet, std::string("plain.txt")}) File(sub + "/" + f);
    if (!c.old.empty()) File(sub + "/descript.ion", c.old);
    ScanCase("T:\\N" + std::to_string(n - 1));
    // The descriptions are the code page's characters for these bytes.
    const std::string cafText = TextFromFile("caf\x82", EncodingCp437);
    const std::string centText = TextFromFile("\x9B", EncodingCp437);
    if (!c.old.empty()) {
      EXPECT_EQ(ByHost(cafe)->Description.view(), "old " + cafText);
      EXPECT_EQ(ByHost(privet)->Description.view(), "old " + centText);
    }
    SetDescription(*ByHost(cafe), cafText);
    SetDescription(*ByHost(privet), centText);
    SetDescription(*ByHost("plain.txt"), "p");
    AppState.Modified = true;
    ASSERT_TRUE(WriteDescriptions());
    const std::string saved = Read(sub + "/descript.ion");
    // Lines follow the list, which is in the file system's order.
    EXPECT_EQ(testing::LinesInAnyOrder(saved), testing::LinesInAnyOrder(c.saved));
    // Read back by name, or by alias where the code page lacks a character.
    ScanCase("T:\\N" + std::to_string(n - 1));
    EXPECT_EQ(ByHost(cafe)->Description.view(), cafText);
    EXPECT_EQ(ByHost(privet)->Description.view(), centText);
    // The whole file read as its code page's characters names the files
    // as the file system does.
    const std::string asText = Transcode(saved, EncodingCp437, EncodingUtf8);
    if (c.namesInCodePage) {
      EXPECT_EQ(asText.find("\n" + cafe + " ") != std::string::npos, c.codePage == 437) << asText;
      EXPECT_EQ(asText.find(privet) != std::string::npos, c.codePage == 866) << asText;
    }
  }
  SelectCodePage(DefaultCodePage);
}

// Lines of another spelling that go into descript.ion are no more open to
// others there than they were; a deleted file's line goes, whichever name
// form it had.
TEST_F(PeerFiles, MergedLinesKeepTheirPrivacyAndDeletedFilesTheirLinesGone) {
  struct Case {
    const char* what;
    std::map<std::string, mode_t> files;  // spelling: mode
    mode_t after;
  } cases[] = {
      {"private DOS file beside a readable one", {{"DESCRIPT.ION", 0600}, {"descript.ion", 0644}}, 0600},
      {"a lone mixed spelling", {{"Descript.Ion", 0640}}, 0640},
      {"group write only on one: the stricter wins", {{"DESCRIPT.ION", 0644}, {"descript.ion", 0664}}, 0644},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string sub = "m" + std::to_string(n++);
    Dir(sub);
    File(sub + "/Long Name.txt");
    File(sub + "/b.txt");
    for (const auto& [spelling, mode] : c.files) {
      File(sub + "/" + spelling, "\"Long Name.txt\" long\r\nb.txt from " + spelling + "\r\n");
      chmod(Host(sub + "/" + spelling).c_str(), mode);
    }
    umask(022);
    ScanCase("T:\\M" + std::to_string(n - 1));
    EntryList& list = *AppState.EntryList;
    list.FreeItem(list.IndexOf(ByHost("Long Name.txt")));  // as the file panel's delete does
    SetDescription(*ByHost("b.txt"), "edited");
    ASSERT_TRUE(WriteDescriptions());
    struct stat st;
    ASSERT_EQ(stat(Host(sub + "/descript.ion").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.after);
    EXPECT_EQ(Read(sub + "/descript.ion"), HeaderLine + "\r\nb.txt edited\r\n");
  }
}

// A spelling that cannot be read keeps the save from replacing it or removing
// it; the lines of the others still show.
TEST_F(PeerFiles, AnUnreadableSpellingBlocksTheSave) {
  Dir("u");
  File("u/a.txt");
  File("u/b.txt");
  const std::string secret = "A.TXT a line nobody else may read\r\n";
  File("u/DESCRIPT.ION", secret);
  File("u/descript.ion", "b.txt readable\n");
  chmod(Host("u/DESCRIPT.ION").c_str(), geteuid() == 0 ? 0600 : 0000);
  chmod(Host("u/descript.ion").c_str(), 0666);
  TELVO_CHILD_RESULT(testing::RunInChild([&]() -> std::string {
    if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
    ScanCase("T:\\U");
    FileEntry* a = ByHost("a.txt");
    FileEntry* b = ByHost("b.txt");
    if (!a || !b) return "the directory's files are not listed";
    if (b->Description.view() != "readable") return "the readable file's line is not shown";
    SetDescription(*a, "mine");
    AppState.Modified = true;
    if (WriteDescriptions()) return "the save went through";
    return AppState.Modified ? "" : "Modified was cleared";
  }));
  chmod(Host("u/DESCRIPT.ION").c_str(), 0600);
  EXPECT_EQ(Read("u/DESCRIPT.ION"), secret);
  EXPECT_EQ(Read("u/descript.ion"), "b.txt readable\n");
}

}  // namespace
}  // namespace telvo
