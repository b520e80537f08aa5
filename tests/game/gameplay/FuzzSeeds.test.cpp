// The character-file and splash-file fuzz harnesses run over a few hand-made
// inputs in the normal build, so that they keep compiling and their seeds
// keep passing.
#include <gtest/gtest.h>

#include <string>

#include "runtime/sys/Log.h"

#define LLVMFuzzerTestOneInput characterHarness
#include "fuzz/character.cpp"  // NOLINT: the harness itself, without libFuzzer's main
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput splashHarness
#include "fuzz/notesplash.cpp"  // NOLINT
#undef LLVMFuzzerTestOneInput

namespace {

template <class Harness>
void run(Harness harness, const std::string& input) {
  EXPECT_EQ(harness(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0) << input;
}

}  // namespace

TEST(GameplayFuzzSeeds, OddCharacterFilesPassWithoutFailing) {
  const std::string seeds[] = {
      R"({"image": "characters/Bravio", "animations": [{"anim": "idle", "name": "bravio idle", "indices": [9999, -5]}]})",
      R"({"image": "../../../etc/passwd", "scale": 1e308, "fps": "x", "flip_x": 3, "healthbar_colors": "red"})",
      R"({"image": "a", "animations": [null, {"anim": 5}], "offsets": [[1]]})",
      R"({"image": "a", "animations": [{"anim": "x", "name": "", "fps": 1e300, "loop": -0.5, "offsets": [1e308, "y"]}]})",
      R"({"image": "/absolute", "animations": {"anim": "not a list"}, "sing_duration": -1})",
      "[1, 2, 3]",
      "{\"image\": 7}",
      "",
  };
  for (const std::string& s : seeds) run(characterHarness, s);
  rt::Log::setHook(nullptr);
}

TEST(GameplayFuzzSeeds, OddSplashFilesPassWithoutFailing) {
  const std::string seeds[] = {"note splash\n22 26\n10 20\n-5 7", "x\n1e999 nan\n  \ninf -inf\n", "one line", "",
                               "\r\n\r\n", "a\n-2147483649 99999999999\n1 2 3 4\n5"};
  for (const std::string& s : seeds) run(splashHarness, s);
}
