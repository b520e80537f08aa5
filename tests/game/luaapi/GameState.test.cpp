// A script drives the song in play: counters, health and rating texts,
// colours, character places, the camera and events; plays and tags sounds
// and fades the music; and builds texture-atlas sprites from an export.
#include "pixie/PxG.h"
#include "prism/Lib.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pxanimate/PxAnimate.h"
#include "pxanimate/animate/PxAnim.h"
#include "source/kelvolua/ModchartAnimateSprite.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

TEST_F(LuaApi, ScriptsChangeTheSongInPlay) {
  startWith(R"(
function onCreatePost()
  setScore(100)
  addScore(5)
  addMisses(2)
  addHits(3)
  check('score', getScore(), 105)
  check('misses', getMisses(), 2)
  check('hits', getHits(), 3)
  setHealth(5)
  check('no clamp', getHealth(), 5)
  setHealth(1)
  addHealth(-0.5)
  check('health', getHealth(), 0.5)
  setRatingName('Gloomy')
  check('rating name', getProperty('ratingName'), 'Gloomy')

  check('name colour', getColorFromString('red'), -65536)
  check('hex colour', getColorFromHex('00FF00'), -16711936)
  check('hex with #', getColorFromHex('#00FF00'), nil)
  check('no colour', PxColor('not a colour'), nil)

  setCharacterX('OPPONENT', 250)
  check('opponent group', getCharacterX('dad'), 250)
  setCharacterY('daruverod', 77)
  check('player group', getProperty('daruverodGroup.y'), 77)
  check('camera target', cameraSetTarget('Dad'), false)
  check('camera target dad', cameraSetTarget('dad'), true)
  cameraShake('game', 0.01, 0.1)
  cameraFlash('hud', '0x80FF0000', 0.1, true)
  check('song position', type(getSongPosition()), 'number')
  check('midpoint of nothing', getMidpointX('nothing'), 0)
  check('midpoint', getMidpointX('dad') > 0, true)
  -- Only sprites have these points: a plain object answers 0.
  check('plain object made', createInstance('plainBox', 'pixie.PxObject', {100, 200, 30, 40}), true)
  check('plain object is there', getProperty('plainBox.x'), 100)
  check('midpoint of a plain object', getMidpointX('plainBox'), 0)
  check('screen position of a plain object', getScreenPositionY('plainBox'), 0)
  check('screen position', getScreenPositionX('dad'), getScreenPositionX('dad', 'camHUD'))
  check('mouse', mouseClicked('Right'), false)
  check('event', triggerEvent('Hey!', 'BF', '0.5'), true)
  -- A value not given reaches onEvent as nil; one given, as its text.
  triggerEvent('Script Ping', 1)
  check('event values', pinged, 'string 1 nil')
  precacheImage('labSign')
  precacheSound('Metronome_Tick')

  playSound('Metronome_Tick', 0.5, 'tick.one')
  check('tag without dots', getSoundVolume('tickone'), 0.5)
  setSoundVolume('tickone', 0.25)
  check('volume', getSoundVolume('tickone'), 0.25)
  check('time of the music by empty tag', getSoundTime(''), 0)
  pauseSound('t')
  playSound('Metronome_Tick', 1, 'again')
  playSound('Metronome_Tick', 1, 'again')
  stopSound('again')
  check('stopped', getSoundVolume('again'), 0)

  makePxAnimateSprite('my.atlas', 100, 200, 'exports/shapes')
  check('atlas symbol', addAnimationBySymbol('myatlas', 'count', 'shapes/count', 12, true), true)
  check('second symbol', addAnimationBySymbolIndices('myatlas', 'bar', 'shapes/bar', '0, 2, 4'), true)
  check('empty tag', addAnimationBySymbol('nothing', 'a', 'b'), false)
  setVar('number', 3)
  check('wrong kind', (pcall(addAnimationBySymbol, 'number', 'a', 'b')), false)
  check('no kill on a number', (pcall(makePxAnimateSprite, 'number')), false)
  makePxAnimateSprite('later')
  loadAnimateAtlas('later', 'exports/shapes')
  addLuaSprite('myatlas', true)
  done()
end
function onSoundFinished(tag) setVar('soundDone', tag) end
function onEvent(name, v1, v2)
  if name == 'Script Ping' then pinged = type(v1) .. ' ' .. tostring(v1) .. ' ' .. tostring(v2) end
end
)");
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_EQ(play().board.songScore, 105);
  EXPECT_EQ(play().dadGroup->x, 250);
  // The sound plays out on the audio device's own clock; its end arrives
  // with the application's events.
  for (int i = 0; i < 100 && var("soundDone").isNull(); ++i) {
    ::usleep(10000);
    prism::Lib::application()->runFrames(1);
  }
  EXPECT_EQ(var("soundDone").toString(), "tickone");
  EXPECT_FALSE(play().modchartSounds->exists(Value("again")));

  auto* atlas = var("myatlas").objectAs<game::ModchartAnimateSprite>();
  ASSERT_NE(atlas, nullptr);
  EXPECT_DOUBLE_EQ(atlas->x, 100);
  // The first animation started by itself; the second left it running.
  ASSERT_TRUE(atlas->anim->lastPlayedAnim);
  EXPECT_EQ(*atlas->anim->lastPlayedAnim, "count");
  EXPECT_GE(order(atlas), 0);
  auto* later = var("later").objectAs<game::ModchartAnimateSprite>();
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(order(later), -1);
}

}  // namespace

namespace {

// The flow functions leave the song: a fresh play state, the free-play menu
// outside story mode, or a chart loaded again through the loading state.
TEST_F(LuaApi, FlowFunctionsLeaveTheSong) {
  struct Case {
    const char* call;
    const char* stateClass;
  };
  const Case cases[] = {
      {"restartSong(true)", "states.PlayState"},
      {"exitSong(true)", "states.FreeplayState"},
      {"loadSong()", "states.PlayState"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Only the first play state leaves (the flag outlives it); it marks its own variables.
    startWith(std::string("function onCreatePost() done() end\n"
                          "function onUpdatePost()\n"
                          "  if getPropertyFromClass('states.PlayState', 'deathCounter') == 0 then\n"
                          "    setPropertyFromClass('states.PlayState', 'deathCounter', 7)\n"
                          "    setVar('left', true)\n  ") +
              c.call + "\n  end\nend\n");
    ASSERT_TRUE(checked());
    game::PlayState* first = game::PlayState::instance;
    ASSERT_TRUE(until([&] {
      auto s = pixie::PxG::get_state();
      game::PlayState* now = game::PlayState::instance;
      bool fresh = now != first && (!now || !now->variables->exists(Value("left")));
      return s && s->classInfo().name == c.stateClass && fresh;
    }, 600)) << logged();
    stopGame();
    freshPlayState();
    // Leaving for the menus made the first enabled mod current.
    game::Mods::currentModDirectory = "lanternlab";
  }
}

}  // namespace

namespace {

// A sound let go of its tag by soundFadeCancel still ends as its own: the
// sound played under that tag since keeps it (its end dropped the newer
// sound's tag, so stopSound no longer reached the sound it played).
TEST_F(LuaApi, ASoundThatLeftItsTagLeavesTheNextSoundsTag) {
  startWith(R"(
function onCreatePost()
  playSound('Metronome_Tick', 1, 'snd')
  setSoundTime('snd', getProperty('modchartSounds.snd.length', true) - 5)
  soundFadeOut('snd', 10)
  soundFadeCancel('snd')
  check('a cancelled fade lets go of the tag', luaSoundExists('snd'), false)
  playSound('Metronome_Tick', 1, 'snd')
  done()
end
function onSoundFinished(tag)
  finished = (finished or 0) + 1
  if finished == 1 then setVar('keptAtFirstEnd', luaSoundExists(tag)) end
  setVar('finished', finished)
end
)");
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  // The sounds play out on the audio device's own clock; their ends arrive
  // with the application's events.
  for (int i = 0; i < 200 && var("finished").toInt() < 2; ++i) {
    ::usleep(10000);
    prism::Lib::application()->runFrames(1);
  }
  EXPECT_EQ(var("finished").toInt(), 2);
  EXPECT_TRUE(var("keptAtFirstEnd").toBool());
  EXPECT_FALSE(play().modchartSounds->exists(Value("snd")));
}

}  // namespace
