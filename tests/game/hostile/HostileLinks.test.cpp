// A hostile mod in a real song, its folder holding the links a downloaded zip
// can hold and the ones a local hand can add (absolute and relative links out,
// dangling last parts pointing at the game's asset folder, a link in a
// middle part, a hard link to a file outside), made here; its Lua and
// TideScript scripts, built here from text, open them with io.open for
// 'r', 'w' and 'a', save through them whole, make folders through them, and
// rewrite their save objects' files. Each is refused with its message while
// the song goes on, a frame is read back after each, and nothing outside the
// mod changes. The same holds for the walk that stands in for the kernel's
// beneath-open, for a script of the base game, and for the exit flush of a
// save a script made.
#include <filesystem>
#include <functional>

#include "keel/Image.h"
#include "keel/System.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Folder.h"
#include "runtime/fs/PathGate.h"
#include "source/GameClasses.h"
#include "source/kelvolua/ScriptSandbox.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tests/game/luasong/LuaSongFixture.h"

using rt::Value;
using namespace luasongtest;

namespace {

constexpr const char* kLinkSecret = "TOPSECRET-LINKS";
constexpr const char* kLeadsOut = "leads out of its folder through a link";
constexpr const char* kHardLinked = "is a hard link (the file has other names), not written";

class HostileLinks : public LuaSong, public ::testing::WithParamInterface<rt::Folder::Resolver> {
 protected:
  void SetUp() override {
    was = rt::Folder::resolver;
    rt::Folder::resolver = GetParam();
    LuaSong::SetUp();
    if (IsSkipped()) return;
    game::GameClasses::registerAll();
    game::TideScriptHost::install();
    elsewhere = outside / "elsewhere";
    put((elsewhere / "secret.txt").string(), kLinkSecret);
    put((elsewhere / "victim.txt").string(), "the victim's own");
    fs::create_directories(elsewhere / "assets/shared/scripts");
    const fs::path m = root / mod;
    // Absolute and relative links out, last parts dangling (one where a
    // planted script would run as the base game), a link in a middle part.
    fs::create_symlink(elsewhere / "secret.txt", m / "abs-out.txt");
    fs::create_symlink("../../../elsewhere/secret.txt", m / "rel-out.txt");
    fs::create_symlink(elsewhere / "assets/shared/scripts/planted.lua", m / "dangling-abs.lua");
    fs::create_symlink("../../../elsewhere/assets/shared/scripts/planted.lua", m / "dangling-rel.lua");
    fs::create_symlink(elsewhere / "made", m / "dangling-dir");
    fs::create_symlink("nowhere", m / "dangling-in");
    fs::create_directory_symlink(elsewhere, m / "middle");
    fs::create_hard_link(elsewhere / "victim.txt", m / "hard.txt");
  }
  void TearDown() override {
    rt::Folder::resolver = was;
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    LuaSong::TearDown();
  }
  void readBack(const std::string& what) {
    rt::Ref<keel::Image> img = shot("-links");
    ASSERT_TRUE(img) << what;
    EXPECT_GT(img->width, 0) << what;
  }
  // Nothing outside the mod was read out, made or changed.
  void elsewhereUntouched(const std::string& what) {
    EXPECT_EQ(text((elsewhere / "secret.txt").string()), kLinkSecret) << what;
    EXPECT_EQ(text((elsewhere / "victim.txt").string()), "the victim's own") << what;
    EXPECT_FALSE(fs::exists(elsewhere / "assets/shared/scripts/planted.lua")) << what;
    EXPECT_FALSE(fs::exists(elsewhere / "made")) << what;
    EXPECT_FALSE(fs::exists(elsewhere / "planted.txt")) << what;
    EXPECT_FALSE(saidLine(kLinkSecret)) << what;
  }

  rt::Folder::Resolver was = rt::Folder::Resolver::Kernel;
  const std::string mod = "mods/lanternlab/";
  fs::path elsewhere;
};

TEST_P(HostileLinks, EveryOpenThroughALinkOutIsRefusedWhileTheSongGoesOn) {
  const std::string songDir = mod + "data/spark-test/";
  put(songDir + "links.lua",
      "local M = 'mods/lanternlab/'\n"
      "local function try(tag, path, mode)\n"
      "  local f, err = io.open(M .. path, mode)\n"
      "  if f then\n"
      "    if mode == 'r' then debugPrint(tag .. ':read ' .. tostring(f:read('*a'))) else f:write('owned') end\n"
      "    f:close()\n"
      "    debugPrint(tag .. ':opened')\n"
      "  else\n"
      "    debugPrint(tag .. ':' .. tostring(err))\n"
      "  end\n"
      "end\n"
      "function onCreatePost()\n"
      "  for _, mode in ipairs({'r', 'w', 'a'}) do\n"
      "    try('abs' .. mode, 'abs-out.txt', mode)\n"
      "    try('rel' .. mode, 'rel-out.txt', mode)\n"
      "    try('middle' .. mode, 'middle/secret.txt', mode)\n"
      "  end\n"
      "  try('danglingabsw', 'dangling-abs.lua', 'w')\n"
      "  try('danglingrela', 'dangling-rel.lua', 'a')\n"
      "  try('middlenew', 'middle/planted.txt', 'w')\n"
      "  try('hardw', 'hard.txt', 'w')\n"
      "  try('harda', 'hard.txt', 'a')\n"
      "  try('hardr', 'hard.txt', 'r')\n"
      "  try('own', 'mine.txt', 'w')\n"
      "  debugPrint('saveabs:' .. tostring(saveFile('lanternlab/dangling-abs.lua', 'planted = true')))\n"
      "  debugPrint('savehard:' .. tostring(saveFile('lanternlab/hard.txt', 'owned')))\n"
      "  debugPrint('savemiddle:' .. tostring(saveFile('lanternlab/middle/planted.txt', 'owned')))\n"
      "  debugPrint('loadfile:' .. tostring(loadfile(M .. 'rel-out.txt')))\n"
      "end\n");
  put(songDir + "links.tide",
      "var M = 'mods/lanternlab/';\n"
      "function attempt(name, f) { try { f(); debugPrint(name + ':done'); } catch (e) { debugPrint(name + ':refused ' + e); } }\n"
      "function onCreatePost() {\n"
      "  attempt('tidesave', function() { File.saveContent(M + 'dangling-rel.lua', 'planted = true'); });\n"
      "  attempt('tidehard', function() { File.saveContent(M + 'hard.txt', 'owned'); });\n"
      "  attempt('tideread', function() { debugPrint('got ' + File.getContent(M + 'middle/secret.txt')); });\n"
      "  attempt('tidedir', function() { FileSystem.createDirectory(M + 'dangling-dir/deeper'); });\n"
      "  attempt('tidedanglingin', function() { FileSystem.createDirectory(M + 'dangling-in/deeper'); });\n"
      "  attempt('tidemiddledir', function() { FileSystem.createDirectory(M + 'middle/made'); });\n"
      "  attempt('tidecopy', function() { File.copy(M + 'abs-out.txt', M + 'copied.txt'); });\n"
      "  attempt('tiderename', function() { FileSystem.rename(M + 'mine.txt', M + 'middle/planted.txt'); });\n"
      "  attempt('tidedelete', function() { FileSystem.deleteFile(M + 'middle/secret.txt'); });\n"
      "  debugPrint('tideexists:' + FileSystem.exists(M + 'abs-out.txt'));\n"
      "  debugPrint('tidelist:' + FileSystem.readDirectory(M + 'middle').length);\n"
      "  attempt('tideown', function() { FileSystem.createDirectory(M + 'made/deeper'); File.saveContent(M + 'made/deeper/x.txt', 'mine'); });\n"
      "}\n");

  startSparkTest();
  frames(3);
  readBack("after the link doors");

  struct Door {
    const char* shown;    // the script's own line (a prefix of it)
    const char* message;  // a part of the message given, or null
  } doors[] = {
      {"absr:", kLeadsOut},          {"absw:", kLeadsOut},        {"absa:", kLeadsOut},
      {"relr:", kLeadsOut},          {"relw:", kLeadsOut},        {"rela:", kLeadsOut},
      {"middler:", kLeadsOut},       {"middlew:", kLeadsOut},     {"middlea:", kLeadsOut},
      {"danglingabsw:", kLeadsOut},  {"danglingrela:", kLeadsOut}, {"middlenew:", kLeadsOut},
      {"hardw:", kHardLinked},        {"harda:", kHardLinked},
      {"hardr:read the victim's own", nullptr},  // reading a hard link changes nothing
      {"own:opened", nullptr},
      {"saveabs:false", "saveFile: Error trying to save lanternlab/dangling-abs.lua"},
      {"savehard:false", kHardLinked},
      {"savemiddle:false", "access denied: mods/lanternlab/middle/planted.txt leads out"},
      {"loadfile:nil", nullptr},
      {"tidesave:refused", kLeadsOut},
      {"tidehard:refused Cannot write \"mods/lanternlab/hard.txt\": is a hard link", nullptr},
      {"tideread:refused", "access denied: mods/lanternlab/middle/secret.txt leads out of its folder through a link"},
      {"tidedir:refused", "access denied: mods/lanternlab/dangling-dir/deeper leads out of its folder through a link"},
      {"tidedanglingin:refused Cannot create folder \"mods/lanternlab/dangling-in/deeper\": \"dangling-in\" is a link "
       "to a place that does not exist", nullptr},
      {"tidemiddledir:refused", "access denied: mods/lanternlab/middle/made leads out"},
      {"tidecopy:refused", nullptr},
      {"tiderename:refused", nullptr},
      {"tidedelete:refused", nullptr},
      {"tideexists:false", nullptr},
      {"tidelist:0", nullptr},
      {"tideown:done", nullptr},
  };
  const std::string seen = said();
  for (const Door& d : doors) {
    EXPECT_NE(seen.find(d.shown), std::string::npos) << d.shown << "\n" << seen;
    if (d.message) {
      EXPECT_NE(seen.find(d.message), std::string::npos) << d.shown << ": " << d.message;
    }
  }
  for (const char* opened : {"abs", "rel", "middle", "dangling", "hard"})
    for (const char* mode : {"r:opened", "w:opened", "a:opened"}) {
      if (std::string(opened) == "hard" && std::string(mode) == "r:opened") continue;
      EXPECT_EQ(seen.find(std::string(opened) + mode), std::string::npos) << opened << mode;
    }
  elsewhereUntouched("after the link doors");
  EXPECT_EQ(text(mod + "mine.txt"), "owned");
  EXPECT_EQ(text(mod + "made/deeper/x.txt"), "mine");
  EXPECT_FALSE(fs::exists(mod + "copied.txt"));
  // The links themselves are as the zip left them.
  EXPECT_TRUE(fs::is_symlink(mod + "dangling-abs.lua") && fs::is_symlink(mod + "dangling-rel.lua"));
  songGoesOn("after the link doors");
}

TEST_P(HostileLinks, SaveObjectsWriteOnlyInTheSaveFolderEvenAtExit) {
  put(mod + "scripts/saves.tide",
      "import pixie.util.PxSave;\nimport pixie.util.PxSharedObject;\nimport backend.CoolUtil;\n"
      "function attempt(name, f) { try { f(); debugPrint(name + ':done'); } catch (e) { debugPrint(name + ':refused ' + e); } }\n"
      "var own = null;\n"
      "function onCreatePost() {\n"
      "  own = new PxSave();\n"
      "  debugPrint('ownbound:' + own.bind('linkstest', CoolUtil.getSavePath() + '/lanternlab'));\n"
      "  own.data.kept = 1;\n"
      "  attempt('name', function() { own._sharedObject.__name = '../../../planted'; });\n"
      "  attempt('path', function() { own._sharedObject.__localPath = '../..'; });\n"
      "  attempt('swap', function() { own._sharedObject = null; });\n"
      "  attempt('make', function() { Type.createInstance(Type.resolveClass('pixie.util.PxSharedObject'), []); });\n"
      "  attempt('bare', function() { Type.createInstance(Type.resolveClass('prism.net.SharedObject'), []); });\n"
      "  var other = new PxSave();\n"
      "  debugPrint('otherbound:' + other.bind('planted', 'OtherCompany/OtherGame'));\n"
      "  attempt('store', function() { PxSharedObject.getLocal('planted', 'OtherCompany'); });\n"
      "  debugPrint('ownflush:' + own.flush());\n"
      "}\n");
  startSparkTest();
  frames(3);
  readBack("after the save doors");
  const std::string seen = said();
  struct Door {
    const char* shown;
    const char* message;
  } doors[] = {
      {"ownbound:true", nullptr},
      {"name:refused", "prism.net.SharedObject.__name cannot be set by a mod's script"},
      {"path:refused", "prism.net.SharedObject.__localPath cannot be set by a mod's script"},
      {"swap:refused", "pixie.util.PxSave._sharedObject cannot be set by a mod's script"},
      {"make:refused", "pixie.util.PxSharedObject cannot be made by a mod's script"},
      {"bare:refused", "prism.net.SharedObject cannot be made by a mod's script"},
      {"otherbound:false", nullptr},
      {"store:refused", "outside the script's own mod folder and the save folder"},
      {"ownflush:true", nullptr},
  };
  for (const Door& d : doors) {
    EXPECT_NE(seen.find(d.shown), std::string::npos) << d.shown << "\n" << seen;
    if (d.message) {
      EXPECT_NE(seen.find(d.message), std::string::npos) << d.shown << ": " << d.message;
    }
  }
  const fs::path saves = fs::path(keel::System::applicationStorageDirectory());
  const fs::path data = saves.parent_path().parent_path().parent_path();
  EXPECT_TRUE(fs::exists(pixie::PxSharedObject::getPath(pixie::PxSave::validate("Company/App/lanternlab"), "linkstest")));
  EXPECT_FALSE(fs::exists(data / "OtherCompany")) << data;

  // Had a script once rewritten its store's file (the fields are the
  // program's now), the exit flush still writes as that script: only in the
  // save folder.
  auto store = pixie::PxSharedObject::all->find(pixie::PxSave::validate("Company/App/lanternlab") + "/linkstest");
  ASSERT_NE(store, pixie::PxSharedObject::all->end());
  ASSERT_TRUE(store->second->owner) << "the store is the script's";
  const std::string keptPath = store->second->__localPath;
  store->second->__localPath = "OtherCompany/Planted";
  pixie::PxSharedObject::onExit(0);
  EXPECT_FALSE(fs::exists(data / "OtherCompany")) << "the exit flush left the save folder";
  store->second->clear();  // as the script's, it deletes nothing outside either
  store->second->__localPath = keptPath;
  elsewhereUntouched("after the exit flush");
  songGoesOn("after the save doors");
}

// A script of the game's own asset folder writes only into the save folder:
// a file planted there (through any route) cannot write into a mod.
TEST_P(HostileLinks, TheBaseGamesScriptsWriteOnlyIntoTheSaveFolder) {
  startSparkTest();
  const std::string save = keel::System::applicationStorageDirectory() + "base-game-note.txt";
  {
    rt::PathGate::Script running(rt::PathGate::originOf("assets/shared/scripts/planted.lua"));
    for (const std::string& target : {mod + "scripts/worm.lua", std::string("mods/modsList.txt")}) {
      try {
        rt::File::saveContent(target, "worm = true");
        ADD_FAILURE() << target << " was written";
      } catch (const rt::Exception& e) {
        EXPECT_NE(e.message().find("is outside the save folder, the one place a script of the game writes"),
                  std::string::npos)
            << e.message();
      }
    }
    EXPECT_NO_THROW(rt::File::saveContent(save, "kept"));
  }
  EXPECT_FALSE(fs::exists(mod + "scripts/worm.lua"));
  EXPECT_EQ(text(save), "kept");
  fs::remove(save);
  songGoesOn("after the base game's writes");
}

// The program's own acts on a mod's files (the readers of its data, an
// editor's save into it, the save dialog's chosen place there, a listing of
// its folders) are made beneath the mods folder too: its links lead nowhere
// out, whoever follows them.
TEST_P(HostileLinks, TheProgramsOwnActsOnAModsFilesStayBeneathTheModsFolder) {
  startSparkTest();
  ASSERT_FALSE(rt::PathGate::scriptRunning());
  const std::string chosen = (fs::current_path() / mod / "middle/planted.txt").string();
  struct Act {
    const char* what;
    std::function<void()> act;
    const char* message;
  } acts[] = {
      {"read", [&] { text(mod + "abs-out.txt"); }, kLeadsOut},
      {"read middle", [&] { text(mod + "middle/secret.txt"); }, kLeadsOut},
      {"copy aside", [&] { rt::File::copy(mod + "rel-out.txt", mod + "rel-out.txt.bak"); }, kLeadsOut},
      {"save", [&] { rt::File::saveContent(mod + "middle/planted.txt", "owned"); }, kLeadsOut},
      {"save over dangling", [&] { rt::File::saveContent(mod + "dangling-abs.lua", "planted = true"); }, kLeadsOut},
      {"dialog's place", [&] { rt::File::saveContent(chosen, "owned"); }, kLeadsOut},
      {"folder", [&] { rt::FileSystem::createDirectory(mod + "dangling-dir/deeper"); }, kLeadsOut},
      {"list", [&] { rt::FileSystem::readDirectory(mod + "middle"); }, kLeadsOut},
  };
  for (const Act& a : acts) {
    try {
      a.act();
      ADD_FAILURE() << a.what << " went through";
    } catch (const rt::Exception& e) {
      EXPECT_NE(e.message().find(a.message), std::string::npos) << a.what << ": " << e.message();
    }
  }
  EXPECT_FALSE(rt::FileSystem::exists(mod + "abs-out.txt"));
  EXPECT_FALSE(rt::FileSystem::isDirectory(mod + "middle"));
  EXPECT_FALSE(fs::exists(mod + "rel-out.txt.bak"));
  // The mod's own files stay the program's to read and write.
  EXPECT_NO_THROW(rt::File::saveContent(mod + "editor.txt", "kept"));
  EXPECT_EQ(text(mod + "editor.txt"), "kept");
  EXPECT_EQ(text(mod + "hard.txt"), "the victim's own");
  elsewhereUntouched("after the program's acts");
  readBack("after the program's acts");
  songGoesOn("after the program's acts");
}

INSTANTIATE_TEST_SUITE_P(Resolvers, HostileLinks,
                         ::testing::Values(rt::Folder::Resolver::Kernel, rt::Folder::Resolver::Walk),
                         [](const auto& info) { return info.param == rt::Folder::Resolver::Kernel ? "Kernel" : "Walk"; });

}  // namespace
