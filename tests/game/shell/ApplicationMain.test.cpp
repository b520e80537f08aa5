// Application set-up without opening a window: the window and context
// records, a configuration over them, the root path and the libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "keel/System.h"
#include "keel/assets/Assets.h"
#include "pixie/system/PxAssets.h"
#include "prism/media/Sound.h"
#include "runtime/Exception.h"
#include "source/ApplicationMain.h"
#include "source/ManifestResources.h"

using game::ApplicationMain;
using game::ManifestResources;

TEST(ApplicationSetUp, ConfigurationFieldsLandInTheRecordThatHasThem) {
  auto attrs = ApplicationMain::windowAttributes();
  auto context = attrs->get("context").asObject()->as<rt::Record>();
  auto config = rt::make<rt::Record>();
  config->set("vsync", rt::Value(true));
  config->set("width", rt::Value(640));
  config->set("noSuchThing", rt::Value(1));
  ApplicationMain::applyConfig(config.get(), *attrs, *context);
  EXPECT_TRUE(context->get("vsync").toBool());
  EXPECT_EQ(attrs->get("width").toInt(), 640);
  EXPECT_FALSE(attrs->has("noSuchThing") || context->has("noSuchThing"));

  keel::WindowAttributes w = ApplicationMain::toWindowAttributes(*ApplicationMain::windowAttributes(),
                                                                 *ApplicationMain::contextAttributes());
  EXPECT_EQ(w.title, "Bravioland: Gloomtale");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 720);
  EXPECT_EQ(w.x, -1);  // the window layer places it
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.fullscreen || w.allowHighDPI || w.hidden || w.borderless || w.vsync);
  EXPECT_TRUE(w.depthBuffer && w.stencilBuffer);
  EXPECT_EQ(w.antialiasing, 0);
  EXPECT_EQ(w.colorDepth, 32);
  EXPECT_DOUBLE_EQ(w.frameRate, 60);
}

TEST(ApplicationSetUp, RootPathAndLibraries) {
  struct Case {
    const char* given;
    std::string want;
  } cases[] = {{"/games/gloomtale", "/games/gloomtale/"}, {"/games/gloomtale/", "/games/gloomtale/"}};
  for (const Case& c : cases) {
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value(c.given));
    ManifestResources::init(config);
    EXPECT_EQ(ManifestResources::rootPath, c.want);
  }
  ManifestResources::init();
  EXPECT_EQ(ManifestResources::rootPath, ManifestResources::applicationDirectory());
  EXPECT_EQ(keel::Assets::libraryPaths["libvlc"], ManifestResources::rootPath + "manifest/libvlc.json");
  EXPECT_EQ(keel::Assets::libraryPaths["songs"], ManifestResources::rootPath + "manifest/songs.json");
  // The video layer's library is only registered, never preloaded.
  std::vector<std::string> all = ManifestResources::preloadLibraryNames;
  for (auto& lib : ManifestResources::preloadLibraries) all.push_back(lib->name);
  EXPECT_EQ(std::count(all.begin(), all.end(), "libvlc"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "songs"), 1);
  EXPECT_EQ(all.size(), 4u);
}

// The game folder is the executable's, wherever the process works; a folder
// named by the environment comes first, made absolute and ending in "/".
TEST(ApplicationSetUp, TheGameFolderIsTheExecutablesUnlessNamed) {
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    const char* given;  // null: not set
    std::string want;
  } cases[] = {
      {nullptr, keel::System::applicationDirectory()},
      {"", keel::System::applicationDirectory()},
      {"/games/gloomtale", "/games/gloomtale/"},
      {"/games/gloomtale/", "/games/gloomtale/"},
      {"games/../play", here + "/play/"},
  };
  for (const Case& c : cases) {
    if (c.given) setenv("PX_GAME_DIR", c.given, 1);
    else unsetenv("PX_GAME_DIR");
    EXPECT_EQ(ManifestResources::applicationDirectory(), c.want) << (c.given ? c.given : "(unset)");
  }
  setenv("PX_GAME_DIR", "/no/such/game/folder", 1);
  EXPECT_THROW(ManifestResources::enterApplicationDirectory(), rt::Exception);
  EXPECT_EQ(std::filesystem::current_path().string(), here);
  const std::filesystem::path tmp = std::filesystem::temp_directory_path();
  setenv("PX_GAME_DIR", tmp.c_str(), 1);
  ManifestResources::enterApplicationDirectory();
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(tmp));
  std::filesystem::current_path(here);
  unsetenv("PX_GAME_DIR");
}

// The engine's own sounds answer to the engine's ids in the game folder's
// set-up: the splash jingle and the beep of the volume tray and the log.
TEST(ApplicationSetUp, TheEngineSoundsAreFoundByTheEnginesIds) {
  const char* was = std::getenv("PX_GAME_DIR");
  const std::string before = was ? was : "";
  setenv("PX_GAME_DIR", PX_GAME_DIR, 1);
  ManifestResources::init();
  for (const char* id : {"pixie/sounds/pixie", "pixie/sounds/beep"}) {
    rt::Ref<prism::Sound> sound = pixie::PxAssets::getSound(id);
    ASSERT_NE(sound, nullptr) << id;
    EXPECT_GT(sound->get_length(), 0) << id;
  }
  EXPECT_EQ(pixie::PxAssets::getSound("pixie/sounds/none"), nullptr);
  if (was) setenv("PX_GAME_DIR", before.c_str(), 1);
  else unsetenv("PX_GAME_DIR");
}
