/*
 * Implements the base behaviour that engine objects inherit: numbering, life-cycle flags, camera
 * lookup, debug text and the reflection table. Life-cycle calls change the flags through virtual
 * setters and leave the object allocated. Camera reads use the object's own list and fall back to
 * the list shared through PxCamera, so an object without cameras of its own follows changes to the
 * defaults.
 */
#include "pixie/PxBasic.h"

#include "pixie/PxCamera.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

#include <cmath>

namespace pixie {

int32_t PxBasic::idEnumerator = 0;

// Post-increment: the first object gets 0 and leaves the counter at 1.
PxBasic::PxBasic() : ID(idEnumerator++) {}
PxBasic::~PxBasic() = default;

// Marks the object spent before calling the setter, so an override of set_exists already sees
// destroyed() as true. `alive` keeps its value, unlike in kill().
void PxBasic::destroy() {
  markSpent();
  set_exists(false);
  _cameras = nullptr;
}

void PxBasic::kill() {
  set_alive(false);
  set_exists(false);
}

void PxBasic::revive() {
  set_alive(true);
  set_exists(true);
}

void PxBasic::update(double) {}
void PxBasic::draw() {}

bool PxBasic::set_visible(bool value) { return visible = value; }
bool PxBasic::set_active(bool value) { return active = value; }
bool PxBasic::set_exists(bool value) { return exists = value; }
bool PxBasic::set_alive(bool value) { return alive = value; }

// Gives null for a null or empty list, or when the first entry holds no object.
static rt::Ref<PxCamera> firstCamera(const rt::Ref<rt::Array>& list) {
  if (!list || list->items.empty()) return nullptr;
  rt::Object* o = list->items[0].asObject();
  return rt::Ref<PxCamera>(o ? o->as<PxCamera>() : nullptr);
}

// An own list that is empty counts as none here, while get_cameras() still returns that empty
// list.
rt::Ref<PxCamera> PxBasic::get_camera() {
  if (_cameras && !_cameras->items.empty()) return firstCamera(_cameras);
  return firstCamera(PxCamera::_defaultCameras);
}

rt::Ref<PxCamera> PxBasic::set_camera(rt::Ref<PxCamera> value) {
  if (!_cameras) {
    _cameras = rt::make<rt::Array>();
    _cameras->push(rt::Value(value));
  } else {
    // Overwrites slot 0 in place: later cameras stay, and every other holder of this list sees the
    // change.
    _cameras->set(0, rt::Value(value));
  }
  return value;
}

rt::Ref<rt::Array> PxBasic::get_cameras() { return _cameras ? _cameras : PxCamera::_defaultCameras; }

rt::Ref<rt::Array> PxBasic::set_cameras(rt::Ref<rt::Array> value) { return _cameras = std::move(value); }

namespace detail {
std::string debugString(std::initializer_list<std::pair<const char*, rt::Value>> pairs) {
  std::vector<rt::Ref<LabelValuePair>> labelled;
  labelled.reserve(pairs.size());
  for (const auto& [label, value] : pairs) labelled.push_back(LabelValuePair::weak(label, value));
  return PxStringUtil::getDebugString(labelled);
}
}  // namespace detail

std::string PxBasic::toString() const {
  return detail::debugString({{"active", rt::Value(active)},
                              {"visible", rt::Value(visible)},
                              {"alive", rt::Value(alive)},
                              {"exists", rt::Value(exists)}});
}

}  // namespace pixie

using pixie::PxBasic;

RT_REFLECT(PxBasic, "pixie.PxBasic") {
  // Flag writes go through the virtual setters, so overrides run; a write to `_cameras` bypasses
  // set_cameras.
  c.field("ID", &PxBasic::ID)
      .property("active", &PxBasic::active, nullptr, &PxBasic::set_active)
      .property("visible", &PxBasic::visible, nullptr, &PxBasic::set_visible)
      .property("alive", &PxBasic::alive, nullptr, &PxBasic::set_alive)
      .property("exists", &PxBasic::exists, nullptr, &PxBasic::set_exists)
      .property("camera", &PxBasic::get_camera, &PxBasic::set_camera)
      .property("cameras", &PxBasic::get_cameras, &PxBasic::set_cameras)
      .field("pixieType", &PxBasic::pixieType)
      .field("_cameras", &PxBasic::_cameras)
      .method("destroy", &PxBasic::destroy)
      .method("kill", &PxBasic::kill)
      .method("revive", &PxBasic::revive)
      .method("update", &PxBasic::update)
      .method("draw", &PxBasic::draw)
      .method("toString", [](PxBasic& b) { return b.toString(); })
      .staticField("idEnumerator", &PxBasic::idEnumerator)
      .constructor<>();
}
