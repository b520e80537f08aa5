// The debugger console's evaluator: the classic script evaluator with its
// field read and write kept, and the list of every name a command can use.
#pragma once

#include <string>
#include <vector>

#include "tidescript/Interp.h"

namespace pixie::console {

class PX_PIXIE_API Interp : public tidescript::Interp {
  RT_CLASS(Interp, tidescript::Interp)

 public:
  Interp() = default;

  rt::Value get(const rt::Value& o, const std::string& f) override;
  rt::Value set(const rt::Value& o, const std::string& f, const rt::Value& v) override;
  // The declared locals in sight, then the global names, each in its map's order.
  std::vector<std::string> getGlobals() const;
  // Drains an iterator (its by-name hasNext and next) into a list.
  static rt::Ref<rt::Array> toArray(const rt::Value& iterator);
};

}  // namespace pixie::console
