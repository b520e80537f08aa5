#include <gtest/gtest.h>

#include <cmath>

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/ToneFiles.h"

namespace {

int16_t sampleAt(const keel::AudioBuffer& b, int64_t frame, int ch) {
  const uint8_t* d = b.data->data.data() + (size_t(frame) * size_t(b.channels) + size_t(ch)) * 2;
  return int16_t(uint16_t(d[0] | (d[1] << 8)));
}

// Upward zero crossings per second of one channel: the tone's frequency.
double frequency(const keel::AudioBuffer& b, int ch) {
  int crossings = 0;
  for (int64_t i = 1; i < b.frames(); ++i)
    if (sampleAt(b, i - 1, ch) < 0 && sampleAt(b, i, ch) >= 0) ++crossings;
  return crossings / (double(b.frames()) / b.sampleRate);
}

}  // namespace

TEST(AudioBuffer, WaveDecodesToTheSameSamples) {
  auto samples = tones::sine(22050, 2, 0.1, 441);
  samples[1] = -1234;  // frame 0, right channel
  auto bytes = rt::make<rt::Bytes>(tones::wave(samples, 22050, 2));
  auto b = keel::AudioBuffer::fromBytes(bytes.get());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->sampleRate, 22050);
  EXPECT_EQ(b->channels, 2);
  EXPECT_EQ(b->bitsPerSample, 16);
  ASSERT_EQ(b->frames(), 2205);
  EXPECT_NEAR(b->lengthMs(), 100.0, 1e-9);
  for (int64_t i = 0; i < b->frames(); ++i)
    for (int c = 0; c < 2; ++c) ASSERT_EQ(sampleAt(*b, i, c), samples[size_t(i) * 2 + size_t(c)]) << i;
}

TEST(AudioBuffer, OggVorbisDecodesToTheTone) {
  std::string dir = tones::tempDir("decode");
  std::string path = dir + "/tone.ogg";
  if (!tones::oggTone(path, 44100, 2, 1.0, 440, 0.5, {"-t", "Tone Title", "-a", "Tone Artist"}))
    GTEST_SKIP() << "oggenc is not available";
  std::string err;
  auto b = keel::AudioBuffer::fromFile(path, &err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->sampleRate, 44100);
  EXPECT_EQ(b->channels, 2);
  EXPECT_EQ(b->frames(), 44100);  // Vorbis keeps the exact sample count
  EXPECT_NEAR(frequency(*b, 0), 440, 3);
  EXPECT_NEAR(frequency(*b, 1), 440, 3);
  int peak = 0;
  for (int64_t i = 4410; i < 40000; ++i) peak = std::max(peak, std::abs(int(sampleAt(*b, i, 0))));
  EXPECT_NEAR(peak / 32767.0, 0.5, 0.03);
  EXPECT_EQ(b->comment("TITLE"), "Tone Title");
  EXPECT_EQ(b->comment("ARTIST"), "Tone Artist");
}

TEST(AudioBuffer, BrokenDataIsRefusedWithAReason) {
  std::string dir = tones::tempDir("broken");
  std::string path = dir + "/tone.ogg";
  std::vector<uint8_t> ogg;
  if (tones::oggTone(path, 22050, 1, 0.2, 300)) ogg = tones::readFile(path);
  std::vector<uint8_t> wav = tones::wave(tones::sine(8000, 1, 0.01, 100), 8000, 1);
  std::vector<uint8_t> wav24 = wav;
  wav24[34] = 24;  // bits per sample
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"noise", std::vector<uint8_t>(300, 0x5A)},
      {"ogg header only", std::vector<uint8_t>(ogg.begin(), ogg.begin() + std::min<size_t>(ogg.size(), 40))},
      {"wave without data chunk", std::vector<uint8_t>(wav.begin(), wav.begin() + 36)},
      {"24-bit wave", wav24},
  };
  for (auto& c : cases) {
    keel::DecodedAudio out;
    std::string err;
    EXPECT_FALSE(keel::AudioBuffer::decode(c.bytes.data(), c.bytes.size(), out, err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
  std::string err;
  EXPECT_FALSE(keel::AudioBuffer::fromFile(dir + "/missing.ogg", &err));
  EXPECT_NE(err.find("missing.ogg"), std::string::npos);
}
