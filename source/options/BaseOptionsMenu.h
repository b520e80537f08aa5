// BaseOptionsMenu: the options list page: a vertical list of option rows over
// the tinted backdrop, the page title at the top left and the selected row's
// description at the bottom. Up and down move; accept toggles a check box or
// opens the key capture of a key row; left and right step a number (and,
// held for more than half a second, scroll it at the row's speed) or cycle a
// list; reset restores the row's default. Every change goes through the
// row's setter at once; saving is the opener's business.
//
// A page subclass fills `optionsArray` with `addOption` in its constructor
// and calls `buildPage` last, which makes the visible rows. Back closes the
// page and ends that frame's update, so a change can never come after the
// opener has saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/options/Option.h"

namespace game {

class PX_GAME_API BaseOptionsMenu : public MusicBeatSubstate {
  RT_CLASS(BaseOptionsMenu, MusicBeatSubstate)

 public:
  // A page of the rows added so far (none: an empty page).
  BaseOptionsMenu();

  rt::Ref<Option> curOption;
  int32_t curSelected = 0;
  rt::Ref<rt::Array> optionsArray;
  rt::Ref<pixie::PxTypedGroup> grpOptions;
  rt::Ref<pixie::PxTypedGroup> checkboxGroup;
  rt::Ref<pixie::PxTypedGroup> grpTexts;
  rt::Ref<pixie::PxSprite> descBox;
  rt::Ref<pixie::PxText> descText;
  std::optional<std::string> title;
  std::optional<std::string> rpcTitle;
  rt::Ref<pixie::PxSprite> bg;
  int32_t nextAccept = 5;
  double holdTime = 0;
  double holdValue = 0;
  bool bindingKey = false;
  double holdingEsc = 0;
  rt::Ref<pixie::PxSprite> bindingBlack;
  rt::Ref<Alphabet> bindingText;
  rt::Ref<Alphabet> bindingText2;
  int32_t MAX_KEYBIND_WIDTH = 320;

  rt::Ref<Option> addOption(rt::Ref<Option> option);
  void update(double elapsed) override;
  virtual void changeSelection(int32_t change = 0);
  void reloadCheckboxes();
  void updateTextFrom(rt::Ref<Option> option);
  void bindingKeyUpdate(double elapsed);
  void updateBind(std::optional<std::string> text = std::nullopt, rt::Ref<Option> option = nullptr);
  void playstationCheck(rt::Ref<Alphabet> alpha);
  void closeBinding();

  // The row at an index of `optionsArray`, or null.
  Option* row(int32_t index) const;
  int32_t rowCount() const;

 protected:
  struct Deferred {};
  // For page subclasses: the rows are added first, then `buildPage` runs.
  explicit BaseOptionsMenu(Deferred);
  void buildPage();
  // A row's change callback that runs the body while this page lives.
  rt::Ref<rt::Function> handler(std::function<void()> body, std::string name);

 private:
  void initFields();
  void openBinding();
  void changeNumber(Option& option, double elapsed, bool press, bool left);
  void clampHold(const Option& option);
  void storeHold(Option& option);
  void resetRow();
  std::shared_ptr<BaseOptionsMenu*> self_;
};

}  // namespace game
