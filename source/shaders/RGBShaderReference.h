// RGBShaderReference: a sprite's view of a lane palette.
//
// It attaches the palette's shader to its sprite and passes colour changes
// on to the palette. Copy on write: the first change to a value that differs
// from the shared palette (`_original`) gives the sprite a private palette
// of its own, so per-note colours never leak into the rest of the lane. A
// reference makes at most one copy in its life; `enabled` only attaches or
// detaches the shader.
//
// The owner is not held: the sprite holds its reference, and clears
// `_owner` when it goes (`detach`), so that a reference kept by a script
// after its sprite is gone changes nothing but itself.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "source/shaders/RGBPalette.h"

namespace pixie {
class PxSprite;
}  // namespace pixie

namespace game {

class PX_GAME_API RGBShaderReference : public rt::Object {
  RT_CLASS(RGBShaderReference, rt::Object)

 public:
  RGBShaderReference(pixie::PxSprite* owner, rt::Ref<RGBPalette> ref);

  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  double mult = 0;
  bool enabled = true;
  rt::Ref<RGBPalette> parent;
  pixie::PxSprite* _owner = nullptr;
  rt::Ref<RGBPalette> _original;
  bool allowNew = true;

  int32_t set_r(int32_t color);
  int32_t set_g(int32_t color);
  int32_t set_b(int32_t color);
  double set_mult(double value);
  bool set_enabled(bool value);
  // A null palette puts the reference back on its original.
  rt::Ref<RGBPalette> set_parent(rt::Ref<RGBPalette> palette);
  rt::Ref<pixie::PxSprite> get__owner() const;
  void cloneOriginal();

  // The owner lets go of its reference (its destructor calls this).
  void detach() { _owner = nullptr; }

 private:
  void attach(RGBPalette* palette);
};

}  // namespace game
