#include "source/backend/CustomFadeTransition.h"

#include <algorithm>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxGradient.h"
#include "runtime/ClassBuilder.h"

namespace game {

using pixie::PxG;

std::function<void()> CustomFadeTransition::finishCallback;

namespace {
constexpr int32_t kMaxGradientHeight = 2048;
}  // namespace

CustomFadeTransition::CustomFadeTransition(double duration_, bool isTransIn_) {
  duration = duration_;
  isTransIn = isTransIn_;
}

double CustomFadeTransition::zoom() const {
  rt::Ref<rt::Array> cams = const_cast<CustomFadeTransition*>(this)->get_cameras();
  pixie::PxCamera* cam = nullptr;
  if (cams && !cams->items.empty()) cam = cams->items[0].objectAs<pixie::PxCamera>();
  if (!cam) cam = PxG::camera.get();
  // A zoom that is no number (a script's 0 / 0) counts as the smallest, as one
  // of 0 or below does: let through, it made the curtain's place no number, so
  // the curtain never reached its end and the screen change never came.
  const double z = cam ? cam->zoom : 1.0;
  return z > 0.001 ? z : 0.001;
}

void CustomFadeTransition::create() {
  // Drawn on the camera drawn last, over everything else.
  auto cams = rt::make<rt::Array>();
  if (PxG::cameras && !PxG::cameras->list.empty()) cams->push(rt::Value(PxG::cameras->list.back()));
  set_cameras(cams);
  const double z = zoom();
  const int32_t w = int32_t(PxG::width / z), h = int32_t(PxG::height / z);
  const int32_t transparent = 0x00000000, black = int32_t(0xFF000000);
  auto colors = rt::make<rt::Array>();
  colors->push(rt::Value(isTransIn ? transparent : black));
  colors->push(rt::Value(isTransIn ? black : transparent));
  // A far zoomed-out camera makes the curtain very tall: the gradient's
  // bitmap stays bounded and is stretched to the height instead.
  const int32_t bitmapHeight = std::clamp(h, 1, kMaxGradientHeight);
  transGradient = pixie::PxGradient::createGradientPxSprite(1, bitmapHeight, colors);
  transGradient->scale->x = w;
  transGradient->scale->y = double(h) / bitmapHeight;
  transGradient->updateHitbox();
  transGradient->scrollFactor->set(0, 0);
  transGradient->screenCenter(pixie::PxAxes::X);
  add(transGradient);

  transBlack = rt::make<pixie::PxSprite>();
  transBlack->makeGraphic(1, 1, black, false);
  transBlack->scale->set(w, h + 400);
  transBlack->updateHitbox();
  transBlack->scrollFactor->set(0, 0);
  transBlack->screenCenter(pixie::PxAxes::X);
  add(transBlack);

  if (isTransIn) transGradient->y = transBlack->y - transBlack->get_height();
  else transGradient->y = -transGradient->get_height();
  MusicBeatSubstate::create();
}

void CustomFadeTransition::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  if (!transGradient || !transBlack) return;
  const double z = zoom();
  const double height = PxG::height * z;
  const double target = transGradient->get_height() + 50 * z;
  // A duration of zero or less finishes at once.
  if (duration > 0) transGradient->y += (height + target) * elapsed / duration;
  else transGradient->y = target;
  if (isTransIn) transBlack->y = transGradient->y + transGradient->get_height();
  else transBlack->y = transGradient->y - transBlack->get_height();
  if (transGradient->y >= target) {
    close();
    // Taken before it runs: the action may itself set the next one.
    std::function<void()> done = std::move(finishCallback);
    finishCallback = nullptr;
    if (done) done();
  }
}

}  // namespace game

using game::CustomFadeTransition;

RT_REFLECT(CustomFadeTransition, "backend.CustomFadeTransition") {
  c.field("isTransIn", &CustomFadeTransition::isTransIn)
      .field("transBlack", &CustomFadeTransition::transBlack)
      .field("transGradient", &CustomFadeTransition::transGradient)
      .field("duration", &CustomFadeTransition::duration)
      .staticField("finishCallback", &CustomFadeTransition::finishCallback)
      .method("create", &CustomFadeTransition::create)
      .method("update", &CustomFadeTransition::update)
      .constructor<double, bool>({rt::Value(0.6), rt::Value(false)});
}
