// The mod list file read, brought up to date and written back; global mods
// from the packs; the current mod; layered lookups over base and mods.
#include <algorithm>

#include "GameFolder.h"
#include "runtime/Reflect.h"
#include "source/backend/Mods.h"

using game::Mods;

namespace {

std::vector<std::string> texts(const rt::Value& list) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.length(); ++i) out.push_back(list.at(i).toString());
  return out;
}

using V = std::vector<std::string>;

}  // namespace

using ModList = GameFolder;

TEST_F(ModList, AListThatCannotBeWrittenLeavesTheGameGoing) {
  folder("mods/a");
  folder(Mods::kListFile);  // a folder in the list's place: no file can be renamed there
  Mods::updatedOnState = false;
  rt::Ref<rt::Record> list;
  EXPECT_NO_THROW(list = Mods::parseList());
  ASSERT_TRUE(list);
  EXPECT_TRUE(Mods::updatedOnState);
  EXPECT_TRUE(std::filesystem::is_directory(Mods::kListFile));
}

TEST_F(ModList, RoundTripTable) {
  struct Case {
    std::vector<std::string> folders;
    const char* before;
    const char* after;
    V enabled, disabled;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, "a|1\nb|0\nc", "a|1\nb|0\nc|0", {"a"}, {"b", "c"}},
      {{"a"}, "a|1\na|1", "a|1", {"a"}, {}},
      {{"a"}, "a|0\na|1", "a|0", {}, {"a"}},
      // Lines of deleted folders and with an empty folder part go.
      {{"a"}, "gone|1\n|1\na|1", "a|1", {"a"}, {}},
      // New folders join enabled after the kept lines; content folders never do.
      {{"a", "new", "Images", "scripts"}, "a|0", "a|0\nnew|1", {"new"}, {"a"}},
      // A hand-written content folder line stays while its folder exists.
      {{"data"}, "data|1", "data|1", {"data"}, {}},
      // Blanks around a line go; a blank before the flag disables.
      {{"a", "b"}, "  a|1  \r\nb| 1\r\n", "a|1\nb|0", {"a"}, {"b"}},
      {{"a"}, "a|1|extra", "a|1", {"a"}, {}},
      // A folder whose own name begins or ends with a blank keeps its place and flag.
      {{" lead", "trail ", "a"}, " lead|0\na|1\ntrail |0", " lead|0\na|1\ntrail |0", {"a"}, {" lead", "trail "}},
      // Lines that would lead out of "mods/" are skipped.
      {{"a", "a/b"}, "..|1\n../a|1\n/etc|1\na/b|1\na\\b|1\n.|1\na|1", "a|1", {"a"}, {}},
      {{}, "", "", {}, {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("mods");
    for (const std::string& f : c.folders) folder("mods/" + f);
    put(Mods::kListFile, c.before);
    Mods::updatedOnState = false;
    rt::Ref<rt::Record> list = Mods::parseList();
    EXPECT_EQ(read(Mods::kListFile), c.after) << c.before;
    EXPECT_EQ(texts(list->get("enabled")), c.enabled) << c.before;
    EXPECT_EQ(texts(list->get("disabled")), c.disabled) << c.before;
    EXPECT_TRUE(Mods::updatedOnState);
  }
}

TEST_F(ModList, RewrittenOncePerScreen) {
  folder("mods/a");
  folder("mods/b");
  put(Mods::kListFile, "b|0\na|1");
  Mods::loadTopMod();
  EXPECT_EQ(Mods::currentModDirectory, "a");
  // Later reads in the same screen take the file as it is.
  put(Mods::kListFile, "b|1\nghost|1");
  EXPECT_EQ(texts(Mods::parseList()->get("enabled")), (V{"b", "ghost"}));
  EXPECT_EQ(read(Mods::kListFile), "b|1\nghost|1");
  // The next screen brings it up to date again, through one whole write.
  Mods::updatedOnState = false;
  Mods::loadTopMod();
  EXPECT_EQ(Mods::currentModDirectory, "b");
  EXPECT_EQ(read(Mods::kListFile), "b|1\na|1");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(".")) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (V{"mods", "modsList.txt"}));
  // No enabled mod, or no mods at all: no current mod.
  put(Mods::kListFile, "a|0\nb|0");
  Mods::updatedOnState = false;
  Mods::loadTopMod();
  EXPECT_EQ(Mods::currentModDirectory, "");
  std::filesystem::remove_all("mods");
  Mods::updatedOnState = false;
  Mods::loadTopMod();
  EXPECT_EQ(read(Mods::kListFile), "");
}

TEST_F(ModList, GlobalModsFromPacks) {
  struct Pack {
    const char* folder;
    const char* pack;
  };
  const Pack packs[] = {
      {"yes", "{runsGlobally: true}"},
      {"one", "// comment\n{'runsGlobally': 1, name: 'One'}"},
      {"half", "{runsGlobally: 0.5}"},
      {"text", "{runsGlobally: 'true'}"},
      {"broken", "{runsGlobally true}"},
      {"empty", ""},
      {"nopack", nullptr},
      {"off", "{runsGlobally: true}"},
  };
  std::string list;
  for (const Pack& p : packs) {
    folder(std::string("mods/") + p.folder);
    if (p.pack) put(std::string("mods/") + p.folder + "/pack.json", p.pack);
    list += std::string(list.empty() ? "" : "\n") + p.folder + (std::string(p.folder) == "off" ? "|0" : "|1");
  }
  put(Mods::kListFile, list);
  rt::Ref<rt::Array> before = Mods::globalMods;
  rt::Ref<rt::Array> now = Mods::pushGlobalMods();
  EXPECT_EQ(texts(rt::Value(now)), (V{"yes", "one"}));
  EXPECT_EQ(Mods::getGlobalMods().get(), now.get());
  EXPECT_NE(before.get(), now.get());
  EXPECT_EQ(before->size(), 0u);
  EXPECT_EQ(Mods::getPack("one").get("name").toString(), "One");
  EXPECT_TRUE(Mods::getPack("broken").isNull());
  EXPECT_TRUE(Mods::getPack("../yes").isNull());
  // No folder and no current mod: the pack in the root of "mods/".
  EXPECT_TRUE(Mods::getPack().isNull());
  put("mods/pack.json", "{name: root}");
  EXPECT_EQ(Mods::getPack().get("name").toString(), "root");
}

TEST_F(ModList, DirectoriesAndMergedTexts) {
  put("assets/shared/data/list.txt", "x\ny");
  put("mods/g/data/list.txt", "y\nz\n\n");
  put("mods/c/data/list.txt", "w");
  globals({"g"});
  Mods::currentModDirectory = "c";
  EXPECT_EQ(Mods::directoriesWithFile("assets/shared/", "data/list.txt"),
            (V{"assets/shared/data/list.txt", "mods/g/data/list.txt", "mods/c/data/list.txt"}));
  EXPECT_EQ(Mods::directoriesWithFile("assets/shared/", "data/list.txt", false), (V{"assets/shared/data/list.txt"}));
  globals({"g", "c"});
  EXPECT_EQ(Mods::directoriesWithFile("assets/shared/", "data/list.txt"),
            (V{"assets/shared/data/list.txt", "mods/g/data/list.txt", "mods/c/data/list.txt"}));
  Mods::currentModDirectory = "";
  globals({"g"});
  EXPECT_EQ(Mods::mergeAllTextsNamed("data/list.txt"), (V{"x", "y", "z"}));
  EXPECT_EQ(Mods::mergeAllTextsNamed("data/list.txt", std::nullopt, true), (V{"x", "y", "y", "z"}));
  EXPECT_EQ(Mods::mergeAllTextsNamed("data/list.txt", " shared"), (V{"x", "y", "z"}));
  EXPECT_EQ(Mods::mergeAllTextsNamed("data/none.txt"), V{});
}

TEST_F(ModList, AModFolderWithAColonInItsNameHasItsTextsRead) {
  put("assets/shared/data/list.txt", "x");
  put("mods/Mod: Sequel/data/list.txt", "sequel");
  put("mods/a:b/data/list.txt", "ab");
  put("b/data/list.txt", "not a mod's");  // what the text after the colon would name
  globals({"a:b"});
  Mods::currentModDirectory = "Mod: Sequel";
  EXPECT_EQ(Mods::mergeAllTextsNamed("data/list.txt"), (V{"x", "ab", "sequel"}));
}

TEST_F(ModList, ModDirectoriesSkipContentFolders) {
  EXPECT_EQ(Mods::getModDirectories(), V{});
  for (const char* f : {"one", "Songs", "SHADERS", "two", "achievements"}) folder(std::string("mods/") + f);
  put("mods/file.txt");
  V dirs = Mods::getModDirectories();
  std::sort(dirs.begin(), dirs.end());
  EXPECT_EQ(dirs, (V{"one", "two"}));
}

TEST_F(ModList, StaticsByName) {
  rt::ClassInfo& cls = Mods::staticClass();
  rt::Value mods(&cls);
  rt::reflect::setProperty(mods, "currentModDirectory", rt::Value("named"));
  EXPECT_EQ(Mods::currentModDirectory, "named");
  EXPECT_EQ(rt::reflect::getProperty(mods, "ignoreModFolders").length(), 15u);
  rt::Value shared = rt::reflect::getProperty(mods, "globalMods");
  shared.asArray()->push(rt::Value("added"));
  EXPECT_EQ(Mods::globalModNames(), V{"added"});
  EXPECT_EQ(rt::reflect::callMethod(mods, "getGlobalMods", {}).asObject(), shared.asObject());
}
