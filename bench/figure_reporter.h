// What the in-process benchmark programs share: their command line, and the
// medians that their closing FIGURE lines are made of.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace telvo::bench {

// Keeps the median time and items per second of each benchmark (and the
// least items per second where a "min" statistic is asked for); the rest of
// the output stays plain text, so the FIGURE lines can be picked out of it.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  FigureReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto rate = r.counters.find("items_per_second");
      if (r.aggregate_name == "min" && rate != r.counters.end())
        leastRates[r.run_name.function_name] = rate->second;
      if (r.aggregate_name != "median") continue;
      times[r.run_name.function_name] = r.GetAdjustedRealTime();
      if (rate != r.counters.end()) rates[r.run_name.function_name] = rate->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, double> rates;
  std::map<std::string, double> leastRates;  // of the slowest repetition, where asked for ("min")
};

// The value that follows `name` on the command line, or "".
inline std::string Arg(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return "";
}

}  // namespace telvo::bench
