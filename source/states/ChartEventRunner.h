// ChartEventRunner: the chart's events waiting to fire, in time order. Each
// event is moved earlier by its early trigger once the song's scripts are up
// and fires once the song clock reaches its time; the stages hear of each
// event name the first time one is pushed. The pending list and the list of
// names pushed are the play state's script-visible `eventNotes` and
// `eventsPushed` (scripts may put anything in them: entries that are no
// event are dropped, never fired). The play state owns one and carries out
// what fires; it draws nothing and calls no script.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Value.h"
#include "source/backend/EventNoteRecord.h"

namespace game {

class PX_GAME_API ChartEventRunner {
 public:
  // Moves every pending event earlier by `earlyTrigger(event)` ms and sorts
  // the list by `compare` (ties keep their order). Nothing moves for a
  // single event.
  template <class Early, class Compare>
  void schedule(rt::Array& pending, Early earlyTrigger, Compare compare) const {
    if (pending.size() <= 1) return;
    for (const rt::Value& v : pending.items)
      if (auto* e = v.objectAs<EventNoteRecord>()) e->strumTime -= earlyTrigger(*e);
    std::stable_sort(pending.items.begin(), pending.items.end(),
                     [&](const rt::Value& a, const rt::Value& b) { return compare(a, b) < 0; });
  }

  // The first pending event once the clock reached its time, or null; entries
  // ahead of it that are no event are dropped. It stays pending until `fired`.
  rt::Ref<EventNoteRecord> due(rt::Array& pending, double songPosition) const;
  // When at least `kBurst` events are due at once (a chart may hold thousands
  // at one time), takes every due event out of the list in one cut, in list
  // order, for the caller to fire; else takes nothing. One by one from the
  // front, each removal would move all that follows it.
  static constexpr size_t kBurst = 64;
  std::vector<rt::Ref<EventNoteRecord>> takeBurst(rt::Array& pending, double songPosition) const;
  // Takes a fired event out of the list, wherever the scripts moved it.
  void fired(rt::Array& pending, const EventNoteRecord* event) const;
  // True the first time `name` is pushed; it is then listed in `seen` (no
  // list: always the first).
  bool firstOfName(rt::Array* seen, const std::string& name) const;
  // A script's answer to "eventEarlyTrigger" in ms: a number or a text that
  // reads as one, finite and not 0; 0 means the answer is no early trigger.
  static double scriptEarlyTrigger(const rt::Value& answer);
};

}  // namespace game
