/*
 * Plays and loads generated tones and checks what a sound and its channels report: position, peak
 * level, length and events. Tests that need playback skip without an audio device and compare
 * positions with real elapsed time, so their bounds leave room for a late start or a long sleep.
 * Events are gathered by lambdas and arrive while the test polls or waits on keel::Async, so a
 * test that only slept would not see them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "keel/assets/Async.h"
#include "keel/audio/AudioDevice.h"
#include "keel/audio/ToneFiles.h"
#include "prism/media/Sound.h"
#include "prism/media/SoundChannel.h"
#include "prism/net/IOErrorEvent.h"

namespace {

// Builds a 300 Hz tone of amplitude 0.8 as WAV bytes in memory and loads it from there, so the
// sound is ready to play without waiting.
rt::Ref<prism::Sound> toneSound(double seconds, int channels = 1) {
  auto bytes = rt::make<rt::Bytes>(tones::wave(tones::sine(22050, channels, seconds, 300, 0.8), 22050, channels));
  auto s = rt::make<prism::Sound>();
  s->loadCompressedDataFromByteArray(bytes);
  return s;
}

// Polls every 5 ms until done() holds or the time is up. Running out of time is not reported, so
// the caller has to check the condition again afterwards.
void waitFor(const std::function<bool()>& done, int ms = 5000) {
  auto t0 = std::chrono::steady_clock::now();
  while (!done() && std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms)) {
    keel::Async::poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and must
// leave the test itself.
#define NEED_AUDIO() \
  if (!keel::AudioDevice::available()) GTEST_SKIP() << "no audio device: " << keel::AudioDevice::lastError()

}  // namespace

TEST(Sound, PositionFollowsTheAudioClockAndTheEndIsAnnounced) {
  NEED_AUDIO();
  auto s = toneSound(0.5);
  EXPECT_NEAR(s->get_length(), 500, 1e-6);
  int completes = 0;
  auto ch = s->play(100, 0, rt::make<prism::SoundTransform>(0.5, 0));
  ASSERT_TRUE(ch);
  ch->on(prism::Event::SOUND_COMPLETE, [&](prism::Event&) { ++completes; });
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  double pos = ch->get_position();
  // Playback starts at 100 ms and about 150 ms pass, so roughly 250 is expected. The lower bound
  // of 160 allows for a slow start of the device; the upper one uses the measured time because a
  // sleep may overrun.
  EXPECT_GT(pos, 100 + 60);
  EXPECT_LT(pos, 100 + elapsed + 60);
  EXPECT_GT(ch->get_leftPeak(), 0.3);  // 0.8 tone at volume 0.5
  EXPECT_LE(ch->get_leftPeak(), 0.41);
  waitFor([&] { return completes > 0; });
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(ch->playing());
  // A finished channel stays at the end of the sound, 500 ms, and does not fall back to 0 or to
  // the start time.
  EXPECT_NEAR(ch->get_position(), 500, 1e-6);
  EXPECT_EQ(ch->get_leftPeak(), 0);
}

TEST(Sound, PitchOfTheSourceSpeedsThePositionUp) {
  NEED_AUDIO();
  auto s = toneSound(2.0);
  auto slow = s->play();
  auto fast = s->play();
  ASSERT_TRUE(slow && fast);
  // Only one of the two channels changes pitch. After 300 ms the slow one is near 300 and the fast
  // one near 600, a ratio of 2.
  fast->__source->set_pitch(2.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double a = slow->get_position(), b = fast->get_position();
  EXPECT_NEAR(b / a, 2.0, 0.35);
  slow->stop();
  fast->stop();
}

TEST(Sound, StopKeepsThePositionAndSaysNothing) {
  NEED_AUDIO();
  auto s = toneSound(1.0);
  auto ch = s->play();
  ASSERT_TRUE(ch);
  bool completed = false;
  ch->on(prism::Event::SOUND_COMPLETE, [&](prism::Event&) { completed = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ch->stop();
  double at = ch->get_position();
  EXPECT_GT(at, 0);
  // Gives a position that still moved, or a completion sent late, the time to show up before the
  // checks.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  keel::Async::poll();
  EXPECT_EQ(ch->get_position(), at);
  EXPECT_FALSE(completed);
}

TEST(Sound, LoopsReplayFromTheStartTime) {
  NEED_AUDIO();
  auto s = toneSound(0.1);
  // Starting at 50 ms leaves 50 ms of the 100 ms sound for each pass.
  auto ch = s->play(50, 3);
  ASSERT_TRUE(ch);
  bool done = false;
  ch->on(prism::Event::SOUND_COMPLETE, [&](prism::Event&) { done = true; });
  auto t0 = std::chrono::steady_clock::now();
  waitFor([&] { return done; });
  double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(done);
  EXPECT_GT(took, 3 * 50 - 20);  // three passes of 50 ms
}

// Needs no audio device, since the calls to play are expected to give no channel at all.
TEST(Sound, NothingToPlayGivesNoChannel) {
  auto empty = rt::make<prism::Sound>();
  EXPECT_FALSE(empty->play());
  EXPECT_EQ(empty->get_length(), 0);
  std::string why;
  empty->on(prism::Event::IO_ERROR, [&](prism::Event& e) { why = static_cast<prism::IOErrorEvent&>(e).text; });
  // 64 bytes of the value 7 carry no sound header, so loading them must report a reason.
  empty->loadCompressedDataFromByteArray(rt::make<rt::Bytes>(std::vector<uint8_t>(64, 7)));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(empty->play());
}

TEST(Sound, LoadingAFileAnnouncesTagsThenCompletion) {
  std::string dir = tones::tempDir("soundload");
  std::string path = dir + "/tagged.ogg";
  if (!tones::oggTone(path, 22050, 2, 0.3, 500, 0.5, {"-t", "Gloom Song", "-a", "Somebody"}))
    GTEST_SKIP() << "oggenc is not available";
  auto s = rt::make<prism::Sound>();
  std::vector<std::string> seen;
  // The tags are read inside the handler, so they must be in place before the ID3 event is sent.
  s->on(prism::Event::ID3, [&](prism::Event&) { seen.push_back("id3:" + s->id3->songName + "/" + s->id3->artist); });
  s->on(prism::Event::COMPLETE, [&](prism::Event&) { seen.push_back("complete"); });
  s->load(rt::Value(rt::make<prism::URLRequest>(path)));
  // load returns before the file is ready; the result comes while waitIdle runs.
  EXPECT_TRUE(s->isBuffering);
  ASSERT_TRUE(keel::Async::waitIdle());
  EXPECT_EQ(seen, (std::vector<std::string>{"id3:Gloom Song/Somebody", "complete"}));
  EXPECT_NEAR(s->get_length(), 300, 0.1);
  ASSERT_TRUE(s->__stream);  // loaded by address: streamed
  EXPECT_EQ(s->__stream->channels, 2);

  // A missing file, an address nobody answers at and plain http fail with a
  // reason; a closed load says nothing.
  for (std::string url : {dir + "/none.ogg", std::string("https://127.0.0.1:9/a.ogg"), std::string("http://example.com/a.ogg")}) {
    auto bad = rt::make<prism::Sound>();
    std::string why;
    bad->on(prism::Event::IO_ERROR, [&](prism::Event& e) { why = static_cast<prism::IOErrorEvent&>(e).text; });
    bad->load(rt::Value(url));
    keel::Async::waitIdle();
    EXPECT_FALSE(why.empty()) << url;
  }
  auto closed = rt::make<prism::Sound>();
  bool heard = false;
  closed->on(prism::Event::COMPLETE, [&](prism::Event&) { heard = true; });
  closed->load(rt::Value(path));
  // Closed before anything is polled, so the pending load must neither announce completion nor
  // leave data behind.
  closed->close();
  keel::Async::waitIdle();
  EXPECT_FALSE(heard);
  EXPECT_FALSE(closed->__buffer);
  EXPECT_FALSE(closed->__stream);
}
