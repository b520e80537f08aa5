/*
 * Publishes the four integers of a mouse record by name through reflection; constructor arguments
 * that are left out become 0.
 */
#include "pixie/input/mouse/MouseRecord.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(MouseRecord, "pixie.input.mouse.MouseRecord") {
  using V = rt::Value;
  c.field("x", &MouseRecord::x)
      .field("y", &MouseRecord::y)
      .field("button", &MouseRecord::button)
      .field("wheel", &MouseRecord::wheel)
      .constructor<int32_t, int32_t, int32_t, int32_t>({V(0), V(0), V(0), V(0)});
}

}  // namespace pixie
