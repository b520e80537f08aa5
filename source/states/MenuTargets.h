// MenuTargets: the one way game code opens another screen. Screens and the
// few objects the menus show are enrolled at start-up with a typed maker
// under their dotted class name (GameScreens), so a renamed or missing class
// fails to build instead of quietly doing nothing. A class not enrolled is
// not made, even when the program reflects it: screens get the placeholder
// screen that names them and leads back to the main menu, objects nothing.
#pragma once

#include <string>
#include <vector>

#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "runtime/Value.h"

namespace game {

struct PX_GAME_API MenuTargets {
  // Makes one object from its constructor arguments.
  using Maker = rt::Ref<rt::Object> (*)(rt::Args);
  // Enrolls the maker of a class under its dotted name; a later maker of the
  // same name takes its place.
  static void enroll(const std::string& className, Maker maker);
  // The enrolled maker of a class, or null.
  static Maker enrolled(const std::string& className);

  // A new screen of the class (constructed with the arguments), or the
  // placeholder for `label`.
  static rt::Ref<pixie::PxState> make(const std::string& className, const std::string& label,
                                      std::vector<rt::Value> args = {});
  // A new object of the class, or null when none is enrolled (the gameplay
  // sprites and shaders the menus show when they are there).
  static rt::Ref<rt::Object> makeObject(const std::string& className, std::vector<rt::Value> args = {});
  // A new substate of the class (the gameplay changers, the reset prompt),
  // or null when none is enrolled.
  static rt::Ref<pixie::PxSubState> makeSubState(const std::string& className, std::vector<rt::Value> args = {});
  // Opens it over the state; without it the state goes on updating.
  static void openSubState(pixie::PxState& over, const std::string& className, std::vector<rt::Value> args = {});
  // Whether a maker of the class is enrolled.
  static bool has(const std::string& className);
};

}  // namespace game
