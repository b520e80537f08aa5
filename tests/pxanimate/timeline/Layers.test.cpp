// Layers and key frames: placing key frames, finding the one covering a
// frame, the walking current key frame, removal, renaming, masks, and the
// key frame's own setters, callbacks and reading from an export.
#include <gtest/gtest.h>

#include "pxanimate/ExportKit.h"
#include "pxanimate/animate/PxLayer.h"
#include "pxanimate/animate/PxTimeline.h"
#include "runtime/Reflect.h"
#include "runtime/json/Json.h"

using namespace pxanimate;

namespace {
rt::Ref<PxKeyFrame> kf(int32_t index, int32_t duration = 1, std::optional<std::string> name = std::nullopt) {
  return rt::make<PxKeyFrame>(index, duration, std::nullopt, rt::Value(), name);
}
// A layer holding key frames [start, end) in order, placed through the layer's own add.
rt::Ref<PxLayer> spans(std::initializer_list<std::pair<int, int>> list) {
  auto l = rt::make<PxLayer>(std::string("L"));
  for (auto [a, b] : list) l->add(kf(a, b - a));
  return l;
}
std::vector<std::pair<int, int>> shape(const PxLayer& l) {
  std::vector<std::pair<int, int>> out;
  for (const auto& k : l._keyframes) out.emplace_back(k->index, k->end());
  return out;
}
using Spans = std::vector<std::pair<int, int>>;
}  // namespace

TEST(Layer, FindsTheKeyFrameCoveringAFrame) {
  auto empty = rt::make<PxLayer>();
  EXPECT_EQ(empty->get_length(), 0);
  EXPECT_EQ(empty->get(rt::Value(0)), nullptr);
  empty->_setCurFrame(0);
  EXPECT_EQ(empty->_currFrame, nullptr);

  auto l = spans({{0, 3}, {3, 5}});
  EXPECT_EQ(l->get_length(), 5);
  struct Case { int frame; int index; } cases[] = {{4, 1}, {5, -1}, {6, -1}, {-2, 0}, {0, 0}, {2, 0}, {3, 1}};
  for (const auto& c : cases) {
    rt::Ref<PxKeyFrame> found = l->get(rt::Value(c.frame));
    EXPECT_EQ(found.get(), c.index < 0 ? nullptr : l->_keyframes[size_t(c.index)].get()) << c.frame;
  }
}

TEST(Layer, AddingPlacesAndStretches) {
  EXPECT_EQ(shape(*spans({{0, 1}, {3, 4}, {5, 6}})), (Spans{{0, 3}, {3, 5}, {5, 6}}));
  auto l = rt::make<PxLayer>();
  auto first = kf(0, 4);
  l->add(first);
  EXPECT_EQ(shape(*l), (Spans{{0, 4}}));  // the blank key frame it replaced is gone
  EXPECT_EQ(first->_parent.get(), l.get());
  auto late = rt::make<PxLayer>();
  late->add(kf(2, 2));
  EXPECT_EQ(shape(*late), (Spans{{0, 2}, {2, 4}}));  // an empty key frame covers the frames before
  EXPECT_TRUE(late->_keyframes[0]->elements().empty());
}

TEST(Layer, AnExportsKeyFramesReadAsAddingThemOneByOneMakesThem) {
  // In order with gaps, a label, then one out of order and more after it.
  const char* frames[] = {R"({"I":0,"DU":2})",         R"({"I":2,"DU":3,"N":"mid"})", R"({"I":9,"DU":1})",
                          R"({"I":9,"DU":4})",         R"({"I":12,"DU":2})",          R"({"I":5,"DU":2})",
                          R"({"I":30,"DU":1,"N":"end"})", R"({"I":40,"DU":2})",       "7"};
  const struct {
    const char* name;
    size_t from;
  } cases[] = {{"from the first", 0}, {"from a later start", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list;
    auto byHand = rt::make<PxLayer>(std::string("L"));
    for (size_t i = c.from; i < std::size(frames); ++i) {
      list += std::string(list.empty() ? "" : ",") + frames[i];
      byHand->add(PxKeyFrame::fromJSON(rt::Json::parse(frames[i])));
    }
    rt::Ref<PxLayer> read = PxLayer::fromJSON(rt::Json::parse("{\"LN\":\"L\",\"FR\":[" + list + "]}"));
    ASSERT_TRUE(read);
    EXPECT_EQ(shape(*read), shape(*byHand));
    const auto owned = [](const PxLayer& l) {
      std::vector<bool> out;
      for (const auto& k : l._keyframes) out.push_back(k->_parent.get() == &l);
      return out;
    };
    EXPECT_EQ(owned(*read), owned(*byHand));
    for (const char* label : {"mid", "end"}) {
      rt::Ref<PxKeyFrame> got = read->get(rt::Value(label)), want = byHand->get(rt::Value(label));
      ASSERT_EQ(bool(got), bool(want)) << label;
      if (want) {
        EXPECT_EQ(got->index, want->index) << label;
      }
    }
  }
}

TEST(Layer, WalkingCurrentKeyFrame) {
  auto l = spans({{0, 2}, {2, 4}, {4, 6}});
  std::vector<PxKeyFrame*> seen;
  for (int f : {0, 1, 2, 3, 4, 5, 2, 0}) {
    l->_setCurFrame(f);
    seen.push_back(l->_currFrame.get());
  }
  auto* k = l->_keyframes.data();
  EXPECT_EQ(seen, (std::vector<PxKeyFrame*>{k[0].get(), k[0].get(), k[1].get(), k[1].get(), k[2].get(), k[2].get(),
                                            k[1].get(), k[0].get()}));
  l->_setCurFrame(7);
  EXPECT_EQ(l->_currFrame, nullptr);
  // A cached key frame that has left the layer: looked up afresh.
  l->_setCurFrame(5);
  l->remove(rt::Value(l->_keyframes[2]));
  l->_setCurFrame(1);
  EXPECT_EQ(l->_currFrame, l->_keyframes[0]);
}

TEST(Layer, Removing) {
  auto one = spans({{0, 3}});
  EXPECT_EQ(one->remove(rt::Value(2)), one->_keyframes[0]);
  EXPECT_EQ(one->get_length(), 2);
  auto single = spans({{0, 1}});
  single->remove(rt::Value(0));
  EXPECT_TRUE(single->_keyframes.empty());
  auto five = spans({{0, 5}});
  EXPECT_EQ(five->remove(rt::Value(5)), nullptr);
  // A key frame taken out keeps its label entry.
  auto named = rt::make<PxLayer>();
  auto label = named->add(kf(0, 2, std::string("go")));
  named->remove(rt::Value(label));
  EXPECT_EQ(named->get(rt::Value("go")), label);
}

TEST(Layer, DurationAndIndexSettersMoveTheNextKeyFrame) {
  auto l = spans({{0, 3}, {3, 8}});
  l->_keyframes[0]->set_duration(5);
  EXPECT_EQ(shape(*l), (Spans{{0, 5}, {5, 10}}));
  l->_keyframes[0]->set_duration(2);
  EXPECT_EQ(shape(*l), (Spans{{0, 2}, {2, 7}}));
  auto k = kf(3, 0);
  EXPECT_EQ(k->duration, 1);
  EXPECT_EQ(k->toString(), "{index: 3, duration: 1}");
}

TEST(Layer, NamesLabelsAndMasks) {
  auto t = rt::make<PxTimeline>();
  for (int i = 0; i < 3; ++i) t->add(rt::Value(std::string("x") + std::to_string(i)));
  auto l = rt::make<PxLayer>();
  l->set__parent(t.get());
  EXPECT_EQ(l->name, "Layer 3");
  auto dup = rt::make<PxLayer>();
  t->add(rt::Value(std::string("Layer 4")), -1);
  dup->set__parent(t.get());
  EXPECT_EQ(dup->name, "Layer 4 copy");

  auto labelled = rt::make<PxLayer>();
  auto k = labelled->add(kf(0, 2, std::string("a")));
  k->set_name(std::string("b"));
  EXPECT_EQ(labelled->get(rt::Value("a")), nullptr);
  EXPECT_EQ(labelled->get(rt::Value("b")), k);

  auto record = [](const char* text) { return PxLayer::fromJSON(rt::Json::parse(text)); };
  EXPECT_EQ(record(R"({"LN":"m","LT":"Clipper","Clpb":"x"})")->type.kind, LayerType::Clipper);
  rt::Ref<PxLayer> clipped = record(R"({"Layer_name":"c","Clipped_by":"m"})");
  EXPECT_EQ(clipped->type, (LayerType{LayerType::Clipped, "m"}));
  EXPECT_EQ(record(R"({"LN":"n"})")->type.kind, LayerType::Normal);
  EXPECT_EQ(PxLayer::fromJSON(rt::Value()), nullptr);

  auto tl = rt::make<PxTimeline>();
  rt::Ref<PxLayer> mask = tl->add(rt::Value(record(R"({"LN":"m","LT":"x"})")));
  rt::Ref<PxLayer> under = tl->add(rt::Value(clipped), 1);
  under->_get(rt::Value(0));
  EXPECT_FALSE(mask->_renderable);
  under->set_type(LayerType{});
  EXPECT_TRUE(mask->_renderable);
}

TEST(KeyFrame, ContentsAndCallbacks) {
  pxatest::clearLog();
  auto k = kf(0);
  std::vector<int> order;
  rt::Ref<rt::Function> second = rt::fn([&](rt::Args) { order.push_back(2); return rt::Value(); });
  rt::Ref<rt::Function> first = rt::fn([&](rt::Args) {
    order.push_back(1);
    k->add(rt::Value(second));  // joins the same firing
    return rt::Value();
  });
  k->add(rt::Value(first));
  k->fireCallbacks();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(k->add(rt::Value()).isNull());
  EXPECT_TRUE(pxatest::logged("this callback is null!"));
  EXPECT_TRUE(k->remove(rt::Value(rt::fn([](rt::Args) { return rt::Value(); }))).isNull());
  EXPECT_TRUE(pxatest::logged("this callback doesn't exist!"));
  EXPECT_TRUE(k->remove(rt::Value(rt::make<PxElement>())).isNull());
  EXPECT_TRUE(pxatest::logged("this element doesn't exist!"));
  auto e = rt::make<PxElement>(std::string("p"));
  k->add(rt::Value(e));
  EXPECT_EQ(e->_parent.get(), k.get());
  rt::Ref<PxKeyFrame> copy = kf(4, 2)->clone();
  EXPECT_EQ(copy->index, 4);
  EXPECT_EQ(copy->duration, 2);
  rt::Ref<PxKeyFrame> twin = k->clone();
  EXPECT_EQ(&twin->getList(), &k->getList());
  EXPECT_EQ(twin->callbacks, k->callbacks);
}

TEST(KeyFrame, ReadFromAnExport) {
  rt::Ref<PxKeyFrame> k = PxKeyFrame::fromJSON(rt::Json::parse(
      R"({"index":2,"DU":0,"name":"hit","E":[{"ASI":{"N":"p"}},{"SI":{"SN":"s"}}],"C":{"M":"CA","AM":0.5}})"));
  EXPECT_EQ(k->index, 2);
  EXPECT_EQ(k->duration, 1);
  EXPECT_EQ(k->name, "hit");
  ASSERT_EQ(k->elements().size(), 2u);
  EXPECT_EQ(k->elements()[0]->_parent.get(), k.get());
  ASSERT_NE(k->colorEffect, nullptr);
  EXPECT_TRUE(k->_renderDirty);  // read key frames start dirty, filters or not
  EXPECT_FALSE(k->filters.has_value());
  EXPECT_EQ(PxKeyFrame::fromJSON(rt::Value()), nullptr);
  EXPECT_EQ(PxTimeline::fromJSON(rt::Json::parse("{}")), nullptr);
}

TEST(KeyFrame, FramesOfABrokenExportAreClamped) {
  rt::Ref<PxKeyFrame> k = PxKeyFrame::fromJSON(rt::Json::parse(R"({"I":2147483000,"DU":2147483000})"));
  EXPECT_EQ(k->index, PxKeyFrame::kMaxFrames);
  EXPECT_EQ(k->duration, PxKeyFrame::kMaxFrames);
  auto l = rt::make<PxLayer>();
  l->add(k);
  EXPECT_EQ(l->get_length(), 2 * PxKeyFrame::kMaxFrames);
  EXPECT_EQ(kf(-2147483647)->index, -PxKeyFrame::kMaxFrames);
}

// The links up the symbol tree read as null once what they named is gone: a
// key frame given by name a layer that nothing else holds, or an element taken
// out of a key frame that is then let go. They named freed memory, and the
// key frame's next index change (or a read of the link) wrote into it.
TEST(KeyFrame, LinksUpTheTreeReadAsNullOnceTheHolderIsGone) {
  auto k = kf(0, 2);
  rt::reflect::setProperty(rt::Value(k), "_parent", rt::Value(rt::make<PxLayer>()));
  EXPECT_TRUE(rt::reflect::getProperty(rt::Value(k), "_parent").isNull());
  rt::reflect::setProperty(rt::Value(k), "index", rt::Value(3));
  EXPECT_EQ(k->index, 3);

  auto held = rt::make<PxLayer>();
  rt::reflect::setProperty(rt::Value(k), "_parent", rt::Value(held));
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(k), "_parent").objectAs<PxLayer>(), held.get());
  EXPECT_THROW(rt::reflect::setProperty(rt::Value(k), "_parent", rt::Value(rt::make<PxElement>())), rt::Exception);

  auto e = rt::make<PxElement>(std::string("p"));
  {
    auto holder = kf(0);
    holder->add(rt::Value(e));
    holder->remove(rt::Value(e));
    EXPECT_EQ(e->_parent.get(), holder.get());  // taking it out leaves the link
  }
  EXPECT_TRUE(rt::reflect::getProperty(rt::Value(e), "_parent").isNull());

  // A layer set into a timeline by name is named after it and forgets it with it.
  auto l = rt::make<PxLayer>();
  {
    auto t = rt::make<PxTimeline>();
    rt::reflect::setProperty(rt::Value(l), "_parent", rt::Value(t));
    EXPECT_EQ(l->name, "Layer 0");
  }
  EXPECT_TRUE(rt::reflect::getProperty(rt::Value(l), "_parent").isNull());
  l->rename();
  EXPECT_EQ(l->name, "Layer 0");
}
