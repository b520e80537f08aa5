/*
 * Builds the page of play settings from a list of rows and keeps two of them in step with the
 * running game. The constructor sets the titles, adds the rows in the order the player sees,
 * narrows the numeric ones and only then has the base class build the page. A row names its
 * setting by the ClientPrefs variable. The two change handlers take no argument: they read the new
 * value back from ClientPrefs.
 */
#include "source/options/GameplaySettingsSubState.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/options/OptionsKit.h"

namespace game {

using pixie::PxG;

GameplaySettingsSubState::GameplaySettingsSubState() : BaseOptionsMenu(Deferred{}) {
  title = "Gameplay Settings";
  rpcTitle = "Gameplay Settings Menu";
  // Returns the added option, so a caller can go on to attach a handler or limits to the same
  // object.
  auto row = [this](const char* label, const char* description, const char* variable, const char* type = "bool") {
    return addOption(rt::make<Option>(label, description, variable, type));
  };
  // Sets limits on an option that is already in the list. This works because the option is shared
  // by reference and the page is built later, at the end of the constructor.
  auto ranged = [](rt::Ref<Option> o, double min, double max, double step, double scroll, const char* format) {
    o->minValue = rt::Value(min);
    o->maxValue = rt::Value(max);
    o->changeValue = rt::Value(step);
    o->scrollSpeed = scroll;
    o->displayFormat = format;
    return o;
  };
  row("Downscroll", "If checked, notes go Down instead of Up, simple enough.", "downScroll");
  row("Middlescroll", "If checked, your notes get centered.", "middleScroll");
  row("Opponent Notes", "If unchecked, opponent notes get hidden.", "opponentStrums");
  row("Sustains as One Note",
      "If checked, Hold Notes can't be pressed if you miss,\nand count as a single Hit/Miss.\nUncheck this if you prefer the old Input System.",
      "guitarHeroSustains");
  row("Ghost Tapping", "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit.",
      "ghostTapping");
  row("Auto Pause", "If checked, the game automatically pauses if the screen isn't on focus.", "autoPause")->onChange =
      handler([this] { onChangeAutoPause(); }, "onChangeAutoPause");
  row("Disable Reset Button", "If checked, pressing Reset won't do anything.", "noReset");

  // The volume is a fraction from 0 to 1 in steps of 0.1, so one decimal is enough to hold each
  // step.
  auto hitsound = ranged(row("Hitsound Volume", "Funny notes does \"Tick!\" when you hit them.", "hitsoundVolume", "percent"),
                         0, 1, 0.1, 1.6, "%v%");
  hitsound->decimals = 1;
  hitsound->onChange = handler([this] { onChangeHitsoundVolume(); }, "onChangeHitsoundVolume");

  ranged(row("Rating Offset", "Changes how late/early you have to hit for a \"Sick!\"\nHigher values mean you have to hit later.",
                   "ratingOffset", "int"),
               -30, 30, 1, 20, "%vms");
  ranged(row("Sick! Hit Window", "Changes the amount of time you have\nfor hitting a \"Sick!\" in milliseconds.",
                   "sickWindow", "int"),
               15, 45, 1, 15, "%vms");
  ranged(row("Good Hit Window", "Changes the amount of time you have\nfor hitting a \"Good\" in milliseconds.",
                   "goodWindow", "int"),
               15, 90, 1, 30, "%vms");
  ranged(row("Bad Hit Window", "Changes the amount of time you have\nfor hitting a \"Bad\" in milliseconds.",
                   "badWindow", "int"),
               15, 135, 1, 60, "%vms");
  // From 2 to 10 in steps of 0.1; the single decimal set below matches that step.
  auto safe = ranged(row("Safe Frames", "Changes how many frames you have for\nhitting a note earlier or late.", "safeFrames",
                         "float"),
                     2, 10, 0.1, 5, "%v");
  safe->decimals = 1;
  // Comes last, once the rows and their limits are complete.
  buildPage();
}

void GameplaySettingsSubState::onChangeAutoPause() { PxG::autoPause = ClientPrefs::data->autoPause; }

// Relies on the row having stored the new volume before it calls the handler.
void GameplaySettingsSubState::onChangeHitsoundVolume() {
  OptionsKit::sound("hitsound", ClientPrefs::data->hitsoundVolume);
}

}  // namespace game

using game::GameplaySettingsSubState;

RT_REFLECT(GameplaySettingsSubState, "options.GameplaySettingsSubState") {
  c.method("onChangeAutoPause", &GameplaySettingsSubState::onChangeAutoPause)
      .method("onChangeHitsoundVolume", &GameplaySettingsSubState::onChangeHitsoundVolume)
      .constructor<>();
}
