/*
 * Draws one row of the list by placing a text label over a background bitmap and switching that
 * bitmap when the row is selected. The constructor calls initBitmapDatas before it takes the
 * normal bitmap, so the first row built creates both backgrounds and later rows reuse them. After
 * that, setItem and set_selected work independently: one touches just the label, the other just
 * the background.
 */
#include "pixie/system/debug/completion/CompletionListEntry.h"

#include "pixie/system/debug/DebuggerUtil.h"
#include "prism/text/TextFieldAutoSize.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Drawing into either bitmap would show in every row that uses it, so a row changes its look by
// pointing at the other one.
rt::Ref<prism::BitmapData> CompletionListEntry::normalBitmapData;
rt::Ref<prism::BitmapData> CompletionListEntry::highlightBitmapData;

CompletionListEntry::CompletionListEntry() {
  rt::Constructing keep(*this);
  initBitmapDatas();
  background = rt::make<prism::Bitmap>();
  addChild(background);
  background->bitmapData = normalBitmapData;
  label = DebuggerUtil::createTextField();
  label->x = GUTTER;
  addChild(label);
}

void CompletionListEntry::initBitmapDatas() {
  // Each bitmap is tested on its own, so repeated calls create nothing new.
  if (!normalBitmapData) normalBitmapData = rt::make<prism::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
  if (!highlightBitmapData) highlightBitmapData = rt::make<prism::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const std::string& item) {
  label->set_text(item);
  // The width is read after the text is set, because the new text may change it. A label 180 wide
  // is cut to 150, while one of exactly 150 is left alone.
  if (label->get_width() > WIDTH) {
    label->set_width(WIDTH);
    label->set_autoSize(prism::TextFieldAutoSize::NONE);
  }
}

bool CompletionListEntry::set_selected(bool value) {
  // This test relies on background and flag agreeing from the start: the constructor sets the
  // normal bitmap and selected_ starts false. Code that swaps the bitmap elsewhere must keep the
  // flag in step.
  if (value != selected_) {
    background->bitmapData = value ? highlightBitmapData : normalBitmapData;
    selected_ = value;
  }
  return value;
}

}  // namespace pixie

using pixie::CompletionListEntry;
using C = pixie::CompletionListEntry;

RT_REFLECT(CompletionListEntry, "pixie.system.debug.completion.CompletionListEntry") {
  c.staticProperty("WIDTH", [] { return CompletionListEntry::WIDTH; }, nullptr)
      .staticProperty("HEIGHT", [] { return CompletionListEntry::HEIGHT; }, nullptr)
      .staticProperty("COLOR_NORMAL", [] { return int32_t(CompletionListEntry::COLOR_NORMAL); }, nullptr)
      .staticProperty("COLOR_HIGHLIGHT", [] { return int32_t(CompletionListEntry::COLOR_HIGHLIGHT); }, nullptr)
      .staticProperty("GUTTER", [] { return CompletionListEntry::GUTTER; }, nullptr)
      .staticField("normalBitmapData", &CompletionListEntry::normalBitmapData)
      .staticField("highlightBitmapData", &CompletionListEntry::highlightBitmapData)
      .property("selected", &C::get_selected, &C::set_selected)
      .field("background", &C::background)
      .field("label", &C::label)
      .method("setItem", &C::setItem)
      .method("set_selected", &C::set_selected)
      .staticMethod("initBitmapDatas", &CompletionListEntry::initBitmapDatas)
      .constructor<>();
}
