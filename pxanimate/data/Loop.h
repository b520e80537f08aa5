// Loop: how a placed symbol runs through its frames: wrapping, stopping on
// its last frame, or holding the frame it is given. Scripts see it as the
// enum "pxanimate.data.Loop".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace pxanimate {

enum class Loop : int32_t { Loop = 0, PlayOnce = 1, SingleFrame = 2 };

struct PX_PXANIMATE_API Loops {
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& value(Loop l) { return info().ctors[size_t(l)].instance; }
  // The export's "LP" text: the mode is the part before the first "R"
  // ("PO"/"playonce", "SF"/"singleframe", anything else loops); an upper-case
  // "R" anywhere asks for reversed playback. No text reads as "LP".
  static Loop modeOf(const std::optional<std::string>& text);
  static bool reversedOf(const std::optional<std::string>& text);
  // A frame number mapped by the mode over a symbol of `length` frames:
  // Loop takes the remainder with the frame's sign (-3 of 10 stays -3),
  // PlayOnce clamps to the frames, SingleFrame leaves it. A symbol without
  // frames shows frame 0 in both other modes.
  static int32_t apply(Loop mode, int32_t frame, int32_t length);
};

}  // namespace pxanimate

template <>
struct PX_PXANIMATE_API rt::ValueTraits<pxanimate::Loop> {
  static pxanimate::Loop from(const rt::Value& v);
  static rt::Value to(pxanimate::Loop l) { return rt::Value(pxanimate::Loops::value(l)); }
  static const char* name() { return "pxanimate.data.Loop"; }
};
