// The visualiser's reading of a streamed sound: any bytes as encoded sound
// data, read through the stream window at positions the data chooses (on
// from the window, behind it, far away, before the start and past the end).
#include <cstring>

#include "FuzzSupport.h"
#include "source/bravio/audio/visualize/StreamSamples.h"

// The harness's leak list (system libraries only, one entry each with why).
extern "C" const char* __lsan_default_suppressions() {
  // libvorbis keeps the blocks of a header it gave up on when a malformed
  // stream fails during its open (8 bytes suffice); only its own reset frees them.
  return "leak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  auto bytes = rt::make<rt::Bytes>(std::vector<uint8_t>(data, data + size));
  auto stream = keel::AudioStream::fromBytes(bytes);
  auto samples = game::StreamSamples::open(stream);
  if (!samples) return 0;
  const int64_t count = samples->get_valueCount();
  fuzz::require(count > 0 && samples->channels > 0, "a stream of no values was opened");
  // Positions from the last bytes of the data, then fixed ones around the ends.
  uint32_t picks[4] = {0, 0, 0, 0};
  std::memcpy(picks, data + size - std::min(size, sizeof picks), std::min(size, sizeof picks));
  const int64_t starts[] = {0, int64_t(picks[0] % uint64_t(count)), int64_t(picks[1] % uint64_t(count)),
                            int64_t(picks[2]) - int64_t(1u << 31), count / 2, count - 300, count + 5, -7};
  for (int64_t start : starts)
    for (int64_t k = 0; k < 2000; k += 1 + int64_t(picks[3] % 7)) {
      const int64_t i = start + k * 3;
      const int32_t v = samples->value(i);
      fuzz::require(v >= -32768 && v <= 32767, "a value out of the 16-bit range");
      if (i < 0 || i >= count) fuzz::require(v == 0, "a value outside the sound that is not 0");
    }
  fuzz::require(samples->get_windowFrames() <= game::StreamSamples::kWindowFrames, "the window grew past its size");
  return 0;
}
