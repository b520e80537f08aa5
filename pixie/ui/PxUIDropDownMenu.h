// PxUIDropDownMenu: a header showing the selected entry; a click on it opens
// the list of entries below it (at most `maxRows` at a time, the rest
// reached with the mouse wheel over the list). A click on an entry selects
// it, closes the list, runs `callback(id)` and sends "click_dropdown" (data:
// the id). A click anywhere else closes the list and selects nothing.
//
// The open list lies over everything added to the screen before the menu:
// none of it takes the pointer there (see PxUIInput). Entries come as
// PxUIDropDownItem values, usually made by `makeStrIdLabelArray`. Setting
// `selectedId` or `selectedLabel` by code sends nothing; a label or id that
// no entry has keeps the header as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUIDropDownItem.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxUIDropDownMenu : public PxSpriteGroup {
  RT_CLASS(PxUIDropDownMenu, PxSpriteGroup)

 public:
  static constexpr const char* CLICK_EVENT = "click_dropdown";
  static constexpr int32_t WIDTH = 120, HEADER_HEIGHT = 18, ROW_HEIGHT = 14;
  // Parts a click can land on; entry n is ENTRY + n.
  static constexpr int32_t HEADER = 0, PANEL = 1, ENTRY = 100;

  // Entries with ids "0", "1", ... (useIndexID) or ids equal to their labels.
  static rt::Ref<rt::Array> makeStrIdLabelArray(const std::vector<std::string>& stringArray, bool useIndexID = false);

  explicit PxUIDropDownMenu(double x = 0, double y = 0, rt::Ref<rt::Array> dataList = nullptr,
                            rt::Ref<rt::Function> callback = nullptr, int32_t width = WIDTH);

  rt::Ref<rt::Function> callback;
  rt::Ref<rt::Array> params;
  std::string name;
  int32_t maxRows = 12;
  rt::Ref<PxSprite> header;
  rt::Ref<PxText> headerLabel;
  rt::Ref<PxSprite> dropButton;
  rt::Ref<PxSprite> dropPanel;
  rt::Ref<PxSprite> highlight;

  void setData(rt::Ref<rt::Array> dataList);
  int32_t get_length() const { return int32_t(items_.size()); }
  std::string get_selectedId() const;
  std::string set_selectedId(const std::string& id);
  std::string get_selectedLabel() const;
  std::string set_selectedLabel(const std::string& label);
  int32_t get_selectedIndex() const { return selected_; }
  bool get_dropped() const { return open_; }
  bool set_dropped(bool value);
  // The first entry shown in the open list.
  int32_t get_scroll() const { return scroll_; }
  int32_t set_scroll(int32_t value);
  // The entry's label sprite (null outside the list).
  rt::Ref<PxText> entryLabel(int32_t index);

  void update(double elapsed) override;
  void destroy() override;
  double get_width() override { return width_; }
  double get_height() override { return HEADER_HEIGHT; }
  bool set_visible(bool value) override;

  // A user's choice of an entry (a click on it lands here).
  void choose(int32_t index);

 private:
  struct Row {
    rt::Ref<PxSprite> back;
    rt::Ref<PxText> label;
  };
  std::vector<rt::Ref<PxUIDropDownItem>> items_;
  std::vector<Row> rows_;
  int32_t width_ = WIDTH;
  int32_t selected_ = -1;
  int32_t scroll_ = 0;
  int32_t pressed_ = -1;
  bool open_ = false;
  int32_t shownRows() const;
  // The entry's row, its sprites made the first time it is asked for.
  Row& row(size_t i);
  void layout();
  void showHeader();
  // Selects the first entry whose id or label (key) is the value; none keeps the selection.
  void selectWhere(const std::string& value, std::string PxUIDropDownItem::*key);
};

}  // namespace pixie
