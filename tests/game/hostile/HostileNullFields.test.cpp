// A mod's script empties, by name, a field of an object it made and added to
// the song, or of the song's own: the next frames (update and draw) ran on
// the missing value and took the game down. Each write of none is refused
// and the field keeps its value, or, where none is a value the object
// allows, the object copes with it; the song goes on.
#include <string>

#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

struct NullCase {
  const char* what;   // a class a script makes (arguments in `args`), or a path from the play state
  const char* field;
  const char* args;   // Lua list of the constructor's arguments; null for a path
  bool kept;          // whether the write is refused (the field keeps its value)
};

class HostileNullFields : public hostiletest::HostileSong {};

}  // namespace

TEST_F(HostileNullFields, AFieldEmptiedByAScriptLeavesTheSongGoing) {
  const NullCase cases[] = {
      {"pixie.text.PxText", "_defaultFormat", "{10, 10, 200, 'words'}", true},
      {"kelvolua.DebugLuaText", "_defaultFormat", "{}", true},
      {"pixie.addons.display.PxBackdrop", "spacing", "{}", true},
      // A sprite may be without a colour transform; the backdrop draws untinted then.
      {"pixie.addons.display.PxBackdrop", "colorTransform", "{}", false},
      {"options.NotesSubState", "hexTypeLine", "{}", true},
      {"options.NotesSubState", "copyButton", "{}", true},
      {"options.NotesSubState", "pasteButton", "{}", true},
      {"options.ControlsSubState", "noGamepadText", "{}", true},
      {"options.ControlsSubState", "lastBindText", "{}", true},
      {"states.AchievementsMenuState", "options", "{}", true},
      {"camGame", "canvas", nullptr, true},
      {"camHUD", "canvas", nullptr, true},
  };
  std::string lua = "local cases = {\n";
  for (const NullCase& c : cases)
    lua += std::string("  {'") + c.what + "', '" + c.field + "', " + (c.args ? c.args : "nil") + "},\n";
  lua += R"(}
function onCreatePost()
  for i, c in ipairs(cases) do
    local path = c[1]
    if c[3] then
      path = 'nulled' .. i
      createInstance(path, c[1], c[3])
      addInstance(path, true)
    end
    local written = pcall(setProperty, path .. '.' .. c[2], nil)
    debugPrint(c[1] .. '.' .. c[2] .. ' kept: ' .. tostring(not written))
  end
end
)";
  put("mods/lanternlab/scripts/nulls.lua", lua);
  startSparkTest();
  frames(30);
  for (const NullCase& c : cases) {
    const std::string line = std::string(c.what) + "." + c.field + " kept: " + (c.kept ? "true" : "false");
    EXPECT_TRUE(saidLine(line)) << line << "\n" << said();
  }
  songGoesOn("after the emptied fields");
}
