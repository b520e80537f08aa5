/*
 * Draws a display list into a window or a bitmap, through OpenGL ES when a context is there and
 * with a software rasteriser otherwise. `renderDisplayList` binds the target and walks the tree;
 * `renderObject` folds each object's matrix, alpha, colour and blend mode into a RenderState;
 * recorded drawings go through `drawGraphics` and finished pictures through `drawBitmap`. Filters,
 * layers and blend modes that read the destination draw into a bitmap first, then lay that over.
 * The target, its size, the projection, the scissor stack and the cached program and blend mode
 * are shared by all of this, so whoever changes `target_` has to call `bindTarget` or
 * `resumeTarget` before drawing again.
 */
#include "prism/display/OpenGLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "keel/Window.h"
#include "prism/display/DisplayObjectContainer.h"
#include "prism/display/Graphics.h"
#include "prism/display/Stage.h"
#include "prism/filters/BitmapFilter.h"
#include "prism/shaders/GraphicsShader.h"
#include "runtime/ClassBuilder.h"


namespace prism {

RT_REFLECT(OpenGLRenderer, "prism.display.OpenGLRenderer") {
  // The wrapper around `__renderFilterPass` turns script references into the raw pointers the
  // method takes, and reads a flag that was not given as true, so a pass called from a script
  // clears its target by default.
  c.field("__defaultDisplayShader", &OpenGLRenderer::__defaultDisplayShader)
      .field("__worldTransform", &OpenGLRenderer::__worldTransform)
      .field("__worldColorTransform", &OpenGLRenderer::__worldColorTransform)
      .field("__worldAlpha", &OpenGLRenderer::__worldAlpha)
      .field("__pixelRatio", &OpenGLRenderer::__pixelRatio)
      .field("__allowSmoothing", &OpenGLRenderer::__allowSmoothing)
      .field("context", &OpenGLRenderer::context)
      .method("__setBlendMode", &OpenGLRenderer::__setBlendMode)
      .method("__setRenderTarget", &OpenGLRenderer::__setRenderTarget)
      .method("__renderFilterPass", [](OpenGLRenderer& r, rt::Ref<BitmapData> src, rt::Ref<Shader> sh, bool smooth,
                                       std::optional<bool> clear) { r.__renderFilterPass(src.get(), sh.get(), smooth, clear.value_or(true)); },
              {rt::Value()})
      .constructor<rt::Ref<Context3D>, rt::Ref<BitmapData>>({rt::Value(), rt::Value()});
}

// While this is on, the GL draw paths report their geometry to `countCovered` just before they
// draw.
bool OpenGLRenderer::countCoverage = false;
// A running sum in target pixels that `countCovered` only adds to. Overlapping shapes each count
// in full, so it can exceed the size of the target.
double OpenGLRenderer::coveredPixels = 0;
// With this off, commands are neither hidden nor trimmed, and the clear, the solid program and the
// plain program are not used in place of the general ones.
bool OpenGLRenderer::drawShortcuts = true;

namespace {

// The area of a convex polygon (n points, at most 4) within a box.
double clippedArea(const double (*in)[2], int n, double x0, double y0, double x1, double y1) {
  // Cutting a convex polygon along one line adds at most one point, so four corners cut by four
  // sides make at most eight. The passes below write back and forth between these two arrays.
  double a[16][2], b[16][2];
  for (int i = 0; i < n; ++i) a[i][0] = in[i][0], a[i][1] = in[i][1];
  // One side of the box at a time: keep the points on the box's side of
  // `edge` along `axis` (sign 1: at or above it, -1: at or below).
  auto clip = [](double (*src)[2], int m, double (*dst)[2], int axis, double edge, double sign) {
    // Walks the edges p to q, closing the ring with the modulo. A point on the kept side is
    // copied, and an edge that changes side adds its crossing point. With no points left the loop
    // does not run and the result stays empty.
    int k = 0;
    for (int i = 0; i < m; ++i) {
      const double* p = src[i];
      const double* q = src[(i + 1) % m];
      const bool pin = (p[axis] - edge) * sign >= 0, qin = (q[axis] - edge) * sign >= 0;
      if (pin) dst[k][0] = p[0], dst[k][1] = p[1], ++k;
      if (pin != qin) {
        // The two ends lie on different sides here, so they differ along the axis and the division
        // holds. From p = -2 to q = 6 with the edge at 0, t is 2 / 8 = 0.25.
        const double t = (edge - p[axis]) / (q[axis] - p[axis]);
        dst[k][0] = p[0] + (q[0] - p[0]) * t, dst[k][1] = p[1] + (q[1] - p[1]) * t, ++k;
      }
    }
    return k;
  };
  // Each pass takes the count the last one returned. After four passes the points are in `a`
  // again, which is where the sum below reads them.
  n = clip(a, n, b, 0, x0, 1);
  n = clip(b, n, a, 0, x1, -1);
  n = clip(a, n, b, 1, y0, 1);
  n = clip(b, n, a, 1, y1, -1);
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    area += a[i][0] * a[j][1] - a[j][0] * a[i][1];
  }
  // The cross products sum to twice the area, signed by the direction of the ring. A mirroring
  // matrix turns that direction round, hence the absolute value. A 2 by 3 rectangle sums to 12 and
  // gives 6.
  return std::abs(area) / 2;
}

// A quad's corners come top-left, top-right, bottom-left, bottom-right; as a
// polygon they go round in this order.
constexpr int kQuadRound[4] = {0, 1, 3, 2};

// The blend modes under which a clear source leaves the destination as it
// is: all but ALPHA, which scales the destination by the source's alpha.
bool clearLeavesDestination(int8_t mode) { return BlendMode(mode) != BlendMode::ALPHA; }

// Whether a quad's texture rows run from its top edge (corners 0 and 1) to
// its bottom one (corners 2 and 3): each edge samples one row. A frame packed
// turned in its atlas runs its rows the other way.
bool rowsRunDown(const float* quad, size_t stride) {
  // Floats 2 and 3 of a vertex are its texture coordinate, so index 3 is the row. The comparison
  // is exact: corners of one edge that differ by the least rounding make the quad count as turned,
  // and the callers then leave it untrimmed or uncounted as a cover.
  return quad[3] == quad[stride + 3] && quad[2 * stride + 3] == quad[3 * stride + 3];
}

}  // namespace

// Adds the area that a command's triangles or quads cover inside the target, the current scissor
// and `drawBox_`, so pixels cut away by a shortcut are not counted. The vertices need x and y as
// their first two floats; a leftover that makes no whole shape is ignored.
void OpenGLRenderer::countCovered(const Matrix& world, const float* v, size_t stride, uint32_t count, bool quads) {
  double x0 = 0, y0 = 0, x1 = targetW_, y1 = targetH_;
  if (!scissors_.empty()) {
    const Scissor& sc = scissors_.back();
    // Window scissors count rows from the bottom.
    const double top = target_ ? sc.y : targetH_ - sc.y - sc.h;
    // The box is in rows from the top. With a window 600 high, a scissor at y 100 with height 200
    // starts at row 600 - 100 - 200 = 300.
    x0 = std::max(x0, double(sc.x)), x1 = std::min(x1, double(sc.x + sc.w));
    y0 = std::max(y0, top), y1 = std::min(y1, top + sc.h);
  }
  if (drawBox_) {
    x0 = std::max(x0, double(drawBox_->x0)), x1 = std::min(x1, double(drawBox_->x1));
    y0 = std::max(y0, double(drawBox_->y0)), y1 = std::min(y1, double(drawBox_->y1));
  }
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t per = quads ? 4 : 3;
  double pts[4][2];
  for (uint32_t i = 0; i + per <= count; i += per) {
    for (uint32_t k = 0; k < per; ++k) {
      // Quads are stored row by row, so their corners are taken in ring order; read as stored, the
      // outline would cross itself and the area come out wrong.
      const float* p = v + size_t(i + (quads ? uint32_t(kQuadRound[k]) : k)) * stride;
      pts[k][0] = world.mapX(p[0], p[1]);
      pts[k][1] = world.mapY(p[0], p[1]);
    }
    coveredPixels += clippedArea(pts, int(per), x0, y0, x1, y1);
  }
}

// Limits drawing to a box in target pixels, rows from the top, within the scissor in force. It
// does not push onto `scissors_`, so `endBox` or another `beginBox` has to follow. On false
// nothing is left to draw and the GL state is as it was; the caller must skip the draw.
bool OpenGLRenderer::beginBox(const Box& box) {
  Box b{std::max(0, box.x0), std::max(0, box.y0), std::min(targetW_, box.x1), std::min(targetH_, box.y1)};
  // GL counts window rows from the bottom.
  auto toGl = [this](int32_t y0, int32_t y1) { return target_ ? std::pair(y0, y1) : std::pair(targetH_ - y1, targetH_ - y0); };
  // In a window 600 high, rows 100 to 250 from the top become 350 to 500 from the bottom. The
  // entries of `scissors_` are already in this form, so the two can be intersected only after the
  // conversion.
  auto [gy0, gy1] = toGl(b.y0, b.y1);
  int32_t gx0 = b.x0, gx1 = b.x1;
  if (!scissors_.empty()) {
    const Scissor& p = scissors_.back();
    gx0 = std::max(gx0, p.x), gx1 = std::min(gx1, p.x + p.w);
    gy0 = std::max(gy0, p.y), gy1 = std::min(gy1, p.y + p.h);
  }
  if (gx1 <= gx0 || gy1 <= gy0) return false;
  glEnable(GL_SCISSOR_TEST);
  glScissor(gx0, gy0, gx1 - gx0, gy1 - gy0);
  return true;
}

// Goes back to the innermost entry of `scissors_`, or to no scissor at all when the stack is
// empty.
void OpenGLRenderer::endBox() {
  if (scissors_.empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    const Scissor& p = scissors_.back();
    glScissor(p.x, p.y, p.w, p.h);
  }
}

// Tells whether a command can be drawn by the context's plain program, which is given nothing but
// matrix, position, texture coordinate and one texture. Anything else that could change the result
// has to be neutral: the object's alpha, and each extra attribute. The texture must have been
// uploaded before the call, since `textureFromCpu` is asked about it.
bool OpenGLRenderer::drawsPlain(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn,
                                const RenderState& s) const {
  if (!drawShortcuts || !sn.plain || s.alpha != 1.0 || sn.textureCount != 1 || sn.posLoc < 0 || sn.uvLoc < 0)
    return false;
  const Graphics::TextureSnap& t = g.textureSnaps()[sn.textureFirst];
  if (!t.bitmap || !t.bitmap->textureFromCpu()) return false;
  // Every alpha the program is given is 1.
  const auto& as = g.attribSnaps();
  const size_t stride = size_t(sn.stride);
  const float* base = g.vertexData().data() + cmd.vertexFirst;
  for (uint32_t k = sn.attribFirst; k < sn.attribFirst + sn.attribCount; ++k) {
    const Graphics::AttribSnap& a = as[k];
    // A negative offset marks an attribute that has one value for the whole command, so its
    // components are checked once instead of per vertex.
    if (a.offset < 0) {
      for (int c = 0; c < a.comps; ++c)
        if (a.constant[c] != 1.f) return false;
      continue;
    }
    // Steps through one attribute of the interleaved vertices, from its own offset and a whole
    // vertex at a time. The first value other than 1 ends the search.
    const float* v = base + a.offset;
    for (uint32_t i = 0; i < cmd.vertexCount; ++i, v += stride)
      for (int c = 0; c < a.comps; ++c)
        if (v[c] != 1.f) return false;
  }
  return true;
}

// Finds the part of the target in which a quad command can show anything, from the texture rows
// that hold content. False means that no trimming applies and the command is to be drawn as it is;
// true with an empty box means that nothing of it shows.
bool OpenGLRenderer::contentBox(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn,
                                const RenderState& s, Box& box) const {
  // Only a plain program draws a clear texel as nothing whatever its alpha,
  // and only a texture from the CPU knows its rows.
  if (!drawShortcuts || !sn.plain || cmd.kind != Graphics::CmdKind::ShaderQuads || sn.textureCount != 1 ||
      !clearLeavesDestination(currentBlend_))
    return false;
  const Graphics::TextureSnap& t = g.textureSnaps()[sn.textureFirst];
  // A repeating texture brings its content rows back outside the 0 to 1 range, and a mipmapped
  // sample mixes more rows than the one neighbour allowed for below, so neither can be trimmed by
  // rows.
  if (!t.bitmap || t.repeat || t.mipmap || !t.bitmap->textureFromCpu()) return false;
  const BitmapData::TextureRows& rows = t.bitmap->textureRows();
  const double texH = sn.texH;
  // The texel rows whose samples can reach a pixel not clear: a smoothed
  // sample reads the row it falls in and a neighbour.
  const double top = rows.contentTop - 1.0, bottom = rows.contentBottom + 2.0;
  const size_t stride = size_t(sn.stride);
  const float* v = g.vertexData().data() + cmd.vertexFirst;
  bool trimmed = false;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (uint32_t q = 0; q + 4 <= cmd.vertexCount; q += 4, v += 4 * stride) {
    const float* p0 = v;
    const float* p1 = v + stride;
    const float* p2 = v + 2 * stride;
    if (!rowsRunDown(v, stride)) return false;
    // Texture rows at the quad's top and bottom edge, from which the visible share of its height
    // follows. With 100 rows shown in full and content from 20 to 79, `top` is 19 and `bottom` 81,
    // so ta = 0.19 and tb = 0.81; drawn 200 pixels high, that leaves 38 to 162 before the margin.
    const double r0 = double(p0[3]) * texH, r2 = double(p2[3]) * texH;
    double ta = 0, tb = 1;
    if (r2 != r0) {
      ta = std::clamp((top - r0) / (r2 - r0), 0.0, 1.0);
      tb = std::clamp((bottom - r0) / (r2 - r0), 0.0, 1.0);
      // A quad that shows its texture upside down has r2 below r0, which yields the two shares in
      // reverse.
      if (ta > tb) std::swap(ta, tb);
    } else if (r0 < top || r0 > bottom) {
      // The whole quad samples a single row, and that row is outside the content. Setting ta above
      // tb marks the quad as showing nothing.
      ta = 1, tb = 0;
    }
    if (ta > 0 || tb < 1) trimmed = true;
    if (ta >= tb) continue;  // nothing of the texture shows in this quad
    // The top edge and the left edge span the quad, and the fourth corner is not read: the quad is
    // taken as a parallelogram. The four corners of the visible strip are mapped, so a turned or
    // skewed quad gets an upright box around its strip.
    const double ex = p1[0] - p0[0], ey = p1[1] - p0[1], fx = p2[0] - p0[0], fy = p2[1] - p0[1];
    for (double t : {ta, tb})
      for (double e : {0.0, 1.0}) {
        const double lx = p0[0] + e * ex + t * fx, ly = p0[1] + e * ey + t * fy;
        const double px = s.world.mapX(lx, ly), py = s.world.mapY(lx, ly);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
      }
  }
  // All quads show their full height, so a scissor would gain nothing.
  if (!trimmed) return false;
  // The limits still have their starting values, so no quad had a visible strip. The empty box
  // tells the caller to draw nothing.
  if (x1 < x0) {
    box = Box{0, 0, 0, 0};
    return true;
  }
  // A pixel at its edge is kept.
  box = Box{int32_t(std::floor(x0)) - 1, int32_t(std::floor(y0)) - 1, int32_t(std::ceil(x1)) + 1,
            int32_t(std::ceil(y1)) + 1};
  return true;
}

// Looks for commands that later opaque quads hide, and fills `clips_` with what is left of each:
// skip it, or draw it inside a box. It works in two passes, first collecting the covers, then
// cutting the earlier commands with them. `clips_` is renewed only when there are covers, so it
// may be read only after a true result.
bool OpenGLRenderer::findCovered(const Graphics& g, const RenderState& s) {
  const auto& cmds = g.commands();
  occluders_.clear();
  // The opaque quads: a plain program at alpha 1 in normal blending over a
  // texture whose sampled rows are opaque from edge to edge, square to the
  // target. The pixels well inside such a quad take its texels' colour
  // whatever lay there.
  for (size_t i = 1; i < cmds.size(); ++i) {
    // The search starts at index 1 because the first command has nothing of this drawing beneath
    // it to hide.
    const Graphics::Cmd& cmd = cmds[i];
    // Only commands of at most 16 vertices, that is four quads, are tried as covers.
    if (cmd.kind != Graphics::CmdKind::ShaderQuads || cmd.vertexCount > 16) continue;
    const int8_t mode = cmd.blend >= 0 ? cmd.blend : s.blend;
    if (BlendMode(mode) != BlendMode::NORMAL) continue;
    const Graphics::ShaderSnap& sn = g.shaderSnaps()[cmd.fill];
    if (!sn.plain || sn.textureCount != 1) continue;
    const Graphics::TextureSnap& t = g.textureSnaps()[sn.textureFirst];
    if (!t.bitmap || t.repeat || t.mipmap) continue;
    t.bitmap->texture();  // uploaded before it is drawn, so that its rows are known
    if (!drawsPlain(g, cmd, sn, s)) continue;
    const BitmapData::TextureRows& rows = t.bitmap->textureRows();
    // No row of this texture is opaque all the way across, so it can hide nothing.
    if (rows.opaqueTop > rows.opaqueBottom) continue;
    const size_t stride = size_t(sn.stride);
    const float* v = g.vertexData().data() + cmd.vertexFirst;
    for (uint32_t q = 0; q + 4 <= cmd.vertexCount; q += 4, v += 4 * stride) {
      double x[4], y[4];
      for (int k = 0; k < 4; ++k) {
        const float* p = v + size_t(k) * stride;
        x[k] = s.world.mapX(p[0], p[1]);
        y[k] = s.world.mapY(p[0], p[1]);
      }
      // The top and bottom edges must be level and the sides upright, within a millionth of a
      // pixel. A turned or skewed quad does not fill an upright box and cannot serve as a cover.
      if (std::abs(y[0] - y[1]) > 1e-6 || std::abs(y[2] - y[3]) > 1e-6 || std::abs(x[0] - x[2]) > 1e-6 ||
          std::abs(x[1] - x[3]) > 1e-6 || !rowsRunDown(v, stride))
        continue;
      // The part whose samples read opaque rows alone (a neighbour row each side).
      const double r0 = double(v[3]) * sn.texH, r2 = double(v[2 * stride + 3]) * sn.texH;
      // The quad is stretched from one texture row, and the division below would be by zero.
      if (r2 == r0) continue;
      // With rows 0 to 64 drawn 64 pixels high from y 0 and opaque rows 10 to 50, the shares are
      // 11 / 64 and 50 / 64, so ya = 11 and yb = 50. After the half pixel margin the cover runs
      // from 12 to 49.
      double ta = std::clamp((rows.opaqueTop + 1.0 - r0) / (r2 - r0), 0.0, 1.0);
      double tb = std::clamp((rows.opaqueBottom - r0) / (r2 - r0), 0.0, 1.0);
      if (ta > tb) std::swap(ta, tb);
      // A mirroring matrix can put corner 1 left of corner 0 and the bottom above the top, so the
      // limits are sorted before they are rounded inwards.
      const double left = std::min(x[0], x[1]), right = std::max(x[0], x[1]);
      const double ya = y[0] + (y[2] - y[0]) * ta, yb = y[0] + (y[2] - y[0]) * tb;
      // The pixels wholly inside, half a pixel in from every edge.
      const Box inside{int32_t(std::ceil(left + 0.5)), int32_t(std::ceil(std::min(ya, yb) + 0.5)),
                       int32_t(std::floor(right - 0.5)), int32_t(std::floor(std::max(ya, yb) - 0.5))};
      if (!inside.empty()) occluders_.emplace_back(i, inside);
    }
  }
  if (occluders_.empty()) return false;
  clips_.assign(cmds.size(), CmdClip{});
  bool any = false;
  // Covers were added in command order, so the last one has the highest index. Commands from there
  // on have no cover above them and keep the default clip.
  const size_t lastOccluder = occluders_.back().first;
  for (size_t i = 0; i < lastOccluder; ++i) {
    const Graphics::Cmd& cmd = cmds[i];
    const int8_t mode = cmd.blend >= 0 ? cmd.blend : s.blend;
    // Strokes are laid out in the target when drawn; what reads the
    // destination draws in a picture of its own.
    if (cmd.kind == Graphics::CmdKind::Stroke || cmd.kind == Graphics::CmdKind::BitmapTriangles ||
        blendReadsDestination(BlendMode(mode)) || cmd.vertexCount == 0)
      continue;
    // A plain fill stores x and y only, while a shader command has the stride its snapshot was
    // laid out with. `cmd.fill` indexes the shader snapshots only for the latter.
    const size_t stride = cmd.kind == Graphics::CmdKind::Fill ? 2 : size_t(g.shaderSnaps()[cmd.fill].stride);
    const float* v = g.vertexData().data() + cmd.vertexFirst;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (uint32_t k = 0; k < cmd.vertexCount; ++k, v += stride) {
      const double px = s.world.mapX(v[0], v[1]), py = s.world.mapY(v[0], v[1]);
      x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    // Rounded outwards with one more pixel around, so the box is never smaller than what the
    // command touches. Too small a box would hide pixels that no cover paints.
    Box f{int32_t(std::floor(x0)) - 1, int32_t(std::floor(y0)) - 1, int32_t(std::ceil(x1)) + 1,
          int32_t(std::ceil(y1)) + 1};
    CmdClip& c = clips_[i];
    for (const auto& [j, o] : occluders_) {
      // A cover hides only what was drawn before it.
      if (j <= i) continue;
      // What is left of the box is a box when the cover spans it one way.
      if (o.x0 <= f.x0 && o.x1 >= f.x1) {
        // With rows 0 to 100 left and a cover over the full width from -5 to 60, rows 60 to 100
        // remain. A cover in the middle, or one that takes only a corner, would leave a shape that
        // is no box and changes nothing. The covers are applied one after another, so two of them
        // together can hide a command that neither hides alone.
        if (o.y0 <= f.y0 && o.y1 > f.y0) f.y0 = std::min(f.y1, o.y1), c.boxed = true;
        else if (o.y1 >= f.y1 && o.y0 < f.y1) f.y1 = std::max(f.y0, o.y0), c.boxed = true;
      } else if (o.y0 <= f.y0 && o.y1 >= f.y1) {
        // The same cut sideways, for a cover that spans the full height of what is left.
        if (o.x0 <= f.x0 && o.x1 > f.x0) f.x0 = std::min(f.x1, o.x1), c.boxed = true;
        else if (o.x1 >= f.x1 && o.x0 < f.x1) f.x1 = std::max(f.x0, o.x0), c.boxed = true;
      }
      if (f.empty()) {
        c.skip = true;
        break;
      }
    }
    c.box = f;
    any |= c.skip || c.boxed;
  }
  return any;
}

OpenGLRenderer::OpenGLRenderer(rt::Ref<Context3D> ctx, rt::Ref<BitmapData> defaultTarget)
    : context(ctx ? std::move(ctx) : rt::Ref<Context3D>(Context3D::current())), target_(std::move(defaultTarget)) {
  // Used by `applyFilters` to copy a picture unchanged, both for placing the source and for
  // keeping the unfiltered object.
  __defaultDisplayShader = rt::Ref<Shader>(GraphicsShader::defaultShader());
  // A drawing that each filter pass clears and records anew, so that a pass goes through the same
  // code as any other shader fill.
  scratch_ = rt::make<Graphics>();
}

OpenGLRenderer::~OpenGLRenderer() = default;

// Skips the GL call when the program is already in use. The cache is right only while programs are
// switched through this method; `bindTarget` resets it for the case that others have drawn in the
// same context.
void OpenGLRenderer::useProgram(uint32_t p) {
  if (p != currentProgram_) {
    glUseProgram(p);
    currentProgram_ = p;
  }
}

// Makes `target_` the place that drawing goes to, or the window when there is none, and refreshes
// size, viewport and projection to match. On the CPU only the size is needed. The scissor is left
// alone; `resumeTarget` restores that as well.
void OpenGLRenderer::bindTarget() {
  if (cpu()) {
    targetW_ = target_->get_width();
    targetH_ = target_->get_height();
    return;
  }
  if (!active()) return;
  if (target_ && target_->bindAsTarget()) {
    targetW_ = target_->get_width();
    targetH_ = target_->get_height();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    keel::Window* w = context->window();
    // Without a window the size falls back to 1 by 1.
    targetW_ = w ? w->drawableWidth() : 1;
    targetH_ = w ? w->drawableHeight() : 1;
  }
  glViewport(0, 0, targetW_, targetH_);
  setProjection();
  // Another renderer may have used the context in between.
  currentProgram_ = 0;
  // No real mode is -1, so the next `applyBlend` sets the GL state whatever was used before.
  currentBlend_ = -1;
}

void OpenGLRenderer::setProjection() {
  // Target pixels (top-left origin) to clip space. Bitmap targets keep row 0
  // at texture row 0, the window's framebuffer has it at the top.
  bool screen = !target_;
  std::fill(proj_, proj_ + 16, 0.f);
  // For a target 800 wide, x runs from 0 to 800 and becomes -1 to 1. In a window 600 high, y = 0
  // becomes 1 and y = 600 becomes -1; in a bitmap it is the other way round. The lower limit of 1
  // keeps an empty target from dividing by zero.
  proj_[0] = 2.f / float(std::max(1, targetW_));
  proj_[5] = (screen ? -2.f : 2.f) / float(std::max(1, targetH_));
  proj_[10] = 1;
  proj_[12] = -1;
  proj_[13] = screen ? 1.f : -1.f;
  proj_[15] = 1;
}

// Tells whether a source of full alpha leaves nothing of the destination in this mode, which lets
// `drawFill` replace a draw by a clear. A negative mode means the GL blend state is not known, and
// the answer is no.
bool OpenGLRenderer::replacesWhereOpaque(int8_t mode) {
  if (mode < 0) return false;
  switch (BlendMode(mode)) {
    case BlendMode::ADD:
    case BlendMode::MULTIPLY:
    case BlendMode::SCREEN:
    case BlendMode::SUBTRACT:
    case BlendMode::ERASE:
    case BlendMode::ALPHA: return false;
    default: return !blendReadsDestination(BlendMode(mode));
  }
}

// Sets the fixed blending for a mode, unless it is already set. The factors expect premultiplied
// colour, so the starting ones give source + destination * (1 - source alpha).
void OpenGLRenderer::applyBlend(int8_t mode) {
  if (mode == currentBlend_) return;
  currentBlend_ = mode;
  GLenum eq = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
  switch (BlendMode(mode)) {
    case BlendMode::ADD: dst = GL_ONE; break;
    // Gives source * destination + destination * (1 - source alpha). An opaque white source and a
    // fully clear one both leave the destination unchanged.
    case BlendMode::MULTIPLY: src = GL_DST_COLOR; break;
    case BlendMode::SCREEN: dst = GL_ONE_MINUS_SRC_COLOR; break;
    case BlendMode::SUBTRACT:
      // The colour is taken away; the coverage is laid over as normal (a
      // subtracted sprite must not punch a hole into a bitmap's alpha).
      glEnable(GL_BLEND);
      glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
    // The source colour is dropped and the destination scaled by 1 - source alpha, so an opaque
    // source clears what is there.
    case BlendMode::ERASE: src = GL_ZERO; break;
    case BlendMode::ALPHA: src = GL_ZERO; dst = GL_SRC_ALPHA; break;
    // SHADER: the object's shader computes the colour, laid over as normal.
    // LAYER: the group was already drawn apart, and is laid over as normal.
    // The modes that read the destination never get here.
    default: break;
  }
  glEnable(GL_BLEND);
  // These two set colour and alpha alike, which also undoes the separate settings that SUBTRACT
  // leaves behind.
  glBlendEquation(eq);
  glBlendFunc(src, dst);
}

// The rectangle is kept until the next call and applied by `renderDisplayList` in target pixels,
// before any object's matrix. Null removes it.
void OpenGLRenderer::setClip(const Rectangle* r) {
  if (r) clip_.emplace(r->x, r->y, r->width, r->height);
  else clip_.reset();
}

// Draws a whole tree, on the CPU or through GL, into the current target. With `ownTransform` false
// the root's own matrix, alpha, blend mode, scroll rectangle and filters are passed over;
// `renderLayer` and `renderFiltered` need this, as they have dealt with those already and would
// otherwise call themselves again.
void OpenGLRenderer::renderDisplayList(DisplayObject& root, const RenderState& base, bool clear, uint32_t clearColor,
                                       bool ownTransform) {
  if (cpu()) {
    drawCalls_ = 0;
    bindTarget();
    scissors_.clear();
    if (clear) {
      std::vector<uint32_t>& px = target_->pixels();
      // A bitmap without transparency keeps alpha 255 in each pixel, whatever the clear colour
      // says.
      std::fill(px.begin(), px.end(), target_->get_transparent() ? clearColor : clearColor | 0xFF000000u);
    }
    rt::Borrow keep(root);
    if (clip_) pushScissor(*clip_, Matrix());
    if (ownTransform) renderObject(root, base);
    else renderContentAndChildren(root, base);
    scissors_.clear();
    target_->markCpuChanged();
    return;
  }
  if (!active()) return;
  drawCalls_ = 0;
  bindTarget();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  scissors_.clear();
  if (clear) {
    // The clear colour is ARGB with straight alpha, while the target holds premultiplied colour.
    // 0x80FF0000 has an alpha of 128 / 255, about 0.5, and is cleared to a red of about 0.5 as
    // well.
    float a = float((clearColor >> 24) & 0xFF) / 255.f;
    if (!target_) a = 1;  // the window shows no transparency
    glClearColor(float((clearColor >> 16) & 0xFF) / 255.f * a, float((clearColor >> 8) & 0xFF) / 255.f * a,
                 float(clearColor & 0xFF) / 255.f * a, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  rt::Borrow keep(root);
  if (clip_) {
    Matrix id;
    pushScissor(*clip_, id);
  }
  if (ownTransform) renderObject(root, base);
  else renderContentAndChildren(root, base);
  while (!scissors_.empty()) popScissor();
  glDisable(GL_SCISSOR_TEST);
  if (target_) target_->markGpuChanged();
}

// The object's own content is drawn first and its children over it, in list order, so a later
// child lies on top.
void OpenGLRenderer::renderContentAndChildren(DisplayObject& obj, const RenderState& s) {
  obj.renderContent(*this, s);
  if (DisplayObjectContainer* c = obj.asContainer()) {
    const auto& kids = c->children();
    for (size_t i = 0; i < kids.size(); ++i) {
      rt::Ref<DisplayObject> child = kids[i];  // drawing never changes the list, but stay safe
      renderObject(*child, s);
    }
  }
}

// Works out the state an object is drawn with from its parent's, then picks the way to draw it. An
// invisible or fully faded object drops out with all its children.
void OpenGLRenderer::renderObject(DisplayObject& obj, const RenderState& parent) {
  if (!obj.visible || obj.alpha <= 0) return;
  RenderState s;
  s.world = obj.localMatrix();
  // The object's own matrix comes first and the parent's after it, which takes local points
  // straight to the target.
  s.world.concat(&parent.world);
  const ColorTransform& ct = obj.colorTransformRef();
  // Alpha travels apart from the colour transform: a parent at 0.5, an object at 0.5 and a
  // multiplier of 0.8 make 0.2. That is why the multiplier is set to 1 below before the colours
  // are joined; it would count twice otherwise.
  s.alpha = parent.alpha * obj.alpha * ct.alphaMultiplier;
  s.color = parent.color;
  if (!ct.isIdentity()) {
    ColorTransform own = ct;
    own.alphaMultiplier = 1;
    s.color.concat(&own);
  }
  s.hasColor = s.color.hasRgbChange();
  const bool layer = obj.blendMode == BlendMode::LAYER;
  // NORMAL takes over the parent's mode, so a mode set on a container reaches children that set
  // none. LAYER is not handed down: within the group the parent's mode stands in the state, and
  // the group as a whole is laid over with it.
  s.blend = obj.blendMode != BlendMode::NORMAL && !layer ? int8_t(obj.blendMode) : parent.blend;
  s.smoothing = parent.smoothing;
  bool scissored = false;
  if (const auto& sr = obj.scrollRectRef()) {
    // The visible window sits at the object's origin with the rectangle's size, and only the
    // content moves, by -x and -y. The scissor is therefore pushed before the world matrix is
    // shifted.
    pushScissor(Rectangle(0, 0, sr->width, sr->height), s.world);
    scissored = true;
    Matrix t(1, 0, 0, 1, -sr->x, -sr->y);
    t.concat(&s.world);
    s.world = t;
  }
  // Filters come before LAYER: a filtered object is already drawn apart and laid over as one
  // picture.
  if (!obj.filterList().empty()) renderFiltered(obj, s);
  else if (layer) renderLayer(obj, s, parent.blend);
  else renderContentAndChildren(obj, s);
  if (scissored) popScissor();
}

// Returns to this renderer's target after something else was drawn in between. Besides binding, it
// puts back the scissor, which drawing into another bitmap switches off or changes.
void OpenGLRenderer::resumeTarget() {
  bindTarget();
  if (cpu()) return;
  if (!scissors_.empty()) {
    const Scissor& sc = scissors_.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(sc.x, sc.y, sc.w, sc.h);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

// Draws a group into a bitmap of its own and lays that over the target in one go, with the
// parent's blend mode. Alpha and colour are left out of the inner state and applied to the
// finished picture, so overlapping children do not show through one another.
void OpenGLRenderer::renderLayer(DisplayObject& obj, const RenderState& s, int8_t blend) {
  Rectangle b;
  obj.boundsIn(s.world, b);
  // Only the part inside the target gets a bitmap, on whole pixels. Bounds from 10.3 to 50.2 give
  // columns 10 to 51, a picture 41 wide whose first column is target column 10.
  int32_t x0 = std::max(0, int32_t(std::floor(b.x))), y0 = std::max(0, int32_t(std::floor(b.y)));
  int32_t x1 = std::min(targetW_, int32_t(std::ceil(b.x + b.width)));
  int32_t y1 = std::min(targetH_, int32_t(std::ceil(b.y + b.height)));
  if (b.isEmpty() || x1 <= x0 || y1 <= y0) return;
  auto picture = rt::make<BitmapData>(x1 - x0, y1 - y0, true, 0);
  {
    OpenGLRenderer inner(context, picture);
    // The constructor takes the current GL context when it is given none, so on the CPU the
    // context has to be removed again afterwards.
    if (cpu()) inner.context = nullptr;  // the group drawn as the rest of the list is, on the CPU
    RenderState base;
    base.world = s.world;
    base.world.translate(-x0, -y0);
    base.smoothing = s.smoothing;
    inner.renderDisplayList(obj, base, true, 0, false);
  }
  resumeTarget();
  RenderState at = s;
  // `s.world` is already in the picture's pixels, so the picture is only moved by whole pixels,
  // and one of its pixels falls on one of the target's.
  at.world = Matrix(1, 0, 0, 1, x0, y0);
  at.blend = blend;
  drawBitmap(*picture, at, false);
}

// Draws the object unscaled in its own space, runs the filters over that picture and places the
// result through the world matrix. Filter sizes thus count in the object's units and scale with
// it.
void OpenGLRenderer::renderFiltered(DisplayObject& obj, const RenderState& s) {
  if (cpu()) {  // filters are shader passes: on the CPU the object draws without them
    renderContentAndChildren(obj, s);
    return;
  }
  Rectangle b;
  obj.boundsIn(Matrix(), b);
  if (b.isEmpty()) return;
  int32_t l = 0, r = 0, t = 0, bt = 0;
  for (auto& f : obj.filterList()) {
    // The extensions are summed because each filter works on the result of the one before, which
    // may already reach further out.
    l += f->__leftExtension;
    r += f->__rightExtension;
    t += f->__topExtension;
    bt += f->__bottomExtension;
  }
  int32_t w = int32_t(std::ceil(b.width)) + l + r, h = int32_t(std::ceil(b.height)) + t + bt;
  // A picture that is empty or beyond 8192 in either direction is not made; the object is then
  // drawn without its filters.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    renderContentAndChildren(obj, s);
    return;
  }
  // Content alone into a bitmap, the filters over it, the result in place.
  auto picture = rt::make<BitmapData>(w, h, true, 0);
  {
    OpenGLRenderer inner(context, picture);
    RenderState base;
    // Puts the corner of the bounds just inside the margin. With b.x = -12.4 and l = 4 the shift
    // is 4 + 13 = 17, so the left edge comes to 4.6. `place` below undoes it with -13 - 4 = -17.
    base.world = Matrix(1, 0, 0, 1, l - std::floor(b.x), t - std::floor(b.y));
    inner.renderDisplayList(obj, base, true, 0, false);
  }
  auto out = applyFilters(picture.get(), obj.filterList(), w, h);
  // `applyFilters` puts `target_` back but binds nothing, so the framebuffer and the scissor of
  // this target are restored here.
  resumeTarget();
  RenderState at = s;
  Matrix place(1, 0, 0, 1, std::floor(b.x) - l, std::floor(b.y) - t);
  place.concat(&s.world);
  at.world = place;
  if (out) drawBitmap(*out, at, true);
}

// Runs the filters over a source picture and returns a new bitmap of the given size. A holds the
// picture so far, B receives the next pass, and C keeps the unfiltered object for filters that ask
// for it. Without GL the source comes back placed but unfiltered; without a source the result is
// null.
rt::Ref<BitmapData> OpenGLRenderer::applyFilters(BitmapData* source, const std::vector<rt::Ref<BitmapFilter>>& filters,
                                                 int32_t width, int32_t height) {
  if (!source) return nullptr;
  auto A = rt::make<BitmapData>(width, height, true, 0);
  // Centres the source on whole pixels: 100 wide in a width of 120 starts at column 10.
  Point at(std::floor((width - source->get_width()) * 0.5), std::floor((height - source->get_height()) * 0.5));
  rt::Ref<BitmapData> keepTarget = target_;
  if (!active()) {
    A->copyPixels(source, nullptr, &at);
    return A;
  }
  // The source is placed on the GPU: a picture just drawn there is not read back.
  __setBlendMode(BlendMode::NORMAL);
  __worldAlpha = 1;
  __worldColorTransform = nullptr;
  __worldTransform = rt::make<Matrix>(1, 0, 0, 1, at.x, at.y);
  __setRenderTarget(A);
  __renderFilterPass(source, __defaultDisplayShader.get(), false);
  // The matrix served only to place the source. The passes that follow read pictures of full size
  // and draw them from the origin.
  __worldTransform = nullptr;
  if (filters.empty()) {
    target_ = keepTarget;
    return A;
  }
  auto B = rt::make<BitmapData>(width, height, true, 0);
  auto C = rt::make<BitmapData>(width, height, true, 0);
  for (auto& f : filters) {
    if (!f) continue;
    __setBlendMode(BlendMode::NORMAL);
    __worldAlpha = 1;
    __worldTransform = nullptr;
    __worldColorTransform = nullptr;
    if (f->__preserveObject) {
      // The copy has to be taken before the first pass of this filter, as A changes with each of
      // them. For a later filter it holds the outcome of the earlier ones.
      __setRenderTarget(C);
      __renderFilterPass(A.get(), __defaultDisplayShader.get(), f->__smooth);
    }
    const int32_t passes = std::min(f->__numShaderPasses, BitmapFilter::kMaxPasses);
    for (int32_t j = 0; j < passes; ++j) {
      rt::Ref<Shader> sh = f->__initShader(this, j, f->__preserveObject ? C.get() : nullptr);
      // A pass without a program (a mod's shader that does not build, or is
      // refused) leaves the picture as it was instead of clearing it.
      if (!sh || !sh->drawProgram()) continue;
      __setBlendMode(f->__shaderBlendMode);
      __setRenderTarget(B);
      __renderFilterPass(A.get(), sh.get(), f->__smooth);
      // A pass cannot sample the bitmap it draws into, so it reads A and writes B, and the swap
      // makes A the latest picture again whatever the number of passes. A skipped pass does not
      // swap.
      std::swap(A, B);
    }
    f->__renderDirty = false;
  }
  // The two working bitmaps are given up at once; the result is in A after the last swap.
  B->dispose();
  C->dispose();
  target_ = keepTarget;
  return A;
}

// Draws a single Graphics over what the target already holds, without a clear, a clip or a display
// object. It needs GL and does nothing without it.
void OpenGLRenderer::renderGraphics(Graphics& g, const Matrix& world) {
  if (!active()) return;
  bindTarget();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  RenderState st;
  st.world = world;
  drawGraphics(g, st);
  if (target_) target_->markGpuChanged();
}

// Only remembers the mode. It takes effect in the next `__renderFilterPass`, which hands it on in
// its state.
void OpenGLRenderer::__setBlendMode(BlendMode m) { filterBlend_ = int8_t(m); }

void OpenGLRenderer::__setRenderTarget(rt::Ref<BitmapData> target) {
  target_ = std::move(target);
  bindTarget();
}

// Draws one picture through one shader onto the current target, as a single quad of the source's
// size placed by the `__world` fields. Blend mode, matrix, alpha and colour must be set
// beforehand.
void OpenGLRenderer::__renderFilterPass(BitmapData* source, Shader* shader, bool smooth, bool clear) {
  if (!shader || !source || !active()) return;
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  if (clear) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  shader->__init();
  ShaderInput* in = shader->__bitmap ? shader->__bitmap.get() : shader->__texture.get();
  if (in) {
    // The input has to be in place before the quad is recorded below, because Graphics copies a
    // shader's inputs and values at the moment of the call.
    in->input = rt::Ref<BitmapData>(source);
    in->filter = smooth && __allowSmoothing ? ShaderFilter::LINEAR : ShaderFilter::NEAREST;
    in->wrap = ShaderWrap::CLAMP;
  }
  scratch_->clear();
  scratch_->beginShaderFill(rt::Ref<Shader>(shader));
  double rect[4] = {0, 0, double(source->get_width()), double(source->get_height())};
  scratch_->drawQuadsRaw(rect, 4, nullptr, 0, nullptr, 0);
  RenderState st;
  if (__worldTransform) st.world = *__worldTransform;
  st.alpha = __worldAlpha;
  if (__worldColorTransform) {
    st.color = *__worldColorTransform;
    st.hasColor = st.color.hasRgbChange();
  }
  st.blend = filterBlend_;
  drawGraphics(*scratch_, st);
  scratch_->clear();
  if (target_) target_->markGpuChanged();
}

// Adds a clip to the stack. Scissors are upright, so a turned rectangle clips to the box around
// it, which is larger than the rectangle itself.
void OpenGLRenderer::pushScissor(const Rectangle& r, const Matrix& m) {
  double xs[4] = {r.x, r.x + r.width, r.x, r.x + r.width}, ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
  double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
  for (int i = 0; i < 4; ++i) {
    double px = m.mapX(xs[i], ys[i]), py = m.mapY(xs[i], ys[i]);
    l = std::min(l, px); rr = std::max(rr, px); t = std::min(t, py); b = std::max(b, py);
  }
  // A clip far outside the target (or of NaN) is held where the sums below still hold.
  auto whole = [](double v) { return v == v ? int32_t(std::floor(std::clamp(v + 0.5, -268435456.0, 268435456.0))) : 0; };
  // Edges go to the nearest whole pixel, halves upwards: 10.4 becomes 10 and 10.5 becomes 11.
  int32_t x0 = whole(l), y0 = whole(t), x1 = whole(rr), y1 = whole(b);
  if (!target_) {
    // GL counts window rows from the bottom.
    int32_t ny0 = targetH_ - y1, ny1 = targetH_ - y0;
    y0 = ny0;
    y1 = ny1;
  }
  if (!scissors_.empty()) {
    const Scissor& p = scissors_.back();
    // An inner clip can only narrow the outer one. The top entry is thus the intersection of the
    // whole stack, and other code has to look at that entry alone.
    x0 = std::max(x0, p.x); y0 = std::max(y0, p.y);
    x1 = std::min(x1, p.x + p.w); y1 = std::min(y1, p.y + p.h);
  }
  Scissor sc{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // An empty clip is pushed as well, with size 0: it hides everything inside it and keeps pushes
  // and pops in step.
  scissors_.push_back(sc);
  // On the CPU the stack alone matters: `cpuTarget` reads it for each drawing.
  if (!context) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(sc.x, sc.y, sc.w, sc.h);
}

void OpenGLRenderer::popScissor() {
  if (!scissors_.empty()) scissors_.pop_back();
  if (!context) return;
  if (scissors_.empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    const Scissor& p = scissors_.back();
    glScissor(p.x, p.y, p.w, p.h);
  }
}

namespace {
// Multiplies the projection with a 2D matrix into the column-major form GL expects. The projection
// has only scales and offsets, so x comes out as proj[0] * (a * x + c * y + tx) + proj[12], and y
// likewise with entries 5 and 13.
void matrixFor(const float* proj, const Matrix& w, float out[16]) {
  std::fill(out, out + 16, 0.f);
  out[0] = float(proj[0] * w.a);
  out[1] = float(proj[5] * w.b);
  out[4] = float(proj[0] * w.c);
  out[5] = float(proj[5] * w.d);
  out[10] = 1;
  out[12] = float(proj[0] * w.tx + proj[12]);
  out[13] = float(proj[5] * w.ty + proj[13]);
  out[15] = 1;
}

// The box in target pixels that points mapped through a matrix cover.
struct TargetBox {
  // Starts inside out, so that the first point sets all four limits. If no point is added it stays
  // that way, and `beginDestinationBlend` turns such a box down.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(const Matrix& m, double x, double y) {
    double px = m.mapX(x, y), py = m.mapY(x, y);
    x0 = std::min(x0, px); x1 = std::max(x1, px); y0 = std::min(y0, py); y1 = std::max(y1, py);
  }
};
}  // namespace

// Draws the recorded commands in order. A mode given on a command wins over the object's. Commands
// that read the destination take a way of their own, hidden ones are skipped, and partly hidden
// ones are drawn within the box that `findCovered` left of them.
void OpenGLRenderer::drawGraphics(Graphics& g, const RenderState& s) {
  if (!active()) {
    if (cpu()) drawGraphicsOnCpu(g, s);
    return;
  }
  const auto& cmds = g.commands();
  const bool covered = drawShortcuts && cmds.size() > 1 && findCovered(g, s);
  for (size_t i = 0; i < cmds.size(); ++i) {
    const int8_t mode = cmds[i].blend >= 0 ? cmds[i].blend : s.blend;
    if (blendReadsDestination(BlendMode(mode))) {
      drawCommandReadingDestination(g, i, s, mode);
      continue;
    }
    if (covered && clips_[i].skip) continue;
    applyBlend(mode);
    if (covered && clips_[i].boxed) {
      // While set, `drawBox_` tells the code further down that drawing is limited: `coversTarget`
      // is then not tried, content boxes are cut to it and coverage is counted within it. It
      // points into `clips_`, so it must be reset before that is filled again.
      drawBox_ = &clips_[i].box;
      if (beginBox(*drawBox_)) {
        drawCommand(g, i, s);
        endBox();
      }
      drawBox_ = nullptr;
      continue;
    }
    drawCommand(g, i, s);
  }
}

// Draws one command by its kind. The blend mode must have been applied before, as nothing here
// sets it.
void OpenGLRenderer::drawCommand(const Graphics& g, size_t i, const RenderState& s) {
  switch (g.commands()[i].kind) {
    case Graphics::CmdKind::Fill: drawFill(g, i, s); break;
    case Graphics::CmdKind::Stroke: {
      // Tessellated for this target: drawn in its pixels, not the object's space.
      g.strokeInTarget(g.commands()[i], s.world, strokeScratch_);
      RenderState at = s;
      // The stroke's points are already in target pixels; the object's matrix would move them a
      // second time.
      at.world = Matrix();
      drawFill(g, i, at, strokeScratch_.data(), uint32_t(strokeScratch_.size() / 2));
      break;
    }
    case Graphics::CmdKind::BitmapTriangles: break;  // recorded without GL: drawn on the CPU only
    default: drawShaderCmd(g, i, s); break;
  }
}

// Draws a command whose mode GL's fixed blending cannot express. The box it touches is measured,
// the command is drawn alone into scratch pixels, and a program then mixes that with a copy of the
// destination.
void OpenGLRenderer::drawCommandReadingDestination(const Graphics& g, size_t i, const RenderState& s, int8_t mode) {
  const Graphics::Cmd& cmd = g.commands()[i];
  TargetBox box;
  if (cmd.kind == Graphics::CmdKind::Stroke) {
    g.strokeInTarget(cmd, s.world, strokeScratch_);
    for (size_t k = 0; k + 1 < strokeScratch_.size(); k += 2) box.add(Matrix(), strokeScratch_[k], strokeScratch_[k + 1]);
  } else {
    if (cmd.kind == Graphics::CmdKind::BitmapTriangles) return;
    const size_t stride = cmd.kind == Graphics::CmdKind::Fill ? 2 : size_t(g.shaderSnaps()[cmd.fill].stride);
    const float* v = g.vertexData().data() + cmd.vertexFirst;
    for (uint32_t k = 0; k < cmd.vertexCount; ++k, v += stride) box.add(s.world, v[0], v[1]);
  }
  DestinationBlend d;
  if (!beginDestinationBlend(mode, box.x0, box.y0, box.x1, box.y1, d)) return;
  RenderState shifted = s;
  shifted.world.translate(-d.x0, -d.y0);
  // The scratch pixels were cleared to nothing, so normal blending leaves the command's own colour
  // and alpha there. The real mode is applied later, in `endDestinationBlend`.
  applyBlend(int8_t(BlendMode::NORMAL));
  drawCommand(g, i, shifted);
  endDestinationBlend(d);
}

// Copies the destination under the box into a texture and switches to cleared scratch pixels.
// After true, the caller draws shifted by -d.x0 and -d.y0 and then has to call
// `endDestinationBlend`; after false nothing was switched and there is nothing to draw.
bool OpenGLRenderer::beginDestinationBlend(int8_t mode, double bx0, double by0, double bx1, double by1,
                                           DestinationBlend& d) {
  const Context3D::BlendProgram& bp = context->blendProgram();
  // Written with a negation so that a box with NaN limits is refused too, along with an empty one.
  if (!bp.program || !(bx1 > bx0) || !(by1 > by0)) return false;
  d.mode = mode;
  d.x0 = int32_t(std::clamp(std::floor(bx0), 0.0, double(targetW_)));
  d.y0 = int32_t(std::clamp(std::floor(by0), 0.0, double(targetH_)));
  d.x1 = int32_t(std::clamp(std::ceil(bx1), 0.0, double(targetW_)));
  d.y1 = int32_t(std::clamp(std::ceil(by1), 0.0, double(targetH_)));
  const int32_t w = d.x1 - d.x0, h = d.y1 - d.y0;
  if (w <= 0 || h <= 0) return false;
  // The destination under the box, as it is now. A window without alpha
  // is copied as opaque colour.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, context->destinationTexture());
  const GLenum format = target_ || context->windowHasAlpha() ? GL_RGBA : GL_RGB;
  // The copy reads the framebuffer bound at this moment, so it must come before the switch to the
  // scratch bitmap. A window counts rows from the bottom, where the box begins at targetH_ - y1.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, format, d.x0, target_ ? d.y0 : targetH_ - d.y1, w, h, 0);
  // The source alone, into scratch pixels that grow to the largest box seen.
  if (!blendSource_ || blendSource_->get_width() < w || blendSource_->get_height() < h) {
    int32_t sw = std::max(w, blendSource_ ? blendSource_->get_width() : 0);
    int32_t sh = std::max(h, blendSource_ ? blendSource_->get_height() : 0);
    blendSource_ = rt::make<BitmapData>(sw, sh, true, 0);
  }
  d.outer = target_;
  target_ = blendSource_;
  // Keeps `drawShaderCmd` from trimming in the meantime: `scissors_` still describes the outer
  // target, and a box cut against it would be wrong in the scratch bitmap.
  inScratch_ = true;
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

// Returns to the outer target and lays the scratch pixels over it through the blend program, which
// gets both the source and the copied destination as textures.
void OpenGLRenderer::endDestinationBlend(const DestinationBlend& d) {
  const float sw = float(blendSource_->get_width()), sh = float(blendSource_->get_height());
  target_ = d.outer;
  inScratch_ = false;
  resumeTarget();
  const Context3D::BlendProgram& bp = context->blendProgram();
  useProgram(bp.program);
  float m[16];
  matrixFor(proj_, Matrix(), m);
  glUniformMatrix4fv(bp.uMatrix, 1, GL_FALSE, m);
  const float x0 = float(d.x0), y0 = float(d.y0), x1 = float(d.x1), y1 = float(d.y1);
  glUniform4f(bp.uRect, x0, y0, x1 - x0, y1 - y0);
  // The scratch bitmap may be larger than the box, as it never shrinks. A box 100 wide in 256
  // pixels uses 100 / 256 of its width.
  glUniform2f(bp.uSrcScale, (x1 - x0) / sw, (y1 - y0) / sh);
  // A copy taken from the window has its bottom row first, so the program has to read it upside
  // down.
  glUniform1i(bp.uDstFlip, target_ ? 0 : 1);
  int mode = 0;
  switch (BlendMode(d.mode)) {
    case BlendMode::HARDLIGHT: mode = 1; break;
    case BlendMode::OVERLAY: mode = 2; break;
    case BlendMode::INVERT: mode = 3; break;
    case BlendMode::LIGHTEN: mode = 4; break;
    case BlendMode::DARKEN: mode = 5; break;
    default: break;  // DIFFERENCE
  }
  glUniform1i(bp.uMode, mode);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, context->destinationTexture());
  glUniform1i(bp.uDst, 1);
  // Unit 1 was needed for the destination only. Unit 0 becomes the active one again, where the
  // rest of the drawing binds its texture.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, blendSource_->texture());
  blendSource_->setTextureFilter(false, false);
  glUniform1i(bp.uSrc, 0);
  // The program computes the whole result: blending off for this one draw.
  glDisable(GL_BLEND);
  // Blending was switched off behind the cache's back, so the cache is voided and the next
  // `applyBlend` turns it on again.
  currentBlend_ = -1;
  const float quad[12] = {x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1};
  context->streamVertices(quad, 12);
  int32_t locs[1] = {bp.aPos};
  context->useAttributes(locs, 1);
  glVertexAttribPointer(GLuint(bp.aPos), 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  if (countCoverage) countCovered(Matrix(), quad, 2, 6, false);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++drawCalls_;
}

// Draws a solid, bitmap or gradient fill. Without `xy` the command's own vertices are used; a
// stroke passes its freshly made ones, n points in target pixels. Solid colours without a colour
// transform may take one of two shorter ways before the general fill program.
void OpenGLRenderer::drawFill(const Graphics& g, size_t ci, const RenderState& s, const float* xy, uint32_t n) {
  const Context3D::FillProgram& f = context->fill();
  if (!f.program) return;
  const Graphics::Cmd& cmd = g.commands()[ci];
  const Graphics::FillStyle& fs = g.fillStyles()[cmd.fill];
  int mode = fs.type == Graphics::FillStyle::Solid ? 0 : fs.type == Graphics::FillStyle::Bitmap ? 1
           : fs.type == Graphics::FillStyle::Linear ? 2 : 3;
  if (mode == 0 && !s.hasColor && drawShortcuts) {
    // The fill program's sums in the same single precision: its colour
    // faded by the alpha, premultiplied.
    const float a = fs.color[3] * float(s.alpha);
    // Noted before `xy` is filled in below, as it tells the command's own triangles from a
    // stroke's afterwards.
    const bool whole = !xy;
    if (!xy) xy = g.vertexData().data() + cmd.vertexFirst, n = cmd.vertexCount;
    // An opaque fill laid over the whole target leaves only its colour: a
    // clear draws that, with no program and no triangles to set up (a
    // camera's background, every frame).
    if (whole && a == 1.f && replacesWhereOpaque(currentBlend_) && !drawBox_ && coversTarget(s.world, xy, n)) {
      if (countCoverage) countCovered(s.world, xy, 2, n, false);
      // A clear ignores the blend mode, which is why the conditions above ask for full alpha and a
      // mode that replaces. At alpha 1 the straight and the premultiplied colour are the same.
      glClearColor(fs.color[0], fs.color[1], fs.color[2], 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
    const Context3D::SolidProgram& solid = context->solidProgram();
    if (solid.program) {
      useProgram(solid.program);
      float m[16];
      matrixFor(proj_, s.world, m);
      glUniformMatrix4fv(solid.uMatrix, 1, GL_FALSE, m);
      glUniform4f(solid.uColor, fs.color[0] * a, fs.color[1] * a, fs.color[2] * a, a);
      drawTriangles(solid.aPos, s.world, xy, n);
      return;
    }
  }
  useProgram(f.program);
  float m[16];
  matrixFor(proj_, s.world, m);
  glUniformMatrix4fv(f.uMatrix, 1, GL_FALSE, m);
  glUniform1i(f.uMode, mode);
  glUniform4fv(f.uColor, 1, fs.color);
  if (mode != 0) {
    BitmapData* bmp = fs.bitmap.get();
    uint32_t tex = bmp ? bmp->texture() : 0;
    // A bitmap or gradient fill without a texture draws nothing.
    if (!tex) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // A gradient ramp is always smoothed, or its colours would show as steps; a bitmap only when
    // both the fill and the renderer allow it.
    bmp->setTextureFilter(mode != 1 || (fs.smooth && __allowSmoothing), false);
    glUniform1i(f.uTex, 0);
    glUniform2f(f.uTexSize, float(bmp->get_width()), float(bmp->get_height()));
    glUniform1i(f.uRepeat, fs.repeat);
    glUniform1i(f.uSpread, int(fs.spread));
    const Matrix& inv = fs.inverse;
    // The matrix goes over as two rows, a, c, tx and b, d, ty, one for each bitmap coordinate of a
    // local point.
    glUniform3f(f.uFillA, float(inv.a), float(inv.c), float(inv.tx));
    glUniform3f(f.uFillB, float(inv.b), float(inv.d), float(inv.ty));
  }
  if (xy) finishFill(f, s, xy, n);
  else finishFill(f, s, g.vertexData().data() + cmd.vertexFirst, cmd.vertexCount);
}

// Sends the object's alpha and colour transform to the fill program, which must be in use already,
// and draws. Offsets go from the 255 scale to 0 .. 1. The alpha multiplier stays 1 because
// `uAlpha` carries it.
void OpenGLRenderer::finishFill(const Context3D::FillProgram& f, const RenderState& s, const float* xy, uint32_t n) {
  glUniform1f(f.uAlpha, float(s.alpha));
  glUniform1i(f.uHasCT, s.hasColor);
  if (s.hasColor) {
    glUniform4f(f.uCTMult, float(s.color.redMultiplier), float(s.color.greenMultiplier), float(s.color.blueMultiplier), 1.f);
    glUniform4f(f.uCTOffset, float(s.color.redOffset / 255), float(s.color.greenOffset / 255),
                float(s.color.blueOffset / 255), float(s.color.alphaOffset / 255));
  }
  drawTriangles(f.aPos, s.world, xy, n);
}

// Tells whether six vertices fill the entire target, so that a clear can take their place. Turned
// or skewed matrices are refused, and so is a scissor that does not take in the whole target.
bool OpenGLRenderer::coversTarget(const Matrix& world, const float* xy, uint32_t n) const {
  // Two triangles that split one upright rectangle along a diagonal, the
  // target inside it: each triangle leaves out one corner, the two opposite.
  if (n != 6 || world.b != 0 || world.c != 0) return false;
  if (!scissors_.empty()) {
    const Scissor& sc = scissors_.back();
    if (sc.x > 0 || sc.y > 0 || sc.x + sc.w < targetW_ || sc.y + sc.h < targetH_) return false;
  }
  double xs[6], ys[6];
  for (uint32_t i = 0; i < 6; ++i) xs[i] = world.mapX(xy[2 * i], xy[2 * i + 1]), ys[i] = world.mapY(xy[2 * i], xy[2 * i + 1]);
  const double x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
  const double y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
  if (!(x0 <= 0 && y0 <= 0 && x1 >= targetW_ && y1 >= targetH_)) return false;
  int left[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = uint32_t(t * 3 + k);
      if ((xs[i] != x0 && xs[i] != x1) || (ys[i] != y0 && ys[i] != y1)) return false;
      // Gives each corner a bit by its number: 1 is added on the right and 2 at the bottom, so
      // top-left is 0 and bottom-right 3. The comparison is exact, as the limits were taken from
      // these same values.
      seen |= 1 << ((xs[i] == x1 ? 1 : 0) | (ys[i] == y1 ? 2 : 0));
    }
    // A triangle that does not touch three different corners is flat and covers nothing.
    if (std::popcount(unsigned(seen)) != 3) return false;
    left[t] = std::countr_zero(unsigned(~seen & 15));
  }
  // Opposite corners add up to 3, as 0 + 3 or 1 + 2, and no other pair does. Triangles on corners
  // 0, 1, 3 and 0, 3, 2 leave out 2 and 1, so they fill the rectangle; two that leave out the same
  // or neighbouring corners do not.
  return left[0] + left[1] == 3;
}

// Streams x, y pairs and draws them with the program in use; 8 is the byte size of one pair. The
// attribute pointer is an offset into the streamed buffer and so is set after the upload.
void OpenGLRenderer::drawTriangles(int32_t aPos, const Matrix& world, const float* xy, uint32_t n) {
  context->streamVertices(xy, size_t(n) * 2);
  int32_t locs[1] = {aPos};
  context->useAttributes(locs, 1);
  glVertexAttribPointer(GLuint(aPos), 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  if (countCoverage) countCovered(world, xy, 2, n, false);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(n));
  ++drawCalls_;
}

// Issues the draw calls for vertices already streamed. Quads share one index buffer of 16-bit
// indices that starts at vertex 0, so a long command goes in batches, and `pointers` is called for
// each with its first vertex to move the attributes there.
template <class Pointers>
void OpenGLRenderer::drawVertices(const Graphics::Cmd& cmd, Pointers&& pointers) {
  if (cmd.kind == Graphics::CmdKind::ShaderQuads) {
    context->bindQuadIndices();
    uint32_t quads = cmd.vertexCount / 4;
    for (uint32_t q = 0; q < quads; q += Context3D::maxQuadsPerDraw) {
      uint32_t n = std::min(Context3D::maxQuadsPerDraw, quads - q);
      pointers(size_t(q) * 4);
      glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
      ++drawCalls_;
    }
  } else {
    pointers(0);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(cmd.vertexCount));
    ++drawCalls_;
  }
}

// Draws a command that `drawsPlain` accepted. The vertices are streamed with the stride of the
// original shader, and the program picks position at float 0 and texture coordinate at float 2,
// skipping the rest.
void OpenGLRenderer::drawPlain(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn,
                               const RenderState& s) {
  const Context3D::PlainProgram& pp = context->plainProgram();
  useProgram(pp.program);
  float m[16];
  matrixFor(proj_, s.world, m);
  glUniformMatrix4fv(pp.uMatrix, 1, GL_FALSE, m);
  const Graphics::TextureSnap& t = g.textureSnaps()[sn.textureFirst];
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.bitmap->texture());
  // Repeating is asked for only where the context supports it for sizes that are not powers of
  // two.
  t.bitmap->setTextureFilter(t.linear && __allowSmoothing, t.repeat && context->hasNpot(), t.mipmap);
  glUniform1i(pp.uTex, 0);
  const size_t stride = size_t(sn.stride);
  const float* base = g.vertexData().data() + cmd.vertexFirst;
  context->streamVertices(base, size_t(cmd.vertexCount) * stride);
  int32_t arrays[2] = {pp.aPos, pp.aUv};
  context->useAttributes(arrays, 2);
  if (countCoverage) countCovered(s.world, base, stride, cmd.vertexCount, cmd.kind == Graphics::CmdKind::ShaderQuads);
  const GLsizei st = GLsizei(stride * sizeof(float));
  drawVertices(cmd, [&](size_t first) {
    const char* off = reinterpret_cast<const char*>(first * stride * sizeof(float));
    glVertexAttribPointer(GLuint(pp.aPos), 2, GL_FLOAT, GL_FALSE, st, off);
    glVertexAttribPointer(GLuint(pp.aUv), 2, GL_FLOAT, GL_FALSE, st, off + 2 * sizeof(float));
  });
}

// Draws a shader command, with the plain program where that gives the same result, and limited to
// the rows of the texture that hold content. Shaders that are not plain or have more than one
// texture go straight to their own program.
void OpenGLRenderer::drawShaderCmd(const Graphics& g, size_t ci, const RenderState& s) {
  const Graphics::Cmd& cmd = g.commands()[ci];
  const Graphics::ShaderSnap& sn = g.shaderSnaps()[cmd.fill];
  if (!sn.program || cmd.vertexCount == 0) return;
  if (!drawShortcuts || !sn.plain || sn.textureCount != 1) return drawShaderProgram(g, cmd, sn, s);
  // What the texture holds decides the shortcuts: it is uploaded first.
  if (BitmapData* b = g.textureSnaps()[sn.textureFirst].bitmap.get()) b->texture();
  const bool plain = drawsPlain(g, cmd, sn, s) && context->plainProgram().program;
  auto draw = [&] {
    if (plain) drawPlain(g, cmd, sn, s);
    else drawShaderProgram(g, cmd, sn, s);
  };
  Box content;
  // No trimming: the command is drawn with whatever scissor is in force.
  if (inScratch_ || !contentBox(g, cmd, sn, s, content)) return draw();
  if (drawBox_) content = content.meet(*drawBox_);
  const Box* outer = drawBox_;
  if (!content.empty() && beginBox(content)) {
    // Points at a local for the length of the draw, so that coverage is counted within the trimmed
    // box, and is put back right after.
    drawBox_ = &content;
    draw();
    drawBox_ = outer;
  }
  // `beginBox` keeps no stack, so the outer box has to be set again; without one the scissor stack
  // applies.
  if (outer) beginBox(*outer);
  else endBox();
}

// Draws with the shader's own program, from the values stored when the command was recorded. The
// Shader object may have been changed since, so its present values are not looked at.
void OpenGLRenderer::drawShaderProgram(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn,
                                       const RenderState& s) {
  useProgram(sn.program);
  const auto& us = g.uniformSnaps();
  const float* fd = g.uniformData().data();
  const int32_t* id = g.intData().data();
  for (uint32_t k = sn.uniformFirst; k < sn.uniformFirst + sn.uniformCount; ++k) {
    const Graphics::UniformSnap& u = us[k];
    GLsizei n = GLsizei(u.count);
    if (u.kind == 0) {
      const float* v = fd + u.data;
      if (u.matrix) {
        // For matrices `comps` counts all entries, so 4, 9 and 16 stand for 2 by 2, 3 by 3 and 4
        // by 4.
        if (u.comps == 4) glUniformMatrix2fv(u.location, n, GL_FALSE, v);
        else if (u.comps == 9) glUniformMatrix3fv(u.location, n, GL_FALSE, v);
        else glUniformMatrix4fv(u.location, n, GL_FALSE, v);
      } else {
        switch (u.comps) {
          case 1: glUniform1fv(u.location, n, v); break;
          case 2: glUniform2fv(u.location, n, v); break;
          case 3: glUniform3fv(u.location, n, v); break;
          default: glUniform4fv(u.location, n, v); break;
        }
      }
    } else {
      // Integers and booleans share the integer storage and are sent by the same calls.
      const int32_t* v = id + u.data;
      switch (u.comps) {
        case 1: glUniform1iv(u.location, n, v); break;
        case 2: glUniform2iv(u.location, n, v); break;
        case 3: glUniform3iv(u.location, n, v); break;
        default: glUniform4iv(u.location, n, v); break;
      }
    }
  }
  const auto& ts = g.textureSnaps();
  for (uint32_t k = 0; k < sn.textureCount; ++k) {
    const Graphics::TextureSnap& t = ts[sn.textureFirst + k];
    glActiveTexture(GL_TEXTURE0 + k);
    uint32_t tex = t.bitmap ? t.bitmap->texture() : 0;
    if (tex) {
      glBindTexture(GL_TEXTURE_2D, tex);
      t.bitmap->setTextureFilter(t.linear && __allowSmoothing, t.repeat && context->hasNpot(), t.mipmap);
    } else {
      // An input without a bitmap gets the context's white texture, so its unit does not keep
      // whatever an earlier draw bound there.
      glBindTexture(GL_TEXTURE_2D, context->whiteTexture());
    }
    glUniform1i(t.location, GLint(k));
  }
  glActiveTexture(GL_TEXTURE0);
  if (sn.matrixLoc >= 0) {
    float m[16];
    matrixFor(proj_, s.world, m);
    glUniformMatrix4fv(sn.matrixLoc, 1, GL_FALSE, m);
  }
  if (sn.hasCTLoc >= 0) glUniform1i(sn.hasCTLoc, s.hasColor);
  if (sn.texSizeLoc >= 0) glUniform2f(sn.texSizeLoc, sn.texW, sn.texH);
  // Alpha and colour are attributes with one value for the whole draw. That value counts because
  // these locations are not among the arrays enabled below.
  if (sn.alphaLoc >= 0) glVertexAttrib1f(GLuint(sn.alphaLoc), float(s.alpha));
  if (sn.multLoc >= 0)
    glVertexAttrib4f(GLuint(sn.multLoc), float(s.color.redMultiplier), float(s.color.greenMultiplier),
                     float(s.color.blueMultiplier), 1.f);
  if (sn.offsLoc >= 0)
    glVertexAttrib4f(GLuint(sn.offsLoc), float(s.color.redOffset), float(s.color.greenOffset), float(s.color.blueOffset),
                     float(s.color.alphaOffset));
  const auto& as = g.attribSnaps();
  // Room for position, texture coordinate and 16 more; the loop stops before the array would
  // overflow.
  int32_t arrays[18];
  int na = 0;
  if (sn.posLoc >= 0) arrays[na++] = sn.posLoc;
  if (sn.uvLoc >= 0) arrays[na++] = sn.uvLoc;
  for (uint32_t k = sn.attribFirst; k < sn.attribFirst + sn.attribCount && na < 18; ++k) {
    if (as[k].offset >= 0) arrays[na++] = as[k].location;
    else glVertexAttrib4fv(GLuint(as[k].location), as[k].constant);
  }
  const size_t stride = size_t(sn.stride);
  const float* base = g.vertexData().data() + cmd.vertexFirst;
  context->streamVertices(base, size_t(cmd.vertexCount) * stride);
  context->useAttributes(arrays, na);
  if (countCoverage) countCovered(s.world, base, stride, cmd.vertexCount, cmd.kind == Graphics::CmdKind::ShaderQuads);
  drawVertices(cmd, [&](size_t firstVertex) {
    // Pointers are byte offsets into the streamed buffer, moved on to the batch's first vertex.
    const char* off = reinterpret_cast<const char*>(firstVertex * stride * sizeof(float));
    GLsizei st = GLsizei(stride * sizeof(float));
    if (sn.posLoc >= 0) glVertexAttribPointer(GLuint(sn.posLoc), 2, GL_FLOAT, GL_FALSE, st, off);
    if (sn.uvLoc >= 0) glVertexAttribPointer(GLuint(sn.uvLoc), 2, GL_FLOAT, GL_FALSE, st, off + 2 * sizeof(float));
    for (uint32_t k = sn.attribFirst; k < sn.attribFirst + sn.attribCount; ++k)
      if (as[k].offset >= 0)
        glVertexAttribPointer(GLuint(as[k].location), as[k].comps, GL_FLOAT, GL_FALSE, st,
                              off + size_t(as[k].offset) * sizeof(float));
  });
}

// Lays a finished picture over the target with the state's matrix, alpha, colour and blend mode,
// through the general fill program in its bitmap mode.
void OpenGLRenderer::drawBitmap(BitmapData& bmp, const RenderState& s, bool smoothing) {
  if (!context) {
    if (cpu()) drawBitmapOnCpu(bmp, s, smoothing);
    return;
  }
  const Context3D::FillProgram& f = context->fill();
  uint32_t tex = bmp.texture();
  if (!f.program || !tex) return;
  if (blendReadsDestination(BlendMode(s.blend))) {
    const double w = bmp.get_width(), h = bmp.get_height();
    TargetBox box;
    box.add(s.world, 0, 0);
    box.add(s.world, w, 0);
    box.add(s.world, 0, h);
    box.add(s.world, w, h);
    DestinationBlend d;
    if (!beginDestinationBlend(s.blend, box.x0, box.y0, box.x1, box.y1, d)) return;
    RenderState shifted = s;
    shifted.world.translate(-d.x0, -d.y0);
    // The call below comes back into this method; with NORMAL it takes the direct way and does not
    // split again.
    shifted.blend = int8_t(BlendMode::NORMAL);
    drawBitmap(bmp, shifted, smoothing);
    endDestinationBlend(d);
    return;
  }
  applyBlend(s.blend);
  useProgram(f.program);
  float m[16];
  matrixFor(proj_, s.world, m);
  glUniformMatrix4fv(f.uMatrix, 1, GL_FALSE, m);
  glUniform1i(f.uMode, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  bmp.setTextureFilter(smoothing && __allowSmoothing, false);
  glUniform1i(f.uTex, 0);
  float w = float(bmp.get_width()), h = float(bmp.get_height());
  glUniform2f(f.uTexSize, w, h);
  glUniform1i(f.uRepeat, 0);
  // The quad is given in the bitmap's own pixels, so local space and bitmap space are the same and
  // the inverse matrix is the identity.
  glUniform3f(f.uFillA, 1, 0, 0);
  glUniform3f(f.uFillB, 0, 1, 0);
  const float quad[12] = {0, 0, w, 0, 0, h, w, 0, w, h, 0, h};
  finishFill(f, s, quad, 6);
}

// Describes the target bitmap to the rasteriser, with the top scissor as its clip. Those scissors
// count rows from the top because there is a bitmap target. The pixel pointer belongs to the
// bitmap, so the result is made anew for each drawing and not kept.
CpuRaster::Target OpenGLRenderer::cpuTarget() {
  CpuRaster::Target t;
  std::vector<uint32_t>& px = target_->pixels();
  t.pixels = px.data();
  t.width = target_->get_width();
  t.height = target_->get_height();
  t.opaque = !target_->get_transparent();
  t.x1 = t.width;
  t.y1 = t.height;
  if (!scissors_.empty()) {
    const Scissor& sc = scissors_.back();
    t.clipTo(sc.x, sc.y, sc.x + sc.w, sc.y + sc.h);
  }
  return t;
}

// Draws all commands with the software rasteriser. The blend mode goes along in the paint, so
// modes that read the destination need no scratch picture here, and no command is trimmed or
// skipped as hidden.
void OpenGLRenderer::drawGraphicsOnCpu(Graphics& g, const RenderState& s) {
  const CpuRaster::Target t = cpuTarget();
  const auto& cmds = g.commands();
  for (const Graphics::Cmd& cmd : cmds) {
    if (cmd.kind == Graphics::CmdKind::ShaderQuads || cmd.kind == Graphics::CmdKind::ShaderTriangles) {
      drawShaderCmdOnCpu(g, cmd, s, t);
      continue;
    }
    if (cmd.fill >= g.fillStyles().size()) continue;
    const bool stroke = cmd.kind == Graphics::CmdKind::Stroke;
    // Strokes are tessellated in target pixels, so their paint is set up without the object's
    // matrix.
    const Matrix& world = stroke ? Matrix() : s.world;
    CpuRaster::Paint p;
    if (!CpuRaster::paintFor(g.fillStyles()[cmd.fill], world, p)) continue;
    p.alpha = s.alpha;
    p.transform = s.hasColor ? &s.color : nullptr;
    p.blend = BlendMode(cmd.blend >= 0 ? cmd.blend : s.blend);
    const float* v = g.vertexData().data() + cmd.vertexFirst;
    if (stroke) {
      g.strokeInTarget(cmd, s.world, strokeScratch_);
      CpuRaster::triangles(t, p, strokeScratch_.data(), uint32_t(strokeScratch_.size() / 2), Matrix());
    } else if (cmd.kind == Graphics::CmdKind::BitmapTriangles) {
      CpuRaster::bitmapTriangles(t, p, v, cmd.vertexCount, s.world);
    } else {
      CpuRaster::triangles(t, p, v, cmd.vertexCount, s.world);
    }
    ++drawCalls_;
  }
}

// Needs vertices of at least four floats, as the texture coordinate is read from floats 2 and 3.
// Without a bitmap or a texture coordinate the command draws nothing.
void OpenGLRenderer::drawShaderCmdOnCpu(const Graphics& g, const Graphics::Cmd& cmd, const RenderState& s,
                                        const CpuRaster::Target& t) {
  // A program does not run on the CPU: its geometry is drawn with its first
  // bitmap input, as the default program draws it.
  if (cmd.fill >= g.shaderSnaps().size()) return;
  const Graphics::ShaderSnap& sn = g.shaderSnaps()[cmd.fill];
  if (sn.textureCount == 0 || sn.stride < 4 || sn.uvLoc < 0) return;
  const Graphics::TextureSnap& tex = g.textureSnaps()[sn.textureFirst];
  BitmapData* bmp = tex.bitmap.get();
  if (!bmp || bmp->get_width() <= 0 || bmp->get_height() <= 0) return;
  const std::vector<uint32_t>& px = bmp->pixels();
  CpuRaster::Paint p;
  p.kind = CpuRaster::Paint::Bitmap;
  p.source = px.data();
  p.sourceWidth = bmp->get_width();
  p.sourceHeight = bmp->get_height();
  p.sourceOpaque = !bmp->get_transparent();
  p.repeat = tex.repeat;
  p.smooth = tex.linear && __allowSmoothing;
  p.alpha = s.alpha;
  p.transform = s.hasColor ? &s.color : nullptr;
  p.blend = BlendMode(cmd.blend >= 0 ? cmd.blend : s.blend);
  CpuRaster::bitmapTriangles(t, p, g.vertexData().data() + cmd.vertexFirst, cmd.vertexCount, s.world,
                             size_t(sn.stride), cmd.kind == Graphics::CmdKind::ShaderQuads);
  ++drawCalls_;
}

// The constructor would pick up the current GL context in place of the null it is given, so the
// context is taken away again before the renderer is handed out.
rt::Ref<OpenGLRenderer> OpenGLRenderer::onCpu(rt::Ref<BitmapData> target) {
  auto r = rt::make<OpenGLRenderer>(nullptr, std::move(target));
  r->context = nullptr;
  return r;
}

void OpenGLRenderer::drawBitmapOnCpu(BitmapData& bmp, const RenderState& s, bool smoothing) {
  // A bitmap is not drawn into itself: the rasteriser would read pixels it has already
  // overwritten.
  if (bmp.get_width() <= 0 || bmp.get_height() <= 0 || &bmp == target_.get()) return;
  CpuRaster::Paint p;
  p.alpha = s.alpha;
  p.transform = s.hasColor ? &s.color : nullptr;
  p.blend = BlendMode(s.blend);
  p.smooth = smoothing && __allowSmoothing;
  const std::vector<uint32_t>& px = bmp.pixels();
  CpuRaster::image(cpuTarget(), p, px.data(), bmp.get_width(), bmp.get_height(), !bmp.get_transparent(), s.world);
  ++drawCalls_;
}

// Reads a part of the target back as ARGB with straight alpha and rows from the top. The size is
// cut to what lies inside the target; null comes back when nothing is left or GL is not there.
rt::Ref<keel::Image> OpenGLRenderer::readPixels(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!active() || w <= 0 || h <= 0) return nullptr;
  bindTarget();
  x = std::clamp(x, 0, targetW_);
  y = std::clamp(y, 0, targetH_);
  w = std::min(w, targetW_ - x);
  h = std::min(h, targetH_ - y);
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<uint32_t> rgba(size_t(w) * size_t(h));
  // Rows 10 to 30 of a window 600 high start at 600 - 10 - 20 = 570 when counted from the bottom.
  // They arrive bottom row first, which the row index below turns round.
  int32_t glY = target_ ? y : targetH_ - y - h;
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, glY, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  auto img = rt::make<keel::Image>(w, h);
  for (int32_t row = 0; row < h; ++row) {
    int32_t src = target_ ? row : h - 1 - row;
    for (int32_t col = 0; col < w; ++col) {
      uint32_t p = rgba[size_t(src) * size_t(w) + size_t(col)];
      // GL delivers the bytes as red, green, blue, alpha, so red is the lowest byte of the word on
      // a little-endian machine.
      uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, a = p >> 24;
      if (!target_) a = 255;  // the window is opaque
      else if (a && a < 255) {
        // Undoes the premultiplication: red 64 at alpha 128 becomes 64 * 255 / 128 = 127. The
        // limit catches colours above their alpha, which additive blending can leave. Alpha 0 is
        // kept out, as it would divide by zero.
        r = std::min(255u, r * 255 / a);
        g = std::min(255u, g * 255 / a);
        b = std::min(255u, b * 255 / a);
      }
      img->pixels[size_t(row) * size_t(w) + size_t(col)] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return img;
}

}  // namespace prism
