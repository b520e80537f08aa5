// Shared pieces of the sprite group tests: a sprite that counts what the
// group asks of it, on the sprite tests' fixture (tile renderer, a main
// camera, a clean graphic cache and log).
#pragma once

#include "../sprite/SpriteTestSupport.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/util/PxSort.h"

namespace pxtest {

class Probe : public pixie::PxSprite {
  RT_CLASS(Probe, pixie::PxSprite)

 public:
  using PxSprite::PxSprite;
  int overlapAsks = 0, existsSets = 0, updates = 0, destroys = 0;
  bool overlapsPoint(pixie::PxBasePoint* p, bool inScreenSpace = false, pixie::PxCamera* c = nullptr) override {
    ++overlapAsks;
    return PxSprite::overlapsPoint(p, inScreenSpace, c);
  }
  bool set_exists(bool v) override {
    ++existsSets;
    return PxSprite::set_exists(v);
  }
  void update(double elapsed) override {
    ++updates;
    PxSprite::update(elapsed);
  }
  void destroy() override {
    ++destroys;
    PxSprite::destroy();
  }
};

// A probe with a hitbox of its own and no image.
inline rt::Ref<Probe> probe(double x = 0, double y = 0, double w = 0, double h = 0) {
  auto p = rt::make<Probe>(x, y);
  p->set_width(w);
  p->set_height(h);
  return p;
}

}  // namespace pxtest
