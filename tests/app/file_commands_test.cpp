// Rename, delete and change drive as the user meets them: the whole program
// started in a real temporary tree mounted as drive D: (TELVO_DRIVES), keys
// typed into the file panel, and the tree checked byte for byte afterwards.
// The rule behind every case: nothing but the file the user named changes,
// and a refused command changes nothing at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/file_panel.h"
#include "app/program.h"
#include "descript/file_entry.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "errors/error_report.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "testing/program_records.h"
#include "testing/table_rows.h"
#include "text/code_page.h"
#include "text/text_helpers.h"
#include "text/unicode.h"
#include "ui/dialogs/hotkeys.h"

namespace telvo {
namespace {

namespace fs = std::filesystem;

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";

// What TELVO showed when it asked for a key.
struct Moment {
  std::string Path;
  std::string Entry;  // under the cursor
  int Current = 0;
  int Count = 0;
  bool Modified = false;
  std::string Screen;
  CursorState Cursor;
};

class FileCommandsTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    tree.Dir("D");
    tree.Dir("E");
    setenv("TELVO_DRIVES", ("D=" + Host("") + ";E=" + (tree.Root / "E").string()).c_str(), 1);
    ReloadDriveTable();
    keyboard->OnWait = [this] {
      Moment m;
      m.Path = AppState.CurrentPath.str();
      m.Modified = AppState.Modified;
      m.Screen = keyboard->Screens.back();
      m.Cursor = display->GetCursor(0);
      if (RunningFilePanel() && AppState.EntryList) {
        m.Current = RunningFilePanel()->Current;
        m.Count = AppState.EntryList->Count();
        m.Entry = AppState.EntryList->At(m.Current - 1).Name.view();
      }
      moments.push_back(m);
    };
  }
  void TearDown() override {
    unsetenv("TELVO_DRIVES");
    ReloadDriveTable();
    WholeProgramTest::TearDown();
  }

  // The host path of rel inside drive D:.
  std::string Host(const std::string& rel) const { return (tree.Root / "D" / rel).string(); }
  void File(const std::string& rel, const std::string& bytes) { tree.Write("D/" + rel, bytes); }
  // Every file and directory of a drive's tree with its bytes ("/" for a
  // directory), so a test sees any change anywhere in it.
  std::map<std::string, std::string> Tree(const std::string& drive = "D") const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(tree.Root / drive)) {
      const std::string rel = fs::relative(e.path(), tree.Root / drive).string();
      out[rel] = e.is_directory() ? "/" : testing::ReadHostFile(e.path().string());
    }
    return out;
  }

  // Starts TELVO in D:\rel and runs it until the keys are used up.
  void Run(const std::string& rel = "") {
    tree.Enter("D/" + rel);
    EXPECT_EQ(RunProgram(), 0);
  }
  // Keys that put the cursor on the first entry starting with prefix, then F6
  // and a new name in place of the old one, and Enter.
  void Rename(const std::string& prefix, const std::string& newName) {
    keyboard->Text(prefix);
    keyboard->Keys({KeyF6, KeyCtrlBackspace});
    keyboard->Text(newName);
    keyboard->Keys({KeyEnter});
  }
  // Esc leaves; a question about unsaved descriptions is answered No.
  void Leave() {
    keyboard->Keys({KeyEsc});
    keyboard->Text("n");
  }
  bool Shown(const std::string& text) const {
    for (const Moment& m : moments)
      if (m.Screen.find(text) != std::string::npos) return true;
    return false;
  }
  // Some screen with a row that shows upper and the row under it lower.
  bool ShownAbove(const std::string& upper, const std::string& lower) const {
    for (const Moment& m : moments) {
      const std::size_t at = m.Screen.find(upper);
      if (at == std::string::npos) continue;
      const std::size_t next = m.Screen.find('\n', at);
      const std::size_t end = m.Screen.find('\n', next + 1);
      if (next != std::string::npos && m.Screen.substr(next, end - next).find(lower) != std::string::npos)
        return true;
    }
    return false;
  }
  // The first moment after the one whose screen shows text.
  const Moment& After(const std::string& text) const {
    for (std::size_t i = 0; i + 1 < moments.size(); ++i)
      if (moments[i].Screen.find(text) != std::string::npos) return moments[i + 1];
    ADD_FAILURE() << "never shown: " << text;
    return moments.back();
  }

  std::vector<Moment> moments;
};

struct RenamedEntryCase {
  const char* name;
  std::string file;
  bool modified;
};
std::vector<RenamedEntryCase> RenamedEntryCases() {
  return {
      {"with a description", "ALPHA.TXT", true},
      {"without one", "BETA.TXT", false},
  };
}

class RenamedEntries : public FileCommandsTest, public ::testing::WithParamInterface<RenamedEntryCase> {};

TEST_P(RenamedEntries, RenameKeepsThePlaceAndMarksADescribedEntry) {
  const RenamedEntryCase& c = GetParam();
  tree.Dir("D/DOCS");
  File("ALPHA.TXT", "alpha");
  File("BETA.TXT", "beta");
  File("DESCRIPT.ION", Header + "ALPHA.TXT The first letter\r\n");
  Rename(c.file.substr(0, 1), "NEW.TXT");
  Leave();
  Run();
  const Moment& before = After("Rename file");  // the dialog's first key
  const Moment& after = After("[ NEW.TXT");
  EXPECT_EQ(after.Entry, "NEW.TXT");
  EXPECT_EQ(after.Count, before.Count);
  EXPECT_EQ(after.Modified, c.modified);
  EXPECT_FALSE(tree.Exists("D/" + c.file));
  EXPECT_EQ(tree.Read("D/NEW.TXT"), c.file == "ALPHA.TXT" ? "alpha" : "beta");
  EXPECT_EQ(Tree().size(), 4u) << "DOCS, NEW.TXT, the other file, DESCRIPT.ION";
}
INSTANTIATE_TEST_SUITE_P(, RenamedEntries, ::testing::ValuesIn(RenamedEntryCases()), testing::RowName());

TEST_F(FileCommandsTest, SavedDescriptionFollowsTheNewName) {
  File("ALPHA.TXT", "alpha");
  File("DESCRIPT.ION", Header + "ALPHA.TXT The first letter\r\n");
  Rename("A", "OMEGA.TXT");
  keyboard->Keys({KeyF2, KeyEsc});
  Run();
  EXPECT_EQ(tree.Read("D/DESCRIPT.ION"), Header + "OMEGA.TXT The first letter\r\n");
}

struct RefusedRenameCase {
  const char* name;
  std::string to;
  std::string reason;
};
std::vector<RefusedRenameCase> RefusedRenameCases() {
  const std::string exists = "A file of that name exists";
  return {
      {"the target exists", "BETA.TXT", exists},
      {"the target exists in another case", "Beta.txt", exists},
      {"a directory has the name", "DOCS", exists},
      {"a directory in another case", "docs", exists},
      {"a long name in another case", "LONG NAME.TXT", exists},
      {"another entry's alias", ShortAlias("Long name.txt"), exists},
      {"an empty name", "", "The new name is empty"},
      {"the directory itself", ".", "That name is not allowed"},
      {"the parent", "..", "That name is not allowed"},
      {"a path into a sub-directory", "DOCS/A.TXT", "A name cannot hold \"/\""},
      {"the description file, which a save would overwrite", "DESCRIPT.ION",
       "That is the description file's name"},
      {"the description file in lower case", "descript.ion", "That is the description file's name"},
      {"the description file in mixed case", "Descript.Ion", "That is the description file's name"},
  };
}

class RefusedRenames : public FileCommandsTest, public ::testing::WithParamInterface<RefusedRenameCase> {};

TEST_P(RefusedRenames, RefusedRenamesChangeNothingAndSayWhy) {
  const RefusedRenameCase& c = GetParam();
  tree.Dir("D/DOCS");
  File("DOCS/INSIDE.TXT", "inside");
  File("ALPHA.TXT", "alpha");
  File("BETA.TXT", "beta");
  File("Long name.txt", "long");
  File("DESCRIPT.ION", Header + "ALPHA.TXT The first letter\r\nBETA.TXT The second\r\n");
  const auto before = Tree();
  Rename("A", c.to);
  Leave();
  Run();
  const std::string message = "Error renaming ALPHA.TXT to " + c.to;
  ASSERT_TRUE(Shown(message));
  EXPECT_TRUE(ShownAbove(message, c.reason)) << "the reason on the line under it";
  const Moment& after = After(message);
  EXPECT_EQ(after.Entry, "ALPHA.TXT");
  EXPECT_FALSE(after.Modified);
  EXPECT_EQ(Tree(), before);
}
INSTANTIATE_TEST_SUITE_P(, RefusedRenames, ::testing::ValuesIn(RefusedRenameCases()), testing::RowName());

// On Linux the rename edits the host name: the field starts with it, takes
// the new one exactly as typed (case, blanks, long names, characters of the
// screen's code page in UTF-8), keeps a character the screen cannot show
// unless it is deleted, and the description's line follows under the new
// name. The entry's DOS name follows the new host name.
struct HostRenameCase {
  const char* name;
  std::string from;
  std::vector<KeyEvent> keys;  // in the field
  std::string to;              // the host name afterwards
  std::string line;            // its line after F2
  std::string dosName;
};
std::vector<HostRenameCase> HostRenameCases() {
  const std::string snow = "snow\xE2\x98\x83.txt";  // U+2603, which code page 437 lacks
  const std::string longName = std::string(60, 'n') + " and a tail.txt";
  const std::string mixed =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA \xF0\x9F\x99\x82 e\xCC\x81.txt";  // Łódź 🙂 é.txt
  // Code-page bytes as keys (as the ASCII table gives them), or UTF-8 as a
  // terminal types it.
  auto typed = [](const std::string& text) {
    std::vector<KeyEvent> keys{testing::Key(KeyCtrlBackspace)};
    for (unsigned char c : text) keys.push_back(testing::Key(c));
    return keys;
  };
  auto typedUtf8 = [](const std::string& text) {
    std::vector<KeyEvent> keys = testing::Utf8Keys(text);
    keys.insert(keys.begin(), testing::Key(KeyCtrlBackspace));
    return keys;
  };
  return {
      {"lower case", "IMG_003.JPG", typed("beach.jpg"), "beach.jpg", "beach.jpg a day out", "BEACH.JPG"},
      {"a long name with blanks", "IMG_003.JPG", typed("My Beach Photo 2025.jpg"), "My Beach Photo 2025.jpg",
       "\"My Beach Photo 2025.jpg\" a day out", ShortAlias("My Beach Photo 2025.jpg")},
      {"only the case changes", "readme.txt", typed("ReadMe.txt"), "ReadMe.txt", "ReadMe.txt a day out",
       "README.TXT"},
      {"a character of the screen's code page", "IMG_003.JPG", typed("caf\x82.jpg"), "caf\xC3\xA9.jpg",
       "caf\xC3\xA9.jpg a day out", ShortAlias("caf\xC3\xA9.jpg")},
      {"CJK typed into the field", "b.txt", typedUtf8("\xE6\x9D\xB1\xE4\xBA\xAC.txt"),
       "\xE6\x9D\xB1\xE4\xBA\xAC.txt", "\xE6\x9D\xB1\xE4\xBA\xAC.txt a day out",
       ShortAlias("\xE6\x9D\xB1\xE4\xBA\xAC.txt")},
      {"Polish, an emoji and a decomposed letter", "b.txt", typedUtf8(mixed), mixed,
       "\"" + mixed + "\" a day out", ShortAlias(mixed)},
      {"a character the screen cannot show is kept", snow,
       testing::Keys({KeyBackspace, KeyBackspace, KeyBackspace, KeyCode{'m'}, KeyCode{'d'}}),
       "snow\xE2\x98\x83.md", "snow\xE2\x98\x83.md a day out", ShortAlias("snow\xE2\x98\x83.md")},
      {"a name longer than the field", "IMG_003.JPG", typed(longName), longName,
       "\"" + longName + "\" a day out", ShortAlias(longName)},
      {"a name stops at 255 bytes", "IMG_003.JPG", typed(std::string(300, 'z')), std::string(255, 'z'),
       std::string(255, 'z') + " a day out", ShortAlias(std::string(255, 'z'))},
  };
}

class HostRenames : public FileCommandsTest, public ::testing::WithParamInterface<HostRenameCase> {};

TEST_P(HostRenames, RenameGivesTheHostNameAsTyped) {
  const HostRenameCase& c = GetParam();
  File(c.from, "photo");
  File("OTHER.TXT", "other");
  // A UTF-8 file (by its other line), which names files as they are.
  File("DESCRIPT.ION", Header + c.from + " a day out\r\nOTHER.TXT stays, caf\xC3\xA9\r\n");
  keyboard->Text(c.from.substr(0, 3));
  keyboard->Keys({KeyF6});
  for (const KeyEvent& k : c.keys) keyboard->Type({k});
  keyboard->Keys({KeyEnter, KeyF2});
  Leave();
  Run();
  auto files = Tree();
  const std::string saved = files["DESCRIPT.ION"];
  files.erase("DESCRIPT.ION");
  EXPECT_EQ(files, (std::map<std::string, std::string>{{c.to, "photo"}, {"OTHER.TXT", "other"}}));
  // The lines come in the list's order, which is the directory's.
  const std::string other = "OTHER.TXT stays, caf\xC3\xA9\r\n", moved = c.line + "\r\n";
  EXPECT_TRUE(saved == Header + moved + other || saved == Header + other + moved) << saved;
  const Moment& last = moments.back();
  EXPECT_EQ(last.Entry, c.dosName);
  EXPECT_FALSE(last.Modified);
  // The screen shows a letter and its mark as the one character they make.
  std::string shown = CutWithMark(c.to, 20);
  if (const std::size_t e = shown.find("e\xCC\x81"); e != std::string::npos) shown.replace(e, 3, "\xC3\xA9");
  EXPECT_NE(last.Screen.find("Name: " + shown), std::string::npos) << last.Screen;
}
INSTANTIATE_TEST_SUITE_P(, HostRenames, ::testing::ValuesIn(HostRenameCases()), testing::RowName());

// The field starts with the host name as the screen shows it and, for a
// name wider than its 38 columns, shows the end of it with the cursor.
TEST_F(FileCommandsTest, TheRenameFieldShowsTheHostNameAndScrolls) {
  const std::string longName = "A photo of the beach at Saint-Malo in the summer of 2025.jpeg";
  File(longName, "photo");
  File("snow\xE2\x98\x83.txt", "snow");
  keyboard->Text("A");
  keyboard->Keys({KeyF6, KeyHome, KeyEsc});
  keyboard->Text("snow");
  keyboard->Keys({KeyF6, KeyEsc});
  Leave();
  Run();
  const std::size_t end = longName.size();
  EXPECT_TRUE(Shown("File [ " + longName.substr(end - 38) + " ]")) << "the end, with the cursor after it";
  EXPECT_TRUE(Shown("File [ " + longName.substr(0, 38) + " ]")) << "Home scrolls back to the start";
  EXPECT_TRUE(Shown("File [ snow\xE2\x98\x83.txt "));
  for (const Moment& m : moments) {
    if (m.Screen.find("File [ " + longName.substr(end - 38)) == std::string::npos) continue;
    EXPECT_EQ(m.Cursor.Column, 24 + 38) << "after the last character shown";
    break;
  }
  EXPECT_EQ(Tree().size(), 2u);
}

// A name that is no UTF-8 cannot be shown as it is, so it cannot be edited;
// F6 says why. In the error box a name too long for it is cut with ►.
TEST_F(FileCommandsTest, NamesThatCannotBeRenamedOrShownWhole) {
  File("bad\xFF.txt", "bad");
  File("A very long file name that goes on and on.txt", "long");
  File("BETA.TXT", "beta");
  keyboard->Text("bad");
  keyboard->Keys({KeyF6, KeyEnter});
  Rename("A", "BETA.TXT");
  keyboard->Keys({KeyEnter});
  Leave();
  Run();
  EXPECT_TRUE(ShownAbove("Error renaming bad■.txt", "Its name is not valid UTF-8"));
  EXPECT_TRUE(ShownAbove("Error renaming A very long file name► to BETA.TXT", "A file of that name exists"));
  EXPECT_EQ(Tree().size(), 3u);
}

// In the DOS view, where case twins are told apart by their aliases.
TEST_F(FileCommandsTest, RenameOfAnAliasRenamesItsHostFileOnly) {
  AppState.DosNames = true;
  File("Long report.txt", "first");
  File("long report.txt", "second");
  File("ALPHA.TXT", "alpha");
  const std::string alias = ShortAlias("Long report.txt");
  Rename(alias.substr(0, 8), "REPORT.TXT");
  Leave();
  Run();
  EXPECT_EQ(After("[ REPORT.TXT").Entry, "REPORT.TXT");
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{
                        {"ALPHA.TXT", "alpha"}, {"REPORT.TXT", "first"}, {"long report.txt", "second"}}));
}

TEST_F(FileCommandsTest, RenameThatChangesNothingLeavesTheHostName) {
  File("Long report.txt", "first");
  const std::string alias = ShortAlias("Long report.txt");
  keyboard->Keys({KeyF6, KeyEnter});  // OK on the name as it is
  Leave();
  Run();
  EXPECT_TRUE(Shown("Rename file"));
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"Long report.txt", "first"}}));
  EXPECT_FALSE(moments.back().Modified);
}

TEST_F(FileCommandsTest, RenameNotOnTheParentAndNotAfterCancel) {
  tree.Dir("D/SUB");
  File("SUB/ALPHA.TXT", "alpha");
  keyboard->Keys({KeyHome, KeyF6});  // ".." gets no dialog
  keyboard->Text("A");
  keyboard->Keys({KeyF6, KeyCtrlBackspace});
  keyboard->Text("X.TXT");
  keyboard->Keys({KeyEsc});  // Esc in the field
  keyboard->Keys({KeyF6, KeyCtrlBackspace});
  keyboard->Text("Y.TXT");
  keyboard->Keys({KeyTab, KeyTab, KeyEnter});  // Cancel
  Leave();
  Run("SUB");
  EXPECT_EQ(moments[1].Entry, "..");
  EXPECT_EQ(moments[2].Screen, moments[1].Screen) << "F6 on \"..\" shows nothing";
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"SUB", "/"}, {"SUB/ALPHA.TXT", "alpha"}}));
  EXPECT_FALSE(Shown("Error renaming"));
  EXPECT_FALSE(moments.back().Modified);
}

TEST_F(FileCommandsTest, DeleteAsksAndRemovesTheEntry) {
  File("ALPHA.TXT", "alpha");
  File("BETA.TXT", "beta");
  keyboard->Text("A");
  keyboard->Keys({KeyDelete, KeyEsc});  // kept
  keyboard->Keys({KeyF8, KeyEnter});    // deleted
  Leave();
  Run();
  const std::string question = "Are you sure you want to delete ALPHA.TXT?";
  ASSERT_TRUE(Shown(question));
  EXPECT_EQ(After(question).Entry, "ALPHA.TXT") << "Esc keeps the file";
  const Moment& last = moments.back();
  EXPECT_EQ(last.Count, 1);
  EXPECT_EQ(last.Entry, "BETA.TXT");
  EXPECT_FALSE(last.Modified);
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"BETA.TXT", "beta"}}));
}

TEST_F(FileCommandsTest, ADeletedFilesDescriptionLeavesWithTheNextSave) {
  File("ALPHA.TXT", "alpha");
  File("BETA.TXT", "beta");
  File("DESCRIPT.ION", Header + "ALPHA.TXT The first letter\r\nBETA.TXT The second\r\n");
  keyboard->Text("A");
  keyboard->Keys({KeyDelete, KeyEnter});
  keyboard->Text("B");
  keyboard->Keys({KeyCtrlC, KeyCtrlV, KeyF2});  // a change elsewhere, saved
  Leave();
  Run();
  EXPECT_EQ(tree.Read("D/DESCRIPT.ION"), Header + "BETA.TXT The second\r\n");
}

TEST_F(FileCommandsTest, DeletingTheLastEntryPutsTheCursorOnTheNewLast) {
  tree.Dir("D/DOCS");
  File("ALPHA.TXT", "alpha");
  File("BETA.TXT", "beta");
  keyboard->Keys({KeyEnd, KeyDelete, KeyEnter});
  Leave();
  Run();
  const Moment& end = moments[1];
  ASSERT_EQ(end.Current, 3);
  const Moment& last = moments.back();
  EXPECT_EQ(last.Count, 2);
  EXPECT_EQ(last.Current, 2);
  EXPECT_FALSE(tree.Exists("D/" + end.Entry));
  EXPECT_TRUE(tree.Exists("D/" + last.Entry));
}

TEST_F(FileCommandsTest, DeletingTheOnlyFileOfARootLeavesThePlaceholder) {
  File("ALPHA.TXT", "alpha");
  keyboard->Keys({KeyDelete, KeyEnter, KeyDelete});  // the second Del is on the placeholder
  Leave();
  Run();
  const Moment& last = moments.back();
  EXPECT_EQ(last.Path, "D:\\");
  EXPECT_EQ(last.Count, 1);
  EXPECT_EQ(last.Entry, "No files");
  EXPECT_NE(last.Screen.find("No files in this directory"), std::string::npos);
  EXPECT_TRUE(Tree().empty());
  EXPECT_FALSE(Shown("delete No files"));
}

TEST_F(FileCommandsTest, RefusedDeletesKeepTheFileAndTheEntry) {
  tree.Dir("D/DOCS");
  File("DOCS/INSIDE.TXT", "inside");
  File("READONLY.TXT", "kept");
  File("GONE.TXT", "gone");
  chmod(Host("READONLY.TXT").c_str(), 0444);
  keyboard->Text("R");
  keyboard->Keys({KeyDelete, KeyEnter, KeyEnter});  // confirm, then OK on the error
  keyboard->Text("G");
  keyboard->Keys({KeyDelete});
  keyboard->OnWait = [this, inner = keyboard->OnWait] {
    inner();
    // The file goes behind TELVO's back while it asks.
    if (moments.back().Screen.find("delete GONE.TXT?") != std::string::npos) fs::remove(Host("GONE.TXT"));
  };
  keyboard->Keys({KeyEnter, KeyEnter});
  keyboard->Text("D");
  keyboard->Keys({KeyF8});  // a directory: nothing
  Leave();
  Run();
  ASSERT_TRUE(Shown("Error deleting READONLY.TXT"));
  EXPECT_TRUE(ShownAbove("Error deleting READONLY.TXT", "The file is read-only"));
  EXPECT_EQ(After("Error deleting READONLY.TXT").Entry, "READONLY.TXT");
  ASSERT_TRUE(Shown("Error deleting GONE.TXT"));
  EXPECT_TRUE(ShownAbove("Error deleting GONE.TXT", "The file is not there any more"));
  EXPECT_EQ(After("Error deleting GONE.TXT").Entry, "GONE.TXT");
  EXPECT_FALSE(Shown("delete DOCS"));
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{
                        {"DOCS", "/"}, {"DOCS/INSIDE.TXT", "inside"}, {"READONLY.TXT", "kept"}}));
  EXPECT_EQ(moments.back().Count, 3);
}

TEST_F(FileCommandsTest, DeleteOfAnAliasDeletesItsHostFileOnly) {
  AppState.DosNames = true;
  File("Long report.txt", "first");
  File("long report.txt", "second");
  const std::string alias = ShortAlias("Long report.txt");
  keyboard->Text(alias.substr(0, 8));
  keyboard->Keys({KeyDelete, KeyEnter});
  Leave();
  Run();
  ASSERT_TRUE(Shown("Are you sure you want to delete " + alias + "?"));
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"long report.txt", "second"}}));
  EXPECT_EQ(moments.back().Count, 1);
}

struct DriveChangeCase {
  const char* name;
  std::vector<KeyCode> keys;  // after F10
  std::string path;
};
std::vector<DriveChangeCase> DriveChangeCases() {
  return {
      {"a mounted drive's letter goes to its root", {'e'}, "E:\\"},
      {"in upper case too", {'E'}, "E:\\"},
      {"the current drive's letter keeps the sub-directory", {'d'}, "D:\\SUB"},
      {"a drive that is not mounted changes nothing", {'q'}, "D:\\SUB"},
      {"Esc", {KeyEsc}, "D:\\SUB"},
      {"Backspace", {KeyBackspace}, "D:\\SUB"},
      {"Tab", {KeyTab}, "D:\\SUB"},
      {"an F-key", {KeyF1}, "D:\\SUB"},
      {"a digit", {'5'}, "D:\\SUB"},
  };
}

class DriveChanges : public FileCommandsTest, public ::testing::WithParamInterface<DriveChangeCase> {};

TEST_P(DriveChanges, DriveChange) {
  const DriveChangeCase& c = GetParam();
  tree.Dir("D/SUB");
  File("SUB/INSIDE.TXT", "inside");
  tree.Write("E/OTHER.TXT", "other");
  tree.Write("E/DESCRIPT.ION", Header + "OTHER.TXT On the other drive\r\n");
  keyboard->Keys({KeyF10});
  for (KeyCode k : c.keys) keyboard->Keys({k});
  Leave();
  Run("SUB");
  const Moment& before = moments[0];
  const Moment& after = moments[2];
  EXPECT_EQ(after.Path, c.path);
  if (c.path == "E:\\") {
    EXPECT_EQ(after.Entry, "OTHER.TXT");
    EXPECT_EQ(after.Count, 1);
    EXPECT_NE(after.Screen.find("On the other drive"), std::string::npos);
    EXPECT_NE(after.Screen.find("╚═══ E:\\ ═══"), std::string::npos);
  } else {
    EXPECT_EQ(after.Screen, before.Screen);
  }
  EXPECT_EQ(after.Cursor.Row, before.Cursor.Row);
  EXPECT_EQ(after.Cursor.Column, before.Cursor.Column);
  EXPECT_EQ(after.Cursor.First, before.Cursor.First);
  EXPECT_EQ(after.Cursor.Last, before.Cursor.Last);
}
INSTANTIATE_TEST_SUITE_P(, DriveChanges, ::testing::ValuesIn(DriveChangeCases()), testing::RowName());

TEST_F(FileCommandsTest, CommandsGiveBackTheScreenAndTheCursor) {
  File("ALPHA.TXT", "alpha");
  File("BETA.TXT", "beta");
  chmod(Host("BETA.TXT").c_str(), 0444);
  // F7 does nothing but end the search, so the panel looks as it will after
  // each command.
  keyboard->Text("A");
  keyboard->Keys({KeyF7, KeyF6, KeyEsc});  // rename dialog, cancelled
  keyboard->Keys({KeyDelete, KeyEsc});     // confirmation, cancelled
  keyboard->Keys({KeyF9, KeyEsc});         // about
  keyboard->Keys({KeyF1, KeyEsc});         // help
  keyboard->Text("B");
  keyboard->Keys({KeyF7, KeyDelete, KeyEnter, KeyEnter});  // an error box
  Leave();
  Run();
  auto same = [&](std::size_t i, std::size_t base) {
    SCOPED_TRACE(i);
    ASSERT_LT(i, moments.size());
    EXPECT_EQ(moments[i].Screen, moments[base].Screen);
    EXPECT_EQ(moments[i].Cursor.Row, moments[base].Cursor.Row);
    EXPECT_EQ(moments[i].Cursor.Column, moments[base].Cursor.Column);
    EXPECT_EQ(moments[i].Cursor.First, moments[base].Cursor.First);
    EXPECT_EQ(moments[i].Cursor.Last, moments[base].Cursor.Last);
  };
  ASSERT_EQ(moments.at(2).Entry, "ALPHA.TXT");
  for (std::size_t i : {4u, 6u, 8u, 10u}) same(i, 2);
  ASSERT_EQ(moments.at(12).Entry, "BETA.TXT");
  EXPECT_NE(moments.at(14).Screen.find("Error deleting BETA.TXT"), std::string::npos);
  same(15, 12);
  EXPECT_EQ(CursorStack.Depth, 0);
  EXPECT_TRUE(WindowStack.Entries.empty());
}

}  // namespace
}  // namespace telvo
