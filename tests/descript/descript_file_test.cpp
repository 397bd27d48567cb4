// DESCRIPT.ION through real files: what a write and a read give back, the
// lines of other programs and of unlisted files that must survive, the bytes
// that must not cut the file.
#include "descript/descript_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>

#include "descript/descript_messages.h"
#include "dos/dos_services.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "state/store_hooks.h"
#include "testing/scoped_locale.h"
#include "testing/shell_quote.h"
#include "testing/temp_tree.h"

namespace telvo {
namespace {

class DescriptFile : public testing::TempTree {
 protected:
  std::string DescriptionOf(const std::string& name) { return std::string(Entry(name)->Description.view()); }
  // F2 after an edit is refused with these words, and the edit stays to be saved.
  void ExpectRefusedSave(std::string_view words) {
    AppState.Modified = true;
    const SaveResult r = WriteDescriptionFile();
    EXPECT_FALSE(r.Saved);
    EXPECT_EQ(r.Message, words);
    EXPECT_TRUE(AppState.Modified);
  }
};

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(DescriptFile, WriteThenReadGivesBackTheDescription) {
  const std::string col40(40, 'x');
  struct Case {
    const char* what;
    std::string written;
    std::string readBack;
  } cases[] = {
      {"plain", "A plain description", "A plain description"},
      {"blank first", " starts with a blank", " starts with a blank"},
      {"blank in column 1 of line 2", col40 + " second", col40 + " second"},
      {"blanks in every first column", Repeat(" " + std::string(39, 'y'), 6),
       Repeat(" " + std::string(39, 'y'), 6)},
      {"U+00A0, code 255, in position 2",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"U+00A0 in position 1 comes back a blank",
       "\xC2\xA0"
       "abc",
       " abc"},
      {"U+00A0 in position 41 comes back a blank",
       col40 + "\xC2\xA0"
               "z",
       col40 + " z"},
      {"full length", std::string(240, 'q'), std::string(240, 'q')},
      {"trailing blanks go", std::string(235, 'w') + "     ", std::string(235, 'w')},
      {"CR, LF and 0x1A become blanks",
       "a\rb\nc\x1A"
       "d",
       "a b c d"},
      {"... and so do the glyphs of their codes",
       "a\xE2\x99\xAA"
       "b",
       "a b"},
      {"CR last", "end\r", "end"},
      {"code page characters", "\xC3\x87\xE2\x96\x91\xE2\x96\x88\xE2\x96\xA0",
       "\xC3\x87\xE2\x96\x91\xE2\x96\x88\xE2\x96\xA0"},
  };
  // The file is made anew, in the 8-bit form of a locale that is not UTF-8.
  const testing::ScopedLocale locale("C");
  File("target.txt");
  File("after.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scan();
    SetDescription(*Entry("TARGET.TXT"), c.written);
    SetDescription(*Entry("AFTER.TXT"), "the line after it");
    AppState.Modified = true;
    ASSERT_TRUE(WriteDescriptions());
    EXPECT_FALSE(AppState.Modified);
    Scan();
    EXPECT_EQ(DescriptionOf("TARGET.TXT"), c.readBack);
    EXPECT_EQ(DescriptionOf("AFTER.TXT"), "the line after it") << "no byte may cut the file";
  }
}

TEST_F(DescriptFile, ReaderRules) {
  struct Case {
    const char* what;
    std::string line;
    std::string name;  // entry that gets a description, "" for none
    std::string text;
  } cases[] = {
      {"name upper-cased, both blanks dropped", "readme.txt  Two blanks", "README.TXT", "Two blanks"},
      {"blanks around", "   readme.txt   padded   ", "README.TXT", "padded"},
      {"name alone", "README.TXT", "", ""},
      {"empty line", "", "", ""},
      {"comment", "; README.TXT comment", "", ""},
      {"blank before ; is no comment", " ;x y", "", ""},
      {"long line read to 255", "README.TXT " + std::string(300, 'l'), "README.TXT", std::string(240, 'l')},
      {"0xFF first",
       "README.TXT \xFF"
       "x",
       "README.TXT", " x"},
  };
  File("readme.txt");
  File(";x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File("descript.ion", c.line + "\r\n");
    Scan();
    EXPECT_EQ(DescriptionOf("README.TXT"), c.name == "README.TXT" ? c.text : "");
  }
  // Of several lines the last wins, but a line that names the file as the
  // file system spells it wins over those that match only by the DOS rule,
  // wherever they stand.
  File("descript.ion", "README.TXT first\r\nReadMe.Txt last\r\n");
  Scan();
  EXPECT_EQ(DescriptionOf("README.TXT"), "last");
  File("descript.ion", "readme.txt exact\r\nREADME.TXT second\nReadMe.Txt last\r\n");
  Scan();
  EXPECT_EQ(DescriptionOf("README.TXT"), "exact");
}

TEST_F(DescriptFile, NothingIsLostButWhatTheUserRemoved) {
  const std::string longText = std::string(300, 'L') +
                               "\x04"
                               "4DOS data";
  for (const char* f :
       {"readme.txt", "keep.txt", "edit.txt", "dup.txt", "delete.txt", "rename.txt", "new.txt"})
    File(f);
  const std::string old = std::string(DescriptHeader) +
                          "\n"
                          "; another program's comment\n"
                          "\"long file name.txt\" A quoted long name\n"
                          "GONE.TXT deleted outside\n"
                          "readme.txt " +
                          longText +
                          "\n"
                          "keep.txt   kept   as it was\n"
                          "EDIT.TXT to be edited\n"
                          "DUP.TXT first\n"
                          "DUP.TXT second\n"
                          "DELETE.TXT deleted in TELVO\n"
                          "RENAME.TXT renamed in TELVO\n"
                          "RENAMED.TXT stale line of a file that is gone\n";
  File("descript.ion", old);
  Scan();
  EXPECT_EQ(DescriptionOf("README.TXT"), longText.substr(0, 240));
  SetDescription(*Entry("EDIT.TXT"), "edited");
  SetDescription(*Entry("NEW.TXT"), "new");
  // What the file panel does for a delete and a rename.
  EntryList& list = *AppState.EntryList;
  list.FreeItem(list.IndexOf(Entry("DELETE.TXT")));
  ASSERT_TRUE(RenameFile(ListedPath("RENAME.TXT"), "RENAMED.TXT"));
  Entry("RENAME.TXT")->Name = "RENAMED.TXT";
  ASSERT_TRUE(WriteDescriptions());

  std::map<std::string, std::string> lineOf = {
      {"README.TXT", "readme.txt " + longText},
      {"KEEP.TXT", "keep.txt   kept   as it was"},
      {"EDIT.TXT", "EDIT.TXT edited"},
      {"DUP.TXT", "DUP.TXT first\nDUP.TXT second"},  // not edited: both lines stay
      {"RENAMED.TXT", "RENAMED.TXT renamed in TELVO"},
      {"NEW.TXT", "new.txt new"},  // a new line names the file as the file system spells it
  };
  // Entries' lines come in list order (the directory's own), the kept ones
  // after them; the file keeps its line ends.
  auto expected = [&] {
    const EntryList& now = *AppState.EntryList;
    std::string text = std::string(DescriptHeader) + "\n";
    for (int i = 0; i < now.Count(); ++i)
      if (lineOf.count(std::string(now.At(i).Name.view())))
        text += lineOf[std::string(now.At(i).Name.view())] + "\n";
    return text +
           "; another program's comment\n\"long file name.txt\" A quoted long name\n"
           "GONE.TXT deleted outside\n";
  };
  EXPECT_EQ(Read("descript.ion"), expected());

  // Read and written again, nothing changes but the order the directory now has.
  Scan();
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_EQ(Read("descript.ion"), expected());
}

// A description that stands in the file as TELVO holds it is not copied:
// it borrows the bytes the scan read. They must outlive every use: the save
// that uses the kept file up, a snapshot dropped, an entry taken out of the
// list and kept past the list's end (ASan sees any read of freed bytes).
TEST_F(DescriptFile, BorrowedDescriptionsOutliveTheFileRead) {
  const std::string a = "a description longer than fifteen bytes";
  const std::string b = "b described at some length as well";
  File("a.txt");
  File("b.txt");
  File("DESCRIPT.ION", "A.TXT " + a + "\nB.TXT " + b + "\n");
  for (bool dropSnapshot : {false, true}) {
    SCOPED_TRACE(dropSnapshot ? "snapshot dropped" : "snapshot used up by the save");
    Scan();
    SetDescription(*Entry("B.TXT"), "b now");
    if (dropSnapshot) AppState.EntryList->Snapshot.reset();
    AppState.Modified = true;
    ASSERT_TRUE(WriteDescriptions());
    EXPECT_EQ(DescriptionOf("A.TXT"), a);
    EntryList& list = *AppState.EntryList;
    std::unique_ptr<FileEntry> taken = list.AtDelete(list.IndexOf(Entry("A.TXT")));
    Scan();  // the old list, and with it the file's bytes, go
    EXPECT_EQ(taken->Description.view(), a);
    File("DESCRIPT.ION", "A.TXT " + a + "\nB.TXT " + b + "\n");
  }
}

// The first save after the scan takes the files the scan read and parsed
// as they were kept, while they are as they were: it writes the same bytes,
// and gives the entries the same descriptions, as a save that reads and
// parses them anew. A line the scan did not parse (its name named no
// listed entry then) may name one by the save: a rename onto its name.
TEST_F(DescriptFile, TheKeptFilesSaveAsTheFilesOnDisk) {
  struct Case {
    const char* what;
    std::string file, twin;                // DESCRIPT.ION, and descript.ion ("" for none)
    std::function<void(EntryList&)> edit;  // what the user does before F2
  };
  auto set = [this](const char* name, const char* text) {
    return [=, this](EntryList&) { SetDescription(*Entry(name), text); };
  };
  const std::string lines =
      "; a comment\r\nA.TXT first of a\r\n\r\nb.txt b by the DOS rule\r\nC.TXT\r\n"
      "GONE.TXT unlisted\r\nNEW.TXT waits for a rename\r\nA.TXT second of a\r\n";
  const Case cases[] = {
      {"an edit", lines, "", set("C.TXT", "c now")},
      {"an edit of a duplicated entry", lines, "", set("A.TXT", "a now")},
      {"nothing changed", lines, "", [](EntryList&) {}},
      {"a delete", lines, "",
       [](EntryList& l) {
         for (int i = 0; i < l.Count(); ++i)
           if (l.At(i).Name.view() == "B.TXT") l.FreeItem(i);
       }},
      {"a rename onto an unlisted line's name", lines, "",
       [this](EntryList&) {
         ASSERT_TRUE(RenameFile(ListedPath("C.TXT"), "NEW.TXT"));
         Entry("C.TXT")->HostName = "NEW.TXT";
         Entry("C.TXT")->Name = "NEW.TXT";
       }},
      {"twins", lines, "a.txt the lower-case twin's\nd.txt d\n", set("D.TXT", "d now")},
  };
  auto remove = [this](const char* rel) { std::filesystem::remove(root + "/" + rel); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The entries' descriptions by name: each run makes the files anew,
    // and a file system such as tmpfs may list them in another order.
    std::string written[2];
    std::map<std::string, std::string> descriptions[2];
    for (int fresh = 0; fresh < 2; ++fresh) {
      for (const char* f : {"NEW.TXT", "DESCRIPT.ION", "descript.ion"}) remove(f);
      for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"}) File(f);
      File("DESCRIPT.ION", c.file);
      if (!c.twin.empty()) File("descript.ion", c.twin);
      Scan();
      c.edit(*AppState.EntryList);
      if (fresh) AppState.EntryList->Snapshot.reset();
      AppState.Modified = true;
      ASSERT_TRUE(WriteDescriptions());
      written[fresh] =
          Read(std::filesystem::exists(root + "/DESCRIPT.ION") ? "DESCRIPT.ION" : "descript.ion");
      for (int i = 0; i < AppState.EntryList->Count(); ++i)
        descriptions[fresh][std::string(AppState.EntryList->At(i).Name.view())] =
            AppState.EntryList->At(i).Description.view();
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(descriptions[0], descriptions[1]);
  }
}

// A file a save wrote names the entries in the list's order, which a save
// that reads it anew finds as runs of lines: every line comes back where it
// stood, as from the lines the listing kept, a duplicate beside its first.
TEST_F(DescriptFile, LinesInTheListsOrderSaveAsTheyStood) {
  struct Case {
    const char* what;
    int duplicate;  // the entry whose line comes twice (-1: none)
  };
  for (const Case& c : {Case{"runs", -1}, Case{"a duplicate in the middle", 7}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(root + "/DESCRIPT.ION");
    for (int i = 0; i < 12; ++i) File("f" + std::to_string(i) + ".txt");
    Scan();
    // The file and what a save of it makes after an edit of the sixth entry.
    std::string file = std::string(DescriptHeader) + "\r\n", expected = file;
    for (int i = 0; i < AppState.EntryList->Count(); ++i) {
      const std::string host(AppState.EntryList->At(i).HostName.view());
      const std::string line = host + " line " + std::to_string(i) + "\r\n";
      file += line;
      expected += i == 5 ? host + " now\r\n" : line;
      if (i == 3) file += "; a comment\r\n";
      if (i == c.duplicate) {
        file += host + " again\r\n";
        expected += host + " again\r\n";
      }
    }
    expected += "; a comment\r\n";
    std::string written[2];
    for (int fresh = 0; fresh < 2; ++fresh) {
      File("DESCRIPT.ION", file);
      Scan();
      if (fresh) AppState.EntryList->Snapshot.reset();
      SetDescription(AppState.EntryList->At(5), "now");
      AppState.Modified = true;
      ASSERT_TRUE(WriteDescriptions());
      written[fresh] = Read("DESCRIPT.ION");
      EXPECT_EQ(DescriptionOf(std::string(AppState.EntryList->At(7).Name.view())),
                c.duplicate == 7 ? "again" : "line 7");
    }
    EXPECT_EQ(written[0], expected);
    EXPECT_EQ(written[1], expected);
  }
}

// Another program writes DESCRIPT.ION while TELVO shows the directory. The
// save starts from the file as it is then: that program's additions, changes
// and removals stay, except on the entries the user changed here, whose text
// wins. Afterwards the list shows what the file holds, and a later save keeps
// a later change of the other program's too.
TEST_F(DescriptFile, ASaveKeepsWhatAnotherProgramWroteMeanwhile) {
  for (const char* f : {"edit.txt", "both.txt", "same.txt", "drop.txt", "added.txt", "cleared.txt"}) File(f);
  File("descript.ion", std::string(DescriptHeader) +
                           "\r\nEDIT.TXT before\r\nBOTH.TXT before\r\nSAME.TXT before\r\n"
                           "DROP.TXT before\r\nCLEARED.TXT before\r\n");
  Scan();
  SetDescription(*Entry("EDIT.TXT"), "mine");
  SetDescription(*Entry("BOTH.TXT"), "mine wins");
  SetDescription(*Entry("CLEARED.TXT"), "");
  // Meanwhile, on disk:
  File("descript.ion", std::string(DescriptHeader) +
                           "\r\nEDIT.TXT before\r\nBOTH.TXT theirs\r\nsame.txt  theirs now\r\n"
                           "CLEARED.TXT before\r\n; their comment\r\nADDED.TXT added by them\r\n"
                           "UNLISTED.TXT appended by them\r\n");
  AppState.Modified = true;
  ASSERT_TRUE(WriteDescriptions());
  std::map<std::string, std::string> lineOf = {
      {"EDIT.TXT", "EDIT.TXT mine"},
      {"BOTH.TXT", "BOTH.TXT mine wins"},
      {"SAME.TXT", "same.txt  theirs now"},
      {"ADDED.TXT", "ADDED.TXT added by them"},
  };
  auto expected = [&] {
    std::string text = std::string(DescriptHeader) + "\r\n";
    for (int i = 0; i < AppState.EntryList->Count(); ++i)
      if (lineOf.count(std::string(AppState.EntryList->At(i).Name.view())))
        text += lineOf[std::string(AppState.EntryList->At(i).Name.view())] + "\r\n";
    return text + "; their comment\r\nUNLISTED.TXT appended by them\r\n";
  };
  EXPECT_EQ(Read("descript.ion"), expected());
  EXPECT_EQ(DescriptionOf("SAME.TXT"), "theirs now");
  EXPECT_EQ(DescriptionOf("ADDED.TXT"), "added by them");
  EXPECT_EQ(DescriptionOf("DROP.TXT"), "") << "their removal stays";
  EXPECT_EQ(DescriptionOf("EDIT.TXT"), "mine");

  // Saved once, the user's entries are the file's again: the other program's
  // next change to one of them stays too.
  File("descript.ion", Read("descript.ion") + "EDIT.TXT theirs again\r\n");
  ASSERT_TRUE(WriteDescriptions());
  lineOf["EDIT.TXT"] = "EDIT.TXT mine\r\nEDIT.TXT theirs again";
  EXPECT_EQ(Read("descript.ion"), expected());

  // The file gone meanwhile: only what the user changed is written.
  unlink(Host("descript.ion").c_str());
  SetDescription(*Entry("DROP.TXT"), "mine again");
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_EQ(Read("descript.ion"), std::string(DescriptHeader) + "\r\ndrop.txt mine again\r\n");
}

// Another program adds or replaces a spelling of the description file after
// the scan (descript.ion beside DESCRIPT.ION, or Descript.Ion where TELVO's
// own file was): the save reads the spellings the scan found and the two
// plain ones as they are when it saves, and leaves the one lower-case file;
// a twin of another spelling is left as it is for the next scan.
TEST_F(DescriptFile, ASpellingThatCameOrWentSinceTheScanIsSaved) {
  File("a.txt");
  File("b.txt");
  File("DESCRIPT.ION", "A.TXT from the upper-case file\r\n");
  Scan();
  File("descript.ion", "B.TXT from a peer\r\n");
  SetDescription(*Entry("A.TXT"), "mine");
  AppState.Modified = true;
  auto inListOrder = [&](std::map<std::string, std::string> lineOf) {
    std::string text = std::string(DescriptHeader) + "\r\n";
    for (int i = 0; i < AppState.EntryList->Count(); ++i)
      if (lineOf.count(std::string(AppState.EntryList->At(i).Name.view())))
        text += lineOf[std::string(AppState.EntryList->At(i).Name.view())] + "\r\n";
    return text;
  };
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_FALSE(testing::HostExists(Host("DESCRIPT.ION")));
  EXPECT_EQ(Read("descript.ion"), inListOrder({{"A.TXT", "A.TXT mine"}, {"B.TXT", "B.TXT from a peer"}}));
  EXPECT_EQ(DescriptionOf("B.TXT"), "from a peer");

  unlink(Host("descript.ion").c_str());
  File("Descript.Ion", "A.TXT theirs\r\n");
  SetDescription(*Entry("B.TXT"), "mine too");
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_EQ(Read("Descript.Ion"), "A.TXT theirs\r\n") << "a spelling the scan did not see is left alone";
  EXPECT_EQ(Read("descript.ion"), inListOrder({{"B.TXT", "b.txt mine too"}}));
  Scan();
  EXPECT_EQ(DescriptionOf("A.TXT"), "theirs");
  SetDescription(*Entry("B.TXT"), "mine again");
  AppState.Modified = true;
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_FALSE(testing::HostExists(Host("Descript.Ion")));
  EXPECT_EQ(Read("descript.ion"), inListOrder({{"A.TXT", "A.TXT theirs"}, {"B.TXT", "b.txt mine again"}}));
  EXPECT_EQ(DescriptionOf("A.TXT"), "theirs");
}

// The reader stops at a 0x1A; everything from it on (a listed entry's line
// included) is no line of TELVO's and goes back unchanged after its lines.
TEST_F(DescriptFile, BytesFromA1AOnAreWrittenBackUnchanged) {
  File("t.txt");
  File("u.txt");
  const std::string tail(
      "\x1A"
      "b\r\nT.TXT tdesc\r\n\xFF\x00\x1A",
      20);
  struct Case {
    const char* what;
    std::string before;  // what the file holds up to the 0x1A
    const char* description;
    std::string after;
  } cases[] = {
      {"a line cut by the 0x1A", "GONE.TXT a", "udesc",
       std::string(DescriptHeader) + "\r\nu.txt udesc\r\nGONE.TXT a\r\n" + tail},
      {"nothing left to describe", "U.TXT old\r\n", "", std::string(DescriptHeader) + "\r\n" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File("descript.ion", c.before + tail);
    Scan();
    EXPECT_EQ(DescriptionOf("T.TXT"), "") << "nothing after the 0x1A is read";
    SetDescription(*Entry("U.TXT"), c.description);
    ASSERT_TRUE(WriteDescriptions());
    EXPECT_EQ(Read("descript.ion"), c.after);
    ASSERT_TRUE(WriteDescriptions());
    EXPECT_EQ(Read("descript.ion"), c.after) << "a second save changes nothing";
  }
}

// Lines a save keeps (an unchanged entry's, one naming no listed file) come
// back byte for byte, however long: past any read buffer.
TEST_F(DescriptFile, KeptLinesOfAnyLengthComeBackWhole) {
  File("kept.txt");
  File("edit.txt");
  const std::string keptLine = "KEPT.TXT " + std::string(70000, 'k');
  const std::string unlisted = "GONE.TXT " + std::string(70000, 'g');
  File("descript.ion", keptLine + "\r\n" + unlisted + "\r\nEDIT.TXT old\r\n");
  Scan();
  SetDescription(*Entry("EDIT.TXT"), "new");
  ASSERT_TRUE(WriteDescriptions());
  const std::string now = Read("descript.ion");
  EXPECT_NE(now.find("\r\n" + keptLine + "\r\n"), std::string::npos) << "the unchanged entry's line";
  EXPECT_NE(now.find("\r\n" + unlisted + "\r\n"), std::string::npos) << "the line of a file not listed";
  EXPECT_NE(now.find("\r\nEDIT.TXT new\r\n"), std::string::npos);
}

TEST_F(DescriptFile, WhatASaveLeavesOnDisk) {
  File("a.txt");
  Scan();
  SetDescription(*Entry("A.TXT"), "described");
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_TRUE(testing::HostExists(Host("descript.ion"))) << "a new file is spelled the Linux way";
  EXPECT_EQ(Read("descript.ion"), std::string(DescriptHeader) + "\r\na.txt described\r\n");
  const bool xattrs = HasUserXattrs();
  if (xattrs) {
    EXPECT_EQ(GetFileAttr("T:\\DESCRIPT.ION"), AttrHidden | AttrArchive);
  }

  // A Samba blob on the old file keeps its creation time through the save.
  if (HasUserXattrs()) {
    std::string blob("\0\0\5\0\5\0\0\0\1\0\0\0\x20\0\0\0CREATION", 24);
    setxattr(Host("descript.ion").c_str(), "user.DOSATTRIB", blob.data(), blob.size(), 0);
    Scan();
    SetDescription(*Entry("A.TXT"), "again");
    ASSERT_TRUE(WriteDescriptions());
    char got[64];
    ASSERT_EQ(getxattr(Host("descript.ion").c_str(), "user.DOSATTRIB", got, sizeof got), 24);
    EXPECT_EQ(std::string(got + 16, 8), "CREATION");
    EXPECT_EQ(GetFileAttr("T:\\DESCRIPT.ION"), AttrHidden | AttrArchive);
  }

  // An existing read-only file in another spelling is replaced without complaint.
  unlink(Host("descript.ion").c_str());
  File("DESCRIPT.ION", "A.TXT old\r\n");
  chmod(Host("DESCRIPT.ION").c_str(), 0444);
  Scan();
  SetDescription(*Entry("A.TXT"), "newer");
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_EQ(Read("DESCRIPT.ION"), std::string(DescriptHeader) + "\r\nA.TXT newer\r\n");
  EXPECT_FALSE(testing::HostExists(Host("descript.ion")));
  EXPECT_EQ(GetFileAttr("T:\\DESCRIPT.ION"), xattrs ? AttrHidden | AttrArchive : AttrArchive)
      << "read-only no more";

  // No description left: no file at all, even a read-only one.
  Scan();
  SetDescription(*Entry("A.TXT"), "");
  AppState.Modified = true;
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_FALSE(testing::HostExists(Host("DESCRIPT.ION")));
  EXPECT_FALSE(AppState.Modified);

  // The placeholder of an empty directory: nothing created, nothing deleted.
  Dir("empty");
  AppState.CurrentPath = "T:\\EMPTY";
  ScanDirectory("T:\\EMPTY");
  EXPECT_EQ(AppState.EntryList->Count(), 1);  // ".."
  AppState = AppStateRecord{};
  std::string emptyRoot = Host("empty");
  setenv("TELVO_DRIVES", ("E=" + emptyRoot).c_str(), 1);
  ReloadDriveTable();
  ScanDirectory("E:\\");
  ASSERT_EQ(AppState.EntryList->At(0).Name.view(), PlaceholderName);
  AppState.Modified = true;
  EXPECT_TRUE(WriteDescriptions());
  EXPECT_TRUE(AppState.Modified);
  EXPECT_FALSE(testing::HostExists(emptyRoot + "/descript.ion"));
}

// The value of system.posix_acl_access for a file that gives user `reader`
// read access beside its mode 0640 (owner rw, group r, mask r, others none).
std::string AclGrantingRead(uint32_t reader) {
  std::string v;
  auto le = [&](uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v += static_cast<char>((x >> (8 * i)) & 0xFF);
  };
  le(2, 4);  // version
  const uint32_t none = 0xFFFFFFFF;
  const struct {
    uint16_t tag, perm;
    uint32_t id;
  } entries[] = {{0x01, 6, none}, {0x02, 4, reader}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
  for (const auto& e : entries) {
    le(e.tag, 2);
    le(e.perm, 2);
    le(e.id, 4);
  }
  return v;
}

// A save gives the new file everything the old one had: every extended
// attribute (not only the DOS marks), the ACL, the mode, the owner and group,
// whether root saves or the file's own unprivileged owner.
TEST_F(DescriptFile, EveryAttributeOfTheOldFileComesToTheNewOne) {
  if (!HasUserXattrs()) GTEST_SKIP() << "this file system keeps no user extended attributes";
  Dir("d");
  chmod(Host("d").c_str(), 0777);
  File("d/a.txt");
  const std::string file = Host("d/descript.ion");
  const std::string binary("\0\1\xFF value", 9);
  const std::string acl = AclGrantingRead(4321);
  for (bool asOwner : {false, true}) {
    SCOPED_TRACE(asOwner ? "saved by its unprivileged owner" : "saved by root");
    if (!asOwner && geteuid() != 0) continue;  // only root saves another user's file
    File("d/descript.ion", "A.TXT old\r\n");
    ASSERT_EQ(chown(file.c_str(), testing::OrdinaryUser(), testing::OrdinaryGroup()), 0);
    ASSERT_EQ(setxattr(file.c_str(), "user.origin", "another program", 15, 0), 0);
    ASSERT_EQ(setxattr(file.c_str(), "user.binary", binary.data(), binary.size(), 0), 0);
    if (setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "this file system keeps no ACLs";
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    std::string answer = testing::RunInChild([&]() -> std::string {
      if (asOwner)
        if (std::string e = testing::BecomeNobody(root); !e.empty()) return e;
      AppState.CurrentPath = "T:\\D";
      ScanDirectory("T:\\D");
      SetDescription(AppState.EntryList->At(1), "new");
      return WriteDescriptions() ? "" : "the save failed";
    });
    if (answer.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << answer.substr(6);
    ASSERT_EQ(answer, "");
    ASSERT_EQ(Read("d/descript.ion"), std::string(DescriptHeader) + "\r\nA.TXT new\r\n");
    auto get = [&](const char* name) {
      char buf[256];
      ssize_t n = getxattr(file.c_str(), name, buf, sizeof buf);
      return n < 0 ? std::string("(none)") : std::string(buf, static_cast<std::size_t>(n));
    };
    EXPECT_EQ(get("user.origin"), "another program");
    EXPECT_EQ(get("user.binary"), binary);
    EXPECT_EQ(get("system.posix_acl_access"), acl);
    EXPECT_EQ(GetFileAttr("T:\\D\\DESCRIPT.ION"), AttrHidden | AttrArchive);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, testing::OrdinaryUser());
    EXPECT_EQ(st.st_gid, testing::OrdinaryGroup());
  }
}

// Only a regular file is read or replaced as DESCRIPT.ION. A link is never
// followed, whatever it points to (another user's private file, a device,
// nothing), and a directory or a FIFO is never opened: the listing says
// which, shows no description from it, and a save there is refused with the
// same words. The link, the node and what the link points to stay as they
// were, and no other file is made.
TEST_F(DescriptFile, WhatStandsUnderTheNameIsNeverFollowedOrReplaced) {
  std::vector<std::string> told;
  StoreHooks.Inform = [&](std::string_view m, bool) { told.emplace_back(m); };
  Dir("outside");
  Dir("listed");
  File("listed/a.txt");
  const std::string target = Host("outside/private");
  const std::string lines = "A.TXT outside\r\nGONE.TXT kept\r\n";
  testing::WriteHostFile(target, lines);
  chmod(target.c_str(), 0600);
  enum Node : uint8_t { LinkToFile, LinkToDevice, DanglingLink, Directory, Fifo };
  const struct Case {
    const char* what;
    Node node;
    const char* words;
  } cases[] = {
      {"a link to a private file", LinkToFile, LinkText},
      {"a link to /dev/zero", LinkToDevice, LinkText},
      {"a link to nothing", DanglingLink, LinkText},
      {"a directory", Directory, NotRegularText},
      {"a FIFO", Fifo, NotRegularText},
  };
  const std::string name = Host("listed/descript.ion");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(name);
    const char* points = c.node == LinkToFile     ? target.c_str()
                         : c.node == LinkToDevice ? "/dev/zero"
                                                  : "nowhere";
    if (c.node == Directory) {
      Dir("listed/descript.ion");
    } else if (c.node == Fifo) {
      ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
    } else {
      ASSERT_EQ(symlink(points, name.c_str()), 0);
    }
    struct stat was;
    ASSERT_EQ(lstat(name.c_str(), &was), 0);
    told.clear();
    AppState.CurrentPath = "T:\\LISTED";
    ScanDirectory("T:\\LISTED");
    EXPECT_EQ(told, std::vector<std::string>{c.words});
    EXPECT_EQ(DescriptionOf("A.TXT"), "") << "read through the link";
    SetDescription(*Entry("A.TXT"), "mine");
    ExpectRefusedSave(c.words);
    struct stat now;
    ASSERT_EQ(lstat(name.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode, was.st_mode);
    if (S_ISLNK(was.st_mode)) {
      EXPECT_EQ(std::filesystem::read_symlink(name).string(), points);
    }
    EXPECT_EQ(testing::ReadHostFile(target), lines);
    struct stat t;
    ASSERT_EQ(stat(target.c_str(), &t), 0);
    EXPECT_EQ(t.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("listed")), {}), 2) << "a file was left";
  }
}

// A FIFO or a device under the name is never opened, not even to look at
// what it is: the listing and the save of the save probe, traced, open
// neither spelling (the FIFO descript.ion, and DESCRIPT.ION, a link to
// /dev/zero).
TEST_F(DescriptFile, AFifoOrDeviceIsNeverOpened) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh test installs it as root)";
  File("f0");
  ASSERT_EQ(mkfifo(Host("descript.ion").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", Host("DESCRIPT.ION").c_str()), 0);
  const std::string log = Host("trace");
  // LeakSanitizer cannot work under ptrace: a sanitizer build's probe would
  // end with its fatal error instead of the save's answer.
  const std::string cmd = "cd " + testing::ShellQuote(root) +
                          " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"" +
                          " strace -f -qq -e trace=open,openat,openat2 -o " + testing::ShellQuote(log) + " " +
                          testing::ShellQuote(SAVE_PROBE) + " 'T:\\' 'changed by the probe' >/dev/null 2>&1";
  if (std::system("strace -qq -e trace=none true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace a process here (ptrace is not allowed)";
  const int status = std::system(cmd.c_str());
  const std::string trace = Read("trace");
  EXPECT_NE(trace.find("open"), std::string::npos) << "nothing traced";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << "the save was not refused";
  std::string lower = trace;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  EXPECT_EQ(lower.find("descript.ion"), std::string::npos) << trace;
  EXPECT_EQ(lower.find("/dev/zero"), std::string::npos) << trace;
}

// A save keeps every line it did not have to change, byte for byte with its
// own line end: duplicates, a DOS-rule line beside the host name's, leading
// blanks (under a UTF-8 locale too), lines that end in CR, LF or CR LF. A
// description the user changed or cleared takes all of its entry's lines
// with it, so that none comes back on the next read. A line made anew ends
// as the file's first line does.
TEST_F(DescriptFile, APlainSaveKeepsEveryLineItDidNotTouch) {
  struct Case {
    const char* what;
    const char* locale;
    std::string bytes;
    const char* edit;   // a.txt's new description; null for a plain F2
    std::string saved;  // after the header and the file's first line end
    const char* shown;  // a.txt's description after the save
  } cases[] = {
      {"duplicates", "C", "A.TXT one\r\nA.TXT two\r\n", nullptr, "A.TXT one\r\nA.TXT two\r\n", "two"},
      {"the host name's line wins over a later DOS-rule one", "C", "a.txt lower\r\nA.TXT upper\r\n", nullptr,
       "a.txt lower\r\nA.TXT upper\r\n", "lower"},
      {"a duplicate with leading blanks", "C", "A.TXT first\r\n   A.TXT dup lead\r\n", nullptr,
       "A.TXT first\r\n   A.TXT dup lead\r\n", "dup lead"},
      {"leading blanks under a UTF-8 locale", "C.UTF-8", "   A.TXT lead\r\n", nullptr, "   A.TXT lead\r\n",
       "lead"},
      {"mixed line ends, a lone CR ending a line", "C",
       "A.TXT a\nB.TXT old\r\nC.TXT c\rstill c\nGHOST g\r\nlast without an end", nullptr,
       "A.TXT a\nB.TXT old\r\nC.TXT c\rstill c\nGHOST g\r\nlast without an end\n", "a"},
      {"a changed entry: one line, in the first line's end", "C",
       "GHOST g\nA.TXT one\r\nA.TXT two\r\na.txt exact\r\n", "new", "a.txt new\nGHOST g\n", "new"},
      {"a cleared entry takes every line of it away", "C", "a.txt exact\r\nA.TXT fallback\r\nGHOST g\r\n", "",
       "GHOST g\r\n", ""},
      {"empty lines stay after a changed entry's new line", "C", "A.TXT x\r\n\r\n\r\nGHOST y\r\n", "new",
       "A.TXT new\r\n\r\n\r\nGHOST y\r\n", "new"},
      {"a blank-only line and CR CR LF, byte for byte", "C", "A.TXT x\r\n   \r\nGHOST y\r\r\nGHOST z\r\n",
       nullptr, "A.TXT x\r\n   \r\nGHOST y\r\r\nGHOST z\r\n", "x"},
      {"empty lines after the old header and first in a file", "C",
       std::string(DescriptHeader) + "\r\n\r\nA.TXT x\r\n\r\n", nullptr, "\r\nA.TXT x\r\n\r\n", "x"},
      {"a cleared entry's empty line stays in its place", "C", "A.TXT x\r\n\r\nGHOST g\r\n", "",
       "\r\nGHOST g\r\n", ""},
      {"a last blank line without an end gets the file's", "C", "A.TXT x\r\n  ", nullptr, "A.TXT x\r\n  \r\n",
       "x"},
  };
  File("a.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::ScopedLocale locale(c.locale);
    File("descript.ion", c.bytes);
    Scan();
    if (c.edit) {
      SetDescription(*Entry("A.TXT"), c.edit);
      AppState.Modified = true;
    }
    ASSERT_TRUE(WriteDescriptions());
    const std::size_t at = c.bytes.find_first_of("\r\n");
    const std::string end = c.bytes.substr(at, c.bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1);
    EXPECT_EQ(Read("descript.ion"), DescriptHeader + end + c.saved);
    EXPECT_EQ(DescriptionOf("A.TXT"), c.shown);
    Scan();
    EXPECT_EQ(DescriptionOf("A.TXT"), c.shown) << "read back";
  }
  // Blank lines alone hold nothing: without a description left, the file goes.
  File("descript.ion", "A.TXT x\r\n\r\n  \r\n");
  Scan();
  SetDescription(*Entry("A.TXT"), "");
  AppState.Modified = true;
  ASSERT_TRUE(WriteDescriptions());
  EXPECT_FALSE(testing::HostExists(Host("descript.ion")));
}

// A save never writes a file that TELVO would not read: one at the size
// limit that an edit makes longer, and one at the line limit (2,097,152
// lines, all but one empty) to which the header adds a line, are read, and
// their save is refused with the words of a file too large before anything
// is written.
TEST_F(DescriptFile, ASaveNeverWritesWhatTelvoWouldNotRead) {
  std::vector<std::string> told;
  StoreHooks.Inform = [&](std::string_view m, bool) { told.emplace_back(m); };
  File("a.txt");
  std::string atSizeLimit = "A.TXT x\r\n";
  const std::string filler = "U" + std::string(59, 'u') + " f\r\n";  // 64 bytes
  while (atSizeLimit.size() + 2 * filler.size() < DescriptSizeLimit) atSizeLimit += filler;
  atSizeLimit += "U" + std::string(DescriptSizeLimit - atSizeLimit.size() - 5, 'v') + " f\r\n";
  ASSERT_EQ(atSizeLimit.size(), DescriptSizeLimit);
  const struct Case {
    const char* what;
    std::string bytes;
    const char* edit;  // A.TXT's new description; null for a plain F2
  } cases[] = {
      {"at the size limit, an edit makes it longer", atSizeLimit, "a longer description"},
      {"at the line limit, the header adds a line",
       "A.TXT x\r\n" + Repeat("\r\n", static_cast<int>(DescriptLineLimit) - 1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File("descript.ion", c.bytes);
    struct stat was;
    ASSERT_EQ(stat(Host("descript.ion").c_str(), &was), 0);
    told.clear();
    Scan();
    EXPECT_EQ(told, std::vector<std::string>{}) << "the file is read";
    EXPECT_EQ(DescriptionOf("A.TXT"), "x");
    if (c.edit) SetDescription(*Entry("A.TXT"), c.edit);
    ExpectRefusedSave(TooLargeText);
    struct stat now;
    ASSERT_EQ(stat(Host("descript.ion").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(Read("descript.ion") == c.bytes, true) << "the file changed";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 2) << "a file was left";
  }
}

// ASCII text as UTF-16 with the mark given.
std::string Utf16(std::string mark, std::string_view ascii, bool bigEndian) {
  for (char c : ascii) mark += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return mark;
}

// Files TELVO does not read: one in UTF-16 (by its mark, or by the NUL
// bytes of every other byte without one), and one past the size limit (a
// sparse one of 20 GiB with no disk blocks, one a byte past the limit, and
// one of 2 million bare line ends).
// The listing says why and shows no descriptions; a save there is refused
// with the same words, and the file stays as it was, blocks and all.
TEST_F(DescriptFile, FilesTelvoDoesNotReadAreLeftAsTheyWere) {
  std::vector<std::string> told;
  StoreHooks.Inform = [&](std::string_view m, bool) { told.emplace_back(m); };
  File("a.txt");
  struct Case {
    const char* what;
    std::string bytes;
    off_t size;  // made that long with holes; 0 leaves it as written
    const char* words;
  } cases[] = {
      {"UTF-16, little-endian", Utf16("\xFF\xFE", "A.TXT x\r\n", false), 0, Utf16Text},
      {"UTF-16, big-endian", Utf16("\xFE\xFF", "A.TXT x\r\n", true), 0, Utf16Text},
      {"UTF-16 without a mark, little-endian", Utf16("", "A.TXT x\r\n", false), 0, Utf16Text},
      {"UTF-16 without a mark, big-endian, longer than 256 bytes", Utf16("", Repeat("A.TXT x\r\n", 40), true),
       0, Utf16Text},
      {"a sparse 20 GiB file", "A.TXT x\r\n", off_t{20} << 30, TooLargeText},
      {"more lines than a save holds in little memory", "A.TXT x\r\n" + std::string(DescriptLineLimit, '\n'),
       0, TooLargeText},
      {"a byte past the limit", "A.TXT x\r\n", static_cast<off_t>(DescriptSizeLimit) + 1, TooLargeText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    File("descript.ion", c.bytes);
    if (c.size) {
      ASSERT_EQ(truncate(Host("descript.ion").c_str(), c.size), 0);
    }
    struct stat was;
    ASSERT_EQ(stat(Host("descript.ion").c_str(), &was), 0);
    Scan();
    EXPECT_EQ(told, std::vector<std::string>{c.words});
    EXPECT_EQ(DescriptionOf("A.TXT"), "");
    SetDescription(*Entry("A.TXT"), "mine");
    ExpectRefusedSave(c.words);
    struct stat now;
    ASSERT_EQ(stat(Host("descript.ion").c_str(), &now), 0);
    EXPECT_EQ(now.st_size, was.st_size);
    EXPECT_EQ(now.st_blocks, was.st_blocks);
    EXPECT_EQ(now.st_ino, was.st_ino);
    if (!c.size) {
      EXPECT_EQ(Read("descript.ion"), c.bytes);
    }
  }
}
}  // namespace
}  // namespace telvo
