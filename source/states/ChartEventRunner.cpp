#include "source/states/ChartEventRunner.h"

#include <cmath>

#include "runtime/Number.h"

namespace game {

rt::Ref<EventNoteRecord> ChartEventRunner::due(rt::Array& pending, double songPosition) const {
  auto& items = pending.items;
  while (!items.empty()) {
    rt::Ref<EventNoteRecord> next(items.front().objectAs<EventNoteRecord>());
    if (next) return songPosition < next->strumTime ? nullptr : next;
    items.erase(items.begin());  // something else a script put in the list
  }
  return nullptr;
}

void ChartEventRunner::fired(rt::Array& pending, const EventNoteRecord* event) const {
  auto& items = pending.items;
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
  return std::isfinite(n) ? n : 0;
}

}  // namespace game
