// PxAnimation: a named, timed sequence of frame indices and its playback
// state (position, timer, direction, finished and paused flags).
//
// The `frames` list is shared with whoever handed it in, not copied, so
// appending to it changes every record that holds it. A position outside
// the list reads as frame index 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixie/animation/PxBaseAnimation.h"
#include "runtime/Array.h"

namespace pixie {

class PX_PIXIE_API PxAnimation : public PxBaseAnimation {
  RT_CLASS(PxAnimation, PxBaseAnimation)

 public:
  PxAnimation(PxAnimationController* parent, std::optional<std::string> name, rt::Ref<rt::Array> frames,
              double frameRate = 0, bool looped = true, bool flipX = false, bool flipY = false);

  // What every update and draw reads comes first, in one cache line.
  rt::Ref<rt::Array> frames;
  // Frames stepped one by one in an update, at most (see update).
  static constexpr int32_t kMostFramesAnUpdate = 4096;
  double _frameTimer = 0;
  double timeScale = 1;
  double frameDuration = 0;
  int32_t curFrame = 0;
  bool finished = true;
  bool paused = true;
  bool looped = true;
  bool reversed = false;
  bool flipX = false;
  bool flipY = false;
  int32_t loopPoint = 0;
  double frameRate = 0;

  void play(bool force = false, bool reversed = false, int32_t frame = 0);
  void restart();
  void stop();
  void reset();
  void finish();
  void pause() { paused = true; }
  void resume() { paused = false; }
  void reverse();
  void update(double elapsed) override;
  double getCurrentFrameDuration();
  rt::Ref<PxBaseAnimation> clone(PxAnimationController* newParent) override;
  void destroy() override;

  double set_frameRate(double value);
  double get_delay() const { return frameDuration; }
  double set_delay(double value) { return frameDuration = value; }
  int32_t get_numFrames() const { return frames ? int32_t(frames->items.size()) : 0; }
  int32_t set_curFrame(int32_t frame);
  // The frame index at a position of `frames`; 0 outside the list.
  int32_t frameAt(int32_t position) const {
    if (!frames || position < 0 || size_t(position) >= frames->items.size()) return 0;
    const rt::Value& v = frames->items[size_t(position)];
    if (v.isInt()) return v.asInt();
    return v.isNumber() ? v.toInt() : 0;
  }

  std::string toString() const override;
};

}  // namespace pixie
