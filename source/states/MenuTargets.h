// MenuTargets: the screens the menus lead to that belong to other parts of
// the game (options, mods, awards, credits, the editor hub). Each is made by
// its class name when the program has it, else a placeholder screen that
// names it and leads back to the main menu.
#pragma once

#include <string>
#include <vector>

#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "runtime/Value.h"

namespace game {

struct MenuTargets {
  // A new screen of the class (constructed with the arguments), or the
  // placeholder for `label`.
  static rt::Ref<pixie::PxState> make(const std::string& className, const std::string& label,
                                      std::vector<rt::Value> args = {});
  // A new object of the class, or null when the program has none (the
  // gameplay sprites and shaders the menus show when they are there).
  static rt::Ref<rt::Object> makeObject(const std::string& className, std::vector<rt::Value> args = {});
  // A new substate of the class (the gameplay changers, the reset prompt),
  // or null when the program has none.
  static rt::Ref<pixie::PxSubState> makeSubState(const std::string& className, std::vector<rt::Value> args = {});
  // Opens it over the state; without it the state goes on updating.
  static void openSubState(pixie::PxState& over, const std::string& className, std::vector<rt::Value> args = {});
  // Whether the program has the class.
  static bool has(const std::string& className);
};

}  // namespace game
