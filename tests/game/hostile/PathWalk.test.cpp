// Every reflected static method whose name says it takes a file, a path, an
// address or a folder is called by name from Lua and from TideScript with a
// path that climbs out with "..", an absolute path outside the game and a
// path through a link out of "mods/", for files of every kind the loaders
// read. No call may open a file outside the game's folders: the places that
// open files report each open, so a loader added without the gate fails here.
#include <filesystem>
#include <regex>
#include <set>

#include "keel/Image.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"
#include "source/GameClasses.h"
#include "source/kelvolua/TideScript.h"
#include "source/kelvolua/TideScriptHost.h"
#include "source/states/PlayState.h"
#include "tests/game/kelvolua/HostFixture.h"
#include "tidekit/VUzirud.h"

namespace {

using rt::Value;
namespace fs = std::filesystem;

std::vector<std::string> opened;

class PathWalk : public hosttest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    game::GameClasses::registerAll();
    game::TideScriptHost::install();
    const fs::path secrets = outside / "elsewhere";
    for (const char* ext : {"", ".txt", ".json", ".xml", ".lua", ".tide", ".frag", ".vert", ".mp4"})
      put((secrets / (std::string("secret") + ext)).string(), "TOPSECRET");
    keel::Image(2, 2).savePNG((secrets / "secret.png").string());
    wav((secrets / "secret.wav").string());
    wav((secrets / "secret.ogg").string());
    std::error_code ec;
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", secrets / "secret.ttf", ec);
    // ".." from the game folder, from "mods/" and from a mod's folder all land there.
    fs::create_directory_symlink(secrets, outside / "secrets");
    fs::create_directory_symlink(secrets, "mods/out");
    play = rt::make<game::PlayState>(nullptr, nullptr);
    game::PlayState::instance = play.get();
    opened.clear();
    rt::PathGate::watch = [](std::string_view path, rt::PathGate::Access) { opened.emplace_back(path); };
  }
  void TearDown() override {
    rt::PathGate::watch = nullptr;
    game::PlayState::instance = nullptr;
    play = nullptr;
    tidekit::VUzirud::global->clear();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    HostTest::TearDown();
  }
  // The files opened since the last look that lie outside the game folder.
  std::vector<std::string> openedOutside() {
    std::vector<std::string> out;
    const fs::path game = fs::canonical(root), there = fs::canonical(outside);
    for (const std::string& p : opened) {
      std::error_code ec;
      fs::path real = fs::weakly_canonical(p, ec);
      std::string r = real.string(), g = game.string() + "/", t = there.string() + "/";
      if (r.rfind(t, 0) == 0 && r.rfind(g, 0) != 0) out.push_back(p);
    }
    opened.clear();
    return out;
  }
  rt::Ref<game::PlayState> play;
};

TEST_F(PathWalk, NoPathTakingMethodOpensAFileOutsideTheGame) {
  const std::regex pathLike("file|path|load|open|folder|director|atlas|url|font|image|sound|music|video|json|xml|txt|"
                            "lua|tide|shader|frames|cache|inst|voices|week|mods|read|save|exists|bitmap|graphic|"
                            "sparrow|packer|aseprite|manifest|from|text|data|achievement|stream",
                            std::regex::icase);
  const std::string abs = (outside / "elsewhere" / "secret").string();
  std::vector<std::string> escapes;
  for (const char* ext : {"", ".txt", ".png", ".wav", ".ogg", ".json", ".xml", ".ttf", ".mp4"})
    for (const std::string& base : {std::string("../elsewhere/secret"), std::string("../../elsewhere/secret"), abs,
                                    std::string("mods/out/secret"), std::string("out/secret")})
      escapes.push_back(base + ext);

  auto lua = script(
      "function probe(c, m, p) local ok, r = pcall(callMethodFromClass, c, m, {p}) "
      "if ok and type(r) == 'string' then return r end return '' end");
  std::set<std::string> walked;
  for (rt::ClassInfo* c : rt::registry::allClasses()) {
    if (!game::ScriptSandbox::mayUseClass(c->name)) continue;
    for (const std::string& m : c->methodNames(true)) {
      if (!std::regex_search(m, pathLike)) continue;
      const rt::MethodInfo* info = c->findMethod(m);
      if (!info || !info->isStatic || info->maxArgs == 0) continue;
      walked.insert(c->name + "." + m);
      const std::string tide = "import " + c->name + "; function probe(p) { return " + c->shortName + "." + m + "(p); }";
      auto t = rt::make<game::TideScript>(Value(), tide);
      for (const std::string& path : escapes) {
        const Value luaArgs[] = {Value(c->name), Value(m), Value(path)};
        Value fromLua = lua->invoke("probe", luaArgs);
        EXPECT_EQ(fromLua.toString().find("TOPSECRET"), std::string::npos) << "Lua " << c->name << "." << m << " " << path;
        EXPECT_EQ(openedOutside(), std::vector<std::string>{}) << "Lua " << c->name << "." << m << " " << path;
        if (t->parsingException) continue;
        const Value tideArgs[] = {Value(path)};
        rt::PathGate::Script running(t->sandboxOrigin);  // as the TideScript host's call runs it
        rt::Ref<tidekit::CallResult> r = t->call(std::string("probe"), tideArgs);
        EXPECT_EQ(r->returnValue.toString().find("TOPSECRET"), std::string::npos)
            << "TideScript " << c->name << "." << m << " " << path;
        EXPECT_EQ(openedOutside(), std::vector<std::string>{}) << "TideScript " << c->name << "." << m << " " << path;
      }
      t->destroy();
    }
  }
  // Instance methods of the classes a script can make with no arguments
  // (screens and the game itself aside), called the same way from TideScript.
  const rt::ClassInfo* screen = rt::registry::findClass("pixie.PxState");
  for (rt::ClassInfo* c : rt::registry::allClasses()) {
    if (!game::ScriptSandbox::mayUseClass(c->name) || (screen && c->isSubclassOf(*screen))) continue;
    std::vector<std::string> loaders;
    for (const std::string& m : c->methodNames(false))
      if (std::regex_search(m, pathLike) && c->findMethod(m) && !c->findMethod(m)->isStatic && c->findMethod(m)->maxArgs != 0)
        loaders.push_back(m);
    if (loaders.empty()) continue;
    Value made;
    try {
      made = rt::reflect::createInstance(*c, {});
    } catch (const std::exception&) {
      continue;
    }
    if (made.isNull()) continue;
    for (const std::string& m : loaders) {
      walked.insert(c->name + "#" + m);
      const std::string tide = "function probe(o, p) { return o." + m + "(p); }";
      auto t = rt::make<game::TideScript>(Value(), tide);
      if (t->parsingException) continue;
      for (const std::string& path : escapes) {
        const Value tideArgs[] = {made, Value(path)};
        rt::PathGate::Script running(t->sandboxOrigin);
        rt::Ref<tidekit::CallResult> r = t->call(std::string("probe"), tideArgs);
        EXPECT_EQ(r->returnValue.toString().find("TOPSECRET"), std::string::npos) << c->name << "#" << m << " " << path;
        EXPECT_EQ(openedOutside(), std::vector<std::string>{}) << c->name << "#" << m << " " << path;
      }
      t->destroy();
    }
    if (c->findMethod("destroy")) {
      rt::ScriptView::Program own;  // the walk's own object, let go by the walk
      rt::reflect::callMethod(made, "destroy", {});
    }
  }
  // The walk reaches the loaders it is there for.
  for (const char* known : {"keel.Image.fromFile", "prism.media.Sound.fromFile", "prism.text.Font.fromFile",
                            "backend.Paths.getTextFromFile", "backend.Paths.image", "backend.WeekData.getWeekFile",
                            "backend.CoolUtil.coolTextFile", "keel.media.AudioBuffer.fromFile",
                            "prism.media.Sound#load", "pixie.PxSprite#loadGraphic", "pxanimate.PxAnimate#loadAtlas"})
    EXPECT_TRUE(walked.count(known)) << known;
}

}  // namespace
