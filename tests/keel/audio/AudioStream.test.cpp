// Streamed sound: the block reader against whole decoding, seeking, damaged
// data; a streamed voice on the device; and voices without a device, which
// keep time on their own clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioDevice.h"
#include "keel/audio/AudioReader.h"
#include "keel/audio/AudioSource.h"
#include "keel/audio/AudioStream.h"
#include "keel/KeelClasses.h"
#include "keel/audio/ToneFiles.h"
#include "runtime/Reflect.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// 0.4 s of a 200 Hz tone at half scale, mono at 8 kHz.
rt::Ref<keel::AudioBuffer> shortTone() {
  auto tone = rt::make<keel::AudioBuffer>();
  tone->sampleRate = 8000;
  tone->channels = 1;
  std::vector<uint8_t> pcm;
  for (int16_t v : tones::sine(8000, 1, 0.4, 200, 0.5)) tones::put16(pcm, uint16_t(v));
  tone->data = rt::make<rt::Bytes>(std::move(pcm));
  return tone;
}

// A ramp that says where it is: sample i of channel c is (i * 7 + c * 1000) mod 65536.
std::vector<int16_t> ramp(size_t frames, int channels) {
  std::vector<int16_t> s(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) s[i * size_t(channels) + size_t(c)] = int16_t(uint16_t(i * 7 + size_t(c) * 1000));
  return s;
}

std::vector<int16_t> readAll(keel::AudioReader& r, size_t block) {
  std::vector<int16_t> out, buf(block * size_t(r.channels()));
  while (size_t n = r.read(buf.data(), block)) out.insert(out.end(), buf.begin(), buf.begin() + long(n * size_t(r.channels())));
  return out;
}

void waitFor(const std::function<bool()>& done, int ms = 5000) {
  auto t0 = Clock::now();
  while (!done() && msSince(t0) < ms) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

TEST(AudioReader, BlocksAddUpToTheWholeSoundAndSeekLandsOnTheFrame) {
  std::string dir = tones::tempDir("reader");
  struct Case {
    const char* name;
    int channels;
    size_t block;
  } cases[] = {{"mono, odd blocks", 1, 333}, {"stereo, large blocks", 2, 100000}};
  for (const Case& c : cases) {
    auto samples = ramp(5000, c.channels);
    std::string path = dir + "/ramp" + std::to_string(c.channels) + ".wav";
    tones::writeFile(path, tones::wave(samples, 8000, c.channels));
    std::string err;
    auto r = keel::AudioReader::openFile(path, err);
    ASSERT_TRUE(r) << err;
    EXPECT_EQ(r->frames(), 5000) << c.name;
    EXPECT_EQ(readAll(*r, c.block), samples) << c.name;
    EXPECT_TRUE(r->ended());
    ASSERT_TRUE(r->seek(4321));
    int16_t one[2];
    ASSERT_EQ(r->read(one, 1), 1u);
    EXPECT_EQ(one[0], samples[4321 * size_t(c.channels)]) << c.name;
  }
}

TEST(AudioReader, VorbisStreamsLikeItDecodesAndDamageEndsItWithAReason) {
  std::string dir = tones::tempDir("readerogg");
  std::string path = dir + "/tone.ogg";
  if (!tones::oggTone(path, 22050, 2, 2.0, 440)) GTEST_SKIP() << "oggenc is not available";
  std::string err;
  auto whole = keel::AudioBuffer::fromFile(path, &err);
  ASSERT_TRUE(whole) << err;
  auto r = keel::AudioReader::openFile(path, err);
  ASSERT_TRUE(r) << err;
  EXPECT_EQ(r->frames(), whole->frames());
  std::vector<int16_t> streamed = readAll(*r, 1000);
  ASSERT_EQ(streamed.size() * 2, whole->data->data.size());
  EXPECT_EQ(std::memcmp(streamed.data(), whole->data->data.data(), whole->data->data.size()), 0);
  ASSERT_TRUE(r->seek(22050));
  int16_t at[2];
  ASSERT_EQ(r->read(at, 1), 1u);
  EXPECT_EQ(at[0], streamed[22050 * 2]);

  // Cut in the middle: what comes before the cut plays, then it ends.
  std::vector<uint8_t> bytes = tones::readFile(path);
  bytes.resize(bytes.size() / 2);
  for (size_t i = bytes.size() - 2000; i < bytes.size(); ++i) bytes[i] ^= 0x55;
  auto cut = keel::AudioReader::openMemory(bytes.data(), bytes.size(), err);
  if (cut) {
    std::vector<int16_t> part = readAll(*cut, 4096);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), streamed.size());
    EXPECT_TRUE(cut->ended());
  }
}

// The pages of an Ogg stream as they stand in its bytes.
std::vector<std::vector<uint8_t>> oggPages(const std::vector<uint8_t>& d) {
  std::vector<std::vector<uint8_t>> pages;
  for (size_t at = 0; at + 27 <= d.size();) {
    const size_t segs = d[at + 26];
    size_t len = 27 + segs;
    for (size_t i = 0; i < segs && at + 27 + i < d.size(); ++i) len += d[at + 27 + i];
    pages.emplace_back(d.begin() + long(at), d.begin() + long(std::min(d.size(), at + len)));
    at += len;
  }
  return pages;
}

TEST(AudioReader, DamagedVorbisSeeksByDecodingToTheFrame) {
  std::string dir = tones::tempDir("readerdamaged");
  std::string path = dir + "/tone.ogg";
  if (!tones::oggTone(path, 22050, 2, 20.0, 440)) GTEST_SKIP() << "oggenc is not available";
  auto pages = oggPages(tones::readFile(path));
  ASSERT_GE(pages.size(), 7u);
  // Bytes that are no page, a page given twice and a page that fails its
  // checksum: the kinds of damage on which the library's own seek misreads.
  std::vector<uint8_t> damaged;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i == 4) {
      for (int k = 0; k < 3000; ++k) damaged.push_back(uint8_t(k * 37 + 11));
      damaged.insert(damaged.end(), pages[3].begin(), pages[3].end());
    }
    std::vector<uint8_t> page = pages[i];
    if (i == 5) page[page.size() / 2] ^= 0x40;
    damaged.insert(damaged.end(), page.begin(), page.end());
  }
  std::string err;
  auto straight = keel::AudioReader::openMemory(damaged.data(), damaged.size(), err);
  ASSERT_TRUE(straight) << err;
  const std::vector<int16_t> all = readAll(*straight, 4096);
  const int64_t frames = int64_t(all.size() / 2);
  ASSERT_GT(frames, 22050 * 5);

  auto r = keel::AudioReader::openMemory(damaged.data(), damaged.size(), err);
  ASSERT_TRUE(r) << err;
  // On, back, on past the damage, back to the start, and to the end.
  for (int64_t to : {frames / 2, frames / 5, frames - 100, int64_t(0), frames}) {
    ASSERT_TRUE(r->seek(to)) << to;
    int16_t got[64 * 2] = {};
    const size_t n = r->read(got, 64);
    const size_t want = size_t(std::min<int64_t>(64, frames - to));
    ASSERT_EQ(n, want) << to;
    EXPECT_EQ(std::memcmp(got, all.data() + to * 2, n * 4), 0) << "at frame " << to;
  }
}

TEST(AudioSource, AStreamedVoicePlaysItsFileOnTheDevice) {
  if (!keel::AudioDevice::available()) GTEST_SKIP() << "no audio device: " << keel::AudioDevice::lastError();
  std::string dir = tones::tempDir("streamvoice");
  std::string path = dir + "/long.wav";
  // Ten minutes at a low rate: a long song streamed, never decoded whole.
  tones::writeFile(path, tones::wave(tones::sine(8000, 2, 600, 200, 0.5), 8000, 2));
  std::string err;
  auto stream = keel::AudioStream::fromFile(path, &err);
  ASSERT_TRUE(stream) << err;
  EXPECT_NEAR(stream->lengthMs(), 600000, 1e-6);
  auto src = keel::AudioSource::ofStream(stream, 299000);
  ASSERT_TRUE(src->play());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  src->service();
  double pos = src->get_currentTime();
  EXPECT_GT(pos, 299000);
  EXPECT_LT(pos, 299000 + 3000);
  EXPECT_NEAR(src->peak(0), 0.5, 0.02);
  // Near the end: it plays out, ends, and reads as at the end.
  src->set_currentTime(599700);
  EXPECT_GE(src->get_currentTime(), 599700);
  waitFor([&] {
    src->service();
    return src->completed();
  });
  EXPECT_TRUE(src->completed());
  EXPECT_FALSE(src->playing());
  EXPECT_NEAR(src->get_currentTime(), 600000, 1e-6);
  // Played again from a start: the same voice goes on from there.
  src->offset = 1000;
  ASSERT_TRUE(src->play());
  EXPECT_FALSE(src->completed());
  EXPECT_GE(src->get_currentTime(), 1000);
  EXPECT_LT(src->get_currentTime(), 4000);
  src->dispose();
}

TEST(AudioSource, WithoutADeviceAVoiceKeepsTimeOnItsOwnClock) {
  keel::AudioDevice::setDisabled(true);
  EXPECT_FALSE(keel::AudioDevice::available());
  auto tone = shortTone();

  auto src = rt::make<keel::AudioSource>(tone, 100);
  auto t0 = Clock::now();
  ASSERT_TRUE(src->play());
  EXPECT_TRUE(src->onClock());
  EXPECT_TRUE(src->playing());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  double pos = src->get_currentTime();
  EXPECT_GE(pos, 100 + 100 - 1);
  EXPECT_LE(pos, 100 + msSince(t0) + 1);
  EXPECT_NEAR(src->peak(0), 0.5, 0.02);  // the meters still read the samples

  src->pause();
  double paused = src->get_currentTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(src->get_currentTime(), paused);
  EXPECT_FALSE(src->completed());

  // Resumed at twice the speed: the rest (under 200 ms of sound) takes under 100 ms more.
  src->set_pitch(2);
  t0 = Clock::now();
  ASSERT_TRUE(src->play());
  EXPECT_GE(src->get_currentTime(), paused);
  waitFor([&] { return src->completed(); });
  EXPECT_TRUE(src->completed());
  EXPECT_GE(msSince(t0), (400 - paused) / 2 - 1);
  EXPECT_NEAR(src->get_currentTime(), 400, 1e-6);

  // A seek moves the clock.
  src->offset = 0;
  src->set_pitch(1);
  ASSERT_TRUE(src->play());
  src->set_currentTime(350);
  EXPECT_GE(src->get_currentTime(), 350);
  src->stop();
  EXPECT_FALSE(src->playing());
  keel::AudioDevice::setDisabled(false);
}

// A device begun on its own thread is the one the first use finds, opened
// once, and sounds made on the main thread play on it (its context is the
// process's); a disabled device is not begun.
TEST(AudioDevice, OpenedInBackgroundServesTheFirstUse) {
  keel::AudioDevice::shutdown();
  const uint32_t before = keel::AudioDevice::generation();
  keel::AudioDevice::openInBackground();
  keel::AudioDevice* device = keel::AudioDevice::get();
  if (!device) GTEST_SKIP() << "no audio device: " << keel::AudioDevice::lastError();
  EXPECT_EQ(keel::AudioDevice::generation(), before + 1);
  keel::AudioDevice::openInBackground();  // already open: nothing happens
  EXPECT_EQ(keel::AudioDevice::get(), device);
  EXPECT_EQ(keel::AudioDevice::generation(), before + 1);

  auto src = rt::make<keel::AudioSource>(shortTone());
  ASSERT_TRUE(src->play());
  EXPECT_FALSE(src->onClock());
  EXPECT_TRUE(src->playing());
  src->dispose();

  keel::AudioDevice::shutdown();
  keel::AudioDevice::setDisabled(true);
  keel::AudioDevice::openInBackground();
  EXPECT_EQ(keel::AudioDevice::current(), nullptr);
  EXPECT_FALSE(keel::AudioDevice::available());
  keel::AudioDevice::setDisabled(false);
}

TEST(AudioStream, MadeByNameFromAScriptsBytesKeepsItsOwnCopy) {
  keel::KeelClasses::registerAll();
  rt::ClassInfo* cls = rt::registry::findClass("keel.media.AudioStream");
  ASSERT_NE(cls, nullptr);
  auto bytes = rt::make<rt::Bytes>(tones::wave(tones::sine(8000, 1, 0.2, 300), 8000, 1));
  const std::vector<uint8_t> original = bytes->data;
  rt::Value args[] = {rt::Value(bytes)};
  rt::Value made = rt::reflect::callMethod(rt::Value(cls), "fromBytes", args);
  auto* stream = made.objectAs<keel::AudioStream>();
  ASSERT_NE(stream, nullptr);
  // The script's bytes changed and shrunk under the stream: it reads what it was made from.
  bytes->data.assign(4, 0);
  ASSERT_NE(stream->bytes.get(), bytes.get());
  EXPECT_EQ(stream->bytes->data, original);
  std::string err;
  auto reader = stream->openReader(err);
  ASSERT_TRUE(reader) << err;
  EXPECT_EQ(readAll(*reader, 256).size(), size_t(1600));
}
