/*
 * Finds labels and elements by walking the timeline's layers, and runs the callbacks kept on
 * labelled key frames. The callback methods reach their key frame through getFrameLabel, which
 * logs a label it cannot find. Callback lists belong to the key frames, so they are shared by
 * whatever else uses the same timeline; the symbol itself holds only onCallback. Without a
 * timeline, lookups give an empty list, null or -1.
 */
#include "pxanimate/animate/PxSymbol.h"

#include <algorithm>

#include "pxanimate/PxAnimateLog.h"
#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxSymbol, "pxanimate.animate.PxSymbol") {
  // Null stands for an argument left out: no layer selector, or no frame, which the methods then
  // read as _curFrame.
  const rt::Value n;
  c.field("filterPool", &PxSymbol::filterPool)
      .field("_sprite", &PxSymbol::_sprite)
      .field("_checking", &PxSymbol::_checking)
      .field("activeCount", &PxSymbol::activeCount)
      .field("_sprites", &PxSymbol::_sprites)
      .field("timeline", &PxSymbol::timeline)
      .readonly("length", &PxSymbol::get_length)
      .field("name", &PxSymbol::name)
      .field("labels", &PxSymbol::labels)
      .field("onCallback", &PxSymbol::onCallback)
      .readonly("layers", &PxSymbol::get_layers)
      .property("curFrame", &PxSymbol::get_curFrame, &PxSymbol::set_curFrame)
      .field("_curFrame", &PxSymbol::_curFrame)
      .field("_tick", &PxSymbol::_tick)
      .method("update", &PxSymbol::update)
      .method("hideLayer", &PxSymbol::hideLayer)
      .method("showLayer", &PxSymbol::showLayer)
      .method("getFrameLabel", &PxSymbol::getFrameLabel, {n})
      .method("getFrameLabels", &PxSymbol::getFrameLabels, {n})
      .method("getFrameLabelNames", &PxSymbol::getFrameLabelNames, {n})
      .method("getNextToFrameLabel", &PxSymbol::getNextToFrameLabel, {n})
      .method("addCallbackTo", &PxSymbol::addCallbackTo, {n})
      .method("getCallbackFrom", &PxSymbol::getCallbackFrom, {n})
      .method("removeCallbackFrom", &PxSymbol::removeCallbackFrom, {n})
      .method("removeAllCallbacksFrom", &PxSymbol::removeAllCallbacksFrom, {n})
      .method("fireCallbacks", &PxSymbol::fireCallbacks, {n})
      .method("getElement", &PxSymbol::getElement, {n})
      .method("getElementIndex", &PxSymbol::getElementIndex, {n})
      .method("getElementByName", &PxSymbol::getElementByName, {n, n})
      .method("swapElements", &PxSymbol::swapElements, {n})
      .constructor<std::optional<std::string>, rt::Ref<PxTimeline>>({n, n});
}

PxSymbol::PxSymbol(std::optional<std::string> name_, rt::Ref<PxTimeline> timeline_)
    : filterPool(rt::make<rt::ObjectMap>()), _sprites(rt::make<rt::Array>()), timeline(std::move(timeline_)),
      name(std::move(name_)) {
  // The back link is weak, so symbol and timeline do not keep each other alive. A timeline passed
  // to two symbols points at the one built last.
  if (timeline) timeline->_parent = this;
}

PxSymbol::~PxSymbol() = default;

std::vector<std::string> PxSymbol::get_layers() const {
  return timeline ? timeline->getListNames() : std::vector<std::string>{};
}

void PxSymbol::hideLayer(const rt::Value& n) {
  if (timeline) timeline->hide(n);
}

void PxSymbol::showLayer(const rt::Value& n) {
  if (timeline) timeline->show(n);
}

// The raw pointers stay valid only while the timeline holds its layers, so callers must not keep
// the list. A selector that matches no layer gives an empty list, just as a symbol without a
// timeline does.
std::vector<PxLayer*> PxSymbol::layersFor(const rt::Value& layer) const {
  std::vector<PxLayer*> out;
  if (!timeline) return out;
  if (layer.isNull()) {
    for (const auto& l : timeline->_layers)
      if (l) out.push_back(l.get());
  } else if (rt::Ref<PxLayer> l = timeline->get(layer)) {
    out.push_back(l.get());
  }
  return out;
}

// The first layer in timeline order that knows the label wins, so a label used on layers 0 and 2
// resolves to the one on layer 0 unless a selector is given.
rt::Ref<PxKeyFrame> PxSymbol::getFrameLabel(const std::string& label, const rt::Value& layer) {
  for (PxLayer* l : layersFor(layer))
    if (rt::Ref<PxKeyFrame> kf = l->get(rt::Value(label))) return kf;
  logError("The frame label \"" + label + "\" does not exist! maybe you misspelled it?");
  return nullptr;
}

std::vector<rt::Ref<PxKeyFrame>> PxSymbol::getFrameLabels(const rt::Value& layer) {
  std::vector<rt::Ref<PxKeyFrame>> out;
  for (PxLayer* l : layersFor(layer))
    for (const rt::Value& kf : l->_labels->values())
      if (auto* k = kf.objectAs<PxKeyFrame>()) out.emplace_back(k);
  // Labels are gathered layer by layer, so they need sorting by start frame. The stable sort keeps
  // layer order for labels that start on the same frame.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
  return out;
}

std::vector<std::string> PxSymbol::getFrameLabelNames(const rt::Value& layer) {
  std::vector<std::string> out;
  for (const auto& kf : getFrameLabels(layer)) out.push_back(kf->name.value_or(""));
  return out;
}

// Searches one layer only, the first when no selector is given, since "next" means later in that
// layer's key frame list. There is no wrap-around: the last label gives null.
rt::Ref<PxKeyFrame> PxSymbol::getNextToFrameLabel(const std::string& label, const rt::Value& layer) {
  const rt::Value selector = layer.isNull() ? rt::Value(0) : layer;
  rt::Ref<PxKeyFrame> kf = getFrameLabel(label, selector);
  rt::Ref<PxLayer> l = timeline ? timeline->get(selector) : nullptr;
  if (!kf || !l) return nullptr;
  auto it = std::find(l->_keyframes.begin(), l->_keyframes.end(), kf);
  if (it == l->_keyframes.end()) return nullptr;
  // Skips unnamed key frames and ones that repeat the label. Starting from "run", a list going on
  // with unnamed, "run", "jump" gives "jump".
  for (++it; it != l->_keyframes.end(); ++it)
    if (*it && (*it)->name && *(*it)->name != label) return *it;
  return nullptr;
}

bool PxSymbol::addCallbackTo(const std::string& label, const rt::Value& callback, const rt::Value& layer) {
  rt::Ref<PxKeyFrame> kf = getFrameLabel(label, layer);
  if (!kf) return false;
  // A function is kept at most once per key frame, so one removal is enough to silence it.
  for (const rt::Value& cb : kf->callbackList().items)
    if (rt::sameFunction(cb, callback)) {
      logError("this callback already exists!");
      return false;
    }
  kf->callbackList().push(callback);
  return true;
}

namespace {
// A number is passed on as a position without a range check; entryAt turns a position outside the
// list, including the -1 for a function not found, into null.
int32_t positionIn(const rt::Array& list, const rt::Value& callback) {
  if (callback.isNumber()) return callback.toInt();
  for (size_t i = 0; i < list.items.size(); ++i)
    if (rt::sameFunction(list.items[i], callback)) return int32_t(i);
  return -1;
}
rt::Value entryAt(const rt::Array& list, int32_t i) {
  return i >= 0 && size_t(i) < list.items.size() ? list.items[size_t(i)] : rt::Value();
}
}  // namespace

rt::Value PxSymbol::getCallbackFrom(const std::string& label, const rt::Value& callback, const rt::Value& layer) {
  rt::Ref<PxKeyFrame> kf = getFrameLabel(label, layer);
  if (!kf) return rt::Value();
  return entryAt(kf->callbackList(), positionIn(kf->callbackList(), callback));
}

bool PxSymbol::removeCallbackFrom(const std::string& label, const rt::Value& callback, const rt::Value& layer) {
  rt::Ref<PxKeyFrame> kf = getFrameLabel(label, layer);
  if (!kf) return false;
  // A position is first turned into the function stored there, so both forms share one search.
  // Position 5 in a list of two becomes null, which matches nothing and ends in the log message.
  rt::Value cb = callback.isNumber() ? entryAt(kf->callbackList(), callback.toInt()) : callback;
  auto& items = kf->callbackList().items;
  auto it = std::find_if(items.begin(), items.end(), [&](const rt::Value& x) { return !cb.isNull() && rt::sameFunction(x, cb); });
  if (it == items.end()) logError("this callback doesn't exist!");
  else items.erase(it);
  // True means that the label was found, even when the callback was not in its list.
  return true;
}

bool PxSymbol::removeAllCallbacksFrom(const std::string& label, const rt::Value& layer) {
  rt::Ref<PxKeyFrame> kf = getFrameLabel(label, layer);
  if (!kf) return false;
  kf->removeCallbacks();
  return true;
}

void PxSymbol::fireCallbacks(std::optional<int32_t> frame) {
  const int32_t f = frame.value_or(_curFrame);
  if (timeline) {
    // Callbacks may change the layers: the walk keeps its own list.
    std::vector<rt::Ref<PxLayer>> layers = timeline->_layers;
    // Only a key frame that starts on the frame fires: one covering 4 to 9 fires at 4 and stays
    // silent from 5 to 9. The temporary reference keeps the key frame alive if its own callback
    // removes it.
    for (const auto& l : layers) {
      if (!l || l->_labels->size() == 0) continue;
      for (const rt::Value& v : l->_labels->values())
        if (auto* kf = v.objectAs<PxKeyFrame>(); kf && kf->index == f) rt::Ref<PxKeyFrame>(kf)->fireCallbacks();
    }
  }
  // Runs after the label callbacks on every call, whether or not a label starts here. The extra
  // reference keeps the function alive if it replaces onCallback while running.
  if (onCallback) rt::Ref<rt::Function>(onCallback)->call({});
}

// The index counts through the elements of all layers shown at the frame, in timeline order. With
// 2 elements on the first layer and 3 on the second, index 3 becomes 3 - 2 = 1, the second layer's
// second element.
rt::Ref<PxElement> PxSymbol::getElement(int32_t index, std::optional<int32_t> frame) {
  if (index < 0 || !timeline) return nullptr;
  const int32_t f = frame.value_or(_curFrame);
  for (const auto& l : timeline->_layers) {
    PxKeyFrame* kf = l ? l->keyFrameAt(f) : nullptr;
    if (!kf) continue;
    const int32_t count = int32_t(kf->elements().size());
    if (index <= count - 1) return kf->get(index);
    index -= count;
  }
  return nullptr;
}

int32_t PxSymbol::getElementIndex(const PxElement* element, std::optional<int32_t> frame) {
  if (!timeline) return -1;
  const int32_t f = frame.value_or(_curFrame);
  int32_t at = 0;
  for (const auto& l : timeline->_layers) {
    PxKeyFrame* kf = l ? l->keyFrameAt(f) : nullptr;
    // A layer with no key frame at this frame adds nothing to the count, as in getElement, so an
    // index found here can be passed back there for the same frame.
    if (!kf) continue;
    for (const auto& e : kf->elements()) {
      if (e.get() == element) return at;
      ++at;
    }
  }
  return -1;
}

rt::Ref<PxElement> PxSymbol::getElementByName(const std::string& n, std::optional<int32_t> frame,
                                              const rt::Value& layer) {
  const int32_t f = frame.value_or(_curFrame);
  for (PxLayer* l : layersFor(layer)) {
    PxKeyFrame* kf = l->keyFrameAt(f);
    if (!kf) continue;
    for (const auto& e : kf->elements()) {
      if (!e || !e->symbol) continue;
      const std::string& instance = e->symbol->instance.value_or("");
      // The instance name goes first; the symbol's own name counts only when the instance name is
      // missing or empty. An element with an instance name is therefore not found by its symbol
      // name.
      const std::optional<std::string> shown = instance.empty() ? e->symbol->name : std::optional<std::string>(instance);
      if (shown == n) return e;
    }
  }
  return nullptr;
}

void PxSymbol::swapElements(const PxElement* oldElement, rt::Ref<PxElement> newElement, std::optional<int32_t> frame) {
  const int32_t f = frame.value_or(_curFrame);
  // The old element is checked before the new one, so a missing old element is logged even when
  // the new one is null. A null new element changes nothing.
  if (!timeline || getElementIndex(oldElement, f) < 0) {
    logError("oldElement doesnt exist in this symbol!");
    return;
  }
  if (!newElement) return;
  for (const auto& l : timeline->_layers) {
    PxKeyFrame* kf = l ? l->keyFrameAt(f) : nullptr;
    if (!kf) continue;
    for (auto& e : kf->getList())
      if (e.get() == oldElement) {
        // Writing through the reference replaces the entry in place, which keeps the drawing order
        // and the other elements' indices.
        e = newElement;
        newElement->_parent = kf;
        return;
      }
  }
}

}  // namespace pxanimate
