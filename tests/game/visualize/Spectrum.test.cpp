// The spectrogram sprite's spectrum mode over a tone of known samples: which
// bin of the block spectrum each line reads (logarithmically, from bin 0 to
// bin 502 over 500 lines) and where the point it sets lands, checked against
// a spectrum worked out here from the samples the mode reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "source/backend/Conductor.h"
#include "source/bravio/audio/visualize/SpectogramSprite.h"

using game::SpectogramSprite;
using game::VISTYPE;

namespace {

constexpr double kRate = 44100;
constexpr size_t kBlock = 1024, kRead = 306;

// The line i of m reads this bin of a 513-bin spectrum: 10^(4i/m) of 10000.
int64_t binOf(size_t i, size_t m) {
  const double f = std::pow(10, 4.0 * double(i) / double(m));
  return int64_t(f / 10000 * 512);
}

// The power of each bin of one Hann-windowed block of 1024, the samples
// zero-padded, magnitudes scaled by 1/1024.
std::vector<double> powers(const std::vector<double>& samples) {
  std::vector<double> out(kBlock / 2 + 1);
  for (size_t k = 0; k < out.size(); ++k) {
    std::complex<double> sum;
    for (size_t n = 0; n < kBlock; ++n) {
      const double s = n < samples.size() ? samples[n] : 0;
      const double w = 0.5 - 0.5 * std::cos(M_PI * 2 * double(n) / double(kBlock));
      sum += w * s * std::polar(1.0, -2 * M_PI * double(k) * double(n) / double(kBlock));
    }
    out[k] = std::norm(sum / double(kBlock));
  }
  return out;
}

class SpectrumTest : public pxtest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    pixie::PxG::sound = rt::make<pixie::SoundFrontEnd>();
  }
  void TearDown() override {
    pixie::PxG::sound->destroy(true);
    pixie::PxG::sound = nullptr;
    SpriteTest::TearDown();
  }
};

}  // namespace

TEST(SpectrumLines, FromBinZeroToBin502OverFiveHundredLines) {
  EXPECT_EQ(binOf(0, 500), 0);
  EXPECT_EQ(binOf(250, 500), 5);
  EXPECT_EQ(binOf(499, 500), 502);
}

TEST_F(SpectrumTest, EachLineReadsItsBinAndItsPointLandsByThePowerThere) {
  // Two seconds of stereo: a tone on the frequency of bin 40, the same on both sides.
  const double hz = 40 * kRate / double(kBlock);
  std::vector<int16_t> values(size_t(kRate) * 2 * 2);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = int16_t(std::lround(12000 * std::sin(2 * M_PI * hz * double(i / 2) / kRate)));
  std::vector<uint8_t> bytes;
  for (int16_t v : values) {
    bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
    bytes.push_back(uint8_t(uint16_t(v) >> 8));
  }
  auto buffer = rt::make<keel::AudioBuffer>();
  buffer->sampleRate = int32_t(kRate);
  buffer->channels = 2;
  buffer->data = rt::make<rt::Bytes>(std::move(bytes));
  auto sound = rt::make<pixie::PxSound>();
  sound->loadEmbedded(rt::Value(prism::Sound::fromAudioBuffer(buffer)));

  auto spr = rt::make<SpectogramSprite>(sound);
  spr->visType = VISTYPE::FREQUENCIES;
  spr->set_x(30);
  spr->set_y(12);
  // The buffer is taken while the sound plays; then, paused, the song clock places the read.
  sound->play();
  ASSERT_TRUE(sound->get_playing());
  spr->update(0.016);
  ASSERT_TRUE(spr->setBuffer);
  sound->pause();
  game::Conductor::songPosition = 500;
  spr->updateFFT();

  // What the mode reads: 306 levels two values apart from the position's
  // value, each the mean of that value and the one two further on.
  const double numSamples = double(values.size());
  // (A quarter of the sound: the value the position maps to is exact.)
  const int64_t first = int64_t(500 * numSamples / sound->get_length());
  auto value = [&](int64_t i) { return i >= 0 && size_t(i) < values.size() ? values[size_t(i)] / 32767.0 : 0.0; };
  std::vector<double> samples(kRead);
  for (size_t k = 0; k < kRead; ++k)
    samples[k] = (value(first + 2 * int64_t(k)) + value(first + 2 * int64_t(k) + 2)) * 0.5;
  const std::vector<double> power = powers(samples);

  const auto& members = spr->get_members();
  const size_t m = members.size();
  ASSERT_EQ(m, 500u);
  auto line = [&](size_t i) { return members[i]->as<pixie::PxSprite>(); };
  EXPECT_EQ(line(0)->x, 0);  // the first line starts at the origin point
  EXPECT_EQ(line(0)->y, 0);
  size_t loudest = 0;
  for (size_t i = 0; i + 1 < m; ++i) {
    // Line i + 1 starts where line i's point landed.
    const double v = power[size_t(binOf(i, m))] / 0.000005 * 50;
    const double x = v * 100 + 100 + 30, y = double(i) / double(m) * 720 + 12;
    ASSERT_NEAR(line(i + 1)->x, x, 1e-6 * std::max(1.0, std::abs(x))) << "line " << i << ", bin " << binOf(i, m);
    ASSERT_NEAR(line(i + 1)->y, y, 1e-9) << "line " << i;
    if (line(i + 1)->x > line(loudest + 1)->x) loudest = i;
  }
  // The loudest point is a line that reads the tone's bin.
  EXPECT_EQ(binOf(loudest, m), 40);
  EXPECT_GT(line(loudest + 1)->x, 1000 * line(2)->x);
}
