// The title screen: its intro texts, the first-start warning, the start-up
// work on every visit, the intro beat by beat, press-start, the secret
// sequence and the attract video's condition.
#include <gtest/gtest.h>
#include <algorithm>
#include <unistd.h>

#include "game/menus/MenuFixture.h"
#include "game/modsmenu/ModsMenuFixture.h"
#include "source/backend/Conductor.h"
#include "keel/CommandLine.h"
#include "keel/Image.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/fs/File.h"
#include "source/backend/ScriptMessages.h"
#include "prism/display/Stage.h"
#include "prism/media/Sound.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "source/bravio/audio/visualize/PolygonSpectogram.h"
#include "source/bravio/audio/visualize/SpectogramSprite.h"
#include "source/objects/Alphabet.h"
#include "source/vidkit/PxVideo.h"
#include "source/vidkit/PxVideoSprite.h"
#include "source/states/AttractState.h"
#include "source/states/FlashingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/TitleState.h"

using namespace game;
using menutest::MenuTest;
using menutest::PxKey;

namespace {
std::vector<std::string> texts(const rt::Ref<rt::Array>& list) {
  std::vector<std::string> out;
  for (const rt::Value& t : list->items) {
    std::string line;
    auto* parts = (t.isArray() ? t.asArray() : nullptr);
    for (size_t i = 0; i < parts->items.size(); ++i) line += (i ? "|" : "") + parts->items[i].toString();
    out.push_back(line);
  }
  return out;
}

// A title screen with the flashing entry saved, so that it does not send the player to the warning.
struct TitleTest : MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    if (IsSkipped()) return;
    TitleState::initialized = TitleState::closedState = false;
    FlashingState::leftState = false;
    pixie::PxSave save;
    ASSERT_TRUE(save.bind("bravio", CoolUtilSavePath()));
    save.erase();
    save.data->set("flashing", rt::Value(true));
    save.flush();
  }
  static std::string CoolUtilSavePath() { return ClientPrefs::saveFolder(); }
  // A first start: the save holds nothing, not even the warning's answer.
  void startWithoutSave() {
    pixie::PxSave save;
    ASSERT_TRUE(save.bind("bravio", ClientPrefs::saveFolder()));
    save.erase();
    save.flush();
    start([] { return rt::make<TitleState>(); });
  }
  TitleState* title() { return stateAs<TitleState>(); }
  // Frames until the title is built (a second into a first visit), then the
  // title music is held: the test steps the beats itself, and the music runs
  // on the wall clock, which on a slow machine could reach a beat first.
  TitleState* built() {
    for (int i = 0; i < 90 && !(title() && title()->logoBl); ++i) frame();
    if (pixie::PxG::sound->music) pixie::PxG::sound->music->pause();
    return title();
  }
  size_t lines() { return title()->textGroup ? title()->textGroup->members.size() : 0; }
};
}  // namespace

TEST(TitleLists, ThePromptsColoursAndAlphasAreTheScreensOwnListsByName) {
  auto t = rt::make<TitleState>();
  rt::Value colors = rt::reflect::getProperty(rt::Value(t), "titleTextColors");
  rt::Value alphas = rt::reflect::getProperty(rt::Value(t), "titleTextAlphas");
  ASSERT_TRUE(colors.isArray() && alphas.isArray());
  // Edited in place, as a script edits the list it read: the pulse follows.
  colors.asArray()->items[1] = rt::Value(int32_t(0xFF33FFFF));
  alphas.asArray()->items[1] = rt::Value(1.0);
  EXPECT_EQ(uint32_t(t->breathAt(1).color), 0xFF33FFFFu);
  EXPECT_EQ(t->breathAt(1).alpha, 1);
  // A list set anew by name is read as it stands, entries it lacks as 0.
  rt::reflect::setProperty(rt::Value(t), "titleTextAlphas", rt::Value(rt::list({rt::Value(0.5)})));
  EXPECT_EQ(t->breathAt(1).alpha, 0);
}

TEST(TitleTexts, MergedFromTheFilesInOrderWithoutRepeatsSplitIntoParts) {
  EXPECT_EQ(texts(TitleState::parseIntroTexts({" base one--a\nshared--x\n\n", "shared--x\r\nmod--b--c\nends--"})),
            (std::vector<std::string>{"base one|a", "shared|x", "mod|b|c", "ends|"}));
  EXPECT_TRUE(TitleState::parseIntroTexts({"", "  \n \n"})->items.empty());
  EXPECT_EQ(texts(TitleState::parseIntroTexts({"no parts"})), (std::vector<std::string>{"no parts"}));
}

TEST_F(TitleTest, AFirstStartWithoutTheFlashingEntryShowsTheWarningOnce) {
  startWithoutSave();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_NE(runUntil<FlashingState>(1), nullptr);
  tap(PxKey::ESCAPE);  // back: the setting stays and the title follows
  ASSERT_NE(runUntil<TitleState>(3), nullptr);
  EXPECT_TRUE(ClientPrefs::data->flashing);
  run(0.5);
  EXPECT_NE(title(), nullptr) << "the warning came again in the same run";
}

// A settings file that cannot be read is not dropped in silence: the start
// says so in an alert, goes on with the defaults and keeps the file aside.
TEST_F(TitleTest, ADamagedSettingsFileIsToldAtTheStartAndKept) {
  const std::string file = pixie::PxSharedObject::getPath(ClientPrefs::saveFolder(), "bravio");
  rt::File::saveContent(file, "oy10:downScrollty9:frameratei");  // cut short
  pixie::PxSharedObject::all->erase(ClientPrefs::saveFolder() + "/bravio");  // read from the disk again
  std::vector<std::string> alerts;
  ScriptMessages::alert = [&alerts](const std::string& message, const std::string& title) {
    alerts.push_back(title + ": " + message);
  };
  start([] { return rt::make<TitleState>(); });
  ScriptMessages::alert = nullptr;
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Settings not read"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[0].find(file + ".bad"), std::string::npos) << alerts[0];
  EXPECT_FALSE(ClientPrefs::data->downScroll);
  EXPECT_EQ(rt::File::getContent(file + ".bad"), "oy10:downScrollty9:frameratei");
}

// The title puts the game back in full screen when the last run left it
// there, unless the player named a mode at the start: --windowed is the way
// out of a full screen that shows nothing, and it was overruled.
TEST_F(TitleTest, AModeNamedAtTheStartHoldsOverTheSavedFullScreen) {
  struct Case {
    std::vector<std::string> args;
    bool fullscreen;
  };
  for (const Case& c : {Case{{"--windowed"}, false}, Case{{}, true}, Case{{"--fullscreen", "--windowed"}, false}}) {
    pixie::PxSave save;
    ASSERT_TRUE(save.bind("bravio", ClientPrefs::saveFolder()));
    save.data->set("fullscreen", rt::Value(true));
    save.flush();
    keel::CommandLine::setArguments(c.args);
    TitleState::initialized = false;
    start([] { return rt::make<TitleState>(); });
    if (!hasWindow()) break;
    EXPECT_EQ(pixie::PxG::get_fullscreen(), c.fullscreen) << (c.args.empty() ? "no arguments" : c.args.back());
    pixie::PxG::set_fullscreen(false);
  }
  keel::CommandLine::setArguments({});
  if (!hasWindow()) GTEST_SKIP() << "no display";
}

// A function a script put into the game's save failed every later write of
// it: from then on the player's scores and settings were lost. What cannot
// be written is left out, told once, and the rest is saved at every flush.
TEST_F(TitleTest, AFunctionPutIntoTheGamesSaveLeavesTheRestSaved) {
  start([] { return rt::make<TitleState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  pixie::PxSave& save = *pixie::PxG::save;
  ASSERT_TRUE(save.get_isBound());
  const std::string file = pixie::PxSharedObject::getPath(ClientPrefs::saveFolder(), "bravio");
  save.data->set("modHook", rt::Value(rt::fn([](rt::Args) { return rt::Value(); })));
  auto scores = rt::make<rt::StringMap>();
  scores->set("kept", rt::Value(7));
  scores->set("hook", rt::Value(rt::fn([](rt::Args) { return rt::Value(); })));
  save.data->set("modScores", rt::Value(scores));
  for (bool downScroll : {true, false}) {
    ClientPrefs::data->downScroll = downScroll;
    EXPECT_TRUE(ClientPrefs::saveSettings());
    EXPECT_TRUE(save.get_isBound());
    const rt::Value written = pixie::PxSharedObject::codec.read(rt::File::getContent(file));
    EXPECT_EQ(written.get("downScroll").toBool(), downScroll);
    EXPECT_TRUE(written.get("modHook").isNull());
    const auto* kept = written.get("modScores").objectAs<rt::StringMap>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->get(rt::Value("kept")).toInt(), 7);
    EXPECT_FALSE(kept->exists(rt::Value("hook")));
  }
  EXPECT_TRUE(pixie::PxG::log->contains("leaves out of its file what it cannot write"));
  EXPECT_TRUE(save.data->get("modHook").isFunction());  // left as the script put it
  save.data->remove("modHook");
  save.data->remove("modScores");
}

TEST_F(TitleTest, AGameClosedOnTheWarningShowsItAgainUntilItIsAnswered) {
  startWithoutSave();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_NE(runUntil<FlashingState>(1), nullptr);
  // Closed on the warning, then started again: a new run.
  start([] { return rt::make<TitleState>(); });
  ASSERT_NE(runUntil<FlashingState>(1), nullptr) << "the unanswered warning did not come again";
  tap(PxKey::ENTER);
  EXPECT_FALSE(ClientPrefs::data->flashing);
  ASSERT_NE(runUntil<TitleState>(3), nullptr);
  FlashingState::leftState = false;
  start([] { return rt::make<TitleState>(); });
  run(0.5);
  EXPECT_NE(title(), nullptr) << "the answered warning came again";
  EXPECT_FALSE(ClientPrefs::data->flashing);
}

// A mod's title layout that the title cannot use: the game's own layout, or
// its tempo, stands in, so the intro's beats still come.
struct ModTitleTest : modstest::ModsMenuTest {
  void SetUp() override {
    ModsMenuTest::SetUp();
    if (IsSkipped()) return;
    TitleState::initialized = TitleState::closedState = false;
    FlashingState::leftState = true;
    put("mods/oddtitle/pack.json", "{\"name\": \"Odd title\"}");
    put("modsList.txt", "oddtitle|1");
  }
  void TearDown() override {
    FlashingState::leftState = false;
    ModsMenuTest::TearDown();
  }
  // The title started and built (its logo made); null without a display.
  TitleState* builtTitle() {
    start([] { return rt::make<TitleState>(); });
    if (!hasWindow()) return nullptr;
    auto* t = stateAs<TitleState>();
    for (int i = 0; i < 90 && !(t && t->logoBl); ++i, t = stateAs<TitleState>()) frame();
    return t;
  }
};

TEST_F(ModTitleTest, AnUnusableLayoutOrTempoFallsBackToTheGamesOwn) {
  struct Case {
    const char* layout;
    double gfx;  // the layout the title then holds: the mod's or the game's (850)
  };
  const Case cases[] = {{"{\"gfx\": 10, \"bpm\": 102,,, ", 850},
                        {"[1, 2]", 850},
                        {"{\"gfx\": 10}", 10},
                        {"{\"gfx\": 10, \"bpm\": 0}", 10},
                        {"{\"gfx\": 10, \"bpm\": -40}", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    put("mods/oddtitle/images/gfDanceTitle.json", c.layout);
    Conductor::set_bpm(1);
    TitleState::initialized = false;
    auto* t = builtTitle();
    if (!hasWindow()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(t && t->logoBl);
    EXPECT_EQ(t->layoutNumber("gfx"), c.gfx);
    EXPECT_EQ(Conductor::get_bpm(), 102);
  }
}

// A mod's intro text of one line of 200,000 letters, in both of its parts:
// each of its two beats shows the line's start, not a sprite a letter.
TEST_F(ModTitleTest, AnIntroLineOfAFileTheSizeOfABookShowsItsStart) {
  const std::string a(200000, 'a'), b(200000, 'b');
  put("mods/oddtitle/data/introText.txt", a + "--" + b + "\n");
  auto* t = builtTitle();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(t && t->logoBl && t->textGroup);
  if (pixie::PxG::sound->music) pixie::PxG::sound->music->pause();
  // The game's own texts are there too: the long one is the one shown.
  t->curWacky = rt::Value(TitleState::parseIntroTexts({a + "--" + b})->items[0]);
  menutest::TraceLines trace;
  for (int beat = 0; beat < 12; ++beat) t->beatHit();
  ASSERT_EQ(t->textGroup->members.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    auto* line = dynamic_cast<Alphabet*>(t->textGroup->members[k].get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->letters.size(), TitleState::kLongestIntroLine) << k;
    EXPECT_TRUE(line->text == std::string(TitleState::kLongestIntroLine, k ? 'b' : 'a')) << k;
  }
  EXPECT_TRUE(trace.has("The title shows the first 120 characters of the intro line \"aaa"));
  frame();
}

// A mod's press-start atlas whose description is not XML, and a logo's
// cut off in its last element: the title is built without their frames, the log names
// them, where the parse error ended the game at its first screen.
TEST_F(ModTitleTest, AnAtlasOfBrokenTextLeavesTheTitleStanding) {
  put("mods/oddtitle/images/titleEnter.xml", "<TextureAtlas><SubTexture name=");
  put("mods/oddtitle/images/logoBumpin.xml", "<TextureAtlas><SubTexture name=\"logo bumpin0000\" x=\"0\" y=\"0\" "
                                             "width=\"10\" height=\"10\"/><");
  menutest::TraceLines trace;
  start([] { return rt::make<TitleState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* t = stateAs<TitleState>();
  for (int i = 0; i < 90 && !(t && t->titleText); ++i, t = stateAs<TitleState>()) frame();
  ASSERT_TRUE(t && t->titleText && t->logoBl) << "the title was not built";
  // Said once a run: a repeat of the test in the same program finds it told.
  static int runs = 0;
  if (runs++ == 0) {
    EXPECT_TRUE(trace.has("The atlas images/titleEnter could not be read: Xml parse error"));
    EXPECT_TRUE(trace.has("The atlas images/logoBumpin could not be read: Xml parse error"));
  }
  frames(3);
  tap(PxKey::ENTER);  // the intro ends
  EXPECT_TRUE(t->skippedIntro);
}

// A mod's menu theme that cannot be played: the title's beats followed the
// music's clock, which never moved, so the intro stayed black until the
// player pressed a key. They follow the frames then.
TEST_F(ModTitleTest, AMenuThemeThatCannotPlayStillStepsTheIntro) {
  put("mods/oddtitle/music/menuTheme.ogg", "not a sound at all");
  auto* t = builtTitle();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(t && t->logoBl);
  ASSERT_FALSE(pixie::PxG::sound->music && pixie::PxG::sound->music->get_playing()) << "the broken theme plays";
  run(3);
  EXPECT_GT(t->sickBeats, 2) << "no beat came";
  EXPECT_FALSE(t->skippedIntro);
}

// The easter-egg ending (set by name) holds the title while its jingle
// plays; a jingle the mod ships that cannot be played never ends, so the
// title goes on at once: it stayed leaving for ever, press-start dead, and
// only Escape got the player out.
TEST_F(ModTitleTest, AnEasterEggJingleThatCannotPlayLeavesPressStartWorking) {
  for (bool playable : {true, false}) {
    SCOPED_TRACE(playable ? "the game's jingle" : "the mod's broken jingle");
    if (!playable) put("mods/oddtitle/sounds/confirmMenu.ogg", "not a sound at all");
    TitleState::initialized = false;
    auto* t = builtTitle();
    if (!hasWindow()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(t && t->logoBl);
    pixie::PxG::save->data->set("kelvoDevsEasterEgg", rt::Value("gloom"));
    TitleState::playJingle = true;
    t->skipIntro();
    pixie::PxG::save->data->remove("kelvoDevsEasterEgg");
    EXPECT_TRUE(t->skippedIntro);
    EXPECT_FALSE(TitleState::playJingle);
    EXPECT_EQ(t->transitioning, playable);
    if (playable) continue;
    frames(3);
    tap(PxKey::ENTER);
    EXPECT_NE(runUntil<MainMenuState>(3), nullptr);
  }
}

TEST_F(TitleTest, EveryVisitRedoesTheStartUpWorkAndTheFirstWaitsASecond) {
  ClientPrefs::data->resultsEnabled = ClientPrefs::data->singingCamMove = true;
  ClientPrefs::saveSettings();
  start([] { return rt::make<TitleState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_NE(title(), nullptr);
  EXPECT_FALSE(ClientPrefs::data->resultsEnabled);
  EXPECT_FALSE(ClientPrefs::data->singingCamMove);
  EXPECT_FALSE(pixie::PxG::fixedTimestep);
  EXPECT_EQ(title()->layoutNumber("bpm"), 102);
  EXPECT_FALSE(title()->logoBl) << "built before the one-second wait";
  run(1.1);
  ASSERT_TRUE(title()->logoBl);
  EXPECT_TRUE(TitleState::initialized);
  // The logo is centred whatever the layout says.
  EXPECT_NEAR(title()->logoBl->x + title()->logoBl->get_width() / 2, 640, 1);
  EXPECT_FALSE(title()->skippedIntro);
}

TEST_F(TitleTest, TheIntroStepsBeatByBeatAndPressStartLeadsToTheMainMenu) {
  start([] { return rt::make<TitleState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  TitleState* t = built();
  ASSERT_TRUE(t && t->textGroup);
  t->curWacky = rt::Value(TitleState::parseIntroTexts({"first--second--third"})->items[0]);
  struct Step {
    int beat;
    size_t lines;
    bool logo;
  };
  // Beat: lines shown after it, portal logo visible.
  const Step steps[] = {{1, 0, false}, {2, 2, false}, {4, 3, false}, {5, 0, false}, {6, 2, false},
                        {8, 3, true},  {9, 0, false}, {10, 1, false}, {12, 2, false}, {13, 0, false},
                        {16, 3, false}};
  int beat = 0;
  bool danced = false;
  for (const Step& s : steps) {
    while (beat < s.beat) {
      t->beatHit();
      ++beat;
      if (beat == 1) danced = t->danceLeft;  // the first beat dances right
    }
    EXPECT_EQ(lines(), s.lines) << "beat " << s.beat;
    EXPECT_EQ(t->ngSpr->visible, s.logo) << "beat " << s.beat;
  }
  EXPECT_TRUE(danced);
  // The three lines of the last beats stand 60 pixels apart from y 200, letters and all.
  ASSERT_EQ(t->textGroup->members.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    auto* line = dynamic_cast<Alphabet*>(t->textGroup->members[k].get());
    ASSERT_TRUE(line && !line->letters.empty());
    EXPECT_NEAR(line->y, 200 + 60.0 * double(k), 0.5) << k;
    EXPECT_NEAR(line->letters[0]->y - line->y, 0, 40) << k;
    EXPECT_NEAR(line->x + line->get_width() / 2, 640, 2) << k;
  }
  auto* second = dynamic_cast<Alphabet*>(t->textGroup->members.size() > 1 ? t->textGroup->members[0].get() : nullptr);
  ASSERT_NE(second, nullptr);
  t->beatHit();  // 17
  EXPECT_TRUE(t->skippedIntro);

  tap(PxKey::ENTER);
  EXPECT_TRUE(t->transitioning);
  tap(PxKey::ENTER);  // a second press finds the title leaving
  ASSERT_NE(runUntil<MainMenuState>(3), nullptr);
  EXPECT_TRUE(TitleState::closedState);
  // Coming back: no intro, no lines on any beat; the logo still bumps.
  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<TitleState>()));
  frames(3);
  ASSERT_NE(title(), nullptr);
  EXPECT_TRUE(title()->skippedIntro);
  for (int i = 0; i < 17; ++i) title()->beatHit();
  EXPECT_EQ(lines(), 0u);
  EXPECT_EQ(title()->sickBeats, 0);
}

// The press-start prompt stands out from the title art behind it at both
// ends of its pulse, light cyan at full opacity and deep blue at two
// thirds: between its outline, its letters and what lies behind them, the
// frame's brightness spans a wide range.
TEST_F(TitleTest, ThePromptReadsAtBothEndsOfItsPulse) {
  start([] { return rt::make<TitleState>(); }, 1280);
  if (!hasWindow()) GTEST_SKIP() << "no display";
  TitleState* t = built();
  ASSERT_TRUE(t && t->titleText);
  t->skipIntro();
  run(1.5);  // past the flash
  prism::Stage* stage = prism::Lib::stage();
  ASSERT_NE(stage, nullptr);
  pixie::PxSprite& prompt = *t->titleText;
  struct End {
    double timer;  // one frame before the end of the cycle
    uint32_t color;
  };
  for (End end : {End{2 - 0.016, 0x33FFFF}, End{1 - 0.016, 0x3333CC}}) {
    SCOPED_TRACE(end.color);
    t->titleTimer = end.timer;
    frame();
    EXPECT_EQ(uint32_t(prompt.color) & 0xFFFFFF, end.color);
    rt::Ref<keel::Image> img = stage->capture();
    ASSERT_TRUE(img && img->width == 1280);
    std::vector<int> light;
    for (int y = int(prompt.y) + 10; y < int(prompt.y + prompt.get_height()) - 10 && y < img->height; ++y)
      for (int x = int(prompt.x) + 10; x < int(prompt.x + prompt.get_width()) - 10 && x < img->width; ++x) {
        const uint32_t p = img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
        light.push_back(int(0.2126 * double(p >> 16 & 0xFF) + 0.7152 * double(p >> 8 & 0xFF) + 0.0722 * double(p & 0xFF)));
      }
    ASSERT_GT(light.size(), 10000u);
    std::sort(light.begin(), light.end());
    const int spread = light[light.size() * 9 / 10] - light[light.size() / 10];
    EXPECT_GT(spread, 90) << "the prompt is lost in what lies behind it";
  }
}

TEST_F(TitleTest, TheSecretSequenceStartsOnceAfterAWrongPressResets) {
  start([] { return rt::make<TitleState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  run(1.1);
  TitleState* t = title();
  ASSERT_TRUE(t);
  tap(PxKey::ENTER);  // skips the intro; not yet the secret
  t->transitioning = true;  // stay on the title
  EXPECT_TRUE(t->skippedIntro);
  const int32_t sequence[] = {PxKey::LEFT, PxKey::RIGHT, PxKey::UP};  // wrong at the third
  for (int32_t k : sequence) tap(k);
  EXPECT_EQ(t->curCheatPos, 0);
  for (int32_t k : {PxKey::LEFT, PxKey::RIGHT, PxKey::LEFT, PxKey::RIGHT, PxKey::UP, PxKey::DOWN, PxKey::UP})
    tap(k);
  EXPECT_FALSE(t->cheatActive);
  auto visualisers = [t] {
    std::pair<game::PolygonSpectogram*, game::SpectogramSprite*> found{};
    for (const auto& m : t->members)
      if (m && m->as<game::PolygonSpectogram>()) found.first = m->as<game::PolygonSpectogram>();
      else if (m && m->as<game::SpectogramSprite>()) found.second = m->as<game::SpectogramSprite>();
    return found;
  };
  EXPECT_FALSE(visualisers().first);
  EXPECT_FALSE(visualisers().second);
  tap(PxKey::DOWN);
  EXPECT_TRUE(t->cheatActive);
  ASSERT_TRUE(pixie::PxG::sound->music);
  // Both visualisers over the music now playing, the ribbon at the right edge.
  auto [ribbon, line] = visualisers();
  ASSERT_TRUE(ribbon);
  ASSERT_TRUE(line);
  EXPECT_EQ(ribbon->vis->snd.get(), pixie::PxG::sound->music.get());
  EXPECT_EQ(line->vis->snd.get(), pixie::PxG::sound->music.get());
  EXPECT_EQ(ribbon->x + ribbon->waveAmplitude + ribbon->thickness, pixie::PxG::width);
  // The ringtone, not the menu theme (about 37.6 s), now plays.
  EXPECT_GT(std::abs(pixie::PxG::sound->music->get_length() - 37647), 500);
}

TEST_F(TitleTest, TheAttractVideoWaitsForAVisitAfterPressStart) {
  start([] { return rt::make<TitleState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(built());
  ASSERT_TRUE(pixie::PxG::sound->music);
  EXPECT_TRUE(pixie::PxG::sound->music->onComplete);  // installed by the title
  title()->beatHit();                                  // beat 1 plays the music anew: no handler
  EXPECT_FALSE(pixie::PxG::sound->music->onComplete);
  for (int i = 0; i < 16; ++i) title()->beatHit();
  tap(PxKey::ENTER);
  ASSERT_NE(runUntil<MainMenuState>(3), nullptr);
  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<TitleState>()));
  frames(3);
  ASSERT_TRUE(pixie::PxG::sound->music->onComplete);  // back after press-start: the loop's end leads on
}

TEST_F(MenuTest, TheAttractVideoStopsTheMusicFillsTheScreenAndEndsOnAKeyButNotOnTheVolume) {
  start([] { return rt::make<pixie::PxState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  if (!PxVideo::get_initialized() && !PxVideo::init({"--aout=dummy"})) GTEST_SKIP() << "libVLC did not start";
  pixie::PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), 0.7);
  pixie::PxTransitionableState::skipNextTransIn = pixie::PxTransitionableState::skipNextTransOut = true;
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<AttractState>()));
  frames(2);
  auto* attract = stateAs<AttractState>();
  ASSERT_NE(attract, nullptr);
  EXPECT_FALSE(pixie::PxG::sound->music);  // the menu music is gone, not just quiet
  ASSERT_TRUE(attract->vid);
  // The reel decodes in its own time: once its size is known it spans the screen's width, centred.
  for (int i = 0; i < 400 && attract->vid->get_width() < 1000; ++i) {
    frame();
    usleep(5000);
  }
  EXPECT_NEAR(attract->vid->get_width(), 1280, 1);
  EXPECT_NEAR(attract->vid->y + attract->vid->get_height() / 2, 360, 1);
  // A volume key changes the volume only, alone or with another key in the same frame.
  tap(PxKey::PLUS);
  hold(PxKey::ZERO, true);
  hold(PxKey::A, true);
  frame();
  hold(PxKey::ZERO, false);
  hold(PxKey::A, false);
  frame();
  EXPECT_EQ(stateAs<AttractState>(), attract);
  tap(PxKey::SPACE);
  EXPECT_NE(runUntil<TitleState>(1), nullptr);
}
