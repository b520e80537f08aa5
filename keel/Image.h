// Image: decoded pixels, 32-bit ARGB (alpha not premultiplied), rows top-down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Bytes.h"
#include "runtime/Object.h"

namespace rt {
class ModBudget;
}

namespace keel {

class PX_KEEL_API Image : public rt::Object {
  RT_CLASS(Image, rt::Object)

 public:
  Image() = default;
  Image(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The budget of the mod the pixels were decoded for (rt::ModBudget), in
  // which what is made of them counts too; null for the game's own images.
  std::shared_ptr<rt::ModBudget> budget;

  // The largest image a PNG may decode to, by side and in all.
  static constexpr uint32_t kMaxSide = 32768;
  static constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

  // PNG bytes to an image; null (with the reason in `error`) for broken
  // data, and for an image a mod has no room for. Decoded for a mod (while
  // one of its scripts runs, or from a file of its folder), the pixels'
  // size, read from the header, must fit in the mod's budget before they
  // are made, and they count in it while they live.
  static rt::Ref<Image> fromBytes(const rt::Bytes* bytes);
  static rt::Ref<Image> decodePNG(const uint8_t* data, size_t size, std::string* error = nullptr);
  static rt::Ref<Image> fromFile(const std::string& path);
  // Starts decoding these PNG files on a thread of their own, for the images
  // a program's start shows first: a later fromFile of one of them takes its
  // pixels (and reads the file again when it changed in between).
  static void prefetch(const std::vector<std::string>& paths);
  // The image as PNG bytes; empty on failure.
  std::vector<uint8_t> encodePNG() const;
  bool savePNG(const std::string& path) const;
};

}  // namespace keel
