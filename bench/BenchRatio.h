// Benchmark programs that compare two runs: keeps the time per iteration of
// each run so that main can print their ratio at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that logs of a run stay plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  std::map<std::string, double> perStep;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) perStep[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of `over` divided by that of `under`; 0 when either did not run.
  double ratio(const std::string& over, const std::string& under) const {
    auto a = perStep.find(over), b = perStep.find(under);
    if (a == perStep.end() || b == perStep.end() || b->second <= 0) return 0;
    return a->second / b->second;
  }
};
