// PxUITabMenu: a box with a row of tabs on top and one page (PxUI) per tab
// under them. Tabs are given as records with a `name` and a `label`; `addGroup`
// makes a page the page of the tab of the same name. Only the selected tab's
// page is shown and updated, so the others take no input and their text
// fields lose the focus. A click on a tab selects it and sends "click_tab"
// (data: the tab's name); selecting by code sends nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxUITabMenu : public PxSpriteGroup {
  RT_CLASS(PxUITabMenu, PxSpriteGroup)

 public:
  static constexpr const char* CLICK_EVENT = "click_tab";
  static constexpr int32_t TAB_HEIGHT = 20, TAB_WIDTH = 80;

  // back: a sprite drawn as the box (null draws one); tabs: records with
  // `name` and `label`; stretchTabs: the tabs share the box's width.
  explicit PxUITabMenu(rt::Ref<PxSprite> back = nullptr, rt::Ref<rt::Array> tabs = nullptr,
                       bool stretchTabs = false);

  rt::Ref<PxSprite> back;
  rt::Ref<rt::Function> callback;  // callback(name) after a click on a tab
  rt::Ref<rt::Array> params;
  bool stretchTabs = false;

  void resize(double width, double height);
  // Makes the page the page of the tab named like it (a page whose name no
  // tab has is kept hidden).
  void addGroup(rt::Ref<PxUI> group);
  rt::Ref<PxUI> getTabGroup(const std::string& name) const;
  int32_t get_numTabs() const { return int32_t(tabs_.size()); }
  std::string tabName(int32_t index) const;

  int32_t get_selected_tab() const { return selected_; }
  int32_t set_selected_tab(int32_t index);
  std::string get_selected_tab_id() const;
  std::string set_selected_tab_id(const std::string& name);

  void update(double elapsed) override;
  void destroy() override;
  double get_width() override { return width_; }
  double get_height() override { return height_; }
  bool set_visible(bool value) override;
  bool set_active(bool value) override;

  // A user's click on a tab lands here.
  void clickTab(int32_t index);

 private:
  struct Tab {
    std::string name;
    rt::Ref<PxSprite> button;
    rt::Ref<PxText> label;
  };
  std::vector<Tab> tabs_;
  std::vector<rt::Ref<PxUI>> pages_;
  double width_ = 200, height_ = 200;
  int32_t selected_ = 0;
  int32_t pressed_ = -1;
  bool ownBack_ = false;
  void layoutTabs();
  void showPages();
};

}  // namespace pixie
