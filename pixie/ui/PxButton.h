// PxButton: the button whose label is a text sprite (PxText): 80 pixels
// wide, size 8, dark grey, centred, three pixels lower than the generic
// button's label offsets. Its `text` property reads and writes the label's
// text, making the label on the first write.
#pragma once

#include <optional>
#include <string>

#include "pixie/text/PxText.h"
#include "pixie/ui/PxTypedButton.h"

namespace pixie {

class PX_PIXIE_API PxButton : public PxTypedButton {
  RT_CLASS(PxButton, PxTypedButton)

 public:
  explicit PxButton(double x = 0, double y = 0, std::optional<std::string> text = std::nullopt,
                    rt::Ref<rt::Function> onClick = nullptr);

  // The label as the text sprite it is (null when there is none or it is another sprite).
  PxText* textLabel() const { return label ? label->as<PxText>() : nullptr; }

  std::optional<std::string> get_text() const;
  std::optional<std::string> set_text(std::optional<std::string> text);
  void initLabel(std::optional<std::string> text);
  void resetHelpers() override;
};

}  // namespace pixie
