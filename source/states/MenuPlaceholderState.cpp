/*
 * Shows a screen's name with a notice and waits for a key to leave. create builds the picture and
 * text once from screenName, so a name set afterwards does not change what is shown. update polls
 * the keys, and leaving makes sure that the way out is taken once.
 */
#include "source/states/MenuPlaceholderState.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/states/MainMenuState.h"

namespace game {

using pixie::PxG;

MenuPlaceholderState::MenuPlaceholderState(const std::string& name) : screenName(name) {}

void MenuPlaceholderState::create() {
  // Like the menus it stands in for, it takes keys while its fade-in still runs.
  persistentUpdate = true;
  RT_TRACE("Not in this build yet: " + screenName);
  auto bg = rt::make<pixie::PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_color(int32_t(0xFF5A4C7A));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  bg->screenCenter();
  add(bg);
  const std::string upper = rt::StringTools::toUpperCase(screenName);
  // The text field is as wide as the screen and its text is centred inside it, so only the
  // vertical position needs centring below.
  nameText = rt::make<pixie::PxText>(0, 0, PxG::width, upper + "\n\nNot in this build yet.\n\nPress ESCAPE to go back.", 32);
  nameText->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"),
                      pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  nameText->screenCenter(pixie::PxAxes::Y);
  add(nameText);
  MusicBeatState::create();
}

void MenuPlaceholderState::update(double elapsed) {
  Controls* controls = Controls::instance.get();
  // leaving is set before the switch, so a key seen again in a later frame neither repeats the
  // sound nor makes a second screen.
  if (!leaving && controls && (controls->get_BACK() || controls->get_ACCEPT())) {
    leaving = true;
    PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
    // leaveTo is called only now, so its screen is not built unless the user leaves. The explicit
    // Ref<PxState> gives both branches of the conditional the same type.
    MusicBeatState::switchState(leaveTo ? leaveTo() : rt::Ref<pixie::PxState>(rt::make<MainMenuState>()));
  }
  MusicBeatState::update(elapsed);
}

}  // namespace game

using game::MenuPlaceholderState;

// leaveTo is not registered here; it can be set from C++ only.
RT_REFLECT(MenuPlaceholderState, "states.MenuPlaceholderState") {
  c.field("screenName", &MenuPlaceholderState::screenName)
      .field("nameText", &MenuPlaceholderState::nameText)
      .field("leaving", &MenuPlaceholderState::leaving)
      .method("create", &MenuPlaceholderState::create)
      .method("update", &MenuPlaceholderState::update)
      .constructor<std::string>({rt::Value("")});
}
