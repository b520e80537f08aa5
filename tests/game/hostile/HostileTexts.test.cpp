// A mod's texts at sizes no screen shows. One line of a script,
// setTextSize(tag, 20000), had the next draw render glyphs of hundreds of
// megabytes each into two bitmaps of 16,384 pixels a side: over 4 GB of the
// program's memory, none of it counted as the mod's, and seconds a draw.
#include <string>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "prism/display/BitmapData.h"
#include "prism/text/TextEngine.h"
#include "runtime/sys/ScriptAccount.h"
#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {
class HostileTexts : public hostiletest::HostileSong {};
}  // namespace

TEST_F(HostileTexts, ATextOfAHugeSizeIsDrawnWithinWhatAScriptMayMake) {
  put("mods/lanternlab/scripts/big.lua",
      "function onCreatePost()\n"
      "  makeLuaText('big', 'big', 0, 0, 0)\n"
      "  setTextSize('big', 20000)\n"
      "  addLuaText('big')\n"
      "  makeLuaText('small', 'small', 0, 0, 0)\n"
      "  addLuaText('small')\n"
      "end\n"
      "local n = 0\n"
      "function onUpdatePost()\n"
      "  n = n + 1\n"
      "  setTextSize('small', 12 + n * 97)\n"
      "end\n");
  startSparkTest();
  frames(20);
  auto* big = play().modchartTexts->get(rt::Value(std::string("big"))).objectAs<pixie::PxText>();
  ASSERT_NE(big, nullptr) << said();
  EXPECT_FALSE(big->_regen);  // drawn
  prism::BitmapData& b = *big->graphic->bitmap;
  EXPECT_LE(int64_t(b.get_width()) * b.get_height(), rt::ScriptAccount::kMaxBitmapPixels);
  prism::BitmapData* field = big->textField->rendered();
  ASSERT_NE(field, nullptr);
  EXPECT_LE(int64_t(field->get_width()) * field->get_height(), rt::ScriptAccount::kMaxBitmapPixels);
  // Its glyphs are drawn, at the largest size a text is drawn at.
  bool ink = false;
  for (int y = 0; y < b.get_height() && !ink; y += 4)
    for (int x = 0; x < b.get_width() && !ink; x += 4) ink = b.getPixel32(x, y) == 0xFFFFFFFFu;
  EXPECT_TRUE(ink);
  EXPECT_GT(big->textField->get_textHeight(), prism::TextEngine::kMaxSize * 0.8);
  EXPECT_LT(big->textField->get_textHeight(), prism::TextEngine::kMaxSize * 2);
  songGoesOn("after the texts of huge and changing sizes");
}
