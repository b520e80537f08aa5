// Notes: placement, sustain trails, hit windows, note types, scroll-speed
// changes, following and clipping at the receptor, skins and lane palettes,
// over the generated note skin.
#include <cmath>

#include "GameplayFixture.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/objects/StrumNote.h"

using namespace game;
using playtest::animName;

namespace {

class Notes : public playtest::GameplayTest {
 protected:
  // A head note and its trail of `pieces` sustain pieces, linked as the play state links them.
  std::vector<rt::Ref<Note>> trail(int32_t lane, int pieces, rt::Object* createdFrom = nullptr) {
    std::vector<rt::Ref<Note>> out{rt::make<Note>(1000, lane, nullptr, false, false, createdFrom)};
    for (int i = 0; i < pieces; ++i) {
      auto piece = rt::make<Note>(1000 + 150 * (i + 1), lane, out.back().get(), true, false, createdFrom);
      piece->parent = out.front();
      out.front()->tail->push(rt::Value(piece));
      out.push_back(piece);
    }
    return out;
  }
  void TearDown() override {
    for (auto& n : made) n->destroy();
    playtest::GameplayTest::TearDown();
  }
  rt::Ref<Note> note(double time, int32_t lane, Note* prev = nullptr, bool sustain = false, bool editor = false) {
    made.push_back(rt::make<Note>(time, lane, prev, sustain, editor));
    return made.back();
  }
  std::vector<rt::Ref<Note>> keep(std::vector<rt::Ref<Note>> notes) {
    made.insert(made.end(), notes.begin(), notes.end());
    return notes;
  }
  static std::string graphicKey(const Note& n) { return n.graphic && n.graphic->key ? *n.graphic->key : ""; }
  std::vector<rt::Ref<Note>> made;
};

}  // namespace

TEST_F(Notes, StartOffScreenInTheirLaneWithTheOffsetPreference) {
  struct {
    bool middleScroll, editor;
    double x, time;
  } cases[] = {{false, false, 42 + 50 + 2 * 112, 1025}, {true, false, -278 + 50 + 2 * 112, 1025},
               {false, true, 42 + 50 + 2 * 112, 1000}};
  ClientPrefs::data->noteOffset = 25;
  for (auto c : cases) {
    ClientPrefs::data->middleScroll = c.middleScroll;
    auto n = note(1000, 2, nullptr, false, c.editor);
    EXPECT_DOUBLE_EQ(n->x, c.x + n->offsetX);
    EXPECT_DOUBLE_EQ(n->y, -2000);
    EXPECT_DOUBLE_EQ(n->strumTime, c.time);
    EXPECT_EQ(animName(*n), "greenScroll");
    EXPECT_EQ(n->prevNote, n);  // alone, it names itself
    EXPECT_EQ(n->nextNote, n);
  }
}

TEST_F(Notes, ATrailStretchesItsHoldPiecesAndEndsWithTheCap) {
  auto speed = rt::make<rt::Record>();
  speed->set("songSpeed", rt::Value(2.0));
  auto t = keep(trail(1, 3, speed.get()));
  EXPECT_EQ(animName(*t[1]), "bluehold");
  EXPECT_EQ(animName(*t[2]), "bluehold");
  EXPECT_EQ(animName(*t[3]), "blueholdend");
  EXPECT_EQ(t[0]->nextNote, t[1]);
  EXPECT_EQ(t[2]->prevNote, t[1]);
  // Hold pieces: stepCrochet (150 ms at 100 bpm) / 100 * 1.05 * songSpeed; the cap keeps its size.
  EXPECT_NEAR(t[1]->scale->y, t[3]->scale->y * 1.5 * 1.05 * 2, 1e-9);
  EXPECT_NEAR(t[2]->scale->y, t[1]->scale->y, 1e-9);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(t[i]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(t[i]->earlyHitMult, 0);
    EXPECT_TRUE(t[i]->hitsoundDisabled);
    EXPECT_FALSE(t[i]->copyAngle);
  }
  // The narrower trail is centred under the head: half the head less half the piece.
  EXPECT_NEAR(t[3]->offsetX, (t[0]->width - t[3]->width) / 2, 1e-9);
}

TEST_F(Notes, HitWindowsAndFlags) {
  Conductor::songPosition = 1000;
  struct {
    bool mustPress, sustain, prevHit, editor;
    double time;
    bool canBeHit, tooLate, wasGoodHit;
    double alpha;
  } cases[] = {
      {true, false, false, false, 1160, true, false, false, 1},   // early, inside the safe zone
      {true, false, false, false, 1170, false, false, false, 1},  // too early
      {true, false, false, false, 840, true, false, false, 1},    // late, inside
      {true, false, false, false, 800, false, true, false, 0.3},  // 200 ms late: missed and dimmed
      {true, false, false, true, 800, false, true, false, 1},     // ... but never dimmed in the editor
      {true, true, false, false, 1010, false, false, false, 0.6}, // a piece is never hit early
      {true, true, false, false, 990, true, false, false, 0.6},
      {false, false, false, false, 1000, false, false, true, 1},  // the opponent hits on time
      {false, false, false, false, 1001, false, false, false, 1},
      {false, true, true, false, 990, false, false, true, 0.6},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << (c.mustPress ? " player" : " opponent") << (c.sustain ? " piece" : ""));
    auto head = note(c.time - 150, 0, nullptr, false, c.editor);
    head->wasGoodHit = c.prevHit;
    auto n = c.sustain ? note(c.time, 0, head.get(), true, c.editor) : note(c.time, 0, nullptr, false, c.editor);
    n->mustPress = c.mustPress;
    n->update(0);
    EXPECT_EQ(n->canBeHit, c.canBeHit);
    EXPECT_EQ(n->tooLate, c.tooLate);
    EXPECT_EQ(n->wasGoodHit, c.wasGoodHit);
    EXPECT_DOUBLE_EQ(n->alpha, c.alpha);
  }
}

TEST_F(Notes, NoteTypesApplyOnceButAlwaysResetThePalette) {
  auto head = note(0, 1);
  auto piece = note(150, 1, head.get(), true);
  head->mustPress = true;
  int32_t lane[3];
  Note::laneColors(1, lane);
  for (auto& n : {head, piece}) n->set_noteType(std::string("Hurt Note"));
  EXPECT_DOUBLE_EQ(head->missHealth, 0.1);
  EXPECT_DOUBLE_EQ(piece->missHealth, 0.25);
  EXPECT_TRUE(head->ignoreNote);
  EXPECT_FALSE(piece->ignoreNote);
  EXPECT_TRUE(head->hitCausesMiss && head->lowPriority);
  EXPECT_EQ(head->hitsound, "cancelMenu");
  EXPECT_EQ(head->noteSplashData->get("texture").toString(), "noteSplashes/noteSplashes-electric");
  EXPECT_EQ(head->noteSplashData->get("r").toInt(), int32_t(0xFFFF0000));
  // The note's own palette; the lane keeps its colours.
  EXPECT_NE(head->rgbShader->parent.get(), Note::lanePalette(1));
  EXPECT_EQ(head->rgbShader->parent->g, int32_t(0xFFFF0000));
  EXPECT_EQ(Note::lanePalette(1)->g, lane[1]);

  // The same type again: no type effects, but the lane colours and the song's splash skin come back.
  head->set_noteType(std::string("Hurt Note"));
  EXPECT_EQ(head->rgbShader->r, lane[0]);
  EXPECT_EQ(head->noteSplashData->get("texture").toString(), "noteSplashes");
  EXPECT_EQ(head->noteType, std::optional<std::string>("Hurt Note"));

  // A type's property file applies on top, built-in types included.
  put("mods/custom_notetypes/Alt Animation.txt", "hitHealth: 0.5\nnoAnimation: true\n");
  auto alt = note(0, 2);
  alt->set_noteType(std::string("Alt Animation"));
  EXPECT_EQ(alt->animSuffix, "-alt");
  EXPECT_DOUBLE_EQ(alt->hitHealth, 0.5);
  EXPECT_TRUE(alt->noAnimation);

  // An event marker is a bare record: no graphic, palette or type.
  auto marker = note(0, -1);
  EXPECT_FALSE(marker->frames);
  EXPECT_FALSE(marker->rgbShader);
  marker->set_noteType(std::string("Hurt Note"));
  EXPECT_FALSE(marker->noteType);
}

// A note type's script that empties the note's fields by name: what the
// note's own type and skin setters read is refused, and they go on working.
TEST_F(Notes, NoneIsRefusedForWhatTheTypeAndSkinSettersRead) {
  auto n = note(0, 1);
  for (const char* field : {"noteSplashData", "animation"})
    EXPECT_ANY_THROW(rt::reflect::setProperty(rt::Value(n.get()), field, rt::Value())) << field;
  n->set_noteType(std::string("Hurt Note"));
  EXPECT_EQ(n->noteSplashData->get("texture").toString(), "noteSplashes/noteSplashes-electric");
  n->set_texture(std::string("noteSkins/NOTE_assets"));
  n->set_texture(std::string());
  ASSERT_TRUE(n->animation);
  EXPECT_TRUE(n->animation->_curAnim);
}

TEST_F(Notes, MultSpeedStretchesHoldPiecesOnly) {
  auto t = keep(trail(2, 2));
  const double hold = t[1]->scale->y, cap = t[2]->scale->y;
  for (auto& n : t) n->set_multSpeed(2);
  EXPECT_NEAR(t[1]->scale->y, hold * 2, 1e-9);
  EXPECT_DOUBLE_EQ(t[2]->scale->y, cap);
  EXPECT_DOUBLE_EQ(t[2]->multSpeed, 2);
  EXPECT_NEAR(t[1]->height, t[1]->frameHeight * hold * 2, 1e-9);
  // Through 0 (the note stands still) the pieces keep their size, and the
  // next speed is measured against the last one they were stretched for.
  for (auto& n : t) n->set_multSpeed(0);
  EXPECT_NEAR(t[1]->scale->y, hold * 2, 1e-9);
  for (auto& n : t) n->set_multSpeed(1);
  EXPECT_NEAR(t[1]->scale->y, hold, 1e-9);
  EXPECT_DOUBLE_EQ(t[2]->scale->y, cap);
  // A speed that is no number, or one too large to stretch for, leaves a
  // height the next usable speed brings back.
  for (double odd : {std::nan(""), 1e308, -HUGE_VAL}) {
    SCOPED_TRACE(odd);
    t[1]->set_multSpeed(odd);
    EXPECT_TRUE(std::isfinite(t[1]->scale->y));
    t[1]->set_multSpeed(1);
    EXPECT_NEAR(t[1]->scale->y, hold, 1e-9);
  }
}

TEST_F(Notes, FollowTheReceptorAlongItsDirection) {
  auto strum = rt::make<StrumNote>(100, 50, 0, 0);
  strum->set_alpha(0.8);
  Conductor::songPosition = 800;
  auto head = note(1000, 0);
  head->followStrumNote(strum.get(), 0, 2);
  EXPECT_NEAR(head->distance, 180, 1e-9);  // 200 ms ahead at 0.45 px/ms × 2, below an upscroll receptor
  EXPECT_NEAR(head->x, 100 + head->offsetX, 1e-9);
  EXPECT_NEAR(head->y, 50 + 180, 1e-9);
  EXPECT_NEAR(head->alpha, 0.8, 1e-9);

  strum->downScroll = true;
  auto t = keep(trail(0, 1));
  t[1]->offsetY = 5;
  t[1]->followStrumNote(strum.get(), 0, 2);
  EXPECT_NEAR(t[1]->distance, (800 - 1150) * 0.45 * 2, 1e-9);
  EXPECT_NEAR(t[1]->y, 50 + 5 + t[1]->distance - (t[1]->frameHeight * t[1]->scale->y - 56), 1e-9);
  EXPECT_NEAR(t[1]->alpha, 0.8 * 0.6, 1e-9);
  strum->destroy();
}

TEST_F(Notes, HeldPiecesAreClippedAtTheReceptorsCentre) {
  auto strum = rt::make<StrumNote>(0, 0, 0, 0);
  const double center = Note::swagWidth / 2;
  auto clipped = [&](bool downScroll, double top) {
    auto head = note(0, 0);
    auto piece = note(150, 0, head.get(), true);
    piece->makeGraphic(50, 44, int32_t(0xFFFFFFFF));
    piece->scale->set(1, 1);
    piece->updateHitbox();
    piece->y = top;
    strum->downScroll = downScroll;
    piece->clipToStrumNote(strum.get());
    return piece->clipRect;
  };
  auto up = clipped(false, center - 10);
  ASSERT_TRUE(up);
  EXPECT_DOUBLE_EQ(up->y, 10);
  EXPECT_DOUBLE_EQ(up->width, 50);
  EXPECT_DOUBLE_EQ(up->height, 34);
  auto down = clipped(true, center - 30);
  ASSERT_TRUE(down);
  EXPECT_DOUBLE_EQ(down->y, 14);
  EXPECT_DOUBLE_EQ(down->height, 30);
  EXPECT_DOUBLE_EQ(down->width, 50);

  // A player's piece that nobody holds is left whole.
  auto head = note(0, 0);
  auto loose = note(150, 0, head.get(), true);
  loose->mustPress = true;
  loose->clipToStrumNote(strum.get());
  EXPECT_FALSE(loose->clipRect);
  strum->destroy();
}

TEST_F(Notes, SkinPostfixAndVariants) {
  struct {
    const char* pref;
    const char* postfix;
  } postfixes[] = {{"Default", ""}, {" Future Skin ", "-future_skin"}, {"ARROWS", "-arrows"}};
  for (auto p : postfixes) {
    ClientPrefs::data->noteSkin = p.pref;
    EXPECT_EQ(Note::getNoteSkinPostfix(), p.postfix) << p.pref;
  }

  ClientPrefs::data->noteSkin = " Future Skin ";
  auto base = note(0, 0);
  EXPECT_EQ(graphicKey(*base), "assets/shared/images/noteSkins/NOTE_assets.png");
  EXPECT_FALSE(Note::_lastValidChecked && !Note::_lastValidChecked->empty());

  copyAsset("images/noteSkins/NOTE_assets.png", "mods/images/noteSkins/NOTE_assets-future_skin.png");
  copyAsset("images/noteSkins/NOTE_assets.xml", "mods/images/noteSkins/NOTE_assets-future_skin.xml");
  auto variant = note(0, 0);
  EXPECT_EQ(graphicKey(*variant), "mods/images/noteSkins/NOTE_assets-future_skin.png");
  EXPECT_EQ(Note::_lastValidChecked, std::optional<std::string>("noteSkins/NOTE_assets-future_skin"));
  EXPECT_EQ(animName(*variant), "purpleScroll");

  // The chart's skin replaces the default, with the same variant rule.
  ClientPrefs::data->noteSkin = "Default";
  copyAsset("images/noteSkins/NOTE_assets.png", "mods/images/noteSkins/chart.png");
  copyAsset("images/noteSkins/NOTE_assets.xml", "mods/images/noteSkins/chart.xml");
  auto song = rt::make<rt::Record>();
  song->set("arrowSkin", rt::Value("noteSkins/chart"));
  PlayStateLink::SONG = rt::Value(song);
  EXPECT_EQ(graphicKey(*note(0, 1)), "mods/images/noteSkins/chart.png");
  song->set("arrowSkin", rt::Value(""));
  EXPECT_EQ(graphicKey(*note(0, 1)), "assets/shared/images/noteSkins/NOTE_assets.png");
}

TEST_F(Notes, PixelStagesUseSheetsOfCellsAndTheirVariants) {
  PlayStateLink::stageUI = "school-pixel";
  ClientPrefs::data->noteSkin = "Future Skin";
  png("mods/images/pixelUI/noteSkins/NOTE_assets.png", 4 * 17, 5 * 17);
  png("mods/images/pixelUI/noteSkins/NOTE_assets-future_skin.png", 4 * 17, 5 * 17);
  png("mods/images/pixelUI/noteSkins/NOTE_assetsENDS-future_skin.png", 4 * 7, 2 * 6);
  auto head = note(0, 2);
  EXPECT_EQ(graphicKey(*head), "mods/images/pixelUI/noteSkins/NOTE_assets-future_skin.png");
  EXPECT_EQ(head->frameWidth, 17);
  EXPECT_DOUBLE_EQ(head->width, 17 * 6);
  EXPECT_FALSE(head->antialiasing);
  ASSERT_TRUE(head->animation->_curAnim);
  EXPECT_EQ(animName(*head), "greenScroll");
  EXPECT_EQ(head->animation->_curAnim->frames->get(0).toInt(), 2 + 4);

  auto piece = note(150, 2, head.get(), true);
  EXPECT_EQ(graphicKey(*piece), "mods/images/pixelUI/noteSkins/NOTE_assetsENDS-future_skin.png");
  EXPECT_DOUBLE_EQ(piece->originalHeight, 6);
  EXPECT_EQ(animName(*piece), "greenholdend");
  EXPECT_EQ(piece->animation->_curAnim->frames->get(0).toInt(), 2 + 4);
  // Reloading does not add up the centring correction.
  const double offsetX = piece->offsetX, scaleY = piece->scale->y;
  piece->reloadNote(std::string("noteSkins/NOTE_assets"));
  piece->reloadNote(std::string("noteSkins/NOTE_assets"));
  EXPECT_DOUBLE_EQ(piece->offsetX, offsetX);
  EXPECT_DOUBLE_EQ(piece->scale->y, scaleY);
}

TEST_F(Notes, ReloadingKeepsTheAnimationAndTheStretch) {
  auto t = keep(trail(1, 2));
  const double stretched = t[1]->scale->y;
  t[1]->set_texture(std::string("noteSkins/NOTE_assets"));
  EXPECT_EQ(animName(*t[1]), "bluehold");
  EXPECT_DOUBLE_EQ(t[1]->scale->y, stretched);
  t[0]->set_texture(std::string("noteSkins/NOTE_assets"));
  EXPECT_EQ(animName(*t[0]), "blueScroll");
  ASSERT_TRUE(t[0]->animation->_curAnim);
  EXPECT_EQ(t[0]->animation->_curAnim->curFrame, 0);
}

TEST_F(Notes, LanesShareOnePaletteUntilItIsEmptied) {
  auto a = note(0, 3), b = note(0, 3);
  EXPECT_EQ(a->shader.get(), b->shader.get());
  int32_t lane[3];
  Note::laneColors(3, lane);
  EXPECT_EQ(Note::lanePalette(3)->r, lane[0]);
  EXPECT_EQ(lane[0], ClientPrefs::data->arrowRGB->get(3).at(0).toInt());

  // Writing the shared palette recolours every sprite still on it.
  Note::lanePalette(3)->set_r(int32_t(0xFF010203));
  EXPECT_EQ(a->rgbShader->parent->r, int32_t(0xFF010203));

  // A fresh list: the next note starts from the preferences, the pixel set on pixel stages.
  Note::clearLanePalettes();
  PlayStateLink::stageUI = "pixel";
  auto palette = Note::initializeGlobalRGBShader(3);
  EXPECT_EQ(palette->r, ClientPrefs::data->arrowRGBPixel->get(3).at(0).toInt());
  EXPECT_NE(palette, a->rgbShader->parent);

  // A chart that turns note colours off leaves the palette detached.
  auto song = rt::make<rt::Record>();
  song->set("disableNoteRGB", rt::Value(true));
  PlayStateLink::SONG = rt::Value(song);
  PlayStateLink::stageUI = "normal";
  auto plain = note(0, 0);
  EXPECT_FALSE(plain->shader);
  EXPECT_FALSE(plain->noteSplashData->get("useRGBShader").toBool());

  // A lane no chart has, as a script may ask for: the lane's colours, on a
  // palette of its own, with no list of lanes grown out to it.
  Note::clearLanePalettes();
  auto far = Note::initializeGlobalRGBShader(10000003);
  EXPECT_EQ(far->r, ClientPrefs::data->arrowRGB->get(3).at(0).toInt());
  EXPECT_LE(Note::globalRgbShaders->size(), size_t(Note::kMostSharedLanes));
  EXPECT_NE(Note::initializeGlobalRGBShader(10000003), far);
}
