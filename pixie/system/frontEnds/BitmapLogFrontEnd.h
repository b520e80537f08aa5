// BitmapLogFrontEnd: the debug bitmap log's front end. In a normal start
// every call is accepted by name and changes nothing. In a debug start
// (`live`, set by the program, never by a script) it keeps the bitmaps given
// with their names, for the debugger's bitmap log window to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prism/display/BitmapData.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API BitmapLogFrontEnd : public rt::Object {
  RT_CLASS(BitmapLogFrontEnd, rt::Object)

 public:
  struct Entry {
    rt::Ref<prism::BitmapData> bitmap;
    std::string name;
  };
  // A script may log a bitmap every frame: past this many the oldest goes.
  static constexpr size_t kMaxEntries = 64;

  bool live = false;
  std::vector<Entry> entries;
  // Counts every change, so that a window redraws only when there was one.
  uint64_t changes = 0;

  void add(const rt::Value& bitmap, const std::string& name);
  void clear();
  void clearAt(int32_t index);
};

}  // namespace pixie
