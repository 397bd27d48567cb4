// The description store against its floors, on the trees make_tree.py makes
// (1,000, 16,380, 100,000 and 1,000,000 files, each with a DESCRIPT.ION that
// describes them all; the list holds at most 16,380 of them):
//  - Load: ScanDirectory with the descriptions attached, against the same
//    work done plainly (load_floor.h: every name read, the listed entries
//    each looked at once by fstatat and getxattr, the file's bytes read),
//    the two taking turns.
//  - Save: WriteDescriptions after one description changed, against writing
//    the same bytes to a temporary file, fsync, rename and fsync of the
//    directory: the first save of a fresh process, which starts as TELVO
//    does and takes turns with a fresh process of the floor; and the save
//    repeated in one process (Google Benchmark).
//  - Line ends: reading an 8 MiB description file of 32-byte lines that end
//    in CR alone, against the same lines ended by CR LF (made in a temporary
//    directory of the bench's own).
//
//   store_bench --big DIR --small DIR [--huge DIR] [--giant DIR] [benchmark flags]
//   store_bench --fresh-save DIR | --fresh-floor DIR    (one timed save, for the above)
//
// Ends with one FIGURE line per figure: the median times and their ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "descript/descript_file.h"
#include "dos/dos_services.h"
#include "figure_reporter.h"
#include "load_floor.h"
#include "state/app_state.h"
#include "state/current_directory.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Tree {
  std::string Name;  // "16380", ...
  std::string Host;  // the host directory
  std::string Dos;   // the same as a drive's root
};
std::vector<Tree> g_trees;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- Load: the scan and its floor, taking turns ----------------------------

double TimeScan(const Tree& tree) {
  telvo::ChangeDir(tree.Dos);
  Clock::time_point t = Clock::now();
  // As TELVO lists a directory: the old list goes first.
  telvo::AppState.EntryList.reset();
  telvo::ScanDirectory(tree.Dos);
  return MsSince(t);
}

double TimeFloor(const Tree& tree) {
  if (chdir(tree.Host.c_str()) != 0) return 0;
  Clock::time_point t = Clock::now();
  benchmark::DoNotOptimize(telvo::bench::ListingFloor());
  return MsSince(t);
}

struct Pair {
  double Ours = 0, Floor = 0;
};

// Turns of each until about a second has gone (at least five, at most 41).
Pair Alternate(const std::function<double()>& ours, const std::function<double()>& floor) {
  std::vector<double> a, b;
  ours();  // the caches warm
  floor();
  Clock::time_point start = Clock::now();
  while (a.size() < 5 || (a.size() < 41 && MsSince(start) < 1000)) {
    a.push_back(ours());
    b.push_back(floor());
  }
  return {Median(a), Median(b)};
}

// ---- Save: in one process, repeated (Google Benchmark) ---------------------

// A save after the user changed one description, as F2 makes it.
void BM_WriteDescriptions(benchmark::State& state, const Tree& tree) {
  telvo::ChangeDir(tree.Dos);
  telvo::AppState.EntryList.reset();
  telvo::ScanDirectory(tree.Dos);
  telvo::FileEntry& edited = telvo::AppState.EntryList->At(telvo::AppState.EntryList->Count() / 2);
  const std::string text(edited.Description.view());
  int round = 0;
  for (auto _ : state) {
    telvo::SetDescription(edited, text + (++round % 2 ? "!" : ""));
    telvo::AppState.Modified = true;
    if (!telvo::WriteDescriptions()) state.SkipWithError("WriteDescriptions failed");
  }
}

// Writing the same bytes safely, and nothing else.
double WriteFloor(const std::string& dir, const std::string& bytes) {
  const std::string target = dir + "/DESCRIPT.ION", temp = dir + "/DESCRIPT.ION.floor";
  Clock::time_point t = Clock::now();
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  fsync(fd);
  close(fd);
  rename(temp.c_str(), target.c_str());
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(dfd);
  close(dfd);
  return MsSince(t);
}

void BM_SaveFloor(benchmark::State& state, const Tree& tree) {
  const std::string bytes = ReadAll(tree.Host + "/DESCRIPT.ION");
  for (auto _ : state) WriteFloor(tree.Host, bytes);
}

// ---- Save: the first of a fresh process, taking turns with the floor's -----

// In a process of its own: TELVO's start (the drive, the directory, the
// scan), one description changed, and the save timed. Prints the time.
int FreshSave(const std::string& dir) {
  setenv("TELVO_DRIVES", ("D=" + dir).c_str(), 1);
  telvo::ReloadDriveTable();
  telvo::ChangeDir("D:\\");
  telvo::ScanDirectory("D:\\");
  telvo::FileEntry& edited = telvo::AppState.EntryList->At(telvo::AppState.EntryList->Count() / 2);
  // Saves take turns adding and taking away the mark.
  std::string text(edited.Description.view());
  if (!text.empty() && text.back() == '!') {
    text.pop_back();
  } else {
    text += '!';
  }
  telvo::SetDescription(edited, text);
  telvo::AppState.Modified = true;
  Clock::time_point t = Clock::now();
  const bool saved = telvo::WriteDescriptions();
  std::printf("%.4f\n", MsSince(t));
  return saved ? 0 : 1;
}

// In a process of its own: the file read, then the floor of writing it timed.
int FreshFloor(const std::string& dir) {
  std::printf("%.4f\n", WriteFloor(dir, ReadAll(dir + "/DESCRIPT.ION")));
  return 0;
}

// Runs this program again with one of the modes above; its time.
double RunFresh(const char* mode, const std::string& dir) {
  int out[2];
  if (pipe(out) != 0) return 0;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl("/proc/self/exe", "store_bench", mode, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[64] = {};
  ssize_t n = read(out[0], buf, sizeof buf - 1);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return n > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atof(buf) : 0;
}

// Reading the description file of a directory, as a listing and a save do.
void BM_ReadDescriptFile(benchmark::State& state, const std::string& hostDir) {
  for (auto _ : state) {
    auto files = telvo::ReadDescriptFiles(hostDir, {"descript.ion"});
    if (files[0].Kind != telvo::DescriptFileContents::Read) state.SkipWithError("the file was not read");
    benchmark::DoNotOptimize(files[0].Lines.size());
  }
}

// Two directories, each with 8 MiB of 32-byte description lines: ended by
// CR alone, and by CR LF.
struct LineEndTrees {
  std::string Root, CrOnly, CrLf;
};
LineEndTrees MakeLineEndTrees() {
  LineEndTrees t;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/telvo-line-ends.XXXXXX";
  if (!mkdtemp(pattern.data())) return t;
  t.Root = pattern;
  t.CrOnly = t.Root + "/cr";
  t.CrLf = t.Root + "/crlf";
  for (const auto& [dir, end] : {std::pair{t.CrOnly, "\r"}, std::pair{t.CrLf, "\r\n"}}) {
    mkdir(dir.c_str(), 0755);
    std::string bytes;
    char line[64];
    for (int i = 0; bytes.size() < (std::size_t{8} << 20); ++i) {
      std::snprintf(line, sizeof line, "F%07d.TXT line number %06d%s", i, i, end);
      bytes += line;
    }
    std::ofstream(dir + "/descript.ion", std::ios::binary) << bytes;
  }
  return t;
}

using telvo::bench::Arg;
using telvo::bench::FigureReporter;

void PrintLoad(const Tree& tree, const Pair& p) {
  const double target = tree.Name == "1000000" ? 1.5 : 1.3;
  const double r = p.Floor > 0 ? p.Ours / p.Floor : 0;
  std::printf(
      "FIGURE 1 load, ScanDirectory with descriptions, %s entries: %.2f ms, the same work's floor %.2f ms, "
      "taking turns: %.2f (target <= %.1f, %s)\n",
      tree.Name.c_str(), p.Ours, p.Floor, r, target, r > 0 && r <= target ? "met" : "MISSED");
}

void PrintSave(const char* how, const Tree& tree, double ours, double floor, double target) {
  const double r = floor > 0 ? ours / floor : 0;
  std::printf(
      "FIGURE 2 save after one edit, %s, %s lines: %.2f ms, floor %.2f ms: %.2f (target <= %.0f, %s)\n", how,
      tree.Name.c_str(), ours, floor, r, target, r > 0 && r <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--fresh-save") == 0) return FreshSave(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--fresh-floor") == 0) return FreshFloor(argv[2]);
  const std::pair<const char*, const char*> given[] = {
      {"1000", "--small"}, {"16380", "--big"}, {"100000", "--huge"}, {"1000000", "--giant"}};
  std::string drives;
  for (const auto& [name, flag] : given) {
    std::string dir = Arg(argc, argv, flag);
    if (dir.empty()) continue;
    char letter = static_cast<char>('D' + g_trees.size());
    g_trees.push_back(Tree{name, dir, std::string(1, letter) + ":\\"});
    if (!drives.empty()) drives += ';';
    drives += letter;
    drives += '=';
    drives += dir;
  }
  if (Arg(argc, argv, "--big").empty() || Arg(argc, argv, "--small").empty()) {
    std::fprintf(stderr,
                 "usage: store_bench --big DIR --small DIR [--huge DIR] [--giant DIR] [benchmark flags]\n");
    return 2;
  }
  // Each tree is the root of a drive of its own, so that it lists exactly its files.
  setenv("TELVO_DRIVES", drives.c_str(), 1);
  telvo::ReloadDriveTable();

  std::vector<Pair> loads;
  for (const Tree& tree : g_trees)
    loads.push_back(Alternate([&] { return TimeScan(tree); }, [&] { return TimeFloor(tree); }));
  telvo::AppState.EntryList.reset();

  std::vector<Pair> fresh;
  for (const Tree& tree : g_trees) {
    if (tree.Name == "1000000") {
      fresh.push_back({});
      continue;
    }
    std::vector<double> a, b;
    for (int i = 0; i < 7; ++i) {
      a.push_back(RunFresh("--fresh-save", tree.Host));
      b.push_back(RunFresh("--fresh-floor", tree.Host));
    }
    fresh.push_back({Median(a), Median(b)});
  }

  for (const Tree& tree : g_trees) {
    if (tree.Name == "1000000") continue;
    const Tree* t = &tree;
    auto add = [&](const char* name, void (*fn)(benchmark::State&, const Tree&)) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + tree.Name).c_str(),
                                   [fn, t](benchmark::State& s) { fn(s, *t); })
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    };
    add("BM_WriteDescriptions", BM_WriteDescriptions);
    add("BM_SaveFloor", BM_SaveFloor);
  }
  const LineEndTrees lineEnds = MakeLineEndTrees();
  for (const auto& [name, dir] :
       {std::pair{"BM_ReadCrOnly", &lineEnds.CrOnly}, std::pair{"BM_ReadCrLf", &lineEnds.CrLf}})
    benchmark::RegisterBenchmark(name, [dir](benchmark::State& s) { BM_ReadDescriptFile(s, *dir); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  telvo::AppState.EntryList.reset();

  for (std::size_t i = 0; i < g_trees.size(); ++i) PrintLoad(g_trees[i], loads[i]);
  for (std::size_t i = 0; i < g_trees.size(); ++i) {
    if (g_trees[i].Name == "1000000") continue;
    PrintSave("the first of a fresh process, taking turns with the floor's", g_trees[i], fresh[i].Ours,
              fresh[i].Floor, 3);
    // Repeated, a save reads its file anew: the files the scan kept serve
    // the first save only. Its target is the last round's.
    PrintSave("repeated in one process", g_trees[i],
              reporter.times["BM_WriteDescriptions/" + g_trees[i].Name],
              reporter.times["BM_SaveFloor/" + g_trees[i].Name], 5);
  }
  // Linear whatever the line ends: CR-only lines cost what CR LF ones do.
  const double cr = reporter.times["BM_ReadCrOnly"], crlf = reporter.times["BM_ReadCrLf"];
  const double ratio = crlf > 0 ? cr / crlf : 0.0;
  std::printf(
      "FIGURE 9 reading 8 MiB of CR-only lines: %.2f ms against CR LF's %.2f ms, %.2f (target <= 1.5, %s)\n",
      cr, crlf, ratio, ratio > 0 && ratio <= 1.5 ? "met" : "MISSED");
  if (!lineEnds.Root.empty()) std::filesystem::remove_all(lineEnds.Root);
  return 0;
}
