#include "runtime/text/TextWalk.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "runtime/sys/ScriptAccount.h"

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
  if (!w.open.empty()) return;
  // A text of many values takes its time by their number, however short it
  // comes out: the script's run reads its clock.
  if (w.entries >= kManyEntries) ScriptAccount::runningOutOfTime();
  w.entries = 0;
}

void TextWalk::append(std::string& out, std::string_view piece, std::string_view what) {
  const size_t before = out.size(), after = before + piece.size();
  if (after >= kRoomCheckFrom && std::bit_width(before) != std::bit_width(after) && ScriptAccount::running()) {
    ScriptAccount::admitBuilt(after, what);
    // A long text takes its time by its length, not one of the script's
    // steps: the script's run reads its clock now, and stops at its next
    // step once its time is spent.
    ScriptAccount::runningOutOfTime();
  }
  out += piece;
}

}  // namespace rt
