// The credits screen: the credits file's rows, the mods' rows before the
// game's own, colours, moving past titles, and what Accept may open.
#include "ModsMenuFixture.h"

#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "source/objects/AttachedSprite.h"
#include "source/states/CreditsState.h"

using game::CreditsState;
using modstest::ModsMenuTest;
using pixie::PxKey;
using Rows = std::vector<std::vector<std::string>>;

TEST(CreditsFile, LinesBecomeRowsAndFiveFieldLinesCarryTheirMod) {
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"Title\nName::icon::About::https://a.b::FF0000\n",
       {{"Title"}, {"Name", "icon", "About", "https://a.b", "FF0000", "mine"}, {""}, {""}}},
      {"A::b::line one\\nline two::l::c::other", {{"A", "b", "line one\nline two", "l", "c", "other", "mine"}, {""}}},
      {"Short::x\r\n\nX", {{"Short", "x\r"}, {""}, {"X"}, {""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(CreditsState::parseCredits(c.text, "mine"), c.rows) << c.text;
}

// Every row is a menu text built when the screen opens and moved at every
// frame: a file of megabytes of lines held the game for a minute. A file
// gives its first lines, then its blank row; only lines left off count as cut.
TEST(CreditsFile, AFileGivesItsFirstLinesAndSaysWhenItHasMore) {
  const size_t most = CreditsState::kMostLines;
  struct Case {
    std::string text;
    size_t rows;
    bool cut;
  };
  const Case cases[] = {
      {std::string(most - 1, '\n'), most + 1, false},       // exactly as many lines as kept
      {std::string(most, '\n'), most + 1, false},           // and a final line feed
      {std::string(most, '\n') + "Left off", most + 1, true},
      {std::string(5'000'000, '\n'), most + 1, true},
  };
  for (const Case& c : cases) {
    bool cut = false;
    const auto rows = CreditsState::parseCredits(c.text, "mine", &cut);
    EXPECT_EQ(rows.size(), c.rows) << c.text.size();
    EXPECT_EQ(cut, c.cut) << c.text.size();
    EXPECT_EQ(rows.back(), std::vector<std::string>{""});
  }
}

TEST_F(ModsMenuTest, CreditsShowTheModsSectionsAndColoursAndOpenOnlyWebAddresses) {
  copyDemoMod();
  put("mods/links/data/credits.txt",
      "Links Section\n"
      "Plain::lead::no scheme::example.org/plain::00FF00\n"
      "Script::lead::a script address::javascript:alert(1)::0x0000FF\n"
      "File::../../../assets/shared/images/menuBG::a file::file:///etc/passwd::#FF0000\n"
      "Web::lead::a web address::http://example.org/web:: FF00FF \r\n"
      "Elsewhere::lead::names a mod that is not listed::https://example.org/x::FFFFFF::../../outside");
  put("mods/off/data/credits.txt", "Hidden Section\nNobody::lead::off::https://example.org/off::123456");
  put("modsList.txt", "lanternlab|1\nlinks|1\noff|0");
  std::vector<std::string> opened;
  CreditsState::urlOpener = [&opened](const std::string& url) { opened.push_back(url); };
  rt::Ref<CreditsState> s = openCredits();
  if (!hasWindow()) {
    CreditsState::urlOpener = nullptr;
    GTEST_SKIP() << "no display";
  }
  ASSERT_TRUE(s);
  // The demo mod's title and entry, a blank row after it, then the next mod; the disabled mod is not read.
  ASSERT_GE(s->creditsStuff.size(), 9u + 25u);
  EXPECT_EQ(s->creditsStuff[0], std::vector<std::string>{"Lantern Lab"});
  EXPECT_EQ(s->creditsStuff[1].back(), "lanternlab");
  EXPECT_EQ(s->creditsStuff[4], std::vector<std::string>{"Links Section"});
  EXPECT_EQ(s->creditsStuff[9][5], "links");  // the unlisted folder field gives way to the file's mod
  for (const auto& row : s->creditsStuff) EXPECT_NE(row.front(), "Hidden Section");
  EXPECT_EQ(s->creditsStuff.size(), 4u + 7u + 25u);
  EXPECT_EQ(s->curSelected, 1);  // the first entry, past the title
  EXPECT_EQ(uint32_t(s->intendedColor), 0xFFFFB347u);

  // Down from the demo entry skips the spacers and the title.
  const uint32_t colours[] = {0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF00FFu, 0xFFFFFFFFu};
  for (uint32_t colour : colours) {
    tap(PxKey::DOWN);
    EXPECT_EQ(uint32_t(s->intendedColor), colour) << s->curSelected;
    tap(PxKey::ENTER);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/plain", "http://example.org/web", "https://example.org/x"}));
  // The icon key that climbs out of the credits folder shows the missing icon,
  // as the built-in entry without an icon does.
  ASSERT_GT(s->iconArray.size(), 9u);
  EXPECT_EQ(s->iconArray[3]->graphic, s->iconArray[9]->graphic);
  EXPECT_NE(s->iconArray[3]->graphic, s->iconArray[2]->graphic);
  CreditsState::urlOpener = nullptr;
  tap(PxKey::ESCAPE);
  EXPECT_TRUE(s->quitting);
}

TEST_F(ModsMenuTest, CreditsIconsThatAreNoPicturesShowTheMissingIcon) {
  put("mods/odd/data/credits.txt",
      "Broken::bad::a file that is no picture::https://example.org/a::FF0000\n"
      "Pixel::worse::nor is this one::https://example.org/b::00FF00\n"
      "Plain::::no icon at all::https://example.org/c::0000FF");
  put("mods/odd/images/credits/bad.png", "not a picture");
  put("mods/odd/images/credits/worse-pixel.png", "GIF89a");
  put("modsList.txt", "odd|1");
  rt::Ref<CreditsState> s = openCredits();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(s);
  ASSERT_GE(s->iconArray.size(), 3u);
  ASSERT_TRUE(s->iconArray[2]->graphic);
  EXPECT_EQ(s->iconArray[0]->graphic, s->iconArray[2]->graphic);
  EXPECT_EQ(s->iconArray[1]->graphic, s->iconArray[2]->graphic);
}

// A name is drawn letter by letter and a description laid out whole: a mod's
// line of megabytes held the screen for a minute. What no screen shows is
// left off, whole characters only.
TEST_F(ModsMenuTest, CreditsCutLongNamesAndDescriptionsToWhatTheScreenShows) {
  std::string accents;
  for (int i = 0; i < 3000; ++i) accents += "\xC3\xA9";
  put("mods/long/data/credits.txt", std::string(5000, 'N') + "::::" + std::string(50000, 'D') +
                                        "::https://example.org::FF0000\n" + accents + "::::" + accents +
                                        "::https://example.org::00FF00\nShort::::Fits::https://example.org::0000FF");
  put("modsList.txt", "long|1");
  rt::Ref<CreditsState> s = openCredits();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(s);
  ASSERT_GE(s->creditsStuff.size(), 3u);
  std::string accentName, accentDesc;
  for (size_t i = 0; i < CreditsState::kLongestName; ++i) accentName += "\xC3\xA9";
  for (size_t i = 0; i < 3000 && i < CreditsState::kLongestDescription; ++i) accentDesc += "\xC3\xA9";
  const std::pair<std::string, std::string> shown[] = {
      {std::string(CreditsState::kLongestName, 'N'), std::string(CreditsState::kLongestDescription, 'D')},
      {accentName, accentDesc},
      {"Short", "Fits"},
  };
  for (size_t i = 0; i < std::size(shown); ++i) {
    EXPECT_EQ(s->creditsStuff[i][0], shown[i].first) << i;
    EXPECT_EQ(s->creditsStuff[i][2], shown[i].second) << i;
  }
  EXPECT_EQ(s->descText->text, shown[0].second);
}

TEST_F(ModsMenuTest, ACreditsFileOfThousandsOfLinesGivesItsFirstRowsAndSaysSo) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "Name " + std::to_string(i) + "::::About::https://example.org::FF0000\n";
  put("mods/many/data/credits.txt", text);
  put("modsList.txt", "many|1");
  menutest::TraceLines traces;
  rt::Ref<CreditsState> s = openCredits();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(s);
  EXPECT_EQ(s->creditsStuff.size(), CreditsState::kMostLines + 1 + CreditsState::builtInCredits().size());
  EXPECT_EQ(s->creditsStuff[CreditsState::kMostLines - 1][0], "Name 999");
  EXPECT_TRUE(traces.has("mods/many/data/credits.txt gives its first 1000 lines: the rest is left off"));
}
