// The shared helpers: lines of texts and files, colours from text, number
// helpers, the save folder, and what the browser and folder openers accept.
#include "GameFolder.h"

#include <chrono>
#include <cstdlib>
#include <limits>

#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "source/backend/CoolUtil.h"

using game::CoolUtil;

using Helpers = GameFolder;
using V = std::vector<std::string>;

// Each line is trimmed on its own. The blank line in the middle stays as an empty entry, while the
// break at the very end adds none.
TEST(CoolUtilText, LinesAndWords) {
  EXPECT_EQ(CoolUtil::listFromString("  a \r\n\r\n b  \r\n"), (V{"a", "", "b"}));
  // Empty text still counts as one empty line, so the list has one entry rather than none.
  EXPECT_EQ(CoolUtil::listFromString(""), V{""});
  EXPECT_EQ(CoolUtil::capitalize("hELLO"), "Hello");
  EXPECT_EQ(CoolUtil::capitalize(""), "");
}

TEST_F(Helpers, TextFileAfterTheLastColon) {
  put("assets/shared/data/x.txt", "one\ntwo\n");
  put("assets/shared/data/empty.txt", "");
  // The file was written under the plain path, so this passes only if the "shared:" prefix is
  // dropped before reading.
  EXPECT_EQ(CoolUtil::coolTextFile("shared:assets/shared/data/x.txt"), (V{"one", "two"}));
  EXPECT_EQ(CoolUtil::coolTextFile("assets/shared/data/empty.txt"), V{""});
  // A missing file gives an empty list, unlike the empty file above, which gives one empty line.
  EXPECT_EQ(CoolUtil::coolTextFile("assets/shared/data/none.txt"), V{});
}

TEST(CoolUtilColor, FromText) {
  // Colours are 0xAARRGGBB. Eight digits keep their alpha after "#" but come out opaque after
  // "0x"; text that names no colour gives opaque white.
  const std::pair<const char*, uint32_t> cases[] = {
      {"FF0000", 0xFFFF0000},   {"#FF0000", 0xFFFF0000}, {"0xFF0000", 0xFFFF0000}, {"0x80FF0000", 0xFFFF0000},
      {"#80FF0000", 0x80FF0000}, {"\tred", 0xFFFF0000},   {"RED", 0xFFFF0000},      {"zzz", 0xFFFFFFFF},
      {" 00ff00 \n", 0xFF00FF00}, {"", 0xFFFFFFFF},
  };
  for (const auto& [text, color] : cases) EXPECT_EQ(uint32_t(CoolUtil::colorFromString(text)), color) << text;
}

TEST(CoolUtilNumbers, FloorsSnapsAndRuns) {
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(3.14159, 2), 3.14);
  // The floor goes towards minus infinity, not zero: -1.001 * 100 is -100.1, which floors to -101
  // and gives -1.01.
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(-1.001, 2), -1.01);
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(2.7, 0), 2);
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(97.456, 2), 97.45);
  // A decimal the double holds a rounding error under itself is not cut below.
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(0.58 * 100, 2), 58);
  // In doubles 0.29 * 100 is 28.999999999999996, which a bare floor at two decimals would turn
  // into 28.99.
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(0.29 * 100, 2), 29);
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(0.5749 * 100, 2), 57.49);
  // The allowance for rounding errors must stay tiny: 7799.9 still floors to 7799 and is not
  // lifted to 7800.
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(77.999, 2), 77.99);
  // Beyond the 32-bit range the result is bounded, never undefined.
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(1e300, 0), 2147483647);
  // The second argument is the number of steps per unit: 0.26 * 4 = 1.04 rounds to 1, and 1 / 4 =
  // 0.25.
  EXPECT_DOUBLE_EQ(CoolUtil::quantize(0.26, 4), 0.25);
  EXPECT_DOUBLE_EQ(CoolUtil::quantize(2.5, 1), 3);
  // Halves round upwards, so -2.5 gives -2 where std::round would give -3.
  EXPECT_DOUBLE_EQ(CoolUtil::quantize(-2.5, 1), -2);
  EXPECT_EQ(CoolUtil::numberArray(5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The second argument is the start and the first the excluded end; a start past the end gives an
  // empty list.
  EXPECT_EQ(CoolUtil::numberArray(3, 5), std::vector<int32_t>{});
}

// A count of decimals from a mod's achievement or a script may be anything:
// past the range of a number every count gives what 400 decimals give, at once
// (counting the factor up to two billion froze the gallery for seconds).
TEST(CoolUtilNumbers, AnyCountOfDecimalsFloorsAtOnce) {
  // The steady clock is not moved by changes of the system time, so the measured span holds.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(CoolUtil::floorDecimal(7.5, std::numeric_limits<int32_t>::max()), CoolUtil::floorDecimal(7.5, 400));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(CoolUtilSave, FolderFromTheMeta) { EXPECT_EQ(CoolUtil::getSavePath(), "Company/App"); }

TEST(CoolUtilOpen, OnlyWebAddresses) {
  // A null second entry means the address must be refused. The scheme is matched in any case but
  // returned as written, and "C:/x" is taken as an address without a scheme.
  const std::pair<const char*, const char*> cases[] = {
      {"example.org/page", "https://example.org/page"},
      {"http://example.org", "http://example.org"},
      {"HTTPS://example.org", "HTTPS://example.org"},
      {"C:/x", "https://C:/x"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"ftp://example.org", nullptr},
      {"mailto:someone@example.org", nullptr},
  };
  for (const auto& [site, url] : cases) {
    std::optional<std::string> got = CoolUtil::siteToOpen(site);
    // A refusal shows up as "(refused)" in the failure message. The null check comes first because
    // a null pointer can't be compared as text.
    if (url) EXPECT_EQ(got.value_or("(refused)"), url) << site;
    else EXPECT_FALSE(got.has_value()) << site;
  }
}

TEST_F(Helpers, OnlyTheGamesOwnFolders) {
  ::setenv("XDG_DATA_HOME", (outside / "data").c_str(), 1);
  folder("mods/a");
  folder("../elsewhere");
  // The link's own path lies inside "mods/" and only its target lies outside, so checking the text
  // of the path would not be enough to refuse it.
  std::filesystem::create_directory_symlink(outside / "elsewhere", root / "mods/link");
  // Answers are compared in canonical form, since the temporary folder may itself be reached
  // through a link.
  std::string here = std::filesystem::canonical(root).string();
  EXPECT_EQ(CoolUtil::folderToOpen("mods/a").value_or("(refused)"), here + "/mods/a");
  EXPECT_EQ(CoolUtil::folderToOpen(here + "/mods", true).value_or("(refused)"), here + "/mods");
  EXPECT_EQ(CoolUtil::folderToOpen("").value_or("(refused)"), here);
  // Both ".." paths and the link lead to a folder that exists, so they are refused for where they
  // lead; "mods/none" is refused because it is missing.
  for (const char* bad : {"../elsewhere", "mods/link", "mods/none", "mods/../../elsewhere"})
    EXPECT_FALSE(CoolUtil::folderToOpen(bad).has_value()) << bad;
  EXPECT_FALSE(CoolUtil::folderToOpen("/etc", true).has_value());
  // The application's storage folder is the game's too.
  std::string storage = (outside / "data" / "Company" / "App").string();
  // The folder has to exist before the call, and canonical() below throws on a missing path.
  std::filesystem::create_directories(storage + "/saves");
  EXPECT_EQ(CoolUtil::folderToOpen(storage + "/saves", true).value_or("(refused)"),
            std::filesystem::canonical(storage + "/saves").string());
  ::unsetenv("XDG_DATA_HOME");
}

TEST(CoolUtilSprites, DominantColorAndBorders) {
  auto sprite = rt::make<pixie::PxSprite>();
  sprite->makeGraphic(4, 2, 0, true);
  // All eight pixels are 0, which is not counted as a colour, so the answer falls back to opaque
  // black.
  EXPECT_EQ(uint32_t(CoolUtil::dominantColor(sprite.get())), 0xFF000000u);
  rt::Ref<prism::BitmapData> pixels = sprite->get_pixels();
  // Black and red get four pixels each, and red must win.
  for (int32_t x = 0; x < 4; ++x)
    for (int32_t y = 0; y < 2; ++y) pixels->setPixel32(x, y, x < 2 ? 0xFF000000u : 0xFFFF0000u);
  EXPECT_EQ(uint32_t(CoolUtil::dominantColor(sprite.get())), 0xFFFF0000u);
  // Five of the eight pixels take the transparent colour, covering all the black and leaving three
  // red. They are written straight into the sprite's bitmap, so the next call sees them.
  pixels->setPixel32(0, 0, 0x00123456u);
  pixels->setPixel32(1, 0, 0x00123456u);
  pixels->setPixel32(0, 1, 0x00123456u);
  pixels->setPixel32(1, 1, 0x00123456u);
  pixels->setPixel32(2, 0, 0x00123456u);
  // Fully transparent colours other than 0 count too.
  EXPECT_EQ(uint32_t(CoolUtil::dominantColor(sprite.get())), 0x00123456u);

  auto text = rt::make<pixie::PxText>();
  const std::pair<const char*, pixie::PxTextBorderStyle> borders[] = {
      {" Outline ", pixie::PxTextBorderStyle::OUTLINE},   {"outline_fast", pixie::PxTextBorderStyle::OUTLINE_FAST},
      {"OutlineFast", pixie::PxTextBorderStyle::OUTLINE_FAST}, {"shadow", pixie::PxTextBorderStyle::SHADOW},
      {"glow", pixie::PxTextBorderStyle::NONE},
  };
  // One text object serves all the cases, so "glow", coming after "shadow", shows that an unknown
  // name resets the style to NONE instead of leaving the last one.
  for (const auto& [name, style] : borders) {
    CoolUtil::setTextBorderFromString(text.get(), name);
    EXPECT_EQ(text->borderStyle, style) << name;
  }
}
