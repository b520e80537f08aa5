/*
 * Builds a tab row over a box and keeps one page in view. The selected index is the one piece of
 * state behind it: layoutTabs colours the tabs from it, and showPages compares its tab's name with
 * each page's name. Selection by code and by click both go through set_selected_tab, and clickTab
 * adds the callback and the event. Pages and tabs are tied by name only, so a page can be added
 * before or after its tab is selected.
 */
#include "pixie/ui/PxUITabMenu.h"

#include <algorithm>

#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

namespace {
// The selected tab is filled with the box's own colour, so it reads as part of the page.
constexpr int32_t BACK_FILL = int32_t(0xFFF0F0F0), TAB_FILL = int32_t(0xFFB8B8B8), BORDER = int32_t(0xFF000000);
}

PxUITabMenu::PxUITabMenu(rt::Ref<PxSprite> back_, rt::Ref<rt::Array> tabs, bool stretch)
    : PxSpriteGroup(0, 0), back(std::move(back_)), stretchTabs(stretch) {
  // Noted before back is filled in, since resize redraws only a box made here and leaves a given
  // sprite's picture alone.
  ownBack_ = !back;
  if (ownBack_) back = rt::make<PxSprite>();
  back->set_x(0);
  // One pixel up into the tab row, so the box's top border and the tabs' bottom border share a
  // line.
  back->set_y(TAB_HEIGHT - 1);
  add(back);
  if (tabs) {
    for (const rt::Value& t : tabs->items) {
      Tab tab;
      tab.name = rt::reflect::getProperty(t, "name").toString();
      rt::Value label = rt::reflect::getProperty(t, "label");
      tab.button = rt::make<PxSprite>();
      add(tab.button);
      tab.label = PxUIInput::makeLabel(0, 6, TAB_WIDTH, label.isNull() ? tab.name : label.toString());
      tab.label->set_alignment("center");
      add(tab.label);
      tabs_.push_back(std::move(tab));
    }
  }
  resize(width_, height_);
}

void PxUITabMenu::destroy() {
  callback = nullptr;
  tabs_.clear();
  pages_.clear();
  PxSpriteGroup::destroy();
}

// The box starts at 19 and is one pixel taller than the space under the tabs, so it ends at the
// full height: 200 gives 181, and 19 + 181 = 200.
void PxUITabMenu::resize(double width, double height) {
  width_ = std::max(width, 1.0);
  height_ = std::max(height, double(TAB_HEIGHT + 2));
  if (ownBack_) PxUIInput::drawBox(back.get(), int32_t(width_), int32_t(height_) - TAB_HEIGHT + 1, BACK_FILL, BORDER);
  layoutTabs();
}

void PxUITabMenu::layoutTabs() {
  const int32_t n = int32_t(tabs_.size());
  if (n == 0) return;
  // Whole-number division: 200 across 3 tabs gives 66, 66 and, for the last, 68.
  const int32_t w = stretchTabs ? std::max(int32_t(width_) / n, 8) : TAB_WIDTH;
  for (int32_t i = 0; i < n; ++i) {
    Tab& t = tabs_[size_t(i)];
    // The last stretched tab takes what the division left over.
    const int32_t tw = stretchTabs && i == n - 1 ? int32_t(width_) - w * (n - 1) : w;
    PxUIInput::drawBox(t.button.get(), tw, TAB_HEIGHT, i == selected_ ? BACK_FILL : TAB_FILL, BORDER);
    t.button->set_x(x + i * w);
    t.button->set_y(y);
    t.label->set_fieldWidth(tw);
    t.label->set_x(x + i * w);
    t.label->set_y(y + 6);
  }
}

// Combines the selection with the menu's own flags, so choosing a tab in a hidden menu does not
// bring its page up. With no tabs the selected name is empty and every page stays hidden, even one
// without a name.
void PxUITabMenu::showPages() {
  const std::string selected = get_selected_tab_id();
  for (const rt::Ref<PxUI>& p : pages_) {
    const bool shown = p->name == selected && !selected.empty();
    p->set_visible(shown && visible);
    p->set_active(shown && active);
  }
}

bool PxUITabMenu::set_visible(bool value) {
  // Must come before showPages, which reads the menu's new flag and settles each page's own from
  // it.
  PxSpriteGroup::set_visible(value);
  showPages();
  return value;
}

bool PxUITabMenu::set_active(bool value) {
  PxSpriteGroup::set_active(value);
  showPages();
  return value;
}

void PxUITabMenu::addGroup(rt::Ref<PxUI> group) {
  if (!group) return;
  // Adding the same page twice has no effect; it keeps its place.
  if (std::find(pages_.begin(), pages_.end(), group) != pages_.end()) return;
  group->set_x(0);
  group->set_y(TAB_HEIGHT);
  add(group);
  pages_.push_back(group);
  showPages();
}

rt::Ref<PxUI> PxUITabMenu::getTabGroup(const std::string& name) const {
  for (const rt::Ref<PxUI>& p : pages_)
    if (p->name == name) return p;
  return nullptr;
}

std::string PxUITabMenu::tabName(int32_t index) const {
  return index >= 0 && size_t(index) < tabs_.size() ? tabs_[size_t(index)].name : std::string();
}

int32_t PxUITabMenu::set_selected_tab(int32_t index) {
  // A bad index leaves the selection as it was and returns it.
  if (index < 0 || size_t(index) >= tabs_.size()) return selected_;
  selected_ = index;
  layoutTabs();
  showPages();
  return selected_;
}

std::string PxUITabMenu::get_selected_tab_id() const { return tabName(selected_); }

// An unknown name changes nothing, and the given name is returned either way. If tabs share a
// name, the last of them ends up selected.
std::string PxUITabMenu::set_selected_tab_id(const std::string& name) {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].name == name) set_selected_tab(int32_t(i));
  return name;
}

void PxUITabMenu::clickTab(int32_t index) {
  if (index < 0 || size_t(index) >= tabs_.size()) return;
  rt::Ref<PxUITabMenu> keep(this);
  set_selected_tab(index);
  // A copy, because the callback may destroy the menu and clear tabs_ before the event is sent.
  const std::string name = tabName(index);
  if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(name));
  PxUIState::sendEvent(CLICK_EVENT, rt::Ref<rt::Object>(this), rt::Value(name), params);
}

void PxUITabMenu::update(double elapsed) {
  // The tabs lie under the page's widgets in update order, so that a page
  // reaching over the tab row keeps its clicks.
  for (size_t i = 0; i < tabs_.size(); ++i) PxUIInput::track(this, tabs_[i].button.get(), int32_t(i));
  const int32_t clicked = PxUIInput::clickedPart(this, pressed_);
  PxSpriteGroup::update(elapsed);
  // Acted on after the members' update, so the page switch and the callback do not happen while
  // the group is still going through its members.
  if (clicked >= 0) clickTab(clicked);
}

}  // namespace pixie

using pixie::PxUITabMenu;

RT_REFLECT(PxUITabMenu, "pixie.ui.PxUITabMenu") {
  static const std::string click = PxUITabMenu::CLICK_EVENT;
  const rt::Value n;
  c.staticField("CLICK_EVENT", &click)
      .readonlyField("back", &PxUITabMenu::back)
      .field("callback", &PxUITabMenu::callback)
      .field("params", &PxUITabMenu::params)
      .field("stretchTabs", &PxUITabMenu::stretchTabs)
      .method("resize", &PxUITabMenu::resize)
      .method("addGroup", &PxUITabMenu::addGroup)
      .method("getTabGroup", &PxUITabMenu::getTabGroup)
      .method("tabName", &PxUITabMenu::tabName)
      .readonly("numTabs", &PxUITabMenu::get_numTabs)
      .property("selected_tab", &PxUITabMenu::get_selected_tab, &PxUITabMenu::set_selected_tab)
      .property("selected_tab_id", &PxUITabMenu::get_selected_tab_id, &PxUITabMenu::set_selected_tab_id)
      .constructor<rt::Ref<pixie::PxSprite>, rt::Ref<rt::Array>, bool>({n, n, rt::Value(false)});
}
