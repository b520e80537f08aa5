// A mod's scripts drawing on sprites and making gradients by name, with what
// a modder's code gets wrong: the shared vector shape emptied, gradients
// sized past any bitmap, outlines of a great many points, odd numbers.
// Each is answered in the script while the song goes on and is drawn.
#include <string>

#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

class HostileDrawing : public hostiletest::HostileSong {
 protected:
  // Wraps the body in a try inside onCreatePost. A thrown error is traced as "name error: ..." and
  // "name: past" follows either way, so "past" shows only that the script ran on, not that the
  // body succeeded. The name also lands inside single-quoted script text, so it must hold no
  // quote.
  static void putScript(const char* name, const std::string& body) {
    put(std::string("mods/lanternlab/scripts/") + name + ".tide",
        std::string("import pixie.PxSprite;\nimport pixie.math.PxPoint;\nimport pixie.util.PxSpriteUtil;\n"
                    "import pixie.util.PxGradient;\nimport pixie.util.PxColor;\n"
                    "function onCreatePost() {\ntry {\n") +
            body + "} catch (e:Dynamic) { trace('" + name + " error: ' + e); }\ntrace('" + name + ": past');\n}\n");
  }
};

}  // namespace

TEST_F(HostileDrawing, TheSharedShapeEmptiedAndGradientsPastAnyBitmapLeaveTheSongGoing) {
  // Each shared field is nulled just before a draw, so the circle meets a missing flashGfx and the
  // polygon a missing flashGfxSprite. The loop then passes NaN, infinity and huge values as
  // coordinates, sizes, radii and, in drawLine, the colour.
  putScript("emptied",
            "PxSpriteUtil.flashGfx = null;\n"
            "var s = new PxSprite(100, 100); s.makeGraphic(60, 60, 0xFF000000, true);\n"
            "PxSpriteUtil.drawCircle(s, -1, -1, -1, 0xFFFF0000);\n"
            "PxSpriteUtil.flashGfxSprite = null;\n"
            "PxSpriteUtil.drawPolygon(s, [PxPoint.get(0, 0), PxPoint.get(30, 0), PxPoint.get(0, 30)], 0xFF00FF00);\n"
            "var odd = [Math.NaN, Math.POSITIVE_INFINITY, -1e300, 1e300];\n"
            "for (v in odd) { PxSpriteUtil.drawLine(s, v, 0, 10, v); PxSpriteUtil.drawRect(s, 0, 0, v, v);"
            " PxSpriteUtil.drawRoundRectComplex(s, 0, 0, v, -v, v, v, v, v); PxSpriteUtil.drawCurve(s, 0, 0, v, v, 5, 5); }\n"
            "add(s);\n");
  putScript("gradients",
            "var g = PxGradient.createGradientPxSprite(16384, 16384, [0xFF000000, 0xFFFFFFFF], 4);\n"
            "trace('gradient ' + g.pixels.width + ' x ' + g.pixels.height);\n"
            "g.setGraphicSize(100, 100); g.updateHitbox(); add(g);\n"
            "var rows = PxGradient.createGradientArray(1, 2147483647, [0xFF000000, 0xFFFFFFFF]);\n"
            "trace('rows ' + rows.length);\n");
  startSparkTest();
  frames(30);
  for (const char* name : {"emptied", "gradients"})
    EXPECT_TRUE(saidLine(std::string(name) + ": past")) << name << "\n" << said();
  // The bitmap is cut down, not refused: 16384 a side is asked for and 4096 made, while the
  // message names the size asked for. These traces sit inside the try, so a throw in the calls
  // before them would leave them out.
  EXPECT_TRUE(saidLine("gradient 4096 x 4096")) << said();
  EXPECT_TRUE(saidLine("PxGradient: a bitmap of 16384 x 16384 pixels is larger than a script may make")) << said();
  EXPECT_TRUE(saidLine("rows 8192")) << said();
  // Needed beside "past", which a caught error would not hold back: the draws must go through
  // without throwing.
  EXPECT_FALSE(saidLine("emptied error")) << said();
  songGoesOn("after the drawings");
}

TEST_F(HostileDrawing, AHugeShapeAndAShaderFullOfDirectivesLeaveTheSongGoing) {
  // The limit is met by two ways in: c is given its huge radius when made, while g starts at 8 and
  // has its radius raised afterwards.
  putScript("shapes",
            "var circle = Type.resolveClass('pixie.addons.display.shapes.PxShapeCircle');\n"
            "var c = Type.createInstance(circle, [0, 0, 1000000, {thickness: 4}, 0xFF00FF00]);\n"
            "trace('circle ' + c.pixels.width + ' x ' + c.pixels.height);\n"
            "var g = Type.createInstance(circle, [0, 0, 8, {thickness: 4}, 0xFF00FF00]);\n"
            "g.radius = 1000000; add(c); add(g);\n");
  // Sixteen doublings make 65536 copies of a 13-character line, 851968 characters. With main added
  // that is still under 1000000, so a longer glFragmentSource shows the directives were replaced
  // by something longer.
  putScript("directives",
            "var src = '#pragma body\\n';\n"
            "for (i in 0...16) src += src;\n"
            "var sh = Type.createInstance(Type.resolveClass('pixie.addons.display.PxRuntimeShader'), [src + 'void main(){}']);\n"
            "trace('expanded ' + (sh.glFragmentSource.length > 1000000));\n");
  startSparkTest();
  frames(30);
  for (const char* name : {"shapes", "directives"})
    EXPECT_TRUE(saidLine(std::string(name) + ": past")) << name << "\n" << said();
  EXPECT_TRUE(saidLine("circle 4096 x 4096")) << said();
  // The side is twice the radius plus the thickness: 2 x 1000000 + 4 = 2000004.
  EXPECT_TRUE(saidLine("PxShape: a canvas of 2000004 x 2000004 pixels is larger than a script may make")) << said();
  EXPECT_TRUE(saidLine("expanded true")) << said();
  songGoesOn("after the shapes and the shader");
}
