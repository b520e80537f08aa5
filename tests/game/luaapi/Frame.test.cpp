// What a script puts on screen, read back from a drawn frame: its text
// object in its colour, a sprite drawn through the script's shader with a
// uniform it set, and a sprite its tween moved, at the places expected.
// Styling, shader and text calls with wrong names or arguments answer as
// failures without touching anything.
#include "pixie/text/PxText.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

struct Rgb {
  int r, g, b;
};

// The window shows the 1280x720 game area at half size.
Rgb at(const keel::Image& img, int gx, int gy) {
  uint32_t p = img.pixels[size_t(gy / 2) * size_t(img.width) + size_t(gx / 2)];
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

bool near(Rgb c, int r, int g, int b) {
  return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
}

TEST_F(LuaApi, AFrameShowsTheScriptsTextShaderAndTweenedSprite) {
  put("mods/shaders/tint.frag",
      "#pragma header\n"
      "uniform float amount;\n"
      "void main() {\n"
      "  vec4 c = pixie_texture2D(bitmap, prism_TextureCoordv);\n"
      "  gl_FragColor = vec4(amount, 0.0, amount, 1.0) * c.a;\n"
      "}\n");
  startWith(R"(
function onCreatePost()
  makeLuaText('my.title', 'GLOOM', 500, 40, 40)
  check('dotted tag is shortened', setTextString('my.title', 'x'), false)
  check('text', setTextString('mytitle', 'GLOOM'), true)
  check('size', setTextSize('mytitle', 64), true)
  check('colour', setTextColor('mytitle', '0x8000FFFF'), true)
  check('border off', setTextBorder('mytitle', 0, 'red'), true)
  check('align', setTextAlignment('mytitle', ' RIGHT'), true)
  check('read back', getTextString('mytitle'), 'GLOOM')
  check('size back', getTextSize('mytitle'), 64)
  check('width back', getTextWidth('mytitle'), 500)
  check('alignment', getProperty('mytitle.alignment'), 'right')
  check('alpha dropped from the colour', getProperty('mytitle.color'), -16711681)
  check('own HUD text', setTextString('scoreTxt', 'from a script'), true)
  check('not a text', setTextSize('daruverod', 3), false)
  check('missing size', getTextSize('ghost'), -1)
  check('missing width', getTextWidth('ghost'), 0)
  check('missing string', getTextString('ghost'), nil)
  check('missing font', getTextFont('ghost'), nil)
  setTextAlignment('mytitle', 'left')
  setObjectCamera('mytitle', 'other')
  addLuaText('mytitle')
  removeLuaText('mytitle', false)
  addLuaText('mytitle')
  removeLuaText('ghost')

  makeLuaSprite('shaded', '', 900, 40)
  makeGraphic('shaded', 200, 200, 'FFFFFF')
  setObjectCamera('shaded', 'other')
  addLuaSprite('shaded', true)
  check('unknown shader', setSpriteShader('shaded', 'nope'), false)
  check('shader', setSpriteShader('shaded', 'tint'), true)
  check('uniform', setShaderFloat('shaded', 'amount', 1), true)
  check('uniform back', getShaderFloat('shaded', 'amount'), 1)
  check('absent uniform', setShaderInt('shaded', 'noSuch', 1), true)
  check('missing sprite', getShaderFloat('ghost', 'amount'), nil)
  check('missing sprite remove', removeSpriteShader('ghost'), false)
  check('missing image', setShaderSampler2D('shaded', 'bitmap', 'noSuchImage'), false)

  makeLuaSprite('plain', '', 900, 300)
  makeGraphic('plain', 100, 100, 'FFFFFF')
  setObjectCamera('plain', 'other')
  addLuaSprite('plain', true)
  check('no shader yet', getShaderFloat('plain', 'amount'), nil)
  check('remove without shader', removeSpriteShader('plain'), true)

  makeLuaSprite('mover', '', 0, 500)
  makeGraphic('mover', 100, 100, 'FFFF00')
  setObjectCamera('mover', 'other')
  addLuaSprite('mover', true)
  doTweenX('go', 'mover', 600, 0.2, 'quadOut')
end
function onTweenCompleted(tag)
  if tag == 'go' then done() end
end
)");
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_TRUE(shownLine("Error on getting shader: Object ghost not found"));
  EXPECT_TRUE(shownLine("getShaderFloat: Shader is not PxRuntimeShader!"));
  EXPECT_TRUE(shownLine("setTextSize: Object daruverod doesn't exist!"));
  EXPECT_EQ(play().scoreTxt->text, "from a script");

  rt::Ref<keel::Image> img = shot("-api");
  ASSERT_TRUE(img);
  // The text's glyphs in cyan within its box, nothing of it beyond.
  int cyan = 0;
  for (int y = 40; y < 120; y += 2)
    for (int x = 40; x < 540; x += 2) cyan += near(at(*img, x, y), 0, 255, 255);
  EXPECT_GT(cyan, 150);
  // The white square drawn magenta by the shader; the plain one stays white.
  EXPECT_TRUE(near(at(*img, 1000, 140), 255, 0, 255));
  EXPECT_TRUE(near(at(*img, 950, 350), 255, 255, 255));
  // The tweened square at its end, not where it began.
  EXPECT_TRUE(near(at(*img, 650, 550), 255, 255, 0));
  EXPECT_FALSE(near(at(*img, 50, 550), 255, 255, 0));
}

}  // namespace
