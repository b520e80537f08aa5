// CompletionList: the debugger overlay's pop-up of candidate names. `show`
// gives it the candidates, `filter` narrows them to those containing the typed
// word (any case), ranked: those starting with it first, then those starting
// with it after leading underscores, then the rest, shortest first in each
// group. Up and Down move the selection, Enter accepts it, Escape closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/system/debug/completion/CompletionListEntry.h"
#include "pixie/system/debug/completion/CompletionListScrollBar.h"
#include "prism/display/Sprite.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API CompletionList : public prism::Sprite {
  RT_CLASS(CompletionList, prism::Sprite)

 public:
  explicit CompletionList(int32_t capacity);
  ~CompletionList() override;

  rt::Ref<rt::Function> completed;         // (item)
  rt::Ref<rt::Function> selectionChanged;  // (item)
  rt::Ref<rt::Function> closed;            // ()
  const std::optional<std::string>& get_filter() const { return filter_; }
  std::optional<std::string> set_filter(std::optional<std::string> value);
  rt::Ref<rt::Array> items;
  std::vector<rt::Ref<CompletionListEntry>> entries;
  rt::Ref<rt::Array> originalItems;
  int32_t selectedIndex = 0;
  int32_t lowerVisibleIndex = 0;
  int32_t upperVisibleIndex = 0;
  rt::Ref<CompletionListScrollBar> scrollBar;
  int32_t actualHeight = 0;

  void show(double x, rt::Ref<rt::Array> items);
  void setY(double y);
  void close();
  void setItems(rt::Ref<rt::Array> list);
  void onKeyDown(const prism::KeyboardEvent& event);

  // 2 when s starts with start, 1 when it does after its leading underscores, else 0.
  static int32_t startsWithExt(const std::string& s, const std::string& start);
  static rt::Ref<rt::Array> sortItems(rt::Ref<rt::Array> list, const std::string& filter);

 private:
  rt::Ref<rt::Array> filterItems(const std::optional<std::string>& filter) const;
  int32_t bound(int32_t i) const;
  void updateEntries();
  void updateIndices(int32_t step);
  void updateLabels();
  void updateSelectedItem();
  // One row per line of the capacity, 20 pixels apart from the top; the scroll bar beside them.
  void createPopupEntries(int32_t capacity);
  void createScrollBar();
  rt::Value itemAt(int32_t index) const;

  std::optional<std::string> filter_;
  bool closing_ = false;
  rt::Ref<rt::Function> keyListener_;
};

}  // namespace pixie
