// Option: one row of an options page: a label, a description, the name of
// the preference it edits, a type that decides how the row is shown and
// changed, number limits and step, the choices of a list row, the key pair of
// a key row, and a callback run after every change.
//
// The row keeps no value of its own: it reads and writes through the function
// fields `getValue` and `setValue`, whose default bodies use the field named
// `variable` of ClientPrefs.data. A page may replace both (the mod settings
// page does, to edit a mod's own table). The row never saves anything.
//
// Types: "bool" (check box), "int", "float", "percent" (value × 100 shown),
// "string" (one of `options`) and "keybind" (a key pair {keyboard, gamepad}
// of key and pad input names). Reading `type` normalises what was stored
// ("KEY" → "keybind", "fl" → "float", unknown → "bool") and keeps the result.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace game {

class Alphabet;

class PX_GAME_API Option : public rt::Object {
  RT_CLASS(Option, rt::Object)

 public:
  explicit Option(const std::string& name = "Unknown", std::optional<std::string> description = std::nullopt,
                  std::optional<std::string> variable = std::nullopt, std::optional<std::string> type = std::nullopt,
                  rt::Ref<rt::Array> options = nullptr);

  rt::Ref<Alphabet> child;
  rt::Ref<rt::Function> onChange;
  std::optional<std::string> type = std::string("bool");
  double scrollSpeed = 50;
  std::optional<std::string> variable;
  rt::Value defaultValue;
  int32_t curOption = 0;
  rt::Ref<rt::Array> options;
  rt::Value changeValue = rt::Value(1);
  rt::Value minValue;
  rt::Value maxValue;
  int32_t decimals = 1;
  std::string displayFormat = "%v";
  std::string description;
  std::string name = "Unknown";
  bool isChangeable = true;
  rt::Ref<rt::Record> defaultKeys;
  rt::Ref<rt::Record> keys;
  rt::Ref<rt::Function> getValue;
  rt::Ref<rt::Function> setValue;
  // The texts of the row (label, value text, description; one bit each)
  // whose cut the page said in the log: they are made anew on every change.
  uint8_t cutSaid = 0;

  std::optional<std::string> get_text();
  std::optional<std::string> set_text(std::optional<std::string> newValue);
  std::string get_type();
  void change();

  // The two value functions, called from C++ (null function: null / nothing;
  // an error raised in one is said once and gives null / stores nothing).
  rt::Value value();
  void store(const rt::Value& v);

  // A key pair {keyboard, gamepad}.
  static rt::Ref<rt::Record> keyPair(const std::string& keyboard = "NONE", const std::string& gamepad = "NONE");
  // The normal form of a type name.
  static std::string normaliseType(const std::optional<std::string>& type);

 private:
  void failed(const char* what, const std::exception& e);
  // Whether a failed value function or change callback was said.
  bool failSaid = false;
  // The default value functions reach the row through this cell, which goes
  // with the row: a script may keep a function longer than the row lives.
  std::shared_ptr<Option*> self_;
};

}  // namespace game
