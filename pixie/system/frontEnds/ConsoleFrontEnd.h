// ConsoleFrontEnd: the debug console's front end. It holds the console's two
// settings. In a normal start every call is accepted by name and changes
// nothing; in a debug start (the console helper set up) the register and
// remove calls reach the console's alias table, so that commands can name
// what a script or the game registered. A script changes or removes only the
// aliases its own mod's scripts registered: never the program's, which the
// player's commands rely on, nor another mod's.
#pragma once

#include <map>
#include <string>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API ConsoleFrontEnd : public rt::Object {
  RT_CLASS(ConsoleFrontEnd, rt::Object)

 public:
  bool autoPause = true;
  bool stepAfterCommand = true;

  // Scripts may register every frame: past this many aliases a new one is refused.
  static constexpr size_t kMaxAliases = 500;

  // A class or an enumeration type goes under its name after the last dot.
  void registerClass(const rt::Value& cls);
  void registerEnum(const rt::Value& e);
  void registerFunction(const std::string& alias, const rt::Value& function);
  void registerObject(const std::string& alias, const rt::Value& object);
  void removeByAlias(const std::string& alias);
  // Each removes every alias that names the value.
  void removeClass(const rt::Value& cls) { removeValue(cls); }
  void removeEnum(const rt::Value& e) { removeValue(e); }
  void removeFunction(const rt::Value& function) { removeValue(function); }
  void removeObject(const rt::Value& object) { removeValue(object); }

  // The console helper is set up: only in a debug start.
  static bool live();

 private:
  void removeValue(const rt::Value& value);
  bool mayAdd(const std::string& alias) const;
  // Whether the code that runs now may change or remove the alias.
  bool mayTouch(const std::string& alias) const;
  // Stores the alias through `store` and notes who registered it.
  template <class Store>
  void put(const std::string& alias, Store store);
  void forget(const std::string& alias);
  // The aliases a script registered: its origin and the value it stored (an
  // alias whose value changed since is the program's again).
  struct Owned {
    const std::string* origin;
    rt::Value value;
  };
  std::map<std::string, Owned> owners_;
  static std::string shortName(const rt::Value& typeValue);
};

}  // namespace pixie
