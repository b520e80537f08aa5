// PNG decoding into an image.
// fuzz-libs: keel
#include "FuzzSupport.h"
#include "keel/Image.h"

// Decodes the raw bytes as a PNG: a refusal is a null image and passes, while a decoded image must
// hold width times height pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  std::string err;
  if (rt::Ref<keel::Image> img = keel::Image::decodePNG(data, size, &err))
    fuzz::require(img->pixels.size() == size_t(img->width) * size_t(img->height), "pixel count does not match the size");
  return 0;
}
