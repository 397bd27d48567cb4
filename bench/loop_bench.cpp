// Keys handled per second inside the program: each key through ReadKey, the
// file panel and its pick list into the in-memory display, in the 16,380-entry
// directory, for three kinds of work: moving through the list, the incremental
// search, and typing in the description editor; and the same moves through
// the display users get, the terminal display of an 80x25 xterm (its
// emulated adapter, its frames while keys wait, written to /dev/null).
//
//   loop_bench --big DIR [benchmark flags]
//
// Ends with one FIGURE line a workload: the median keys per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/store_messages.h"
#include "dos/dos_services.h"
#include "figure_reporter.h"
#include "screen/display_services.h"
#include "screen/keyboard.h"
#include "screen/keyboard_services.h"
#include "screen/services.h"
#include "screen/terminal/terminal_display.h"
#include "screen/video.h"
#include "state/app_state.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr telvo::KeyEvent EscByte{0x1B, 0x01};

telvo::KeyEvent Scan(uint8_t scan) { return telvo::KeyEvent{0, scan}; }
telvo::KeyEvent Char(char c) { return telvo::KeyEvent{static_cast<uint8_t>(c), 0}; }

// Hands out a script of keys, all of them waiting at once as in a burst,
// then Esc to leave the file panel.
class BurstKeyboard : public telvo::KeyboardServices {
 public:
  void Load(const std::vector<telvo::KeyEvent>* keys) {
    keys_ = keys;
    next_ = 0;
  }
  telvo::KeyEvent WaitKey() override {
    if (next_ < keys_->size()) return (*keys_)[next_++];
    // Leaving must not stop at the question whether to save.
    telvo::AppState.Modified = false;
    return EscByte;
  }
  bool KeyWaiting() override { return true; }
  uint8_t ShiftFlags() const override { return 0; }
  void FlushTypeAhead() override {}

 private:
  const std::vector<telvo::KeyEvent>* keys_ = nullptr;
  std::size_t next_ = 0;
};

telvo::DisplayServices g_display;
BurstKeyboard g_keyboard;

// Up and down the list as a user browses: single steps, pages, the ends.
std::vector<telvo::KeyEvent> NavigationKeys() {
  std::vector<telvo::KeyEvent> keys;
  while (keys.size() < 20000) {
    for (int i = 0; i < 30; ++i) keys.push_back(Scan(0x50));  // Down
    for (int i = 0; i < 3; ++i) keys.push_back(Scan(0x51));   // PgDn
    for (int i = 0; i < 10; ++i) keys.push_back(Scan(0x48));  // Up
    keys.push_back(Scan(0x49));                               // PgUp
    if (keys.size() % 7 == 0) keys.push_back(Scan(0x4F));     // End
    if (keys.size() % 5 == 0) keys.push_back(Scan(0x47));     // Home
  }
  return keys;
}

// Names typed from their first letter, spread over the list, each search
// ended by Home.
std::vector<telvo::KeyEvent> SearchKeys() {
  std::vector<telvo::KeyEvent> keys;
  for (int n = 0; keys.size() < 20000; n = (n + 977) % 16380) {
    char name[16];
    std::snprintf(name, sizeof name, "f%07d", n);
    for (const char* c = name; *c; ++c) keys.push_back(Char(*c));
    keys.push_back(Scan(0x47));
  }
  return keys;
}

// Tab opens the editor on a file; a sentence typed; Esc back; the next file.
std::vector<telvo::KeyEvent> EditorKeys() {
  std::vector<telvo::KeyEvent> keys;
  const std::string sentence = "Typed into the description editor, word by word. ";
  while (keys.size() < 20000) {
    keys.push_back(telvo::KeyEvent{0x09, 0x0F});  // Tab
    for (char c : sentence) keys.push_back(Char(c));
    keys.push_back(EscByte);
    keys.push_back(Scan(0x50));
  }
  return keys;
}

void RunKeys(benchmark::State& state, const std::vector<telvo::KeyEvent>& keys) {
  for (auto _ : state) {
    g_keyboard.Load(&keys);
    telvo::RunFilePanel();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(keys.size() + 1));
}

// The same keys through the terminal display of an 80x25 xterm in 256
// colours: the screen library as the program runs it there (the adapter the
// display answers as, the waits that go with it), and a frame each time one
// is due while keys wait, as in a burst.
void RunKeysThroughTerminal(benchmark::State& state, const std::vector<telvo::KeyEvent>& keys) {
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  telvo::FrameOptions options;
  options.Colours = telvo::Colour256;
  options.Scroll = telvo::ScrollBySuSd;
  telvo::TerminalDisplay terminal(out, options, telvo::TerminalSize{80, 25});
  for (std::size_t i = 0; i < telvo::DisplayServices::BufferCells; ++i)
    terminal.WriteCell(i, g_display.ReadCell(i));
  telvo::InstallServices(&terminal, &g_keyboard);
  telvo::ScreenInit();
  terminal.Present();
  RunKeys(state, keys);
  telvo::InstallServices(&g_display, &g_keyboard);
  telvo::ScreenInit();
  close(out);
}

using telvo::bench::Arg;
using telvo::bench::FigureReporter;

}  // namespace

int main(int argc, char** argv) {
  std::string big = Arg(argc, argv, "--big");
  if (big.empty()) {
    std::fprintf(stderr, "usage: loop_bench --big DIR [benchmark flags]\n");
    return 2;
  }
  setenv("TELVO_DRIVES", ("D=" + big).c_str(), 1);
  telvo::ReloadDriveTable();
  telvo::ChangeDir("D:\\");
  telvo::InstallServices(&g_display, &g_keyboard);
  telvo::ScreenInit();
  telvo::InitDialogToolkit();
  telvo::InitMessageBoxSettings();
  telvo::InstallStoreMessages();
  telvo::StartUp();

  static const std::vector<telvo::KeyEvent> navigation = NavigationKeys(), search = SearchKeys(),
                                            editor = EditorKeys();
  using Run = void (*)(benchmark::State&, const std::vector<telvo::KeyEvent>&);
  const struct {
    const char* Name;
    const std::vector<telvo::KeyEvent>* Keys;
    Run Runner;
  } workloads[] = {{"navigation", &navigation, RunKeys},
                   {"search", &search, RunKeys},
                   {"editor", &editor, RunKeys},
                   {"terminal navigation", &navigation, RunKeysThroughTerminal}};
  for (const auto& w : workloads) {
    const auto* k = w.Keys;
    Run runner = w.Runner;
    benchmark::RegisterBenchmark(w.Name, [k, runner](benchmark::State& s) { runner(s, *k); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
  }
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (const auto& w : workloads) {
    const bool terminal = w.Runner == RunKeysThroughTerminal;
    double least = reporter.leastRates[w.Name];
    std::printf(
        "FIGURE 5 keys per second through ReadKey, the file panel and the %s, %s: %.0f, slowest of 3 runs "
        "%.0f (target >= 100000 in every run, %s)\n",
        terminal ? "80x25 terminal display" : "in-memory display", terminal ? "navigation" : w.Name,
        reporter.rates[w.Name], least, least >= 100000 ? "met" : "MISSED");
  }
  telvo::AppState.EntryList.reset();
  telvo::InstallServices(nullptr, nullptr);
  return 0;
}
