// The standard classes scripts get by name: Math, Std, Reflect, Type, Sys, DateTools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StdLib.h"
#include "runtime/std/DateTools.h"

using rt::Value;

namespace {
// Drives the standard classes the way a script does: by class name and method name, with values in
// and a value out. The helper sets up the library, looks the class up and calls the method on the
// class value itself, so the tests need no C++ headers for most of these classes. A class that is
// not registered raises an exception with its name. Several tests use the registry directly and
// rely on an earlier call, or on their own init, having filled it.
Value call(const char* cls, const char* method, std::initializer_list<Value> args) {
  rt::StdLib::init();
  rt::ClassInfo* c = rt::registry::findClass(cls);
  if (!c) throw rt::Exception(std::string("no class ") + cls);
  std::vector<Value> a(args);
  return rt::reflect::callMethod(Value(c), method, rt::Args(a));
}
}  // namespace

TEST(StdClasses, MathAndStd) {
  EXPECT_TRUE(call("Math", "floor", {Value(-1.5)}).isInt());
  EXPECT_EQ(call("Math", "floor", {Value(-1.5)}).asInt(), -2);
  // Halves round upwards, not away from zero: 2.5 gives 3, but -2.5 gives -2.
  EXPECT_EQ(call("Math", "round", {Value(2.5)}).asInt(), 3);
  EXPECT_EQ(call("Math", "round", {Value(-2.5)}).asInt(), -2);
  EXPECT_TRUE(call("Math", "fround", {Value(2.5)}).isFloat());
  // NaN wins over a number, whereas a plain comparison could let the 1 through.
  EXPECT_TRUE(std::isnan(call("Math", "max", {Value(NAN), Value(1)}).asFloat()));
  double r = call("Math", "random", {}).asFloat();
  EXPECT_TRUE(r >= 0 && r < 1);
  // Cuts towards zero, so -3.9 becomes -3; floor would give -4.
  EXPECT_EQ(call("Std", "int", {Value(-3.9)}).asInt(), -3);
  EXPECT_EQ(call("Std", "parseInt", {Value("  42px")}).asInt(), 42);
  // Failure looks different by type: null for an int, which has no spare value, and NaN for a
  // float.
  EXPECT_TRUE(call("Std", "parseInt", {Value("px")}).isNull());
  EXPECT_TRUE(std::isnan(call("Std", "parseFloat", {Value("x")}).asFloat()));
  EXPECT_EQ(call("Std", "string", {Value(1.5)}).toString(), "1.5");
  int32_t n = call("Std", "random", {Value(3)}).asInt();
  EXPECT_TRUE(n >= 0 && n < 3);
  Value map = rt::reflect::createInstance(*rt::registry::findClass("StringMap"), {});
  // StringMap extends Map, so the test for the base class must hold for it.
  EXPECT_TRUE(call("Std", "isOfType", {map, Value(rt::registry::findClass("Map"))}).asBool());
  EXPECT_FALSE(call("Std", "isOfType", {Value(1), Value(rt::registry::findClass("Map"))}).asBool());
}

TEST(StdClasses, ReflectAndType) {
  Value rec = rt::record({{"a", Value(1)}});
  EXPECT_EQ(call("Reflect", "field", {rec, Value("a")}).asInt(), 1);
  call("Reflect", "setField", {rec, Value("b"), Value(2)});
  EXPECT_EQ(call("Reflect", "fields", {rec}).length(), 2u);
  Value f = Value(rt::fn([](rt::Args a) { return Value(a[0].asInt() + a[1].asInt()); }));
  // The first argument is the object to call on; a free function needs none, so it is null.
  EXPECT_EQ(call("Reflect", "callMethod", {Value(), f, rt::list({Value(2), Value(3)})}).asInt(), 5);
  EXPECT_EQ(call("Reflect", "compare", {Value("a"), Value("b")}).asInt(), -1);

  Value cls = call("Type", "resolveClass", {Value("StringMap")});
  ASSERT_TRUE(cls.isClass());
  EXPECT_EQ(call("Type", "getClassName", {call("Type", "getSuperClass", {cls})}).toString(), "Map");
  Value inst = call("Type", "createInstance", {cls, rt::list()});
  EXPECT_EQ(call("Type", "getClass", {inst}).asClass(), cls.asClass());
  EXPECT_TRUE(call("Type", "resolveClass", {Value("no.Such")}).isNull());
  EXPECT_EQ(call("Type", "typeof", {Value(1)}).toString(), "TInt");
  // A whole float keeps its type: 1.0 is not reported as an int.
  EXPECT_EQ(call("Type", "typeof", {Value(1.0)}).toString(), "TFloat");
  // This constructor carries the class as a parameter, so only its name is compared.
  EXPECT_EQ(call("Type", "typeof", {inst}).asEnum()->ctorName(), "TClass");
  Value vt = call("Type", "resolveEnum", {Value("ValueType")});
  Value e = call("Type", "createEnum", {vt, Value("TClass"), rt::list({cls})});
  EXPECT_EQ(call("Type", "enumConstructor", {e}).toString(), "TClass");
  EXPECT_EQ(call("Type", "enumIndex", {e}).asInt(), 6);
  EXPECT_EQ(call("Type", "enumParameters", {e}).length(), 1u);
  EXPECT_EQ(call("Type", "allEnums", {vt}).length(), 7u);
  EXPECT_THROW(call("Type", "createEnum", {vt, Value("TClass")}), rt::Exception);  // wrong arity
}

TEST(StdClasses, SysAndDateTools) {
  EXPECT_EQ(call("Sys", "getCwd", {}).toString().back(), '/');
  // Seconds since 1970, a figure passed in 2020; a count from program start or boot would fail.
  EXPECT_GT(call("Sys", "time", {}).asFloat(), 1.6e9);
  rt::ClassInfo* sys = rt::registry::findClass("Sys");
  for (const char* kept : {"command", "exit", "getEnv", "putEnv", "setCwd"})
    EXPECT_EQ(sys->findMethod(kept), nullptr) << kept;  // out of a mod script's reach
  // The zone is fixed and read again, so the expected text does not depend on the machine.
  setenv("TZ", "UTC", 1);
  tzset();
  rt::Date d(1709211909000.0);
  // A doubled percent sign gives one, and the unknown code %q is left as it is.
  EXPECT_EQ(rt::DateTools::format(d, "%Y-%m-%d %H:%M:%S %% %q"), "2024-02-29 13:05:09 % %q");
  // February of a leap year, so the year has to be taken into account.
  EXPECT_EQ(rt::DateTools::getMonthDays(d), 29);
  // The number is one of each unit: 86400000 + 3600000 + 60000 + 1000 + 1 milliseconds. Putting
  // the parts together again must give the same sum.
  Value parts = call("DateTools", "parse", {Value(90061001.0)});
  EXPECT_EQ(parts.get("days").asInt(), 1);
  EXPECT_EQ(parts.get("hours").asInt(), 1);
  EXPECT_EQ(call("DateTools", "make", {parts}).asFloat(), 90061001.0);
}

TEST(StdClasses, EveryScriptClassIsFoundByName) {
  rt::StdLib::init();
  // Catches a class that was left out of the registration, which would otherwise show up only when
  // a script asks for it.
  for (const char* name : {"Json", "Xml", "EReg", "StringTools", "StringBuf", "StringMap", "IntMap", "ObjectMap",
                           "EnumValueMap", "ArraySort", "Date", "DateTools", "Math", "Std", "Reflect", "Type", "Sys",
                           "File", "FileSystem", "Path", "Log", "Timer", "Deflate", "BaseCode", "BytesInput",
                           "ZipReader"})
    EXPECT_NE(rt::registry::findClass(name), nullptr) << name;
  EXPECT_NE(rt::registry::findEnum("ValueType"), nullptr);
}
