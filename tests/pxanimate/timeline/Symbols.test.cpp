// Timelines, symbols (labels, label callbacks, elements at a frame) and
// symbol parameters with the rules that tie type, loop, first frame,
// filters and cache together; elements read from an export.
#include <gtest/gtest.h>

#include "prism/filters/BlurFilter.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/animate/PxSymbol.h"
#include "pxanimate/display/PxAnimateFilterRenderer.h"
#include "runtime/Reflect.h"
#include "runtime/json/Json.h"

using namespace pxanimate;

namespace {
// Builds a key frame whose elements wrap symbols called "sym0", "sym1" and so on, with no bitmap.
// The count restarts at 0 for every key frame, so two layers filled this way share names and a
// search by name has to choose between them. A null `name` gives a key frame without a label.
rt::Ref<PxKeyFrame> labelled(int32_t index, int32_t duration, const char* name, int elements = 0) {
  auto k = rt::make<PxKeyFrame>(index, duration, std::nullopt, rt::Value(),
                                name ? std::optional<std::string>(name) : std::nullopt);
  for (int i = 0; i < elements; ++i) {
    auto p = rt::make<SymbolParameters>(std::string("sym") + std::to_string(i));
    k->addElement(rt::make<PxElement>(std::nullopt, p));
  }
  return k;
}
}  // namespace

TEST(Timeline, AddFindHideShowRemove) {
  pxatest::clearLog();
  auto t = rt::make<PxTimeline>();
  // A layer added without a name is numbered by how many layers exist already, and without a
  // position it goes in front: the second one, "Layer 1", comes first in the list of names.
  EXPECT_EQ(t->add()->name, "Layer 0");
  EXPECT_EQ(t->add()->name, "Layer 1");
  EXPECT_EQ(t->getListNames(), (std::vector<std::string>{"Layer 1", "Layer 0"}));
  // Position 99 lies past the two layers present, so it is clamped to the end and the new layer
  // lands at position 2.
  t->add(rt::Value("end"), 99);
  EXPECT_EQ(t->get(rt::Value(2))->name, "end");
  EXPECT_EQ(t->get(rt::Value(5)), nullptr);
  t->hide(rt::Value(5));
  EXPECT_TRUE(pxatest::logged("There's no layer called \"5\"!"));
  // The first call hides the layer; the second finds it hidden and just logs. `show` below has the
  // same rule in the other direction, and it takes a position as well as a name.
  t->hide(rt::Value("end"));
  t->hide(rt::Value("end"));
  EXPECT_TRUE(pxatest::logged("The layer called \"end\" is already hidden!"));
  t->show(rt::Value(2));
  EXPECT_TRUE(t->get(rt::Value("end"))->visible);
  t->show(rt::Value("end"));
  EXPECT_TRUE(pxatest::logged("The layer called \"end\" is not hidden!"));
  EXPECT_EQ(t->remove(rt::Value(0)), nullptr);  // numbers are not positions here
  EXPECT_TRUE(pxatest::logged("There's no layer called \"0\"!"));
  EXPECT_EQ(t->remove(rt::Value("end"))->name, "end");
  // Three layers were added and one removed by name; the failed removal by number left the list as
  // it was.
  EXPECT_EQ(t->get_length(), 2);
}

TEST(Symbol, LabelsInOrderAndTheNextLabel) {
  auto t = rt::make<PxTimeline>();
  rt::Ref<PxLayer> a = t->add(rt::Value("a"));
  a->add(labelled(0, 5, "zero"));
  a->add(labelled(5, 5, nullptr));
  a->add(labelled(10, 2, "late"));
  a->add(labelled(12, 2, "five"));
  rt::Ref<PxLayer> b = t->add(rt::Value("b"), 1);
  b->add(labelled(0, 10, nullptr));
  b->add(labelled(10, 1, "ten"));
  auto s = rt::make<PxSymbol>(std::string("s"), t);
  EXPECT_EQ(t->_parent.get(), s.get());
  // Labels are sorted by the frame they start on, not by layer: 0, 10, 10, 12. The tie at 10 goes
  // to the earlier layer, so "late" from layer a precedes "ten" from layer b.
  EXPECT_EQ(s->getFrameLabelNames(), (std::vector<std::string>{"zero", "late", "ten", "five"}));
  EXPECT_EQ(s->getFrameLabelNames(rt::Value("b")), (std::vector<std::string>{"ten"}));
  EXPECT_TRUE(s->getFrameLabels(rt::Value("nope")).empty());
  EXPECT_EQ(s->getNextToFrameLabel("zero")->name, "late");  // the unnamed key frame is passed over
  EXPECT_EQ(s->getNextToFrameLabel("five"), nullptr);
  pxatest::clearLog();
  EXPECT_EQ(s->getFrameLabel("gone"), nullptr);
  EXPECT_TRUE(pxatest::logged("The frame label \"gone\" does not exist! maybe you misspelled it?"));
  // The longest layer sets the length: a ends at 12 + 2 = 14, while b ends at 10 + 1 = 11.
  EXPECT_EQ(s->get_length(), 14);
}

TEST(Symbol, LabelCallbacksFireWhereTheLabelStarts) {
  auto t = rt::make<PxTimeline>();
  rt::Ref<PxLayer> a = t->add(rt::Value("a"));
  a->add(labelled(0, 4, nullptr));
  a->add(labelled(4, 4, "hit"));
  rt::Ref<PxLayer> b = t->add(rt::Value("b"), 1);
  b->add(labelled(0, 4, nullptr));
  b->add(labelled(4, 1, "also"));
  auto s = rt::make<PxSymbol>(std::string("s"), t);
  std::vector<std::string> fired;
  // Each call makes a new function object, and callbacks are matched by identity, so a fresh
  // `note("other")` matches none already stored. `fired` is captured by reference and must outlive
  // the callbacks; `what` is a pointer, which is fine for the string literals passed here.
  auto note = [&](const char* what) { return rt::fn([&fired, what](rt::Args) { fired.emplace_back(what); return rt::Value(); }); };
  rt::Ref<rt::Function> hit = note("hit");
  EXPECT_TRUE(s->addCallbackTo("hit", rt::Value(hit)));
  pxatest::clearLog();
  EXPECT_FALSE(s->addCallbackTo("hit", rt::Value(hit)));
  EXPECT_TRUE(pxatest::logged("this callback already exists!"));
  EXPECT_TRUE(s->addCallbackTo("also", rt::Value(note("also"))));
  s->onCallback = note("any");
  // `onCallback` runs on each of the five frames, ahead of the label callbacks. On frame 4 both
  // labels start, so theirs follow in layer order; frames 5 to 7 still lie inside "hit" but do not
  // fire it again. That makes 5 + 2 = 7 entries.
  for (int f = 3; f <= 7; ++f) s->fireCallbacks(f);
  EXPECT_EQ(fired, (std::vector<std::string>{"any", "hit", "also", "any", "any", "any", "any"}));
  // The second argument is either a position in the key frame's callback list or the function
  // itself. Position 3 is past the single entry and gives null.
  EXPECT_EQ(s->getCallbackFrom("hit", rt::Value(0)), rt::Value(hit));
  EXPECT_EQ(s->getCallbackFrom("hit", rt::Value(hit)), rt::Value(hit));
  EXPECT_TRUE(s->getCallbackFrom("hit", rt::Value(3)).isNull());
  // The result tells whether the label was found, not whether a callback was removed: an unknown
  // callback on "hit" is logged and still returns true, while the unknown label "none" returns
  // false.
  EXPECT_TRUE(s->removeCallbackFrom("hit", rt::Value(note("other"))));
  EXPECT_TRUE(pxatest::logged("this callback doesn't exist!"));
  EXPECT_FALSE(s->removeCallbackFrom("none", rt::Value(hit)));
  EXPECT_TRUE(s->removeCallbackFrom("hit", rt::Value(0)));
  EXPECT_TRUE(s->removeAllCallbacksFrom("also"));
  fired.clear();
  s->onCallback = nullptr;
  s->fireCallbacks(4);
  EXPECT_TRUE(fired.empty());
}

TEST(Symbol, ElementsAtAFrameAcrossLayers) {
  auto t = rt::make<PxTimeline>();
  t->add(rt::Value("a"))->add(labelled(0, 2, nullptr, 3));
  t->add(rt::Value("b"), 1)->add(labelled(0, 2, nullptr, 2));
  auto s = rt::make<PxSymbol>(std::string("s"), t);
  // Element indices run on across layers: a holds 0 to 2 and b holds 3 and 4. `getElementIndex` is
  // the inverse of `getElement`.
  for (int i = 0; i < 5; ++i) {
    rt::Ref<PxElement> e = s->getElement(i);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(s->getElementIndex(e.get()), i);
  }
  EXPECT_EQ(s->getElement(5), nullptr);
  EXPECT_EQ(s->getElement(-1), nullptr);
  // An empty instance name falls back to the symbol name.
  EXPECT_EQ(s->getElementByName("sym1"), s->getElement(1));
  // Both layers have a "sym1". The search over the whole symbol stops at the one in a, index 1;
  // limited to b it gives 3 + 1 = 4.
  EXPECT_EQ(s->getElementByName("sym1", std::nullopt, rt::Value("b")), s->getElement(4));
  auto fresh = rt::make<PxElement>(std::string("piece"));
  pxatest::clearLog();
  s->swapElements(fresh.get(), fresh);
  EXPECT_TRUE(pxatest::logged("oldElement doesnt exist in this symbol!"));
  rt::Ref<PxElement> old = s->getElement(3);
  // The new element takes over the old one's place, so index 3 now names it and the other indices
  // do not shift.
  s->swapElements(old.get(), fresh);
  EXPECT_EQ(s->getElement(3), fresh);
  s->set_curFrame(-7);
  EXPECT_EQ(s->get_curFrame(), -7);
}

TEST(SymbolParameters, TypeLoopFirstFrameFiltersAndCache) {
  auto p = rt::make<SymbolParameters>();
  EXPECT_EQ(p->type, SymbolT::Graphic);
  EXPECT_EQ(p->loop, Loop::Loop);
  EXPECT_EQ(p->instance, "");
  EXPECT_EQ(p->_curFrame, -1);
  EXPECT_FALSE(p->get_cacheAsBitmap());
  p->set_loop(Loop::PlayOnce);
  EXPECT_EQ(p->loop, Loop::PlayOnce);
  p->set_firstFrame(5);
  EXPECT_EQ(p->firstFrame, 5);
  EXPECT_TRUE(p->_layerDirty);
  // A graphic takes neither a bitmap cache nor filters. The setters return the value actually
  // held, which is how a caller can tell that the write was refused.
  EXPECT_FALSE(p->set_cacheAsBitmap(true));
  EXPECT_FALSE(p->set_filters(FilterList{rt::make<prism::BlurFilter>()}).has_value());
  // Becoming a movie clip forces the loop mode to Loop and locks it. Writes to the first frame are
  // ignored too, so it stays at the 5 set while this was a graphic.
  p->set_type(SymbolT::MovieClip);
  EXPECT_EQ(p->loop, Loop::Loop);
  p->set_loop(Loop::PlayOnce);
  EXPECT_EQ(p->loop, Loop::Loop);
  p->set_firstFrame(2);
  EXPECT_EQ(p->firstFrame, 5);
  // Setting filters on a movie clip switches the bitmap cache on and asks for a new rendering.
  p->set_filters(FilterList{rt::make<prism::BlurFilter>()});
  EXPECT_TRUE(p->get_cacheAsBitmap());
  EXPECT_TRUE(p->_renderDirty);
  p->set_type(SymbolT::Button);
  EXPECT_EQ(p->loop, Loop::SingleFrame);
  p->set_type(SymbolT::Graphic);
  EXPECT_FALSE(p->filters.has_value());
  EXPECT_FALSE(p->get_cacheAsBitmap());
  // The filters were dropped on the way back to a graphic, and becoming a movie clip again does
  // not restore them.
  p->set_type(SymbolT::MovieClip);
  EXPECT_FALSE(p->filters.has_value());
  // `reset` restores the default type but leaves the playing direction alone.
  p->reverse = true;
  p->reset();
  EXPECT_TRUE(p->reverse);
  EXPECT_EQ(p->type, SymbolT::Graphic);
  p->destroy();
  EXPECT_FALSE(p->type.has_value());
  EXPECT_FALSE(p->loop.has_value());
}

TEST(Element, ReadFromAnExport) {
  auto read = [](const char* text) { return PxElement::fromJSON(rt::Json::parse(text)); };
  rt::Ref<PxElement> piece = read(R"({"ASI":{"N":"arm"}})");
  EXPECT_EQ(piece->bitmap, "arm");
  EXPECT_EQ(piece->symbol, nullptr);
  EXPECT_EQ(piece->matrix->a, 1);
  rt::Ref<PxElement> inst = read(R"({"SYMBOL_Instance":{"SYMBOL_name":"lib/arm","Instance_Name":"left","symbolType":"button",
      "loop":"PO","firstFrame":3,"transformationPoint":{"x":4,"y":true},"Matrix3D":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,0,1]},
      "ASI":{"N":"ignored"}})");
  ASSERT_NE(inst->symbol, nullptr);
  EXPECT_EQ(inst->symbol->_parent.get(), inst.get());
  EXPECT_EQ(inst->symbol->name, "lib/arm");
  EXPECT_EQ(inst->symbol->instance, "left");
  EXPECT_EQ(inst->symbol->type, SymbolT::Button);
  // The button type overrides the export's "PO" loop. The symbol instance also wins over the "ASI"
  // piece beside it, so `bitmap` stays unset below.
  EXPECT_EQ(inst->symbol->loop, Loop::SingleFrame);
  EXPECT_EQ(inst->symbol->firstFrame, 0);  // only graphics take a first frame
  EXPECT_EQ(inst->symbol->transformationPoint->y, 1);
  // The translation comes from the 4x4 matrix's last group of four: entry 12 is x (5) and entry 13
  // is y (6).
  EXPECT_EQ(inst->matrix->tx, 5);
  EXPECT_EQ(inst->bitmap, std::nullopt);
  rt::Ref<PxElement> bare = read(R"({"SI":{"SN":"x","LP":"LPR"}})");
  EXPECT_TRUE(bare->symbol->reverse);
  EXPECT_EQ(bare->matrix->d, 1);  // an instance without a matrix is placed as it is
  // Renaming the piece of an instance cached as a bitmap asks for a new rendering.
  bare->symbol->set_type(SymbolT::MovieClip);
  bare->symbol->set_cacheAsBitmap(true);
  bare->symbol->_renderDirty = false;
  bare->set_bitmap(std::nullopt);
  EXPECT_FALSE(bare->symbol->_renderDirty);
  bare->set_bitmap(std::string("new"));
  EXPECT_TRUE(bare->symbol->_renderDirty);
  rt::Ref<pixie::PxMatrix> same = bare->matrix;
  // A null matrix is ignored and the element keeps the one it has.
  bare->set_matrix(nullptr);
  EXPECT_EQ(bare->matrix, same);
}

// A key frame that another one at the same index replaces, or that is
// destroyed, takes its label along; a key frame named alike keeps its own.
// A label left behind led to a destroyed key frame without a callback list,
// and a script adding a callback to it took the game down.
TEST(Symbol, LabelsOfReplacedAndDestroyedKeyFrames) {
  auto layer = PxLayer::fromJSON(rt::Json::parse(
      R"({"LN":"l","FR":[{"I":0,"DU":2,"N":"gone"},{"I":0,"DU":2},{"I":2,"DU":2,"N":"twice"},{"I":2,"DU":2,"N":"twice"},
          {"I":4,"DU":2,"N":"same"},{"I":6,"DU":2,"N":"same"}]})"));
  auto t = rt::make<PxTimeline>(std::vector<rt::Ref<PxLayer>>{layer});
  auto s = rt::make<PxSymbol>(std::string("s"), t);
  auto cb = rt::Value(rt::fn([](rt::Args) { return rt::Value(); }));
  pxatest::clearLog();
  EXPECT_FALSE(s->addCallbackTo("gone", cb));
  EXPECT_FALSE(s->removeCallbackFrom("gone", cb));
  EXPECT_TRUE(pxatest::logged("The frame label \"gone\" does not exist! maybe you misspelled it?"));
  rt::Ref<PxKeyFrame> twice = layer->get(rt::Value("twice"));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice, layer->get(rt::Value(2)));  // the second of the two, which replaced the first
  EXPECT_TRUE(s->addCallbackTo("twice", cb));

  rt::Ref<PxKeyFrame> later = layer->get(rt::Value(6));
  // Both key frames are called "same", and the label belongs to the one at 6. Destroying the one
  // at 4 must not take that entry away; renaming the later one then does.
  layer->get(rt::Value(4))->destroy();
  EXPECT_EQ(layer->get(rt::Value("same")), later);
  later->set_name(std::string("renamed"));
  EXPECT_EQ(layer->get(rt::Value("same")), nullptr);

  // A key frame without its list (destroyed, or the field cleared by name) takes callbacks again.
  twice->callbacks = nullptr;
  // This is the same `cb` added earlier, yet it is no duplicate: the old list went with the field,
  // and adding starts a new one.
  EXPECT_TRUE(s->addCallbackTo("twice", cb));
  EXPECT_TRUE(s->removeCallbackFrom("twice", rt::Value(0)));
  later->destroy();
  EXPECT_EQ(later->add(cb), cb);
  EXPECT_TRUE(later->remove(cb) == cb);
}

// Fields the frame steps and the drawing read without a check refuse a
// write of none by name and keep what they held: a script that emptied a
// layer's label table took the game down at the next frame step.
TEST(SymbolParameters, FieldsTheWalkReadsRefuseNone) {
  auto layer = rt::make<PxLayer>(std::string("l"));
  auto key = rt::make<PxKeyFrame>(0, 2);
  auto params = rt::make<SymbolParameters>(std::string("s"));
  auto renderer = rt::make<PxAnimateFilterRenderer>();
  const std::pair<rt::Ref<rt::Object>, const char*> cases[] = {
      {layer, "_labels"}, {key, "_bitmapMatrix"}, {params, "cacheAsBitmapMatrix"}, {params, "_cacheBitmapMatrix"},
      {renderer, "renderer"}};
  for (const auto& [object, field] : cases) {
    // The field must hold something beforehand, or the comparison after the refused write would
    // prove nothing.
    const rt::Value before = rt::reflect::getProperty(rt::Value(object), field);
    ASSERT_FALSE(before.isNull()) << field;
    EXPECT_THROW(rt::reflect::setProperty(rt::Value(object), field, rt::Value()), rt::Exception) << field;
    EXPECT_EQ(rt::reflect::getProperty(rt::Value(object), field), before) << field;
  }
  auto t = rt::make<PxTimeline>(std::vector<rt::Ref<PxLayer>>{layer});
  // Nothing is asserted here: the frame step has to run through with the label table that the
  // refused write left in place.
  rt::make<PxSymbol>(std::string("s"), t)->fireCallbacks(0);
}
