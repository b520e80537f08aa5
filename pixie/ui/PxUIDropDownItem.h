// PxUIDropDownItem: one entry of a drop-down menu, an id and the label shown.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxUIDropDownItem : public rt::Object {
  RT_CLASS(PxUIDropDownItem, rt::Object)

 public:
  explicit PxUIDropDownItem(const std::string& id = "", const std::string& label = "") : id(id), label(label) {}

  std::string id;
  std::string label;
};

}  // namespace pixie
