/*
 * Takes the player out of a song, to a menu or to the options, by clearing the session's marks and
 * switching state. Target screens are looked up by class name, so each path also handles a name
 * that yields no screen.
 */
#include "source/substates/SongExit.h"

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/PlaySession.h"
#include "source/states/MenuTargets.h"

namespace game {

rt::Ref<pixie::PxState> SongExit::menuState() {
  const char* name = PlaySession::isStoryMode ? "states.StoryMenuState" : "states.FreeplayState";
  rt::Ref<rt::Object> made = MenuTargets::makeObject(name);
  // The cast also gives null when nothing was made, so both cases fall through to the empty
  // screen.
  if (auto* state = dynamic_cast<pixie::PxState*>(made.get())) return rt::Ref<pixie::PxState>(state);
  // PLACEHOLDER until the menus are part of the game: an empty screen with
  // the menu music, never the song again.
  RT_TRACE(std::string("The menu ") + name + " is not in this build yet");
  return rt::make<MusicBeatState>();
}

bool SongExit::toOptions() {
  if (!MenuTargets::enrolled("options.OptionsState")) return false;
  MusicBeatState::switchState(MenuTargets::make("options.OptionsState", "options", {rt::Value(true)}));
  return true;
}

void SongExit::toMenus() {
  DiscordClient::resetClientID();
  PlaySession::deathCounter = 0;
  PlaySession::seenCutscene = false;
  PlaySession::chartingMode = false;
  // Comes before the menu is made and its music looked up, so both steps run with that mod
  // current. The story mode flag is left alone because menuState reads it.
  Mods::loadTopMod();
  MusicBeatState::switchState(menuState());
  if (pixie::PxG::sound) pixie::PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")));
}

}  // namespace game
