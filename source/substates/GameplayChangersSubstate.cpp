/*
 * Lets the player edit the gameplay options in a list of rows. The constructor asks getOptions()
 * for the options and builds a label for each, with a checkbox for bool options and a value text
 * for the others. A row's index in optionsArray ties these together: it is the ID of the checkbox
 * or text and the value of curSelected. update() sends keys to changeSelection(), pressChange(),
 * holdChange() or resetAll(), which write to the option first and then refresh what is shown. The
 * settings are saved when the player goes back.
 */
#include "source/substates/GameplayChangersSubstate.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/objects/Alphabet.h"
#include "source/objects/AttachedText.h"
#include "source/objects/CheckboxThingie.h"
#include "source/substates/MenuSound.h"

namespace game {

using pixie::PxG;

namespace {
rt::Ref<rt::Array> texts(std::initializer_list<const char*> items) {
  auto list = rt::make<rt::Array>();
  for (const char* s : items) list->push(rt::Value(s));
  return list;
}

// A value that is not a bool counts as off.
bool isTrue(const rt::Value& v) { return v.isBool() && v.asBool(); }

// Halves go up for negative numbers too: -2.5 gives -2, where std::round gives -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// The members of one of the screen's groups; none once a script took it away.
const std::vector<pixie::PxTypedGroup::Member>& membersOf(const rt::Ref<pixie::PxTypedGroup>& group) {
  // Static, because the function returns a reference that has to outlive the call.
  static const std::vector<pixie::PxTypedGroup::Member> none;
  return group ? group->members : none;
}
}  // namespace

GameplayChangersSubstate::GameplayChangersSubstate() {
  optionsArray = rt::make<rt::Array>();
  auto bg = rt::make<pixie::PxSprite>();
  bg->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  bg->set_alpha(0.6);
  // Added before the groups, so the dark sheet is drawn beneath the rows.
  add(bg);
  grpOptions = rt::make<pixie::PxTypedGroup>();
  grpTexts = rt::make<pixie::PxTypedGroup>();
  checkboxGroup = rt::make<pixie::PxTypedGroup>();
  add(grpOptions);
  add(grpTexts);
  add(checkboxGroup);

  getOptions();
  for (size_t i = 0; i < optionsArray->items.size(); ++i) {
    GameplayOption* option = optionAt(i);
    auto label = rt::make<Alphabet>(200, 360, option->name, true);
    label->isMenuItem = true;
    label->setScale(0.8);
    label->targetY = int32_t(i);
    grpOptions->add(label);
    if (option->get_type() == "bool") {
      // Makes room for the checkbox on the left. The start position moves by the same 90, or
      // snapping would work from the old place.
      label->set_x(label->x + 90);
      label->startPosition->x += 90;
      label->snapToPosition();
      auto box = rt::make<CheckboxThingie>(label->x - 105, label->y, isTrue(option->getValue()));
      box->sprTracker = label;
      box->offsetX -= 20;
      box->offsetY = -52;
      // reloadCheckboxes() finds the option through this number, so it has to equal the row's
      // index.
      box->ID = int32_t(i);
      checkboxGroup->add(box);
    } else {
      label->snapToPosition();
      auto value = rt::make<AttachedText>(pixie::PxStringUtil::valueText(option->getValue()),
                                          label->get_width() + 40, 0, true, 0.8);
      value->sprTracker = label;
      value->copyAlpha = true;
      value->ID = int32_t(i);
      grpTexts->add(value);
      option->setChild(value);
    }
    updateTextFrom(option);
  }
  // With a change of 0 this only sets curOption, the row distances and the highlighting, though it
  // also plays the scroll sound.
  changeSelection();
  reloadCheckboxes();
}

// Gives null for an index out of range, and callers also allow for an entry that is not a
// GameplayOption.
GameplayOption* GameplayChangersSubstate::optionAt(size_t i) const {
  return i < rowCount() ? optionsArray->items[i].objectAs<GameplayOption>() : nullptr;
}

// The rows are open to scripts, which may take the list away.
size_t GameplayChangersSubstate::rowCount() const { return optionsArray ? optionsArray->items.size() : 0; }

// Appends without clearing, so a second call on a filled list doubles the rows. The order of the
// calls below is the order on screen.
void GameplayChangersSubstate::getOptions() {
  if (!optionsArray) optionsArray = rt::make<rt::Array>();
  auto row = [this](const char* name, const char* variable, const char* type, rt::Value def,
                    rt::Ref<rt::Array> options = nullptr) {
    auto option = rt::make<GameplayOption>(name, std::string(variable), type, std::move(def), std::move(options));
    optionsArray->push(rt::Value(option));
    return option;
  };
  auto number = [&](const char* name, const char* variable, double min, double max, double step, double speed,
                    const char* format, int32_t decimals) {
    auto option = row(name, variable, "float", rt::Value(1));
    option->minValue = min;
    option->maxValue = max;
    option->changeValue = step;
    option->scrollSpeed = speed;
    option->displayFormat = format;
    option->decimals = decimals;
    return option;
  };
  row("Scroll Type", "scrolltype", "string", rt::Value("multiplicative"), texts({"multiplicative", "constant"}));
  // The limit and format depend on the scroll type stored when the rows are built;
  // fitScrollSpeed() applies the same pairs when the type changes later.
  const bool constant = ClientPrefs::getGameplaySetting("scrolltype") == rt::Value("constant");
  number("Scroll Speed", "scrollspeed", 0.35, constant ? 6 : 3, 0.05, 2, constant ? "%v" : "%vX", 2);
  number("Playback Rate", "songspeed", 0.5, 3, 0.05, 1, "%vX", 2);
  number("Health Gain Multiplier", "healthgain", 0, 5, 0.1, 2.5, "%vX", 1);
  number("Health Loss Multiplier", "healthloss", 0.5, 5, 0.1, 2.5, "%vX", 1);
  row("Instakill on Miss", "instakill", "bool", rt::Value(false));
  row("Practice Mode", "practice", "bool", rt::Value(false));
  row("Botplay", "botplay", "bool", rt::Value(false));
}

// Compares the displayed name and returns the first match, or null. fitScrollSpeed() relies on
// this, so renaming the Scroll Speed row means changing the name there too.
rt::Ref<GameplayOption> GameplayChangersSubstate::getOptionByName(const std::string& name) {
  for (size_t i = 0; i < rowCount(); ++i)
    if (GameplayOption* o = optionAt(i); o && o->name == name) return rt::Ref<GameplayOption>(o);
  return nullptr;
}

void GameplayChangersSubstate::changeSelection(int32_t change) {
  const auto count = int32_t(rowCount());
  curSelected += change;
  // Passing an end goes to the opposite end, whatever the size of the change: with 8 rows, -1 from
  // row 0 gives row 7, and +1 from row 7 gives row 0.
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;
  int32_t k = 0;
  for (const auto& m : membersOf(grpOptions)) {
    auto* label = m ? m->as<Alphabet>() : nullptr;
    if (!label) continue;
    // targetY is the distance from the selected row: with row 2 selected, the first labels get -2,
    // -1, 0 and 1. k advances only for real labels, so other members leave no gap.
    label->targetY = k++ - curSelected;
    label->set_alpha(label->targetY == 0 ? 1 : 0.6);
  }
  for (const auto& m : membersOf(grpTexts)) {
    auto* text = m ? m->as<AttachedText>() : nullptr;
    if (text) text->set_alpha(text->ID == curSelected ? 1 : 0.6);
  }
  // With no rows a step up leaves curSelected at -1; max() keeps that from turning into a huge
  // index, and optionAt(0) then gives null.
  curOption = rt::Ref<GameplayOption>(optionAt(size_t(std::max(curSelected, 0))));
  playMenuSound("scrollMenu");
}

// Fills the option's format: %v becomes the value and %d the default, so 1.5 with "%vX" reads
// "1.5X". Percent options are stored as fractions and shown times 100, 0.5 as 50.
void GameplayChangersSubstate::updateTextFrom(rt::Ref<GameplayOption> option) {
  if (!option) return;
  rt::Value value = option->getValue();
  if (option->get_type() == "percent")
    value = value.isInt() ? rt::Value(value.asInt() * 100) : rt::Value(value.toFloat() * 100);
  std::string text = rt::StringTools::replace(option->displayFormat, "%v", pixie::PxStringUtil::valueText(value));
  text = rt::StringTools::replace(text, "%d", pixie::PxStringUtil::valueText(option->defaultValue));
  option->set_text(text);
}

void GameplayChangersSubstate::reloadCheckboxes() {
  for (const auto& m : membersOf(checkboxGroup)) {
    auto* box = m ? m->as<CheckboxThingie>() : nullptr;
    if (!box) continue;
    GameplayOption* option = box->ID >= 0 ? optionAt(size_t(box->ID)) : nullptr;
    box->set_daValue(option && isTrue(option->getValue()));
  }
}

void GameplayChangersSubstate::clearHold() {
  // A short press has already made its sound in pressChange(); only a release after a long hold
  // plays another.
  if (holdTime > 0.5) playMenuSound("scrollMenu");
  holdTime = 0;
}

void GameplayChangersSubstate::fitScrollSpeed(bool constant) {
  rt::Ref<GameplayOption> speed = getOptionByName("Scroll Speed");
  if (!speed) return;
  if (constant) {
    speed->displayFormat = "%v";
    speed->maxValue = 6;
  } else {
    speed->displayFormat = "%vX";
    speed->maxValue = 3;
    // A speed of 4.5 chosen under constant scrolling becomes 3. The other direction needs no such
    // step, because the limit only grows.
    if (speed->getValue().toFloat() > 3) speed->setValue(rt::Value(3));
  }
  updateTextFrom(speed);
}

// Handles the frame on which a key goes down: one choice along for strings, one changeValue for
// numbers. The caller has to keep the option alive, since change() can run a script that rebuilds
// the rows.
void GameplayChangersSubstate::pressChange(GameplayOption& option) {
  Controls& controls = *get_controls();
  const std::string type = option.get_type();
  if (type == "string") {
    const auto count = int32_t(option.options ? option.options->items.size() : 0);
    if (count > 0) {
      int32_t num = option.curOption + (controls.get_UI_LEFT_P() ? -1 : 1);
      if (num < 0) num = count - 1;
      else if (num >= count) num = 0;
      option.curOption = num;
      option.setValue(option.options->items[size_t(num)]);
      // Comes after setValue(), so the speed row is fitted to the newly chosen type.
      if (option.name == "Scroll Type") fitScrollSpeed(option.getValue() == rt::Value("constant"));
    }
  } else {
    const double step = controls.get_UI_LEFT() ? -option.changeValue : option.changeValue;
    // Starts from the stored value, and holdChange() carries on from the result if the key stays
    // down.
    holdValue = option.getValue().toFloat() + step;
    if (option.minValue && holdValue < *option.minValue) holdValue = *option.minValue;
    else if (option.maxValue && holdValue > *option.maxValue) holdValue = *option.maxValue;
    if (type == "int") {
      holdValue = roundHalfUp(holdValue);
      option.setValue(rt::Value(int32_t(holdValue)));
    } else {
      // Removes binary rounding errors: 0.2 + 0.1 gives 0.30000000000000004, which one decimal
      // turns into 0.3.
      holdValue = pixie::PxMath::roundDecimal(holdValue, option.decimals);
      option.setValue(rt::Value(holdValue));
    }
  }
  updateTextFrom(rt::Ref<GameplayOption>(&option));
  option.change();
  playMenuSound("scrollMenu");
}

void GameplayChangersSubstate::holdChange(GameplayOption& option, double elapsed) {
  // A missing bound becomes infinity, so the clamp has no effect on that side.
  const double lo = option.minValue.value_or(-INFINITY), hi = option.maxValue.value_or(INFINITY);
  // holdValue keeps the unrounded sum, because a frame adds less than a step: at scrollSpeed 2 and
  // 0.016 s it is 0.032 against a step of 0.05. From 1.0 it becomes 1.032, and the option is set
  // to 1.05.
  holdValue += option.scrollSpeed * elapsed * (get_controls()->get_UI_LEFT() ? -1 : 1);
  holdValue = std::clamp(holdValue, lo, hi);
  if (option.get_type() == "int") {
    option.setValue(rt::Value(int32_t(roundHalfUp(holdValue))));
  } else {
    // The next step above the running value, so a held key lands on steps.
    double v = holdValue + option.changeValue - std::fmod(holdValue, option.changeValue);
    // Clamped a second time because moving up to the next step can pass the upper limit.
    option.setValue(rt::Value(pixie::PxMath::roundDecimal(std::clamp(v, lo, hi), option.decimals)));
  }
  updateTextFrom(rt::Ref<GameplayOption>(&option));
  option.change();
}

void GameplayChangersSubstate::resetAll() {
  for (size_t i = 0; i < rowCount(); ++i) {
    GameplayOption* option = optionAt(i);
    if (!option) continue;
    option->setValue(option->defaultValue);
    const std::string type = option->get_type();
    if (type != "bool") {
      // A default that is not among the choices gives a negative index, which is raised to the
      // first choice.
      if (type == "string") option->curOption = std::max(option->indexOfOption(option->getValue()), 0);
      updateTextFrom(rt::Ref<GameplayOption>(option));
    }
    // The multiplicative limit is right here because the scroll type's own default is
    // multiplicative.
    if (option->name == "Scroll Speed") fitScrollSpeed(false);
    option->change();
  }
  playMenuSound("cancelMenu");
  reloadCheckboxes();
}

void GameplayChangersSubstate::update(double elapsed) {
  Controls& controls = *get_controls();
  if (controls.get_UI_UP_P()) changeSelection(-1);
  if (controls.get_UI_DOWN_P()) changeSelection(1);
  if (controls.get_BACK()) {
    close();
    ClientPrefs::saveSettings();
    playMenuSound("cancelMenu");
  }
  // While nextAccept is above zero, values cannot be changed or reset, but moving and going back
  // still work. It falls by one each frame, not by elapsed time.
  if (nextAccept <= 0 && curOption) {
    // Held by reference: a script's onChange may rebuild the rows.
    rt::Ref<GameplayOption> option = curOption;
    if (option->get_type() == "bool") {
      if (controls.get_ACCEPT()) {
        playMenuSound("scrollMenu");
        option->setValue(rt::Value(!isTrue(option->getValue())));
        option->change();
        reloadCheckboxes();
      }
    } else if (controls.get_UI_LEFT() || controls.get_UI_RIGHT()) {
      const bool pressed = controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P();
      const bool isString = option->get_type() == "string";
      // The first frame of a press makes one step; after more than 0.5 s of holding the value runs
      // continuously. Strings change on presses alone, and their holdTime does not grow.
      if (pressed) pressChange(*option);
      else if (holdTime > 0.5 && !isString) holdChange(*option, elapsed);
      if (!isString) holdTime += elapsed;
    } else if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R()) {
      clearHold();
    }
    // Resets all rows and not just the selected one.
    if (controls.get_RESET()) resetAll();
  }
  if (nextAccept > 0) nextAccept -= 1;
  MusicBeatSubstate::update(elapsed);
}

}  // namespace game

using game::GameplayChangersSubstate;

// pressChange(), holdChange(), fitScrollSpeed() and resetAll() are not registered, so they are not
// reachable by name through this table.
RT_REFLECT(GameplayChangersSubstate, "substates.GameplayChangersSubstate") {
  c.field("curOption", &GameplayChangersSubstate::curOption)
      .field("curSelected", &GameplayChangersSubstate::curSelected)
      .field("optionsArray", &GameplayChangersSubstate::optionsArray)
      .field("grpOptions", &GameplayChangersSubstate::grpOptions)
      .field("grpTexts", &GameplayChangersSubstate::grpTexts)
      .field("checkboxGroup", &GameplayChangersSubstate::checkboxGroup)
      .field("nextAccept", &GameplayChangersSubstate::nextAccept)
      .field("holdTime", &GameplayChangersSubstate::holdTime)
      .field("holdValue", &GameplayChangersSubstate::holdValue)
      .method("getOptions", &GameplayChangersSubstate::getOptions)
      .method("getOptionByName", &GameplayChangersSubstate::getOptionByName)
      .method("changeSelection", &GameplayChangersSubstate::changeSelection, {rt::Value(0)})
      .method("updateTextFrom", &GameplayChangersSubstate::updateTextFrom)
      .method("reloadCheckboxes", &GameplayChangersSubstate::reloadCheckboxes)
      .method("clearHold", &GameplayChangersSubstate::clearHold)
      .method("update", &GameplayChangersSubstate::update)
      .constructor<>();
}
