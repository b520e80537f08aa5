/*
 * Runs one tile through a delayed change of status. `start` stores the wanted status, `update`
 * counts up to the delay, and `onTime` hands the status to `setStatus`, which plays the matching
 * animation. When a growing or shrinking animation ends, `onFinishAnim` moves the tile on to its
 * resting status.
 */
#include "pixie/addons/transition/PxTransitionSprite.h"

#include "pixie/addons/transition/GraphicTransTileDiamond.h"
#include "pixie/addons/transition/TransitionStatus.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxTransitionSprite::PxTransitionSprite(double X, double Y, double delay, rt::Value graphic, int32_t frameWidth,
                                       int32_t frameHeight, int32_t frameRate)
    : PxSprite(X, Y) {
  _newStatus = TransitionStatus::UNSET;
  status = 0;
  _starting = true;
  _finished = false;
  // The default sheet sets its own frame size, whatever frame size the caller passed.
  if (graphic.isNull()) {
    graphic = rt::Value(&GraphicTransTileDiamond::staticClass());
    frameWidth = frameHeight = 32;
  }
  _delay = delay;
  loadGraphic(graphic, true, frameWidth, frameHeight);
  if (!this->graphic) return;
  // Shared by every tile and kept across state switches.
  this->graphic->persist = true;
  this->graphic->set_destroyOnNoUse(false);
  const int32_t n = get_numFrames();
  auto frames = [](std::initializer_list<int32_t> list) {
    auto a = rt::make<rt::Array>();
    for (int32_t i : list) a->push(rt::Value(i));
    return a;
  };
  // The first and last frames are kept for "empty" and "full". With 17 frames, "in" runs 1 to 15,
  // "out" runs 15 to 1, and "full" is frame 16.
  auto inFrames = rt::make<rt::Array>(), outFrames = rt::make<rt::Array>();
  for (int32_t i = 1; i <= n - 2; ++i) inFrames->push(rt::Value(i));
  for (int32_t i = n - 2; i >= 1; --i) outFrames->push(rt::Value(i));
  animation->add("empty", frames({0}), 0, false);
  animation->add("in", inFrames, frameRate, false);
  animation->add("full", frames({std::max(0, n - 1)}), 0, false);
  animation->add("out", outFrames, frameRate, false);
  setStatus(TransitionStatus::FULL);
}

// The tile goes on showing its present status until the delay has passed. Clearing `_finished`
// lets `onFinishAnim` act once more for the new run.
void PxTransitionSprite::start(int32_t Status) {
  _starting = true;
  _finished = false;
  _count = 0;
  _newStatus = Status;
}

void PxTransitionSprite::setStatus(int32_t Status) {
  // A tile whose sheet did not load has no animation to end: it is at once
  // where the animation would have taken it.
  if (!animation || !graphic) {
    if (Status == TransitionStatus::IN) Status = TransitionStatus::FULL;
    else if (Status == TransitionStatus::OUT) Status = TransitionStatus::EMPTY;
  }
  const char* name = "empty";
  if (Status == TransitionStatus::IN) name = "in";
  else if (Status == TransitionStatus::OUT) name = "out";
  else if (Status == TransitionStatus::FULL) name = "full";
  if (animation) {
    animation->play(std::string(name));
    animation->finishCallback = [this](std::optional<std::string> n) { onFinishAnim(std::move(n)); };
  }
  // Assigned after play, so a finish reported from inside play would still see the former status.
  status = Status;
}

void PxTransitionSprite::onFinishAnim(std::optional<std::string>) {
  if (_finished) return;
  // Set before `setStatus`, which plays another animation with this same handler; the end of that
  // one must not be handled as a second finish.
  _finished = true;
  if (status == TransitionStatus::IN) setStatus(TransitionStatus::FULL);
  else if (status == TransitionStatus::OUT) setStatus(TransitionStatus::EMPTY);
}

void PxTransitionSprite::onTime() {
  _starting = false;
  _count = 0;
  setStatus(_newStatus);
  _newStatus = TransitionStatus::UNSET;
}

void PxTransitionSprite::update(double elapsed) {
  PxSprite::update(elapsed);
  // With a delay of 0.1 and updates of 0.04 s the count reaches 0.04, 0.08 and 0.12, so the status
  // is applied on the third update. A delay of zero applies it on the first.
  if (_starting) {
    _count += elapsed;
    if (_count >= _delay) onTime();
  }
}

}  // namespace pixie

using pixie::PxTransitionSprite;

RT_REFLECT(PxTransitionSprite, "pixie.addons.transition.PxTransitionSprite") {
  c.field("_delay", &PxTransitionSprite::_delay)
      .field("_count", &PxTransitionSprite::_count)
      .field("_starting", &PxTransitionSprite::_starting)
      .field("_finished", &PxTransitionSprite::_finished)
      .field("status", &PxTransitionSprite::status)
      .field("_newStatus", &PxTransitionSprite::_newStatus)
      .method("start", &PxTransitionSprite::start)
      .method("startStatus", &PxTransitionSprite::startStatus)
      .method("setStatus", &PxTransitionSprite::setStatus)
      .method("onFinishAnim", &PxTransitionSprite::onFinishAnim)
      .method("onTime", &PxTransitionSprite::onTime)
      .constructor<double, double, double, rt::Value, int32_t, int32_t, int32_t>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(), rt::Value(32), rt::Value(32), rt::Value(40)});
}
