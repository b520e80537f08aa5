/*
 * Turns drawing calls into a list of commands over one shared buffer of floats, which the renderer
 * replays later. Path calls gather points until flushPath triangulates them with the fill and line
 * style then in force, while shape calls flush first and triangulate at once. Quads and triangles
 * under a shader or bitmap fill copy the shader's parameter values through snapshotShader, so
 * later changes to those values leave recorded draws alone. Commands refer to styles, snapshots
 * and vertices by index, so these lists grow together and are emptied together by clear.
 */
#include "prism/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "prism/display/BitmapData.h"
#include "prism/display/OpenGLRenderer.h"
#include "prism/shaders/GraphicsShader.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace prism {

// Binds script names to the drawing methods. Where a method takes enums or raw pointers, a lambda
// converts first, so the C++ methods receive no script strings for them.
RT_REFLECT(Graphics, "prism.display.Graphics") {
  c.method("clear", &Graphics::clear)
      .method("beginFill", &Graphics::beginFill, {rt::Value(0), rt::Value(1.0)})
      .method("beginBitmapFill", &Graphics::beginBitmapFill, {rt::Value(), rt::Value(true), rt::Value(false)})
      .method("beginGradientFill",
              [](Graphics& g, std::string type, std::vector<int32_t> colors, std::vector<double> alphas,
                 std::vector<int32_t> ratios, rt::Ref<Matrix> m, std::optional<std::string> spread,
                 std::optional<std::string> interpolation, std::optional<double> focal) {
                // An absent or unknown spread name falls through to PAD rather than raising an
                // error.
                SpreadMethod sm = spread && *spread == "reflect" ? SpreadMethod::REFLECT
                                : spread && *spread == "repeat"  ? SpreadMethod::REPEAT : SpreadMethod::PAD;
                InterpolationMethod im = interpolation && *interpolation == "linearRGB" ? InterpolationMethod::LINEAR_RGB
                                                                                        : InterpolationMethod::RGB;
                // Only the exact name "radial" selects a radial gradient; any other type string
                // gives a linear one.
                g.beginGradientFill(type == "radial" ? GradientType::RADIAL : GradientType::LINEAR, colors, alphas, ratios,
                                    m, sm, im, focal.value_or(0));
              },
              {rt::Value()})
      .method("beginShaderFill", &Graphics::beginShaderFill, {rt::Value()})
      .method("endFill", &Graphics::endFill)
      .method("lineStyle", [](Graphics& g, std::optional<double> t, std::optional<int32_t> c, std::optional<double> a,
                              std::optional<bool> hinting, std::optional<std::string> scale,
                              std::optional<std::string> caps, std::optional<std::string> joints,
                              std::optional<double> miter) {
        // A name its table does not hold gives nullopt, which value_or turns into NORMAL scaling,
        // ROUND caps or ROUND joints. The thickness stays optional, because its absence is what
        // turns lines off.
        g.lineStyle(t, c.value_or(0), a.value_or(1), hinting.value_or(false),
                    lineScaleModeFromString(scale.value_or("")).value_or(LineScaleMode::NORMAL),
                    capsStyleFromString(caps.value_or("")).value_or(CapsStyle::ROUND),
                    jointStyleFromString(joints.value_or("")).value_or(JointStyle::ROUND), miter.value_or(3));
      })
      .method("moveTo", &Graphics::moveTo)
      .method("lineTo", &Graphics::lineTo)
      .method("curveTo", &Graphics::curveTo)
      .method("cubicCurveTo", &Graphics::cubicCurveTo)
      .method("drawRect", &Graphics::drawRect)
      .method("drawRoundRect", &Graphics::drawRoundRect)
      .method("drawCircle", &Graphics::drawCircle)
      .method("drawEllipse", &Graphics::drawEllipse)
      .method("drawQuads", [](Graphics& g, rt::Ref<FloatVector> r, rt::Ref<IntVector> i, rt::Ref<FloatVector> t) {
        // The refs own the lists for the length of the call, so the raw pointers stay valid. A
        // null ref passes on a null pointer, which drawQuads handles.
        g.drawQuads(r.get(), i.get(), t.get());
      }, {rt::Value(), rt::Value()})
      .method("drawTriangles", [](Graphics& g, rt::Ref<FloatVector> v, rt::Ref<IntVector> i, rt::Ref<FloatVector> uvt,
                                  std::optional<std::string> culling) {
        TriangleCulling c = culling && *culling == "positive" ? TriangleCulling::POSITIVE
                          : culling && *culling == "negative" ? TriangleCulling::NEGATIVE : TriangleCulling::NONE;
        g.drawTriangles(v.get(), i.get(), uvt.get(), c);
      }, {rt::Value(), rt::Value(), rt::Value()})
      .method("overrideBlendMode", [](Graphics& g, rt::Value v) {
        // A null script value lifts the override; it is tested first, so it never reaches the
        // conversion to BlendMode.
        if (v.isNull()) g.overrideBlendMode(std::nullopt);
        else g.overrideBlendMode(rt::fromValue<BlendMode>(v));
      });
}

namespace {
// The position of a name in its table becomes the enum value, so each table must list its names in
// the order of the enumerators. A name not found gives nullopt and leaves the default to the
// caller. Matching is exact, including case.
template <class E, size_t N>
std::optional<E> byName(const char* const (&names)[N], std::string_view s) {
  for (size_t i = 0; i < N; ++i)
    if (s == names[i]) return E(i);
  return std::nullopt;
}
}  // namespace

std::optional<LineScaleMode> lineScaleModeFromString(std::string_view s) {
  // "vertical" is at index 2 and so becomes LineScaleMode(2); inserting a name in the middle would
  // shift those after it.
  static const char* const kNames[] = {"normal", "none", "vertical", "horizontal"};
  return byName<LineScaleMode>(kNames, s);
}
std::optional<CapsStyle> capsStyleFromString(std::string_view s) {
  static const char* const kNames[] = {"none", "round", "square"};
  return byName<CapsStyle>(kNames, s);
}
std::optional<JointStyle> jointStyleFromString(std::string_view s) {
  static const char* const kNames[] = {"miter", "round", "bevel"};
  return byName<JointStyle>(kNames, s);
}

namespace {
// The sRGB transfer curve, both ways, on 0..1.
double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The inverse of srgbToLinear: the straight pieces meet the power curves at matching points, since
// 0.04045 / 12.92 is about 0.0031308. The gradient ramp uses the pair to mix in linear light and
// store the result as sRGB.
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Bits above the low 24 of color are ignored, so opacity comes from alpha alone. For example,
// 0xFF8000 with alpha 0.5 gives 1, 0.502, 0 and 0.5.
void rgba(int32_t color, double alpha, float out[4]) {
  out[0] = float((color >> 16) & 0xFF) / 255.f;
  out[1] = float((color >> 8) & 0xFF) / 255.f;
  out[2] = float(color & 0xFF) / 255.f;
  out[3] = float(std::clamp(alpha, 0.0, 1.0));
}

// Twice the signed area of the triangle a, b, c. (0,0), (10,0), (0,10) gives 100, and swapping two
// corners gives -100. The ear test, the culling and inTriangle all depend on this sign.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The point is inside when its three edge products do not disagree in sign. Either winding
// therefore works, and a point exactly on an edge counts as inside.
bool inTriangle(double px, double py, const float* a, const float* b, const float* c) {
  double d1 = cross(a[0], a[1], b[0], b[1], px, py), d2 = cross(b[0], b[1], c[0], c[1], px, py),
         d3 = cross(c[0], c[1], a[0], a[1], px, py);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
}  // namespace

Graphics::~Graphics() = default;

void Graphics::clear() {
  // Commands hold indices into the lists below, so all of them are emptied in one go; a list kept
  // or dropped alone would leave indices pointing at the wrong entries. An open path is dropped,
  // not drawn.
  cmds_.clear();
  verts_.clear();
  fills_.clear();
  snaps_.clear();
  uniforms_.clear();
  uniformData_.clear();
  intData_.clear();
  textures_.clear();
  attribs_.clear();
  strokeSnaps_.clear();
  strokePoints_.clear();
  path_.clear();
  strokes_.clear();
  fill_ = Fill::None;
  pendingFill_ = FillStyle();
  // -1 means that the current style has no entry in fills_ yet; an index kept from before would
  // point into the emptied list.
  fillStyleIndex_ = lineStyleIndex_ = -1;
  shader_ = nullptr;
  lines_ = false;
  line_ = LineStyle();
  // -1 stands for no override of the blend mode.
  blend_ = -1;
  hasBounds_ = false;
  penX_ = penY_ = 0;
}

void Graphics::beginFill(int32_t color, double alpha) {
  // The path gathered so far belongs to the old fill, so it is drawn before the fill changes.
  flushPath();
  fill_ = Fill::Solid;
  pendingFill_ = FillStyle();
  rgba(color, alpha, pendingFill_.color);
  // The style is stored only once something is drawn with it, so a fill begun and never used adds
  // no entry.
  fillStyleIndex_ = -1;
}

void Graphics::beginBitmapFill(rt::Ref<BitmapData> bitmap, rt::Ref<Matrix> matrix, bool repeat, bool smooth) {
  flushPath();
  // The null test has to come before the move below, which empties the parameter. Without a
  // bitmap, later shapes get no fill, though lines are still drawn.
  fill_ = bitmap ? Fill::Bitmap : Fill::None;
  pendingFill_ = FillStyle();
  pendingFill_.type = FillStyle::Bitmap;
  pendingFill_.bitmap = std::move(bitmap);
  if (matrix) {
    // The caller's matrix places the bitmap in the shape's space. Drawing needs the other
    // direction, from a point of the shape to a point of the bitmap, so the inverse is stored.
    pendingFill_.inverse = *matrix;
    pendingFill_.inverse.invert();
  }
  pendingFill_.repeat = repeat;
  pendingFill_.smooth = smooth;
  fillStyleIndex_ = -1;
}

void Graphics::beginGradientFill(GradientType type, const std::vector<int32_t>& colors, const std::vector<double>& alphas,
                                 const std::vector<int32_t>& ratios, rt::Ref<Matrix> matrix, SpreadMethod spread,
                                 InterpolationMethod interpolation, double) {
  flushPath();
  // The shortest list decides how many stops there are; extra entries in the longer ones are
  // ignored.
  size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
  if (n == 0) {
    fill_ = Fill::None;
    return;
  }
  // The colour ramp as a 256 × 1 bitmap, sampled by the fill program.
  auto ramp = rt::make<BitmapData>(256, 1, true, 0);
  auto& px = ramp->pixels();
  for (int i = 0; i < 256; ++i) {
    // k ends at the stop whose successor is the first with a ratio of at least i. With ratios 0,
    // 100, 255, entry 150 passes 100 and stops at k = 1, so it mixes stops 1 and 2.
    size_t k = 0;
    while (k + 1 < n && ratios[k + 1] < i) ++k;
    uint32_t c;
    // Entries up to the first ratio take the first colour and entries past the last ratio take the
    // last one, so the ramp has flat ends. A single stop fills all 256 entries with one colour.
    if (i <= ratios[0] || k + 1 >= n) {
      size_t j = i <= ratios[0] ? 0 : n - 1;
      // The pixel is packed with alpha in the top byte. Adding 0.5 before the cast rounds to
      // nearest: alpha 0.5 becomes 128.
      c = (uint32_t(std::clamp(alphas[j], 0.0, 1.0) * 255 + 0.5) << 24) | (uint32_t(colors[j]) & 0xFFFFFF);
    } else {
      // Two stops with the same ratio would give a span of 0; at least 1 keeps the division
      // defined.
      double span = std::max(1, ratios[k + 1] - ratios[k]);
      double f = std::clamp((i - ratios[k]) / span, 0.0, 1.0);
      auto mix = [&](int shift) {
        double a = (colors[k] >> shift) & 0xFF, b = (colors[k + 1] >> shift) & 0xFF;
        // The two modes differ clearly in the middle. From black to white over ratios 0 to 255,
        // entry 128 is 188 when mixed in linear light and 128 when mixed directly.
        if (interpolation == InterpolationMethod::LINEAR_RGB)
          return uint32_t(std::clamp(linearToSrgb(srgbToLinear(a / 255) * (1 - f) + srgbToLinear(b / 255) * f) * 255 + 0.5,
                                     0.0, 255.0)) << shift;
        return uint32_t(a + (b - a) * f + 0.5) << shift;
      };
      // Alpha is mixed directly in both interpolation modes; only the colour channels go through
      // the transfer curve.
      double al = alphas[k] + (alphas[k + 1] - alphas[k]) * f;
      c = (uint32_t(std::clamp(al, 0.0, 1.0) * 255 + 0.5) << 24) | mix(16) | mix(8) | mix(0);
    }
    px[size_t(i)] = c;
  }
  // The pixels were written straight into the buffer, so the bitmap has to be told that its CPU
  // copy changed.
  ramp->markCpuChanged();
  fill_ = Fill::Gradient;
  pendingFill_ = FillStyle();
  pendingFill_.type = type == GradientType::RADIAL ? FillStyle::Radial : FillStyle::Linear;
  pendingFill_.bitmap = ramp;
  pendingFill_.spread = spread;
  pendingFill_.smooth = true;
  if (matrix) {
    pendingFill_.inverse = *matrix;
    pendingFill_.inverse.invert();
  } else {
    // Without a matrix the gradient spans 1638.4 pixels centred on the origin... shifted to start at 0.
    pendingFill_.inverse = Matrix(1, 0, 0, 1, -819.2, -819.2);
  }
  fillStyleIndex_ = -1;
}

void Graphics::beginShaderFill(rt::Ref<Shader> shader, rt::Ref<Matrix> matrix) {
  flushPath();
  // The move comes first and the member is tested after it, because the parameter no longer holds
  // the shader then.
  shader_ = std::move(shader);
  fill_ = shader_ ? Fill::Shader : Fill::None;
  hasShaderMatrix_ = bool(matrix);
  if (matrix) shaderMatrix_ = *matrix;
  fillStyleIndex_ = -1;
}

void Graphics::endFill() {
  // Flushing before the fill is reset lets the open path still be filled. It need not return to
  // its start, since the fill treats the last point as joined to the first.
  flushPath();
  fill_ = Fill::None;
  shader_ = nullptr;
}

void Graphics::lineStyle(std::optional<double> thickness, int32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
  // Lines already gathered are drawn with the old width, colour and on/off state; flushing after
  // the assignments below would restyle them.
  flushPath();
  // No thickness, NaN and negative values all turn lines off. Zero keeps them on.
  lines_ = thickness && !std::isnan(*thickness) && *thickness >= 0;
  line_.thickness = lines_ ? std::max(std::min(*thickness, 1e6), 1.0) : 0;
  line_.pixelHinting = pixelHinting;
  line_.scaleMode = scaleMode;
  line_.caps = caps;
  line_.joints = joints;
  // An infinite or NaN limit becomes 3, since clamp cannot turn NaN into a number in range.
  line_.miterLimit = std::isfinite(miterLimit) ? std::clamp(miterLimit, 1.0, 255.0) : 3.0;
  rgba(color, alpha, lineColor_);
  // The new colour needs an entry of its own in fills_, which lineFillStyle adds on first use.
  lineStyleIndex_ = -1;
  if (!path_.empty()) strokes_.push_back({penX_, penY_});
}

void Graphics::moveTo(double x, double y) {
  // A new subpath: the previous one is filled and stroked as it stands.
  flushPath();
  penX_ = x;
  penY_ = y;
  // The path starts with this point but draws nothing by itself: a fill needs three points and a
  // stroke two.
  path_.assign({x, y});
  if (lines_) strokes_.push_back({x, y});
}

void Graphics::lineTo(double x, double y) {
  // After a flush the path is empty while the pen keeps its place, so drawing goes on from there,
  // as when the fill changes halfway along an outline.
  if (path_.empty()) path_.assign({penX_, penY_});
  path_.push_back(x);
  path_.push_back(y);
  if (lines_) {
    // Lines may have been switched on since the last point, so the stroke starts at the pen. The
    // pen must therefore still hold the old position here and is moved last.
    if (strokes_.empty()) strokes_.push_back({penX_, penY_});
    strokes_.back().push_back(x);
    strokes_.back().push_back(y);
  }
  penX_ = x;
  penY_ = y;
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
  // lineTo moves the pen at each step, so the start point is copied before the loop.
  double sx = penX_, sy = penY_;
  // One step for about every 4 units between the end points, from 4 to 32 in all: ends 100 apart
  // give 25 steps. The control point does not count towards the length.
  int n = std::clamp(int(std::hypot(ax - sx, ay - sy) / 4), 4, 32);
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    lineTo(u * u * sx + 2 * u * t * cx + t * t * ax, u * u * sy + 2 * u * t * cy + t * t * ay);
  }
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
  double sx = penX_, sy = penY_;
  // The same rule of 4 units a step, but with 6 to 48 steps.
  int n = std::clamp(int(std::hypot(ax - sx, ay - sy) / 4), 6, 48);
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    lineTo(u * u * u * sx + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * ax,
           u * u * u * sy + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * ay);
  }
}

// Appends the outline without repeating its first point, as callers treat the result as closed.
void Graphics::ellipsePoints(double cx, double cy, double rx, double ry, std::vector<double>& out) const {
  // The number of points grows with the square root of the larger radius: 100 gives 50 points,
  // while 5 would give 12 by rounding up 11.2. The limits are 12 and 160.
  int n = std::clamp(int(std::ceil(std::sqrt(std::max(std::abs(rx), std::abs(ry))) * 5)), 12, 160);
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    out.push_back(cx + std::cos(a) * rx);
    out.push_back(cy + std::sin(a) * ry);
  }
}

void Graphics::drawRect(double x, double y, double w, double h) {
  // Draws any open path first, both to keep the drawing order and because that path is separate
  // from the rectangle.
  flushPath();
  scratchPts_.assign({x, y, x + w, y, x + w, y + h, x, y + h});
  // Neither drawing step touches scratchPts_, so it is lent as it is.
  fillPolygon(scratchPts_, true);
  // The outline goes down after the fill, so the line covers the fill's edge.
  if (lines_) strokePolyline(scratchPts_, true);
  penX_ = x;
  penY_ = y;
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, std::optional<double> ehOpt) {
  // Without a height for the corner ellipse, its width serves for both.
  double eh = ehOpt.value_or(ew);
  if (ew <= 0 && eh <= 0) {
    drawRect(x, y, w, h);
    return;
  }
  flushPath();
  // The corner sizes are diameters, halved here, and no radius may exceed half its side; otherwise
  // opposite corners would overlap.
  double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
  std::vector<double> pts;
  // Steps for each quarter turn. A radius of 10 gives 6 steps, so 7 points a corner and 28 for the
  // whole outline.
  const int seg = std::clamp(int(std::sqrt(std::max(rx, ry)) * 2), 3, 24);
  auto corner = [&](double cx, double cy, double a0) {
    for (int i = 0; i <= seg; ++i) {
      double a = a0 + (M_PI / 2) * i / seg;
      pts.push_back(cx + std::cos(a) * rx);
      pts.push_back(cy + std::sin(a) * ry);
    }
  };
  // Top right, bottom right, bottom left, top left: each corner begins at the angle where the one
  // before it ended, so the outline runs round once and stays convex for the fan fill.
  corner(x + w - rx, y + ry, -M_PI / 2);
  corner(x + w - rx, y + h - ry, 0);
  corner(x + rx, y + h - ry, M_PI / 2);
  corner(x + rx, y + ry, M_PI);
  fillPolygon(pts, true);
  if (lines_) strokePolyline(pts, true);
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, r * 2, r * 2); }

void Graphics::drawEllipse(double x, double y, double w, double h) {
  flushPath();
  std::vector<double> pts;
  ellipsePoints(x + w / 2, y + h / 2, w / 2, h / 2, pts);
  fillPolygon(pts, true);
  if (lines_) strokePolyline(pts, true);
}

// Turns the gathered path into triangles and empties it. The fill goes first and the strokes after
// it, so lines lie on top. The pen is left alone, which lets lineTo carry on from the same place.
void Graphics::flushPath() {
  // Six values are three points, the fewest that enclose an area. An unfilled path goes straight
  // to its strokes.
  if (path_.size() >= 6 && fill_ != Fill::None) {
    // Repeated points (a path closed by a line back to its start, or a
    // zero-length step) leave no ear for the triangulation: drop them.
    std::vector<double> pts;
    pts.reserve(path_.size());
    for (size_t i = 0; i + 1 < path_.size(); i += 2)
      if (pts.empty() || path_[i] != pts[pts.size() - 2] || path_[i + 1] != pts.back())
        pts.insert(pts.end(), {path_[i], path_[i + 1]});
    while (pts.size() >= 4 && pts[0] == pts[pts.size() - 2] && pts[1] == pts.back()) pts.resize(pts.size() - 2);
    // Dropping repeats may leave fewer than three points, so the count is checked again.
    if (pts.size() >= 6) fillPolygon(pts, false);
  }
  path_.clear();
  for (auto& s : strokes_)
    if (s.size() >= 4) strokePolyline(s, false);
  strokes_.clear();
}

// Adds the pending fill to fills_ on first use and then keeps returning the same index until a
// begin call or clear resets it. Equal indices are what let neighbouring shapes share one command.
uint32_t Graphics::currentFillStyle() {
  if (fillStyleIndex_ < 0) {
    fills_.push_back(pendingFill_);
    fillStyleIndex_ = int32_t(fills_.size() - 1);
  }
  return uint32_t(fillStyleIndex_);
}

// A line's colour is kept as an entry of fills_ like any fill, so stroke and fill triangles go
// through the same commands.
uint32_t Graphics::lineFillStyle() {
  if (lineStyleIndex_ < 0) {
    FillStyle f;
    std::copy(lineColor_, lineColor_ + 4, f.color);
    fills_.push_back(f);
    lineStyleIndex_ = int32_t(fills_.size() - 1);
  }
  return uint32_t(lineStyleIndex_);
}

// The first point sets both ends of each range; without hasBounds_ the box would be stretched to
// take in whatever the fields held before.
void Graphics::addBounds(double x, double y) {
  if (!hasBounds_) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
    hasBounds_ = true;
    return;
  }
  minX_ = std::min(minX_, x); maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y); maxY_ = std::max(maxY_, y);
}

// Appends x, y pairs, three to a triangle, and grows the bounds. An empty list adds no command.
void Graphics::pushFillTriangles(const std::vector<float>& tris, uint32_t style) {
  if (tris.empty()) return;
  for (size_t i = 0; i + 1 < tris.size(); i += 2) addBounds(tris[i], tris[i + 1]);
  uint32_t first = uint32_t(verts_.size());
  verts_.append(tris.data(), tris.data() + tris.size());
  uint32_t count = uint32_t(tris.size() / 2);
  if (!cmds_.empty()) {
    Cmd& last = cmds_.back();
    // Extends the last command if style and blend mode match and its vertices end exactly where
    // these begin. vertexFirst counts floats and vertexCount counts vertices: a rectangle at 0
    // with 6 vertices ends at float 12, so a second one starting there makes a single command of
    // 12 vertices.
    if (last.kind == CmdKind::Fill && last.fill == style && last.blend == blend_ &&
        last.vertexFirst + last.vertexCount * 2 == first) {
      last.vertexCount += count;
      return;
    }
  }
  cmds_.push_back({CmdKind::Fill, blend_, first, count, style});
}

// pts is read while scratch_ is being filled, so it must not be scratch_ itself. convex permits a
// plain fan from the first point; other outlines go through ear clipping.
void Graphics::fillPolygon(const std::vector<double>& pts, bool convex) {
  if (fill_ == Fill::None || pts.size() < 6) return;
  if (fill_ == Fill::Shader) {
    // A shader fill of a shape: the shape's triangles through the shader,
    // with texture coordinates from the bitmap space of the fill matrix.
    std::vector<int32_t> idx;
    size_t n = pts.size() / 2;
    for (size_t i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, int32_t(i), int32_t(i + 1)});
    std::vector<double> uv;
    Matrix inv = shaderMatrix_;
    if (hasShaderMatrix_) inv.invert();
    shader_->__init();
    BitmapData* tex = shader_->__bitmap && shader_->__bitmap->input ? shader_->__bitmap->input.get() : nullptr;
    // Texture coordinates run from 0 to 1, so positions are divided by the bitmap's size: 32 on a
    // bitmap 64 wide gives 0.5. A size below 1 counts as 1, and without a bitmap the positions
    // pass through undivided.
    double tw = tex ? std::max(1, tex->get_width()) : 1, th = tex ? std::max(1, tex->get_height()) : 1;
    for (size_t i = 0; i < n; ++i) {
      uv.push_back(inv.mapX(pts[i * 2], pts[i * 2 + 1]) / tw);
      uv.push_back(inv.mapY(pts[i * 2], pts[i * 2 + 1]) / th);
    }
    drawTrianglesRaw(pts.data(), pts.size(), idx.data(), idx.size(), uv.data(), uv.size(), TriangleCulling::NONE);
    return;
  }
  scratch_.clear();
  size_t n = pts.size() / 2;
  if (convex) {
    // A fan around point 0: n points give n - 2 triangles, so a rectangle gives 0,1,2 and 0,2,3.
    for (size_t i = 1; i + 1 < n; ++i) {
      scratch_.insert(scratch_.end(), {float(pts[0]), float(pts[1]), float(pts[i * 2]), float(pts[i * 2 + 1]),
                                       float(pts[i * 2 + 2]), float(pts[i * 2 + 3])});
    }
  } else {
    // Ear clipping of a simple polygon; orientation fixed first.
    std::vector<size_t> v(n);
    // v lists the points still in the outline by index, so clipping an ear removes an index and
    // leaves pts untouched.
    for (size_t i = 0; i < n; ++i) v[i] = i;
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      area += pts[i * 2] * pts[j * 2 + 1] - pts[j * 2] * pts[i * 2 + 1];
    }
    // The sum is twice the signed area. Reversing a negative outline makes convex corners give a
    // positive cross product, which the ear test below expects.
    if (area < 0) std::reverse(v.begin(), v.end());
    auto P = [&](size_t k, int c) { return pts[v[k] * 2 + size_t(c)]; };
    size_t guard = 0, tried = 0;
    // Each round clips one point or ends the loop, so n points need at most n - 3 rounds and give
    // at most n - 2 triangles.
    while (v.size() > 3 && guard++ < n * n) {
      bool clipped = false;
      for (size_t i = 0; i < v.size(); ++i) {
        // Each ear tried scans the whole outline: a script's outline of many
        // thousands of points takes far longer than its time, and its own
        // time check cannot run in here. Its time is asked as the fill goes,
        // and the rest is left unfilled once it is spent.
        if (++tried % 256 == 0 && rt::ScriptAccount::runningOutOfTime()) break;
        // The neighbours wrap round, so the first and last remaining points can be ears too.
        size_t a = (i + v.size() - 1) % v.size(), b = i, c = (i + 1) % v.size();
        double ax = P(a, 0), ay = P(a, 1), bx = P(b, 0), by = P(b, 1), cx = P(c, 0), cy = P(c, 1);
        // A corner that bends inwards or lies flat cannot be an ear.
        if (cross(ax, ay, bx, by, cx, cy) <= 0) continue;
        bool inside = false;
        float fa[2] = {float(ax), float(ay)}, fb[2] = {float(bx), float(by)}, fc[2] = {float(cx), float(cy)};
        // Another outline point in the triangle, or on its edge, would mean that clipping it
        // covers area outside the shape.
        for (size_t k = 0; k < v.size() && !inside; ++k) {
          if (k == a || k == b || k == c) continue;
          if (inTriangle(P(k, 0), P(k, 1), fa, fb, fc)) inside = true;
        }
        if (inside) continue;
        scratch_.insert(scratch_.end(), {fa[0], fa[1], fb[0], fb[1], fc[0], fc[1]});
        v.erase(v.begin() + long(b));
        clipped = true;
        // The search restarts from the front, since i no longer means the same point after the
        // erase.
        break;
      }
      if (!clipped) break;  // not simple, or out of time: give up on the rest
    }
    // The last three points form the final triangle; a shape of three points comes straight here.
    // After giving up early more than three remain, and they stay unfilled.
    if (v.size() == 3)
      scratch_.insert(scratch_.end(), {float(P(0, 0)), float(P(0, 1)), float(P(1, 0)), float(P(1, 1)),
                                       float(P(2, 0)), float(P(2, 1))});
  }
  pushFillTriangles(scratch_, currentFillStyle());
}

namespace {
// One polyline's stroke, built in the space its points are given in.
class StrokeBuilder {
 public:
  StrokeBuilder(double halfWidth, std::vector<float>& out) : hw_(halfWidth), out_(out) {}

  void tri(double ax, double ay, double bx, double by, double cx, double cy) {
    out_.insert(out_.end(), {float(ax), float(ay), float(bx), float(by), float(cx), float(cy)});
  }
  // A fan about (cx, cy) of radius hw from angle a0 turning by sweep.
  void arc(double cx, double cy, double a0, double sweep) {
    // More steps for wider lines and longer turns: a half turn at half width 4 gives 3.14 * 2 *
    // 1.5, rounded up to 10. The limits are 2 and 64.
    int k = std::clamp(int(std::ceil(std::abs(sweep) * std::sqrt(hw_) * 1.5)), 2, 64);
    double px = cx + std::cos(a0) * hw_, py = cy + std::sin(a0) * hw_;
    for (int i = 1; i <= k; ++i) {
      double a = a0 + sweep * i / k, qx = cx + std::cos(a) * hw_, qy = cy + std::sin(a) * hw_;
      tri(cx, cy, px, py, qx, qy);
      px = qx;
      py = qy;
    }
  }
  void segment(double x0, double y0, double x1, double y1, double ux, double uy) {
    // The direction turned by a quarter and scaled to half the width. From (0,0) to (10,0) with
    // half width 1 it is (0,1), so the strip runs from y = -1 to y = 1. The unit length of (ux,
    // uy) is what makes the width right.
    double nx = -uy * hw_, ny = ux * hw_;
    tri(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x0 - nx, y0 - ny);
    tri(x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny);
  }
  // The end at (x, y) of a line that leaves it in direction -(ux, uy).
  void cap(CapsStyle caps, double x, double y, double ux, double uy) {
    double nx = -uy * hw_, ny = ux * hw_;
    if (caps == CapsStyle::ROUND) {
      // A half turn from one edge of the line to the other, passing through the direction (ux,
      // uy), so the cap bulges outwards.
      arc(x, y, std::atan2(ny, nx), -M_PI);
    } else if (caps == CapsStyle::SQUARE) {
      // A square cap lengthens the line by half its width. With no caps neither branch runs, and
      // the line ends flat at its point.
      double ex = ux * hw_, ey = uy * hw_;
      tri(x + nx, y + ny, x + nx + ex, y + ny + ey, x - nx, y - ny);
      tri(x + nx + ex, y + ny + ey, x - nx + ex, y - ny + ey, x - nx, y - ny);
    }
  }
  // The corner at (x, y) from direction u0 into direction u1, filled on its outer side.
  void joint(JointStyle joints, double limit, double x, double y, double u0x, double u0y, double u1x, double u1y) {
    // The cross and dot products of the two directions: the sign of turn tells which way the line
    // bends, and along tells going on from doubling back.
    double turn = u0x * u1y - u0y * u1x, along = u0x * u1x + u0y * u1y;
    if (std::abs(turn) < 1e-9 && along > 0) return;  // straight on
    // The gap between two segments opens on the side away from the turn; on the inner side they
    // already overlap.
    double side = turn > 0 ? -1 : 1;
    double ax = x - u0y * hw_ * side, ay = y + u0x * hw_ * side;  // end of the incoming outer edge
    double bx = x - u1y * hw_ * side, by = y + u1x * hw_ * side;  // start of the outgoing one
    if (joints == JointStyle::ROUND) {
      // The difference of two atan2 angles can lie outside a half turn, so it is brought back into
      // range to make the fan take the short way round.
      double a0 = std::atan2(ay - y, ax - x), a1 = std::atan2(by - y, bx - x), sweep = a1 - a0;
      while (sweep > M_PI) sweep -= 2 * M_PI;
      while (sweep < -M_PI) sweep += 2 * M_PI;
      arc(x, y, a0, sweep);
      return;
    }
    double mx = (ax - x) + (bx - x), my = (ay - y) + (by - y), ml = std::hypot(mx, my);
    // A line that doubles back has opposite outer edges whose sum is almost zero, which gives no
    // miter direction; it gets the bevel triangle instead.
    if (joints == JointStyle::BEVEL || ml < 1e-12) {
      tri(x, y, ax, ay, bx, by);
      return;
    }
    mx /= ml;
    my /= ml;
    // The tip lies where the two outer edges meet.
    double cosHalf = ((ax - x) * mx + (ay - y) * my) / hw_;
    // Close to a full reversal the tip would run off towards infinity and the division below would
    // blow up.
    if (cosHalf < 1e-6) {
      tri(x, y, ax, ay, bx, by);
      return;
    }
    // The distance from the corner to the tip. A right angle at half width 5 has cosHalf 0.707, so
    // the tip lies 7.07 away: 5 along each axis.
    double reach = hw_ / cosHalf, tx = x + mx * reach, ty = y + my * reach;
    if (reach <= limit) {
      tri(x, y, ax, ay, tx, ty);
      tri(x, y, tx, ty, bx, by);
      return;
    }
    // Cut square to the miter's direction at the limit.
    double pa = hw_ * cosHalf, t = (limit - pa) / (reach - pa);
    // t is the share of the way from the outer edge ends to the tip at which the limit is reached,
    // so both cut points lie on the outer edges.
    double a2x = ax + (tx - ax) * t, a2y = ay + (ty - ay) * t, b2x = bx + (tx - bx) * t, b2y = by + (ty - by) * t;
    // Three triangles around the corner make up the cut miter: one along each edge and one under
    // the cut.
    tri(x, y, ax, ay, a2x, a2y);
    tri(x, y, a2x, a2y, b2x, b2y);
    tri(x, y, b2x, b2y, bx, by);
  }

 private:
  double hw_;
  std::vector<float>& out_;
};
}  // namespace

// Appends the triangles of a stroke to out without clearing it. Works in whatever space xy is
// given: local units for strokePolyline, target units for strokeInTarget.
void Graphics::tessellateStroke(const double* xy, size_t points, bool closed, double thickness, CapsStyle caps,
                                JointStyle joints, double miterLimit, std::vector<float>& out) {
  // Repeated points give no direction: keep one of each run.
  thread_local std::vector<double> p;
  // The vector is kept per thread to reuse its memory, so old points must go first.
  p.clear();
  for (size_t i = 0; i < points; ++i) {
    double x = xy[i * 2], y = xy[i * 2 + 1];
    // NaN or infinite points are skipped, and the line joins the points on either side of them.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (p.empty() || x != p[p.size() - 2] || y != p.back()) p.insert(p.end(), {x, y});
  }
  size_t n = p.size() / 2;
  // A path that comes back to its start is closed: a joint there, no caps.
  if (!closed && n > 2 && p[0] == p[p.size() - 2] && p[1] == p.back()) {
    // The last point repeats the first, so it is left out of the count; kept, it would make a
    // segment of length 0 whose direction divides by zero.
    closed = true;
    --n;
  }
  // An outline passed as closed may still repeat its start. One step is enough, as runs of equal
  // points were already reduced to one.
  if (closed && n > 1 && p[0] == p[(n - 1) * 2] && p[1] == p[(n - 1) * 2 + 1]) --n;
  const double hw = thickness / 2;
  // Written as a negated test so that a NaN width is turned away as well.
  if (n == 0 || !(hw > 0)) return;
  StrokeBuilder b(hw, out);
  if (n == 1) {
    // A dot: what the caps make of a line of no length.
    if (caps == CapsStyle::ROUND) b.arc(p[0], p[1], 0, 2 * M_PI);
    else if (caps == CapsStyle::SQUARE) b.segment(p[0] - hw, p[1], p[0] + hw, p[1], 1, 0);
    return;
  }
  // The limit is a multiple of the full width: 3 at width 10 lets a tip lie 30 from its corner, so
  // the right angle's 7.07 passes uncut.
  const double limit = std::clamp(std::isfinite(miterLimit) ? miterLimit : 3.0, 1.0, 255.0) * thickness;
  auto dir = [&](size_t i, double& ux, double& uy) {
    size_t j = (i + 1) % n;
    double dx = p[j * 2] - p[i * 2], dy = p[j * 2 + 1] - p[i * 2 + 1], len = std::hypot(dx, dy);
    ux = dx / len;
    uy = dy / len;
  };
  // A closed outline has one more segment, from the last point back to the first.
  const size_t segs = closed ? n : n - 1;
  double px = 0, py = 0;
  // (px, py) is the direction arriving at the current point. For a closed outline that is the
  // segment from the last point, which the joint at point 0 needs.
  dir(closed ? n - 1 : 0, px, py);
  for (size_t i = 0; i < segs; ++i) {
    size_t j = (i + 1) % n;
    double ux, uy;
    dir(i, ux, uy);
    b.segment(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1], ux, uy);
    // Joints are placed at a segment's start. An open line skips its first point, which gets a cap
    // instead.
    if (i > 0 || closed) b.joint(joints, limit, p[i * 2], p[i * 2 + 1], px, py, ux, uy);
    px = ux;
    py = uy;
  }
  if (!closed) {
    double ux, uy;
    dir(0, ux, uy);
    // The direction is reversed at the start, so that this cap too points away from the line.
    b.cap(caps, p[0], p[1], -ux, -uy);
    dir(n - 2, ux, uy);
    b.cap(caps, p[(n - 1) * 2], p[(n - 1) * 2 + 1], ux, uy);
  }
}

// Stores a stroke in one of two ways. A line that scales with the shape becomes ordinary fill
// triangles; one with another scale mode or pixel hinting also keeps its points, because its width
// depends on the matrix at drawing time.
void Graphics::strokePolyline(const std::vector<double>& pts, bool closed) {
  if (!lines_ || pts.size() < 2) return;
  scratch_.clear();
  tessellateStroke(pts.data(), pts.size() / 2, closed, line_.thickness, line_.caps, line_.joints, line_.miterLimit,
                   scratch_);
  // The matrix that scales the shape widens these triangles by the same measure, so nothing more
  // has to be kept.
  if (line_.scaleMode == LineScaleMode::NORMAL && !line_.pixelHinting) {
    pushFillTriangles(scratch_, lineFillStyle());
    return;
  }
  // Drawn again through the target's matrix; kept here as at scale 1.
  if (scratch_.empty()) return;
  for (size_t i = 0; i + 1 < scratch_.size(); i += 2) addBounds(scratch_[i], scratch_[i + 1]);
  uint32_t first = uint32_t(verts_.size());
  verts_.append(scratch_.data(), scratch_.data() + scratch_.size());
  // Records where the points will begin, so it must come before the insert below. The line style
  // is copied, since line_ may change before the stroke is drawn.
  strokeSnaps_.push_back({uint32_t(strokePoints_.size() / 2), uint32_t(pts.size() / 2), closed, line_});
  strokePoints_.insert(strokePoints_.end(), pts.begin(), pts.end() - long(pts.size() % 2));
  // The triangles stay with the command for hit testing and bounds, and the last value names the
  // entry that strokeInTarget rebuilds the line from. Each such stroke has its own points, so it
  // is not merged with its neighbours.
  cmds_.push_back({CmdKind::Stroke, blend_, first, uint32_t(scratch_.size() / 2), lineFillStyle(),
                   uint32_t(strokeSnaps_.size() - 1)});
}

// Rebuilds a kept stroke with its points already mapped through m, so the triangles in out are in
// target space and must not be transformed again. For other commands out comes back empty.
void Graphics::strokeInTarget(const Cmd& cmd, const Matrix& m, std::vector<float>& out) const {
  out.clear();
  if (cmd.kind != CmdKind::Stroke || cmd.stroke >= strokeSnaps_.size()) return;
  const StrokeSnap& sn = strokeSnaps_[cmd.stroke];
  const LineStyle& st = sn.style;
  // The lengths of the matrix's two axes. With x doubled, y halved and thickness 4, the width is 4
  // for NORMAL (area factor 1), 4 for NONE, 2 for VERTICAL and 8 for HORIZONTAL.
  const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double width = st.thickness;
  switch (st.scaleMode) {
    case LineScaleMode::NORMAL: width *= std::sqrt(std::abs(m.a * m.d - m.b * m.c)); break;
    case LineScaleMode::NONE: break;
    case LineScaleMode::VERTICAL: width *= sy; break;
    case LineScaleMode::HORIZONTAL: width *= sx; break;
  }
  thread_local std::vector<double> pts;
  pts.resize(size_t(sn.pointCount) * 2);
  const double* src = strokePoints_.data() + size_t(sn.pointFirst) * 2;
  // Whole pixels: an odd width sits on pixel centres, an even one on edges.
  double snap = -1;
  // Hinting rounds the width to whole pixels first, as the rounded value decides where the points
  // go.
  if (st.pixelHinting) {
    width = std::max(1.0, std::round(width));
    snap = std::fmod(width, 2.0) == 1.0 ? 0.5 : 0.0;
  }
  for (uint32_t i = 0; i < sn.pointCount; ++i) {
    double x = m.mapX(src[i * 2], src[i * 2 + 1]), y = m.mapY(src[i * 2], src[i * 2 + 1]);
    if (snap >= 0) {
      // For width 3, x = 10.2 goes to the pixel centre 10.5; for width 2 it goes to the edge at
      // 10.
      x = std::floor(x - snap + 0.5) + snap;
      y = std::floor(y - snap + 0.5) + snap;
    }
    pts[i * 2] = x;
    pts[i * 2 + 1] = y;
  }
  // However far the shape is scaled down, the line stays at least 1 pixel wide.
  tessellateStroke(pts.data(), sn.pointCount, sn.closed, std::max(width, 1.0), st.caps, st.joints, st.miterLimit,
                   out);
}

// Affects commands added from now on. A change of mode also stops new triangles from joining the
// last command.
void Graphics::overrideBlendMode(std::optional<BlendMode> mode) { blend_ = mode ? int8_t(*mode) : int8_t(-1); }

void Graphics::drawQuads(const FloatVector* rects, const IntVector* indices, const FloatVector* transforms) {
  // Without rectangles nothing is drawn. Missing index or placement lists go on as null with a
  // count of 0, which drawQuadsRaw reads as rectangles in order and no placement.
  if (!rects) return;
  drawQuadsRaw(rects->data.data(), rects->data.size(), indices ? indices->data.data() : nullptr,
               indices ? indices->data.size() : 0, transforms ? transforms->data.data() : nullptr,
               transforms ? transforms->data.size() : 0);
}

void Graphics::drawTriangles(const FloatVector* vertices, const IntVector* indices, const FloatVector* uvt,
                             TriangleCulling culling) {
  if (!vertices) return;
  drawTrianglesRaw(vertices->data.data(), vertices->data.size(), indices ? indices->data.data() : nullptr,
                   indices ? indices->data.size() : 0, uvt ? uvt->data.data() : nullptr, uvt ? uvt->data.size() : 0,
                   culling);
}

namespace {
// Where the values of one custom attribute come from.
struct AttrSource {
  // Borrowed from the parameter's value list, so it holds only as long as that list is not
  // changed.
  const double* list;
  size_t size;
  uint8_t comps;
  // PerCorner has a value for each corner in drawing order, PerVertex one for each entry of the
  // vertex list, which indexed corners share.
  enum Mode : uint8_t { Constant, PerCorner, PerVertex } mode;
  // Counted in floats from the start of a vertex.
  int32_t offset;
};
// Filled by snapshotShader for the draw that called it and replaced by the next snapshot.
// Constants are left out, so the vertex loops meet only attributes that vary.
thread_local std::vector<AttrSource> tAttrSources;
}  // namespace

// Copies what a draw needs from the shader: program locations, uniform values, textures and vertex
// layout. Returns false, with nothing added, if there is no shader or no linked program; callers
// then fall back to the CPU path or to bounds alone.
bool Graphics::snapshotShader(int32_t vertexCount, int32_t cornerCount, uint32_t& snapIndex) {
  Shader* sh = shader_.get();
  if (fill_ == Fill::Bitmap) {
    // A bitmap fill under quads or triangles draws through the default program.
    GraphicsShader* d = GraphicsShader::defaultShader();
    if (!d) return false;
    d->__init();
    if (d->bitmap) {
      // The default shader serves different bitmap fills, so its input is set again for each draw,
      // before the values are copied below.
      d->bitmap->input = pendingFill_.bitmap;
      d->bitmap->filter = pendingFill_.smooth ? ShaderFilter::LINEAR : ShaderFilter::NEAREST;
      d->bitmap->wrap = pendingFill_.repeat ? ShaderWrap::REPEAT : ShaderWrap::CLAMP;
    }
    sh = d;
  }
  if (!sh) return false;
  const Shader::Linked* linked = sh->drawProgram();
  if (!linked) return false;
  const Shader::Linked& l = *linked;
  ShaderSnap s{};
  s.shader = rt::Ref<Shader>(sh);
  s.program = l.program;
  s.posLoc = l.position;
  s.uvLoc = l.textureCoord;
  s.alphaLoc = l.alpha;
  s.multLoc = l.colorMultiplier;
  s.offsLoc = l.colorOffset;
  s.matrixLoc = l.matrix;
  s.hasCTLoc = l.hasColorTransform;
  s.texSizeLoc = l.textureSize;
  s.plain = l.plain;
  BitmapData* tex = sh->__bitmap && sh->__bitmap->input ? sh->__bitmap->input.get()
                  : sh->__texture && sh->__texture->input ? sh->__texture->input.get() : nullptr;
  // Used as a divisor for texture coordinates, so it is never below 1.
  s.texW = tex ? float(std::max(1, tex->get_width())) : 1.f;
  s.texH = tex ? float(std::max(1, tex->get_height())) : 1.f;

  // Uniforms: the values as they are now.
  s.uniformFirst = uint32_t(uniforms_.size());
  for (auto [i, at] : l.floatUniforms) {
    ShaderParameterFloat* p = sh->__paramFloat[i].get();
    p->syncList();
    bool matrix = p->type == ShaderParameterType::MATRIX2X2 || p->type == ShaderParameterType::MATRIX3X3 ||
                  p->type == ShaderParameterType::MATRIX4X4;
    uint8_t comps = uint8_t(std::clamp(p->__length, 1, 16));
    uint32_t count = uint32_t(std::max(1, p->__elements));
    uint32_t off = uint32_t(uniformData_.size());
    size_t need = size_t(comps) * count;
    const auto* v = p->value ? &p->value->data : nullptr;
    // A list that is missing or too short is filled up with zeros, so the run always has comps *
    // count values. A parameter of 4 components given 3 values gets 0 as its fourth.
    for (size_t k = 0; k < need; ++k) uniformData_.push_back(v && k < v->size() ? float((*v)[k]) : 0.f);
    uniforms_.push_back({at, 0, comps, matrix, count, off});
  }
  for (auto [i, at] : l.intUniforms) {
    ShaderParameterInt* p = sh->__paramInt[i].get();
    p->syncList();
    uint8_t comps = uint8_t(std::clamp(p->__length, 1, 4));
    uint32_t count = uint32_t(std::max(1, p->__elements));
    uint32_t off = uint32_t(intData_.size());
    const auto* v = p->value ? &p->value->data : nullptr;
    for (size_t k = 0; k < size_t(comps) * count; ++k) intData_.push_back(v && k < v->size() ? (*v)[k] : 0);
    uniforms_.push_back({at, 1, comps, false, count, off});
  }
  for (auto [i, at] : l.boolUniforms) {
    ShaderParameterBool* p = sh->__paramBool[i].get();
    p->syncList();
    uint8_t comps = uint8_t(std::clamp(p->__length, 1, 4));
    uint32_t count = uint32_t(std::max(1, p->__elements));
    uint32_t off = uint32_t(intData_.size());
    const auto* v = p->value ? &p->value->data : nullptr;
    // Booleans become 1 or 0 in the same list as the integers; the second field of the entry, 1 or
    // 2, tells the two kinds apart.
    for (size_t k = 0; k < size_t(comps) * count; ++k) intData_.push_back(v && k < v->size() && (*v)[k] ? 1 : 0);
    uniforms_.push_back({at, 2, comps, false, count, off});
  }
  s.uniformCount = uint32_t(uniforms_.size()) - s.uniformFirst;

  s.textureFirst = uint32_t(textures_.size());
  for (auto [i, at] : l.inputs) {
    const ShaderInput* in = sh->__inputBitmapData[i].get();
    // The entry keeps its own reference to the bitmap, so the shader can be given another input
    // afterwards. MIPMAP counts as smooth filtering too.
    textures_.push_back({at, in->input, in->filter == ShaderFilter::LINEAR || in->filter == ShaderFilter::MIPMAP,
                         in->wrap == ShaderWrap::REPEAT, in->filter == ShaderFilter::MIPMAP});
  }
  s.textureCount = uint32_t(textures_.size()) - s.textureFirst;

  // Vertex layout: x, y, u, v, then each custom attribute given per vertex.
  s.attribFirst = uint32_t(attribs_.size());
  tAttrSources.clear();
  // Counted in floats. A 1-component attribute followed by a 4-component one would get offsets 4
  // and 5 and make the stride 9.
  int32_t stride = 4;
  for (auto [i, at] : l.attributes) {
    ShaderParameterFloat* p = sh->__paramFloat[i].get();
    p->syncList();
    uint8_t comps = uint8_t(std::clamp(p->__length, 1, 4));
    const double* list = p->value ? p->value->data.data() : nullptr;
    size_t size = p->value ? p->value->data.size() : 0;
    AttribSnap a{at, comps, -1, {1, 1, 1, 1}};
    AttrSource src{list, size, comps, AttrSource::Constant, -1};
    // Corners are tried first. With 4 vertices, 6 corners and one component, 6 or more values are
    // per corner, 4 or 5 per vertex, and fewer make a constant.
    if (size >= size_t(cornerCount) * comps && cornerCount > 0) src.mode = AttrSource::PerCorner;
    else if (size >= size_t(vertexCount) * comps && vertexCount > 0) src.mode = AttrSource::PerVertex;
    if (src.mode != AttrSource::Constant) {
      a.offset = src.offset = stride;
      stride += comps;
      tAttrSources.push_back(src);
    } else {
      // A constant takes the first four values of the list; missing ones become 0, or 1 for the
      // fourth. With no values at all, all four are 1.
      for (int c = 0; c < 4; ++c) a.constant[c] = size ? (size_t(c) < size ? float(list[c]) : (c == 3 ? 1.f : 0.f)) : 1.f;
    }
    attribs_.push_back(a);
  }
  s.attribCount = uint32_t(attribs_.size()) - s.attribFirst;
  s.stride = stride;
  // Added last, after the runs it describes are complete.
  snaps_.push_back(std::move(s));
  snapIndex = uint32_t(snaps_.size() - 1);
  return true;
}

void Graphics::drawQuadsRaw(const double* rects, size_t rectValues, const int32_t* indices, size_t indexCount,
                            const double* tf, size_t tfValues) {
  // Quads take their look from a texture or shader, so a solid or gradient fill draws none.
  if (fill_ != Fill::Shader && fill_ != Fill::Bitmap) return;
  size_t rectCount = rectValues / 4;
  // With indices, each index makes a quad and a rectangle may be used repeatedly; without them
  // each rectangle is drawn once. Leftover values that make no whole rectangle are ignored.
  size_t count = indices ? indexCount : rectCount;
  if (count == 0) return;
  // The length of the list decides its form. For 10 quads, 60 or more values are full matrices, 20
  // to 59 are x, y offsets, and fewer leave the quads at the origin.
  int tfKind = tfValues >= count * 6 ? 6 : tfValues >= count * 2 ? 2 : 0;
  uint32_t snapIndex = 0;
  // A quad has four corners and shares none, so both counts are equal.
  bool gpu = snapshotShader(int32_t(count * 4), int32_t(count * 4), snapIndex);
  // Quad i's source rectangle (x, y, width, height) and placement; false
  // when its index names no rectangle (it is then empty).
  auto quadAt = [&](size_t i, double (&rect)[4], Matrix& m) {
    // A negative index turns into a very large unsigned one and so names no rectangle.
    const size_t r = indices ? size_t(uint32_t(indices[i])) : i;
    const bool known = r < rectCount;
    for (int k = 0; k < 4; ++k) rect[k] = known ? rects[r * 4 + size_t(k)] : 0.0;
    if (tfKind == 6) m.setTo(tf[i * 6], tf[i * 6 + 1], tf[i * 6 + 2], tf[i * 6 + 3], tf[i * 6 + 4], tf[i * 6 + 5]);
    else if (tfKind == 2) m.setTo(1, 0, 0, 1, tf[i * 2], tf[i * 2 + 1]);
    else m.setTo(1, 0, 0, 1, 0, 0);
    return known;
  };
  if (!gpu) {
    // No GL program: a bitmap fill becomes two triangles a quad for the CPU
    // renderer; any other fill keeps its bounds, so that sizes and hit tests still work.
    BitmapData* bmp = fill_ == Fill::Bitmap ? pendingFill_.bitmap.get() : nullptr;
    const bool cpu = bmp && bmp->get_width() > 0 && bmp->get_height() > 0;
    float* out = cpu ? growBitmapTriangles(count * 6) : nullptr;
    const double iw = cpu ? 1.0 / bmp->get_width() : 0, ih = cpu ? 1.0 / bmp->get_height() : 0;
    for (size_t i = 0; i < count; ++i) {
      double q[4];
      Matrix m;
      // On the CPU path a quad without a rectangle is still written, as a point with no area,
      // because room for its six corners has been set aside.
      if (!quadAt(i, q, m) && !cpu) continue;
      // Bit 0 of k selects the right side and bit 1 the bottom, so 0,1,2 and 1,3,2 are the two
      // triangles, meeting along the diagonal from top right to bottom left.
      for (int k : {0, 1, 2, 1, 3, 2}) {  // corners: top-left, top-right, bottom-left, bottom-right
        const double cx = (k & 1) ? q[2] : 0, cy = (k & 2) ? q[3] : 0;
        const double px = m.mapX(cx, cy), py = m.mapY(cx, cy);
        addBounds(px, py);
        if (!cpu) continue;
        *out++ = float(px);
        *out++ = float(py);
        *out++ = float((q[0] + cx) * iw);
        *out++ = float((q[1] + cy) * ih);
      }
    }
    return;
  }
  const ShaderSnap& s = snaps_[snapIndex];
  const size_t stride = size_t(s.stride);
  const float iw = 1.f / s.texW, ih = 1.f / s.texH;
  size_t first = verts_.size();
  float* out = verts_.grow(count * 4 * stride);
  // Bounds are gathered in locals and added once after the loops, which spares a call for each
  // vertex.
  float mnx = 3e38f, mny = 3e38f, mxx = -3e38f, mxy = -3e38f;
  // The thread's list found once, not once a quad.
  const AttrSource* attrBegin = tAttrSources.data();
  const AttrSource* attrEnd = attrBegin + tAttrSources.size();
  // The quad's rectangle and placement are read where they lie (a quad
  // whose index names no rectangle reads zeros, as quadAt gives).
  static constexpr double kNoRect[4] = {0, 0, 0, 0};
  // The engine's sprite batch: every quad its own rectangle and full
  // placement, and at most one value a vertex (its alpha). That loop needs
  // no index, placement kind or attribute-list branch per quad.
  const bool oneValueAVertex =
      attrEnd == attrBegin || (attrEnd == attrBegin + 1 && attrBegin->comps == 1);
  // count <= rectCount is what allows this loop to read the rectangles without a range check.
  const bool spriteBatch = !indices && tfKind == 6 && count <= rectCount && oneValueAVertex;
  if (spriteBatch) {
    // No varying attribute means no alpha column; the stride is then 4 and only position and
    // texture point are written.
    const double* alpha = attrEnd == attrBegin ? nullptr : attrBegin->list;
    const size_t alphaAt = alpha ? size_t(attrBegin->offset) : 0;
    float* q = out;
    for (size_t i = 0; i < count; ++i, q += 4 * stride) {
      const double* rect = rects + i * 4;
      const double* t = tf + i * 6;
      const double rx = rect[0], ry = rect[1], w = rect[2], h = rect[3];
      const double a = t[0], b = t[1], c = t[2], d = t[3], tx = t[4], ty = t[5];
      // The corners (0,0), (w,0), (0,h) and (w,h) of the rectangle's size go through the
      // placement; its x and y matter only for the texture. With a = 2, w = 10 and tx = 5, the top
      // edge runs from x = 5 to 25 if b is 0.
      const float x0 = float(tx), y0 = float(ty);
      const float x1 = float(a * w + tx), y1 = float(b * w + ty);
      const float x2 = float(c * h + tx), y2 = float(d * h + ty);
      const float x3 = float(a * w + c * h + tx), y3 = float(b * w + d * h + ty);
      const float u0 = float(rx) * iw, v0 = float(ry) * ih, u1 = float(rx + w) * iw, v1 = float(ry + h) * ih;
      q[0] = x0; q[1] = y0; q[2] = u0; q[3] = v0;
      q[stride] = x1; q[stride + 1] = y1; q[stride + 2] = u1; q[stride + 3] = v0;
      q[2 * stride] = x2; q[2 * stride + 1] = y2; q[2 * stride + 2] = u0; q[2 * stride + 3] = v1;
      q[3 * stride] = x3; q[3 * stride + 1] = y3; q[3 * stride + 2] = u1; q[3 * stride + 3] = v1;
      if (alpha) {
        const double* v = alpha + i * 4;
        float* dst = q + alphaAt;
        dst[0] = float(v[0]), dst[stride] = float(v[1]), dst[2 * stride] = float(v[2]), dst[3 * stride] = float(v[3]);
      }
      mnx = std::min(mnx, std::min(std::min(x0, x1), std::min(x2, x3)));
      mxx = std::max(mxx, std::max(std::max(x0, x1), std::max(x2, x3)));
      mny = std::min(mny, std::min(std::min(y0, y1), std::min(y2, y3)));
      mxy = std::max(mxy, std::max(std::max(y0, y1), std::max(y2, y3)));
    }
  }
  // Starts at count, and so does nothing, when the sprite batch loop has already written the
  // quads. Both loops must write the same layout.
  for (size_t i = spriteBatch ? count : 0; i < count; ++i) {
    const size_t r = indices ? size_t(uint32_t(indices[i])) : i;
    const double* rect = r < rectCount ? rects + r * 4 : kNoRect;
    const double rx = rect[0], ry = rect[1], w = rect[2], h = rect[3];
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    if (tfKind == 6) {
      const double* t = tf + i * 6;
      a = t[0], b = t[1], c = t[2], d = t[3], tx = t[4], ty = t[5];
    } else if (tfKind == 2) {
      tx = tf[i * 2], ty = tf[i * 2 + 1];
    }
    float x0 = float(tx), y0 = float(ty);
    float x1 = float(a * w + tx), y1 = float(b * w + ty);
    float x2 = float(c * h + tx), y2 = float(d * h + ty);
    float x3 = float(a * w + c * h + tx), y3 = float(b * w + d * h + ty);
    float u0 = float(rx) * iw, v0 = float(ry) * ih, u1 = float(rx + w) * iw, v1 = float(ry + h) * ih;
    float* q = out + i * 4 * stride;
    q[0] = x0; q[1] = y0; q[2] = u0; q[3] = v0;
    q[stride] = x1; q[stride + 1] = y1; q[stride + 2] = u1; q[stride + 3] = v0;
    q[2 * stride] = x2; q[2 * stride + 1] = y2; q[2 * stride + 2] = u0; q[2 * stride + 3] = v1;
    q[3 * stride] = x3; q[3 * stride + 1] = y3; q[3 * stride + 2] = u1; q[3 * stride + 3] = v1;
    for (const AttrSource* at = attrBegin; at != attrEnd; ++at) {
      const AttrSource& src = *at;
      // Per-vertex values of this quad, written while its vertices are at hand.
      const double* v = src.list + i * 4 * src.comps;
      // Steps by whole vertices from the attribute's place in the first one, so the four vertices
      // of the quad each get their own value.
      float* dst = q + src.offset;
      if (src.comps == 1) {  // one value a vertex (the engine's alpha): no inner loop
        dst[0] = float(v[0]), dst[stride] = float(v[1]), dst[2 * stride] = float(v[2]), dst[3 * stride] = float(v[3]);
        continue;
      }
      for (int k = 0; k < 4; ++k, dst += stride, v += src.comps)
        for (uint8_t comp = 0; comp < src.comps; ++comp) dst[comp] = float(v[comp]);
    }
    float lo = std::min(std::min(x0, x1), std::min(x2, x3)), hi = std::max(std::max(x0, x1), std::max(x2, x3));
    if (lo < mnx) mnx = lo;
    if (hi > mxx) mxx = hi;
    lo = std::min(std::min(y0, y1), std::min(y2, y3));
    hi = std::max(std::max(y0, y1), std::max(y2, y3));
    if (lo < mny) mny = lo;
    if (hi > mxy) mxy = hi;
  }
  addBounds(mnx, mny);
  addBounds(mxx, mxy);
  // first is an offset in floats, while count * 4 counts vertices. For shader commands the last
  // field is the index of the snapshot, not of a fill style.
  cmds_.push_back({CmdKind::ShaderQuads, blend_, uint32_t(first), uint32_t(count * 4), snapIndex});
}

void Graphics::drawTrianglesRaw(const double* vertices, size_t vertexValues, const int32_t* indices, size_t indexCount,
                                const double* uvt, size_t uvtValues, TriangleCulling culling) {
  size_t nv = vertexValues / 2;
  // Corners that do not make a whole triangle at the end are dropped.
  size_t corners = indices ? indexCount - indexCount % 3 : nv - nv % 3;
  if (nv == 0 || corners == 0 || fill_ == Fill::None) return;
  // With three values a vertex the third is stepped over; only u and v are used. Too few values
  // for two a vertex means no texture points at all.
  int uvStride = uvt && uvtValues >= nv * 3 ? 3 : 2;
  bool haveUv = uvt && uvtValues >= nv * 2;
  auto vertexOf = [&](size_t k) -> size_t {
    size_t v = indices ? size_t(uint32_t(indices[k])) : k;
    // SIZE_MAX marks an index that names no vertex; callers test for it before reading the list.
    return v < nv ? v : SIZE_MAX;
  };
  auto culled = [&](size_t t) {
    if (culling == TriangleCulling::NONE) return false;
    size_t a = vertexOf(t), b = vertexOf(t + 1), c = vertexOf(t + 2);
    // With culling on, a triangle that lacks a vertex is dropped, since it has no winding to test.
    if (a == SIZE_MAX || b == SIZE_MAX || c == SIZE_MAX) return true;
    double cr = cross(vertices[a * 2], vertices[a * 2 + 1], vertices[b * 2], vertices[b * 2 + 1], vertices[c * 2],
                      vertices[c * 2 + 1]);
    // POSITIVE drops triangles whose cross product is above zero: (0,0), (10,0), (0,10) gives 100
    // and goes. A triangle of zero area is kept by both modes.
    return culling == TriangleCulling::POSITIVE ? cr > 0 : cr < 0;
  };
  if (fill_ == Fill::Solid || fill_ == Fill::Gradient) {
    scratch_.clear();
    for (size_t t = 0; t < corners; t += 3) {
      // Culled triangles can be left out entirely here, because solid and gradient fills have no
      // per-corner data to keep in step.
      if (culled(t)) continue;
      for (size_t k = t; k < t + 3; ++k) {
        size_t v = vertexOf(k);
        scratch_.push_back(v == SIZE_MAX ? 0.f : float(vertices[v * 2]));
        scratch_.push_back(v == SIZE_MAX ? 0.f : float(vertices[v * 2 + 1]));
      }
    }
    pushFillTriangles(scratch_, currentFillStyle());
    return;
  }
  uint32_t snapIndex = 0;
  // Corner k's position and texture point at q; a corner of a culled
  // triangle (or of none) stays in place as zeros, with no area, so that
  // per-corner data keeps its order. Its vertex, or SIZE_MAX when dropped.
  auto writeCorner = [&](size_t k, float* q, size_t stride) {
    const size_t v = vertexOf(k);
    // k - k % 3 is the first corner of k's triangle, so its three corners get the same verdict.
    if (v == SIZE_MAX || culled(k - k % 3)) {
      std::fill(q, q + stride, 0.f);
      return SIZE_MAX;
    }
    q[0] = float(vertices[v * 2]);
    q[1] = float(vertices[v * 2 + 1]);
    q[2] = haveUv ? float(uvt[v * size_t(uvStride)]) : 0.f;
    q[3] = haveUv ? float(uvt[v * size_t(uvStride) + 1]) : 0.f;
    // Only corners that are kept grow the bounds.
    addBounds(q[0], q[1]);
    return v;
  };
  if (!snapshotShader(int32_t(nv), int32_t(corners), snapIndex)) {
    if (fill_ == Fill::Bitmap && pendingFill_.bitmap) {
      // No GL program: the triangles as they are, for the CPU renderer.
      float* out = growBitmapTriangles(corners);
      for (size_t k = 0; k < corners; ++k) writeCorner(k, out + k * kBitmapCornerFloats, kBitmapCornerFloats);
      return;
    }
    // Nothing can be drawn, but the vertices still count towards the bounds.
    for (size_t v = 0; v < nv; ++v) addBounds(vertices[v * 2], vertices[v * 2 + 1]);
    return;
  }
  const ShaderSnap& s = snaps_[snapIndex];
  const size_t stride = size_t(s.stride);
  size_t first = verts_.size();
  float* out = verts_.grow(corners * stride);
  for (size_t k = 0; k < corners; ++k) {
    float* q = out + k * stride;
    const size_t v = writeCorner(k, q, stride);
    // The corner's attribute values were already set to zero along with its position.
    if (v == SIZE_MAX) continue;
    for (const AttrSource& src : tAttrSources) {
      // Per-corner values follow the drawing order and per-vertex values follow the index, so a
      // vertex used by two triangles gives both the same value.
      size_t at = src.mode == AttrSource::PerCorner ? k : v;
      const double* val = src.list + at * src.comps;
      for (uint8_t c = 0; c < src.comps; ++c) q[src.offset + c] = float(val[c]);
    }
  }
  cmds_.push_back({CmdKind::ShaderTriangles, blend_, uint32_t(first), uint32_t(corners), snapIndex});
}

// Makes room for the given corners and covers them with a command, the last one if it can be
// extended. The caller has to fill the returned floats: x, y, u and v for each corner.
float* Graphics::growBitmapTriangles(size_t corners) {
  const uint32_t style = currentFillStyle();
  const uint32_t first = uint32_t(verts_.size());
  float* out = verts_.grow(corners * kBitmapCornerFloats);
  if (!cmds_.empty()) {
    Cmd& last = cmds_.back();
    // The same rule as for fill triangles, but with kBitmapCornerFloats floats a vertex in place
    // of 2.
    if (last.kind == CmdKind::BitmapTriangles && last.fill == style && last.blend == blend_ &&
        last.vertexFirst + last.vertexCount * kBitmapCornerFloats == first) {
      last.vertexCount += uint32_t(corners);
      return out;
    }
  }
  cmds_.push_back({CmdKind::BitmapTriangles, blend_, first, uint32_t(corners), style});
  return out;
}

// Floats from one vertex to the next. Fills and strokes hold x and y only, while a shader
// command's stride depends on the attributes its snapshot found.
size_t Graphics::strideOf(const Cmd& c) const {
  switch (c.kind) {
    case CmdKind::Fill:
    case CmdKind::Stroke: return 2;
    case CmdKind::BitmapTriangles: return kBitmapCornerFloats;
    default: return size_t(snaps_[c.fill].stride);
  }
}

bool Graphics::bounds(Rectangle& out) const {
  // Nothing drawn gives false and leaves out untouched, which differs from an empty rectangle at
  // the origin.
  if (!hasBounds_) return false;
  out.setTo(minX_, minY_, maxX_ - minX_, maxY_ - minY_);
  return true;
}

// Tests the box first, edges included, then the triangles if shapeFlag asks for the exact shape.
// Only geometry counts, so a fill of alpha 0 is hit like any other.
bool Graphics::hitTest(double x, double y, bool shapeFlag) const {
  if (!hasBounds_ || x < minX_ || y < minY_ || x > maxX_ || y > maxY_) return false;
  if (!shapeFlag) return true;
  for (const Cmd& c : cmds_) {
    // Position is the first pair of floats in each layout, so one walk serves all kinds of command
    // once the stride is known.
    const size_t stride = strideOf(c);
    const float* v = verts_.data() + c.vertexFirst;
    if (c.kind == CmdKind::ShaderQuads) {
      for (size_t q = 0; q + 3 < c.vertexCount; q += 4) {
        const float* p0 = v + q * stride;
        const float *p1 = p0 + stride, *p2 = p1 + stride, *p3 = p2 + stride;
        // The same two triangles as in drawQuadsRaw: corners 0,1,2 and 1,3,2.
        if (inTriangle(x, y, p0, p1, p2) || inTriangle(x, y, p1, p3, p2)) return true;
      }
    } else {
      for (size_t t = 0; t + 2 < c.vertexCount; t += 3)
        if (inTriangle(x, y, v + t * stride, v + (t + 1) * stride, v + (t + 2) * stride)) return true;
    }
  }
  // Geometry drawn without a GL context is only known by its bounds.
  return cmds_.empty();
}

void Graphics::render(OpenGLRenderer& r, const RenderState& s) {
  // A path may still be open if the script never ended its fill. It is turned into commands first,
  // as otherwise the test below could find none and skip it.
  flushPath();
  if (!cmds_.empty()) r.drawGraphics(*this, s);
}

}  // namespace prism
