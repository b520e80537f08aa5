// Game code reaches game code through typed links, not by name: a class looked
// up by its dotted name or a property or method reached by its name turns into
// a silent no-op when the name changes. The by-name door stays open for the
// script hosts and the loaders of outside data, whose job it is. Files that
// still use it are listed with how many uses they have; the list may only
// shrink, and a new use anywhere else fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folders and files whose work is to reach things by name.
const std::vector<std::string> kDoor = {
    "source/kelvolua/",             // the Lua and TideScript hosts
    "source/backend/ClientPrefs.cpp",  // preferences saved and read by field name
    "source/backend/SaveVariables.cpp",
    "source/backend/NoteTypesConfig.cpp",  // note-type files name the fields they set
    "source/backend/Song.cpp",             // chart files
    "source/backend/Rating.cpp",           // a grade's window is the preference named after it
    "source/options/Option.cpp",           // an option row names its preference
    "source/states/PlayStateEvents.cpp",   // a chart's "Set Property" event names the field it sets
    "source/states/PlayStateNotes.cpp",    // script lists sorted by a field a script set on what they hold
};

// Game code not yet moved to typed links, with its count of by-name uses.
const std::map<std::string, int> kStill = {};

// A look-up of a class by name, or a by-name read, write, call or creation.
const std::regex kByName(
    R"(\b(registry::findClass|reflect::(getProperty|setProperty|getField|setField|hasField|deleteField|callMethod|createInstance|createEmptyInstance|getPath|setPath))\s*\()");

// Uses per file under root/source, comment lines left out.
std::map<std::string, int> byNameUses(const fs::path& root) {
  std::map<std::string, int> uses;
  for (const auto& entry : fs::recursive_directory_iterator(root / "source")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      const size_t code = line.find_first_not_of(" \t");
      if (code != std::string::npos && line.compare(code, 2, "//") == 0) continue;
      n += int(std::distance(std::sregex_iterator(line.begin(), line.end(), kByName), std::sregex_iterator()));
    }
    if (n > 0) uses[fs::relative(entry.path(), root).generic_string()] = n;
  }
  return uses;
}

// What is wrong with the uses found: one line per file over its allowance.
std::string faults(const std::map<std::string, int>& uses) {
  std::ostringstream out;
  for (const auto& [file, n] : uses) {
    bool door = false;
    for (const std::string& d : kDoor) door = door || file.rfind(d, 0) == 0;
    if (door) continue;
    const auto still = kStill.find(file);
    const int allowed = still == kStill.end() ? 0 : still->second;
    if (n > allowed)
      out << file << ": " << n << " by-name uses, " << allowed
          << " allowed (reach the class through a typed link or MenuTargets)\n";
  }
  return out.str();
}

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

TEST(ByName, GameCodeUsesNoNewByNameLinks) {
  const std::map<std::string, int> uses = byNameUses(PX_SOURCE_DIR);
  EXPECT_EQ(faults(uses), "");
  // The list of files still to move shrinks as they move: a count above what
  // the file now has hides room for a new use.
  for (const auto& [file, allowed] : kStill) {
    const auto found = uses.find(file);
    EXPECT_EQ(found == uses.end() ? 0 : found->second, allowed) << file << ": lower its count in the list";
  }
}

TEST(ByName, ScanFindsAnAddedUseAndSparesTheDoor) {
  const fs::path root = fs::path(testing::TempDir()) / "byname-fixture";
  fs::remove_all(root);
  write(root / "source/states/Typed.cpp", "void open() { MenuTargets::make(\"options\"); }\n");
  write(root / "source/kelvolua/Host.cpp", "auto c = rt::registry::findClass(name);\n");
  write(root / "source/states/Notes.txt", "rt::reflect::callMethod(v, \"x\", {});\n");
  EXPECT_EQ(faults(byNameUses(root)), "");

  struct Case {
    const char* file;
    const char* line;
  };
  const std::vector<Case> added = {
      {"source/states/Menu.cpp", "  rt::ClassInfo* c = rt::registry::findClass(\"states.PlayState\");\n"},
      {"source/objects/Icon.h", "inline void f(V v) { reflect::callMethod (v, \"dance\", {}); }\n"},
      {"source/backend/Stage.cpp", "x = rt::reflect::getProperty(p, \"SONG\"); rt::reflect::setField(a, \"b\", c);\n"},
      // Files that have moved to typed links may not take a use back.
      {"source/states/TitleState.cpp", "  rt::reflect::setProperty(logo, \"shader\", s);\n"},
      {"source/backend/BaseStage.cpp", "  return rt::reflect::getProperty(rt::Value(game), name);\n"},
      {"source/backend/BaseStage.cpp", "  rt::ClassInfo* cls = rt::registry::findClass(className);\n"},
  };
  for (const Case& c : added) {
    write(root / c.file, c.line);
    EXPECT_NE(faults(byNameUses(root)).find(c.file), std::string::npos) << c.file;
    fs::remove(root / c.file);
  }
  // A comment about the door is no use of it.
  write(root / "source/states/Said.cpp", "  // not rt::registry::findClass(\"x\") any more\n");
  EXPECT_EQ(faults(byNameUses(root)), "");
  fs::remove_all(root);
}
