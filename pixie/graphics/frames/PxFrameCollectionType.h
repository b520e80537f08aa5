// PxFrameCollectionType: the kind of a frame collection, by which a graphic
// files its collections. IMAGE, TILES, ATLAS, FONT, USER(name), FILTER.
//
// Values are runtime enum values (scripts see and compare them as enums); the
// constructors without a parameter are shared, so C++ code may compare their
// index directly.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API PxFrameCollectionType {
  static constexpr int32_t IMAGE_INDEX = 0;
  static constexpr int32_t TILES_INDEX = 1;
  static constexpr int32_t ATLAS_INDEX = 2;
  static constexpr int32_t FONT_INDEX = 3;
  static constexpr int32_t USER_INDEX = 4;
  static constexpr int32_t FILTER_INDEX = 5;

  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& IMAGE();
  static const rt::Ref<rt::EnumValue>& TILES();
  static const rt::Ref<rt::EnumValue>& ATLAS();
  static const rt::Ref<rt::EnumValue>& FONT();
  static const rt::Ref<rt::EnumValue>& FILTER();
  static rt::Ref<rt::EnumValue> USER(const std::string& name);
  // Enum equality: same constructor and equal parameters; two nulls are equal.
  static bool same(const rt::EnumValue* a, const rt::EnumValue* b);
};

}  // namespace pixie
