// NoteTypeOverride: one line of a note-type property file: the path of the
// field it sets (segments such as "rgbShader", "colors[2]") and the value,
// and who wrote it: a line is applied as the file (or the script) it came
// from, through the view mods have of the by-name door.
#pragma once

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/LiveList.h"
#include "runtime/Object.h"
#include "runtime/Value.h"
#include "runtime/fs/PathGate.h"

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
  // What the line acts as (rt::PathGate::Origin): the note-type file it was
  // read from, else the script whose code made it; null when the program did.
  const std::string* origin = rt::PathGate::current();

  // The segments as texts (an entry that is no text counts as an empty one).
  std::vector<std::string> path() const { return {property.begin(), property.end()}; }
};

}  // namespace game
