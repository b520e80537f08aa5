/*
 * Gives a sprite the shader of a shared palette and replaces that palette with a private copy when
 * a colour first departs from it. The setters compare with `_original`, copy if needed, and then
 * write to `parent`, so the copy has to happen before the write.
 */
#include "source/shaders/RGBShaderReference.h"

#include "pixie/PxSprite.h"
#include "runtime/ClassBuilder.h"

namespace game {

RGBShaderReference::RGBShaderReference(pixie::PxSprite* owner, rt::Ref<RGBPalette> ref)
    : parent(ref), _owner(owner), _original(ref) {
  if (!ref) {
    // Nothing to point at: a reference of its own palette, made private at once.
    parent = _original = rt::make<RGBPalette>();
  }
  attach(parent.get());
  // The values come from the palette itself, so the setters below find no difference and make no
  // copy.
  r = parent->r;
  set_g(parent->g);
  set_b(parent->b);
  set_mult(parent->mult);
}

void RGBShaderReference::attach(RGBPalette* palette) {
  if (_owner) _owner->shader = palette ? palette->shader : nullptr;
}

// If the shared red is 0xFFFF0000 and 0xFF00FF00 is set, `parent` becomes a copy and only that
// copy turns green. Setting the old red again later writes to the copy, as `allowNew` is off by
// then.
int32_t RGBShaderReference::set_r(int32_t color) {
  if (allowNew && color != _original->r) cloneOriginal();
  return r = parent->set_r(color);
}

int32_t RGBShaderReference::set_g(int32_t color) {
  if (allowNew && color != _original->g) cloneOriginal();
  return g = parent->set_g(color);
}

int32_t RGBShaderReference::set_b(int32_t color) {
  if (allowNew && color != _original->b) cloneOriginal();
  return b = parent->set_b(color);
}

// The raw value is compared, before the palette clamps it: 2 against a shared 1 makes a copy,
// though 1 is what gets stored.
double RGBShaderReference::set_mult(double value) {
  // Any difference counts, and so does a value that is not a number.
  if (allowNew && !(value == _original->mult)) cloneOriginal();
  return mult = parent->set_mult(value);
}

// Colours set while disabled still reach `parent`, so they show once the shader is attached again.
bool RGBShaderReference::set_enabled(bool value) {
  attach(value ? parent.get() : nullptr);
  return enabled = value;
}

rt::Ref<RGBPalette> RGBShaderReference::set_parent(rt::Ref<RGBPalette> palette) {
  // The sprite's shader follows at the next change of `enabled`.
  parent = palette ? palette : _original;
  return parent;
}

rt::Ref<pixie::PxSprite> RGBShaderReference::get__owner() const { return rt::Ref<pixie::PxSprite>(_owner); }

void RGBShaderReference::cloneOriginal() {
  if (!allowNew) return;
  // Turned off before the parent is checked: a reference that set_parent has pointed elsewhere
  // uses up its one chance without copying, and its changes go into the palette it was given.
  allowNew = false;
  if (parent != _original) return;
  parent = rt::make<RGBPalette>();
  parent->set_r(_original->r);
  parent->set_g(_original->g);
  parent->set_b(_original->b);
  parent->set_mult(_original->mult);
  // The sprite draws with its own copy from now on, even while disabled.
  attach(parent.get());
}

}  // namespace game

using game::RGBShaderReference;

RT_REFLECT(RGBShaderReference, "shaders.RGBShaderReference") {
  c.property("r", &RGBShaderReference::r, nullptr, &RGBShaderReference::set_r)
      .property("g", &RGBShaderReference::g, nullptr, &RGBShaderReference::set_g)
      .property("b", &RGBShaderReference::b, nullptr, &RGBShaderReference::set_b)
      .property("mult", &RGBShaderReference::mult, nullptr, &RGBShaderReference::set_mult)
      .property("enabled", &RGBShaderReference::enabled, nullptr, &RGBShaderReference::set_enabled)
      .property("parent", &RGBShaderReference::parent, nullptr, &RGBShaderReference::set_parent)
      .readonly("_owner", &RGBShaderReference::get__owner)
      .readonlyField("_original", &RGBShaderReference::_original)
      .field("allowNew", &RGBShaderReference::allowNew)
      .method("cloneOriginal", &RGBShaderReference::cloneOriginal)
      .constructor<pixie::PxSprite*, rt::Ref<game::RGBPalette>>();
}
