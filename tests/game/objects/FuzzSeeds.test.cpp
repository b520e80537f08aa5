// The menu-object fuzz harness run over a few hand-made inputs in the normal
// build, so that it keeps compiling and its seeds keep passing.
#include <gtest/gtest.h>

#include <string>

#define LLVMFuzzerTestOneInput menuObjectHarness
#include "fuzz/MenuObjectInput.cpp"  // NOLINT: the harness itself, without libFuzzer's main
#undef LLVMFuzzerTestOneInput

namespace {
// A menu-character file input: the even first byte, then the file's text.
std::string file(const std::string& text) { return std::string(1, '\0') + text; }
}  // namespace

TEST(MenuObjectFuzzSeeds, OddFilesAndTextsPassWithoutFailing) {
  const std::string seeds[] = {
      file(""),
      file(R"({"image": "atlas", "scale": "big", "position": 7, "idle_anim": 3})"),
      file(R"({"image": "../../../etc/passwd", "position": [1e308, -1e308], "flipX": 1})"),
      file("[1, 2, 3]"),
      "\x01" "ab\\ncd  e",
      "\x03" "a_b____\\n\\n\\n",
      "\x05" + std::string(400, ' ') + "a",
      "\x07" "\xC3\x28\xF0\x9F\x98\x80\xE2\x9D\x9D\xC5\xA0 ?!",
      "\x41" "center" + std::string(50, 'a'),
      "\x11" "right\\n",
  };
  for (const std::string& s : seeds)
    EXPECT_EQ(menuObjectHarness(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0);
}
