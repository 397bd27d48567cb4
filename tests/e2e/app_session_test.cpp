// TELVO as its users run it: the built program in a pseudo-terminal, read
// through a real terminal emulator, started in a real directory tree, driven
// by the bytes a terminal sends for each key, and left with Esc or Alt+X.
// Afterwards the tree's DESCRIPT.ION is checked byte for byte, the --cwd-file
// names the directory TELVO handed back, and the terminal shows the closing
// screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/shell_quote.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

namespace fs = std::filesystem;

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";

// The bytes an xterm sends.
const std::string Down = "\x1b[B", Up = "\x1b[A", F2 = "\x1bOQ", Enter = "\r", Backspace = "\x7f";
const std::string Esc = "\x1b", AltX = "\x1bx", CtrlX = "\x18", CtrlV = "\x16";

class AppSession : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.Path();
    fs::create_directory(root / "SUB");
    Write("SUB/INNER.TXT", "inner");
    Write("NOTES.TXT", "some notes");
    Write("DESCRIPT.ION", Header + "NOTES.TXT Notes from Monday\r\n");
    // Beside the tree, where the user TELVO runs as (65534 in one test) may write.
    fs::permissions(cwdDir.Path(), fs::perms::all);
    cwdFile = cwdDir.Path() + "/cwd";
  }
  void Write(const std::string& rel, const std::string& bytes) { dir.Write(rel, bytes); }
  std::string Read(const fs::path& p) { return testing::ReadHostFile(p.string()); }
  PtyOptions Options() {
    PtyOptions o;
    o.Cwd = root.string();
    o.Args = {"--cwd-file", cwdFile};
    return o;
  }
  // The names in the tree, the save's temporary files among them.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sends F2 and stops TELVO (SIGSTOP) the moment its save creates its
  // temporary file. False when the save was over before it could be caught.
  bool StopInTheMiddleOfASave(PtyTerminal& t) {
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, root.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return false;
    t.Send(F2);
    bool caught = false, over = false;
    for (int waited = 0; !caught && !over && waited < 20000; waited += 100) {
      pollfd p{watch, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      alignas(inotify_event) char buf[4096];
      ssize_t n = read(watch, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        std::string name = e->len ? e->name : "";
        if ((e->mask & IN_CREATE) && name.rfind(".telvo-save-", 0) == 0 && !caught) {
          kill(t.Pid(), SIGSTOP);
          caught = true;
        }
        if ((e->mask & IN_MOVED_TO) && !caught) over = true;
      }
    }
    close(watch);
    return caught && t.WaitUntil([&] { return t.Stopped(); });
  }
  testing::TempDir dir{"TE"};  // an 8.3 name, shown as it is
  testing::TempDir cwdDir;
  fs::path root;
  std::string cwdFile;
};

TEST_F(AppSession, EditSaveBrowseAndLeaveWithEsc) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("TELVO Version 3.1 by The Tinkerman")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForText("Notes from Monday"));
  // "..", SUB, NOTES.TXT: cut the notes' description and paste it onto SUB.
  t.Send(Down + Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTES.TXT"));
  t.Send(CtrlX);
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Notes from Monday") == std::string::npos; }));
  t.Send(Up + CtrlV);
  ASSERT_TRUE(t.WaitForText("Notes from Monday"));
  EXPECT_EQ(t.Screen().Cell(24, 77).Glyph, "☼") << "the modified mark";
  t.Send(F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; })) << t.Screen().AllText();
  EXPECT_EQ(Read(root / "DESCRIPT.ION"), Header + "SUB Notes from Monday\r\n");
  // Into SUB and leave from there: TELVO hands SUB back.
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("INNER"));
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("Thanks")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_TRUE(t.ModesRestored());
  const std::string closing = t.Screen().AllText();
  EXPECT_NE(closing.find("██████ Thanks ████████ for ██████████ using ██████████████"), std::string::npos)
      << closing;
  EXPECT_NE(closing.find("By The Tinkerman"), std::string::npos);
  // "Thanks" in yellow, as the closing screen's cells have it.
  for (int row = 0; row < t.Screen().Rows(); ++row) {
    if (t.Screen().Text(row).find("Thanks") == std::string::npos) continue;
    const VtCell c = t.Screen().Cell(row, 20);  // column 21
    EXPECT_EQ(c.Glyph, "T");
    EXPECT_FALSE(c.Fg.Default);
    if (!c.Fg.Default && !c.Fg.Indexed) {
      EXPECT_TRUE(c.Fg.R > 200 && c.Fg.G > 200 && c.Fg.B < 128);
    }
  }
  EXPECT_EQ(Read(cwdFile), (root / "SUB").string());
}

TEST_F(AppSession, SaveQuestionOnAltXAndBackToTheStartDirectory) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Notes from Monday"));
  t.Send(Down + Enter);  // into SUB: nothing changed, nothing asked
  ASSERT_TRUE(t.WaitForText("INNER"));
  t.Send(Backspace);
  ASSERT_TRUE(t.WaitForText("Notes from Monday"));
  t.Send(Down + CtrlX);  // the bar was put back on SUB; NOTES.TXT is next
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Notes from Monday") == std::string::npos; }));
  t.Send(Up + Enter);  // into SUB again: asks first
  ASSERT_TRUE(t.WaitForText("Save DESCRIPT.ION?")) << t.Screen().AllText();
  t.Send("c");  // Cancel: stays, still modified
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Save DESCRIPT.ION?") == std::string::npos; }));
  EXPECT_EQ(Read(root / "DESCRIPT.ION"), Header + "NOTES.TXT Notes from Monday\r\n");
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("Save DESCRIPT.ION?"));
  t.Send("y");
  ASSERT_TRUE(t.WaitForText("INNER"));
  EXPECT_FALSE(fs::exists(root / "DESCRIPT.ION")) << "no description left, no file";
  t.Send(AltX);
  ASSERT_TRUE(t.WaitForText("Thanks")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_EQ(Read(cwdFile), root.string()) << "Alt+X goes back to where TELVO started";
}

// Another program appends a line while TELVO runs; the user's save keeps it.
TEST_F(AppSession, ALineAppendedMeanwhileSurvivesTheSave) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  Write("DESCRIPT.ION", Read(root / "DESCRIPT.ION") + "LATER.TXT appended by another program\r\n");
  t.Send(Down + Down + CtrlX);
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Notes from Monday") == std::string::npos; }));
  t.Send(Up + CtrlV + F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; })) << t.Screen().AllText();
  EXPECT_EQ(Read(root / "DESCRIPT.ION"),
            Header + "SUB Notes from Monday\r\nLATER.TXT appended by another program\r\n");
  t.Send(AltX);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// A signal in the middle of a save of a large file: the ones TELVO catches
// take the temporary file with them; after a kill nothing can catch, the
// temporary file is not listed, and the next save removes it. The old file
// stays whole either way.
TEST_F(AppSession, ASignalDuringASaveLeavesNoTemporaryFile) {
  std::string big = Header + "NOTES.TXT Notes from Monday\r\n";
  for (int i = 0; big.size() < (24u << 20); ++i)
    big += "F" + std::to_string(i) + ".TXT a description of a file that this directory does not hold\r\n";
  const std::vector<std::string> before = Names();
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    Write("DESCRIPT.ION", big);
    {
      PtyTerminal t(Options());
      ASSERT_TRUE(t.WaitForText("Notes from Monday", 20000)) << t.Screen().AllText();
      ASSERT_TRUE(StopInTheMiddleOfASave(t)) << "the save was over before it could be stopped";
      t.Signal(sig);
      t.Signal(SIGCONT);
      ASSERT_TRUE(t.WaitForExit());
      EXPECT_EQ(t.TermSignal(), sig);
      if (sig != SIGKILL) {
        EXPECT_TRUE(t.ModesRestored());
        EXPECT_FALSE(t.Modes().AltScreen);
        EXPECT_EQ(Names(), before) << "the temporary file stayed";
      }
    }
    EXPECT_TRUE(Read(root / "DESCRIPT.ION") == big) << "the old file changed";
    if (sig != SIGKILL) continue;
    ASSERT_EQ(Names().size(), before.size() + 1) << "the killed save left no temporary file";
    PtyTerminal t(Options());
    ASSERT_TRUE(t.WaitForText("Notes from Monday", 20000)) << t.Screen().AllText();
    // The list's rows only: the path line below shows a temporary directory
    // with a long name through a short name that has a '~' of its own.
    std::string listed;
    for (int row = 2; row <= 16; ++row) listed += t.Screen().Text(row) + "\n";
    EXPECT_EQ(listed.find('~'), std::string::npos) << "listed:\n" << listed;
    t.Send(F2);
    ASSERT_TRUE(t.WaitUntil([&] { return Names() == before; }, 20000)) << "the killed save's file stayed";
    t.Send(AltX);
    ASSERT_TRUE(t.WaitForExit());
  }
}

// Another program appends a line while the save is being written: the save
// starts again from the file as that program left it, and keeps its line.
TEST_F(AppSession, ALineAppendedWhileTheSaveWritesSurvivesIt) {
  std::string big = Header + "NOTES.TXT Notes from Monday\r\n";
  for (int i = 0; big.size() < (24u << 20); ++i)
    big += "F" + std::to_string(i) + ".TXT a description of a file that this directory does not hold\r\n";
  Write("DESCRIPT.ION", big);
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Notes from Monday", 20000)) << t.Screen().AllText();
  t.Send(Down + Down + CtrlX);
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Notes from Monday") == std::string::npos; }));
  ASSERT_TRUE(StopInTheMiddleOfASave(t)) << "the save was over before it could be stopped";
  const std::string appended = "LATER.TXT appended while TELVO saved\r\n";
  Write("DESCRIPT.ION", big + appended);
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; }, 20000))
      << t.Screen().AllText();
  const std::string now = Read(root / "DESCRIPT.ION");
  EXPECT_EQ(now.find("NOTES.TXT"), std::string::npos) << "the user's cut is lost";
  EXPECT_EQ(now.size() >= appended.size() ? now.substr(now.size() - appended.size()) : now, appended);
  t.Send(AltX);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// An unprivileged user in a world-writable directory may not replace root's
// DESCRIPT.ION with a file of their own: the save fails, nothing is lost.
TEST_F(AppSession, AnOrdinaryUserCannotReplaceAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to have a file of another user's to save over";
  fs::permissions(root, fs::perms::all);
  PtyOptions o = Options();
  if (std::string why = AsOrdinaryUser(o, root.string()); !why.empty()) GTEST_SKIP() << why;
  const std::string old = Read(root / "DESCRIPT.ION");
  const std::vector<std::string> before = Names();
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send(Down + Down + CtrlX);
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Notes from Monday") == std::string::npos; }));
  t.Send(F2);
  ASSERT_TRUE(t.WaitForText("Error writing DESCRIPT.ION")) << t.Screen().AllText();
  EXPECT_EQ(Read(root / "DESCRIPT.ION"), old);
  EXPECT_EQ(fs::status(root / "DESCRIPT.ION").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Names(), before) << "a temporary file was left";
  t.Send(Enter + AltX);
  ASSERT_TRUE(t.WaitForText("Save DESCRIPT.ION?")) << t.Screen().AllText();
  t.Send("n");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// A file-size limit (ulimit -f, with SIGXFSZ at its default as the shell
// leaves it) is a write error like any other: the save says so, the old file,
// the unsaved description and the modified mark stay, no temporary file is
// left, and TELVO still asks before leaving and ends with the terminal whole.
TEST_F(AppSession, SaveUnderAFileSizeLimitFailsAndLosesNothing) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "/bin/bash is not installed";
  std::string old = Header + "NOTES.TXT Notes from Monday\r\n";
  for (int i = 0; old.size() < 5763; ++i)
    old += "OTHER" + std::to_string(i) + ".TXT a line of a file that is not here\r\n";
  Write("DESCRIPT.ION", old);
  const std::vector<std::string> before = Names();
  PtyOptions o = Options();
  o.Program = "/bin/bash";
  o.Args.insert(o.Args.begin(), {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", TelvoBinary()});
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("Notes from Monday")) << t.Screen().AllText();
  t.Send(Down + Down + CtrlX);
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("Notes from Monday") == std::string::npos; }));
  t.Send(Up + CtrlV + F2);
  ASSERT_TRUE(t.WaitForText("Error writing DESCRIPT.ION")) << t.Screen().AllText();
  EXPECT_EQ(Read(root / "DESCRIPT.ION"), old);
  EXPECT_EQ(Names(), before) << "a temporary file was left";
  t.Send(Enter);
  ASSERT_TRUE(t.WaitUntil(
      [&] { return t.Screen().AllText().find("Error writing DESCRIPT.ION") == std::string::npos; }));
  EXPECT_EQ(t.Screen().Cell(24, 77).Glyph, "☼") << "the modified mark";
  t.Send(AltX);
  ASSERT_TRUE(t.WaitForText("Save DESCRIPT.ION?")) << t.Screen().AllText();
  t.Send("n");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0) << "signal " << t.TermSignal();
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_FALSE(t.Modes().AltScreen);
  EXPECT_EQ(Read(root / "DESCRIPT.ION"), old);
}

// Anyone who may create a file in a directory can make its DESCRIPT.ION a
// sparse giant. TELVO does not read it: it says so, lists the files without
// descriptions in little memory, refuses the save with the same words and
// leaves the file as it was, without a disk block more.
TEST_F(AppSession, AHugeSparseDescriptionFileIsNeitherReadNorWritten) {
  Write("DESCRIPT.ION", "NOTES.TXT hidden words\r\n");
  fs::resize_file(root / "DESCRIPT.ION", std::uintmax_t{20} << 30);
  struct stat was;
  ASSERT_EQ(stat((root / "DESCRIPT.ION").c_str(), &was), 0);
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("DESCRIPT.ION is too large to read", 20000)) << t.Screen().AllText();
  // The peak resident size of the program, in kB, from the kernel.
  std::ifstream status("/proc/" + std::to_string(t.Pid()) + "/status");
  long peakKb = -1;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::stol(line.substr(6));
  ASSERT_GE(peakKb, 0) << "no VmHWM in /proc";
  EXPECT_LT(peakKb, 64 * 1024) << "kB resident at the peak";
  t.Send(Enter + Down + Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTES.TXT")) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().AllText().find("hidden words"), std::string::npos) << "listed without descriptions";
  t.Send(F2);
  ASSERT_TRUE(t.WaitForText("DESCRIPT.ION is too large to read")) << t.Screen().AllText();
  t.Send(Enter + Esc);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0) << "signal " << t.TermSignal();
  struct stat now;
  ASSERT_EQ(stat((root / "DESCRIPT.ION").c_str(), &now), 0);
  EXPECT_EQ(now.st_size, was.st_size);
  EXPECT_EQ(now.st_blocks, was.st_blocks);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(Names(), (std::vector<std::string>{"DESCRIPT.ION", "NOTES.TXT", "SUB"}));
}
}  // namespace
}  // namespace telvo::e2e
