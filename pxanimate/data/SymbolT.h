// SymbolT: the kind of a placed symbol (graphic, movie clip or button).
// Scripts see it as the enum "pxanimate.data.SymbolT".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace pxanimate {

enum class SymbolT : int32_t { Graphic = 0, MovieClip = 1, Button = 2 };

struct PX_PXANIMATE_API SymbolTs {
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& value(SymbolT t) { return info().ctors[size_t(t)].instance; }
  // The export's "ST" text: "B" or "button", "MC" or "movieclip" (exact case); anything else is a graphic.
  static SymbolT fromText(const std::optional<std::string>& text);
};

}  // namespace pxanimate

template <>
struct PX_PXANIMATE_API rt::ValueTraits<pxanimate::SymbolT> {
  static pxanimate::SymbolT from(const rt::Value& v);
  static rt::Value to(pxanimate::SymbolT t) { return rt::Value(pxanimate::SymbolTs::value(t)); }
  static const char* name() { return "pxanimate.data.SymbolT"; }
};
