// PxTrail: fading after-images behind a target sprite. A sprite group of
// inactive copies; every `delay` updates it takes a snapshot of the target
// (position less offset, and optionally angle, scale, frame, flips and
// animation) and shifts all snapshots one copy further back. Member 0 is the
// newest copy; a copy appears at the first snapshot that reaches its index.
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/animation/PxAnimation.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "runtime/Array.h"

namespace pixie {

class PX_PIXIE_API PxTrail : public PxTypedSpriteGroup {
  RT_CLASS(PxTrail, PxTypedSpriteGroup)

 public:
  explicit PxTrail(rt::Ref<PxSprite> target, const rt::Value& graphic = {}, int32_t length = 10, int32_t delay = 3,
                   double alpha = 0.4, double diff = 0.05);

  rt::Ref<PxSprite> target;
  int32_t delay = 3;
  bool xEnabled = true;
  bool yEnabled = true;
  bool rotationsEnabled = true;
  bool scalesEnabled = true;
  bool framesEnabled = true;
  int32_t _counter = 0;
  // The most copies a trail holds, whatever lengths a script asks for: every
  // copy is a sprite, and every frame walks them all.
  static constexpr int32_t kMaxLength = 4096;

  int32_t _trailLength = 0;
  rt::Value _graphic;
  double _transp = 1;
  double _difference = 0;
  // The snapshots, newest first: script lists, which a script may change in
  // place (an entry of the wrong kind replays as the default).
  rt::Ref<rt::Array> _recentPositions = rt::make<rt::Array>();
  rt::Ref<rt::Array> _recentAngles = rt::make<rt::Array>();
  rt::Ref<rt::Array> _recentScales = rt::make<rt::Array>();
  rt::Ref<rt::Array> _recentFrames = rt::make<rt::Array>();
  rt::Ref<rt::Array> _recentFlipX = rt::make<rt::Array>();
  rt::Ref<rt::Array> _recentFlipY = rt::make<rt::Array>();
  rt::Ref<rt::Array> _recentAnimations = rt::make<rt::Array>();
  PxPoint _spriteOrigin;

  void destroy() override;
  void update(double elapsed) override;

  // Puts the value at the front of the list and cuts the list to the trail's length.
  void cacheValue(const rt::Ref<rt::Array>& list, rt::Value value);
  void changeGraphic(const rt::Value& graphic);
  void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);
  void increaseLength(int32_t amount);
  void resetTrail();

 private:
  // A point for the newest snapshot: the oldest one when the list is full, else a pooled one.
  rt::Ref<PxBasePoint> takeSnapshotPoint(rt::Array& list);
  // Empties the seven snapshot lists, their points back to the pool.
  void clearSnapshots();
};

}  // namespace pixie
