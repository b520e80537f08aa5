// A mod's scripts at sprites, frame animations, cameras, colours and bitmap
// helpers by name, with the values a modder's code gets wrong: scales,
// angles, positions and alphas that are not numbers, infinite, negative or
// huge; animations of no frames, of frames out of range, of rates of 0, NaN
// or below; callbacks that destroy their sprite; cameras added and removed
// in numbers, zoomed to nothing, following what was destroyed, their
// effects chained and cancelled; bitmaps copied and drawn past their edges.
// Each is answered in the script while the song goes on and is drawn.
#include <string>

#include "source/objects/Character.h"
#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

// One script of a test. Both members point at string literals, which last for the whole program,
// so a case owns nothing and can be copied or dropped freely.
struct Case {
  // Used three ways by putScripts: as the file name, and in the error and past traces. A case
  // named reset is written to reset.tide and traces "reset error: ..." if its body throws, then
  // "reset: past". It is pasted between single quotes in the script, so it must hold no quote, and
  // it must differ from the other names in its array or two scripts would share one path.
  const char* name;
  // Pasted as it stands inside the wrapper's try block. A throw skips the rest of the body, so
  // statements that must run after a refused one need a try of their own, as the internals case
  // has, or a case of their own.
  const char* body;  // the body of onCreatePost
};

// Takes the script hosts and the saving of limits from HostileSong, whose TearDown puts the limits
// back; that is why a test here may lower them without restoring them. A test calls putScripts or
// put first, then startSparkTest, then frames, and only then reads what the scripts said.
class HostileSprites : public hostiletest::HostileSong {
 protected:
  // Each case a script of the mod, which says when its onCreatePost got
  // past its body (and what the body threw, if it did).
  template <size_t N>
  static void putScripts(const Case (&cases)[N]) {
    for (const Case& c : cases)
      put(
          std::string("mods/lanternlab/scripts/") + c.name + ".tide",
          std::string("import pixie.PxSprite;\nimport pixie.PxCamera;\nimport pixie.PxG;\nimport pixie.util.PxColor;\n"
                      "import pixie.util.PxBitmapDataUtil;\nimport prism.display.BitmapData;\n"
                      "import prism.geom.Rectangle;\nimport prism.geom.Point;\nimport states.PlayState;\n"
                      "import pixie.graphics.atlas.PxAtlas;\nimport pixie.effects.PxFlicker;\n"
                      "function onCreatePost() {\ntry {\n") +
              c.body + "} catch (e:Dynamic) { trace('" + c.name + " error: ' + e); }\ntrace('" + c.name +
              ": past');\n}\n");
  }
};

}  // namespace

// Most of these calls may either be refused or take effect; the test asks only that each script
// gets past its body and that the song then survives updating and drawing whatever the script left
// behind.
TEST_F(HostileSprites, OddValuesOnSpritesAnimationsCamerasAndBitmapsLeaveTheSongGoing) {
  // Some numbers here hang together. In anims, a 40 by 40 graphic cut into 10 by 10 cells has 16
  // frames, 0 to 15, so 99, -1 and 2147483647 are all out of range. In cameras, the 60 made lose
  // their even indexes, so later lines touch odd ones only: the six values of odd go to 2 * i + 1,
  // that is 1, 3, 5, 7, 9 and 11, and the single cases start at 13. A new case there needs an odd
  // index not yet used, or it would meet a removed camera or one already upset.
  const Case cases[] = {
      {"scales",
       "var vals = [Math.NaN, Math.POSITIVE_INFINITY, Math.NEGATIVE_INFINITY, -3, 1e300, 0, -1e300];\n"
       "for (v in vals) {\n"
       "  var s = new PxSprite(100, 100); s.makeGraphic(40, 40, 0xFFFF0000);\n"
       "  s.scale.set(v, v); s.angle = v; s.alpha = v; s.updateHitbox();\n"
       "  s.setGraphicSize(v, v); s.x = v; s.y = v; s.offset.set(v, v); s.origin.set(v, v);\n"
       "  s.setColorTransform(v, v, v, v, 1e9, -1e9, 1e9, 1e9);\n"
       "  s.scrollFactor.set(v, v);\n"
       "  add(s);\n"
       "}\n"},
      {"anims",
       "var s = new PxSprite(200, 200); s.makeGraphic(40, 40, 0xFF00FF00);\n"
       "s.loadGraphic(s.graphic, true, 10, 10);\n"
       "s.animation.add('none', [], 24, true);\n"
       "s.animation.add('far', [99, -1, 2147483647], 24, true);\n"
       "s.animation.add('nan', [0, 1, 2], Math.NaN, true);\n"
       "s.animation.add('neg', [0, 1, 2], -30, true);\n"
       "s.animation.add('inf', [0, 1, 2], Math.POSITIVE_INFINITY, true);\n"
       "s.animation.add('huge', [0, 1, 2], 1e300, true);\n"
       "s.animation.addByPrefix('nothing', 'nomatch', 24, true);\n"
       "for (n in ['none', 'far', 'nan', 'neg', 'inf', 'huge', 'nothing']) {\n"
       "  s.animation.play(n, true, false, 0); s.animation.update(0.5);\n"
       "  s.animation.play(n, true, true, -5); s.animation.update(0.5);\n"
       "  s.animation.play(n, true, false, 2147483647); s.animation.update(0.5);\n"
       "  if (s.animation.curAnim != null) { s.animation.curAnim.curFrame = 2147483647; s.animation.curAnim.curFrame = -2147483647; }\n"
       "}\n"
       "s.animation.frameIndex = -2147483647;\n"
       "s.animation.remove('far'); s.animation.play('far');\n"
       "add(s);\n"
       "var d = new PxSprite(260, 200); d.makeGraphic(40, 40, 0xFF0000FF);\n"
       "d.loadGraphic(d.graphic, true, 10, 10);\n"
       "d.animation.add('loop', [0, 1, 2, 3], 60, true);\n"
       "d.animation.callback = function(n, f, i) { if (f == 2) { d.destroy(); } };\n"
       "d.animation.play('loop');\n"
       "add(d);\n"
       "var e = new PxSprite(300, 200); e.makeGraphic(40, 40, 0xFF0000FF);\n"
       "e.loadGraphic(e.graphic, true, 10, 10);\n"
       "e.animation.add('once', [0, 1, 2, 3], 60, false);\n"
       "e.animation.finishCallback = function(n) { e.animation.remove('once'); e.destroy(); };\n"
       "e.animation.play('once');\n"
       "add(e);\n"},
      {"cameras",
       "var made = [];\n"
       "for (i in 0...60) { var c = new PxCamera(i, i, 100, 100, 1); PxG.cameras.add(c, false); made.push(c); }\n"
       "for (i in 0...60) if (i % 2 == 0) PxG.cameras.remove(made[i], true);\n"
       "var odd = [0, Math.NaN, -1, 1e300, Math.POSITIVE_INFINITY, 1e-300];\n"
       "for (i in 0...odd.length) { made[2 * i + 1].zoom = odd[i]; made[2 * i + 1].angle = odd[i];"
       " made[2 * i + 1].alpha = odd[i]; made[2 * i + 1].scroll.set(odd[i], odd[i]); }\n"
       "made[13].setSize(0, 0); made[15].setSize(100000, 100000); made[15].bgColor = 0; made[17].setSize(-5, 2147483647);\n"
       "made[19].x = Math.NaN; made[21].y = 1e300;\n"
       "var t = new PxSprite(0, 0); t.makeGraphic(10, 10, 0xFFFFFFFF); add(t);\n"
       "made[23].follow(t, null, 0.5); t.destroy();\n"
       "made[25].follow(t, null, Math.NaN);\n"
       "made[27].setScrollBounds(Math.NaN, -1e300, 1e300, Math.NaN);\n"
       "made[29].shake(Math.NaN, Math.NaN); made[31].shake(1e300, 1e300);\n"
       "made[33].flash(0xFFFFFFFF, Math.NaN); made[35].fade(0xFF000000, Math.NaN);\n"
       "made[37].flash(0xFFFFFFFF, 0.01, function() { made[37].fade(0xFF000000, 0.01, false, function() {"
       " made[37].shake(0.1, 0.01, function() { made[37].stopFX(); PxG.cameras.remove(made[37], true); }); }); });\n"
       "made[39].fade(0xFF000000, 0.01, false, function() { made[39].destroy(); });\n"},
      {"colours",
       "var out = [];\n"
       "for (t in ['', '#', '0x', '#12345', '#1234567', '0xGGGGGG', 'red ', ' #FFF', '#FFFFFFFFF', 'transparent']) out.push(PxColor.fromString(t));\n"
       "for (v in [Math.NaN, Math.POSITIVE_INFINITY, Math.NEGATIVE_INFINITY, -1, 360, 720, -360, 1e300]) {\n"
       "  out.push(PxColor.fromHSB(v, 1, 1, 1)); out.push(PxColor.fromHSL(v, 0.5, 0.5, 1));\n"
       "  out.push(PxColor.fromHSB(0, v, v, v)); out.push(PxColor.fromHSL(0, v, v, v));\n"
       "  out.push(PxColor.interpolate(0xFF000000, 0xFFFFFFFF, v)); out.push(PxColor.fromCMYK(v, v, v, v, v));\n"
       "  out.push(PxColor.fromRGBFloat(v, v, v, v)); out.push(PxColor.getDarkened(0xFF808080, v));\n"
       "}\n"
       "out.push(PxColor.gradient(0xFF000000, 0xFFFFFFFF, 0).length);\n"},
      {"bitmaps",
       "var b = new BitmapData(64, 64, true, 0xFFFF0000);\n"
       "var big = new Rectangle(-100, -100, 1e9, 1e9);\n"
       "PxBitmapDataUtil.merge(b, new Rectangle(Math.NaN, Math.NaN, Math.NaN, Math.NaN), new BitmapData(8, 8, true, 0), new Point(0, 0), 128, 128, 128, 128);\n"
       "PxBitmapDataUtil.merge(b, new Rectangle(-1e300, 0, 1e300, 10), new BitmapData(8, 8, true, 0), new Point(Math.NaN, 0), 128, 128, 128, 128);\n"
       "b.copyPixels(b, big, new Point(-30, 40));\n"
       "b.copyPixels(b, new Rectangle(Math.NaN, 0, 10, 10), new Point(1e300, Math.NaN));\n"
       "b.fillRect(big, 0xFF00FF00);\n"
       "var s = new PxSprite(0, 0); s.makeGraphic(32, 32, 0xFFFFFFFF);\n"
       "var st = new PxSprite(0, 0); st.makeGraphic(16, 16, 0xFF0000FF);\n"
       "for (p in [[-8, -8], [24, 24], [-100, 5], [Math.NaN, 0], [2147483647, -2147483647]]) s.stamp(st, p[0], p[1]);\n"
       "s.replaceColor(0xFFFFFFFF, 0xFF000000, true);\n"
       "var g = new PxSprite(0, 0);\n"
       "for (sz in [[0, 0], [-5, 10], [2147483647, 2147483647], [100000, 1]]) g.makeGraphic(sz[0], sz[1], 0xFFFFFFFF, true);\n"
       "add(s);\n"},
      {"internals",  // the scratch values of the drawing and the hit box
       "var s = new PxSprite(100, 100); s.makeGraphic(40, 40, 0xFFFF0000); s.angle = 10; add(s);\n"
       "for (n in ['_scaledOrigin', '_halfSize', '_matrix', '_flashPoint', '_flashPointZero', '_flashRect',\n"
       "           '_flashRect2', '_point', '_rect']) {\n"
       "  try { Reflect.setProperty(s, n, null); } catch (e:Dynamic) {}\n"
       "}\n"
       "s.updateHitbox(); s.getScreenBounds(); s.getGraphicMidpoint(); s.overlapsPoint(s.getPosition());\n"},
  };
  // All the cases go into one song, so the scripts meet each other's leftovers as well as their
  // own.
  putScripts(cases);
  startSparkTest();
  // Much of what is tested happens here and not in onCreatePost: the sprite that destroys itself
  // at its frame 2, the finish callback that removes its own animation, and the flash, fade and
  // shake that start one another as each ends. Too few frames would leave those callbacks
  // unreached while the past lines were still found.
  frames(30);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(std::string(c.name) + ": past")) << c.name << "\n" << said();
  songGoesOn("after the odd values");
}

// Takes away the cameras the song itself draws through, where the test above upsets mostly cameras
// of the script's own. A refusal and a removal both pass, since the past line follows either.
TEST_F(HostileSprites, TheGamesCamerasRemovedOrResetByAScriptLeaveTheSongGoing) {
  // camHUD goes with the second argument given as true and camGame with it left out, so the
  // default is met too.
  const Case cases[] = {
      {"remove", "PxG.cameras.remove(PlayState.instance.camHUD, true); PxG.cameras.remove(PlayState.instance.camGame);\n"},
      {"reset", "PxG.cameras.reset(null);\n"},
  };
  putScripts(cases);
  startSparkTest();
  frames(30);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(std::string(c.name) + ": past")) << c.name << "\n" << said();
  songGoesOn("after the cameras went");
}

// Covers both ways back for a sprite, the revive call and a plain write to exists, and a sprite
// killed before it was destroyed as well as one that was not.
TEST_F(HostileSprites, ADestroyedSpriteOrCameraBroughtBackByAScriptStaysGone) {
  // Revived or set existing after destroy, each was stepped and drawn
  // without the points and layers its destroy gave back: the sprite
  // crashed the game, the camera ended its frame with a null reference.
  const Case cases[] = {
      {"sprite",
       "var s = new PxSprite(10, 10); s.makeGraphic(20, 20, 0xFFFFFFFF); add(s); s.destroy(); s.revive();\n"
       "var t = new PxSprite(40, 10); t.makeGraphic(20, 20, 0xFFFFFFFF); add(t); t.kill(); t.destroy(); t.exists = true;\n"
       "trace('sprite exists: ' + s.exists + ' ' + t.exists);\n"},
      {"camera",
       "var c = new PxCamera(0, 0, 50, 50); PxG.cameras.add(c, false); c.destroy(); c.revive();\n"
       "var s = new PxSprite(0, 0); s.makeGraphic(20, 20, 0xFFFFFFFF); s.cameras = [c]; add(s);\n"
       "trace('camera exists: ' + c.exists);\n"},
  };
  // The traces of exists are the last statements inside the bodies, so a throw anywhere before
  // them loses the line. These checks are therefore stricter than looking for the past line:
  // destroying, reviving and adding must all return normally.
  putScripts(cases);
  startSparkTest();
  // The camera's script also gives the destroyed camera to a living sprite, so these frames draw a
  // sprite whose only camera is gone.
  frames(10);
  // The first false is s, brought back by revive; the second is t, brought back by setting exists.
  EXPECT_TRUE(saidLine("sprite exists: false false")) << said();
  EXPECT_TRUE(saidLine("camera exists: false")) << said();
  songGoesOn("after the destroyed sprites and camera");
}

// Unlike the wrapped scripts, this one has no catch around its body: apart from the playAnim under
// pcall, an error raised by any of the calls would end onCreatePost before its last line.
TEST_F(HostileSprites, LuaSpritesAnimationsAndCamerasGivenOddValuesLeaveTheSongGoing) {
  // The same odd values through the Lua functions a modder uses most.
  put("mods/lanternlab/scripts/odd.lua", R"(
function onCreatePost()
  local nan, inf = 0/0, math.huge
  makeAnimatedLuaSprite('spark', 'labSpark', 100, 100)
  addAnimationByPrefix('spark', 'none', 'no such prefix', 24, true)
  addAnimationByPrefix('spark', 'pop', 'spark pop', nan, true)
  addAnimationByIndices('spark', 'far', 'spark pop', '0,99,-1,2147483647', -24)
  addAnimation('spark', 'empty', {}, 0, true)
  for _, a in ipairs({'none', 'pop', 'far', 'empty', 'missing'}) do playAnim('spark', a, true, true, 2147483647) end
  scaleObject('spark', nan, inf)
  setGraphicSize('spark', -5, 0)
  setProperty('spark.angle', inf)
  setProperty('spark.alpha', nan)
  setProperty('spark.colorTransform.redOffset', 1e300)
  addLuaSprite('spark', true)
  makeLuaSprite('box', nil, nan, inf)
  makeGraphic('box', 2147483647, -5, 'not a colour')
  addLuaSprite('box')
  setObjectCamera('box', 'nowhere')
  setProperty('camHUD.zoom', nan)
  setProperty('camGame.angle', inf)
  cameraShake('hud', nan, inf)
  cameraFlash('game', 'zzzz', nan, true)
  cameraFade('other', '0xFF000000', nan, true)
  doTweenZoom('zoom', 'camGame', nan, 0, 'linear')
  debugPrint('pixel ', getPixelColor('spark', nan, 2147483647))
  removeLuaSprite('spark', true)
  debugPrint('gone: ', pcall(playAnim, 'spark', 'pop', true))
  debugPrint('odd: past')
end
function onUpdatePost(e)
  setProperty('camOther.zoom', 0)
end
)");
  startSparkTest();
  // onUpdatePost sets the zoom of camOther back to 0 at each update, so the zero is met again on
  // later frames even if something in between corrects it.
  frames(30);
  // Printed by the last statement of onCreatePost, so finding it shows that each odd call before
  // it returned to the script.
  EXPECT_TRUE(saidLine("odd: past")) << said();
  songGoesOn("after the odd Lua values");
}

// Tries each road by which a script could free a picture still in use: the cache as a whole, one
// entry by object or by key, an atlas over it, and its use count, lowered by calls or written
// directly. The last case is the one that must be allowed.
TEST_F(HostileSprites, TheGamesGraphicsAreNotLetGoByAScriptWhileDrawn) {
  // Each freed a character's sheet under it: the character showed the
  // engine's placeholder picture for the rest of the song.
  const Case cases[] = {
      {"reset", "PxG.bitmap.reset();\n"},
      {"remove", "PxG.bitmap.remove(PlayState.instance.daruverod.graphic);\n"},
      {"bykey", "PxG.bitmap.removeByKey(PlayState.instance.dad.graphic.key);\n"},
      // A script's atlas lives until the next screen unless destroyed.
      {"atlas", "var a = new PxAtlas(PlayState.instance.dad.graphic.key); a.clear(); a.destroy();\n"},
      {"uses", "var g = PlayState.instance.gf.graphic; for (i in 0...100) g.decrementUseCount();\n"},
      {"count", "var g = PlayState.instance.gf.graphic; g.useCount = 0; g.checkUseCount();\n"},
      {"count2", "var g = PlayState.instance.gf.graphic; g._useCount = 0; g.destroyOnNoUse = true;\n"},
      // A use a script takes it may give back; the graphic stays while drawn.
      {"taken", "var g = PlayState.instance.daruverod.graphic; g.incrementUseCount(); g.decrementUseCount();\n"},
  };
  // The eight scripts share one song and aim at the same three characters, so a freed graphic
  // found below does not by itself tell which case freed it; the script output printed with the
  // failures helps there.
  putScripts(cases);
  startSparkTest();
  frames(10);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(std::string(c.name) + ": past")) << c.name << "\n" << said();
  // Checked after the frames have run, so that a graphic let go late, at an update or a draw, is
  // caught too.
  for (game::Character* ch : {play().daruverod.get(), play().dad.get(), play().gf.get()}) {
    // An ASSERT and not an EXPECT, because the lines below read through both pointers. A null one
    // ends the whole test here, and the checks of the messages are then not reached.
    ASSERT_TRUE(ch && ch->graphic);
    EXPECT_FALSE(ch->graphic->get_isDestroyed()) << ch->curCharacter;
    // Needed beside the check above: a character that had been switched to the placeholder would
    // hold a graphic that is present and not destroyed, and only the key would show the loss.
    EXPECT_NE(ch->graphic->key.value_or(""), pixie::PxSprite::PLACEHOLDER_KEY) << ch->curCharacter << "\n" << said();
    // The uses case calls decrementUseCount 100 times and the count cases write 0, so a count
    // still above 0 shows that the uses held by the game were not spent by the scripts.
    EXPECT_GT(ch->graphic->useCount, 0) << ch->curCharacter;
  }
  // Being harmless is not enough; the script must also be told why. Texts with "error: " after a
  // case name come from the wrapper's catch, so those refusals must reach the script as something
  // it can catch. The others are matched without that prefix.
  for (const char* told : {"Morrow.png\" is still drawn",
                           "Bravio.png\" is still drawn", "holds no use a script took",
                           "reset error: pixie.system.frontEnds.BitmapFrontEnd.reset is not open to mods' scripts",
                           "count error: pixie.graphics.PxGraphic.useCount cannot be set by a mod's script",
                           "count2 error: pixie.graphics.PxGraphic._useCount cannot be set by a mod's script"})
    EXPECT_TRUE(saidLine(told)) << told << "\n" << said();
  // The taken case gives back just the one use it took, 1 up and 1 down, so it must not be refused
  // like the 100 unmatched decrements of the uses case.
  EXPECT_FALSE(saidLine("taken error")) << said();
  songGoesOn("after the graphics were let go");
}

// The script drops its only named reference, f, in the same call that starts the flicker, so the
// later toggles come when the script no longer holds it.
TEST_F(HostileSprites, AFlickerAScriptMakesAndLetsGoOfLeavesTheSongGoing) {
  // Its timer's next toggle ran on the freed flicker and crashed the game.
  const Case cases[] = {
      {"made", "var s = new PxSprite(10, 10); s.makeGraphic(20, 20, 0xFFFFFFFF); add(s);\n"
               "var f = new PxFlicker(); f.start(s, 1, 0.01, true, null, null); f = null;\n"},
  };
  putScripts(cases);
  startSparkTest();
  // The toggles are driven by time, so the song has to run on after onCreatePost for one to fall
  // due.
  frames(30);
  EXPECT_TRUE(saidLine("made: past")) << said();
  songGoesOn("after the flicker");
}

// A mod's overlap search started from the callback of another crashed the
// game; a markup of a hundred thousand markers held it for minutes. The
// first is refused, the second stops the script at its time, and the song
// goes on.
TEST_F(HostileSprites, ANestedOverlapAndAHugeMarkupLeaveTheSongGoing) {
  // Six objects 20 wide stand 5 apart, so the first spans 0 to 20 and the second 5 to 25, and the
  // outer search is sure to have overlaps to report. Each inner callback adds 1 to inner and an
  // inner search that returns true adds 100, so inner stays 0 only if no nested search found
  // anything.
  put("mods/lanternlab/scripts/nested.tide",
      "import pixie.PxG;\nimport pixie.PxObject;\nimport pixie.group.PxTypedGroup;\n"
      "function onCreatePost() {\n"
      "  var g = new PxTypedGroup();\n"
      "  for (i in 0...6) g.add(new PxObject(i * 5, 0, 20, 20));\n"
      "  var outer = 0; var inner = 0;\n"
      "  PxG.overlap(g, null, function(a, b) {\n"
      "    outer++;\n"
      "    if (PxG.overlap(g, null, function(c, d) { inner++; })) inner += 100;\n"
      "  });\n"
      "  trace('nested: ' + (outer > 0) + ' ' + inner);\n"
      "}\n");
  put("mods/lanternlab/scripts/markup.tide",
      "import pixie.text.PxText;\nimport pixie.text.PxTextFormat;\nimport pixie.text.PxTextFormatMarkerPair;\n"
      "function onCreatePost() {\n"
      "  var s = '*';\n"
      "  for (i in 0...18) s = s + s;\n"
      "  var t = new PxText(0, 0, 0, 'kept');\n"
      "  t.applyMarkup(s, [new PxTextFormatMarkerPair(new PxTextFormat(0xFF0000), '*')]);\n"
      "}\n");
  // Both limits must be set before the song starts, since the scripts do their work in
  // onCreatePost. The frame's share, 2, is kept above the limit of a single run, 1, to leave room
  // for the markup script to be stopped by its own limit.
  tidekit::VUzirud::runSeconds = 1;
  rt::FrameShare::seconds = 2;
  startSparkTest();
  frames(20);
  // The true says the outer callback ran, without which an inner of 0 would prove nothing. The
  // trace comes after the outer search, so that search must also have finished after its nested
  // ones were refused.
  EXPECT_TRUE(saidLine("nested: true 0")) << said();
  // The text stops before the range's number, which depends on how far the machine got in the time
  // allowed.
  EXPECT_TRUE(saidLine("markup.tide:8: PxText.applyMarkup: stopped at range")) << said();
  songGoesOn("after the nested search and the markup");
}
