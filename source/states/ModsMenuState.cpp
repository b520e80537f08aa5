/*
 * Runs the mods menu: a scrolling list of mod rows, a panel about the selected mod, and buttons
 * that reorder, switch or reload mods. The shared state is modsList, a record with the arrays
 * "all", "enabled" and "disabled"; modsGroup holds one row per entry of "all" at the same index,
 * so code that reorders one must reorder the other. Input arrives in update(), which moves either
 * the row selection or the button focus depending on hoveringOnMods, and the changes land in those
 * arrays and in the row tints. The arrays reach disk through saveTxt(), which reload() and leave()
 * call before they switch away. Buttons call back into the state through handlers that do nothing
 * once the state is gone.
 */
#include "source/states/ModsMenuState.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "keel/Application.h"
#include "keel/Window.h"
#include "laxjson/LaxJSON.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSpriteUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/ScriptHost.h"
#include "source/backend/WeekData.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/Alphabet.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuTargets.h"
#include "source/states/TitleState.h"

namespace game {

using pixie::PxG;
using pixie::PxSprite;
using pixie::PxText;

namespace {

// Colours are ARGB with full alpha. Written as hex they exceed the int32_t maximum, hence the
// casts.
constexpr int32_t kDisabledIcon = int32_t(0xFFFF6666);
constexpr int32_t kDisabledText = int32_t(0xFF808080);
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);
constexpr int32_t kGreen = int32_t(0xFF008000);

void playSound(const char* name, double volume) {
  if (PxG::sound) PxG::sound->play(rt::Value(Paths::sound(name)), volume);
}

// Reads as false while no Controls instance exists, so the mouse paths stay open by default.
bool controllerMode() { return Controls::instance && Controls::instance->controllerMode; }

bool contains(const rt::Array* list, const std::string& folder) {
  if (!list) return false;
  for (const rt::Value& v : list->items)
    if (v.toString() == folder) return true;
  return false;
}

// Drops every entry equal to the folder, so duplicates go too. A null list or an absent name
// changes nothing.
void removeFrom(rt::Array* list, const std::string& folder) {
  if (!list) return;
  auto& items = list->items;
  items.erase(std::remove_if(items.begin(), items.end(), [&](const rt::Value& v) { return v.toString() == folder; }),
              items.end());
}

// The window alert is shown when an application and window exist; the log line is written either
// way. Note that alert() takes the message before the title.
void alertAndTrace(const std::string& title, const std::string& message) {
  if (keel::Application* app = keel::Application::current())
    if (keel::Window* w = app->window()) w->alert(message, title);
  RT_TRACE(title + " - " + message);
}

bool mouseOver(pixie::PxBasic* object) { return PxG::mouse && PxG::mouse->overlaps(object); }

}  // namespace

// ---------------------------------------------------------------- ModItem

namespace {

// A pack's number as a whole number within [low, high], fractions cut off:
// clamped before it is made whole, so 1e10 is the top, not what a cast of it
// happens to give.
int32_t wholeWithin(double v, int32_t low, int32_t high) {
  // NaN passes through clamp unchanged, and casting it to an integer is undefined, so it is
  // settled here first. Infinities need no such care, because clamp brings them to a bound.
  if (std::isnan(v)) return low;
  return int32_t(std::clamp(std::trunc(v), double(low), double(high)));
}

// The name is drawn letter by letter in the title and the description laid
// out whole: a pack text of megabytes would hold the menu for many seconds
// and cover the screen, so what no panel can show is left off, and said.
std::string shownText(const std::string& text, size_t most, const std::string& folder, const char* what) {
  bool cut = false;
  std::string shown = CoolUtil::shownPart(text, most, &cut);
  if (cut)
    RT_TRACE("The " + std::string(what) + " in mods/" + folder + "/pack.json is cut to its first " +
             std::to_string(most) + " characters");
  return shown;
}

}  // namespace

// Builds an opaque ARGB colour from a pack's [red, green, blue] array. A channel that is missing
// or not a number takes its own default (170, 0, 255), while numbers are held to 0..255. For
// example, [10, 300] gives red 10, green 255 and the default blue 255, which is 0xFF0AFFFF.
int32_t ModItem::packColor(const rt::Value& color) {
  auto channel = [&](size_t i, int32_t fallback) {
    rt::Value v = color.isArray() && i < color.length() ? color.at(i) : rt::Value();
    if (!v.isNumber()) return fallback;
    return wholeWithin(v.toFloat(), 0, 255);
  };
  return int32_t(0xFF000000u | uint32_t(channel(0, 170)) << 16 | uint32_t(channel(1, 0)) << 8 | uint32_t(channel(2, 255)));
}

// Builds one list row from the mod's folder: settings first, then the sprites, then the pack's
// values. The selection plate is sized at the very end, because its size depends on the finished
// name text and icon.
ModItem::ModItem(const std::string& modFolder) : PxTypedSpriteGroup(0, 0, 0) {
  folder = modFolder;
  pack = Mods::getPack(folder);

  const std::string settingsPath = "mods/" + folder + "/data/settings.json";
  if (Paths::present(settingsPath)) {
    try {
      // The alert's title names the first listed mod, not this row's, so the
      // message names the file: the player sees which mod is broken.
      rt::Value parsed = laxjson::LaxJSON::parse(Paths::readLocation(settingsPath), settingsPath);
      // Settings stay null when the file is absent, broken or not an array at its top level. The
      // settings button tests for both null and empty before it opens anything.
      if (parsed.isArray()) settings = rt::Ref<rt::Array>(parsed.asArray());
    } catch (const std::exception& e) {
      alertAndTrace("Mod name: " + Mods::currentModDirectory, std::string("An error occurred: ") + e.what());
    }
  }

  selectBg = rt::make<PxSprite>();
  // A single white pixel, so the scale set at the end of the constructor is also the plate's size
  // in pixels.
  selectBg->makeGraphic(1, 1, kWhite);
  selectBg->set_alpha(0.8);
  selectBg->set_visible(false);
  add(selectBg);

  icon = rt::make<PxSprite>(5, 5);
  icon->set_antialiasing(ClientPrefs::data->antialiasing);
  add(icon);

  text = rt::make<PxText>(95, 38, 230, std::string(), 16);
  text->setFormat(Paths::font("arcade.ttf"), 16, kWhite, std::string("left"), pixie::PxTextBorderStyle::OUTLINE,
                  int32_t(0xFF000000));
  text->set_borderSize(2);
  // Centres the text line around y 38, measured while the text is still empty. A height of 22
  // would move it to 38 - 11 = 27.
  text->set_y(text->y - std::floor(text->get_height() / 2));
  add(text);

  // Only the mod's own folder: a listed folder is one plain name under "mods/".
  bool pixel = false;
  // pack.png wins, and pack-pixel.png is tried when it is absent. The second name also turns
  // smoothing off, so its pixels keep hard edges. With neither image the row shows the unknownMod
  // picture and gets no animation, since the frame count below is taken from the mod's own image.
  rt::Ref<pixie::PxGraphic> image = Paths::cacheBitmap("mods/" + folder + "/pack.png");
  if (!image) {
    image = Paths::cacheBitmap("mods/" + folder + "/pack-pixel.png");
    pixel = bool(image);
  }
  if (image) {
    icon->loadGraphic(rt::Value(image), true, 150, 150);
    if (pixel) icon->set_antialiasing(false);
  } else {
    icon->loadGraphic(rt::Value(Paths::image("unknownMod")), true, 150, 150);
  }
  icon->scale->set(0.5, 0.5);
  icon->updateHitbox();

  // The folder name stands in when the pack has no record or no string name. Each pack value is
  // type-checked before use, so a wrongly typed field keeps the default and leaves the others
  // unaffected.
  name = folder;
  if (pack.isRecord()) {
    if (rt::Value v = pack.get("name"); v.isString()) name = shownText(v.toString(), kLongestName, folder, "name");
    if (rt::Value v = pack.get("description"); v.isString())
      desc = shownText(v.toString(), kLongestDescription, folder, "description");
    if (rt::Value v = pack.get("iconFramerate"); v.isNumber())
      iconFps = wholeWithin(v.toFloat(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (rt::Value v = pack.get("color"); v.isArray()) bgColor = packColor(v);
    // Requires a real boolean: a pack with "restart": 1 or "restart": "true" does not ask for a
    // restart.
    mustRestart = pack.get("restart").isBool() && pack.get("restart").asBool();
  }
  text->set_text(name);

  if (image) {
    // Counts whole 150 by 150 cells: a 450 by 300 image has 3 * 2 = 6 frames, and one 149 pixels
    // wide has none. At zero no animation is added, and updateModDisplayData() tests the same
    // count before it builds its own.
    totalFrames = int32_t(std::floor(image->width / 150.0) * std::floor(image->height / 150.0));
    if (totalFrames > 0) {
      auto frames = rt::make<rt::Array>();
      for (int32_t i = 0; i < totalFrames; ++i) frames->push(rt::Value(i));
      icon->animation->add("icon", frames, iconFps, true);
      icon->animation->play(std::string("icon"));
    }
  }
  // Measured after the name is set and the icon is scaled, so the plate covers the row's final
  // extent with 5 pixels to spare.
  selectBg->scale->set(get_width() + 5, get_height() + 5);
  selectBg->updateHitbox();
}

// ---------------------------------------------------------------- MenuButton

MenuButton::MenuButton(double x, double y, int32_t width, int32_t height, std::optional<std::string> caption,
                       rt::Value image, rt::Ref<rt::Function> click, int32_t iconFrameWidth, int32_t iconFrameHeight)
    : PxTypedSpriteGroup(x, y, 0) {
  bg = rt::make<PxSprite>();
  bg->makeGraphic(std::max(1, width), std::max(1, height), 0, true);
  // The shape is drawn white because set_color() tints it: white can be turned into any colour,
  // whereas black pixels would stay black.
  pixie::PxSpriteUtil::drawRoundRect(bg.get(), 0, 0, width, height, 15, 15, kWhite);
  bg->set_color(int32_t(0xFF000000));
  add(bg);

  if (caption) {
    // A captioned button carries two drawings of the same caption, one for the focused look and
    // one for the unfocused look. setButtonVisibility() shows one and hides the other.
    textOn = rt::make<Alphabet>(0, 0, "", false);
    textOn->setScale(0.6);
    textOn->set_text(*caption);
    textOn->set_alpha(0.6);
    textOn->set_visible(false);
    centerOnBg(textOn.get());
    textOn->set_y(textOn->y - 30);
    add(textOn);
    textOff = rt::make<Alphabet>(0, 0, "", true);
    textOff->setScale(0.52);
    textOff->set_text(*caption);
    textOff->set_alpha(0.6);
    centerOnBg(textOff.get());
    add(textOff);
  } else if (!image.isNull()) {
    icon = rt::make<PxSprite>();
    // One positive cell size is enough to have the image cut into frames; with both at 0 it is
    // used whole.
    if (iconFrameWidth > 0 || iconFrameHeight > 0)
      icon->loadGraphic(image, true, iconFrameWidth, iconFrameHeight);
    else
      icon->loadGraphic(image);
    centerOnBg(icon.get());
    add(icon);
  }
  onClick = std::move(click);
  // Gives the starting look before the owner has attached a focusChangeCallback. This is why
  // create() paints the coloured plates itself the first time.
  setButtonVisibility(false);
}

// Works from the button's own corner and leaves bg's position out, so the constructor calls it
// before add(). A 54 pixel icon on an 80 pixel plate lands at 40 - 27 = 13.
void MenuButton::centerOnBg(PxSprite* sprite) {
  sprite->set_x(bg->width / 2 - sprite->get_width() / 2);
  sprite->set_y(bg->height / 2 - sprite->get_height() / 2);
}

// Paints the focused or unfocused look without touching onFocus. The order matters: full alpha
// comes first, then the parts, then the dimming of a disabled button. The callback runs last so
// that the owner can recolour the plate over the colour set here.
void MenuButton::setButtonVisibility(bool focused) {
  set_alpha(1);
  bg->set_color(focused ? kWhite : int32_t(0xFF000000));
  bg->set_alpha(focused ? 0.8 : 0.6);
  const double a = focused ? 1 : 0.6;
  if (textOn && textOff) {
    textOn->set_alpha(a);
    textOff->set_alpha(a);
    textOn->set_visible(focused);
    textOff->set_visible(!focused);
  } else if (icon) {
    icon->set_alpha(a);
    icon->set_color(focused ? int32_t(0xFF000000) : kWhite);
  }
  if (!enabled) set_alpha(0.4);
  if (focusChangeCallback) (*focusChangeCallback)(focused);
}

// Repaints on a real change while enabled, so repeated calls with the same value cost nothing and
// do not fire the callback again. The value is returned because this also serves as a property
// setter.
bool MenuButton::set_onFocus(bool value) {
  const bool changed = onFocus != value;
  onFocus = value;
  if (changed && enabled) setButtonVisibility(value);
  return value;
}

// Repaints unfocused even when the value has not changed. Enabling also asks for a mouse test on
// the next update, since a button that comes alive under a resting cursor would otherwise wait for
// the mouse to move.
bool MenuButton::set_enabled(bool value) {
  enabled = value;
  setButtonVisibility(false);
  set_alpha(value ? 1 : 0.4);
  _needACheck = value;
  return value;
}

// Used for the accept key. Unlike the mouse path in update(), it does not look at enabled, so an
// action must cope with having nothing to do.
void MenuButton::click() {
  if (onClick) (*onClick)();
}

void MenuButton::update(double elapsed) {
  PxTypedSpriteGroup::update(elapsed);
  if (!enabled) {
    // Written directly rather than through set_onFocus(), so the dimmed look stays as it is and no
    // callback fires.
    onFocus = false;
    return;
  }
  // The mouse decides focus only in a frame in which it moved; a resting cursor therefore leaves
  // the focus alone. ignoreCheck shuts this off for a button that holds keyboard or controller
  // focus.
  if (!ignoreCheck && !controllerMode() && PxG::mouse && PxG::mouse->get_justMoved() && PxG::mouse->visible)
    set_onFocus(mouseOver(this));
  if (onFocus && onClick && PxG::mouse && PxG::mouse->_leftButton && PxG::mouse->_leftButton->get_justPressed())
    (*onClick)();
  // Follows up set_enabled(true). Only the look is matched to the cursor here; onFocus waits for
  // real mouse movement.
  if (_needACheck) {
    _needACheck = false;
    if (!controllerMode()) setButtonVisibility(mouseOver(this));
  }
}

// ---------------------------------------------------------------- ModsMenuState

ModsMenuState::ModsMenuState(std::optional<std::string> start)
    : startMod(std::move(start)), mouseOffsets(pixie::PxBasePoint::get()) {}

// Wraps an action for a button. The bodies capture a raw this, and the function object may outlive
// the state, so the body runs only while the shared cell exists and still points to the state. A
// new callback that captures this needs the same guard.
rt::Ref<rt::Function> ModsMenuState::handler(std::function<void()> body, const char* name) {
  std::weak_ptr<ModsMenuState*> cell = self_;
  return rt::fn(
      [cell, body = std::move(body)](rt::Args) -> rt::Value {
        if (auto self = cell.lock(); self && *self) body();
        return {};
      },
      name);
}

// The same guard as handler(), passing on one flag. A call without arguments counts as losing
// focus.
rt::Ref<rt::Function> ModsMenuState::focusHandler(std::function<void(bool)> body) {
  std::weak_ptr<ModsMenuState*> cell = self_;
  return rt::fn(
      [cell, body = std::move(body)](rt::Args args) -> rt::Value {
        if (auto self = cell.lock(); self && *self) body(!args.empty() && args[0].toBool());
        return {};
      },
      "focusChange");
}

// Returns a pointer into the current modsList, or null when the list or key is missing or is not
// an array. Replacing modsList can make the pointer stale, so fetch it again after that.
rt::Array* ModsMenuState::listOf(const char* which) const {
  if (!modsList) return nullptr;
  rt::Value v = modsList->get(which);
  return v.isArray() ? v.asArray() : nullptr;
}

// A folder found in neither array counts as on, which agrees with what listText() writes for it.
bool ModsMenuState::isDisabled(const std::string& folder) const { return contains(listOf("disabled"), folder); }

// Gives null for a negative or too large index and for a member that is not a row. Callers can
// therefore walk from centerMod - 2 to centerMod + 2 without checking the ends of the list.
ModItem* ModsMenuState::rowAt(int32_t index) const {
  if (!modsGroup || index < 0) return nullptr;
  const auto& members = modsGroup->get_members();
  return size_t(index) < members.size() ? dynamic_cast<ModItem*>(members[size_t(index)].get()) : nullptr;
}

void ModsMenuState::tintRow(ModItem& row) {
  const bool off = isDisabled(row.folder);
  row.icon->set_color(off ? kDisabledIcon : kWhite);
  row.text->set_color(off ? kDisabledText : kWhite);
}

// Builds the screen from the saved list. The list comes first, then the rows, then the buttons,
// whose positions and states depend on both. changeSelectedMod() runs near the end, because it
// fills panels that must already exist.
void ModsMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  persistentUpdate = false;

  modsList = Mods::parseList();
  rt::Array* all = listOf("all");
  Mods::currentModDirectory = all && !all->items.empty() ? all->items.front().toString() : std::string();
  DiscordClient::changePresence(std::string("In the Menus"), std::nullopt);

  bg = rt::make<PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_color(int32_t(0xFF665AFF));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  add(bg);
  bg->screenCenter();

  // Created early because the buttons and panels take their positions from it, but added after
  // them together with the rows.
  bgList = rt::make<PxSprite>(40, 40);
  bgList->makeGraphic(340, 440, 0, true);
  pixie::PxSpriteUtil::drawRoundRect(bgList.get(), 0, 0, 340, 440, 15, 15, int32_t(0xFF000000));
  bgList->set_alpha(0.6);

  modsGroup = rt::make<pixie::PxTypedSpriteGroup>();
  if (all)
    for (size_t i = 0; i < all->items.size(); ++i) {
      const std::string folder = all->items[i].toString();
      // The wanted mod is matched by folder name, so it is found even when its index has changed.
      // If it is no longer listed, the selection keeps its initial value.
      if (startMod && folder == *startMod) curSelectedMod = int32_t(i);
      auto row = rt::make<ModItem>(folder);
      tintRow(*row);
      modsGroup->add(row);
    }
  // Starts the background in the selected mod's colour, so the first tween has no visible jump to
  // make.
  if (ModItem* row = rowAt(curSelectedMod)) bg->set_color(row->bgColor);

  const int32_t listWidth = int32_t(bgList->width);
  buttonReload = rt::make<MenuButton>(bgList->x, bgList->y + bgList->height + 20, listWidth, 80, std::string("RELOAD"),
                                      rt::Value(), handler([this] { reload(); }, "reload"));
  add(buttonReload);
  // Both toggle buttons share this spot, and checkToggleButtons() shows one of them. The list
  // panel ends at 480, so Reload sits at 500 and the toggles at 500 + 80 + 20 = 600.
  const double toggleY = buttonReload->y + buttonReload->bg->height + 20;
  buttonEnableAll = rt::make<MenuButton>(bgList->x, toggleY, listWidth, 80, std::string("ENABLE ALL"), rt::Value(),
                                         handler([this] { enableAll(); }, "enableAll"));
  buttonEnableAll->bg->set_color(kGreen);
  // Told the look just shown: a look shown for the mouse under a button just
  // enabled is the focused one while its focus flag is still false.
  buttonEnableAll->focusChangeCallback = focusHandler([this](bool focused) {
    if (!focused) buttonEnableAll->bg->set_color(kGreen);
  });
  add(buttonEnableAll);
  buttonDisableAll = rt::make<MenuButton>(bgList->x, toggleY, listWidth, 80, std::string("DISABLE ALL"), rt::Value(),
                                          handler([this] { disableAll(); }, "disableAll"));
  buttonDisableAll->bg->set_color(kDisabledIcon);
  buttonDisableAll->focusChangeCallback = focusHandler([this](bool focused) {
    if (!focused) buttonDisableAll->bg->set_color(kDisabledIcon);
  });
  add(buttonDisableAll);
  checkToggleButtons();

  // Leaves before the title, description and image buttons are made. Their pointers stay null and
  // buttons stays empty, which is why later methods test them before use.
  if (!all || all->items.empty()) {
    buildNoMods();
    return;
  }

  bgTitle = rt::make<PxSprite>(bgList->x + bgList->width + 20, 40);
  bgTitle->makeGraphic(840, 180, 0, true);
  pixie::PxSpriteUtil::drawRoundRectComplex(bgTitle.get(), 0, 0, 840, 180, 15, 15, 0, 0, int32_t(0xFF000000));
  bgTitle->set_alpha(0.6);
  add(bgTitle);

  icon = rt::make<PxSprite>(bgTitle->x + 15, bgTitle->y + 15);
  add(icon);
  // The line on which the mod's name is centred vertically; updateModDisplayData() derives the
  // name's y from it after each rescale.
  modNameInitialY = icon->y + 80;
  modName = rt::make<Alphabet>(icon->x + 165, modNameInitialY, "", true);
  modName->setScale(1, 0.8);
  add(modName);

  bgDescription = rt::make<PxSprite>(bgTitle->x, bgTitle->y + 200);
  bgDescription->makeGraphic(840, 450, 0, true);
  pixie::PxSpriteUtil::drawRoundRectComplex(bgDescription.get(), 0, 0, 840, 450, 0, 0, 15, 15, int32_t(0xFF000000));
  bgDescription->set_alpha(0.6);
  add(bgDescription);

  modDesc = rt::make<PxText>(bgDescription->x + 15, bgDescription->y + 15, bgDescription->width - 30, std::string(), 24);
  modDesc->setFormat(Paths::font("arcade.ttf"), 24, kWhite, std::string("left"));
  add(modDesc);

  modRestartText = rt::make<PxText>(bgDescription->x + 15, bgDescription->y + bgDescription->height - 100 - 25,
                                    bgDescription->width - 30,
                                    std::string("* Moving or Toggling On/Off this Mod will restart the game."), 16);
  modRestartText->setFormat(Paths::font("arcade.ttf"), 16, kWhite, std::string("right"));
  add(modRestartText);

  bgButtons = rt::make<PxSprite>(bgDescription->x, bgDescription->y + bgDescription->height - 100);
  bgButtons->makeGraphic(840, 100, 0, true);
  pixie::PxSpriteUtil::drawRoundRectComplex(bgButtons.get(), 0, 0, 840, 100, 0, 0, 15, 15, kWhite);
  bgButtons->set_color(int32_t(0xFF000000));
  bgButtons->set_alpha(0.2);
  add(bgButtons);

  // The order fixes what each image button does, and the index k below relies on it: move to top,
  // up, down, settings, on/off. Moving up from row 0 passes -1, which moveModToPosition() turns
  // into the last place.
  const std::function<void()> actions[5] = {
      [this] { moveModToPosition(std::nullopt, 0); },
      [this] { moveModToPosition(std::nullopt, curSelectedMod - 1); },
      [this] { moveModToPosition(std::nullopt, curSelectedMod + 1); },
      [this] {
        ModItem* row = rowAt(curSelectedMod);
        if (!row || !row->settings || row->settings->items.empty()) return;
        if (rt::Ref<pixie::PxSubState> settings = MenuTargets::makeSubState(
                "options.ModSettingsSubState", {rt::Value(row->settings), rt::Value(row->folder), rt::Value(row->name)}))
          openSubState(settings);
      },
      [this] { toggleSelected(); }};
  rt::Value picture(Paths::image("modsMenuButtons"));
  for (int32_t k = 0; k < 5; ++k) {
    // Five buttons in steps of 100 from x 720: the last starts at 1120 and ends at 1200, inside
    // the panel that ends at 1240. They share one sheet of 54 by 54 cells, and button k shows cell
    // k.
    auto button = rt::make<MenuButton>(bgButtons->x + 320 + 100 * k, bgButtons->y + 10, 80, 80, std::nullopt, picture,
                                       handler(actions[k], "onClick"), 54, 54);
    auto frames = rt::make<rt::Array>();
    frames->push(rt::Value(k));
    button->icon->animation->add("icon", frames);
    button->icon->animation->play(std::string("icon"), true);
    add(button);
    buttons.push_back(button);
    // At k == 2 the vector holds exactly the three move buttons, so with a single mod these are
    // the ones switched off.
    if (k == 2 && all->items.size() < 2)
      for (const auto& b : buttons)
        if (b) b->set_enabled(false);
    if (k == 3) {
      settingsButton = button;
      ModItem* row = rowAt(curSelectedMod);
      if (!row || !row->settings || row->settings->items.empty()) settingsButton->set_enabled(false);
    }
    if (k == 4) {
      // Captured as a plain pointer, so the callback stored in the button holds no reference back
      // to the button.
      MenuButton* toggle = button.get();
      button->focusChangeCallback = focusHandler([this, toggle](bool focused) {
        // A focused button keeps the white plate it was just given. Unfocused, the plate tells the
        // selected mod's state: green for on, red for off or for no row.
        if (focused) return;
        ModItem* row = rowAt(curSelectedMod);
        toggle->bg->set_color(row && !isDisabled(row->folder) ? kGreen : kDisabledIcon);
      });
    }
  }

  add(bgList);
  add(modsGroup);
  // Taken before the first update(), so opening the menu is not mistaken for a change of input
  // device.
  _lastControllerMode = controllerMode();
  changeSelectedMod();
  MusicBeatState::create();
}

// The screen for an empty list. With nothing disabled, checkToggleButtons() has just shown Disable
// All; this swaps it for a visible but still disabled Enable All.
void ModsMenuState::buildNoMods() {
  buttonDisableAll->set_enabled(false);
  buttonDisableAll->set_visible(false);
  buttonEnableAll->set_visible(true);

  const double x = bgList->x + bgList->width + 20;
  noModsTxt = rt::make<PxText>(x, 0, PxG::width - x - 20,
                               std::string("NO MODS INSTALLED\nPRESS BACK TO EXIT OR INSTALL A MOD"), 48);
  noModsTxt->setFormat(Paths::font("arcade.ttf"), 32, kWhite, std::string("center"), pixie::PxTextBorderStyle::OUTLINE,
                       int32_t(0xFF000000));
  noModsTxt->set_borderSize(2);
  add(noModsTxt);
  noModsTxt->screenCenter(pixie::PxAxes::Y);

  auto found = rt::make<PxText>(bgList->x + 15, bgList->y + 15, bgList->width - 30, std::string("No Mods found."), 16);
  found->setFormat(Paths::font("arcade.ttf"), 16, kWhite);
  add(found);
  // reload() and leave() put the player's own setting back, so a new way out of this menu has to
  // do so as well.
  PxG::autoPause = false;
  changeSelectedMod();
  MusicBeatState::create();
}

// Brings the panel, background and row layout in line with the selected row. Parts that were not
// built are skipped. It is called after selecting, toggling and moving, so a new per-mod display
// belongs here.
void ModsMenuState::updateModDisplayData() {
  ModItem* row = rowAt(curSelectedMod);
  if (!row) return;
  // Stops the running tween first; otherwise two tweens would set the background colour at once
  // during quick scrolling.
  if (colorTween) {
    colorTween->cancel();
    colorTween->destroy();
  }
  // Clears colorTween at the end, so a finished tween is not cancelled and destroyed later. The
  // weak cell covers a tween that completes after the state is gone.
  std::weak_ptr<ModsMenuState*> cell = self_;
  auto options = rt::make<rt::Record>();
  options->set("onComplete", rt::Value(rt::fn(
                                 [cell](rt::Args) -> rt::Value {
                                   if (auto self = cell.lock(); self && *self) (*self)->colorTween = nullptr;
                                   return {};
                                 },
                                 "onComplete")));
  colorTween = pixie::PxTween::color(bg, 1.0, bg->color, row->bgColor, rt::Value(options));

  // Scrolls as little as needed. The five-row window moves only when the selection is more than
  // two rows from its centre: with centre 2 and selection 5 the centre becomes 3, showing rows 1
  // to 5.
  if (std::abs(centerMod - curSelectedMod) > 2)
    centerMod = centerMod < curSelectedMod ? curSelectedMod - 2 : curSelectedMod + 2;
  updateItemPositions();

  if (icon) {
    icon->loadGraphic(rt::Value(row->icon->graphic), true, 150, 150);
    // An image smaller than one cell cuts into no frames, and the sprite would
    // go on drawing the icon of the mod selected before: show the placeholder,
    // as the row does.
    if (!icon->frame) icon->loadGraphic(rt::Value(std::string(PxSprite::PLACEHOLDER_KEY)));
    icon->set_antialiasing(row->icon->antialiasing);
    if (row->totalFrames > 0) {
      auto frames = rt::make<rt::Array>();
      for (int32_t i = 0; i < row->totalFrames; ++i) frames->push(rt::Value(i));
      icon->animation->add("icon", frames, row->iconFps, true);
      icon->animation->play(std::string("icon"));
      // Takes over the row's current frame, so the large icon and the small one play in step.
      icon->animation->set_frameIndex(row->icon->animation->get_frameIndex());
    }
  }
  if (modName) {
    // Measures at the known scale 0.8 and divides it out to get the natural width, which is then
    // fitted into 620 pixels. A natural width of 1000 gives a horizontal scale of 0.62 and a
    // vertical one of min(0.837, 0.8) = 0.8; a width of 2000 gives 0.31 and about 0.42. An empty
    // name has width 0 and skips the division.
    if (modName->scale->x != 0.8) modName->setScale(0.8);
    modName->set_text(row->name);
    const double width = modName->get_width() / 0.8;
    const double s = width > 0 ? std::min(620 / width, 0.8) : 0.8;
    modName->setScale(s, std::min(1.35 * s, 0.8));
    modName->set_y(modNameInitialY - modName->get_height() / 2);
  }
  if (modRestartText) modRestartText->set_visible(row->mustRestart);
  if (modDesc) modDesc->set_text(row->desc);
  // The on/off button's plate colour depends on the selected mod, so its callback must run again
  // even though its focus did not change.
  for (const auto& b : buttons)
    if (b && b->focusChangeCallback) (*b->focusChangeCallback)(b->onFocus);
  if (settingsButton) settingsButton->set_enabled(row->settings && !row->settings->items.empty());
}

// Places the rows in slots 86 pixels high around centerMod. With the panel at y 40, rows centerMod
// - 2 to centerMod + 2 land at 45, 131, 217, 303 and 389. Rows outside the window are hidden, and
// the mouse code tests visible so that they cannot be picked.
void ModsMenuState::updateItemPositions() {
  const int32_t minVisible = std::max(0, centerMod - 2), maxVisible = std::max(4, centerMod + 2);
  const auto& members = modsGroup->get_members();
  rt::Array* all = listOf("all");
  for (size_t n = 0; n < members.size(); ++n) {
    const int32_t i = int32_t(n);
    auto* row = dynamic_cast<ModItem*>(members[n].get());
    if (!row) {
      RT_TRACE("Mod #" + std::to_string(i) + " is null, maybe it was " +
               (all && n < all->items.size() ? all->items[n].toString() : std::string("null")));
      continue;
    }
    row->set_visible(i >= minVisible && i <= maxVisible);
    row->set_x(bgList->x + 5);
    row->set_y(bgList->y + 5 + 86 * (i - centerMod + 2));
    row->set_alpha(i == curSelectedMod ? 1 : 0.6);
    row->selectBg->set_visible(i == curSelectedMod && hoveringOnMods);
  }
}

// Offers Enable All while at least one mod is disabled, and Disable All otherwise. Disable All is
// derived from the other button's fresh state, so the two must be set in this order to stay
// opposites.
void ModsMenuState::checkToggleButtons() {
  rt::Array* disabled = listOf("disabled");
  buttonEnableAll->set_enabled(disabled && !disabled->items.empty());
  buttonEnableAll->set_visible(buttonEnableAll->enabled);
  buttonDisableAll->set_enabled(!buttonEnableAll->visible);
  buttonDisableAll->set_visible(!buttonEnableAll->visible);
}

// Maps curSelectedButton to a button: -2 is Reload, -1 is whichever toggle is enabled, and 0
// upwards are the image buttons. The answer depends on current state, so after the index or the
// toggles change it may name a different button.
MenuButton* ModsMenuState::getButton() {
  rt::Array* all = listOf("all");
  if (curSelectedButton == -2) return buttonReload.get();
  if (curSelectedButton == -1) return buttonEnableAll->enabled ? buttonEnableAll.get() : buttonDisableAll.get();
  if (!all || all->items.empty() || buttons.empty()) return buttonReload.get();
  return buttons[size_t(std::clamp(curSelectedButton, 0, int32_t(buttons.size()) - 1))].get();
}

namespace {
// Focus given by keys also sets ignoreCheck, so moving the mouse elsewhere does not take it away.
// loseFocus() has to be called on the same button, before curSelectedButton changes, to hand it
// back to the mouse.
void gainFocus(MenuButton* b) {
  if (!b) return;
  b->set_onFocus(true);
  b->ignoreCheck = true;
}
void loseFocus(MenuButton* b) {
  if (!b) return;
  b->set_onFocus(false);
  b->ignoreCheck = false;
}
}  // namespace

// Moves the selection by add; with 0 it refreshes after curSelectedMod was set directly. An empty
// list returns at once.
void ModsMenuState::changeSelectedMod(int32_t add, bool fromWheel) {
  rt::Array* all = listOf("all");
  const int32_t max = all ? int32_t(all->items.size()) - 1 : -1;
  if (max < 0) return;
  if (hoveringOnMods) loseFocus(getButton());
  const int32_t old = curSelectedMod;
  curSelectedMod += add;
  const int32_t limited = std::clamp(curSelectedMod, 0, max);
  if (limited != curSelectedMod) {
    curSelectedMod = limited;
    // A single key step past either end keeps the row and moves on to the buttons: up from the
    // first row goes to the toggle, down from the last to Reload. Bigger steps and the wheel stop
    // at the end instead, so with 10 mods, row 8 plus 4 selects row 9.
    if (!fromWheel && std::abs(add) == 1) {
      curSelectedMod = old;
      hoveringOnMods = false;
      curSelectedButton = add < 0 ? -1 : -2;
      changeSelectedButton();
      return;
    }
  }
  holdingMod = false;
  holdingElapsed = 0;
  // Prevents a mouse button that is still held from dragging the newly selected row. The press
  // handler in update() clears the flag after calling here, so that order must stay.
  gottaClickAgain = true;
  updateModDisplayData();
  playSound("scrollMenu", 0.6);
  if (hoveringOnMods) {
    if (ModItem* row = rowAt(curSelectedMod)) row->selectBg->set_visible(true);
    if (bgButtons) {
      bgButtons->set_color(int32_t(0xFF000000));
      bgButtons->set_alpha(0.2);
    }
  }
}

// Moves focus by add; with 0 it applies a curSelectedButton that was just assigned. The old button
// is released before the index changes, because getButton() would find another one afterwards.
void ModsMenuState::changeSelectedButton(int32_t add) {
  const int32_t max = int32_t(buttons.size()) - 1;
  loseFocus(getButton());
  // With five image buttons the range is -2 to 4. On the empty screen max is -1, which leaves
  // Reload and the toggle.
  curSelectedButton = std::clamp(curSelectedButton + add, -2, std::max(max, -2));
  gainFocus(getButton());
  if (ModItem* row = rowAt(curSelectedMod)) row->selectBg->set_visible(false);
  if (bgButtons) {
    const bool image = curSelectedButton >= 0;
    bgButtons->set_color(image ? kWhite : int32_t(0xFF000000));
    bgButtons->set_alpha(image ? 0.8 : 0.2);
  }
  playSound("scrollMenu", 0.6);
}

// Switches the selected mod by taking its folder out of one array and appending it to the other,
// so it ends up in one of the two. Its place in "all", and so in the menu, is unchanged.
void ModsMenuState::toggleSelected() {
  ModItem* row = rowAt(curSelectedMod);
  if (!row) return;
  const std::string f = row->folder;
  if (isDisabled(f)) {
    removeFrom(listOf("disabled"), f);
    listOf("enabled")->push(rt::Value(f));
  } else {
    removeFrom(listOf("enabled"), f);
    listOf("disabled")->push(rt::Value(f));
  }
  tintRow(*row);
  RT_TRACE("Switched mod " + f + (isDisabled(f) ? " off" : " on"));
  // leave() reads this flag. Switching the mod back does not clear it.
  if (row->mustRestart) waitingToRestart = true;
  updateModDisplayData();
  checkToggleButtons();
  playSound("scrollMenu", 0.6);
}

void ModsMenuState::enableAll() {
  // checkToggleButtons() below swaps this button for Disable All. getButton() then returns the
  // other one, so loseFocus() could no longer release this button's hold against the mouse.
  buttonEnableAll->ignoreCheck = false;
  for (const auto& m : modsGroup->get_members())
    if (auto* row = dynamic_cast<ModItem*>(m.get()); row && isDisabled(row->folder)) {
      removeFrom(listOf("disabled"), row->folder);
      listOf("enabled")->push(rt::Value(row->folder));
      tintRow(*row);
    }
  updateModDisplayData();
  checkToggleButtons();
  playSound("scrollMenu", 0.6);
}

void ModsMenuState::disableAll() {
  buttonDisableAll->ignoreCheck = false;
  // Looks for rows named in "enabled", so a folder that stands in neither array is left where it
  // is.
  for (const auto& m : modsGroup->get_members())
    if (auto* row = dynamic_cast<ModItem*>(m.get()); row && contains(listOf("enabled"), row->folder)) {
      removeFrom(listOf("enabled"), row->folder);
      listOf("disabled")->push(rt::Value(row->folder));
      tintRow(*row);
    }
  updateModDisplayData();
  checkToggleButtons();
  playSound("scrollMenu", 0.6);
}

// Moves a mod, or the selected one when none is named, to a final index and keeps it selected.
// Positions past either end wrap round: with 4 mods, 4 becomes 0 and -1 becomes 3. An unknown
// folder leaves id at -1, finds no row and changes nothing.
void ModsMenuState::moveModToPosition(std::optional<std::string> mod, int32_t position) {
  rt::Array* all = listOf("all");
  if (!all) return;
  const int32_t length = int32_t(all->items.size());
  if (!mod) {
    if (curSelectedMod < 0 || curSelectedMod >= length) return;
    mod = all->items[size_t(curSelectedMod)].toString();
  }
  if (position >= length)
    position = 0;
  else if (position < 0)
    position = length - 1;
  RT_TRACE("Moved mod " + *mod + " to position " + std::to_string(position));
  int32_t id = -1;
  for (int32_t i = 0; i < length; ++i)
    if (all->items[size_t(i)].toString() == *mod) {
      id = i;
      break;
    }
  if (position == id) return;
  // An owning reference, so the row survives between its removal from the group and its insertion.
  rt::Ref<ModItem> row(rowAt(id));
  if (!row) return;
  ModItem* target = rowAt(position);
  // The row now at the target place counts too, since the move changes its position as well.
  if (row->mustRestart || (target && target->mustRestart)) waitingToRestart = true;

  // Group and array go through the same remove and insert, so their indices keep matching. The
  // position is the index after removal: moving A in A, B, C, D to 2 gives B, C, A, D.
  modsGroup->remove(row, true);
  all->items.erase(all->items.begin() + id);
  modsGroup->insert(position, row);
  all->items.insert(all->items.begin() + position, rt::Value(*mod));
  curSelectedMod = position;
  updateModDisplayData();
  updateItemPositions();
  if (!hoveringOnMods) row->selectBg->set_visible(false);
  playSound("scrollMenu", 0.6);
}

// Produces the saved form, one "folder|flag" line in menu order with no newline at the end. With
// "all" holding a and b, and b disabled, the text is "a|1" and then "b|0". Blank names and names
// that Mods does not accept as list entries are left out, and "enabled" is not consulted.
std::string ModsMenuState::listText(const rt::Ref<rt::Record>& list) {
  std::string text;
  rt::Value all = list ? list->get("all") : rt::Value();
  rt::Value disabled = list ? list->get("disabled") : rt::Value();
  if (!all.isArray()) return text;
  for (const rt::Value& v : all.asArray()->items) {
    const std::string folder = v.toString();
    if (rt::StringTools::trim(folder).empty() || !Mods::isListableFolderName(folder)) continue;
    if (!text.empty()) text += '\n';
    text += folder + "|" + (contains(disabled.isArray() ? disabled.asArray() : nullptr, folder) ? "0" : "1");
  }
  return text;
}

// Skips the write when the file already holds the same text. Returns true when the file matches
// the menu, and false after telling the player that writing failed.
bool ModsMenuState::saveTxt() {
  const std::string text = listText(modsList);
  try {
    if (rt::FileSystem::exists(Mods::kListFile) && rt::File::getContent(Mods::kListFile) == text) return true;
  } catch (const std::exception&) {
    // An unreadable file is written anew.
  }
  try {
    rt::File::saveContent(Mods::kListFile, text);
    return true;
  } catch (const std::exception& e) {
    // Said to the player, who would otherwise leave believing the mods set.
    alertAndTrace("Mods", std::string("Could not save ") + Mods::kListFile + ": " + e.what());
    return false;
  }
}

// Saves first, because the new state reads its list again through Mods::parseList(). The selection
// is handed over as a folder name, since indices may differ in the new list.
void ModsMenuState::reload() {
  saveTxt();
  PxG::autoPause = ClientPrefs::data->autoPause;
  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxTransitionableState::skipNextTransOut = true;
  ModItem* row = rowAt(curSelectedMod);
  MusicBeatState::switchState(rt::make<ModsMenuState>(row ? std::optional<std::string>(row->folder) : std::nullopt));
}

// Runs from the fade callback in leave(), which captures no state, so it must work without one.
// The caches and Mods are reset before the preferences and achievements are loaded again.
void ModsMenuState::forgetModSet() {
  // Nothing loaded for the old set of mods may serve the new one.
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  Mods::reset();
  WeekData::weeksLoaded = rt::make<rt::Record>();
  WeekData::weeksList = rt::make<rt::Array>();
  if (PxG::save && PxG::save->data) ClientPrefs::loadPrefs();
  Achievements::reloadList();
  ScriptHost::customFunctions() = rt::make<rt::StringMap>();
  Note::clearLanePalettes();
  NoteSplash::configs = rt::make<rt::Record>();
}

// Saves the list and goes either to the main menu or, if a changed mod asked for it, through a
// full game restart.
void ModsMenuState::leave() {
  // Makes update() skip the menu's input from now on, so a second press during the fade or
  // transition cannot leave twice.
  left_ = true;
  if (colorTween) colorTween->cancel();
  saveTxt();
  playSound("cancelMenu", 1);
  if (waitingToRestart) {
    TitleState::initialized = false;
    TitleState::closedState = false;
    if (PxG::sound && PxG::sound->music) PxG::sound->music->fadeOut(0.3);
    if (FreeplayState::vocals) {
      FreeplayState::vocals->fadeOut(0.3);
      FreeplayState::vocals = nullptr;
    }
    // The reset waits for the 0.5 second fade to finish, by which time the 0.3 second sound fades
    // are over too.
    PxG::camera->fade(int32_t(0xFF000000), 0.5, false, [] {
      forgetModSet();
      PxG::resetGame();
    });
  } else {
    MusicBeatState::switchState(rt::make<MainMenuState>());
  }
  persistentUpdate = false;
  PxG::autoPause = ClientPrefs::data->autoPause;
  if (PxG::mouse) PxG::mouse->set_visible(false);
}

// Handles one frame of dragging with the mouse button held. Dragging starts when the mouse moves
// over the selected row. Moves go through moveModToPosition(), which keeps holdingMod set, whereas
// changeSelectedMod() would end the drag.
void ModsMenuState::dragRow(double elapsed) {
  ModItem* row = rowAt(curSelectedMod);
  if (!row || !PxG::mouse) return;
  if (!holdingMod) holdingMod = PxG::mouse->get_justMoved() && mouseOver(row);
  if (!holdingMod) return;
  bool moved = false;
  // The held row takes the place of the visible row under the cursor, at most one move per frame.
  for (int32_t i = centerMod - 2; i <= centerMod + 2 && !moved; ++i) {
    ModItem* other = rowAt(i);
    if (other && other != row && other->visible && mouseOver(other)) {
      moveModToPosition(std::nullopt, i);
      moved = true;
    }
  }
  const double my = PxG::mouse->y;
  if (!moved && (my < bgList->y || my > bgList->y + bgList->height)) {
    const bool above = my < bgList->y;
    const double beyond = above ? bgList->y - my : my - bgList->y - bgList->height;
    // Beyond the list's edge the row moves on a timer that quickens with distance: 10 pixels out
    // gives a step each 0.4 seconds, and 30 or more gives the shortest interval, 0.2.
    const double interval = std::clamp(0.5 - beyond / 100, 0.2, 0.5);
    holdingElapsed += elapsed;
    if (holdingElapsed >= interval) {
      holdingElapsed = 0;
      // Clamped here because moveModToPosition() would wrap, and a row dragged past the top would
      // jump to the bottom.
      const int32_t target = std::clamp(curSelectedMod + (above ? -1 : 1), 0, int32_t(modsGroup->get_members().size()) - 1);
      moveModToPosition(std::nullopt, target);
    }
  }
  // Fetched again because a move changes curSelectedMod. It comes after the moves, which put rows
  // back into their slots, so the held row ends the frame under the cursor at the offset where it
  // was grabbed.
  if (ModItem* held = rowAt(curSelectedMod)) {
    held->set_x(PxG::mouse->x - mouseOffsets->x);
    held->set_y(PxG::mouse->y - mouseOffsets->y);
  }
}

// Handles a frame in order: leaving, input device, empty list, mod list, then buttons. BACK leaves
// from the list; from the buttons it first returns to the list.
void ModsMenuState::update(double elapsed) {
  if (left_) {
    MusicBeatState::update(elapsed);
    return;
  }
  rt::Ref<Controls> c = get_controls();
  if (c && c->get_BACK() && hoveringOnMods) {
    leave();
    return;
  }
  // Asks for more than 10 pixels of travel in one frame, so slight mouse jitter does not end
  // controller mode.
  if (PxG::mouse && (std::abs(PxG::mouse->get_deltaX()) > 10 || std::abs(PxG::mouse->get_deltaY()) > 10)) {
    if (c) c->controllerMode = false;
    if (!PxG::mouse->visible) PxG::mouse->set_visible(true);
  }
  if (controllerMode() != _lastControllerMode) {
    if (controllerMode() && PxG::mouse) PxG::mouse->set_visible(false);
    _lastControllerMode = controllerMode();
  }
  if (c && (c->get_UI_UP_R() || c->get_UI_DOWN_R())) holdTime = 0;

  rt::Array* all = listOf("all");
  if (!all || all->items.empty()) {
    // Counts in degrees at 180 per second, so the text's pulse repeats after 2 seconds.
    noModsSine += 180 * elapsed;
    if (noModsTxt) noModsTxt->set_alpha(1 - std::sin(M_PI * noModsSine / 180));
    // Looks for newly installed mods about once a second. The pointer all goes stale when modsList
    // is replaced, so the result is fetched into found.
    nextAttempt -= elapsed;
    if (nextAttempt < 0) {
      nextAttempt = 1;
      Mods::updateModList();
      modsList = Mods::parseList();
      rt::Array* found = listOf("all");
      if (found && !found->items.empty()) {
        RT_TRACE("mod(s) found! reloading");
        reload();
        return;
      }
    }
    MusicBeatState::update(elapsed);
    return;
  }

  // Switching to a controller in the middle of a drag drops the held row back into its slot.
  if (controllerMode() && holdingMod) {
    holdingMod = false;
    holdingElapsed = 0;
    updateItemPositions();
  }
  // Remembered so the button section below is skipped in a frame that moved between list and
  // buttons. Otherwise the DOWN press that leaves the last row for Reload would at once move on to
  // the toggle.
  const bool lastHovering = hoveringOnMods;
  auto* left = PxG::mouse ? PxG::mouse->_leftButton.get() : nullptr;
  if (all->items.size() > 1) {
    if (left && left->get_justPressed()) {
      for (int32_t i = centerMod - 2; i <= centerMod + 2; ++i) {
        ModItem* row = rowAt(i);
        if (row && row->visible && mouseOver(row)) {
          hoveringOnMods = true;
          loseFocus(getButton());
          // Keeps the distance from the row's corner to the cursor, so that dragging does not snap
          // the corner to it.
          mouseOffsets->set(PxG::mouse->x - row->x, PxG::mouse->y - row->y);
          curSelectedMod = i;
          changeSelectedMod();
          break;
        }
      }
      hoveringOnMods = true;
      loseFocus(getButton());
      // Has to follow changeSelectedMod(), which sets the flag; cleared here, the same press can
      // go on to become a drag.
      gottaClickAgain = false;
    }
    if (hoveringOnMods && c) {
      bool shoulder = false;
      if (PxG::gamepads)
        shoulder = PxG::gamepads->anyPressed(pixie::PxGamepadInputID::LEFT_SHOULDER) ||
                   PxG::gamepads->anyPressed(pixie::PxGamepadInputID::RIGHT_SHOULDER);
      const int32_t step = (PxG::keys->pressed->check(pixie::PxKey::SHIFT) || shoulder) ? 4 : 1;
      const bool home = PxG::keys->justPressed->check(pixie::PxKey::HOME);
      const bool end = PxG::keys->justPressed->check(pixie::PxKey::END);
      const bool leftTrigger = PxG::gamepads && PxG::gamepads->anyJustPressed(pixie::PxGamepadInputID::LEFT_TRIGGER);
      const bool rightTrigger = PxG::gamepads && PxG::gamepads->anyJustPressed(pixie::PxGamepadInputID::RIGHT_TRIGGER);
      if (c->get_UI_DOWN_P()) {
        changeSelectedMod(step);
      } else if (c->get_UI_UP_P()) {
        changeSelectedMod(-step);
      } else if (PxG::mouse && PxG::mouse->wheel != 0) {
        // Scrolling up gives a positive wheel value but must lower the index, hence the minus. The
        // second argument keeps the wheel inside the list at its ends.
        changeSelectedMod(-PxG::mouse->wheel * step, true);
      } else if (home || end || leftTrigger || rightTrigger) {
        // Sets the index directly and refreshes with 0, so HOME and END do not trigger the step
        // onto the buttons.
        curSelectedMod = (end || rightTrigger) ? int32_t(all->items.size()) - 1 : 0;
        changeSelectedMod();
      } else if (c->get_UI_UP() || c->get_UI_DOWN()) {
        const double previous = holdTime;
        holdTime += elapsed;
        // After half a second a held key repeats eight times a second, whenever holdTime * 8
        // passes a whole number: going from 0.61 to 0.63 takes it from 4.88 to 5.04 and steps
        // once.
        if (holdTime > 0.5 && std::floor(previous * 8) != std::floor(holdTime * 8))
          changeSelectedMod(c->get_UI_UP() ? -step : step);
      } else if (left && left->get_pressed() && !gottaClickAgain) {
        dragRow(elapsed);
      } else if (left && left->get_justReleased() && holdingMod) {
        holdingMod = false;
        holdingElapsed = 0;
        updateItemPositions();
      }
    }
  }

  if (c && hoveringOnMods == lastHovering) {
    if (hoveringOnMods) {
      if (c->get_UI_RIGHT_P()) {
        hoveringOnMods = false;
        loseFocus(getButton());
        curSelectedButton = 0;
        changeSelectedButton();
      }
    } else if (c->get_BACK()) {
      hoveringOnMods = true;
      loseFocus(getButton());
      changeSelectedMod();
    } else if (c->get_ACCEPT()) {
      // Enabled or not: a disabled button's own action finds nothing to do.
      if (MenuButton* b = getButton()) b->click();
    } else if (curSelectedButton < 0) {
      if (c->get_UI_UP_P()) {
        if (curSelectedButton == -2) {
          curSelectedMod = 0;
          hoveringOnMods = true;
          loseFocus(getButton());
          changeSelectedMod();
        } else {
          changeSelectedButton(-1);
        }
      } else if (c->get_UI_DOWN_P()) {
        if (curSelectedButton == -2) {
          changeSelectedButton(1);
        } else {
          curSelectedMod = 0;
          hoveringOnMods = true;
          loseFocus(getButton());
          changeSelectedMod();
        }
      } else if (c->get_UI_RIGHT_P()) {
        loseFocus(getButton());
        curSelectedButton = 0;
        changeSelectedButton();
      }
    } else if (c->get_UI_LEFT_P()) {
      changeSelectedButton(-1);
    } else if (c->get_UI_RIGHT_P()) {
      changeSelectedButton(1);
    }
  }
  MusicBeatState::update(elapsed);
}

// Registers the row for access by name at run time. The strings are the names looked up, so they
// should stay the same when a C++ member is renamed.
RT_REFLECT(ModItem, "states.ModItem") {
  c.field("selectBg", &ModItem::selectBg)
      .field("icon", &ModItem::icon)
      .field("text", &ModItem::text)
      .field("totalFrames", &ModItem::totalFrames)
      .field("name", &ModItem::name)
      .field("desc", &ModItem::desc)
      .field("iconFps", &ModItem::iconFps)
      .field("bgColor", &ModItem::bgColor)
      .field("pack", &ModItem::pack)
      .field("folder", &ModItem::folder)
      .field("mustRestart", &ModItem::mustRestart)
      .field("settings", &ModItem::settings)
      .constructor<std::string>({rt::Value("unknownMod")});
}

// enabled and onFocus are properties rather than fields, so writing them from outside goes through
// the setters and the button is repainted. The constructor's defaults describe a bare plate of
// size 0 with no action.
RT_REFLECT(MenuButton, "states.MenuButton") {
  c.field("bg", &MenuButton::bg)
      .field("textOn", &MenuButton::textOn)
      .field("textOff", &MenuButton::textOff)
      .field("icon", &MenuButton::icon)
      .field("onClick", &MenuButton::onClick)
      .property("enabled", &MenuButton::enabled, nullptr, &MenuButton::set_enabled)
      .field("focusChangeCallback", &MenuButton::focusChangeCallback)
      .property("onFocus", &MenuButton::onFocus, nullptr, &MenuButton::set_onFocus)
      .field("ignoreCheck", &MenuButton::ignoreCheck)
      .field("_needACheck", &MenuButton::_needACheck)
      .method("update", &MenuButton::update)
      .method("setButtonVisibility", &MenuButton::setButtonVisibility, {rt::Value(false)})
      .method("centerOnBg", &MenuButton::centerOnBg)
      .constructor<double, double, int32_t, int32_t, std::optional<std::string>, rt::Value, rt::Ref<rt::Function>,
                   int32_t, int32_t>({rt::Value(0.0), rt::Value(0.0), rt::Value(0), rt::Value(0), rt::Value(),
                                      rt::Value(), rt::Value(), rt::Value(0), rt::Value(0)});
}

// Exposes the menu's working state, selection and drag fields included, so these can be written
// from outside between frames. Writing curSelectedMod or curSelectedButton this way redraws
// nothing until changeSelectedMod() or changeSelectedButton() is called.
RT_REFLECT(ModsMenuState, "states.ModsMenuState") {
  c.field("bg", &ModsMenuState::bg)
      .field("icon", &ModsMenuState::icon)
      .field("modName", &ModsMenuState::modName)
      .field("modDesc", &ModsMenuState::modDesc)
      .field("modRestartText", &ModsMenuState::modRestartText)
      .field("modsList", &ModsMenuState::modsList)
      .field("bgList", &ModsMenuState::bgList)
      .field("buttonReload", &ModsMenuState::buttonReload)
      .field("buttonEnableAll", &ModsMenuState::buttonEnableAll)
      .field("buttonDisableAll", &ModsMenuState::buttonDisableAll)
      .field("buttons", &ModsMenuState::buttons)
      .field("settingsButton", &ModsMenuState::settingsButton)
      .field("bgTitle", &ModsMenuState::bgTitle)
      .field("bgDescription", &ModsMenuState::bgDescription)
      .field("bgButtons", &ModsMenuState::bgButtons)
      .field("modsGroup", &ModsMenuState::modsGroup)
      .field("curSelectedMod", &ModsMenuState::curSelectedMod)
      .field("hoveringOnMods", &ModsMenuState::hoveringOnMods)
      .field("curSelectedButton", &ModsMenuState::curSelectedButton)
      .field("modNameInitialY", &ModsMenuState::modNameInitialY)
      .field("noModsSine", &ModsMenuState::noModsSine)
      .field("noModsTxt", &ModsMenuState::noModsTxt)
      .field("_lastControllerMode", &ModsMenuState::_lastControllerMode)
      .field("startMod", &ModsMenuState::startMod)
      .field("nextAttempt", &ModsMenuState::nextAttempt)
      .field("holdingMod", &ModsMenuState::holdingMod)
      // The point itself; a value that is not a point leaves it in place.
      .property("mouseOffsets", [](ModsMenuState& s) { return s.mouseOffsets; },
                [](ModsMenuState& s, rt::Value v) {
                  if (auto* p = v.objectAs<pixie::PxBasePoint>()) s.mouseOffsets = pixie::PxPoint(p);
                })
      .field("holdingElapsed", &ModsMenuState::holdingElapsed)
      .field("gottaClickAgain", &ModsMenuState::gottaClickAgain)
      .field("holdTime", &ModsMenuState::holdTime)
      .field("colorTween", &ModsMenuState::colorTween)
      .field("centerMod", &ModsMenuState::centerMod)
      .field("waitingToRestart", &ModsMenuState::waitingToRestart)
      .method("create", &ModsMenuState::create)
      .method("update", &ModsMenuState::update)
      .method("updateModDisplayData", &ModsMenuState::updateModDisplayData)
      .method("updateItemPositions", &ModsMenuState::updateItemPositions)
      .method("checkToggleButtons", &ModsMenuState::checkToggleButtons)
      .method("changeSelectedMod", &ModsMenuState::changeSelectedMod, {rt::Value(0), rt::Value(false)})
      .method("changeSelectedButton", &ModsMenuState::changeSelectedButton, {rt::Value(0)})
      .method("getButton", &ModsMenuState::getButton)
      .method("moveModToPosition", &ModsMenuState::moveModToPosition, {rt::Value(), rt::Value(0)})
      .method("saveTxt", &ModsMenuState::saveTxt)
      .method("reload", &ModsMenuState::reload)
      .constructor<std::optional<std::string>>({rt::Value()});
}

}  // namespace game
