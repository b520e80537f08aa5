/*
 * Computes a bevel's offsets, margins and pass counts from its settings and supplies the shader
 * for each pass. The constructor and the size-related setters call __updateSize, which ends in
 * __calculateNumShaderPasses. __initShader relies on those counts to tell horizontal blur,
 * vertical blur and the final combine pass apart. The combine shaders are shared by the filters of
 * a type, so their parameters are written again for each combine pass.
 */
#include "runtime/ClassBuilder.h"
#include "pxanimate/filters/BevelFilter.h"

#include <cmath>

#include "prism/filters/GlowFilter.h"
#include "pxanimate/filters/CombineShader.h"
#include "pxanimate/filters/FullCombineShader.h"
#include "pxanimate/filters/InnerCombineShader.h"

namespace pxanimate {

// Each value by name: the property, its stored member and its two accessors.
#define PX_BEVEL_VALUE(name)                                                      \
  .property(#name, &BevelFilter::__##name, nullptr, &BevelFilter::set_##name)     \
      .field("__" #name, &BevelFilter::__##name)                                  \
      .method("get_" #name, [](BevelFilter& f) { return f.__##name; })           \
      .method("set_" #name, &BevelFilter::set_##name)

RT_REFLECT(BevelFilter, "pxanimate.filters.BevelFilter") {
  c PX_BEVEL_VALUE(distance)
      PX_BEVEL_VALUE(angle)
      PX_BEVEL_VALUE(highlightColor)
      PX_BEVEL_VALUE(highlightAlpha)
      PX_BEVEL_VALUE(shadowColor)
      PX_BEVEL_VALUE(shadowAlpha)
      PX_BEVEL_VALUE(blurX)
      PX_BEVEL_VALUE(blurY)
      PX_BEVEL_VALUE(strength)
      PX_BEVEL_VALUE(quality)
      PX_BEVEL_VALUE(type)
      PX_BEVEL_VALUE(knockout)
      .field("__offsetX", &BevelFilter::__offsetX)
      .field("__offsetY", &BevelFilter::__offsetY)
      .field("__horizontalPasses", &BevelFilter::__horizontalPasses)
      .field("__verticalPasses", &BevelFilter::__verticalPasses)
      .staticProperty("__innerCombineShader", [] { return rt::Ref<BevelShader>(__innerCombineShader()); }, nullptr)
      .staticProperty("__combineShader", [] { return rt::Ref<BevelShader>(__combineShader()); }, nullptr)
      .staticProperty("__fullCombineShader", [] { return rt::Ref<BevelShader>(__fullCombineShader()); }, nullptr)
      .method("__updateSize", &BevelFilter::__updateSize)
      .method("__calculateNumShaderPasses", &BevelFilter::__calculateNumShaderPasses)
      .constructor<double, double, std::optional<int32_t>, double, std::optional<int32_t>, double, double, double,
                   double, int32_t, std::optional<std::string>, bool>(
          {rt::Value(4.0), rt::Value(45.0), rt::Value(), rt::Value(1.0), rt::Value(), rt::Value(1.0), rt::Value(4.0),
           rt::Value(4.0), rt::Value(1.0), rt::Value(1), rt::Value(), rt::Value(false)});
}

#undef PX_BEVEL_VALUE

BevelFilter::BevelFilter(double distance, double angle, std::optional<int32_t> highlightColor, double highlightAlpha,
                         std::optional<int32_t> shadowColor, double shadowAlpha, double blurX, double blurY,
                         double strength, int32_t quality, std::optional<std::string> type, bool knockout)
    : __distance(distance), __angle(angle), __highlightAlpha(highlightAlpha), __shadowAlpha(shadowAlpha),
      __blurX(blurX), __blurY(blurY), __strength(strength), __highlightColor(highlightColor.value_or(0xFFFFFF)),
      __shadowColor(shadowColor.value_or(0x000000)), __quality(quality), __type(type.value_or("inner")),
      __knockout(knockout) {
  // Reads the members initialised above, so it has to run in the body; it also sets the pass
  // counts.
  __updateSize();
  __needSecondBitmapData = true;
  __preserveObject = true;
  __renderDirty = true;
}

namespace {
// Each shader class S gets its own static, so there is one program per class. It is made on first
// use and pinned, because it is kept as a raw pointer with no reference held here.
template <class S>
BevelShader* shared() {
  static BevelShader* s = [] {
    auto* made = new S();
    made->pin();
    return made;
  }();
  return s;
}

// Splits 0xRRGGBB into channels from 0 to 1, with alpha appended: 0xFF8000 at 0.5 gives 1, 0.502,
// 0, 0.5. The colour is not premultiplied here; the fragment program does that.
std::vector<double> colorOf(int32_t rgb, double alpha) {
  const uint32_t c = uint32_t(rgb);
  return {double((c >> 16) & 0xFF) / 255, double((c >> 8) & 0xFF) / 255, double(c & 0xFF) / 255, alpha};
}

// Settings past any picture's size (or not numbers) are held at a bound
// instead of overflowing the conversion to whole pixels or passes.
int32_t whole(double v) { return v > 0 ? int32_t(std::min(v, 65536.0)) : 0; }

}  // namespace

BevelShader* BevelFilter::__innerCombineShader() { return shared<InnerCombineShader>(); }
BevelShader* BevelFilter::__combineShader() { return shared<CombineShader>(); }
BevelShader* BevelFilter::__fullCombineShader() { return shared<FullCombineShader>(); }

// Only the settings are passed on; the constructor derives offsets, margins and pass counts anew
// and starts the copy dirty.
rt::Ref<prism::BitmapFilter> BevelFilter::clone() {
  return rt::make<BevelFilter>(__distance, __angle, __highlightColor, __highlightAlpha, __shadowColor, __shadowAlpha,
                               __blurX, __blurY, __strength, __quality, __type, __knockout);
}

void BevelFilter::__updateSize() {
  // The angle is in degrees. The defaults, distance 4 at 45 degrees, give 2.83 on both axes,
  // truncated to offsets of 2 pixels.
  const double r = __angle * 3.141592653589793 / 180;
  __offsetX = std::trunc(std::cos(r) * __distance);
  __offsetY = std::trunc(std::sin(r) * __distance);
  // An inner bevel stays within the shape and needs no margin. Other types need room for the shift
  // plus the blur: offset 2 and blur 4 give 6 pixels on each side.
  if (__type == "inner") {
    __topExtension = __bottomExtension = __leftExtension = __rightExtension = 0;
  } else {
    __topExtension = __bottomExtension = whole(std::ceil(std::abs(__offsetY) + __blurY));
    __leftExtension = __rightExtension = whole(std::ceil(std::abs(__offsetX) + __blurX));
  }
  __calculateNumShaderPasses();
}

void BevelFilter::__calculateNumShaderPasses() {
  __horizontalPasses = prism::BitmapFilter::blurPasses(__blurX, __quality);
  __verticalPasses = prism::BitmapFilter::blurPasses(__blurY, __quality);
  // The extra pass is the combine pass, which runs even when both blur counts are 0.
  __numShaderPasses = __horizontalPasses + __verticalPasses + 1;
}

// With h horizontal and v vertical passes, passes 0 to h - 1 blur across, h to h + v - 1 blur
// down, and pass h + v combines.
rt::Ref<prism::Shader> BevelFilter::__initShader(prism::OpenGLRenderer*, int32_t pass, prism::BitmapData* source) {
  const int32_t h = __horizontalPasses, v = __verticalPasses;
  if (pass < h + v) {
    prism::BitmapFilterShader* blur = prism::GlowFilter::__blurAlphaShader();
    // Integer division gives two passes in a row the same radius: blurX 8 yields 4, 4, 2, 2. The
    // vertical branch subtracts h so that its radii start again from the full value.
    if (pass < h) blur->setFloats("uRadius", {__blurX * 0.5 * std::pow(0.5, pass / 2), 0});
    else blur->setFloats("uRadius", {0, __blurY * 0.5 * std::pow(0.5, (pass - h) / 2)});
    // Only the alpha of the blurred picture matters to the combine pass.
    blur->setFloats("uColor", {1, 1, 1, 1});
    // Strength is applied on the last blur pass alone; on every pass it would multiply up.
    blur->setFloats("uStrength", {pass == h + v - 1 ? __strength : 1.0});
    return rt::Ref<prism::Shader>(blur);
  }
  // The type is free text, so one that matches none of the three names gives a null shader for the
  // combine pass.
  BevelShader* s = __type == "full" ? __fullCombineShader()
                   : __type == "inner" ? __innerCombineShader()
                   : __type == "outer" ? __combineShader()
                                       : nullptr;
  if (!s) return nullptr;
  s->setBitmap("sourceBitmap", source);
  s->setFloats("uColorH", colorOf(__highlightColor, __highlightAlpha));
  s->setFloats("uColorS", colorOf(__shadowColor, __shadowAlpha));
  s->setInt("knockout", __knockout ? 1 : 0);
  // These are whole pixels; the vertex program divides them by the texture size.
  s->setFloats("offset", {__offsetX, __offsetY});
  return rt::Ref<prism::Shader>(s);
}

}  // namespace pxanimate
