// PxKeyFrame: a run of frames of a layer during which the same elements are
// shown: frames index to index + duration − 1, with an optional label name,
// a colour effect, filters and the label's callbacks.
//
// Changing the index or the duration of a key frame that belongs to a layer
// moves it (and the key frame after it) inside the layer; renaming it keeps
// the layer's label table up to date.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMatrix.h"
#include "pxanimate/animate/PxElement.h"
#include "pxanimate/data/AnimationData.h"
#include "pxanimate/effects/PxColorEffect.h"
#include "runtime/Array.h"

namespace pxanimate {

class PxLayer;

class PX_PXANIMATE_API PxKeyFrame : public rt::Object {
  RT_CLASS(PxKeyFrame, rt::Object)

 public:
  using ElementList = std::vector<rt::Ref<PxElement>>;
  // Frame numbers and durations are kept within this (a broken export's
  // larger ones are clamped), so that sums of them never overflow.
  static constexpr int32_t kMaxFrames = 1 << 28;
  static int32_t clampFrame(int64_t f) { return int32_t(f < -kMaxFrames ? -kMaxFrames : f > kMaxFrames ? kMaxFrames : f); }

  explicit PxKeyFrame(int32_t index = 0, int32_t duration = 1, std::optional<ElementList> elements = std::nullopt,
                      const rt::Value& colorEffect = rt::Value(), std::optional<std::string> name = std::nullopt);
  ~PxKeyFrame() override;

  std::optional<std::string> name;
  rt::Ref<pixie::PxFrame> _filterFrame;
  rt::Ref<pixie::PxMatrix> _bitmapMatrix;
  rt::Ref<rt::Array> callbacks;
  // The layer holding the key frame (not owned; null once it is gone).
  rt::Weak<PxLayer> _parent;
  int32_t index = 0;
  int32_t duration = 1;
  rt::Ref<PxColorEffect> colorEffect;
  // Shared with clones.
  std::shared_ptr<ElementList> _elements;
  bool _renderDirty = false;
  int32_t _ff = -1;
  std::optional<FilterList> filters;

  static rt::Ref<PxKeyFrame> fromJSON(const rt::Value& record);

  // An element joins the elements (this key frame becomes its parent); any
  // other value is taken as a callback; null is refused with a message.
  rt::Value add(const rt::Value& item);
  rt::Value remove(const rt::Value& item);
  void addElement(rt::Ref<PxElement> element);
  rt::Ref<PxElement> get(int32_t position) const;
  ElementList& getList() { return *_elements; }
  const ElementList& elements() const { return *_elements; }
  void fireCallbacks();
  void removeCallbacks() { callbacks = rt::make<rt::Array>(); }
  // The callbacks, a new empty list where there is none.
  rt::Array& callbackList();
  rt::Ref<PxKeyFrame> clone() const;
  void destroy();
  void update(int32_t frame);
  std::string toString() const override;

  int32_t set_index(int32_t value);
  int32_t set_duration(int32_t value);
  std::optional<std::string> set_name(std::optional<std::string> value);
  rt::Ref<PxColorEffect> set_colorEffect(const rt::Value& value);
  std::optional<FilterList> set_filters(std::optional<FilterList> value);

  bool covers(int32_t frame) const { return index <= frame && frame < index + duration; }
  int32_t end() const { return index + duration; }
};

}  // namespace pxanimate
