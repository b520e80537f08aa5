// TypeSound: the engine's built-in typing click, a sound made from an
// embedded Ogg Vorbis clip (mono, 44100 Hz, 2251 samples, about 0.05 s).
#pragma once

#include "prism/media/Sound.h"

namespace pixie {

class PX_PIXIE_API TypeSound : public prism::Sound {
  RT_CLASS(TypeSound, prism::Sound)

 public:
  TypeSound();

  static const char* const resourceName;
};

}  // namespace pixie
