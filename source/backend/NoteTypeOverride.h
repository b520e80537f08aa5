// NoteTypeOverride: one line of a note-type property file: the path of the
// field it sets (segments such as "rgbShader", "colors[2]") and the value.
#pragma once

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/LiveList.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API NoteTypeOverride : public rt::Object {
  RT_CLASS(NoteTypeOverride, rt::Object)

 public:
  NoteTypeOverride() = default;
  NoteTypeOverride(const std::vector<std::string>& segments, rt::Value value) : value(std::move(value)) {
    property.assign(segments);
  }

  // The path's segments: a script's list, which it may change in place.
  rt::LiveList<std::string> property;
  rt::Value value;

  // The segments as texts (an entry that is no text counts as an empty one).
  std::vector<std::string> path() const { return {property.begin(), property.end()}; }
};

}  // namespace game
