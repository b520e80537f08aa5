/*
 * Registers PxInput with the runtime's reflection under its class name, binding the members that
 * the header defines inline; no input logic runs here.
 */
#include "pixie/input/PxInput.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// The four state properties are read-only because their getters compute them from `current` alone.
// The constructor's listed 0 repeats the header's default `id`, so keep the two equal.
RT_REFLECT(PxInput, "pixie.input.PxInput") {
  c.field("ID", &PxInput::ID)
      .field("current", &PxInput::current)
      .field("last", &PxInput::last)
      .field("keepsTaps", &PxInput::keepsTaps)
      .field("releaseDue", &PxInput::releaseDue)
      .readonly("justReleased", &PxInput::get_justReleased)
      .readonly("released", &PxInput::get_released)
      .readonly("pressed", &PxInput::get_pressed)
      .readonly("justPressed", &PxInput::get_justPressed)
      .method("press", &PxInput::press)
      .method("release", &PxInput::release)
      .method("update", &PxInput::update)
      .method("reset", &PxInput::reset)
      .method("hasState", &PxInput::hasState)
      .constructor<int32_t>({rt::Value(0)});
}

}  // namespace pixie
