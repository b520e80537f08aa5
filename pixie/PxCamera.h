// PxCamera: a view of the world.
//
// Only what the engine core reads of a camera is here yet: the flags of the
// basic object, the view rectangle, the background, and the class-wide list of
// default cameras that objects without a list of their own draw to.
#pragma once

#include "pixie/PxBasic.h"

namespace pixie {

class PxCamera : public PxBasic {
  RT_CLASS(PxCamera, PxBasic)

 public:
  PxCamera(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

  // Handed out as it is (never copied); kept by the camera front end.
  static rt::Ref<rt::Array> _defaultCameras;

  double x = 0;
  double y = 0;
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 1;
  int32_t bgColor = 0;
  bool useBgAlphaBlending = false;
  bool pixelPerfectRender = false;
};

}  // namespace pixie
