/*
 * Runs a small stage scene on which the player tunes two things: where the rating and combo digits
 * sit, and how far notes are delayed against the music. create() builds cameras, characters and
 * the widgets of both modes, and updateMode() shows one set or the other according to onComboMenu.
 * Each update settles which device is in use, passes input to comboStep or delayStep, and copies
 * the music time to the Conductor before the base class runs. Changes go straight into ClientPrefs
 * in memory. Beats make the characters dance, and leave() stops the tweens and picks the next
 * music.
 */
#include "source/options/NoteOffsetState.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyList.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/options/OptionsKit.h"
#include "source/options/OptionsState.h"
#include "source/backend/MenuTween.h"
#include "source/states/stages/StageWeek1.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;
using Pad = pixie::PxGamepadInputID;

namespace {

pixie::PxMouse* mouse() { return PxG::mouse.get(); }
bool mouseButton(int32_t state) {
  return mouse() && mouse()->_leftButton && mouse()->_leftButton->hasState(state);
}

// Replaces the object's camera list with this one camera.
void onCamera(pixie::PxBasic& object, const rt::Ref<pixie::PxCamera>& camera) {
  object.set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(camera)}));
}

// An absent list or an entry that is no number counts as 0, so a character without offsets stays
// where it was put.
double positionEntry(const rt::Value& list, size_t i) {
  rt::Value v = list.isArray() ? list.at(i) : rt::Value();
  return v.isNumber() ? v.toFloat() : 0;
}

rt::Ref<pixie::PxText> bannerText(double y, double size, bool border) {
  auto t = rt::make<pixie::PxText>(0, y, PxG::width, "", size);
  t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string("center"),
               border ? pixie::PxTextBorderStyle::OUTLINE : pixie::PxTextBorderStyle::NONE, int32_t(0xFF000000));
  if (border) t->set_borderSize(2);
  t->scrollFactor->set(0, 0);
  return t;
}

bool padJustPressed(int32_t id) { return PxG::gamepads && PxG::gamepads->anyJustPressed(id); }
bool padJustReleased(int32_t id) { return PxG::gamepads && PxG::gamepads->anyJustReleased(id); }
bool keyJustPressed(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::JUST_PRESSED); }

}  // namespace

NoteOffsetState::NoteOffsetState()
    : startMousePos(rt::make<pixie::PxBasePoint>(0, 0)), startComboOffset(rt::make<pixie::PxBasePoint>(0, 0)) {}

// Entries 0 and 1 are the rating's x and y, entries 2 and 3 those of the digits. Missing or
// non-numeric entries read as 0.
int32_t NoteOffsetState::comboOffset(size_t i) {
  const rt::Ref<rt::Array>& c = ClientPrefs::data ? ClientPrefs::data->comboOffset : rt::Ref<rt::Array>();
  if (!c || i >= c->items.size() || !c->items[i].isNumber()) return 0;
  return int32_t(c->items[i].toFloat());
}

// Fills a short list with zeros up to the index first: writing entry 3 of a list of one pushes
// three zeros.
void NoteOffsetState::setComboOffset(size_t i, int32_t value) {
  if (!ClientPrefs::data) return;
  rt::Ref<rt::Array>& c = ClientPrefs::data->comboOffset;
  if (!c) c = rt::make<rt::Array>();
  while (c->items.size() <= i) c->push(rt::Value(0));
  c->items[i] = rt::Value(value);
}

void NoteOffsetState::create() {
  DiscordClient::changePresence(std::string("Delay/Combo Offset Menu"));
  camGame = initKelvoCamera();
  camHUD = rt::make<pixie::PxCamera>();
  // Clears the alpha bits, so the layer is see-through and the stage shows behind it: 0xFF000000
  // becomes 0. The same goes for camOther below.
  camHUD->bgColor &= 0x00FFFFFF;
  PxG::cameras->add(camHUD, false);
  camOther = rt::make<pixie::PxCamera>();
  camOther->bgColor &= 0x00FFFFFF;
  PxG::cameras->add(camOther, false);

  if (PxG::camera) PxG::camera->scroll->set(120, 130);
  persistentUpdate = true;
  if (PxG::sound) PxG::sound->pause();

  // Set before the stage is made, so that its assets are looked up in this directory.
  Paths::setCurrentLevel(stageDirectory);
  BaseStage::make<StageWeek1>();

  gf = rt::make<Character>(400, 130, std::string("gf"));
  gf->set_x(gf->x + positionEntry(gf->positionArray, 0));
  gf->set_y(gf->y + positionEntry(gf->positionArray, 1));
  gf->scrollFactor->set(0.95, 0.95);
  daruverod = rt::make<Character>(770, 100, std::string("bf"), true);
  daruverod->set_x(daruverod->x + positionEntry(daruverod->positionArray, 0));
  daruverod->set_y(daruverod->y + positionEntry(daruverod->positionArray, 1));
  // The order of adding is the order of drawing: gf stands behind daruverod.
  add(gf);
  add(daruverod);

  // Only an anchor for repositionCombo(): it is given a place, 35% across the screen (448 of
  // 1280), but is not added to the scene.
  coolText = rt::make<pixie::PxText>(0, 0, 0, "", 32);
  coolText->screenCenter();
  coolText->set_x(PxG::width * 0.35);

  const bool smooth = !ClientPrefs::data || ClientPrefs::data->antialiasing;
  rating = rt::make<pixie::PxSprite>();
  if (rt::Ref<pixie::PxGraphic> g = Paths::image("sick")) rating->loadGraphic(rt::Value(g));
  onCamera(*rating, camHUD);
  rating->set_antialiasing(smooth);
  rating->setGraphicSize(int32_t(rating->width * 0.7));
  // Makes width and height match the scaled picture; comboStep() uses them to tell whether a press
  // landed on it.
  rating->updateHitbox();
  add(rating);

  comboNums = rt::make<pixie::PxSpriteGroup>();
  onCamera(*comboNums, camHUD);
  add(comboNums);
  int32_t digits[3];
  for (int32_t& d : digits) d = PxG::random->int_(0, 9);
  for (int32_t i = 0; i < 3; ++i) {
    // The digits stand 43 pixels apart, at 0, 43 and 86 within the group.
    auto num = rt::make<pixie::PxSprite>(43.0 * i, 0);
    if (rt::Ref<pixie::PxGraphic> g = Paths::image("num" + std::to_string(digits[i]))) num->loadGraphic(rt::Value(g));
    onCamera(*num, camHUD);
    num->set_antialiasing(smooth);
    num->setGraphicSize(int32_t(num->width * 0.5));
    num->updateHitbox();
    comboNums->add(num);
  }

  dumbTexts = rt::make<pixie::PxTypedGroup>();
  onCamera(*dumbTexts, camHUD);
  add(dumbTexts);
  createTexts();
  // Needs the rating, the digits, the anchor and the four texts, so it comes after all of them.
  repositionCombo();

  beatText = rt::make<Alphabet>(0, 0, "Beat Hit!", true);
  beatText->setScale(0.6, 0.6);
  beatText->set_x(beatText->x + 260);
  beatText->set_alpha(0);
  beatText->acceleration->y = 250;
  beatText->visible = false;
  add(beatText);

  timeTxt = bannerText(600, 32, true);
  timeTxt->visible = false;
  onCamera(*timeTxt, camHUD);
  // Has to come before updateNoteDelay(), which writes barPercent back to the preference and would
  // otherwise overwrite the saved delay.
  barPercent = ClientPrefs::data ? ClientPrefs::data->noteOffset : 0;
  updateNoteDelay();

  timeBar = rt::make<Bar>(0, timeTxt->y + timeTxt->height / 3, "healthBar",
                          rt::fn([this](rt::Args) { return rt::Value(barPercent); }), delayMin, delayMax);
  timeBar->scrollFactor->set(0, 0);
  timeBar->screenCenter(0x01);
  timeBar->visible = false;
  onCamera(*timeBar, camHUD);
  if (timeBar->leftBar) timeBar->leftBar->set_color(int32_t(0xFF00FF00));
  // The bar goes in before its label, so the label is drawn over it.
  add(timeBar);
  add(timeTxt);

  auto strip = rt::make<pixie::PxSprite>();
  strip->makeGraphic(PxG::width, 40, int32_t(0xFF000000));
  strip->set_alpha(0.6);
  strip->scrollFactor->set(0, 0);
  onCamera(*strip, camHUD);
  add(strip);
  changeModeText = bannerText(4, 32, false);
  onCamera(*changeModeText, camHUD);
  add(changeModeText);
  controllerPointer = OptionsKit::pointerCircle(20);
  onCamera(*controllerPointer, camHUD);
  add(controllerPointer);

  updateMode();
  // The opposite of mouse mode on purpose: when the first update finds no controller in use, it
  // sees a change and sets up the mouse pointer.
  _lastControllerMode = true;

  // At 128 beats a minute a beat lasts about 0.47 seconds. The song below has to be in this tempo
  // for the beat effects to fit it.
  Conductor::set_bpm(128);
  if (PxG::sound) PxG::sound->playMusic(rt::Value(Paths::music("offsetSong")), 1, true);
  MusicBeatState::create();
}

void NoteOffsetState::createTexts() {
  for (int32_t i = 0; i < 4; ++i) {
    auto text = rt::make<pixie::PxText>(10, 48 + 30.0 * i, 0, "", 24);
    text->setFormat(Paths::font("arcade.ttf"), 24, int32_t(0xFFFFFFFF), std::string("left"),
                    pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    text->scrollFactor->set(0, 0);
    text->set_borderSize(2);
    dumbTexts->add(text);
    onCamera(*text, camHUD);
    // Sets the second pair apart from the first: the lines land at 48, 78, 132 and 162.
    if (i >= 2) text->set_y(text->y + 24);
  }
}

void NoteOffsetState::reloadTexts() {
  auto pair = [](size_t a, size_t b) {
    return "[" + std::to_string(comboOffset(a)) + ", " + std::to_string(comboOffset(b)) + "]";
  };
  const std::string texts[4] = {"Rating Offset:", pair(0, 1), "Numbers Offset:", pair(2, 3)};
  // Matches texts by index, so it depends on createTexts() having added label, values, label,
  // values in that order.
  for (size_t i = 0; i < dumbTexts->members.size() && i < 4; ++i)
    if (auto* t = dynamic_cast<pixie::PxText*>(dumbTexts->members[i].get())) t->set_text(texts[i]);
}

// Works out both places afresh from the screen centre and the anchor, so repeated calls do not add
// up. The y offsets are subtracted, so a larger one moves the object up: with 10, the rating sits
// 70 above its centred place and the digits 70 below theirs.
void NoteOffsetState::repositionCombo() {
  rating->screenCenter();
  rating->set_x(coolText->x - 40 + comboOffset(0));
  rating->set_y(rating->y - (60 + comboOffset(1)));
  comboNums->screenCenter();
  comboNums->set_x(coolText->x - 90 + comboOffset(2));
  comboNums->set_y(comboNums->y + (80 - comboOffset(3)));
  reloadTexts();
}

void NoteOffsetState::updateMode() {
  rating->visible = onComboMenu;
  comboNums->visible = onComboMenu;
  dumbTexts->visible = onComboMenu;
  timeBar->visible = !onComboMenu;
  timeTxt->visible = !onComboMenu;
  beatText->visible = !onComboMenu;
  // Both pointers are hidden first; only the combo mode then shows the one that fits the device.
  controllerPointer->visible = false;
  if (mouse()) mouse()->set_visible(false);
  const bool pad = Controls::instance && Controls::instance->controllerMode;
  if (onComboMenu) {
    if (mouse()) mouse()->set_visible(!pad);
    controllerPointer->visible = pad;
  }
  const std::string mode = onComboMenu ? "COMBO OFFSET" : "NOTE/BEAT DELAY";
  const std::string hint = pad ? "(PRESS START TO SWITCH)" : "(PRESS ACCEPT TO SWITCH)";
  changeModeText->set_text("< " + mode + " " + hint + " >");
}

StageHost::Members NoteOffsetState::stageMembers() {
  return {.daruverod = daruverod.get(),
          .gf = gf.get(),
          .camGame = camGame.get(),
          .camHUD = camHUD.get(),
          .camOther = camOther.get()};
}

void NoteOffsetState::updateNoteDelay() {
  // Rounds to the nearest whole millisecond, halves upward: 12.5 is stored as 13, -12.5 as -12.
  if (ClientPrefs::data) ClientPrefs::data->noteOffset = int32_t(std::floor(barPercent + 0.5));
  timeTxt->set_text("Current offset: " + std::to_string(int64_t(std::floor(barPercent))) + " ms");
}

// Gives either pointer's place as camHUD sees it, the camera on which the rating and digits are
// drawn, so the two can be compared.
pixie::PxPoint NoteOffsetState::pointerOnHUD(bool pad) {
  if (pad) return controllerPointer->getScreenPosition(nullptr, camHUD.get());
  return mouse() ? mouse()->getScreenPosition(camHUD.get()) : pixie::PxPoint::get();
}

void NoteOffsetState::update(double elapsed) {
  Controls* controls = Controls::instance.get();
  const bool shift = (PxG::keys && PxG::keys->checkStatus(PxKey::SHIFT, pixie::PxInputState::PRESSED)) ||
                     (PxG::gamepads && PxG::gamepads->anyPressed(Pad::LEFT_SHOULDER));
  // Shift or the left shoulder button makes a step 10 pixels in combo mode; in delay mode it
  // triples the speed of a held key.
  const double step = shift ? (onComboMenu ? 10 : 3) : 1;

  if (controls) {
    // A press on a pad or a left click changes the device. A keyboard press does not, and a pad
    // press wins if both come in one frame.
    if (padJustPressed(Pad::ANY))
      controls->controllerMode = true;
    else if (mouseButton(pixie::PxInputState::JUST_PRESSED))
      controls->controllerMode = false;
  }
  const bool pad = controls && controls->controllerMode;
  if (pad != _lastControllerMode) {
    if (mouse()) mouse()->set_visible(!pad);
    controllerPointer->visible = pad;
    if (pad && mouse()) {
      pixie::PxPoint at = mouse()->getScreenPosition(camHUD.get());
      // The drawn pointer takes over where the mouse was, so it does not jump.
      controllerPointer->setPosition(at->x, at->y);
    }
    // Also corrects the visibility just set: in delay mode neither pointer may show.
    updateMode();
    _lastControllerMode = pad;
  }

  if (controls) {
    if (onComboMenu)
      comboStep(elapsed, step, pad);
    else
      delayStep(elapsed, step);
    // With a pad only START switches the mode, because accept is what grabs and drops objects
    // there.
    if ((!pad && controls->get_ACCEPT()) || (pad && padJustPressed(Pad::START))) {
      onComboMenu = !onComboMenu;
      updateMode();
    }
    if (controls->get_BACK()) leave();
  }

  // Must precede the base update, which works out steps and beats from the song position.
  if (PxG::sound && PxG::sound->music) Conductor::songPosition = PxG::sound->music->get_time();
  MusicBeatState::update(elapsed);
}

// Nudges and drags the rating and the digits. The caller has checked that Controls::instance
// exists; it is dereferenced here without a test.
void NoteOffsetState::comboStep(double elapsed, double step, bool pad) {
  Controls& controls = *Controls::instance;
  // The next three arrays go together by index: key i and button i have effect i. The first four
  // move the rating, the last four the digits.
  const int32_t keys[8] = {PxKey::LEFT, PxKey::RIGHT, PxKey::UP, PxKey::DOWN, PxKey::A, PxKey::D, PxKey::W, PxKey::S};
  const int32_t buttons[8] = {Pad::DPAD_LEFT, Pad::DPAD_RIGHT, Pad::DPAD_UP, Pad::DPAD_DOWN,
                              Pad::RIGHT_STICK_DIGITAL_LEFT, Pad::RIGHT_STICK_DIGITAL_RIGHT,
                              Pad::RIGHT_STICK_DIGITAL_UP, Pad::RIGHT_STICK_DIGITAL_DOWN};
  // Entry, sign: left and down lower an offset, right and up raise it.
  const std::pair<size_t, int32_t> effect[8] = {{0, -1}, {0, 1}, {1, 1}, {1, -1}, {2, -1}, {2, 1}, {3, 1}, {3, -1}};
  const bool anyKey = PxG::keys && PxG::keys->firstJustPressed() != -1;
  if (anyKey || padJustPressed(Pad::ANY)) {
    bool any = false;
    for (size_t i = 0; i < 8; ++i) {
      const bool hit = pad ? padJustPressed(buttons[i]) : keyJustPressed(keys[i]);
      if (!hit) continue;
      any = true;
      // With a step of 10, LEFT turns a rating x of 25 into 15. Several keys in one frame each
      // count, and the layout is redone once after the loop.
      setComboOffset(effect[i].first, comboOffset(effect[i].first) + int32_t(step) * effect[i].second);
    }
    if (any) repositionCombo();
  }

  bool stickMoved = false;
  if (pad) {
    double sx = 0, sy = 0;
    stickMoved = OptionsKit::leftStick(sx, sy);
    // Moves the pointer before its position is read for the press and the drag below.
    OptionsKit::movePointer(*controllerPointer, sx, sy, elapsed);
  }
  // START is left out because it may be bound to accept as well, and would then grab an object
  // while switching the mode.
  const bool padPress = pad && controls.get_ACCEPT() && !padJustPressed(Pad::START);
  const bool padRelease = pad && controls.justReleased("accept") && !padJustReleased(Pad::START);

  if (mouseButton(pixie::PxInputState::JUST_PRESSED) || padPress) {
    holdingObjectType.reset();
    pixie::PxPoint start = pointerOnHUD(pad);
    startMousePos->set(start->x, start->y);
    auto inside = [&](pixie::PxObject& o) {
      const double dx = startMousePos->x - o.x, dy = startMousePos->y - o.y;
      return dx >= 0 && dx <= o.width && dy >= 0 && dy <= o.height;
    };
    // The digits are tried first and win where the two overlap. holdingObjectType is true for the
    // digits, false for the rating and empty when nothing is held.
    if (inside(*comboNums)) {
      holdingObjectType = true;
      startComboOffset->set(comboOffset(2), comboOffset(3));
    } else if (inside(*rating)) {
      holdingObjectType = false;
      startComboOffset->set(comboOffset(0), comboOffset(1));
    }
  }
  if (mouseButton(pixie::PxInputState::JUST_RELEASED) || padRelease) {
    holdingObjectType.reset();
  } else if (holdingObjectType && ((mouse() && mouse()->get_justMoved()) || stickMoved)) {
    pixie::PxPoint p = pointerOnHUD(pad);
    const size_t k = *holdingObjectType ? 2 : 0;
    // Measured from where the drag began rather than added up frame by frame, so rounding errors
    // do not gather. Pressed at x 100 with an offset of 20 and now at 130, the offset is 50.
    setComboOffset(k, int32_t(std::floor(p->x - startMousePos->x + startComboOffset->x + 0.5)));
    // The sign is turned because screen y grows downward while the offset grows upward: from y 100
    // with offset 5, a move to 90 gives 15.
    setComboOffset(k + 1, -int32_t(std::floor((p->y - startMousePos->y) - startComboOffset->y + 0.5)));
    repositionCombo();
  }

  if (controls.get_RESET()) {
    const size_t n = ClientPrefs::data && ClientPrefs::data->comboOffset ? ClientPrefs::data->comboOffset->items.size() : 0;
    for (size_t i = 0; i < n; ++i) setComboOffset(i, 0);
    repositionCombo();
  }
}

void NoteOffsetState::delayStep(double elapsed, double step) {
  Controls& controls = *Controls::instance;
  auto clamp = [this](double v) { return std::max(double(delayMin), std::min(v, double(delayMax))); };
  const int32_t stored = ClientPrefs::data ? ClientPrefs::data->noteOffset : 0;
  if (controls.get_UI_LEFT_P()) {
    // A single press starts from the stored whole number and moves it by exactly 1, whether or not
    // shift is held.
    barPercent = clamp(stored - 1);
    updateNoteDelay();
  } else if (controls.get_UI_RIGHT_P()) {
    barPercent = clamp(stored + 1);
    updateNoteDelay();
  }
  double direction = 1;
  const bool left = controls.get_UI_LEFT();
  if (left || controls.get_UI_RIGHT()) {
    holdTime += elapsed;
    // Left wins when both directions are held.
    if (left) direction = -1;
  }
  if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R()) {
    holdTime = 0;
  } else if (holdTime > 0.5) {
    // After half a second of holding, the delay runs at 100 ms a second, or 300 with shift. It
    // adds to barPercent, which keeps the fraction: at 60 frames a second a frame adds about 1.67.
    barPercent = clamp(barPercent + 100 * step * elapsed * direction);
    updateNoteDelay();
  }
  if (controls.get_RESET()) {
    holdTime = 0;
    barPercent = 0;
    updateNoteDelay();
  }
}

void NoteOffsetState::leave() {
  // Each tween's callback holds a reference to this screen while the screen holds the tween.
  // Cancelling and dropping both lets the screen go.
  if (zoomTween) zoomTween->cancel();
  if (beatTween) beatTween->cancel();
  zoomTween = beatTween = nullptr;
  persistentUpdate = false;
  MusicBeatState::switchState(rt::make<OptionsState>());
  if (PxG::sound) {
    // When the options were opened from a song, the pause music returns; if that is "None", the
    // song of this screen is muted instead. Otherwise the menu theme starts.
    if (OptionsState::onPlayState) {
      const std::string pause = ClientPrefs::data ? ClientPrefs::data->pauseMusic : std::string("None");
      if (pause != "None")
        PxG::sound->playMusic(rt::Value(Paths::music(Paths::formatToSongPath(pause))), 1, true);
      else if (PxG::sound->music)
        PxG::sound->music->set_volume(0);
    } else {
      PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), 1, true);
    }
  }
  if (mouse()) mouse()->set_visible(false);
}

void NoteOffsetState::beatHit() {
  MusicBeatState::beatHit();
  // A screen a script made and never opened has no characters.
  if (lastBeatHit == curBeat || !daruverod || !gf) return;
  if (curBeat % 2 == 0) {
    daruverod->dance();
    gf->dance();
  }
  // True on beats 2, 6, 10 and so on. At this tempo they are 1.875 seconds apart, so the
  // one-second tweens have run out before the next start.
  if (curBeat % 4 == 2) {
    // The callbacks hold this reference, so the screen still exists when a tween ends and clears
    // its field.
    rt::Ref<NoteOffsetState> self(this);
    if (PxG::camera) {
      PxG::camera->set_zoom(1.15);
      if (zoomTween) zoomTween->cancel();
      zoomTween = MenuTween::to(rt::Value(PxG::camera), {{"zoom", 1.0}}, 1, &pixie::PxEase::circOut,
                                [self] { self->zoomTween = nullptr; });
    }
    beatText->set_alpha(1);
    beatText->set_y(320);
    // Thrown upward against the downward acceleration of 250 set in create(): the text rises for
    // 0.6 seconds, about 45 pixels, then falls while it fades.
    beatText->velocity->y = -150;
    if (beatTween) beatTween->cancel();
    beatTween = MenuTween::to(rt::Value(beatText), {{"alpha", 0.0}}, 1, &pixie::PxEase::sineIn,
                              [self] { self->beatTween = nullptr; });
  }
  lastBeatHit = curBeat;
}

}  // namespace game

using game::NoteOffsetState;

// Gives scripts the screen's state and its main steps by name. The input helpers comboStep,
// delayStep and leave are not registered and run only from update().
RT_REFLECT(NoteOffsetState, "options.NoteOffsetState") {
  using N = NoteOffsetState;
  c.field("stageDirectory", &N::stageDirectory)
      .field("daruverod", &N::daruverod)
      .field("gf", &N::gf)
      .field("camHUD", &N::camHUD)
      .field("camGame", &N::camGame)
      .field("camOther", &N::camOther)
      .field("coolText", &N::coolText)
      .field("rating", &N::rating)
      .field("comboNums", &N::comboNums)
      .field("dumbTexts", &N::dumbTexts)
      .field("barPercent", &N::barPercent)
      .field("delayMin", &N::delayMin)
      .field("delayMax", &N::delayMax)
      .field("timeBar", &N::timeBar)
      .field("timeTxt", &N::timeTxt)
      .field("beatText", &N::beatText)
      .field("beatTween", &N::beatTween)
      .field("changeModeText", &N::changeModeText)
      .field("controllerPointer", &N::controllerPointer)
      .field("_lastControllerMode", &N::_lastControllerMode)
      .field("holdTime", &N::holdTime)
      .field("onComboMenu", &N::onComboMenu)
      .field("holdingObjectType", &N::holdingObjectType)
      .field("startMousePos", &N::startMousePos)
      .field("startComboOffset", &N::startComboOffset)
      .field("zoomTween", &N::zoomTween)
      .field("lastBeatHit", &N::lastBeatHit)
      .method("create", &N::create)
      .method("update", &N::update)
      .method("beatHit", &N::beatHit)
      .method("createTexts", &N::createTexts)
      .method("reloadTexts", &N::reloadTexts)
      .method("repositionCombo", &N::repositionCombo)
      .method("updateMode", &N::updateMode)
      .method("updateNoteDelay", &N::updateNoteDelay)
      .constructor<>();
}
