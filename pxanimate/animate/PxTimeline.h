// PxTimeline: the ordered layers of one symbol (position 0 is the first
// layer, drawn on top). Layers are found by position or by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pxanimate/animate/PxLayer.h"

namespace pxanimate {

class PxSymbol;

class PX_PXANIMATE_API PxTimeline : public rt::Object {
  RT_CLASS(PxTimeline, rt::Object)

 public:
  explicit PxTimeline(std::optional<std::vector<rt::Ref<PxLayer>>> layers = std::nullopt);
  ~PxTimeline() override;

  // The symbol built on this timeline (not owned; null once it is gone).
  rt::Weak<PxSymbol> _parent;
  std::vector<rt::Ref<PxLayer>> _layers;

  // A `Timeline` record; null without one or without its layer list.
  static rt::Ref<PxTimeline> fromJSON(const rt::Value& record);

  // A name (text), a layer, or nothing (a new unnamed layer), inserted at
  // `position` (negative counts from the end; past the end appends).
  rt::Ref<PxLayer> add(const rt::Value& name = rt::Value(), int32_t position = 0);
  // An integer position, or a layer name.
  rt::Ref<PxLayer> get(const rt::Value& name) const;
  const std::vector<rt::Ref<PxLayer>>& getList() const { return _layers; }
  std::vector<std::string> getListNames() const;
  void hide(const rt::Value& name) { setVisible(name, false); }
  void show(const rt::Value& name) { setVisible(name, true); }
  // A layer name, or a layer of this timeline (positions are not accepted).
  rt::Ref<PxLayer> remove(const rt::Value& name);
  int32_t get_length() const { return int32_t(_layers.size()); }
  int32_t get_totalFrames() const;

 private:
  void setVisible(const rt::Value& name, bool visible);
};

}  // namespace pxanimate
