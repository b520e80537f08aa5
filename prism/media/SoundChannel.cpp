/*
 * Plays sounds by pairing each channel with an audio source and keeping the playing ones in a
 * shared list. `start` builds the source from the sound's buffer or stream, adds the channel to
 * that list and makes sure the per-frame poll is installed. The poll, `updateAll`, services the
 * sources and either restarts a completed one or finishes its channel. `stop` and `finish` take a
 * channel off the list, and from then on its position is a stored number.
 */
#include "prism/media/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "keel/assets/Async.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"

namespace prism {

namespace {

// Playing channels are kept alive here until they end or are stopped, so a
// caller may drop its handle and still hear the sound out.
std::vector<rt::Ref<SoundChannel>>& active() {
  // Allocated once and not freed, so channels still listed at program exit are not torn down with
  // the other statics.
  static auto* list = new std::vector<rt::Ref<SoundChannel>>;
  return *list;
}

void ensurePolled() {
  static bool added = false;
  keel::Async::hook();  // an Application made after the first sound polls too
  if (added) return;
  added = true;
  keel::Async::addPoller([] { SoundChannel::updateAll(); });
}

// Output gains of the two sides for a pan, loudest side at full volume.
double sideGain(double pan, int side) {
  // A pan of 0.5 gives left min(1, 0.5) = 0.5 and right min(1, 1.5) = 1, so panning only lowers
  // the far side.
  pan = std::clamp(pan, -1.0, 1.0);
  return side == 0 ? std::min(1.0, 1.0 - pan) : std::min(1.0, 1.0 + pan);
}

}  // namespace

SoundChannel::~SoundChannel() {
  if (__source) __source->dispose();
}

rt::Ref<SoundChannel> SoundChannel::start(Sound* sound, double startTime, int32_t loops, const SoundTransform* t) {
  // Written as a negated `> 0` so that a NaN length is refused along with zero.
  if (!sound || !(sound->get_length() > 0)) return nullptr;
  auto ch = rt::make<SoundChannel>();
  ch->sound_ = sound;
  if (t) {
    ch->transform_.volume = t->volume;
    ch->transform_.pan = t->pan;
  }
  ch->startTime_ = std::max(0.0, startTime);
  // Counts repeats after the first pass: `loops` of 0 or 1 plays once, 3 leaves two repeats.
  ch->loopsLeft_ = std::max(0, loops - 1);
  ch->__source = sound->__buffer ? rt::make<keel::AudioSource>(sound->__buffer, ch->startTime_)
                                 : keel::AudioSource::ofStream(sound->__stream, ch->startTime_);
  ch->__source->set_gain(ch->transform_.volume);
  ch->__source->set_pan(ch->transform_.pan);
  if (!ch->__source->play()) return nullptr;
  ch->active_ = true;
  ensurePolled();
  active().push_back(ch);
  return ch;
}

double SoundChannel::get_position() const {
  if (!active_) return stoppedAt_;
  return __source ? __source->get_currentTime() : 0.0;
}

double SoundChannel::set_position(double ms) {
  // On a stopped channel this changes only the number reported, and no sound restarts.
  if (active_ && __source) __source->set_currentTime(ms);
  else stoppedAt_ = ms;
  return ms;
}

rt::Ref<SoundTransform> SoundChannel::set_soundTransform(rt::Ref<SoundTransform> t) {
  // The values are copied, so later changes to `t` have no effect until it is set again; null
  // keeps the current ones.
  if (t) {
    transform_.volume = t->volume;
    transform_.pan = t->pan;
  }
  if (__source) {
    __source->set_gain(transform_.volume);
    __source->set_pan(transform_.pan);
  }
  return t;
}

double SoundChannel::peak(int side) const {
  if (!active_ || !__source) return 0.0;
  return __source->peak(side) * std::max(0.0, transform_.volume) * sideGain(transform_.pan, side);
}

void SoundChannel::stop() {
  if (!active_) return;
  // Read before `active_` is cleared, because `get_position` returns `stoppedAt_` for an inactive
  // channel.
  stoppedAt_ = get_position();
  active_ = false;
  if (__source) __source->stop();
  auto& list = active();
  std::erase_if(list, [this](const rt::Ref<SoundChannel>& c) { return c.get() == this; });
}

void SoundChannel::finish() {
  // `stop` drops the list's reference, which may be the last one; this one keeps the object alive
  // through the dispatch.
  rt::Ref<SoundChannel> keep(this);
  stop();
  stoppedAt_ = __source ? __source->get_length() : 0.0;
  dispatch(Event::SOUND_COMPLETE);
}

void SoundChannel::updateAll() {
  // A snapshot, as listeners may start and stop channels; the scratch list
  // keeps its storage so that a frame allocates nothing.
  static auto* scratch = new std::vector<rt::Ref<SoundChannel>>;
  std::vector<rt::Ref<SoundChannel>>& now = *scratch;
  now.assign(active().begin(), active().end());
  for (auto& ch : now) {
    // A listener earlier in this pass may have stopped a channel that is still in the snapshot.
    if (!ch->active_ || !ch->__source) continue;
    ch->__source->service();
    if (!ch->__source->completed()) continue;
    if (ch->loopsLeft_ > 0) {
      --ch->loopsLeft_;
      // Repeats begin at the channel's start time, not at the beginning of the sound.
      ch->__source->offset = ch->startTime_;
      ch->__source->play();
    } else {
      ch->finish();
    }
  }
  now.clear();
}

size_t SoundChannel::activeCount() { return active().size(); }

}  // namespace prism

using prism::SoundChannel;

RT_REFLECT(SoundChannel, "prism.media.SoundChannel") {
  c.field("__source", &SoundChannel::__source)
      .property("position", &SoundChannel::get_position, &SoundChannel::set_position)
      .readonly("leftPeak", &SoundChannel::get_leftPeak)
      .readonly("rightPeak", &SoundChannel::get_rightPeak)
      .property("soundTransform", &SoundChannel::get_soundTransform, &SoundChannel::set_soundTransform)
      .method("stop", &SoundChannel::stop);
}
