/*
 * Runs the portrait editor screen around one JSON record, held by the portrait and shared with two
 * tinted ghosts that preview the loop and idle animations. create() builds the sprites, captions
 * and panels in an order later steps rely on, and update() turns keys into panning, zooming,
 * offset edits and animation changes. reloadCharacter() applies the whole record again, whereas
 * reloadAnimations() rebuilds the animations and keeps the rest. Two selections exist side by
 * side: curSelectedAnim is the name whose offsets are edited, curAnim the list index that the
 * Character tab scrolls through. Changes to the record mark the unsaved flag, which leaving and
 * closing the window consult.
 */
#include "source/states/editors/DialogueCharacterEditorState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "keel/Clipboard.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/ObjectPrefs.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;

namespace {

using TextOf = std::string (*)(const rt::Value&);
constexpr TextOf textOf = &DialogueCharacter::text;
constexpr TextOf animOf = &DialogueCharacter::animOf;
constexpr double (*element)(const rt::Value&, size_t) = &DialogueCharacter::element;

// Ties the caption to the given camera; with the HUD camera it stays put and keeps its size while
// the game camera zooms.
rt::Ref<pixie::PxText> hudText(double x, double y, double width, int32_t size, const char* align,
                               const rt::Ref<pixie::PxCamera>& cam) {
  auto t = EditorKit::caption(x, y, width, size, align);
  t->set_cameras(EditorKit::onCamera(cam));
  return t;
}

// A number of an offset list as the captions write it: whole numbers without a point.
std::string numberText(const rt::Value& v) {
  if (v.isNumber()) {
    const double d = DialogueCharacter::number(v);
    // 5.0 is written as 5, while 2.5 falls through to toString(). The limit of 1e15 keeps the cast
    // inside the range of long long, and it also turns away infinities.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  }
  return v.toString();
}

// Element i of an offset list, the list made (or lengthened with zeros) as needed.
rt::Value& offsetSlot(rt::Record& entry, const char* key, size_t i) {
  // Returns a reference into the array the entry holds, so writing to it edits the entry. A new
  // list is stored in the entry before it is used, or the write would be lost with the local
  // value. Asking for slot 1 of [7] gives [7,0] and refers to the 0. The reference holds until the
  // list next grows or shrinks.
  rt::Value list = entry.get(key);
  if (!list.isArray()) {
    list = rt::list({0, 0});
    entry.set(key, list);
  }
  std::vector<rt::Value>& items = list.asArray()->items;
  while (items.size() <= i) items.push_back(rt::Value(0));
  return items[i];
}

// Whole numbers stay whole and fractions stay fractions: 12 with a step of -10 gives 2, 1.5 with a
// step of 1 gives 2.5. A slot that holds no number is replaced by the step, as if it had been 0.
void addTo(rt::Value& slot, int32_t step) {
  if (slot.isInt()) slot = rt::Value(slot.asInt() + step);
  else if (slot.isNumber()) slot = rt::Value(DialogueCharacter::number(slot) + step);
  else slot = rt::Value(step);
}

}  // namespace

DialogueCharacterEditorState::DialogueCharacterEditorState() {
  fileDialog = rt::make<EditorFileDialog>();
  unsaved = rt::make<EditorDirtyFlag>();
  fileDialog->check = &DialogueCharacterEditorState::refusal;
  // Takes over a loaded record. It touches the checkboxes, the text and the panels' widgets, so
  // create() must have run. Defaults are filled in before anything reads the record,
  // reloadCharacter() then hands it to the ghosts, which still hold the old one, and the flag is
  // cleared last because the screen now matches the file.
  fileDialog->accept = [this](const rt::Value& r, const std::string&) {
    character->jsonFile = r;
    withDefaults(character->jsonFile);
    reloadCharacter();
    reloadAnimationsDropDown();
    updateCharTypeBox();
    updateTextBox();
    daText->resetDialogue();
    panels.showLoaded(*this);
    unsaved->clear();
  };
  // The dialog and the screen share one flag object, so both see the same unsaved state.
  fileDialog->unsaved = unsaved;
}

// ------------------------------------------------------------ the record

void DialogueCharacterEditorState::withDefaults(rt::Value& record) {
  // Repairs the record in place: a field of the wrong type is replaced, and other fields are kept
  // as they are. dialogue_pos gets no default; without it the portrait is laid out as on the left.
  if (!record.isRecord()) record = rt::Value(rt::make<rt::Record>());
  rt::Record& r = *record.asRecord();
  if (!r.get("image").isString()) r.set("image", rt::Value(""));
  if (!r.get("scale").isNumber()) r.set("scale", rt::Value(1));
  if (!r.get("position").isArray()) r.set("position", rt::list({0, 0}));
  rt::Value list = r.get("animations");
  if (!list.isArray()) {
    r.set("animations", rt::list());
    return;
  }
  std::vector<rt::Value>& items = list.asArray()->items;
  // Entries that are no records are dropped, so that list positions and the count in the caption
  // refer to real entries.
  items.erase(std::remove_if(items.begin(), items.end(), [](const rt::Value& e) { return !e.isRecord(); }), items.end());
}

std::string DialogueCharacterEditorState::refusal(const rt::Value& record) {
  // Gives the reason a file is turned down, or an empty text if it is acceptable. Just the object
  // itself and its dialogue_pos are required, since withDefaults() fills in the other fields the
  // editor needs.
  if (!record.isRecord()) return "it is no JSON object";
  if (record.asRecord()->get("dialogue_pos").isNull()) return "it has no dialogue_pos";
  return "";
}

// Although const, this may replace a broken jsonFile by a fresh record, so callers can count on
// getting one. Don't keep the reference across a load, which puts another record in its place.
rt::Record& DialogueCharacterEditorState::record() const {
  if (!character->jsonFile.isRecord()) withDefaults(character->jsonFile);
  return *character->jsonFile.asRecord();
}

// A missing list is created and also stored in the record; otherwise an animation pushed by the
// panels would land in a temporary list.
rt::Array& DialogueCharacterEditorState::animations() const {
  rt::Record& r = record();
  rt::Value list = r.get("animations");
  if (!list.isArray()) {
    list = rt::list();
    r.set("animations", list);
  }
  return *list.asArray();
}

rt::Ref<rt::Record> DialogueCharacterEditorState::selectedEntry() const {
  // The name can outlive its animation, for instance after a removal, so it is checked against the
  // loaded animations and gives null when gone. Callers treat null as nothing selected.
  if (!curSelectedAnim || !character->dialogueAnimations->has(*curSelectedAnim)) return nullptr;
  rt::Value entry = character->dialogueAnimations->get(*curSelectedAnim);
  return entry.isRecord() ? rt::Ref<rt::Record>(entry.asRecord()) : nullptr;
}

// [12, -5.0] is written as [12,-5]; a value that is no list gives [].
std::string DialogueCharacterEditorState::offsetsLine(const rt::Value& list) {
  std::string out = "[";
  if (list.isArray())
    for (size_t i = 0; i < list.length(); ++i) out += (i ? "," : "") + numberText(list.at(i));
  return out + "]";
}

std::string DialogueCharacterEditorState::defaultFileName(const std::string& image) {
  // Keeps the part before the first underscore, without spaces and in lower case: "Big
  // Cat_Portrait" gives bigcat.json. Without an underscore find() returns npos and the whole name
  // is used. The cast to unsigned char is needed because tolower() is undefined for negative
  // values.
  std::string name = rt::StringTools::trim(image);
  name = name.substr(0, name.find('_'));
  std::string out;
  for (char ch : name)
    if (ch != ' ') out += char(std::tolower(static_cast<unsigned char>(ch)));
  return out + ".json";
}

std::string DialogueCharacterEditorState::joinClipboard(const std::string& prefix, const std::string& clipboard) {
  std::string out = prefix;
  // Drops one trailing v or V from the prefix, then adds the clipboard without its line feeds:
  // "abcv" and "x\ny" give "abcxy". An empty prefix is tested first, as back() on it would be
  // undefined.
  if (!out.empty() && std::tolower(static_cast<unsigned char>(out.back())) == 'v') out.pop_back();
  for (char ch : clipboard)
    if (ch != '\n') out += ch;
  return out;
}

std::string DialogueCharacterEditorState::ClipboardAdd(const std::string& prefix) {
  return joinClipboard(prefix, keel::Clipboard::get_text());
}

void DialogueCharacterEditorState::showOffsets(const rt::Ref<rt::Record>& entry) {
  // A null entry has two meanings here: with animations in the list nothing is selected and the
  // line is blank, without any the line says that there are none.
  if (!entry) {
    offsetLoopText->set_text(hasAnimations() ? std::string() : DialogueCharacter::NO_ANIMATIONS);
    offsetIdleText->set_text("");
    return;
  }
  offsetLoopText->set_text("Loop: " + offsetsLine(entry->get("loop_offsets")));
  offsetIdleText->set_text("Idle: " + offsetsLine(entry->get("idle_offsets")));
}

void DialogueCharacterEditorState::showAnimCaption() {
  const std::vector<rt::Value>& items = animations().items;
  // curAnim counts from 0 and the caption from 1, so index 0 of three reads (1 / 3). The range
  // test also covers an empty list and an index left behind by a removal.
  if (curAnim < 0 || size_t(curAnim) >= items.size()) {
    animText->set_text(DialogueCharacter::NO_ANIMATIONS);
    return;
  }
  animText->set_text("Animation: " + animOf(items[size_t(curAnim)]) + " (" + std::to_string(curAnim + 1) + " / " +
                     std::to_string(items.size()) + ") - Press W or S to scroll");
}

void DialogueCharacterEditorState::reloadAnimations() {
  // For changes to the animation list. Frames, size, position and both selections stay, unlike in
  // reloadCharacter(), which goes back to the first animation.
  for (const rt::Ref<DialogueCharacter>& c : {character, ghostLoop, ghostIdle}) {
    c->jsonFile = character->jsonFile;
    c->reloadAnimations();
  }
}

// ------------------------------------------------------------ building

void DialogueCharacterEditorState::create() {
  camGame = initKelvoCamera();
  camGame->bgColor = int32_t(0xFF808080);
  camHUD = rt::make<pixie::PxCamera>();
  // Clears the alpha bits so that the HUD camera's background is transparent and the game camera
  // shows through.
  camHUD->bgColor &= 0x00FFFFFF;
  PxG::cameras->add(camHUD, false);

  mainGroup = rt::make<pixie::PxSpriteGroup>();
  hudGroup = rt::make<pixie::PxSpriteGroup>();
  add(mainGroup);
  add(hudGroup);

  character = rt::make<DialogueCharacter>(0, 0, DialogueCharacter::DEFAULT_CHARACTER);
  // Before the ghosts take over jsonFile below, so that all three sprites start from the same
  // repaired record.
  withDefaults(character->jsonFile);
  character->scrollFactor->set(0, 0);
  mainGroup->add(character);

  ghostLoop = rt::make<DialogueCharacter>();
  ghostIdle = rt::make<DialogueCharacter>();
  // The loop ghost is red and the idle ghost blue, so the two can be told apart when they overlap.
  // They start invisible and are added to the screen itself, so hiding mainGroup on the Animations
  // tab does not hide them.
  for (auto [ghost, tint] : {std::pair{ghostLoop, 0xFFFF0000u}, std::pair{ghostIdle, 0xFF0000FFu}}) {
    ghost->set_alpha(0);
    ghost->set_color(int32_t(tint));
    ghost->isGhost = true;
    ghost->jsonFile = character->jsonFile;
    ghost->scrollFactor->set(0, 0);
    add(ghost);
  }

  box = rt::make<pixie::PxSprite>(70, 370);
  box->set_antialiasing(objectprefs::antialiasing());
  box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
  box->scrollFactor->set(0, 0);
  box->animation->addByPrefix("normal", "speech bubble normal", 24, true);
  box->animation->addByPrefix("center", "speech bubble middle", 24, true);
  box->animation->play(std::string("normal"), true);
  box->setGraphicSize(int32_t(box->width * 0.9));
  box->updateHitbox();
  hudGroup->add(box);

  tipText = hudText(10, 10, PxG::width - 20, 16, "right", camHUD);
  tipText->set_text(TIP_TEXT_MAIN);
  add(tipText);
  offsetLoopText = hudText(10, 10, 0, 32, "left", camHUD);
  offsetIdleText = hudText(10, 46, 0, 32, "left", camHUD);
  for (const auto& t : {offsetLoopText, offsetIdleText}) {
    add(t);
    t->set_visible(false);
  }
  animText = hudText(10, 22, PxG::width - 20, 24, "left", camHUD);
  add(animText);

  // The offset and animation captions must exist by now, because this call writes to them.
  reloadCharacter();
  updateTextBox();

  daText = rt::make<TypedAlphabet>(DialogueBoxKelvo::DEFAULT_TEXT_X, DialogueBoxKelvo::DEFAULT_TEXT_Y, std::string(),
                                   0.05, false);
  daText->setScale(0.7);
  daText->set_text(DEFAULT_TEXT);
  hudGroup->add(daText);

  // Has to come before updateCharTypeBox(), which sets the checkboxes made here.
  addEditorBox();
  if (PxG::mouse) PxG::mouse->set_visible(true);
  updateCharTypeBox();

  statusLine = rt::make<EditorStatusLine>(PxG::height - 26);
  statusLine->set_cameras(EditorKit::onCamera(camHUD));
  add(statusLine);
  fileDialog->status = statusLine;
  // Closing the window asks about unsaved edits, as leaving does.
  unsaved->guardWindowClose(*this);
  MusicBeatState::create();
}

// ------------------------------------------------------------ preview

void DialogueCharacterEditorState::reloadCharacter() {
  rt::Record& r = record();
  const double s = DialogueCharacter::number(r.get("scale"));
  const double scale = s > 0 ? s : 1;  // a zero or broken scale would hide the portrait
  // All three sprites get the same record, frames and size, so the ghosts cover the portrait
  // exactly and offsets tuned on them hold for it.
  for (const rt::Ref<DialogueCharacter>& c : {character, ghostLoop, ghostIdle}) {
    c->jsonFile = character->jsonFile;
    c->reloadFrames();
    c->reloadAnimations();
    // Whole pixels, as a double: a huge scale overflows an int.
    c->setGraphicSize(std::floor(c->frameWidth * DialogueCharacter::DEFAULT_SCALE * scale));
    c->updateHitbox();
  }
  // A missing image shows the stand-in box: the line says which was looked for, and where.
  const std::string image = textOf(r.get("image"));
  const std::string key = "images/dialogue/" + Paths::confine(image) + ".png";
  // create() makes the status line after its first calls of this method, hence the null test.
  if (statusLine && !image.empty() && !Paths::fileExists(key, "IMAGE")) statusLine->show(Paths::notFoundText(key), true);

  // The side gives the base point and the record's position is added to it. With a screen 1280
  // wide, a centred portrait 400 wide and a position of [10,0], x is 640 - 200 + 10 = 450. The
  // right side needs the portrait's width, so the sizing above must come first. Any other value,
  // or none, leaves the portrait on the left. The group's own position is added so that a reload
  // keeps the current panning.
  double x = DialogueBoxKelvo::LEFT_CHAR_X, y = DialogueBoxKelvo::DEFAULT_CHAR_Y;
  const std::string side = textOf(r.get("dialogue_pos"));
  if (side == "right") x = PxG::width - character->width + DialogueBoxKelvo::RIGHT_CHAR_X;
  else if (side == "center") x = PxG::width * 0.5 - character->width * 0.5;
  const rt::Value pos = r.get("position");
  character->set_x(x + element(pos, 0) + mainGroup->x);
  character->set_y(y + element(pos, 1) + mainGroup->y);

  // A reload starts again at the first animation, even after a small change of scale or position.
  // If the sprite has no animation of that name, nothing stays selected and the offset line is
  // empty.
  curSelectedAnim.reset();
  const std::vector<rt::Value>& items = animations().items;
  if (!items.empty()) {
    const std::string first = animOf(items[0]);
    if (character->dialogueAnimations->has(first)) {
      character->playAnim(first);
      curSelectedAnim = first;
      ghostLoop->playAnim(first);
      ghostIdle->playAnim(first, true);
    }
  }
  showOffsets(selectedEntry());
  curAnim = 0;
  showAnimCaption();
  DiscordClient::changePresence(std::string("Dialogue Character Editor"), "Editting: " + textOf(r.get("image")));
}

void DialogueCharacterEditorState::updateTextBox() {
  // The sprite keeps its flip between calls, so it is undone first; otherwise going from left to
  // right would leave the bubble mirrored.
  box->set_flipX(false);
  std::string anim = "normal";
  const std::string side = textOf(record().get("dialogue_pos"));
  if (side == "left") box->set_flipX(true);
  else if (side == "center") anim = "center";
  box->animation->play(anim, true);
  DialogueBoxKelvo::updateBoxOffsets(box);
}

void DialogueCharacterEditorState::updateCharTypeBox() {
  // All three ticks come from the one stored value, so two can never be set together, and an
  // unknown side sets none.
  const std::string side = textOf(record().get("dialogue_pos"));
  leftCheckbox->set_checked(side == "left");
  centerCheckbox->set_checked(side == "center");
  rightCheckbox->set_checked(side == "right");
  reloadCharacter();
  updateTextBox();
}

// ------------------------------------------------------------ frame

void DialogueCharacterEditorState::placeGhostsAlpha(double alpha) {
  // With no animation the ghosts have nothing to show and stay out of sight.
  if (!hasAnimations()) alpha = 0;
  // A mode chosen with H wins over the alpha asked for: in mode 1 the idle ghost is solid, in mode
  // 2 the loop ghost. An alpha of 0 skips this and hides both whatever the mode.
  if (alpha > 0 && currentGhosts != 0) {
    ghostLoop->set_alpha(currentGhosts == 2 ? 1 : 0.6);
    ghostIdle->set_alpha(currentGhosts == 1 ? 1 : 0.6);
    return;
  }
  ghostLoop->set_alpha(alpha);
  ghostIdle->set_alpha(alpha);
}

void DialogueCharacterEditorState::changeTab(const std::string& tab) {
  if (tab == "Animations") {
    hudGroup->set_alpha(0);
    mainGroup->set_alpha(0);
    // Reset before placeGhostsAlpha(), which would otherwise apply the old mode instead of giving
    // both ghosts 0.6.
    currentGhosts = 0;
    placeGhostsAlpha(0.6);
    tipText->set_text(TIP_TEXT_OFFSET);
    offsetLoopText->set_visible(true);
    offsetIdleText->set_visible(true);
    animText->set_visible(false);
  } else {
    hudGroup->set_alpha(1);
    mainGroup->set_alpha(1);
    placeGhostsAlpha(0);
    tipText->set_text(TIP_TEXT_MAIN);
    offsetLoopText->set_visible(false);
    offsetIdleText->set_visible(false);
    animText->set_visible(true);
    updateTextBox();
    daText->resetDialogue();
    const std::vector<rt::Value>& items = animations().items;
    // The list may have shrunk on the Animations tab. A negative index goes to the last entry, and
    // one that is still out of range goes to 0: index 2 with two animations left becomes 0.
    if (curAnim < 0) curAnim = int32_t(items.size()) - 1;
    if (curAnim < 0 || size_t(curAnim) >= items.size()) curAnim = 0;
    if (!items.empty() && character->dialogueAnimations->has(animOf(items[size_t(curAnim)])))
      character->playAnim(animOf(items[size_t(curAnim)]));
    showAnimCaption();
  }
  // update() calls this method when the tab differs from lastTab, so storing it here makes the
  // switch run once.
  lastTab = tab;
  currentGhosts = 0;
}

void DialogueCharacterEditorState::moveOffsets(int32_t step) {
  struct Key {
    int32_t code;
    const char* list;
    size_t index;
    int32_t sign;
  };
  // WASD edits the loop offsets and the arrow keys the idle ones; index 0 is x and 1 is y. Left
  // and up raise the value, right and down lower it: D with Shift held turns [12,0] into [2,0].
  // Several keys in one frame add up.
  static constexpr Key keys[] = {{PxKey::A, "loop_offsets", 0, 1},   {PxKey::W, "loop_offsets", 1, 1},
                                 {PxKey::D, "loop_offsets", 0, -1},  {PxKey::S, "loop_offsets", 1, -1},
                                 {PxKey::LEFT, "idle_offsets", 0, 1}, {PxKey::UP, "idle_offsets", 1, 1},
                                 {PxKey::RIGHT, "idle_offsets", 0, -1}, {PxKey::DOWN, "idle_offsets", 1, -1}};
  rt::Ref<rt::Record> entry = selectedEntry();
  bool moved = false;
  for (const Key& k : keys) {
    if (!EditorKit::keyJustPressed(k.code)) continue;
    // Without an animation a key moves nothing; the journal says so.
    if (!entry) RT_TRACE("No animation: the offset keys move nothing");
    else addTo(offsetSlot(*entry, k.list, k.index), k.sign * step);
    moved = true;
  }
  if (!moved || !entry) return;
  showOffsets(entry);
  const rt::Value loop = entry->get("loop_offsets"), idle = entry->get("idle_offsets");
  // Sets the new offsets on the ghosts directly, so the preview follows at once without rebuilding
  // the animations.
  ghostLoop->offset->set(element(loop, 0), element(loop, 1));
  ghostIdle->offset->set(element(idle, 0), element(idle, 1));
  unsaved->mark();
}

void DialogueCharacterEditorState::cycleGhosts() {
  if (!hasAnimations()) {
    RT_TRACE("No animation: no ghosts to show");
    return;
  }
  // Goes round 0, 1, 2 and back to 0: both ghosts at 0.6, then the idle one alone and solid, then
  // the loop one alone and solid.
  currentGhosts = (currentGhosts + 1) % 3;
  ghostLoop->set_visible(currentGhosts != 1);
  ghostIdle->set_visible(currentGhosts != 2);
  ghostLoop->set_alpha(currentGhosts == 2 ? 1 : 0.6);
  ghostIdle->set_alpha(currentGhosts == 1 ? 1 : 0.6);
}

void DialogueCharacterEditorState::stepAnimation() {
  const bool up = EditorKit::keyJustPressed(PxKey::W), down = EditorKit::keyJustPressed(PxKey::S);
  for (auto [pressed, step] : {std::pair{up, -1}, std::pair{down, 1}}) {
    const std::vector<rt::Value>& items = animations().items;
    // Skipping an empty list also keeps the modulo below from dividing by zero.
    if (!pressed || items.empty()) continue;
    const int32_t n = int32_t(items.size());
    // In C++ the remainder of a negative number is negative, hence the added n: from index 0 of
    // three, W gives (-1 + 3) % 3 = 2, the last one.
    curAnim = ((curAnim + step) % n + n) % n;
    const std::string anim = animOf(items[size_t(curAnim)]);
    // Once the text has finished the idle variant is shown, while it is still being typed the
    // loop.
    if (character->dialogueAnimations->has(anim)) character->playAnim(anim, daText->finishedText);
  }
  if (up || down) showAnimCaption();
}

void DialogueCharacterEditorState::update(double elapsed) {
  // After leaving is confirmed the keys are ignored, so Escape cannot start a second exit; the
  // base update still runs.
  if (transitioning) {
    MusicBeatState::update(elapsed);
    return;
  }
  // Lets the portrait talk along with the text. While letters are still appearing a finished
  // animation is restarted, and when the text is complete a loop animation gives way to its idle
  // variant.
  if (rt::Ref<pixie::PxAnimation> cur = character->animation ? character->animation->get_curAnim() : nullptr) {
    if (daText->finishedText) {
      if (character->animationIsLoop()) character->playAnim(cur->name, true);
    } else if (cur->finished) {
      cur->restart();
    }
  }
  // Keys typed into a field or pressed over the open drop-down must not act as shortcuts. The tab
  // change and the positioning of the ghosts below wait as well until this is over.
  if (!EditorKit::typingGuard(blockPressWhileTypingOn) && !animationDropDown->get_dropped()) {
    const std::string tab = UI_mainbox->get_selected_tab_id();
    const bool shift = EditorKit::keyPressed(PxKey::SHIFT);
    if (EditorKit::keyJustPressed(PxKey::SPACE) && tab == "Character") {
      const std::vector<rt::Value>& items = animations().items;
      if (curAnim >= 0 && size_t(curAnim) < items.size() && character->dialogueAnimations->has(animOf(items[size_t(curAnim)])))
        character->playAnim(animOf(items[size_t(curAnim)]));
      daText->resetDialogue();
      updateTextBox();
    }
    // Speed is in pixels per second and multiplied by the frame time, so panning does not depend
    // on the frame rate: a frame of 0.02 s moves 6 pixels, or 24 with Shift.
    const double speed = shift ? 1200 : 300;
    const int32_t step = shift ? 10 : 1;
    double dx = 0, dy = 0;
    if (EditorKit::keyPressed(PxKey::J)) dx += elapsed * speed;
    if (EditorKit::keyPressed(PxKey::I)) dy += elapsed * speed;
    if (EditorKit::keyPressed(PxKey::L)) dx -= elapsed * speed;
    if (EditorKit::keyPressed(PxKey::K)) dy -= elapsed * speed;
    if (dx != 0 || dy != 0) mainGroup->setPosition(mainGroup->x + dx, mainGroup->y + dy);
    if (tab == "Animations") moveOffsets(step);
    // The step is a share of the current zoom, so zooming feels even at any size: at 0.5 a frame
    // of 0.02 s changes it by 0.01. Q stops at 0.1 and E at 1, which keeps the zoom above zero.
    if (EditorKit::keyPressed(PxKey::Q) && camGame->zoom > 0.1)
      camGame->set_zoom(std::max(0.1, camGame->zoom - elapsed * camGame->zoom));
    if (EditorKit::keyPressed(PxKey::E) && camGame->zoom < 1)
      camGame->set_zoom(std::min(1.0, camGame->zoom + elapsed * camGame->zoom));
    if (EditorKit::keyJustPressed(PxKey::H)) {
      if (tab == "Animations") cycleGhosts();
      else hudGroup->set_visible(!hudGroup->visible);
    }
    if (EditorKit::keyJustPressed(PxKey::R)) {
      camGame->set_zoom(1);
      mainGroup->setPosition(0, 0);
      hudGroup->set_visible(true);
    }
    // Before stepAnimation(), so that on the frame of a switch curAnim is back in range before W
    // or S moves it.
    if (tab != lastTab) changeTab(tab);
    if (tab == "Character") stepAnimation();
    if (EditorKit::keyJustPressed(PxKey::ESCAPE)) {
      // The lambda runs once leaving is agreed to, which need not be in this frame. It sets
      // transitioning first, so later updates take no more keys.
      unsaved->confirmLeave(*this, [this] {
        transitioning = true;
        fileDialog->forget();
        MasterEditorMenu::leaveEditor();
      });
    }
    // The ghosts are not in mainGroup and do not move with it, so they are put on the portrait
    // here after panning, reset and reloads. The HUD group follows the panning the same way.
    ghostLoop->setPosition(character->x, character->y);
    ghostIdle->setPosition(character->x, character->y);
    hudGroup->setPosition(mainGroup->x, mainGroup->y);
  }
  MusicBeatState::update(elapsed);
}

void DialogueCharacterEditorState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value&,
                                            rt::Ref<rt::Array>) {
  // Only events with a sender can be matched to a widget; the buttons and checkboxes run their own
  // callbacks and need nothing here.
  if (sender) panels.onEvent(*this, id, sender.get());
}

// ------------------------------------------------------------ files

void DialogueCharacterEditorState::loadCharacter() { fileDialog->load("images/dialogue"); }

void DialogueCharacterEditorState::saveCharacter() {
  // The suggested file name comes from the image field, so an image "bf_talk" suggests bf.json.
  const std::string name = defaultFileName(imageInputText->get_text());
  fileDialog->saveTo(character->jsonFile, "images/dialogue",
                     EditorFileDialog::ownFileName("images/dialogue", EditorFileDialog::loadedName(name)));
}

void DialogueCharacterEditorState::destroy() {
  // The dialog's accept callback holds a pointer to this screen, so the dialog is told to forget
  // before the screen goes. The window guard set up in create() is released for the same reason,
  // and the base class is torn down last.
  if (fileDialog) fileDialog->forget();
  unsaved->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

}  // namespace game
