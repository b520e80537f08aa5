// AnimationData: the one key lookup every reader of an animation export goes
// through, and the converters of its colour-effect and filter records.
//
// An export spells its keys in a short form ("DU") or a long one
// ("duration"), and may mix them; a reader asks for both, short first, and
// takes the first the record has (even when its value is null). The typed
// readers below turn what was found into text, numbers, whole numbers and
// flags, absent values reading as null, 0, 0 and false.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pxanimate/data/ColorEffect.h"
#include "prism/filters/BitmapFilter.h"
#include "runtime/Value.h"

namespace pxanimate {

class PxColorEffect;

using FilterList = std::vector<rt::Ref<prism::BitmapFilter>>;

class PX_PXANIMATE_API AnimationData {
  RT_STATIC_CLASS(AnimationData)

 public:
  // With a value: stores it under the first key and returns it. Without (or
  // with null): the value under the first key the record has, else null.
  static rt::Value setFieldBool(const rt::Value& record, const std::vector<std::string>& keys,
                                const rt::Value& value = rt::Value());
  // The same read with the keys given in place (the readers' form).
  static rt::Value field(const rt::Value& record, std::initializer_list<std::string_view> keys);

  // Conversions of a found value.
  static std::optional<std::string> asText(const rt::Value& v);
  static double asNumber(const rt::Value& v);
  static int32_t asInt(const rt::Value& v);
  static bool asFlag(const rt::Value& v);

  // "#RRGGBB": the text after its first character read as hexadecimal; none when it does not read.
  static std::optional<int32_t> colorFromString(const std::optional<std::string>& text);
  static ColorEffect fromColorJson(const rt::Value& record);
  static rt::Ref<PxColorEffect> parseColorEffect(const ColorEffect& effect = ColorEffect());
  // One filter per recognised key, in the record's order; none for no record.
  static std::optional<FilterList> fromFilterJson(const rt::Value& record);

  // The six 2D values (a, b, c, d, tx, ty) of an "M3D" value: a list of 16
  // numbers, or a record of numbered fields ordered by the number after
  // their first character. No value (or one of another kind) is the identity;
  // a missing element is 0.
  static std::vector<double> matrixValues(const rt::Value& m3d);
};

}  // namespace pxanimate
