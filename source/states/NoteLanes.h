// NoteLanes: the decisions of the four note lanes: how far ahead a queued
// note comes on screen, which note a key press takes, whether a held key
// takes a sustain piece, when the bot takes a note, and when a note that
// scrolled past counts as a miss. The play state owns one and applies its
// answers to its sprites, scripts and scoreboard; it draws nothing, calls no
// script and allocates nothing.
//
// The judgements read a note's timing and flags only, so any type with the
// note's field names serves (the play state passes its `Note` objects).
//
// A press is judged at the press's own song position. A lane whose key is
// down remembers the song position since which it has been down, so that a
// hold is judged over that whole stretch, not only at the positions the
// frames happened to sample.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace game {

class PX_GAME_API NoteLanes {
 public:
  static constexpr size_t kLanes = 4;
  // The `downSince` of a lane whose key is up.
  static constexpr double kUp = std::numeric_limits<double>::infinity();

  // How far ahead of its time (ms of song) the first queued note comes on
  // screen: slower scrolling and a slow note show it earlier.
  static double spawnWindow(double spawnTime, double playbackRate, double songSpeed, double firstMultSpeed);

  // A press of `lane` at song position `pos` may take this note: the
  // player's head note of that lane, inside its hit window (`zone` times the
  // note's early and late multipliers) and not yet late, hit or blocked.
  template <class N>
  static bool pressable(const N& n, int32_t lane, double pos, double zone) {
    const bool inWindow = n.strumTime > pos - zone * n.lateHitMult && n.strumTime < pos + zone * n.earlyHitMult;
    const bool late = n.tooLate || n.strumTime < pos - zone;
    return n.mustPress && n.noteData == lane && !n.isSustainNote && inWindow && !late && !n.wasGoodHit &&
           !n.blockHit;
  }

  // What a press takes of its candidates: the one at `hit`; with `dropSecond`
  // the second candidate lay on the same time (a doubled note) and goes too.
  struct Pick {
    size_t hit = 0;
    bool dropSecond = false;
  };
  // Orders the candidates (low-priority notes last, then by time, ties kept
  // in order) and picks from the first two. `candidates` holds pointers or
  // handles to notes and is not empty.
  template <class List>
  static Pick pick(List& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
      if (a->lowPriority != b->lowPriority) return bool(b->lowPriority);
      return a->strumTime < b->strumTime;
    });
    Pick p;
    if (candidates.size() < 2) return p;
    const auto& first = candidates[0];
    const auto& second = candidates[1];
    if (std::abs(second->strumTime - first->strumTime) < 1.0) p.dropSecond = true;
    else if (second->strumTime < first->strumTime) p.hit = 1;
    return p;
  }

  // The key of `lane` went down at song position `pos`.
  void pressed(int32_t lane, double pos);
  // A frame's look at the held keys: a lane whose key is up forgets when it
  // went down; one down without a press seen counts from `pos`.
  void track(const bool held[kLanes], double pos);
  double downSince(int32_t lane) const { return lane >= 0 && size_t(lane) < kLanes ? downSince_[lane] : kUp; }

  // A held key takes this sustain piece now: a live piece of the player's,
  // not yet hit or blocked, in a lane whose key is held (with guitar-hero
  // sustains only once its head was hit), and hittable now or held through:
  // a piece whose whole window fell between two checks (a late frame, or
  // the clock put forward to the music) while its key stayed down counts as
  // held, not as late. A piece given up with its dropped hold stays given up.
  template <class N>
  bool holdTakes(const N& n, const bool held[kLanes], bool guitarHeroSustains, double pos, double zone) const {
    if (!live(&n) || !n.mustPress || n.wasGoodHit || n.blockHit) return false;
    if (n.noteData < 0 || size_t(n.noteData) >= kLanes || !held[n.noteData]) return false;
    const auto* head = raw(n.parent);
    if (guitarHeroSustains && !(head && head->wasGoodHit)) return false;
    const bool heldThrough =
        !n.missed && n.strumTime <= pos && n.strumTime + zone * n.lateHitMult > downSince_[n.noteData];
    return heldThrough || (n.canBeHit && !n.tooLate);
  }

  // The bot takes a note of the player's that can be hit: a sustain piece
  // at once, a head once its time came.
  template <class N>
  static bool botTakes(const N& n, double pos) {
    return !n.blockHit && n.canBeHit && (n.isSustainNote || n.strumTime <= pos);
  }

  // A note past its kill offset counts as a miss: the player's, not left to
  // the bot, not ignored, not while the song ends, and late or never hit.
  // With guitar-hero sustains a head's miss covers its pieces; the first
  // piece passes with its head (and, spawned later, is met first), so it
  // waits for a live head that was neither hit nor missed.
  template <class N>
  static bool missOnPass(const N& n, bool botplay, bool endingSong, bool guitarHeroSustains) {
    const auto* head = raw(n.parent);
    const bool headDue =
        guitarHeroSustains && n.isSustainNote && head && !head->wasGoodHit && !head->missed && live(head);
    return n.mustPress && !botplay && !n.ignoreNote && !endingSong && (n.tooLate || !n.wasGoodHit) && !headDue;
  }

  // `n` doubles the player's note `of` that was missed: another live note of
  // the same lane and kind within a millisecond of it; it goes with the miss.
  template <class N>
  static bool doubleOf(const N& n, const N& of) {
    return &n != &of && live(&n) && n.mustPress && n.noteData == of.noteData && n.isSustainNote == of.isSustainNote &&
           std::abs(n.strumTime - of.strumTime) < 1;
  }

  template <class N>
  static bool live(const N* n) {
    return n && n->exists && n->alive;
  }

 private:
  template <class P>
  static auto* raw(const P& p) {
    if constexpr (std::is_pointer_v<P>) return p;
    else return p.get();
  }

  double downSince_[kLanes] = {kUp, kUp, kUp, kUp};
};

}  // namespace game
