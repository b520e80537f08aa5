/*
 * Reads loosely typed records of an animation export and builds colour effects, filters and 2D
 * matrices from them. A key lookup finds the raw value, the typed conversions settle its kind, and
 * the colour and filter converters work through the views, which call back into the same lookup
 * and conversions. A colour record takes two steps: first a plain ColorEffect, then the effect
 * object made from it. The functions share no state.
 */
#include "pxanimate/data/AnimationData.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "pxanimate/PxAnimateLog.h"
#include "prism/filters/BlurFilter.h"
#include "prism/filters/ColorMatrixFilter.h"
#include "prism/filters/GlowFilter.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/effects/PxAdvanced.h"
#include "pxanimate/effects/PxAlpha.h"
#include "pxanimate/effects/PxBrightness.h"
#include "pxanimate/effects/PxTint.h"
#include "pxanimate/filters/BevelFilter.h"
#include "pxanimate/motion/AdjustColor.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace pxanimate {

RT_STATIC_REFLECT(AnimationData, "pxanimate.data.AnimationData") {
  c.staticMethod("setFieldBool", &AnimationData::setFieldBool, {rt::Value()})
      .staticMethod("colorFromString", &AnimationData::colorFromString)
      .staticMethod("fromColorJson", &AnimationData::fromColorJson)
      .staticMethod("parseColorEffect", &AnimationData::parseColorEffect, {rt::Value()})
      .staticMethod("fromFilterJson", &AnimationData::fromFilterJson);
}

rt::Value AnimationData::setFieldBool(const rt::Value& record, const std::vector<std::string>& keys,
                                      const rt::Value& value) {
  rt::Record* r = record.isRecord() ? record.asRecord() : nullptr;
  if (!r || keys.empty()) return rt::Value();
  // A null value means a read, so this call cannot store a null or clear a field; the record then
  // stays unchanged.
  if (!value.isNull()) {
    r->set(keys.front(), value);
    return value;
  }
  for (const std::string& k : keys)
    if (const rt::Value* v = r->getPtr(k)) return *v;
  return rt::Value();
}

rt::Value AnimationData::field(const rt::Value& record, std::initializer_list<std::string_view> keys) {
  if (!record.isRecord()) return rt::Value();
  rt::Record* r = record.asRecord();
  for (std::string_view k : keys)
    if (const rt::Value* v = r->getPtr(k)) return *v;
  return rt::Value();
}

std::optional<std::string> AnimationData::asText(const rt::Value& v) {
  if (v.isNull()) return std::nullopt;
  if (v.isString()) return v.asString();
  return v.toString();
}

double AnimationData::asNumber(const rt::Value& v) {
  if (v.isNumber()) return v.toFloat();
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isString()) {
    double d = v.toFloat();
    return std::isnan(d) ? 0 : d;
  }
  return 0;
}

int32_t AnimationData::asInt(const rt::Value& v) {
  if (v.isInt()) return v.asInt();
  // Drops the fraction towards zero, so -2.7 gives -2.
  double d = std::trunc(asNumber(v));
  if (!(d == d)) return 0;
  // The clamp has to precede the cast, since converting a double outside the int32_t range is
  // undefined: 3e9 becomes 2147483647.
  return int32_t(std::clamp(d, -2147483648.0, 2147483647.0));
}

bool AnimationData::asFlag(const rt::Value& v) {
  if (v.isBool()) return v.asBool();
  // Goes through the whole number, so 0.5 truncates to 0 and reads as false.
  return asInt(v) != 0;
}

std::optional<int32_t> AnimationData::colorFromString(const std::optional<std::string>& text) {
  // The first character is skipped unchecked, so at least one more must follow.
  if (!text || text->size() < 2) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 1; i < text->size(); ++i) {
    char ch = (*text)[i];
    int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    // Each digit pushes the earlier ones up four bits: "#1A" goes from 1 to 1 * 16 + 10 = 26. Past
    // eight digits the oldest fall off the top, and eight digits starting with 8 or higher give a
    // negative result.
    value = (value << 4) | uint32_t(digit);
  }
  return int32_t(value);
}

ColorEffect AnimationData::fromColorJson(const rt::Value& record) {
  ColorEffect e;
  if (record.isNull()) return e;
  const view::ColorEffects c{{record}};
  const std::optional<std::string> mode = c.get_M();
  const std::string m = mode.value_or("");
  if (mode && (m == "AD" || m == "Advanced")) {
    e.kind = ColorEffect::Advanced;
    e.transform = rt::make<prism::ColorTransform>(c.get_RM(), c.get_GM(), c.get_BM(), c.get_AM(), c.get_RO(),
                                                  c.get_GO(), c.get_BO(), c.get_AO());
  } else if (mode && (m == "CA" || m == "Alpha")) {
    e.kind = ColorEffect::Alpha;
    e.amount = c.get_AM();
  } else if (mode && (m == "CBRT" || m == "Brightness")) {
    e.kind = ColorEffect::Brightness;
    e.amount = c.get_BRT();
  } else if (mode && (m == "T" || m == "Tint")) {
    e.kind = ColorEffect::Tint;
    e.color = colorFromString(c.get_TC()).value_or(0);
    e.amount = c.get_TM();
  } else {
    // The kind is still None here, so parseColorEffect later gives null for this record.
    logError("color Effect mode \"" + nameOrNull(mode) + "\" is invalid or not supported!");
  }
  return e;
}

rt::Ref<PxColorEffect> AnimationData::parseColorEffect(const ColorEffect& e) {
  switch (e.kind) {
    case ColorEffect::Tint: return rt::make<PxTint>(e.color, e.amount);
    case ColorEffect::Alpha: return rt::make<PxAlpha>(e.amount);
    case ColorEffect::Brightness: return rt::make<PxBrightness>(e.amount);
    case ColorEffect::Advanced: return rt::make<PxAdvanced>(e.transform);
    default: return nullptr;
  }
}

namespace {
constexpr double kMaxBlur = 255;
constexpr int32_t kMaxQuality = 15;
// std::clamp would hand a NaN back unchanged, because its comparisons are false; the
// self-comparison sends it to the lower bound instead.
double clampTo(double v, double lo, double hi) { return v == v ? std::clamp(v, lo, hi) : lo; }
}  // namespace

std::optional<FilterList> AnimationData::fromFilterJson(const rt::Value& record) {
  if (record.isNull()) return std::nullopt;
  FilterList out;
  // A value that is no record gives an empty list, while null above gives no list at all.
  if (!record.isRecord()) return out;
  for (const auto& [key, value] : record.asRecord()->fields()) {
    const view::View f{value};
    // Laid over each entry whatever its key, because bevel and glow share these three keys with
    // blur; where they are missing they read as 0.
    const view::BlurFilter blur{{value}};
    // Within the ranges the export tool offers: a broken export's larger
    // blur or quality would ask for millions of passes.
    const double bx = clampTo(blur.get_BLX(), 0, kMaxBlur), by = clampTo(blur.get_BLY(), 0, kMaxBlur);
    const int32_t q = std::clamp(blur.get_Q(), 0, kMaxQuality);
    if (key == "ACF" || key == "AdjustColorFilter") {
      auto adjust = rt::make<AdjustColor>();
      adjust->set_hue(f.number("H", "hue"));
      adjust->set_brightness(f.number("BRT", "brightness"));
      adjust->set_contrast(f.number("CT", "contrast"));
      adjust->set_saturation(f.number("SAT", "saturation"));
      // The four settings must be in place before the matrix is calculated; with no result the
      // filter gets an empty list.
      out.push_back(rt::make<prism::ColorMatrixFilter>(adjust->calculateFinalFlatArray().value_or(std::vector<double>{})));
    } else if (key == "BF" || key == "BevelFilter") {
      out.push_back(rt::make<BevelFilter>(
          clampTo(f.number("DST", "distance"), -kMaxBlur, kMaxBlur), f.number("AL", "angle"), colorFromString(f.text("HC", "highlightColor")),
          f.number("HA", "highlightAlpha"), colorFromString(f.text("SC", "shadowColor")), f.number("SA", "shadowAlpha"),
          bx, by, clampTo(f.number("STR", "strength"), 0, kMaxBlur), q, f.text("TP", "type"), f.flag("KK", "knockout")));
    } else if (key == "BLF" || key == "BlurFilter") {
      out.push_back(rt::make<prism::BlurFilter>(bx, by, q));
    } else if (key == "GF" || key == "GlowFilter") {
      out.push_back(rt::make<prism::GlowFilter>(colorFromString(f.text("C")).value_or(0xFF0000), f.number("A"), bx, by,
                                                clampTo(f.number("STR", "strength"), 0, kMaxBlur), q, f.flag("IN"),
                                                f.flag("KK", "knockout")));
    }
  }
  return out;
}

std::vector<double> AnimationData::matrixValues(const rt::Value& m3d) {
  std::vector<double> list;
  // Anything but a list or a record is no matrix: the identity, so that the piece still shows.
  if (!m3d.isArray() && !m3d.isRecord()) return {1, 0, 0, 1, 0, 0};
  if (m3d.isArray()) {
    for (const rt::Value& x : m3d.asArray()->items) list.push_back(asNumber(x));
  } else if (m3d.isRecord()) {
    std::vector<std::pair<int64_t, double>> cells;
    for (const auto& [k, x] : m3d.asRecord()->fields()) {
      int64_t n = 0;
      // The first character is a prefix, so "m10" sorts by 10. A one-character key, or one with
      // anything but a number after the prefix, sorts as 0.
      if (k.size() > 1) {
        auto r = std::from_chars(k.data() + 1, k.data() + k.size(), n);
        if (r.ec != std::errc() || r.ptr != k.data() + k.size()) n = 0;
      }
      cells.emplace_back(n, asNumber(x));
    }
    // The position after sorting picks the element, not the number itself: with fields m00 to m33,
    // m10 follows m03 and lands at index 4, m30 at 12. Equal numbers keep the record's order.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : cells) list.push_back(c.second);
  }
  auto at = [&](size_t i) { return i < list.size() ? list[i] : 0.0; };
  // Takes the first two values of the first, second and fourth groups of four; positions past the
  // end of a short list read as 0.
  return {at(0), at(1), at(4), at(5), at(12), at(13)};
}

}  // namespace pxanimate
