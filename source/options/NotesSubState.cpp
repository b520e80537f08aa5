/*
 * Edits the colours of the note lanes: each lane has a row of three colours, red, green and blue
 * parts in that order, in the preferences table for the chosen skin, and the edits go straight
 * into that table. A frame of update settles whether mouse or pad is in charge, reads the keys or
 * the hex entry, then hands the pointer to the copy and paste buttons, the press targets and a
 * running drag. Each edit calls setShaderColor and then updateColors, which redraws the digits,
 * markers and lane shaders from the table. _storedColor holds the colour a drag started from, so
 * hue and brightness survive while the other is changed. Switching the skin rebuilds the notes
 * through spawnNotes, and updateNotes must follow it.
 */
#include "source/options/NotesSubState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "keel/Clipboard.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyList.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/math/PxMath.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxGradient.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/options/OptionsKit.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;
using pixie::PxColor;
using Pad = pixie::PxGamepadInputID;

namespace {

rt::Ref<pixie::PxSprite> block(double x, double y, int32_t w, int32_t h, double alpha, int32_t color = int32_t(0xFF000000)) {
  auto s = rt::make<pixie::PxSprite>(x, y);
  s->makeGraphic(w, h, color);
  s->set_alpha(alpha);
  return s;
}

// A picture that cannot be loaded leaves the sprite as constructed instead of failing. Pass
// allowGPU as false when the pixels have to be read later.
rt::Ref<pixie::PxSprite> picture(const std::string& key, double x, double y, bool allowGPU = true) {
  auto s = rt::make<pixie::PxSprite>(x, y);
  if (rt::Ref<pixie::PxGraphic> g = Paths::image(key, std::nullopt, allowGPU)) s->loadGraphic(rt::Value(g));
  return s;
}

// Counts as on while no preferences are loaded.
bool smoothing() { return !ClientPrefs::data || ClientPrefs::data->antialiasing; }

pixie::PxMouse* mouse() { return PxG::mouse.get(); }
bool mouseJustPressed() { return mouse() && mouse()->_leftButton && mouse()->_leftButton->get_justPressed(); }
bool mouseJustReleased() { return mouse() && mouse()->_leftButton && mouse()->_leftButton->get_justReleased(); }
void showCursor(bool on) {
  if (mouse()) mouse()->set_visible(on);
}
bool keyJustPressed(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::JUST_PRESSED); }
// The character a key types into the hexadecimal entry; empty for none.
std::string typedBy(const rt::IntMap* keys, int32_t key) {
  // With no key pressed the code is -1, which has no entry in the map, so the result is empty.
  const rt::Value code(key);
  return keys && keys->exists(code) ? keys->get(code).toString() : std::string();
}
bool keyHeld(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::PRESSED); }
bool padJustPressedAny() { return PxG::gamepads && PxG::gamepads->anyJustPressed(Pad::ANY); }

// Borrows the lane's row from the table, so writes through the pointer change the table itself.
// Null when the lane is out of range or its entry is not an array; callers have to test it.
rt::Array* colorRow(const rt::Ref<rt::Array>& table, int32_t note) {
  if (!table || note < 0 || size_t(note) >= table->items.size()) return nullptr;
  rt::Value& row = table->items[size_t(note)];
  return row.isArray() ? row.asArray() : nullptr;
}

// A missing row, channel or number reads as 0, so callers need no bounds check of their own.
int32_t colorIn(const rt::Ref<rt::Array>& table, int32_t note, int32_t channel) {
  rt::Array* row = colorRow(table, note);
  if (!row || channel < 0 || size_t(channel) >= row->items.size()) return 0;
  const rt::Value& c = row->items[size_t(channel)];
  return c.isNumber() ? c.toInt() : 0;
}

// A template because it serves both a strum's own shader reference and a lane palette. Any channel
// other than 0 or 1 lands on blue.
template <class Palette>
void setChannel(Palette& p, int32_t channel, int32_t color) {
  if (channel == 0) p.set_r(color);
  else if (channel == 1) p.set_g(color);
  else p.set_b(color);
}

// Takes a brightness from 0 to 1 and rounds to the nearest step: 0.5 gives floor(127.5 + 0.5) =
// 128 in all three channels.
int32_t grey(double brightness) {
  const int32_t v = int32_t(std::floor(brightness * 255 + 0.5));
  return PxColor::fromRGB(v, v, v);
}

// Six upper-case digits without alpha, the form pastedColor takes back. The buffer holds those six
// and the closing zero.
std::string hexOf(int32_t color) {
  const PxColor c(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", unsigned(c.get_red()), unsigned(c.get_green()), unsigned(c.get_blue()));
  return buf;
}

// The drawn left edge is x less the offset; adding the width gives the edge where the typing line
// stands.
double letterRight(const AlphaCharacter& l) { return l.x - l.offset->x + l.width; }

}  // namespace

NotesSubState::NotesSubState() {
  // Two key codes type each digit, 48 to 57 and 96 to 105: both 53 and 101 give "5". Codes 65 to
  // 70 give A to F.
  for (int32_t i = 0; i < 10; ++i) {
    allowedTypeKeys->set(rt::Value(48 + i), rt::Value(std::string(1, char('0' + i))));
    allowedTypeKeys->set(rt::Value(96 + i), rt::Value(std::string(1, char('0' + i))));
  }
  for (int32_t i = 0; i < 6; ++i) allowedTypeKeys->set(rt::Value(65 + i), rt::Value(std::string(1, char('A' + i))));

  DiscordClient::changePresence(std::string("Note Colors Menu"));

  add(OptionsKit::backdrop(int32_t(0xFFEA71FD)));
  add(OptionsKit::scrollingGrid());
  modeBG = block(215, 85, 315, 115, 0.4);
  modeBG->visible = false;
  add(modeBG);
  notesBG = block(140, 190, 480, 125, 0.4);
  notesBG->visible = false;
  add(notesBG);
  // Both groups have to exist and be added before spawnNotes, which fills them and looks for
  // myNotes among the members to place the big note.
  modeNotes = rt::make<pixie::PxTypedGroup>();
  add(modeNotes);
  myNotes = rt::make<pixie::PxTypedGroup>();
  add(myNotes);

  add(block(720, 0, PxG::width - 720, PxG::height, 0.25));
  add(block(750, 160, PxG::width - 780, 540, 0.25));
  auto ctrl = rt::make<Alphabet>(50, 86, "CTRL", false);
  ctrl->set_alignment(Alignment::CENTERED);
  ctrl->setScale(0.4);
  add(ctrl);

  copyButton = picture("noteColorMenu/copy", 760, 50);
  copyButton->set_alpha(0.6);
  add(copyButton);
  pasteButton = picture("noteColorMenu/paste", 1180, 50);
  pasteButton->set_alpha(0.6);
  add(pasteButton);

  // White comes first and black last, which matches gradientColorAt: brightness 1 at the top edge,
  // 0 at the bottom.
  colorGradient = pixie::PxGradient::createGradientPxSprite(
      60, 360, rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(int32_t(0xFFFFFFFF)), rt::Value(int32_t(0xFF000000))}));
  colorGradient->setPosition(780, 200);
  add(colorGradient);
  colorGradientSelector = block(770, 200, 80, 10, 1, int32_t(0xFFFFFFFF));
  // Half of the bar's height of 10, so the middle of the bar, not its top, marks the brightness.
  // At 80 wide it also sticks out 10 on each side of the 60 wide gradient.
  colorGradientSelector->offset->y = 5;
  add(colorGradientSelector);

  // Its pixels are read, so the picture stays in memory.
  colorPalette = picture("noteColorMenu/palette", 820, 580, false);
  // One pixel of the picture becomes a 20 by 20 square; paletteColorAt divides by this scale to
  // find the pixel again.
  colorPalette->scale->set(20, 20);
  colorPalette->updateHitbox();
  colorPalette->set_antialiasing(false);
  add(colorPalette);

  colorWheel = picture("noteColorMenu/colorWheel", 860, 200);
  colorWheel->setGraphicSize(360, 360);
  colorWheel->updateHitbox();
  add(colorWheel);
  colorWheelSelector = OptionsKit::pointerCircle(8);
  colorWheelSelector->setPosition(0, 0);
  add(colorWheelSelector);

  alphabetR = makeColorAlphabet(880, 90);
  alphabetG = makeColorAlphabet(980, 90);
  alphabetB = makeColorAlphabet(1080, 90);
  alphabetHex = makeColorAlphabet(980, 35);
  // Later code moves just the x of this line. Its y and height also serve as the hex row's press
  // area, from 20 up to 82, so resizing it changes where a press starts typing.
  hexTypeLine = block(0, 20, 5, 62, 1, int32_t(0xFFFFFFFF));
  hexTypeLine->visible = false;
  add(hexTypeLine);

  // Comes after the digits, wheel, gradient and markers, because updateNotes ends in updateColors,
  // which uses all of them without a check.
  spawnNotes();
  updateNotes(true);
  OptionsKit::sound("scrollMenu", 0.6);

  auto text = [this](double y, const std::string& s) {
    auto t = rt::make<pixie::PxText>(20, y, 0, s, 16);
    t->setFormat(Paths::font("arcade.ttf"), 16, int32_t(0xFFFFFFFF), std::string("left"),
                 pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    t->set_borderSize(2);
    add(t);
    return t;
  };
  text(660, "Press RELOAD to Reset the selected Note Part.");
  // The text object has to be stored before updateTip can write into it.
  tipTxt = text(684, "");
  updateTip();

  controllerPointer = OptionsKit::pointerCircle(20);
  add(controllerPointer);
  const bool pad = Controls::instance && Controls::instance->controllerMode;
  // Exactly one of the two pointers shows: the mouse cursor or the circle the pad moves.
  showCursor(!pad);
  controllerPointer->visible = pad;
  _lastControllerMode = pad;
}

rt::Ref<Alphabet> NotesSubState::makeColorAlphabet(double x, double y) {
  auto text = rt::make<Alphabet>(x, y, "", true);
  text->set_alignment(Alignment::CENTERED);
  text->setScale(0.6);
  add(text);
  return text;
}

void NotesSubState::updateTip() {
  const bool pad = Controls::instance && Controls::instance->controllerMode;
  tipTxt->set_text(std::string("Hold ") + (pad ? "Left Shoulder Button" : "Shift") +
                   " + Press RESET key to fully reset the selected Note.");
}

// Rebuilds everything that depends on the skin. Preferences must be loaded by now. stageUI is
// "pixel" just while the pixel notes are built and is set to "normal" on the last line, so an
// early return added in between would leave it switched.
void NotesSubState::spawnNotes() {
  // Takes a reference to the preferences' own array, not a copy, so setShaderColor changes the
  // preferences directly.
  dataArray = onPixel ? ClientPrefs::data->arrowRGBPixel : ClientPrefs::data->arrowRGB;
  if (onPixel) PlayStateLink::stageUI = "pixel";

  // Members are destroyed first and the list is cleared after the loop, so it does not shrink
  // while it is being walked.
  for (rt::Ref<pixie::PxTypedGroup> group : {modeNotes, myNotes}) {
    for (const auto& member : group->members)
      if (member && member->alive) {
        member->kill();
        member->destroy();
      }
    group->clear();
  }
  // The list holds its own references, which keep each old sprite alive between its removal from
  // the members and destroy.
  for (rt::Ref<pixie::PxSprite> old : {skinNote, rt::Ref<pixie::PxSprite>(bigNote)}) {
    if (!old) continue;
    remove(old, true);
    old->destroy();
  }
  skinNote = nullptr;
  bigNote = nullptr;

  // Cuts the sheet into square cells and shows one of them as a single-frame animation, scaled to
  // the given width.
  auto icon = [](const std::string& key, int32_t cell, int32_t frame, double x, double y, int32_t width) {
    auto s = rt::make<pixie::PxSprite>(x, y);
    if (rt::Ref<pixie::PxGraphic> g = Paths::image("noteColorMenu/" + key)) s->loadGraphic(rt::Value(g), true, cell, cell);
    s->set_antialiasing(smoothing());
    s->setGraphicSize(width);
    s->updateHitbox();
    s->animation->add("anim", rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(frame)}), 24, true);
    s->animation->play(std::string("anim"), true);
    return s;
  };
  // The skin icon shows the skin a press switches to.
  skinNote = onPixel ? icon("note", 160, 0, 48, 24, 68) : icon("notePixel", 17, 0, 48, 24, 68);
  if (!onPixel) skinNote->set_antialiasing(false);
  add(skinNote);

  // The icons stand at x 230, 330 and 430. ID is the colour channel, which pressTools and
  // updateNotes compare with curSelectedMode.
  for (int32_t i = 0; i < 3; ++i) {
    auto mode = onPixel ? icon("notePixel", 17, i, 230 + 100.0 * i, 100, 85) : icon("note", 160, i, 230 + 100.0 * i, 100, 85);
    mode->ID = i;
    if (onPixel) mode->set_antialiasing(false);
    modeNotes->add(mode);
  }

  // Drops the palettes of the previous skin before each lane's palette is set up again below.
  Note::clearLanePalettes();
  const int32_t lanes = dataArray ? int32_t(dataArray->items.size()) : 0;
  for (int32_t i = 0; i < lanes; ++i) {
    Note::initializeGlobalRGBShader(i);
    // The lanes share 480 pixels: four lanes stand 120 apart, at 150, 270, 390 and 510. With no
    // lanes the loop does not run, so nothing divides by zero.
    auto strum = rt::make<StrumNote>(150 + 480.0 / lanes * i, 200, i, 0);
    strum->useRGBShader = true;
    strum->setGraphicSize(102);
    strum->updateHitbox();
    // Strums are added in lane order, so ID, lane and index in myNotes agree; updateColors and
    // resetStep index the group by lane.
    strum->ID = i;
    myNotes->add(strum);
  }

  bigNote = rt::make<Note>(0, 0, nullptr, false, true);
  bigNote->setPosition(250, 325);
  bigNote->setGraphicSize(250);
  bigNote->updateHitbox();
  pointBigNote();
  // One animation for each lane, named "note0", "note1" and so on, so updateNotes can show the
  // selected lane by name.
  for (int32_t i = 0; i < Note::laneCount(); ++i) {
    const std::string name = "note" + std::to_string(i);
    if (onPixel)
      bigNote->animation->add(name, Note::cells({int32_t(i) + 4}), 24, true);
    else
      bigNote->animation->addByPrefix(name, Note::laneColor(i) + "0", 24, true);
  }
  // Puts the big note directly behind myNotes in the member list. A plain add would put it after
  // the panels and the colour tools.
  int32_t at = 0;
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].get() == myNotes.get()) at = int32_t(i) + 1;
  insert(at, bigNote);

  // The same lane and channel have another colour in the new skin's table.
  _storedColor = getShaderColor();
  PlayStateLink::stageUI = "normal";
}

// Lends the big note the selected lane's palette itself, so a channel that updateColors sets there
// shows on the big note too. Call it whenever curSelectedNote changes.
void NotesSubState::pointBigNote() {
  if (!bigNote) return;
  rt::Ref<RGBPalette> palette(Note::lanePalette(curSelectedNote));
  if (bigNote->rgbShader) bigNote->rgbShader->set_parent(palette);
  if (palette) bigNote->shader = palette->shader;
}

// Shows the selection: the chosen channel and lane are opaque and the rest at 0.6. With instant
// the strum animations jump to their end, which suits a fresh build or a skin switch.
void NotesSubState::updateNotes(bool instant) {
  for (const auto& member : modeNotes->members)
    if (auto* s = dynamic_cast<pixie::PxSprite*>(member.get())) s->set_alpha(s->ID == curSelectedMode ? 1 : 0.6);
  for (const auto& member : myNotes->members) {
    auto* strum = dynamic_cast<StrumNote*>(member.get());
    if (!strum) continue;
    const bool selected = strum->ID == curSelectedNote;
    const std::string wanted = selected ? "confirm" : "pressed";
    strum->set_alpha(selected ? 1 : 0.6);
    rt::Ref<pixie::PxAnimation> cur = strum->animation->_curAnim;
    // A strum that already plays the wanted animation is left alone; otherwise each selection
    // change would restart it on all lanes.
    if (!cur || cur->name != wanted) strum->playAnim(wanted, true);
    if (instant) strum->animation->finish();
  }
  if (bigNote) bigNote->animation->play("note" + std::to_string(curSelectedNote), true);
  updateColors();
}

// Wraps at both ends, so a step right from 2 gives 0 and a step left from 0 gives 2. This suits
// steps of one; a larger step past the end also lands on 0.
void NotesSubState::changeSelectionMode(int32_t change) {
  curSelectedMode += change;
  if (curSelectedMode < 0) curSelectedMode = 2;
  if (curSelectedMode >= 3) curSelectedMode = 0;
  modeBG->visible = true;
  notesBG->visible = false;
  updateNotes();
  OptionsKit::sound("scrollMenu");
}

// With four lanes, 3 plus 1 gives 0 and 0 less 1 gives 3. The big note has to follow the new lane
// before the colours are redrawn.
void NotesSubState::changeSelectionNote(int32_t change) {
  const int32_t n = dataArray ? int32_t(dataArray->items.size()) : 0;
  curSelectedNote += change;
  if (curSelectedNote < 0) curSelectedNote = n - 1;
  if (curSelectedNote >= n) curSelectedNote = 0;
  modeBG->visible = false;
  notesBG->visible = true;
  pointBigNote();
  updateNotes();
  OptionsKit::sound("scrollMenu");
}

void NotesSubState::switchSkin() {
  // Flipped first, since spawnNotes picks the table and the pictures by it.
  onPixel = !onPixel;
  spawnNotes();
  updateNotes(true);
  OptionsKit::sound("scrollMenu", 0.6);
}

// Uses the circle in pad mode and the mouse otherwise. A null target or a missing mouse counts as
// no overlap.
bool NotesSubState::pointerOverlaps(pixie::PxBasic* target) {
  if (!target) return false;
  if (Controls::instance && Controls::instance->controllerMode) return PxG::overlap(controllerPointer.get(), target);
  return mouse() && mouse()->overlaps(target);
}

double NotesSubState::pointerX() {
  if (Controls::instance && Controls::instance->controllerMode) return controllerPointer->x;
  return mouse() ? mouse()->x : 0;
}

double NotesSubState::pointerY() {
  if (Controls::instance && Controls::instance->controllerMode) return controllerPointer->y;
  return mouse() ? mouse()->y : 0;
}

pixie::PxPoint NotesSubState::pointerPxPoint() {
  if (Controls::instance && Controls::instance->controllerMode) return controllerPointer->getScreenPosition();
  return mouse() ? mouse()->getScreenPosition() : pixie::PxPoint::get();
}

// This is the lane's shared palette, so a change shows wherever it is in use. It may be null, and
// callers test for that.
rt::Ref<RGBPalette> NotesSubState::getShader() {
  return rt::Ref<RGBPalette>(Note::lanePalette(curSelectedNote));
}

int32_t NotesSubState::getShaderColor() { return colorIn(dataArray, curSelectedNote, curSelectedMode); }

// Writes into the preferences table and redraws nothing, so follow it with updateColors. A lane or
// channel outside the table is ignored.
void NotesSubState::setShaderColor(int32_t value) {
  rt::Array* row = colorRow(dataArray, curSelectedNote);
  if (!row || curSelectedMode < 0 || size_t(curSelectedMode) >= row->items.size()) return;
  // Handed over unsigned, so opaque red, 0xFFFF0000, goes in as 4294901760 and not as -65536.
  row->items[size_t(curSelectedMode)] = rt::Value(uint32_t(value));
}

// The digits, gradient marker and shaders follow the colour in the table; specific replaces it for
// the wheel marker alone. A gradient drag passes the starting colour, so the marker keeps its
// place even when the edited colour goes black.
void NotesSubState::updateColors(std::optional<int32_t> specific) {
  const PxColor color(getShaderColor());
  const PxColor wheelColor(specific.value_or(getShaderColor()));
  alphabetR->set_text(std::to_string(color.get_red()));
  alphabetG->set_text(std::to_string(color.get_green()));
  alphabetB->set_text(std::to_string(color.get_blue()));
  alphabetHex->set_text(hexOf(color));
  for (const auto& letter : alphabetHex->letters)
    if (letter) letter->set_color(color);

  // Darkens the wheel to the colour's brightness, so it shows the shades a press would give.
  colorWheel->set_color(PxColor::fromHSB(0, 0, color.get_brightness()));
  colorWheelSelector->setPosition(colorWheel->x + colorWheel->width / 2, colorWheel->y + colorWheel->height / 2);
  // Black has no usable hue or saturation, so its marker stays in the middle. Otherwise hue 0
  // points up and hue 90 right: on the 360 wide wheel, hue 90 at saturation 0.5 moves the marker
  // 90 to the right.
  if (wheelColor.get_brightness() != 0) {
    const double a = wheelColor.get_hue() * std::numbers::pi / 180;
    const double sat = wheelColor.get_saturation();
    colorWheelSelector->set_x(colorWheelSelector->x + std::sin(a) * colorWheel->width / 2 * sat);
    colorWheelSelector->set_y(colorWheelSelector->y - std::cos(a) * colorWheel->height / 2 * sat);
  }
  // Brightness 0.75 on the gradient from y 200, 360 high, puts the marker at 200 + 360 * 0.25 =
  // 290.
  colorGradientSelector->set_y(colorGradient->y + colorGradient->height * (1 - color.get_brightness()));

  if (curSelectedNote >= 0 && size_t(curSelectedNote) < myNotes->members.size())
    if (auto* strum = dynamic_cast<StrumNote*>(myNotes->members[size_t(curSelectedNote)].get()))
      if (strum->rgbShader) setChannel(*strum->rgbShader, curSelectedMode, color);
  // Paints the selected channel alone, which is why a full reset sets the other channels itself.
  if (rt::Ref<RGBPalette> palette = getShader()) setChannel(*palette, curSelectedMode, color);
}

// Stands the line before the digit that will be typed next: at the right edge of the digit in
// front, or at the left edge of the first. Call it after the hex text has changed, since it
// measures the current letters.
void NotesSubState::centerHexTypeLine() {
  const auto& letters = alphabetHex->letters;
  if (hexTypeNum > 0 && size_t(hexTypeNum - 1) < letters.size() && letters[size_t(hexTypeNum - 1)])
    hexTypeLine->set_x(letterRight(*letters[size_t(hexTypeNum - 1)]));
  else if (hexTypeNum == 0 && !letters.empty() && letters[0])
    hexTypeLine->set_x(letters[0]->x - letters[0]->offset->x);
  hexTypeLine->set_x(hexTypeLine->x + hexTypeLine->width);
  // Restarts the blink in its visible half, so the line can be seen right after each move.
  hexTypeVisibleTimer = 0;
}

std::optional<int32_t> NotesSubState::paletteColorAt(double x, double y) {
  if (!colorPalette || !colorPalette->graphic || !colorPalette->graphic->bitmap) return std::nullopt;
  // With the palette at 820, 580, a press at 865, 605 gives column 2 and row 1. Truncating turns
  // -0.5 into 0, so points left of or above the picture need the separate test below.
  const double col = std::trunc((x - colorPalette->x) / colorPalette->scale->x);
  const double row = std::trunc((y - colorPalette->y) / colorPalette->scale->y);
  const prism::BitmapData& bitmap = *colorPalette->graphic->bitmap;
  // The hit box may reach a little past the picture's last pixel.
  if (!(x >= colorPalette->x && y >= colorPalette->y) || col >= bitmap.get_width() || row >= bitmap.get_height())
    return std::nullopt;
  // Alpha included: the palettes take only the red, green and blue.
  return int32_t(const_cast<prism::BitmapData&>(bitmap).getPixel32(int32_t(col), int32_t(row)));
}

// Accepts six hex digits with spaces around them and an optional # or 0x: " #ff00aa " and
// "0xff00aa" both become FF00AA. Eight digits with alpha are refused, as is any other length.
std::optional<int32_t> NotesSubState::pastedColor(const std::string& text) {
  std::string s;
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  for (size_t i = a; i < b; ++i) s += char(std::toupper(static_cast<unsigned char>(text[i])));
  std::string rest;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#') continue;
    // The text is already upper case, so testing for X covers both spellings. Both characters of
    // the prefix are skipped.
    if (s[i] == '0' && i + 1 < s.size() && s[i + 1] == 'X') {
      ++i;
      continue;
    }
    rest += s[i];
  }
  if (rest.size() != 6) return std::nullopt;
  std::optional<PxColor> c = PxColor::fromString("#" + rest);
  if (!c) return std::nullopt;
  return int32_t(*c);
}

// The inverse of the marker placement in updateColors. A point 90 right of the centre gives angle
// 180, less 90 is hue 90, and 90 / 360 * 2 is saturation 0.5. Points beyond the rim, which a drag
// can reach, clamp to saturation 1.
int32_t NotesSubState::wheelColorAt(const pixie::PxPoint& p, double brightness) {
  const double cx = colorWheel->x + colorWheel->width / 2, cy = colorWheel->y + colorWheel->height / 2;
  const int32_t angle = int32_t(std::atan2(cy - p->y, cx - p->x) * 180 / std::numbers::pi);
  const int32_t hue = pixie::PxMath::wrap(pixie::PxMath::wrap(angle, 0, 360) - 90, 0, 360);
  const double dist = std::hypot(p->x - cx, p->y - cy);
  const double sat = std::clamp(colorWheel->width > 0 ? dist / colorWheel->width * 2 : 0.0, 0.0, 1.0);
  // The exact centre has no direction, so it becomes a plain grey of that brightness.
  if (sat != 0) return PxColor::fromHSB(hue, sat, brightness);
  return grey(brightness);
}

// Halfway down gives brightness 0.5; above or below the bar clamps to 1 or 0. Hue and saturation
// come from the colour at the start of the drag, so pulling down to black and back up restores it.
// From black there is no hue to keep, so the result is grey.
int32_t NotesSubState::gradientColorAt(double y) {
  const double h = colorGradient->height;
  const double b = 1 - std::clamp(h > 0 ? (y - colorGradient->y) / h : 0.0, 0.0, 1.0);
  const PxColor stored(_storedColor);
  if (stored.get_brightness() == 0) return grey(b);
  return PxColor::fromHSB(stored.get_hue(), stored.get_saturation(), b);
}

// The default for the selected lane in the current skin, or 0 while no defaults are loaded.
int32_t NotesSubState::defaultColor(int32_t channel) {
  if (!ClientPrefs::defaultData) return 0;
  return colorIn(onPixel ? ClientPrefs::defaultData->arrowRGBPixel : ClientPrefs::defaultData->arrowRGB,
                 curSelectedNote, channel);
}

void NotesSubState::update(double elapsed) {
  Controls* controls = Controls::instance.get();
  // Checked before anything else, and the frame ends here, so no edit runs once close has been
  // called.
  if (controls && controls->get_BACK()) {
    showCursor(false);
    OptionsKit::sound("cancelMenu");
    close();
    return;
  }
  MusicBeatSubstate::update(elapsed);

  if (controls) {
    // A pad button wins over the mouse when both act in the same frame. Moving the mouse is enough
    // to switch back.
    if (padJustPressedAny())
      controls->controllerMode = true;
    else if (mouseJustPressed() || (mouse() && (mouse()->get_deltaScreenX() != 0 || mouse()->get_deltaScreenY() != 0)))
      controls->controllerMode = false;
  }
  const bool pad = controls && controls->controllerMode;
  bool switched = false;
  if (pad != _lastControllerMode) {
    showCursor(!pad);
    controllerPointer->visible = pad;
    if (pad && mouse()) {
      // The circle starts where the mouse was, so the pointer does not jump. switched also keeps
      // the press that changed the mode from moving the selection this frame.
      controllerPointer->setPosition(mouse()->x, mouse()->y);
      switched = true;
    }
    _lastControllerMode = pad;
    updateTip();
  }

  double stickX = 0, stickY = 0;
  bool stickMoved = false;
  if (pad && (switched || (PxG::gamepads && PxG::gamepads->anyInput()))) {
    stickMoved = OptionsKit::leftStick(stickX, stickY);
    if (stickMoved) OptionsKit::movePointer(*controllerPointer, stickX, stickY, elapsed);
  }
  // pad can be true only with controls present, so they need no second check.
  const bool padPress = pad && controls->get_ACCEPT();

  if (keyJustPressed(PxKey::CONTROL)) switchSkin();

  // While the hex entry is open, typeStep gets the keys, so the arrows move within the digits and
  // not between lanes.
  if (hexTypeNum >= 0) {
    typeStep(elapsed);
  } else {
    hexTypeLine->visible = false;
    if (controls) {
      int32_t step = 0;
      // Tilting the stick moves the pointer, so a tilt must not step the selection as well.
      if (stickX == 0 && !switched) {
        if (controls->get_UI_LEFT_P()) step = -1;
        else if (controls->get_UI_RIGHT_P()) step = 1;
      }
      if (stickY == 0 && !switched && (controls->get_UI_UP_P() || controls->get_UI_DOWN_P())) {
        // There are two rows, so up and down do the same thing: change to the other one.
        onModeColumn = !onModeColumn;
        modeBG->visible = onModeColumn;
        notesBG->visible = !onModeColumn;
      }
      if (step != 0) {
        if (onModeColumn) changeSelectionMode(step);
        else changeSelectionNote(step);
      }
    }
  }

  const bool moved = (mouse() && mouse()->get_justMoved()) || stickMoved;
  const bool pressed = mouseJustPressed() || padPress;
  copyPasteStep(moved, pressed);
  if (pressed) {
    // Any press ends the typing first; pressTools opens it again if the press was on the hex row.
    // The other order would close what it had just opened.
    hexTypeNum = -1;
    pressTools();
  }
  // Follows pressTools in the same frame, so a click on the wheel or gradient picks a colour at
  // once, even if the pointer never moves.
  if (holdingOnObj)
    dragStep(moved, pressed);
  else if (controls && controls->get_RESET() && hexTypeNum < 0)
    resetStep();
}

// Finds what lies under the pointer; the first match in the chain takes the press. The wheel and
// the gradient only record what is held and leave the colour to dragStep.
void NotesSubState::pressTools() {
  if (pointerOverlaps(modeNotes.get())) {
    for (const auto& member : modeNotes->members) {
      auto* s = dynamic_cast<pixie::PxSprite*>(member.get());
      // Pressing the entry that is already selected does nothing, without a sound.
      if (!s || !s->alive || s->ID == curSelectedMode || !pointerOverlaps(s)) continue;
      // The backgrounds mark a selection made by keys, so a pointer press hides both. onModeColumn
      // still follows, so the keys go on from the pressed row.
      modeBG->visible = notesBG->visible = false;
      curSelectedMode = s->ID;
      onModeColumn = true;
      updateNotes();
      OptionsKit::sound("scrollMenu", 0.6);
    }
  } else if (pointerOverlaps(myNotes.get())) {
    for (const auto& member : myNotes->members) {
      auto* s = dynamic_cast<pixie::PxSprite*>(member.get());
      if (!s || !s->alive || s->ID == curSelectedNote || !pointerOverlaps(s)) continue;
      modeBG->visible = notesBG->visible = false;
      curSelectedNote = s->ID;
      onModeColumn = false;
      pointBigNote();
      updateNotes();
      OptionsKit::sound("scrollMenu", 0.6);
    }
  } else if (pointerOverlaps(colorWheel.get())) {
    // Kept until the release, so the drag works from this brightness and not from its own last
    // result.
    _storedColor = getShaderColor();
    holdingOnObj = colorWheel;
  } else if (pointerOverlaps(colorGradient.get())) {
    _storedColor = getShaderColor();
    holdingOnObj = colorGradient;
  } else if (pointerOverlaps(colorPalette.get())) {
    if (std::optional<int32_t> c = paletteColorAt(pointerX(), pointerY())) {
      setShaderColor(*c);
      OptionsKit::sound("scrollMenu", 0.6);
      updateColors();
    }
  } else if (pointerOverlaps(skinNote.get())) {
    switchSkin();
  } else if (pointerY() >= hexTypeLine->y && pointerY() < hexTypeLine->y + hexTypeLine->height &&
             std::abs(pointerX() - 1000) <= 84) {
    // Counts the digits that end left of the pointer: past two of them the index is 2 and the next
    // key replaces the third. The limit of 5 keeps a press behind the text on the last digit.
    hexTypeNum = 0;
    for (const auto& letter : alphabetHex->letters) {
      if (!letter || letterRight(*letter) > pointerX()) break;
      ++hexTypeNum;
    }
    hexTypeNum = std::min(hexTypeNum, 5);
    hexTypeLine->visible = true;
    centerHexTypeLine();
  } else {
    holdingOnObj = nullptr;
  }
}

void NotesSubState::dragStep(bool moved, bool pressed) {
  Controls* controls = Controls::instance.get();
  const bool pad = controls && controls->controllerMode;
  if (mouseJustReleased() || (pad && controls->justReleased("accept"))) {
    holdingOnObj = nullptr;
    // The final colour becomes the base, and the redraw without an argument puts the wheel marker
    // at the colour really reached.
    _storedColor = getShaderColor();
    updateColors();
    OptionsKit::sound("scrollMenu", 0.6);
    return;
  }
  // A held pointer at rest changes nothing, but the press itself counts, so a click without a move
  // still sets the colour.
  if (!moved && !pressed) return;
  if (holdingOnObj == colorGradient) {
    setShaderColor(gradientColorAt(pointerY()));
    updateColors(_storedColor);
  } else if (holdingOnObj == colorWheel) {
    // Brightness stays that of the starting colour, so the wheel changes just hue and saturation.
    setShaderColor(wheelColorAt(pointerPxPoint(), PxColor(_storedColor).get_brightness()));
    updateColors();
  }
}

void NotesSubState::typeStep(double elapsed) {
  const int32_t key = PxG::keys ? PxG::keys->firstJustPressed() : -1;
  hexTypeVisibleTimer += elapsed;
  bool changed = true;
  if (keyJustPressed(PxKey::LEFT)) {
    --hexTypeNum;
  } else if (keyJustPressed(PxKey::RIGHT)) {
    ++hexTypeNum;
  } else if (const std::string typed = typedBy(allowedTypeKeys.get(), key); !typed.empty()) {
    std::string text = alphabetHex->text;
    // Replaces the digit in place and does not insert one, so the text keeps its six digits.
    if (hexTypeNum < int32_t(text.size())) text[size_t(hexTypeNum)] = typed[0];
    if (std::optional<PxColor> c = PxColor::fromString("#" + text)) setShaderColor(*c);
    _storedColor = getShaderColor();
    // Rewrites the hex text, so it has to come before centerHexTypeLine measures the letters
    // below.
    updateColors();
    ++hexTypeNum;
  } else {
    changed = false;
    if (keyJustPressed(PxKey::ENTER)) hexTypeNum = -1;
  }
  bool ended = hexTypeNum < 0;
  if (changed) {
    // Typing the last digit or going right from it gives 6, which closes the entry.
    if (hexTypeNum > 5) {
      hexTypeNum = -1;
      hexTypeLine->visible = false;
      ended = true;
    } else {
      // Going left from the first digit stays there and does not close the entry.
      if (hexTypeNum < 0) hexTypeNum = 0;
      ended = false;
      centerHexTypeLine();
      hexTypeLine->visible = true;
    }
    OptionsKit::sound("scrollMenu", 0.6);
  }
  // Blinks in half seconds: shown from 0 to 0.5, hidden from 0.5 to 1, and at 1.2 floor(2.4) is 2,
  // so shown again.
  if (!ended) hexTypeLine->visible = int32_t(std::floor(hexTypeVisibleTimer * 2)) % 2 == 0;
}

// Movement dims both buttons, then the one under the pointer is lit again. Resting on either
// button ends the hex entry, even without a press.
void NotesSubState::copyPasteStep(bool moved, bool pressed) {
  if (moved) {
    copyButton->set_alpha(0.6);
    pasteButton->set_alpha(0.6);
  }
  if (pointerOverlaps(copyButton.get())) {
    copyButton->set_alpha(1);
    if (pressed) {
      keel::Clipboard::set_text(hexOf(getShaderColor()));
      OptionsKit::sound("scrollMenu", 0.6);
      RT_TRACE("copied: " + keel::Clipboard::get_text());
    }
    hexTypeNum = -1;
  } else if (pointerOverlaps(pasteButton.get())) {
    pasteButton->set_alpha(1);
    if (pressed) {
      if (std::optional<int32_t> c = pastedColor(keel::Clipboard::get_text())) {
        setShaderColor(*c);
        OptionsKit::sound("scrollMenu", 0.6);
        _storedColor = getShaderColor();
        updateColors();
      } else {
        // Text that is not a colour changes nothing and gives the cancel sound.
        OptionsKit::sound("cancelMenu", 0.6);
      }
    }
    hexTypeNum = -1;
  }
}

// Resets the selected part of the lane, or all three parts while Shift or the left shoulder button
// is held.
void NotesSubState::resetStep() {
  if (keyHeld(PxKey::SHIFT) || (PxG::gamepads && PxG::gamepads->anyPressed(Pad::LEFT_SHOULDER))) {
    rt::Array* row = colorRow(dataArray, curSelectedNote);
    StrumNote* strum = curSelectedNote >= 0 && size_t(curSelectedNote) < myNotes->members.size()
                           ? dynamic_cast<StrumNote*>(myNotes->members[size_t(curSelectedNote)].get())
                           : nullptr;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t c = defaultColor(i);
      // Each part is set here on the strum, the palette and the table, because updateColors below
      // repaints just the selected one.
      if (strum && strum->rgbShader) setChannel(*strum->rgbShader, i, c);
      if (rt::Ref<RGBPalette> palette = getShader()) setChannel(*palette, i, c);
      if (row && size_t(i) < row->items.size()) row->items[size_t(i)] = rt::Value(uint32_t(c));
    }
  }
  setShaderColor(defaultColor(curSelectedMode));
  OptionsKit::sound("cancelMenu", 0.6);
  updateColors();
}

}  // namespace game

using game::NotesSubState;

// Makes the fields and methods reachable by name at run time. A renamed member keeps its old
// string here, or lookups by that name stop working.
RT_REFLECT(NotesSubState, "options.NotesSubState") {
  using N = NotesSubState;
  // The values in braces stand in for arguments left out of a call: updateColors gets an empty
  // value, so no separate wheel colour. pointerOverlaps goes through a lambda because the method
  // takes a plain pointer, not a reference.
  c.field("onModeColumn", &N::onModeColumn)
      .field("curSelectedMode", &N::curSelectedMode)
      .field("curSelectedNote", &N::curSelectedNote)
      .field("onPixel", &N::onPixel)
      .field("dataArray", &N::dataArray)
      .field("hexTypeLine", &N::hexTypeLine)
      .field("hexTypeNum", &N::hexTypeNum)
      .field("hexTypeVisibleTimer", &N::hexTypeVisibleTimer)
      .field("copyButton", &N::copyButton)
      .field("pasteButton", &N::pasteButton)
      .field("colorGradient", &N::colorGradient)
      .field("colorGradientSelector", &N::colorGradientSelector)
      .field("colorPalette", &N::colorPalette)
      .field("colorWheel", &N::colorWheel)
      .field("colorWheelSelector", &N::colorWheelSelector)
      .field("alphabetR", &N::alphabetR)
      .field("alphabetG", &N::alphabetG)
      .field("alphabetB", &N::alphabetB)
      .field("alphabetHex", &N::alphabetHex)
      .field("modeBG", &N::modeBG)
      .field("notesBG", &N::notesBG)
      .field("controllerPointer", &N::controllerPointer)
      .field("_lastControllerMode", &N::_lastControllerMode)
      .field("tipTxt", &N::tipTxt)
      .field("_storedColor", &N::_storedColor)
      .field("changingNote", &N::changingNote)
      .field("holdingOnObj", &N::holdingOnObj)
      .field("skinNote", &N::skinNote)
      .field("modeNotes", &N::modeNotes)
      .field("myNotes", &N::myNotes)
      .field("bigNote", &N::bigNote)
      .method("update", &N::update)
      .method("spawnNotes", &N::spawnNotes)
      .method("updateNotes", &N::updateNotes, {rt::Value(false)})
      .method("changeSelectionMode", &N::changeSelectionMode, {rt::Value(0)})
      .method("changeSelectionNote", &N::changeSelectionNote, {rt::Value(0)})
      .method("makeColorAlphabet", &N::makeColorAlphabet, {rt::Value(0.0), rt::Value(0.0)})
      .method("updateTip", &N::updateTip)
      .field("allowedTypeKeys", &N::allowedTypeKeys)
      .method("pointerOverlaps", [](N& n, rt::Ref<pixie::PxBasic> target) { return n.pointerOverlaps(target.get()); })
      .method("pointerPxPoint", &N::pointerPxPoint)
      .method("updateColors", &N::updateColors, {rt::Value()})
      .method("pointerX", &N::pointerX)
      .method("pointerY", &N::pointerY)
      .method("getShader", &N::getShader)
      .method("getShaderColor", &N::getShaderColor)
      .method("setShaderColor", &N::setShaderColor)
      .method("centerHexTypeLine", &N::centerHexTypeLine)
      .constructor<>();
  // Its frame reads them without a check: the typing line, the buttons, the
  // column backgrounds, the pad pointer and the hex text.
  rt::refuseNullWrites<rt::Ref<pixie::PxSprite>>(c.info(), {"hexTypeLine", "copyButton", "pasteButton", "modeBG", "notesBG"});
  rt::refuseNullWrites<rt::Ref<pixie::PxShapeCircle>>(c.info(), {"controllerPointer"});
  // updateColors and centerHexTypeLine go through its letters without testing the object itself.
  rt::refuseNullWrites<rt::Ref<game::Alphabet>>(c.info(), {"alphabetHex"});
}
