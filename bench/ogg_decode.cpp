// Decoding one minute of OGG Vorbis (stereo, 44.1 kHz) into 16-bit samples,
// against the oggdec program doing the same for the same file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "keel/audio/AudioBuffer.h"
#include "tests/keel/audio/ToneFiles.h"

namespace {

// A minute of a tone, encoded once per run by oggenc.
const std::string& minuteFile() {
  static std::string path = [] {
    std::string dir = tones::tempDir("oggbench");
    std::string ogg = dir + "/minute.ogg";
    if (!tones::oggTone(ogg, 44100, 2, 60.0, 440, 0.5)) return std::string();
    static const std::string made = dir;
    std::atexit([] { std::filesystem::remove_all(made); });
    return ogg;
  }();
  return path;
}

void BM_DecodeMinute(benchmark::State& state) {
  const std::string& path = minuteFile();
  if (path.empty()) {
    state.SkipWithError("oggenc is not available");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    keel::DecodedAudio d;
    std::string err;
    bool ok = keel::AudioBuffer::decode(bytes.data(), bytes.size(), d, err);
    benchmark::DoNotOptimize(d.pcm.data());
    if (!ok) state.SkipWithError(err.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 44100 * 60 * 4);
}
BENCHMARK(BM_DecodeMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

// oggdec writes raw 16-bit samples to /dev/null: the same work plus a process start.
void BM_OggdecMinute(benchmark::State& state) {
  const std::string& path = minuteFile();
  if (path.empty()) {
    state.SkipWithError("oggenc is not available");
    return;
  }
  for (auto _ : state)
    if (tones::run({"oggdec", "-Q", "-R", "-o", "/dev/null", path}) != 0) {
      state.SkipWithError("oggdec is not available");
      break;
    }
  state.SetBytesProcessed(int64_t(state.iterations()) * 44100 * 60 * 4);
}
BENCHMARK(BM_OggdecMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
