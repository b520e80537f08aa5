/*
 * Turns one frame of keyboard and mouse state into edits of the character editor. `update` reads
 * the modifier keys once and hands them as factors to the steps, which run in a fixed order:
 * camera, choice of animation, offsets, frame stepping, help and leaving. The offset step changes
 * the character on screen first; `writeBack` then carries the result into the animation's record
 * and the list line. The hold timers live between frames, so a held key repeats at a rate set by
 * elapsed time and not by the frame rate.
 */
#include "source/states/editors/CharacterEditorControls.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/math/PxMath.h"
#include "pixie/text/PxText.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Character.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/CharacterFile.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;

namespace {

bool held(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::PRESSED); }
bool pressed(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::JUST_PRESSED); }

constexpr int32_t kRed = int32_t(0xFFFF0000), kWhite = int32_t(0xFFFFFFFF);

}  // namespace

void CharacterEditorControls::update(CharacterEditorState& s, double elapsed) {
  // While a text field has the focus, letters such as W, S or R belong to the field, so no editor
  // key is read and the volume keys are off as well.
  if (s.textInputHasFocus()) {
    ClientPrefs::toggleVolumeKeys(false);
    return;
  }
  ClientPrefs::toggleVolumeKeys(true);
  if (!s.character) return;

  // Shift speeds the camera and frame stepping by 4 but the arrow keys by 10. Control slows the
  // camera to a quarter, so both together cancel out there: 4 * 0.25 = 1.
  const double shift = held(PxKey::SHIFT) ? 4 : 1;
  const double shiftStep = held(PxKey::SHIFT) ? 10 : 1;
  const double control = held(PxKey::CONTROL) ? 0.25 : 1;

  camera(s, elapsed, shift, control);
  chooseAnimation(s);
  // The animation is chosen before this, so an offset key pressed in the same frame edits the
  // newly chosen one.
  if (offsets(s, elapsed, shiftStep)) writeBack(s);
  frames(s, elapsed, shift);
  if (pressed(PxKey::F12)) s.silhouettes->set_visible(!s.silhouettes->visible);
  helpAndLeaving(s);
}

void CharacterEditorControls::camera(CharacterEditorState& s, double elapsed, double shift, double control) {
  pixie::PxCamera* cam = PxG::camera.get();
  if (!cam) return;
  // 500 units a second: a frame of 0.02 s moves 10, or 40 with Shift.
  const double d = elapsed * 500 * shift * control;
  if (held(PxKey::J)) cam->scroll->x -= d;
  if (held(PxKey::K)) cam->scroll->y += d;
  if (held(PxKey::L)) cam->scroll->x += d;
  if (held(PxKey::I)) cam->scroll->y -= d;

  const double before = cam->zoom;
  // Control+R is left out here because it resets the offset in `offsets`.
  if (pressed(PxKey::R) && !held(PxKey::CONTROL)) {
    cam->set_zoom(1);
  } else if (held(PxKey::E) && cam->zoom < 3) {
    // The step grows with the zoom itself, so zooming feels even at each size: at 2x, 0.1 s adds
    // 0.2. The clamp stops an overshoot at 3, or at 0.1 on the way out.
    cam->set_zoom(std::min(3.0, cam->zoom + elapsed * cam->zoom * shift * control));
  } else if (held(PxKey::Q) && cam->zoom > 0.1) {
    cam->set_zoom(std::max(0.1, cam->zoom - elapsed * cam->zoom * shift * control));
  }
  if (cam->zoom != before)
    s.cameraZoomText->set_text("Zoom: " + rt::floatToString(pixie::PxMath::roundDecimal(cam->zoom, 2)) + "x");
}

void CharacterEditorControls::chooseAnimation(CharacterEditorState& s) {
  if (!s.anims || s.anims->size() < 2) return;
  int32_t step = 0;
  if (pressed(PxKey::W)) step = -1;
  else if (pressed(PxKey::S)) step = 1;
  if (!step) return;
  // The undo store belongs to the animation being left; kept, Control+Z would put its offset on
  // another one.
  undoOffsets.reset();
  // Wraps at both ends: with five animations, W on index 0 gives 4 and S on index 4 gives 0.
  s.curAnim = pixie::PxMath::wrap(s.curAnim + step, 0, int32_t(s.anims->size()) - 1);
  s.character->playAnim(CharacterFile::field(s.anims->items[size_t(s.curAnim)], "anim"), true);
  s.updateTextColors();
}

bool CharacterEditorControls::offsets(CharacterEditorState& s, double elapsed, double shiftStep) {
  pixie::PxPoint& offset = s.character->offset;
  bool changed = false;
  // Left and up raise the offset, right and down lower it, the same direction as the mouse drag
  // below. Opposite keys cancel to no movement but still count as a change.
  auto step = [&](bool left, bool right, bool up, bool down) {
    offset->x += (double(left) - double(right)) * shiftStep;
    offset->y += (double(up) - double(down)) * shiftStep;
    changed = true;
  };
  const bool l = pressed(PxKey::LEFT), r = pressed(PxKey::RIGHT), u = pressed(PxKey::UP), d = pressed(PxKey::DOWN);
  // The press itself moves one step at once; repeats start after the key has been held for 0.6 s.
  if (l || r || u || d) step(l, r, u, d);
  const bool hl = held(PxKey::LEFT), hr = held(PxKey::RIGHT), hu = held(PxKey::UP), hd = held(PxKey::DOWN);
  if (hl || hr || hu || hd) {
    holdingArrowsTime += elapsed;
    if (holdingArrowsTime > 0.6) {
      holdingArrowsElapsed += elapsed;
      // Repeats run at 60 steps a second whatever the frame rate. A gathered 0.04 s gives two
      // steps and carries about 0.007 s over to the next frame.
      while (holdingArrowsElapsed > 1.0 / 60) {
        step(hl, hr, hu, hd);
        holdingArrowsElapsed -= 1.0 / 60;
      }
    }
  } else {
    holdingArrowsTime = 0;
  }

  if (pixie::PxMouse* mouse = PxG::mouse.get(); mouse && mouse->_rightButton && mouse->_rightButton->get_pressed()) {
    const int32_t dx = mouse->get_deltaScreenX(), dy = mouse->get_deltaScreenY();
    if (dx != 0 || dy != 0) {
      offset->x -= dx;
      offset->y -= dy;
      changed = true;
    }
  }

  if (held(PxKey::CONTROL)) {
    if (pressed(PxKey::C)) {
      copiedOffset = {offset->x, offset->y};
      changed = true;
    } else if (pressed(PxKey::V)) {
      // One level of undo: a paste or a reset overwrites what was stored before. Control+Z puts
      // the pair back without emptying the store.
      undoOffsets = std::array<double, 2>{offset->x, offset->y};
      offset->set(copiedOffset[0], copiedOffset[1]);
      changed = true;
    } else if (pressed(PxKey::R)) {
      undoOffsets = std::array<double, 2>{offset->x, offset->y};
      offset->set(0, 0);
      changed = true;
    } else if (pressed(PxKey::Z) && undoOffsets) {
      offset->set((*undoOffsets)[0], (*undoOffsets)[1]);
      changed = true;
    }
  }
  return changed;
}

void CharacterEditorControls::writeBack(CharacterEditorState& s) {
  if (!s.anims || s.curAnim < 0 || size_t(s.curAnim) >= s.anims->size()) return;
  const rt::Value record = s.anims->items[size_t(s.curAnim)];
  const rt::Value offsets = record.get("offsets");
  // A record without an offsets list is left as it is, and the character's own offset table is not
  // touched either.
  if (!offsets.isArray()) return;
  const pixie::PxPoint& offset = s.character->offset;
  rt::Array& pair = *offsets.asArray();
  while (pair.size() < 2) pair.push(rt::Value(0));
  // The file keeps whole pixels; the character keeps the exact drag. (An
  // offset a script set out of all range is kept as the nearest whole number.)
  auto whole = [](double v) {
    // Truncates toward zero: 12.7 becomes 12 and -3.9 becomes -3. NaN is caught first because
    // clamp lets it through, and converting it or an out-of-range double to an integer is
    // undefined.
    return std::isnan(v) ? 0 : int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
  };
  const rt::Value x(whole(offset->x)), y(whole(offset->y));
  // Compared before the write, so a change that leaves the whole numbers equal, such as copying,
  // does not mark the file as edited.
  if (pair.items[0] != x || pair.items[1] != y) s.markDirty();
  pair.items[0] = x;
  pair.items[1] = y;
  s.refreshListLine(s.curAnim);
  s.character->addOffset(CharacterFile::field(record, "anim"), offset->x, offset->y);
}

void CharacterEditorControls::frames(CharacterEditorState& s, double elapsed, double shift) {
  Character& c = *s.character;
  std::string readout = "ERROR: No Animation Found";
  int32_t colour = kRed;
  if (!c.isAnimationNull()) {
    const bool a = held(PxKey::A), d = held(PxKey::D);
    if (a || d) {
      holdingFrameTime += elapsed;
      if (holdingFrameTime > 0.5) holdingFrameElapsed += elapsed;
    } else {
      holdingFrameTime = 0;
    }
    if (pressed(PxKey::SPACE)) c.playAnim(c.getAnimationName(), true);

    // At most one of `atlas` and `anim` is set, by the character's kind; with neither, the length
    // is 0 and the error readout stays.
    pxanimate::PxAnim* atlas = c.isAnimateAtlas && c.atlas ? c.atlas->anim.get() : nullptr;
    pixie::PxAnimation* anim = !c.isAnimateAtlas && c.animation ? c.animation->_curAnim.get() : nullptr;
    int32_t frame = atlas ? atlas->get_curFrame() : anim ? anim->curFrame : 0;
    const int32_t length = atlas ? atlas->get_length() : anim ? anim->get_numFrames() : 0;

    const bool tapA = pressed(PxKey::A), tapD = pressed(PxKey::D);
    // An animation without frames has nothing to step to: the keys do
    // nothing and the readout keeps saying so.
    if (length > 0) {
      if (tapA || tapD || holdingFrameTime > 0.5) {
        // Back wins when both keys are held.
        const bool back = (holdingFrameTime > 0.5 && a) || tapA;
        c.set_animPaused(true);
        // In the first half second a tap steps at once. After that a held key steps when more than
        // 0.1 s has gathered, at most once per frame.
        if (holdingFrameTime <= 0.5 || holdingFrameElapsed > 0.1) {
          // With 10 frames, stepping back from 0 gives 9, and a Shift step forward from 8 gives
          // 12, which wraps to 2.
          frame = pixie::PxMath::wrap(frame + int32_t(back ? -shift : shift), 0, length - 1);
          if (atlas) atlas->set_curFrame(frame);
          else if (anim) anim->set_curFrame(frame);
          holdingFrameElapsed -= 0.1;
        }
      }
      readout = "Frames: ( " + std::to_string(frame) + " / " + std::to_string(length - 1) + " )";
      colour = kWhite;
    }
  }
  // The text is set only when it differs, as this runs each frame.
  if (s.frameAdvanceText->text != readout) s.frameAdvanceText->set_text(readout);
  s.frameAdvanceText->set_color(colour);
}

void CharacterEditorControls::helpAndLeaving(CharacterEditorState& s) {
  const bool escape = pressed(PxKey::ESCAPE);
  // Escape closes an open help screen first; a further press asks about leaving.
  if (pressed(PxKey::F1) || (escape && s.helpBg->visible)) {
    const bool show = !s.helpBg->visible;
    s.helpBg->set_visible(show);
    s.helpTexts->set_visible(show);
  } else if (escape) {
    // The action keeps a reference to the editor, so it must not run after the editor is gone.
    s.confirmDiscard([&s] { s.leave(); });
  }
}

}  // namespace game
