// TextWalk: the making of a container's text, bounded.
//
// The text of an array, a map, a record or an enum value holds the texts
// of what it holds, and a script may build one that holds itself, one
// nested a hundred thousand deep, or one that holds the same value twice at
// each of sixty levels. A container's text-making enters a walk for itself
// first; the walk refuses an object already open on this thread, one past
// the depth, and any once the outermost walk has entered too many: the
// container then writes "..." in place of its contents, so a text is made
// in bounded stack and time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

class Object;

class PX_RUNTIME_API TextWalk {
 public:
  explicit TextWalk(const Object* object);
  ~TextWalk();
  TextWalk(const TextWalk&) = delete;
  TextWalk& operator=(const TextWalk&) = delete;

  // Whether the object's contents may be written; when not, it writes "...".
  bool entered() const noexcept { return entered_; }

  // Appends a piece of the text being made. The walk bounds the values
  // written, not their length: a list of a thousand copies of one long text
  // is a text a thousand times as long. While a script's code runs, a text
  // past a megabyte is admitted to its mod's room at each doubling
  // (ScriptAccount::admitBuilt, naming `what` as asking for it), and the
  // script's run reads its clock (ScriptAccount::runningOutOfTime).
  static void append(std::string& out, std::string_view piece, std::string_view what);
  static constexpr size_t kRoomCheckFrom = size_t(1) << 20;

  static constexpr size_t kMaxDepth = 200;
  static constexpr size_t kMaxEntries = 100000;
  // Past so many values entered, the end of a text's making reads the
  // running script's clock (ScriptAccount::runningOutOfTime).
  static constexpr size_t kManyEntries = 4096;

 private:
  bool entered_ = false;
};

}  // namespace rt
