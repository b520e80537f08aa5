#include "keel/Image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace keel {

RT_REFLECT(Image, "keel.Image") {
  c.readonlyField("width", &Image::width)
      .readonlyField("height", &Image::height)
      .staticMethod("fromBytes", &Image::fromBytes)
      .staticMethod("fromFile", [](const std::string& p) {
        std::optional<rt::GatedPath> g = rt::PathGate::pass(p);
        return g ? Image::fromFile(g->path()) : nullptr;
      });
}

rt::Ref<Image> Image::fromBytes(const rt::Bytes* bytes) {
  if (!bytes || bytes->data.empty()) return nullptr;
  return decodePNG(bytes->data.data(), bytes->data.size());
}

rt::Ref<Image> Image::decodePNG(const uint8_t* data, size_t size, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!data || size < 8 || !png_image_begin_read_from_memory(&img, data, size)) {
    if (error) *error = size < 8 ? "not a PNG image" : img.message;
    png_image_free(&img);
    return nullptr;
  }
  img.format = PNG_FORMAT_BGRA;  // little-endian BGRA bytes are ARGB words
  // The header alone can claim any size. Before the pixels are allocated the
  // size must be within the limits and small enough for the file to hold: each
  // row is at least a filter byte and one bit a pixel, and zlib packs at most
  // about 1032 bytes into one.
  const uint64_t leastRowBytes = 1 + (uint64_t(img.width) + 7) / 8;
  const bool fits = uint64_t(img.height) * leastRowBytes <= uint64_t(size) * 1032 + 1024;
  if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide ||
      uint64_t(img.width) * img.height > kMaxPixels || !fits) {
    if (error) *error = "image size out of range";
    png_image_free(&img);
    return nullptr;
  }
  auto out = rt::make<Image>(int32_t(img.width), int32_t(img.height));
  if (!png_image_finish_read(&img, nullptr, out->pixels.data(), int32_t(img.width * 4), nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    return nullptr;
  }
  return out;
}

rt::Ref<Image> Image::fromFile(const std::string& path) {
  rt::PathGate::note(path, rt::PathGate::Access::Read);
  std::ifstream f(path, std::ios::binary);
  if (!f) return nullptr;
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return decodePNG(d.data(), d.size());
}

std::vector<uint8_t> Image::encodePNG() const {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return out;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(width);
  img.height = uint32_t(height);
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t n = 0;
  if (!png_image_write_to_memory(&img, nullptr, &n, 0, pixels.data(), width * 4, nullptr)) return out;
  out.resize(n);
  if (!png_image_write_to_memory(&img, out.data(), &n, 0, pixels.data(), width * 4, nullptr)) out.clear();
  else out.resize(n);
  return out;
}

bool Image::savePNG(const std::string& path) const {
  auto bytes = encodePNG();
  if (bytes.empty()) return false;
  // Written beside and renamed, so a failed write never leaves half a file.
  std::string tmp = path + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace keel
