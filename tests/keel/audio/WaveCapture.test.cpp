// Plays tones through OpenAL Soft's wave-file output and checks what was heard.
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "keel/audio/AudioDevice.h"
#include "keel/audio/AudioSource.h"
#include "keel/audio/AudioStream.h"
#include "keel/audio/ToneFiles.h"

namespace {

struct Heard {
  double seconds = 0;  // from the first to the last audible frame
  double leftPeak = 0, rightPeak = 0;
  double hz = 0;  // of the left side (the right when the left is silent)
  double hzRight = 0;
  double correlation = 0;  // of the two sides
};

// Upward zero crossings per second of one side of frames first..last.
template <class At>
double crossingsPerSecond(At at, long first, long last, int side, int rate) {
  int crossings = 0;
  for (long i = first + 1; i <= last; ++i)
    if (at(size_t(i) - 1, side) < 0 && at(size_t(i), side) >= 0) ++crossings;
  return crossings / (double(last - first + 1) / rate);
}

template <class At>
double correlation(At at, long first, long last) {
  double sl = 0, sr = 0, sll = 0, srr = 0, slr = 0;
  double n = double(last - first + 1);
  for (long i = first; i <= last; ++i) {
    double l = at(size_t(i), 0), r = at(size_t(i), 1);
    sl += l, sr += r, sll += l * l, srr += r * r, slr += l * r;
  }
  double cov = slr / n - sl / n * sr / n;
  double vl = sll / n - sl / n * sl / n, vr = srr / n - sr / n * sr / n;
  return vl > 0 && vr > 0 ? cov / std::sqrt(vl * vr) : 1.0;
}

// The capture: a 16-bit stereo wave file written by the device, cut into
// the stretches of sound between silences of 50 ms or more.
std::vector<Heard> analyse(const std::vector<uint8_t>& f) {
  std::vector<Heard> out;
  if (f.size() < 44) return out;
  size_t pos = 12, dataAt = 0, dataLen = 0;
  int rate = 0, channels = 0, bits = 0;
  while (pos + 8 <= f.size()) {
    uint32_t len = f[pos + 4] | (f[pos + 5] << 8) | (f[pos + 6] << 16) | (uint32_t(f[pos + 7]) << 24);
    if (std::memcmp(&f[pos], "fmt ", 4) == 0) {
      channels = f[pos + 10] | (f[pos + 11] << 8);
      rate = int(f[pos + 12] | (f[pos + 13] << 8) | (f[pos + 14] << 16));
      bits = f[pos + 22];
    } else if (std::memcmp(&f[pos], "data", 4) == 0) {
      dataAt = pos + 8;
      dataLen = std::min<size_t>(len, f.size() - dataAt);
      break;
    }
    pos += 8 + len + (len & 1);
  }
  if (!dataAt || channels != 2 || bits != 16 || rate <= 0) return out;
  size_t frames = dataLen / 4;
  auto at = [&](size_t i, int c) {
    const uint8_t* p = &f[dataAt + i * 4 + size_t(c) * 2];
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
  };
  const int threshold = 300;
  const long gap = rate / 20;
  long first = -1, last = -1;
  auto close = [&] {
    Heard h;
    int lp = 0, rp = 0;
    for (long i = first; i <= last; ++i) {
      lp = std::max(lp, std::abs(int(at(size_t(i), 0))));
      rp = std::max(rp, std::abs(int(at(size_t(i), 1))));
    }
    h.leftPeak = lp / 32767.0;
    h.rightPeak = rp / 32767.0;
    h.seconds = double(last - first + 1) / rate;
    int side = lp > threshold ? 0 : 1;
    h.hz = crossingsPerSecond(at, first, last, side, rate);
    h.hzRight = crossingsPerSecond(at, first, last, 1, rate);
    h.correlation = correlation(at, first, last);
    out.push_back(h);
    first = last = -1;
  };
  for (size_t i = 0; i < frames; ++i) {
    int l = std::abs(int(at(i, 0))), r = std::abs(int(at(i, 1)));
    if (std::max(l, r) > threshold) {
      if (first >= 0 && long(i) - last > gap) close();
      if (first < 0) first = long(i);
      last = long(i);
    }
  }
  if (first >= 0) close();
  return out;
}

struct Play {
  double pitch, gain, pan;
  bool stereo = false;
  // A song whose two sides differ (441 Hz left, 661 Hz right), from memory
  // or streamed from its file.
  bool song = false, streamed = false;
};

class WaveCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tones::tempDir("capture");
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    oldDrivers_ = drivers ? drivers : "";
    const char* conf = std::getenv("ALSOFT_CONF");
    oldConf_ = conf ? conf : "";
    hadConf_ = conf != nullptr;
    tone_ = rt::make<keel::AudioBuffer>();
    tone_->sampleRate = 44100;
    tone_->channels = 1;
    auto s = tones::sine(44100, 1, 0.6, 441, 0.5);
    std::vector<uint8_t> pcm;
    for (int16_t v : s) tones::put16(pcm, uint16_t(v));
    tone_->data = rt::make<rt::Bytes>(std::move(pcm));
    stereo_ = rt::make<keel::AudioBuffer>();
    stereo_->sampleRate = 44100;
    stereo_->channels = 2;
    std::vector<uint8_t> pcm2;
    for (int16_t v : tones::sine(44100, 2, 0.3, 441, 0.5)) tones::put16(pcm2, uint16_t(v));
    stereo_->data = rt::make<rt::Bytes>(std::move(pcm2));
    auto left = tones::sine(44100, 1, 0.3, 441, 0.5), right = tones::sine(44100, 1, 0.3, 661, 0.5);
    std::vector<int16_t> both;
    for (size_t i = 0; i < left.size(); ++i) both.insert(both.end(), {left[i], right[i]});
    tones::writeFile(dir_ + "/song.wav", tones::wave(both, 44100, 2));
    song_ = keel::AudioBuffer::fromFile(dir_ + "/song.wav");
    songStream_ = keel::AudioStream::fromFile(dir_ + "/song.wav");
  }
  void TearDown() override {
    keel::AudioDevice::shutdown();
    setenv("ALSOFT_DRIVERS", oldDrivers_.c_str(), 1);
    if (hadConf_) setenv("ALSOFT_CONF", oldConf_.c_str(), 1);
    else unsetenv("ALSOFT_CONF");
  }

  // Plays the tone once per case on a wave-file device, with silence between,
  // and returns what was captured. OpenAL Soft reads its configuration once per
  // process, so all cases share one device.
  std::vector<Heard> capture(const std::vector<Play>& plays) {
    keel::AudioDevice::shutdown();
    std::string out = dir_ + "/heard.wav";
    std::string conf = dir_ + "/alsoft.ini";
    std::string t = "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\nsample-type = int16\n"
                    "stereo-mode = speakers\nstereo-encoding = panpot\nhrtf = false\noutput-limiter = false\n"
                    "[wave]\nfile = " + out + "\n";
    tones::writeFile(conf, std::vector<uint8_t>(t.begin(), t.end()));
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    if (!keel::AudioDevice::get()) return {};
    for (const Play& p : plays) {
      auto src = p.streamed ? keel::AudioSource::ofStream(songStream_)
                            : rt::make<keel::AudioSource>(p.song ? song_ : p.stereo ? stereo_ : tone_);
      src->set_pitch(p.pitch);
      src->set_gain(p.gain);
      src->set_pan(p.pan);
      EXPECT_TRUE(src->play());
      auto t0 = std::chrono::steady_clock::now();
      while (!src->completed() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        src->service();
      }
      EXPECT_TRUE(src->completed());
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    keel::AudioDevice::shutdown();  // closes the file
    return analyse(tones::readFile(out));
  }

  std::string dir_, oldDrivers_, oldConf_;
  bool hadConf_ = false;
  rt::Ref<keel::AudioBuffer> tone_, stereo_, song_;
  rt::Ref<keel::AudioStream> songStream_;
};

}  // namespace

TEST_F(WaveCapture, LengthPitchVolumeAndPanReachTheOutput) {
  std::vector<Heard> h = capture({{1.0, 1.0, 0.0},
                                  {1.5, 1.0, 0.0},
                                  {1.0, 0.5, 0.0},
                                  {1.0, 1.0, 1.0},
                                  {1.0, 1.0, -1.0},
                                  {1.0, 1.0, 0.0, true},
                                  {1.0, 1.0, 1.0, true},
                                  {1.0, 1.0, 0.0, false, true},
                                  {1.0, 1.0, 0.0, false, true, true},
                                  {1.0, 1.0, -1.0, false, true}});
  if (h.empty()) GTEST_SKIP() << "OpenAL Soft's wave output is not available in this process";
  ASSERT_EQ(h.size(), 10u);
  const Heard &plain = h[0], &fast = h[1], &quiet = h[2], &right = h[3], &left = h[4];
  EXPECT_NEAR(plain.seconds, 0.6, 0.01);
  EXPECT_NEAR(plain.hz, 441, 5);
  EXPECT_NEAR(plain.leftPeak, plain.rightPeak, 0.01);  // centred

  EXPECT_NEAR(fast.seconds, 0.4, 0.01);  // a third shorter
  EXPECT_NEAR(fast.hz, 441 * 1.5, 8);

  EXPECT_NEAR(quiet.leftPeak / plain.leftPeak, 0.5, 0.03);
  EXPECT_NEAR(quiet.seconds, 0.6, 0.02);

  EXPECT_LT(right.leftPeak, 0.02);
  EXPECT_GT(right.rightPeak, plain.rightPeak);
  EXPECT_LT(left.rightPeak, 0.02);
  EXPECT_GT(left.leftPeak, plain.leftPeak);

  // A stereo sound follows the pan too.
  const Heard &stereo = h[5], &stereoRight = h[6];
  EXPECT_NEAR(stereo.seconds, 0.3, 0.01);
  EXPECT_NEAR(stereo.leftPeak, stereo.rightPeak, 0.02);
  EXPECT_LT(stereoRight.leftPeak, stereo.leftPeak * 0.5);
  EXPECT_GT(stereoRight.rightPeak, stereo.rightPeak * 0.9);

  // A song keeps its two sides apart, as in the file (whose sides do not
  // correlate), held in memory or streamed; panned, its balance moves.
  for (const Heard* song : {&h[7], &h[8]}) {
    EXPECT_NEAR(song->seconds, 0.3, 0.01);
    EXPECT_NEAR(song->hz, 441, 8);
    EXPECT_NEAR(song->hzRight, 661, 8);
    EXPECT_LT(std::abs(song->correlation), 0.1);
    EXPECT_NEAR(song->leftPeak, 0.5, 0.03);
    EXPECT_NEAR(song->rightPeak, 0.5, 0.03);
  }
  const Heard& songLeft = h[9];
  EXPECT_LT(songLeft.rightPeak, 0.02);
  EXPECT_GT(songLeft.leftPeak, 0.6);  // both sides now sound on the left
}

TEST(AudioDevice, ConfigSitsInPluginsBesideTheExecutable) {
  EXPECT_EQ(keel::AudioDevice::configBesideExecutable("/opt/game/bin/Gloomtale.exe"), "/opt/game/bin/plugins/alsoft.ini");
  EXPECT_EQ(keel::AudioDevice::configBesideExecutable("/opt/game/Gloomtale"), "/opt/game/plugins/alsoft.ini");
}

// Nothing makes effect slots, so the context is asked for no sends: OpenAL
// Soft gives each of its voices mixing state for every send it could feed.
TEST(AudioDevice, ContextFeedsNoAuxiliarySends) {
  keel::AudioDevice::shutdown();
  if (!keel::AudioDevice::get()) GTEST_SKIP() << keel::AudioDevice::lastError();
  ALCint sends = -1;
  alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_MAX_AUXILIARY_SENDS, 1, &sends);
  EXPECT_EQ(sends, 0);
  keel::AudioDevice::shutdown();
}
