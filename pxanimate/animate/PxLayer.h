// PxLayer: one row of a symbol's timeline: key frames in frame order, each
// covering index to index + duration − 1, with the layer's frame labels, its
// visibility, a cached current key frame that the drawing moves frame by
// frame, and its part in masking (a clipper masks the clipped layer after it).
//
// It derives from the engine's object only for `visible` and the common life
// cycle; `destroy` does nothing (the timeline keeps its layers whole).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxObject.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMatrix.h"
#include "pxanimate/animate/PxKeyFrame.h"
#include "pxanimate/data/LayerType.h"
#include "runtime/ds/Map.h"

namespace pxanimate {

class PxTimeline;

class PX_PXANIMATE_API PxLayer : public pixie::PxObject {
  RT_CLASS(PxLayer, pixie::PxObject)

 public:
  explicit PxLayer(std::optional<std::string> name = std::nullopt,
                   std::optional<std::vector<rt::Ref<PxKeyFrame>>> keyframes = std::nullopt);
  ~PxLayer() override;

  rt::Ref<pixie::PxCamera> _filterCamera;
  rt::Ref<pixie::PxFrame> _filterFrame;
  rt::Ref<pixie::PxMatrix> _filterMatrix;
  bool _renderable = true;
  // The timeline holding the layer (not owned; null once it is gone).
  rt::Weak<PxTimeline> _parent;
  std::optional<std::string> name;
  rt::Ref<rt::StringMap> _labels;
  LayerType type;
  std::vector<rt::Ref<PxKeyFrame>> _keyframes;
  rt::Ref<PxKeyFrame> _currFrame;

  static rt::Ref<PxLayer> fromJSON(const rt::Value& record);

  // A frame number or a label name.
  rt::Ref<PxKeyFrame> get(const rt::Value& frame) { return _get(frame, false); }
  rt::Ref<PxKeyFrame> _get(const rt::Value& frame, bool animation = true);
  // The key frame covering a frame number (the first whose end is past it),
  // or null past the layer's length.
  PxKeyFrame* keyFrameAt(int64_t frame) const;
  void _setCurFrame(int32_t frame);
  rt::Ref<PxKeyFrame> add(rt::Ref<PxKeyFrame> keyframe);
  // A key frame, or a frame number (that frame is taken out of its key frame).
  rt::Ref<PxKeyFrame> remove(const rt::Value& item);
  void rename(std::optional<std::string> name = std::string());
  void hide() { visible = false; }
  void show() { visible = true; }
  int32_t get_length() const;
  LayerType set_type(LayerType value);
  PxTimeline* set__parent(PxTimeline* value);
  void destroy() override {}
  // What `add` does with a key frame at or past the end of a layer whose key
  // frames are in order, without looking for its place (a layer that is not
  // empty; `add` puts the first).
  void appendInOrder(const rt::Ref<PxKeyFrame>& kf);
  // Takes `kf` out of the label table under `label`, where the entry is
  // still `kf`: another key frame named alike that took the label keeps it.
  void dropLabel(const std::optional<std::string>& label, const PxKeyFrame* kf);

 private:
  int32_t positionOf(const PxKeyFrame* kf) const;
  PxLayer* lowerNeighbour() const;
};

}  // namespace pxanimate
