// GameLink: the script host's way to the play state and its maps.
//
// The play state is `PlayState.instance`; its tag maps and shared variables
// are reached directly by the names scripts use, anything else by name
// through reflection. Every accessor answers null while no play state runs.
#pragma once

#include <string_view>

#include "runtime/Value.h"
#include "runtime/ds/Map.h"

namespace pixie {
class PxTypedGroup;
}

namespace rt {
class Array;
}

namespace game {

class PX_GAME_API GameLink {
 public:
  // PlayState.instance, or null.
  static rt::Value playState();
  // A field of the play state, or null.
  static rt::Value field(std::string_view name);
  // A list field of the play state (luaArray, ...), or null.
  static rt::Array* list(std::string_view name);
  // A map field of the play state (variables, modchartSprites, ...), or null.
  static rt::Map* map(std::string_view name);
  // The play state as a group (its member list is the draw order), or null.
  static pixie::PxTypedGroup* group();
  // A class-level field of a game class by its full name, or null (also
  // while the class is not part of the program).
  static rt::Value staticField(std::string_view className, std::string_view name);
  // A class-level function of a game class called without arguments, or null.
  static rt::Value callStatic(std::string_view className, std::string_view name);
  // Shows a line of the play screen's script messages (addTextToDebug).
  static void addTextToDebug(const std::string& text, int32_t color);
};

}  // namespace game
