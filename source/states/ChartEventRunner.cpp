/*
 * Takes events off the front of a list sorted by time as the song clock passes them. The class
 * holds no state: the lists belong to the caller and are changed in place. After schedule has
 * sorted the list, takeBurst removes a large due group at once, while due only hands out the front
 * event and fired removes it. Since the scan stops at the first event still ahead, the sort order
 * must hold.
 */
#include "source/states/ChartEventRunner.h"

#include <cmath>

#include "runtime/Number.h"

namespace game {

namespace {
// The first entry that is an event; what lies ahead of it (something else a
// script put in the list) is dropped in one cut.
EventNoteRecord* firstEvent(std::vector<rt::Value>& items) {
  auto it = std::find_if(items.begin(), items.end(), [](const rt::Value& v) { return v.objectAs<EventNoteRecord>(); });
  items.erase(items.begin(), it);
  return items.empty() ? nullptr : items.front().objectAs<EventNoteRecord>();
}
}  // namespace

rt::Ref<EventNoteRecord> ChartEventRunner::due(rt::Array& pending, double songPosition) const {
  EventNoteRecord* next = firstEvent(pending.items);
  return next && songPosition >= next->strumTime ? rt::Ref<EventNoteRecord>(next) : nullptr;
}

std::vector<rt::Ref<EventNoteRecord>> ChartEventRunner::takeBurst(rt::Array& pending, double songPosition) const {
  auto& items = pending.items;
  if (!firstEvent(items)) return {};
  // `end` counts list positions and `events` only real events. With 70 events and 2 strings ahead
  // of the first event not yet due, end is 72 and events 70: 72 entries are cut and 70 returned.
  size_t end = 0, events = 0;
  for (; end < items.size(); ++end)
    if (auto* e = items[end].objectAs<EventNoteRecord>()) {
      if (songPosition < e->strumTime) break;
      ++events;
    }
  if (events < kBurst) return {};
  std::vector<rt::Ref<EventNoteRecord>> burst;
  burst.reserve(events);
  for (size_t i = 0; i < end; ++i)
    if (auto* e = items[i].objectAs<EventNoteRecord>()) burst.emplace_back(e);
  items.erase(items.begin(), items.begin() + std::ptrdiff_t(end));
  return burst;
}

void ChartEventRunner::fired(rt::Array& pending, const EventNoteRecord* event) const {
  auto& items = pending.items;
  // Matched by identity, so another event with the same time and name stays. If a script has
  // already removed this one, nothing happens.
  auto it = std::find_if(items.begin(), items.end(), [&](const rt::Value& v) { return v.asObject() == event; });
  if (it != items.end()) items.erase(it);
}

bool ChartEventRunner::firstOfName(rt::Array* seen, const std::string& name) const {
  if (!seen) return true;
  rt::Value v(name);
  if (seen->contains(v)) return false;
  seen->push(std::move(v));
  return true;
}

double ChartEventRunner::scriptEarlyTrigger(const rt::Value& answer) {
  if (answer.isNull()) return 0;
  const double n = answer.isNumber() ? answer.toFloat() : rt::number::parseFloat(answer.toString());
  // Text that reads as no number, and infinities, end as 0, so they cannot spoil an event's time.
  return std::isfinite(n) ? n : 0;
}

}  // namespace game
