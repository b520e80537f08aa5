// CpuRaster: drawing into 32-bit ARGB pixels (straight alpha, rows top-down)
// on the CPU, the way the GL renderer draws into a framebuffer.
//
// Everything is triangles in target pixels: a pixel is drawn when its centre
// is inside (left and top edges in, right and bottom edges out, so two
// triangles that share an edge cover each pixel once, as GL does). Each
// covered pixel takes its colour from a paint: one colour, a bitmap seen
// through an affine map from target pixels to bitmap pixels (nearest or
// bilinear, clamped or repeated), or a linear or radial gradient ramp. The
// colour transform, the alpha and the blend mode then apply as in the GL fill
// program. `BitmapData.draw`, `copyPixels` with merged alpha and the blit
// renderer's display-list drawing all go through here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "prism/display/BlendMode.h"
#include "prism/display/Graphics.h"
#include "prism/geom/ColorTransform.h"
#include "prism/geom/Matrix.h"

namespace prism {

class PX_PRISM_API CpuRaster {
 public:
  struct Target {
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    bool opaque = false;  // every pixel keeps alpha 255
    // Drawing stays within x0 <= x < x1, y0 <= y < y1.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void clipTo(int32_t l, int32_t t, int32_t r, int32_t b);
  };

  struct Paint {
    enum Kind : uint8_t { Solid, Bitmap, Linear, Radial } kind = Solid;
    uint32_t color = 0xFF000000u;  // Solid: straight ARGB
    // Bitmap and gradient ramp (256 × 1 for gradients).
    const uint32_t* source = nullptr;
    int32_t sourceWidth = 0, sourceHeight = 0;
    bool sourceOpaque = false;
    // Target pixels to bitmap pixels, or to gradient space.
    Matrix toSource;
    bool repeat = false, smooth = false;
    SpreadMethod spread = SpreadMethod::PAD;
    double alpha = 1;
    const ColorTransform* transform = nullptr;  // its alpha multiplier is left out (it is in `alpha`)
    BlendMode blend = BlendMode::NORMAL;
  };

  // One triangle in target pixels.
  static void triangle(const Target& t, const Paint& p, double ax, double ay, double bx, double by, double cx, double cy);
  // Triangles (x, y per corner) mapped through `world`; `count` corners.
  static void triangles(const Target& t, const Paint& p, const float* xy, uint32_t count, const Matrix& world);
  // Textured triangles: x, y, u, v at the start of each corner's `stride`
  // floats (u, v in 0 .. 1 of the paint's bitmap), mapped through `world`;
  // each triangle takes its own map. With `quads`, four corners make a quad
  // (corners 0 1 2 and 1 3 2) and `count` counts corners in fours.
  static void bitmapTriangles(const Target& t, Paint p, const float* corners, uint32_t count, const Matrix& world,
                              size_t stride = 4, bool quads = false);
  // A whole bitmap drawn through a matrix (its top-left corner at the matrix's origin).
  static void image(const Target& t, Paint p, const uint32_t* pixels, int32_t width, int32_t height, bool opaque,
                    const Matrix& matrix);
  // The paint of a Graphics fill style for a local-to-target matrix (false when it cannot be drawn).
  static bool paintFor(const Graphics::FillStyle& fs, const Matrix& world, Paint& out);

  // Source-over of straight-alpha colours.
  static uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = dst >> 24;
    if (da == 0) return src;
    if (da == 255) {  // an opaque destination stays opaque: a plain mix
      const uint32_t ia = 255 - sa;
      auto mix = [&](int sh) { return (((src >> sh) & 0xFF) * sa + ((dst >> sh) & 0xFF) * ia + 127) / 255 << sh; };
      return 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
    const uint32_t ws = sa * 255, wd = da * (255 - sa), den = ws + wd;
    auto ch = [&](int sh) {
      const uint32_t s = (src >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
      return std::min(255u, (s * ws + d * wd + den / 2) / den) << sh;
    };
    return (((den + 127) / 255) << 24) | ch(16) | ch(8) | ch(0);
  }

  // Row helpers over n pixels: `fill` sets them to c; `copy` sets d[i] to
  // s[i] | orMask; `overRun` lays straight pixels source-over: clear ones
  // leave d alone, opaque ones replace it, the rest become
  // over(s[i], d[i] | under) | keep.
  static void fill(uint32_t* d, size_t n, uint32_t c);
  static void copy(uint32_t* d, const uint32_t* s, size_t n, uint32_t orMask);
  static void overRun(uint32_t* d, const uint32_t* s, size_t n, uint32_t under, uint32_t keep);

  // The source pixel laid into the destination in a mode.
  static uint32_t blend(BlendMode m, uint32_t src, uint32_t dst, bool opaqueTarget);
};

}  // namespace prism
