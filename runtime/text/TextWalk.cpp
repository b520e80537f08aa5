#include "runtime/text/TextWalk.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

// The objects whose text is being made on this thread, outermost first,
// and how many the outermost walk has entered.
struct Walk {
  std::vector<const Object*> open;
  size_t entries = 0;
};
thread_local Walk walk;

}  // namespace

TextWalk::TextWalk(const Object* object) {
  Walk& w = walk;
  if (w.open.size() >= kMaxDepth || w.entries >= kMaxEntries ||
      std::find(w.open.begin(), w.open.end(), object) != w.open.end())
    return;
  w.open.push_back(object);
  ++w.entries;
  entered_ = true;
}

TextWalk::~TextWalk() {
  if (!entered_) return;
  Walk& w = walk;
  w.open.pop_back();
  if (w.open.empty()) w.entries = 0;
}

}  // namespace rt
