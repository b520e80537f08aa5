// CustomSubstate: a substate a script opens over the play state. It has no
// screen elements of its own: scripts fill it with their objects, and every
// script hears when it is created, on each frame, and when it goes; opened by
// a mod's script, it tells as that script, so the scripts that one may reach
// hear it (its own mod's and the base game's). At most
// one is open at a time, since the play state holds one substate.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "source/backend/MusicBeatSubstate.h"

namespace game {

class BravioLua;

class PX_GAME_API CustomSubstate final : public MusicBeatSubstate {
  RT_CLASS(CustomSubstate, MusicBeatSubstate)

 public:
  explicit CustomSubstate(const std::string& name);

  // The name of the last one made; "unnamed" at start and after each destroy.
  static std::string name;
  // The one whose create ran last; cleared only by closeCustomSubstate.
  static rt::Ref<CustomSubstate> instance;

  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  // The Lua functions openCustomSubstate, closeCustomSubstate and
  // insertToCustomSubstate, in the map every Lua script shares.
  static void implement(BravioLua& lua);
  static void openCustomSubstate(const std::string& name, bool pauseGame = false);
  static bool closeCustomSubstate();
  // Throws when the tag names something that is not an engine object, or
  // when no custom substate has been created.
  static bool insertToCustomSubstate(const std::string& tag, int32_t position = -1);

 private:
  std::string own_;
  const std::string* maker_;  // the script whose code opened it; null: the game
};

}  // namespace game
