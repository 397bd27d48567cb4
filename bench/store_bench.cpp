// How long listing a full directory takes: ScanDirectory over 16,380 files
// whose DESCRIPT.ION describes every one of them, against the floor of the
// same work done plainly (readdir, a stat of every entry, reading the
// description file). Prints the ratio of the two at the end.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/object_list.h"
#include "store/app_state.h"
#include "store/descript_file.h"
#include "store/directory_scan.h"
#include "store/dos_services.h"

namespace {

std::string g_dir;

// "F<i>.TXT", built by appending (GCC 12 warns falsely about "F" + to_string).
std::string ShortName(int i) {
  std::string s("F");
  s += std::to_string(i);
  s += ".TXT";
  return s;
}

void MakeTree() {
  char tmpl[] = "/tmp/telvo-bench-XXXXXX";
  g_dir = mkdtemp(tmpl);
  std::string descript;
  for (int i = 0; i < telvo::MaxCollectionSize; ++i) {
    // Half of them have long names, so aliases are made and resolved too.
    std::string name = i % 2 ? ShortName(i) : "long file name " + std::to_string(i) + ".txt";
    std::ofstream(g_dir + "/" + name) << "x";
    if (i % 2) descript += name + " the description of file number " + std::to_string(i) + "\r\n";
  }
  std::ofstream(g_dir + "/descript.ion", std::ios::binary) << descript;
  setenv("TELVO_DRIVES", ("B=" + g_dir).c_str(), 1);
  telvo::ReloadDriveTable();
}

void BM_ScanDirectory(benchmark::State& state) {
  for (auto _ : state) {
    telvo::AppState.EntryList.reset();
    telvo::ScanDirectory("B:\\");
    benchmark::DoNotOptimize(telvo::AppState.EntryList->Count());
  }
  state.counters["entries"] = telvo::AppState.EntryList->Count();
}

void BM_ReaddirFloor(benchmark::State& state) {
  for (auto _ : state) {
    long n = 0;
    // Two passes, as the listing makes (directories, then files).
    for (int pass = 0; pass < 2; ++pass) {
      DIR* d = opendir(g_dir.c_str());
      int fd = dirfd(d);
      while (dirent* e = readdir(d)) {
        struct stat st;
        if (fstatat(fd, e->d_name, &st, 0) == 0) n += st.st_size;
      }
      closedir(d);
    }
    std::ifstream in(g_dir + "/descript.ion", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) n += static_cast<long>(line.size());
    benchmark::DoNotOptimize(n);
  }
}

// Attaching 16,380 description lines to 16,380 entries, without the disk.
void BM_AttachDescriptions(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < telvo::MaxCollectionSize; ++i)
    lines.push_back(ShortName(i) + " the description of file number " + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<telvo::EntryList>();
    for (int i = 0; i < telvo::MaxCollectionSize; ++i)
      list->Insert(telvo::CreateEntry(ShortName(i), 1, 0x20, 0));
    state.ResumeTiming();
    telvo::AttachDescriptions(*list, lines);
    benchmark::DoNotOptimize(list->At(0).Description.size());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_AttachDescriptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirFloor)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  MakeTree();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double scan = reporter.times["BM_ScanDirectory"], floor = reporter.times["BM_ReaddirFloor"];
  if (scan > 0 && floor > 0)
    std::printf("ScanDirectory / readdir floor: %.2f (%.1f ms against %.1f ms)\n", scan / floor, scan, floor);
  telvo::AppState.EntryList.reset();
  std::filesystem::remove_all(g_dir);
  return 0;
}
