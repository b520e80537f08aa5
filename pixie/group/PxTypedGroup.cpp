#include "pixie/group/PxTypedGroup.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

PxTypedGroup::PxTypedGroup(int32_t maxSize) {
  set_maxSize(maxSize);
  pixieType = PxType::GROUP;
}

rt::Ref<PxBasic> PxTypedGroup::add(rt::Ref<PxBasic> object) {
  if (!object) {
    PxG::warn("Cannot add a `null` object to a PxGroup.");
    return nullptr;
  }
  if (std::find(members.begin(), members.end(), object) != members.end()) return object;
  int32_t i = getFirstNull();
  if (i >= 0) {
    members[size_t(i)] = object;
    if (i >= length) length = i + 1;
    return object;
  }
  if (maxSize > 0 && length >= maxSize) return object;
  members.push_back(object);
  ++length;
  return object;
}

rt::Ref<PxBasic> PxTypedGroup::remove(rt::Ref<PxBasic> object, bool splice) {
  auto it = std::find(members.begin(), members.end(), object);
  if (!object || it == members.end()) return nullptr;
  if (splice) {
    members.erase(it);
    --length;
  } else {
    *it = nullptr;
  }
  return object;
}

void PxTypedGroup::clear() {
  length = 0;
  members.clear();
}

int32_t PxTypedGroup::getFirstNull() const {
  for (size_t i = 0; i < members.size(); ++i)
    if (!members[i]) return int32_t(i);
  return -1;
}

bool PxTypedGroup::any(const std::function<bool(PxBasic*)>& predicate) const {
  for (const auto& m : members)
    if (m && predicate(m.get())) return true;
  return false;
}

int32_t PxTypedGroup::set_maxSize(int32_t value) {
  maxSize = std::abs(value);
  if (maxSize == 0 || maxSize >= length) return maxSize;
  while (length > maxSize) {
    auto cut = members[size_t(maxSize - 1)];
    members.erase(members.begin() + (maxSize - 1));
    if (cut) cut->destroy();
    --length;
  }
  return maxSize;
}

void PxTypedGroup::update(double elapsed) {
  // `length` is read afresh: a member may add others while it updates.
  for (int32_t i = 0; i < length && size_t(i) < members.size(); ++i) {
    rt::Ref<PxBasic> m = members[size_t(i)];
    if (m && m->exists && m->active) m->update(elapsed);
  }
}

void PxTypedGroup::draw() {
  rt::Ref<rt::Array> oldDefaults = PxCamera::_defaultCameras;
  rt::Ref<rt::Array> cams = get_cameras();
  if (cams) PxCamera::_defaultCameras = cams;
  for (size_t i = 0; i < members.size(); ++i) {
    rt::Ref<PxBasic> m = members[i];
    if (m && m->exists && m->visible) m->draw();
  }
  PxCamera::_defaultCameras = oldDefaults;
}

void PxTypedGroup::destroy() {
  PxBasic::destroy();
  std::vector<rt::Ref<PxBasic>> old;
  old.swap(members);
  for (int32_t i = 0; i < length && size_t(i) < old.size(); ++i)
    if (old[size_t(i)]) old[size_t(i)]->destroy();
  length = 0;
}

void PxTypedGroup::kill() {
  for (const auto& m : std::vector<rt::Ref<PxBasic>>(members))
    if (m && m->exists) m->kill();
  PxBasic::kill();
}

void PxTypedGroup::revive() {
  for (const auto& m : std::vector<rt::Ref<PxBasic>>(members))
    if (m && !m->exists) m->revive();
  PxBasic::revive();
}

PxTypedGroup* PxTypedGroup::resolveGroup(PxBasic* object) {
  if (!object) return nullptr;
  if (object->pixieType == PxType::GROUP) return static_cast<PxTypedGroup*>(object);
  if (object->pixieType == PxType::SPRITEGROUP) {
    rt::Value inner = rt::reflect::getProperty(rt::Value(static_cast<rt::Object*>(object)), "group");
    rt::Object* o = inner.asObject();
    return o ? o->as<PxTypedGroup>() : nullptr;
  }
  return nullptr;
}

}  // namespace pixie

using pixie::PxTypedGroup;

RT_REFLECT(PxTypedGroup, "pixie.group.PxTypedGroup") {
  c.field("members", &PxTypedGroup::members)
      .property("maxSize", &PxTypedGroup::maxSize, nullptr, &PxTypedGroup::set_maxSize)
      .readonlyField("length", &PxTypedGroup::length)
      .method("add", &PxTypedGroup::add)
      .method("remove", &PxTypedGroup::remove, {rt::Value(false)})
      .method("clear", &PxTypedGroup::clear)
      .method("getFirstNull", &PxTypedGroup::getFirstNull)
      .staticMethod("resolveGroup", &PxTypedGroup::resolveGroup)
      .constructor<int32_t>({rt::Value(0)});
}
