// GameplayOption: one row of the gameplay changers menu, bound to one key of
// the gameplay settings map (ClientPrefs.data.gameplaySettings). Every change
// goes into the map at once; the row's value text is the atlas-letter text
// it was given as `child`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class Alphabet;

class PX_GAME_API GameplayOption : public rt::Object {
  RT_CLASS(GameplayOption, rt::Object)

 public:
  // The default value a row is made with when the caller gives none; it
  // stands for "the empty value of the row's type".
  static constexpr const char* NO_DEFAULT = "null variable value";

  explicit GameplayOption(std::string name = "Unknown", std::optional<std::string> variable = std::nullopt,
                          std::string type = "bool", rt::Value defaultValue = rt::Value(NO_DEFAULT),
                          rt::Ref<rt::Array> options = nullptr);

  std::string name = "Unknown";
  std::optional<std::string> variable;
  rt::Value defaultValue;
  rt::Ref<rt::Array> options;
  int32_t curOption = 0;
  double changeValue = 1;
  std::optional<double> minValue;
  std::optional<double> maxValue;
  int32_t decimals = 1;
  std::string displayFormat = "%v";
  double scrollSpeed = 50;
  bool showDaruverod = false;
  rt::Ref<rt::Function> onChange;
  rt::Ref<Alphabet> child;

  rt::Value getValue() const;
  rt::Value setValue(const rt::Value& value);
  void change();
  void setChild(rt::Ref<Alphabet> child);

  // The kind of row: "bool", "int", "float", "percent" or "string". Reading
  // normalises what was stored ("integer" is "int", "str" "string", "fl"
  // "float", anything unknown "bool") and keeps the result.
  std::string get_type();
  std::string set_type(const std::string& value);
  // The value text: the child's text, none without a child.
  std::optional<std::string> get_text() const;
  std::optional<std::string> set_text(std::optional<std::string> value);

  // Where the value of `value` stands in `options`, or -1.
  int32_t indexOfOption(const rt::Value& value) const;

 private:
  std::string type_ = "bool";
};

}  // namespace game
