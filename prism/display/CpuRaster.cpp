#include "prism/display/CpuRaster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "prism/display/BitmapData.h"

namespace prism {

namespace {

inline uint32_t byteOf(double v) { return uint32_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0)); }

inline int32_t wrapIndex(int32_t i, int32_t n) {
  i %= n;
  return i < 0 ? i + n : i;
}

// Premultiplied channels of a straight pixel, 0 .. 255 each.
struct Premul {
  uint32_t a, r, g, b;
};
inline Premul premul(uint32_t p) {
  uint32_t a = p >> 24;
  return {a, ((p >> 16) & 0xFF) * a, ((p >> 8) & 0xFF) * a, (p & 0xFF) * a};  // colour scaled by 255
}

// Opaque texels c0 c1 (above) and c2 c3 (below) mixed at (wx, wy) / 256
// between them: each channel Σ c·w over the weights (256 − wx)(256 − wy),
// wx(256 − wy), (256 − wx)wy, wx·wy (sum 65536), rounded.
[[gnu::always_inline]] inline uint32_t mixOpaque(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t wx,
                                                 uint32_t wy) {
#if defined(__SSE2__)
  // The same sum taken across, then down: c0(256 − wx) + c1·wx stays within
  // 16 bits, and whole integers make the two orders equal.
  const __m128i z = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(c0)), _mm_cvtsi32_si128(int(c1))), z);
  const __m128i bot = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(c2)), _mm_cvtsi32_si128(int(c3))), z);
  const short ix = short(256 - wx), x = short(wx), iy = short(256 - wy), y = short(wy);
  const __m128i wh = _mm_set_epi16(x, x, x, x, ix, ix, ix, ix);
  const __m128i t = _mm_mullo_epi16(top, wh), b = _mm_mullo_epi16(bot, wh);
  const __m128i h = _mm_unpacklo_epi64(_mm_add_epi16(t, _mm_srli_si128(t, 8)), _mm_add_epi16(b, _mm_srli_si128(b, 8)));
  const __m128i wv = _mm_set_epi16(y, y, y, y, iy, iy, iy, iy);
  const __m128i lo = _mm_mullo_epi16(h, wv), hi = _mm_mulhi_epu16(h, wv);
  __m128i v = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
  v = _mm_srli_epi32(_mm_add_epi32(v, _mm_set1_epi32(32768)), 16);
  v = _mm_packs_epi32(v, v);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) | 0xFF000000u;
#else
  const uint32_t c[4] = {c0, c1, c2, c3};
  const uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
  auto mix = [&](int sh) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v += ((c[k] >> sh) & 0xFF) * w[k];
    return ((v + 32768) >> 16) << sh;
  };
  return 0xFF000000u | mix(16) | mix(8) | mix(0);
#endif
}

// The same for texels not all opaque, weighted by coverage as a GL texture
// of premultiplied colour is.
[[gnu::noinline]] uint32_t mixCovered(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t wx, uint32_t wy) {
  const uint32_t c[4] = {c0, c1, c2, c3};
  const uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};  // sum 65536
  uint32_t a = 0, r = 0, g = 0, b = 0;
  for (int k = 0; k < 4; ++k) {
    const uint32_t ak = (c[k] >> 24) * w[k];  // alpha × weight, up to 255 × 65536
    a += ak;
    const uint32_t aw = ak >> 8;  // premultiplying weight, up to 65280
    r += ((c[k] >> 16) & 0xFF) * aw;
    g += ((c[k] >> 8) & 0xFF) * aw;
    b += (c[k] & 0xFF) * aw;
  }
  const uint32_t alpha = (a + 32768) >> 16;
  if (alpha == 0) return 0;
  // r, g, b are colour × alpha × 256: divided by alpha × 256 (a >> 8). The
  // weights share out at most 65280, so the sums and their rounding stay
  // within 32 bits.
  const uint32_t den = a >> 8;
  auto ch = [den](uint32_t v) { return std::min(255u, (v + den / 2) / den); };
  return (alpha << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

// Linear filtering of four texels (c0 c1 above c2 c3) at (wx, wy) / 256
// between them.
[[gnu::always_inline]] inline uint32_t mix4(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t wx,
                                            uint32_t wy) {
  if ((c0 | c1 | c2 | c3) == 0) return 0;
  if ((c0 & c1 & c2 & c3) >> 24 == 255) return mixOpaque(c0, c1, c2, c3, wx, wy);
  return mixCovered(c0, c1, c2, c3, wx, wy);
}

// What a paint reads at source coordinates (u, v), straight ARGB.
struct Sampler {
  const CpuRaster::Paint& p;
  uint32_t texel(int32_t x, int32_t y) const {
    if (p.repeat) {
      x = wrapIndex(x, p.sourceWidth);
      y = wrapIndex(y, p.sourceHeight);
    } else {
      x = std::clamp(x, 0, p.sourceWidth - 1);
      y = std::clamp(y, 0, p.sourceHeight - 1);
    }
    return inside(x, y);
  }
  // A texel known to be in the bitmap.
  uint32_t inside(int32_t x, int32_t y) const {
    const uint32_t c = p.source[size_t(y) * size_t(p.sourceWidth) + size_t(x)];
    return p.sourceOpaque ? c | 0xFF000000u : c;
  }
  // A coordinate as a texel index; far-off or not-a-number coordinates land
  // beyond the edge (clamped or wrapped like any other).
  static int32_t index(double c) { return c > -1e9 && c < 1e9 ? int32_t(std::floor(c)) : c < 0 ? -1 : 1 << 30; }
  uint32_t nearest(double u, double v) const { return texel(index(u), index(v)); }
  // Linear filtering between texel centres; u and v are texel coordinates
  // less half a texel, in 1/256ths.
  uint32_t bilinearFixed(int64_t u8, int64_t v8) const {
    const int32_t ix = int32_t(u8 >> 8), iy = int32_t(v8 >> 8);
    const uint32_t wx = uint32_t(u8 & 255), wy = uint32_t(v8 & 255);
    if (ix >= 0 && iy >= 0 && ix + 1 < p.sourceWidth && iy + 1 < p.sourceHeight) {
      const uint32_t* row = p.source + size_t(iy) * size_t(p.sourceWidth) + size_t(ix);
      const uint32_t force = p.sourceOpaque ? 0xFF000000u : 0;
      return mix4(row[0] | force, row[1] | force, row[p.sourceWidth] | force, row[p.sourceWidth + 1] | force, wx, wy);
    }
    return mix4(texel(ix, iy), texel(ix + 1, iy), texel(ix, iy + 1), texel(ix + 1, iy + 1), wx, wy);
  }
  uint32_t bilinear(double u, double v) const {
    return bilinearFixed(int64_t(index((u - 0.5) * 256.0)), int64_t(index((v - 0.5) * 256.0)));
  }
  uint32_t bitmap(double u, double v) const { return p.smooth ? bilinear(u, v) : nearest(u, v); }
  // The ramp at a gradient position, interpolated between its 256 entries.
  uint32_t gradient(double gx, double gy) const {
    double t = p.kind == CpuRaster::Paint::Linear ? (gx + 819.2) / 1638.4 : std::sqrt(gx * gx + gy * gy) / 819.2;
    if (p.spread == SpreadMethod::REPEAT) t -= std::floor(t);
    else if (p.spread == SpreadMethod::REFLECT) t = 1.0 - std::abs(std::fmod(std::fmod(t, 2.0) + 2.0, 2.0) - 1.0);
    const double at = std::clamp(t, 0.0, 1.0) * (p.sourceWidth - 1);
    return bilinear(at + 0.5, 0.5);
  }
};

inline bool leavesZeroAlone(BlendMode m) { return m != BlendMode::ALPHA; }

// The colour transform and alpha of a paint on one straight pixel.
inline uint32_t finish(const CpuRaster::Paint& p, uint32_t s) {
  double a = (s >> 24) / 255.0, r = ((s >> 16) & 0xFF) / 255.0, g = ((s >> 8) & 0xFF) / 255.0, b = (s & 0xFF) / 255.0;
  if (const ColorTransform* ct = p.transform) {
    r = std::clamp(r * ct->redMultiplier + ct->redOffset / 255.0, 0.0, 1.0);
    g = std::clamp(g * ct->greenMultiplier + ct->greenOffset / 255.0, 0.0, 1.0);
    b = std::clamp(b * ct->blueMultiplier + ct->blueOffset / 255.0, 0.0, 1.0);
    a = std::clamp(a + ct->alphaOffset / 255.0, 0.0, 1.0);
  }
  a *= p.alpha;
  return (byteOf(a) << 24) | (byteOf(r) << 16) | (byteOf(g) << 8) | byteOf(b);
}

// Source pixels are fetched into a short run on the stack, then laid into
// the row together.
constexpr int32_t kRun = 64;

// Lays source pixels into target row y from xs up to xe; `fetch(out, n)`
// gives the straight source colours of the next n pixels.
template <class Fetch>
void span(const CpuRaster::Target& t, const CpuRaster::Paint& p, int32_t y, int32_t xs, int32_t xe, Fetch&& fetch) {
  uint32_t* row = t.pixels + size_t(y) * size_t(t.width);
  const bool plain = !p.transform && p.alpha >= 1.0;
  const bool normal = p.blend == BlendMode::NORMAL || p.blend == BlendMode::LAYER || p.blend == BlendMode::SHADER;
  const bool skipClear = leavesZeroAlone(p.blend);
  uint32_t run[kRun];
  for (int32_t x = xs; x < xe; x += kRun) {
    const int32_t n = std::min(kRun, xe - x);
    fetch(run, n);
    if (plain && normal) {
      const uint32_t solid = t.opaque ? 0xFF000000u : 0;
      CpuRaster::overRun(row + x, run, size_t(n), solid, solid);
      continue;
    }
    for (int32_t i = 0; i < n; ++i) {
      uint32_t s = run[i];
      if (!plain) s = finish(p, s);
      if (skipClear && (s >> 24) == 0) continue;
      uint32_t& d = row[x + i];
      if (normal) d = (s >> 24) == 255 ? s : CpuRaster::over(s, t.opaque ? d | 0xFF000000u : d);
      else d = CpuRaster::blend(p.blend, s, d, t.opaque);
      if (t.opaque) d |= 0xFF000000u;
    }
  }
}

// Narrows the steps [k0, k1) to those k at which the coordinate c + k·dc
// lies within lo .. hi (hi left out). The coordinate moves one way along a
// span, so those steps are one stretch.
void within(int64_t c, int64_t dc, int64_t lo, int64_t hi, int32_t& k0, int32_t& k1) {
  int64_t first = 0, last = 0;
  if (dc == 0) {
    first = 0;
    last = c >= lo && c < hi ? k1 : 0;
  } else if (dc > 0) {
    first = c >= lo ? 0 : (lo - c + dc - 1) / dc;
    last = c >= hi ? 0 : (hi - c + dc - 1) / dc;
  } else {
    first = c < hi ? 0 : (c - hi) / -dc + 1;
    last = c < lo ? 0 : (c - lo) / -dc + 1;
  }
  const int64_t a = std::clamp<int64_t>(first, k0, k1);
  k1 = int32_t(std::clamp<int64_t>(last, a, k1));
  k0 = int32_t(a);
}

void shadeSpan(const CpuRaster::Target& t, const CpuRaster::Paint& p, int32_t y, int32_t xs, int32_t xe) {
  if (xe <= xs) return;
  const Sampler sm{p};
  if (p.kind == CpuRaster::Paint::Solid) {
    const uint32_t c = p.transform || p.alpha < 1.0 ? finish(p, p.color) : p.color;
    if ((c >> 24) == 255 && (p.blend == BlendMode::NORMAL || p.blend == BlendMode::LAYER)) {
      CpuRaster::fill(t.pixels + size_t(y) * size_t(t.width) + xs, size_t(xe - xs), c);
      return;
    }
    CpuRaster::Paint q = p;
    q.transform = nullptr;
    q.alpha = 1;
    span(t, q, y, xs, xe, [c](uint32_t* out, int32_t n) { std::fill(out, out + n, c); });
    return;
  }
  const Matrix& m = p.toSource;
  const double cx = xs + 0.5, cy = y + 0.5;
  double u = m.mapX(cx, cy), v = m.mapY(cx, cy);
  const double du = m.a, dv = m.b;
  const double n = xe - xs;
  auto fits = [](double c) { return std::abs(c) < 1e9; };  // stays within fixed point along the row
  if (p.kind == CpuRaster::Paint::Bitmap && !p.repeat && fits(u) && fits(v) && fits(u + du * n) && fits(v + dv * n)) {
    // Fixed point along the row: 1/65536ths of a texel.
    int64_t fu = int64_t(std::floor(u * 65536.0)), fv = int64_t(std::floor(v * 65536.0));
    const int64_t fdu = int64_t(std::llround(du * 65536.0)), fdv = int64_t(std::llround(dv * 65536.0));
    if (p.smooth) {
      fu -= 32768;
      fv -= 32768;
    }
    // The steps whose texels all lie in the bitmap, which need no edge rule:
    // a texel index is the coordinate's whole part, and filtering reads the
    // next one too.
    const int64_t uEnd = int64_t(p.smooth ? p.sourceWidth - 1 : p.sourceWidth) << 16;
    const int64_t vEnd = int64_t(p.smooth ? p.sourceHeight - 1 : p.sourceHeight) << 16;
    int32_t k0 = 0, k1 = xe - xs, k = 0;
    within(fu, fdu, 0, uEnd, k0, k1);
    within(fv, fdv, 0, vEnd, k0, k1);
    // Each run of pixels in up to three stretches: before, inside and after
    // [k0, k1), the coordinates stepped in registers.
    auto steps = [&](uint32_t* out, int32_t count, auto&& inner, auto&& edge) {
      int64_t su = fu, sv = fv;
      const int32_t a = std::clamp(k0 - k, 0, count), b = std::clamp(k1 - k, a, count);
      int32_t i = 0;
      for (; i < a; ++i, su += fdu, sv += fdv) out[i] = edge(su, sv);
      i = inner(out, i, b, su, sv);
      for (; i < count; ++i, su += fdu, sv += fdv) out[i] = edge(su, sv);
      fu = su;
      fv = sv;
      k += count;
    };
    const uint32_t force = p.sourceOpaque ? 0xFF000000u : 0;
    const uint32_t* const src = p.source;
    const size_t pitch = size_t(p.sourceWidth);
    if (p.smooth) {
      auto edge = [&](int64_t su, int64_t sv) { return sm.bilinearFixed(su >> 8, sv >> 8); };
      auto inner = [&](uint32_t* out, int32_t i, int32_t b, int64_t& su, int64_t& sv) {
        for (; i < b; ++i, su += fdu, sv += fdv) {
          const uint32_t* q = src + size_t(sv >> 16) * pitch + size_t(su >> 16);
          out[i] = mix4(q[0] | force, q[1] | force, q[pitch] | force, q[pitch + 1] | force, uint32_t(su >> 8) & 255,
                        uint32_t(sv >> 8) & 255);
        }
        return i;
      };
      span(t, p, y, xs, xe, [&](uint32_t* out, int32_t count) { steps(out, count, inner, edge); });
    } else {
      auto edge = [&](int64_t su, int64_t sv) { return sm.texel(int32_t(su >> 16), int32_t(sv >> 16)); };
      auto inner = [&](uint32_t* out, int32_t i, int32_t b, int64_t& su, int64_t& sv) {
        if (fdv == 0 && i < b) {  // not turned: one source row
          const uint32_t* q = src + size_t(sv >> 16) * pitch;
          for (; i < b; ++i, su += fdu) out[i] = q[su >> 16] | force;
          return i;
        }
        for (; i < b; ++i, su += fdu, sv += fdv) out[i] = src[size_t(sv >> 16) * pitch + size_t(su >> 16)] | force;
        return i;
      };
      span(t, p, y, xs, xe, [&](uint32_t* out, int32_t count) { steps(out, count, inner, edge); });
    }
  } else if (p.kind == CpuRaster::Paint::Bitmap) {
    span(t, p, y, xs, xe, [&](uint32_t* out, int32_t count) {
      for (int32_t i = 0; i < count; ++i, u += du, v += dv) out[i] = sm.bitmap(u, v);
    });
  } else {
    span(t, p, y, xs, xe, [&](uint32_t* out, int32_t count) {
      for (int32_t i = 0; i < count; ++i, u += du, v += dv) out[i] = sm.gradient(u, v);
    });
  }
}

bool usable(const CpuRaster::Target& t) { return t.pixels && t.x1 > t.x0 && t.y1 > t.y0; }

}  // namespace

void CpuRaster::Target::clipTo(int32_t l, int32_t t, int32_t r, int32_t b) {
  x0 = std::max(x0, l);
  y0 = std::max(y0, t);
  x1 = std::min(x1, r);
  y1 = std::min(y1, b);
}

void CpuRaster::fill(uint32_t* d, size_t n, uint32_t c) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(int(c));
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
  }
#endif
  for (; i < n; ++i) d[i] = c;
}

void CpuRaster::copy(uint32_t* d, const uint32_t* s, size_t n, uint32_t orMask) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i m = _mm_set1_epi32(int(orMask));
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), m));
#endif
  for (; i < n; ++i) d[i] = s[i] | orMask;
}

void CpuRaster::overRun(uint32_t* d, const uint32_t* s, size_t n, uint32_t under, uint32_t keep) {
  auto one = [under, keep](uint32_t& to, uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) to = c;
    else if (a) to = over(c, to | under) | keep;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Four at a time where all four are clear or all four opaque.
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i a = _mm_srli_epi32(v, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, full)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
      continue;
    }
    for (size_t k = i; k < i + 4; ++k) one(d[k], s[k]);
  }
#endif
  for (; i < n; ++i) one(d[i], s[i]);
}

uint32_t CpuRaster::blend(BlendMode m, uint32_t src, uint32_t dst, bool opaqueTarget) {
  if (opaqueTarget) dst |= 0xFF000000u;
  uint32_t out = m == BlendMode::NORMAL || m == BlendMode::LAYER || m == BlendMode::SHADER ? over(src, dst)
                                                                                           : blendPixel(m, src, dst);
  return opaqueTarget ? out | 0xFF000000u : out;
}

void CpuRaster::triangle(const Target& t, const Paint& p, double ax, double ay, double bx, double by, double cx,
                         double cy) {
  if (!usable(t)) return;
  const double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (!(std::abs(area) > 1e-12)) return;  // no area, or not a number
  const double ymin = std::min({ay, by, cy}), ymax = std::max({ay, by, cy});
  const int32_t r0 = std::max(t.y0, int32_t(std::max(-1e9, std::ceil(ymin - 0.5))));
  const int32_t r1 = std::min(t.y1, int32_t(std::min(1e9, std::ceil(ymax - 0.5))));
  // Edges with their ends ordered by y, so that a shared edge gives both its
  // triangles the same crossing.
  struct Edge {
    double x0, y0, x1, y1;
  };
  auto edge = [](double px, double py, double qx, double qy) {
    return py <= qy ? Edge{px, py, qx, qy} : Edge{qx, qy, px, py};
  };
  const Edge edges[3] = {edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)};
  for (int32_t y = r0; y < r1; ++y) {
    const double yc = y + 0.5;
    double xl = 1e300, xr = -1e300;
    for (const Edge& e : edges) {
      if (!(e.y0 <= yc && yc < e.y1)) continue;
      const double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    if (!(xl < xr)) continue;
    const int32_t xs = std::max(t.x0, int32_t(std::max(-1e9, std::ceil(xl - 0.5))));
    const int32_t xe = std::min(t.x1, int32_t(std::min(1e9, std::ceil(xr - 0.5))));
    shadeSpan(t, p, y, xs, xe);
  }
}

void CpuRaster::triangles(const Target& t, const Paint& p, const float* xy, uint32_t count, const Matrix& world) {
  for (uint32_t k = 0; k + 2 < count; k += 3, xy += 6)
    triangle(t, p, world.mapX(xy[0], xy[1]), world.mapY(xy[0], xy[1]), world.mapX(xy[2], xy[3]),
             world.mapY(xy[2], xy[3]), world.mapX(xy[4], xy[5]), world.mapY(xy[4], xy[5]));
}

void CpuRaster::bitmapTriangles(const Target& t, Paint p, const float* v, uint32_t count, const Matrix& world,
                                size_t stride, bool quads) {
  if (!p.source || p.sourceWidth <= 0 || p.sourceHeight <= 0 || stride < 4) return;
  const double sw = p.sourceWidth, sh = p.sourceHeight;
  auto one = [&](const float* c0, const float* c1, const float* c2) {
    const float* cs[3] = {c0, c1, c2};
    double x[3], y[3], u[3], w[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = world.mapX(cs[i][0], cs[i][1]);
      y[i] = world.mapY(cs[i][0], cs[i][1]);
      u[i] = cs[i][2] * sw;
      w[i] = cs[i][3] * sh;
    }
    // The affine map that takes the three corners to their texture points.
    const double e1x = x[1] - x[0], e1y = y[1] - y[0], e2x = x[2] - x[0], e2y = y[2] - y[0];
    const double det = e1x * e2y - e2x * e1y;
    if (!(std::abs(det) > 1e-12)) return;
    const double ia = e2y / det, ib = -e1y / det, ic = -e2x / det, id = e1x / det;  // inverse of the edge basis
    const double du1 = u[1] - u[0], du2 = u[2] - u[0], dv1 = w[1] - w[0], dv2 = w[2] - w[0];
    // (s, r) = inverse basis × (X − x0, Y − y0); texture = t0 + s·d1 + r·d2.
    const double a = du1 * ia + du2 * ib, c = du1 * ic + du2 * id;
    const double b = dv1 * ia + dv2 * ib, d = dv1 * ic + dv2 * id;
    p.toSource.setTo(a, b, c, d, u[0] - a * x[0] - c * y[0], w[0] - b * x[0] - d * y[0]);
    triangle(t, p, x[0], y[0], x[1], y[1], x[2], y[2]);
  };
  if (quads) {
    for (uint32_t k = 0; k + 3 < count; k += 4, v += 4 * stride)
      one(v, v + stride, v + 2 * stride), one(v + stride, v + 3 * stride, v + 2 * stride);
    return;
  }
  for (uint32_t k = 0; k + 2 < count; k += 3, v += 3 * stride) one(v, v + stride, v + 2 * stride);
}

void CpuRaster::image(const Target& t, Paint p, const uint32_t* pixels, int32_t width, int32_t height, bool opaque,
                      const Matrix& m) {
  if (!usable(t) || !pixels || width <= 0 || height <= 0) return;
  // A picture placed at no number (an endless offset or scale) lands nowhere;
  // its bounds would not fit the pixel walk.
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
    if (!std::isfinite(v)) return;
  p.kind = Paint::Bitmap;
  p.source = pixels;
  p.sourceWidth = width;
  p.sourceHeight = height;
  p.sourceOpaque = opaque;
  p.repeat = false;
  Matrix inv = m;
  inv.invert();
  p.toSource = inv;
  if (m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0) {
    // Not turned: the covered pixels form a rectangle, walked row by row.
    const double l = std::min(m.tx, m.tx + m.a * width), r = std::max(m.tx, m.tx + m.a * width);
    const double top = std::min(m.ty, m.ty + m.d * height), bottom = std::max(m.ty, m.ty + m.d * height);
    // Held within an int both ways: a picture far off either side covers no pixel.
    auto edge = [](double v) { return int32_t(std::clamp(std::ceil(v - 0.5), -1e9, 1e9)); };
    const int32_t xs = std::max(t.x0, edge(l)), xe = std::min(t.x1, edge(r));
    const int32_t ys = std::max(t.y0, edge(top)), ye = std::min(t.y1, edge(bottom));
    if (xs >= xe || ys >= ye) return;
    // Unscaled at whole pixels, filtering reads each texel at its centre:
    // the copy below gives the same pixels.
    const bool plain = !p.transform && p.alpha >= 1.0 && m.a == 1 && m.d == 1 && m.tx == std::floor(m.tx) &&
                       m.ty == std::floor(m.ty);
    if (plain && (p.blend == BlendMode::NORMAL || p.blend == BlendMode::LAYER || p.blend == BlendMode::SHADER)) {
      // Whole-pixel placement: source rows straight over the target's.
      const int32_t ox = int32_t(m.tx), oy = int32_t(m.ty);
      for (int32_t y = ys; y < ye; ++y) {
        const uint32_t* s = pixels + size_t(y - oy) * size_t(width) + size_t(xs - ox);
        uint32_t* d = t.pixels + size_t(y) * size_t(t.width) + size_t(xs);
        if (opaque) copy(d, s, size_t(xe - xs), 0xFF000000u);
        else overRun(d, s, size_t(xe - xs), t.opaque ? 0xFF000000u : 0, t.opaque ? 0xFF000000u : 0);
      }
      return;
    }
    for (int32_t y = ys; y < ye; ++y) shadeSpan(t, p, y, xs, xe);
    return;
  }
  const double w = width, h = height;
  const double x0 = m.mapX(0, 0), y0 = m.mapY(0, 0), x1 = m.mapX(w, 0), y1 = m.mapY(w, 0);
  const double x2 = m.mapX(0, h), y2 = m.mapY(0, h), x3 = m.mapX(w, h), y3 = m.mapY(w, h);
  triangle(t, p, x0, y0, x1, y1, x2, y2);
  triangle(t, p, x1, y1, x3, y3, x2, y2);
}

bool CpuRaster::paintFor(const Graphics::FillStyle& fs, const Matrix& world, Paint& out) {
  using FS = Graphics::FillStyle;
  if (fs.type == FS::Solid) {
    out.kind = Paint::Solid;
    out.color = (byteOf(fs.color[3]) << 24) | (byteOf(fs.color[0]) << 16) | (byteOf(fs.color[1]) << 8) |
                byteOf(fs.color[2]);
    return true;
  }
  BitmapData* bmp = fs.bitmap.get();
  if (!bmp || bmp->get_width() <= 0 || bmp->get_height() <= 0) return false;
  const std::vector<uint32_t>& px = bmp->pixels();
  out.kind = fs.type == FS::Bitmap ? Paint::Bitmap : fs.type == FS::Linear ? Paint::Linear : Paint::Radial;
  out.source = px.data();
  out.sourceWidth = bmp->get_width();
  out.sourceHeight = bmp->get_height();
  out.sourceOpaque = !bmp->get_transparent();
  out.repeat = fs.type == FS::Bitmap && fs.repeat;
  out.smooth = fs.type != FS::Bitmap || fs.smooth;
  out.spread = fs.spread;
  Matrix inv = world;
  inv.invert();
  inv.concat(&fs.inverse);
  out.toSource = inv;
  return true;
}

}  // namespace prism
