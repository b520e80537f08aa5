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

  static constexpr size_t kMaxDepth = 200;
  static constexpr size_t kMaxEntries = 100000;

 private:
  bool entered_ = false;
};

}  // namespace rt
