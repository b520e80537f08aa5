// The uniform functions on a script's shader in a song: single values and
// lists of each type read back as set, each sprite's shader keeps its own
// values, a flag is read from a number, and a removed shader answers no more.
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;

namespace {

TEST_F(LuaApi, ShaderUniformsOfEachTypeReadBackAsSet) {
  // `main` uses every uniform and each array element, because a GLSL compiler may drop those that
  // have no effect, and a dropped one could not be set or read by name.
  put("mods/shaders/arr.frag",
      "#pragma header\n"
      "uniform bool on;\n"
      "uniform int count;\n"
      "uniform float fa[3];\n"
      "uniform int ia[2];\n"
      "uniform bool ba[2];\n"
      "void main() {\n"
      "  vec4 c = pixie_texture2D(bitmap, prism_TextureCoordv);\n"
      "  float f = fa[0] + fa[1] + fa[2] + float(ia[0] + ia[1] + count);\n"
      "  if (on && ba[0] && ba[1]) f += 1.0;\n"
      "  gl_FragColor = vec4(f, 0.0, 0.0, 1.0) * c.a;\n"
      "}\n");
  // Sprite `t` gets a count of 7 after `s` got 3, and `s` must still read 3 although both use
  // `arr`. The floats 0.5, 0.25 and 2 are exact in binary, so they can be compared as text. `fa
  // and ...` turns a missing list into a failed check, where `table.concat` on nil would end the
  // script before `done`. That function also rejects booleans, hence the `tostring` calls. In Lua
  // 0 counts as true, so reading false after setting 0 shows that the number was converted by
  // value.
  startWith(R"(
function onCreatePost()
  check('init', initLuaShader('arr'), true)
  check('init again', initLuaShader('arr'), true)
  makeLuaSprite('s', '', 0, 0)
  makeGraphic('s', 10, 10)
  makeLuaSprite('t', '', 0, 0)
  makeGraphic('t', 10, 10)
  addLuaSprite('s', true)
  check('set', setSpriteShader('s', 'arr'), true)
  check('set t', setSpriteShader('t', 'arr'), true)
  check('bool', setShaderBool('s', 'on', true), true)
  check('bool back', getShaderBool('s', 'on'), true)
  check('int', setShaderInt('s', 'count', 3), true)
  check('int back', getShaderInt('s', 'count'), 3)
  setShaderInt('t', 'count', 7)
  check('int other sprite', getShaderInt('s', 'count'), 3)
  check('float arr', setShaderFloatArray('s', 'fa', {0.5, 0.25, 2}), true)
  local fa = getShaderFloatArray('s', 'fa')
  check('float arr back', fa and table.concat(fa, ','), '0.5,0.25,2')
  check('int arr', setShaderIntArray('s', 'ia', {4, 5}), true)
  local ia = getShaderIntArray('s', 'ia')
  check('int arr back', ia and table.concat(ia, ','), '4,5')
  check('bool arr', setShaderBoolArray('s', 'ba', {true, false}), true)
  local ba = getShaderBoolArray('s', 'ba')
  check('bool arr back', ba and (tostring(ba[1]) .. ',' .. tostring(ba[2])), 'true,false')
  check('missing uniform', getShaderFloat('s', 'nothing'), nil)
  check('sampler', setShaderSampler2D('s', 'bitmap', 'labSign'), true)
  check('remove', removeSpriteShader('s'), true)
  check('after remove', getShaderInt('s', 'count'), nil)
  check('bool by number', setShaderBool('t', 'on', 1), true)
  check('bool by number back', getShaderBool('t', 'on'), true)
  check('bool by zero', (function() setShaderBool('t', 'on', 0); return getShaderBool('t', 'on') end)(), false)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  // Comes from the read of `count` after `removeSpriteShader`: the sprite is still there, but it
  // no longer has a shader to ask.
  EXPECT_TRUE(shownLine("getShaderInt: Shader is not PxRuntimeShader!"));
}

}  // namespace
