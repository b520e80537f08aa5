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
  int32_t _trailLength = 0;
  rt::Value _graphic;
  double _transp = 1;
  double _difference = 0;
  std::vector<PxPoint> _recentPositions;
  std::vector<double> _recentAngles;
  std::vector<PxPoint> _recentScales;
  std::vector<int32_t> _recentFrames;
  std::vector<bool> _recentFlipX;
  std::vector<bool> _recentFlipY;
  std::vector<rt::Ref<PxAnimation>> _recentAnimations;
  PxPoint _spriteOrigin;

  void destroy() override;
  void update(double elapsed) override;

  // Puts the value at the front of the list and cuts the list to the trail's length.
  template <class T>
  void cacheValue(std::vector<T>& list, T value) {
    list.insert(list.begin(), std::move(value));
    if (list.size() > size_t(std::max(0, _trailLength))) list.resize(size_t(std::max(0, _trailLength)));
  }
  void changeGraphic(const rt::Value& graphic);
  void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);
  void increaseLength(int32_t amount);
  void resetTrail();

 private:
  // A point for the newest snapshot: the oldest one when the list is full, else a pooled one.
  PxPoint takeSnapshotPoint(std::vector<PxPoint>& list);
  // Empties the seven snapshot lists, their points back to the pool.
  void clearSnapshots();
};

}  // namespace pixie
