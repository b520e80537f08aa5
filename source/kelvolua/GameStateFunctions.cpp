#include "source/kelvolua/GameStateFunctions.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/util/PxColor.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "source/backend/Conductor.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/Song.h"
#include "source/states/FreeplayState.h"
#include "source/states/LoadingState.h"
#include "source/states/StoryMenuState.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"
#include "source/substates/PauseSubState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::play;
using rt::StringTools;
using rt::Value;

namespace {

Value colour(const std::string& text) {
  std::optional<pixie::PxColor> c = pixie::PxColor::fromString(text);
  return c ? Value(int32_t(*c)) : Value();
}

pixie::PxSpriteGroup* sideGroup(rt::Args a) {
  PlayState& ps = play();
  std::string side = StringTools::toLowerCase(text(a, 0));
  if (side == "dad" || side == "opponent") return ps.dadGroup.get();
  if (side == "gf" || side == "partner") return ps.gfGroup.get();
  return ps.daruverodGroup.get();
}

pixie::PxCamera* camera(rt::Args a) {
  auto* c = LuaUtils::cameraFromString(text(a, 0)).objectAs<pixie::PxCamera>();
  if (!c) throw rt::NullReference();
  return c;
}

pixie::PxMouseButton* button(const std::string& name) {
  pixie::PxMouse* m = pixie::PxG::mouse.get();
  if (!m) throw rt::NullReference();
  if (name == "middle") return m->_middleButton.get();
  if (name == "right") return m->_rightButton.get();
  return m->_leftButton.get();
}

int32_t buttonState(rt::Args a) {
  pixie::PxMouseButton* b = button(text(a, 0));
  return b ? b->current : pixie::PxInputState::RELEASED;
}

// A point of a sprite a script names; 0 for anything else.
template <typename F>
double pointOf(rt::Args a, bool wantX, F get) {
  Value obj = luaapi::dottedObject(text(a, 0));
  auto* o = obj.objectAs<pixie::PxSprite>();
  if (!o) return 0;
  pixie::PxPoint p = get(*o);
  double v = wantX ? p->x : p->y;
  p->put();
  return v;
}

using Counter = int32_t Scoreboard::*;

struct CounterFns {
  const char* add;
  const char* set;
  const char* get;
  Counter field;
};

}  // namespace

void GameStateFunctions::implement(BravioLua& lua) {
  // lua addScore: Adds to the song's score and remakes the rating.
  // lua setScore: Sets the song's score and remakes the rating.
  // lua getScore: Gives the song's score.
  // lua addMisses: Adds to the song's misses and remakes the rating.
  // lua setMisses: Sets the song's misses and remakes the rating.
  // lua getMisses: Gives the song's misses.
  // lua addHits: Adds to the song's hits and remakes the rating.
  // lua setHits: Sets the song's hits and remakes the rating.
  // lua getHits: Gives the song's hits.
  static const CounterFns kCounters[] = {{"addScore", "setScore", "getScore", &Scoreboard::songScore},
                                         {"addMisses", "setMisses", "getMisses", &Scoreboard::songMisses},
                                         {"addHits", "setHits", "getHits", &Scoreboard::songHits}};
  for (const CounterFns& c : kCounters) {
    lua.addCallback(c.add, fn(c.add, [c](rt::Args a) {
      PlayState& ps = play();
      ps.board.*c.field += integer(a, 0);
      ps.RecalculateRating();
      return Value();
    }));
    lua.addCallback(c.set, fn(c.set, [c](rt::Args a) {
      PlayState& ps = play();
      ps.board.*c.field = integer(a, 0);
      ps.RecalculateRating();
      return Value();
    }));
    lua.addCallback(c.get, fn(c.get, [c](rt::Args) { return Value(play().board.*c.field); }));
  }
  // lua setHealth: Sets the health (1 at the start).
  lua.addCallback("setHealth", fn("setHealth", [](rt::Args a) {
    play().set_health(number(a, 0));
    return Value();
  }));
  // lua addHealth: Adds to the health.
  lua.addCallback("addHealth", fn("addHealth", [](rt::Args a) {
    PlayState& ps = play();
    ps.set_health(ps.board.health + number(a, 0));
    return Value();
  }));
  // lua getHealth: Gives the health.
  lua.addCallback("getHealth", fn("getHealth", [](rt::Args) { return Value(play().board.health); }));
  // lua setRatingPercent: Sets the accuracy the score line shows (0 to 1).
  lua.addCallback("setRatingPercent", fn("setRatingPercent", [](rt::Args a) {
    play().board.ratingPercent = number(a, 0);
    return Value();
  }));
  // lua setRatingName: Sets the rating's name the score line shows.
  lua.addCallback("setRatingName", fn("setRatingName", [](rt::Args a) {
    play().board.ratingName = text(a, 0);
    return Value();
  }));
  // lua setRatingFC: Sets the combo rating the score line shows ('FC', 'SFC', ...).
  lua.addCallback("setRatingFC", fn("setRatingFC", [](rt::Args a) {
    Value v = at(a, 0);
    play().board.ratingFC = v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
    return Value();
  }));

  // lua PxColor: Gives the colour a text names ('red', '#FF0000', '0xFFFF0000') as a number; nil when none.
  // lua getColorFromName: Gives the colour a text names, as PxColor does.
  // lua getColorFromString: Gives the colour a text names, as PxColor does.
  for (const char* name : {"PxColor", "getColorFromName", "getColorFromString"})
    lua.addCallback(name, fn(name, [](rt::Args a) { return colour(text(a, 0)); }));
  // lua getColorFromHex: Gives the colour of a hex text without its '#' ('FF0000') as a number.
  lua.addCallback("getColorFromHex", fn("getColorFromHex", [](rt::Args a) { return colour("#" + text(a, 0)); }));

  // lua getCharacterX: Gives the x of a side's characters: 'dad' (or 'opponent'), 'gf' (or 'partner'), else the
  //   player's.
  lua.addCallback("getCharacterX", fn("getCharacterX", [](rt::Args a) {
    auto* g = sideGroup(a);
    return Value(g ? g->x : 0.0);
  }));
  // lua setCharacterX: Sets the x of a side's characters, as getCharacterX names them.
  lua.addCallback("setCharacterX", fn("setCharacterX", [](rt::Args a) {
    if (auto* g = sideGroup(a)) g->set_x(number(a, 1));
    return Value();
  }));
  // lua getCharacterY: Gives the y of a side's characters, as getCharacterX names them.
  lua.addCallback("getCharacterY", fn("getCharacterY", [](rt::Args a) {
    auto* g = sideGroup(a);
    return Value(g ? g->y : 0.0);
  }));
  // lua setCharacterY: Sets the y of a side's characters, as getCharacterX names them.
  lua.addCallback("setCharacterY", fn("setCharacterY", [](rt::Args a) {
    if (auto* g = sideGroup(a)) g->set_y(number(a, 1));
    return Value();
  }));
  // lua characterDance: Makes a character dance its idle: 'dad', 'gf' (or 'partner'), else the player.
  lua.addCallback("characterDance", fn("characterDance", [](rt::Args a) {
    PlayState& ps = play();
    std::string who = StringTools::toLowerCase(text(a, 0));
    Character* c = who == "dad" ? ps.dad.get() : (who == "gf" || who == "partner") ? ps.gf.get() : ps.daruverod.get();
    if (c) c->dance();
    return Value();
  }));
  // lua addCharacterToList: Loads a character ahead of a change, for a side: 'dad', 'gf' (or 'partner'), else the
  //   player's.
  lua.addCallback("addCharacterToList", fn("addCharacterToList", [](rt::Args a) {
    std::string side = StringTools::toLowerCase(text(a, 1));
    int32_t kind = side == "dad" ? 1 : (side == "gf" || side == "partner") ? 2 : 0;
    play().addCharacterToList(text(a, 0), kind);
    return Value();
  }));

  // lua cameraSetTarget: Turns the camera to 'dad' (the opponent), or else to the player; tells whether it was the
  //   opponent.
  lua.addCallback("cameraSetTarget", fn("cameraSetTarget", [](rt::Args a) {
    bool isDad = text(a, 0) == "dad";
    play().moveCamera(isDad);
    return Value(isDad);
  }));
  // lua cameraShake: Shakes a camera ('game', 'hud', 'other') by an intensity for seconds.
  lua.addCallback("cameraShake", fn("cameraShake", [](rt::Args a) {
    camera(a)->shake(number(a, 1), number(a, 2));
    return Value();
  }));
  // lua cameraFlash: Flashes a camera with a colour (hex text) fading over seconds (true fourth: over a flash going
  //   on).
  lua.addCallback("cameraFlash", fn("cameraFlash", [](rt::Args a) {
    camera(a)->flash(CoolUtil::colorFromString(text(a, 1)), number(a, 2), nullptr, flag(a, 3));
    return Value();
  }));
  // lua cameraFade: Fades a camera to a colour (hex text) over seconds (true fourth: over a fade going on).
  lua.addCallback("cameraFade", fn("cameraFade", [](rt::Args a) {
    camera(a)->fade(CoolUtil::colorFromString(text(a, 1)), number(a, 2), false, nullptr, flag(a, 3));
    return Value();
  }));

  // lua startCountdown: Starts the count-in (after onStartCountdown held it).
  lua.addCallback("startCountdown", fn("startCountdown", [](rt::Args) {
    play().startCountdown();
    return Value(true);
  }));
  // lua endSong: Ends the song now.
  lua.addCallback("endSong", fn("endSong", [](rt::Args) {
    PlayState& ps = play();
    ps.KillNotes();
    ps.endSong();
    return Value(true);
  }));
  // lua restartSong: Starts the song again (true: without the screen transitions).
  lua.addCallback("restartSong", fn("restartSong", [](rt::Args a) {
    play().persistentUpdate = false;
    if (pixie::PxG::camera) pixie::PxG::camera->set_followLerp(0);
    PauseSubState::restartSong(flag(a, 0));
    return Value(true);
  }));
  // lua exitSong: Leaves the song for the story menu or free play (true: without the screen transitions).
  lua.addCallback("exitSong", fn("exitSong", [](rt::Args a) {
    PlayState& ps = play();
    if (flag(a, 0)) {
      pixie::PxTransitionableState::skipNextTransIn = true;
      pixie::PxTransitionableState::skipNextTransOut = true;
    }
    if (PlayState::isStoryMode)
      MusicBeatState::switchState(rt::make<StoryMenuState>());
    else
      MusicBeatState::switchState(rt::make<FreeplayState>());
    DiscordClient::resetClientID();
    if (pixie::PxG::sound) pixie::PxG::sound->playMusic(Value(Paths::returnSound("music", "menuTheme")));
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    ps.transitioning = true;
    if (pixie::PxG::camera) pixie::PxG::camera->set_followLerp(0);
    Mods::loadTopMod();
    return Value(true);
  }));
  // lua loadSong: Plays another song by name (empty: this one) in a difficulty by number (-1: this one).
  lua.addCallback("loadSong", fn("loadSong", [](rt::Args a) {
    PlayState& ps = play();
    std::string name = text(a, 0);
    if (name.empty()) {
      Value song = PlayState::get_SONG();
      name = song.isNull() ? std::string() : song.get("song").toString();
    }
    int32_t difficulty = integer(a, 1, -1);
    if (difficulty == -1) difficulty = PlayState::storyDifficulty;
    std::string key = Highscore::formatSong(name, difficulty);
    PlayState::set_SONG(Song::loadFromJson(key, name));
    PlayState::storyDifficulty = difficulty;
    ps.persistentUpdate = false;
    MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), false));
    if (pixie::PxG::sound && pixie::PxG::sound->music) {
      pixie::PxG::sound->music->pause();
      pixie::PxG::sound->music->set_volume(0);
    }
    if (ps.vocals) {
      ps.vocals->pause();
      ps.vocals->set_volume(0);
    }
    if (pixie::PxG::camera) pixie::PxG::camera->set_followLerp(0);
    return Value();
  }));
  // lua triggerEvent: Runs a chart event now by name, with its two values.
  lua.addCallback("triggerEvent", fn("triggerEvent", [](rt::Args a) {
    auto textOf = [&](size_t i) { return at(a, i).isNull() ? std::nullopt : std::optional(at(a, i).toString()); };
    play().triggerScriptEvent(text(a, 0), textOf(1), textOf(2), Conductor::songPosition);
    return Value(true);
  }));
  // lua getSongPosition: Gives the song's time in milliseconds.
  lua.addCallback("getSongPosition", fn("getSongPosition", [](rt::Args) { return Value(Conductor::songPosition); }));

  // lua precacheImage: Loads an image from `images/` ahead of its use.
  lua.addCallback("precacheImage", fn("precacheImage", [](rt::Args a) {
    Paths::image(text(a, 0), std::nullopt, flag(a, 1, true));
    return Value();
  }));
  // lua precacheSound: Loads a sound from `sounds/` ahead of its use.
  lua.addCallback("precacheSound", fn("precacheSound", [](rt::Args a) {
    Paths::sound(text(a, 0));
    return Value();
  }));
  // lua precacheMusic: Loads music from `music/` ahead of its use.
  lua.addCallback("precacheMusic", fn("precacheMusic", [](rt::Args a) {
    Paths::music(text(a, 0));
    return Value();
  }));

  // lua mouseClicked: Tells whether a mouse button ('left', 'middle', 'right') went down this frame.
  lua.addCallback("mouseClicked", fn("mouseClicked", [](rt::Args a) {
    return Value(buttonState(a) == pixie::PxInputState::JUST_PRESSED);
  }));
  // lua mousePressed: Tells whether a mouse button is down.
  lua.addCallback("mousePressed", fn("mousePressed", [](rt::Args a) {
    int32_t s = buttonState(a);
    return Value(s == pixie::PxInputState::PRESSED || s == pixie::PxInputState::JUST_PRESSED);
  }));
  // lua mouseReleased: Tells whether a mouse button came up this frame.
  lua.addCallback("mouseReleased", fn("mouseReleased", [](rt::Args a) {
    return Value(buttonState(a) == pixie::PxInputState::JUST_RELEASED);
  }));
  // lua getMouseX: Gives the pointer's x on a camera's view ('game', 'hud', 'other').
  // lua getMouseY: Gives the pointer's y on a camera's view.
  // lua getMidpointX: Gives the x of the middle of an object.
  // lua getMidpointY: Gives the y of the middle of an object.
  // lua getGraphicMidpointX: Gives the x of the middle of a sprite's image.
  // lua getGraphicMidpointY: Gives the y of the middle of a sprite's image.
  // lua getScreenPositionX: Gives an object's x on the screen.
  // lua getScreenPositionY: Gives an object's y on the screen.
  for (bool wantX : {true, false}) {
    const char* name = wantX ? "getMouseX" : "getMouseY";
    lua.addCallback(name, fn(name, [wantX](rt::Args a) {
      if (!pixie::PxG::mouse) return Value(0.0);
      pixie::PxPoint p = pixie::PxG::mouse->getScreenPosition(camera(a));
      double v = wantX ? p->x : p->y;
      p->put();
      return Value(v);
    }));
    const char* mid = wantX ? "getMidpointX" : "getMidpointY";
    lua.addCallback(mid, fn(mid, [wantX](rt::Args a) {
      return Value(pointOf(a, wantX, [](pixie::PxSprite& o) { return o.getMidpoint(); }));
    }));
    const char* graphic = wantX ? "getGraphicMidpointX" : "getGraphicMidpointY";
    lua.addCallback(graphic, fn(graphic, [wantX](rt::Args a) {
      return Value(pointOf(a, wantX, [](pixie::PxSprite& o) { return o.getGraphicMidpoint(); }));
    }));
    const char* screen = wantX ? "getScreenPositionX" : "getScreenPositionY";
    lua.addCallback(screen, fn(screen, [wantX](rt::Args a) {
      return Value(pointOf(a, wantX, [](pixie::PxSprite& o) { return o.getScreenPosition(); }));
    }));
  }
}

}  // namespace game

RT_STATIC_REFLECT(game::GameStateFunctions, "kelvolua.GameStateFunctions") {}
