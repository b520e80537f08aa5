// PxElement: one placed thing of a key frame (or the stage): a sprite-map
// piece named by `bitmap`, or an instance of a symbol described by its
// `symbol` parameters, placed inside its symbol by `matrix`.
#pragma once

#include <optional>
#include <string>

#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMatrix.h"
#include "pxanimate/animate/SymbolParameters.h"
#include "runtime/Weak.h"

namespace pxanimate {

class PxKeyFrame;

class PX_PXANIMATE_API PxElement : public rt::Object {
  RT_CLASS(PxElement, rt::Object)

 public:
  explicit PxElement(std::optional<std::string> bitmap = std::nullopt, rt::Ref<SymbolParameters> symbol = nullptr,
                     rt::Ref<pixie::PxMatrix> matrix = nullptr);
  ~PxElement() override;

  // The key frame holding the element (not owned; null once it is gone).
  rt::Weak<PxKeyFrame> _parent;
  rt::Ref<SymbolParameters> symbol;
  std::optional<std::string> bitmap;
  rt::Ref<pixie::PxMatrix> matrix;

  // The sprite-map frame `bitmap` names, kept between draws while the
  // sprite's frames are the same (their stamp) and the name is unchanged.
  rt::Ref<pixie::PxFrame> _frameCache;
  uint32_t _frameCacheStamp = 0;

  std::optional<std::string> set_bitmap(std::optional<std::string> value);
  rt::Ref<pixie::PxMatrix> set_matrix(rt::Ref<pixie::PxMatrix> value);
  void destroy();
  std::string toString() const override;

  // An `Element` record of an export (also its stage instance): a symbol
  // instance ("SI", used when both are present) or an atlas sprite ("ASI").
  static rt::Ref<PxElement> fromJSON(const rt::Value& record);
};

}  // namespace pxanimate
