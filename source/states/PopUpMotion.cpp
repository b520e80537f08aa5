/*
 * Sets a pop-up sprite's start and launch; x is set outright from the anchor while y and several
 * speeds are adjusted from what the sprite already holds, so a call expects a freshly centred
 * sprite and repeating it would shift the sprite again.
 */
#include "source/states/PopUpMotion.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "runtime/Array.h"
#include "source/backend/ClientPrefs.h"

namespace game {

int32_t PopUpMotion::comboOffset(size_t i) {
  const rt::Ref<rt::Array>& o = ClientPrefs::data->comboOffset;
  return o && i < o->size() && o->items[i].isNumber() ? o->items[i].toInt() : 0;
}

void PopUpMotion::rating(pixie::PxSprite& s, double anchor, double rate, bool visible) {
  pixie::PxRandom& rnd = *pixie::PxG::random;
  s.x = anchor - 40;
  s.y -= 60;
  // Squaring the rate keeps the path the same shape: at rate 2 the launch speed doubles and the
  // fall quadruples, so for equal random draws the sprite peaks as high in half the time.
  s.acceleration->y = 550 * rate * rate;
  s.velocity->y -= rnd.int_(140, 175) * rate;
  s.velocity->x -= rnd.int_(0, 10) * rate;
  s.set_visible(visible);
  s.x += comboOffset(0);
  s.y -= comboOffset(1);
}

void PopUpMotion::combo(pixie::PxSprite& s, double anchor, double rate, bool visible) {
  pixie::PxRandom& rnd = *pixie::PxG::random;
  s.x = anchor;
  s.acceleration->y = rnd.int_(200, 300) * rate * rate;
  s.velocity->y -= rnd.int_(140, 160) * rate;
  s.set_visible(visible);
  s.x += comboOffset(0);
  s.y -= comboOffset(1);
  s.y += 60;
  s.velocity->x += rnd.int_(1, 10) * rate;
}

void PopUpMotion::digit(pixie::PxSprite& s, double anchor, size_t i, double rate, bool visible) {
  pixie::PxRandom& rnd = *pixie::PxG::random;
  // With anchor 400 and no offset, digit 2 starts at 400 + 86 - 90 = 396.
  s.x = anchor + 43.0 * double(i) - 90 + comboOffset(2);
  s.y += 80 - comboOffset(3);
  s.acceleration->y = rnd.int_(200, 300) * rate * rate;
  s.velocity->y -= rnd.int_(140, 160) * rate;
  s.velocity->x = rnd.float_(-5, 5) * rate;
  s.set_visible(visible);
}

}  // namespace game
