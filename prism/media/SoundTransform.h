// SoundTransform: the volume (0..1) and pan (-1 left .. 1 right) of a channel.
#pragma once

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API SoundTransform : public rt::Object {
  RT_CLASS(SoundTransform, rt::Object)

 public:
  explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}
  double volume = 1;
  double pan = 0;
  rt::Ref<SoundTransform> clone() const { return rt::make<SoundTransform>(volume, pan); }
};

}  // namespace prism
