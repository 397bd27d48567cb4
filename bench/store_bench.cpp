// The description store against its floors, on the trees make_tree.py makes
// (16,380 files, and 1,000, each with a DESCRIPT.ION that describes them all):
//  - Load: ScanDirectory with the descriptions attached, against one pass of
//    readdir, fstatat and getxattr over the same entries plus reading the
//    file's bytes.
//  - Save: WriteDescriptions, against writing the same bytes to a temporary
//    file, fsync, rename and fsync of the directory.
//  - Line ends: reading an 8 MiB description file of 32-byte lines that end
//    in CR alone, against the same lines ended by CR LF (made in a temporary
//    directory of the bench's own).
//
//   store_bench --big DIR --small DIR [--huge DIR] [benchmark flags]
//
// --big holds 16,380 files, --small 1,000, --huge 100,000 (of which the list
// holds 16,380; the save keeps the lines of the others).
//
// Ends with one FIGURE line per figure: the median times and their ratios.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "figure_reporter.h"
#include "store/app_state.h"
#include "store/descript_file.h"
#include "store/directory_scan.h"
#include "store/dos_services.h"

namespace {

struct Tree {
  std::string Host;  // the host directory
  std::string Dos;   // the same as a drive's root
};
std::map<std::string, Tree> g_trees;  // "16380", "1000", "100000"

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// As TELVO lists a directory: the current one.
void BM_ScanDirectory(benchmark::State& state, const Tree& tree) {
  telvo::ChangeDir(tree.Dos);
  for (auto _ : state) {
    telvo::AppState.EntryList.reset();
    telvo::ScanDirectory(tree.Dos);
    benchmark::DoNotOptimize(telvo::AppState.EntryList->Count());
  }
  state.counters["entries"] = telvo::AppState.EntryList->Count();
}

// The least a listing can do: each entry's type, size, time and attributes
// from the system once, and the description file's bytes.
// In the directory itself, so that every call walks one component.
void BM_LoadFloor(benchmark::State& state, const Tree& tree) {
  if (chdir(tree.Host.c_str()) != 0) state.SkipWithError("chdir failed");
  for (auto _ : state) {
    long n = 0;
    DIR* d = opendir(".");
    int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
      struct stat st;
      if (fstatat(fd, e->d_name, &st, 0) == 0) n += st.st_size;
      char value[256];
      n += getxattr(e->d_name, "user.DOSATTRIB", value, sizeof value);
    }
    closedir(d);
    int in = open("DESCRIPT.ION", O_RDONLY | O_CLOEXEC);
    char buf[65536];
    for (ssize_t r; (r = read(in, buf, sizeof buf)) > 0;) n += r;
    close(in);
    benchmark::DoNotOptimize(n);
  }
}

// A save after the user changed one description, as F2 makes it.
void BM_WriteDescriptions(benchmark::State& state, const Tree& tree) {
  telvo::AppState.EntryList.reset();
  telvo::ScanDirectory(tree.Dos);
  telvo::FileEntry& edited = telvo::AppState.EntryList->At(telvo::AppState.EntryList->Count() / 2);
  const std::string text = edited.Description.str();
  int round = 0;
  for (auto _ : state) {
    telvo::SetDescription(edited, text + (++round % 2 ? "!" : ""));
    telvo::AppState.Modified = true;
    if (!telvo::WriteDescriptions()) state.SkipWithError("WriteDescriptions failed");
  }
}

// Writing the same bytes safely, and nothing else.
void BM_SaveFloor(benchmark::State& state, const Tree& tree) {
  const std::string bytes = ReadAll(tree.Host + "/DESCRIPT.ION");
  const std::string target = tree.Host + "/DESCRIPT.ION", temp = tree.Host + "/DESCRIPT.ION.floor";
  for (auto _ : state) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    fsync(fd);
    close(fd);
    rename(temp.c_str(), target.c_str());
    int dfd = open(tree.Host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(dfd);
    close(dfd);
  }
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

}  // namespace

int main(int argc, char** argv) {
  std::string big = Arg(argc, argv, "--big"), small = Arg(argc, argv, "--small"),
              huge = Arg(argc, argv, "--huge");
  if (big.empty() || small.empty()) {
    std::fprintf(stderr, "usage: store_bench --big DIR --small DIR [--huge DIR] [benchmark flags]\n");
    return 2;
  }
  // Each tree is the root of a drive of its own, so that it lists exactly its files.
  std::string drives = "D=" + big + ";E=" + small;
  if (!huge.empty()) drives += ";F=" + huge;
  setenv("TELVO_DRIVES", drives.c_str(), 1);
  telvo::ReloadDriveTable();
  g_trees["16380"] = Tree{big, "D:\\"};
  g_trees["1000"] = Tree{small, "E:\\"};
  if (!huge.empty()) g_trees["100000"] = Tree{huge, "F:\\"};
  for (auto& [size, tree] : g_trees) {
    const Tree* t = &tree;
    auto add = [&](const char* name, void (*fn)(benchmark::State&, const Tree&)) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + size).c_str(),
                                   [fn, t](benchmark::State& s) { fn(s, *t); })
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    };
    add("BM_ScanDirectory", BM_ScanDirectory);
    add("BM_LoadFloor", BM_LoadFloor);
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

  auto line = [&](const char* figure, const char* ours, const char* floor, double target) {
    for (const char* size : {"16380", "1000", "100000"}) {
      if (!g_trees.count(size)) continue;
      double a = reporter.times[std::string(ours) + "/" + size],
             b = reporter.times[std::string(floor) + "/" + size];
      double ratio = b > 0 ? a / b : 0.0;
      std::printf("%s, %s entries: %.2f ms against the floor's %.2f ms, %.2f (target <= %.1f, %s)\n", figure,
                  size, a, b, ratio, target, ratio > 0 && ratio <= target ? "met" : "MISSED");
    }
  };
  line("FIGURE 1 load, ScanDirectory with descriptions", "BM_ScanDirectory", "BM_LoadFloor", 1.3);
  line("FIGURE 2 save after one edit, WriteDescriptions", "BM_WriteDescriptions", "BM_SaveFloor", 5);
  // Linear whatever the line ends: CR-only lines cost what CR LF ones do.
  const double cr = reporter.times["BM_ReadCrOnly"], crlf = reporter.times["BM_ReadCrLf"];
  const double ratio = crlf > 0 ? cr / crlf : 0.0;
  std::printf(
      "FIGURE 9 reading 8 MiB of CR-only lines: %.2f ms against CR LF's %.2f ms, %.2f (target <= 1.5, %s)\n",
      cr, crlf, ratio, ratio > 0 && ratio <= 1.5 ? "met" : "MISSED");
  if (!lineEnds.Root.empty()) std::filesystem::remove_all(lineEnds.Root);
  return 0;
}
