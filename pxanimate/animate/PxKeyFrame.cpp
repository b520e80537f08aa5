/*
 * Keeps a key frame's elements, callbacks, effect and filters, and passes changes of its place or
 * label on to the layer that holds it. Until a layer sets the parent link, the setters change only
 * the key frame itself, which is how the constructor and fromJSON can use them freely. Inside a
 * layer, set_index takes the key frame out and adds it again, and set_duration may call set_index
 * on the following one, so one write can run along the layer. A separate dirty flag gathers
 * changes in the filters and in the symbols shown.
 */
#include "pxanimate/animate/PxKeyFrame.h"

#include <algorithm>

#include "pxanimate/PxAnimateLog.h"
#include "pxanimate/animate/PxLayer.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/display/PxAnimateFilterRenderer.h"
#include "pxanimate/animate/ParentLink.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/ds/Map.h"

namespace pxanimate {

RT_REFLECT(PxKeyFrame, "pxanimate.animate.PxKeyFrame") {
  const rt::Value n;
  reflectParentLink(c, &PxKeyFrame::_parent);
  c.property("name", &PxKeyFrame::name, nullptr, &PxKeyFrame::set_name)
      .field("_filterFrame", &PxKeyFrame::_filterFrame)
      .field("_bitmapMatrix", &PxKeyFrame::_bitmapMatrix)
      .field("callbacks", &PxKeyFrame::callbacks)
      .property("index", &PxKeyFrame::index, nullptr, &PxKeyFrame::set_index)
      .property("duration", &PxKeyFrame::duration, nullptr, &PxKeyFrame::set_duration)
      .property("colorEffect", &PxKeyFrame::colorEffect, nullptr, &PxKeyFrame::set_colorEffect)
      .readonly("_elements", [](PxKeyFrame& k) { return rt::ValueTraits<ElementList>::to(*k._elements); })
      .field("_renderDirty", &PxKeyFrame::_renderDirty)
      .field("_ff", &PxKeyFrame::_ff)
      .property("filters", &PxKeyFrame::filters, nullptr, &PxKeyFrame::set_filters)
      .method("add", &PxKeyFrame::add)
      .method("remove", &PxKeyFrame::remove)
      .method("get", &PxKeyFrame::get)
      .method("getList", [](PxKeyFrame& k) { return rt::ValueTraits<ElementList>::to(*k._elements); })
      .method("fireCallbacks", &PxKeyFrame::fireCallbacks)
      .method("removeCallbacks", &PxKeyFrame::removeCallbacks)
      .method("clone", &PxKeyFrame::clone)
      .method("destroy", &PxKeyFrame::destroy)
      .method("update", &PxKeyFrame::update)
      .method("toString", &PxKeyFrame::toString)
      .staticMethod("fromJSON", &PxKeyFrame::fromJSON)
      .constructor<int32_t, int32_t, std::optional<ElementList>, rt::Value, std::optional<std::string>>(
          {rt::Value(1), n, n, n});
  // The drawing of a filtered key frame places its picture by it without a check.
  rt::refuseNullWrites<rt::Ref<pixie::PxMatrix>>(c.info(), {"_bitmapMatrix"});
}

PxKeyFrame::PxKeyFrame(int32_t index_, int32_t duration_, std::optional<ElementList> elements,
                       const rt::Value& effect, std::optional<std::string> name_) {
  set_index(index_);
  set_duration(duration_);
  set_name(std::move(name_));
  _elements = std::make_shared<ElementList>(elements ? std::move(*elements) : ElementList());
  set_colorEffect(effect);
  callbacks = rt::make<rt::Array>();
  _bitmapMatrix = rt::make<pixie::PxMatrix>();
}

PxKeyFrame::~PxKeyFrame() = default;

rt::Ref<PxKeyFrame> PxKeyFrame::fromJSON(const rt::Value& record) {
  if (!record.isRecord()) return nullptr;
  const view::Frame f{{record}};
  auto kf = rt::make<PxKeyFrame>(f.get_I(), f.get_DU(), std::nullopt, rt::Value(), f.get_N());
  // The parsed effect takes the same way in as a script's value: set_colorEffect tells an enum
  // from an effect object.
  kf->set_colorEffect(rt::ValueTraits<ColorEffect>::to(AnimationData::fromColorJson(f.get_C())));
  if (const std::vector<rt::Value>* list = f.get_E())
    for (const rt::Value& e : *list)
      if (rt::Ref<PxElement> el = PxElement::fromJSON(e)) kf->addElement(el);
  // Set even when the record has no filters, so a key frame read from an export starts out marked
  // for redrawing.
  kf->set_filters(AnimationData::fromFilterJson(f.get_F()));
  return kf;
}

void PxKeyFrame::addElement(rt::Ref<PxElement> element) {
  if (!element) return;
  element->_parent = this;
  _elements->push_back(std::move(element));
}

// Anything that is not an element lands in the callback list, functions or not; fireCallbacks
// later passes over what it can't call.
rt::Value PxKeyFrame::add(const rt::Value& item) {
  if (item.isNull()) {
    logError("this callback is null!");
    return rt::Value();
  }
  if (auto* e = item.objectAs<PxElement>()) addElement(rt::Ref<PxElement>(e));
  else callbackList().push(item);
  return item;
}

rt::Value PxKeyFrame::remove(const rt::Value& item) {
  if (item.isNull()) return rt::Value();
  if (auto* e = item.objectAs<PxElement>()) {
    auto it = std::find_if(_elements->begin(), _elements->end(), [&](const auto& x) { return x.get() == e; });
    if (it == _elements->end()) {
      logError("this element doesn't exist!");
      return rt::Value();
    }
    _elements->erase(it);
    return item;
  }
  auto& items = callbackList().items;
  // Either test is enough for a match. Only the first match goes, so a callback added twice stays
  // once.
  auto it = std::find_if(items.begin(), items.end(), [&](const rt::Value& x) { return rt::sameFunction(x, item) || x == item; });
  if (it == items.end()) {
    logError("this callback doesn't exist!");
    return rt::Value();
  }
  items.erase(it);
  return item;
}

rt::Ref<PxElement> PxKeyFrame::get(int32_t position) const {
  return position >= 0 && size_t(position) < _elements->size() ? (*_elements)[size_t(position)] : nullptr;
}

rt::Array& PxKeyFrame::callbackList() {
  // Destroyed, or emptied by a script writing the field: a new list.
  if (!callbacks) callbacks = rt::make<rt::Array>();
  return *callbacks;
}

void PxKeyFrame::fireCallbacks() {
  // The list may grow or shrink while it runs: its length is read again each time.
  rt::Ref<rt::Array> list = callbacks;
  if (!list) return;
  for (size_t i = 0; i < list->items.size(); ++i) {
    // A copy, since the call may erase this entry or make the list move its storage.
    rt::Value cb = list->items[i];
    if (cb.isFunction()) cb.asFunction()->call({});
  }
}

// The copy shares the element list, the callback list and the effect object, so an element added
// to one shows in both. It has no parent, so its name enters no label table, and filters are not
// carried over. Calling removeCallbacks on one gives that one a list of its own.
rt::Ref<PxKeyFrame> PxKeyFrame::clone() const {
  auto copy = rt::make<PxKeyFrame>(index, duration, std::nullopt, rt::Value(colorEffect), name);
  copy->_elements = _elements;
  copy->callbacks = callbacks;
  return copy;
}

void PxKeyFrame::destroy() {
  // Needs both the name and the parent, so it comes before they are cleared. The label goes only
  // if it still leads to this key frame; one taken over by a newcomer of the same name stays.
  if (PxLayer* layer = _parent.get()) layer->dropLabel(name, this);
  _parent = nullptr;
  name = std::nullopt;
  // Written directly, not through the setters, as the key frame is no longer to be moved inside a
  // layer.
  index = 0;
  duration = 1;
  callbacks = nullptr;
  colorEffect = nullptr;
  PxAnimateFilterRenderer::releaseTarget(_filterFrame);
  for (auto& e : *_elements)
    if (e) e->destroy();
}

void PxKeyFrame::update(int32_t) {
  // Without filters there is nothing to track, and once marked the key frame stays marked here:
  // this method sets the flag but does not clear it.
  if (!filters || filters->empty() || _renderDirty) return;
  for (const auto& f : *filters)
    if (f && f->__renderDirty) {
      _renderDirty = true;
      return;
    }
  // A change inside a shown symbol alters the filtered picture as well, even when the filters stay
  // the same.
  for (const auto& e : *_elements)
    if (e && e->symbol && (e->symbol->_renderDirty || e->symbol->_layerDirty)) {
      _renderDirty = true;
      return;
    }
}

std::string PxKeyFrame::toString() const {
  return "{index: " + std::to_string(index) + ", duration: " + std::to_string(duration) + "}";
}

int32_t PxKeyFrame::set_index(int32_t value) {
  index = clampFrame(value);
  if (PxLayer* layer = _parent.get()) {
    // The layer's reference may be the last one, so this holds the key frame between remove and
    // add.
    rt::Ref<PxKeyFrame> self(this);
    // Removal goes by identity, so the index already changed above does no harm; add then places
    // by the new index. Example: A covers 0 to 4 and B starts at 5 with duration 3. Setting B's
    // index to 7 leaves A alone in the layer, stretches A to duration 7 and puts B behind it at 7
    // to 9.
    layer->remove(rt::Value(self));
    layer->add(self);
  }
  return index;
}

int32_t PxKeyFrame::set_duration(int32_t value) {
  const int32_t fresh = std::max(clampFrame(value), 1);
  const int32_t change = fresh - duration;
  duration = fresh;
  // An unchanged duration leaves the layer alone, which also lets a chain of moves come to rest.
  if (PxLayer* layer = _parent.get(); layer && change != 0) {
    // The key frame that started where this one ended moves with the new end.
    rt::Ref<PxKeyFrame> next = layer->keyFrameAt(int64_t(index) + value);
    // Example: A has index 0 and duration 5, B index 5 and duration 5. Setting A's duration to 7
    // gives a change of 2; the lookup at frame 7 finds B, which moves to index 7.
    if (next && next.get() != this) next->set_index(next->index + change);
  }
  // Returns what was passed in, not what was kept: 0 is stored as a duration of 1 but comes back
  // as 0.
  return value;
}

std::optional<std::string> PxKeyFrame::set_name(std::optional<std::string> value) {
  if (PxLayer* layer = _parent.get()) {
    // The old label has to go while name still holds it. A label of the new name that led to
    // another key frame now leads here.
    layer->dropLabel(name, this);
    if (value) layer->_labels->set(rt::Value(*value), rt::Value(rt::Ref<PxKeyFrame>(this)));
  }
  name = value;
  return value;
}

// An effect object is kept by reference, an enum value is parsed into an effect, and anything
// else, null included, clears it.
rt::Ref<PxColorEffect> PxKeyFrame::set_colorEffect(const rt::Value& value) {
  if (auto* effect = value.objectAs<PxColorEffect>()) colorEffect = rt::Ref<PxColorEffect>(effect);
  else if (value.isEnum()) colorEffect = AnimationData::parseColorEffect(rt::ValueTraits<ColorEffect>::from(value));
  else colorEffect = nullptr;
  return colorEffect;
}

std::optional<FilterList> PxKeyFrame::set_filters(std::optional<FilterList> value) {
  // Marked without comparing, so setting the same filters again also asks for a redraw.
  _renderDirty = true;
  filters = std::move(value);
  return filters;
}

}  // namespace pxanimate
