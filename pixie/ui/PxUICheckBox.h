// PxUICheckBox: a box that a click ticks and unticks, with a label beside it
// (a click on the label toggles too). A user toggle flips `checked`, then
// runs `callback` (no arguments), then sends "click_check_box" (data: the
// new state). Setting `checked` by code sends nothing.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxUICheckBox : public PxSpriteGroup {
  RT_CLASS(PxUICheckBox, PxSpriteGroup)

 public:
  static constexpr const char* CLICK_EVENT = "click_check_box";
  static constexpr int32_t BOX_SIZE = 11;

  // box and check: graphics (asset keys or bitmap values) for the box and its
  // tick; null draws them.
  explicit PxUICheckBox(double x = 0, double y = 0, const rt::Value& box = {}, const rt::Value& check = {},
                        const std::string& label = "", int32_t labelW = 100, rt::Ref<rt::Array> params = nullptr,
                        rt::Ref<rt::Function> callback = nullptr);

  rt::Ref<rt::Function> callback;
  rt::Ref<rt::Array> params;
  std::string name;
  rt::Ref<PxSprite> box;
  rt::Ref<PxSprite> mark;
  rt::Ref<PxText> textLabel;  // the label
  PxText* getLabel() const { return textLabel.get(); }

  bool get_checked() const { return checked_; }
  bool set_checked(bool value);
  std::string get_text() const { return textLabel ? textLabel->text : std::string(); }
  std::string set_text(const std::string& value);

  void update(double elapsed) override;
  void destroy() override;

  // A user toggle (a click on the box or label lands here).
  void toggle();

 private:
  bool checked_ = false;
  int32_t pressed_ = -1;
};

}  // namespace pixie
