// WatchFrontEnd: the debug watch list's front end. In a normal start it is
// inert: every call is accepted by name and changes nothing. In a debug start
// (`live`, set by the program, never by a script) it keeps the entries the
// debugger's watch window lists as "name: value", read anew every frame: a
// field of an object, a console expression, a function's result, a value
// given directly ("quick") and the pointer's position. An entry a script
// added is read as that script (what it may reach, nothing more); the
// program's own (the player's) with the whole registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API WatchFrontEnd : public rt::Object {
  RT_CLASS(WatchFrontEnd, rt::Object)

 public:
  enum class Kind { Field, Expression, Function, Quick, Mouse };
  struct Entry {
    Kind kind;
    std::string name;    // the name shown
    rt::Value object;    // Field: the object; Expression: the parsed command; Function: the function; Quick: the value
    std::string field;   // Field: the field's name; Expression: the command's text
    // The script that added it (rt::PathGate::Origin), null for the program:
    // the entry is read as that script every frame.
    const std::string* owner = nullptr;
  };

  // A script may add entries every frame: past this many the oldest goes.
  static constexpr size_t kMaxEntries = 200;

  bool live = false;
  std::vector<Entry> entries;
  // The pointer's position for the mouse entry, set by whoever owns the stage.
  double mouseX = 0, mouseY = 0;

  void add(const rt::Value& object, const std::string& field, const std::string& displayName);
  // Refused while a script runs: the console evaluator is the program's full access.
  void addExpression(const std::string& expression, const std::string& displayName);
  void addFunction(const std::string& displayName, const rt::Value& function);
  void addMouse();
  // A second call with the same name changes the value shown.
  void addQuick(const std::string& displayName, const rt::Value& value);
  void remove(const rt::Value& object, const std::string& field);
  void removeExpression(const std::string& displayName);
  void removeFunction(const std::string& displayName);
  void removeMouse();
  void removeQuick(const std::string& displayName);

  // Every entry as "name: value", numbers rounded to `precision` decimals;
  // an entry whose value cannot be read shows why.
  std::vector<std::string> lines(int32_t precision) const;
  static std::string valueText(const rt::Value& v, int32_t precision);

 private:
  void put(Entry entry);
  void drop(Kind kind, const std::string& name);
};

}  // namespace pixie
