/*
 * Keeps a symbol's layers in one ordered list and finds them by position or name. Adding and
 * removing a layer also set and clear its parent link, so changing the list directly bypasses that
 * step. Hiding and showing share setVisible, which looks the layer up through get. Failed removals
 * and visibility changes are logged rather than thrown.
 */
#include "pxanimate/animate/PxTimeline.h"

#include <algorithm>

#include "pxanimate/PxAnimateLog.h"
#include "pxanimate/animate/PxSymbol.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/animate/ParentLink.h"
#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxTimeline, "pxanimate.animate.PxTimeline") {
  reflectParentLink(c, &PxTimeline::_parent);
  c.field("_layers", &PxTimeline::_layers)
      .readonly("length", &PxTimeline::get_length)
      .readonly("totalFrames", &PxTimeline::get_totalFrames)
      .method("add", &PxTimeline::add, {rt::Value(), rt::Value(0)})
      .method("get", &PxTimeline::get)
      .method("getList", &PxTimeline::getList)
      .method("getListNames", &PxTimeline::getListNames)
      .method("hide", &PxTimeline::hide)
      .method("show", &PxTimeline::show)
      .method("remove", &PxTimeline::remove)
      .staticMethod("fromJSON", &PxTimeline::fromJSON)
      .constructor<std::optional<std::vector<rt::Ref<PxLayer>>>>({rt::Value()});
}

PxTimeline::PxTimeline(std::optional<std::vector<rt::Ref<PxLayer>>> layers) {
  if (layers) _layers = std::move(*layers);
}

PxTimeline::~PxTimeline() = default;

rt::Ref<PxTimeline> PxTimeline::fromJSON(const rt::Value& record) {
  const view::Timeline t{{record}};
  const std::vector<rt::Value>* list = t.get_L();
  if (!list) return nullptr;
  std::vector<rt::Ref<PxLayer>> layers;
  layers.reserve(list->size());
  // Records that yield no layer are skipped, so later layers move up and positions may differ from
  // those in the record.
  for (const rt::Value& l : *list)
    if (rt::Ref<PxLayer> layer = PxLayer::fromJSON(l)) layers.push_back(layer);
  return rt::make<PxTimeline>(std::move(layers));
}

rt::Ref<PxLayer> PxTimeline::add(const rt::Value& name, int32_t position) {
  rt::Ref<PxLayer> layer;
  if (auto* given = name.objectAs<PxLayer>()) layer = rt::Ref<PxLayer>(given);
  else if (name.isString() || name.isNull())
    layer = rt::make<PxLayer>(name.isString() ? std::optional<std::string>(name.asString()) : std::nullopt);
  else return nullptr;
  layer->set__parent(this);
  const int64_t size = int64_t(_layers.size());
  // With 3 layers, -1 gives 3 - 1 = 2, which inserts before the last layer; -5 is held at 0, and 7
  // is cut to 3, which appends.
  int64_t at = position < 0 ? std::max<int64_t>(size + position, 0) : std::min<int64_t>(position, size);
  _layers.insert(_layers.begin() + at, layer);
  return layer;
}

rt::Ref<PxLayer> PxTimeline::get(const rt::Value& name) const {
  if (name.isNumber()) {
    const int32_t i = name.toInt();
    return i >= 0 && size_t(i) < _layers.size() ? _layers[size_t(i)] : nullptr;
  }
  // Null looks for a layer without a name, which differs from one named with empty text. Where
  // names repeat, the first layer wins.
  const std::optional<std::string> wanted = name.isNull() ? std::nullopt : std::optional<std::string>(name.toString());
  for (const auto& l : _layers)
    if (l && l->name == wanted) return l;
  return nullptr;
}

std::vector<std::string> PxTimeline::getListNames() const {
  std::vector<std::string> out;
  // Each list entry gives one name, empty where there is none, so an index here is also a layer
  // position.
  for (const auto& l : _layers) out.push_back(l && l->name ? *l->name : std::string());
  return out;
}

int32_t PxTimeline::get_totalFrames() const {
  // The longest layer sets the length: layers of 10, 24 and 18 frames give 24, and no layers give
  // 0.
  int32_t most = 0;
  for (const auto& l : _layers)
    if (l) most = std::max(most, l->get_length());
  return most;
}

void PxTimeline::setVisible(const rt::Value& name, bool visible) {
  rt::Ref<PxLayer> layer = get(name);
  // The text is built before the layer is checked because both messages use it. A position that
  // finds a layer is shown by that layer's name, one that does not by its number.
  std::string shown = name.isString() ? name.asString()
                      : layer         ? nameOrNull(layer->name)
                      : name.isNull() ? std::string("null")
                                      : name.toString();
  if (!layer) {
    logError("There's no layer called \"" + shown + "\"!");
    return;
  }
  if (layer->visible == visible) {
    logError("The layer called \"" + shown + (visible ? "\" is not hidden!" : "\" is already hidden!"));
    return;
  }
  if (visible) layer->show();
  else layer->hide();
}

rt::Ref<PxLayer> PxTimeline::remove(const rt::Value& name) {
  rt::Ref<PxLayer> layer;
  if (auto* given = name.objectAs<PxLayer>()) {
    // A given layer must be in this list; another timeline's layer is refused before its parent
    // link is touched.
    if (std::find(_layers.begin(), _layers.end(), rt::Ref<PxLayer>(given)) != _layers.end()) layer = rt::Ref<PxLayer>(given);
  } else if (name.isString() || name.isNull()) {
    layer = get(name);
  }
  if (!layer) {
    logError("There's no layer called \"" + (name.isNull() ? std::string("null") : name.toString()) + "\"!");
    return nullptr;
  }
  layer->set__parent(nullptr);
  // Both branches above took the layer from this list, which the erase relies on, as erasing end()
  // is undefined. The local reference keeps the layer alive for the caller.
  _layers.erase(std::find(_layers.begin(), _layers.end(), layer));
  return layer;
}

}  // namespace pxanimate
