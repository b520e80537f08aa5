// A mod's groups nested a million deep. Each level of the group's walks
// (update, draw, destroy, kill) and of its release was a frame of the
// program's stack, and the first update after the script built them
// crashed the game.
#include <string>

#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {
class HostileNesting : public hostiletest::HostileSong {};
}  // namespace

TEST_F(HostileNesting, GroupsNestedAMillionDeepLeaveTheSongGoing) {
  put("mods/lanternlab/scripts/deep.tide",
      "import pixie.PxSprite;\nimport pixie.group.PxTypedGroup;\nimport pixie.group.PxSpriteGroup;\n"
      "var top:PxTypedGroup;\n"
      "function onCreatePost() {\n"
      "  top = new PxTypedGroup();\n"
      "  add(top);\n"
      "  var g = top;\n"
      "  for (i in 0...1000000) { var n = new PxTypedGroup(); g.add(n); g = n; }\n"
      "  var s = new PxSpriteGroup();\n"
      "  add(s);\n"
      "  for (i in 0...200000) { var n = new PxSpriteGroup(); s.add(n); s = n; }\n"
      "  s.add(new PxSprite(0, 0));\n"
      "  trace('built');\n"
      "}\n"
      "var frames = 0;\n"
      "function onUpdatePost(e) {\n"
      "  if (++frames == 3) { top.kill(); top.revive(); var n = 0; top.forEach(function(m) n++, true); trace('walked ' + (n > 0)); }\n"
      "  if (frames == 4) { remove(top); top.destroy(); top = null; trace('let go'); }\n"
      "}\n");
  // Time enough to build them all on a sanitized build of a busy machine.
  tidekit::VUzirud::runSeconds = 600;
  rt::FrameShare::seconds = 600;
  startSparkTest();
  frames(8);
  EXPECT_TRUE(saidLine("built")) << said();
  EXPECT_TRUE(saidLine("walked true")) << said();
  EXPECT_TRUE(saidLine("let go")) << said();
  songGoesOn("after the nested groups");
}
