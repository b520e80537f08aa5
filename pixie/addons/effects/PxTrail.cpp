#include "pixie/addons/effects/PxTrail.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxTrail::PxTrail(rt::Ref<PxSprite> Target, const rt::Value& Graphic, int32_t Length, int32_t Delay, double Alpha,
                 double Diff)
    : PxTypedSpriteGroup(0, 0, 0) {
  _spriteOrigin = PxPoint::get(Target ? Target->origin->x : 0, Target ? Target->origin->y : 0);
  target = std::move(Target);
  delay = Delay;
  _graphic = Graphic;
  _transp = Alpha;
  _difference = Diff;
  increaseLength(Length);
  set_solid(false);
}

void PxTrail::increaseLength(int32_t amount) {
  if (amount <= 0) return;
  _trailLength += amount;
  for (int32_t i = 0; i < amount; ++i) {
    auto copy = rt::make<PxSprite>(0, 0);
    if (_graphic.isNull()) {
      if (target) copy->loadGraphicFromSprite(target.get());
    } else {
      copy->loadGraphic(_graphic);
    }
    copy->set_exists(false);
    copy->set_active(false);
    add(copy);
    copy->set_alpha(_transp);
    _transp -= _difference;
    copy->set_solid(get_solid());
    if (copy->alpha <= 0) copy->kill();
  }
}

void PxTrail::changeGraphic(const rt::Value& graphic) {
  _graphic = graphic;
  const std::vector<rt::Ref<PxBasic>>& list = get_members();
  for (int32_t i = 0; i < _trailLength && size_t(i) < list.size(); ++i)
    if (auto* s = list[size_t(i)] ? list[size_t(i)]->as<PxSprite>() : nullptr) s->loadGraphic(graphic);
}

void PxTrail::changeValuesEnabled(bool angle, bool x, bool y, bool scale) {
  rotationsEnabled = angle;
  xEnabled = x;
  yEnabled = y;
  scalesEnabled = scale;
}

void PxTrail::clearSnapshots() {
  for (std::vector<PxPoint>* list : {&_recentPositions, &_recentScales})
    for (PxPoint& p : *list)
      if (p) p->put();
  _recentPositions.clear();
  _recentAngles.clear();
  _recentScales.clear();
  _recentFrames.clear();
  _recentFlipX.clear();
  _recentFlipY.clear();
  _recentAnimations.clear();
}

void PxTrail::resetTrail() {
  clearSnapshots();
  for (const rt::Ref<PxBasic>& m : get_members())
    if (m) m->set_exists(false);
}

PxPoint PxTrail::takeSnapshotPoint(std::vector<PxPoint>& list) {
  if (!list.empty() && list.size() >= size_t(_trailLength)) {
    PxPoint reused = list.back();
    list.pop_back();
    return reused;
  }
  return PxPoint::get();
}

void PxTrail::update(double elapsed) {
  ++_counter;
  if (_counter >= delay && _trailLength >= 1 && target) {
    _counter = 0;
    PxPoint position = takeSnapshotPoint(_recentPositions);
    position->set(target->x - target->offset->x, target->y - target->offset->y);
    _recentPositions.insert(_recentPositions.begin(), position);
    if (rotationsEnabled) cacheValue(_recentAngles, target->angle);
    if (scalesEnabled) {
      PxPoint s = takeSnapshotPoint(_recentScales);
      s->set(target->scale->x, target->scale->y);
      _recentScales.insert(_recentScales.begin(), s);
    }
    const bool replayFrames = framesEnabled && _graphic.isNull();
    if (replayFrames && target->animation) {
      cacheValue(_recentFrames, target->animation->get_frameIndex());
      cacheValue(_recentFlipX, bool(target->flipX));
      cacheValue(_recentFlipY, bool(target->flipY));
      cacheValue(_recentAnimations, target->animation->get_curAnim());
    }
    const std::vector<rt::Ref<PxBasic>>& list = get_members();
    for (size_t i = 0; i < _recentPositions.size() && i < list.size(); ++i) {
      auto* copy = list[i] ? list[i]->as<PxSprite>() : nullptr;
      if (!copy) continue;
      copy->set_x(_recentPositions[i]->x);
      copy->set_y(_recentPositions[i]->y);
      if (rotationsEnabled) {
        copy->set_angle(i < _recentAngles.size() ? _recentAngles[i] : 0);
        copy->origin->set(_spriteOrigin->x, _spriteOrigin->y);
      }
      // A copy past the end of the scale snapshots keeps its own scale.
      if (scalesEnabled && i < _recentScales.size()) copy->scale->set(_recentScales[i]->x, _recentScales[i]->y);
      if (replayFrames && copy->animation) {
        copy->animation->set_frameIndex(i < _recentFrames.size() ? _recentFrames[i] : 0);
        copy->set_flipX(i < _recentFlipX.size() && _recentFlipX[i]);
        copy->set_flipY(i < _recentFlipY.size() && _recentFlipY[i]);
        // A different animation stops the copy's own and plays from its start.
        rt::Ref<PxAnimation> anim = i < _recentAnimations.size() ? _recentAnimations[i] : nullptr;
        if (anim != copy->animation->get_curAnim()) copy->animation->set_curAnim(anim);
      }
      copy->set_exists(true);
    }
  }
  PxTypedSpriteGroup::update(elapsed);
}

void PxTrail::destroy() {
  clearSnapshots();
  if (_spriteOrigin) _spriteOrigin->put();
  _spriteOrigin = nullptr;
  target = nullptr;
  _graphic = rt::Value();
  PxTypedSpriteGroup::destroy();
}

}  // namespace pixie

using pixie::PxTrail;

RT_REFLECT(PxTrail, "pixie.addons.effects.PxTrail") {
  c.field("target", &PxTrail::target)
      .field("delay", &PxTrail::delay)
      .field("xEnabled", &PxTrail::xEnabled)
      .field("yEnabled", &PxTrail::yEnabled)
      .field("rotationsEnabled", &PxTrail::rotationsEnabled)
      .field("scalesEnabled", &PxTrail::scalesEnabled)
      .field("framesEnabled", &PxTrail::framesEnabled)
      .field("_counter", &PxTrail::_counter)
      .field("_trailLength", &PxTrail::_trailLength)
      .field("_graphic", &PxTrail::_graphic)
      .field("_transp", &PxTrail::_transp)
      .field("_difference", &PxTrail::_difference)
      .field("_recentPositions", &PxTrail::_recentPositions)
      .field("_recentAngles", &PxTrail::_recentAngles)
      .field("_recentScales", &PxTrail::_recentScales)
      .field("_recentFrames", &PxTrail::_recentFrames)
      .field("_recentFlipX", &PxTrail::_recentFlipX)
      .field("_recentFlipY", &PxTrail::_recentFlipY)
      .field("_recentAnimations", &PxTrail::_recentAnimations)
      .field("_spriteOrigin", &PxTrail::_spriteOrigin)
      .method("changeGraphic", &PxTrail::changeGraphic)
      .method("changeValuesEnabled", &PxTrail::changeValuesEnabled, {rt::Value(true), rt::Value(true), rt::Value(true)})
      .method("increaseLength", &PxTrail::increaseLength)
      .method("resetTrail", &PxTrail::resetTrail)
      .constructor<rt::Ref<pixie::PxSprite>, rt::Value, int32_t, int32_t, double, double>(
          {rt::Value(), rt::Value(10), rt::Value(3), rt::Value(0.4), rt::Value(0.05)});
}
