/*
 * Gathers the pieces that options screens share: sprites, input names, row texts, the key
 * rebinding prompt and the gamepad pointer. A prompt runs from openPrompt through one promptFrame
 * call per frame to closePrompt. Each promptFrame first lets holdStep time the cancel and delete
 * keys, and asks capture for a new key only while neither is down. Nothing is remembered here
 * between calls: the hold timer, the prompt's three parts and the cut flags belong to the caller
 * and are passed by reference.
 */
#include "source/options/OptionsKit.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "prism/media/Sound.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/PxGamepadModel.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyList.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/addons/display/PxBackdrop.h"
#include "pixie/addons/display/PxGridOverlay.h"
#include "pixie/addons/display/shapes/PxShapeCircle.h"
#include "pixie/math/PxMath.h"
#include "runtime/Record.h"
#include "runtime/text/Utf8.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/InputFormatter.h"
#include "source/backend/Paths.h"
#include "source/objects/AlphaCharacter.h"

namespace game {

using pixie::PxG;
using Pad = pixie::PxGamepadInputID;
using pixie::PxKey;

void OptionsKit::sound(const std::string& name, double volume) {
  if (PxG::sound) PxG::sound->play(rt::Value(Paths::sound(name)), volume);
}

rt::Ref<pixie::PxSprite> OptionsKit::backdrop(int32_t tint) {
  auto bg = rt::make<pixie::PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_color(tint);
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  bg->updateHitbox();
  bg->screenCenter();
  return bg;
}

std::string OptionsKit::inputName(int32_t code, bool gamepad) {
  return gamepad ? InputFormatter::getGamepadName(code) : InputFormatter::getKeyName(code);
}

int32_t OptionsKit::inputCode(const std::string& name, bool gamepad) {
  return gamepad ? Pad::fromString(name) : PxKey::fromString(name);
}

// The caller keeps the timer and must start it at 0. With frames of 0.2 seconds the first two give
// Held (0.2, 0.4) and the third passes 0.5 and gives Cancel or Delete. That answer then repeats
// every frame until the key is let go. Cancel wins when both keys are down, and changing from one
// to the other without a gap keeps the time already counted.
OptionsKit::Hold OptionsKit::holdStep(double elapsed, double& holdingEsc) {
  auto held = [](int32_t key, int32_t button) {
    return (PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::PRESSED)) ||
           (PxG::gamepads && PxG::gamepads->anyPressed(button));
  };
  const bool cancel = held(PxKey::ESCAPE, Pad::B);
  if (!cancel && !held(PxKey::BACKSPACE, Pad::BACK)) {
    holdingEsc = 0;
    return Hold::None;
  }
  holdingEsc += elapsed;
  if (holdingEsc <= 0.5) return Hold::Held;
  return cancel ? Hold::Cancel : Hold::Delete;
}

std::optional<int32_t> OptionsKit::capture(bool gamepad) {
  if (!gamepad) {
    pixie::PxKeyboard* keys = PxG::keys.get();
    if (!keys || !(keys->justPressed->get_ANY() || keys->justReleased->get_ANY())) return std::nullopt;
    const int32_t pressed = keys->firstJustPressed(), released = keys->firstJustReleased();
    // Escape and Backspace count on release, the other keys on press. Their press may be the start
    // of a hold, so only a short tap binds them. If another key goes down in the frame of that
    // release, the pressed key wins.
    auto held = [](int32_t k) { return k == PxKey::ESCAPE || k == PxKey::BACKSPACE; };
    if (pressed > -1 && !held(pressed)) return pressed;
    if (released > -1 && held(released)) return released;
    return std::nullopt;
  }
  pixie::PxGamepadManager* pads = PxG::gamepads.get();
  if (!pads) return std::nullopt;
  const bool leftTrigger = pads->anyJustPressed(Pad::LEFT_TRIGGER), rightTrigger = pads->anyJustPressed(Pad::RIGHT_TRIGGER);
  if (!(pads->anyJustPressed(Pad::ANY) || leftTrigger || rightTrigger || pads->anyJustReleased(Pad::ANY)))
    return std::nullopt;
  int32_t pressed = Pad::NONE, released = Pad::NONE;
  // A trigger goes before the buttons, the left before the right, and skips the scan of the pads,
  // so no release is looked at in that frame.
  if (leftTrigger) {
    pressed = Pad::LEFT_TRIGGER;
  } else if (rightTrigger) {
    pressed = Pad::RIGHT_TRIGGER;
  } else {
    // The whole active list: a pad that went leaves a hole there, and the
    // pads behind it sit past the count of connected ones.
    for (int32_t i = 0; i < int32_t(pads->_activeGamepads.size()); ++i) {
      pixie::PxGamepad* pad = pads->getByID(i);
      if (!pad) continue;
      pressed = pad->firstJustPressedID();
      released = pad->firstJustReleasedID();
      // The first pad with a press or a release settles the frame, and pads behind it are not
      // asked.
      if (pressed != Pad::NONE || released != Pad::NONE) break;
    }
  }
  auto held = [](int32_t b) { return b == Pad::BACK || b == Pad::B; };
  if (pressed != Pad::NONE && !held(pressed)) return pressed;
  // B and BACK follow the same rule as Escape and Backspace above. No test for NONE is needed, as
  // held() is true just for these two.
  if (held(released)) return released;
  return std::nullopt;
}

// Other keys pressed while a hold key is down are ignored, because capture is not reached. Cancel
// and Delete are only reported: the caller has to act on them and close the prompt.
OptionsKit::PromptInput OptionsKit::promptFrame(double elapsed, double& holdingEsc, bool gamepad) {
  switch (holdStep(elapsed, holdingEsc)) {
    case Hold::Held:
      return {};
    case Hold::Cancel:
      sound("cancelMenu");
      return {PromptInput::Cancel};
    case Hold::Delete:
      return {PromptInput::Delete};
    case Hold::None:
      break;
  }
  if (std::optional<int32_t> code = capture(gamepad)) return {PromptInput::Captured, *code};
  return {};
}

namespace {

// A text built by whole characters up to a count.
struct Bounded {
  std::string out;
  // Both numbers count decoded characters, not bytes.
  size_t shown = 0, most = 0;
  bool cut = false;
  // Appends what fits of the piece; false once the text is full.
  bool put(std::string_view piece) {
    size_t pos = 0;
    while (pos < piece.size()) {
      // Tested before a character is taken, so a text of exactly the limit is not marked as cut:
      // with a limit of 3, "abc" stays whole, while "abcd" gives "abc" and sets cut.
      if (shown == most) {
        cut = true;
        return false;
      }
      const size_t start = pos;
      rt::utf8::decode(piece, pos);
      // Copies the very bytes that decode stepped over, so a character of several bytes is never
      // split.
      out.append(piece.substr(start, pos - start));
      ++shown;
    }
    return true;
  }
};

}  // namespace

std::string OptionsKit::cutText(std::string_view text, size_t most, bool& cut) {
  Bounded b{.most = most};
  b.put(text);
  // The flag is only ever raised, so one flag can gather the result of several texts. The caller
  // clears it.
  cut |= b.cut;
  return std::move(b.out);
}

std::string OptionsKit::formatRow(std::string_view format, std::string_view value, std::string_view fallback,
                                  size_t most, bool& cut) {
  Bounded b{.most = most};
  // The text with "%v" replaced streams through the "%d" replacement, so
  // neither is ever longer than what is kept; a "%" is held back until the
  // next character tells whether it begins a "%d".
  bool percent = false;
  // Takes the text in pieces and remembers a "%" across their borders. The format "%v/%d" with
  // value "3" and fallback "5" gives "3/5". A value of "%" in the format "%vd" also forms a "%d"
  // and gives the fallback. The fallback itself is not searched again.
  auto feed = [&](std::string_view piece) {
    while (!piece.empty()) {
      if (percent) {
        percent = false;
        if (piece.front() == 'd') {
          if (!b.put(fallback)) return false;
          piece.remove_prefix(1);
          continue;
        }
        // The held "%" began no "%d", so it is shown as it stands before the search goes on.
        if (!b.put("%")) return false;
      }
      const size_t at = piece.find('%');
      if (!b.put(piece.substr(0, at))) return false;
      if (at == std::string_view::npos) break;
      percent = true;
      piece.remove_prefix(at + 1);
    }
    return true;
  };
  size_t i = 0;
  bool going = true;
  // An index equal to the length is allowed: a format that ends in "%v" takes one more turn, feeds
  // an empty piece and stops. A full text ends the loop early, so the rest of a long value is not
  // walked.
  while (going && i <= format.size()) {
    const size_t at = format.find("%v", i);
    going = feed(format.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
    if (at == std::string_view::npos) break;
    going = going && feed(value);
    i = at + 2;
  }
  // A "%" at the very end is still held back here. The format "%v%" with value "50" gets its sign
  // from this line and becomes "50%".
  if (going && percent) b.put("%");
  cut |= b.cut;
  return std::move(b.out);
}

void OptionsKit::squeeze(Alphabet& text, double maxWidth) {
  const double width = text.get_width();
  // Only ever narrows: a width of 600 in a space of 300 gives 0.5, while 200 stays at 1. An empty
  // text of width 0 would otherwise divide by zero.
  text.set_scaleX(width > 0 ? std::min(1.0, maxWidth / width) : 1.0);
}

void OptionsKit::openPrompt(pixie::PxState& host, const std::string& title, rt::Ref<pixie::PxSprite>& black,
                            rt::Ref<Alphabet>& text, rt::Ref<Alphabet>& hint) {
  black = rt::make<pixie::PxSprite>();
  black->makeGraphic(1, 1, int32_t(0xFFFFFFFF));
  // One pixel is stretched over the screen, which spares a picture of the full size. It joins the
  // host before the texts so that they are drawn over it.
  black->scale->set(PxG::width, PxG::height);
  black->updateHitbox();
  black->set_alpha(0);
  auto values = rt::make<rt::Record>();
  values->set("alpha", rt::Value(0.6));
  auto options = rt::make<rt::Record>();
  options->set("ease", rt::Value(pixie::PxEase::func(&pixie::PxEase::linear)));
  pixie::PxTween::tween(rt::Value(black), rt::Value(values), 0.35, rt::Value(options));
  host.add(black);

  text = rt::make<Alphabet>(PxG::width / 2.0, 160, "Rebinding " + title, false);
  text->set_alignment(Alignment::CENTERED);
  host.add(text);
  hint = rt::make<Alphabet>(PxG::width / 2.0, 340, "Hold ESC to Cancel\nHold Backspace to Delete", true);
  hint->set_alignment(Alignment::CENTERED);
  host.add(hint);
  // Keeps a volume key from changing the volume while it is being bound. closePrompt does not turn
  // these keys back on.
  ClientPrefs::toggleVolumeKeys(false);
  sound("scrollMenu");
}

void OptionsKit::closePrompt(pixie::PxState& host, rt::Ref<pixie::PxSprite>& black, rt::Ref<Alphabet>& text,
                             rt::Ref<Alphabet>& hint) {
  // The fade may still run when the prompt closes at once; it must not
  // reach the dimmer after it is gone.
  if (black) pixie::PxTween::cancelTweensOf(rt::Value(black));
  // The list holds references of its own, so each part outlives its destroy() until the host has
  // let it go. Null parts are skipped, and the fields are nulled afterwards, so a second close
  // does nothing.
  for (rt::Ref<pixie::PxBasic> part : {rt::Ref<pixie::PxBasic>(black), rt::Ref<pixie::PxBasic>(text),
                                       rt::Ref<pixie::PxBasic>(hint)}) {
    if (!part) continue;
    part->destroy();
    host.remove(part, true);
  }
  black = nullptr;
  text = nullptr;
  hint = nullptr;
}

void OptionsKit::playstationCheck(Alphabet* alpha, bool gamepad) {
  if (!gamepad || !alpha) return;
  pixie::PxGamepad* pad = PxG::gamepads ? PxG::gamepads->firstActive.get() : nullptr;
  if (!pad || pad->detectedModel != pixie::PxGamepadModel::PS4) return;
  // Only a text that is exactly one bracket is changed. The first active pad decides, whatever
  // other pads are connected.
  if ((alpha->text != "[" && alpha->text != "]") || alpha->letters.empty()) return;
  AlphaCharacter* letter = alpha->letters.front().get();
  if (!letter) return;
  letter->set_image("alphabet_playstation");
  letter->updateHitbox();
  letter->offset->x += 4;
  letter->offset->y -= 5;
}

rt::Ref<pixie::PxSprite> OptionsKit::scrollingGrid() {
  // The tile is 160 pixels square, two cells of 80 each way, so the pattern repeats without a
  // seam. The lighter cells are white at an alpha of 0x33, 51 of 255 or one fifth.
  auto grid = rt::make<pixie::PxBackdrop>(
      rt::Value(pixie::PxGridOverlay::createGrid(80, 80, 160, 160, true, int32_t(0x33FFFFFF), int32_t(0x00000000))));
  grid->velocity->set(40, 40);
  grid->set_alpha(0);
  auto fadeIn = rt::make<rt::Record>();
  fadeIn->set("alpha", rt::Value(1));
  auto options = rt::make<rt::Record>();
  options->set("ease", rt::Value(pixie::PxEase::func(&pixie::PxEase::quadOut)));
  pixie::PxTween::tween(rt::Value(rt::Ref<pixie::PxSprite>(grid)), rt::Value(fadeIn), 0.5, rt::Value(options));
  return grid;
}

rt::Ref<pixie::PxShapeCircle> OptionsKit::pointerCircle(double radius) {
  auto line = rt::make<rt::Record>();
  line->set("thickness", rt::Value(0));
  auto pointer = rt::make<pixie::PxShapeCircle>(0, 0, radius, line, int32_t(0xFFFFFFFF));
  // Shifts the picture so that x and y name the centre of the circle: with a radius of 20, a
  // pointer at (100, 50) is drawn from (80, 30).
  pointer->offset->set(radius, radius);
  pointer->screenCenter();
  pointer->set_alpha(0.6);
  return pointer;
}

bool OptionsKit::leftStick(double& x, double& y) {
  x = y = 0;
  if (!PxG::gamepads) return false;
  std::vector<rt::Ref<pixie::PxGamepad>> pads;
  for (const rt::Ref<pixie::PxGamepad>& pad : PxG::gamepads->getActiveGamepads(pads)) {
    if (!pad) continue;
    const double sx = pad->getXAxis(Pad::LEFT_ANALOG_STICK), sy = pad->getYAxis(Pad::LEFT_ANALOG_STICK);
    // The first pad whose stick is off centre wins, and sticks are not added up. On false both
    // outputs are 0.
    if (sx != 0 || sy != 0) {
      x = sx;
      y = sy;
      return true;
    }
  }
  return false;
}

void OptionsKit::movePointer(pixie::PxSprite& pointer, double x, double y, double elapsed) {
  // A full push moves 1000 pixels a second at any frame rate, so a frame of 0.016 seconds gives
  // 16. The bounds hold the position itself on the screen, not the whole circle.
  pointer.set_x(pixie::PxMath::bound(pointer.x + x * 1000 * elapsed, 0.0, double(PxG::width)));
  pointer.set_y(pixie::PxMath::bound(pointer.y + y * 1000 * elapsed, 0.0, double(PxG::height)));
}

}  // namespace game
