#include "prism/display/BitmapData.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "prism/display/Context3D.h"
#include "prism/display/CpuRaster.h"
#include "prism/display/DisplayObject.h"
#include "prism/display/OpenGLRenderer.h"
#include "prism/filters/BitmapFilter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"

namespace prism {

RT_REFLECT(BitmapData, "prism.display.BitmapData") {
  c.readonly("width", &BitmapData::get_width)
      .readonly("height", &BitmapData::get_height)
      .readonly("transparent", &BitmapData::get_transparent)
      .readonly("rect", &BitmapData::get_rect)
      .readonly("readable", &BitmapData::get_readable)
      .readonly("image", &BitmapData::get_image)
      .method("clone", &BitmapData::clone)
      .method("dispose", &BitmapData::dispose)
      .method("fillRect", &BitmapData::fillRect)
      .method("copyPixels", &BitmapData::copyPixels, {rt::Value(), rt::Value(), rt::Value(false)})
      .method("draw", [](BitmapData& b, rt::Ref<rt::Object> src, rt::Ref<Matrix> m, rt::Ref<ColorTransform> ct,
                         rt::Value blend, rt::Ref<Rectangle> clip, std::optional<bool> smooth) {
        std::optional<BlendMode> bm;
        if (!blend.isNull()) bm = rt::fromValue<BlendMode>(blend);
        b.draw(src, m.get(), ct.get(), bm, clip.get(), smooth.value_or(false));
      }, {rt::Value(), rt::Value(), rt::Value(), rt::Value(), rt::Value()})
      .method("colorTransform", &BitmapData::colorTransform)
      .method("getPixel", &BitmapData::getPixel)
      .method("getPixel32", &BitmapData::getPixel32)
      .method("setPixel", &BitmapData::setPixel)
      .method("setPixel32", &BitmapData::setPixel32)
      .method("getVector", &BitmapData::getVector)
      .method("setVector", &BitmapData::setVector)
      .method("getPixels", &BitmapData::getPixels)
      .method("scroll", &BitmapData::scroll)
      .method("applyFilter", &BitmapData::applyFilter)
      .method("lock", &BitmapData::lock)
      .method("unlock", &BitmapData::unlock, {rt::Value()})
      .staticMethod("fromImage", [](rt::Ref<keel::Image> i) { return BitmapData::fromImage(i.get()); })
      .staticMethod("fromBytes", [](rt::Ref<rt::Bytes> b) { return BitmapData::fromBytes(b.get()); })
      .staticMethod("fromFile", [](const std::string& p) {
        std::optional<rt::GatedPath> g = rt::PathGate::pass(p);
        return g ? BitmapData::fromFile(g->path()) : nullptr;
      })
      .constructorWith<int32_t, int32_t, bool, uint32_t>(
          [](int32_t w, int32_t h, bool transparent, uint32_t fill) {
            rt::ScriptAccount::capBitmap(w, h, "new BitmapData");
            return rt::make<BitmapData>(w, h, transparent, fill);
          },
          {rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}

namespace {
// Pixels converted per upload strip (256 KiB); a row wider than that is one strip.
constexpr size_t kUploadStripPixels = size_t(1) << 16;

std::vector<uint32_t>& uploadScratch() {
  thread_local std::vector<uint32_t> up;
  return up;
}

int64_t& textureBytes() {
  static int64_t bytes = 0;
  return bytes;
}

// The bitmaps that hold a texture, linked through themselves (the GL thread's).
BitmapData*& liveTextureHead() {
  static BitmapData* head = nullptr;
  return head;
}

inline uint32_t premultiplyToRGBA(uint32_t p) {
  uint32_t a = p >> 24;
  uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if (a != 255) {
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
  }
  return r | (g << 8) | (b << 16) | (a << 24);
}

inline uint32_t rgbaToStraight(uint32_t p) {
  uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, a = p >> 24;
  if (a == 0) return 0;
  if (a != 255) {
    r = std::min(255u, (r * 255 + a / 2) / a);
    g = std::min(255u, (g * 255 + a / 2) / a);
    b = std::min(255u, (b * 255 + a / 2) / a);
  }
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Converts rows to the texture's premultiplied RGBA, gathering what the
// upload finds of them (BitmapData::TextureRows) on the way: any pixel not
// clear, and every pixel opaque.
struct RowScan {
  explicit RowScan(bool transparent) : opaque(transparent ? 0u : 0xFF000000u) {}
  void row(int32_t y, const uint32_t* from, uint32_t* to, int32_t width) {
    uint32_t any = 0, all = 0xFF000000u;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = from[x] | opaque;
      any |= p;
      all &= p;
      to[x] = premultiplyToRGBA(p);
    }
    if (any >> 24) {
      if (found.contentBottom < 0) found.contentTop = y;
      found.contentBottom = y;
    }
    if ((all >> 24) != 0xFF) {
      runTop = y + 1;
    } else if (y - runTop > found.opaqueBottom - found.opaqueTop) {
      found.opaqueTop = runTop;
      found.opaqueBottom = y;
    }
  }
  const uint32_t opaque;
  BitmapData::TextureRows found;
  int32_t runTop = 0;
};

// Images of at least so many pixels are packed before their upload when
// their CPU copy goes with it (BitmapData::texture()).
constexpr size_t kPackPixels = size_t(1) << 20;

// An image's rows as their runs of pixels that are not clear, converted for
// the texture; a run goes on over clear gaps shorter than kGap, as a run of
// its own would cost more than the gap.
struct PackedRows {
  struct Run {
    int32_t y, x, length;
    uint32_t at;  // where its pixels begin in `pixels`
  };
  static constexpr int32_t kGap = 8;
  std::vector<Run> runs;
  std::vector<uint32_t> pixels;

  // Calls f(x, length) for each run of the row.
  template <class F>
  static void eachRun(const uint32_t* row, int32_t width, F&& f) {
    int32_t x = 0;
    while (x < width) {
      while (x < width && (row[x] >> 24) == 0) ++x;
      if (x == width) break;
      const int32_t start = x;
      int32_t end = x;
      while (x < width) {
        if (row[x] >> 24) {
          end = ++x;
          continue;
        }
        int32_t gap = x;
        while (gap < width && (row[gap] >> 24) == 0) ++gap;
        x = gap;
        if (gap - end >= kGap) break;
      }
      f(start, end - start);
    }
  }

  // Packs the straight pixels of a transparent image, converting each row
  // through `scratch` (a row's width at least); false, with nothing packed
  // and `scan` untouched, when the runs would save less than a quarter.
  bool pack(const uint32_t* image, int32_t width, int32_t height, uint32_t* scratch, RowScan& scan) {
    // Counted first, so that each holds exactly what it needs.
    size_t runCount = 0, pixelCount = 0;
    const uint32_t* row = image;
    for (int32_t y = 0; y < height; ++y, row += width)
      eachRun(row, width, [&](int32_t, int32_t n) {
        ++runCount;
        pixelCount += size_t(n);
      });
    const size_t whole = size_t(width) * size_t(height) * sizeof(uint32_t);
    if (pixelCount * sizeof(uint32_t) + runCount * sizeof(Run) > whole / 4 * 3) return false;
    runs.reserve(runCount);
    pixels.reserve(pixelCount);
    row = image;
    for (int32_t y = 0; y < height; ++y, row += width) {
      scan.row(y, row, scratch, width);
      eachRun(row, width, [&](int32_t x, int32_t n) {
        runs.push_back({y, x, n, uint32_t(pixels.size())});
        pixels.insert(pixels.end(), scratch + x, scratch + x + n);
      });
    }
    return true;
  }
};

}  // namespace

BitmapData::BitmapData(int32_t w, int32_t h, bool transparent, uint32_t fillColor)
    : width_(std::clamp(w, 0, kMaxSide)), height_(std::clamp(h, 0, kMaxSide)), transparent_(transparent) {
  pixels_.assign(size_t(width_) * size_t(height_), fix(fillColor));
  // Made while a script's code runs: the script's, and counted as its memory.
  rt::ScriptAccount::made(*this, heldBytes());
}

BitmapData::~BitmapData() { releaseGpu(); }

rt::Ref<BitmapData> BitmapData::fromImage(const keel::Image* image, bool transparent) {
  return ofImage(image, transparent, nullptr);
}

rt::Ref<BitmapData> BitmapData::fromImage(rt::Ref<keel::Image>&& image, bool transparent) {
  rt::Ref<keel::Image> held = std::move(image);
  return ofImage(held.get(), transparent, held && held->refCount() == 1 ? &held->pixels : nullptr);
}

rt::Ref<BitmapData> BitmapData::ofImage(const keel::Image* image, bool transparent, std::vector<uint32_t>* movable) {
  if (!image || image->width <= 0 || image->height <= 0) return nullptr;
  // A decoded image is an asset's, whoever asked for it: no script's
  // account, but its mod's budget, where the image counted.
  rt::ScriptAccount::Scope asset(nullptr);
  const bool fits = image->width <= kMaxSide && image->height <= kMaxSide &&
                    image->pixels.size() == size_t(image->width) * size_t(image->height);
  // The pixels are written once, copied or moved from the image: no fill before them.
  auto b = rt::make<BitmapData>(fits ? 0 : image->width, fits ? 0 : image->height, transparent, 0);
  if (fits) {
    b->width_ = image->width;
    b->height_ = image->height;
    if (movable)
      b->pixels_ = std::move(*movable);
    else
      b->pixels_ = image->pixels;
  }
  if (!transparent)
    for (auto& p : b->pixels_) p |= 0xFF000000u;
  if (image->budget) image->budget->keep(*b, b->heldBytes());
  return b;
}

rt::Ref<BitmapData> BitmapData::fromBytes(const rt::Bytes* bytes) {
  return fromImage(keel::Image::fromBytes(bytes));
}

rt::Ref<BitmapData> BitmapData::fromFile(const std::string& path) {
  return fromImage(keel::Image::fromFile(path));
}

std::vector<uint32_t>& BitmapData::pixels() {
  syncCpu();
  return pixels_;
}

rt::Ref<keel::Image> BitmapData::get_image() {
  syncCpu();
  auto img = rt::make<keel::Image>();
  img->width = width_;
  img->height = height_;
  img->pixels = pixels_;
  return img;
}

rt::Ref<BitmapData> BitmapData::clone() {
  syncCpu();
  auto b = rt::make<BitmapData>(width_, height_, transparent_, 0);
  b->pixels_ = pixels_;
  b->disposed_ = disposed_;
  return b;
}

void BitmapData::dispose() {
  releaseGpu();
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  disposed_ = true;
  cpuReleased_ = false;
  releaseOnUpload_ = false;
}

bool BitmapData::clip(const Rectangle* r, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const {
  if (!r) {
    x0 = y0 = 0;
    x1 = width_;
    y1 = height_;
  } else {
    x0 = int32_t(std::max(0.0, std::floor(r->x)));
    y0 = int32_t(std::max(0.0, std::floor(r->y)));
    x1 = int32_t(std::min<double>(width_, std::floor(r->x + r->width)));
    y1 = int32_t(std::min<double>(height_, std::floor(r->y + r->height)));
  }
  return x1 > x0 && y1 > y0;
}

void BitmapData::fillRect(const Rectangle* rect, uint32_t color) {
  syncCpu();
  int32_t x0, y0, x1, y1;
  if (!clip(rect, x0, y0, x1, y1)) return;
  uint32_t c = fix(color);
  for (int32_t y = y0; y < y1; ++y)
    CpuRaster::fill(pixels_.data() + size_t(y) * size_t(width_) + size_t(x0), size_t(x1 - x0), c);
  cpuNewer_ = true;
}

void BitmapData::copyPixels(BitmapData* src, const Rectangle* sr, const Point* dp, BitmapData* alphaBmp,
                            const Point* alphaPoint, bool mergeAlpha) {
  if (!src || src->disposed_) return;
  syncCpu();
  if (src != this) src->syncCpu();
  if (alphaBmp) alphaBmp->syncCpu();
  double sx = sr ? sr->x : 0, sy = sr ? sr->y : 0;
  double sw = sr ? sr->width : src->width_, sh = sr ? sr->height : src->height_;
  // Far outside any bitmap, a place or size is as good as the farthest one
  // the sums below hold (a script's rectangle of the lowest int, or NaN).
  auto whole = [](double v) { return v == v ? int32_t(std::floor(std::clamp(v, -268435456.0, 268435456.0))) : 0; };
  int32_t dx = whole(dp ? dp->x : 0), dy = whole(dp ? dp->y : 0);
  int32_t ix = whole(sx), iy = whole(sy), iw = whole(sw), ih = whole(sh);
  // Clip against the source, then the destination.
  if (ix < 0) { dx -= ix; iw += ix; ix = 0; }
  if (iy < 0) { dy -= iy; ih += iy; iy = 0; }
  iw = std::min(iw, src->width_ - ix);
  ih = std::min(ih, src->height_ - iy);
  if (dx < 0) { ix -= dx; iw += dx; dx = 0; }
  if (dy < 0) { iy -= dy; ih += dy; dy = 0; }
  iw = std::min(iw, width_ - dx);
  ih = std::min(ih, height_ - dy);
  if (iw <= 0 || ih <= 0) return;
  std::vector<uint32_t> copy;
  const std::vector<uint32_t>* from = &src->pixels_;
  if (src == this) {
    copy = pixels_;
    from = &copy;
  }
  int32_t ax = alphaPoint ? whole(alphaPoint->x) : 0, ay = alphaPoint ? whole(alphaPoint->y) : 0;
  const uint32_t forceAlpha = src->transparent_ ? 0 : 0xFF000000u, keepOpaque = transparent_ ? 0 : 0xFF000000u;
  for (int32_t y = 0; y < ih; ++y) {
    const uint32_t* s = from->data() + size_t(iy + y) * size_t(src->width_) + size_t(ix);
    uint32_t* d = pixels_.data() + size_t(dy + y) * size_t(width_) + size_t(dx);
    if (!alphaBmp) {  // the common copy, without the mask
      if (!mergeAlpha || forceAlpha) CpuRaster::copy(d, s, size_t(iw), forceAlpha | keepOpaque);
      else CpuRaster::overRun(d, s, size_t(iw), 0, keepOpaque);
      continue;
    }
    for (int32_t x = 0; x < iw; ++x) {
      uint32_t p = src->transparent_ ? s[x] : (s[x] | 0xFF000000u);
      if (alphaBmp) {
        int32_t px = ax + x, py = ay + y;
        uint32_t am = px >= 0 && py >= 0 && px < alphaBmp->width_ && py < alphaBmp->height_
                          ? alphaBmp->pixels_[size_t(py) * size_t(alphaBmp->width_) + size_t(px)] >> 24 : 0;
        p = (((p >> 24) * am / 255) << 24) | (p & 0xFFFFFF);
      }
      d[x] = fix(mergeAlpha ? CpuRaster::over(p, d[x]) : p);
    }
  }
  cpuNewer_ = true;
}

void BitmapData::draw(rt::Ref<rt::Object> source, const Matrix* matrix, const ColorTransform* ct,
                      std::optional<BlendMode> blend, const Rectangle* clipRect, bool smoothing) {
  if (!source || disposed_) return;
  if (auto* obj = source->as<DisplayObject>()) {
    // Display objects are drawn by the GPU into this bitmap's texture, or
    // without a GL context by the same renderer on the CPU into its pixels.
    Context3D* ctx = Context3D::current();
    syncCpu();
    OpenGLRenderer r{rt::Ref<Context3D>(ctx)};
    r.__setRenderTarget(rt::Ref<BitmapData>(this));
    RenderState st;
    if (matrix) st.world = *matrix;
    if (ct) {
      st.color = *ct;
      st.alpha = ct->alphaMultiplier;
      st.color.alphaMultiplier = 1;
      st.hasColor = st.color.hasRgbChange();
    }
    st.blend = int8_t(blend.value_or(BlendMode::NORMAL));
    st.smoothing = smoothing;
    // Only the object's content and children: its own placement is replaced by the matrix.
    r.setClip(clipRect);
    r.renderDisplayList(*obj, st, false, 0, false);
    if (ctx) {
      gpuNewer_ = true;
      cpuNewer_ = false;
    }
    return;
  }
  auto* src = source->as<BitmapData>();
  if (!src || src->disposed_ || src->width_ == 0 || src->height_ == 0) return;
  syncCpu();
  src->syncCpu();
  std::vector<uint32_t> copy;
  const uint32_t* from = src->pixels_.data();
  if (src == this) {
    copy = pixels_;
    from = copy.data();
  }
  CpuRaster::Target t;
  t.pixels = pixels_.data();
  t.width = width_;
  t.height = height_;
  t.opaque = !transparent_;
  t.x1 = width_;
  t.y1 = height_;
  if (clipRect)
    t.clipTo(int32_t(std::max(-1e9, std::floor(clipRect->x))), int32_t(std::max(-1e9, std::floor(clipRect->y))),
             int32_t(std::min(1e9, std::ceil(clipRect->x + clipRect->width))),
             int32_t(std::min(1e9, std::ceil(clipRect->y + clipRect->height))));
  CpuRaster::Paint p;
  if (ct) {
    p.transform = ct;
    p.alpha = ct->alphaMultiplier;
  }
  p.blend = blend.value_or(BlendMode::NORMAL);
  p.smooth = smoothing;
  CpuRaster::image(t, p, from, src->width_, src->height_, !src->transparent_, matrix ? *matrix : Matrix());
  cpuNewer_ = true;
}

void BitmapData::colorTransform(const Rectangle* rect, const ColorTransform* ct) {
  if (!ct) return;
  syncCpu();
  int32_t x0, y0, x1, y1;
  if (!clip(rect, x0, y0, x1, y1)) return;
  // The transform takes each channel on its own: a table of what it makes of
  // each byte value, read from the transform itself, serves every pixel.
  uint8_t to[4][256];
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t c = ct->apply(v * 0x01010101u);
    for (int k = 0; k < 4; ++k) to[k][v] = uint8_t(c >> (8 * k));
  }
  for (int32_t y = y0; y < y1; ++y) {
    uint32_t* row = pixels_.data() + size_t(y) * size_t(width_);
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t p = row[x];
      row[x] = fix(uint32_t(to[3][p >> 24]) << 24 | uint32_t(to[2][(p >> 16) & 0xFF]) << 16 |
                   uint32_t(to[1][(p >> 8) & 0xFF]) << 8 | to[0][p & 0xFF]);
    }
  }
  cpuNewer_ = true;
}

uint32_t BitmapData::getPixel(int32_t x, int32_t y) { return getPixel32(x, y) & 0xFFFFFF; }

uint32_t BitmapData::getPixel32(int32_t x, int32_t y) {
  syncCpu();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void BitmapData::setPixel(int32_t x, int32_t y, uint32_t color) {
  syncCpu();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
  p = (p & 0xFF000000u) | (color & 0xFFFFFF);
  cpuNewer_ = true;
}

void BitmapData::setPixel32(int32_t x, int32_t y, uint32_t color) {
  syncCpu();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = fix(color);
  cpuNewer_ = true;
}

rt::Ref<IntVector> BitmapData::getVector(const Rectangle* rect) {
  syncCpu();
  auto v = rt::make<IntVector>();
  int32_t x0, y0, x1, y1;
  if (!clip(rect, x0, y0, x1, y1)) return v;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) v->data.push_back(int32_t(pixels_[size_t(y) * size_t(width_) + size_t(x)]));
  return v;
}

void BitmapData::setVector(const Rectangle* rect, const IntVector* in) {
  if (!in) return;
  syncCpu();
  int32_t x0, y0, x1, y1;
  if (!clip(rect, x0, y0, x1, y1)) return;
  size_t k = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1 && k < in->data.size(); ++x, ++k)
      pixels_[size_t(y) * size_t(width_) + size_t(x)] = fix(uint32_t(in->data[k]));
  cpuNewer_ = true;
}

rt::Ref<rt::Bytes> BitmapData::getPixels(const Rectangle* rect) {
  auto v = getVector(rect);
  auto b = rt::make<rt::Bytes>();
  b->data.reserve(v->data.size() * 4);
  for (int32_t p : v->data) {  // ARGB, big-endian per pixel
    uint32_t u = uint32_t(p);
    b->data.insert(b->data.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
  }
  return b;
}

void BitmapData::scroll(int32_t dx, int32_t dy) {
  syncCpu();
  if (dx == 0 && dy == 0) return;
  std::vector<uint32_t> copy = pixels_;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      int32_t sx = x - dx, sy = y - dy;
      if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_)
        pixels_[size_t(y) * size_t(width_) + size_t(x)] = copy[size_t(sy) * size_t(width_) + size_t(sx)];
    }
  cpuNewer_ = true;
}

void BitmapData::applyFilter(BitmapData* source, const Rectangle* sourceRect, const Point* destPoint, BitmapFilter* filter) {
  if (!source) return;
  Context3D* ctx = Context3D::current();
  if (!filter || !ctx) {
    copyPixels(source, sourceRect, destPoint);
    return;
  }
  Rectangle sr = sourceRect ? *sourceRect : Rectangle(0, 0, source->width_, source->height_);
  auto part = rt::make<BitmapData>(int32_t(sr.width), int32_t(sr.height), true, 0);
  Point zero;
  part->copyPixels(source, &sr, &zero);
  OpenGLRenderer r{rt::Ref<Context3D>(ctx)};
  auto out = r.applyFilters(part.get(), {rt::Ref<BitmapFilter>(filter)}, part->width_, part->height_);
  copyPixels(out.get(), nullptr, destPoint);
}

// --- GPU side ---------------------------------------------------------------

void BitmapData::releaseGpu() {
  if ((texture_ || fbo_) && Context3D::current() && contextGeneration_ == Context3D::generation()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
  }
  texture_ = fbo_ = 0;
  texLinear_ = texRepeat_ = texMip_ = -1;
  cpuNewer_ = true;
  gpuNewer_ = false;
  fromCpu_ = false;
  setTextureBytes(0);
}

void BitmapData::setTextureBytes(int64_t bytes) {
  textureBytes() += bytes - textureBytes_;
  if (textureBytes_ == 0 && bytes > 0) {
    livePrev_ = nullptr;
    liveNext_ = liveTextureHead();
    if (liveNext_) liveNext_->livePrev_ = this;
    liveTextureHead() = this;
  } else if (textureBytes_ > 0 && bytes == 0) {
    (livePrev_ ? livePrev_->liveNext_ : liveTextureHead()) = liveNext_;
    if (liveNext_) liveNext_->livePrev_ = livePrev_;
    liveNext_ = livePrev_ = nullptr;
  }
  textureBytes_ = bytes;
}

int64_t BitmapData::liveTextureBytes() { return textureBytes(); }

std::vector<BitmapData::LiveTexture> BitmapData::liveTextures() {
  std::vector<LiveTexture> all;
  for (const BitmapData* b = liveTextureHead(); b; b = b->liveNext_)
    all.push_back({b->width_, b->height_, b->textureBytes_, !b->cpuReleased_ && !b->pixels_.empty()});
  return all;
}

bool BitmapData::holdsTexture() const {
  return texture_ != 0 && Context3D::current() && contextGeneration_ == Context3D::generation();
}

uint32_t BitmapData::texture() {
  Context3D* ctx = Context3D::current();
  if (!ctx || disposed_ || width_ == 0 || height_ == 0) return 0;
  if (contextGeneration_ != Context3D::generation()) {
    // Names of an earlier context are gone with it.
    setTextureBytes(0);
    fromCpu_ = false;
    texture_ = fbo_ = 0;
    texLinear_ = texRepeat_ = texMip_ = -1;
    contextGeneration_ = Context3D::generation();
    cpuNewer_ = true;
    gpuNewer_ = false;
  }
  // A new texture's storage is made below, once the upload knows whether
  // the CPU copy can go first.
  const bool fresh = !texture_;
  if (fresh) {
    glGenTextures(1, &texture_);
    setTextureBytes(int64_t(width_) * int64_t(height_) * 4);
    setTextureFilter(false, false);
    cpuNewer_ = true;
  }
  // Converted a strip of rows at a time, so the scratch stays small; pixels
  // lost with an earlier context while released upload nothing.
  const bool update = cpuNewer_ && locks_ == 0;
  if (fresh || update) {
    const bool upload = update && !cpuReleased_ && pixels_.size() == size_t(width_) * size_t(height_);
    std::vector<uint32_t>& up = uploadScratch();
    const int32_t rows = std::max<int32_t>(1, int32_t(kUploadStripPixels / size_t(width_)));
    RowScan scan(transparent_);
    // The texture's storage is filled when it is made (software GL fills all
    // of it at once), so an image let go on upload would for a moment be held
    // twice, once as CPU pixels and once as texture. A large one is packed
    // first into its runs of pixels that are not clear and its CPU copy let go
    // before the storage is made: only those runs stand beside the texture.
    PackedRows packed;
    bool pack = false;
    if (upload) {
      // Reserved at the strip's size first: growing by resize would let the
      // vector's doubling take it to twice that.
      const size_t need = size_t(rows) * size_t(width_);
      if (up.capacity() < need) up.reserve(std::max(need, kUploadStripPixels));
      up.resize(need);
      pack = fresh && releaseOnUpload_ && transparent_ && pixels_.size() >= kPackPixels &&
             packed.pack(pixels_.data(), width_, height_, up.data(), scan);
      if (pack) {
        pixels_.clear();
        pixels_.shrink_to_fit();
      }
    }
    if (fresh || upload) glBindTexture(GL_TEXTURE_2D, texture_);
    if (fresh) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (upload) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      size_t run = 0;
      for (int32_t y0 = 0; y0 < height_; y0 += rows) {
        const int32_t n = std::min(rows, height_ - y0);
        if (pack) {
          // Clear between the runs, as every pixel left out is.
          std::fill_n(up.data(), size_t(n) * size_t(width_), 0u);
          for (; run < packed.runs.size() && packed.runs[run].y < y0 + n; ++run) {
            const PackedRows::Run& r = packed.runs[run];
            std::copy_n(packed.pixels.data() + r.at, r.length,
                        up.data() + size_t(r.y - y0) * size_t(width_) + size_t(r.x));
          }
        } else {
          const uint32_t* from = pixels_.data() + size_t(y0) * size_t(width_);
          for (int32_t y = y0; y < y0 + n; ++y, from += width_)
            scan.row(y, from, up.data() + size_t(y - y0) * size_t(width_), width_);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width_, n, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
      }
      rows_ = scan.found;
    }
    if (update) {
      fromCpu_ = upload;
      cpuNewer_ = false;
      mipmapsBuilt_ = false;
    }
  }
  if (releaseOnUpload_ && !cpuNewer_) dropCpuPixels();
  return texture_;
}

void BitmapData::setTextureFilter(bool linear, bool repeat, bool mipmap) {
  if (!texture_) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (mipmap && !mipmapsBuilt_) {
    glGenerateMipmap(GL_TEXTURE_2D);
    mipmapsBuilt_ = true;
    // The smaller levels add a third.
    setTextureBytes(int64_t(width_) * int64_t(height_) * 4 * 4 / 3);
  }
  if (texLinear_ != int8_t(linear) || texMip_ != int8_t(mipmap)) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmap ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : (linear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    texLinear_ = int8_t(linear);
    texMip_ = int8_t(mipmap);
  }
  if (texRepeat_ != int8_t(repeat)) {
    GLint w = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    texRepeat_ = int8_t(repeat);
  }
}

bool BitmapData::bindAsTarget() {
  if (!texture()) return false;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &fbo_);
      fbo_ = 0;
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

size_t BitmapData::uploadScratchBytes() { return uploadScratch().capacity() * sizeof(uint32_t); }

void BitmapData::releaseCpuPixels() {
  if (cpuReleased_ || disposed_ || locks_ > 0 || width_ == 0 || height_ == 0 || !Context3D::current()) return;
  // Not uploaded yet: the texture is made when something first draws the
  // image, and the CPU copy goes then (texture()).
  releaseOnUpload_ = true;
  if (holdsTexture() && !cpuNewer_) dropCpuPixels();
}

void BitmapData::dropCpuPixels() {
  // Only unlocked, with every CPU change uploaded; a GPU change is already there.
  if (locks_ > 0) return;
  releaseOnUpload_ = false;
  pixels_.clear();
  pixels_.shrink_to_fit();
  cpuReleased_ = true;
  gpuNewer_ = false;
}

void BitmapData::syncCpu() {
  // A CPU access keeps the CPU copy, as the read back after a release does.
  releaseOnUpload_ = false;
  if (cpuReleased_) {
    // Held on the GPU only: the pixels come back from the texture (or read
    // as transparent when they went with an earlier context).
    cpuReleased_ = false;
    gpuNewer_ = false;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    const bool live = texture_ && Context3D::current() && contextGeneration_ == Context3D::generation();
    cpuNewer_ = !live;
    if (live) readBack();
    return;
  }
  if (!gpuNewer_) return;
  gpuNewer_ = false;
  Context3D* ctx = Context3D::current();
  if (!ctx || !fbo_ || contextGeneration_ != Context3D::generation()) return;
  readBack();
}

void BitmapData::readBack() {
  GLint prev = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  if (!bindAsTarget()) {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    return;
  }
  std::vector<uint32_t> rgba(pixels_.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = fix(rgbaToStraight(rgba[i]));
  cpuNewer_ = false;  // the texture already holds these pixels
}

}  // namespace prism
