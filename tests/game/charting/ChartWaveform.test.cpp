// The waveform's reduction of decoded samples to per-row extremes: row
// boundaries on multiples of the row size, the 16-bit reading, mono and
// stereo, and the bounds: a truncated buffer (silence past its end), a scan
// that ends with the section, a row of less than one frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "keel/audio/AudioBuffer.h"
#include "runtime/Reflect.h"
#include "source/states/editors/ChartWaveform.h"
#include "source/states/editors/ChartingState.h"

namespace {

using game::ChartWaveform;
using game::WavData;

struct Samples {
  std::vector<uint8_t> bytes;
  ChartWaveform::Pcm pcm(int32_t rate, int32_t channels) const {
    return {bytes.data(), bytes.size(), rate, channels};
  }
  void word(uint16_t w) {
    bytes.push_back(uint8_t(w & 0xFF));
    bytes.push_back(uint8_t(w >> 8));
  }
};

// `frames` stereo frames of (left, right) words, or mono frames of `left`.
Samples frames(size_t n, uint16_t left, int right = -1) {
  Samples s;
  for (size_t i = 0; i < n; ++i) {
    s.word(left);
    if (right >= 0) s.word(uint16_t(right));
  }
  return s;
}

size_t rows(const WavData& d) { return d[0][0].size(); }

TEST(ChartWaveformData, RowsOfAFourBeatSectionOfAStereoBuffer) {
  // 2000 ms at 44100 Hz in 640 rows: 137 frames a row, at most 641 rows.
  const Samples s = frames(44100 * 3, 0x4000, 0xC000);
  const WavData d = ChartWaveform::waveformData(s.pcm(44100, 2), 0, 2000, 1, nullptr, 640);
  EXPECT_GE(rows(d), 640u);
  EXPECT_LE(rows(d), 641u);
  // Frame 0 ends the first row by itself; the next rows hold the left maximum and the right minimum.
  EXPECT_DOUBLE_EQ(d[0][1][1], 16384.0 / 65535);
  EXPECT_DOUBLE_EQ(d[0][0][1], 0);
  EXPECT_DOUBLE_EQ(d[1][0][1], 16383.0 / 65535);  // 0xC000 is 49152, less 65535
  EXPECT_DOUBLE_EQ(d[1][1][1], 0);
}

TEST(ChartWaveformData, SampleWordsAndChannels) {
  struct Case {
    const char* what;
    uint16_t left;
    int right;  // -1: mono
    double lmin, lmax, rmin, rmax;
  } const cases[] = {
      {"0xFFFF reads as 0", 0xFFFF, 0xFFFF, 0, 0, 0, 0},
      {"0x8000 reads as -32767", 0x8000, 0x0001, 32767.0 / 65535, 0, 0, 1.0 / 65535},
      {"0x7FFF is the loudest positive", 0x7FFF, 0x8001, 0, 32767.0 / 65535, 32766.0 / 65535, 0},
      {"mono repeats the left side on the right", 0x2000, -1, 0, 8192.0 / 65535, 0, 8192.0 / 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Samples s = frames(100, c.left, c.right);
    // 1000 Hz: one frame a ms; 10 rows of 10 frames.
    const WavData d = ChartWaveform::waveformData(s.pcm(1000, c.right < 0 ? 1 : 2), 0, 100, 2, nullptr, 10);
    ASSERT_GE(rows(d), 2u);
    EXPECT_DOUBLE_EQ(d[0][0][1], c.lmin * 2);
    EXPECT_DOUBLE_EQ(d[0][1][1], c.lmax * 2);
    EXPECT_DOUBLE_EQ(d[1][0][1], c.rmin * 2);
    EXPECT_DOUBLE_EQ(d[1][1][1], c.rmax * 2);
  }
}

TEST(ChartWaveformData, BoundsOfTheScan) {
  // 100 quiet frames, then loud ones: a section of the quiet frames never sees the loud.
  Samples s = frames(100, 0);
  const Samples loud = frames(900, 0x7FFF);
  s.bytes.insert(s.bytes.end(), loud.bytes.begin(), loud.bytes.end());
  WavData d = ChartWaveform::waveformData(s.pcm(1000, 1), 0, 100, 1, nullptr, 10);
  EXPECT_LE(rows(d), 11u);
  for (double v : d[0][1]) EXPECT_EQ(v, 0);

  // A truncated buffer: the section runs past the data, which reads as
  // silence there. The row the data ends in (frames 21 to 24) is still
  // closed, at frame 30; the rows after it are empty.
  const Samples shortData = frames(25, 0x1000, 0x1000);
  d = ChartWaveform::waveformData(shortData.pcm(1000, 2), 0, 100, 1, nullptr, 10);
  ASSERT_EQ(rows(d), 10u);  // frames 0, 10, ... 90
  EXPECT_DOUBLE_EQ(d[0][1][3], 4096.0 / 65535);
  EXPECT_DOUBLE_EQ(d[1][1][3], 4096.0 / 65535);
  for (size_t i = 4; i < rows(d); ++i) EXPECT_EQ(d[0][1][i], 0) << i;
  // An odd byte at the end (half a word) is not read.
  Samples odd = frames(3, 0x1000, 0x1000);
  odd.bytes.push_back(0x7F);
  d = ChartWaveform::waveformData(odd.pcm(1, 2), 0, 4000, 1, nullptr, 4);
  ASSERT_EQ(rows(d), 4u);
  EXPECT_EQ(d[0][1][3], 0);

  // Rows of less than one frame (a grid taller than the section has frames), or no rows: nothing.
  for (int32_t steps : {1000, 0, -3}) {
    SCOPED_TRACE(steps);
    d = ChartWaveform::waveformData(s.pcm(1000, 1), 0, 100, 1, nullptr, steps);
    EXPECT_EQ(d, ChartWaveform::emptyData());
  }
  // No data at all: one row of zeros.
  EXPECT_EQ(ChartWaveform::waveformData({}, 0, 100), ChartWaveform::emptyData());
  // A start before the audio counts rows but reads nothing there.
  d = ChartWaveform::waveformData(s.pcm(1000, 1), -50, 50, 1, nullptr, 10);
  for (double v : d[0][1]) EXPECT_EQ(v, 0);
}

TEST(ChartWaveformData, ValuesAreAddedIntoAGivenArray) {
  const Samples s = frames(40, 0x4000);
  WavData into{{{}, {}}, {{}, {}}};
  ChartWaveform::waveformData(s.pcm(1000, 1), 0, 40, 1, &into, 4);
  const WavData once = into;
  ChartWaveform::waveformData(s.pcm(1000, 1), 0, 40, 1, &into, 4);
  ASSERT_EQ(rows(into), rows(once));
  for (size_t i = 0; i < rows(once); ++i) EXPECT_DOUBLE_EQ(into[0][1][i], once[0][1][i] * 2);
}

// By name: the rows of a buffer's own samples, and a list given is the one
// the values are added into and the one given back.
TEST(ChartWaveformData, ByNameFromABufferAndIntoTheCallersList) {
  const Samples s = frames(40, 0x4000);
  auto buffer = rt::make<keel::AudioBuffer>();
  buffer->sampleRate = 1000;
  buffer->channels = 1;
  buffer->data = rt::make<rt::Bytes>(std::vector<uint8_t>(s.bytes));
  auto editor = rt::make<game::ChartingState>();
  auto call = [&](rt::Value array) {
    const rt::Value args[] = {rt::Value(buffer), rt::Value(), rt::Value(0.0), rt::Value(40.0),
                              rt::Value(1.0),    array,       rt::Value(4)};
    return rt::reflect::callMethod(rt::Value(editor), "waveformData", rt::Args(args, 7));
  };
  const WavData want = ChartWaveform::waveformData(s.pcm(1000, 1), 0, 40, 1, nullptr, 4);
  const rt::Value rows = call(rt::Value());
  EXPECT_EQ(rt::ValueTraits<WavData>::from(rows), want);
  const rt::Value again = call(rows);
  EXPECT_EQ(again, rows);  // the very list
  const WavData twice = rt::ValueTraits<WavData>::from(again);
  for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(twice[0][1][i], want[0][1][i] * 2);
  EXPECT_THROW(call(rt::Value(3)), rt::Exception);  // rows are a list
}

}  // namespace
