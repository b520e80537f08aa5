// Typed and attached letter text, attached sprites, scenery sprites, story-menu
// characters and week titles, and the check box, on atlases and files drawn
// and written by the test.
#include <cmath>

#include "MenuObjectsFixture.h"
#include "pixie/PxG.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Function.h"
#include "source/backend/Mods.h"
#include "source/objects/AttachedSprite.h"
#include "source/objects/AttachedText.h"
#include "source/objects/BGSprite.h"
#include "source/objects/CheckboxThingie.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/objects/TypedAlphabet.h"

using namespace game;

namespace {

// Gives all the frames one size. With the default width of 30, the six alphabet frames make a
// strip 180 wide, as writeAtlas lays them side by side.
std::vector<objtest::Frame> named(std::initializer_list<const char*> names, int32_t w = 30, int32_t h = 40) {
  std::vector<objtest::Frame> out;
  for (const char* n : names) out.push_back({n, w, h});
  return out;
}

// Adds to the base set-up a small letter atlas, the typing sound's file and a fresh sound front
// end, so typed text can be drawn and its sounds counted.
class MenuObjects : public objtest::MenuObjectsTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: the atlas and the sound below go to relative paths,
    // inside the game folder it prepares.
    MenuObjectsTest::SetUp();
    objtest::writeAtlas(images(), "alphabet",
                        named({"a lowercase0000", "b lowercase0000", "c lowercase0000", "d lowercase0000",
                               "question normal0000", "a bold0000"}));
    wav("assets/shared/sounds/dialogue.ogg");
    pixie::PxG::sound = rt::make<pixie::SoundFrontEnd>();
  }
  void TearDown() override {
    // The front end is a global. Dropping it here keeps one test's sound list from being counted
    // in the next.
    pixie::PxG::sound = nullptr;
    MenuObjectsTest::TearDown();
  }
  // Reads the length of the front end's sound list, not what is audible now. The list keeps
  // growing through a test, so a count for one object has to be taken as a difference or added up
  // from the start.
  static int32_t soundsPlayed() { return pixie::PxG::sound->list->length; }
  // Counts visible letters by adding each flag as 0 or 1. Letters that are laid out but still
  // hidden stay in the list, so its size alone would not tell.
  static size_t shown(const Alphabet& t) {
    size_t n = 0;
    for (const auto& l : t.letters) n += l->visible;
    return n;
  }
  // The returned function keeps a reference to n, so the integer must outlive the object that
  // holds the callback. The tests declare it first for that reason.
  static rt::Ref<rt::Function> counter(int& n) {
    return rt::make<rt::NativeFunction>([&n](rt::Args) { ++n; return rt::Value(); });
  }
  static std::string anim(pixie::PxSprite& s) { return s.animation->get_name().value_or("<none>"); }
  // Writes one atlas and three characters under base, which is either the shared assets or a mod's
  // folder. The characters differ in ways the tests can tell apart afterwards: their offsets,
  // their confirm animation and the number of idle frames.
  static void menuCharacterFiles(const std::string& base) {
    objtest::writeAtlas(base + "/images/menucharacters", "heroAtlas",
                        named({"hero idle0000", "hero idle0001", "hero yes0000"}, 50, 60));
    put(base + "/images/menucharacters/hero.json",
                    R"({"image": "heroAtlas", "scale": 1, "position": [12, -7], "idle_anim": "hero idle",
                        "confirm_anim": "hero yes", "flipX": true})");
    // Its confirm animation is the same as its idle, which must count as having none.
    put(base + "/images/menucharacters/same.json",
                    R"({"image": "heroAtlas", "scale": 0.5, "position": [1, 2], "idle_anim": "hero idle",
                        "confirm_anim": "hero idle"})");
    // The default character. Its idle uses the single "hero yes" frame while hero's has two, so a
    // frame count of 1 shows that the fallback was loaded.
    put(base + "/images/menucharacters/bf.json",
                    R"({"image": "heroAtlas", "scale": 1, "position": [0, 0], "idle_anim": "hero yes"})");
  }
};

}  // namespace

TEST_F(MenuObjects, TypedTextShowsOneLetterPerDelayAndFinishesOnce) {
  int finished = 0;
  auto t = rt::make<TypedAlphabet>(0, 0, "abc");
  t->onFinish = counter(finished);
  EXPECT_EQ(shown(*t), 0u);
  t->update(0.03);  // not yet a whole delay
  EXPECT_EQ(shown(*t), 0u);
  std::vector<size_t> perFrame;
  // The first three frames bring a letter each. The fourth finds none left, so the count stays at
  // 3 and onFinish must not be called again.
  for (int i = 0; i < 4; ++i) {
    t->update(0.05);
    perFrame.push_back(shown(*t));
  }
  EXPECT_EQ(perFrame, (std::vector<size_t>{1, 2, 3, 3}));
  EXPECT_TRUE(t->finishedText);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(soundsPlayed(), 3);
  t->finishText();  // already finished: nothing
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(soundsPlayed(), 3);

  // A new text starts hidden again and can be finished at once, with one sound.
  t->set_text("abcd");
  EXPECT_FALSE(t->finishedText);
  EXPECT_EQ(shown(*t), 0u);
  // One letter with its sound, then the rest at once with a single sound: 3 from the first text +
  // 1 + 1 = 5.
  t->update(0.05);
  t->finishText();
  EXPECT_EQ(shown(*t), 4u);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(soundsPlayed(), 5);
}

TEST_F(MenuObjects, TypingSoundsFollowTheDelay) {
  // One run: frames is the total number of updates of 0.05 s, the first included, and sounds is
  // how many that run alone adds.
  struct Case {
    const char* text;
    double delay;
    const char* sound;
    int frames;
    int sounds;
    size_t shownAfterFirst;
  };
  // In the row with a delay of 0.02, a frame of 0.05 s covers two whole delays and still shows one
  // letter. An update therefore brings one letter at most unless the delay is 0, and four letters
  // need four frames.
  const Case cases[] = {
      {"", 0.05, "dialogue", 1, 1, 0},      // an empty text finishes with one sound
      {"", 0.02, "dialogue", 1, 0, 0},      // ... and none with a short delay
      {"abcd", 0, "dialogue", 1, 0, 4},     // no delay: everything at once, no sound from the first letter
      {"abcd", 0.02, "dialogue", 4, 2, 1},  // a short delay sounds every second letter
      {"abcd", 0.05, "", 4, 0, 1},          // no sound set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.delay));
    int finished = 0;
    // The cases share one front end, so the sounds of earlier cases are subtracted below.
    const int before = soundsPlayed();
    auto t = rt::make<TypedAlphabet>(0, 0, c.text, c.delay);
    // The sound and the callback are set before the first update, because some cases finish in
    // that very update.
    t->sound = c.sound;
    t->onFinish = counter(finished);
    t->update(0.05);
    EXPECT_EQ(shown(*t), c.shownAfterFirst);
    for (int i = 1; i < c.frames; ++i) t->update(0.05);
    EXPECT_TRUE(t->finishedText);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(soundsPlayed() - before, c.sounds);
  }
}

TEST_F(MenuObjects, AttachedTextFollowsItsSprite) {
  auto label = rt::make<pixie::PxSprite>(100, 200);
  // The two numbers after the text are the distance from the tracked sprite: 100 + 30 = 130 and
  // 200 - 10 = 190 below. The last one is the scale.
  auto value = rt::make<AttachedText>("ab", 30, -10, false, 2);
  EXPECT_DOUBLE_EQ(value->scaleX, 2);
  value->update(0.016);  // nothing tracked: stays
  EXPECT_EQ(value->x, 0);
  value->sprTracker = label;
  value->update(0.016);
  EXPECT_EQ(value->x, 130);
  EXPECT_EQ(value->y, 190);
  EXPECT_DOUBLE_EQ(value->letters[0]->x, 130);  // the letters move with it
  label->set_visible(false);
  label->set_alpha(0.4);
  value->update(0.016);
  EXPECT_FALSE(value->visible);
  EXPECT_DOUBLE_EQ(value->alpha, 1);  // alpha only when asked
  // The label is still hidden here, so the text staying visible proves that copyVisible is off,
  // and 0.4 proves that alpha is now copied.
  value->copyAlpha = true;
  value->copyVisible = false;
  value->set_visible(true);
  value->update(0.016);
  EXPECT_TRUE(value->visible);
  EXPECT_DOUBLE_EQ(value->alpha, 0.4);
}

TEST_F(MenuObjects, AttachedSpriteFollowsAfterItsOwnUpdate) {
  auto bare = rt::make<AttachedSprite>();
  EXPECT_FALSE(bare->frames);
  EXPECT_EQ(bare->scrollFactor->x, 0);
  EXPECT_EQ(bare->scrollFactor->y, 0);

  objtest::writeAtlas(images(), "arrow", named({"arrow spin0000", "arrow spin0001", "arrow spin0002"}));
  auto once = rt::make<AttachedSprite>(std::string("arrow"), std::string("arrow spin"));
  EXPECT_EQ(anim(*once), "idle");
  // Ten steps of 1/24 s run well past the three frames. The animation does not loop, so it stops
  // on the last one, index 2.
  for (int i = 0; i < 10; ++i) once->update(1.0 / 24);
  EXPECT_TRUE(once->animation->get_curAnim()->finished);
  EXPECT_EQ(once->animation->get_curAnim()->curFrame, 2);

  auto target = rt::make<pixie::PxSprite>(40, 50);
  target->set_alpha(0.6);
  target->set_angle(10);
  target->scrollFactor.set(0.5, 0.25);
  auto s = rt::make<AttachedSprite>();
  // Position and angle are added to the target's, alpha is multiplied and the scroll factor is
  // taken over as it is: 40 + 5, 50 - 5, 10 + 3, 0.6 × 0.5 = 0.3. The target is hidden, yet the
  // sprite stays visible until copyVisible is set.
  s->sprTracker = target;
  s->xAdd = 5;
  s->yAdd = -5;
  s->angleAdd = 3;
  s->alphaMult = 0.5;
  target->set_visible(false);
  s->update(0.016);
  EXPECT_EQ(s->x, 45);
  EXPECT_EQ(s->y, 45);
  EXPECT_DOUBLE_EQ(s->alpha, 0.3);
  EXPECT_DOUBLE_EQ(s->angle, 13);
  EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0.5);
  EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0.25);
  EXPECT_TRUE(s->visible);
  s->copyVisible = true;
  s->update(0.016);
  EXPECT_FALSE(s->visible);
}

TEST_F(MenuObjects, SceneryStillOrAnimated) {
  objtest::writeAtlas(images(), "lamps", named({"lamp0000", "lamp0001", "lamp0002", "sign0000"}));
  auto still = rt::make<BGSprite>(std::string("lamps"), 10, 20, 0.5, 0.8);
  EXPECT_FALSE(still->active);
  EXPECT_FALSE(still->idleAnim);
  // The whole picture, 4 frames × 30, and not one frame of it: without animation names the frame
  // file is not applied.
  EXPECT_EQ(still->frameWidth, 120);
  EXPECT_DOUBLE_EQ(still->scrollFactor->x, 0.5);
  EXPECT_DOUBLE_EQ(still->scrollFactor->y, 0.8);
  // With no idle animation to play, this call only has to return without harm.
  still->dance();

  auto names = rt::make<rt::Array>();
  names->push(rt::Value("lamp"));
  names->push(rt::Value("sign"));
  // The first name in the array becomes the idle and starts at once. The others are added under
  // their own names.
  auto lit = rt::make<BGSprite>(std::string("lamps"), 0, 0, 1, 1, names);
  EXPECT_TRUE(lit->active);
  EXPECT_EQ(lit->idleAnim, "lamp");
  EXPECT_EQ(anim(*lit), "lamp");
  EXPECT_TRUE(lit->animation->exists("sign"));
  // Not looped: without force a running idle goes on, a finished one restarts.
  lit->update(1.5 / 24);
  lit->dance();
  EXPECT_EQ(lit->animation->get_curAnim()->curFrame, 1);
  // Steps of one and a half frames keep clear of frame boundaries, where rounding could decide the
  // result. Five of them make 7.5 frames, past the end of the three.
  for (int i = 0; i < 5; ++i) lit->update(1.5 / 24);
  ASSERT_TRUE(lit->animation->get_curAnim()->finished);
  lit->dance();
  EXPECT_EQ(lit->animation->get_curAnim()->curFrame, 0);
  lit->update(1.5 / 24);
  lit->dance(true);
  EXPECT_EQ(lit->animation->get_curAnim()->curFrame, 0);

  // An empty array is not the same as no array: the atlas is still loaded as frames and the sprite
  // stays active, only without an idle.
  auto empty = rt::make<BGSprite>(std::string("lamps"), 0, 0, 1, 1, rt::make<rt::Array>());
  EXPECT_TRUE(empty->frames);
  EXPECT_FALSE(empty->idleAnim);
  EXPECT_TRUE(empty->active);
}


TEST_F(MenuObjects, MenuCharacterReadsItsFile) {
  menuCharacterFiles("assets/shared");
  auto c = rt::make<MenuCharacter>(100, "hero");
  EXPECT_EQ(c->x, 100);
  EXPECT_EQ(anim(*c), "idle");
  EXPECT_TRUE(c->hasConfirmAnimation);
  EXPECT_TRUE(c->animation->exists("confirm"));
  EXPECT_TRUE(c->flipX);
  // The file's position goes to the offset, while x keeps the 100 given to the constructor.
  EXPECT_EQ(c->offset->x, 12);  // scale 1 keeps the hitbox of scale 1: only the position applies
  EXPECT_EQ(c->offset->y, -7);

  c->changeCharacter(std::string("same"));
  EXPECT_FALSE(c->hasConfirmAnimation);
  EXPECT_FALSE(c->flipX);
  EXPECT_DOUBLE_EQ(c->scale->x, 0.5);
  EXPECT_EQ(c->offset->x, 1);  // the position comes after the hitbox update of the scale
  EXPECT_EQ(c->offset->y, 2);

  c->changeCharacter(std::string(""));
  EXPECT_FALSE(c->visible);
  c->changeCharacter(std::string(""));
  EXPECT_FALSE(c->visible);
  c->changeCharacter(std::string("hero"));
  EXPECT_TRUE(c->visible);

  // A mod's file comes first.
  menuCharacterFiles("mods/m");
  // Overwrites the mod's hero file written just before. The new x of 99 and the lack of a confirm
  // animation show which of the two hero files was read.
  GameFolder::put("mods/m/images/menucharacters/hero.json",
                  R"({"image": "heroAtlas", "scale": 1, "position": [99, 0], "idle_anim": "hero idle"})");
  Mods::currentModDirectory = "m";
  auto modded = rt::make<MenuCharacter>(0, "hero");
  EXPECT_EQ(modded->offset->x, 99);
  EXPECT_FALSE(modded->hasConfirmAnimation);

  // A word where a number goes reads as absent: the character stays in view.
  GameFolder::put("mods/m/images/menucharacters/hero.json",
                  R"({"image": "heroAtlas", "scale": "big", "position": ["left", 20], "confirm_anim": "hero yes", "idle_anim": "hero idle"})");
  auto worded = rt::make<MenuCharacter>(0, "hero");
  // The position is read one number at a time: the word gives 0, and the 20 beside it is kept.
  EXPECT_EQ(worded->offset->x, 0);
  EXPECT_EQ(worded->offset->y, 20);
  EXPECT_TRUE(worded->hasConfirmAnimation);  // its own file, not the default
  EXPECT_EQ(worded->scale->x, 0);  // as a file of no scale
}

// Three ways to need the default: no file, a file cut off in the middle, and valid JSON that names
// no image. The character keeps the name it was asked for in each.
TEST_F(MenuObjects, MenuCharacterFallsBackToTheDefault) {
  menuCharacterFiles("assets/shared");
  put("assets/shared/images/menucharacters/broken.json", "{\"image\": ");
  put("assets/shared/images/menucharacters/noimage.json", "{\"scale\": 1}");
  for (const char* name : {"nobody", "broken", "noimage"}) {
    SCOPED_TRACE(name);
    // A new log for each name. It must exist before the character is made, and it must be gone
    // before the next one, because its destructor clears the one shared hook.
    objtest::TraceLog log;
    auto c = rt::make<MenuCharacter>(0, name);
    EXPECT_EQ(c->character, name);
    EXPECT_TRUE(c->visible);
    EXPECT_EQ(anim(*c), "idle");
    EXPECT_EQ(c->animation->getByName("idle")->frames->size(), 1u);  // the default's idle: "hero yes"
    if (std::string(name) != "nobody") {
      EXPECT_TRUE(log.has(std::string("menucharacters/") + name + ".json"));
    }
  }
  // With the default gone too there is nothing left to show, so the character hides and the log
  // names the default's file.
  std::filesystem::remove("assets/shared/images/menucharacters/bf.json");
  objtest::TraceLog log;
  auto none = rt::make<MenuCharacter>(0, "nobody");
  EXPECT_FALSE(none->visible);
  EXPECT_TRUE(log.has("menucharacters/bf.json"));
}

namespace {

// The names share prefixes: all begin with "checkbox", and the reverse frames also begin with
// "checkbox anim". A lookup by bare prefix would mix the sets. Each transition has three frames of
// 100 × 100, so a scale of 0.9 gives a width of 90.
void checkboxAtlas() {
  objtest::writeAtlas("assets/shared/images", "checkboxanim",
                      named({"checkbox0000", "checkbox0001", "checkbox anim reverse0000", "checkbox anim reverse0001",
                             "checkbox anim reverse0002", "checkbox anim0000", "checkbox anim0001", "checkbox anim0002",
                             "checkbox finish0000", "checkbox finish0001"},
                            100, 100));
}

}  // namespace

TEST_F(MenuObjects, CheckBoxPlaysItsTransitionsAndSettles) {
  checkboxAtlas();
  // A box made with its value on starts settled, without playing the transition.
  auto on = rt::make<CheckboxThingie>(0, 0, true);
  EXPECT_EQ(anim(*on), "checked");
  EXPECT_EQ(on->offset->x, 3);
  EXPECT_EQ(on->offset->y, 12);
  EXPECT_DOUBLE_EQ(on->scale->x, 0.9);
  EXPECT_DOUBLE_EQ(on->width, 90);

  auto box = rt::make<CheckboxThingie>();
  EXPECT_EQ(anim(*box), "unchecked");
  EXPECT_EQ(box->offset->y, 2);
  // A change of value starts a transition, and the settled animation follows only once updates
  // have played it out. Each animation has its own offset, so the tests check both together.
  box->set_daValue(true);
  EXPECT_EQ(anim(*box), "checking");
  EXPECT_EQ(box->offset->x, 34);
  box->update(1.5 / 24);
  ASSERT_EQ(box->animation->get_curAnim()->curFrame, 1);
  box->set_daValue(true);  // already checking: goes on
  EXPECT_EQ(box->animation->get_curAnim()->curFrame, 1);
  box->set_daValue(false);  // turned back half-way
  EXPECT_EQ(anim(*box), "unchecking");
  EXPECT_EQ(box->animation->get_curAnim()->curFrame, 0);
  EXPECT_EQ(box->offset->x, 25);
  EXPECT_EQ(box->offset->y, 28);
  // Six steps of 1.5 frames make 9, more than the three of the transition, so the box has settled
  // on its own.
  for (int i = 0; i < 6; ++i) box->update(1.5 / 24);
  EXPECT_EQ(anim(*box), "unchecked");
  EXPECT_EQ(box->offset->x, 0);
  EXPECT_EQ(box->offset->y, 2);
  box->set_daValue(true);
  for (int i = 0; i < 6; ++i) box->update(1.5 / 24);
  EXPECT_EQ(anim(*box), "checked");
  EXPECT_EQ(box->offset->y, 12);
}

TEST_F(MenuObjects, CheckBoxFollowsItsLabel) {
  checkboxAtlas();
  auto box = rt::make<CheckboxThingie>(7, 8);
  box->update(0.016);
  EXPECT_EQ(box->x, 7);
  EXPECT_DOUBLE_EQ(box->alpha, 1);
  auto label = rt::make<pixie::PxSprite>(200, 360);
  label->set_alpha(0.5);
  box->sprTracker = label;
  // The box sits 130 left of its label and 30 below its top before these are added: 200 - 130 - 20
  // = 50 and 360 + 30 - 52 = 338.
  box->offsetX = -20;
  box->offsetY = -52;
  box->update(0.016);
  EXPECT_EQ(box->x, 50);
  EXPECT_EQ(box->y, 338);
  EXPECT_DOUBLE_EQ(box->alpha, 0.5);
}

TEST_F(MenuObjects, WeekTitlesGlideToTheirRowAndFlash) {
  objtest::writeAtlas(images() + "/storymenu", "week1", named({"title0000"}, 200, 50));
  // Rows are 120 apart with row 0 at 480, so row -2 rests at 480 - 240 = 240.
  const std::pair<double, double> rows[] = {{0, 480}, {1, 600}, {-2, 240}};
  for (auto [row, y] : rows) {
    auto item = rt::make<MenuItem>(10, 0, "week1");
    item->targetY = row;
    // Five seconds of gliding. The distance shrinks exponentially, so what is left is far below
    // the tolerance.
    for (int i = 0; i < 300; ++i) item->update(1.0 / 60);
    EXPECT_NEAR(item->y, y, 1e-6) << row;
    EXPECT_EQ(item->x, 10);
  }
  auto item = rt::make<MenuItem>(0, 380, "week1");
  EXPECT_EQ(item->frameWidth, 200);
  item->update(0.1);
  // The title starts 100 above row 0. The gap decays by exp(-10.2 × seconds), so after 0.1 s about
  // 36 of it remain and y is near 443.9.
  EXPECT_NEAR(480 - item->y, 100 * std::exp(-1.02), 1e-9);

  item->set_isFlashing(true);
  // The mask drops the alpha byte, so only red, green and blue are compared.
  EXPECT_EQ(uint32_t(item->color) & 0xFFFFFF, 0x33FFFFu);
  item->set_isFlashing(false);
  EXPECT_EQ(uint32_t(item->color) & 0xFFFFFF, 0xFFFFFFu);
  item->set_isFlashing(true);
  // The phase is the whole part of 60 updates a second × 6 × the time flashed: 3 after 0.01 s, 6 after 0.0175 s.
  item->update(0.01);
  EXPECT_EQ(uint32_t(item->color) & 0xFFFFFF, 0xFFFFFFu);
  // The flashing time adds up over updates: 0.01 + 0.0075 = 0.0175. Phases 0 and 6 show the tint,
  // phase 3 plain white.
  item->update(0.0075);
  EXPECT_EQ(uint32_t(item->color) & 0xFFFFFF, 0x33FFFFu);
}

TEST_F(MenuObjects, AWeekTitleOfAMegabyteShowsAsFarAsTheScreenCouldEver) {
  // Without an image the title is drawn as words: a mod's title of a
  // megabyte was laid out whole, seconds on the story menu's opening.
  objtest::TraceLog log;
  auto whole = rt::make<MenuItem>(0, 0, "none", std::string(1000000, 'a'));
  auto first = rt::make<MenuItem>(0, 0, "none", std::string(120, 'a'));
  // Guards the next comparison, which two titles of no width would also pass.
  EXPECT_GT(first->width, 0);
  EXPECT_EQ(whole->width, first->width);
  EXPECT_TRUE(log.has("shows the first 120 characters"));
}
