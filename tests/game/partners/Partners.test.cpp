// The stages' own partners in a running play state of each generated song:
// the chart's third character is the version its stage expects, read from
// its own character file and atlas (not the stand-in shown for a missing
// file), with every animation the stage and the play state play on it.
// Vex's shots chart times the rover's soldiers; the pixel game-over figure,
// the player's fright and catch poses and the player's stand-in atlas of the
// rover's last opening exist too. The scenery and partners stored at their
// stage's zoom are drawn no smaller than stored, the partners in their
// world-size box. Every singer is drawn as smooth as its stage's scenery;
// the academy's pixel player stands on the smooth player's box and its
// game-over figure falls on its own.
// With PX_SHOTS_DIR set, a frame of the coupe, the academy and the strain
// stage is saved there for a person to look at.
#include <array>
#include <cstdlib>

#include "keel/Image.h"
#include "pixie/PxCamera.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "prism/display/Stage.h"
#include "source/objects/Character.h"
#include "source/states/stages/Academy.h"
#include "source/states/stages/AcademyEvil.h"
#include "source/states/stages/Coupe.h"
#include "source/states/stages/Eerie.h"
#include "source/states/stages/Harbor.h"
#include "source/states/stages/Plaza.h"
#include "source/states/stages/PlazaEvil.h"
#include "source/states/stages/Rover.h"
#include "source/states/stages/StageKit.h"
#include "source/states/stages/objects/TroopersBG.h"
#include "source/substates/GameOverSubstate.h"
#include "tests/game/playsong/PlayFixture.h"

using game::Character;
using game::PlayState;
using playtest::PlayTest;

namespace {

const std::vector<std::string> kPartnerPoses = {"danceLeft", "danceRight", "singLEFT", "singDOWN", "singUP",
                                                "singRIGHT", "cheer", "sad", "scared", "hairBlow", "hairFall"};

// Every animation the file names is there with frames of its atlas.
void expectAnimations(Character& c, const std::vector<std::string>& names) {
  for (const std::string& a : names) {
    EXPECT_TRUE(c.animOffsets && c.animOffsets->exists(rt::Value(a))) << c.curCharacter << " has no " << a;
    rt::Ref<pixie::PxAnimation> anim = c.animation ? c.animation->getByName(a) : nullptr;
    EXPECT_TRUE(anim && anim->get_numFrames() > 0) << c.curCharacter << ": no frames for " << a;
  }
}

class Partners : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    for (rt::ClassInfo* c : {&game::Harbor::staticClass(), &game::Coupe::staticClass(), &game::Eerie::staticClass(),
                             &game::Plaza::staticClass(), &game::PlazaEvil::staticClass(), &game::Rover::staticClass(),
                             &game::Academy::staticClass(), &game::AcademyEvil::staticClass(),
                             &game::GameOverSubstate::staticClass()})
      (void)c;
  }
  void open(const std::string& song) {
    start(game::Song::loadFromJson(song, song));
    frames(3);
  }
  void shot(const std::string& name) {
    const char* dir = std::getenv("PX_SHOTS_DIR");
    if (!dir || !*dir || !prism::Lib::stage()) return;
    frames(30);
    // Looking at the partner, whoever's turn it is.
    if (play().gf && play().camGame) {
      pixie::PxPoint mid = play().gf->getGraphicMidpoint();
      play().camGame->focusOn(mid);
      mid->put();
    }
    game->draw();
    if (rt::Ref<keel::Image> img = prism::Lib::stage()->capture()) img->savePNG(std::string(dir) + "/" + name + ".png");
  }
};

}  // namespace

TEST_F(Partners, EachStagesSongLoadsItsOwnPartner) {
  struct Case {
    const char* song;
    const char* partner;
    const char* image;
  };
  const Case cases[] = {
      {"night-line", "gf", "characters/Quessa"},
      {"fiend", "gf", "characters/Quessa"},
      {"sunset-drive", "gf-car", "characters/QuessaCar"},
      {"cider", "gf-christmas", "characters/QuessaWinter"},
      {"frost-nightmare", "gf-christmas", "characters/QuessaWinter"},
      {"mentor", "gf-pixel", "characters/QuessaPixel"},
      {"brambles", "gf-pixel", "characters/QuessaPixel"},
      {"hmph", "gf-troopers", "characters/QuessaTroop"},
      {"cannons", "gf-troopers", "characters/QuessaTroop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song);
    traces.clear();
    open(c.song);
    ASSERT_TRUE(play().gf);
    Character& gf = *play().gf;
    EXPECT_EQ(gf.curCharacter, c.partner);
    EXPECT_EQ(gf.imageFile, c.image);
    EXPECT_FALSE(traced("No character file"));
    EXPECT_TRUE(gf.danceIdle);
    expectAnimations(gf, kPartnerPoses);
    if (std::string(c.song) == "sunset-drive" || std::string(c.song) == "mentor") shot(std::string("partner-") + c.song);
    stopGame();
  }
}

TEST_F(Partners, TheSpeakerShootsInTimeWithItsOwnChart) {
  open("strain");
  ASSERT_TRUE(play().gf);
  Character& vex = *play().gf;
  EXPECT_EQ(vex.curCharacter, "vex-speaker");
  EXPECT_EQ(vex.imageFile, "characters/Vex");
  EXPECT_FALSE(traced("No character file"));
  EXPECT_FALSE(traced("No shots"));
  expectAnimations(vex, {"shoot1", "shoot2", "shoot3", "shoot4"});
  // The shots chart is the soldiers' list; they were spawned from it.
  ASSERT_TRUE(game::TroopersBG::animationNotes);
  const size_t shots = game::TroopersBG::animationNotes->items.size();
  ASSERT_GT(shots, 20u);
  game::Rover* rover = nullptr;
  for (size_t i = 0; i < play().stageCount(); ++i)
    if (auto* r = dynamic_cast<game::Rover*>(play().stageAt(i))) rover = r;
  ASSERT_TRUE(rover);
  // Beside the first, each note of the list brings a soldier by a chance of
  // 16 in 100 (none at all about one time in 55): each that came holds the
  // time of a note of the list.
  ASSERT_GE(rover->trooperRun->members.size(), 1u);
  for (size_t i = 1; i < rover->trooperRun->members.size(); ++i) {
    auto* soldier = rover->trooperRun->members[i] ? rover->trooperRun->members[i]->as<game::TroopersBG>() : nullptr;
    ASSERT_TRUE(soldier);
    bool listed = false;
    for (const rt::Value& note : game::TroopersBG::animationNotes->items)
      listed = listed || (note.isArray() && note.at(0).toFloat() == soldier->strumTime);
    EXPECT_TRUE(listed) << soldier->strumTime;
  }
  // Past the first shot the speaker has fired and the list has shrunk.
  game::Conductor::songPosition = game::TroopersBG::animationNotes->items[0].at(0).toFloat() + 1;
  vex.update(0.016);
  EXPECT_LT(game::TroopersBG::animationNotes->items.size(), shots);
  ASSERT_TRUE(vex.animation->_curAnim);
  EXPECT_EQ(vex.animation->_curAnim->name->substr(0, 5), "shoot");
  shot("partner-strain");
}

namespace {

// The game-camera sprites below `g` (groups drawn by another camera, and
// sprite groups such as the singers', left out).
void sceneryOf(pixie::PxTypedGroup& g, pixie::PxCamera* cam, std::vector<pixie::PxSprite*>& out) {
  for (const auto& m : g.members) {
    if (!m || !m->visible) continue;
    if (rt::Ref<rt::Array> cams = m->get_cameras()) {
      bool game = false;
      for (const rt::Value& c : cams->items) game = game || c.asObject() == cam;
      if (!game) continue;
    }
    if (m->as<pixie::PxTypedSpriteGroup>()) continue;
    if (auto* sub = m->as<pixie::PxTypedGroup>()) {
      sceneryOf(*sub, cam, out);
    } else if (auto* s = m->as<pixie::PxSprite>(); s && !m->as<Character>() && !m->as<game::TroopersBG>()) {
      out.push_back(s);
    }
  }
}

}  // namespace

TEST_F(Partners, StoredArtIsDrawnAtItsWorldSizeInItsPlace) {
  // The plaza's, the coupe's and the rover's scenery and the partners seen
  // only there are stored at the stage's zoom: each is drawn at least at
  // its stored size (the soldiers, placed by offsets, are not stored small),
  // and a stored partner's frame covers its world-size box from its position.
  const struct {
    const char* song;
    double worldW, worldH;
    std::vector<const char*> anims;
  } cases[] = {{"cider", 480, 560, {"danceLeft", "singUP", "hairBlow"}},
               {"sunset-drive", 480, 560, {"danceLeft", "singUP", "hairBlow"}},
               {"hmph", 480, 560, {"danceRight", "cheer"}},
               {"strain", 700, 760, {"shoot1", "shoot3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.song);
    open(c.song);
    ASSERT_TRUE(play().camGame);
    const double zoom = play().defaultCamZoom;
    std::vector<pixie::PxSprite*> scenery;
    sceneryOf(play(), play().camGame.get(), scenery);
    EXPECT_GT(scenery.size(), 3u);
    for (pixie::PxSprite* s : scenery)
      EXPECT_GE(std::abs(s->scale->x) * zoom, 0.98) << "a " << s->frameWidth << " x " << s->frameHeight
                                                      << " picture is drawn smaller than it is stored";
    ASSERT_TRUE(play().gf);
    Character& gf = *play().gf;
    for (const char* anim : c.anims) {
      gf.playAnim(anim, true);
      SCOPED_TRACE(anim);
      // The drawn frame's top-left: the position less the offset, moved by
      // the scale about the origin.
      EXPECT_NEAR(gf.x - gf.offset->x + gf.origin->x * (1 - gf.scale->x), gf.x, 0.6);
      EXPECT_NEAR(gf.y - gf.offset->y + gf.origin->y * (1 - gf.scale->y), gf.y, 0.6);
      EXPECT_NEAR(gf.frameWidth * gf.scale->x, c.worldW, 1);
      EXPECT_NEAR(gf.frameHeight * gf.scale->y, c.worldH, 1);
    }
    stopGame();
  }
}

TEST_F(Partners, TheOtherFiguresAndPosesTheStagesShowHaveTheirOwnFiles) {
  open("mentor");
  EXPECT_EQ(game::GameOverSubstate::characterName, "bf-pixel-dead");
  auto dead = rt::make<Character>(0, 0, std::string("bf-pixel-dead"), true);
  EXPECT_EQ(dead->imageFile, "characters/BravioPixel_dead");
  EXPECT_TRUE(dead->noAntialiasing);
  expectAnimations(*dead, {"firstDeath", "deathLoop", "deathConfirm"});
  // The player's fright at the eerie house and catch in the rover's last opening.
  auto player = rt::make<Character>(0, 0, std::string("bf"), true);
  expectAnimations(*player, {"scared", "bfCatch"});
  rt::Ref<pixie::PxAtlasFrames> standIn = game::Paths::getSparrowAtlas("characters/DARUVEROD");
  ASSERT_TRUE(standIn);
  EXPECT_TRUE(standIn->exists("BF idle dance0000"));
}

TEST_F(Partners, EverySingerIsDrawnAsSmoothAsItsStagesScenery) {
  // A smoothed figure among unsmoothed pixel scenery looks pasted in, and a
  // pixel figure on a smooth stage does too.
  game::ClientPrefs::data->antialiasing = true;
  for (const char* song : {"mentor", "thistles", "brambles", "night-line", "cider"}) {
    SCOPED_TRACE(song);
    open(song);
    ASSERT_TRUE(play().camGame);
    std::vector<pixie::PxSprite*> scenery;
    sceneryOf(play(), play().camGame.get(), scenery);
    ASSERT_FALSE(scenery.empty());
    bool pixelStage = true;
    for (pixie::PxSprite* s : scenery) pixelStage = pixelStage && !s->antialiasing;
    for (Character* who : {play().dad.get(), play().gf.get(), play().daruverod.get()})
      if (who) {
        EXPECT_EQ(who->antialiasing, !pixelStage) << who->curCharacter << (pixelStage ? " on pixel art" : "");
      }
    stopGame();
  }
}

TEST_F(Partners, ThePixelPlayerStandsOnTheSmoothOnesBoxAndFallsWhereItStood) {
  // Pixel figures are drawn at a sixth and scaled back up. The pixel player
  // covers the box the smooth one does from the same stage position, and its
  // game-over figure, put at the player's place moved by the difference of
  // their files' positions, covers the player's box.
  open("mentor");
  ASSERT_TRUE(play().daruverod);
  EXPECT_EQ(play().daruverod->curCharacter, "bf-pixel");
  const struct {
    const char *figure, *anim, *like, *likeAnim;
  } cases[] = {{"bf-pixel", "idle", "bf", "idle"},
               {"bf-pixel", "singLEFT", "bf", "singLEFT"},
               {"bf-pixel", "hey", "bf", "hey"},
               {"bf-pixel-dead", "firstDeath", "bf-pixel", "idle"}};
  // The drawn frame's box: the position less the offset, moved by the scale about the origin.
  auto box = [](const char* name, const char* anim) {
    auto c = rt::make<Character>(100, 100, std::string(name), true);
    c->playAnim(anim, true);
    const double l = c->x - c->offset->x + c->origin->x * (1 - c->scale->x) + c->positionArray.at(0).toFloat();
    const double t = c->y - c->offset->y + c->origin->y * (1 - c->scale->y) + c->positionArray.at(1).toFloat();
    return std::array<double, 5>{l, t, c->frameWidth * c->scale->x, c->frameHeight * c->scale->y,
                                 double(c->noAntialiasing)};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " " + c.anim);
    const auto got = box(c.figure, c.anim), want = box(c.like, c.likeAnim);
    EXPECT_EQ(got[4], 1) << "drawn unsmoothed";
    // within one pixel of the pixel figure
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 6) << i;
  }
}
