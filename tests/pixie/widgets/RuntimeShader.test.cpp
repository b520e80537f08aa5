// The runtime-compiled shader: the two directives, the scan that makes
// parameters of the declarations, the typed accessors by name with their
// warnings, and real frames drawn through a mod's shader, a broken one
// included.
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "prism/shaders/ShaderInput.h"
#include "prism/shaders/ShaderParameter.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/sys/ModBudget.h"
#include "tests/pixie/util/TestScriptAccount.h"

using namespace pixie;
using pxtest::near;
using T = prism::ShaderParameterType;

namespace {

class ShaderTest : public pxtest::SpriteTest {};

// Counts occurrences that do not overlap, since each search resumes after the end of the last hit.
// The part must not be empty: the search would resume at the same place and the loop would not
// end.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}

TEST_F(ShaderTest, DirectivesBecomeTheStandardDeclarationsAndNothingElseChanges) {
  auto plain = rt::make<PxRuntimeShader>(std::string());  // empty: the default fragment program
  EXPECT_NE(plain->get_glFragmentSource().find("pixie_texture2D(bitmap, prism_TextureCoordv)"), std::string::npos);
  // A directive left in place would mean that the default program skipped the substitution, so
  // both of its sources are looked at.
  EXPECT_EQ(plain->get_glFragmentSource().find("#pragma"), std::string::npos);
  EXPECT_EQ(plain->get_glVertexSource().find("#pragma"), std::string::npos);

  auto twice = rt::make<PxRuntimeShader>(std::string("#pragma header\n#pragma header\nvoid main(){}\n"));
  // Each of the two directives gets its own copy of the header. A repeated directive is neither
  // dropped nor merged with the first.
  EXPECT_EQ(count(twice->get_glFragmentSource(), PxRuntimeShader::BASE_FRAGMENT_HEADER), 2u);

  const std::string own = "varying vec2 prism_TextureCoordv;\nvoid main(){ gl_FragColor = vec4(1.0); }\n";
  auto untouched = rt::make<PxRuntimeShader>(own);
  // The source holds no directive, so the whole text is compared and even a changed space or an
  // added line would show.
  EXPECT_EQ(untouched->get_glFragmentSource(), own);

  // Assigned by name after construction, a source goes through the same substitution.
  rt::reflect::setProperty(rt::Value(untouched), "glFragmentSource", rt::Value("#pragma header\nvoid main(){#pragma body\n}"));
  EXPECT_NE(untouched->get_glFragmentSource().find(PxRuntimeShader::BASE_FRAGMENT_BODY), std::string::npos);
  // Giving a new source must also raise the dirty flag, even when the assignment comes by name
  // from a script.
  EXPECT_TRUE(untouched->__glSourceDirty);
}

TEST_F(ShaderTest, ASourceFullOfDirectivesIsExpandedInOnePassAndAdmittedToItsMod) {
  std::string many;
  for (int i = 0; i < 4000; ++i) many += "#pragma body\n";
  auto s = rt::make<PxRuntimeShader>(many);
  // The exact count matters both ways: fewer would mean a directive was missed, more that text was
  // put in twice.
  EXPECT_EQ(count(s->get_glFragmentSource(), PxRuntimeShader::BASE_FRAGMENT_BODY), 4000u);
  EXPECT_EQ(s->get_glFragmentSource().find("#pragma"), std::string::npos);

  // A script's mod is asked for the whole expanded text before it is built.
  const size_t limit = rt::ModBudget::memoryLimit;
  // The source is 4000 lines of 13 characters, 52,000 in all, which fits easily in this limit of
  // 1,048,576 bytes. What goes past it is the expansion, at 4000 copies of the body. The limit is
  // static and shared with the other tests, so the old value is kept for putting back.
  rt::ModBudget::memoryLimit = size_t(1) << 20;
  std::shared_ptr<rt::ModBudget> budget = rt::ModBudget::of("shader-directives", "mod \"shader-directives\"");
  pxtest::TestScriptAccount account;
  // The account gets a plain pointer, so the shared pointer above has to stay alive for as long as
  // the account is in use.
  account.budget = budget.get();
  {
    // The account is the running one only inside these braces. The same source was built above
    // without an account, so the refusal below comes from the budget.
    rt::ScriptAccount::Scope running(&account);
    // A try block rather than EXPECT_THROW, because the message is checked too: it has to name the
    // class that asked for the memory.
    try {
      rt::make<PxRuntimeShader>(many);
      ADD_FAILURE() << "a text larger than the mod has left was built";
    } catch (const rt::Exception& e) {
      EXPECT_NE(std::string(e.what()).find("PxRuntimeShader"), std::string::npos) << e.what();
    }
  }
  rt::ModBudget::memoryLimit = limit;
}

// One expected result of the declaration scan, looked up by parameter name.
struct ParamCase {
  const char* name;
  // The kind decides which checks run. For a sampler or an absent name, the type and the length
  // below are not looked at.
  char kind;  // 'f', 'i', 'b', 's' (sampler), '-' (absent)
  T type;
  // The number of single values in the type: 2 for ivec2, 16 for mat4. An array size does not
  // count, so values[4] is expected to have 1.
  int32_t length;
};

// The declarations are chosen for the scan's odd results. With "uniform highp float precise" the
// parameter is called "float" and has no type, and "precise" does not exist. A declaration inside
// a comment still counts. A gl_ name is passed over, but the one after it on the same line is
// found. Attributes become parameters just as uniforms do.
TEST_F(ShaderTest, EveryDeclarationMetBecomesAParameterOfItsKind) {
  const std::string vertex = std::string("#pragma header\n") +
                             "attribute float alpha;\nattribute vec4 colorMultiplier;\nattribute vec4 colorOffset;\n"
                             "uniform bool hasColorTransform;\nuniform vec2 shared;\n"
                             "void main(void) {\n#pragma body\n}\n";
  const std::string fragment = std::string("#pragma header\n") +
                               "uniform highp float precise;\n"  // the precision word is taken for the type
                               "// uniform float commented;\n"
                               "uniform float values[4];\n"
                               "uniform vec4 shared;\n"
                               "uniform float gl_Reserved; uniform float afterReserved;\n"
                               "uniform ivec2 cells;\nuniform bvec4 flags;\nuniform mat4 turn;\nuniform sampler2D noise;\n"
                               "void main(void) { gl_FragColor = pixie_texture2D(bitmap, prism_TextureCoordv); }\n";
  // The fragment source comes first and the vertex source second. Both declare "shared", as vec4
  // and vec2, and the vertex one is expected to stand: FLOAT2 with length 2.
  auto s = rt::make<PxRuntimeShader>(fragment, vertex);
  const ParamCase cases[] = {
      {"float", 'f', T::NONE, 1},       {"precise", '-', T::NONE, 0},   {"commented", 'f', T::FLOAT, 1},
      {"values", 'f', T::FLOAT, 1},     {"shared", 'f', T::FLOAT2, 2},  {"gl_Reserved", '-', T::NONE, 0},
      {"afterReserved", 'f', T::FLOAT, 1}, {"cells", 'i', T::INT2, 2}, {"flags", 'b', T::BOOL4, 4},
      {"turn", 'f', T::MATRIX4X4, 16}, {"noise", 's', T::NONE, 0},    {"alpha", 'f', T::FLOAT, 1},
      {"bitmap", 's', T::NONE, 0},     {"prism_Matrix", 'f', T::MATRIX4X4, 16},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Value v = s->get_data()->get(c.name);
    switch (c.kind) {
      case '-':
        EXPECT_TRUE(v.isNull());
        break;
      case 's':
        EXPECT_NE(v.objectAs<prism::ShaderInput>(), nullptr);
        break;
      default: {
        auto* p = v.objectAs<prism::ShaderParameter>();
        // This must be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, c.type);
        EXPECT_EQ(p->__length, c.length);
        // The three flags are compared with the one kind letter, so exactly one of them may be
        // set. For "cells" that is __isInt, with type INT2 and length 2.
        EXPECT_EQ(p->__isFloat, c.kind == 'f');
        EXPECT_EQ(p->__isInt, c.kind == 'i');
        EXPECT_EQ(p->__isBool, c.kind == 'b');
      }
    }
  }
  // The built-in names reach the shader's own fields.
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(s), "bitmap").objectAs<prism::ShaderInput>(),
            s->get_data()->get("bitmap").objectAs<prism::ShaderInput>());
  // This uniform is declared in the vertex source above, so the shader's own fields are filled
  // from that source as well.
  EXPECT_NE(s->hasColorTransform, nullptr);
}

TEST_F(ShaderTest, AWordOfAnyLengthIsScannedInOnePass) {
  // A mod's text with a type word of 200,000 letters: a pattern matcher that
  // recurses once a letter runs off the end of the stack.
  const std::string fragment = "uniform " + std::string(200000, 'a') + " longType;\n"
                               "uniform sampler_2D notAType; uniform  float twoSpaces;\n"
                               "myuniform float glued;\nuniform float last";
  auto s = rt::make<PxRuntimeShader>(fragment);
  // An unknown type word of letters gives a float parameter without a type, however long it is. An
  // underscore in the type word or a second space before it stops the match. No word boundary is
  // needed before "uniform", so "myuniform float glued" counts, and so does a last declaration
  // with no semicolon.
  const ParamCase cases[] = {{"longType", 'f', T::NONE, 1}, {"notAType", '-', T::NONE, 0},
                             {"twoSpaces", '-', T::NONE, 0}, {"glued", 'f', T::FLOAT, 1}, {"last", 'f', T::FLOAT, 1}};
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = s->get_data()->get(c.name).objectAs<prism::ShaderParameter>();
    // Checks presence and absence in one step. A sampler would also give null in this cast, so the
    // table above holds none.
    ASSERT_EQ(p != nullptr, c.kind != '-');
    if (p) {
      EXPECT_EQ(p->type, c.type);
    }
  }
}

TEST_F(ShaderTest, ParametersAreSetAndReadByNameAndUnknownNamesOnlyWarn) {
  auto s = rt::make<PxRuntimeShader>(std::string(
      "#pragma header\nuniform float amount;\nuniform vec3 tint;\nuniform int steps;\nuniform bool on;\n"
      "uniform sampler2D noise;\nuniform highp float precise;\n"
      "void main(void) { gl_FragColor = pixie_texture2D(bitmap, prism_TextureCoordv); }\n"));
  rt::Value v(s);
  const rt::Value setArgs[] = {rt::Value("amount"), rt::Value(0.25)}, getArgs[] = {rt::Value("amount")};
  rt::reflect::callMethod(v, "setFloat", setArgs);
  // 0.25 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(rt::reflect::callMethod(v, "getFloat", getArgs).toFloat(), 0.25);
  auto list = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
  const rt::Value arrayArgs[] = {rt::Value("tint"), rt::Value(list)};
  rt::reflect::callMethod(v, "setFloatArray", arrayArgs);
  // The single-value getter on a vec3 gives the first element of its list.
  EXPECT_EQ(s->getFloat("tint"), 1.0);
  // Compares pointers: the getter has to return the same list object, not an equal copy.
  EXPECT_EQ(s->getFloatArray("tint").asArray(), list.get());
  s->setInt("steps", 7);
  EXPECT_EQ(s->getInt("steps"), 7);
  s->setBool("on", true);
  EXPECT_EQ(s->getBool("on"), true);
  auto bmp = rt::make<prism::BitmapData>(2, 2);
  s->setSampler2D("noise", bmp);
  EXPECT_EQ(s->getSampler2D("noise"), bmp);

  // A call that must miss, with the warning it must log. Some names do not exist and others exist
  // with another kind, and both get the same wording. A getter that misses gives false or null
  // instead of throwing.
  struct Miss {
    std::function<void()> call;
    const char* warning;
  } misses[] = {
      {[&] { s->setFloat("precise", 1); }, "Shader float property \"precise\" not found."},
      {[&] { s->setInt("amount", 3); }, "Shader int property \"amount\" not found."},
      {[&] { EXPECT_FALSE(s->getBool("steps")); }, "Shader bool property \"steps\" not found."},
      {[&] { EXPECT_TRUE(s->getFloatArray("nothing").isNull()); }, "Shader float[] property \"nothing\" not found."},
      {[&] { s->setSampler2D("amount", bmp); }, "Shader sampler2D property \"amount\" not found."},
      {[&] { s->setIntArray("on", rt::Value()); }, "Shader int[] property \"on\" not found."},
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.warning);
    m.call();
    // The six warnings all differ in kind or name, so one logged by an earlier call cannot satisfy
    // a later check.
    EXPECT_TRUE(logged(m.warning));
  }
  EXPECT_EQ(s->getFloat("amount"), 0.25);  // the wrong-kind write changed nothing
  // A parameter that was never given a value cannot give its single value.
  auto fresh = rt::make<PxRuntimeShader>(std::string("#pragma header\nuniform float unset;\nvoid main(){}\n"));
  EXPECT_THROW(fresh->getFloat("unset"), rt::Exception);
  // Only the single-value getter throws on an unset parameter. The list getter gives null.
  EXPECT_TRUE(fresh->getFloatArray("unset").isNull());
}

// A list given to a list setter is the parameter's list itself: the script's
// edits to it in place reach the uniform, and the getter gives it back.
TEST_F(ShaderTest, AListSetterKeepsTheScriptsListItself) {
  auto s = rt::make<PxRuntimeShader>(std::string(
      "#pragma header\nuniform vec3 tint;\nuniform ivec2 cells;\nuniform bvec2 flags;\nvoid main(){}\n"));
  rt::Value v(s);
  auto floats = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
  auto ints = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(4), rt::Value(5)});
  auto bools = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(false), rt::Value(true)});
  struct Kind {
    const char *set, *get, *name;
    rt::Ref<rt::Array> list;
  } kinds[] = {{"setFloatArray", "getFloatArray", "tint", floats},
               {"setIntArray", "getIntArray", "cells", ints},
               {"setBoolArray", "getBoolArray", "flags", bools}};
  for (const Kind& k : kinds) {
    // The calls go through reflection by method name, the way a script would reach them.
    const rt::Value setArgs[] = {rt::Value(k.name), rt::Value(k.list)}, getArgs[] = {rt::Value(k.name)};
    rt::reflect::callMethod(v, k.set, setArgs);
    EXPECT_EQ(rt::reflect::callMethod(v, k.get, getArgs).asArray(), k.list.get()) << k.name;
  }
  floats->set(0, rt::Value(9.5));
  // This makes four elements for a vec3. The list is not cut to the length of the type, and the
  // extra one is expected in the data below.
  floats->push(rt::Value(4.0));
  ints->set(1, rt::Value(-2));
  bools->set(0, rt::Value(true));
  // The edit shows in the getter before any syncList call, so the single-value getter reads the
  // list itself.
  EXPECT_EQ(s->getFloat("tint"), 9.5);
  EXPECT_EQ(s->getInt("cells"), 4);
  EXPECT_EQ(s->getBool("flags"), true);
  // What an upload reads: the list as it is now.
  auto* tint = s->get_data()->get("tint").objectAs<prism::ShaderParameterFloat>();
  auto* cells = s->get_data()->get("cells").objectAs<prism::ShaderParameterInt>();
  // The typed data is brought up to date by syncList, so it has to run before value->data is read.
  tint->syncList();
  cells->syncList();
  EXPECT_EQ(tint->value->data, (std::vector<double>{9.5, 2, 3, 4}));
  EXPECT_EQ(cells->value->data, (std::vector<int32_t>{4, -2}));
  // A single value given afterwards lets the list go.
  s->setFloat("tint", 0.5);
  // With the list let go, this edit must not reach the uniform, which keeps its 0.5.
  floats->set(0, rt::Value(7.0));
  EXPECT_EQ(s->getFloat("tint"), 0.5);
  EXPECT_FALSE(s->getFloatArray("tint").isArray());
  // The platform's parameter lists are reached by name.
  for (const char* list : {"__paramBool", "__paramFloat", "__paramInt", "__inputBitmapData"})
    EXPECT_TRUE(rt::reflect::getProperty(v, list).isArray()) << list;
  EXPECT_EQ(rt::reflect::getProperty(v, "__paramInt").asArray()->items.size(), s->__paramInt.size());
}

class ShaderWindowTest : public pxtest::SpriteWindowTest {
 protected:
  void SetUp() override {
    SpriteWindowTest::SetUp();
    // The test reads its pixels back from the stage, so the camera's sprite has to be on it. The
    // base set-up must run first, as it provides both.
    if (stage) stage->addChild(camera->flashSprite);
  }
};

TEST_F(ShaderWindowTest, AModShaderTintsItsSpriteAndABrokenOneDrawsNothing) {
  auto tinted = solid(20, 20, 40, 40, 0xFFFFFFFF);
  auto shader = rt::make<PxRuntimeShader>(std::string(
      "#pragma header\nuniform vec3 tint;\n"
      "void main(void) { vec4 c = pixie_texture2D(bitmap, prism_TextureCoordv); gl_FragColor = vec4(c.rgb * tint, c.a); }\n"));
  // On a white sprite this tint gives red 255, green 0 and blue 127.5, the 0xFF0080 expected
  // below.
  shader->setFloatArray("tint", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1.0), rt::Value(0.0), rt::Value(0.5)})));
  tinted->shader = shader;
  auto broken = solid(100, 20, 40, 40, 0xFFFFFFFF);
  // The name is not declared anywhere, so the GLSL cannot compile. Constructing the shader still
  // succeeds, and the error is looked for only after drawing.
  auto bad = rt::make<PxRuntimeShader>(std::string("#pragma header\nvoid main(void) { gl_FragColor = nonsense; }\n"));
  broken->shader = bad;
  auto plain = solid(180, 20, 40, 40, 0xFF00FF00);
  rt::Ref<keel::Image> img;
  for (int i = 0; i < 2; ++i) {  // twice: the broken program is not built again
    drawFrame({camera.get()}, [&] {
      tinted->draw();
      broken->draw();
      plain->draw();
    });
    // Each pass replaces the image, so the checks below see the second frame.
    img = stage->capture();
  }
  EXPECT_TRUE(near(at(img, 40, 40), 0xFF0080));
  // The sprite is white, so black here also shows that it was not drawn with some other shader
  // instead.
  EXPECT_TRUE(near(at(img, 120, 40), 0x000000));  // nothing of the broken one
  EXPECT_TRUE(near(at(img, 200, 40), 0x00FF00));  // the game draws on
  EXPECT_FALSE(bad->lastError().empty());
  // Zero is OpenGL's "no program". It still holds after two frames, and the error text is still
  // there to read.
  EXPECT_EQ(bad->program(), 0u);
  // This fixture keeps no list of its sprites, so the test destroys them itself.
  for (auto& s : {tinted, broken, plain}) s->destroy();
}

}  // namespace
