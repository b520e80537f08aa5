/*
 * Records a target's state in parallel lists, newest first, and replays entry i onto group member
 * i. The constructor makes the copies hidden through increaseLength; update then counts calls,
 * takes a snapshot when the delay is reached and writes the lists out to the copies.
 * `_trailLength` bounds the lists, while the number of members is bounded by kMaxLength, so loops
 * over copies check both sizes. Position and scale entries are pooled points, reused while the
 * trail runs and given back on reset and destroy.
 */
#include "pixie/addons/effects/PxTrail.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

PxTrail::PxTrail(rt::Ref<PxSprite> Target, const rt::Value& Graphic, int32_t Length, int32_t Delay, double Alpha,
                 double Diff)
    : PxTypedSpriteGroup(0, 0, 0) {
  const bool hasOrigin = Target && Target->origin;  // none on a target already destroyed
  // Read before Target is moved from below, which leaves it empty.
  _spriteOrigin = PxPoint::get(hasOrigin ? Target->origin->x : 0, hasOrigin ? Target->origin->y : 0);
  target = std::move(Target);
  delay = Delay;
  _graphic = Graphic;
  _transp = Alpha;
  _difference = Diff;
  // Comes after the fields above, because it reads the target, the graphic and both alpha values.
  increaseLength(Length);
  set_solid(false);
}

// The fade carries on across calls, since `_transp` keeps the alpha for the next copy: 0.4 with a
// difference of 0.05 gives 0.4, 0.35, 0.3 and so on. Zero or negative amounts do nothing, so a
// trail is never shortened here.
void PxTrail::increaseLength(int32_t amount) {
  if (amount <= 0) return;
  // Counted by the copies there (`_trailLength` is open to scripts too).
  const int32_t room = int32_t(std::max<int64_t>(0, int64_t(kMaxLength) - int64_t(get_members().size())));
  // With 4090 members and 10 asked for, room is 6, so 6 are made and the script is told.
  if (amount > room) {
    rt::ScriptAccount::tell("PxTrail: " + std::to_string(amount) + " more copies would be more than " +
                            std::to_string(kMaxLength) + ": " + std::to_string(room) + " are made");
    amount = room;
  }
  // Added in 64 bits, as a script may have left `_trailLength` near the integer limit, where a
  // 32-bit sum would overflow.
  _trailLength = int32_t(std::clamp<int64_t>(int64_t(_trailLength) + amount, INT32_MIN, INT32_MAX));
  for (int32_t i = 0; i < amount; ++i) {
    auto copy = rt::make<PxSprite>(0, 0);
    if (_graphic.isNull()) {
      if (target && !target->destroyed()) copy->loadGraphicFromSprite(target.get());
    } else {
      copy->loadGraphic(_graphic);
    }
    // Hidden until update has a snapshot for its index.
    copy->set_exists(false);
    copy->set_active(false);
    add(copy);
    copy->set_alpha(_transp);
    _transp -= _difference;
    copy->set_solid(get_solid());
    if (copy->alpha <= 0) copy->kill();
  }
}

// A graphic that is not null also ends the replay of frames, flips and animations in update.
// Members that are null or no sprite are skipped.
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

// With length 3, adding d to [c, b, a] leaves [d, c, b]; a negative length counts as 0 and empties
// the list. Entries cut here are not put back in a pool, so the point lists go through
// takeSnapshotPoint instead.
void PxTrail::cacheValue(const rt::Ref<rt::Array>& list, rt::Value value) {
  if (!list) return;
  list->unshift(std::move(value));
  const size_t keep = size_t(std::max(0, _trailLength));
  if (list->items.size() > keep) list->items.resize(keep);
}

// Points are put back before the lists are replaced, as they can't be reached from here
// afterwards. A null list is passed over in the first loop and made afresh in the second.
void PxTrail::clearSnapshots() {
  for (rt::Array* list : {_recentPositions.get(), _recentScales.get()})
    if (list)
      for (const rt::Value& v : list->items)
        if (auto* p = v.objectAs<PxBasePoint>()) p->put();
  for (rt::Ref<rt::Array>* list : {&_recentPositions, &_recentAngles, &_recentScales, &_recentFrames, &_recentFlipX,
                                   &_recentFlipY, &_recentAnimations})
    *list = rt::make<rt::Array>();
}

// `_counter` runs on, so the next snapshot may come sooner than a full delay.
void PxTrail::resetTrail() {
  clearSnapshots();
  for (const rt::Ref<PxBasic>& m : get_members())
    if (m) m->set_exists(false);
}

// Needs a length of at least 1, which update checks: a negative one would turn into a huge size_t.
// The reference is taken before the pop so that the point outlives its list entry.
rt::Ref<PxBasePoint> PxTrail::takeSnapshotPoint(rt::Array& list) {
  if (!list.items.empty() && list.items.size() >= size_t(_trailLength)) {
    rt::Ref<PxBasePoint> reused(list.items.back().objectAs<PxBasePoint>());
    list.items.pop_back();
    if (reused) return reused;
  }
  return PxBasePoint::get().ref();
}

void PxTrail::update(double elapsed) {
  // With a delay of 3 the snapshots fall on the third, sixth and ninth update.
  ++_counter;
  // A target destroyed has nothing left to copy: the copies keep the last snapshot.
  if (_counter >= delay && _trailLength >= 1 && target && !target->destroyed()) {
    _counter = 0;
    // Scripts can set these fields to null, and the code below dereferences them.
    for (rt::Ref<rt::Array>* list : {&_recentPositions, &_recentAngles, &_recentScales, &_recentFrames, &_recentFlipX,
                                     &_recentFlipY, &_recentAnimations})
      if (!*list) *list = rt::make<rt::Array>();
    // Taken before the unshift, so a full list loses its oldest entry first and stays at its
    // length.
    rt::Ref<PxBasePoint> position = takeSnapshotPoint(*_recentPositions);
    position->set(target->x - target->offset->x, target->y - target->offset->y);
    _recentPositions->unshift(rt::Value(position));
    if (rotationsEnabled) cacheValue(_recentAngles, rt::Value(target->angle));
    if (scalesEnabled) {
      rt::Ref<PxBasePoint> s = takeSnapshotPoint(*_recentScales);
      s->set(target->scale->x, target->scale->y);
      _recentScales->unshift(rt::Value(s));
    }
    // Frame indexes belong to the target's own graphic, so they are not replayed on copies given
    // another one.
    const bool replayFrames = framesEnabled && _graphic.isNull();
    if (replayFrames && target->animation) {
      cacheValue(_recentFrames, rt::Value(target->animation->get_frameIndex()));
      cacheValue(_recentFlipX, rt::Value(bool(target->flipX)));
      cacheValue(_recentFlipY, rt::Value(bool(target->flipY)));
      cacheValue(_recentAnimations, rt::Value(target->animation->get_curAnim()));
    }
    const std::vector<rt::Ref<PxBasic>>& list = get_members();
    // The lists can differ in length: if rotation is switched on late, there may be 10 positions
    // but 1 angle, and copies 1 to 9 then get a null value, read as angle 0.
    auto at = [](const rt::Ref<rt::Array>& l, size_t i) { return i < l->items.size() ? l->items[i] : rt::Value(); };
    for (size_t i = 0; i < _recentPositions->items.size() && i < list.size(); ++i) {
      auto* copy = list[i] ? list[i]->as<PxSprite>() : nullptr;
      if (!copy) continue;
      if (const PxBasePoint* p = at(_recentPositions, i).objectAs<PxBasePoint>()) {
        copy->set_x(p->x);
        copy->set_y(p->y);
      }
      if (rotationsEnabled) {
        const rt::Value a = at(_recentAngles, i);
        copy->set_angle(a.isNumber() ? a.toFloat() : 0);
        // The pivot is the target's origin as it was at construction; later changes to it are not
        // followed here.
        copy->origin->set(_spriteOrigin->x, _spriteOrigin->y);
      }
      // A copy past the end of the scale snapshots keeps its own scale.
      if (const PxBasePoint* s = at(_recentScales, i).objectAs<PxBasePoint>(); scalesEnabled && s)
        copy->scale->set(s->x, s->y);
      if (replayFrames && copy->animation) {
        copy->animation->set_frameIndex(at(_recentFrames, i).toInt());
        copy->set_flipX(at(_recentFlipX, i).toBool());
        copy->set_flipY(at(_recentFlipY, i).toBool());
        // A different animation stops the copy's own and plays from its start.
        rt::Ref<PxAnimation> anim(at(_recentAnimations, i).objectAs<PxAnimation>());
        if (anim != copy->animation->get_curAnim()) copy->animation->set_curAnim(anim);
      }
      copy->set_exists(true);
    }
  }
  // Runs on every call, whether or not a snapshot was taken.
  PxTypedSpriteGroup::update(elapsed);
}

void PxTrail::destroy() {
  clearSnapshots();
  // Cleared right after the put, so a second destroy can't give the same point back twice.
  if (_spriteOrigin) _spriteOrigin->put();
  _spriteOrigin = nullptr;
  target = nullptr;
  _graphic = rt::Value();
  PxTypedSpriteGroup::destroy();
}

}  // namespace pixie

using pixie::PxTrail;

// Scripts write these fields directly, past any setter, which is why the methods above allow for
// null lists and odd lengths. The constructor defaults repeat those in the header and must change
// with them.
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
      .method("cacheValue", &PxTrail::cacheValue)
      .method("changeGraphic", &PxTrail::changeGraphic)
      .method("changeValuesEnabled", &PxTrail::changeValuesEnabled, {rt::Value(true), rt::Value(true), rt::Value(true)})
      .method("increaseLength", &PxTrail::increaseLength)
      .method("resetTrail", &PxTrail::resetTrail)
      .constructor<rt::Ref<pixie::PxSprite>, rt::Value, int32_t, int32_t, double, double>(
          {rt::Value(), rt::Value(10), rt::Value(3), rt::Value(0.4), rt::Value(0.05)});
}
