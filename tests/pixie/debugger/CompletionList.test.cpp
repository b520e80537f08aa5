// The completion list: filtering and ranking, the visible window and the
// selection under the arrow keys, the scroll bar, closing and its callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixie/system/debug/completion/CompletionList.h"
#include "runtime/Array.h"

using namespace pixie;

namespace {

// Wraps plain strings as the runtime array that show expects, keeping their order.
rt::Ref<rt::Array> list(std::vector<std::string> names) {
  auto a = rt::make<rt::Array>();
  for (auto& n : names) a->push(rt::Value(n));
  return a;
}

std::vector<std::string> names(const rt::Ref<rt::Array>& a) {
  std::vector<std::string> out;
  // A null array gives an empty list instead of failing.
  if (a)
    for (auto& v : a->items) out.push_back(v.asString());
  return out;
}

// Calls the handler directly with the key code and a character code of 0, so no event dispatch or
// focus is involved.
void key(CompletionList& l, int32_t code) { l.onKeyDown(prism::KeyboardEvent("keyDown", true, false, 0, code)); }

// The returned function keeps a reference to n and the pointer seen, so both must outlive it. A
// missing or null argument is recorded as "<null>", which keeps it apart from an empty string.
rt::Ref<rt::Function> counter(int& n, std::vector<std::string>* seen = nullptr) {
  return rt::make<rt::NativeFunction>([&n, seen](rt::Args a) {
    ++n;
    if (seen) seen->push_back(a.empty() || a[0].isNull() ? "<null>" : a[0].asString());
    return rt::Value();
  });
}

constexpr int32_t kEnter = 13, kEscape = 27, kUp = 38, kDown = 40;

}  // namespace

TEST(CompletionList, FilterKeepsContainingNamesAndRanksThem) {
  struct Case {
    const char* filter;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"ab", {"abd", "_abc", "cab", "ABx"}},  // case-blind match, case-sensitive rank
      {"", {"cab", "_abc", "abd", "ABx", "xx"}},
      {"x", {"xx", "ABx"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filter);
    // Each case gets a new list, because an open list would not take the names again. For "ab" the
    // order is abd, which starts with it, then _abc, which does so after its underscore, then cab
    // and ABx, which merely contain it when case is respected. The empty filter keeps the given
    // order.
    CompletionList l(5);
    l.show(0, list({"cab", "_abc", "abd", "ABx", "xx"}));
    l.set_filter(std::string(k.filter));
    EXPECT_EQ(names(l.items), k.expected);
    EXPECT_EQ(l.entries[0]->label->get_text(), k.expected[0]);
  }
  // The result is a rank: 2 for a direct start, 1 for a start after leading underscores and 0 for
  // neither, including a start that differs in case.
  EXPECT_EQ(CompletionList::startsWithExt("__abc", "ab"), 1);
  EXPECT_EQ(CompletionList::startsWithExt("abc", "ab"), 2);
  EXPECT_EQ(CompletionList::startsWithExt("Abc", "ab"), 0);
}

TEST(CompletionList, TheSameFilterAgainChangesNothing) {
  CompletionList l(5);
  l.show(0, list({"a", "b"}));
  l.show(0, list({"c", "d", "e"}));  // still open with the empty filter: the new names are not taken
  EXPECT_EQ(names(l.items), (std::vector<std::string>{"a", "b"}));
}

TEST(CompletionList, ArrowKeysMoveTheSelectionAndTheWindow) {
  CompletionList few(5);
  few.show(0, list({"a", "b", "c"}));
  // Three names fill three of the five rows, and a row without a name shows an empty label.
  EXPECT_EQ(few.entries[3]->label->get_text(), "");
  // The fourth press has nowhere to go, so the selection stops at the last name and does not wrap
  // round to the first.
  for (int i = 0; i < 4; ++i) key(few, kDown);
  EXPECT_EQ(few.selectedIndex, 2);
  EXPECT_TRUE(few.entries[2]->get_selected());

  CompletionList many(5);
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("n" + std::to_string(i));
  many.show(0, list(twelve));
  // Four presses reach index 4, the last visible row, without scrolling. The fifth selects index 5
  // and shifts the window by one to 1 through 5, so the highlight stays on row 4 while row 0 now
  // shows n1.
  for (int i = 0; i < 4; ++i) key(many, kDown);
  EXPECT_EQ(many.lowerVisibleIndex, 0);
  key(many, kDown);
  EXPECT_EQ(many.selectedIndex, 5);
  EXPECT_EQ(many.lowerVisibleIndex, 1);
  EXPECT_EQ(many.upperVisibleIndex, 5);
  EXPECT_EQ(many.entries[0]->label->get_text(), "n1");
  EXPECT_TRUE(many.entries[4]->get_selected());
  // Eight presses are more than the five needed, so this also checks the stop at 0 and that the
  // window follows the selection back up.
  for (int i = 0; i < 8; ++i) key(many, kUp);
  EXPECT_EQ(many.selectedIndex, 0);
  EXPECT_EQ(many.lowerVisibleIndex, 0);
  EXPECT_EQ(many.upperVisibleIndex, 4);
}

TEST(CompletionList, ScrollBarHandleShowsTheVisibleShare) {
  CompletionListScrollBar bar(150, 0, 5, 100);
  // Five of twenty items are visible, so the handle takes 5/20 of the 100 pixels. The first
  // visible item is number 3, which puts it at 3/20 of them, or 15.
  bar.updateHandle(3, 20, 5);
  EXPECT_DOUBLE_EQ(bar.handle->get_height(), 25);
  EXPECT_DOUBLE_EQ(bar.handle->y, 15);
  bar.updateHandle(0, 3, 5);  // fewer items than rows: the whole bar
  EXPECT_DOUBLE_EQ(bar.handle->get_height(), 100);
  bar.updateHandle(0, 0, 5);  // no items: no division by zero
  EXPECT_DOUBLE_EQ(bar.handle->get_height(), 100);
  EXPECT_DOUBLE_EQ(bar.handle->y, 0);
}

TEST(CompletionList, ClosingAndItsCallbacks) {
  int completedCount = 0, closedCount = 0;
  std::vector<std::string> accepted;
  CompletionList l(3);
  l.closed = counter(closedCount);
  l.show(0, list({"members", "memory"}));
  key(l, kEnter);  // no completed callback: just closes
  EXPECT_FALSE(l.visible);
  EXPECT_EQ(closedCount, 1);
  // Closing leaves the filter without a value, which is not the same as an empty filter. That is
  // why the next show takes its names again.
  EXPECT_FALSE(l.get_filter().has_value());

  l.completed = counter(completedCount, &accepted);
  l.show(0, list({"members", "memory"}));
  l.set_filter(std::string("mem"));
  // The filter puts the selection on "memory", so one step down is needed to reach "members".
  key(l, kDown);
  key(l, kEnter);
  EXPECT_EQ(accepted, std::vector<std::string>{"members"});  // "memory" ranks first, being shorter
  // Accepting a name also closes the list, so both callbacks run for one key press.
  EXPECT_EQ(closedCount, 2);

  key(l, kDown);  // hidden: ignored
  key(l, kEnter);
  EXPECT_EQ(completedCount, 1);

  l.show(0, list({"members"}));
  l.set_filter(std::string("zz"));  // nothing left: closes
  EXPECT_FALSE(l.visible);
  EXPECT_EQ(closedCount, 3);
  EXPECT_EQ(l.items->size(), 0u);
  // The list closed by itself when the filter left no names, so Escape finds it hidden and must
  // not report a second closing.
  key(l, kEscape);
  EXPECT_EQ(closedCount, 3);
}

TEST(CompletionList, EmptyCandidatesCloseOnceWithoutLooping) {
  int closedCount = 0;
  CompletionList l(3);
  l.closed = counter(closedCount);
  l.show(0, list({}));
  EXPECT_FALSE(l.visible);
  EXPECT_EQ(closedCount, 1);
  EXPECT_EQ(l.items->size(), 0u);
  // A stored filter over no candidates: clearing it refills with nothing, which closes again.
  l.close();
  // A direct call to close runs the callback even though the list is already hidden, unlike a key
  // press.
  EXPECT_EQ(closedCount, 2);
  EXPECT_FALSE(l.visible);
  EXPECT_FALSE(l.get_filter().has_value());
  EXPECT_EQ(l.items->size(), 0u);
}

TEST(CompletionList, LongLabelsAreCutToTheRow) {
  CompletionListEntry entry;
  // Sixty wide letters would not fit into a row. The width must come out the same for the cut text
  // and for the short one that follows.
  entry.setItem(std::string(60, 'W'));
  EXPECT_EQ(entry.label->get_width(), CompletionListEntry::WIDTH);
  entry.setItem("ab");
  EXPECT_EQ(entry.label->get_width(), CompletionListEntry::WIDTH);
  // Rows use shared bitmaps, and selecting a row swaps which of the two its background points to.
  EXPECT_EQ(entry.background->bitmapData, CompletionListEntry::normalBitmapData);
  entry.set_selected(true);
  EXPECT_EQ(entry.background->bitmapData, CompletionListEntry::highlightBitmapData);
}
