// Start-up registration: after the program's start-up steps (rt::Runtime::init,
// then the engine's class list) every class that runtime, keel, prism and
// pixie reflect is found by name, in a process where no other code has
// touched them (each test runs in a fresh process under ctest). The classes
// are read from the sources, so a class added without regenerating the class
// lists (tools/gen-classes/gen_class_lists.py) fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pixie/PixieClasses.h"
#include "runtime/ClassInfo.h"
#include "runtime/Runtime.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot(PX_SOURCE_DIR);

// The sources git knows (as the list generator reads them), else every file.
std::vector<fs::path> sourcesOf(const std::string& folder) {
  std::vector<fs::path> out;
  std::string command = "git -C '" + kRoot.string() + "' ls-files -- '" + folder + "' 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
      std::string rel(line);
      while (!rel.empty() && (rel.back() == '\n' || rel.back() == '\r')) rel.pop_back();
      if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".cpp") == 0 && fs::exists(kRoot / rel))
        out.push_back(kRoot / rel);
    }
    pclose(pipe);
  }
  if (out.empty())
    for (const auto& e : fs::recursive_directory_iterator(kRoot / folder))
      if (e.path().extension() == ".cpp") out.push_back(e.path());
  return out;
}

// Dotted names of the classes the sources reflect.
std::set<std::string> reflectedNames() {
  static const std::regex reflect(R"(^\s*RT_(?:STATIC_)?REFLECT\(\s*[\w:]+\s*,\s*"([^"]+)\")");
  std::set<std::string> names;
  for (const char* folder : {"runtime", "keel", "prism", "pixie"})
    for (const fs::path& file : sourcesOf(folder)) {
      std::ifstream in(file);
      std::string line;
      std::smatch m;
      while (std::getline(in, line))
        if (line.find("REFLECT(") != std::string::npos && std::regex_search(line, m, reflect)) names.insert(m[1]);
    }
  return names;
}

}  // namespace

TEST(Registration, EveryReflectedClassIsFoundByNameAfterInit) {
  // The program's start-up (the test main has run rt::Runtime::init).
  pixie::PixieClasses::registerAll();
  std::set<std::string> names = reflectedNames();
  ASSERT_GT(names.size(), 200u);  // the scan itself found the sources
  for (const char* known : {"pixie.PxSprite", "pixie.system.PxAssets", "prism.display.Sprite", "keel.Image", "Xml"})
    EXPECT_TRUE(names.count(known)) << known;
  std::vector<std::string> missing;
  for (const std::string& name : names)
    if (!rt::registry::findClass(name)) missing.push_back(name);
  std::ostringstream list;
  for (const std::string& name : missing) list << "\n  " << name;
  EXPECT_TRUE(missing.empty()) << "not registered at start-up (run tools/gen-classes/gen_class_lists.py):"
                               << list.str();
}

TEST(Registration, LookupBuildsTheRecordWithItsSuperclasses) {
  rt::Runtime::init();  // a second call changes nothing
  pixie::PixieClasses::registerAll();
  const rt::ClassInfo* sprite = rt::registry::findClass("pixie.PxSprite");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name, "pixie.PxSprite");
  EXPECT_EQ(sprite->super, rt::registry::findClass("pixie.PxObject"));
  EXPECT_NE(sprite->findMethod("loadGraphic"), nullptr);
  EXPECT_EQ(rt::registry::findClass("pixie.NoSuchClass"), nullptr);
  // Listing every class builds the ones not looked up yet.
  EXPECT_GE(rt::registry::allClasses().size(), reflectedNames().size());
}
