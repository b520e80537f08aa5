/*
 * Shows the chart's game-over, skin and note colour settings in a tab and writes the note skin and
 * the RGB switch back to the chart. Fields are filled once from the chart when the tab is built.
 * The switch is stored as soon as it is clicked, while the skin text waits for the button; both
 * then redraw the grid.
 */
#include "source/states/editors/ChartDataTab.h"

#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/states/editors/ChartGrid.h"
#include "source/states/editors/ChartingState.h"

namespace game {

using rt::Value;

void ChartDataTab::changeNotes() {
  // The chart must be changed before the grid is updated, so that the redraw finds the new skin.
  // Without the field an empty text is stored.
  ed._song.set("arrowSkin", Value(ed.noteSkinInputText ? ed.noteSkinInputText->get_text() : std::string()));
  ed.grid.updateGrid();
}

void ChartDataTab::setNoteRGB(bool disabled) {
  ed._song.set("disableNoteRGB", Value(disabled));
  ed.grid.updateGrid();
}

void ChartDataTab::addDataUI() {
  using namespace pixie;
  auto tab = rt::make<PxUI>(Value(), ed.UI_box);
  tab->name = "Data";
  // A field showing a text member of the chart (empty when it has none or it is no text).
  auto field = [this](double y, const char* key) {
    const Value v = ed._song.get(key);
    auto f = rt::make<PxUIInputText>(10, y, 150, v.isString() ? v.toString() : std::string(), 8);
    // ChartControls::blocked reads this list: focus in a listed field holds back the editor's keys
    // and the volume keys, and Enter releases it.
    ed.blockPressWhileTypingOn.push_back(f);
    return f;
  };
  ed.gameOverCharacterInputText = field(25, "gameOverChar");
  ed.gameOverSoundInputText = field(60, "gameOverSound");
  ed.gameOverLoopInputText = field(95, "gameOverLoop");
  ed.gameOverEndInputText = field(130, "gameOverEnd");
  auto rgb = rt::make<PxUICheckBox>(10, 170, Value(), Value(), "Disable Note RGB", 100);
  // Only a real boolean can tick the box; a number 1 or the text "true" in a chart leaves it
  // unticked.
  rgb->set_checked(ed._song.get("disableNoteRGB").isBool() && ed._song.get("disableNoteRGB").toBool());
  // The box has no field in the editor, so the callback refers to it by raw pointer and the tab,
  // which it is added to below, holds it from then on.
  PxUICheckBox* box = rgb.get();
  rgb->callback = rt::fn([this, box](rt::Args) -> Value {
    setNoteRGB(box->get_checked());
    return {};
  });
  ed.noteSkinInputText = field(280, "arrowSkin");
  ed.noteSplashesInputText = field(315, "splashSkin");
  // Placed from the splash field, which must therefore exist already: 10 + 5 and 315 + 20 put the
  // button at 15, 335.
  auto change = rt::make<PxButton>(ed.noteSplashesInputText->x + 5, ed.noteSplashesInputText->y + 20,
                                   std::string("Change Notes"), rt::fn([this](rt::Args) -> Value {
                                     changeNotes();
                                     return {};
                                   }));
  for (const rt::Ref<PxSprite>& w : std::initializer_list<rt::Ref<PxSprite>>{
           ed.gameOverCharacterInputText, ed.gameOverSoundInputText, ed.gameOverLoopInputText,
           ed.gameOverEndInputText, rgb, change, ed.noteSkinInputText, ed.noteSplashesInputText})
    tab->add(w);
  // The pointers are only borrowed for the loop below, while the editor's fields hold the widgets.
  // The check box and the button carry their own text and need no label.
  const std::pair<PxSprite*, const char*> labels[] = {
      {ed.gameOverCharacterInputText.get(), "Game Over Character Name:"},
      {ed.gameOverSoundInputText.get(), "Game Over Death Sound (sounds/):"},
      {ed.gameOverLoopInputText.get(), "Game Over Loop Music (music/):"},
      {ed.gameOverEndInputText.get(), "Game Over Retry Music (music/):"},
      {ed.noteSkinInputText.get(), "Note Texture:"},
      {ed.noteSplashesInputText.get(), "Note Splashes Texture:"}};
  for (const auto& [w, text] : labels) tab->add(PxUIInput::makeLabel(w->x, w->y - 15, 0, text));
  ed.UI_box->addGroup(tab);
}

}  // namespace game
