// BitmapData: an image in memory with its GPU texture kept in step.
//
// The CPU copy is 32-bit ARGB, alpha not premultiplied, rows top-down. The
// texture (premultiplied RGBA) is uploaded on first use after a CPU change;
// after the GPU has drawn into the bitmap (filters, `draw` of display
// objects) the CPU copy is read back on the next CPU access. While locked,
// CPU changes are not uploaded until `unlock`. `releaseCpuPixels` leaves the
// pixels on the GPU alone once they are uploaded (at the first draw of a
// bitmap not drawn yet); a later CPU access reads them back first.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "keel/Image.h"
#include "prism/display/BlendMode.h"
#include "prism/display/Vector.h"
#include "prism/geom/ColorTransform.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Bytes.h"

namespace prism {

class BitmapFilter;

class PX_PRISM_API BitmapData : public rt::Object {
  RT_CLASS(BitmapData, rt::Object)

 public:
  // The longest side a bitmap may have; larger sizes are clamped to it.
  static constexpr int32_t kMaxSide = 16384;
  // The whole pixels a side of `length` takes, rounded up and held to
  // 0 .. kMaxSide (also for lengths no integer holds).
  static int32_t sideFor(double length) noexcept {
    return length > 0 ? (length < kMaxSide ? int32_t(std::ceil(length)) : kMaxSide) : 0;
  }
  // Sizes are clamped to 0 .. kMaxSide per side.
  BitmapData(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
  ~BitmapData() override;

  static rt::Ref<BitmapData> fromImage(const keel::Image* image, bool transparent = true);
  // The same from an image handed over: its pixels are moved into the
  // bitmap, not copied, when nothing else holds the image.
  static rt::Ref<BitmapData> fromImage(rt::Ref<keel::Image>&& image, bool transparent = true);
  static rt::Ref<BitmapData> fromBytes(const rt::Bytes* pngBytes);
  static rt::Ref<BitmapData> fromFile(const std::string& path);

  // The memory its pixels take (on the CPU, or on the GPU once let go there).
  size_t heldBytes() const noexcept { return size_t(width_) * size_t(height_) * 4; }
  int32_t get_width() const { return width_; }
  int32_t get_height() const { return height_; }
  bool get_transparent() const { return transparent_; }
  rt::Ref<Rectangle> get_rect() const { return rt::make<Rectangle>(0, 0, width_, height_); }
  bool get_readable() const { return !disposed_; }
  bool disposed() const { return disposed_; }

  rt::Ref<BitmapData> clone();
  // Frees the pixels and the texture; the object reads as 0 × 0 afterwards.
  void dispose();
  void fillRect(const Rectangle* rect, uint32_t color);
  void copyPixels(BitmapData* source, const Rectangle* sourceRect, const Point* destPoint,
                  BitmapData* alphaBitmapData = nullptr, const Point* alphaPoint = nullptr, bool mergeAlpha = false);
  // Draws a BitmapData or a display object through matrix and colour transform.
  void draw(rt::Ref<rt::Object> source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
            std::optional<BlendMode> blendMode = std::nullopt, const Rectangle* clipRect = nullptr, bool smoothing = false);
  void colorTransform(const Rectangle* rect, const ColorTransform* ct);
  uint32_t getPixel(int32_t x, int32_t y);
  uint32_t getPixel32(int32_t x, int32_t y);
  void setPixel(int32_t x, int32_t y, uint32_t color);
  void setPixel32(int32_t x, int32_t y, uint32_t color);
  rt::Ref<IntVector> getVector(const Rectangle* rect);
  void setVector(const Rectangle* rect, const IntVector* pixels);
  rt::Ref<rt::Bytes> getPixels(const Rectangle* rect);
  void scroll(int32_t dx, int32_t dy);
  void applyFilter(BitmapData* source, const Rectangle* sourceRect, const Point* destPoint, BitmapFilter* filter);
  void lock() { ++locks_; }
  void unlock(const Rectangle* changeRect = nullptr) { if (locks_ > 0) --locks_; }
  rt::Ref<keel::Image> get_image();

  // Direct access for the engine: the CPU pixels (brought up to date first).
  // Call markCpuChanged after writing through it.
  std::vector<uint32_t>& pixels();
  void markCpuChanged() { cpuNewer_ = true; }

  // GPU side (only with a GL context). texture() uploads when needed and
  // returns 0 without a context or for a disposed bitmap.
  uint32_t texture();
  // Binds the bitmap's framebuffer for drawing into it; false without a context.
  bool bindAsTarget();
  void markGpuChanged() {
    gpuNewer_ = true;
    fromCpu_ = false;
  }
  void setTextureFilter(bool linear, bool repeat, bool mipmap = false);
  // Holds the image once, as a texture: frees the CPU copy now when the
  // texture is up to date, else right after the upload of its first draw, so
  // an image nothing draws takes no texture. Without a GL context nothing is
  // released. A CPU access before that upload keeps the CPU copy (as one after
  // it reads the pixels back from the texture and holds them again).
  void releaseCpuPixels();
  // Whether the CPU copy is held (false once released until a CPU access).
  bool holdsCpuPixels() const { return !cpuReleased_; }
  // Whether a texture of the current context holds the image.
  bool holdsTexture() const;
  // What the texture holds, for the renderer's shortcuts: whether it is
  // exactly the premultiplied CPU pixels of the last upload (no GPU draw into
  // it since), so that a texel with no alpha has no colour either; and what
  // that upload found, row by row: the first and last row with a pixel not
  // fully transparent, and the longest run of rows opaque from edge to edge
  // (top > bottom: none).
  struct TextureRows {
    int32_t contentTop = 0, contentBottom = -1, opaqueTop = 0, opaqueBottom = -1;
  };
  bool textureFromCpu() const { return fromCpu_ && holdsTexture(); }
  const TextureRows& textureRows() const { return rows_; }
  // Bytes of the scratch buffer an upload converts through on this thread: it
  // stays small whatever the size of the images uploaded.
  static size_t uploadScratchBytes();
  // Bytes of the textures all bitmaps hold in the current context.
  static int64_t liveTextureBytes();
  // Each bitmap holding a texture, as the memory bench rebuilds it: width,
  // height, the texture's bytes (a third more with mipmaps) and whether the
  // CPU copy is held beside it.
  struct LiveTexture {
    int32_t width, height;
    int64_t bytes;
    bool cpuCopy;
  };
  static std::vector<LiveTexture> liveTextures();

 private:
  // A bitmap of the image's size and pixels, taken from `movable` when given
  // (the image's own, which nothing else reads) or else copied.
  static rt::Ref<BitmapData> ofImage(const keel::Image* image, bool transparent, std::vector<uint32_t>* movable);

  void syncCpu();
  void readBack();
  void releaseGpu();
  void dropCpuPixels();
  // The count of the textures' bytes, and the list of bitmaps that hold one.
  void setTextureBytes(int64_t bytes);
  bool clip(const Rectangle* r, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
  uint32_t fix(uint32_t c) const { return transparent_ ? c : (c | 0xFF000000u); }

  int32_t width_ = 0, height_ = 0;
  bool transparent_ = true;
  bool disposed_ = false;
  std::vector<uint32_t> pixels_;
  int32_t locks_ = 0;
  bool cpuNewer_ = true, gpuNewer_ = false;
  uint32_t texture_ = 0, fbo_ = 0;
  uint32_t contextGeneration_ = 0;
  int8_t texLinear_ = -1, texRepeat_ = -1, texMip_ = -1;
  bool mipmapsBuilt_ = false;
  bool cpuReleased_ = false;
  bool releaseOnUpload_ = false;
  bool fromCpu_ = false;
  TextureRows rows_;
  int64_t textureBytes_ = 0;
  BitmapData *liveNext_ = nullptr, *livePrev_ = nullptr;
};

}  // namespace prism
