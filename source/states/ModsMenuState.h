// ModsMenuState: the installed mod folders in priority order, with the
// selected mod's icon, name and description; mods are enabled, disabled and
// moved here, a mod's own settings page opens from here, and leaving writes
// the mod list file (restarting the game when a changed mod asks for it).
// Without mods it says so and looks for new mod folders every second.
//
// ModItem is one row of the list (a mod's pack name, description, colour,
// animated icon and its declared settings); MenuButton is the menu's
// clickable rounded button with a caption or an image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Array.h"
#include "runtime/LiveList.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxSprite;
class PxText;
class ColorTween;
}  // namespace pixie

namespace game {

class Alphabet;

class PX_GAME_API ModItem : public pixie::PxTypedSpriteGroup {
  RT_CLASS(ModItem, pixie::PxTypedSpriteGroup)

 public:
  explicit ModItem(const std::string& folder = "unknownMod");

  rt::Ref<pixie::PxSprite> selectBg;
  rt::Ref<pixie::PxSprite> icon;
  rt::Ref<pixie::PxText> text;
  int32_t totalFrames = 0;
  std::string name = "Unknown Mod";
  std::string desc = "No description provided.";
  int32_t iconFps = 10;
  int32_t bgColor = int32_t(0xFF665AFF);
  rt::Value pack;
  std::string folder = "unknownMod";
  bool mustRestart = false;
  rt::Ref<rt::Array> settings;

  // The pack colour [r, g, b] (missing channels 170, 0, 255; each clamped).
  static int32_t packColor(const rt::Value& color);

  // The most characters of a pack's name and description that are shown.
  static constexpr size_t kLongestName = 128;
  static constexpr size_t kLongestDescription = 2048;
};

class PX_GAME_API MenuButton : public pixie::PxTypedSpriteGroup {
  RT_CLASS(MenuButton, pixie::PxTypedSpriteGroup)

 public:
  MenuButton(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0,
             std::optional<std::string> text = std::nullopt, rt::Value image = rt::Value(),
             rt::Ref<rt::Function> onClick = nullptr, int32_t iconFrameWidth = 0, int32_t iconFrameHeight = 0);

  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<Alphabet> textOn;
  rt::Ref<Alphabet> textOff;
  rt::Ref<pixie::PxSprite> icon;
  rt::Ref<rt::Function> onClick;
  bool enabled = true;
  rt::Ref<rt::Function> focusChangeCallback;
  bool onFocus = false;
  bool ignoreCheck = false;
  bool _needACheck = false;

  void update(double elapsed) override;
  bool set_onFocus(bool value);
  bool set_enabled(bool value);
  void setButtonVisibility(bool focused = false);
  void centerOnBg(pixie::PxSprite* sprite);
  // Runs the click handler, enabled or not (the menu's accept; a mouse
  // click reaches an enabled button only).
  void click();
};

class PX_GAME_API ModsMenuState : public MusicBeatState {
  RT_CLASS(ModsMenuState, MusicBeatState)

 public:
  explicit ModsMenuState(std::optional<std::string> startMod = std::nullopt);

  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<pixie::PxSprite> icon;
  rt::Ref<Alphabet> modName;
  rt::Ref<pixie::PxText> modDesc;
  rt::Ref<pixie::PxText> modRestartText;
  rt::Ref<rt::Record> modsList;
  rt::Ref<pixie::PxSprite> bgList;
  rt::Ref<MenuButton> buttonReload;
  rt::Ref<MenuButton> buttonEnableAll;
  rt::Ref<MenuButton> buttonDisableAll;
  rt::LiveList<rt::Ref<MenuButton>> buttons;
  rt::Ref<MenuButton> settingsButton;
  rt::Ref<pixie::PxSprite> bgTitle;
  rt::Ref<pixie::PxSprite> bgDescription;
  rt::Ref<pixie::PxSprite> bgButtons;
  rt::Ref<pixie::PxTypedSpriteGroup> modsGroup;
  int32_t curSelectedMod = 0;
  bool hoveringOnMods = true;
  int32_t curSelectedButton = 0;
  double modNameInitialY = 0;
  double noModsSine = 0;
  rt::Ref<pixie::PxText> noModsTxt;
  bool _lastControllerMode = false;
  std::optional<std::string> startMod;
  double nextAttempt = 1;
  bool holdingMod = false;
  pixie::PxPoint mouseOffsets;
  double holdingElapsed = 0;
  bool gottaClickAgain = false;
  double holdTime = 0;
  rt::Ref<pixie::ColorTween> colorTween;
  int32_t centerMod = 2;
  bool waitingToRestart = false;

  void create() override;
  void update(double elapsed) override;
  void updateModDisplayData();
  void updateItemPositions();
  void checkToggleButtons();
  void changeSelectedMod(int32_t add = 0, bool fromWheel = false);
  void changeSelectedButton(int32_t add = 0);
  MenuButton* getButton();
  void moveModToPosition(std::optional<std::string> mod = std::nullopt, int32_t position = 0);
  // Writes the mod list file whole and atomically when its text changed;
  // false (with a trace line) when the file could not be written.
  bool saveTxt();
  void reload();
  void toggleSelected();
  void enableAll();
  void disableAll();

  // The mod list file's text for a list record: "folder|1" / "folder|0"
  // lines; blank names and names holding "|" or a line break are left out.
  static std::string listText(const rt::Ref<rt::Record>& list);
  // Before a restart: the asset caches, mod lists, week lists, preferences,
  // achievement list, script function registry and note colour shaders of
  // the old set of mods are dropped or read anew.
  static void forgetModSet();

 private:
  ModItem* rowAt(int32_t index) const;
  rt::Array* listOf(const char* which) const;
  bool isDisabled(const std::string& folder) const;
  void tintRow(ModItem& row);
  void leave();
  void buildNoMods();
  void dragRow(double elapsed);
  rt::Ref<rt::Function> handler(std::function<void()> body, const char* name);
  // A focus callback: `body` is told the focus look the button just took.
  rt::Ref<rt::Function> focusHandler(std::function<void(bool)> body);
  // Set once the menu is left: the list is saved then, and a change made
  // while the screen fades out before the restart would never reach the
  // file, nor a Reload the restart.
  bool left_ = false;
  // The click handlers reach the menu through this cell, which goes with it.
  std::shared_ptr<ModsMenuState*> self_ = std::make_shared<ModsMenuState*>(this);
};

}  // namespace game
