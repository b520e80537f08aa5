// IPxInputManager: what the input front end drives in every input manager.
//
// A plain interface, not an object of its own: managers are rt::Objects through
// their own class line (a key manager, a pointer), and implement this beside it.
#pragma once

namespace pixie {

class PX_PIXIE_API IPxInputManager {
 public:
  virtual ~IPxInputManager() = default;
  virtual void destroy() = 0;
  virtual void reset() = 0;
  virtual void update() = 0;
  virtual void onFocus() = 0;
  virtual void onFocusLost() = 0;
};

}  // namespace pixie
