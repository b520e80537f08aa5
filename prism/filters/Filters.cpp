// The platform's filters: the protocol base, blur, glow and colour matrix.
#include <algorithm>
#include <cmath>

#include "prism/filters/BitmapFilter.h"
#include "prism/filters/BlurFilter.h"
#include "prism/filters/ColorMatrixFilter.h"
#include "prism/filters/GlowFilter.h"
#include "prism/display/OpenGLRenderer.h"
#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(BitmapFilter, "prism.filters.BitmapFilter") {
  c.field("__bottomExtension", &BitmapFilter::__bottomExtension)
      .field("__leftExtension", &BitmapFilter::__leftExtension)
      .field("__rightExtension", &BitmapFilter::__rightExtension)
      .field("__topExtension", &BitmapFilter::__topExtension)
      .field("__needSecondBitmapData", &BitmapFilter::__needSecondBitmapData)
      .field("__preserveObject", &BitmapFilter::__preserveObject)
      .field("__renderDirty", &BitmapFilter::__renderDirty)
      .field("__smooth", &BitmapFilter::__smooth)
      .field("__numShaderPasses", &BitmapFilter::__numShaderPasses)
      .field("__shaderBlendMode", &BitmapFilter::__shaderBlendMode)
      .method("clone", &BitmapFilter::clone)
      .method("__initShader", [](BitmapFilter& f, rt::Ref<OpenGLRenderer> r, int32_t pass, rt::Ref<BitmapData> src) {
        // Scripts pass counted handles while the virtual method takes raw pointers, so the handles
        // must outlive the call, as these by-value parameters do. src may be null.
        return f.__initShader(r.get(), pass, src.get());
      });
}

RT_REFLECT(BitmapFilterShader, "prism.filters.BitmapFilterShader") {
  c.constructor<std::string, std::string>({rt::Value(""), rt::Value("")});
}

// Copies all base fields. Subclasses override this so that the copy has their own type.
rt::Ref<BitmapFilter> BitmapFilter::clone() { return rt::make<BitmapFilter>(*this); }
rt::Ref<Shader> BitmapFilter::__initShader(OpenGLRenderer*, int32_t, BitmapData*) { return nullptr; }

void BitmapFilterShader::setBitmap(const std::string& name, BitmapData* b) {
  // Must come before the test of data, since the inputs are looked up there. A name that is not a
  // shader input is ignored without an error.
  __init();
  if (!data) return;
  if (auto* in = data->get(name).objectAs<ShaderInput>()) {
    in->input = rt::Ref<BitmapData>(b);
    in->filter = ShaderFilter::LINEAR;
  }
}

namespace {
// Callers keep the result as a raw pointer in a function static, which holds no count of its own,
// while __initShader hands out handles that come and go. The object is pinned before the first
// such handle exists.
BitmapFilterShader* pinned(const char* fragment) {
  auto* s = new BitmapFilterShader(std::string(GraphicsShader::fragmentHeader) + fragment);
  s->pin();
  return s;
}

// Nine taps along uRadius, weights of a Gaussian of sigma = radius / 2.
const char* kBlurBody =
    "uniform vec2 uRadius;\n"
    "vec4 blurred() {\n"
    "  vec2 step = uRadius / max(prism_TextureSize, vec2(1.0)) / 4.0;\n"
    "  vec4 sum = texture2D(bitmap, prism_TextureCoordv) * 0.2270270;\n"
    "  sum += (texture2D(bitmap, prism_TextureCoordv + step) + texture2D(bitmap, prism_TextureCoordv - step)) * 0.1945946;\n"
    "  sum += (texture2D(bitmap, prism_TextureCoordv + step * 2.0) + texture2D(bitmap, prism_TextureCoordv - step * 2.0)) * 0.1216216;\n"
    "  sum += (texture2D(bitmap, prism_TextureCoordv + step * 3.0) + texture2D(bitmap, prism_TextureCoordv - step * 3.0)) * 0.0540541;\n"
    "  sum += (texture2D(bitmap, prism_TextureCoordv + step * 4.0) + texture2D(bitmap, prism_TextureCoordv - step * 4.0)) * 0.0162162;\n"
    "  return sum;\n"
    "}\n";

// Whole pixels or passes of a filter setting; values past any picture's size
// (or not numbers) are held at a bound instead of overflowing the conversion.
int32_t whole(double v) { return v > 0 ? int32_t(std::min(v, 65536.0)) : 0; }

}  // namespace

// Blur 4 at quality 1 gives whole(1.5) + 1 = 2 passes, and blur 6 gives whole(2.0) + 1 = 3. Any
// positive blur gets at least one pass, zero or less gets none.
int32_t BitmapFilter::blurPasses(double blur, int32_t quality) {
  return blur <= 0 ? 0 : std::min(whole(quality * 0.25 * blur + 0.5) + 1, kMaxBlurPasses);
}

// --- BlurFilter

RT_REFLECT(BlurFilter, "prism.filters.BlurFilter") {
  c.property("blurX", &BlurFilter::get_blurX, &BlurFilter::set_blurX)
      .property("blurY", &BlurFilter::get_blurY, &BlurFilter::set_blurY)
      .property("quality", &BlurFilter::get_quality, &BlurFilter::set_quality)
      .constructor<double, double, int32_t>({rt::Value(4.0), rt::Value(4.0), rt::Value(1)});
}

BlurFilter::BlurFilter(double bx, double by, int32_t q) : blurX_(bx), blurY_(by), quality_(q) { update(); }

// Derives the extensions and pass count from the settings. The constructor and each setter that
// changes a value call it, so these fields never lag behind.
void BlurFilter::update() {
  // Rounded up so a fractional blur is not cut off: 4.5 reaches 5 pixels. Negative values give 0.
  __leftExtension = __rightExtension = whole(std::ceil(blurX_));
  __topExtension = __bottomExtension = whole(std::ceil(blurY_));
  // A quality below 1 counts as 1 here, while quality_ keeps what was set. __initShader must use
  // the same expression, or its split between directions would disagree with this total.
  __numShaderPasses = blurPasses(blurX_, std::max(1, quality_)) + blurPasses(blurY_, std::max(1, quality_));
  __renderDirty = true;
}

rt::Ref<BitmapFilter> BlurFilter::clone() { return rt::make<BlurFilter>(blurX_, blurY_, quality_); }

BitmapFilterShader* BlurFilter::blurShader() {
  // Built on first use and shared by all blur filters. The temporary string lives until pinned
  // returns, and pinned copies it.
  static BitmapFilterShader* s = pinned((std::string(kBlurBody) + "void main(void) { gl_FragColor = blurred(); }\n").c_str());
  return s;
}

rt::Ref<Shader> BlurFilter::__initShader(OpenGLRenderer*, int32_t pass, BitmapData*) {
  // Passes below h blur horizontally, the rest vertically. blurPasses is recomputed, not stored,
  // so it follows the current settings.
  int32_t h = blurPasses(blurX_, std::max(1, quality_));
  // One program serves every blur, and each call overwrites its uRadius, so a pass has to be drawn
  // before the next one is configured.
  BitmapFilterShader* s = blurShader();
  // The integer division gives two passes to each radius. Blur 16 at quality 1 has five passes,
  // with radii 8, 8, 4, 4 and 2.
  if (pass < h) s->setFloats("uRadius", {blurX_ * 0.5 * std::pow(0.5, pass / 2), 0});
  else s->setFloats("uRadius", {0, blurY_ * 0.5 * std::pow(0.5, (pass - h) / 2)});
  return rt::Ref<Shader>(s);
}

// --- GlowFilter

RT_REFLECT(GlowFilter, "prism.filters.GlowFilter") {
  // These are plain fields with no setters. After changing blurX, blurY, quality or inner, call
  // __updateSize, or the extensions and pass counts stay at their old values.
  c.field("color", &GlowFilter::color)
      .field("alpha", &GlowFilter::alpha)
      .field("blurX", &GlowFilter::blurX)
      .field("blurY", &GlowFilter::blurY)
      .field("strength", &GlowFilter::strength)
      .field("quality", &GlowFilter::quality)
      .field("inner", &GlowFilter::inner)
      .field("knockout", &GlowFilter::knockout)
      .method("__updateSize", &GlowFilter::__updateSize)
      .staticProperty("__blurAlphaShader", [] { return rt::Ref<BitmapFilterShader>(GlowFilter::__blurAlphaShader()); }, nullptr)
      .constructor<int32_t, double, double, double, double, int32_t, bool, bool>(
          {rt::Value(0xFF0000), rt::Value(1.0), rt::Value(6.0), rt::Value(6.0), rt::Value(2.0), rt::Value(1),
           rt::Value(false), rt::Value(false)});
}

GlowFilter::GlowFilter(int32_t color, double alpha, double blurX, double blurY, double strength, int32_t quality,
                       bool inner, bool knockout)
    : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength), quality(quality), inner(inner),
      knockout(knockout) {
  // The final pass combines the glow with the unfiltered picture, so the renderer must keep a copy
  // of it.
  __preserveObject = true;
  __needSecondBitmapData = true;
  __updateSize();
}

void GlowFilter::__updateSize() {
  // An inner glow is masked by the picture's own alpha and cannot reach past its edges, so it
  // needs no extension.
  int32_t ex = inner ? 0 : whole(std::ceil(blurX)), ey = inner ? 0 : whole(std::ceil(blurY));
  __leftExtension = __rightExtension = ex;
  __topExtension = __bottomExtension = ey;
  // Both counts are stored because __initShader uses them to tell horizontal, vertical and
  // combining passes apart.
  horizontalPasses_ = blurPasses(blurX, std::max(1, quality));
  verticalPasses_ = blurPasses(blurY, std::max(1, quality));
  // The extra pass is the combining one. Blur 6 by 6 at quality 1 makes 3 + 3 + 1 = 7 passes.
  __numShaderPasses = horizontalPasses_ + verticalPasses_ + 1;
  __renderDirty = true;
}

rt::Ref<BitmapFilter> GlowFilter::clone() {
  // The constructor runs __updateSize, so the copy's extensions and counts are computed afresh
  // from the settings.
  return rt::make<GlowFilter>(color, alpha, blurX, blurY, strength, quality, inner, knockout);
}

BitmapFilterShader* GlowFilter::__blurAlphaShader() {
  // Only the alpha of the blurred picture matters; its colours are dropped. With strength 2, alpha
  // 0.3 becomes 0.6 and 0.7 is held at 1. The result is premultiplied.
  static BitmapFilterShader* s = pinned((std::string(kBlurBody) +
                                         "uniform vec4 uColor;\n"
                                         "uniform float uStrength;\n"
                                         "void main(void) {\n"
                                         "  float a = clamp(blurred().a * uStrength, 0.0, 1.0);\n"
                                         "  gl_FragColor = vec4(uColor.rgb * uColor.a, uColor.a) * a;\n"
                                         "}\n").c_str());
  return s;
}

BitmapFilterShader* GlowFilter::__combineShader() {
  // Outside, the glow shows through where the source is transparent; inside, it is cut to the
  // source alpha and laid over the picture. Knockout leaves out the source colours in both cases.
  static BitmapFilterShader* s = pinned(
      "uniform sampler2D sourceBitmap;\n"
      "uniform float uInner;\n"
      "uniform float uKnockout;\n"
      "void main(void) {\n"
      "  vec4 glow = texture2D(bitmap, prism_TextureCoordv);\n"
      "  vec4 src = texture2D(sourceBitmap, prism_TextureCoordv);\n"
      "  if (uInner > 0.5) {\n"
      "    vec4 inside = glow * src.a;\n"
      "    gl_FragColor = uKnockout > 0.5 ? inside : src * (1.0 - inside.a) + inside;\n"
      "  } else {\n"
      "    gl_FragColor = uKnockout > 0.5 ? glow * (1.0 - src.a) : src + glow * (1.0 - src.a);\n"
      "  }\n"
      "}\n");
  return s;
}

rt::Ref<Shader> GlowFilter::__initShader(OpenGLRenderer*, int32_t pass, BitmapData* src) {
  int32_t h = horizontalPasses_, v = verticalPasses_;
  // With three passes each way, passes 0 to 2 are horizontal, 3 to 5 vertical, and 6 falls through
  // to the combining shader.
  if (pass < h + v) {
    BitmapFilterShader* s = __blurAlphaShader();
    if (pass < h) s->setFloats("uRadius", {blurX * 0.5 * std::pow(0.5, pass / 2), 0});
    else s->setFloats("uRadius", {0, blurY * 0.5 * std::pow(0.5, (pass - h) / 2)});
    // Earlier passes keep the alpha as it is; the last one tints and strengthens it.
    bool last = pass == h + v - 1;
    // Splits the colour into channels from 0 to 1, so 0xFF0000 becomes 1, 0, 0. White with alpha 1
    // in earlier passes leaves the blurred alpha unchanged for the next one.
    s->setFloats("uColor", last ? std::vector<double>{((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                                               (color & 0xFF) / 255.0, alpha}
                                : std::vector<double>{1, 1, 1, 1});
    // Applied once only. Strength 2 on each of six passes would multiply the alpha by up to 64.
    s->setFloats("uStrength", {last ? strength : 1.0});
    return rt::Ref<Shader>(s);
  }
  BitmapFilterShader* c = __combineShader();
  // Rebound on every call, because the program is shared by all glow filters and still holds the
  // previous picture.
  c->setBitmap("sourceBitmap", src);
  c->setFloats("uInner", {inner ? 1.0 : 0.0});
  c->setFloats("uKnockout", {knockout ? 1.0 : 0.0});
  return rt::Ref<Shader>(c);
}

// --- ColorMatrixFilter

RT_REFLECT(ColorMatrixFilter, "prism.filters.ColorMatrixFilter") {
  c.property("matrix", &ColorMatrixFilter::get_matrix, &ColorMatrixFilter::set_matrix)
      .constructor<std::vector<double>>({rt::Value()});
}

ColorMatrixFilter::ColorMatrixFilter(std::vector<double> m) {
  set_matrix(std::move(m));
  // One pass is enough, since each output pixel depends on a single input pixel. The extensions
  // stay 0 for the same reason.
  __numShaderPasses = 1;
}

std::vector<double> ColorMatrixFilter::set_matrix(std::vector<double> m) {
  // Missing entries come from the identity.
  static const double id[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  // Starting from the full identity keeps matrix_ at exactly 20 entries, which apply and
  // __initShader index without checks.
  matrix_.assign(id, id + 20);
  // Entries past the twentieth are ignored. A matrix of just 0.5 halves red and leaves the other
  // channels alone.
  for (size_t i = 0; i < 20 && i < m.size(); ++i) matrix_[i] = m[i];
  __renderDirty = true;
  return matrix_;
}

rt::Ref<BitmapFilter> ColorMatrixFilter::clone() { return rt::make<ColorMatrixFilter>(matrix_); }

uint32_t ColorMatrixFilter::apply(uint32_t argb) const {
  // Reordered from ARGB to red, green, blue, alpha, to match the rows and columns of the matrix.
  double in[4] = {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF), double(argb >> 24)};
  uint32_t out[4];
  for (int r = 0; r < 4; ++r) {
    const double* m = matrix_.data() + r * 5;
    // Row r is four weights and then an offset, which is added in 0..255 units as it stands.
    double v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
    // Adding 0.5 before the truncating conversion rounds to nearest: 127.5 gives 128. The clamp
    // must come first, as converting a negative double to unsigned is undefined.
    out[r] = uint32_t(std::clamp(v + 0.5, 0.0, 255.0));
  }
  return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

BitmapFilterShader* ColorMatrixFilter::colorMatrixShader() {
  // The matrix works on straight colour, so the premultiplied sample is divided by its alpha
  // first, skipping alpha 0 to avoid dividing by zero. The result is multiplied by the new alpha,
  // not the old one.
  static BitmapFilterShader* s = pinned(
      "uniform mat4 uMultipliers;\n"
      "uniform vec4 uOffsets;\n"
      "void main(void) {\n"
      "  vec4 c = texture2D(bitmap, prism_TextureCoordv);\n"
      "  if (c.a > 0.0) c.rgb /= c.a;\n"
      "  c = clamp(uMultipliers * c + uOffsets, 0.0, 1.0);\n"
      "  gl_FragColor = vec4(c.rgb * c.a, c.a);\n"
      "}\n");
  return s;
}

rt::Ref<Shader> ColorMatrixFilter::__initShader(OpenGLRenderer*, int32_t, BitmapData*) {
  BitmapFilterShader* s = colorMatrixShader();
  const auto& m = matrix_;
  // Column-major: column j holds the weights of input channel j.
  s->setFloats("uMultipliers", {m[0], m[5], m[10], m[15], m[1], m[6], m[11], m[16], m[2], m[7], m[12], m[17], m[3], m[8],
                                m[13], m[18]});
  // Shader channels run from 0 to 1, so offsets are scaled down: 51 becomes 0.2. The apply method
  // needs no such step.
  s->setFloats("uOffsets", {m[4] / 255.0, m[9] / 255.0, m[14] / 255.0, m[19] / 255.0});
  return rt::Ref<Shader>(s);
}

}  // namespace prism
