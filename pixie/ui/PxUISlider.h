// PxUISlider: a track with a handle, bound by name to a number field of an
// object (`object`, `varString`). Every update it reads the field and puts
// the handle there, silently; while the user drags the handle (or presses on
// the track) it writes the field, runs `callback(value)` and sends
// "change_slider" (data: the value) for each new value. Labels: `nameLabel`
// under the track (its text is the field's name until set), `minLabel` and
// `maxLabel` at the ends and `valueLabel` over the handle, to `decimals`.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxUISlider : public PxSpriteGroup {
  RT_CLASS(PxUISlider, PxSpriteGroup)

 public:
  static constexpr const char* CHANGE_EVENT = "change_slider";
  static constexpr int32_t HANDLE = 0, TRACK = 1;

  explicit PxUISlider(rt::Ref<rt::Object> object = nullptr, const std::string& varString = "", double x = 0,
                      double y = 0, double minValue = 0, double maxValue = 10, int32_t width = 100,
                      int32_t height = 15, int32_t thickness = 3, int32_t color = int32_t(0xFF000000),
                      int32_t handleColor = int32_t(0xFF828282));

  rt::Ref<rt::Object> object;
  std::string varString;
  double minValue = 0, maxValue = 10;
  int32_t decimals = 0;
  rt::Ref<rt::Function> callback;
  rt::Ref<rt::Array> params;
  std::string name;
  rt::Ref<PxSprite> body;
  rt::Ref<PxSprite> handle;
  rt::Ref<PxText> nameLabel, minLabel, maxLabel, valueLabel;

  // The bound field's value (NaN when it cannot be read), and the handle's
  // place in [0, 1].
  double get_value() const;
  double get_relativePos() const;
  bool get_dragging() const { return dragging_; }

  void update(double elapsed) override;
  void destroy() override;
  double get_width() override { return width_; }
  double get_height() override { return height_; }

  // A user's move of the handle to a place along the track in [0, 1].
  void dragTo(double relative);

 private:
  int32_t width_, height_;
  bool dragging_ = false;
  double shown_ = -1;
  int32_t shownDecimals_ = -1;
  const rt::PropertyInfo* prop_ = nullptr;
  void readField();
  void writeField(double v);
  void showValue(double v);
};

}  // namespace pixie
