// A song whose script holds the countdown back for a conversation from the
// song's data folder: a file with lines opens the box and the countdown waits
// for it; a file with none, or one that cannot be read, is named as badly
// formatted and the song goes on, since nothing else would start it (the
// pause menu waits for the countdown).
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "tests/game/luasong/LuaSongFixture.h"

using namespace luasongtest;

namespace {

struct DialogueFile {
  const char* name;
  const char* text;
  bool opens;
};
void PrintTo(const DialogueFile& file, std::ostream* os) { *os << file.name; }

class ScriptDialogue : public LuaSong, public ::testing::WithParamInterface<DialogueFile> {};

TEST_P(ScriptDialogue, TheSongOpensOnTheBoxOrGoesOn) {
  const DialogueFile& file = GetParam();
  put("mods/lanternlab/data/spark-test/talk.json", file.text);
  put("mods/scripts/talk.lua", R"(
luaDebugMode = true
local asked = false
function onStartCountdown()
  if not asked then
    asked = true
    setVar('opened', startDialogue('talk'))
    return Function_Stop
  end
  return Function_Continue
end
)");
  startSparkTest();
  game::PlayState& ps = play();
  if (file.opens) {
    frames(30);
    EXPECT_NE(ps.kelvoDialogue.objectAs<game::DialogueBoxKelvo>(), nullptr);
    EXPECT_FALSE(ps.startedCountdown) << "the countdown waits for the box";
    EXPECT_EQ(ps.variables->get(rt::Value("opened")), rt::Value(true));
    return;
  }
  EXPECT_TRUE(until([&] { return ps.startedCountdown; }, 200)) << said();
  EXPECT_TRUE(ps.kelvoDialogue.isNull());
  EXPECT_EQ(ps.variables->get(rt::Value("opened")), rt::Value(false));
  EXPECT_TRUE(saidLine("startDialogue: Your dialogue file is badly formatted!")) << said();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScriptDialogue,
    ::testing::Values(DialogueFile{"Lines", R"({"dialogue": [{"portrait": "bf", "text": "Hi."}]})", true},
                      DialogueFile{"NoLines", R"({"dialogue": []})", false},
                      DialogueFile{"CutShort", R"({"dialogue": [{"portrait": "bf", "text": "Hi)", false},
                      DialogueFile{"NoList", R"({"lines": [{"text": "Hi."}]})", false},
                      DialogueFile{"ListIsText", R"({"dialogue": "Hi."})", false}),
    [](const ::testing::TestParamInfo<DialogueFile>& info) { return std::string(info.param.name); });

}  // namespace
