/*
 * Binds one options row to a field of the preferences record through two replaceable function
 * values, and exposes the row to reflection. The constructor builds those functions, picks
 * defaults by the normalised type, then reads the setting once and writes the default where it
 * reads null. Later calls go through value(), store() and change(), which catch what a script
 * raises. All three share one flag, so a row logs its first failure and keeps quiet about the
 * rest.
 */
#include "source/options/Option.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "runtime/text/Utf8.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/objects/Alphabet.h"

namespace game {

namespace {

bool controllerMode() { return Controls::instance && Controls::instance->controllerMode; }
// Asked anew at each read and write, so a key row follows a switch between keyboard and gamepad
// without being rebuilt.
const char* padField() { return controllerMode() ? "gamepad" : "keyboard"; }

rt::Value prefs() { return rt::Value(ClientPrefs::data); }

}  // namespace

Option::Option(const std::string& label, std::optional<std::string> desc, std::optional<std::string> var,
               std::optional<std::string> typeName, rt::Ref<rt::Array> choices)
    : self_(std::make_shared<Option*>(this)) {
  name = label;
  description = desc.value_or("");
  variable = std::move(var);
  type = typeName ? std::move(typeName) : std::optional<std::string>("bool");
  options = std::move(choices);

  // The functions hold only a weak reference to the cell. Once the row is gone lock() gives null,
  // so a kept getter returns null and a kept setter does nothing. They take the cell and not the
  // row, since the row itself owns them.
  std::weak_ptr<Option*> cell = self_;
  getValue = rt::fn(
      [cell](rt::Args) -> rt::Value {
        auto self = cell.lock();
        Option* o = self ? *self : nullptr;
        if (!o || !o->variable) return rt::Value();
        rt::Value v = rt::reflect::getProperty(prefs(), *o->variable);
        // A key row's preference is itself a record with one field per device, so a null one is
        // returned before a field is asked of it.
        if (o->get_type() == "keybind") return v.isNull() ? v : rt::reflect::getProperty(v, padField());
        return v;
      },
      "getValue");
  setValue = rt::fn(
      [cell](rt::Args a) -> rt::Value {
        auto self = cell.lock();
        Option* o = self ? *self : nullptr;
        if (!o) return rt::Value();
        rt::Value v = a.size() ? a[0] : rt::Value();
        const std::string field = o->variable.value_or("");
        if (o->get_type() == "keybind") {
          rt::reflect::setProperty(rt::reflect::getProperty(prefs(), field), padField(), v);
        } else {
          rt::reflect::setProperty(prefs(), field, v);
        }
        return rt::Value();
      },
      "setValue");

  const std::string t = get_type();
  // A key row is left out because its default is a pair of names, set in its own branch below.
  if (t != "keybind" && variable) defaultValue = rt::reflect::getProperty(rt::Value(ClientPrefs::defaultData), *variable);

  if (t == "bool") {
    if (defaultValue.isNull()) defaultValue = rt::Value(false);
  } else if (t == "int" || t == "float") {
    if (defaultValue.isNull()) defaultValue = rt::Value(0);
  } else if (t == "percent") {
    // A percent row works on the fraction 0 to 1: the step of 0.01 shows as one percent, and two
    // decimals are just enough to hold it.
    if (defaultValue.isNull()) defaultValue = rt::Value(1);
    displayFormat = "%v%";
    changeValue = rt::Value(0.01);
    minValue = rt::Value(0);
    maxValue = rt::Value(1);
    scrollSpeed = 0.5;
    decimals = 2;
  } else if (t == "string") {
    if (defaultValue.isNull()) defaultValue = rt::Value("");
    // The first choice replaces a default read from the preferences: with choices A and B and a
    // recorded default of B, defaultValue becomes A.
    if (options && !options->items.empty()) defaultValue = options->items.front();
  } else if (t == "keybind") {
    defaultValue = rt::Value("");
    defaultKeys = keyPair();
    keys = keyPair();
  }

  // A row may name a setting the preferences record lacks (a mod's own
  // setting, before the page replaces the value functions): its first write
  // fails, and the row keeps its defaults without a word, so the functions
  // are called as they are here, not through value() and store().
  try {
    // Only null counts as unset, so a stored false, 0 or empty string is kept.
    if (getValue->call({}).isNull()) (*setValue)(defaultValue);
    if (t == "string" && options) {
      const rt::Value current = getValue->call({});
      // With choices Low and High and a stored High, curOption becomes 1. A stored value that
      // matches no choice leaves it at 0.
      for (size_t i = 0; i < options->items.size(); ++i)
        if (options->items[i] == current) {
          curOption = int32_t(i);
          break;
        }
    }
  } catch (const std::exception&) {
  }
}

// A row's value functions and its change callback may be a script's, and a
// row a script set up may name a preference of another type: what they
// raise is said once for the row and goes no further, or the page calling
// them would take the game down.
void Option::failed(const char* what, const std::exception& e) {
  // Nothing here clears the flag, so a later failure of another kind is dropped too.
  if (failSaid) return;
  failSaid = true;
  RT_TRACE("The option \"" + std::string(rt::utf8::sub(name, 0, 40)) + "\" could not " + what + ": " + e.what());
}

rt::Value Option::value() {
  try {
    // A row without a getter and a getter that raised both give null, so a caller cannot tell them
    // apart.
    return getValue ? getValue->call({}) : rt::Value();
  } catch (const std::exception& e) {
    failed("read its value", e);
    return rt::Value();
  }
}

void Option::store(const rt::Value& v) {
  try {
    if (setValue) (*setValue)(v);
  } catch (const std::exception& e) {
    failed("store its value", e);
  }
}

rt::Ref<rt::Record> Option::keyPair(const std::string& keyboard, const std::string& gamepad) {
  auto r = rt::make<rt::Record>();
  r->set("keyboard", rt::Value(keyboard));
  r->set("gamepad", rt::Value(gamepad));
  return r;
}

std::string Option::normaliseType(const std::optional<std::string>& typeName) {
  if (!typeName) return "bool";
  std::string t = *typeName;
  // The cast matters: tolower is undefined for the negative values a plain char can hold.
  for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  t.erase(t.begin(), std::find_if_not(t.begin(), t.end(), blank));
  // base() points just past the last character that is not blank, so "  KEY " ends as "key". An
  // all-blank name is already empty here, and falls through to "bool".
  t.erase(std::find_if_not(t.rbegin(), t.rend(), blank).base(), t.end());
  if (t == "key" || t == "keybind") return "keybind";
  if (t == "int" || t == "integer") return "int";
  if (t == "float" || t == "fl") return "float";
  if (t == "str" || t == "string") return "string";
  if (t == "percent") return "percent";
  return "bool";
}

std::string Option::get_type() {
  std::string t = normaliseType(type);
  type = t;
  return t;
}

std::optional<std::string> Option::get_text() {
  if (!child) return std::nullopt;
  return child->text;
}

std::optional<std::string> Option::set_text(std::optional<std::string> newValue) {
  // Without a child the text is dropped, yet the given value is still returned. A null text is
  // shown as an empty one.
  if (child) child->set_text(newValue.value_or(""));
  return newValue;
}

void Option::change() {
  try {
    if (onChange) onChange->call({});
  } catch (const std::exception& e) {
    failed("run its change", e);
  }
}

}  // namespace game

using game::Option;

// Scripts create rows through the defaults at the end of this list. They must agree with those in
// the header; the type is "bool" here and none there, which the constructor also turns into
// "bool".
RT_REFLECT(Option, "options.Option") {
  c.field("child", &Option::child)
      .property("text", &Option::get_text, &Option::set_text)
      .field("onChange", &Option::onChange)
      .property("type", &Option::type, &Option::get_type, nullptr)
      .field("scrollSpeed", &Option::scrollSpeed)
      .field("variable", &Option::variable)
      .field("defaultValue", &Option::defaultValue)
      .field("curOption", &Option::curOption)
      .field("options", &Option::options)
      .field("changeValue", &Option::changeValue)
      .field("minValue", &Option::minValue)
      .field("maxValue", &Option::maxValue)
      .field("decimals", &Option::decimals)
      .field("displayFormat", &Option::displayFormat)
      .field("description", &Option::description)
      .field("name", &Option::name)
      .field("isChangeable", &Option::isChangeable)
      .field("defaultKeys", &Option::defaultKeys)
      .field("keys", &Option::keys)
      .field("getValue", &Option::getValue)
      .field("setValue", &Option::setValue)
      .method("change", &Option::change)
      .constructor<std::string, std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                   rt::Ref<rt::Array>>({rt::Value("Unknown"), rt::Value(), rt::Value(), rt::Value("bool"), rt::Value()});
}
