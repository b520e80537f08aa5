// Display-list structure, geometry, events and shader parameters; no display needed.
#include <gtest/gtest.h>

#include "prism/display/Shape.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "prism/geom/Matrix3D.h"
#include "prism/events/MouseEvent.h"
#include "prism/shaders/GraphicsShader.h"
#include "runtime/Reflect.h"

using prism::Sprite;

// Follows one small tree through adding, moving, reordering and removing. Later index checks also
// rely on the refused calls having left the list of b unchanged.
TEST(DisplayList, ChildrenMoveBetweenParentsAndRefuseCycles) {
  auto a = rt::make<Sprite>(), b = rt::make<Sprite>(), c = rt::make<Sprite>();
  a->addChild(c);
  b->addChild(c);  // moves
  EXPECT_EQ(a->get_numChildren(), 0);
  EXPECT_EQ(c->parent(), b.get());
  // Already a child of b, c would close a loop if it took b in. Adding an object to itself and
  // adding null are refused by an exception in the same way.
  EXPECT_THROW(c->addChild(b), rt::Exception);
  EXPECT_THROW(b->addChild(b), rt::Exception);
  EXPECT_THROW(b->addChild(nullptr), rt::Exception);
  auto d = rt::make<Sprite>();
  d->name = "d";
  b->addChildAt(d, 0);
  EXPECT_EQ(b->getChildIndex(d.get()), 0);
  EXPECT_EQ(b->getChildByName("d"), d);
  // The list holds c and d only, so index 5 becomes 1, the last place.
  b->setChildIndex(d, 5);  // clamped to the end
  EXPECT_EQ(b->getChildIndex(d.get()), 1);
  b->swapChildrenAt(0, 1);
  EXPECT_EQ(b->getChildAt(0), d);
  // An index past the end gives an empty reference here and does not throw.
  EXPECT_FALSE(b->getChildAt(7));
  EXPECT_TRUE(b->contains(d.get()));
  b->removeChildren();
  EXPECT_EQ(b->get_numChildren(), 0);
  // Emptying the parent must also clear the link held by the child, or d would still claim a
  // parent that no longer lists it.
  EXPECT_EQ(d->parent(), nullptr);
}

// The stage has no window (nullptr), so events and frames are driven by hand through dispatchEvent
// and frame.
TEST(DisplayList, StageEventsAndBubbling) {
  auto stage = rt::make<prism::Stage>(nullptr, 100, 100);
  auto parent = rt::make<Sprite>(), child = rt::make<Sprite>();
  std::vector<std::string> seen;
  // Registered before the tree reaches the stage. Adding child to the detached parent fires
  // nothing; adding parent to the stage later notifies the child, which gives exactly one entry.
  child->on(prism::Event::ADDED_TO_STAGE, [&](prism::Event&) { seen.push_back("childAdded"); });
  parent->addChild(child);
  stage->addChild(parent);
  EXPECT_EQ(seen, std::vector<std::string>{"childAdded"});
  EXPECT_EQ(child->stage(), stage.get());
  seen.clear();
  // Capture from the top, target, then bubbling back up.
  stage->addEventListener("ping", rt::fn([&](rt::Args) { seen.push_back("stageCapture"); return rt::Value(); }), true);
  // The first stop on the way back up. Stopping here keeps stageBubble out of the list, while the
  // capture listener on the stage has already run by then.
  parent->on("ping", [&](prism::Event& e) {
    seen.push_back("parentBubble");
    e.stopPropagation();
  });
  stage->on("ping", [&](prism::Event&) { seen.push_back("stageBubble"); });
  child->on("ping", [&](prism::Event& e) { seen.push_back(e.target == child.get() ? "target" : "?"); });
  // The second argument makes the event bubble; without it the parent's listener would not be
  // reached.
  prism::Event e("ping", true);
  child->dispatchEvent(e);
  EXPECT_EQ(seen, (std::vector<std::string>{"stageCapture", "target", "parentBubble"}));
  // Frame events go to every listener on stage.
  int frames = 0;
  child->on(prism::Event::ENTER_FRAME, [&](prism::Event&) { ++frames; });
  stage->frame(16);
  stage->frame(16);
  EXPECT_EQ(frames, 2);
  // Removing the parent takes the child off the stage as well, although child itself was not
  // removed from anything. The third frame must therefore leave the count at 2.
  stage->removeChild(parent);
  stage->frame(16);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(child->stage(), nullptr);
}

TEST(DisplayList, GeometryBoundsAndHitTests) {
  auto stage = rt::make<prism::Stage>(nullptr, 200, 200);
  auto s = rt::make<Sprite>();
  s->graphics().beginFill(0xFF0000);
  s->graphics().drawRect(0, 0, 10, 20);
  s->x = 50;
  s->y = 40;
  s->scaleX = 2;
  stage->addChild(s);
  EXPECT_DOUBLE_EQ(s->get_width(), 20);
  EXPECT_DOUBLE_EQ(s->get_height(), 20);
  // Setting the width changes the scale, not the drawing: 40 over the unscaled 10 gives scaleX 4.
  s->set_width(40);
  EXPECT_DOUBLE_EQ(s->scaleX, 4);
  auto b = s->getBounds(stage.get());
  EXPECT_DOUBLE_EQ(b->x, 50);
  EXPECT_DOUBLE_EQ(b->width, 40);
  prism::Point p(60, 45);
  // Undoes position, then scale: (60 - 50) / 4 = 2.5 across and (45 - 40) / 1 = 5 down.
  auto local = s->globalToLocal(&p);
  EXPECT_DOUBLE_EQ(local->x, 2.5);
  EXPECT_DOUBLE_EQ(local->y, 5);
  EXPECT_TRUE(s->hitTestPoint(60, 45, true));
  // The sprite now ends at x 50 + 40 = 90, so 95 lies outside.
  EXPECT_FALSE(s->hitTestPoint(95, 45, true));
  // A rotated child: bounds and the point mapping follow the rotation.
  auto r = rt::make<prism::Shape>();
  r->graphics().beginFill(0);
  r->graphics().drawRect(0, 0, 10, 10);
  // A quarter turn maps x, y to -y, x, so the square from 0 to 10 ends up between x -10 and 0. The
  // checks allow a tiny error because the cosine of 90 degrees is not exactly zero in floating
  // point.
  r->rotation = 90;
  stage->addChild(r);
  auto rb = r->getBounds(stage.get());
  EXPECT_NEAR(rb->x, -10, 1e-9);
  EXPECT_NEAR(rb->width, 10, 1e-9);
  // The transform round-trips position, scale and rotation.
  auto m = r->get_transform()->get_matrix();
  r->get_transform()->set_matrix(m);
  EXPECT_NEAR(r->rotation, 90, 1e-9);
  EXPECT_NEAR(r->scaleX, 1, 1e-9);
}

// No GL context exists here: the parameters come from scanning the source text, so types, lengths
// and names can be checked without compiling a shader.
TEST(DisplayList, ShaderParametersFromTheSources) {
  auto sh = rt::make<prism::GraphicsShader>(
      "varying vec2 prism_TextureCoordv;\n"
      "uniform sampler2D bitmap;\n"
      "uniform sampler2D extra;\n"
      "uniform highp vec3 uTint;\n"
      "uniform mat4 uMat;\n"
      "uniform float uValues[4];\n"
      "uniform ivec2 uCount;\n"
      "uniform bvec4 uFlags;\n"
      "uniform float gl_Nothing;\n"
      "void main(void) { gl_FragColor = texture2D(bitmap, prism_TextureCoordv); }\n");
  auto data = sh->get_data();
  auto* tint = data->get("uTint").objectAs<prism::ShaderParameterFloat>();
  ASSERT_NE(tint, nullptr);
  // The word highp stands before the type and must be skipped for vec3 to be recognised.
  EXPECT_EQ(tint->type, prism::ShaderParameterType::FLOAT3);
  EXPECT_EQ(tint->__length, 3);
  auto* mat = data->get("uMat").objectAs<prism::ShaderParameterFloat>();
  ASSERT_NE(mat, nullptr);
  // A mat4 counts as 4 vectors of 4 numbers, hence 4 here and 16 in total.
  EXPECT_EQ(mat->__arrayLength, 4);
  EXPECT_EQ(mat->__length, 16);
  EXPECT_EQ(data->get("uValues").objectAs<prism::ShaderParameter>()->__elements, 4);
  EXPECT_NE(data->get("uCount").objectAs<prism::ShaderParameterInt>(), nullptr);
  EXPECT_NE(data->get("uFlags").objectAs<prism::ShaderParameterBool>(), nullptr);
  // Names starting with gl_ belong to GLSL itself and yield no parameter, even when declared like
  // the others.
  EXPECT_TRUE(data->get("gl_Nothing").isNull());
  // The default vertex source's platform attributes fill the slots.
  EXPECT_TRUE(sh->__position && sh->__textureCoord && sh->__alpha && sh->__matrix);
  EXPECT_FALSE(sh->__position->__isUniform);
  EXPECT_EQ(sh->bitmap, sh->__bitmap);
  // One entry per sampler2D: bitmap and extra.
  EXPECT_EQ(sh->__inputBitmapData.size(), 2u);
  // Values are lists, also by name; a rescan keeps values and bound bitmaps.
  rt::Value tv{rt::Ref<prism::ShaderParameterFloat>(tint)};
  // Written by property name as a script would do it, then read back through the typed field,
  // which shows that both reach the same list.
  rt::reflect::setProperty(tv, "value", rt::list({rt::Value(1.0), rt::Value(0.5), rt::Value(0.25)}));
  ASSERT_TRUE(tint->value);
  EXPECT_EQ(tint->value->data, (std::vector<double>{1, 0.5, 0.25}));
  auto bmp = rt::make<prism::BitmapData>(2, 2);
  sh->bitmap->input = bmp;
  // The added comment changes the text but no declaration, so the new scan finds the same names
  // and must carry over the tint values and the bound bitmap.
  sh->set_glFragmentSource(sh->get_glFragmentSource() + "\n// changed\n");
  sh->__init();
  // Looked up again by name instead of through tint, so the check covers what the shader hands out
  // after the rescan.
  EXPECT_EQ(sh->get_data()->get("uTint").objectAs<prism::ShaderParameterFloat>()->value->data.size(), 3u);
  EXPECT_EQ(sh->bitmap->input, bmp);
}

// The declaration scan: precision words, spacing and counts as GLSL writes
// them, uniforms named after the shader's own members, and long sources.
TEST(DisplayList, ShaderScanEdgeCases) {
  // A source with a single declaration, the name to look up afterwards and the element count
  // expected for it; a uniform that is no array counts as 1.
  struct Case {
    const char* source;
    const char* name;
    int32_t elements;  // 0: no parameter of that name
  };
  // The count in uB does not fit into 32 bits, so it has to be capped without wrapping around
  // first. Empty brackets count as one element. A type without a name, or the bare word uniform,
  // must give nothing and must not read past the end.
  const Case cases[] = {
      {"uniform highp x;", "x", 1},                      // "highp" read as the type
      {"uniform\n\tmediump  vec2\tuA [ 7 ] ;", "uA", 7},
      {"uniform vec4 uB[99999999999];", "uB", 4096},    // counts are capped
      {"uniform vec4 uC[];", "uC", 1},
      {"myuniform vec4 uD;", "uD", 1},                  // found anywhere, as before
      {"uniform vec4;", "vec4", 0},
      {"uniform", "uniform", 0},
  };
  for (const Case& c : cases) {
    auto sh = rt::make<prism::GraphicsShader>(c.source);
    auto* p = sh->get_data()->get(c.name).objectAs<prism::ShaderParameter>();
    // For these cases the null pointer is the expected result, so the loop moves on before p is
    // dereferenced.
    if (!c.elements) {
      EXPECT_EQ(p, nullptr) << c.source;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.source;
    EXPECT_EQ(p->__elements, c.elements) << c.source;
  }
  // A uniform named after a source property leaves the sources alone.
  const std::string own = "uniform float glFragmentSource;\nuniform float glVertexSource;\nuniform float data;\n"
                          "void main(void) { gl_FragColor = vec4(glFragmentSource); }\n";
  auto sh = rt::make<prism::GraphicsShader>(own);
  // Run before the checks, so they see the shader after its setup: the fragment source must still
  // read back word for word, while the parameter of that name exists in the data.
  sh->__init();
  EXPECT_EQ(sh->get_glFragmentSource(), own);
  EXPECT_NE(sh->get_data()->get("glFragmentSource").objectAs<prism::ShaderParameterFloat>(), nullptr);
  // A long source is scanned without deep recursion.
  std::string big = "uniform vec4 " + std::string(2000000, 'a') + ";";
  // The field count is compared with that of a shader holding one short uniform, not with a fixed
  // number, because other fields may be present in both. Equal counts mean the two-million-letter
  // name became a single parameter.
  auto large = rt::make<prism::GraphicsShader>(big);
  EXPECT_EQ(large->get_data()->fields().size(),
            rt::make<prism::GraphicsShader>("uniform vec4 one;")->get_data()->fields().size());
}

TEST(DisplayList, GeometryValueTypes) {
  prism::Matrix m(2, 0, 0, 3, 10, 20);
  auto m3 = prism::Matrix3D::fromMatrix(&m);
  prism::Matrix back = m3->toMatrix();
  EXPECT_TRUE(back.equals(&m));
  EXPECT_DOUBLE_EQ(m3->get_determinant(), 6);
  // Appended, so it acts after the scaling: tx is 10 + 1 = 11. Applied before the scaling it would
  // give 10 + 2 * 1 = 12.
  m3->appendTranslation(1, 2, 0);
  EXPECT_DOUBLE_EQ(m3->toMatrix().tx, 11);
  prism::Matrix r;
  // The order matters: 1, 0 is turned to 0, 1 and then moved to 5, 1. Moving first would end at 0,
  // 6.
  r.rotate(M_PI / 2);
  r.translate(5, 0);
  prism::Point p(1, 0);
  auto q = r.transformPoint(&p);
  EXPECT_NEAR(q->x, 5, 1e-12);
  EXPECT_NEAR(q->y, 1, 1e-12);
  prism::Matrix inv = r;
  inv.invert();
  auto back2 = inv.transformPoint(q.get());
  EXPECT_NEAR(back2->x, 1, 1e-12);
  prism::Matrix singular(0, 0, 0, 0, 3, 4);
  // With all four scale and skew values zero there is no inverse; the call then just negates the
  // translation, so tx 3 becomes -3.
  singular.invert();  // no division by zero
  EXPECT_EQ(singular.tx, -3);
  // Colour transforms: the second one concatenated acts first.
  prism::ColorTransform c(2, 1, 1, 1, 10, 0, 0, 0), d(1, 1, 1, 1, 5, 0, 0, 0);
  // Red first gets the 5 of d, then the doubling and the 10 of c: 2 * (red + 5) + 10, which is red
  // * 2 + 20. For red 0x10 that is 16 * 2 + 20 = 52.
  c.concat(&d);
  EXPECT_EQ(c.redOffset, 20);
  EXPECT_EQ(c.apply(0xFF100000) >> 16 & 0xFF, 0x10u * 2 + 20);
  // Setting a colour drops the multipliers to 0 and puts the colour into the offsets, so the input
  // colour no longer has any influence.
  c.set_color(0x123456);
  EXPECT_EQ(c.get_color(), 0x123456);
  EXPECT_EQ(c.redMultiplier, 0);
  // The rectangle e has no area. A union ignores it instead of stretching to 20, 20, and it
  // intersects nothing.
  prism::Rectangle a(0, 0, 10, 10), b(5, 5, 10, 10), e(20, 20, 0, 0);
  EXPECT_TRUE(a.intersection(&b)->equals(rt::make<prism::Rectangle>(5, 5, 5, 5).get()));
  EXPECT_TRUE(a.union_(&e)->equals(&a));
  EXPECT_FALSE(a.intersects(&e));
  EXPECT_EQ(prism::blendModeFromString("Add"), prism::BlendMode::ADD);
  // An unknown name gives an empty result and not NORMAL, so the caller can tell it from a real
  // mode.
  EXPECT_FALSE(prism::blendModeFromString("nonsense"));
}
