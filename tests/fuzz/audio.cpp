// Sound decoding: OGG Vorbis and WAVE bytes into 16-bit samples, whole and
// as a stream read in blocks with a seek.
// fuzz-libs: keel
#include "FuzzSupport.h"
#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioReader.h"

// The harness's leak list (system libraries only, one entry each with why).
extern "C" const char* __lsan_default_suppressions() {
  // libvorbisfile loses the list of serial numbers (8 bytes a stream) it
  // gathered for a chained stream's next link when that link's headers are
  // broken: the block is held by nothing once its open has failed, so no
  // clear of ours can free it (the seed chain_broken.ogg shows it).
  return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  keel::DecodedAudio out;
  std::string err;
  if (keel::AudioBuffer::decode(data, size, out, err))
    fuzz::require(out.channels > 0 && out.pcm.size() % (size_t(out.channels) * 2) == 0, "samples do not fill whole frames");
  if (auto r = keel::AudioReader::openMemory(data, size, err)) {
    fuzz::require(r->channels() >= 1 && r->channels() <= 2, "a stream of an unplayable channel count was opened");
    int16_t block[2 * 1024];
    size_t total = 0;
    for (int i = 0; i < 64; ++i) {
      size_t n = r->read(block, 1024);
      fuzz::require(n <= 1024, "a read gave more frames than asked");
      if (n == 0) break;
      total += n;
    }
    if (r->frames() > 0 && r->seek(r->frames() / 2)) r->read(block, 1024);
    (void)total;
  }
  return 0;
}
