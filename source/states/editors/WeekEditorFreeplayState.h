// WeekEditorFreeplayState: the free-play page of the week editor. It edits
// each song's health icon and background colour and the week's "hide from
// free play" flag over a preview of the free-play list, on the very record
// the week page edits; "Story Mode" goes back to the week page with it, and
// "Load Week" / "Save Week" are the week page's own (class-level) ones. A
// week without songs shows no rows, and the widgets then change nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxSprite;
class PxTypedGroup;
class PxUICheckBox;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class EditorStatusLine;
class HealthIcon;

class PX_GAME_API WeekEditorFreeplayState : public MusicBeatState {
  RT_CLASS(WeekEditorFreeplayState, MusicBeatState)

 public:
  explicit WeekEditorFreeplayState(rt::Ref<rt::Record> week = nullptr);

  rt::Ref<rt::Record> weekFile;
  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<pixie::PxTypedGroup> grpSongs;
  std::vector<rt::Ref<HealthIcon>> iconArray;
  int32_t curSelected = 0;
  rt::Ref<pixie::PxUITabMenu> UI_box;
  std::vector<rt::Ref<pixie::PxUIInputText>> blockPressWhileTypingOn;
  rt::Ref<pixie::PxUINumericStepper> bgColorStepperR, bgColorStepperG, bgColorStepperB;
  rt::Ref<pixie::PxUIInputText> iconInputText;
  rt::Ref<pixie::PxUICheckBox> hideFreeplayCheckbox;
  rt::Ref<EditorStatusLine> statusLine;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;
  void destroy() override;

  void addEditorBox();
  void addFreeplayUI();
  void changeSelection(int32_t change = 0);
  void updateBG();
  void copyColor();
  void pasteColor();

  // The colour "Paste Color" takes from a clipboard text: the first three
  // whole numbers among its comma-separated pieces (a negative one made
  // positive, one above 255 made 255), none when there are fewer.
  static std::optional<std::vector<int32_t>> pastedColor(const std::string& text);
  // A colour element as the steppers take it: the nearest whole number,
  // halves upwards, within 0 to 255.
  static int32_t colorChannel(double value);

 private:
  bool hasSongs() const;
};

}  // namespace game
