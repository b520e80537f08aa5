// Text laid out whatever its length: one line of the atlas-letter text the
// dialogue boxes and the menus show (its letters made and placed), a line
// set anew in such a text that already shows one (its letters dropped and
// made again), and a text field's layout of one long wrapped line. Each is
// run at 2,000 and at 20,000 characters. The ratio printed is the CPU time a
// character takes in the long text over that in the short one, the median
// of rounds that time the two in turn: near 1 when the cost grows with the
// length alone, near 10 when it grows with its square.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pixie/PxG.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "runtime/Runtime.h"
#include "source/objects/Alphabet.h"

namespace {

std::string line(int64_t n) {
  static const std::string words = "the quick lanterns drift over the river at dusk ";
  std::string s;
  s.reserve(size_t(n));
  while (int64_t(s.size()) < n) s += words;
  s.resize(size_t(n));
  return s;
}

// One run of each kind over a text of n characters.
void alphabetLine(const std::string& text) {
  auto a = rt::make<game::Alphabet>(0, 0, text, false);
  benchmark::DoNotOptimize(a->letters.size());
  a->destroy();
}

void alphabetNewLine(const std::string& text) {
  auto a = rt::make<game::Alphabet>(0, 0, text, false);
  a->set_text("x" + text.substr(1));
  benchmark::DoNotOptimize(a->letters.size());
  a->destroy();
}

void textFieldLine(const std::string& text) {
  auto f = rt::make<prism::TextFormat>();
  f->size = 20;
  auto tf = rt::make<prism::TextField>();
  tf->set_defaultTextFormat(f);
  tf->set_wordWrap(true);
  tf->set_width(600);
  tf->set_text(text);
  benchmark::DoNotOptimize(tf->get_numLines());
}

template <void (*Run)(const std::string&)>
void BM_Text(benchmark::State& state) {
  const std::string text = line(state.range(0));
  for (auto _ : state) Run(text);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The median, over rounds that time the short and the long text in turn, of
// the CPU time a character takes in the long one over the short one.
double perCharacterRatio(void (*run)(const std::string&)) {
  const std::string shortText = line(2000), longText = line(20000);
  std::vector<double> ratios;
  for (int round = 0; round < 7; ++round) {
    double t = cpuSeconds();
    for (int i = 0; i < 10; ++i) run(shortText);
    const double shortTime = cpuSeconds() - t;
    t = cpuSeconds();
    run(longText);
    const double longTime = cpuSeconds() - t;
    ratios.push_back(longTime / shortTime);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

BENCHMARK(BM_Text<alphabetLine>)->Name("BM_AlphabetLine")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text<alphabetNewLine>)->Name("BM_AlphabetNewLine")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text<textFieldLine>)->Name("BM_TextFieldLine")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  // The letters' atlas is the generated game's.
  std::filesystem::current_path(PX_GAME_DIR);
  pixie::PxG::width = 1280;
  pixie::PxG::height = 720;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const std::pair<const char*, void (*)(const std::string&)> kinds[] = {
      {"atlas-letter line", alphabetLine}, {"atlas-letter line set anew", alphabetNewLine}, {"text field line", textFieldLine}};
  for (const auto& [name, run] : kinds)
    std::printf("%s, a character of 20,000 / of 2,000 (CPU, median of 7 alternating rounds): %.2fx (aim: near 1)\n",
                name, perCharacterRatio(run));
  return 0;
}
