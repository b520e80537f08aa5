/*
 * Finds the running play state afresh on each call and hands scripts its fields, lists and maps,
 * the last by a table of member pointers first and reflection second. Class-level lookups go
 * through the class registry instead, so they need no running play state.
 */
#include "source/kelvolua/GameLink.h"

#include "pixie/group/PxTypedGroup.h"
#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "source/states/PlayState.h"

namespace game {

namespace {

// The play state's tag maps and shared variables, by the names scripts use.
struct NamedMap {
  std::string_view name;
  // A member pointer rather than a map, so one constant table serves whichever play state is
  // current.
  rt::Ref<rt::StringMap> PlayState::*map;
};
constexpr NamedMap kMaps[] = {
    {"variables", &PlayState::variables},           {"modchartSprites", &PlayState::modchartSprites},
    {"modchartTexts", &PlayState::modchartTexts},   {"modchartTweens", &PlayState::modchartTweens},
    {"modchartTimers", &PlayState::modchartTimers}, {"modchartSounds", &PlayState::modchartSounds},
    {"modchartSaves", &PlayState::modchartSaves},   {"runtimeShaders", &PlayState::runtimeShaders},
};

}  // namespace

rt::Value GameLink::playState() { return PlayState::instance ? rt::Value(PlayState::instance) : rt::Value(); }

rt::Value GameLink::field(std::string_view name) {
  rt::Value ps = playState();
  return ps.isNull() ? rt::Value() : rt::reflect::getProperty(ps, name);
}

// A name in the table returns at once, even when its map is null; "variables" never reaches
// reflection, while an unlisted name does.
rt::Map* GameLink::map(std::string_view name) {
  PlayState* ps = PlayState::instance;
  if (!ps) return nullptr;
  for (const NamedMap& m : kMaps)
    if (m.name == name) return (ps->*m.map).get();
  // The map lives as long as the play state holds it.
  return rt::reflect::getProperty(rt::Value(ps), name).objectAs<rt::Map>();
}

// The pointer is borrowed: the local value ends here, so the field must keep the array alive.
rt::Array* GameLink::list(std::string_view name) {
  rt::Value v = field(name);
  return v.isArray() ? v.asArray() : nullptr;
}

pixie::PxTypedGroup* GameLink::group() { return PlayState::instance; }

rt::Value GameLink::staticField(std::string_view className, std::string_view name) {
  rt::ClassInfo* c = rt::registry::findClass(className);
  return c ? rt::reflect::getProperty(rt::Value(c), name) : rt::Value();
}

// Checks that the method exists first, so an unknown name gives null instead of reaching the call.
rt::Value GameLink::callStatic(std::string_view className, std::string_view name) {
  rt::ClassInfo* c = rt::registry::findClass(className);
  if (!c || !c->findMethod(name)) return rt::Value();
  return rt::reflect::callMethod(rt::Value(c), name, {});
}

// With no play state the line goes to the trace log and its colour is dropped.
void GameLink::addTextToDebug(const std::string& text, int32_t color) {
  if (PlayState* ps = PlayState::instance)
    ps->addTextToDebug(text, color);
  else
    RT_TRACE(text);
}

}  // namespace game
