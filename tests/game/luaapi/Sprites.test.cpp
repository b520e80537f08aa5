// Script sprites, texts and tagged sounds in a running song, by the rules a
// modder reads: pixels of the whole image, overlap of hit boxes, sizes with
// and without the hit box, centring on named axes, text boxes and borders,
// the pitch and place of a paused sound, and receptor tweens that report
// their tag alone.
#include "keel/audio/AudioDevice.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "prism/display/BitmapData.h"
#include "source/objects/StrumNote.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

TEST_F(LuaApi, SpritesTextsAndSoundsFollowTheirRules) {
  startWith(R"(
function onCreatePost()
  makeLuaSprite('a', '', 0, 0)
  makeGraphic('a', 100, 100, '0x80FF0000')
  check('pixel without the alpha digits', getPixelColor('a', 5, 5), -65536)
  check('pixel of nothing', getPixelColor('nothing', 5, 5), -16777216)
  makeLuaSprite('b', '', 50, 50)
  makeGraphic('b', 100, 100)
  check('white by default', getPixelColor('b', 1, 1), -1)
  check('overlap', objectsOverlap('a', 'b'), true)
  check('overlap of nothing', objectsOverlap('a', 'nothing'), false)
  check('blend', setBlendMode('a', 'add'), true)
  check('blend of nothing', setBlendMode('nothing', 'add'), false)

  setGraphicSize('a', 200)
  check('width in pixels', getProperty('a.width'), 200)
  check('height in proportion', getProperty('a.height'), 200)
  scaleObject('b', 2, 3, false)
  check('scale keeps the hit box', getProperty('b.width'), 100)
  updateHitbox('b')
  check('hit box follows the scale', getProperty('b.width'), 200)
  screenCenter('b', ' X ')
  check('centred on x', getProperty('b.x'), (1280 - 200) / 2)
  check('y kept', getProperty('b.y'), 50)
  screenCenter('b', 'yx')
  check('centred on both', getProperty('b.y'), (720 - 300) / 2)
  check('order of a sprite not shown', getObjectOrder('a'), -1)
  addLuaSprite('a', true)
  setObjectOrder('a', 100000)
  check('moved to the end', getObjectOrder('a') > 0, true)
  local left = getProperty('healthBar.leftBar.color')
  setHealthBarColors('', 'FF0000')
  check('left fill kept', getProperty('healthBar.leftBar.color'), left)
  check('right fill red', getProperty('healthBar.rightBar.color'), -65536)
  setTimeBarColors('00FF00')
  check('time bar left fill', getProperty('timeBar.leftBar.color'), -16711936)
  check('receptor hit box', (pcall(updateHitboxFromGroup, 'strumLineNotes', 0)), true)
  check('no such receptor', (pcall(updateHitboxFromGroup, 'strumLineNotes', 99)), false)

  check('no text', luaTextExists('t'), false)
  makeLuaText('t', 'hello', 100, 0, 0)
  check('text made', luaTextExists('t'), true)
  check('width', setTextWidth('t', 300), true)
  check('width back', getTextWidth('t'), 300)
  check('italic', setTextItalic('t', true), true)
  check('italic back', getProperty('t.italic'), true)
  check('border', setTextBorder('t', 3, '0x0000FF'), true)
  check('border size', getProperty('t.borderSize'), 3)
  check('border colour', getProperty('t.borderColor'), -16776961)
  setTextAlignment('t', 'center')
  setTextAlignment('t')
  check('alignment by default', getProperty('t.alignment'), 'left')
  setTextAlignment('t', 'justify')
  check('unknown alignment', getProperty('t.alignment'), 'left')

  check('no sound', luaSoundExists('snd'), false)
  playSound('Metronome_Tick', 1, 'snd')
  check('sound kept', luaSoundExists('snd'), true)
  setSoundPitch('snd', 1.5)
  check('pitch', getSoundPitch('snd'), 1.5)
  check('pitch of the empty tag', getSoundPitch(''), 0)
  pauseSound('snd')
  setSoundTime('snd', 10)
  check('time of a paused sound', math.floor(getSoundTime('snd') + 0.5), 10)
  soundFadeIn('snd', 1, 0, 1)
  soundFadeCancel('snd')
  check('cancelled fade forgets the tag', getSoundVolume('snd'), 0)

  doTweenAngle('turn', 'a', 90, 0.01)
  doTweenZoom('zoom', 'camHUD', 1.2, 0.01)
  noteTweenY('laneY', 0, 10, 0.01)
  noteTweenAlpha('laneAlpha', 1, 0.5, 0.01)
  noteTweenDirection('laneDirection', 2, 45, 0.01)
  done()
end
function onTweenCompleted(tag, obj) setVar('tween ' .. tag, tostring(obj)) end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  struct Tween {
    const char* tag;
    const char* object;
  };
  for (const Tween& t : {Tween{"turn", "a"}, Tween{"zoom", "camHUD"}, Tween{"laneY", "nil"}, Tween{"laneAlpha", "nil"},
                         Tween{"laneDirection", "nil"}}) {
    ASSERT_TRUE(until([&] { return !var(std::string("tween ") + t.tag).isNull(); }, 100)) << t.tag;
    EXPECT_EQ(var(std::string("tween ") + t.tag).toString(), t.object) << t.tag;
  }
  auto* third = play().strumLineNotes->members[2]->as<game::StrumNote>();
  ASSERT_NE(third, nullptr);
  EXPECT_DOUBLE_EQ(third->direction, 45);
  EXPECT_TRUE(shownLine("setBlendMode: Object nothing doesn't exist!"));
}

// A script's text border of a billion pixels, of endless size or past the
// int range: the song goes on drawing frames, and each text's own glyphs
// are drawn (the first froze the game at its draw, the second too, the
// third crashed it).
TEST_F(LuaApi, TextBordersOfAnySizeLeaveTheSongDrawing) {
  startWith(R"(
function onCreatePost()
  makeLuaText('far', 'far', 0, 0, 0)
  setTextBorder('far', 1e9, '0xFF0000FF')
  makeLuaText('endless', 'endless', 0, 0, 40)
  setTextBorder('endless', math.huge, '0xFF0000FF', 'shadow')
  makeLuaText('past', 'past', 0, 0, 80)
  setTextBorder('past', 3e9, '0xFF0000FF', 'outline_fast')
  addLuaText('far')
  addLuaText('endless')
  addLuaText('past')
end
local frames = 0
function onUpdatePost()
  frames = frames + 1
  if frames == 3 then done() end
end
)");
  ASSERT_TRUE(checked()) << logged();
  for (const char* tag : {"far", "endless", "past"}) {
    auto* t = play().modchartTexts->get(Value(std::string(tag))).objectAs<pixie::PxText>();
    ASSERT_NE(t, nullptr) << tag;
    EXPECT_FALSE(t->_regen) << tag;  // drawn
    prism::BitmapData& b = *t->graphic->bitmap;
    bool white = false;  // a glyph pixel of the text's own colour
    for (int y = 0; y < b.get_height() && !white; ++y)
      for (int x = 0; x < b.get_width() && !white; ++x) white = b.getPixel32(x, y) == 0xFFFFFFFFu;
    EXPECT_TRUE(white) << tag;
  }
}

// Far more tagged sounds at once than the audio device has channels for: a
// sound that found none is not kept under its tag, as its object goes to the
// next sound played, which the tag would then stop, pause or replace.
TEST_F(LuaApi, ATaggedSoundThatFoundNoChannelIsNotKept) {
  startWith(R"(
function onCreatePost()
  local kept = 0
  for i = 1, 600 do
    playSound('Metronome_Tick', 1, 't' .. i)
    if luaSoundExists('t' .. i) then kept = kept + 1 end
  end
  setVar('kept', kept)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  if (!keel::AudioDevice::current()) GTEST_SKIP() << "no audio device: every sound runs on a silent clock";
  const int kept = var("kept").toInt();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 600);
}

// A note-type script that gives every note of its type a skin the mod lacks:
// the player sees the missing image named once, not a line for each note.
TEST_F(LuaApi, AMissingSkinGivenToEveryNoteIsToldOnce) {
  startWith(R"(
function onCreatePost()
  local n = getProperty('unspawnNotes.length')
  for i = 0, n - 1 do setPropertyFromGroup('unspawnNotes', i, 'texture', 'noSuchSkin') end
  setVar('notes', n)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  ASSERT_GT(var("notes").toInt(), 20);
  size_t told = 0;
  for (size_t at = shownTexts.find("noSuchSkin"); at != std::string::npos; at = shownTexts.find("noSuchSkin", at + 1))
    ++told;
  EXPECT_EQ(told, 1u) << shownTexts.substr(0, 2000);
}

}  // namespace
