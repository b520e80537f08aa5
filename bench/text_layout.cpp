// Text laid out whatever its length: one line of the atlas-letter text the
// dialogue boxes and the menus show (its letters made, or taken back from
// the text before, and placed), a text field's layout of one long line, and
// a dialogue line set anew in a text that already shows one. Each is run at
// 2,000 and at 20,000 characters; the ratio printed is the time a character
// takes in the long text over that in the short one, near 1 when the cost
// grows with the length alone (it was near 10 when it grew with its square).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchRatio.h"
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

void BM_AlphabetLine(benchmark::State& state) {
  const std::string text = line(state.range(0));
  for (auto _ : state) {
    auto a = rt::make<game::Alphabet>(0, 0, text, false);
    benchmark::DoNotOptimize(a->letters.size());
    a->destroy();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AlphabetNewLine(benchmark::State& state) {
  const std::string a = line(state.range(0)), b = "x" + a.substr(1);
  auto text = rt::make<game::Alphabet>(0, 0, a, false);
  bool flip = false;
  for (auto _ : state) {
    text->set_text((flip = !flip) ? b : a);
    benchmark::DoNotOptimize(text->letters.size());
  }
  text->destroy();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TextFieldLine(benchmark::State& state) {
  const std::string text = line(state.range(0));
  auto f = rt::make<prism::TextFormat>();
  f->size = 20;
  for (auto _ : state) {
    auto tf = rt::make<prism::TextField>();
    tf->set_defaultTextFormat(f);
    tf->set_wordWrap(true);
    tf->set_width(600);
    tf->set_text(text);
    benchmark::DoNotOptimize(tf->get_numLines());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AlphabetLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphabetNewLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFieldLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  // The letters' atlas is the generated game's.
  std::filesystem::current_path(PX_GAME_DIR);
  pixie::PxG::width = 1280;
  pixie::PxG::height = 720;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_AlphabetLine", "BM_AlphabetNewLine", "BM_TextFieldLine"}) {
    const double r = reporter.ratio(std::string(name) + "/20000", std::string(name) + "/2000") / 10;
    std::printf("%s, a character of 20,000 / of 2,000: %.2fx (aim: near 1)\n", name, r);
  }
  return 0;
}
