// Characters: the character file and its fallbacks, and how a character
// plays, dances, holds its poses and ends special animations.
#include <cmath>

#include "GameplayFixture.h"
#include "pxanimate/PxAnimate.h"
#include "source/objects/Character.h"

using namespace game;
using playtest::animName;

namespace {

// Keeps every character made through make() until the test ends, and writes small character files
// into the mods folder for the tests that need exact values.
class Characters : public playtest::GameplayTest {
 protected:
  rt::Ref<Character> make(const std::string& name, bool isPlayer = false) {
    made.push_back(rt::make<Character>(0, 0, name, isPlayer));
    return made.back();
  }
  // A character file of the test's own over the generated Bravio atlas.
  void file(const std::string& name, const std::string& keys, const std::string& animations = kAnims) {
    // The keys go in as raw JSON between the image and the animations: comma-separated pairs with
    // no comma at either end. An empty string adds no comma, so the file stays valid. The
    // animations are likewise list entries without their brackets.
    put("mods/characters/" + name + ".json",
        "{\"image\": \"characters/Bravio\"" + (keys.empty() ? "" : ", " + keys) + ", \"animations\": [" + animations +
            "]}");
  }
  // Characters are destroyed before the base fixture takes down what they were built on. One that
  // a test has already destroyed is destroyed again here, so destroy() has to bear a second call.
  void TearDown() override {
    for (auto& c : made) c->destroy();
    playtest::GameplayTest::TearDown();
  }
  // The odd values are deliberate input for the parsing checks: a single offset, an empty index
  // list, a fractional fps, and a loop given as 0. Changing them changes what
  // FileKeysAndTheirAbsentValues proves.
  static constexpr const char* kAnims =
      R"({"anim": "idle", "name": "bravio idle", "fps": 24, "loop": false, "indices": [], "offsets": [5]},
         {"anim": "singLEFT", "name": "bravio sing left", "fps": 24.9, "loop": 0, "offsets": [-3, 4]},
         {"anim": "singLEFTmiss", "name": "bravio miss left", "fps": 24, "loop": false, "offsets": [1, 2]},
         {"anim": "hey", "name": "bravio hey", "fps": 24, "loop": false, "offsets": [0, 0]})";
  std::vector<rt::Ref<Character>> made;
};

double num(const rt::Value& list, size_t i) { return list.at(i).toFloat(); }

}  // namespace

TEST_F(Characters, TheGeneratedCharactersLoadFromTheirFiles) {
  auto bf = make("bf", true);
  EXPECT_EQ(bf->curCharacter, "bf");
  EXPECT_EQ(bf->imageFile, "characters/Bravio");
  EXPECT_EQ(bf->healthIcon, std::optional<std::string>("bf"));
  EXPECT_FALSE(bf->flipX);  // "flip_x": true, inverted on the player's side
  EXPECT_TRUE(bf->originalFlipX);
  EXPECT_EQ(bf->healthColorArray.length(), 3u);
  EXPECT_DOUBLE_EQ(num(bf->healthColorArray, 1), 196);
  EXPECT_DOUBLE_EQ(num(bf->positionArray, 1), 300);
  EXPECT_DOUBLE_EQ(bf->singDuration, 4);
  EXPECT_TRUE(bf->hasMissAnimations);
  EXPECT_EQ(bf->editorIsPlayer, std::optional<bool>(true));  // the character editor shows it as the player
  EXPECT_EQ(animName(*bf), "idle");  // construction dances once
  // A character with a single idle dances every second beat; one with a left and right pair, like
  // gf below, dances on every beat.
  EXPECT_EQ(bf->danceEveryNumBeats, 2);
  EXPECT_EQ(bf->animationsArray->size(), 12u);
  for (const char* a : {"idle", "singLEFT", "singDOWNmiss", "hey", "scared", "bfCatch"}) EXPECT_TRUE(bf->animation->exists(a)) << a;

  auto gf = make("gf");
  EXPECT_TRUE(gf->danceIdle);
  EXPECT_EQ(gf->danceEveryNumBeats, 1);
  EXPECT_EQ(animName(*gf), "danceRight");  // the first dance
  // Each dance() switches sides, and construction has already used the first one, so this call
  // gives the left pose.
  gf->dance();
  EXPECT_EQ(animName(*gf), "danceLeft");
  gf->dance();
  EXPECT_EQ(animName(*gf), "danceRight");
  EXPECT_FALSE(gf->flipX);  // "flip_x": false, not a player
  EXPECT_FALSE(traced("Error loading"));
}

TEST_F(Characters, FileKeysAndTheirAbsentValues) {
  file("noflip", "");
  // The same file is loaded for both sides, so the loop shows which absent keys give the same
  // result whether or not the character is a player.
  auto opponent = make("noflip"), player = make("noflip", true);
  for (auto& c : {opponent, player}) {
    EXPECT_TRUE(c->flipX);  // no "flip_x": mirrored on both sides
    EXPECT_FALSE(c->originalFlipX);
    EXPECT_DOUBLE_EQ(c->scale->x, 0);  // no "scale"
    EXPECT_DOUBLE_EQ(c->singDuration, 0);
    EXPECT_TRUE(c->positionArray.isNull());
    EXPECT_FALSE(c->healthIcon);
    EXPECT_DOUBLE_EQ(num(c->healthColorArray, 0), 161);
    EXPECT_EQ(c->vocalsFile, "");
    EXPECT_FALSE(c->editorIsPlayer);
  }
  // "offsets": [5] stores 0, 0; "indices": [] adds by prefix; fractional fps truncates.
  EXPECT_DOUBLE_EQ(num(opponent->animOffsets->get(rt::Value("idle")), 0), 0);
  EXPECT_DOUBLE_EQ(num(opponent->animOffsets->get(rt::Value("singLEFT")), 0), -3);
  // More than one frame shows that the empty index list was not taken as a list of no frames.
  EXPECT_GT(opponent->animation->getByName("idle")->get_numFrames(), 1);
  // 24.9 in the file is cut to 24, not rounded up to 25.
  EXPECT_DOUBLE_EQ(opponent->animation->getByName("singLEFT")->frameRate, 24);
  EXPECT_FALSE(opponent->animation->getByName("singLEFT")->looped);

  struct {
    const char* name;
    const char* keys;
    double scale;
    std::vector<double> colors;
  } cases[] = {{"half", R"("scale": 0.5, "healthbar_colors": [10, 20])", 0.5, {161, 161, 161}},
               {"whole", R"("scale": 1, "healthbar_colors": [10, 20, 30, 40])", 1, {10, 20, 30, 40}}};
  // Two colours are too few, so the whole list falls back to 161s and the 10 and 20 are not kept;
  // four colours are all kept, the extra one included.
  for (auto c : cases) {
    file(c.name, c.keys);
    auto ch = make(c.name);
    EXPECT_DOUBLE_EQ(ch->scale->x, c.scale) << c.name;
    // The hitbox follows the scale: at 0.5 the width is half that of the frame.
    EXPECT_NEAR(ch->width, ch->frameWidth * c.scale, 1e-9) << c.name;
    // An assertion rather than an expectation, because the loop below reads one element for each
    // expected colour.
    ASSERT_EQ(ch->healthColorArray.length(), c.colors.size()) << c.name;
    for (size_t i = 0; i < c.colors.size(); ++i) EXPECT_DOUBLE_EQ(num(ch->healthColorArray, i), c.colors[i]);
  }

  file("rough", R"("no_antialiasing": true)");
  EXPECT_FALSE(make("rough")->antialiasing);
}

TEST_F(Characters, AMissingFileFallsBackToTheDefaultCharacterInBlack) {
  auto c = make("nobody");
  // The requested name stays on the character even though image and animations come from the
  // default one.
  EXPECT_EQ(c->curCharacter, "nobody");
  EXPECT_EQ(c->imageFile, "characters/Bravio");
  // The mask leaves only the red, green and blue bits, so whatever sits above them does not
  // matter.
  EXPECT_EQ(uint32_t(c->color) & 0xFFFFFF, 0u);
  EXPECT_DOUBLE_EQ(c->alpha, 0.6);
  EXPECT_EQ(animName(*c), "idle");
  EXPECT_TRUE(traced("characters/nobody.json"));

  // The fallback is the base assets' file, never a mod's.
  file("bf", R"("healthicon": "modded")");
  EXPECT_EQ(make("ghost")->healthIcon, std::optional<std::string>("bf"));
  // Asked for by name, bf does come from the mod file. That shows the file was in place and
  // readable when "ghost" passed it over.
  EXPECT_EQ(make("bf")->healthIcon, std::optional<std::string>("modded"));
}

TEST_F(Characters, ABrokenFileIsTracedAndConstructionGoesOn) {
  struct {
    const char* name;
    std::string text;
    bool hasIdle;
  } cases[] = {{"garbled", "{\"image\": \"characters/Bravio\", ", false},
               {"commented", "// strict JSON only\n{\"image\": \"characters/Bravio\"}", false},
               {"noimage", "{\"scale\": 1}", false},
               {"listed", "[1, 2]", false},
               // A null entry stops the loading there: what came before it stays.
               {"holey", std::string("{\"image\": \"characters/Bravio\", \"animations\": [") +
                             R"({"anim": "idle", "name": "bravio idle", "fps": 24, "offsets": [0, 0]}, null,)" +
                             R"({"anim": "hey", "name": "bravio hey", "fps": 24, "offsets": [0, 0]}]})",
                true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(std::string("mods/characters/") + c.name + ".json", c.text);
    // Clears the messages of earlier rounds, so the check below sees only what this construction
    // traced.
    traces.clear();
    auto ch = make(c.name);
    EXPECT_TRUE(traced(std::string("Error loading character file mods/characters/") + c.name + ".json of \"" +
                       c.name + "\": "))
        << c.name;
    EXPECT_EQ(ch->animation->exists("idle"), c.hasIdle);
    // In "holey" the "hey" entry stands after the null and is never reached; the other files yield
    // no animations at all.
    EXPECT_FALSE(ch->animation->exists("hey"));
    EXPECT_EQ(animName(*ch), c.hasIdle ? "idle" : "");
    ch->update(0.1);  // and it still runs
  }
}

TEST_F(Characters, TheExportCharacterPlaysThroughItsAtlas) {
  auto c = make("lampkin");
  ASSERT_TRUE(c->isAnimateAtlas);
  ASSERT_NE(c->atlas, nullptr);
  EXPECT_FALSE(c->atlas->showPivot);
  EXPECT_FALSE(logged("[ERROR]"));
  EXPECT_FALSE(logged("Could not load atlas"));
  // This reference points into the atlas, so it is good only until destroy() at the end of the
  // test.
  pxanimate::PxAnim& anim = *c->atlas->anim;
  EXPECT_EQ(c->getAnimationName(), "idle");  // construction dances
  EXPECT_TRUE(c->hasMissAnimations);

  c->playAnim("singLEFT", true);
  EXPECT_EQ(c->getAnimationName(), "singLEFT");
  ASSERT_NE(anim.get_curSymbol(), nullptr);
  EXPECT_EQ(anim.get_curSymbol()->name, std::optional<std::string>("lampkin sing left"));
  // Two and a half frames at 24 a second: landing in the middle of frame 2 keeps rounding from
  // tipping the result to a neighbouring frame.
  c->update(2.5 / 24);
  EXPECT_EQ(anim.get_curFrame(), 2);
  EXPECT_TRUE(c->set_animPaused(true));
  EXPECT_TRUE(c->get_animPaused());
  // Half a second would be 12 frames if the pause did not hold.
  c->update(0.5);
  EXPECT_EQ(anim.get_curFrame(), 2);
  c->set_animPaused(false);
  EXPECT_FALSE(c->get_animPaused());
  EXPECT_FALSE(c->isAnimationFinished());
  c->finishAnimation();
  // Frames count from 0, so the last one is the length less one.
  EXPECT_EQ(anim.get_curFrame(), anim.get_length() - 1);
  EXPECT_TRUE(c->isAnimationFinished());

  // A finished miss pose gives way to the dance, as with frame atlases.
  c->playAnim("singDOWNmiss", true);
  c->finishAnimation();
  // finishAnimation() only jumps to the end; the change to the dance is made by the next update.
  c->update(0.01);
  EXPECT_EQ(c->getAnimationName(), "idle");
  c->destroy();
  EXPECT_EQ(c->atlas, nullptr);
}

TEST_F(Characters, AnExportThatDoesNotLoadShowsNothing) {
  // The presence of this file is enough to have the character treated as an export, while its
  // empty object gives the atlas nothing to play.
  put("mods/images/characters/Exported/Animation.json", "{}");
  put("mods/characters/exported.json", R"({"image": "characters/Exported", "scale": 1,
      "animations": [{"anim": "idle", "name": "missing", "fps": 24, "loop": false, "offsets": [0, 0]}]})");
  auto c = make("exported");
  EXPECT_TRUE(c->isAnimateAtlas);
  EXPECT_TRUE(logged("[ERROR]"));  // the atlas sprite names what it could not read
  EXPECT_TRUE(c->isAnimationNull());
  // With no animation the queries answer false, so a caller waiting for the end of a pose must
  // check isAnimationNull() as well.
  EXPECT_FALSE(c->isAnimationFinished());
  EXPECT_FALSE(c->get_animPaused());
  // These three calls have no result to compare; they must simply get through without an
  // animation.
  c->finishAnimation();
  c->update(0.1);
  c->draw();
}

TEST_F(Characters, PosesHoldForTheirStepsThenTheOpponentDances) {
  file("singer", R"("sing_duration": 4)");
  auto opponent = make("singer"), player = make("singer", true);
  for (auto& c : {opponent, player}) c->playAnim("singLEFT", true);
  // Playing a pose applies its offsets from the file, here [-3, 4].
  EXPECT_DOUBLE_EQ(opponent->offset->x, -3);
  EXPECT_DOUBLE_EQ(opponent->offset->y, 4);
  // 100 bpm: a step is 150 ms; 150 × 0.0011 × 4 = 0.66 s.
  for (int i = 0; i < 65; ++i)
    for (auto& c : {opponent, player}) c->update(0.01);
  // 65 updates of 0.01 make 0.65 s, just short of the 0.66 s hold; the two that follow reach 0.67
  // s and pass it.
  EXPECT_EQ(animName(*opponent), "singLEFT");
  for (int i = 0; i < 2; ++i)
    for (auto& c : {opponent, player}) c->update(0.01);
  EXPECT_EQ(animName(*opponent), "idle");
  EXPECT_DOUBLE_EQ(opponent->holdTimer, 0);
  // The player's pose is not ended by the hold time, and its timer runs on through all 67 updates.
  EXPECT_EQ(animName(*player), "singLEFT");
  EXPECT_NEAR(player->holdTimer, 0.67, 1e-9);
}

TEST_F(Characters, SpecialAnimationsEndOnTheirOwn) {
  file("special", R"("sing_duration": 4)");
  auto c = make("special");
  // A finished miss is followed by the idle pose shown at its last frame.
  c->playAnim("singLEFTmiss", true);
  // The limit of 200 rounds makes a pose that never finishes fail the checks below instead of
  // hanging the test.
  for (int i = 0; i < 200 && !c->isAnimationFinished(); ++i) c->update(1.0 / 24);
  c->update(0.01);
  EXPECT_EQ(animName(*c), "idle");
  EXPECT_TRUE(c->isAnimationFinished());

  // "hey" held for the timer, even after its last frame.
  c->playAnim("hey", true);
  // Set after playAnim(), since playing an animation clears the flag.
  c->specialAnim = true;
  c->heyTimer = 0.6;
  // 59 updates leave 0.01 s of the 0.6 s; the next one, of 0.02, overshoots, and the timer must
  // still read exactly 0 afterwards.
  for (int i = 0; i < 59; ++i) c->update(0.01);
  EXPECT_EQ(animName(*c), "hey");
  c->update(0.02);
  EXPECT_EQ(animName(*c), "idle");
  EXPECT_DOUBLE_EQ(c->heyTimer, 0);

  // Another animation played meanwhile clears the special flag: the timer changes nothing.
  c->playAnim("hey", true);
  c->specialAnim = true;
  c->heyTimer = 0.1;
  c->playAnim("singLEFT", true);
  c->update(0.2);
  EXPECT_EQ(animName(*c), "singLEFT");
}

TEST_F(Characters, DanceSetsAndTheirBeats) {
  // A left and right pair for the plain suffix, but only a single idle for "-alt", so changing the
  // suffix switches between the two ways of dancing.
  file("dancer", R"("sing_duration": 4)", R"({"anim": "danceLeft", "name": "bravio idle", "fps": 24, "offsets": [0, 0]},
                         {"anim": "danceRight", "name": "bravio idle", "fps": 24, "offsets": [0, 0]},
                         {"anim": "idle-alt", "name": "bravio hey", "fps": 24, "offsets": [0, 0]},
                         {"anim": "idle-alt-loop", "name": "bravio idle", "fps": 24, "offsets": [0, 0]})");
  auto c = make("dancer");
  EXPECT_TRUE(c->danceIdle);
  EXPECT_EQ(c->danceEveryNumBeats, 1);
  c->idleSuffix = "-alt";
  c->recalculateDanceIdle();
  EXPECT_FALSE(c->danceIdle);
  // Losing the pair doubles the period from 1 to 2, and getting it back below halves it again.
  // Only a change of kind does this, so repeated calls leave the period alone.
  EXPECT_EQ(c->danceEveryNumBeats, 2);
  c->idleSuffix = "";
  c->recalculateDanceIdle();
  EXPECT_EQ(c->danceEveryNumBeats, 1);
  c->recalculateDanceIdle();  // no change, no halving below 1
  EXPECT_EQ(c->danceEveryNumBeats, 1);
  // A script's period at the integer range's end doubles no further.
  c->danceEveryNumBeats = INT32_MAX;
  c->idleSuffix = "-alt";
  c->recalculateDanceIdle();
  EXPECT_EQ(c->danceEveryNumBeats, INT32_MAX);
  c->idleSuffix = "";
  c->recalculateDanceIdle();
  // Half of 2147483647 is 1073741823.5, which is rounded up here.
  EXPECT_EQ(c->danceEveryNumBeats, 1073741824);
  c->danceEveryNumBeats = 1;

  // A finished pose chains into its "-loop" follow-up.
  c->idleSuffix = "-alt";
  c->recalculateDanceIdle();
  c->dance();
  EXPECT_EQ(animName(*c), "idle-alt");
  for (int i = 0; i < 200 && animName(*c) == "idle-alt"; ++i) c->update(1.0 / 24);
  EXPECT_EQ(animName(*c), "idle-alt-loop");

  // The editor's debug mode stops dancing.
  c->debugMode = true;
  c->playAnim("danceLeft");
  c->dance();
  // Without debug mode this dance() would have played "idle-alt", the suffix still being set;
  // playAnim() itself works in either mode.
  EXPECT_EQ(animName(*c), "danceLeft");
}

TEST_F(Characters, TheThirdCharacterSwaysWithItsSinging) {
  auto gf = make("gf");
  const bool before = gf->danced;
  gf->playAnim("singUP");
  gf->playAnim("singUP");
  // Two upward poses bring the flag back to its starting value, whichever that was.
  EXPECT_EQ(gf->danced, before);
  gf->playAnim("singLEFT");
  // Singing left sets the flag outright, which gives the downward pose below a known value to turn
  // to false.
  EXPECT_TRUE(gf->danced);
  gf->playAnim("singDOWN");
  EXPECT_FALSE(gf->danced);
  // Lists are ordered by their first element, and integers and fractions compare by value: 5 comes
  // after 2.5, and 1 equals 1.0.
  EXPECT_EQ(Character::sortAnims(rt::list({rt::Value(5)}), rt::list({rt::Value(2.5)})), 1);
  EXPECT_EQ(Character::sortAnims(rt::list({rt::Value(1)}), rt::list({rt::Value(1.0)})), 0);
}
