// Sound decoding: OGG Vorbis and WAVE bytes into 16-bit samples.
// fuzz-libs: keel
#include "FuzzSupport.h"
#include "keel/audio/AudioBuffer.h"

// The harness's leak list (system libraries only, one entry each with why).
extern "C" const char* __lsan_default_suppressions() {
  // libvorbis keeps the blocks of a header it gave up on when a malformed
  // stream fails during its open (8 bytes suffice); only its own reset frees them.
  return "leak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  keel::DecodedAudio out;
  std::string err;
  if (keel::AudioBuffer::decode(data, size, out, err))
    fuzz::require(out.channels > 0 && out.pcm.size() % (size_t(out.channels) * 2) == 0, "samples do not fill whole frames");
  return 0;
}
