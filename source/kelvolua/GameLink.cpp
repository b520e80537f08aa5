#include "source/kelvolua/GameLink.h"

#include "pixie/group/PxTypedGroup.h"
#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"

namespace game {

namespace {

const rt::PropertyInfo* instanceProperty() {
  static const rt::PropertyInfo* p = nullptr;
  if (!p)
    if (rt::ClassInfo* c = rt::registry::findClass("states.PlayState")) p = c->findProperty("instance");
  return p;
}

}  // namespace

rt::Value GameLink::playState() {
  const rt::PropertyInfo* p = instanceProperty();
  return p ? p->get(nullptr) : rt::Value();
}

rt::Value GameLink::field(std::string_view name) {
  rt::Value ps = playState();
  return ps.isNull() ? rt::Value() : rt::reflect::getProperty(ps, name);
}

rt::Map* GameLink::map(std::string_view name) {
  rt::Value ps = playState();
  if (ps.isNull()) return nullptr;
  // The map lives as long as the play state holds it.
  return rt::reflect::getProperty(ps, name).objectAs<rt::Map>();
}

rt::Array* GameLink::list(std::string_view name) {
  rt::Value v = field(name);
  return v.isArray() ? v.asArray() : nullptr;
}

pixie::PxTypedGroup* GameLink::group() { return playState().objectAs<pixie::PxTypedGroup>(); }

rt::Value GameLink::staticField(std::string_view className, std::string_view name) {
  rt::ClassInfo* c = rt::registry::findClass(className);
  return c ? rt::reflect::getProperty(rt::Value(c), name) : rt::Value();
}

rt::Value GameLink::callStatic(std::string_view className, std::string_view name) {
  rt::ClassInfo* c = rt::registry::findClass(className);
  if (!c || !c->findMethod(name)) return rt::Value();
  return rt::reflect::callMethod(rt::Value(c), name, {});
}

void GameLink::addTextToDebug(const std::string& text, int32_t color) {
  rt::Value ps = playState();
  if (ps.isNull()) {
    RT_TRACE(text);
    return;
  }
  rt::Value args[] = {rt::Value(text), rt::Value(color)};
  rt::reflect::callMethod(ps, "addTextToDebug", args);
}

}  // namespace game
