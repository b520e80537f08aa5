// The basic object: identity numbers, lifecycle flags through the virtual
// setters, camera lists shared by reference, and the debug text.
#include <gtest/gtest.h>

#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

// Counts setter calls, to see that kill/revive/destroy go through them.
class SetterProbe : public PxBasic {
 public:
  std::vector<std::string> calls;
  bool set_alive(bool v) override {
    calls.push_back(std::string("alive=") + (v ? "1" : "0"));
    return PxBasic::set_alive(v);
  }
  bool set_exists(bool v) override {
    calls.push_back(std::string("exists=") + (v ? "1" : "0"));
    return PxBasic::set_exists(v);
  }
};

// The default camera list is class-wide: each test leaves it as it found it.
struct DefaultCameras {
  std::vector<rt::Value> saved = PxCamera::_defaultCameras->items;
  ~DefaultCameras() { PxCamera::_defaultCameras->items = saved; }
};

}  // namespace

TEST(PxBasic, IdentityNumbersCountUpAcrossClassesAndAreNeverReused) {
  auto a = rt::make<PxBasic>();
  auto b = rt::make<PxCamera>();
  a->destroy();
  a = nullptr;
  auto c = rt::make<PxBasic>();
  EXPECT_EQ(b->ID, PxBasic::idEnumerator - 2);
  EXPECT_EQ(c->ID, b->ID + 1);
}

TEST(PxBasic, LifecycleGoesThroughVirtualSetters) {
  auto p = rt::make<SetterProbe>();
  p->active = false;
  p->visible = false;
  p->kill();
  EXPECT_FALSE(p->alive);
  EXPECT_FALSE(p->exists);
  p->revive();
  EXPECT_TRUE(p->alive && p->exists);
  EXPECT_FALSE(p->active);  // kill and revive leave active and visible alone
  EXPECT_FALSE(p->visible);
  EXPECT_EQ(p->calls, (std::vector<std::string>{"alive=0", "exists=0", "alive=1", "exists=1"}));

  p->calls.clear();
  p->_cameras = rt::make<rt::Array>();
  p->kill();
  p->destroy();
  EXPECT_FALSE(p->alive);  // destroy keeps alive as it was
  EXPECT_FALSE(p->exists);
  EXPECT_EQ(p->_cameras, nullptr);
  EXPECT_EQ(p->calls.back(), "exists=0");
}

TEST(PxBasic, CameraReadsOwnListThenDefaults) {
  DefaultCameras guard;
  auto obj = rt::make<PxBasic>();
  PxCamera::_defaultCameras->items.clear();
  EXPECT_EQ(obj->get_camera(), nullptr);  // no camera anywhere

  auto def = rt::make<PxCamera>();
  PxCamera::_defaultCameras->push(rt::Value(def));
  EXPECT_EQ(obj->get_camera(), def);
  obj->set_cameras(rt::make<rt::Array>());  // an empty own list falls back too
  EXPECT_EQ(obj->get_camera(), def);

  // get_cameras hands out the default list itself.
  obj->set_cameras(nullptr);
  EXPECT_EQ(obj->get_cameras(), PxCamera::_defaultCameras);
  obj->get_cameras()->push(rt::Value(rt::make<PxCamera>()));
  EXPECT_EQ(PxCamera::_defaultCameras->size(), 2u);
}

TEST(PxBasic, SetCameraReplacesOnlyTheFirstOfASharedList) {
  auto c1 = rt::make<PxCamera>(), c2 = rt::make<PxCamera>(), c3 = rt::make<PxCamera>(), c4 = rt::make<PxCamera>();
  auto list = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(c1), rt::Value(c2), rt::Value(c3)});
  auto a = rt::make<PxBasic>(), b = rt::make<PxBasic>();
  a->set_cameras(list);
  b->set_cameras(list);
  a->set_camera(c4);
  EXPECT_EQ(a->get_cameras()->size(), 3u);
  EXPECT_EQ(b->get_camera(), c4);

  auto fresh = rt::make<PxBasic>();
  fresh->set_camera(c2);  // no list yet: a new one-element list
  ASSERT_NE(fresh->_cameras, nullptr);
  EXPECT_EQ(fresh->_cameras->size(), 1u);
  fresh->_cameras->items.clear();
  fresh->set_camera(c3);  // an empty list grows to one
  EXPECT_EQ(fresh->get_camera(), c3);
}

TEST(PxBasic, TextFormListsTheFourFlags) {
  auto obj = rt::make<PxBasic>();
  EXPECT_EQ(obj->toString(), "(active: true | visible: true | alive: true | exists: true)");
  obj->kill();
  EXPECT_EQ(obj->toString(), "(active: true | visible: true | alive: false | exists: false)");
}

// Numbers in an object's text follow the debugger's precision.
TEST(PxBasic, TextFormRoundsToTheDebuggersPrecision) {
  auto obj = rt::make<PxObject>(0.123456, 2);
  const int32_t kept = PxG::debugger->precision;
  EXPECT_EQ(obj->toString().substr(0, 21), "(x: 0.123 | y: 2 | w:");
  PxG::debugger->precision = 1;
  EXPECT_EQ(obj->toString().substr(0, 19), "(x: 0.1 | y: 2 | w:");
  PxG::debugger->precision = kept;
  EXPECT_EQ(rt::reflect::callMethod(rt::Value(obj), "toString", {}).asString(), obj->toString());
}

TEST(PxBasic, ReachableByName) {
  auto obj = rt::make<PxBasic>();
  rt::Value v(obj);
  rt::reflect::setProperty(v, "visible", rt::Value(false));
  EXPECT_FALSE(obj->visible);
  rt::reflect::callMethod(v, "kill", {});
  EXPECT_FALSE(rt::reflect::getProperty(v, "exists").asBool());
  EXPECT_EQ(rt::reflect::getProperty(v, "pixieType").asInt(), 0);
  rt::ClassInfo* cls = rt::registry::findClass("pixie.PxBasic");
  ASSERT_NE(cls, nullptr);
  auto made = rt::reflect::createInstance(*cls, {});
  EXPECT_TRUE(made.isObject());
}
