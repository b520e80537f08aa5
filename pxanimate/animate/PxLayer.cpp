#include "pxanimate/animate/PxLayer.h"

#include <algorithm>
#include <cstdlib>

#include "pxanimate/animate/PxTimeline.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/animate/ParentLink.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"

namespace pxanimate {

RT_REFLECT(PxLayer, "pxanimate.animate.PxLayer") {
  const rt::Value n;
  reflectParentLink(c, &PxLayer::_parent, &PxLayer::set__parent);
  c.field("_filterCamera", &PxLayer::_filterCamera)
      .field("_filterFrame", &PxLayer::_filterFrame)
      .field("_filterMatrix", &PxLayer::_filterMatrix)
      .field("_renderable", &PxLayer::_renderable)
      .field("name", &PxLayer::name)
      .field("_labels", &PxLayer::_labels)
      .property("type", &PxLayer::type, nullptr, &PxLayer::set_type)
      .field("_keyframes", &PxLayer::_keyframes)
      .readonly("length", &PxLayer::get_length)
      .field("_currFrame", &PxLayer::_currFrame)
      .method("get", &PxLayer::get)
      .method("_get", &PxLayer::_get, {rt::Value(true)})
      .method("_setCurFrame", &PxLayer::_setCurFrame)
      .method("add", &PxLayer::add)
      .method("remove", &PxLayer::remove)
      .method("rename", &PxLayer::rename, {rt::Value("")})
      .method("hide", &PxLayer::hide)
      .method("show", &PxLayer::show)
      .staticMethod("fromJSON", &PxLayer::fromJSON)
      .constructor<std::optional<std::string>, std::optional<std::vector<rt::Ref<PxKeyFrame>>>>({n, n});
  // Every frame step reads the labels of every layer without a check.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"_labels"});
}

PxLayer::PxLayer(std::optional<std::string> name_, std::optional<std::vector<rt::Ref<PxKeyFrame>>> keyframes)
    : pixie::PxObject() {
  _renderable = true;
  name = std::move(name_);
  set_type(LayerType{});
  if (keyframes) _keyframes = std::move(*keyframes);
  visible = true;
  _labels = rt::make<rt::StringMap>();
  _filterMatrix = rt::make<pixie::PxMatrix>();
}

PxLayer::~PxLayer() = default;

rt::Ref<PxLayer> PxLayer::fromJSON(const rt::Value& record) {
  if (!record.isRecord()) return nullptr;
  const view::Layers l{{record}};
  auto layer = rt::make<PxLayer>(l.get_LN());
  // A mask layer is a mask whatever else it says.
  if (l.get_LT()) layer->set_type(LayerType{LayerType::Clipper, {}});
  else if (std::optional<std::string> mask = l.get_Clpb()) layer->set_type(LayerType{LayerType::Clipped, *mask});
  if (const std::vector<rt::Value>* frames = l.get_FR()) {
    // While the key frames come in order, each at or past the end of the one
    // before, each is what `add` makes of it (the last one stretched to meet
    // it, the new one behind it), put straight at the end: `add` looks for its
    // place from the front, so an export of 100,000 key frames took seconds.
    bool inOrder = true;
    for (const rt::Value& f : *frames) {
      rt::Ref<PxKeyFrame> kf = PxKeyFrame::fromJSON(f);
      if (!kf) continue;
      if (inOrder && !layer->_keyframes.empty() && layer->_keyframes.back() && kf->index >= layer->get_length()) {
        layer->appendInOrder(kf);
        continue;
      }
      inOrder = layer->_keyframes.empty();  // the first one placed leaves the layer in order
      layer->add(kf);
    }
  }
  return layer;
}

void PxLayer::appendInOrder(const rt::Ref<PxKeyFrame>& kf) {
  PxKeyFrame& last = *_keyframes.back();
  // No key frame starts where the stretched last one now ends: its setter's
  // look for one to move along would find none.
  last._parent = nullptr;
  last.set_duration(int32_t(std::min<int64_t>(int64_t(kf->index) - last.index, INT32_MAX)));
  last._parent = this;
  if (kf->name) _labels->set(rt::Value(*kf->name), rt::Value(kf));
  _keyframes.push_back(kf);
  kf->_parent = this;
}

void PxLayer::dropLabel(const std::optional<std::string>& label, const PxKeyFrame* kf) {
  if (label && _labels && _labels->get(rt::Value(*label)).objectAs<PxKeyFrame>() == kf) _labels->remove(rt::Value(*label));
}

int32_t PxLayer::get_length() const {
  if (_keyframes.empty() || !_keyframes.back()) return 0;
  return _keyframes.back()->end();
}

int32_t PxLayer::positionOf(const PxKeyFrame* kf) const {
  for (size_t i = 0; i < _keyframes.size(); ++i)
    if (_keyframes[i].get() == kf) return int32_t(i);
  return -1;
}

PxLayer* PxLayer::lowerNeighbour() const {
  PxTimeline* timeline = _parent.get();
  if (!timeline) return nullptr;
  const auto& list = timeline->_layers;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i > 0 ? list[i - 1].get() : nullptr;
  return nullptr;
}

PxKeyFrame* PxLayer::keyFrameAt(int64_t frame) const {
  if (frame > get_length()) return nullptr;
  for (const auto& kf : _keyframes)
    if (kf && kf->end() > frame) return kf.get();
  return nullptr;
}

rt::Ref<PxKeyFrame> PxLayer::_get(const rt::Value& frame, bool animation) {
  if (animation && type.kind == LayerType::Clipped)
    if (PxLayer* mask = lowerNeighbour(); mask && mask->type.kind == LayerType::Clipper) mask->_renderable = false;
  if (frame.isString()) return rt::Ref<PxKeyFrame>(_labels->get(frame).objectAs<PxKeyFrame>());
  return rt::Ref<PxKeyFrame>(keyFrameAt(frame.toInt()));
}

void PxLayer::_setCurFrame(int32_t frame) {
  const int32_t len = get_length();
  if (len == 0 || frame > len) {
    _currFrame = nullptr;
    return;
  }
  if (_currFrame && _currFrame->covers(frame)) return;
  const int32_t at = _currFrame ? positionOf(_currFrame.get()) : -1;
  if (at < 0) {
    // Nothing cached, or the cached key frame has left the layer: look from the front.
    _currFrame = rt::Ref<PxKeyFrame>(keyFrameAt(frame));
    return;
  }
  PxKeyFrame* found = nullptr;
  if (frame >= _currFrame->end()) {
    for (size_t i = size_t(at); i < _keyframes.size() && !found; ++i)
      if (_keyframes[i] && _keyframes[i]->end() > frame) found = _keyframes[i].get();
  } else {
    for (int32_t i = at; i >= 0 && !found; --i)
      if (_keyframes[size_t(i)] && _keyframes[size_t(i)]->index <= frame) found = _keyframes[size_t(i)].get();
  }
  _currFrame = rt::Ref<PxKeyFrame>(found);
}

rt::Ref<PxKeyFrame> PxLayer::add(rt::Ref<PxKeyFrame> kf) {
  if (!kf) return nullptr;
  // Moving a key frame moves the one after it, which is added again in turn;
  // a broken export could keep that going, so deep chains stop reshaping.
  static int depth = 0;
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } guard;
  const int32_t i = kf->index;
  if (kf->name) _labels->set(rt::Value(*kf->name), rt::Value(kf));
  if (depth > 64) {
    _keyframes.push_back(kf);
    kf->_parent = this;
    return kf;
  }
  int32_t len = get_length();
  rt::Ref<PxKeyFrame> existing(keyFrameAt(std::min(std::max(0, i), len - 1)));
  if (len == 0 || !existing) {
    existing = rt::make<PxKeyFrame>(0, 1);
    _keyframes.push_back(existing);
  }
  const int64_t difference = std::llabs(int64_t(i) - existing->index);
  if (difference == 0) {
    kf->set_duration(kf->duration + existing->duration - 1);
    const int32_t at = positionOf(existing.get());
    if (at >= 0) _keyframes[size_t(at)] = kf;
    else _keyframes.push_back(kf);
    // Its label goes with it (a label left behind would lead to a key frame
    // without callbacks); one that `kf` now carries stays.
    existing->destroy();
  } else {
    const int32_t old = existing->duration;
    const int32_t d = int32_t(std::min<int64_t>(difference, INT32_MAX));
    existing->set_duration(d);
    kf->set_duration(kf->duration + std::max(old - d - 1, 0));
    const int32_t at = positionOf(existing.get());
    _keyframes.insert(at >= 0 ? _keyframes.begin() + at + 1 : _keyframes.end(), kf);
  }
  kf->_parent = this;
  return kf;
}

rt::Ref<PxKeyFrame> PxLayer::remove(const rt::Value& item) {
  if (auto* kf = item.objectAs<PxKeyFrame>()) {
    rt::Ref<PxKeyFrame> keep(kf);
    const int32_t at = positionOf(kf);
    if (at >= 0) _keyframes.erase(_keyframes.begin() + at);
    return keep;
  }
  const int32_t frame = item.toInt();
  if (frame >= get_length()) return nullptr;
  rt::Ref<PxKeyFrame> kf(keyFrameAt(frame));
  if (!kf) return nullptr;
  if (kf->duration <= 1) {
    const int32_t at = positionOf(kf.get());
    if (at >= 0) _keyframes.erase(_keyframes.begin() + at);
  } else {
    kf->set_duration(kf->duration - 1);
  }
  return kf;
}

void PxLayer::rename(std::optional<std::string> wanted) {
  std::string n = wanted.value_or("");
  PxTimeline* timeline = _parent.get();
  if (n.empty() && (!name || name->empty()))
    n = "Layer " + std::to_string(timeline ? int32_t(timeline->_layers.size()) : 1);
  if (timeline && !n.empty() && timeline->get(rt::Value(n))) n += " copy";
  if (!n.empty()) name = n;
}

LayerType PxLayer::set_type(LayerType value) {
  if (type.kind == LayerType::Clipped)
    if (PxLayer* mask = lowerNeighbour(); mask && mask->type.kind == LayerType::Clipper) mask->_renderable = true;
  type = std::move(value);
  return type;
}

PxTimeline* PxLayer::set__parent(PxTimeline* value) {
  _parent = value;
  rename();
  return value;
}

}  // namespace pxanimate
