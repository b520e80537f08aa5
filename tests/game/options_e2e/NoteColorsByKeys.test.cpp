// The note colour editor and the calibration screen of the whole program,
// driven by real key and mouse events on a private X display, each across
// two program starts sharing a save folder; and a song on the week-1 stage
// with its layers, fewer in low quality, and its spotlight event. Frames are
// read back and saved as PNG into the temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Player.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "runtime/Reflect.h"
#include "source/backend/Song.h"
#include "source/objects/Note.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/OptionsState.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/PlayState.h"
#include "source/states/stages/StageWeek1.h"

namespace fs = std::filesystem;
using e2e::Player;
using game::ClientPrefs;
using game::OptionsState;
using pixie::PxG;
using pixie::PxKey;

namespace {

constexpr const char* kStart = "GLOOMTALE_NOTECOLORS_START";
fs::path shared(const char* name) { return fs::path(savetest::dataHome()) / name; }
fs::path shot(const char* name) { return fs::temp_directory_path() / name; }

uint32_t laneColor(int lane, int channel) {
  return uint32_t(int64_t(ClientPrefs::data->arrowRGB->items[size_t(lane)].at(size_t(channel)).toFloat()));
}

// The pixel of the game area's point in a frame read back, whatever the window's size.
uint32_t pixelAt(const keel::Image& img, double x, double y) {
  const double k = double(img.width) / 1280;
  const int px = std::clamp(int(x * k), 0, img.width - 1), py = std::clamp(int(y * k), 0, img.height - 1);
  return img.pixels[size_t(py) * size_t(img.width) + size_t(px)];
}

// The mean brightness (0-765) of a rectangle of the game area.
double meanLight(const keel::Image& img, int x0, int y0, int x1, int y1) {
  const double k = double(img.width) / 1280;
  double sum = 0;
  int n = 0;
  for (int y = int(y0 * k); y < int(y1 * k) && y < img.height; ++y)
    for (int x = int(x0 * k); x < int(x1 * k) && x < img.width; ++x, ++n) {
      const uint32_t c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    }
  return n ? sum / n : 0;
}

class NoteColorsByKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    player = std::make_unique<Player>(whyNot, !e2e::isStart(kStart, "play"));
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  }
  void TearDown() override { player.reset(); }
  // Back on the options menu (which has saved by then), the program quits as its window's close makes it.
  void quitFromOptions() {
    Player& p = *player;
    ASSERT_TRUE(p.until([] { return Player::screen<OptionsState>() && !Player::screen<OptionsState>()->subState; }));
    p.frames(5);
    p.program->app->quit(0);
    p.program->app->exec();
  }
  // A song on the week-1 stage, up to its countdown.
  game::PlayState* playOnWeekOne() {
    rt::Value song = game::Song::loadFromJson("dusklight", "dusklight");
    rt::reflect::setProperty(song, "stage", rt::Value("stage"));
    game::PlayState::set_SONG(song);
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    game::PlayState* before = game::PlayState::instance;
    game::MusicBeatState::switchState(rt::make<game::PlayState>());
    player->until([before] {
      return game::PlayState::instance && game::PlayState::instance != before && game::PlayState::instance->startedCountdown;
    }, 30);
    player->frames(10);
    return game::PlayState::instance;
  }
  std::unique_ptr<Player> player;
  std::string whyNot;
};

}  // namespace

TEST(NoteColorsAcrossStarts, AColourTypedForALaneIsSeenOnItsNotesAfterARestart) {
  savetest::dataHome();
  ASSERT_EQ(savetest::runInChild("NoteColorsByKeys.DISABLED_TypeAColour", kStart, "choose"), 0);
  EXPECT_EQ(savetest::runInChild("NoteColorsByKeys.DISABLED_PlayWithIt", kStart, "play"), 0);
}

TEST_F(NoteColorsByKeys, DISABLED_TypeAColour) {
  if (!e2e::isStart(kStart, "choose")) GTEST_SKIP() << "a start of the test across two starts";
  Player& p = *player;
  Player::titleStartUp();
  ASSERT_TRUE(e2e::openOptions<OptionsState>(p));
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));  // "Note Colors"
  ASSERT_TRUE(p.until([] { return Player::screen<game::NotesSubState>(); }));
  game::NotesSubState* editor = Player::screen<game::NotesSubState>();
  p.frames(5);

  // A click on the second hex digit places the caret before it; Left moves
  // it to the first, and six digits follow.
  ASSERT_GE(editor->alphabetHex->letters.size(), 2u);
  const auto& second = *editor->alphabetHex->letters[1];
  ASSERT_TRUE(p.click(second.x - second.offset->x + second.width / 2, 50));  // where the letter shows
  ASSERT_EQ(editor->hexTypeNum, 1);
  ASSERT_TRUE(p.tap("Left", PxKey::LEFT));
  ASSERT_EQ(editor->hexTypeNum, 0);
  for (const auto& [key, code] : std::vector<std::pair<const char*, int32_t>>{
           {"0", PxKey::ZERO}, {"0", PxKey::ZERO}, {"f", PxKey::F}, {"f", PxKey::F}, {"0", PxKey::ZERO}, {"0", PxKey::ZERO}})
    ASSERT_TRUE(p.tap(key, code));
  EXPECT_EQ(editor->hexTypeNum, -1);
  EXPECT_EQ(laneColor(0, 0), 0xFF00FF00u);
  EXPECT_EQ(editor->alphabetHex->text, "00FF00");

  // CONTROL shows the pixel skin's colours; the frame is kept to look at.
  ASSERT_TRUE(p.tap("Control_L", PxKey::CONTROL));
  EXPECT_TRUE(editor->onPixel);
  EXPECT_EQ(editor->dataArray.get(), ClientPrefs::data->arrowRGBPixel.get());
  p.frames(5);
  if (rt::Ref<keel::Image> img = p.program->stage->capture()) img->savePNG(shot("gloomtale-notecolors-pixel.png").string());
  ASSERT_TRUE(p.tap("Control_L", PxKey::CONTROL));
  EXPECT_FALSE(editor->onPixel);
  p.frames(5);
  if (rt::Ref<keel::Image> img = p.program->stage->capture()) img->savePNG(shot("gloomtale-notecolors.png").string());

  ASSERT_TRUE(p.tap("Escape", PxKey::ESCAPE));  // the options menu saves as the editor closes
  quitFromOptions();
}

TEST_F(NoteColorsByKeys, DISABLED_PlayWithIt) {
  if (!e2e::isStart(kStart, "play")) GTEST_SKIP() << "a start of the test across two starts";
  Player& p = *player;
  Player::titleStartUp();
  ASSERT_EQ(laneColor(0, 0), 0xFF00FF00u);
  ClientPrefs::data->gameplaySettings->set("healthloss", rt::Value(0.0));
  game::PlayState* play = playOnWeekOne();
  ASSERT_TRUE(play);
  // A left note of the player's well on screen, its middle read from a frame.
  auto onScreen = [&]() -> game::Note* {
    for (const auto& m : play->notes->members)
      if (game::Note* n = game::PlayState::noteOf(m.get());
          n && n->mustPress && n->alive && n->visible && !n->isSustainNote && n->noteData == 0 && n->y > 150 && n->y < 500)
        return n;
    return nullptr;
  };
  ASSERT_TRUE(p.until([&] { return onScreen() != nullptr; }));
  game::Note* note = onScreen();
  rt::Ref<keel::Image> img = p.program->stage->capture();
  ASSERT_TRUE(img);
  img->savePNG(shot("gloomtale-notecolors-in-play.png").string());
  // The head's body is drawn in the lane's first colour: a nearly pure green around its middle.
  int green = 0;
  for (int dy = -6; dy <= 6; dy += 3)
    for (int dx = -6; dx <= 6; dx += 3) {
      const uint32_t c = pixelAt(*img, note->x + note->width / 2 + dx, note->y + note->height / 2 + dy);
      green += ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) < 60 && (c & 0xFF) < 60;
    }
  EXPECT_GT(green, 10) << "the note at " << note->x << ", " << note->y;
}

TEST(CalibrationAcrossStarts, DelayAndOffsetsSetByKeysAndMouseAreKeptAfterARestart) {
  savetest::dataHome();
  ASSERT_EQ(savetest::runInChild("NoteColorsByKeys.DISABLED_Calibrate", kStart, "calibrate"), 0);
  EXPECT_EQ(savetest::runInChild("NoteColorsByKeys.DISABLED_FindTheCalibration", kStart, "again"), 0);
}

TEST_F(NoteColorsByKeys, DISABLED_Calibrate) {
  if (!e2e::isStart(kStart, "calibrate")) GTEST_SKIP() << "a start of the test across two starts";
  Player& p = *player;
  Player::titleStartUp();
  ASSERT_TRUE(e2e::openOptions<OptionsState>(p));
  ASSERT_TRUE(p.tap("Down", PxKey::DOWN));
  ASSERT_TRUE(p.tap("Down", PxKey::DOWN));
  ASSERT_EQ(OptionsState::curSelected, 2);  // "Adjust Delay and Combo"
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(p.until([] { return Player::screen<game::NoteOffsetState>(); }));
  game::NoteOffsetState* s = Player::screen<game::NoteOffsetState>();
  ASSERT_TRUE(s->stageCount() == 1 && s->stageAt(0)->as<game::StageWeek1>());

  // The characters dance on every even beat of the looping song.
  int dances = 0, lastBeat = s->lastBeatHit;
  bool lastDir = s->gf->danced;
  ASSERT_TRUE(p.until([&] {
    if (s->lastBeatHit != lastBeat) {
      lastBeat = s->lastBeatHit;
      if (s->gf->danced != lastDir) {
        lastDir = s->gf->danced;
        EXPECT_EQ(lastBeat % 2, 0) << "danced on beat " << lastBeat;
        ++dances;
      }
    }
    return dances >= 2;
  }, 20));
  if (rt::Ref<keel::Image> img = p.program->stage->capture()) img->savePNG(shot("gloomtale-calibration.png").string());

  // The rating dragged 30 px right and 20 px up.
  const int32_t x0 = game::NoteOffsetState::comboOffset(0), y0 = game::NoteOffsetState::comboOffset(1);
  const double cx = s->rating->x + s->rating->width / 2, cy = s->rating->y + s->rating->height / 2;
  ASSERT_TRUE(p.mouseTo(cx, cy));
  ASSERT_TRUE(p.mouseButton(true));
  ASSERT_TRUE(s->holdingObjectType.has_value());
  EXPECT_FALSE(*s->holdingObjectType);
  ASSERT_TRUE(p.mouseTo(cx + 15, cy - 10));
  ASSERT_TRUE(p.mouseTo(cx + 30, cy - 20));
  ASSERT_TRUE(p.mouseButton(false));
  EXPECT_FALSE(s->holdingObjectType.has_value());
  EXPECT_NEAR(game::NoteOffsetState::comboOffset(0), x0 + 30, 1);
  EXPECT_NEAR(game::NoteOffsetState::comboOffset(1), y0 + 20, 1);

  // The delay: single presses by 1, then held to run on.
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_FALSE(s->onComboMenu);
  ClientPrefs::data->noteOffset = 0;
  s->barPercent = 0;
  ASSERT_TRUE(p.tap("Right", PxKey::RIGHT));
  ASSERT_TRUE(p.tap("Right", PxKey::RIGHT));
  EXPECT_EQ(ClientPrefs::data->noteOffset, 2);
  ASSERT_TRUE(p.tap("Left", PxKey::LEFT));
  EXPECT_EQ(ClientPrefs::data->noteOffset, 1);
  double held = 0;
  ASSERT_TRUE(p.holdUntil("Right", PxKey::RIGHT, [&] {
    held = std::max(held, s->holdTime);
    return ClientPrefs::data->noteOffset >= 40;
  }));
  EXPECT_GT(held, 0.5);
  p.frames(3);
  std::ofstream(shared("calibration.txt")) << ClientPrefs::data->noteOffset << " " << game::NoteOffsetState::comboOffset(0)
                                           << " " << game::NoteOffsetState::comboOffset(1) << "\n";

  ASSERT_TRUE(p.tap("Escape", PxKey::ESCAPE));  // to a new options menu, which saves
  quitFromOptions();
}

TEST_F(NoteColorsByKeys, DISABLED_FindTheCalibration) {
  if (!e2e::isStart(kStart, "again")) GTEST_SKIP() << "a start of the test across two starts";
  Player::titleStartUp();
  int32_t delay = 0, x = 0, y = 0;
  std::ifstream(shared("calibration.txt")) >> delay >> x >> y;
  EXPECT_GE(delay, 40);
  EXPECT_EQ(ClientPrefs::data->noteOffset, delay);
  EXPECT_EQ(game::NoteOffsetState::comboOffset(0), x);
  EXPECT_EQ(game::NoteOffsetState::comboOffset(1), y);
}

TEST_F(NoteColorsByKeys, ASongOnTheWeekOneStageShowsItsLayersAndItsLight) {
  Player& p = *player;
  Player::titleStartUp();
  ClientPrefs::data->lowQuality = false;
  game::PlayState* play = playOnWeekOne();
  ASSERT_TRUE(play);
  ASSERT_TRUE(play->stageCount() == 1 && play->stageAt(0)->as<game::StageWeek1>());
  auto* stage = play->stageAt(0)->as<game::StageWeek1>();
  rt::Ref<keel::Image> full = p.program->stage->capture();
  ASSERT_TRUE(full);
  full->savePNG(shot("gloomtale-stage-week1.png").string());
  // The wall and the floor fill the view: no bare background left.
  EXPECT_GT(meanLight(*full, 0, 430, 1280, 500), 200) << "the floor";

  // The spotlight event of the chart: darker stage, the light on the opponent.
  auto event = rt::make<game::EventNoteRecord>(0.0, game::StageWeek1::SPOTLIGHT, rt::Value("1"), rt::Value(""));
  play->eventPushed(event.get());
  play->triggerEvent(game::StageWeek1::SPOTLIGHT, "1", "", 0);
  p.until([] { return false; }, 1.6);
  ASSERT_TRUE(stage->kestrumBlack && stage->kestrumBlack->visible);
  rt::Ref<keel::Image> lit = p.program->stage->capture();
  ASSERT_TRUE(lit);
  lit->savePNG(shot("gloomtale-stage-week1-light.png").string());
  // Away from the cone the stage darkens; in it, it is lit.
  EXPECT_LT(meanLight(*lit, 1100, 150, 1280, 350), meanLight(*full, 1100, 150, 1280, 350)) << "the stage darkens";
  const double coneX = stage->kestrumLight->x + stage->kestrumLight->width / 2 - PxG::camera->scroll->x;
  EXPECT_GT(meanLight(*lit, int(coneX) - 40, 40, int(coneX) + 40, 140), meanLight(*lit, 1100, 150, 1280, 350));

  // Low quality: only the wall and the floor.
  ClientPrefs::data->lowQuality = true;
  play = playOnWeekOne();
  ASSERT_TRUE(play);
  rt::Ref<keel::Image> low = p.program->stage->capture();
  ASSERT_TRUE(low);
  low->savePNG(shot("gloomtale-stage-week1-low.png").string());
  // The hanging stage light at the left is gone, the floor stays.
  EXPECT_GT(meanLight(*full, 0, 340, 170, 390), meanLight(*low, 0, 340, 170, 390) + 150) << "the stage light";
  EXPECT_GT(meanLight(*low, 200, 430, 1080, 500), 200) << "the floor";
}
