/*
 * Builds a page from the rows in `optionsArray` and then runs it from `update`, one frame at a
 * time. A row's index ties the parts together: labels hold it as their place in `grpOptions`,
 * boxes and value texts hold it in `ID`, and `curSelected` points at the current one.
 * `changeSelection` turns that index into `curOption`, on which the key handling works. A change
 * is stored first, then shown, and for toggles, steps and resets the row's callback runs after the
 * store. While `bindingKey` is set, the key prompt takes over the frame until `closeBinding` ends
 * it.
 */
#include "source/options/BaseOptionsMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/math/PxMath.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/objects/AttachedText.h"
#include "source/objects/CheckboxThingie.h"
#include "source/options/OptionsKit.h"

namespace game {

using pixie::PxG;

namespace {

// False as well while no `Controls` instance exists, so such a page reads and shows keyboard
// binds.
bool controllerMode() { return Controls::instance && Controls::instance->controllerMode; }

// The cast to unsigned char matters: `toupper` is undefined for a negative char, which a byte of a
// non-ASCII name can be.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The texts of a row that are cut to what a screen can show.
enum class RowText : uint8_t { Label = 1, Value = 2, Description = 4 };

// A row's text kept to its first `most` characters; the first cut of each
// text of a row is said.
std::string shown(Option& option, const std::string& text, RowText which, size_t most = OptionsKit::kLongestRowText,
                  bool cut = false) {
  // `cut` may come in already true, from a caller whose text was shortened while it was being
  // built.
  std::string kept = OptionsKit::cutText(text, most, cut);
  // `cutSaid` is a set of bits kept in the row: after a cut label (1) and a cut description (4) it
  // is 5, and only a cut value text would still be logged. Without it, scrolling a number with an
  // overlong text would write a line each frame.
  if (cut && !(option.cutSaid & uint8_t(which))) {
    option.cutSaid |= uint8_t(which);
    const char* what = which == RowText::Label ? "label" : which == RowText::Value ? "value text" : "description";
    bool longer = false;
    // The name quoted in the log may itself be overlong, so it is held to 40 characters of its
    // own.
    const std::string label = OptionsKit::cutText(option.name, 40, longer);
    RT_TRACE("The " + std::string(what) + " of the option \"" + label + (longer ? "..." : "") + "\" is cut to its first " +
             std::to_string(most) + " characters");
  }
  return kept;
}

}  // namespace

// Builds at once, so with no rows added yet the page has only its backdrop, title and empty
// description.
BaseOptionsMenu::BaseOptionsMenu() {
  initFields();
  buildPage();
}

// Makes the fields but shows nothing; the subclass must call `buildPage` itself after its last
// `addOption`.
BaseOptionsMenu::BaseOptionsMenu(Deferred) { initFields(); }

// `self_` only marks the page's lifetime: it is destroyed with the page, and the weak pointers
// that `handler` hands out expire with it.
void BaseOptionsMenu::initFields() {
  self_ = std::make_shared<BaseOptionsMenu*>(this);
  grpOptions = rt::make<pixie::PxTypedGroup>();
  checkboxGroup = rt::make<pixie::PxTypedGroup>();
  grpTexts = rt::make<pixie::PxTypedGroup>();
  descBox = rt::make<pixie::PxSprite>();
  descText = rt::make<pixie::PxText>(50, 600, 1180, "", 32);
  bg = rt::make<pixie::PxSprite>();
}

// The callback holds a weak pointer, so it neither keeps the page alive nor runs a body that
// captured the page after the page is gone. Such a late call just returns a null value.
rt::Ref<rt::Function> BaseOptionsMenu::handler(std::function<void()> body, std::string name) {
  std::weak_ptr<BaseOptionsMenu*> cell = self_;
  return rt::fn(
      [cell, body = std::move(body)](rt::Args) {
        if (cell.lock()) body();
        return rt::Value();
      },
      std::move(name));
}

// Callers rely on null for an index outside the list: on an empty page `changeSelection` asks for
// row 0, or for row -1 after a step up.
Option* BaseOptionsMenu::row(int32_t index) const {
  if (!optionsArray || index < 0 || size_t(index) >= optionsArray->items.size()) return nullptr;
  return optionsArray->items[size_t(index)].objectAs<Option>();
}

int32_t BaseOptionsMenu::rowCount() const { return optionsArray ? int32_t(optionsArray->items.size()) : 0; }

// A missing or empty list is replaced by a new array, so an empty array set beforehand is not the
// one that gets filled. Rows added after `buildPage` get no label, since the labels are made
// there.
rt::Ref<Option> BaseOptionsMenu::addOption(rt::Ref<Option> option) {
  if (!optionsArray || optionsArray->items.empty()) optionsArray = rt::make<rt::Array>();
  optionsArray->push(rt::Value(option));
  return option;
}

// `changeSelection` is virtual: called from here during the base constructor it is this class's
// version, while a subclass that calls `buildPage` in its own constructor gets its own override.
void BaseOptionsMenu::buildPage() {
  // Defaults apply only to titles still unset, so a subclass sets its own before this call.
  if (!title) title = "Options";
  if (!rpcTitle) rpcTitle = "Options Menu";
  DiscordClient::changePresence(*rpcTitle);

  // Replaces the sprite made in `initFields`; a reference to `bg` taken earlier does not lead to
  // the one on screen.
  bg = OptionsKit::backdrop(int32_t(0xFFEA71FD));
  add(bg);
  add(grpOptions);
  add(grpTexts);
  add(checkboxGroup);

  // One pixel is enough, because `changeSelection` stretches the box to the size of each
  // description.
  descBox->makeGraphic(1, 1, int32_t(0xFF000000));
  descBox->set_alpha(0.6);
  add(descBox);

  auto titleText = rt::make<Alphabet>(75, 45, *title, true);
  titleText->setScale(0.6);
  titleText->set_alpha(0.4);
  add(titleText);

  descText->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"),
                      pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  descText->scrollFactor->set(0, 0);
  descText->set_borderSize(2.4);
  add(descText);

  for (int32_t i = 0; i < rowCount(); ++i) {
    Option* option = row(i);
    if (!option) continue;
    auto label = rt::make<Alphabet>(290, 260, shown(*option, option->name, RowText::Label), false);
    label->isMenuItem = true;
    label->targetY = i;
    grpOptions->add(label);
    if (option->get_type() == "bool") {
      // The comparison is made on the value's text, so a null or otherwise odd value gives an
      // unchecked box.
      const bool checked = pixie::PxStringUtil::valueText(option->value()) == "true";
      auto box = rt::make<CheckboxThingie>(label->x - 105, label->y, checked);
      box->sprTracker = label;
      // `reloadCheckboxes` finds the row again through this index.
      box->ID = i;
      checkboxGroup->add(box);
    } else {
      // A row without a box starts 80 further left. The start position moves along with x so that
      // the two agree.
      label->set_x(label->x - 80);
      label->startPosition->x -= 80;
      auto valueText = rt::make<AttachedText>(pixie::PxStringUtil::valueText(option->value()), label->get_width() + 60);
      valueText->sprTracker = label;
      valueText->copyAlpha = true;
      valueText->ID = i;
      grpTexts->add(valueText);
      // Must be set before `updateTextFrom`: for a key row that call ends in `updateBind`, which
      // takes tracker, ID and position from the child it finds and puts a new text in its place.
      option->child = valueText;
    }
    updateTextFrom(option);
  }
  // A change of 0 keeps row 0 but fills in what depends on the selection: description, box,
  // brightness, `curOption` and `holdValue`. It also plays the scroll sound as the page opens.
  changeSelection();
  reloadCheckboxes();
}

// Stepping past an end lands on the opposite end, not on a remainder: with 5 rows, 0 - 1 gives 4
// and 4 + 1 gives 0, but 3 + 4 gives 0 too.
void BaseOptionsMenu::changeSelection(int32_t change) {
  const int32_t n = rowCount();
  curSelected += change;
  if (curSelected < 0) curSelected = n - 1;
  if (curSelected >= n) curSelected = 0;
  Option* selected = row(curSelected);

  descText->set_text(selected ? shown(*selected, selected->description, RowText::Description,
                                       OptionsKit::kLongestDescription)
                              : std::string());
  // Centring depends on the text's height, so it follows `set_text`; the shift of 270 then starts
  // from the middle of the screen.
  descText->screenCenter(pixie::PxAxes::Y);
  descText->set_y(descText->y + 270);

  // Targets are relative to the selection: with row 2 selected, rows 0 to 3 get -2, -1, 0 and 1.
  // `k` counts every member, so it stays the member's position.
  int32_t k = 0;
  for (const auto& member : grpOptions->members) {
    if (auto* label = dynamic_cast<Alphabet*>(member.get())) {
      label->targetY = k - curSelected;
      label->set_alpha(label->targetY == 0 ? 1 : 0.6);
    }
    ++k;
  }
  // Value texts are matched by `ID`, as rows with check boxes have none and positions here differ
  // from row indices.
  for (const auto& member : grpTexts->members)
    if (auto* text = dynamic_cast<Alphabet*>(member.get())) text->set_alpha(text->ID == curSelected ? 1 : 0.6);

  // Sized after the text has its final place: 10 of margin at the left and top, so a text 1180
  // wide gets a box 1200 wide. `updateHitbox` follows the resize to bring the hitbox to the new
  // size.
  descBox->setPosition(descText->x - 10, descText->y - 10);
  descBox->setGraphicSize(double(int32_t(descText->get_width()) + 20), double(int32_t(descText->get_height()) + 25));
  descBox->updateHitbox();

  curOption = selected;
  // A left or right still held goes on from the new row's own value, never
  // from the number of the row it was held on.
  if (selected)
    if (const rt::Value v = selected->value(); v.isNumber()) holdValue = v.toFloat();
  OptionsKit::sound("scrollMenu");
}

// Reads each box's row afresh, so it also shows what a change callback did to other rows.
void BaseOptionsMenu::reloadCheckboxes() {
  for (const auto& member : checkboxGroup->members) {
    auto* box = dynamic_cast<CheckboxThingie*>(member.get());
    if (!box) continue;
    Option* option = row(box->ID);
    box->set_daValue(option && pixie::PxStringUtil::valueText(option->value()) == "true");
  }
}

void BaseOptionsMenu::updateTextFrom(rt::Ref<Option> option) {
  if (!option) return;
  if (option->get_type() == "keybind") {
    updateBind(std::nullopt, option);
    return;
  }
  rt::Value v = option->value();
  // Only the shown number is scaled: a stored 0.75 reads as 75 and stays 0.75 in the row.
  if (option->get_type() == "percent" && v.isNumber()) v = rt::Value(v.toFloat() * 100);
  // Built no longer than a row can show: a short format of many "%v" over a
  // long value would make a text of gigabytes.
  bool cut = false;
  const std::string text = OptionsKit::formatRow(option->displayFormat, pixie::PxStringUtil::valueText(v),
                                                 pixie::PxStringUtil::valueText(option->defaultValue),
                                                 OptionsKit::kLongestRowText, cut);
  // `cut` is passed on because the text from `formatRow` already fits the limit, so its length
  // alone would not tell that something was dropped.
  option->set_text(shown(*option, text, RowText::Value, OptionsKit::kLongestRowText, cut));
}

void BaseOptionsMenu::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  // The prompt gets the whole frame; otherwise a key pressed to be bound would also move the
  // selection or close the page.
  if (bindingKey) {
    bindingKeyUpdate(elapsed);
    return;
  }
  Controls* controls = Controls::instance.get();
  if (!controls) return;
  if (controls->get_UI_UP_P()) changeSelection(-1);
  if (controls->get_UI_DOWN_P()) changeSelection(1);
  if (controls->get_BACK()) {
    close();
    OptionsKit::sound("cancelMenu");
    // The opener saved in close(): nothing may change after it.
    return;
  }

  // `nextAccept` starts at 5 and drops by one at the end of a frame, so rows take changes from the
  // sixth such frame on, while moving and going back work from the first. A key press that opened
  // the page thus has time to pass.
  if (nextAccept <= 0 && curOption) {
    Option& option = *curOption;
    const std::string type = option.get_type();
    if (type == "bool") {
      if (controls->get_ACCEPT()) {
        if (!option.isChangeable) return OptionsKit::sound("cancelMenu");
        OptionsKit::sound("scrollMenu");
        // Anything but true becomes true, so a null value turns on at the first press. The store
        // precedes `change` so the callback reads the new value, and the boxes are reloaded after
        // it.
        option.store(rt::Value(!(option.value() == rt::Value(true))));
        option.change();
        reloadCheckboxes();
      }
    } else if (type == "keybind") {
      if (controls->get_ACCEPT()) {
        if (!option.isChangeable) return OptionsKit::sound("cancelMenu");
        openBinding();
      }
    } else if (controls->get_UI_LEFT() || controls->get_UI_RIGHT()) {
      const bool press = controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P();
      // A press steps once in its first frame. After that nothing happens until `holdTime` passes
      // half a second, from when each frame scrolls.
      if (holdTime > 0.5 || press) {
        if (press) {
          if (!option.isChangeable) return OptionsKit::sound("cancelMenu");
          if (type == "string") {
            const int32_t n = option.options ? int32_t(option.options->items.size()) : 0;
            // With 3 entries, right from 2 gives 3 and wraps to 0, and left from 0 wraps to 2.
            // From -1, which `resetRow` leaves for a value not in the list, right gives 0 and left
            // the last entry. An empty list stores nothing.
            int32_t index = option.curOption + (controls->get_UI_LEFT_P() ? -1 : 1);
            if (index < 0) index = n - 1;
            if (index >= n) index = 0;
            option.curOption = index;
            if (n > 0) option.store(option.options->items[size_t(index)]);
          } else {
            changeNumber(option, 0, true, controls->get_UI_LEFT());
          }
          updateTextFrom(curOption);
          option.change();
          OptionsKit::sound("scrollMenu");
        } else if (type != "string") {
          if (!option.isChangeable) return OptionsKit::sound("cancelMenu");
          changeNumber(option, elapsed, false, controls->get_UI_LEFT());
          updateTextFrom(curOption);
          option.change();
        }
      }
      // A held key does not repeat on a list row, so its time is not counted.
      if (type != "string") holdTime += elapsed;
    } else if (controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R()) {
      if (holdTime > 0.5) OptionsKit::sound("scrollMenu");
      holdTime = 0;
    }

    if (controls->get_RESET()) {
      if (!curOption->isChangeable) return OptionsKit::sound("cancelMenu");
      resetRow();
    }
  }
  if (nextAccept > 0) nextAccept -= 1;
}

void BaseOptionsMenu::changeNumber(Option& option, double elapsed, bool press, bool left) {
  if (press) {
    const double step = option.changeValue.toFloat();
    holdValue = option.value().toFloat() + (left ? -step : step);
    clampHold(option);
    if (option.get_type() == "int") holdValue = std::floor(holdValue + 0.5);
    else holdValue = pixie::PxMath::roundDecimal(holdValue, option.decimals);
    storeHold(option);
    return;
  }
  holdValue += option.scrollSpeed * elapsed * (left ? -1 : 1);
  clampHold(option);
  storeHold(option);
}

// Limits the running number itself, so holding against a bound piles up no distance to undo when
// turning back. A bound that is not a number leaves its side open.
void BaseOptionsMenu::clampHold(const Option& option) {
  if (option.minValue.isNumber() && holdValue < option.minValue.toFloat()) holdValue = option.minValue.toFloat();
  else if (option.maxValue.isNumber() && holdValue > option.maxValue.toFloat()) holdValue = option.maxValue.toFloat();
}

// Halves round upwards: 2.5 is stored as 3 and -2.5 as -2. `holdValue` keeps its fraction for the
// next frame.
void BaseOptionsMenu::storeHold(Option& option) {
  // A mod's row may hold a text or a range past 32 bits: the runtime's own
  // conversion keeps NaN and overflow defined.
  if (option.get_type() == "int") option.store(rt::Value(rt::number::truncate(std::floor(holdValue + 0.5))));
  else option.store(rt::Value(pixie::PxMath::roundDecimal(holdValue, option.decimals)));
}

void BaseOptionsMenu::resetRow() {
  Option* option = row(curSelected);
  if (!option) return;
  const std::string type = option->get_type();
  // Only the bind of the input mode in use is restored. The store comes first because `updateBind`
  // without a text reads the row's value.
  if (type == "keybind") {
    const char* field = controllerMode() ? "gamepad" : "keyboard";
    option->store(option->defaultKeys ? option->defaultKeys->get(field) : rt::Value("NONE"));
    updateBind(std::nullopt, option);
  } else {
    option->store(option->defaultValue);
    if (type != "bool") {
      if (type == "string") {
        // The list position must follow the restored value, or the next step would start from the
        // old entry. With duplicates the first match counts; without a match -1 stays.
        option->curOption = -1;
        const rt::Value current = option->value();
        if (option->options)
          for (size_t i = 0; i < option->options->items.size(); ++i)
            if (option->options->items[i] == current) {
              option->curOption = int32_t(i);
              break;
            }
      }
      updateTextFrom(option);
    }
  }
  option->change();
  OptionsKit::sound("cancelMenu");
  reloadCheckboxes();
}

// Needs a selected row; `update` calls it only with `curOption` set.
void BaseOptionsMenu::openBinding() {
  OptionsKit::openPrompt(*this, shown(*curOption, curOption->name, RowText::Label), bindingBlack, bindingText,
                         bindingText2);
  bindingKey = true;
  // Escape time left from an earlier prompt must not count towards this one.
  holdingEsc = 0;
}

// Waiting leaves the prompt open and cancelling closes it with the bind untouched. The remaining
// results store a bind: the captured input's name, or "NONE" when the bind is deleted.
void BaseOptionsMenu::bindingKeyUpdate(double elapsed) {
  if (!curOption) return closeBinding();
  const bool gamepad = controllerMode();
  const OptionsKit::PromptInput input = OptionsKit::promptFrame(elapsed, holdingEsc, gamepad);
  if (input.what == OptionsKit::PromptInput::Wait) return;
  if (input.what == OptionsKit::PromptInput::Cancel) return closeBinding();
  // The bind of the current mode becomes the captured input's name, or none.
  std::optional<std::string> name;
  if (input.what == OptionsKit::PromptInput::Captured)
    name = gamepad ? pixie::PxGamepadInputID::toString(input.code) : pixie::PxKey::toString(input.code);
  const std::string bind = name.value_or("NONE");
  if (curOption->keys) curOption->keys->set(gamepad ? "gamepad" : "keyboard", rt::Value(bind));
  curOption->store(rt::Value(bind));
  // The name is turned into a code and back to get the wording meant for display.
  updateBind(OptionsKit::inputName(OptionsKit::inputCode(upper(bind), gamepad), gamepad));
  OptionsKit::sound(input.what == OptionsKit::PromptInput::Captured ? "confirmMenu" : "cancelMenu");
  closeBinding();
}

// Without a row it works on `curOption`, and without a text it derives one from the row's value,
// with null read as "NONE". The text object is replaced, not rewritten, so whatever the page needs
// from the old one is copied over.
void BaseOptionsMenu::updateBind(std::optional<std::string> text, rt::Ref<Option> option) {
  if (!option) option = curOption;
  if (!option) return;
  const bool gamepad = controllerMode();
  if (!text) {
    rt::Value v = option->value();
    const std::string name = v.isNull() ? std::string("NONE") : v.toString();
    text = OptionsKit::inputName(OptionsKit::inputCode(upper(name), gamepad), gamepad);
  }
  auto* old = dynamic_cast<AttachedText*>(option->child.get());
  auto fresh = rt::make<AttachedText>(*text, old ? old->offsetX : 0);
  fresh->copyAlpha = true;
  if (old) {
    fresh->sprTracker = old->sprTracker;
    fresh->ID = old->ID;
  }
  playstationCheck(fresh);
  // Follows `playstationCheck`, so the width limit applies to the text in its final form.
  OptionsKit::squeeze(*fresh, MAX_KEYBIND_WIDTH);
  if (old) {
    fresh->set_x(old->x);
    fresh->set_y(old->y);
  }
  option->child = fresh;
  if (!old) {
    grpTexts->add(fresh);
    return;
  }
  // Holds the old text through its removal from the group, so that `destroy` at the end still has
  // an object to work on.
  rt::Ref<pixie::PxBasic> oldRef(old);
  const auto at = std::find(grpTexts->members.begin(), grpTexts->members.end(), oldRef);
  if (at == grpTexts->members.end()) {
    grpTexts->add(fresh);
  } else {
    // Inserting at the old text's place before removing it keeps the order of the other texts.
    grpTexts->insert(int32_t(at - grpTexts->members.begin()), fresh);
    grpTexts->remove(oldRef, true);
  }
  old->destroy();
}

void BaseOptionsMenu::playstationCheck(rt::Ref<Alphabet> alpha) { OptionsKit::playstationCheck(alpha.get(), controllerMode()); }

// Every way out of `bindingKeyUpdate` except waiting comes through here, so the volume keys are
// switched on again whether the bind changed or not.
void BaseOptionsMenu::closeBinding() {
  bindingKey = false;
  OptionsKit::closePrompt(*this, bindingBlack, bindingText, bindingText2);
  ClientPrefs::toggleVolumeKeys(true);
}

}  // namespace game

using game::BaseOptionsMenu;

// Scripts reach the page by these strings, so they must stay stable when a C++ member is renamed.
// Default arguments are listed again because a member pointer does not carry them.
RT_REFLECT(BaseOptionsMenu, "options.BaseOptionsMenu") {
  c.field("curOption", &BaseOptionsMenu::curOption)
      .field("curSelected", &BaseOptionsMenu::curSelected)
      .field("optionsArray", &BaseOptionsMenu::optionsArray)
      .field("grpOptions", &BaseOptionsMenu::grpOptions)
      .field("checkboxGroup", &BaseOptionsMenu::checkboxGroup)
      .field("grpTexts", &BaseOptionsMenu::grpTexts)
      .field("descBox", &BaseOptionsMenu::descBox)
      .field("descText", &BaseOptionsMenu::descText)
      .field("title", &BaseOptionsMenu::title)
      .field("rpcTitle", &BaseOptionsMenu::rpcTitle)
      .field("bg", &BaseOptionsMenu::bg)
      .field("nextAccept", &BaseOptionsMenu::nextAccept)
      .field("holdTime", &BaseOptionsMenu::holdTime)
      .field("holdValue", &BaseOptionsMenu::holdValue)
      .field("bindingKey", &BaseOptionsMenu::bindingKey)
      .field("holdingEsc", &BaseOptionsMenu::holdingEsc)
      .field("bindingBlack", &BaseOptionsMenu::bindingBlack)
      .field("bindingText", &BaseOptionsMenu::bindingText)
      .field("bindingText2", &BaseOptionsMenu::bindingText2)
      .field("MAX_KEYBIND_WIDTH", &BaseOptionsMenu::MAX_KEYBIND_WIDTH)
      .method("addOption", &BaseOptionsMenu::addOption)
      .method("update", &BaseOptionsMenu::update)
      .method("changeSelection", &BaseOptionsMenu::changeSelection, {rt::Value(0)})
      .method("reloadCheckboxes", &BaseOptionsMenu::reloadCheckboxes)
      .method("updateTextFrom", &BaseOptionsMenu::updateTextFrom)
      .method("bindingKeyUpdate", &BaseOptionsMenu::bindingKeyUpdate)
      .method("updateBind", &BaseOptionsMenu::updateBind, {rt::Value(), rt::Value()})
      .method("playstationCheck", &BaseOptionsMenu::playstationCheck)
      .method("closeBinding", &BaseOptionsMenu::closeBinding)
      .constructor<>();
}
