// What the whole-program tests share: a real temporary directory tree that
// TELVO starts in, a keyboard that types KeyCodes and keeps a picture of the
// screen each time TELVO asks for a key, and fresh program-wide records for
// every test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/services.h"
#include "testing/key_events.h"
#include "testing/program_records.h"
#include "testing/screen_snapshot.h"
#include "testing/scripted_keyboard.h"
#include "testing/temp_dir.h"

namespace telvo::testing {

// A scripted keyboard that keeps the whole screen as text each time TELVO
// waits for a key, so that a test can look at any moment of a run.
class ScreensKeyboard : public ScriptedKeyboard {
 public:
  void Keys(std::initializer_list<KeyCode> codes) {
    for (KeyCode c : codes) Type({Key(c)});
  }
  void Text(const std::string& s) {
    for (unsigned char c : s) Type({KeyEvent{c, 0}});
  }
  KeyEvent WaitKey() override {
    const DisplayServices& d = Display();
    Screens.push_back(ScreenText(d, 1, 1, d.Columns(), d.Rows()));
    if (OnWait) OnWait();
    return ScriptedKeyboard::WaitKey();
  }
  std::vector<std::string> Screens;
  std::function<void()> OnWait;  // runs each time TELVO waits for a key
};

// A temporary directory tree that the test runs in; the working directory
// is given back and the tree removed afterwards.
class WorkingTree : public TempDir {
 public:
  // An 8.3 name, so that TELVO shows the directory under its own name.
  WorkingTree() : TempDir("TV"), Root(Path()), Old(std::filesystem::current_path()) {}
  ~WorkingTree() {
    std::error_code ec;
    std::filesystem::current_path(Old, ec);
  }

  // A local time stamp, as TELVO shows it.
  static time_t Local(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  }
  static void Stamp(const std::filesystem::path& p, time_t t) {
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, p.c_str(), ts, 0);
  }
  void File(const std::string& rel, std::size_t size, time_t t = Local(2024, 11, 5, 14, 7)) {
    Write(rel, std::string(size, 'x'));
    Stamp(Root / rel, t);
  }
  void Bytes(const std::string& rel, const std::string& bytes) { Write(rel, bytes); }
  void Dir(const std::string& rel, time_t t = Local(2024, 11, 5, 14, 7)) {
    std::filesystem::create_directories(Root / rel);
    Stamp(Root / rel, t);
  }
  void Enter(const std::string& rel = "") { std::filesystem::current_path(Root / rel); }

  std::filesystem::path Root;
  std::filesystem::path Old;
};

// The whole program run in a temporary tree on a fresh in-memory display,
// with a keyboard that keeps each screen, and every program-wide record back
// at its start value before and after the test.
class WholeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = std::make_unique<DisplayServices>(AdapterVga, 3);
    keyboard = std::make_unique<ScreensKeyboard>();
    InstallServices(display.get(), keyboard.get());
    ResetProgramRecords();
  }
  void TearDown() override {
    ResetProgramRecords();
    InstallServices(nullptr, nullptr);
  }

  WorkingTree tree;
  std::unique_ptr<DisplayServices> display;
  std::unique_ptr<ScreensKeyboard> keyboard;
};

}  // namespace telvo::testing
