// Chart events, the camera's aim and beat reactions, and the countdown of a
// song in play.
#include <cmath>

#include "pixie/PxCamera.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/StrumNote.h"
#include "source/backend/EventNoteRecord.h"
#include "tests/game/playsong/PlayFixture.h"

using game::Character;
using game::PlayState;
using namespace playtest;

namespace {

std::string anim(const pixie::PxSprite* s) {
  if (!s || !s->animation || !s->animation->_curAnim || !s->animation->_curAnim->name) return {};
  return *s->animation->_curAnim->name;
}

// The point the camera aims at for a character: its midpoint, moved as the side says.
struct Aim {
  double x, y;
};
Aim midpoint(Character& c) {
  pixie::PxPoint p = c.getMidpoint();
  Aim a{p->x, p->y};
  p->put();
  return a;
}
double at(const rt::Value& list, size_t i) { return list.at(i).toFloat(); }

class PlayEvents : public PlayTest {
 protected:
  void startSong() {
    ASSERT_TRUE(until([&] { return play().startedCountdown && !play().startingSong; }, 400)) << "the song never started";
  }
  void trigger(const std::string& name, const std::string& v1, const std::string& v2 = "") {
    play().triggerEvent(name, v1, v2, game::Conductor::songPosition);
  }
};

const char* kTwoSections = R"({"mustHitSection": false, "sectionNotes": [[3000, 0, 0]]},
                              {"mustHitSection": true, "sectionNotes": [[5000, 1, 0]]},
                              {"mustHitSection": false, "gfSection": true, "sectionNotes": []})";

}  // namespace

TEST_F(PlayEvents, BuiltInEventsActOnTheirValues) {
  start(chart(kTwoSections));
  startSong();
  PlayState& p = play();

  trigger("Hey!", "GF ", "-1");
  EXPECT_EQ(anim(p.gf.get()), "cheer");
  EXPECT_DOUBLE_EQ(p.gf->heyTimer, 0.6);
  EXPECT_NE(anim(p.daruverod.get()), "hey");
  trigger("Hey!", "everyone", "2");
  EXPECT_EQ(anim(p.daruverod.get()), "hey");
  EXPECT_TRUE(p.daruverod->specialAnim);
  EXPECT_DOUBLE_EQ(p.daruverod->heyTimer, 2);

  for (const auto& [value, speed] : std::vector<std::pair<const char*, int>>{{"0.4", 1}, {"2.5", 3}, {"", 1}}) {
    trigger("Set GF Speed", value);
    EXPECT_EQ(p.gfSpeed, speed) << value;
  }

  const double zoom = pixie::PxG::camera->zoom, hud = p.camHUD->zoom;
  trigger("Add Camera Zoom", "", "");
  EXPECT_NEAR(pixie::PxG::camera->zoom, zoom + 0.015, 1e-9);
  EXPECT_NEAR(p.camHUD->zoom, hud + 0.03, 1e-9);
  pixie::PxG::camera->set_zoom(1.4);
  trigger("Add Camera Zoom", "0.5", "0.5");
  EXPECT_DOUBLE_EQ(pixie::PxG::camera->zoom, 1.4) << "no bump at 1.35 or more";

  trigger("Camera Follow Pos", "", "300");
  EXPECT_TRUE(p.isCameraOnForcedPos);
  EXPECT_DOUBLE_EQ(p.camFollow->x, 0);
  EXPECT_DOUBLE_EQ(p.camFollow->y, 300);
  trigger("Camera Follow Pos", "", "");
  EXPECT_FALSE(p.isCameraOnForcedPos);

  trigger("Play Animation", "singUP", "gf");
  EXPECT_EQ(anim(p.gf.get()), "singUP");
  EXPECT_TRUE(p.gf->specialAnim);
  trigger("Play Animation", "singDOWN", "dad");
  EXPECT_EQ(anim(p.dad.get()), "singDOWN");

  trigger("Change Scroll Speed", "2", "");
  EXPECT_DOUBLE_EQ(p.songSpeed, 2);
  trigger("Change Scroll Speed", "3", "1");
  EXPECT_TRUE(p.songSpeedTween);
  frames(70);
  EXPECT_NEAR(p.songSpeed, 3, 1e-9);
  EXPECT_FALSE(p.songSpeedTween);
  p.songSpeedType = "constant";
  trigger("Change Scroll Speed", "5", "");
  EXPECT_DOUBLE_EQ(p.songSpeed, 3);

  trigger("Set Property", "defaultCamZoom", "0.5");
  EXPECT_DOUBLE_EQ(p.defaultCamZoom, 0.5);
  trigger("Set Property", "camFollow.x", "77");
  EXPECT_DOUBLE_EQ(p.camFollow->x, 77);
  trigger("Set Property", "cpuControlled", "true");
  EXPECT_TRUE(p.cpuControlled);
  trigger("Set Property", "curSong", "12");
  EXPECT_EQ(p.curSong, "12");
  testing::internal::CaptureStdout();
  trigger("Set Property", "nothing.here", "1");  // an error goes on screen, the game goes on
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR (\"Set Property\" Event) - ", 0), 0u);
}

TEST_F(PlayEvents, HoldsKeepTheirLengthThroughAStopOfTheScrollSpeed) {
  // A hold far ahead, still queued: its body pieces are stretched for the speed.
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[9000, 0, 500]]})"));
  startSong();
  PlayState& p = play();
  game::Note* body = nullptr;
  for (const rt::Value& v : p.unspawnNotes->items)
    if (game::Note* n = PlayState::noteOf(v); n && n->isSustainNote && !body) body = n;
  ASSERT_NE(body, nullptr);
  const double sized = body->scale->y;
  const double speed = p.songSpeed;
  // Stopped, then half as fast, then back: the notes stand still at 0, and the
  // body is stretched by the speed it runs at, never flattened for good.
  for (const char* factor : {"0", "0.5", "1.7e308"}) {
    SCOPED_TRACE(factor);
    trigger("Change Scroll Speed", factor, "");
    trigger("Change Scroll Speed", "1", "");
    EXPECT_DOUBLE_EQ(p.songSpeed, speed);
    EXPECT_NEAR(body->scale->y, sized, 1e-9);
  }
  // A script's speed that is no number stretches nothing either.
  p.set_songSpeed(std::nan(""));
  p.set_songSpeed(speed);
  EXPECT_NEAR(body->scale->y, sized, 1e-9);
}

TEST_F(PlayEvents, ValuesThatGiveNoNumberTakeTheEventsDefaultsWithAMessage) {
  start(chart(kTwoSections));
  startSong();
  PlayState& p = play();
  p.gfSpeed = 2;
  trigger("Set GF Speed", "fast");
  EXPECT_EQ(p.gfSpeed, 1);
  trigger("Camera Follow Pos", "left", "10");
  EXPECT_TRUE(p.isCameraOnForcedPos);
  EXPECT_EQ(p.camFollow->x, 0);
  EXPECT_EQ(p.camFollow->y, 10);
  trigger("Hey!", "bf", "long");
  EXPECT_DOUBLE_EQ(p.daruverod->heyTimer, 0.6);
  // A shake of no duration is none.
  trigger("Screen Shake", "long, 0.2", "");
  EXPECT_EQ(p.camGame->_fxShakeDuration, 0);
  for (const char* event : {"\"Set GF Speed\" at", "\"Camera Follow Pos\" at", "\"Hey!\" at", "\"Screen Shake\" at"})
    EXPECT_TRUE(traced(std::string(event))) << event;
  EXPECT_TRUE(traced("give no number where it reads one; its defaults are used"));
  trigger("Camera Follow Pos", "", "");
  EXPECT_FALSE(p.isCameraOnForcedPos);
  // A point past the largest number is none: the camera, once sent there,
  // could never come back, and the stage would stay blank.
  trigger("Camera Follow Pos", "1e309", "0");
  frames(3);
  trigger("Camera Follow Pos", "", "");
  frames(3);
  EXPECT_TRUE(std::isfinite(pixie::PxG::camera->scroll->x));
  trigger("Add Camera Zoom", "1e309", "");
  EXPECT_TRUE(std::isfinite(pixie::PxG::camera->zoom));
}

TEST_F(PlayEvents, ChangeCharacterSwapsInLoadedCharacters) {
  // The chart's events load the swap-ins before the song.
  start(chart(kTwoSections, R"([[100, [["Change Character", "bf", "bf-dead"], ["Change Character", "dad", "gf"]]]])"));
  PlayState& p = play();
  ASSERT_TRUE(p.daruverodMap->exists(rt::Value("bf-dead")));
  ASSERT_TRUE(p.dadMap->exists(rt::Value("gf")));
  Character* first = p.daruverod.get();
  startSong();
  frames(10);
  EXPECT_EQ(p.daruverod->curCharacter, "bf-dead");
  EXPECT_EQ(p.dad->curCharacter, "gf");
  EXPECT_FALSE(p.gf->visible) << "an opponent that is a partner hides the partner";
  EXPECT_NEAR(first->alpha, 0.00001, 1e-9);
  EXPECT_EQ(p.iconP2->getCharacter(), "gf");
  // Back to the starting name: it is in no map, so a new copy comes.
  trigger("Change Character", "0", "bf");
  EXPECT_EQ(p.daruverod->curCharacter, "bf");
  EXPECT_NE(p.daruverod.get(), first);
  EXPECT_EQ(p.daruverodGroup->group->length, 3);
  trigger("Change Character", "3", "morrow");  // no such side: only the bar colours
  EXPECT_EQ(p.dad->curCharacter, "gf");
}

TEST_F(PlayEvents, EventsFireWhenTheClockReachesThemEarlyTriggersFirst) {
  start(chart(kTwoSections, R"([[600, [["Kill Henchmen", "", ""]]], [500, [["Hey!", "bf", ""], ["Set GF Speed", "2", ""]]],
                                [-100, [["Add Camera Zoom", "", ""]]]])"));
  PlayState& p = play();
  ASSERT_EQ(p.eventNotes->size(), 4u);
  std::vector<std::pair<std::string, double>> order;
  for (const rt::Value& v : p.eventNotes->items) {
    auto* e = v.objectAs<game::EventNoteRecord>();
    order.emplace_back(e->event, e->strumTime);
  }
  using O = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(order, (O{{"Add Camera Zoom", -100}, {"Kill Henchmen", 320}, {"Hey!", 500}, {"Set GF Speed", 500}}));
  // An event before 0 fires during the countdown.
  ASSERT_TRUE(until([&] { return p.startedCountdown && game::Conductor::songPosition > -90; }));
  EXPECT_EQ(p.eventNotes->size(), 3u);
  startSong();
  ASSERT_TRUE(until([&] { return game::Conductor::songPosition >= 500; }));
  EXPECT_TRUE(p.eventNotes->items.empty());
  EXPECT_EQ(p.gfSpeed, 2);
  EXPECT_TRUE(traced("\"Kill Henchmen\" is no built-in event"));
}

// Thousands of events at one time all fire in one frame, in the chart's
// order, and the song goes on at once (taken one by one from the front of
// the list, they held the game for seconds).
TEST_F(PlayEvents, ThousandsOfEventsAtOneTimeFireTogetherInOrder) {
  std::string events = R"([[400, [)";
  for (int i = 1; i <= 20000; ++i) events += std::string(i > 1 ? "," : "") + R"(["Set GF Speed", ")" + std::to_string(i % 7 + 1) + R"(", ""])";
  events += R"(]], [450, [["Set GF Speed", "9", ""]]]])";
  start(chart(kTwoSections, events));
  PlayState& p = play();
  ASSERT_EQ(p.eventNotes->size(), 20001u);
  startSong();
  ASSERT_TRUE(until([&] { return game::Conductor::songPosition >= 400; }));
  EXPECT_EQ(p.eventNotes->size(), game::Conductor::songPosition < 450 ? 1u : 0u);
  if (game::Conductor::songPosition < 450) {
    EXPECT_EQ(p.gfSpeed, 20000 % 7 + 1) << "the last of the time fired last";
  }
  ASSERT_TRUE(until([&] { return game::Conductor::songPosition >= 450; }));
  EXPECT_EQ(p.gfSpeed, 9);
}

// The stages' own events need no script: a song on that stage says nothing
// of them (the same event elsewhere is named above).
TEST_F(PlayEvents, AStagesOwnEventIsNotNamedAsUnknown) {
  start(chart(kTwoSections, R"([[600, [["Kill Henchmen", "", ""], ["Made Up", "", ""]]]])", R"(, "stage": "coupe")"));
  ASSERT_EQ(PlayState::curStage, "coupe");
  EXPECT_FALSE(traced("\"Kill Henchmen\" is no built-in event"));
  EXPECT_TRUE(traced("\"Made Up\" is no built-in event"));
}

TEST_F(PlayEvents, TheCameraAimsAtWhoseSectionItIs) {
  start(chart(kTwoSections));
  PlayState& p = play();
  auto expectAim = [&](double x, double y) {
    EXPECT_NEAR(p.camFollow->x, x, 1e-6);
    EXPECT_NEAR(p.camFollow->y, y, 1e-6);
  };
  p.moveCameraSection(0);
  Aim d = midpoint(*p.dad);
  expectAim(d.x + 150 + at(p.dad->cameraPosition, 0) + at(rt::Value(p.opponentCameraOffset), 0),
            d.y - 100 + at(p.dad->cameraPosition, 1) + at(rt::Value(p.opponentCameraOffset), 1));
  p.moveCameraSection(1);
  Aim b = midpoint(*p.daruverod);
  expectAim(b.x - 100 - (at(p.daruverod->cameraPosition, 0) - at(rt::Value(p.daruverodCameraOffset), 0)),
            b.y - 100 + at(p.daruverod->cameraPosition, 1) + at(rt::Value(p.daruverodCameraOffset), 1));
  p.moveCameraSection(2);
  Aim g = midpoint(*p.gf);
  expectAim(g.x + at(p.gf->cameraPosition, 0) + at(rt::Value(p.partnerCameraOffset), 0),
            g.y + at(p.gf->cameraPosition, 1) + at(rt::Value(p.partnerCameraOffset), 1));
  const double x = p.camFollow->x;
  p.moveCameraSection(9);  // past the chart's end: nothing moves
  EXPECT_DOUBLE_EQ(p.camFollow->x, x);
  // The song's own sections move it, unless an event holds it.
  startSong();
  ASSERT_TRUE(until([&] { return p.curSection == 1; }, 400));
  expectAim(b.x - 100 - (at(p.daruverod->cameraPosition, 0) - at(rt::Value(p.daruverodCameraOffset), 0)),
            b.y - 100 + at(p.daruverod->cameraPosition, 1) + at(rt::Value(p.daruverodCameraOffset), 1));
  p.triggerEvent("Camera Follow Pos", "10", "20", 0);
  ASSERT_TRUE(until([&] { return p.curSection == 2; }, 400));
  expectAim(10, 20);
}

TEST_F(PlayEvents, ASectionWithThePartnersTurnButNoPartnerAimsByItsSide) {
  put("mods/stages/lanternrow.json", R"({"defaultZoom": 0.9, "hide_partner": true, "daruverod": [800, 100],
                                        "opponent": [60, 100], "partner": [420, 70]})");
  start(chart(R"({"mustHitSection": true, "gfSection": true, "sectionNotes": []})"));
  PlayState& p = play();
  EXPECT_FALSE(p.gf);
  EXPECT_DOUBLE_EQ(p.defaultCamZoom, 0.9);
  p.moveCameraSection(0);
  Aim b = midpoint(*p.daruverod);
  EXPECT_NEAR(p.camFollow->x, b.x - 100 - at(p.daruverod->cameraPosition, 0), 1e-6);
}

TEST_F(PlayEvents, OnEveryBeatTheIconsPopAndSectionsBumpTheZoom) {
  start(chart(kTwoSections));
  PlayState& p = play();
  startSong();
  p.camZooming = true;
  ASSERT_TRUE(until([&] { return p.curSection == 1; }, 400));
  EXPECT_GT(p.iconP1->scale->x, 1.0);
  // The section's bump, then the decay back towards the resting zoom.
  EXPECT_GT(pixie::PxG::camera->zoom, p.defaultCamZoom);
  frames(120);
  EXPECT_NEAR(pixie::PxG::camera->zoom, p.defaultCamZoom, 0.002);
  EXPECT_NEAR(p.camHUD->zoom, 1, 0.004);
}

TEST_F(PlayEvents, TheCountdownBuildsTheRowsAndTicksOnTheBeat) {
  start(chart(kTwoSections));
  PlayState& p = play();
  ASSERT_TRUE(p.startedCountdown);
  EXPECT_EQ(p.strumLineNotes->length, 8);
  EXPECT_NEAR(game::Conductor::songPosition, -5 * 500.0, 20) << "five beats before the start, one frame on";
  // Receptor rows: the opponent's from x 92, the player's half a screen right; y 50.
  auto* first = p.opponentStrums->members[0]->as<game::StrumNote>();
  auto* mine = p.playerStrums->members[0]->as<game::StrumNote>();
  EXPECT_DOUBLE_EQ(first->x, 42 + 50);
  EXPECT_DOUBLE_EQ(mine->x, 42 + 50 + 640);
  EXPECT_DOUBLE_EQ(mine->y, 50);
  // Ticks 1, 2, 3 show "ready", "set", "go", a beat (500 ms) apart.
  ASSERT_TRUE(until([&] { return bool(p.countdownReady); }, 100));
  const double readyAt = game::Conductor::songPosition;
  ASSERT_TRUE(until([&] { return bool(p.countdownGo); }, 200));
  EXPECT_NEAR(game::Conductor::songPosition - readyAt, 1000, 40);
  startSong();
  frames(60);
  EXPECT_NEAR(mine->alpha, 1, 1e-9);
  EXPECT_TRUE(PlayState::seenCutscene);
}

TEST_F(PlayEvents, ReceptorRowsFollowTheScrollSettings) {
  game::ClientPrefs::data->middleScroll = true;
  game::ClientPrefs::data->downScroll = true;
  start(chart(kTwoSections));
  PlayState& p = play();
  auto strum = [&](pixie::PxTypedGroup* row, int lane) { return row->members[size_t(lane)]->as<game::StrumNote>(); };
  const double S = game::Note::swagWidth;
  EXPECT_DOUBLE_EQ(strum(p.playerStrums.get(), 1)->x, -278 + 50 + S + 640);
  EXPECT_DOUBLE_EQ(strum(p.opponentStrums.get(), 1)->x, -278 + 310 + 50 + S);
  EXPECT_DOUBLE_EQ(strum(p.opponentStrums.get(), 2)->x, -278 + 310 + 640 + 25 + 50 + 2 * S);
  EXPECT_DOUBLE_EQ(strum(p.playerStrums.get(), 0)->y, 570);
  EXPECT_TRUE(strum(p.playerStrums.get(), 0)->downScroll);
  EXPECT_NEAR(p.timeTxt->y, 676, 1e-9);
  EXPECT_NEAR(p.healthBar->y, 79.2, 1e-9);
  frames(200);
  EXPECT_NEAR(strum(p.opponentStrums.get(), 0)->alpha, 0.35, 1e-9);
}
