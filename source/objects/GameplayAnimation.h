// The frame-animation controller the gameplay sprites install in place of
// the sprite's own: the program shell's, once it is part of the build.
#pragma once

#if __has_include("source/backend/animation/KelvoAnimationController.h")
#include "source/backend/animation/KelvoAnimationController.h"
namespace game {
using GameplayAnimationController = KelvoAnimationController;
}  // namespace game
#else
#include "pixie/animation/PxAnimationController.h"
namespace game {
using GameplayAnimationController = pixie::PxAnimationController;
}  // namespace game
#endif
