// Decoding one minute of OGG Vorbis (stereo, 44.1 kHz) into 16-bit samples,
// against a bare libvorbisfile loop over the same bytes in the same process
// (open from memory, read until the end into one buffer). Both start from the
// file in memory.
//
// The minute is music-like, so the decoder meets what songs give it: chords
// of decaying notes with overtones that change every beat, a bass line, noise
// hits on the beat and a different mix in each channel. oggenc encodes it
// once per run (outside the timing).
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "keel/audio/AudioBuffer.h"
#include "tests/keel/audio/ToneFiles.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 60;

std::vector<int16_t> musicLike() {
  const double pi = 3.14159265358979323846;
  const size_t frames = size_t(kRate * kSeconds);
  std::vector<int16_t> out(frames * 2);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> noise(-1, 1);
  const double beat = 0.5;  // 120 beats a minute
  const double roots[] = {220.0, 174.61, 261.63, 196.0};
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const int b = int(t / beat);
    const double inBeat = t - b * beat;
    const double root = roots[(b / 4) % 4];
    double left = 0, right = 0;
    // A chord: root, third, fifth, each with three overtones, decaying over the beat.
    const double chord[] = {1.0, 1.26, 1.5};
    for (int k = 0; k < 3; ++k)
      for (int h = 1; h <= 3; ++h) {
        const double v = std::sin(2 * pi * root * chord[k] * h * t) * std::exp(-3 * inBeat) / (h * 4.0);
        left += v * (k == 0 ? 0.8 : 0.4);
        right += v * (k == 2 ? 0.8 : 0.4);
      }
    const double bass = std::sin(2 * pi * root / 2 * t) * 0.3;
    const double hit = inBeat < 0.05 ? noise(rng) * (1 - inBeat / 0.05) * 0.4 : 0;
    left += bass + hit;
    right += bass * 0.7 + hit * 0.6;
    out[2 * i] = int16_t(std::lround(std::clamp(left * 0.45, -1.0, 1.0) * 32000));
    out[2 * i + 1] = int16_t(std::lround(std::clamp(right * 0.45, -1.0, 1.0) * 32000));
  }
  return out;
}

// The encoded minute, or empty when oggenc is not there.
const std::vector<uint8_t>& minute() {
  static const std::vector<uint8_t> bytes = [] {
    const std::string dir = tones::tempDir("oggbench");
    const std::string wav = dir + "/minute.wav", ogg = dir + "/minute.ogg";
    tones::writeFile(wav, tones::wave(musicLike(), kRate, 2));
    if (tones::run({"oggenc", "-Q", "-q", "4", "-o", ogg, wav}) != 0) return std::vector<uint8_t>();
    return tones::readFile(ogg);
  }();
  return bytes;
}

void BM_DecodeMinute(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = minute();
  if (bytes.empty()) {
    state.SkipWithError("oggenc is not available");
    return;
  }
  size_t samples = 0;
  for (auto _ : state) {
    keel::DecodedAudio d;
    std::string err;
    bool ok = keel::AudioBuffer::decode(bytes.data(), bytes.size(), d, err);
    benchmark::DoNotOptimize(d.pcm.data());
    samples = d.pcm.size() / 2;
    if (!ok) state.SkipWithError(err.c_str());
  }
  state.counters["samples"] = double(samples);
  state.SetBytesProcessed(int64_t(state.iterations()) * kRate * int64_t(kSeconds) * 4);
}
BENCHMARK(BM_DecodeMinute)->Unit(benchmark::kMillisecond);

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

// The bare loop: libvorbisfile over the bytes in memory, samples appended to one buffer.
void BM_BareVorbisfile(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = minute();
  if (bytes.empty()) {
    state.SkipWithError("oggenc is not available");
    return;
  }
  ov_callbacks cb{[](void* p, size_t size, size_t n, void* src) -> size_t {
                    auto* m = static_cast<Memory*>(src);
                    const size_t take = std::min(size * n, m->bytes->size() - m->pos);
                    std::memcpy(p, m->bytes->data() + m->pos, take);
                    m->pos += take;
                    return size ? take / size : 0;
                  },
                  [](void* src, ogg_int64_t off, int whence) -> int {
                    auto* m = static_cast<Memory*>(src);
                    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos)
                                                                                      : int64_t(m->bytes->size());
                    if (base + off < 0 || base + off > int64_t(m->bytes->size())) return -1;
                    m->pos = size_t(base + off);
                    return 0;
                  },
                  nullptr, [](void* src) -> long { return long(static_cast<Memory*>(src)->pos); }};
  size_t samples = 0;
  for (auto _ : state) {
    Memory m{&bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) {
      state.SkipWithError("libvorbisfile cannot open the minute");
      break;
    }
    std::vector<uint8_t> pcm;
    pcm.reserve(size_t(ov_pcm_total(&vf, -1)) * 4);
    char buf[16384];
    int section = 0;
    for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) pcm.insert(pcm.end(), buf, buf + n);
    ov_clear(&vf);
    benchmark::DoNotOptimize(pcm.data());
    samples = pcm.size() / 2;
  }
  state.counters["samples"] = double(samples);
  state.SetBytesProcessed(int64_t(state.iterations()) * kRate * int64_t(kSeconds) * 4);
}
BENCHMARK(BM_BareVorbisfile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_DecodeMinute", "BM_BareVorbisfile"))
      std::printf("decode / bare libvorbisfile loop = %.2f (one minute, %.0f samples against %.0f)\n", x,
                  r.counter("BM_DecodeMinute", "samples"), r.counter("BM_BareVorbisfile", "samples"));
  });
}
