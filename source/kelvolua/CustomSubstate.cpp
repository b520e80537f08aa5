/*
 * Opens a named substate over the song for a script, puts script objects into it and tells scripts
 * about each stage of its life. Opening makes the object, hands it to the play state and publishes
 * it with its name to the TideScripts. Its create then records it as the shared instance, which
 * inserting and closing work on. Callbacks surround the base class's create and update and come
 * before its destroy, and they are sent in the name of the script that opened it.
 */
#include "source/kelvolua/CustomSubstate.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/PathGate.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/states/PlayState.h"

namespace game {

std::string CustomSubstate::name = "unnamed";
rt::Ref<CustomSubstate> CustomSubstate::instance;

namespace {

// Throws instead of dereferencing null, so a Lua caller gets an error through the callback
// dispatcher.
PlayState& playState() {
  if (!PlayState::instance) throw rt::NullReference();
  return *PlayState::instance;
}

// Does nothing without a play state, so a substate may outlive the song. The guard needs its own
// name: an unnamed temporary would be gone before the call. The vector is held by value because
// rt::Args is given just its pointer and size.
void tell(const std::string* maker, const std::string& callback, std::vector<rt::Value> args) {
  if (!PlayState::instance) return;
  ScriptDispatch::AskedByScript asked(maker);
  PlayState::instance->scripts.callOnScripts(callback, rt::Args(args.data(), args.size()));
}

}  // namespace

// The maker is taken now, while the opening script's code runs; later callbacks reuse it. The own
// copy of the name keeps those callbacks right even after another substate changes the static one.
// The substate draws on the last camera of the list.
CustomSubstate::CustomSubstate(const std::string& given) : own_(given), maker_(rt::PathGate::current()) {
  name = given;
  auto list = rt::make<rt::Array>();
  if (pixie::PxG::cameras && !pixie::PxG::cameras->list.empty())
    list->push(rt::Value(pixie::PxG::cameras->list.back()));
  set_cameras(list);
}

void CustomSubstate::create() {
  // Set before the first callback, so that onCustomSubstateCreate can already insert objects.
  instance = rt::Ref<CustomSubstate>(this);
  tell(maker_, "onCustomSubstateCreate", {rt::Value(own_)});
  MusicBeatSubstate::create();
  tell(maker_, "onCustomSubstateCreatePost", {rt::Value(own_)});
}

void CustomSubstate::update(double elapsed) {
  tell(maker_, "onCustomSubstateUpdate", {rt::Value(own_), rt::Value(elapsed)});
  MusicBeatSubstate::update(elapsed);
  tell(maker_, "onCustomSubstateUpdatePost", {rt::Value(own_), rt::Value(elapsed)});
}

void CustomSubstate::destroy() {
  // Told first, while the name and the contents are still in place; the base class's destroy comes
  // last.
  tell(maker_, "onCustomSubstateDestroy", {rt::Value(own_)});
  name = "unnamed";
  if (PlayState::instance) {
    PlayState::instance->setOnTideScript("customSubstate", rt::Value());
    PlayState::instance->setOnTideScript("customSubstateName", rt::Value(name));
  }
  MusicBeatSubstate::destroy();
}

void CustomSubstate::openCustomSubstate(const std::string& given, bool pauseGame) {
  PlayState& game = playState();
  if (pauseGame) {
    if (game.camGame) game.camGame->set_followLerp(0);
    game.persistentUpdate = false;
    game.persistentDraw = true;
    game.paused = true;
    // Vocals are paused only along with existing music; without music neither is touched.
    if (pixie::PxG::sound && pixie::PxG::sound->music) {
      pixie::PxG::sound->music->pause();
      if (game.vocals) game.vocals->pause();
    }
  }
  // Must be made during the script's call, since the constructor reads whose code is running.
  auto sub = rt::make<CustomSubstate>(given);
  game.openSubState(sub);
  // The game's note of the open substate, for every TideScript.
  game.scripts.setOnTideScript("customSubstate", rt::Value(sub));
  game.scripts.setOnTideScript("customSubstateName", rt::Value(given));
}

bool CustomSubstate::closeCustomSubstate() {
  // With none recorded the answer is false and no play state is needed. Otherwise the instance is
  // cleared only after closeSubState, so code run by that call still finds it.
  if (!instance) return false;
  playState().closeSubState();
  instance = nullptr;
  return true;
}

bool CustomSubstate::insertToCustomSubstate(const std::string& tag, int32_t position) {
  PlayState& game = playState();
  rt::Value key(tag);
  rt::Ref<pixie::PxBasic> object;
  // Shared variables win over script sprites of the same tag. A variable that holds something else
  // throws here and does not fall back to the sprite.
  if (game.variables && game.variables->exists(key)) {
    rt::Value v = game.variables->get(key);
    auto* engineObject = v.objectAs<pixie::PxObject>();
    if (!engineObject) throw rt::Exception("insertToCustomSubstate: " + tag + " is not an object");
    object = rt::Ref<pixie::PxBasic>(engineObject);
  } else if (game.modchartSprites && game.modchartSprites->exists(key)) {
    object = rt::Ref<pixie::PxBasic>(game.modchartSprites->get(key).objectAs<pixie::PxBasic>());
  }
  // An unknown tag is answered before the instance is checked, so it gives false even with no
  // substate, while a known tag then throws.
  if (!object) return false;
  if (!instance) throw rt::NullReference();
  // A negative place appends, and 0 puts the object first in the list.
  if (position < 0) instance->add(object);
  else instance->insert(position, object);
  return true;
}

void CustomSubstate::implement(BravioLua& lua) {
  using namespace luaargs;
  // lua openCustomSubstate: Opens a script-made substate of a name over the song (true second: the song pauses); its
  //   callbacks are onCustomSubstate*.
  lua.addCallback("openCustomSubstate", rt::fn([](rt::Args a) {
    openCustomSubstate(text(a, 0), flag(a, 1));
    return rt::Value();
  }));
  // lua closeCustomSubstate: Closes the script-made substate; tells whether one was open.
  lua.addCallback("closeCustomSubstate", rt::fn([](rt::Args) { return rt::Value(closeCustomSubstate()); }));
  // lua insertToCustomSubstate: Puts a script's sprite (by tag or shared variable) into the open substate, at a place
  //   (-1: on top).
  lua.addCallback("insertToCustomSubstate",
                  rt::fn([](rt::Args a) { return rt::Value(insertToCustomSubstate(text(a, 0), integer(a, 1, -1))); }));
}

RT_REFLECT(CustomSubstate, "kelvolua.CustomSubstate") {
  // A function pointer carries no default arguments, so the braces repeat the header's defaults;
  // change both together.
  c.staticField("name", &CustomSubstate::name)
      .staticField("instance", &CustomSubstate::instance)
      .staticMethod("openCustomSubstate", &CustomSubstate::openCustomSubstate, {rt::Value(false)})
      .staticMethod("closeCustomSubstate", &CustomSubstate::closeCustomSubstate)
      .staticMethod("insertToCustomSubstate", &CustomSubstate::insertToCustomSubstate, {rt::Value(-1)})
      .staticMethod("implement", &luaapi::implementOn<CustomSubstate>)
      .constructor<std::string>();
}

}  // namespace game
