/*
 * Checks decoding of whole sounds: bytes or a file go in, and the tests compare the resulting
 * samples, format and tags with the tone that was synthesised. WAVE input must match sample for
 * sample, while Vorbis, being lossy, is judged by frequency and peak. Bad input must be refused
 * with a message. The last test rewrites the end position in a real OGG file and repairs the page
 * checksum, so that only the declared length is wrong.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/ToneFiles.h"

namespace {

int16_t sampleAt(const keel::AudioBuffer& b, int64_t frame, int ch) {
  // Samples are interleaved, two bytes each: in stereo, frame 3 of channel 1 starts at byte (3 * 2
  // + 1) * 2 = 14. Nothing is range-checked, so callers keep the frame below frames().
  const uint8_t* d = b.data->data.data() + (size_t(frame) * size_t(b.channels) + size_t(ch)) * 2;
  // Low byte first, whatever the host's order; bytes 2E FB give 0xFB2E, which reads as -1234.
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
  // sine() writes the same value to both channels, so without this odd sample swapped channels
  // would go unnoticed.
  samples[1] = -1234;  // frame 0, right channel
  auto bytes = rt::make<rt::Bytes>(tones::wave(samples, 22050, 2));
  auto b = keel::AudioBuffer::fromBytes(bytes.get());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->sampleRate, 22050);
  EXPECT_EQ(b->channels, 2);
  EXPECT_EQ(b->bitsPerSample, 16);
  // Stops the test on a mismatch, because the loop below uses this count to index samples.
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
  // Skips the first 0.1 s and the tail, so ringing at the tone's abrupt edges cannot raise the
  // peak.
  for (int64_t i = 4410; i < 40000; ++i) peak = std::max(peak, std::abs(int(sampleAt(*b, i, 0))));
  EXPECT_NEAR(peak / 32767.0, 0.5, 0.03);
  EXPECT_EQ(b->comment("TITLE"), "Tone Title");
  EXPECT_EQ(b->comment("ARTIST"), "Tone Artist");
}

TEST(AudioBuffer, BrokenDataIsRefusedWithAReason) {
  std::string dir = tones::tempDir("broken");
  std::string path = dir + "/tone.ogg";
  std::vector<uint8_t> ogg;
  // Without oggenc this stays empty, and the OGG case below becomes a second empty input.
  if (tones::oggTone(path, 22050, 1, 0.2, 300)) ogg = tones::readFile(path);
  std::vector<uint8_t> wav = tones::wave(tones::sine(8000, 1, 0.01, 100), 8000, 1);
  std::vector<uint8_t> wav24 = wav;
  // 12 bytes of RIFF header, 8 of chunk header and 14 of format fields come first; the samples
  // themselves stay 16-bit.
  wav24[34] = 24;  // bits per sample
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The cut at 36 bytes falls exactly where the data chunk's header would begin.
  std::vector<Case> cases = {
      {"empty", {}},
      {"noise", std::vector<uint8_t>(300, 0x5A)},
      {"ogg header only", std::vector<uint8_t>(ogg.begin(), ogg.begin() + std::min<size_t>(ogg.size(), 40))},
      {"wave without data chunk", std::vector<uint8_t>(wav.begin(), wav.begin() + 36)},
      {"24-bit wave", wav24},
  };
  for (auto& c : cases) {
    // Fresh for each case, so an earlier message cannot pass for this one's.
    keel::DecodedAudio out;
    std::string err;
    EXPECT_FALSE(keel::AudioBuffer::decode(c.bytes.data(), c.bytes.size(), out, err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
  std::string err;
  EXPECT_FALSE(keel::AudioBuffer::fromFile(dir + "/missing.ogg", &err));
  EXPECT_NE(err.find("missing.ogg"), std::string::npos);
}

namespace {

// The OGG page's checksum (polynomial 0x04C11DB7, no reflection), the
// checksum field counted as 0.
uint32_t oggCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    c ^= uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
  }
  return c;
}

// The file with its last page saying the stream ends at `frames`.
std::vector<uint8_t> endingAt(std::vector<uint8_t> ogg, int64_t frames) {
  size_t last = 0;
  for (size_t i = 0; i + 27 <= ogg.size(); ++i)
    if (std::memcmp(&ogg[i], "OggS", 4) == 0) last = i;
  uint8_t* page = &ogg[last];
  // The page's end position is eight bytes, low byte first, at offset 6.
  for (int b = 0; b < 8; ++b) page[6 + b] = uint8_t(uint64_t(frames) >> (8 * b));
  // Must precede the checksum, which covers these four bytes as zeros.
  std::memset(page + 22, 0, 4);
  // Header, segment table, then the segment sizes: two segments of 255 and 10 make 27 + 2 + 265 =
  // 294 bytes.
  size_t length = 27 + page[26];
  for (int s = 0; s < page[26]; ++s) length += page[27 + s];
  const uint32_t c = oggCrc(page, length);
  for (int b = 0; b < 4; ++b) page[22 + b] = uint8_t(c >> (8 * b));
  return ogg;
}

}  // namespace

// A file's length is its last page's word: one saying a second while holding
// a minute decoded the whole minute (hours held as hours of samples), and one
// saying 2^50 frames asked for that much room at once and threw.
TEST(AudioBuffer, DecodingKeepsToTheLengthTheFileDeclares) {
  std::string dir = tones::tempDir("declared");
  std::string path = dir + "/minute.ogg";
  if (!tones::oggTone(path, 8000, 1, 60, 440, 0.2, {"-q", "0"})) GTEST_SKIP() << "oggenc is not available";
  const std::vector<uint8_t> minute = tones::readFile(path);
  // The file holds 60 s * 8000 = 480000 frames: a smaller claim cuts decoding short, a larger one
  // yields just what is there.
  struct Case {
    int64_t declared, decoded;
  } cases[] = {{8000, 8000}, {int64_t(1) << 50, 480000}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = endingAt(minute, c.declared);
    keel::DecodedAudio out;
    std::string err;
    ASSERT_TRUE(keel::AudioBuffer::decode(bytes.data(), bytes.size(), out, err)) << c.declared << ": " << err;
    EXPECT_NEAR(double(out.pcm.size() / 2), double(c.decoded), 1024) << c.declared;
  }
}
