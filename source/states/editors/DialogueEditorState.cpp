/*
 * Edits a dialogue, a list of line records, by showing one line at a time with its portrait,
 * speech bubble and self-typing text. `dialogueFile` holds the data and `curSelected` the index of
 * the shown line; the widgets mirror that line. `changeText` carries a record into the widgets and
 * the preview, while `getEvent` and the widget callbacks carry edits back into the record and mark
 * `unsaved`. `create` has to build the default record, portrait, bubble, panel and text before its
 * first `changeText`, which touches them all. After that, `update` turns keys into line changes,
 * expression changes, insertions and removals.
 */
#include "source/states/editors/DialogueEditorState.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "runtime/text/Utf8.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/debug/FPSCounter.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/ObjectPrefs.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorDialogBindings.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;

namespace {
using TextOf = std::string (*)(const rt::Value&);
// Short names for the portrait class's own readers, so that the editor reads a field the way the
// portrait does.
constexpr TextOf textOf = &DialogueCharacter::text;
constexpr TextOf animOf = &DialogueCharacter::animOf;

// The portrait's current animation, or null.
rt::Ref<pixie::PxAnimation> playing(const DialogueCharacter& c) {
  return c.animation ? c.animation->get_curAnim() : nullptr;
}
}  // namespace

DialogueEditorState::DialogueEditorState() {
  fileDialog = rt::make<EditorFileDialog>();
  unsaved = rt::make<EditorDirtyFlag>();
  fileDialog->check = &DialogueEditorState::refusal;
  fileDialog->accept = [this](const rt::Value& r, const std::string&) {
    dialogueFile = rt::Ref<rt::Record>(r.asRecord());
    changeText(0);
    unsaved->clear();
  };
  fileDialog->unsaved = unsaved;
}

// Keeps the rule the rest of the editor leans on: `dialogue` is a list with at least one entry,
// because `lines` dereferences it and `shownLine` indexes it without a check. The entries
// themselves are not looked at; `shownLine` copes with one that is no record.
std::string DialogueEditorState::refusal(const rt::Value& record) {
  rt::Value list = record.isRecord() ? record.asRecord()->get("dialogue") : rt::Value();
  if (!list.isArray()) return "it has no dialogue list";
  if (list.asArray()->items.empty()) return "its dialogue list is empty";
  return "";
}

// Slower typing gives a slower portrait. An interval of 0.05 gives 24 frames a second, 0 gives 24
// + 0.01 * 480 = 28.8, and 0.175 gives 12, where the lower bound holds for anything slower. The
// upper bound of 48 is reached only at -0.2 and below.
double DialogueEditorState::animRate(double speed) {
  return std::clamp(24 - ((speed - 0.05) / 5) * 480, 12.0, 48.0);
}

// A text of one or two letters gets three spaces added, so "a" goes out four letters long, while
// "abc" is left as it is.
std::string DialogueEditorState::presenceState(const std::string& text) {
  if (text.empty()) return "(Empty)";
  // Counted in letters, not bytes: "né" is two letters.
  return rt::utf8::length(text) < 3 ? text + "   " : text;
}

// Gives the live list inside `dialogueFile`, not a copy, so inserting or erasing through it
// changes what is saved. It needs `dialogueFile` to hold a `dialogue` list, which `create` and
// `refusal` see to.
rt::Array& DialogueEditorState::lines() const { return *dialogueFile->get("dialogue").asArray(); }

// An entry that is no record, such as a null in a loaded list, is replaced in the list itself by
// an empty record, so that later writes reach the saved data. `curSelected` must already be in
// range; `changeText` wraps it before calling this.
rt::Record& DialogueEditorState::shownLine() {
  rt::Array& list = lines();
  rt::Value& entry = list.items[size_t(curSelected)];
  if (!entry.isRecord()) entry = rt::Value(rt::make<rt::Record>());
  return *entry.asRecord();
}

// Returns a copy of the list, empty when there is no portrait or its record has no animation list.
// The entries may be anything the file held, which is why callers test `isRecord`.
std::vector<rt::Value> DialogueEditorState::animations() const {
  rt::Value list = character ? character->jsonFile.get("animations") : rt::Value();
  return list.isArray() ? list.asArray()->items : std::vector<rt::Value>();
}

// `curAnim` counts from 0 and the caption from 1: index 0 of four animations reads "(1 / 4)".
std::string DialogueEditorState::animLine(const std::string& anim, int32_t count) const {
  return "Animation: " + anim + " (" + std::to_string(curAnim + 1) + " / " + std::to_string(count) +
         ") - Press W or S to scroll";
}

// Builds a new record on each call, so that two added lines never share one and an edit to the
// first does not show up in the second. Values come from `defaultLine` at the time of the call,
// except the sound, which starts empty.
rt::Ref<rt::Record> DialogueEditorState::copyDefaultLine() const {
  auto line = rt::make<rt::Record>();
  for (const char* key : {"portrait", "expression", "text", "boxState", "speed"}) line->set(key, defaultLine->get(key));
  line->set("sound", rt::Value(""));
  return line;
}

// The order matters: the default line comes before the dialogue that copies it, and the portrait,
// bubble, panel, captions and text all exist before `changeText` fills them.
void DialogueEditorState::create() {
  persistentUpdate = true;
  persistentDraw = true;
  // Opaque grey as alpha, red, green, blue. The literal does not fit a signed 32-bit integer,
  // hence the cast.
  if (PxG::camera) PxG::camera->bgColor = int32_t(0xFF808080);
  defaultLine = rt::make<rt::Record>();
  defaultLine->set("portrait", rt::Value(DialogueCharacter::DEFAULT_CHARACTER));
  defaultLine->set("expression", rt::Value("talk"));
  defaultLine->set("text", rt::Value(DEFAULT_TEXT));
  defaultLine->set("boxState", rt::Value(DEFAULT_BUBBLETYPE));
  defaultLine->set("speed", rt::Value(DEFAULT_SPEED));
  defaultLine->set("sound", rt::Value(""));
  dialogueFile = rt::make<rt::Record>();
  // The editor starts with one line, so the list is never empty, not even before a file is loaded.
  dialogueFile->set("dialogue", rt::list({rt::Value(copyDefaultLine())}));

  character = rt::make<DialogueCharacter>();
  character->scrollFactor->set(0, 0);
  add(character);

  box = rt::make<pixie::PxSprite>(70, 370);
  box->set_antialiasing(objectprefs::antialiasing());
  box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
  box->scrollFactor->set(0, 0);
  // On the left are the names `updateTextBox` plays, on the right the frame prefixes in the atlas.
  // Changing a left-hand name means changing it there as well.
  static constexpr std::pair<const char*, const char*> bubble[] = {{"normal", "speech bubble normal"},
                                                                   {"angry", "AHH speech bubble"},
                                                                   {"center", "speech bubble middle"},
                                                                   {"center-angry", "AHH Speech Bubble middle"}};
  for (auto [name, prefix] : bubble) box->animation->addByPrefix(name, prefix, 24, true);
  box->animation->play(std::string("normal"), true);
  box->setGraphicSize(int32_t(box->width * 0.9));
  box->updateHitbox();
  add(box);

  // Has to come before the captions, whose width is measured from `UI_box->x`.
  addEditorBox();
  if (PxG::mouse) PxG::mouse->set_visible(true);

  // Below the frame counter and left of the panel, so that neither covers it.
  const double textWidth = UI_box->x - 20;
  auto help = EditorKit::caption(10, std::max(10.0, FPSCounter::bottomInGame() + 4), textWidth, 16);
  help->set_text("Press O to remove the current dialogue line, Press P to add another line after the current one.");
  add(help);
  selectedText = EditorKit::caption(10, help->y + help->get_height() + 6, textWidth, 24);
  add(selectedText);
  animText = EditorKit::caption(10, selectedText->y + 30, textWidth, 24);
  add(animText);

  daText = rt::make<TypedAlphabet>(DialogueBoxKelvo::DEFAULT_TEXT_X, DialogueBoxKelvo::DEFAULT_TEXT_Y, DEFAULT_TEXT);
  daText->setScale(0.7);
  add(daText);

  statusLine = rt::make<EditorStatusLine>(PxG::height - 26);
  add(statusLine);
  fileDialog->status = statusLine;
  // Fills the widgets and the preview from the default line. It runs before `animText` is placed,
  // because the height of `selectedText` depends on the text it is given here.
  changeText(0);
  // One line under the other, as tall as each is drawn.
  animText->y = selectedText->y + selectedText->get_height() + 4;
  // Closing the window asks about unsaved edits, as leaving does.
  unsaved->guardWindowClose(*this);
  MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
  UI_box = EditorKit::tabBox({"Dialogue Line"}, 250, 210);
  UI_box->set_x(PxG::width - UI_box->get_width() - 10);
  UI_box->set_y(10);
  UI_box->scrollFactor->set(0, 0);
  UI_box->set_alpha(0.8);
  addDialogueLineUI();
  add(UI_box);
}

// Builds the fields before the labels, which are placed 18 pixels above them. The three text
// fields also go into `blockPressWhileTypingOn`, the list `update` hands to the typing guard; a
// new text field has to join it, or its letters would also act as editor keys.
void DialogueEditorState::addDialogueLineUI() {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(UI_box, "Dialogue Line");
  characterInputText = rt::make<pixie::PxUIInputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
  blockPressWhileTypingOn.push_back(characterInputText);
  speedStepper = rt::make<pixie::PxUINumericStepper>(10, characterInputText->y + 40, 0.005, 0.05, 0, 0.5, 3);
  angryCheckbox =
      rt::make<pixie::PxUICheckBox>(speedStepper->x + 120, speedStepper->y, rt::Value(), rt::Value(), "Angry Textbox", 200);
  // Only "angry" or "normal" is ever written. The centred variants are not stored: `updateTextBox`
  // derives them from the portrait's side. Any other state found in a file shows as unchecked and
  // stays in the record until the box is clicked.
  angryCheckbox->callback = EditorKit::action([this] {
    updateTextBox();
    shownLine().set("boxState", rt::Value(angryCheckbox->get_checked() ? "angry" : "normal"));
    unsaved->mark();
  });
  soundInputText = rt::make<pixie::PxUIInputText>(10, speedStepper->y + 40, 150, std::string(), 8);
  blockPressWhileTypingOn.push_back(soundInputText);
  lineInputText = rt::make<pixie::PxUIInputText>(10, soundInputText->y + 35, 200, DEFAULT_TEXT, 8);
  blockPressWhileTypingOn.push_back(lineInputText);
  // Enter ends the typing, as in every field; Shift+Enter puts a line break
  // of the dialogue text (a backslash and "n") where the caret is.
  lineInputText->callback = rt::fn([this](rt::Args a) {
    if (a.size() > 1 && a[1].toString() == pixie::PxInputText::ENTER_ACTION && lineBreakKey()) {
      const std::string text = lineInputText->get_text();
      // The caret is held between 0 and the text length, since `substr` throws when its start lies
      // past the end.
      const size_t at = std::min(size_t(std::max(lineInputText->get_caretIndex(), 0)), text.size());
      lineInputText->set_text(text.substr(0, at) + LINE_BREAK + text.substr(at));
      // The break is two characters long, so the caret moves two places: with "ab" and the caret
      // at 1, it ends at 3, just before the "b".
      lineInputText->set_caretIndex(int32_t(at + 2));
      textChanged();
      unsaved->mark();
    }
    return rt::Value();
  });
  auto load = EditorKit::button(20, lineInputText->y + 25, "Load Dialogue", [this] {
    // A load replaces the dialogue whole: unsaved edits are asked about first.
    unsaved->confirmLeave(*this, [this] { loadDialogue(); });
  });
  auto save = EditorKit::button(load->x + 120, load->y, "Save Dialogue", [this] { saveDialogue(); });

  tab->add(EditorKit::label(10, speedStepper->y - 18, "Interval/Speed (ms):"));
  tab->add(EditorKit::label(10, characterInputText->y - 18, "Character:"));
  tab->add(EditorKit::label(10, soundInputText->y - 18, "Sound file name:"));
  tab->add(EditorKit::label(10, lineInputText->y - 18, "Text:"));
  tab->add(EditorKit::label(45, lineInputText->y - 18, "(Shift+Enter: a line break)"));
  tab->add(characterInputText);
  tab->add(angryCheckbox);
  tab->add(speedStepper);
  tab->add(soundInputText);
  tab->add(lineInputText);
  tab->add(load);
  tab->add(save);
  UI_box->addGroup(tab);
}

// Moves the selection by `add` and shows that line; 0 shows the current one again. Stepping past
// either end goes to the other: of three lines, index 2 plus 1 gives 0, and index 0 minus 1 gives
// 2. The widgets are filled first, because `reloadText`, `updateTextBox` and `characterAnimSpeed`
// read them and not the record. Marking the dialogue as changed is left to the callers, since mere
// scrolling is no edit.
void DialogueEditorState::changeText(int32_t add) {
  const int32_t count = int32_t(lines().items.size());
  curSelected += add;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;
  rt::Record& line = shownLine();
  characterInputText->set_text(textOf(line.get("portrait")));
  lineInputText->set_text(textOf(line.get("text")));
  angryCheckbox->set_checked(textOf(line.get("boxState")) == "angry");
  speedStepper->set_value(DialogueCharacter::number(line.get("speed")));
  // A missing or non-text sound becomes "" in the record, so that the `asString` below has a
  // string to read.
  if (!line.get("sound").isString()) line.set("sound", rt::Value(""));
  soundInputText->set_text(line.get("sound").asString());

  daText->delay = speedStepper->get_value();
  const std::string sound = soundInputText->get_text();
  // A blank name plays the "dialogue" sound in the preview, while the record keeps its blank.
  daText->sound = rt::StringTools::trim(sound).empty() ? std::string("dialogue") : sound;

  // Reset before `reloadCharacter`, which uses the index for its caption; the one left from the
  // previous portrait may not exist in this one.
  curAnim = 0;
  character->reloadCharacterJson(Paths::confine(characterInputText->get_text()));
  reloadCharacter();
  reloadText(false);
  updateTextBox();

  const std::vector<rt::Value> anims = animations();
  if (anims.empty()) {
    animText->set_text(NO_ANIMATIONS);
  } else {
    // Looks for the line's expression among the portrait's animations. The first match wins, and
    // without a match `curAnim` stays 0, so the first animation is shown while the record keeps
    // the name it had.
    const std::string expression = textOf(line.get("expression"));
    for (size_t i = 0; i < anims.size(); ++i)
      if (anims[i].isRecord() && animOf(anims[i]) == expression) {
        curAnim = int32_t(i);
        break;
      }
    const std::string anim = animOf(anims[size_t(curAnim)]);
    character->playAnim(anim, daText->finishedText);
    animText->set_text(animLine(anim, int32_t(anims.size())));
  }
  // The frame rate is set on the animation now playing, so it has to follow `playAnim`.
  characterAnimSpeed();
  selectedText->set_text("Line: (" + std::to_string(curSelected + 1) + " / " + std::to_string(count) +
                         ") - Press A or D to scroll");
}

// Rebuilds the portrait from its `jsonFile`: frames, animations, size, then position. The size
// comes before the position because a centred or right-hand portrait is placed by its width.
void DialogueEditorState::reloadCharacter() {
  const rt::Value& r = character->jsonFile;
  character->reloadFrames();
  character->reloadAnimations();
  const double s = DialogueCharacter::number(r.get("scale"));
  const double scale = s > 0 ? s : 1;  // a missing or broken scale reads as 1, not as an invisible portrait
  // Whole pixels, as a double: a huge scale overflows an int.
  character->setGraphicSize(std::floor(character->frameWidth * DialogueCharacter::DEFAULT_SCALE * scale));
  character->updateHitbox();

  // Starts from the left-hand place, which also serves an unknown side. A centred portrait 400
  // wide on a screen 1280 wide gets x = 640 - 200 = 440. The record's own `position` is then added
  // to this, so it is an offset and not a screen place.
  double x = DialogueBoxKelvo::LEFT_CHAR_X, y = DialogueBoxKelvo::DEFAULT_CHAR_Y;
  const std::string side = textOf(r.get("dialogue_pos"));
  if (side == "center") x = PxG::width * 0.5 - character->width * 0.5;
  else if (side == "right") x = PxG::width - character->width + DialogueBoxKelvo::RIGHT_CHAR_X;
  rt::Value pos = r.get("position");
  if (pos.isArray()) {
    x += DialogueCharacter::number(pos.at(0));
    y += DialogueCharacter::number(pos.at(1));
  }
  character->set_x(x);
  character->set_y(y);
  character->playAnim();
  characterAnimSpeed();

  const std::vector<rt::Value> anims = animations();
  // The index is checked against the list because `characterChanged` calls this before it resets
  // `curAnim`, when the new portrait may have fewer animations than the old one.
  if (playing(*character) && size_t(curAnim) < anims.size())
    animText->set_text(animLine(animOf(anims[size_t(curAnim)]), int32_t(anims.size())));
  else
    animText->set_text(NO_ANIMATIONS);
}

// Puts the field's text into the preview. With `skipDialogue` it stands there complete at once;
// otherwise it types itself out and the portrait talks along, unless the delay is 0.
void DialogueEditorState::reloadText(bool skipDialogue) {
  const std::string text = lineInputText->get_text();
  // The preview gets a single space for an empty text; the record and the presence line still see
  // it as empty.
  daText->set_text(text.empty() ? std::string(" ") : text);
  if (skipDialogue) {
    daText->finishText();
  } else if (daText->delay > 0) {
    const std::vector<rt::Value> anims = animations();
    if (size_t(curAnim) < anims.size() && anims[size_t(curAnim)].isRecord())
      character->playAnim(animOf(anims[size_t(curAnim)]));
    characterAnimSpeed();
  }
  // The normal height is set first, so that a text which shrank from three rows to two comes back
  // down. Three or more rows start higher by `LONG_TEXT_ADD`.
  daText->set_y(DialogueBoxKelvo::DEFAULT_TEXT_Y);
  if (daText->rows > 2) daText->set_y(DialogueBoxKelvo::DEFAULT_TEXT_Y - DialogueBoxKelvo::LONG_TEXT_ADD);
  DiscordClient::changePresence(std::string("Dialogue Editor"), presenceState(text));
}

// Picks the bubble from the checkbox and the portrait's side, so it has to run again when either
// changes. The flip is cleared first because the same sprite serves all portraits: only the left
// side mirrors it, and the centred bubbles have animations of their own.
void DialogueEditorState::updateTextBox() {
  box->set_flipX(false);
  const bool angry = angryCheckbox->get_checked();
  std::string anim = angry ? "angry" : "normal";
  const std::string side = textOf(character->jsonFile.get("dialogue_pos"));
  if (side == "center") anim = angry ? "center-angry" : "center";
  else if (side == "left") box->set_flipX(true);
  box->animation->play(anim, true);
  DialogueBoxKelvo::updateBoxOffsets(box);
}

// Does nothing while no animation plays, as with a portrait that has none.
void DialogueEditorState::characterAnimSpeed() {
  if (rt::Ref<pixie::PxAnimation> cur = playing(*character)) cur->set_frameRate(animRate(speedStepper->get_value()));
}

// Loads the portrait named in the field and starts at its first animation. The record gets the
// name exactly as typed, and only the lookup uses the confined form. The line's expression is not
// rewritten here; that happens when W or S picks one.
void DialogueEditorState::characterChanged() {
  const std::string typed = characterInputText->get_text();
  character->reloadCharacterJson(Paths::confine(typed));
  reloadCharacter();
  const std::vector<rt::Value> anims = animations();
  if (!anims.empty()) {
    curAnim = 0;
    if (anims[0].isRecord()) {
      const std::string anim = animOf(anims[0]);
      character->playAnim(anim, daText->finishedText);
      animText->set_text(animLine(anim, int32_t(anims.size())));
    } else {
      animText->set_text(NO_ANIMATIONS);
    }
    characterAnimSpeed();
  }
  shownLine().set("portrait", rt::Value(typed));
  reloadText(false);
  updateTextBox();
}

// One test for both places that need it: the text field's Enter callback and the typing guard in
// `update`.
bool DialogueEditorState::lineBreakKey() { return EditorKit::keyPressed(PxKey::SHIFT); }

// Shows the text complete, so that the preview does not start typing afresh with each letter
// entered.
void DialogueEditorState::textChanged() {
  shownLine().set("text", rt::Value(lineInputText->get_text()));
  reloadText(true);
}

// Takes the widgets' changes into the shown record. The sender is compared by identity, and an
// input field that is none of the three returns before the dialogue is marked as changed.
void DialogueEditorState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value&,
                                   rt::Ref<rt::Array>) {
  if (!sender) return;
  rt::Object* s = sender.get();
  if (id == pixie::PxUIInputText::CHANGE_EVENT) {
    if (s == characterInputText.get()) {
      characterChanged();
    } else if (s == lineInputText.get()) {
      textChanged();
    } else if (s == soundInputText.get()) {
      daText->finishText();
      shownLine().set("sound", rt::Value(soundInputText->get_text()));
      daText->sound = soundInputText->get_text();
    } else {
      return;
    }
    unsaved->mark();
  } else if (id == pixie::PxUINumericStepper::CHANGE_EVENT && s == speedStepper.get()) {
    const double v = speedStepper->get_value();
    // Anything below 0.001 or not finite counts as 0: 0.0004 is stored as 0. `reloadText` tests
    // for a delay above 0, so such a line does not restart the talking animation.
    const double speed = std::isfinite(v) && v >= 0.001 ? v : 0.0;
    shownLine().set("speed", rt::Value(speed));
    daText->delay = speed;
    reloadText(false);
    unsaved->mark();
  }
}

// Steps through the portrait's animations with W and S. The early return also keeps the remainder
// below from dividing by zero.
void DialogueEditorState::showExpression(int32_t step) {
  const std::vector<rt::Value> anims = animations();
  if (anims.empty()) return;
  const int32_t n = int32_t(anims.size());
  // A remainder in C++ keeps the sign of its left side, hence the added `n`: with four animations,
  // index 0 and step -1 give -1, then 3.
  curAnim = ((curAnim + step) % n + n) % n;
  const std::string anim = animOf(anims[size_t(curAnim)]);
  // The record changes only if the portrait really has this animation. The index and the caption
  // move on either way, so scrolling does not get stuck on an entry that cannot play.
  if (character->dialogueAnimations->has(anim)) {
    character->playAnim(anim, daText->finishedText);
    shownLine().set("expression", rt::Value(anim));
    unsaved->mark();
  }
  animText->set_text(animLine(anim, n));
}

// Runs the portrait, then the keys, then the base state. Once `transitioning` is set only the base
// still runs, so no key can change the dialogue on the way out.
void DialogueEditorState::update(double elapsed) {
  if (transitioning) {
    MusicBeatState::update(elapsed);
    return;
  }
  // While the text types, a finished animation starts over so that the portrait keeps talking.
  // Once the text is complete, a talking loop is allowed to reach its end and is then replaced by
  // the idle variant of the same name.
  if (rt::Ref<pixie::PxAnimation> cur = playing(*character)) {
    if (daText->finishedText) {
      if (character->animationIsLoop() && cur->finished) character->playAnim(cur->name, true);
    } else if (cur->finished) {
      cur->restart();
    }
  }
  if (!EditorKit::typingGuard(blockPressWhileTypingOn, lineBreakKey() ? lineInputText.get() : nullptr)) {
    if (EditorKit::keyJustPressed(PxKey::SPACE)) reloadText(false);
    if (EditorKit::keyJustPressed(PxKey::ESCAPE)) {
      // The steps run only when leaving is confirmed. The dialog is told to forget its work before
      // the editor goes.
      unsaved->confirmLeave(*this, [this] {
        transitioning = true;
        fileDialog->forget();
        MasterEditorMenu::leaveEditor();
      });
    }
    if (EditorKit::keyJustPressed(PxKey::W)) showExpression(-1);
    if (EditorKit::keyJustPressed(PxKey::D)) changeText(1);
    if (EditorKit::keyJustPressed(PxKey::S)) showExpression(1);
    if (EditorKit::keyJustPressed(PxKey::A)) changeText(-1);
    rt::Array& list = lines();
    if (EditorKit::keyJustPressed(PxKey::O)) {
      // The next line moves into the freed index, so `changeText(0)` shows it; after removing the
      // last of three, index 2 is out of range and the first line is shown. Removing the only line
      // puts a default one in its place, which keeps the list from being empty.
      list.items.erase(list.items.begin() + curSelected);
      if (list.items.empty()) list.push(rt::Value(copyDefaultLine()));
      changeText(0);
      unsaved->mark();
    } else if (EditorKit::keyJustPressed(PxKey::P)) {
      // The new line goes right behind the shown one and `changeText(1)` moves to it. At the last
      // of three lines it is inserted at index 3, and the count of four keeps the step from
      // wrapping.
      list.insert(curSelected + 1, rt::Value(copyDefaultLine()));
      changeText(1);
      unsaved->mark();
    }
  }
  MusicBeatState::update(elapsed);
}

void DialogueEditorState::loadDialogue() { fileDialog->load(saveFolder()); }

std::string DialogueEditorState::saveFolder() {
  // A song's dialogue is read from the song's data folder: that of the chart
  // last opened or played, when there is one.
  const rt::Value chart = PlayStateLink::SONG;
  // Without a chart, or with a song that is no text, the folder name stays empty and the plain
  // `data` folder is used. A song whose path form is "my-song" gives "data/my-song".
  const rt::Value song = chart.isNull() ? rt::Value() : chart.get("song");
  const std::string folder = song.isString() ? Paths::formatToSongPath(song.asString()) : std::string();
  return folder.empty() ? std::string("data") : "data/" + folder;
}

// Passes on the record being edited as it stands. Nothing has to be gathered from the widgets,
// because each edit was written into it when it happened.
void DialogueEditorState::saveDialogue() {
  fileDialog->saveTo(rt::Value(dialogueFile), saveFolder(), "dialogue.json");
}

// Undoes what `create` and the constructor tied to this object, before the base state is torn
// down: the dialog's callback holds `this`, and the window-close guard was registered for it.
void DialogueEditorState::destroy() {
  if (fileDialog) fileDialog->forget();
  unsaved->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

}  // namespace game

using game::DialogueEditorState;

// Makes the editor's members reachable by name, through pointers to the members themselves, so
// that a value set by name is the one the editor goes on using. A replaced `defaultLine`, for
// example, shapes the lines that P adds afterwards.
RT_REFLECT(DialogueEditorState, "states.editors.DialogueEditorState") {
  using D = DialogueEditorState;
  // Default arguments do not travel with a method pointer, so the 0 of `changeText` is given in
  // its entry. `reloadText` is listed without one, and its flag has to be passed.
  c.staticField("DEFAULT_TEXT", &D::DEFAULT_TEXT)
      .staticField("DEFAULT_SPEED", &D::DEFAULT_SPEED)
      .staticField("DEFAULT_BUBBLETYPE", &D::DEFAULT_BUBBLETYPE)
      .field("character", &D::character)
      .field("box", &D::box)
      .field("daText", &D::daText)
      .field("selectedText", &D::selectedText)
      .field("animText", &D::animText)
      .field("defaultLine", &D::defaultLine)
      .field("dialogueFile", &D::dialogueFile)
      .field("UI_box", &D::UI_box)
      .field("characterInputText", &D::characterInputText)
      .field("lineInputText", &D::lineInputText)
      .field("angryCheckbox", &D::angryCheckbox)
      .field("speedStepper", &D::speedStepper)
      .field("soundInputText", &D::soundInputText)
      .field("curSelected", &D::curSelected)
      .field("curAnim", &D::curAnim)
      .field("blockPressWhileTypingOn", &D::blockPressWhileTypingOn)
      .field("transitioning", &D::transitioning)
      .field("fileDialog", &D::fileDialog)
      .field("statusLine", &D::statusLine)
      .method("create", &D::create)
      .method("update", &D::update)
      .method("addEditorBox", &D::addEditorBox)
      .method("addDialogueLineUI", &D::addDialogueLineUI)
      .method("copyDefaultLine", &D::copyDefaultLine)
      .method("changeText", &D::changeText, {rt::Value(0)})
      .method("reloadCharacter", &D::reloadCharacter)
      .method("reloadText", &D::reloadText)
      .method("updateTextBox", &D::updateTextBox)
      .method("characterAnimSpeed", &D::characterAnimSpeed)
      .method("loadDialogue", &D::loadDialogue)
      .method("saveDialogue", &D::saveDialogue)
      .staticMethod("saveFolder", &D::saveFolder)
      .staticMethod("lineBreakKey", &D::lineBreakKey)
      .staticMethod("refusal", &D::refusal)
      .staticMethod("animRate", &D::animRate)
      .staticMethod("presenceState", &D::presenceState)
      .constructor<>();
  // Looks the dialog up on the instance at each use and lends it as a raw pointer; the editor's
  // `fileDialog` remains the owner.
  game::bindFileDialog(c, [](D& d) { return d.fileDialog.get(); });
}
