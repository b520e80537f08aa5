// The visualiser over streamed sounds: the samples of a stream read through
// a short window (against the whole decode, for reads ahead, behind, far
// away and past the end, and for data cut short), the sample reader and the
// polygon spectrogram on a streamed sound, and a frame of the spectrogram
// sprite drawing over a streamed 40 s track.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioStream.h"
#include "keel/audio/ToneFiles.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "game/visualize/VisualiserSupport.h"
#include "prism/media/Sound.h"
#include "source/bravio/audio/visualize/PolygonSpectogram.h"
#include "source/bravio/audio/visualize/SpectogramSprite.h"
#include "source/bravio/audio/visualize/StreamSamples.h"
#include "source/bravio/audio/visualize/VisShit.h"

using game::PolygonSpectogram;
using game::SpectogramSprite;
using game::StreamSamples;
using game::VisShit;
using game::VISTYPE;

namespace {

constexpr int kStreamRate = 44100;

// A ramp that says where it is: value i of the interleaved data is (i × 7) mod 65536.
std::vector<int16_t> placeRamp(size_t values) {
  std::vector<int16_t> v(values);
  for (size_t i = 0; i < values; ++i) v[i] = int16_t(uint16_t(i * 7));
  return v;
}

rt::Ref<keel::AudioStream> encodedStream(std::vector<uint8_t> bytes) {
  std::string err;
  auto s = keel::AudioStream::fromBytes(rt::make<rt::Bytes>(std::move(bytes)), &err);
  EXPECT_TRUE(s) << err;
  return s;
}

// Reads values as a visualiser does (runs of positions), counting those that
// differ from the whole data (0 outside it).
struct ReadRun {
  int64_t from, count, step;
};
int64_t streamMismatches(StreamSamples& win, const std::vector<int16_t>& all, const ReadRun& r) {
  int64_t wrong = 0;
  for (int64_t k = 0; k < r.count; ++k) {
    const int64_t i = r.from + k * r.step;
    const int32_t want = i >= 0 && i < int64_t(all.size()) ? all[size_t(i)] : 0;
    if (win.value(i) != want) ++wrong;
  }
  return wrong;
}

// 40 s of stereo at 44.1 kHz in a file: long enough that the sound streams.
// The wave is a square of 100 frames a period at ±20000 (both channels), or
// the ramp.
const std::string& longTrack(bool square) {
  static std::string paths[2];
  std::string& path = paths[square ? 1 : 0];
  if (path.empty()) {
    const size_t values = size_t(kStreamRate) * 40 * 2;
    std::vector<int16_t> v = placeRamp(values);
    if (square)
      for (size_t i = 0; i < values; ++i) v[i] = int16_t((i / 2) / 50 % 2 ? 20000 : -20000);
    path = tones::tempDir(square ? "vis_square" : "vis_ramp") + "/track.wav";
    tones::writeFile(path, tones::wave(v, kStreamRate, 2));
  }
  return path;
}

rt::Ref<pixie::PxSound> streamedSound(bool square) {
  auto sound = prism::Sound::fromFile(longTrack(square));
  EXPECT_TRUE(sound && sound->__stream && !sound->__buffer) << "the track does not stream";
  auto s = rt::make<pixie::PxSound>();
  s->loadEmbedded(rt::Value(sound));
  return s;
}

}  // namespace

TEST(VisualiserStream, ReadsLikeTheWholeDecodeThroughAShortWindow) {
  const size_t frames = size_t(kStreamRate) * 40;
  const std::vector<int16_t> all = placeRamp(frames * 2);
  auto win = StreamSamples::open(encodedStream(tones::wave(all, kStreamRate, 2)));
  ASSERT_TRUE(win);
  EXPECT_EQ(win->get_valueCount(), int64_t(all.size()));
  EXPECT_EQ(win->channels, 2);
  EXPECT_EQ(win->sampleRate, kStreamRate);
  const int64_t end = int64_t(all.size());
  const ReadRun runs[] = {
      {0, 1000, 2},                 // the waveform at the start
      {500, 44100, 1},              // a whole second, one value at a time
      {30 * 88200 + 1, 8820, 1},    // far on: a seek
      {5 * 88200, 612, 2},          // back again
      {5 * 88200 - 9000, 720, 12},  // just behind the window
      {end - 700, 1400, 1},         // over the end
      {-50, 100, 1},                // before the start
      {end + 1000000, 10, 1000},    // far past the end
  };
  for (const ReadRun& r : runs) EXPECT_EQ(streamMismatches(*win, all, r), 0) << "from " << r.from;
  // The sound played through: 735 frames a frame, 1000 values read at each.
  for (int64_t at = 10 * 88200; at < 14 * 88200; at += 1470) ASSERT_EQ(streamMismatches(*win, all, {at, 1000, 1}), 0) << at;
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    const int64_t at = int64_t(random() % uint32_t(end + 2000)) - 1000;
    ASSERT_EQ(streamMismatches(*win, all, {at, 3, 1}), 0) << at;
  }
  EXPECT_LE(win->get_windowFrames(), StreamSamples::kWindowFrames);
  EXPECT_GT(win->get_windowFrames(), 0);
}

TEST(VisualiserStream, DataCutShortReadsZeroFromTheCutAndVorbisSeeksLandOnTheirValues) {
  // A wave whose header promises 10 s but whose data stops after 3.
  const std::vector<int16_t> all = placeRamp(size_t(kStreamRate) * 10);
  std::vector<uint8_t> bytes = tones::wave(all, kStreamRate, 1);
  bytes.resize(44 + size_t(kStreamRate) * 3 * 2);
  auto win = StreamSamples::open(encodedStream(bytes));
  ASSERT_TRUE(win);
  const int64_t cut = int64_t(kStreamRate) * 3;
  std::vector<int16_t> kept(all.begin(), all.begin() + cut);
  EXPECT_EQ(streamMismatches(*win, kept, {cut - 5000, 10000, 1}), 0);
  EXPECT_EQ(streamMismatches(*win, kept, {cut + 44100, 10, 1}), 0);
  EXPECT_EQ(streamMismatches(*win, kept, {100, 1000, 1}), 0);  // before the cut, after a seek back

  EXPECT_FALSE(StreamSamples::open(nullptr));
  EXPECT_FALSE(StreamSamples::open(rt::make<keel::AudioStream>()));

  const std::string ogg = tones::tempDir("vis_ogg") + "/tone.ogg";
  if (!tones::oggTone(ogg, kStreamRate, 2, 3.0, 440)) GTEST_SKIP() << "no oggenc";
  keel::DecodedAudio whole;
  std::string err;
  ASSERT_TRUE(keel::AudioBuffer::decodeFile(ogg, whole, err)) << err;
  std::vector<int16_t> decoded(whole.pcm.size() / 2);
  for (size_t i = 0; i < decoded.size(); ++i)
    decoded[i] = int16_t(uint16_t(whole.pcm[2 * i] | whole.pcm[2 * i + 1] << 8));
  auto vorbis = StreamSamples::open(keel::AudioStream::fromFile(ogg));
  ASSERT_TRUE(vorbis);
  const int64_t n = int64_t(decoded.size());
  for (const ReadRun& r : {ReadRun{2 * 88200, 2000, 1}, ReadRun{20000, 2000, 1}, ReadRun{n - 1000, 2000, 1}, ReadRun{0, 500, 3}})
    EXPECT_EQ(streamMismatches(*vorbis, decoded, r), 0) << "from " << r.from;
}

using VisualiserOnStream = vistest::WithSound<pxtest::SpriteTest>;

TEST_F(VisualiserOnStream, ReaderTakesTheStreamOnceItPlaysAndReadsAroundThePosition) {
  auto s = streamedSound(false);
  VisShit vis(s);
  vistest::Traces traces;
  ASSERT_TRUE(vistest::takesDataOncePlaying(vis, *s));
  EXPECT_EQ(traces.lines, (std::vector<std::string>{"got audio buffer shit", "44100", "16"}));
  EXPECT_EQ(vis.numSamples, kStreamRate * 40 * 2);
  EXPECT_EQ(vis.sampleRate, kStreamRate);
  ASSERT_TRUE(vis.audioData && vis.audioData->stream);
  EXPECT_FALSE(vis.audioData->bytes);
  // The levels where the sound stands: value i is (i × 7) mod 65536.
  const int64_t at = 12 * 88200;
  const VisShit::Levels l = VisShit::levelsAt(vis.audioData.get(), at);
  EXPECT_EQ(l.left, int16_t(uint16_t(at * 7)) / 32767.0);
  EXPECT_EQ(l.right, int16_t(uint16_t((at + 2) * 7)) / 32767.0);
  vis.checkAndSetBuffer();
  EXPECT_EQ(traces.lines.size(), 3u);

  // The polygon spectrogram rebuilds from the stream as the sound moves on,
  // its section a view on the same samples.
  auto poly = rt::make<PolygonSpectogram>(s);
  s->_time = 12000;
  poly->update(0.016);
  EXPECT_EQ(poly->vertex_count, 2880);
  ASSERT_TRUE(poly->prevAudioData);
  EXPECT_EQ(poly->prevAudioData->stream.get(), poly->audioData->stream.get());
  EXPECT_EQ(poly->prevAudioData->byteOffset, int64_t(12) * 88200 * 2);
  EXPECT_EQ(poly->prevAudioData->value(4), int16_t(uint16_t((12 * 88200 + 4) * 7)));
  // The vertex of row 1 is the value 12.25 values on (truncated to 12).
  const double left = int16_t(uint16_t((at + 12) * 7)) / 32767.0, right = int16_t(uint16_t((at + 14) * 7)) / 32767.0;
  const double want = (left + right) * 0.5 * 100;
  EXPECT_DOUBLE_EQ(poly->vertices->data[8 + 4], want);
  EXPECT_LE(poly->audioData->stream->get_windowFrames(), StreamSamples::kWindowFrames);
  poly->destroy();
  s->destroy();
}

using VisualiserStreamFrame = vistest::WithSound<pxtest::SpriteWindowTest>;

TEST_F(VisualiserStreamFrame, SpectrogramDrawsItsLinesOverAStreamed40sTrack) {
  auto s = streamedSound(true);
  s->play();
  ASSERT_TRUE(s->get_playing());
  auto spr = rt::make<SpectogramSprite>(s, int32_t(0xFFFFFFFF), 240.0);
  camera->bgColor = int32_t(0xFF000000);
  stage->addChild(camera->flashSprite);
  // The lines start as one column at x 100; the waveform of the square
  // (±20000, balanced ±0.61) moves them to about 39 and 161.
  int lowSide = 0, highSide = 0;
  for (int frame = 0; frame < 3 && !(lowSide && highSide); ++frame) {
    spr->update(1.0 / 60);
    drawFrame({camera.get()}, [&] { spr->draw(); });
    auto img = stage->capture();
    ASSERT_TRUE(img);
    if (const char* out = std::getenv("PX_VIS_STREAM_PNG")) img->savePNG(out);
    lowSide = highSide = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if ((at(img, x, y) & 0xFF) > 0x80) {
          if (x < 60) ++lowSide;
          if (x > 140) ++highSide;
        }
  }
  EXPECT_TRUE(spr->setBuffer);
  EXPECT_EQ(spr->wavOptimiz, 8);
  EXPECT_GE(lowSide, 10);
  EXPECT_GE(highSide, 10);
  stage->removeChild(camera->flashSprite);
  spr->destroy();
  s->destroy();
}
