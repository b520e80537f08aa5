/*
 * Shows a closable notice page: the constructor builds the whole picture from the given name, and
 * update() only waits for the input that closes it.
 */
#include "source/options/PendingPageSubState.h"

#include <cctype>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/options/OptionsKit.h"

namespace game {

using pixie::PxG;

// screenName keeps the spelling it was given; only the copy that is drawn is put in capitals.
PendingPageSubState::PendingPageSubState(const std::string& name) : screenName(name) {
  add(OptionsKit::backdrop(int32_t(0xFF5A4C7A)));
  std::string upper = screenName;
  // The cast matters: std::toupper is undefined for negative values, which a plain char may hold
  // for bytes outside ASCII.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  nameText = rt::make<pixie::PxText>(0, 0, PxG::width, upper + "\n\nNot in this build yet.\n\nPress ESCAPE to go back.", 32);
  nameText->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"),
                      pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  // Only the vertical axis is needed, as the text is as wide as the screen and its lines are
  // centred within it.
  nameText->screenCenter(pixie::PxAxes::Y);
  add(nameText);
}

void PendingPageSubState::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  Controls* controls = Controls::instance.get();
  // Without a Controls instance the page stays open and ignores input.
  if (controls && (controls->get_BACK() || controls->get_ACCEPT())) {
    OptionsKit::sound("cancelMenu");
    close();
  }
}

}  // namespace game

using game::PendingPageSubState;

RT_REFLECT(PendingPageSubState, "options.PendingPageSubState") {
  c.field("screenName", &PendingPageSubState::screenName)
      .field("nameText", &PendingPageSubState::nameText)
      .method("update", &PendingPageSubState::update)
      .constructor<std::string>({rt::Value("")});
}
