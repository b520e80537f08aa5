// Benchmarks that weigh our code against a reference implementation on the
// same input. Separate runs of the two on a busy machine scatter by a third
// either way, so each iteration times both sides in turn (the order swapped
// every time, so that a change of load or cache state hits both alike) and
// the figure is the median of the per-iteration ratios.
//
// A side is a callable; what it returns is destroyed after its time is
// taken, so freeing a parse result is left out on both sides alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace pxbench {

// The seconds one call of `f` takes, its result freed after the clock stops.
template <class F>
double timedCall(F& f) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  } else {
    auto result = f();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(result);
    return s;
  }
}

// The body of a benchmark of one side alone (registered with UseManualTime):
// each iteration's time is that of one call, its result freed outside it.
template <class F>
void runAlone(benchmark::State& state, F f, size_t bytes = 0) {
  for (auto _ : state) state.SetIterationTime(timedCall(f));
  if (bytes) state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The medians of the paired runs, by the name each was reported under.
inline std::map<std::string, double>& pairedMedians() {
  static std::map<std::string, double> medians;
  return medians;
}

// The median of some figures (0 for none).
inline double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Runs `ours` and `theirs` in turn each iteration, the order swapped every
// time; each returns the seconds it measured. Gives the iterations' ratios
// of ours to theirs, and each side's seconds into `oursSeconds` and
// `theirsSeconds` when given.
template <class Ours, class Theirs>
std::vector<double> alternate(benchmark::State& state, Ours ours, Theirs theirs,
                              std::vector<double>* oursSeconds = nullptr, std::vector<double>* theirsSeconds = nullptr) {
  std::vector<double> ratios;
  bool oursFirst = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (oursFirst) {
      a = ours();
      b = theirs();
    } else {
      b = theirs();
      a = ours();
    }
    oursFirst = !oursFirst;
    if (oursSeconds) oursSeconds->push_back(a);
    if (theirsSeconds) theirsSeconds->push_back(b);
    if (b > 0) ratios.push_back(a / b);
  }
  return ratios;
}

// The body of a paired benchmark: times `ours` and `theirs` in turn each
// iteration and keeps the median of ours / theirs under `name` (also shown as
// the counter "ratio"). The benchmark's own time is that of both sides.
template <class Ours, class Theirs>
void runPaired(benchmark::State& state, const std::string& name, Ours ours, Theirs theirs) {
  const std::vector<double> ratios =
      alternate(state, [&] { return timedCall(ours); }, [&] { return timedCall(theirs); });
  if (ratios.empty()) return;
  const double median = medianOf(ratios);
  pairedMedians()[name] = median;
  state.counters["ratio"] = median;
}

// One line for a paired figure: "<what> = 1.23x <anchor> (aim <= 1.30x; median of N pairs)"
// or a note that it did not run.
inline void printPaired(const std::string& name, const char* what, const char* anchor, double aim) {
  auto it = pairedMedians().find(name);
  if (it == pairedMedians().end()) {
    std::printf("%s: not run\n", what);
    return;
  }
  std::printf("%s = %.2fx %s (aim <= %.2fx, median of paired runs)%s\n", what, it->second, anchor, aim,
              it->second <= aim ? "" : "  [over the aim]");
}

}  // namespace pxbench
