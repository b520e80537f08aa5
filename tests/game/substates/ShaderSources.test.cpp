// Where runtime shaders are found: the search order over the base assets,
// the global mods, the mods root and the current mod, and the first folder
// with either file winning alone.
#include <gtest/gtest.h>

#include "game/backend_paths/GameFolder.h"
#include "source/states/ShaderSources.h"

using game::ShaderSources;

namespace {
struct Shaders : GameFolder {};
}  // namespace

TEST_F(Shaders, TheFirstFolderWithEitherFileWins) {
  put("assets/shared/shaders/glow.vert", "base vert");
  put("mods/lab/shaders/glow.frag", "current frag");
  game::Mods::currentModDirectory = "lab";
  auto glow = ShaderSources::find("glow");
  ASSERT_TRUE(glow);
  EXPECT_FALSE(glow->fragment);  // the current mod's fragment file is never read
  EXPECT_EQ(glow->vertex, std::optional<std::string>("base vert"));
  EXPECT_EQ(glow->folder, "assets/shared/shaders/");
  EXPECT_FALSE(ShaderSources::find("none"));
}

TEST_F(Shaders, GlobalModsComeBeforeTheModsRootAndTheCurrentMod) {
  struct Case {
    std::vector<std::string> files;
    const char* winner;
  };
  for (const Case& c : {Case{{"mods/lab/shaders/x.frag", "mods/shaders/x.frag", "mods/two/shaders/x.frag"},
                             "mods/two/shaders/"},
                        Case{{"mods/lab/shaders/x.frag", "mods/shaders/x.frag"}, "mods/shaders/"},
                        Case{{"mods/lab/shaders/x.frag"}, "mods/lab/shaders/"},
                        Case{{"mods/one/shaders/x.vert", "mods/two/shaders/x.frag"}, "mods/one/shaders/"}}) {
    std::filesystem::remove_all("mods");
    for (const std::string& f : c.files) put(f, f);
    globals({"one", "two"});
    game::Mods::currentModDirectory = "lab";
    auto x = ShaderSources::find("x");
    ASSERT_TRUE(x) << c.winner;
    EXPECT_EQ(x->folder, c.winner);
    const std::string& text = x->fragment ? *x->fragment : *x->vertex;
    EXPECT_EQ(text.rfind(c.winner, 0), 0u) << text;
  }
  EXPECT_EQ(ShaderSources::folders().front(), "mods/one/shaders/");  // no base folder here
}

TEST_F(Shaders, ANameCannotClimbOutOfTheShaderFolders) {
  put("assets/shared/shaders/inner.frag", "inner");
  put("outside.frag", "outside");
  auto climbed = ShaderSources::find("../../../outside");
  EXPECT_FALSE(climbed && climbed->fragment == std::optional<std::string>("outside"));
  auto inner = ShaderSources::find("../inner");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->fragment, std::optional<std::string>("inner"));
}
