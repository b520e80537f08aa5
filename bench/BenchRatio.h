// Benchmark programs that compare two runs: keeps the time per iteration of
// each run so that main can print their ratio at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that logs of a run stay plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  // Times are kept under the benchmark's own name, without the suffixes a
  // run may carry ("/real_time", "/iterations:N", "/repeats:N", or an
  // aggregate's "_mean"): with repetitions the mean aggregate counts, and
  // without it the mean of the repetitions that were reported.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      Times& t = times_[name];
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name != "mean") continue;
        t.mean = r.GetAdjustedRealTime();
      } else {
        t.sum += r.GetAdjustedRealTime();
        ++t.count;
      }
      for (const auto& [key, c] : r.counters) t.counters[key] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time per iteration of a benchmark (in its display unit); 0 when it did not run.
  double time(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end()) return 0;
    const Times& t = it->second;
    return t.mean > 0 ? t.mean : t.count ? t.sum / t.count : 0;
  }
  // A counter of a benchmark's last report; 0 when it has none.
  double counter(const std::string& name, const std::string& key) const {
    auto it = times_.find(name);
    if (it == times_.end()) return 0;
    auto c = it->second.counters.find(key);
    return c == it->second.counters.end() ? 0 : c->second;
  }
  // The time of `over` divided by that of `under`; 0 when either did not run.
  double ratio(const std::string& over, const std::string& under) const {
    const double a = time(over), b = time(under);
    return a > 0 && b > 0 ? a / b : 0;
  }

 private:
  struct Times {
    double mean = 0, sum = 0;
    int count = 0;
    std::map<std::string, double> counters;
  };
  std::map<std::string, Times> times_;
};

// The main of a bench that prints ratios: runs the benchmarks through the
// reporter, then hands it to `report`.
inline int runWithRatios(int argc, char** argv, const std::function<void(const RatioReporter&)>& report) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  report(reporter);
  benchmark::Shutdown();
  return 0;
}
