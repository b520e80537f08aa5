// Decoding one minute of OGG Vorbis (stereo, 44.1 kHz) into 16-bit samples,
// against the oggdec program doing the same for the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "keel/audio/AudioBuffer.h"

extern char** environ;

namespace {

int runProgram(std::vector<std::string> argv) {
  std::vector<char*> a;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return -1;
  int st = 0;
  if (waitpid(pid, &st, 0) < 0) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A minute of a chord with a slow sweep, written once per run.
const std::string& minuteFile() {
  static std::string path = [] {
    auto dir = std::filesystem::temp_directory_path() / ("px_ogg_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string wav = (dir / "minute.wav").string(), ogg = (dir / "minute.ogg").string();
    const int rate = 44100, seconds = 60;
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    uint32_t frames = rate * seconds, bytes = frames * 4;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16); put16(1); put16(2); put32(rate); put32(rate * 4); put16(4); put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
      double t = double(i) / rate;
      double l = 0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * (330 + 50 * std::sin(t)) * t);
      double r = 0.3 * std::sin(2 * M_PI * 277 * t) + 0.2 * std::sin(2 * M_PI * 440 * t);
      put16(uint16_t(int16_t(l * 32767)));
      put16(uint16_t(int16_t(r * 32767)));
    }
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (runProgram({"oggenc", "-Q", "-q", "5", "-o", ogg, wav}) != 0) return std::string();
    std::filesystem::remove(wav);
    static const std::filesystem::path made = dir;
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
    if (runProgram({"oggdec", "-Q", "-R", "-o", "/dev/null", path}) != 0) {
      state.SkipWithError("oggdec is not available");
      break;
    }
  state.SetBytesProcessed(int64_t(state.iterations()) * 44100 * 60 * 4);
}
BENCHMARK(BM_OggdecMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
