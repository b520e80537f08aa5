/*
 * Shows the binds of one input mode at a time and edits them in place in the lists of
 * `ClientPrefs`. The constructor fills `options` with a table of rows, and `createTexts` turns
 * those that apply to the current mode into texts. `updateText` and `updateAlt` then place
 * everything around `curSelected` and `curAlt`. Each key row owns two neighbouring members of
 * `grpBinds` and `grpBlacks`, at `curSelected * 2` and the one after, and drawing, highlighting
 * and editing all count on this. `update` either reads the navigation keys or, while `binding` is
 * set, passes the frame to the prompt, whose result ends in `deleteBind` or `storeCapture`.
 */
#include "source/options/ControlsSubState.h"

#include <algorithm>
#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "pixie/addons/display/PxBackdrop.h"
#include "pixie/addons/display/PxGridOverlay.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/Record.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/options/OptionsKit.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;
using Pad = pixie::PxGamepadInputID;

// Both the label of the last row and the mark by which `createTexts` and `update` recognise it. A
// row made earlier keeps the string it was made with, so a later change would no longer match it.
std::string ControlsSubState::defaultKey = "Reset to Default Keys";

namespace {

rt::Value row(std::initializer_list<rt::Value> items) {
  auto a = rt::make<rt::Array>();
  for (const rt::Value& v : items) a->push(v);
  return rt::Value(a);
}

// The order is a contract for the readers below: 0 tells whether the row also appears in gamepad
// mode, 1 is the label, 2 the action and 3 the prompt's title. The length sets the kind: 1 element
// is a gap, 2 a centred line, and 3 or more a row with binds.
rt::Value keyRow(bool gamepad, const char* label, const char* action, const char* prompt) {
  return row({rt::Value(gamepad), rt::Value(label), rt::Value(action), rt::Value(prompt)});
}

rt::Ref<rt::Record> easeOptions(pixie::EaseFunction ease) {
  auto options = rt::make<rt::Record>();
  options->set("ease", rt::Value(pixie::PxEase::func(ease)));
  return options;
}

// An entry of a list by index; null outside it (or without a list).
rt::Value listEntry(const rt::Ref<rt::Array>& list, int32_t index) {
  return list && index >= 0 ? list->get(size_t(index)) : rt::Value();
}

// Empty for a null row or a missing element, so callers can pass the result of `selectedRow`
// without a check.
std::string elementText(const rt::Ref<rt::Array>& r, size_t i) {
  return r && i < r->items.size() ? r->items[i].toString() : std::string();
}

bool keyJustPressed(int32_t code) { return PxG::keys && PxG::keys->checkStatus(code, pixie::PxInputState::JUST_PRESSED); }
bool padJustPressed(int32_t id) { return PxG::gamepads && PxG::gamepads->anyJustPressed(id); }

}  // namespace

ControlsSubState::ControlsSubState() {
  options = rt::make<rt::Array>();
  // The gaps before VOLUME and DEBUG carry false like their sections, so gamepad mode leaves no
  // empty space where those are hidden.
  const rt::Value items[] = {
      row({rt::Value(true), rt::Value("NOTES")}),
      keyRow(true, "Left", "note_left", "Note Left"),
      keyRow(true, "Down", "note_down", "Note Down"),
      keyRow(true, "Up", "note_up", "Note Up"),
      keyRow(true, "Right", "note_right", "Note Right"),
      row({rt::Value(true)}),
      row({rt::Value(true), rt::Value("UI")}),
      keyRow(true, "Left", "ui_left", "UI Left"),
      keyRow(true, "Down", "ui_down", "UI Down"),
      keyRow(true, "Up", "ui_up", "UI Up"),
      keyRow(true, "Right", "ui_right", "UI Right"),
      row({rt::Value(true)}),
      keyRow(true, "Reset", "reset", "Reset"),
      keyRow(true, "Accept", "accept", "Accept"),
      keyRow(true, "Back", "back", "Back"),
      keyRow(true, "Pause", "pause", "Pause"),
      keyRow(true, "FullScreen", "fullscreen", "FullScreen"),
      row({rt::Value(false)}),
      row({rt::Value(false), rt::Value("VOLUME")}),
      keyRow(false, "Mute", "volume_mute", "Volume Mute"),
      keyRow(false, "Up", "volume_up", "Volume Up"),
      keyRow(false, "Down", "volume_down", "Volume Down"),
      row({rt::Value(false)}),
      row({rt::Value(false), rt::Value("DEBUG")}),
      keyRow(false, "Key 1", "debug_1", "Debug Key #1"),
      keyRow(false, "Key 2", "debug_2", "Debug Key #2"),
  };
  for (const rt::Value& r : items) options->push(r);

  DiscordClient::changePresence(std::string("Controls Menu"));
  // These rows show in both modes. The reset row has to stay last: it has no binds, so a key row
  // after it would no longer find its own at twice its position.
  options->push(row({rt::Value(true)}));
  options->push(row({rt::Value(true)}));
  options->push(row({rt::Value(true), rt::Value(defaultKey)}));

  bg = OptionsKit::backdrop(keyboardColor);
  add(bg);

  add(OptionsKit::scrollingGrid());

  grpDisplay = rt::make<pixie::PxTypedGroup>();
  add(grpDisplay);
  grpOptions = rt::make<pixie::PxTypedGroup>();
  add(grpOptions);
  grpBlacks = rt::make<pixie::PxTypedGroup>();
  add(grpBlacks);

  // Added after the dark boxes and before the bind texts, so the highlight comes between them.
  // With `copyAlpha` off it keeps its own 0.75 when it follows a box.
  selectSpr = rt::make<AttachedSprite>();
  selectSpr->makeGraphic(250, 78, int32_t(0xFFFFFFFF));
  selectSpr->copyAlpha = false;
  selectSpr->set_alpha(0.75);
  add(selectSpr);

  grpBinds = rt::make<pixie::PxTypedGroup>();
  add(grpBinds);

  controllerSpr = rt::make<pixie::PxSprite>(50, 40);
  controllerSpr->loadGraphic(rt::Value(Paths::image("controllertype")), true, 82, 60);
  controllerSpr->set_antialiasing(ClientPrefs::data->antialiasing);
  auto frame = [](int32_t i) {
    auto a = rt::make<rt::Array>();
    a->push(rt::Value(i));
    return a;
  };
  controllerSpr->animation->add("keyboard", frame(0), 1, false);
  controllerSpr->animation->add("gamepad", frame(1), 1, false);
  add(controllerSpr);

  auto ctrl = rt::make<Alphabet>(60, 90, "CTRL", false);
  ctrl->set_alignment(Alignment::CENTERED);
  ctrl->setScale(0.4);
  add(ctrl);

  noGamepadText = rt::make<pixie::PxText>(0, 24, PxG::width - 40, NO_GAMEPAD, 32);
  noGamepadText->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("right"),
                           pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  noGamepadText->set_borderSize(2);
  // Both notes start hidden; `update` shows the first while no gamepad is active, and `deleteBind`
  // shows the second for a short time.
  noGamepadText->visible = false;
  add(noGamepadText);
  lastBindText = rt::make<pixie::PxText>(0, PxG::height - 60, PxG::width, LAST_BIND, 28);
  lastBindText->setFormat(Paths::font("arcade.ttf"), 28, int32_t(0xFFFFE060), std::string("center"),
                          pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  lastBindText->set_borderSize(2);
  lastBindText->visible = false;
  add(lastBindText);

  // Comes last, as it fills the groups and, through `updateText` and `updateAlt`, also uses
  // `selectSpr`.
  createTexts();
}

// The four actions that must keep at least one bind, so that a menu can still be moved through,
// confirmed and left. `deleteBind` asks this before emptying a slot.
bool ControlsSubState::mayBeEmpty(const std::string& action) {
  return action != "accept" && action != "back" && action != "ui_up" && action != "ui_down";
}

// Two steps lead from selection to row: `curSelected` picks an entry of `curOptions`, which holds
// the index into `options`. Selection 4 gives index 7, "ui_left", since two headings and a gap
// come before it. Null when either step fails.
rt::Ref<rt::Array> ControlsSubState::selectedRow() const {
  const rt::Value index = listEntry(curOptions, curSelected);
  if (!index.isNumber()) return nullptr;
  const rt::Value r = listEntry(options, index.toInt());
  return r.isArray() ? rt::Ref<rt::Array>(r.asArray()) : nullptr;
}

// Callers write straight into the list they get. An action without one gets an empty list that is
// stored at once, so a first bind has a place to go.
rt::Ref<rt::Array> ControlsSubState::bindList(const std::string& action) const {
  rt::Record* binds = onKeyboardMode ? ClientPrefs::keyBinds.get() : ClientPrefs::gamepadBinds.get();
  if (!binds) return nullptr;
  rt::Value list = binds->get(action);
  if (list.isArray()) return rt::Ref<rt::Array>(list.asArray());
  auto fresh = rt::make<rt::Array>();
  binds->set(action, rt::Value(fresh));
  return fresh;
}

void ControlsSubState::createTexts() {
  // A script may have set the lists anew (or to null) by name.
  curOptions = rt::make<rt::Array>();
  curOptionsValid = rt::make<rt::Array>();
  // Members are destroyed before the groups are cleared, because after `clear` the groups no
  // longer lead to them.
  for (pixie::PxTypedGroup* g : {grpDisplay.get(), grpBlacks.get(), grpOptions.get(), grpBinds.get()})
    g->forEachAlive([](pixie::PxBasic* m) { m->destroy(); });
  for (pixie::PxTypedGroup* g : {grpDisplay.get(), grpBlacks.get(), grpOptions.get(), grpBinds.get()}) g->clear();

  // `myID` counts the lines shown in this mode, gaps included but hidden rows not, so a gap takes
  // up one line of height.
  int32_t myID = 0;
  for (size_t i = 0; i < options->items.size(); ++i) {
    const rt::Value& entry = options->items[i];
    rt::Ref<rt::Array> option = entry.isArray() ? rt::Ref<rt::Array>(entry.asArray()) : nullptr;
    if (!option || option->items.empty()) continue;
    // In gamepad mode only rows whose first element is true remain.
    if (!(option->items[0].toBool() || onKeyboardMode)) continue;
    if (option->items.size() > 1) {
      // Headings and the reset row are both centred, but only headings go to `grpDisplay`, where
      // they cannot be selected.
      const bool isCentered = option->items.size() < 3;
      const bool isDefaultKey = elementText(option, 1) == defaultKey;
      const bool isDisplayKey = isCentered && !isDefaultKey;
      auto text = rt::make<Alphabet>(200, 300, elementText(option, 1), !isDisplayKey);
      text->isMenuItem = true;
      text->changeX = false;
      text->distancePerItem->y = 60;
      text->targetY = myID;
      if (isDisplayKey) {
        grpDisplay->add(text);
      } else {
        grpOptions->add(text);
        curOptions->push(rt::Value(int32_t(i)));
        curOptionsValid->push(rt::Value(myID));
      }
      text->ID = myID;
      lastID = myID;
      if (isCentered) addCenteredText(text, option, myID);
      else addKeyText(text, option, myID);
      // Set to its resting place first and then put two screen heights below it; `addKeyText` does
      // the same with the binds, so a row's parts start out together.
      text->snapToPosition();
      text->set_y(text->y + PxG::height * 2);
    }
    ++myID;
  }
  // Turns the plain line numbers into targets relative to the selection, and plays the scroll
  // sound along the way.
  updateText();
}

void ControlsSubState::addCenteredText(rt::Ref<Alphabet> text, rt::Ref<rt::Array>, int32_t) {
  if (!text) return;  // by name, a script may give none
  text->screenCenter(pixie::PxAxes::X);
  text->set_y(text->y - 55);
  // The start position takes the same shift as y, or the two would disagree by 55.
  text->startPosition->y -= 55;
}

// Makes exactly two texts and two boxes, even for an action with no list or a short one; a missing
// bind has the code -1. The pairing by `curSelected * 2` rests on this.
void ControlsSubState::addKeyText(rt::Ref<Alphabet> text, rt::Ref<rt::Array> option, int32_t) {
  if (!text) return;
  const std::string action = elementText(option, 2);
  rt::Record* binds = onKeyboardMode ? ClientPrefs::keyBinds.get() : ClientPrefs::gamepadBinds.get();
  const rt::Value list = binds ? binds->get(action) : rt::Value();
  for (int32_t n = 0; n < 2; ++n) {
    const double textX = 350 + n * 300;
    int32_t code = -1;
    if (list.isArray() && size_t(n) < list.length()) code = list.at(size_t(n)).toInt();
    // The slots lie 300 apart: the texts start at 560 and 860, while the boxes are placed relative
    // to the label by `xAdd`, 350 and 650.
    auto attach = rt::make<Alphabet>(textX + 210, 248, OptionsKit::inputName(code, !onKeyboardMode), false);
    attach->isMenuItem = true;
    attach->changeX = false;
    attach->distancePerItem->y = 60;
    attach->targetY = text->targetY;
    // Integer division gives both slots the position of their label in `grpOptions`: with 8 and
    // then 9 texts present, both get 4. It must be read before the text is added.
    attach->ID = grpBinds->length / 2;
    attach->snapToPosition();
    attach->set_y(attach->y + PxG::height * 2);
    grpBinds->add(attach);
    playstationCheck(attach);
    // The limit of 230 leaves room inside the box, which is 250 wide.
    OptionsKit::squeeze(*attach, 230);

    auto black = rt::make<AttachedSprite>();
    black->makeGraphic(250, 78, int32_t(0xFF000000));
    black->alphaMult = 0.4;
    black->sprTracker = text;
    black->xAdd = textX;
    black->yAdd = -6;
    grpBlacks->add(black);
  }
}

void ControlsSubState::playstationCheck(rt::Ref<Alphabet> alpha) { OptionsKit::playstationCheck(alpha.get(), !onKeyboardMode); }

// A move of 0 keeps the selection and only lays the page out again. Stepping off one end continues
// at the other.
void ControlsSubState::updateText(int32_t move) {
  const int32_t n = curOptions ? int32_t(curOptions->size()) : 0;
  if (move != 0) {
    curSelected += move;
    if (curSelected < 0) curSelected = n - 1;
    else if (curSelected >= n) curSelected = 0;
  }
  const int32_t num = listEntry(curOptionsValid, curSelected).toInt();
  int32_t addNum = 0;
  if (num < 3) addNum = 3 - num;
  else if (num > lastID - 4) addNum = lastID - num - 4;

  grpDisplay->forEachAlive([&](pixie::PxBasic* m) {
    if (auto* item = dynamic_cast<Alphabet*>(m)) item->targetY = item->ID - num - addNum;
  });
  grpOptions->forEachAlive([&](pixie::PxBasic* m) {
    if (auto* item = dynamic_cast<Alphabet*>(m)) {
      item->targetY = item->ID - num - addNum;
      item->set_alpha(item->ID == num ? 1 : 0.6);
    }
  });
  // Runs after `grpOptions`, because each bind copies the target and brightness its label has just
  // received. An `ID` without a label leaves the bind as it is.
  grpBinds->forEachAlive([&](pixie::PxBasic* m) {
    auto* item = dynamic_cast<Alphabet*>(m);
    if (!item || item->ID < 0 || size_t(item->ID) >= grpOptions->members.size()) return;
    if (auto* parent = dynamic_cast<Alphabet*>(grpOptions->members[size_t(item->ID)].get())) {
      item->targetY = parent->targetY;
      item->set_alpha(parent->alpha);
    }
  });
  updateAlt();
  OptionsKit::sound("scrollMenu");
}

void ControlsSubState::updateAlt(bool doSwap) {
  if (doSwap) {
    curAlt = !curAlt;
    OptionsKit::sound("scrollMenu");
  }
  // Row 4 with the second slot gives box 9. The reset row's index lies past the last box, so the
  // highlight loses its tracker and is hidden there.
  const size_t index = size_t(std::max(0, curSelected * 2)) + (curAlt ? 1 : 0);
  auto* box = index < grpBlacks->members.size() ? dynamic_cast<pixie::PxSprite*>(grpBlacks->members[index].get()) : nullptr;
  selectSpr->sprTracker = box;
  selectSpr->visible = box != nullptr;
}

void ControlsSubState::update(double elapsed) {
  // While this time runs, texts go on moving but no key is read.
  if (timeForMoving > 0) {
    timeForMoving = std::max(0.0, timeForMoving - elapsed);
    MusicBeatSubstate::update(elapsed);
    return;
  }
  // Navigation uses fixed keys and buttons, not the binds edited here, so the page can be worked
  // whatever they are set to.
  if (!binding) {
    if (keyJustPressed(PxKey::ESCAPE) || padJustPressed(Pad::B)) {
      close();
      return;
    }
    if (keyJustPressed(PxKey::CONTROL) || padJustPressed(Pad::LEFT_SHOULDER) || padJustPressed(Pad::RIGHT_SHOULDER))
      swapMode();
    if (keyJustPressed(PxKey::LEFT) || keyJustPressed(PxKey::RIGHT) || padJustPressed(Pad::DPAD_LEFT) ||
        padJustPressed(Pad::DPAD_RIGHT) || padJustPressed(Pad::LEFT_STICK_DIGITAL_LEFT) ||
        padJustPressed(Pad::LEFT_STICK_DIGITAL_RIGHT))
      updateAlt(true);
    if (keyJustPressed(PxKey::UP) || padJustPressed(Pad::DPAD_UP) || padJustPressed(Pad::LEFT_STICK_DIGITAL_UP))
      updateText(-1);
    else if (keyJustPressed(PxKey::DOWN) || padJustPressed(Pad::DPAD_DOWN) || padJustPressed(Pad::LEFT_STICK_DIGITAL_DOWN))
      updateText(1);
    if (keyJustPressed(PxKey::ENTER) || padJustPressed(Pad::START) || padJustPressed(Pad::A)) {
      // The prompt opened here is first read in the next frame, so the press that opened it is not
      // the one it captures.
      if (elementText(selectedRow(), 1) != defaultKey) openBinding();
      else resetToDefaults();
    }
  } else {
    bindingUpdate(elapsed);
  }
  // Checked each frame, so the note follows a gamepad being connected or removed while the page is
  // open.
  noGamepadText->visible = !onKeyboardMode && (!PxG::gamepads || PxG::gamepads->get_numActiveGamepads() == 0);
  if (lastBindTime > 0) {
    // Held at zero, which hides the note in the very frame its time runs out.
    lastBindTime = std::max(0.0, lastBindTime - elapsed);
    lastBindText->visible = lastBindTime > 0;
  }
  // Comes after the keys, so members are updated with the targets and selection of this same
  // frame.
  MusicBeatSubstate::update(elapsed);
}

// The title comes from element 3 of the row, the action's full name, since labels such as "Left"
// occur in more than one section.
void ControlsSubState::openBinding() {
  OptionsKit::openPrompt(*this, elementText(selectedRow(), 3), bindingBlack, bindingText, bindingText2);
  binding = true;
  holdingEsc = 0;
}

// When nothing has been decided yet no branch applies and the prompt stays open. The other results
// all end in `closeBinding`.
void ControlsSubState::bindingUpdate(double elapsed) {
  const OptionsKit::PromptInput input = OptionsKit::promptFrame(elapsed, holdingEsc, !onKeyboardMode);
  if (input.what == OptionsKit::PromptInput::Cancel) closeBinding();
  else if (input.what == OptionsKit::PromptInput::Delete) deleteBind();
  else if (input.what == OptionsKit::PromptInput::Captured) storeCapture(input.code);
}

void ControlsSubState::deleteBind() {
  const std::string action = elementText(selectedRow(), 2);
  rt::Ref<rt::Array> list = bindList(action);
  const size_t slot = curAlt ? 1 : 0;
  // Only the other slots count: with binds 13 and -1 on "accept", deleting the first is refused,
  // while deleting the empty second goes through. A refusal shows the note for 2.5 seconds and
  // closes the prompt with the list unchanged.
  if (list && !mayBeEmpty(action)) {
    // The slot is the action's only bind when no other entry is a real one.
    bool another = false;
    for (size_t i = 0; i < list->items.size(); ++i)
      another |= i != slot && list->items[i].toInt() != -1;
    if (!another) {
      lastBindTime = 2.5;
      lastBindText->visible = true;
      OptionsKit::sound("cancelMenu");
      return closeBinding();
    }
  }
  // A short list is padded with -1 up to the slot, so writing to the second slot of an empty list
  // gives two entries.
  if (list) {
    while (list->items.size() < slot + 1) list->push(rt::Value(-1));
    list->items[slot] = rt::Value(-1);
  }
  ClientPrefs::clearInvalidKeys(action);
  updateBind(curSelected * 2 + int32_t(slot), OptionsKit::inputName(-1, !onKeyboardMode));
  OptionsKit::sound("cancelMenu");
  closeBinding();
}

// Writes the captured code to the chosen slot. Without a bind table there is nowhere to write, and
// the prompt just closes.
void ControlsSubState::storeCapture(int32_t code) {
  const std::string action = elementText(selectedRow(), 2);
  rt::Ref<rt::Array> list = bindList(action);
  if (!list) return closeBinding();
  const size_t slot = curAlt ? 1 : 0, other = 1 - slot;
  while (list->items.size() < slot + 1) list->push(rt::Value(-1));
  list->items[slot] = rt::Value(code);
  // One code never fills both slots of an action: with 65 and 66, capturing 65 for the second slot
  // gives -1 and 65. This line compares within the action only, so a code used by another action
  // is left alone.
  if (other < list->items.size() && list->items[other].toInt() == code) list->items[other] = rt::Value(-1);
  ClientPrefs::clearInvalidKeys(action);
  // Both slots are redrawn, as the other may just have been emptied. The length is tested again
  // after `clearInvalidKeys`, with -1 standing for an entry that is not there.
  for (size_t n = 0; n < 2; ++n) {
    const int32_t bound = n < list->items.size() ? list->items[n].toInt() : -1;
    updateBind(curSelected * 2 + int32_t(n), OptionsKit::inputName(bound, !onKeyboardMode));
  }
  OptionsKit::sound("confirmMenu");
  closeBinding();
}

// Replaces the text object of one slot, where `num` is the position in `grpBinds`. A position
// outside the group changes nothing, which covers rows without binds.
void ControlsSubState::updateBind(int32_t num, const std::string& text) {
  if (num < 0 || size_t(num) >= grpBinds->members.size()) return;
  rt::Ref<pixie::PxBasic> old = grpBinds->members[size_t(num)];
  auto* oldText = dynamic_cast<Alphabet*>(old.get());
  if (!oldText) return;
  auto attach = rt::make<Alphabet>(350 + (num % 2) * 300, 248, text, false);
  attach->isMenuItem = true;
  attach->changeX = false;
  attach->distancePerItem->y = 60;
  attach->targetY = oldText->targetY;
  attach->ID = oldText->ID;
  // The current position is taken over so the new text does not jump, even if the old one was
  // still moving.
  attach->set_x(oldText->x);
  attach->set_y(oldText->y);
  playstationCheck(attach);
  OptionsKit::squeeze(*attach, 230);
  old->kill();
  // The new text must go in at exactly `num`: any other place would shift the pairs and make later
  // edits hit the wrong row. `old` is a counted reference, so the object outlasts its removal
  // until `destroy`.
  grpBinds->remove(old, true);
  grpBinds->insert(num, attach);
  old->destroy();
}

void ControlsSubState::closeBinding() {
  binding = false;
  OptionsKit::closePrompt(*this, bindingBlack, bindingText, bindingText2);
  // The volume actions are among the binds edited here, so the keys are loaded anew and not just
  // switched back on.
  ClientPrefs::reloadVolumeKeys();
}

void ControlsSubState::swapMode() {
  // A swap during a running fade would otherwise leave two tweens setting the same colour. The new
  // one starts from whatever colour the backdrop has at that moment.
  if (colorTween) {
    colorTween->cancel();
    colorTween->destroy();
  }
  colorTween = pixie::PxTween::color(bg, 0.5, pixie::PxColor(bg->color),
                                     pixie::PxColor(onKeyboardMode ? gamepadColor : keyboardColor),
                                     rt::Value(easeOptions(&pixie::PxEase::linear)));
  // Flipped after the tween has picked its target, which is the colour of the mode being entered,
  // and before `createTexts`, which reads the new mode.
  onKeyboardMode = !onKeyboardMode;
  // The modes differ in length, 19 selectable rows against 14 with the built-in table, so a kept
  // position could lie outside the new list.
  curSelected = 0;
  curAlt = false;
  controllerSpr->animation->play(std::string(onKeyboardMode ? "keyboard" : "gamepad"));
  createTexts();
}

// Restores the binds first, then the volume keys that depend on them, and only then rebuilds the
// texts, which read the lists as they are made. The selection stays on the reset row.
void ControlsSubState::resetToDefaults() {
  ClientPrefs::resetKeys(!onKeyboardMode);
  ClientPrefs::reloadVolumeKeys();
  const int32_t lastSel = curSelected;
  createTexts();
  curSelected = lastSel;
  updateText();
  OptionsKit::sound("cancelMenu");
}

}  // namespace game

using game::ControlsSubState;

// Scripts use these names, and several methods take null arguments or rebuild lists because of
// calls made this way. The defaults let `updateText` and `updateAlt` be called with no argument,
// as in C++.
RT_REFLECT(ControlsSubState, "options.ControlsSubState") {
  c.staticField("defaultKey", &ControlsSubState::defaultKey)
      .field("curSelected", &ControlsSubState::curSelected)
      .field("curAlt", &ControlsSubState::curAlt)
      .field("options", &ControlsSubState::options)
      .field("curOptions", &ControlsSubState::curOptions)
      .field("curOptionsValid", &ControlsSubState::curOptionsValid)
      .field("bg", &ControlsSubState::bg)
      .field("grpDisplay", &ControlsSubState::grpDisplay)
      .field("grpBlacks", &ControlsSubState::grpBlacks)
      .field("grpOptions", &ControlsSubState::grpOptions)
      .field("grpBinds", &ControlsSubState::grpBinds)
      .field("selectSpr", &ControlsSubState::selectSpr)
      .field("gamepadColor", &ControlsSubState::gamepadColor)
      .field("keyboardColor", &ControlsSubState::keyboardColor)
      .field("onKeyboardMode", &ControlsSubState::onKeyboardMode)
      .field("controllerSpr", &ControlsSubState::controllerSpr)
      .field("lastID", &ControlsSubState::lastID)
      .field("binding", &ControlsSubState::binding)
      .field("holdingEsc", &ControlsSubState::holdingEsc)
      .field("bindingBlack", &ControlsSubState::bindingBlack)
      .field("bindingText", &ControlsSubState::bindingText)
      .field("bindingText2", &ControlsSubState::bindingText2)
      .field("timeForMoving", &ControlsSubState::timeForMoving)
      .field("colorTween", &ControlsSubState::colorTween)
      .field("noGamepadText", &ControlsSubState::noGamepadText)
      .field("lastBindText", &ControlsSubState::lastBindText)
      .field("lastBindTime", &ControlsSubState::lastBindTime)
      .method("update", &ControlsSubState::update)
      .method("createTexts", &ControlsSubState::createTexts)
      .method("addCenteredText", &ControlsSubState::addCenteredText)
      .method("addKeyText", &ControlsSubState::addKeyText)
      .method("playstationCheck", &ControlsSubState::playstationCheck)
      .method("updateText", &ControlsSubState::updateText, {rt::Value(0)})
      .method("updateAlt", &ControlsSubState::updateAlt, {rt::Value(false)})
      .method("swapMode", &ControlsSubState::swapMode)
      .method("updateBind", &ControlsSubState::updateBind)
      .method("closeBinding", &ControlsSubState::closeBinding)
      .staticMethod("mayBeEmpty", &ControlsSubState::mayBeEmpty)
      .constructor<>();
  // Its frame and its keys' moves and mode swap read them without a check.
  rt::refuseNullWrites<rt::Ref<pixie::PxText>>(c.info(), {"noGamepadText", "lastBindText"});
  rt::refuseNullWrites<rt::Ref<pixie::PxTypedGroup>>(c.info(), {"grpOptions", "grpBinds"});
  // `updateAlt` sets the tracker and visibility on this sprite on each selection change, even when
  // there is no box to follow.
  rt::refuseNullWrites<rt::Ref<game::AttachedSprite>>(c.info(), {"selectSpr"});
  // `swapMode` plays the mode's picture through it.
  rt::refuseNullWrites<rt::Ref<pixie::PxSprite>>(c.info(), {"controllerSpr"});
}
