// Asset lookup over the current mod, the global mods, the mods root, the
// current week library and the shared assets; the key builders; song folder
// names; and the gate that keeps every location inside the game's folders.
#include "GameFolder.h"

#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Mods.h"
#include "source/backend/WeekData.h"
#include "source/backend/Paths.h"

using game::Mods;
using game::Paths;

using Lookup = GameFolder;

TEST_F(Lookup, ModFoldersOrder) {
  Mods::currentModDirectory = "a";
  globals({"b", "c"});
  put("mods/b/x");
  put("mods/c/x");
  EXPECT_EQ(Paths::modFolders("x"), "mods/b/x");
  put("mods/a/x");
  EXPECT_EQ(Paths::modFolders("x"), "mods/a/x");
  // Nothing anywhere: the mods root, untested.
  EXPECT_EQ(Paths::modFolders("nothing/here.txt"), "mods/nothing/here.txt");
  // The order follows the lists at the moment of the call.
  globals({"c", "b"});
  Mods::currentModDirectory = "";
  EXPECT_EQ(Paths::modFolders("x"), "mods/c/x");
  // A folder counts as present too.
  folder("mods/b/images");
  EXPECT_EQ(Paths::modFolders("images"), "mods/b/images");
}

TEST_F(Lookup, FileExistsTriesGlobalModsFirst) {
  Mods::currentModDirectory = "a";
  globals({"b"});
  put("mods/a/k");
  put("mods/b/k");
  EXPECT_EQ(Paths::modFolders("k"), "mods/a/k");
  EXPECT_TRUE(Paths::fileExists("k", "TEXT"));
  EXPECT_FALSE(Paths::fileExists("k", "TEXT", true));
  put("mods/root-only");
  EXPECT_TRUE(Paths::fileExists("root-only", "TEXT"));
  put("assets/shared/images/base.png");
  EXPECT_TRUE(Paths::fileExists("images/base.png", "IMAGE", true));
  EXPECT_FALSE(Paths::fileExists("images/none.png", "IMAGE"));
  // With no current mod its place is "mods/" + "" + key, which is the root.
  Mods::currentModDirectory = "";
  globals({});
  EXPECT_TRUE(Paths::fileExists("root-only", "TEXT"));
}

TEST_F(Lookup, GetPathOrder) {
  Mods::currentModDirectory = "a";
  // Mods first only when asked; a library is then part of the mod key.
  EXPECT_EQ(Paths::getPath("images/x.png", "IMAGE", "week2", true), "week2:assets/week2/images/x.png");
  put("mods/a/week2/images/x.png");
  EXPECT_EQ(Paths::getPath("images/x.png", "IMAGE", "week2", true), "mods/a/week2/images/x.png");
  EXPECT_EQ(Paths::getPath("images/x.png", "IMAGE", "week2", false), "week2:assets/week2/images/x.png");
  put("mods/data/t.txt");
  EXPECT_EQ(Paths::getPath("data/t.txt", "TEXT", std::nullopt, true), "mods/data/t.txt");
  EXPECT_EQ(Paths::getPath("data/t.txt"), "assets/shared/data/t.txt");
  // The current week library, asked by kind, only for a level other than shared.
  EXPECT_EQ(Paths::getPath("data/x.txt"), "assets/shared/data/x.txt");
  Paths::setCurrentLevel("Week3");
  EXPECT_EQ(*Paths::currentLevel, "week3");
  EXPECT_EQ(Paths::getPath("data/x.txt"), "assets/shared/data/x.txt");
  put("assets/week3/data/x.txt");
  EXPECT_EQ(Paths::getPath("data/x.txt"), "week_assets:assets/week3/data/x.txt");
  EXPECT_EQ(Paths::getPath("data/x.txt", "IMAGE"), "assets/shared/data/x.txt");
  Paths::setCurrentLevel("shared");
  EXPECT_EQ(Paths::getPath("data/x.txt"), "assets/shared/data/x.txt");
}

TEST_F(Lookup, TextFromFileOrder) {
  EXPECT_FALSE(Paths::getTextFromFile("data/t.txt").has_value());
  put("assets/week1/data/t.txt", "week");
  Paths::setCurrentLevel("week1");
  EXPECT_EQ(Paths::getTextFromFile("data/t.txt").value_or(""), "week");
  put("assets/shared/data/t.txt", "shared");
  EXPECT_EQ(Paths::getTextFromFile("data/t.txt").value_or(""), "shared");
  put("mods/m/data/t.txt", "mod");
  globals({"m"});
  EXPECT_EQ(Paths::getTextFromFile("data/t.txt").value_or(""), "mod");
  EXPECT_EQ(Paths::getTextFromFile("data/t.txt", true).value_or(""), "shared");
}

TEST_F(Lookup, KeyBuilders) {
  put("mods/m/videos/intro.mp4");
  put("mods/m/fonts/round.ttf");
  Mods::currentModDirectory = "m";
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {Paths::txt("words"), "assets/shared/data/words.txt"},
      {Paths::xml("layout"), "assets/shared/data/layout.xml"},
      {Paths::json("chart"), "assets/shared/data/chart.json"},
      {Paths::json("chart", "week9"), "week9:assets/week9/data/chart.json"},
      {Paths::lua("scripts/x"), "assets/shared/scripts/x.lua"},
      {Paths::shaderFragment("glow"), "assets/shared/shaders/glow.frag"},
      {Paths::shaderVertex("glow"), "assets/shared/shaders/glow.vert"},
      {Paths::video("intro"), "mods/m/videos/intro.mp4"},
      {Paths::video("outro"), "assets/videos/outro.mp4"},
      {Paths::font("round.ttf"), "mods/m/fonts/round.ttf"},
      {Paths::font("plain.ttf"), "assets/fonts/plain.ttf"},
      {Paths::modsFont("plain.ttf"), "mods/fonts/plain.ttf"},
      {Paths::modsJson("s"), "mods/data/s.json"},
      {Paths::modsVideo("intro"), "mods/m/videos/intro.mp4"},
      {Paths::modsImages("i"), "mods/images/i.png"},
      {Paths::modsXml("i"), "mods/images/i.xml"},
      {Paths::modsTxt("i"), "mods/images/i.txt"},
      {Paths::modsImagesJson("i"), "mods/images/i.json"},
      {Paths::modsSounds("sounds", "tick"), "mods/sounds/tick.ogg"},
      {Paths::getSharedPath(), "assets/shared/"},
      {Paths::mods(), "mods/"},
      {Paths::getLibraryPath("a.png"), "assets/shared/a.png"},
      {Paths::getLibraryPath("a.png", "songs"), "songs:assets/songs/a.png"},
      {Paths::getLibraryPathForce("a.png", "week_assets"), "week_assets:assets/week_assets/a.png"},
      {Paths::getLibraryPathForce("a.png", "week_assets", "week2"), "week_assets:assets/week2/a.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SongFolderName, FirstOfEachClassOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"Hello World", "hello-world"}, {"A.B.C", "ab.c"},         {"x: y; z", "x--y;-z"},
      {"What?!", "what!"},            {"Tilde~&Amp", "tilde-&amp"}, {"a\\b\\c", "a-b\\c"},
      {"It's \"Odd\"", "its-\"odd\""}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Paths::formatToSongPath(in), out) << in;
}

TEST(AssetGate, ConfineKeepsKeysInside) {
  const std::pair<std::string, std::string> cases[] = {
      {"images/x.png", "images/x.png"},
      {"a..b/c..", "a..b/c.."},
      {"mods//pack.json", "mods//pack.json"},
      {"./images/x.png", "./images/x.png"},
      {"", ""},
      {"../../etc/passwd", "etc/passwd"},
      {"/etc/passwd", "etc/passwd"},
      {"data/../../x.txt", "data/x.txt"},
      {"..\\..\\x.txt", "x.txt"},
      {"songs/.../..", "songs/..."},
      {"dir/../", "dir/"},
      {std::string("a/b\0/../../x", 12), "a/b"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Paths::confine(in), out) << in;
    EXPECT_TRUE(Paths::isConfinedKey(Paths::confine(in))) << in;
  }
}

// A refused name is told once and kept to be told once: a script's long
// names each kept whole held gigabytes. Only its start is told and kept.
TEST_F(Lookup, ARefusedLongNameIsToldByItsStart) {
  std::vector<std::string> lines;
  rt::Log::setHook([&lines](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  const std::string longName(1 << 20, 'n');
  const std::pair<std::string, std::string> refused[] = {
      {"../" + longName, "Asset path reaching outside"},
      {"a/" + longName, "No pack read for a mod folder"},
  };
  Paths::confine(refused[0].first);
  Mods::getPack(refused[1].first);
  rt::Log::setHook(nullptr);
  ASSERT_EQ(lines.size(), std::size(refused));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(refused[i].second), std::string::npos) << lines[i].substr(0, 80);
    EXPECT_LE(lines[i].size(), Paths::kLongestWarning + 3);
    EXPECT_TRUE(lines[i].ends_with("nnn...")) << lines[i].substr(0, 80);
  }
}

TEST_F(Lookup, NamesFromDataNeverLeaveTheRoots) {
  // A file beside the game folder that no name may reach.
  put("../secret.txt", "secret");
  put("../mods/x/secret.txt", "secret");
  ASSERT_TRUE(std::filesystem::exists(outside / "secret.txt"));
  Mods::currentModDirectory = "..";
  globals({"../..", "/tmp", "ok"});
  for (const std::string& key : {std::string("../secret.txt"), std::string("../../secret.txt"),
                                 Paths::formatToSongPath("../../secret") + ".txt", std::string("/etc/hostname")}) {
    EXPECT_FALSE(Paths::getTextFromFile(key).has_value()) << key;
    EXPECT_FALSE(Paths::fileExists(key, "TEXT")) << key;
    for (const std::string& p : {Paths::modFolders(key), Paths::getPath(key, "TEXT", std::nullopt, true),
                                 Paths::getPath(key, "TEXT", "../x"), Paths::getSharedPath(key), Paths::mods(key)})
      EXPECT_TRUE(Paths::isConfinedKey(p)) << key << " gave " << p;
  }
  for (const std::string& p : Mods::directoriesWithFile("assets/shared/", "../secret.txt"))
    EXPECT_TRUE(Paths::isConfinedKey(p)) << p;
  Paths::currentLevel = "../..";
  EXPECT_EQ(Paths::getPath("secret.txt"), "assets/shared/secret.txt");
  EXPECT_EQ(Paths::getLibraryPath("a", "../../x"), "assets/shared/a");
  // A plain global mod in the same list still works.
  put("mods/ok/data/t.txt", "ok");
  EXPECT_EQ(Paths::getTextFromFile("data/t.txt").value_or(""), "ok");
}

TEST_F(Lookup, ByName) {
  rt::Value paths(&Paths::staticClass());
  put("assets/week3/data/x.txt");
  rt::reflect::setProperty(paths, "currentLevel", rt::Value("week3"));
  EXPECT_EQ(rt::reflect::callMethod(paths, "getPath", std::vector<rt::Value>{rt::Value("data/x.txt")}).toString(),
            "week_assets:assets/week3/data/x.txt");
  EXPECT_TRUE(rt::reflect::callMethod(paths, "getTextFromFile", std::vector<rt::Value>{rt::Value("none")}).isNull());
  EXPECT_EQ(rt::reflect::getProperty(paths, "dumpExclusions").at(0).toString(), "assets/shared/music/menuTheme.ogg");
  // The extensions are constants of the code, not fields of scripts.
  EXPECT_TRUE(rt::reflect::getProperty(paths, "SOUND_EXT").isNull());
  EXPECT_EQ(rt::reflect::callMethod(paths, "formatToSongPath", std::vector<rt::Value>{rt::Value("A B")}).toString(),
            "a-b");
}

// A link inside "mods/" is judged by the open beneath the mods folder: one
// out of "mods/" (or an absolute one) is refused like "..", with a warning;
// a relative one that stays inside loads.
TEST_F(Lookup, LinksOutOfModsLoadNothing) {
  std::vector<std::string> log;
  rt::Log::setHook([&log](std::string_view, int32_t, std::string_view m) { log.emplace_back(m); });
  put("../elsewhere/secret.txt", "secret");
  put("mods/own/data/real.txt", "inside");
  namespace fs = std::filesystem;
  fs::create_directories("mods/evil/data");
  fs::create_symlink(outside / "elsewhere/secret.txt", "mods/evil/data/leak.txt");
  fs::create_directory_symlink(outside / "elsewhere", "mods/evil/home");
  // Relative, as a packed mod keeps it: an absolute link names a place on
  // the packer's machine and is refused whatever it names.
  fs::create_symlink("../../own/data/real.txt", "mods/evil/data/inside.txt");
  fs::create_symlink(root / "mods/own/data/real.txt", "mods/evil/data/absolute.txt");
  fs::create_symlink(outside / "elsewhere/secret.txt", "mods/rootleak.txt");
  Mods::currentModDirectory = "evil";
  struct Case {
    const char* key;
    const char* location;  // the refused location, or null when the key loads
  } cases[] = {
      {"data/leak.txt", "mods/evil/data/leak.txt"},
      {"home/secret.txt", "mods/evil/home/secret.txt"},
      {"rootleak.txt", "mods/rootleak.txt"},
      {"data/absolute.txt", "mods/evil/data/absolute.txt"},
      {"data/inside.txt", nullptr},
  };
  for (const Case& c : cases) {
    log.clear();
    std::optional<std::string> text = Paths::getTextFromFile(c.key);
    if (!c.location) {
      EXPECT_EQ(text.value_or(""), "inside") << c.key;
      EXPECT_TRUE(Paths::fileExists(c.key, "TEXT")) << c.key;
      continue;
    }
    EXPECT_FALSE(text.has_value()) << c.key;
    EXPECT_FALSE(Paths::fileExists(c.key, "TEXT")) << c.key;
    EXPECT_FALSE(Paths::present(Paths::modFolders(c.key))) << c.key;
    EXPECT_FALSE(Paths::present(c.location)) << c.key;
    // Told once per location (the first lookup of this key).
    bool told = false;
    for (const std::string& l : log) told = told || l == std::string("Refused ") + c.location + ": a link leads out of mods/";
    EXPECT_TRUE(told) << c.key << (log.empty() ? "" : "\n" + log.back());
  }
  rt::Log::setHook(nullptr);
}

// The game's own readers of mod files (packs, weeks, line lists) judge the
// real file the same way: a link out of "mods/" reads nothing.
TEST_F(Lookup, ModDataReadersRefuseLinksOut) {
  namespace fs = std::filesystem;
  put("../elsewhere/pack.json", R"({"name": "stolen", "runsGlobally": true})");
  put("../elsewhere/week.json", R"({"songs": [["x", "dad", [0, 0, 0]]]})");
  put("../elsewhere/list.txt", "secret line");
  fs::create_directories("mods/evil/weeks");
  fs::create_symlink(outside / "elsewhere/pack.json", "mods/evil/pack.json");
  fs::create_symlink(outside / "elsewhere/week.json", "mods/evil/weeks/w.json");
  fs::create_symlink(outside / "elsewhere/list.txt", "mods/evil/list.txt");
  EXPECT_TRUE(Mods::getPack("evil").isNull());
  EXPECT_TRUE(game::WeekData::getWeekFile("mods/evil/weeks/w.json").isNull());
  EXPECT_TRUE(game::CoolUtil::coolTextFile("mods/evil/list.txt").empty());
  // The same files inside "mods/" read.
  fs::remove("mods/evil/pack.json");
  put("mods/evil/pack.json", R"({"name": "own"})");
  EXPECT_FALSE(Mods::getPack("evil").isNull());
}
