// PxUIInputText: the kit's text field that also tells the state: every user
// change of its text runs its callback and then sends "change_input_text"
// (data: the new text) through PxUIState::sendEvent. Enter, Ctrl+C and
// changes by code send nothing.
#pragma once

#include "pixie/ui/PxInputText.h"

namespace pixie {

class PX_PIXIE_API PxUIInputText : public PxInputText {
  RT_CLASS(PxUIInputText, PxInputText)

 public:
  static constexpr const char* CHANGE_EVENT = "change_input_text";

  explicit PxUIInputText(double x = 0, double y = 0, int32_t width = 150, const std::string& text = "",
                         int32_t size = 8, int32_t textColor = int32_t(0xFF000000),
                         int32_t backgroundColor = int32_t(0xFFFFFFFF));

 protected:
  void changed(const char* action) override;
};

}  // namespace pixie
