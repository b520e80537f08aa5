// What the scoreboard shows: a hit's rating pop-up with its combo digits,
// the rating worked out again and told to the scripts, the score line and
// its bop, and the health icons' size and place. The counting itself is
// Scoreboard's.
#include <algorithm>
#include <cmath>

#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/math/PxRandom.h"
#include "pixie/tweens/misc/VarTween.h"
#include "source/backend/Conductor.h"
#include "source/objects/Bar.h"
#include "source/objects/HealthIcon.h"
#include "source/states/PlayStateImpl.h"
#include "source/states/RatingText.h"

namespace game {

using namespace play;

// ---------------------------------------------------------------------------
// Judgement pop-ups, rating and score text
// ---------------------------------------------------------------------------

void PlayState::popUpScore(Note* note) {
  if (!note) return;
  // The offset is added before the sign is dropped, so early and late hits count alike. A note at
  // 1000 hit at 1030 is 30 off; a ratingOffset of 10 makes it |1000 - 1030 + 10| = 20.
  const double error = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::data->ratingOffset);
  if (vocals) vocals->set_volume(1);
  // With stacking off, a new hit clears the pop-ups still standing. Each member leaves the list
  // before it is destroyed, held by m meanwhile, and length is set to 0 by hand because the vector
  // was emptied directly.
  if (!ClientPrefs::data->comboStacking && comboGroup && comboGroup->group && comboGroup->group->length > 0) {
    auto& members = comboGroup->group->members;
    while (!members.empty()) {
      rt::Ref<pixie::PxBasic> m = members.back();
      members.pop_back();
      if (m) m->destroy();
    }
    comboGroup->group->length = 0;
  }
  const double placement = PxG::width * 0.35;

  // The error is measured in song time; dividing by the rate turns it into the player's time. At
  // rate 2, a hit 60 ms of song away is judged as 30 ms.
  rt::Ref<Rating> rating = Conductor::judgeNote(board.ratingsData.get(), error / playbackRate);
  if (!rating) return;
  note->ratingMod = rating->ratingMod;
  const bool recount = board.countHit(*rating, note->ratingDisabled, !practiceMode && !cpuControlled);
  note->rating = rating->name;
  if (rating->noteSplash && !(note->noteSplashData && note->noteSplashData->get("disabled").toBool()))
    spawnNoteSplashOnNote(note);
  // False means this was no miss, so the score line may bop. The scripts' rating callbacks run
  // here, before any sprite of this pop-up exists.
  if (recount) RecalculateRating(false);

  const PopUpImages img = popUpImages();
  const bool pixel = get_isPixelStage();
  // Outside the "normal" UI the antialiasing preference is not asked: smoothing then depends on
  // the pixel stage alone.
  const bool smooth = PlayStateLink::stageUI != "normal" ? !pixel : ClientPrefs::data->antialiasing;
  const bool hideHud = ClientPrefs::data->hideHud;
  const double rate = playbackRate;

  rt::Ref<pixie::PxSprite> judgement = popUpSprite(ratingArt(*rating));
  judgement->screenCenter();
  PopUpMotion::rating(*judgement, placement, rate, !hideHud && board.showRating);
  judgement->set_antialiasing(smooth);

  // A flag is tested rather than the art itself, so an image that gives nothing is not looked up
  // again at every hit.
  if (!impl_->comboLooked) {
    impl_->comboLooked = true;  // loaded on its first use only
    impl_->comboArt = Paths::image(img.prefix + "combo" + img.suffix);
  }
  rt::Ref<pixie::PxSprite> label = popUpSprite(impl_->comboArt);
  label->screenCenter();
  PopUpMotion::combo(*label, placement, rate, !hideHud && board.showCombo);
  label->set_antialiasing(smooth);

  comboGroup->add(judgement);
  const double popScale = pixel ? PlayStateLink::daPixelZoom * 0.85 : 0.7;
  judgement->setGraphicSize(std::floor(judgement->width * popScale));
  label->setGraphicSize(std::floor(label->width * popScale));
  label->updateHitbox();
  judgement->updateHitbox();
  // Even when the label is not added to the group it is still made and faded below, because the
  // end of its fade is what destroys both it and the judgement.
  if (board.showCombo) comboGroup->add(label);

  const double beat = Conductor::crochet;
  double lastX = 0;
  // The options name their kind, so that the tween does not add it to them.
  if (impl_->fadeOut.isNull()) {
    const Value oneShot{int32_t(pixie::PxTween::ONESHOT)};
    impl_->fadeOut = rt::record({{"alpha", Value(0.0)}});
    impl_->judgementFade = rt::record({{"type", oneShot}, {"startDelay", Value(0.0)}});
    // A digit goes with its fade: the tween hands itself to the callback.
    impl_->digitFade = rt::record({{"type", oneShot},
                                   {"startDelay", Value(0.0)},
                                   {"onComplete", Value(rt::fn([](rt::Args a) {
                                      auto* t = a.empty() ? nullptr : a[0].objectAs<pixie::VarTween>();
                                      if (auto* d = t ? t->_object.objectAs<pixie::PxBasic>() : nullptr) d->destroy();
                                      return Value();
                                    }))}});
    // The label's fade ends its pop-up: the label, then its judgement.
    std::weak_ptr<PlayState*> weak = impl_->self;
    impl_->labelFade = rt::record({{"type", oneShot},
                                   {"startDelay", Value(0.0)},
                                   {"onComplete", Value(rt::fn([weak](rt::Args a) {
                                      auto p = weak.lock();
                                      auto* t = a.empty() ? nullptr : a[0].objectAs<pixie::VarTween>();
                                      if (p && *p && t) (**p).impl_->endPopUp(*t);
                                      return Value();
                                    }))}});
  }
  // crochet is in milliseconds, so this is two beats in seconds: a crochet of 500 gives 1 second
  // at rate 1 and 0.5 at rate 2.
  impl_->digitFade.set("startDelay", Value(beat * 0.002 / rate));
  const RatingText::Digits digits = RatingText::comboDigits(board.combo);
  for (size_t i = 0; i < digits.size(); ++i) {
    // Art is kept by digit, so a combo of 100 looks up the zero once at most, and not at all after
    // cachePopUpScore has found it.
    rt::Ref<pixie::PxGraphic>& art = impl_->digitArt[size_t(digits[i])];
    if (!art) art = Paths::image(img.prefix + "num" + std::to_string(digits[i]) + img.suffix);
    rt::Ref<pixie::PxSprite> d = popUpSprite(art);
    d->screenCenter();
    PopUpMotion::digit(*d, placement, i, rate, !hideHud);
    d->setGraphicSize(std::floor(d->width * (pixel ? PlayStateLink::daPixelZoom : 0.5)));
    d->updateHitbox();
    d->set_antialiasing(smooth);
    if (board.showComboNum) comboGroup->add(d);
    // A digit that was not added to the group is faded all the same, since the fade's callback is
    // what destroys it.
    impl_->fade(Value(d), 0.2 / rate, impl_->digitFade);
    lastX = std::max(lastX, d->x);
  }
  // The label stands 50 to the right of the furthest digit's left edge: digits at 400, 443 and 486
  // put it at 536. It has to wait for the loop, which finds that edge.
  label->x = lastX + 50;
  // The judgement starts to fade after one beat and the label after two. Its own fade has no
  // callback, so the judgement stays, faded out, until the label's fade ends.
  impl_->judgementFade.set("startDelay", Value(beat * 0.001 / rate));
  impl_->fade(Value(judgement), 0.2 / rate, impl_->judgementFade);
  impl_->labelFade.set("startDelay", Value(beat * 0.002 / rate));
  impl_->startPopUp(impl_->fade(Value(label), 0.2 / rate, impl_->labelFade), label, judgement);
}

rt::Ref<pixie::VarTween> PlayState::Impl::fade(const Value& target, double duration, const Value& options) {
  // An ended fade that nothing else holds any more is made new again: a hit
  // after the first few makes no tween.
  rt::Ref<pixie::VarTween> spare;
  // The search goes round from where the last one stopped and looks at each fade once at most. A
  // count of 1 means only this list holds the tween; a label's fade is also held by its PopUp, so
  // it cannot be taken for reuse before endPopUp lets it go.
  for (size_t n = 0; n < fades.size() && !spare; ++n) {
    if (++nextFade >= fades.size()) nextFade = 0;
    if (fades[nextFade]->refCount() == 1) spare = fades[nextFade];
  }
  rt::Ref<pixie::VarTween> t = pixie::PxTween::get_globalManager()->retween(spare, target, fadeOut, duration, options);
  // Only a newly made tween joins the list, which therefore grows no further than the number of
  // fades that were in use at once.
  if (!spare) fades.push_back(t);
  return t;
}

void PlayState::Impl::startPopUp(rt::Ref<pixie::VarTween> labelFade, rt::Ref<pixie::PxSprite> label,
                                 rt::Ref<pixie::PxSprite> judgement) {
  // A fade that ended otherwise (cancelled, or cleared with the tween list) is
  // destroyed, which leaves it without a manager: its pop-up is let go.
  std::erase_if(popUps, [](const PopUp& p) { return !p.labelFade->manager; });
  popUps.push_back({std::move(labelFade), std::move(label), std::move(judgement)});
}

// Finds the pop-up by the identity of its tween, not by its target. A tween that is not listed
// changes nothing.
void PlayState::Impl::endPopUp(pixie::VarTween& labelFade) {
  for (size_t i = 0; i < popUps.size(); ++i) {
    if (popUps[i].labelFade.get() != &labelFade) continue;
    PopUp ended = std::move(popUps[i]);
    // The last entry fills the gap, so the list keeps no order. The pop-up is out of the list
    // before its sprites are destroyed.
    popUps[i] = std::move(popUps.back());
    popUps.pop_back();
    ended.label->destroy();
    ended.judgement->destroy();
    return;
  }
}

// Loads the rating and digit art ahead of the first hit, through the same caches popUpScore reads.
// The combo label's art is left to its first use there.
void PlayState::cachePopUpScore() {
  // A fade's end reads its tween's class: made now, once, rather than at the first hit.
  pixie::VarTween::staticClass();
  const PopUpImages img = popUpImages();
  for (size_t i = 0; board.ratingsData && i < board.ratingsData->size(); ++i)
    if (Rating* r = board.ratingAt(i)) ratingArt(*r);
  for (int32_t i = 0; i < 10; ++i) impl_->digitArt[i] = Paths::image(img.prefix + "num" + std::to_string(i) + img.suffix);
  // Their first draws come at hits: their shaders are made ready now.
  auto prepare = [](const rt::Ref<pixie::PxGraphic>& g) {
    // An image that was not found leaves a null entry, which has no shader to prepare.
    if (g) pixie::PxDrawBaseItem::prepareShader(g->shader.get());
  };
  for (const auto& [image, art] : impl_->ratingArt) prepare(art);
  for (const rt::Ref<pixie::PxGraphic>& art : impl_->digitArt) prepare(art);
}

// Looks the art up by image name and loads it on the first request. A null result is stored too,
// so a missing image is searched for once. The returned reference points into the cache, which a
// later call may extend, so use it at once as popUpScore does.
const rt::Ref<pixie::PxGraphic>& PlayState::ratingArt(const Rating& rating) {
  for (const auto& [image, art] : impl_->ratingArt)
    if (image == rating.image) return art;
  const PopUpImages img = popUpImages();
  impl_->ratingArt.emplace_back(rating.image, Paths::image(img.prefix + rating.image + img.suffix));
  return impl_->ratingArt.back().second;
}

void PlayState::RecalculateRating(bool badHit) {
  // The raw counts go out first, so that a script answering onRecalculateRating reads the numbers
  // of this hit or miss.
  scripts.setOnScripts("score", Value(board.songScore));
  scripts.setOnScripts("misses", Value(board.songMisses));
  scripts.setOnScripts("hits", Value(board.songHits));
  scripts.setOnScripts("combo", Value(board.combo));
  rt::Value answer = scripts.callOnScripts("onRecalculateRating", {}, true);
  // A stop answer keeps the old rating and full combo state, but the score line is still refreshed
  // and the rating published below.
  if (!isStop(answer)) {
    board.recalculate(*ratingStuff);
    if (fullComboFunction) fullComboFunction->call({});
  }
  if (updateScore) {
    Value a[] = {Value(badHit)};
    updateScore->call(a);
  }
  if (!scripts.empty()) {
    // Published after the recalculation, so scripts get the new values. A missing ratingFC goes
    // out as null.
    scripts.setOnScripts("rating", Value(board.ratingPercent));
    scripts.setOnScripts("ratingName", Value(board.ratingName));
    scripts.setOnScripts("ratingFC", board.ratingFC ? Value(*board.ratingFC) : Value());
  }
}

void PlayState::__default_fullComboFunction() {
  board.updateFullCombo();
}

void PlayState::__default_updateScore(bool miss) {
  Value missArg[] = {Value(miss)};
  // A stop here ends the whole update: no new text, no bop and no onUpdateScore.
  if (isStop(scripts.callOnScripts("preUpdateScore", missArg, true))) return;
  if (scoreTxt) {
    RatingText::scoreLineInto(ClientPrefs::data->ui, board.line(instakillOnMiss), impl_->scoreLine);
    impl_->scoreLine += '\n';
    scoreTxt->set_text(impl_->scoreLine);
  }
  if (!miss && !cpuControlled) doScoreBop();
  scripts.callOnScripts("onUpdateScore", missArg);
}

void PlayState::doScoreBop() {
  if (!ClientPrefs::data->scoreZoom || !scoreTxt) return;
  // The running bop is cancelled first; otherwise two tweens would pull at the same scale.
  if (scoreTxtTween) scoreTxtTween->cancel();
  scoreTxt->scale->x = 1.075;
  scoreTxt->scale->y = 1.075;
  heldTween(&PlayState::scoreTxtTween, Value(scoreTxt->scale.ref()),
            rt::record({{"x", Value(1.0)}, {"y", Value(1.0)}}), 0.2, nullptr);
}

// Starts a tween and keeps it in the given member, which is cleared when the tween completes. It
// does not cancel what the slot held: an older tween left running would, on ending, clear the slot
// of the newer one. The caller cancels first, as doScoreBop does.
rt::Ref<pixie::PxTween> PlayState::heldTween(rt::Ref<pixie::PxTween> PlayState::*slot, const rt::Value& target,
                                             const rt::Value& values, double duration,
                                             rt::Ref<rt::Function> ease) {
  std::weak_ptr<PlayState*> weak = impl_->self;
  Value options = rt::record({{"onComplete", Value(rt::fn([weak, slot](rt::Args) {
                                 if (auto p = weak.lock(); p && *p) (**p).*slot = nullptr;
                                 return Value();
                               }))}});
  if (ease) options.set("ease", Value(ease));
  return this->*slot = pixie::PxTween::tween(target, values, duration, options);
}

void PlayState::__default_updateIconsScale(double elapsed) {
  // The distance from scale 1 shrinks exponentially, so the result does not depend on the frame
  // rate. At rate 1, a scale of 1.2 falls to about 1.081 after 0.1 seconds, whether in one step or
  // in two of 0.05.
  const double k = std::exp(-elapsed * 9 * playbackRate);
  for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
    if (!icon) continue;
    const double m = 1 + (icon->scale->x - 1) * k;
    icon->scale->set(m, m);
    icon->updateHitbox();
  }
}

void PlayState::__default_updateIconsPosition() {
  if (!healthBar) return;
  const double center = healthBar->barCenter;
  // The place follows the current scale, so the icons move apart as they grow. With the center at
  // 640, scale 1 puts iconP1 at 614 and iconP2 at 513; scale 1.2 puts them at 629 and 498.
  if (iconP1) iconP1->x = center + (150 * iconP1->scale->x - 150) / 2 - 26;
  if (iconP2) iconP2->x = center - (150 * iconP2->scale->x) / 2 - 52;
}

}  // namespace game
