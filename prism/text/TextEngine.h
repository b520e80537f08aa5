// TextEngine: FreeType faces and rasterised glyphs, shared by every text field.
//
// Faces are opened once per file; glyphs are cached per face, pixel size,
// style and code point, so laying out and drawing the same text again costs
// no FreeType calls. Sizes past `kMaxSize` are measured and drawn at it: one
// glyph of a size a script may give (20,000 pixels) is hundreds of megabytes
// of coverage and seconds of rasterising. The cache holds about
// `kCacheBytes` of coverage; past that it starts again, so a text whose size
// changes every frame does not keep every size it went through.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace prism {

struct PX_PRISM_API GlyphImage {
  int32_t left = 0, top = 0;  // bitmap offset from the pen position (top is above the baseline)
  int32_t width = 0, height = 0;
  double advance = 0;  // pixels
  uint32_t index = 0;  // glyph index in the face
  std::vector<uint8_t> coverage;  // width * height, 0..255
};

struct PX_PRISM_API FaceMetrics {
  double ascent = 0, descent = 0, lineGap = 0;  // pixels, descent positive
  double underlinePosition = 0, underlineThickness = 1;
};

class PX_PRISM_API TextEngine {
 public:
  static TextEngine& get();
  static constexpr double kMaxSize = 2048;
  static constexpr size_t kCacheBytes = size_t(64) << 20;
  // The pixel size a text of `size` is measured and drawn at.
  static double heldSize(double size) noexcept { return std::isnan(size) ? 0 : std::min(size, kMaxSize); }
  // A face key for a file, or -1 when FreeType cannot open it.
  int32_t face(const std::string& path);
  FaceMetrics metrics(int32_t face, double size);
  // The glyph of a code point; synthetic bold and italic where asked. The
  // reference holds until the next call of `glyph`.
  const GlyphImage& glyph(int32_t face, double size, uint32_t codepoint, bool bold, bool italic);
  // The coverage the glyph cache holds, in bytes.
  size_t cachedBytes() const noexcept { return cachedBytes_; }
  // Kerning between two glyph indices, in pixels.
  double kerning(int32_t face, double size, uint32_t left, uint32_t right);
  // The family and style names of a font file; false when it is no font.
  bool describe(const std::string& path, std::string& family, std::string& style);

 private:
  TextEngine();
  ~TextEngine();
  bool setSize(int32_t face, double size);
  void* library_ = nullptr;
  std::vector<void*> faces_;
  std::vector<std::pair<void*, size_t>> files_;  // the font files the faces read, mapped
  std::map<std::string, int32_t> byPath_;
  std::map<std::tuple<int32_t, int32_t, uint32_t, uint8_t>, GlyphImage> glyphs_;
  size_t cachedBytes_ = 0;  // the coverage the cache holds
};

}  // namespace prism
