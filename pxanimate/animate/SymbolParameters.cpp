/*
 * Holds the settings of one symbol instance and keeps them consistent with its type through the
 * setters. The type comes first: it decides which loop mode, first frame, filters and bitmap
 * caching are accepted, so it must be set before them. Changes that affect a cached picture raise
 * _renderDirty, and a new first frame raises _layerDirty. This code only raises the two flags and
 * does not clear them.
 */
#include "pxanimate/animate/SymbolParameters.h"

#include "pxanimate/animate/PxElement.h"
#include "pxanimate/animate/PxKeyFrame.h"
#include "pxanimate/animate/PxSymbol.h"
#include "pxanimate/display/PxAnimateFilterRenderer.h"
#include "pxanimate/animate/ParentLink.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"

namespace pxanimate {

RT_REFLECT(SymbolParameters, "pxanimate.animate.SymbolParameters") {
  const rt::Value n;
  reflectParentLink(c, &SymbolParameters::_parent);
  // Properties registered with a setter but no getter are read straight from the field, while
  // writes pass through the setter and so keep the type's rules.
  c.field("_filterBitmap", &SymbolParameters::_filterBitmap)
      .field("instance", &SymbolParameters::instance)
      .property("type", &SymbolParameters::type, nullptr, &SymbolParameters::set_type)
      .property("loop", &SymbolParameters::loop, nullptr, &SymbolParameters::set_loop)
      .field("reverse", &SymbolParameters::reverse)
      .property("firstFrame", &SymbolParameters::firstFrame, nullptr, &SymbolParameters::set_firstFrame)
      .field("_curFrame", &SymbolParameters::_curFrame)
      .field("name", &SymbolParameters::name)
      .property("colorEffect", &SymbolParameters::colorEffect, nullptr, &SymbolParameters::set_colorEffect)
      .property("cacheAsBitmap", &SymbolParameters::get_cacheAsBitmap, &SymbolParameters::set_cacheAsBitmap)
      .field("_cacheAsBitmap", &SymbolParameters::_cacheAsBitmap)
      .field("_renderDirty", &SymbolParameters::_renderDirty)
      .field("_layerDirty", &SymbolParameters::_layerDirty)
      .readonly("_colorEffect", &SymbolParameters::get__colorEffect)
      .field("transformationPoint", &SymbolParameters::transformationPoint)
      .property("filters", &SymbolParameters::filters, nullptr, &SymbolParameters::set_filters)
      .field("cacheAsBitmapMatrix", &SymbolParameters::cacheAsBitmapMatrix)
      .field("_cacheBitmapMatrix", &SymbolParameters::_cacheBitmapMatrix)
      .method("update", &SymbolParameters::update)
      .method("reset", &SymbolParameters::reset)
      .method("destroy", &SymbolParameters::destroy)
      .constructor<std::optional<std::string>, std::optional<std::string>, std::optional<SymbolT>,
                   std::optional<Loop>>({n, n, n, n});
  // The drawing of a cached instance places its picture by them without a check.
  rt::refuseNullWrites<rt::Ref<pixie::PxMatrix>>(c.info(), {"cacheAsBitmapMatrix", "_cacheBitmapMatrix"});
}

SymbolParameters::SymbolParameters(std::optional<std::string> name_, std::optional<std::string> instance_,
                                   std::optional<SymbolT> type_, std::optional<Loop> loop_) {
  name = std::move(name_);
  instance = instance_.value_or("");
  // The order matters: set_type overwrites the loop mode, and set_loop and set_firstFrame both
  // read the type.
  set_type(type_.value_or(SymbolT::Graphic));
  set_loop(loop_.value_or(Loop::Loop));
  set_firstFrame(0);
  transformationPoint = rt::make<pixie::PxBasePoint>(0, 0);
  setColorEffect(ColorEffect::none());
  _curFrame = -1;
  set_filters(std::nullopt);
  cacheAsBitmapMatrix = rt::make<pixie::PxMatrix>();
  _cacheBitmapMatrix = rt::make<pixie::PxMatrix>();
}

SymbolParameters::~SymbolParameters() = default;

void SymbolParameters::dropFilterBitmap() { PxAnimateFilterRenderer::releaseTarget(_filterBitmap); }

std::optional<SymbolT> SymbolParameters::set_type(std::optional<SymbolT> value) {
  type = value;
  // The type must already be stored, since set_loop reads it. Changing the type therefore discards
  // the earlier loop mode.
  set_loop(value ? std::optional<Loop>(Loop::Loop) : std::nullopt);
  // A graphic is neither filtered nor cached, so its filters, bitmap and cache flag go together.
  // Switching back to another type does not restore them.
  if (value == SymbolT::Graphic) {
    filters = std::nullopt;
    dropFilterBitmap();
    _cacheAsBitmap = false;
  }
  return value;
}

// Only a graphic keeps the requested mode. The return value is the request, not the result:
// SingleFrame on a movie clip returns SingleFrame but stores Loop.
std::optional<Loop> SymbolParameters::set_loop(std::optional<Loop> value) {
  if (!type) loop = std::nullopt;
  else if (*type == SymbolT::Graphic) loop = value;
  else if (*type == SymbolT::MovieClip) loop = Loop::Loop;
  else loop = Loop::SingleFrame;
  return value;
}

int32_t SymbolParameters::set_firstFrame(int32_t value) {
  value = PxKeyFrame::clampFrame(value);
  // Other types ignore the write yet still get the clamped value back. Writing the same frame
  // again does not raise _layerDirty.
  if (isType(SymbolT::Graphic) && value != firstFrame) {
    firstFrame = value;
    _layerDirty = true;
  }
  return value;
}

bool SymbolParameters::get_cacheAsBitmap() const {
  if (isType(SymbolT::Graphic)) return false;
  // Filters need a bitmap, so they force caching without touching the stored flag. Once they are
  // cleared, the flag alone decides again.
  if (filters && !filters->empty()) return true;
  return _cacheAsBitmap;
}

bool SymbolParameters::set_cacheAsBitmap(bool value) {
  if (isType(SymbolT::Graphic)) return false;
  if (value) _renderDirty = true;
  _cacheAsBitmap = value;
  return value;
}

rt::Ref<PxColorEffect> SymbolParameters::storeEffect(rt::Ref<PxColorEffect> effect) {
  // Only a cached instance has a picture that a new effect makes outdated.
  if (get_cacheAsBitmap()) _renderDirty = true;
  colorEffect = std::move(effect);
  return colorEffect;
}

rt::Ref<PxColorEffect> SymbolParameters::set_colorEffect(const rt::Value& value) {
  if (auto* effect = value.objectAs<PxColorEffect>()) return storeEffect(rt::Ref<PxColorEffect>(effect));
  if (value.isEnum()) return setColorEffect(rt::ValueTraits<ColorEffect>::from(value));
  // Anything that is neither an effect object nor an enum value, null included, clears the effect.
  return storeEffect(nullptr);
}

rt::Ref<PxColorEffect> SymbolParameters::setColorEffect(const ColorEffect& effect) {
  return storeEffect(AnimationData::parseColorEffect(effect));
}

std::optional<FilterList> SymbolParameters::set_filters(std::optional<FilterList> value) {
  if (isType(SymbolT::Graphic)) return std::nullopt;
  // Tests the stored flag, not get_cacheAsBitmap, because filters still holds the old list here
  // and would make the getter answer true. The bitmap is kept while either filters or the flag
  // need it.
  if ((!value || value->empty()) && !_cacheAsBitmap) dropFilterBitmap();
  else _renderDirty = true;
  filters = std::move(value);
  return filters;
}

// Catches filters changed in place, which do not pass through set_filters. One changed filter is
// enough, and nothing is checked when a redraw is already due.
void SymbolParameters::update() {
  if (!filters || filters->empty() || _renderDirty) return;
  for (const auto& f : *filters)
    if (f && f->__renderDirty) {
      _renderDirty = true;
      return;
    }
}

void SymbolParameters::reset() {
  name = std::nullopt;
  // Setting the graphic type first also drops filters and caching, and lets set_firstFrame below
  // store its 0.
  set_type(SymbolT::Graphic);
  set_loop(Loop::Loop);
  instance = "";
  set_firstFrame(0);
  if (transformationPoint) transformationPoint.set(0, 0);
  setColorEffect(ColorEffect::none());
}

void SymbolParameters::destroy() {
  instance = std::nullopt;
  // Without a type, set_loop clears the loop mode too.
  set_type(std::nullopt);
  reverse = false;
  name = std::nullopt;
  storeEffect(nullptr);
  transformationPoint = nullptr;
  _symbolCache = nullptr;
  _pinnedSymbol = nullptr;
}

}  // namespace pxanimate
