/*
 * Ties one menu row to one key of the gameplay settings map. The row keeps no copy of the value:
 * getValue() and setValue() go through settings() to the map on each call. The constructor settles
 * the default first, then seeds the key, then fits the row to its type, and each step relies on
 * the one before it.
 */
#include "source/substates/GameplayOption.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Alphabet.h"

namespace game {

namespace {
// Null when the preferences or their map do not exist; reads then give null and writes are
// dropped.
rt::Record* settings() {
  return ClientPrefs::data && ClientPrefs::data->gameplaySettings ? ClientPrefs::data->gameplaySettings.get()
                                                                    : nullptr;
}
}  // namespace

GameplayOption::GameplayOption(std::string name_, std::optional<std::string> variable_, std::string type,
                               rt::Value defaultValue_, rt::Ref<rt::Array> options_)
    : name(std::move(name_)), variable(std::move(variable_)), defaultValue(std::move(defaultValue_)),
      options(std::move(options_)), type_(type) {
  // The marker and the type are read as the caller passed them, before the
  // type is normalised.
  if (defaultValue.isString() && defaultValue.asString() == NO_DEFAULT) {
    if (type == "bool") defaultValue = rt::Value(false);
    else if (type == "int" || type == "float") defaultValue = rt::Value(0);
    else if (type == "percent") defaultValue = rt::Value(1);
    else if (type == "string")
      defaultValue = options && !options->items.empty() ? options->items[0] : rt::Value("");
  }
  // Seeds a key that has no value yet, so a stored choice survives. The marker must be resolved by
  // now, or its text would land in the map.
  if (getValue().isNull()) setValue(defaultValue);
  if (type == "string") {
    // Points the cursor at the stored choice; a value that is not among the options leaves it at
    // 0.
    const int32_t at = indexOfOption(getValue());
    if (at >= 0) curOption = at;
  } else if (type == "percent") {
    // A percent row holds a fraction, so 0 to 1 in steps of 0.01 gives a hundred steps, and two
    // decimals are needed to keep one step.
    displayFormat = "%v%";
    changeValue = 0.01;
    minValue = 0;
    maxValue = 1;
    scrollSpeed = 0.5;
    decimals = 2;
  }
}

rt::Value GameplayOption::getValue() const {
  rt::Record* map = settings();
  return map && variable ? map->get(*variable) : rt::Value();
}

// Returns the value even when nothing was stored, and does not run onChange; that is left to
// change().
rt::Value GameplayOption::setValue(const rt::Value& value) {
  if (rt::Record* map = settings(); map && variable) map->set(*variable, value);
  return value;
}

void GameplayOption::change() {
  // The local reference keeps the function alive if the callback replaces onChange.
  if (rt::Ref<rt::Function> f = onChange) f->call({});
}

void GameplayOption::setChild(rt::Ref<Alphabet> c) { child = std::move(c); }

std::string GameplayOption::get_type() {
  // Trimming and lowering come before the aliases, so " Integer " ends as "int".
  std::string t = rt::StringTools::trim(rt::StringTools::toLowerCase(type_));
  if (t == "integer") t = "int";
  else if (t == "str") t = "string";
  else if (t == "fl") t = "float";
  else if (t != "int" && t != "float" && t != "percent" && t != "string") t = "bool";
  type_ = t;
  return t;
}

// Stores the text raw; the next get_type() normalises it.
std::string GameplayOption::set_type(const std::string& value) { return type_ = value; }

std::optional<std::string> GameplayOption::get_text() const {
  if (!child) return std::nullopt;
  return child->text;
}

std::optional<std::string> GameplayOption::set_text(std::optional<std::string> value) {
  if (child) child->set_text(value.value_or(""));
  return value;
}

// With duplicate options the first match wins.
int32_t GameplayOption::indexOfOption(const rt::Value& value) const {
  if (!options) return -1;
  for (size_t i = 0; i < options->items.size(); ++i)
    if (options->items[i] == value) return int32_t(i);
  return -1;
}

}  // namespace game

using game::GameplayOption;

// The constructor defaults repeat those in the class declaration and must change together with
// them.
RT_REFLECT(GameplayOption, "substates.GameplayOption") {
  c.field("name", &GameplayOption::name)
      .field("variable", &GameplayOption::variable)
      .property("type", &GameplayOption::get_type, &GameplayOption::set_type)
      .field("defaultValue", &GameplayOption::defaultValue)
      .field("options", &GameplayOption::options)
      .field("curOption", &GameplayOption::curOption)
      .field("changeValue", &GameplayOption::changeValue)
      .field("minValue", &GameplayOption::minValue)
      .field("maxValue", &GameplayOption::maxValue)
      .field("decimals", &GameplayOption::decimals)
      .field("displayFormat", &GameplayOption::displayFormat)
      .field("scrollSpeed", &GameplayOption::scrollSpeed)
      .field("showDaruverod", &GameplayOption::showDaruverod)
      .field("onChange", &GameplayOption::onChange)
      .field("child", &GameplayOption::child)
      .property("text", &GameplayOption::get_text, &GameplayOption::set_text)
      .method("getValue", &GameplayOption::getValue)
      .method("setValue", &GameplayOption::setValue)
      .method("change", &GameplayOption::change)
      .method("setChild", &GameplayOption::setChild)
      .constructor<std::string, std::optional<std::string>, std::string, rt::Value, rt::Ref<rt::Array>>(
          {rt::Value("Unknown"), rt::Value(), rt::Value("bool"), rt::Value(GameplayOption::NO_DEFAULT), rt::Value()});
}
