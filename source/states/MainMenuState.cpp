/*
 * Builds and drives a menu from the list of names in optionShit, where a name selects an item's
 * artwork as well as the screen it leads to. create makes one sprite per name in the same order,
 * so one index serves both the names and the sprites. changeItem moves curSelected and the point
 * the camera follows, while update reads the keys and, on accept, lets openEntry switch screens
 * once the flicker has ended. selectedSomethin locks the keys as soon as the menu is being left.
 */
#include "source/states/MainMenuState.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include <algorithm>
#include <cmath>

#include "keel/Application.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/util/PxAxes.h"
#include "prism/Lib.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Song.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/states/FreeplayState.h"
#include "source/states/MenuTargets.h"
#include "source/states/AchievementsMenuState.h"
#include "source/states/CreditsState.h"
#include "source/states/ModsMenuState.h"
#include "source/states/StoryMenuState.h"
#include "source/states/TitleState.h"
#include "source/backend/MenuTween.h"
#include "source/states/SongEntry.h"

namespace game {

using pixie::PxG;

std::string MainMenuState::zestraVersion = "0.1";
std::string MainMenuState::kelvoEngineVersion = "0.7.3";
// Static, so the highlight is still on the same item when the menu is built again.
int32_t MainMenuState::curSelected = 0;
std::string MainMenuState::donateURL = "https://bravio.land/donate";
// localtime_r fills the caller's own struct, so the result does not share the static buffer that
// localtime uses.
std::function<std::tm()> MainMenuState::localNow = [] {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
};

namespace {
// The rich presence shows this edition's version.
[[maybe_unused]] const bool kPresenceVersion = [] {
  // The hook reads zestraVersion whenever it is called instead of keeping a copy, so a later
  // change of the string is picked up.
  DiscordClient::editionVersion = [] { return MainMenuState::zestraVersion; };
  return true;
}();
}  // namespace

MainMenuState::MainMenuState(rt::Ref<pixie::TransitionData> in, rt::Ref<pixie::TransitionData> out)
    : MusicBeatState(std::move(in), std::move(out)) {
  selectedSomethin = false;
  // The list is filled here because create takes its length for the layout. A new name needs an
  // atlas "mainmenu/menu_<name>" with "<name> basic" and "<name> white" frames, and a branch in
  // openEntry unless update handles it itself, as it does "donate".
  optionShit = rt::make<rt::Array>();
  for (const char* name : {"story_mode", "freeplay", "mods", "awards", "credits", "donate", "options"})
    optionShit->push(rt::Value(name));
}

int32_t MainMenuState::itemCount() const { return optionShit ? int32_t(optionShit->items.size()) : 0; }

// An index outside the list gives an empty string, which matches no branch in openEntry.
std::string MainMenuState::entry(int32_t index) const {
  if (!optionShit || index < 0 || index >= itemCount()) return {};
  return optionShit->items[size_t(index)].toString();
}

// Bounds are checked against the group and not the name list, because both are reflected fields
// and may come to differ in length. The pointer is borrowed from the group; a caller that needs it
// later must take its own reference, as update does.
pixie::PxSprite* MainMenuState::item(int32_t index) const {
  if (!menuItems || index < 0 || size_t(index) >= menuItems->members.size()) return nullptr;
  return dynamic_cast<pixie::PxSprite*>(menuItems->members[size_t(index)].get());
}

// Friday 17:59 is too early and 18:00 counts; it ends at midnight, when the weekday becomes 6.
bool MainMenuState::isAchievementEvening(const std::tm& when) { return when.tm_wday == 5 && when.tm_hour >= 18; }

void MainMenuState::create() {
  Mods::pushGlobalMods();
  Mods::loadTopMod();
  DiscordClient::changePresence(std::string("In the Menus"), std::nullopt);
  transIn = pixie::PxTransitionableState::defaultTransIn;
  transOut = pixie::PxTransitionableState::defaultTransOut;
  persistentUpdate = persistentDraw = true;

  const int32_t n = itemCount();
  // A longer list makes the background scroll less: 4 items give 0.25, 5 give 0.2, and 7 reach the
  // floor of 0.1.
  const double yScroll = std::max(0.25 - 0.05 * (n - 4), 0.1);
  const bool smooth = ClientPrefs::data->antialiasing;
  auto background = [&](const char* image) {
    auto s = rt::make<pixie::PxSprite>(-80);
    s->loadGraphic(rt::Value(Paths::image(image)));
    s->set_antialiasing(smooth);
    s->scrollFactor->set(0, yScroll);
    s->setGraphicSize(std::trunc(s->get_width() * 1.175));
    // The hitbox is updated between resizing and centring, so that the centring works with the
    // enlarged size.
    s->updateHitbox();
    s->screenCenter();
    return s;
  };
  add(background("menuBG"));
  camFollow = rt::make<pixie::PxObject>(0, 0, 1, 1);
  add(camFollow);
  // A tinted second background, added over the first and under the items. It stays hidden until
  // accept makes it flicker, if flashing is allowed.
  magenta = background("menuDesat");
  magenta->visible = false;
  magenta->set_color(int32_t(0xFFFD719B));
  add(magenta);

  menuItems = rt::make<pixie::PxTypedGroup>();
  add(menuItems);
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = entry(i);
    // Each item past the fourth lifts the column by 80. Four items start at 108; seven start at
    // 108 - 240 = -132 and end at 6 * 140 - 132 = 708, so the camera has to scroll to show them
    // all.
    const double offset = 108 - (std::max(n, 4) - 4) * 80;
    auto menuItem = rt::make<pixie::PxSprite>(0, i * 140 + offset);
    menuItem->set_antialiasing(smooth);
    menuItem->set_frames(Paths::getSparrowAtlas("mainmenu/menu_" + name));
    menuItem->animation->addByPrefix("idle", name + " basic", 24);
    menuItem->animation->addByPrefix("selected", name + " white", 24);
    menuItem->animation->play(std::string("idle"));
    menuItems->add(menuItem);
    // Fewer than 6 items stay fixed on the screen; 7 scroll at 3 * 0.135 = 0.405 of the camera's
    // movement.
    const double scr = n < 6 ? 0 : (n - 4) * 0.135;
    menuItem->scrollFactor->set(0, scr);
    menuItem->updateHitbox();
    menuItem->screenCenter(pixie::PxAxes::X);
  }

  // y is measured upwards from the bottom edge, and the zero scroll factor keeps the line in place
  // while the camera moves.
  auto versionLine = [&](double y, const std::string& text) {
    auto line = rt::make<pixie::PxText>(12, PxG::height - y, 0, text, 12);
    line->scrollFactor->set(0, 0);
    line->setFormat(std::string("Arcade Mono"), 16, int32_t(0xFFFFFFFF), std::string("left"),
                    pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    add(line);
  };
  versionLine(44, "Zestra Engine v" + zestraVersion);
  keel::Application* app = prism::Lib::application();
  versionLine(24, "Bravioland v" + (app && !app->meta.version.empty() ? app->meta.version : std::string("null")));

  // A step of 0 highlights the remembered item and places camFollow on it, so this must come after
  // the items and camFollow exist.
  changeItem();

  // The evening's award, where the list still has it: a mod's script may have
  // taken it out of the list, whose unlock of an unknown name throws.
  if (isAchievementEvening(localNow()) && Achievements::exists("bravioland_play"))
    Achievements::unlock("bravioland_play");
  Achievements::reloadList();

  MusicBeatState::create();
  if (PxG::camera) PxG::camera->follow(camFollow, nullptr, 9.0);
}

void MainMenuState::changeItem(int32_t huh) {
  PxG::sound->play(rt::Value(Paths::sound("scrollMenu")));
  const int32_t n = itemCount();
  if (pixie::PxSprite* current = item(curSelected)) {
    current->animation->play(std::string("idle"));
    current->updateHitbox();
    current->screenCenter(pixie::PxAxes::X);
  }
  curSelected += huh;
  // A step past either end lands on the opposite end and is not carried over: with 7 items, 6 + 1
  // gives 0 and 0 - 1 gives 6, but 5 + 3 also gives 0.
  if (curSelected >= n) curSelected = 0;
  else if (curSelected < 0) curSelected = n - 1;
  if (pixie::PxSprite* current = item(curSelected)) {
    current->animation->play(std::string("selected"));
    current->centerOffsets();
    current->screenCenter(pixie::PxAxes::X);
    pixie::PxPoint mid = current->getGraphicMidpoint();
    // Lists of more than 4 items aim the camera above the item's middle, by 7 * 8 = 56 for seven.
    const double add = n > 4 ? n * 8 : 0;
    if (camFollow && mid) camFollow->setPosition(mid->x, mid->y - add);
  }
}

void MainMenuState::openEntry(const std::string& name) {
  if (name == "story_mode") {
    MusicBeatState::switchState(rt::make<StoryMenuState>());
  } else if (name == "freeplay") {
    MusicBeatState::switchState(rt::make<FreeplayState>());
  } else if (name == "mods") {
    MusicBeatState::switchState(rt::make<ModsMenuState>());
  } else if (name == "awards") {
    MusicBeatState::switchState(rt::make<AchievementsMenuState>());
  } else if (name == "credits") {
    MusicBeatState::switchState(rt::make<CreditsState>());
  } else if (name == "options") {
    // OptionsState is made by its enrolled name, so without a maker the placeholder labelled
    // "options" opens instead.
    MusicBeatState::switchState(MenuTargets::make("options.OptionsState", "options"));
    rt::Value chart = SongEntry::song();
    // If a chart is still set, its own arrow and splash skins are cleared and the stage UI returns
    // to "normal", so the last song's look is not carried into the options.
    if (!chart.isNull()) {
      Song::setKey(chart, "arrowSkin", rt::Value());
      Song::setKey(chart, "splashSkin", rt::Value());
      SongEntry::setStageUI("normal");
    }
  }
}

void MainMenuState::update(double elapsed) {
  if (pixie::PxSound* music = PxG::sound->music.get()) {
    // Fades the music in by 0.5 per second, so from silence it takes 1.6 seconds to reach 0.8.
    // Freeplay's vocals, if there are any, rise by the same step and stop when the music does.
    if (music->get_volume() < 0.8) {
      music->set_volume(music->get_volume() + 0.5 * elapsed);
      if (FreeplayState::vocals) FreeplayState::vocals->set_volume(FreeplayState::vocals->get_volume() + 0.5 * elapsed);
    }
  }
  Controls* controls = Controls::instance.get();
  if (!selectedSomethin && controls) {
    if (controls->get_UI_UP_P()) changeItem(-1);
    if (controls->get_UI_DOWN_P()) changeItem(1);
    if (controls->get_BACK()) {
      selectedSomethin = true;
      PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
      MusicBeatState::switchState(rt::make<TitleState>());
    }
    if (controls->get_ACCEPT()) {
      PxG::sound->play(rt::Value(Paths::sound("confirmMenu")));
      const std::string chosen = entry(curSelected);
      // Donating leaves selectedSomethin unset, so the menu goes on taking keys.
      if (chosen == "donate") {
        CoolUtil::browserLoad(donateURL);
      } else {
        // Set before the effects start, because the switch comes only when the flicker ends and no
        // other key may act until then.
        selectedSomethin = true;
        if (ClientPrefs::data->flashing) pixie::PxFlicker::flicker(magenta, 1.1, 0.15, false);
        if (pixie::PxSprite* current = item(curSelected)) {
          // The callback runs long after this call, so it holds the state by reference count and
          // has its own copy of the chosen name.
          rt::Ref<MainMenuState> self(this);
          pixie::PxFlicker::flicker(rt::Ref<pixie::PxBasic>(current), 1, 0.06, false, false,
                                    [self, chosen](pixie::PxFlicker*) { self->openEntry(chosen); });
        }
        for (int32_t i = 0; i < itemCount(); ++i) {
          if (i == curSelected) continue;
          if (pixie::PxSprite* other = item(i)) {
            // The tween and its closure share this reference, which keeps the sprite valid until
            // it has faded out and is killed.
            rt::Ref<pixie::PxSprite> keep(other);
            MenuTween::to(rt::Value(keep), {{"alpha", 0.0}}, 0.4, pixie::PxEase::quadOut, [keep] { keep->kill(); });
          }
        }
      }
    }
    if (controls->justPressed("debug_1")) {
      selectedSomethin = true;
      MusicBeatState::switchState(MenuTargets::make("states.editors.MasterEditorMenu", "editors"));
    }
  }
  MusicBeatState::update(elapsed);
}

}  // namespace game

using game::MainMenuState;

RT_REFLECT(MainMenuState, "states.MainMenuState") {
  using V = rt::Value;
  c.staticField("zestraVersion", &MainMenuState::zestraVersion)
      .staticField("kelvoEngineVersion", &MainMenuState::kelvoEngineVersion)
      .staticField("curSelected", &MainMenuState::curSelected)
      .staticField("donateURL", &MainMenuState::donateURL)
      .field("menuItems", &MainMenuState::menuItems)
      .field("optionShit", &MainMenuState::optionShit)
      .field("magenta", &MainMenuState::magenta)
      .field("camFollow", &MainMenuState::camFollow)
      .field("selectedSomethin", &MainMenuState::selectedSomethin)
      .method("create", &MainMenuState::create)
      .method("update", &MainMenuState::update)
      .method("changeItem", &MainMenuState::changeItem, {V(0)})
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({V(), V()});
}
