/*
 * Builds event records from chart entries and opens their fields to scripts. fromEntry checks an
 * entry's outer form first and then each triple, so one bad triple costs only itself.
 */
#include "source/backend/EventNoteRecord.h"

#include <cmath>
#include <utility>

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace game {

RT_REFLECT(EventNoteRecord, "states.EventNoteRecord") {
  // The defaults let a script create a record with fewer arguments; left out, they are time 0, an
  // empty name and null values.
  c.field("strumTime", &EventNoteRecord::strumTime)
      .field("event", &EventNoteRecord::event)
      .field("value1", &EventNoteRecord::value1)
      .field("value2", &EventNoteRecord::value2)
      .constructor<double, std::string, rt::Value, rt::Value>({rt::Value(0.0), rt::Value(""), rt::Value(), rt::Value()});
}

// The maker is noted when the record is built, because other code may be running by the time it
// fires.
EventNoteRecord::EventNoteRecord() : origin(rt::PathGate::current()) {}

EventNoteRecord::EventNoteRecord(double strumTime, std::string event, rt::Value value1, rt::Value value2)
    : strumTime(strumTime),
      event(std::move(event)),
      value1(std::move(value1)),
      value2(std::move(value2)),
      origin(rt::PathGate::current()) {}

std::string EventNoteRecord::text(const rt::Value& value) { return value.isNull() ? std::string() : value.toString(); }

namespace {

// A value as the chart holds it: text stays text, a number or truth value
// becomes its text, nothing stays nothing; anything else is not a value.
bool chartValue(const rt::Value& v, rt::Value& out) {
  if (v.isNull() || v.isString()) {
    out = v;
    return true;
  }
  if (v.isNumber() || v.isBool()) {
    out = rt::Value(v.toString());
    return true;
  }
  return false;
}

}  // namespace

std::vector<rt::Ref<EventNoteRecord>> EventNoteRecord::fromEntry(const rt::Value& entry, double noteOffset,
                                                                 const std::string& where, const std::string* origin) {
  std::vector<rt::Ref<EventNoteRecord>> out;
  rt::Value time = entry.isArray() ? entry.at(0) : rt::Value();
  rt::Value triples = entry.isArray() ? entry.at(1) : rt::Value();
  // A NaN or infinite time is refused as well, since it has no usable place on the song clock.
  if (!time.isNumber() || !std::isfinite(time.toFloat()) || !triples.isArray()) {
    RT_TRACE("Chart event skipped in " + where + ": not [time, [[name, value1, value2], ...]]: " + entry.toString());
    return out;
  }
  const double at = time.toFloat() + noteOffset;
  for (const rt::Value& t : triples.asArray()->items) {
    rt::Value name = t.isArray() ? t.at(0) : rt::Value();
    rt::Value v1, v2;
    // The name test comes first, so a triple that is no array stops here before its values are
    // read. With offset 20, [1000, [["A", "x", null], [5]]] gives one record at 1020 and one log
    // line.
    if (!name.isString() || !chartValue(t.at(1), v1) || !chartValue(t.at(2), v2)) {
      RT_TRACE("Chart event skipped in " + where + " at " + rt::floatToString(time.toFloat()) +
               ": not [name, value1, value2] with text values: " + t.toString());
      continue;
    }
    out.push_back(rt::make<EventNoteRecord>(at, name.asString(), std::move(v1), std::move(v2)));
    // Replaces the origin the constructor took from the running code. Only the pointer is kept, so
    // the string must outlive the record.
    if (origin) out.back()->origin = origin;
  }
  return out;
}

}  // namespace game
