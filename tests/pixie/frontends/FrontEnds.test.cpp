// The engine front ends without a window: log and log styles, the inert
// debugging front ends, engine signals and pause, the graphic cache, cameras,
// inputs and plugins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/input/IPxInputManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/log/LogStyle.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "prism/utils/Assets.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"

using namespace pixie;
namespace reflect = rt::reflect;

namespace {

// Goes through reflection, as a script call does, so arguments may be left out. The camera test
// calls "shake" with none and finds the default intensity 0.05 and duration 0.5.
rt::Value call(const rt::Value& target, const char* name, std::vector<rt::Value> args = {}) {
  return reflect::callMethod(target, name, args);
}

// Runs f and returns the text of the rt::Exception it throws. The sentinel turns a missing throw
// into a readable mismatch in EXPECT_EQ, while an exception of another type is not caught here and
// fails the test by itself.
std::string thrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace

// ---- Log front end and log styles ----------------------------------------

TEST(Log, StylesAndTheirDefaults) {
  struct Row {
    rt::Ref<LogStyle> style;
    const char* prefix;
    const char* color;
    bool sound;
    bool console;
  };
  for (const Row& r : {Row{LogStyle::NORMAL, "", "FFFFFF", false, false},
                       Row{LogStyle::WARNING, "[WARNING] ", "D9F85C", true, true},
                       Row{LogStyle::ERROR, "[ERROR] ", "FF8888", true, true},
                       Row{LogStyle::NOTICE, "[NOTICE] ", "5CF878", false, false},
                       Row{LogStyle::CONSOLE, "> ", "5A96FA", false, false}}) {
    // ASSERT rather than EXPECT, because the lines below dereference the style.
    ASSERT_TRUE(r.style) << r.prefix;
    EXPECT_EQ(r.style->prefix, r.prefix);
    EXPECT_EQ(r.style->color, r.color);
    EXPECT_EQ(r.style->size, 12);
    EXPECT_EQ(r.style->errorSound.has_value(), r.sound) << r.prefix;
    if (r.sound) {
      EXPECT_EQ(*r.style->errorSound, "pixie/sounds/beep");
    }
    EXPECT_EQ(r.style->openConsole, r.console);
    EXPECT_FALSE(r.style->throwException);
    EXPECT_FALSE(r.style->callbackFunction);
  }
  // Made by name with every argument left out: the defaults.
  rt::Value made = reflect::createInstance(LogStyle::staticClass(), {});
  ASSERT_TRUE(made.asObject());
  // A plain pointer into the object that made owns, valid while made is in scope.
  auto* style = made.asObject()->as<LogStyle>();
  EXPECT_EQ(style->color, "FFFFFF");
  EXPECT_EQ(style->size, 12);
  EXPECT_FALSE(style->errorSound);

  auto data = rt::make<rt::Array>();
  data->push(rt::Value("a<b & \"c\""));
  data->push(rt::Value(7));
  data->push(rt::Value(2.5));
  data->push(rt::Value());
  // The items are joined with single spaces after the prefix. "<" and "&" are escaped but double
  // quotes are not, the fraction of 2.5 is kept, and a null value prints as the word null.
  EXPECT_EQ(LogStyle::WARNING->toLogString(data.get()), "[WARNING] a&lt;b &amp; \"c\" 7 2.5 null");
}

TEST(Log, MessagesAreDroppedUnlessTheStyleThrows) {
  LogFrontEnd log;
  // Declared after the stack object, so it is destroyed before it and the borrow cannot outlast
  // what it borrows.
  rt::Borrow keep(log);
  log.add(rt::Value("plain"));
  log.warn(rt::Value("careful"));
  log.error(rt::Value("broken"));
  log.notice(rt::Value("note"));
  log.clear();
  // The second clear meets a log that is already empty and has to accept that.
  log.clear();

  // The styles are shared objects, so this switch affects every sender that uses ERROR until it is
  // turned off again below. Left on, later tests that log an error would throw.
  LogStyle::ERROR->throwException = true;
  EXPECT_EQ(thrownText([&] { log.error(rt::Value()); }), "[ERROR] null");
  auto three = rt::make<rt::Array>();
  for (const char* t : {"one", "<two>", "three"}) three->push(rt::Value(t));
  // An array passed to advanced is spread into its items instead of being printed as one value:
  // three strings become one line joined by spaces, with the angle brackets of the second escaped.
  EXPECT_EQ(thrownText([&] { log.advanced(rt::Value(three), LogStyle::ERROR); }), "[ERROR] one &lt;two&gt; three");
  LogStyle::ERROR->throwException = false;
  EXPECT_NO_THROW(log.error(rt::Value("broken")));
  // A null style is the plain one.
  EXPECT_NO_THROW(log.advanced(rt::Value("x"), nullptr));
  // By name, as scripts call it.
  EXPECT_TRUE(call(rt::Value(PxG::log), "warn", {rt::Value("from a script")}).isNull());
}

TEST(Log, RedirectedTracesGoIntoTheLog) {
  std::vector<std::string> printed;
  // The hook is global to the process. It is kept here so that the last line of the test can put
  // it back.
  rt::Log::Hook before = rt::Log::hook();
  // The lambda holds printed by reference, so this hook must not stay installed after the test
  // returns.
  rt::Log::setHook([&printed](std::string_view, int32_t, std::string_view m) { printed.emplace_back(m); });
  {
    // The front end gets a block of its own so that its last reference goes at the closing brace,
    // while redirecting is still on. That makes its destruction the thing that has to restore the
    // hook.
    auto log = rt::make<LogFrontEnd>();
    log->set_redirectTraces(true);
    RT_TRACE("hidden");
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(log->contains("hidden"));
    log->set_redirectTraces(false);
    RT_TRACE("shown");
    // Exactly one message shows two things: the test's hook is back in place, and "hidden" was not
    // sent on to it when redirecting stopped.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "shown");
    // The position's extra parameters follow the data.
    auto pos = rt::make<rt::Record>();
    auto extra = rt::make<rt::Array>();
    extra->push(rt::Value(1));
    extra->push(rt::Value("b"));
    pos->set("customParams", rt::Value(extra));
    // Called directly with a handmade position. The data "a" followed by the parameters 1 and "b"
    // becomes "a 1 b", with no prefix in front.
    log->processTraceData(rt::Value("a"), rt::Value(pos));
    EXPECT_EQ(log->entries.back().text, "a 1 b");
    // A front end that goes while redirecting gives the hook back.
    log->set_redirectTraces(true);
  }
  RT_TRACE("after");
  // If the hook had not come back, the last printed text would still be "shown".
  EXPECT_EQ(printed.back(), "after");
  rt::Log::setHook(before);
}

// The pieces under the core (fonts, frames, saves, groups, the console) log
// through engineLog, which lands in whatever log PxG holds when they send.
TEST(Log, LowerPiecesReachTheLogTheFacadeHoldsThen) {
  // This reference keeps the original log alive while the facade points elsewhere, and the last
  // check of the test reads it.
  rt::Ref<LogFrontEnd> saved = PxG::log;
  auto replaced = rt::make<LogFrontEnd>();
  PxG::log = replaced;
  engineLog::warn(rt::Value("a font attribute"));
  engineLog::error(rt::Value("a missing asset"));
  engineLog::write(engineLog::Level::Console, rt::Value("typed"));
  PxG::warn("from the facade");
  // Three messages came through engineLog and one through the facade. All four must be in the same
  // log, in the order they were sent, because the checks below go by index.
  ASSERT_EQ(replaced->entries.size(), 4u);
  EXPECT_EQ(replaced->entries[0].text, "[WARNING] a font attribute");
  EXPECT_EQ(replaced->entries[1].text, "[ERROR] a missing asset");
  EXPECT_EQ(replaced->entries[2].text, "> typed");
  EXPECT_EQ(replaced->entries[3].text, "[WARNING] from the facade");
  // A style that throws still throws at the sender.
  LogStyle::ERROR->throwException = true;
  // The exception has to pass through engineLog unchanged, with the prefix already in its text.
  EXPECT_EQ(thrownText([] { engineLog::error(rt::Value("fatal")); }), "[ERROR] fatal");
  LogStyle::ERROR->throwException = false;
  // With no log (a script may clear it) a message is dropped, not a crash.
  PxG::log = nullptr;
  EXPECT_NO_THROW(engineLog::warn(rt::Value("nowhere")));
  EXPECT_NO_THROW(PxG::error("nowhere"));
  PxG::log = saved;
  // Had engineLog remembered an earlier log instead of asking the facade for each message, the
  // text would have ended up here.
  EXPECT_FALSE(saved->contains("a font attribute"));
}

// ---- Console, watch, debugger and bitmap log -----------------------------

TEST(DebugFrontEnds, HoldTheirSettingsAndAcceptEveryCall) {
  EXPECT_TRUE(PxG::console->autoPause);
  EXPECT_TRUE(PxG::console->stepAfterCommand);
  EXPECT_EQ(PxG::debugger->precision, 3);
  // The vectors are compared whole, so the order of the key codes counts as well as their values.
  EXPECT_EQ(PxG::debugger->toggleKeys, (std::vector<int32_t>{113, 192, 220}));

  auto debugger = rt::make<DebuggerFrontEnd>();
  // One flag serves both listeners: a dispatch of either signal would set it and fail the check
  // below.
  bool told = false;
  debugger->visibilityChanged.add(PxSignal::listener([&told] { told = true; }));
  debugger->drawDebugChanged.add(PxSignal::listener([&told] { told = true; }));
  // Setting these two properties by name stores the values without dispatching the matching
  // signals, which is why told stays false.
  reflect::setProperty(rt::Value(debugger), "visible", rt::Value(true));
  reflect::setProperty(rt::Value(debugger), "drawDebug", rt::Value(true));
  EXPECT_TRUE(reflect::getProperty(rt::Value(debugger), "visible").asBool());
  EXPECT_TRUE(debugger->drawDebug);
  EXPECT_FALSE(told);

  // The unused arguments are passed as nulls, so the call has to get by without reading them as
  // objects.
  EXPECT_TRUE(call(rt::Value(debugger), "addButton", {rt::Value(1), rt::Value(), rt::Value(), rt::Value(), rt::Value()})
                  .isNull());
  EXPECT_TRUE(call(rt::Value(debugger), "track", {rt::Value(debugger), rt::Value("w")}).isNull());
  EXPECT_TRUE(call(rt::Value(PxG::watch), "addQuick", {rt::Value("name"), rt::Value(42)}).isNull());
  EXPECT_TRUE(call(rt::Value(PxG::watch), "removeMouse").isNull());
  EXPECT_TRUE(call(rt::Value(PxG::console), "registerObject", {rt::Value("alias"), rt::Value(debugger)}).isNull());
  EXPECT_TRUE(call(rt::Value(PxG::bitmapLog), "clearAt", {rt::Value(3)}).isNull());
}

// ---- Engine signals and pause --------------------------------------------

TEST(Signals, OldNamesAreTheSameSignals) {
  rt::Value signals(PxG::signals);
  // The pointers are compared, not the contents. Because both names lead to one object, a listener
  // added under the old name is also reached by a dispatch under the new one.
  EXPECT_EQ(reflect::getProperty(signals, "gameStarted").asObject(), PxG::signals->postGameStart.object().get());
  EXPECT_EQ(reflect::getProperty(signals, "stateSwitched").asObject(), PxG::signals->preStateSwitch.object().get());
  for (const char* name : {"preStateSwitch", "postStateSwitch", "preStateCreate", "gameResized", "preGameReset",
                           "postGameReset", "preGameStart", "postGameStart", "preUpdate", "postUpdate", "preDraw",
                           "postDraw", "focusGained", "focusLost"})
    EXPECT_TRUE(reflect::getProperty(signals, name).asObject()) << name;
  // Read-only: a script cannot replace one.
  EXPECT_ANY_THROW(reflect::setProperty(signals, "preDraw", rt::Value()));
}

// The pieces under the core hook into the signals of whichever front end PxG
// holds when they are made (a script may put another one in place).
TEST(Signals, LowerPiecesHookIntoTheFrontEndTheFacadeHoldsThen) {
  rt::Ref<SignalFrontEnd> saved = PxG::signals;
  auto replaced = rt::make<SignalFrontEnd>();
  // Must come before the two managers are made, since they choose the signal to listen to when
  // they are constructed.
  PxG::signals = replaced;
  auto tweens = rt::make<PxTweenManager>();
  auto timers = rt::make<PxTimerManager>();
  // The tween and the timer both run for 10, and nothing updates their managers here, so the lists
  // can only be emptied by a signal.
  tweens->num(0, 1, 10.0);
  rt::make<PxTimer>(timers)->start(10);
  // The front end that was replaced must have no effect: both lists still hold their one entry
  // afterwards.
  saved->preStateSwitch.dispatch();
  EXPECT_EQ(tweens->_tweens.size(), 1u);
  EXPECT_EQ(timers->_timers.size(), 1u);
  replaced->preStateSwitch.dispatch();
  EXPECT_TRUE(tweens->_tweens.empty());
  EXPECT_TRUE(timers->_timers.empty());
  tweens->destroy();
  timers->destroy();
  // Each manager has to take its handler off the signal when destroyed. A handler left behind
  // would still be called on the next state switch, for a manager that is already gone.
  EXPECT_EQ(replaced->preStateSwitch.object()->handlers->size(), 0u);
  // With none, a manager is made and destroyed without listening.
  PxG::signals = nullptr;
  EXPECT_NO_THROW(rt::make<PxTweenManager>()->destroy());
  EXPECT_NO_THROW(rt::make<PxTimerManager>()->destroy());
  PxG::signals = saved;
}

// They read the facade's plain values in place and its objects at the time
// they ask: a replaced one is followed, a missing one is nothing.
TEST(EngineState, LowerPiecesReadWhatTheFacadeHoldsThen) {
  int32_t width = PxG::width;
  PxG::width = 321;
  // width() refers to the facade's own variable rather than to a copy. That is why a write works
  // in both directions: 321 set on PxG is read here, and 123 set here is read on PxG.
  EXPECT_EQ(engineState::width(), 321);
  engineState::width() = 123;
  EXPECT_EQ(PxG::width, 123);
  PxG::width = width;

  rt::Ref<PxSave> save = PxG::save;
  auto otherSave = rt::make<PxSave>();
  PxG::save = otherSave;
  // Compared as a raw pointer: the caller gets the very object the facade holds at this moment,
  // without a share in its ownership.
  EXPECT_EQ(engineState::save(), otherSave.get());
  PxG::save = nullptr;
  EXPECT_EQ(engineState::save(), nullptr);
  PxG::save = save;

  rt::Ref<DebuggerFrontEnd> debugger = PxG::debugger;
  auto otherDebugger = rt::make<DebuggerFrontEnd>();
  otherDebugger->precision = 5;
  PxG::debugger = otherDebugger;
  EXPECT_EQ(engineState::debugPrecision(), 5);
  PxG::debugger = nullptr;
  // With no debugger the precision falls back to 3, the same value a debugger front end starts
  // with.
  EXPECT_EQ(engineState::debugPrecision(), 3);
  PxG::debugger = debugger;

  rt::Ref<SoundFrontEnd> sound = PxG::sound;
  PxG::sound = nullptr;
  // Without a sound front end the volume counts as full, so sound scaled by it is not silenced.
  EXPECT_EQ(engineState::globalVolume(), 1.0);
  PxG::sound = rt::make<SoundFrontEnd>();
  PxG::sound->set_volume(0.5);
  EXPECT_EQ(engineState::globalVolume(), 0.5);
  PxG::sound->muted = true;
  // Muting wins over the volume: the result is 0 although 0.5 is still set.
  EXPECT_EQ(engineState::globalVolume(), 0.0);
  PxG::sound->destroy(true);
  PxG::sound = sound;
}

TEST(Vcr, PauseShowsThePlatformPointerOnceAndResumeHidesIt) {
  rt::Ref<PxMouse> savedMouse = PxG::mouse;
  // The pause and resume below look at PxG::mouse, so the test puts in a mouse of its own whose
  // useSystemCursor it can change freely.
  auto mouse = rt::make<PxMouse>(rt::make<prism::Sprite>());
  PxG::mouse = mouse;
  mouse->useSystemCursor = false;
  // Starts hidden, so that the pointer being visible after pause can only be the work of pause.
  PxMouse::hideSystemPointer();
  VCRFrontEnd vcr;
  rt::Borrow keep(vcr);
  vcr.pause();
  EXPECT_TRUE(PxMouse::systemCursorVisible);
  // Hidden again by hand while paused. A second pause that did its work anyway would be seen,
  // because it would show the pointer.
  PxMouse::hideSystemPointer();
  vcr.pause();  // already paused: nothing
  EXPECT_FALSE(PxMouse::systemCursorVisible);
  EXPECT_TRUE(vcr.paused);
  // Sets the opposite state before resume, so that hiding the pointer is an observable change.
  PxMouse::showSystemPointer();
  vcr.resume();
  EXPECT_FALSE(vcr.paused);
  EXPECT_FALSE(PxMouse::systemCursorVisible);
  // The same trick for the second resume: it would hide the pointer if it did anything.
  PxMouse::showSystemPointer();
  vcr.resume();  // not paused: nothing
  EXPECT_TRUE(PxMouse::systemCursorVisible);

  // The platform pointer is the game's pointer already: left alone.
  mouse->useSystemCursor = true;
  // Hidden although the game uses the platform pointer, so a pause that touched it would turn the
  // flag to true.
  PxMouse::hideSystemPointer();
  vcr.pause();
  EXPECT_FALSE(PxMouse::systemCursorVisible);
  vcr.resume();
  // systemCursorVisible is static and outlives the test, so it is left at true.
  PxMouse::showSystemPointer();
  mouse->destroy();
  PxG::mouse = savedMouse;
}

// ---- Graphic cache front end ---------------------------------------------

class BitmapCache : public ::testing::Test {
 protected:
  void SetUp() override {
    PxG::bitmap->reset();
    // The counter is static and shared. Starting from 0 makes expected keys such as "pixels1"
    // independent of which tests ran earlier.
    PxGraphicCache::lastUniqueKeyIndex() = 0;
  }
  void TearDown() override { PxG::bitmap->reset(); }
  // Makes a 2 by 2 graphic under the given key and writes its flags straight into the fields.
  // Setting useCount this way skips decrementUseCount, which can remove the graphic at once, so
  // even a count of -1 stays in the cache until a test asks for a removal.
  static rt::Ref<PxGraphic> graphic(const std::string& key, int32_t useCount, bool destroyOnNoUse = true,
                                    bool persist = false) {
    rt::Ref<PxGraphic> g = PxG::bitmap->create(2, 2, 0xFF00FF00, false, key);
    g->useCount = useCount;
    g->destroyOnNoUse = destroyOnNoUse;
    g->persist = persist;
    return g;
  }
};

TEST_F(BitmapCache, KeysUniqueKeysAndKeysWithSpacesAndBorders) {
  BitmapFrontEnd& b = *PxG::bitmap;
  // A free base name is returned as it is and the counter does not move.
  EXPECT_EQ(b.getUniqueKey(), "pixels");
  EXPECT_EQ(b.get__lastUniqueKeyIndex(), 0);
  graphic("pixels", 1);
  graphic("logo", 1);
  // "pixels" is taken now, so the counter goes from 0 to 1 and is appended. Asking does not
  // reserve the key: nothing is cached under "pixels1", yet the next request for this base gets a
  // higher number.
  EXPECT_EQ(b.getUniqueKey(), "pixels1");
  EXPECT_EQ(b.get__lastUniqueKeyIndex(), 1);
  // One counter for every base.
  EXPECT_EQ(b.getUniqueKey(std::string("logo")), "logo2");
  EXPECT_EQ(b.getUniqueKey(), "pixels3");
  EXPECT_EQ(call(rt::Value(PxG::bitmap), "getUniqueKey").asString(), "pixels4");

  EXPECT_EQ(b.generateKey(std::string("s"), std::nullopt), "s");
  // An explicit key beats the first argument and is returned although "logo" is already cached. A
  // number is added only when uniqueness is asked for, as in the last of these calls.
  EXPECT_EQ(b.generateKey(std::string("s"), std::string("logo")), "logo");
  // With neither argument the key comes from the "pixels" base, which is taken, so the shared
  // counter moves on from 4 to 5.
  EXPECT_EQ(b.generateKey(std::nullopt, std::nullopt), "pixels5");
  EXPECT_EQ(b.generateKey(std::string("logo"), std::nullopt, true), "logo6");

  PxPoint size = PxPoint::get(32, 32);
  PxPoint border = PxPoint::get(1, 1);
  rt::Ref<PxRect> region = PxRect::get(0, 0, 16.5, 8);
  // The spacing is null, so its part is missing from the key altogether. Leaving parts out keeps a
  // frame set without spacing apart from one that has it.
  EXPECT_EQ(b.getKeyWithSpacesAndBorders("img", size, nullptr, border), "img_FrameSize:32_32_Border:1_1");
  // The region comes before the frame size. Whole numbers are written without a fraction, while
  // 16.5 keeps its own.
  EXPECT_EQ(b.getKeyWithSpacesAndBorders("img", size, nullptr, border, region.get()),
            "img_Region:0_0_16.5_8_FrameSize:32_32_Border:1_1");
  size->put();
  border->put();
  // The key is the full class name with its package, so classes of the same simple name in two
  // packages do not collide.
  EXPECT_EQ(b.getKeyForClass(PxGraphic::staticClass()), "pixie.graphics.PxGraphic");
  region->put();
}

TEST_F(BitmapCache, RemovalsByUseCountPersistenceAndKey) {
  BitmapFrontEnd& b = *PxG::bitmap;
  rt::Ref<PxGraphic> negative = graphic("negative", -1, false);
  // A count below zero is not enough for removal: destroyOnNoUse is false here, and that flag
  // keeps the graphic.
  b.removeIfNoUse(negative);
  EXPECT_TRUE(b.checkCache("negative"));

  rt::Ref<PxGraphic> used = graphic("used", 1);
  rt::Ref<PxGraphic> keepWhenUnused = graphic("keep", 0, false);
  rt::Ref<PxGraphic> kept = graphic("persist", 0, true, true);
  rt::Ref<PxGraphic> unused = graphic("unused", -1);
  // Removes a graphic when it has no users, allows destruction and is not persistent. "keep" and
  // "negative" fail the second condition and "persist" the third, which leaves "unused" to go.
  b.clearUnused();
  EXPECT_TRUE(b.checkCache("keep"));
  EXPECT_TRUE(b.checkCache("negative"));
  EXPECT_TRUE(b.checkCache("persist"));
  EXPECT_FALSE(b.checkCache("unused"));
  EXPECT_TRUE(unused->get_isDestroyed());
  // Harsher than clearUnused: it does not look at destroyOnNoUse, so "keep" and "negative" go now.
  // "used" stays because of its count of 1, and "persist" because of its flag.
  b.clearCache();
  EXPECT_TRUE(b.checkCache("used"));
  EXPECT_TRUE(b.checkCache("persist"));
  EXPECT_FALSE(b.checkCache("negative"));
  EXPECT_FALSE(b.checkCache("keep"));
  // The local references keep removed graphics alive as objects, which is what allows their state
  // to be read after the cache has let go of them.
  EXPECT_TRUE(keepWhenUnused->get_isDestroyed());
  EXPECT_TRUE(negative->get_isDestroyed());

  // removeKey drops the cache entry alone and leaves the graphic intact.
  b.removeKey(std::string("used"));
  EXPECT_FALSE(b.checkCache("used"));
  EXPECT_FALSE(used->get_isDestroyed());
  // remove destroys the graphic itself, even though it is no longer cached and its count is still
  // 1.
  b.remove(used);
  EXPECT_TRUE(used->get_isDestroyed());
  // Naming the key directly overrides the persist flag that held against both clearing calls.
  b.removeByKey(std::string("persist"));
  EXPECT_TRUE(kept->get_isDestroyed());

  // The platform asset cache goes with the key, also when nothing was cached.
  prism::Assets::cache().setBitmapData("absent", rt::make<prism::BitmapData>(1, 1));
  b.removeByKey(std::string("absent"));
  EXPECT_FALSE(prism::Assets::cache().hasBitmapData("absent"));
  prism::Assets::cache().setBitmapData("gone", rt::make<prism::BitmapData>(1, 1));
  graphic("gone", 0);
  b.clearCache();
  EXPECT_FALSE(prism::Assets::cache().hasBitmapData("gone"));
  // A graphic that loses its last user goes the same way.
  prism::Assets::cache().setBitmapData("lastUse", rt::make<prism::BitmapData>(1, 1));
  rt::Ref<PxGraphic> lastUse = graphic("lastUse", 1);
  // The count goes from 1 to 0 and destroyOnNoUse is true, so the removal happens inside this call
  // with no clearing step after it.
  lastUse->decrementUseCount();
  EXPECT_FALSE(b.checkCache("lastUse"));
  EXPECT_FALSE(prism::Assets::cache().hasBitmapData("lastUse"));
  // A missing key and a null graphic are accepted and do nothing. There is no result to check; the
  // test passes by getting to its end.
  b.removeByKey(std::nullopt);
  b.remove(nullptr);
}

TEST_F(BitmapCache, BitmapsByIdentityWhitePixelAndTextureSize) {
  BitmapFrontEnd& b = *PxG::bitmap;
  auto bitmap = rt::make<prism::BitmapData>(3, 3, true, 0xFF112233);
  rt::Ref<PxGraphic> g = b.add(rt::Value(bitmap), false, std::string("bmp"));
  ASSERT_TRUE(g);
  EXPECT_EQ(b.findKeyForBitmap(g->bitmap), std::optional<std::string>("bmp"));
  // Same size and same color, but another object, so it is not found: the search goes by identity
  // and does not compare pixels.
  EXPECT_EQ(b.findKeyForBitmap(rt::make<prism::BitmapData>(3, 3, true, 0xFF112233)), std::nullopt);
  EXPECT_EQ(b.get("bmp"), g);
  EXPECT_FALSE(b.get("nothing"));
  // An image that cannot be found gives a null graphic instead of an exception, so callers have to
  // test the result.
  EXPECT_FALSE(b.add(rt::Value("no/such/image.png")));

  graphic("whitePixels", 1);  // taken: the white pixel gets the next number
  rt::Ref<PxFrame> white = b.get_whitePixel();
  ASSERT_TRUE(white);
  // The frame is made on the first read and kept, so a second read returns the same one.
  EXPECT_EQ(b.get_whitePixel(), white);
  rt::Ref<PxGraphic> wg = b.get("whitePixels1");
  ASSERT_TRUE(wg);
  EXPECT_TRUE(wg->persist);
  EXPECT_EQ(wg->width, 10);
  // Column 9 is the last of the 10, so the white fill is checked at the far edge and not just at
  // the origin.
  EXPECT_EQ(wg->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
  // The graphic survives this because persist is set on it, as checked above.
  b.clearCache();
  EXPECT_TRUE(b.checkCache("whitePixels1"));
  // A reset destroys it with everything else; the next read makes a new one.
  b.reset();
  rt::Ref<PxFrame> again = b.get_whitePixel();
  ASSERT_TRUE(again);
  // white is still held here, so its memory cannot have been reused and the comparison really
  // shows a new object.
  EXPECT_NE(again, white);
  // The reset also dropped the 2 by 2 graphic that had taken the plain name, so this time no
  // number is needed.
  EXPECT_TRUE(b.checkCache("whitePixels"));

  EXPECT_EQ(b.get_maxTextureSize(), 0);  // no window, no GL context
}

// ---- Camera front end -----------------------------------------------------

class Cameras : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = PxG::cameras;
    savedCamera_ = PxG::camera;
    savedDefaults_ = PxCamera::_defaultCameras;
    PxG::camera = nullptr;
    // Replaced before the front end is made, because the tests expect the front end's defaults and
    // this static to be one and the same array.
    PxCamera::_defaultCameras = rt::make<rt::Array>();
    PxG::cameras = rt::make<CameraFrontEnd>();
    // reset sizes the main camera from these two values, which is where the expected 320 by 240
    // comes from.
    PxG::width = 320;
    PxG::height = 240;
    // The tests look for warnings with contains, and a message left over from an earlier test
    // would satisfy that search.
    PxG::log->clear();
  }
  void TearDown() override {
    // Has to run before the facade is restored; afterwards PxG::cameras would name the saved front
    // end and the wrong cameras would be destroyed.
    for (const auto& c : PxG::cameras->list) c->destroy();
    PxG::cameras = saved_;
    PxG::camera = savedCamera_;
    PxCamera::_defaultCameras = savedDefaults_;
    // Done here rather than in the test that sets it, so it is also undone when an ASSERT ends
    // that test early.
    PxG::renderTile = false;
  }
  CameraFrontEnd& f() { return *PxG::cameras; }

 private:
  rt::Ref<CameraFrontEnd> saved_;
  rt::Ref<PxCamera> savedCamera_;
  rt::Ref<rt::Array> savedDefaults_;
};

TEST_F(Cameras, ResetMakesOneMainCameraAndHudCamerasAreNumbered) {
  // Read while PxG::camera is still null, so opaque black is the answer without a main camera.
  // Colors are kept as signed 32-bit numbers, hence the casts to unsigned for comparison.
  EXPECT_EQ(uint32_t(f().get_bgColor()), 0xFF000000u);
  EXPECT_EQ(PxCamera::_defaultCameras, f().defaults);
  std::vector<PxCamera*> added;
  // Connected before the reset, so the main camera that reset makes is announced as well as the
  // one added by hand.
  f().cameraAdded.add(decltype(f().cameraAdded)::listener([&added](rt::Ref<PxCamera> c) { added.push_back(c.get()); }));
  f().reset();
  ASSERT_EQ(f().list.size(), 1u);
  rt::Ref<PxCamera> main = f().list[0];
  EXPECT_EQ(PxG::camera, main);
  EXPECT_EQ(main->ID, 0);
  EXPECT_EQ(main->width, 320);
  EXPECT_EQ(main->height, 240);
  ASSERT_EQ(f().defaults->items.size(), 1u);
  EXPECT_EQ(f().defaults->items[0].asObject(), main.get());

  auto hud = rt::make<PxCamera>(0, 0, 100, 50);
  // With false the camera is listed and numbered but does not become a default draw target, so
  // defaults stays at one entry.
  f().add(hud, false);
  EXPECT_EQ(hud->ID, 1);
  EXPECT_EQ(f().defaults->items.size(), 1u);
  EXPECT_EQ(added, (std::vector<PxCamera*>{main.get(), hud.get()}));

  // The color is handed on to the cameras in the list, including one that is not a default draw
  // target.
  f().set_bgColor(int32_t(0xFF336699));
  EXPECT_EQ(uint32_t(hud->bgColor), 0xFF336699u);
  EXPECT_EQ(uint32_t(f().get_bgColor()), 0xFF336699u);

  // A camera that changes size tells the front end's listeners.
  std::vector<PxCamera*> resized;
  f().cameraResized.add(
      decltype(f().cameraResized)::listener([&resized](rt::Ref<PxCamera> c) { resized.push_back(c.get()); }));
  hud->set_width(120);
  hud->set_width(120);  // unchanged: no signal
  EXPECT_EQ(resized, (std::vector<PxCamera*>{hud.get()}));

  // The next reset destroys both and starts again from a fresh main camera.
  f().reset();
  // main is a counted reference, so the old camera can still be asked for its state after the
  // reset has dropped it.
  EXPECT_FALSE(main->exists);
  EXPECT_FALSE(hud->exists);
  ASSERT_EQ(f().list.size(), 1u);
  EXPECT_NE(f().list[0], main);
  EXPECT_EQ(PxCamera::_defaultCameras, f().defaults);
}

TEST_F(Cameras, RemovalRenumbersInTileModeAndWarnsAboutStrangers) {
  PxG::renderTile = true;
  f().reset();
  auto second = rt::make<PxCamera>(0, 0, 10, 10);
  auto third = rt::make<PxCamera>(0, 0, 10, 10);
  // Without a second argument a camera becomes a default draw target too.
  f().add(second);
  f().add(third);
  int removedCount = 0;
  f().cameraRemoved.add(decltype(f().cameraRemoved)::listener([&removedCount](rt::Ref<PxCamera>) { ++removedCount; }));
  f().remove(second, false);
  EXPECT_EQ(removedCount, 1);
  // The IDs were 0, 1 and 2. With second gone, third moves from 2 to 1, so in tile mode the ID
  // follows the position in the list.
  EXPECT_EQ(third->ID, 1);
  EXPECT_TRUE(second->exists);  // not destroyed
  EXPECT_EQ(f().defaults->indexOf(rt::Value(second)), -1);

  // second is a stranger now. This call and the null one below are answered with a warning,
  // without a removed signal, and the count stays at 1.
  f().remove(second);
  f().remove(nullptr);
  EXPECT_EQ(removedCount, 1);
  EXPECT_TRUE(PxG::log->contains(
      "[WARNING] PxG.cameras.remove(): The camera you attempted to remove is not a part of the game."));

  f().setDefaultDrawTarget(third, true);
  // Repeating a request changes nothing: defaults holds the main camera and third once each, so 2.
  // Two requests to take third out leave 1.
  f().setDefaultDrawTarget(third, true);
  EXPECT_EQ(f().defaults->items.size(), 2u);
  f().setDefaultDrawTarget(third, false);
  f().setDefaultDrawTarget(third, false);
  EXPECT_EQ(f().defaults->items.size(), 1u);
  f().setDefaultDrawTarget(second, true);
  EXPECT_TRUE(PxG::log->contains(
      "[WARNING] PxG.cameras.setDefaultDrawTarget(): The specified camera is not a part of the game."));
  EXPECT_EQ(f().defaults->items.size(), 1u);
  // Already out of the list, so TearDown would not reach it.
  second->destroy();
}

TEST_F(Cameras, EffectsReachEveryCameraWithTheirDefaults) {
  f().reset();
  auto hud = rt::make<PxCamera>(0, 0, 10, 10);
  // Not a default draw target, which shows that effects go to the whole list and not just to those
  // cameras.
  f().add(hud, false);
  call(rt::Value(PxG::cameras), "shake");
  call(rt::Value(PxG::cameras), "flash");
  call(rt::Value(PxG::cameras), "fade");
  for (PxCamera* c : {f().list[0].get(), hud.get()}) {
    EXPECT_DOUBLE_EQ(c->_fxShakeIntensity, 0.05);
    EXPECT_DOUBLE_EQ(c->_fxShakeDuration, 0.5);
    EXPECT_EQ(uint32_t(c->_fxFlashColor), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(c->_fxFlashDuration, 1);
    EXPECT_EQ(uint32_t(c->_fxFadeColor), 0xFF000000u);
    EXPECT_FALSE(c->_fxFadeIn);
  }
  // A running shake is forced to restart by default; flash is not.
  hud->_fxShakeDuration = 0.2;
  f().shake(0.1);
  EXPECT_DOUBLE_EQ(hud->_fxShakeIntensity, 0.1);
  // The white flash started above is still running, as no update has passed, so the red one is
  // ignored.
  f().flash(int32_t(0xFFFF0000));
  EXPECT_EQ(uint32_t(hud->_fxFlashColor), 0xFFFFFFFFu);
}

// ---- Input front end -------------------------------------------------------

namespace {

struct Counts {
  int reset = 0, update = 0, focus = 0, focusLost = 0, destroyed = 0;
};

// An input manager that only counts the calls it gets. The counts remain readable after destroy
// because the tests hold references to it.
class TestKeys : public rt::Object, public IPxInputManager {
  RT_CLASS(TestKeys, rt::Object)

 public:
  Counts counts;
  void destroy() override { ++counts.destroyed; }
  void reset() override { ++counts.reset; }
  void update() override { ++counts.update; }
  void onFocus() override { ++counts.focus; }
  void onFocusLost() override { ++counts.focusLost; }
};

// Same simple name in another package.
class OtherKeys : public TestKeys {
  RT_CLASS(OtherKeys, TestKeys)
};

// A subclass under a name of its own.
class FancyKeys : public TestKeys {
  RT_CLASS(FancyKeys, TestKeys)
};

}  // namespace

// The registered names decide, not the C++ ones: TestKeys and OtherKeys share the last part
// "TestKeys" and differ in package.
RT_REFLECT(TestKeys, "tests.input.TestKeys") {}
RT_REFLECT(OtherKeys, "tests.other.TestKeys") {}
RT_REFLECT(FancyKeys, "tests.input.FancyKeys") {}

TEST(Inputs, OneManagerPerSimpleNameInOrder) {
  auto inputs = rt::make<InputFrontEnd>();
  auto first = rt::make<TestKeys>();
  auto twin = rt::make<OtherKeys>();
  auto fancy = rt::make<FancyKeys>();
  EXPECT_EQ(inputs->add(first), first.get());
  // The simple name "TestKeys" is already held by first, so the list does not grow. fancy is
  // accepted below although it derives from TestKeys, since a shared base class does not count as
  // a duplicate.
  EXPECT_EQ(inputs->add(twin), twin.get());  // returned, but not registered
  EXPECT_EQ(call(rt::Value(inputs), "add_pixie_input_keyboard_PxKeyboard", {rt::Value(fancy)}).asObject(), fancy.get());
  ASSERT_EQ(inputs->list.size(), 2u);
  EXPECT_EQ(inputs->list[0], first);
  EXPECT_EQ(inputs->list[1], fancy);
  // An object that does not implement IPxInputManager gives null instead of an exception.
  EXPECT_FALSE(inputs->add(rt::make<rt::Array>()));  // no input manager

  // twin was never registered, so there is nothing to replace: the result is null and the new
  // manager is not added either.
  EXPECT_EQ(inputs->replace(twin.get(), rt::make<TestKeys>()), nullptr);
  EXPECT_EQ(inputs->list.size(), 2u);
  // The newcomer takes over slot 0, so the order in which managers are driven is kept.
  EXPECT_EQ(inputs->replace(first.get(), twin), twin.get());
  EXPECT_EQ(inputs->list[0], twin);

  inputs->update();
  inputs->onFocus();
  inputs->onFocusLost();
  inputs->onStateSwitch();
  inputs->resetOnStateSwitch = false;
  // With the flag off this second switch does nothing, which is why the reset count below is 1 and
  // not 2.
  inputs->onStateSwitch();
  EXPECT_EQ(twin->counts.update, 1);
  EXPECT_EQ(fancy->counts.focus, 1);
  EXPECT_EQ(fancy->counts.focusLost, 1);
  EXPECT_EQ(fancy->counts.reset, 1);
  EXPECT_EQ(first->counts.update, 0);  // replaced: no longer driven, and not told
  // replace leaves the old manager undestroyed, so that is up to the caller. The mouse setter
  // tested below does it for its old mouse.
  EXPECT_EQ(first->counts.destroyed, 0);
  inputs->destroy();
  EXPECT_EQ(twin->counts.destroyed, 1);
  // The managers are destroyed but the list is not emptied.
  EXPECT_EQ(inputs->list.size(), 2u);
}

TEST(Inputs, TheMouseSetterRegistersThenSwapsInPlace) {
  rt::Ref<InputFrontEnd> savedInputs = PxG::inputs;
  rt::Ref<PxMouse> savedMouse = PxG::mouse;
  PxG::inputs = rt::make<InputFrontEnd>();
  // With no mouse in place, the first assignment has to register the new one instead of swapping.
  PxG::mouse = nullptr;
  auto keys = rt::make<TestKeys>();
  auto fancy = rt::make<FancyKeys>();
  PxG::inputs->add(keys);
  auto first = rt::make<PxMouse>(rt::make<prism::Sprite>());
  // Assigning the static property by name on the class must run the setter; a bare write to the
  // field would leave the mouse out of the input list.
  reflect::setProperty(rt::Value(&PxG::staticClass()), "mouse", rt::Value(first));
  // Added after the mouse, so the order is keys, mouse, fancy. The second mouse must appear at
  // index 1 and not at the end.
  PxG::inputs->add(fancy);
  auto second = rt::make<PxMouse>(rt::make<prism::Sprite>());
  PxG::set_mouse(second);
  ASSERT_EQ(PxG::inputs->list.size(), 3u);
  EXPECT_EQ(PxG::inputs->list[1], second);
  EXPECT_EQ(PxG::inputs->list[2], fancy);
  EXPECT_EQ(PxG::mouse, second);
  EXPECT_FALSE(first->cursorContainer);  // the old mouse was destroyed
  // A mouse the list no longer holds cannot be swapped: it stays, unharmed.
  PxG::inputs->list.removeAt(1);
  auto third = rt::make<PxMouse>(rt::make<prism::Sprite>());
  // The setter returns the mouse in force afterwards, so a refused one is recognized by the result
  // differing from the argument.
  EXPECT_EQ(PxG::set_mouse(third), second);
  EXPECT_EQ(PxG::mouse, second);
  EXPECT_TRUE(second->cursorContainer);
  // It was refused, so nothing else will destroy it.
  third->destroy();
  second->destroy();
  PxG::inputs = savedInputs;
  PxG::mouse = savedMouse;
}

// ---- Plugin front end ------------------------------------------------------

namespace {

// Counts calls without passing them on to PxBasic, so the numbers show exactly what the front end
// forwarded.
class CountingPlugin : public PxBasic {
 public:
  int updates = 0, draws = 0;
  void update(double) override { ++updates; }
  void draw() override { ++draws; }
};

}  // namespace

TEST(Plugins, GlobalManagersFirstAndTheFlagsDecide) {
  // The global managers are statics, and the block below destroys a timer and a tween manager
  // through them. Those in place at the start are held here and put back at the end.
  rt::Ref<PxTimerManager> timers = PxTimer::globalManager;
  rt::Ref<PxTweenManager> tweens = PxTween::globalManager;
  rt::Ref<PxMouseEventManager> mouseEvents = PxMouseEvent::globalManager;
  {
    auto plugins = rt::make<PluginFrontEnd>();
    ASSERT_EQ(plugins->list.size(), 3u);
    EXPECT_EQ(plugins->list[0].get(), PxTimer::globalManager.get());
    EXPECT_EQ(plugins->list[1].get(), PxTween::globalManager.get());
    EXPECT_EQ(plugins->list[2].get(), PxMouseEvent::globalManager.get());
    EXPECT_EQ(plugins->get(&PxTweenManager::staticClass()).get(), PxTween::globalManager.get());

    auto extraTimers = rt::make<PxTimerManager>();
    // The argument comes back although a timer manager is already listed and nothing is added. A
    // caller cannot tell from the result, and the test destroys the spare itself.
    EXPECT_EQ(plugins->addIfUniqueType(extraTimers), extraTimers);
    EXPECT_EQ(plugins->list.size(), 3u);
    extraTimers->destroy();

    // Matching by the base class also takes its subclasses, so all three managers go. The result
    // says whether something was removed, hence false for the repeat on an empty list.
    EXPECT_TRUE(plugins->removeAllByType(&PxBasic::staticClass()));
    EXPECT_TRUE(plugins->list.empty());
    EXPECT_FALSE(plugins->removeAllByType(&PxBasic::staticClass()));

    auto twice = rt::make<CountingPlugin>();
    auto idle = rt::make<CountingPlugin>();
    auto hidden = rt::make<CountingPlugin>();
    auto gone = rt::make<CountingPlugin>();
    plugins->addPlugin(twice);
    // Duplicates are allowed, and a plugin listed twice is driven twice per pass, so one update
    // and one draw count as 2 each.
    plugins->addPlugin(twice);
    // addPlugin returns the plugin it was given, which lets the flag be set in the same statement.
    plugins->addPlugin(idle)->active = false;
    plugins->addPlugin(hidden)->visible = false;
    plugins->addPlugin(gone)->exists = false;
    plugins->update(0.1);
    plugins->draw();
    EXPECT_EQ(twice->updates, 2);
    EXPECT_EQ(twice->draws, 2);
    // active holds back update alone and visible holds back draw alone, while exists holds back
    // both.
    EXPECT_EQ(idle->updates, 0);
    EXPECT_EQ(idle->draws, 1);
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(gone->updates + gone->draws, 0);
    // Must happen before the saved managers are put back below, or the originals would be
    // destroyed instead.
    PxTimer::globalManager->destroy();
    PxTween::globalManager->destroy();
  }
  PxTimer::globalManager = timers;
  PxTween::globalManager = tweens;
  PxMouseEvent::globalManager = mouseEvents;
}
