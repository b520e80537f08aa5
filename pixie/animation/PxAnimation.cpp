/*
 * Steps through a list of frames by time. `update` counts elapsed time against the current frame's
 * duration and moves on through `set_curFrame`, which detects the end of a run and fires the
 * parent's finish callback; `play`, `reset` and `finish` use the same setter. That callback can
 * change or destroy the animation in the middle of a step, so code after the setter must not rely
 * on earlier state.
 */
#include "pixie/animation/PxAnimation.h"

#include <algorithm>
#include <cmath>

#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

// getCurrentFrameDuration, inline in the step that asks it every update.
[[gnu::always_inline]] inline double currentFrameDuration(const PxAnimation& a) {
  // A duration the parent gives for this frame wins if it is above 0; otherwise the animation's
  // common one applies.
  const double dur = a.parent ? a.parent->getFrameDuration(a.frameAt(a.curFrame)) : 0;
  return dur > 0 ? dur : a.frameDuration;
}

}  // namespace

PxAnimation::PxAnimation(PxAnimationController* parent, std::optional<std::string> name, rt::Ref<rt::Array> frames,
                         double frameRate, bool looped, bool flipX, bool flipY)
    : PxBaseAnimation(parent, std::move(name)) {
  set_frameRate(frameRate);
  this->frames = std::move(frames);
  this->looped = looped;
  this->flipX = flipX;
  this->flipY = flipY;
}

double PxAnimation::set_frameRate(double value) {
  frameRate = value;
  // 20 frames a second give 0.05 s. A rate of zero or below gives 0, which `play` takes as
  // finished at once.
  frameDuration = value > 0 ? 1.0 / value : 0;
  return value;
}

int32_t PxAnimation::set_curFrame(int32_t frame) {
  const int32_t max = get_numFrames() - 1;
  // `t` is the position in playing order, so one test finds the end both ways. With 4 frames,
  // stepping forward to 4 or in reverse to -1 both give t = 4, past max = 3: the run ends and
  // holds frame 3 or frame 0.
  const int32_t t = reversed ? max - frame : frame;
  if (t < 0) {
    // A position before the start picks a random frame.
    curFrame = sharedRandom->int_(0, max);
  } else if (!looped && t > max) {
    finished = true;
    curFrame = reversed ? 0 : max;
  } else {
    curFrame = frame;
  }
  set_curIndex(frameAt(curFrame));
  if (finished && parent) parent->fireFinishCallback(name);
  // Returns the frame asked for, which can differ from the `curFrame` that was set.
  return frame;
}

void PxAnimation::play(bool force, bool Reversed, int32_t frame) {
  // Unforced, a running animation asked for the same direction only resumes where it is; a change
  // of direction starts it over.
  if (!force && !finished) {
    paused = false;
    if (reversed == Reversed) return;
  }
  paused = false;
  reversed = Reversed;
  _frameTimer = 0;
  finished = frameDuration == 0;
  const int32_t max = get_numFrames() - 1;
  if (frame < 0) {
    set_curFrame(sharedRandom->int_(0, max));
  } else {
    int32_t f = std::min(frame, max);
    // `frame` counts in playing order: with 4 frames in reverse, 0 starts at frame 3, and 10 is
    // held to 3 and starts at frame 0.
    if (reversed) f = max - f;
    set_curFrame(f);
  }
  if (finished && parent) parent->fireFinishCallback(name);
}

void PxAnimation::restart() { play(true, reversed); }

void PxAnimation::stop() {
  finished = true;
  paused = true;
}

void PxAnimation::reset() {
  stop();
  set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void PxAnimation::finish() {
  // Stopping first matters: the last frame alone is not past the end, so the setter fires the
  // finish callback only because `finished` is already set.
  stop();
  set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

// During a run this only turns the direction and goes on from the current frame; a finished
// animation plays again from the end that is now its start.
void PxAnimation::reverse() {
  reversed = !reversed;
  if (finished) play(false, reversed);
}

double PxAnimation::getCurrentFrameDuration() { return currentFrameDuration(*this); }

void PxAnimation::update(double elapsed) {
  // A finished or paused animation needs not look up its frame's duration.
  if (finished || paused) return;
  double d = currentFrameDuration(*this);
  if (d == 0) return;
  _frameTimer += elapsed * timeScale;
  // Time left over carries on: at 0.1 s a frame, an update of 0.25 s steps twice and keeps 0.05 s.
  // Time exactly equal to the duration does not step yet.
  for (int32_t steps = 0; _frameTimer > d && !finished; ++steps) {
    // A looped animation given an absurd time (a script's time scale of
    // 1e300, an update of a year) would step its frames for ever: past this
    // many in one update, what is left of the time is dropped.
    if (steps == kMostFramesAnUpdate) {
      // The remainder keeps the position within the frame; an infinite timer is set to 0, because
      // std::fmod of infinity is NaN.
      _frameTimer = std::isfinite(_frameTimer) ? std::fmod(_frameTimer, d) : 0;
      break;
    }
    _frameTimer -= d;
    int32_t nextFrame;
    // With 6 frames and a loop point of 2, forward play runs 0 to 5 and then repeats 2 to 5;
    // reversed play goes from 5 down to 2 and back to 5.
    if (reversed) nextFrame = (looped && curFrame == loopPoint) ? get_numFrames() - 1 : curFrame - 1;
    else nextFrame = (looped && curFrame == get_numFrames() - 1) ? loopPoint : curFrame + 1;
    set_curFrame(nextFrame);
    if (finished) break;
    // Asked again after each step, since frames can differ in duration.
    d = currentFrameDuration(*this);
    // A record destroyed by a callback has no duration left to count by.
    if (d <= 0) break;
  }
}

rt::Ref<PxBaseAnimation> PxAnimation::clone(PxAnimationController* newParent) {
  // The frames array is shared with the copy, so a change made to it in place shows in both.
  return rt::make<PxAnimation>(newParent, name, frames, frameRate, looped, flipX, flipY);
}

void PxAnimation::destroy() {
  frames = nullptr;
  name = std::nullopt;
  PxBaseAnimation::destroy();
}

std::string PxAnimation::toString() const {
  return "PxAnimation(name: " + name.value_or("null") + " | frameRate: " + std::to_string(frameRate) +
         " | curFrame: " + std::to_string(curFrame) + ")";
}

}  // namespace pixie

using pixie::PxAnimation;

RT_REFLECT(PxAnimation, "pixie.animation.PxAnimation") {
  c.property("frameRate", &PxAnimation::frameRate, nullptr, &PxAnimation::set_frameRate)
      .property("curFrame", &PxAnimation::curFrame, nullptr, &PxAnimation::set_curFrame)
      .readonly("numFrames", &PxAnimation::get_numFrames)
      .field("frameDuration", &PxAnimation::frameDuration)
      .property("delay", &PxAnimation::get_delay, &PxAnimation::set_delay)
      .field("finished", &PxAnimation::finished)
      .field("paused", &PxAnimation::paused)
      .field("looped", &PxAnimation::looped)
      .field("loopPoint", &PxAnimation::loopPoint)
      .field("reversed", &PxAnimation::reversed)
      .field("flipX", &PxAnimation::flipX)
      .field("flipY", &PxAnimation::flipY)
      .field("frames", &PxAnimation::frames)
      .field("timeScale", &PxAnimation::timeScale)
      .field("_frameTimer", &PxAnimation::_frameTimer)
      .method("play", &PxAnimation::play, {rt::Value(false), rt::Value(false), rt::Value(0)})
      .method("restart", &PxAnimation::restart)
      .method("stop", &PxAnimation::stop)
      .method("reset", &PxAnimation::reset)
      .method("finish", &PxAnimation::finish)
      .method("pause", &PxAnimation::pause)
      .method("resume", &PxAnimation::resume)
      .method("reverse", &PxAnimation::reverse)
      .method("getCurrentFrameDuration", &PxAnimation::getCurrentFrameDuration)
      .constructor<pixie::PxAnimationController*, std::optional<std::string>, rt::Ref<rt::Array>, double, bool, bool,
                   bool>({rt::Value(0.0), rt::Value(true), rt::Value(false), rt::Value(false)});
}
