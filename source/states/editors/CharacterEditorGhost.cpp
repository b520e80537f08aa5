/*
 * Poses a paused copy of the character's current frame and swaps between two ghost sprites by the
 * character's kind. `make` first brings the fitting ghost to the right picture and frame, then
 * copies placement, scale and offset from the character and hides the other ghost. `highlight` and
 * `applyAlpha` treat both ghosts alike, so a later swap keeps the look. The sprite ghost must
 * already be in the editor's member list when `make` runs, since the atlas ghost takes its place
 * in the drawing order from it.
 */
#include "source/states/editors/CharacterEditorGhost.h"

#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/PxG.h"
#include "prism/geom/ColorTransform.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/sys/Log.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/CharacterFile.h"

namespace game {

namespace {

void setOffsets(pixie::PxSprite* sprite, double v) {
  // The atlas ghost does not exist until it is first needed, so null is a normal input.
  if (!sprite || !sprite->colorTransform) return;
  sprite->colorTransform->redOffset = v;
  sprite->colorTransform->greenOffset = v;
  sprite->colorTransform->blueOffset = v;
  // The offsets are written straight into the transform, so the sprite has to be told to use it
  // and to redraw.
  sprite->useColorTransform = true;
  sprite->dirty = true;
}

}  // namespace

void CharacterEditorGhost::make(CharacterEditorState& s) {
  Character* c = s.character.get();
  if (!c || c->isAnimationNull()) return;
  // The list can be empty or the index stale; the record is then null and the atlas branch below
  // is skipped.
  const bool inList = s.anims && s.curAnim >= 0 && size_t(s.curAnim) < s.anims->size();
  const rt::Value record = inList ? s.anims->items[size_t(s.curAnim)] : rt::Value();

  if (!c->isAnimateAtlas) {
    ghost->loadGraphic(rt::Value(c->graphic));
    // Animations name frames by index, so the frames are in place before the animations are
    // copied.
    ghost->set_frames(c->frames);
    ghost->animation->copyFrom(c->animation.get());
    const pixie::PxAnimation* cur = c->animation->_curAnim.get();
    // Starts at the character's own frame and is paused at once, which makes it a still.
    ghost->animation->play(c->getAnimationName(), true, false, cur ? cur->curFrame : 0);
    if (ghost->animation->_curAnim) ghost->animation->_curAnim->paused = true;
  } else if (!record.isNull() && c->atlas) {
    if (!animateGhost) {
      animateGhost = rt::make<pxanimate::PxAnimate>(ghost->x, ghost->y);
      animateGhost->showPivot = false;
      // Just before the sprite ghost, so both draw behind the character.
      int32_t at = -1;
      for (size_t i = 0; i < s.members.size(); ++i)
        if (s.members[i].get() == ghost.get()) at = int32_t(i);
      // Inserting at the sprite ghost's index pushes that ghost and all after it, the character
      // included, one place up.
      if (at >= 0) s.insert(at, animateGhost);
      else s.add(animateGhost);
      animateGhost->set_active(false);
    }
    // The atlas is loaded again only when the image name differs from the one the last ghost used.
    if (animateGhostImage != c->imageFile) {
      try {
        Paths::loadAnimateAtlas(rt::Value(animateGhost), rt::Value(c->imageFile));
      } catch (const std::exception& e) {
        if (pixie::PxG::log) pixie::PxG::log->warn(rt::Value("Could not load atlas " + c->imageFile + ": " + e.what()));
      }
    }
    const rt::Value indices = record.get("indices");
    const std::string symbol = CharacterFile::field(record, "name");
    if (indices.isArray() && indices.length() > 0) {
      std::vector<int32_t> frames;
      for (const rt::Value& i : indices.asArray()->items) frames.push_back(i.toInt());
      // The same symbol and indices as the character's animation, under one fixed name, so that
      // the character's frame number below points at the same picture.
      animateGhost->anim->addBySymbolIndices("anim", symbol, frames, 0, false);
    } else {
      animateGhost->anim->addBySymbol("anim", symbol, 0, false);
    }
    animateGhost->anim->play("anim", true, false, c->atlas->anim->get_curFrame());
    animateGhost->anim->pause();
    animateGhostImage = c->imageFile;
  }

  pixie::PxSprite* shown = c->isAnimateAtlas ? static_cast<pixie::PxSprite*>(animateGhost.get()) : ghost.get();
  pixie::PxSprite* other = c->isAnimateAtlas ? ghost.get() : static_cast<pixie::PxSprite*>(animateGhost.get());
  if (shown) {
    shown->setPosition(c->x, c->y);
    shown->set_antialiasing(c->antialiasing);
    shown->set_flipX(c->flipX);
    shown->set_alpha(s.ghostAlpha);
    shown->scale->set(c->scale->x, c->scale->y);
    shown->updateHitbox();
    // Set after `updateHitbox`, so the character's offset has the last word over anything the
    // hitbox update does to it.
    shown->offset->set(c->offset->x, c->offset->y);
    shown->set_visible(true);
  }
  if (other) other->set_visible(false);
  RT_TRACE("created ghost image");
}

void CharacterEditorGhost::highlight(bool on) {
  setOffsets(ghost.get(), on ? 125 : 0);
  setOffsets(animateGhost.get(), on ? 125 : 0);
}

void CharacterEditorGhost::applyAlpha(double alpha) {
  if (ghost) ghost->set_alpha(alpha);
  if (animateGhost) animateGhost->set_alpha(alpha);
}

void CharacterEditorGhost::destroy() {
  // Drops the references only; the sprites are members of the editor state.
  ghost = nullptr;
  animateGhost = nullptr;
}

}  // namespace game
