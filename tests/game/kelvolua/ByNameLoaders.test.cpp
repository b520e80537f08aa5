// Loaders that scripts reach by name with a path of their own: from Lua
// (callMethodFromClass) and from TideScript (the class imported), a path that
// climbs out with "..", an absolute path outside the game's folders and a
// path through a link out of "mods/" are refused as a missing file is, with
// the sandbox's message; the same file inside "mods/" loads.
#include <filesystem>

#include "HostFixture.h"
#include "keel/Image.h"
#include "source/GameClasses.h"
#include "source/kelvolua/TideScript.h"
#include "source/kelvolua/TideScriptHost.h"
#include "source/states/PlayState.h"

namespace {

using rt::Value;

enum class Kind {
  Object,  // the loaded object, null when not loaded (Lua sees no objects: only the message is checked there)
  Data,    // the data read (Lua sees it as a table), null when nothing was
  List,    // a list of what was read, empty when nothing was
  Quiet,   // nothing to read back (the loader's own "not found" follows): only the gate's message
};

struct Loader {
  const char* cls;     // full class name
  const char* method;  // a static method taking the path first
  const char* file;    // the file read, made inside "mods/" and outside the game folder alike
  Kind kind;
  bool lua = true;  // reachable from Lua by name (false: Lua refuses the call outright)
};

class ByNameLoaders : public hosttest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    game::GameClasses::registerAll();  // scripts name the game's classes
    game::TideScriptHost::install();
    for (const std::filesystem::path& dir : {std::filesystem::path("mods"), outside}) {
      keel::Image(2, 2).savePNG((dir / "pic.png").string());
      wav((dir / "snd.wav").string());
      put((dir / "lines.txt").string(), "first\nsecond");
      put((dir / "week.json").string(), R"({"songs": [["lantern", "dad", [0, 0, 0]]]})");
      put((dir / "list.json").string(), R"([{"name": "Lit", "save": "lit"}])");
      put((dir / "manifest.json").string(), R"({"name": "m", "assets": []})");
      put((dir / "atlas.xml").string(), R"(<TextureAtlas imagePath="pic.png"><SubTexture name="a0000" x="0" y="0" width="1" height="1"/></TextureAtlas>)");
      put((dir / "clip.mp4").string(), "not a video");
      std::error_code ec;
      std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "face.ttf", ec);
    }
    std::filesystem::create_directory_symlink(outside, "mods/out");
    // Lua's by-name calls look through the song's shared variables first.
    play = rt::make<game::PlayState>(nullptr, nullptr);
    game::PlayState::instance = play.get();
  }
  void TearDown() override {
    game::PlayState::instance = nullptr;
    play = nullptr;
    tidekit::VUzirud::global->clear();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    HostTest::TearDown();
  }

  rt::Ref<game::PlayState> play;

  static std::string quoted(const std::string& s) { return "'" + s + "'"; }

  // Whether the loader read something from the path, from Lua.
  bool luaLoads(const Loader& l, const std::string& path) {
    std::string got = std::string("local r = callMethodFromClass('") + l.cls + "', '" + l.method + "', {" + quoted(path) +
                      "}) return " + (l.kind == Kind::List ? "r ~= nil and #r > 0" : "r ~= nil");
    auto s = script("function probe() " + got + " end");
    return s->invoke("probe") == Value(true);
  }
  // The same from TideScript.
  bool tideLoads(const Loader& l, const std::string& path) {
    std::string name = l.cls, shortName = name.substr(name.rfind('.') + 1);
    std::string code = "import " + name + "; var r = " + shortName + "." + l.method + "(" + quoted(path) + "); " +
                       (l.kind == Kind::List ? "r != null && r.length > 0;" : "r != null;");
    auto s = rt::make<game::TideScript>(Value(), code);
    bool loaded = s->returnValue == Value(true);
    EXPECT_FALSE(s->parsingException) << code << ": " << s->parsingException->get_message();
    s->destroy();
    return loaded;
  }
};

TEST_F(ByNameLoaders, EscapingPathsAreRefusedAndModFilesLoad) {
  const Loader loaders[] = {
      {"keel.Image", "fromFile", "pic.png", Kind::Object},
      {"keel.media.AudioBuffer", "fromFile", "snd.wav", Kind::Object},
      {"keel.utils.AssetManifest", "fromFile", "manifest.json", Kind::Object},
      {"prism.display.BitmapData", "fromFile", "pic.png", Kind::Object},
      {"prism.media.Sound", "fromFile", "snd.wav", Kind::Object},
      {"prism.text.Font", "fromFile", "face.ttf", Kind::Object},
      {"pxanimate.frames.PxAnimateFrames", "fromSparrow", "atlas.xml", Kind::Quiet},
      {"pxanimate.frames.PxAnimateFrames", "fromTextureAtlas", "atlas", Kind::Quiet},
      {"backend.WeekData", "getWeekFile", "week.json", Kind::Data},
      {"backend.Achievements", "loadAchievementJson", "list.json", Kind::Data},
      {"backend.CoolUtil", "coolTextFile", "lines.txt", Kind::List, false},
  };
  const std::string climbs = "../../etc/passwd";
  for (const Loader& l : loaders) {
    const std::string file = l.file;
    const std::string escapes[] = {climbs, "../" + file, (outside / file).string(), "mods/out/" + file};
    for (bool lua : {true, false}) {
      const char* host = lua ? "Lua" : "TideScript";
      for (const std::string& path : escapes) {
        log.clear();
        bool loaded = lua ? luaLoads(l, path) : tideLoads(l, path);
        EXPECT_FALSE(loaded) << host << " " << l.cls << "." << l.method << " " << path;
        if (lua && !l.lua) continue;  // refused by name before any path is read
        EXPECT_TRUE(logged("access denied: " + path)) << host << " " << l.cls << "." << l.method << " " << path;
      }
      log.clear();
      bool loaded = lua ? luaLoads(l, "mods/" + file) : tideLoads(l, "mods/" + file);
      if (l.kind != Kind::Quiet && !(lua && (l.kind == Kind::Object || !l.lua))) {
        EXPECT_TRUE(loaded) << host << " " << l.cls << "." << l.method << " mods/" << file
                            << (log.empty() ? "" : "\n" + log.back());
      }
      EXPECT_FALSE(logged("access denied")) << host << " " << l.cls << "." << l.method << " mods/" << file;
    }
  }
}

TEST_F(ByNameLoaders, InstanceLoadersAndOpenersFollowThePolicy) {
  const std::string secret = (outside / "clip.mp4").string();
  struct Case {
    std::string code;    // TideScript
    std::string denied;  // a part of the message logged, or "" for none
    const char* value;   // the script's result as text
  } cases[] = {
      // Sounds by address: the refusal ends the load as a missing file does.
      {"import prism.media.Sound; var s = new Sound(); s.load('../snd.wav'); s.isBuffering;", "access denied: ../snd.wav",
       "false"},
      {"import prism.media.Sound; var s = new Sound(); s.load('mods/snd.wav'); s.isBuffering;", "", "true"},
      {"import vidkit.PxVideo; new PxVideo().load('" + secret + "');", "access denied: " + secret, "false"},
      {"import vidkit.PxVideo; new PxVideo().load('mods/out/clip.mp4');", "access denied: mods/out/clip.mp4", "false"},
      {"new PxAnimate(0, 0).loadAtlas('../atlas');", "access denied: ../atlas", "null"},
      // A font record's file is its loader's to name, never a script's (the
      // game opens it later as its own); a font named by its file loads only inside.
      {"import prism.text.Font; var f = new Font(); f.fontName = 'Outside'; f.__path = '" + (outside / "face.ttf").string() +
           "'; Font.registerFont(f); var n = 0; for (x in Font.enumerateFonts()) if (x.fontName == 'Outside') n++; n;",
       "", "prism.text.Font.__path cannot be set by a mod's script"},
      // Only web addresses open by name.
      {"PxG.openURL('file:///etc/passwd');", "only http and https", "null"},
      {"PxG.openURL('steam://run/1');", "only http and https", "null"},
      // The program's start-up cannot be named again.
      {"Type.resolveClass('ApplicationMain') == null && Type.resolveClass('ManifestResources') == null;", "", "true"},
  };
  for (const Case& c : cases) {
    log.clear();
    auto s = rt::make<game::TideScript>(Value(), c.code);
    std::string got = s->parsingException ? s->parsingException->get_message() : s->returnValue.toString();
    s->destroy();
    EXPECT_EQ(got, c.value) << c.code;
    if (c.denied.empty()) {
      EXPECT_FALSE(logged("access denied")) << c.code;
    } else {
      EXPECT_TRUE(logged(c.denied)) << c.code << (log.empty() ? "" : "\n" + log.back());
    }
  }
}

}  // namespace
