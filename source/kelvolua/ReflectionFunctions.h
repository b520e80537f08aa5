// ReflectionFunctions: the Lua functions that read, write and call anything
// by name: fields along dotted paths of objects and classes, members of
// groups and lists, methods, new instances kept in the shared variables and
// put on stage, and game objects passed as method arguments.
//
// Classes are named through the script sandbox: a class it refuses (files,
// programs, the environment, the binding) is as unknown as a missing one.
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {
class ClassInfo;
}

namespace game {

class BravioLua;

class PX_GAME_API ReflectionFunctions {
  RT_STATIC_CLASS(ReflectionFunctions)

 public:
  // The start of an argument text that names an object (`instanceArg`).
  static std::string instanceStr;

  static void implement(BravioLua& lua);
  // The class of a full dotted name, when scripts may reach it; else null.
  static rt::ClassInfo* findClass(const std::string& name);
  // The argument list with every instance text replaced by its object.
  static rt::Value parseInstances(const rt::Value& args);
  // Walks the method path from the object and calls what it reaches; null
  // when the walk ends at nothing or at no function.
  static rt::Value callMethodFromObject(const rt::Value& start, const std::string& funcStr, const rt::Value& args);
};

}  // namespace game
