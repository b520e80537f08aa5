// EventNoteRecord: one chart event waiting to fire: when (ms on the song
// clock), its name and its two values as the chart holds them (text, or null
// when absent). Scripts read and write the fields by name.
//
// `fromChart` turns the events of a chart ([time, [[name, value1, value2],
// ...]] entries) into records in chart order; entries that are not of that
// form are skipped with a message in the log.
#pragma once

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API EventNoteRecord : public rt::Object {
  RT_CLASS(EventNoteRecord, rt::Object)

 public:
  EventNoteRecord();
  EventNoteRecord(double strumTime, std::string event, rt::Value value1, rt::Value value2);

  double strumTime = 0;
  std::string event;
  rt::Value value1;
  rt::Value value2;
  // Who made it (rt::PathGate::Origin), and so what it acts as when it
  // fires: the script whose code made it, a chart's file for the chart's
  // events; null when the program made it.
  const std::string* origin = nullptr;

  // A value as text: null is the empty text.
  static std::string text(const rt::Value& value);

  // The event notes of one entry of a chart's "events", each at the entry's
  // time + `noteOffset`. `where` names the list in messages; `origin` is
  // the maker they act as (null: the code that runs now).
  static std::vector<rt::Ref<EventNoteRecord>> fromEntry(const rt::Value& entry, double noteOffset,
                                                         const std::string& where,
                                                         const std::string* origin = nullptr);
};

}  // namespace game
