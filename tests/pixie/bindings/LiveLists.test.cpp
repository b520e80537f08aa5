// The lists the engine keeps as fields are, by name, the lists themselves:
// a script that pushes onto one changes what the engine reads, and reading
// the field again gives the same list. An entry a script puts there that is
// not of the list's kind is passed over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pixie/PxCamera.h"
#include "pixie/PixieClasses.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextFormat.h"
#include "pixie/text/PxTextFormatRange.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/display/BitmapData.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

// Tests that a list field fetched by name is the engine's own list and not a copy. A table row
// builds an owner, names its field, makes an entry to push and reads the size back from the C++
// member. The parameterised test joins these: it counts, pushes through the reflected value and
// counts again. A separate test then runs the engine's own walks over lists that hold foreign
// entries, to show that they are skipped.
struct LiveCase {
  const char* name;
  std::function<rt::Value()> owner;  // made fresh for the case
  const char* field;
  std::function<rt::Value()> entry;  // what a script pushes
  std::function<size_t(const rt::Value&)> seen;  // how many entries the engine reads
};

// Gives typed access to the object inside a value. The reference does not keep the object alive,
// so the value passed in must outlive its use; the test keeps the owner in a local for that
// reason.
template <class T>
T& as(const rt::Value& v) {
  // Dereferences without a check, so a row whose reader names a type other than the one its owner
  // function makes has no graceful failure here.
  return *v.objectAs<T>();
}

// The first string only labels the case, while the third item is the field looked up; they differ
// where a bare "list" would not tell the cases apart. The makers are functions, so objects are
// created when a case runs, after registration, and not while this table is initialised. The last
// row pushes a null value, which still has to raise the size by one.
const LiveCase kLists[] = {
    {"muteKeys", [] { return rt::Value(rt::make<SoundFrontEnd>()); }, "muteKeys", [] { return rt::Value(65); },
     [](const rt::Value& o) { return as<SoundFrontEnd>(o).muteKeys.size(); }},
    {"volumeUpKeys", [] { return rt::Value(rt::make<SoundFrontEnd>()); }, "volumeUpKeys",
     [] { return rt::Value(65); }, [](const rt::Value& o) { return as<SoundFrontEnd>(o).volumeUpKeys.size(); }},
    {"toggleKeys", [] { return rt::Value(rt::make<DebuggerFrontEnd>()); }, "toggleKeys",
     [] { return rt::Value(65); }, [](const rt::Value& o) { return as<DebuggerFrontEnd>(o).toggleKeys.size(); }},
    {"groupSounds", [] { return rt::Value(rt::make<PxSoundGroup>()); }, "sounds",
     [] { return rt::Value(rt::make<PxSound>()); },
     [](const rt::Value& o) { return as<PxSoundGroup>(o).sounds.size(); }},
    {"cameras", [] { return rt::Value(rt::make<CameraFrontEnd>()); }, "list",
     [] { return rt::Value(rt::make<PxCamera>(0, 0, 8, 8)); },
     [](const rt::Value& o) { return as<CameraFrontEnd>(o).list.size(); }},
    {"plugins", [] { return rt::Value(rt::make<PluginFrontEnd>()); }, "list",
     [] { return rt::Value(rt::make<PxBasic>()); },
     [](const rt::Value& o) { return as<PluginFrontEnd>(o).list.size(); }},
    {"inputs", [] { return rt::Value(rt::make<InputFrontEnd>()); }, "list", [] { return rt::Value(rt::make<PxBasic>()); },
     [](const rt::Value& o) { return as<InputFrontEnd>(o).list.size(); }},
    {"timers", [] { return rt::Value(rt::make<PxTimerManager>()); }, "_timers",
     [] { return rt::Value(rt::make<PxTimer>()); },
     [](const rt::Value& o) { return as<PxTimerManager>(o)._timers.size(); }},
    {"formatRanges", [] { return rt::Value(rt::make<PxText>(0, 0, 0, "abc")); }, "_formatRanges",
     [] { return rt::Value(rt::make<PxTextFormatRange>(rt::make<PxTextFormat>(), 0, 1)); },
     [](const rt::Value& o) { return as<PxText>(o)._formatRanges.size(); }},
    {"collectionTypes",
     [] { return rt::Value(PxGraphic::fromBitmapData(rt::make<prism::BitmapData>(2, 2), true)); },
     "frameCollectionTypes", [] { return rt::Value(); },
     [](const rt::Value& o) { return as<PxGraphic>(o).frameCollectionTypes.size(); }},
};

class LiveLists : public ::testing::TestWithParam<LiveCase> {
 protected:
  static void SetUpTestSuite() { PixieClasses::registerAll(); }
};

TEST_P(LiveLists, APushByNameIsSeenByTheEngine) {
  const LiveCase& c = GetParam();
  rt::Value owner = c.owner();
  // Taken from the C++ side before the push, so an owner that starts with entries in its list
  // still passes: the test asks for growth by one, not for a size of one.
  const size_t before = c.seen(owner);
  rt::Value list = rt::reflect::getProperty(owner, c.field);
  // Stops the case here, since the next line uses the array without another check.
  ASSERT_TRUE(list.isArray()) << c.field;
  list.asArray()->push(c.entry());
  EXPECT_EQ(c.seen(owner), before + 1);
  // A getter that built a new array on each read would fail here, even if it forwarded pushes.
  EXPECT_EQ(rt::reflect::getProperty(owner, c.field).asArray(), list.asArray()) << "the same list again";
}

INSTANTIATE_TEST_SUITE_P(Fields, LiveLists, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<LiveCase>& i) { return std::string(i.param.name); });

// A timer a script puts in the manager's list is counted by it, and the
// front ends' walks pass over entries that are not theirs.
TEST(LiveListsInUse, ListedByNameCountsAndStrangersArePassedOver) {
  // This test does not use the fixture above, so it registers for itself and also works when run
  // alone.
  PixieClasses::registerAll();
  auto manager = rt::make<PxTimerManager>();
  int fired = 0;
  auto timer = rt::make<PxTimer>(manager);
  // The callback holds a reference to a local, so the timer must not fire once this body has
  // returned; the manager is destroyed further down.
  timer->start(0.5, [&fired](PxTimer&) { ++fired; });
  // Takes the timer out of the manager, so that the push by name below is what puts it in the
  // list.
  manager->remove(timer);
  rt::Value timers = rt::reflect::getProperty(rt::Value(manager), "_timers");
  // Goes in ahead of the timer, so the walk must get past a string before it reaches the real
  // entry.
  timers.asArray()->push(rt::Value("not a timer"));
  timers.asArray()->push(rt::Value(timer));
  // One step of 1 covers the 0.5 the timer was started with, and the callback must run exactly
  // once.
  manager->update(1);
  EXPECT_EQ(fired, 1);
  manager->destroy();

  auto cameras = rt::make<CameraFrontEnd>();
  auto camera = rt::make<PxCamera>(0, 0, 8, 8);
  cameras->list.push_back(camera);
  rt::Value list = rt::reflect::getProperty(rt::Value(cameras), "list");
  list.asArray()->push(rt::Value(3));
  list.asArray()->push(rt::Value());
  cameras->update(0.1);
  cameras->resize();
  cameras->set_bgColor(0);
  cameras->flash();
  cameras->remove(camera, true);
  // Three entries less the removed camera leaves the number and the null: removal takes out its
  // own camera and does not purge strangers.
  EXPECT_EQ(cameras->list.size(), 2u);
  cameras->list.clear();

  auto plugins = rt::make<PluginFrontEnd>();
  // The list holds nothing but a number, and no expectation follows: getting through both calls is
  // the test.
  rt::reflect::getProperty(rt::Value(plugins), "list").asArray()->push(rt::Value(7));
  plugins->update(0.1);
  plugins->draw();

  auto inputs = rt::make<InputFrontEnd>();
  // Here the stranger is a real object, so checking merely that an entry is an object would not be
  // enough to skip it.
  rt::reflect::getProperty(rt::Value(inputs), "list").asArray()->push(rt::Value(rt::make<PxBasic>()));
  inputs->update();
  inputs->reset();
}

}  // namespace
