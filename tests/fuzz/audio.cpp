// Sound decoding: OGG Vorbis and WAVE bytes into 16-bit samples.
// fuzz-libs: keel
#include "FuzzSupport.h"
#include "keel/audio/AudioBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  keel::DecodedAudio out;
  std::string err;
  if (keel::AudioBuffer::decode(data, size, out, err))
    fuzz::require(out.channels > 0 && out.pcm.size() % (size_t(out.channels) * 2) == 0, "samples do not fill whole frames");
  return 0;
}
