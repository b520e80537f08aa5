// The dialogue fuzz harness run over hand-made inputs in the normal build, so
// that it keeps compiling and its seeds keep passing.
#include <gtest/gtest.h>

#include <string>

#define LLVMFuzzerTestOneInput dialogueHarness
#include "fuzz/dialogue.cpp"  // NOLINT: the harness itself, without libFuzzer's main
#undef LLVMFuzzerTestOneInput

namespace {
// A portrait file: an even first byte; a dialogue file: an odd one.
std::string portrait(const std::string& text) { return std::string(1, '\0') + text; }
std::string lines(const std::string& text) { return "\x01" + text; }
}  // namespace

TEST(DialogueFuzzSeeds, OddPortraitAndDialogueFilesPassWithoutFailing) {
  const std::string seeds[] = {
      portrait(""),
      portrait("{"),
      portrait(R"({"image": 5, "animations": "none"})"),
      portrait(R"({"image": "../../../etc/passwd", "position": [1e308, "x"], "scale": -3,
                   "animations": [{"anim": "a", "loop_offsets": 7}, null, {"anim": 3}]})"),
      portrait(R"({"image": "face", "dialogue_pos": "up", "animations": [{"anim": "talk", "loop_name": "talk",
                   "idle_name": "talk", "idle_offsets": []}]})"),
      lines(R"({"dialogue": []})"),
      lines(R"({"dialogue": [null, 1, "x", [], {}]})"),
      lines(R"({"dialogue": {"text": "not a list"}})"),
      lines(R"({"dialogue": [{"portrait": 4, "expression": [], "text": 12, "boxState": "loud", "speed": "slow",
                              "sound": "   "}, {"portrait": "../../x", "text": "\u0000\uFFFF"}]})"),
      lines("[1, 2]"),
  };
  for (const std::string& s : seeds)
    EXPECT_EQ(dialogueHarness(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0);
}
