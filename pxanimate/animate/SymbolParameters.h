// SymbolParameters: how one placed instance of a symbol plays and looks:
// which symbol (`name`, its key in the controller's dictionary), its
// instance name, type, loop mode, direction, first frame, colour effect,
// filters, transformation point and bitmap-cache state.
//
// The setters tie them together: only a graphic instance plays once or holds
// one frame on request and takes a first frame; a movie clip always loops, a
// button always shows single frames; a graphic carries no filters and is
// never cached as a bitmap. Changes that alter a cached instance's picture
// mark it render-dirty for the drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pxanimate/data/AnimationData.h"
#include "pxanimate/data/ColorEffect.h"
#include "pxanimate/data/Loop.h"
#include "pxanimate/data/SymbolT.h"
#include "pxanimate/effects/PxColorEffect.h"
#include "runtime/Weak.h"

namespace pxanimate {

class PxElement;
class PxSymbol;

class PX_PXANIMATE_API SymbolParameters : public rt::Object {
  RT_CLASS(SymbolParameters, rt::Object)

 public:
  explicit SymbolParameters(std::optional<std::string> name = std::nullopt,
                            std::optional<std::string> instance = std::nullopt,
                            std::optional<SymbolT> type = std::nullopt, std::optional<Loop> loop = std::nullopt);
  ~SymbolParameters() override;

  // The element owning the parameters (not owned; null once it is gone).
  rt::Weak<PxElement> _parent;
  rt::Ref<pixie::PxFrame> _filterBitmap;
  std::optional<std::string> instance;
  std::optional<SymbolT> type;
  std::optional<Loop> loop;
  bool reverse = false;
  int32_t firstFrame = 0;
  int32_t _curFrame = -1;
  std::optional<std::string> name;
  rt::Ref<PxColorEffect> colorEffect;
  bool _cacheAsBitmap = false;
  bool _renderDirty = false;
  bool _layerDirty = false;
  pixie::PxPoint transformationPoint;
  std::optional<FilterList> filters;
  rt::Ref<pixie::PxMatrix> cacheAsBitmapMatrix;
  rt::Ref<pixie::PxMatrix> _cacheBitmapMatrix;

  // The symbol `name` resolves to, kept between draws: valid while the
  // dictionary it came from is unchanged (its stamp) and the name is the same.
  rt::Ref<PxSymbol> _symbolCache;
  uint32_t _symbolCacheStamp = 0;
  std::string _symbolCacheName;
  // The symbol shown whatever the dictionary holds under `name` (set where
  // that entry is the animation made from this very symbol).
  rt::Ref<PxSymbol> _pinnedSymbol;

  std::optional<SymbolT> set_type(std::optional<SymbolT> value);
  std::optional<Loop> set_loop(std::optional<Loop> value);
  int32_t set_firstFrame(int32_t value);
  bool get_cacheAsBitmap() const;
  bool set_cacheAsBitmap(bool value);
  // An enum value of ColorEffect is made into its effect object, an effect
  // object is kept, anything else (null among them) stores none.
  rt::Ref<PxColorEffect> set_colorEffect(const rt::Value& value);
  rt::Ref<PxColorEffect> setColorEffect(const ColorEffect& effect);
  std::optional<FilterList> set_filters(std::optional<FilterList> value);
  rt::Ref<PxColorEffect> get__colorEffect() const { return nullptr; }

  bool isType(SymbolT t) const { return type && *type == t; }
  void update();
  void reset();
  void destroy();

 private:
  void dropFilterBitmap();
  rt::Ref<PxColorEffect> storeEffect(rt::Ref<PxColorEffect> effect);
};

}  // namespace pxanimate
