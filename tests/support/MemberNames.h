// The names a class gives scripts and the debugger console, as its
// description lists them, held against the class's reflection record: each
// name must be a field, a property or a method of the class (its own or
// inherited, of its instances or of the class itself). "new" stands for a
// constructor a script can call. An enum's names are its constructors.
//
// A package's test keeps one table of such lists and runs one test per
// class over it, so a name the bindings leave out fails by its class.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"

namespace pxtest {

struct MemberNames {
  const char* type;  // dotted full name
  std::vector<const char*> names;
  bool isEnum = false;
};

// A failed case names its type.
inline void PrintTo(const MemberNames& m, std::ostream* os) { *os << m.type; }

// The listed names the record lacks (all of them, marked, when there is no record).
inline std::vector<std::string> missingMembers(const MemberNames& m) {
  std::vector<std::string> missing;
  if (m.isEnum) {
    const rt::EnumInfo* e = rt::registry::findEnum(m.type);
    if (!e) return {std::string("no enum named ") + m.type};
    for (const char* n : m.names)
      if (e->indexOf(n) < 0) missing.emplace_back(n);
    return missing;
  }
  const rt::ClassInfo* c = rt::registry::findClass(m.type);
  if (!c) return {std::string("no class named ") + m.type};
  for (const char* n : m.names) {
    const std::string_view name(n);
    const bool found = name == "new" ? c->canCreate() : c->findProperty(name) || c->findMethod(name);
    if (!found) missing.emplace_back(n);
  }
  return missing;
}

// A test's name from the type's short name ("ChartingState").
inline std::string memberTestName(const ::testing::TestParamInfo<MemberNames>& info) {
  std::string name = info.param.type;
  name = name.substr(name.rfind('.') + 1);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

inline std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace pxtest

// The test of a package's table: one case per class, named by the class.
// `registerClasses` is the statement that makes the package's classes known.
#define PX_MEMBER_NAMES_TEST(Suite, table, registerClasses)                                  \
  class Suite : public ::testing::TestWithParam<::pxtest::MemberNames> {                     \
   protected:                                                                                 \
    static void SetUpTestSuite() { registerClasses; }                                         \
  };                                                                                          \
  TEST_P(Suite, EveryNameIsReachable) {                                                       \
    const std::vector<std::string> missing = ::pxtest::missingMembers(GetParam());            \
    EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << ::pxtest::joined(missing); \
  }                                                                                           \
  INSTANTIATE_TEST_SUITE_P(Types, Suite, ::testing::ValuesIn(table), ::pxtest::memberTestName)
