/*
 * Drives the menu from three pieces of state: the selected index, the scroll offset and whether
 * the list is open. Setters and clicks change these, then showHeader rewrites the header text or
 * layout places and hides the list's sprites. rows_ runs parallel to items_, and row() fills a
 * slot with sprites when it is first needed. Each update lists the clickable areas with PxUIInput,
 * then turns a finished click into set_dropped or choose.
 */
#include "pixie/ui/PxUIDropDownMenu.h"

#include <algorithm>

#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
constexpr int32_t BUTTON = PxUIDropDownMenu::HEADER_HEIGHT;
}

// Repeated labels can be told apart by id only with useIndexID: "A", "A" get "0" and "1", while
// plain ids would both be "A" and selectWhere stops at the first.
rt::Ref<rt::Array> PxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& stringArray, bool useIndexID) {
  auto list = rt::make<rt::Array>();
  list->items.reserve(stringArray.size());
  for (size_t i = 0; i < stringArray.size(); ++i)
    list->items.emplace_back(
        rt::make<PxUIDropDownItem>(useIndexID ? std::to_string(i) : stringArray[i], stringArray[i]));
  return list;
}

// A width under 36 is raised to 36, twice the button, so the header label keeps a positive width:
// 14 at the least, 98 at the default 120. The order of the add calls is the draw order, so rows
// made later lie over the panel and the highlight.
PxUIDropDownMenu::PxUIDropDownMenu(double X, double Y, rt::Ref<rt::Array> dataList, rt::Ref<rt::Function> callback_,
                                   int32_t width)
    : PxSpriteGroup(X, Y), callback(std::move(callback_)), width_(std::max(width, BUTTON * 2)) {
  header = rt::make<PxSprite>();
  PxUIInput::drawBox(header.get(), width_, HEADER_HEIGHT, int32_t(0xFFFFFFFF), int32_t(0xFF000000));
  add(header);
  headerLabel = PxUIInput::makeLabel(3, 4, width_ - BUTTON - 4, "");
  headerLabel->set_wordWrap(false);
  add(headerLabel);
  dropButton = rt::make<PxSprite>(width_ - BUTTON, 0);
  PxUIInput::drawBox(dropButton.get(), BUTTON, HEADER_HEIGHT, int32_t(0xFFD8D8D8), int32_t(0xFF000000));
  add(dropButton);
  auto arrow = PxUIInput::makeLabel(width_ - BUTTON, 4, BUTTON, "v");
  arrow->set_alignment("center");
  add(arrow);
  dropPanel = rt::make<PxSprite>(0, HEADER_HEIGHT);
  PxUIInput::drawBox(dropPanel.get(), width_, ROW_HEIGHT, int32_t(0xFFF0F0F0), int32_t(0xFF000000));
  dropPanel->set_visible(false);
  add(dropPanel);
  highlight = rt::make<PxSprite>(1, HEADER_HEIGHT);
  highlight->makeGraphic(width_ - 2, ROW_HEIGHT, int32_t(0xFFB0C8F0));
  highlight->set_visible(false);
  add(highlight);
  setData(std::move(dataList));
}

void PxUIDropDownMenu::destroy() {
  callback = nullptr;
  rows_.clear();
  items_.clear();
  PxSpriteGroup::destroy();
}

void PxUIDropDownMenu::setData(rt::Ref<rt::Array> dataList) {
  for (Row& r : rows_) {
    // A slot without a label never got sprites. The others leave the group before they are
    // destroyed, so it is not left holding a dead sprite.
    if (!r.label) continue;
    remove(r.back, true);
    remove(r.label, true);
    r.back->destroy();
    r.label->destroy();
  }
  rows_.clear();
  items_.clear();
  if (dataList) {
    // Values that are neither items nor strings are skipped, so indices count kept entries only:
    // in "a", 5, "b" the entry "b" has index 1.
    for (const rt::Value& v : dataList->items) {
      if (auto* item = v.objectAs<PxUIDropDownItem>()) items_.emplace_back(item);
      else if (v.isString()) items_.push_back(rt::make<PxUIDropDownItem>(v.toString(), v.toString()));
    }
  }
  // An entry's sprites are made when it first shows: a list of thousands
  // (a mod's file can name that many) keeps a text bitmap only for each
  // entry scrolled to, not one for every entry.
  rows_.resize(items_.size());
  selected_ = items_.empty() ? -1 : 0;
  scroll_ = 0;
  showHeader();
  layout();
}

PxUIDropDownMenu::Row& PxUIDropDownMenu::row(size_t i) {
  Row& r = rows_[i];
  if (r.label) return r;
  r.back = rt::make<PxSprite>(1, HEADER_HEIGHT);
  r.back->makeGraphic(width_ - 2, ROW_HEIGHT, 0, false, "pxui:row:" + std::to_string(width_));
  // The back only catches the pointer. It is hidden by alpha, because PxUIInput passes over
  // sprites whose `visible` is false.
  r.back->set_alpha(0);
  r.back->set_visible(false);
  add(r.back);
  r.label = PxUIInput::makeLabel(3, HEADER_HEIGHT + 2, width_ - 6, items_[i]->label);
  r.label->set_wordWrap(false);
  r.label->set_visible(false);
  add(r.label);
  return r;
}

// 20 entries with maxRows 12 give 12, 5 entries give 5; a maxRows below 1 counts as 1, and an
// empty list gives 0.
int32_t PxUIDropDownMenu::shownRows() const {
  return std::min(int32_t(rows_.size()), std::max(maxRows, 1));
}

void PxUIDropDownMenu::showHeader() {
  if (headerLabel) headerLabel->set_text(selected_ >= 0 ? items_[size_t(selected_)]->label : std::string());
}

void PxUIDropDownMenu::layout() {
  if (!dropPanel) return;
  const bool shown = open_ && visible;
  const int32_t n = shownRows();
  // Callers may store any offset and leave the correction to this line: 20 entries with 12 shown
  // stop at 8.
  scroll_ = std::clamp(scroll_, 0, std::max(int32_t(rows_.size()) - n, 0));
  if (shown && n > 0) {
    // The extra 2 are the top and bottom border: 3 rows need 3 * 14 + 2 = 44.
    if (int32_t(dropPanel->get_height()) != n * ROW_HEIGHT + 2)
      PxUIInput::drawBox(dropPanel.get(), width_, n * ROW_HEIGHT + 2, int32_t(0xFFF0F0F0), int32_t(0xFF000000));
  }
  dropPanel->set_visible(shown && n > 0);
  if (!shown) highlight->set_visible(false);
  for (int32_t i = 0; i < int32_t(rows_.size()); ++i) {
    const bool in = shown && i >= scroll_ && i < scroll_ + n;
    // Without this skip, row() would build sprites for entries that are out of view.
    if (!in && !rows_[size_t(i)].label) continue;
    Row& r = row(size_t(i));
    if (r.back->visible != in) r.back->set_visible(in);
    if (r.label->visible != in) r.label->set_visible(in);
    if (!in) continue;
    // With y 100 and scroll_ 4, entry 6 sits at 100 + 18 + 1 + 2 * 14 = 147, its label at 150.
    const double top = y + HEADER_HEIGHT + 1 + (i - scroll_) * ROW_HEIGHT;
    if (r.back->y != top) r.back->set_y(top);
    if (r.label->y != top + 3) r.label->set_y(top + 3);
  }
}

// layout depends on `visible`, so it runs again: a closed list stays hidden when the menu is
// shown, and one left open comes back with it.
bool PxUIDropDownMenu::set_visible(bool value) {
  PxSpriteGroup::set_visible(value);
  layout();
  return value;
}

bool PxUIDropDownMenu::set_dropped(bool value) {
  open_ = value;
  layout();
  return value;
}

int32_t PxUIDropDownMenu::set_scroll(int32_t value) {
  scroll_ = value;
  layout();
  return scroll_;
}

rt::Ref<PxText> PxUIDropDownMenu::entryLabel(int32_t index) {
  return index >= 0 && size_t(index) < rows_.size() ? row(size_t(index)).label : nullptr;
}

std::string PxUIDropDownMenu::get_selectedId() const {
  return selected_ >= 0 ? items_[size_t(selected_)]->id : std::string();
}

// Returns the id asked for even when no entry has it; get_selectedId tells what is selected.
std::string PxUIDropDownMenu::set_selectedId(const std::string& id) {
  selectWhere(id, &PxUIDropDownItem::id);
  return id;
}

void PxUIDropDownMenu::selectWhere(const std::string& value, std::string PxUIDropDownItem::*key) {
  for (size_t i = 0; i < items_.size(); ++i)
    if ((*items_[i]).*key == value) {
      selected_ = int32_t(i);
      showHeader();
      return;
    }
}

std::string PxUIDropDownMenu::get_selectedLabel() const {
  return selected_ >= 0 ? items_[size_t(selected_)]->label : std::string();
}

std::string PxUIDropDownMenu::set_selectedLabel(const std::string& label) {
  selectWhere(label, &PxUIDropDownItem::label);
  return label;
}

// The new state is in place before outside code runs, so the callback sees the chosen entry and a
// closed list. Choosing the entry already selected still notifies.
void PxUIDropDownMenu::choose(int32_t index) {
  if (index < 0 || size_t(index) >= items_.size()) return;
  // The callback may drop the last outside reference to the menu; this one keeps it alive until
  // the event is sent.
  rt::Ref<PxUIDropDownMenu> keep(this);
  selected_ = index;
  open_ = false;
  showHeader();
  layout();
  // Copied, since the callback may call setData and replace the entries before the event needs the
  // id.
  const std::string id = items_[size_t(index)]->id;
  if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(id));
  PxUIState::sendEvent(CLICK_EVENT, rt::Ref<rt::Object>(this), rt::Value(id), params);
}

void PxUIDropDownMenu::update(double elapsed) {
  PxSpriteGroup::update(elapsed);
  if (!visible || !exists) return;
  // Header and button share one part, so a press on one that ends on the other is still a click.
  PxUIInput::track(this, header.get(), HEADER);
  PxUIInput::track(this, dropButton.get(), HEADER);
  if (open_) {
    // Listed before the rows, so that they win where they overlap it; a press on the panel's
    // border still counts as inside the list.
    PxUIInput::track(this, dropPanel.get(), PANEL);
    const int32_t n = shownRows();
    for (int32_t i = scroll_; i < scroll_ + n; ++i) PxUIInput::track(this, row(size_t(i)).back.get(), ENTRY + i);
  }
  const int32_t over = PxUIInput::partUnderMouse(this);
  if (open_) {
    const int32_t wheel = PxUIInput::mouseWheel();
    if (wheel != 0 && (over == PANEL || over >= ENTRY)) {
      scroll_ -= wheel;
      layout();
    }
    const bool onEntry = over >= ENTRY && over - ENTRY >= scroll_ && over - ENTRY < scroll_ + shownRows();
    highlight->set_visible(onEntry);
    if (onEntry) highlight->set_y(y + HEADER_HEIGHT + 1 + (over - ENTRY - scroll_) * ROW_HEIGHT);
  }
  // The header does not count as elsewhere: if its press closed the list, the release handled
  // below would open it again.
  if (PxUIInput::mousePressBegan() && open_ && over < 0) set_dropped(false);  // a press elsewhere closes it
  const int32_t clicked = PxUIInput::clickedPart(this, pressed_);
  if (clicked == HEADER) set_dropped(!open_);
  else if (clicked >= ENTRY && open_) choose(clicked - ENTRY);
}

}  // namespace pixie

using pixie::PxUIDropDownMenu;

RT_REFLECT(PxUIDropDownMenu, "pixie.ui.PxUIDropDownMenu") {
  static const std::string click = PxUIDropDownMenu::CLICK_EVENT;
  const rt::Value n;
  c.staticField("CLICK_EVENT", &click)
      .staticMethod("makeStrIdLabelArray", &PxUIDropDownMenu::makeStrIdLabelArray, {rt::Value(false)})
      .field("callback", &PxUIDropDownMenu::callback)
      .field("params", &PxUIDropDownMenu::params)
      .field("name", &PxUIDropDownMenu::name)
      .field("maxRows", &PxUIDropDownMenu::maxRows)
      .readonlyField("header", &PxUIDropDownMenu::header)
      .readonlyField("headerLabel", &PxUIDropDownMenu::headerLabel)
      .readonlyField("dropButton", &PxUIDropDownMenu::dropButton)
      .readonlyField("dropPanel", &PxUIDropDownMenu::dropPanel)
      .readonlyField("highlight", &PxUIDropDownMenu::highlight)
      .method("setData", &PxUIDropDownMenu::setData)
      .method("entryLabel", &PxUIDropDownMenu::entryLabel)
      .readonly("length", &PxUIDropDownMenu::get_length)
      .property("selectedId", &PxUIDropDownMenu::get_selectedId, &PxUIDropDownMenu::set_selectedId)
      .property("selectedLabel", &PxUIDropDownMenu::get_selectedLabel, &PxUIDropDownMenu::set_selectedLabel)
      .readonly("selectedIndex", &PxUIDropDownMenu::get_selectedIndex)
      .property("dropped", &PxUIDropDownMenu::get_dropped, &PxUIDropDownMenu::set_dropped)
      .property("scroll", &PxUIDropDownMenu::get_scroll, &PxUIDropDownMenu::set_scroll)
      .constructor<double, double, rt::Ref<rt::Array>, rt::Ref<rt::Function>, int32_t>(
          {rt::Value(0.0), rt::Value(0.0), n, n, rt::Value(int32_t(PxUIDropDownMenu::WIDTH))});
}
