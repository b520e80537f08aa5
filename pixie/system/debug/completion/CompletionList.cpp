/*
 * Shows strings that match a filter in a fixed set of reused rows, with a selection moved by the
 * keyboard. `show` stores the full list; `set_filter` narrows and ranks it and passes the result
 * to `setItems`, which resets the selection and redraws. Keys arrive from the stage and go through
 * `updateIndices`, which moves the selection and scrolls the visible range after it. The owner is
 * told through the `selectionChanged`, `completed` and `closed` callbacks.
 */
#include "pixie/system/debug/completion/CompletionList.h"

#include <algorithm>
#include <cmath>

#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

std::string lower(std::string s) {
  // The cast matters: `tolower` is undefined for negative values other than EOF, which a plain
  // char can hold. Folding goes byte by byte.
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

void CompletionList::createPopupEntries(int32_t capacity) {
  for (int32_t i = 0; i < capacity; ++i) {
    auto entry = rt::make<CompletionListEntry>();
    entries.push_back(entry);
    addChild(entry);
    entry->y = CompletionListEntry::HEIGHT * i;
  }
}

void CompletionList::createScrollBar() {
  scrollBar = rt::make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
  addChild(scrollBar);
}

CompletionList::CompletionList(int32_t capacity) {
  rt::Constructing keep(*this);
  capacity = std::max(capacity, 1);  // row 0 is always the selected one
  visible = false;
  upperVisibleIndex = capacity - 1;
  // Needed before `createScrollBar`, which takes its height from it. The rows must in turn exist
  // before the first one is selected.
  actualHeight = capacity * CompletionListEntry::HEIGHT;
  createPopupEntries(capacity);
  createScrollBar();
  updateSelectedItem();
  // The stage's listener list holds this, so it holds the list by plain
  // pointer, and the list takes it off before it goes.
  keyListener_ = rt::make<rt::NativeFunction>([this](rt::Args a) {
    if (!a.empty())
      if (auto* event = dynamic_cast<const prism::KeyboardEvent*>(a[0].asObject())) onKeyDown(*event);
    return rt::Value();
  });
  if (prism::Stage* st = prism::Lib::stage()) st->addEventListener(prism::KeyboardEvent::KEY_DOWN, keyListener_);
}

CompletionList::~CompletionList() {
  if (prism::Stage* st = prism::Lib::stage()) st->removeEventListener(prism::KeyboardEvent::KEY_DOWN, keyListener_);
}

void CompletionList::show(double nx, rt::Ref<rt::Array> list) {
  // Set before filtering: an empty result closes the list inside `set_filter`, and a later
  // assignment would show it again. `originalItems` must also be in place by then, as the filter
  // reads it.
  visible = true;
  x = nx;
  originalItems = std::move(list);
  set_filter(std::string());
  updateEntries();
}

// Takes the y of the bottom edge, so the list opens upwards: 300 with a height of 80 puts the top
// at 220.
void CompletionList::setY(double ny) { y = ny - actualHeight; }

void CompletionList::close() {
  // Closing can come back here: clearing the filter refills the items, and an
  // empty refill closes again. The inner close only hides.
  visible = false;
  if (closing_) return;
  closing_ = true;
  set_filter(std::nullopt);
  closing_ = false;
  // Reached only by the outermost call, after the items have been refilled, so one closing is
  // reported once.
  if (closed) closed->call({});
}

std::optional<std::string> CompletionList::set_filter(std::optional<std::string> value) {
  // No filter and an empty one count as different here, though both let each string through.
  if (value == filter_) return value;
  // The refill can run `selectionChanged` or close the list before the new filter is stored in the
  // next step.
  setItems(filterItems(value));
  filter_ = value;
  return value;
}

rt::Ref<rt::Array> CompletionList::filterItems(const std::optional<std::string>& f) const {
  // A match ignores case and may lie anywhere in the string: "get" keeps "getX", "_get" and
  // "target". Items that are not strings are dropped. The result is a new array, so sorting it
  // leaves `originalItems` in its order; the ranking gets the word with its case kept.
  std::string word = f.value_or("");
  std::string needle = lower(word);
  auto kept = rt::make<rt::Array>();
  if (originalItems)
    for (const rt::Value& item : originalItems->items)
      if (item.isString() && lower(item.asString()).find(needle) != std::string::npos) kept->push(item);
  return sortItems(kept, word);
}

// Ranks a prefix match, with case: 2 at the very start, 1 after leading underscores, otherwise 0.
// For "init", "initAll" gives 2 and "__init" gives 1. A string of underscores alone leaves an
// empty rest, which the `min` allows for.
int32_t CompletionList::startsWithExt(const std::string& s, const std::string& start) {
  if (s.starts_with(start)) return 2;
  return std::string_view(s).substr(std::min(s.find_first_not_of('_'), s.size())).starts_with(start) ? 1 : 0;
}

rt::Ref<rt::Array> CompletionList::sortItems(rt::Ref<rt::Array> list, const std::string& f) {
  if (!list || f.empty()) return list;
  // Sorts the given list in place, by rank and then by shorter length; equals keep their order.
  // For "get" the result is "getX", "getWidth", "_get", "target".
  std::stable_sort(list->items.begin(), list->items.end(), [&f](const rt::Value& a, const rt::Value& b) {
    std::string sa = a.isString() ? a.asString() : "", sb = b.isString() ? b.asString() : "";
    int32_t ra = startsWithExt(sa, f), rb = startsWithExt(sb, f);
    if (ra != rb) return ra > rb;
    return sa.size() < sb.size();
  });
  return list;
}

void CompletionList::setItems(rt::Ref<rt::Array> list) {
  if (!list) return;
  // Comes before the assignment because closing can refill `items` itself; the list passed in here
  // is the one that stays.
  if (list->size() == 0) close();
  items = list;
  selectedIndex = 0;
  lowerVisibleIndex = 0;
  // Counts rows, not items, so it can lie past the end of a short list; `updateLabels` leaves
  // those rows blank.
  upperVisibleIndex = int32_t(entries.size()) - 1;
  updateEntries();
}

void CompletionList::updateEntries() {
  updateLabels();
  updateSelectedItem();
  scrollBar->updateHandle(lowerVisibleIndex, items ? int32_t(items->size()) : 0, int32_t(entries.size()));
}

rt::Value CompletionList::itemAt(int32_t index) const {
  // An index outside the list gives a null value, which the callbacks then receive as the item.
  if (!items || index < 0 || size_t(index) >= items->size()) return rt::Value();
  return items->get(size_t(index));
}

void CompletionList::updateLabels() {
  for (size_t i = 0; i < entries.size(); ++i) {
    rt::Value item = itemAt(lowerVisibleIndex + int32_t(i));
    entries[i]->setItem(item.isString() ? item.asString() : std::string());
  }
}

void CompletionList::updateSelectedItem() {
  for (auto& entry : entries) entry->set_selected(false);
  int32_t row = selectedIndex - lowerVisibleIndex;
  if (row >= 0 && size_t(row) < entries.size()) entries[size_t(row)]->set_selected(true);
  // Called on each refresh, even when the selected index is the same as before.
  if (selectionChanged) {
    rt::Value item = itemAt(selectedIndex);
    selectionChanged->call({&item, 1});
  }
}

int32_t CompletionList::bound(int32_t i) const {
  int32_t n = items ? int32_t(items->size()) : 0;
  // For an empty list the result is -1, which `itemAt` turns into null.
  return std::min(std::max(i, 0), n - 1);
}

void CompletionList::updateIndices(int32_t step) {
  int32_t n = items ? int32_t(items->size()) : 0, rows = int32_t(entries.size());
  selectedIndex = bound(selectedIndex + step);
  // The visible range only moves when the selection leaves it. With ten items and four rows, a
  // step of 1 from item 3 selects 4 and shows 1 to 4.
  if (lowerVisibleIndex <= selectedIndex && selectedIndex <= upperVisibleIndex) return;
  lowerVisibleIndex = bound(lowerVisibleIndex + step);
  upperVisibleIndex = bound(upperVisibleIndex + step);
  if (upperVisibleIndex - lowerVisibleIndex == n) return;
  // Clamping at an end can shorten the range, and this restores its full length. From 0 to 3 of
  // ten items, a step of 8 gives 8 to 9, which becomes 6 to 9.
  if (lowerVisibleIndex == 0) {
    upperVisibleIndex = rows - 1;
  } else if (upperVisibleIndex == n - 1) {
    lowerVisibleIndex = n - rows;
  }
}

void CompletionList::onKeyDown(const prism::KeyboardEvent& event) {
  // The listener stays on the stage while the list is hidden, so keys meant for others must be
  // ignored here.
  if (!visible) return;
  switch (event.keyCode) {
    case 13:
      if (completed) {
        // Read and reported before `close`, which resets the filter and with it the items and the
        // selection.
        rt::Value item = itemAt(selectedIndex);
        completed->call({&item, 1});
      }
      close();
      return;
    case 27:
      close();
      return;
    case 38:
      updateIndices(-1);
      break;
    case 40:
      updateIndices(1);
      break;
    default:
      break;
  }
  // Reached for unhandled keys too, so these also redraw the rows and call `selectionChanged`.
  updateEntries();
}

}  // namespace pixie

using pixie::CompletionList;
using C = pixie::CompletionList;

RT_REFLECT(CompletionList, "pixie.system.debug.completion.CompletionList") {
  c.field("completed", &C::completed)
      .field("selectionChanged", &C::selectionChanged)
      .field("closed", &C::closed)
      .property("filter", &C::get_filter, &C::set_filter)
      .field("items", &C::items)
      .field("entries", &C::entries)
      .field("originalItems", &C::originalItems)
      .field("selectedIndex", &C::selectedIndex)
      .field("lowerVisibleIndex", &C::lowerVisibleIndex)
      .field("upperVisibleIndex", &C::upperVisibleIndex)
      .field("scrollBar", &C::scrollBar)
      .field("actualHeight", &C::actualHeight)
      .method("show", &C::show)
      .method("setY", &C::setY)
      .method("close", &C::close)
      .method("setItems", &C::setItems)
      .method("set_filter", &C::set_filter)
      .method("filterItems", &C::filterItems)
      .method("bound", &C::bound)
      .method("onKeyDown", [](C& l, rt::Ref<prism::KeyboardEvent> e) { if (e) l.onKeyDown(*e); })
      .method("updateEntries", &C::updateEntries)
      .method("updateIndices", &C::updateIndices)
      .method("updateLabels", &C::updateLabels)
      .method("updateSelectedItem", &C::updateSelectedItem)
      .method("createPopupEntries", &C::createPopupEntries)
      .method("createScrollBar", &C::createScrollBar)
      .staticMethod("startsWithExt", &C::startsWithExt)
      .staticMethod("sortItems", &C::sortItems)
      .constructor<int32_t>();
}
