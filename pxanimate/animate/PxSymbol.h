// PxSymbol: one named animation of an export: a timeline of layers and a
// current frame. It answers questions about frame labels (named key
// frames), keeps no-argument callbacks on labels and fires them on the
// frame where a label starts, and finds the elements shown at a frame.
//
// A layer selector is a position in the timeline (an integer) or a layer
// name; a frame argument left out means the current frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pxanimate/animate/PxTimeline.h"
#include "runtime/Function.h"
#include "runtime/ds/Map.h"

namespace pxanimate {

class PX_PXANIMATE_API PxSymbol : public rt::Object {
  RT_CLASS(PxSymbol, rt::Object)

 public:
  PxSymbol(std::optional<std::string> name = std::nullopt, rt::Ref<PxTimeline> timeline = nullptr);
  ~PxSymbol() override;

  rt::Ref<rt::ObjectMap> filterPool;
  rt::Ref<pixie::PxSprite> _sprite;
  bool _checking = false;
  int32_t activeCount = 0;
  rt::Ref<rt::Array> _sprites;
  rt::Ref<PxTimeline> timeline;
  std::optional<std::string> name;
  rt::Ref<rt::StringMap> labels;
  rt::Ref<rt::Function> onCallback;
  int32_t _curFrame = 0;
  double _tick = 0;
  // For an animation of a symbol's frames that took another symbol's place
  // in the dictionary (it was named like it): the symbol it replaced.
  rt::Ref<PxSymbol> _madeFrom;

  void update(double elapsed) {}
  int32_t get_curFrame() const { return _curFrame; }
  int32_t set_curFrame(int32_t value) { return _curFrame = value; }
  int32_t get_length() const { return timeline ? timeline->get_totalFrames() : 0; }
  std::vector<std::string> get_layers() const;

  void hideLayer(const rt::Value& name);
  void showLayer(const rt::Value& name);
  rt::Ref<PxKeyFrame> getFrameLabel(const std::string& name, const rt::Value& layer = rt::Value());
  std::vector<rt::Ref<PxKeyFrame>> getFrameLabels(const rt::Value& layer = rt::Value());
  std::vector<std::string> getFrameLabelNames(const rt::Value& layer = rt::Value());
  rt::Ref<PxKeyFrame> getNextToFrameLabel(const std::string& label, const rt::Value& layer = rt::Value());
  bool addCallbackTo(const std::string& label, const rt::Value& callback, const rt::Value& layer = rt::Value());
  rt::Value getCallbackFrom(const std::string& label, const rt::Value& callback, const rt::Value& layer = rt::Value());
  bool removeCallbackFrom(const std::string& label, const rt::Value& callback, const rt::Value& layer = rt::Value());
  bool removeAllCallbacksFrom(const std::string& label, const rt::Value& layer = rt::Value());
  void fireCallbacks(std::optional<int32_t> frame = std::nullopt);
  rt::Ref<PxElement> getElement(int32_t index, std::optional<int32_t> frame = std::nullopt);
  int32_t getElementIndex(const PxElement* element, std::optional<int32_t> frame = std::nullopt);
  rt::Ref<PxElement> getElementByName(const std::string& name, std::optional<int32_t> frame = std::nullopt,
                                      const rt::Value& layer = rt::Value());
  // Puts the new element in the old one's place in its key frame's list.
  void swapElements(const PxElement* oldElement, rt::Ref<PxElement> newElement,
                    std::optional<int32_t> frame = std::nullopt);

 private:
  // The layers a selector picks: all of them for none.
  std::vector<PxLayer*> layersFor(const rt::Value& layer) const;
};

}  // namespace pxanimate
