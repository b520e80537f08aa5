/*
 * Keeps a table from class names to maker functions and builds screens, substates and other
 * objects through it. makeObject does the look-up and the call; the typed functions cast its
 * result and decide what a miss means.
 */
#include "source/states/MenuTargets.h"

#include <map>

#include "source/states/MenuPlaceholderState.h"

namespace game {

namespace {

// A local static is built on first use, so enrolling works even during the start-up of other
// files.
std::map<std::string, MenuTargets::Maker, std::less<>>& makers() {
  static std::map<std::string, MenuTargets::Maker, std::less<>> table;
  return table;
}

}  // namespace

void MenuTargets::enroll(const std::string& className, Maker maker) {
  // Null makers are dropped, so null from enrolled always means that the name is absent.
  if (maker) makers()[className] = maker;
}

MenuTargets::Maker MenuTargets::enrolled(const std::string& className) {
  auto it = makers().find(className);
  return it == makers().end() ? nullptr : it->second;
}

bool MenuTargets::has(const std::string& className) {
  return enrolled(className) != nullptr;
}

rt::Ref<rt::Object> MenuTargets::makeObject(const std::string& className, std::vector<rt::Value> args) {
  // The argument view points into args, which lives until this function returns.
  const rt::Args a(args.data(), args.size());
  Maker make = enrolled(className);
  return make ? make(a) : nullptr;
}

rt::Ref<pixie::PxSubState> MenuTargets::makeSubState(const std::string& className, std::vector<rt::Value> args) {
  rt::Ref<rt::Object> made = makeObject(className, std::move(args));
  auto* sub = dynamic_cast<pixie::PxSubState*>(made.get());
  return sub ? rt::Ref<pixie::PxSubState>(sub) : nullptr;
}

void MenuTargets::openSubState(pixie::PxState& over, const std::string& className, std::vector<rt::Value> args) {
  if (rt::Ref<pixie::PxSubState> sub = makeSubState(className, std::move(args))) {
    // Reached only with a substate in hand; otherwise the state beneath is left as it was.
    over.persistentUpdate = false;
    over.openSubState(sub);
  }
}

rt::Ref<pixie::PxState> MenuTargets::make(const std::string& className, const std::string& label,
                                          std::vector<rt::Value> args) {
  rt::Ref<rt::Object> made = makeObject(className, std::move(args));
  // An object that is not a PxState also ends in the placeholder, so the result is never null for
  // want of a maker.
  if (auto* state = dynamic_cast<pixie::PxState*>(made.get())) return rt::Ref<pixie::PxState>(state);
  return rt::make<MenuPlaceholderState>(label);
}

}  // namespace game
