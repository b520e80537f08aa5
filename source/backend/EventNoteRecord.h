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
  EventNoteRecord() = default;
  EventNoteRecord(double strumTime, std::string event, rt::Value value1, rt::Value value2);

  double strumTime = 0;
  std::string event;
  rt::Value value1;
  rt::Value value2;

  // A value as text: null is the empty text.
  static std::string text(const rt::Value& value);

  // The event notes of one entry of a chart's "events", each at the entry's
  // time + `noteOffset`. `where` names the list in messages.
  static std::vector<rt::Ref<EventNoteRecord>> fromEntry(const rt::Value& entry, double noteOffset,
                                                         const std::string& where);
};

}  // namespace game
