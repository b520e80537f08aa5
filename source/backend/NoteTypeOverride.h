// NoteTypeOverride: one line of a note-type property file: the path of the
// field it sets (segments such as "rgbShader", "colors[2]") and the value.
#pragma once

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API NoteTypeOverride : public rt::Object {
  RT_CLASS(NoteTypeOverride, rt::Object)

 public:
  NoteTypeOverride() = default;
  NoteTypeOverride(std::vector<std::string> property, rt::Value value)
      : property(std::move(property)), value(std::move(value)) {}

  std::vector<std::string> property;
  rt::Value value;
};

}  // namespace game
