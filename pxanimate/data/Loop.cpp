#include "pxanimate/data/Loop.h"

#include <algorithm>

#include "pxanimate/data/EnumValues.h"

namespace pxanimate {

rt::EnumInfo& Loops::info() {
  static rt::EnumInfo* e = makeEnum("pxanimate.data.Loop", {{"Loop", 0}, {"PlayOnce", 0}, {"SingleFrame", 0}});
  return *e;
}

Loop Loops::modeOf(const std::optional<std::string>& text) {
  std::string mode = text ? text->substr(0, text->find('R')) : std::string("LP");
  if (mode == "PO" || mode == "playonce") return Loop::PlayOnce;
  if (mode == "SF" || mode == "singleframe") return Loop::SingleFrame;
  return Loop::Loop;
}

bool Loops::reversedOf(const std::optional<std::string>& text) { return text && text->find('R') != std::string::npos; }

int32_t Loops::apply(Loop mode, int32_t frame, int32_t length) {
  switch (mode) {
    case Loop::Loop:
      // A symbol without frames (a broken export) has nothing to wrap or
      // clamp over: it stays on frame 0.
      if (length <= 0) return 0;
      // The remainder keeps the frame's sign: -1 stays -1, a frame no layer
      // covers (the playback controller turns a reversed loop at its first
      // frame to its last itself).
      return frame % length;
    case Loop::PlayOnce:
      return length > 0 ? std::min(std::max(frame, 0), length - 1) : 0;
    case Loop::SingleFrame:
      break;
  }
  return frame;
}

}  // namespace pxanimate

pxanimate::Loop rt::ValueTraits<pxanimate::Loop>::from(const rt::Value& v) {
  return pxanimate::Loop(pxanimate::enumIndexOf(v, pxanimate::Loops::info(), 0));
}
