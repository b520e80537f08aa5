#include "source/states/editors/ChartNoteLayer.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/PxG.h"
#include "pixie/path/PxPath.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"

namespace game {

namespace {

using pixie::PxBasic;
using pixie::PxCamera;
using pixie::PxSprite;

// Taller than any view: such a member (a sustain of many sections) is
// checked every frame instead of widening the search of all the others.
constexpr double kTall = 2048;
constexpr uint32_t kNone = ~0u;

PxCamera* cameraIn(const rt::Value& v) {
  rt::Object* o = v.isObject() ? v.asObject() : nullptr;
  return o ? o->as<PxCamera>() : nullptr;
}

// The look-ahead of a walk over some of the members, in the order of
// `slots`, as a group's walk over all of them does it (PxBasic::prefetchAhead).
// (Kept members, `kept[slot]`, are left alone: nothing of them is read.)
void prefetchAround(const std::vector<pixie::PxTypedGroup::Member>& members, const std::vector<uint32_t>& slots,
                    size_t i, PxBasic::Pass pass, const std::vector<uint8_t>& kept) {
  const size_t n = slots.size();
  auto at = [&](size_t k) -> const PxBasic* { return k < n && !kept[slots[k]] ? members[slots[k]].get() : nullptr; };
  if (const PxBasic* b = at(i + 6)) PxBasic::prefetch(b);
  if (const PxBasic* b = at(i + 4)) b->prefetchSelf(pass);
  if (const PxBasic* b = at(i + 2)) b->prefetchParts(pass, 0);
  if (const PxBasic* b = at(i + 1)) b->prefetchParts(pass, 1);
}

}  // namespace

ChartNoteLayer::Pose ChartNoteLayer::poseOf(const PxSprite& s) {
  return {s.x,         s.y,         s.angle,       s.scale->x,   s.scale->y, s.origin->x,
          s.origin->y, s.offset->x, s.offset->y,   s.frameWidth, s.frameHeight};
}

ChartNoteLayer::ChartNoteLayer() : rect_(rt::make<pixie::PxRect>()) {}
ChartNoteLayer::~ChartNoteLayer() = default;

void ChartNoteLayer::changed() {
  placed_ = false;
  touchedAll();
}

void ChartNoteLayer::keepStill(std::vector<const rt::ClassInfo*> kinds) {
  stillKinds_ = std::move(kinds);
  touchedAll();
}

void ChartNoteLayer::touched(uint32_t slot) {
  if (slot < still_.size()) still_[slot] = 0;
}

void ChartNoteLayer::touchedAll() { std::fill(still_.begin(), still_.end(), uint8_t(0)); }

bool ChartNoteLayer::atRest(const PxSprite& s) {
  // Only the tile renderer's draw is a quad a camera takes as it is.
  if (!pixie::PxG::renderTile || pixie::PxG::renderBlit) return false;
  const pixie::PxFrame* f = s._frame.get();
  if (!f || !f->frame || !f->parent || (s.graphic && s.graphic->get_isDestroyed())) return false;
  // A step that moves or turns it, follows a path or shows another frame
  // (or calls back on one) would change what is drawn.
  const pixie::PxAnimationController* anims = s.animation.get();
  const pixie::PxAnimation* a = anims ? anims->_curAnim.get() : nullptr;
  if (anims && !a && anims->_prerotated) return false;
  if (a && !a->finished && !a->paused && !(a->looped && a->get_numFrames() <= 1 && !anims->callback)) return false;
  if (s.path && s.path->active) return false;
  return !s.moves || (s.velocity->x == 0 && s.velocity->y == 0 && s.acceleration->x == 0 && s.acceleration->y == 0 &&
                      s.angularVelocity == 0 && s.angularAcceleration == 0 && s.drag->x >= 0 && s.drag->y >= 0 &&
                      s.angularDrag >= 0);
}

void ChartNoteLayer::keep(uint32_t slot) {
  still_[slot] = 0;
  const Placed& p = bySlot_[slot];
  PxBasic* m = members[slot].get();
  if (!m || m != p.member || !p.placed) return;
  if (std::find(stillKinds_.begin(), stillKinds_.end(), &m->classInfo()) == stillKinds_.end()) return;
  PxSprite* s = m->as<PxSprite>();
  // Kept only where the layer placed it: its bounds then stand for its cull.
  if (!s || !atRest(*s) || !(poseOf(*s) == p.pose)) return;
  Quad& q = quads_[slot];
  s->quadMatrix(q.local);
  const pixie::PxRect& r = *s->_frame->frame;
  q.rect = {r.x, r.y, r.width, r.height};
  q.graphic = s->_frame->parent;
  q.shader = s->shader;
  q.colors = pixie::quadColorsOf(s->colorTransform.get());
  // The parts of its screen position that are its own (drawQuad's sums).
  q.x = s->pixelPerfectPosition ? std::floor(s->x) : s->x;
  q.y = s->pixelPerfectPosition ? std::floor(s->y) : s->y;
  q.offsetX = s->offset->x, q.offsetY = s->offset->y, q.originX = s->origin->x, q.originY = s->origin->y;
  q.blend = s->blend;
  q.pixelPerfect = s->pixelPerfectRender;
  q.smooth = s->antialiasing;
  q.shown = s->alpha != 0 && s->_frame->type != pixie::PxFrameKind::EMPTY;
  still_[slot] = 1;
}

void ChartNoteLayer::drawKept(uint32_t slot, const rt::Array& cams) {
  const Placed& p = bySlot_[slot];
  const Quad& q = quads_[slot];
  if (!q.shown) return;
  for (const rt::Value& v : cams.items) {
    PxCamera* camera = cameraIn(v);
    if (!camera || !camera->visible || !camera->exists) continue;
    // The sprite's cull, on the bounds it was placed by.
    pixie::PxRect& r = *rect_;
    r.x = p.left - std::trunc(camera->scroll->x);
    r.y = p.top - std::trunc(camera->scroll->y);
    r.width = p.right - p.left;
    r.height = p.bottom - p.top;
    if (!camera->containsRect(&r)) continue;
    // Its matrix as PxSprite::drawQuad makes it, the scroll factor being 1.
    const double px = ((q.x - camera->scroll->x) - q.offsetX) + q.originX;
    const double py = ((q.y - camera->scroll->y) - q.offsetY) + q.originY;
    double tx = q.local[4] + px, ty = q.local[5] + py;
    if (q.pixelPerfect.value_or(camera->pixelPerfectRender)) {
      tx = std::floor(tx);
      ty = std::floor(ty);
    }
    camera->drawQuadValues(q.graphic.get(), q.rect, {q.local[0], q.local[1], q.local[2], q.local[3], tx, ty},
                           q.colors, q.blend, q.smooth, q.shader.get());
  }
}

void ChartNoteLayer::destroy() {
  placed_ = false;
  bySlot_.clear();
  still_.clear();
  quads_.clear();
  previous_.clear();
  entries_.clear();
  PxTypedGroup::destroy();
}

bool ChartNoteLayer::listUnchanged() const {
  return storage_ == members.data() && size_ == members.size() && length_ == length;
}

bool ChartNoteLayer::band(double& top, double& bottom) {
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams) return false;
  bool any = false;
  for (const rt::Value& v : cams->items) {
    PxCamera* c = cameraIn(v);
    if (!c) continue;
    // A member is on a camera when its screen bounds (its placed bounds
    // less the camera's whole scroll) reach into the view; a pixel more on
    // each side for a camera that floors what the placing camera did not.
    const double scroll = std::trunc(c->scroll->y);
    const double t = scroll + c->viewMarginY - 1, b = scroll + c->height - c->viewMarginY + 1;
    top = any ? std::min(top, t) : t;
    bottom = any ? std::max(bottom, b) : b;
    any = true;
  }
  return any;
}

bool ChartNoteLayer::boundsOf(PxBasic* m, PxCamera* camera, Entry& e, Placed& p) {
  PxSprite* s = m ? m->as<PxSprite>() : nullptr;
  if (!s || s->_cameras || s->scrollFactor->x != 1 || s->scrollFactor->y != 1) return false;
  s->getScreenBounds(rect_.get(), camera);
  const pixie::PxRect& r = *rect_;
  e.left = r.x + std::trunc(camera->scroll->x);
  e.top = r.y + std::trunc(camera->scroll->y);
  e.right = e.left + r.width;
  e.bottom = e.top + r.height;
  if (!std::isfinite(e.left) || !std::isfinite(e.top) || !std::isfinite(e.right) || !std::isfinite(e.bottom))
    return false;
  p.member = m;
  p.pose = poseOf(*s);
  p.placed = true;
  p.left = e.left, p.top = e.top, p.right = e.right, p.bottom = e.bottom;
  return true;
}

void ChartNoteLayer::place() {
  placed_ = false;
  shownIn_ = 0;
  storage_ = members.data();
  size_ = members.size();
  length_ = length;
  entries_.clear();
  loose_.clear();
  // Placed again after a member moved: the kept members still in their
  // slots and poses stay kept (their looks are as they were).
  previous_.swap(bySlot_);
  bySlot_.assign(size_, Placed{});
  still_.resize(size_, 0);
  quads_.resize(size_);
  for (uint32_t slot = 0; slot < size_; ++slot) bySlot_[slot].member = members[slot].get();
  seen_.resize(size_, clock_);
  rt::Ref<rt::Array> cams = get_cameras();
  PxCamera* camera = cams && !cams->items.empty() ? cameraIn(cams->items[0]) : nullptr;
  if (!camera) return touchedAll();
  tallest_ = 0;
  for (uint32_t slot = 0; slot < size_; ++slot) {
    Entry e;
    e.slot = slot;
    if (!boundsOf(members[slot].get(), camera, e, bySlot_[slot])) {
      still_[slot] = 0;
      if (members[slot]) loose_.push_back(slot);
      continue;
    }
    const Placed& now = bySlot_[slot];
    if (slot >= previous_.size() || !previous_[slot].placed || previous_[slot].member != now.member ||
        !(previous_[slot].pose == now.pose))
      still_[slot] = 0;
    e.tall = e.bottom - e.top > kTall;
    if (!e.tall) tallest_ = std::max(tallest_, e.bottom - e.top);
    entries_.push_back(e);
  }
  // Columns: runs of members whose spans across overlap, one after another.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.left < b.left; });
  columnCount_ = 0;
  double reach = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i == 0 || entries_[i].left >= reach) ++columnCount_;
    reach = i == 0 ? entries_[i].right : std::max(reach, entries_[i].right);
    bySlot_[entries_[i].slot].column = columnCount_ - 1;
  }
  columns_ = loose_.empty();
  // Ties in slot order: members added in the order of their places come out
  // of a search in member order, with nothing to sort.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.top < b.top || (a.top == b.top && a.slot < b.slot); });
  tall_.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].tall) tall_.push_back(i);
  placed_ = true;
}

void ChartNoteLayer::collectShown(double top, double bottom) {
  shown_.clear();
  // Every member short enough to be searched for starts below top - tallest_.
  auto first = std::lower_bound(entries_.begin(), entries_.end(), top - tallest_,
                                [](const Entry& e, double t) { return e.top < t; });
  for (auto it = first; it != entries_.end() && it->top < bottom; ++it)
    if (!it->tall && it->bottom > top) shown_.push_back(it->slot);
  for (uint32_t i : tall_)
    if (entries_[i].top < bottom && entries_[i].bottom > top) shown_.push_back(entries_[i].slot);
  shown_.insert(shown_.end(), loose_.begin(), loose_.end());
  if (!std::is_sorted(shown_.begin(), shown_.end())) std::sort(shown_.begin(), shown_.end());
}

double ChartNoteLayer::stepFor(uint32_t slot) const {
  // Exactly the frame's time for a member updated last frame; the time it
  // missed besides for one passed over.
  const double seen = seen_[slot];
  return seen == before_ ? lastElapsed_ : (before_ - seen) + lastElapsed_;
}

bool ChartNoteLayer::bringUp(uint32_t slot) {
  PxBasic* m = members[slot].get();
  const Placed& p = bySlot_[slot];
  if (p.member != m) return false;
  const double step = stepFor(slot);
  seen_[slot] = clock_;
  stamp_[slot] = frame_;
  if (!m || !m->exists || !m->active || int32_t(slot) >= length) return true;
  rt::Ref<PxBasic> hold(m);
  m->update(step);
  if (!p.placed) return true;
  PxSprite* s = m->as<PxSprite>();
  return s && poseOf(*s) == p.pose;
}

void ChartNoteLayer::update(double elapsed) {
  // Known owed times only for the members of the list the layer placed.
  const bool sameList = listUnchanged() && seen_.size() == members.size();
  before_ = clock_;
  lastElapsed_ = elapsed;
  clock_ += elapsed;
  ++frame_;
  double top = 0, bottom = 0;
  if (placed_ && sameList && band(top, bottom)) {
    collectShown(top, bottom);
    shownTop_ = top;
    shownBottom_ = bottom;
    shownIn_ = frame_;
    bool intact = true;
    for (size_t i = 0; i < shown_.size() && intact; ++i) {
      const uint32_t slot = shown_[i];
      // A kept member's step would change nothing: it is owed no time.
      if (still_[slot] && members[slot].get() == bySlot_[slot].member) {
        seen_[slot] = clock_;
        stamp_[slot] = frame_;
        continue;
      }
      prefetchAround(members, shown_, i, Pass::Update, still_);
      intact = bringUp(slot) && listUnchanged();
    }
    if (intact) return;
    // The rest of the frame's walk is a plain group's, with no second step
    // for a member stepped already.
  }
  placed_ = false;
  // Every member, as a plain group steps them; then placed. A member in the
  // slot the layer placed it in is owed the time it missed; any other one
  // (new, or recycled from another slot) gets the frame's.
  seen_.resize(members.size(), before_);
  stamp_.resize(members.size(), 0);
  for (int32_t i = 0; i < length && size_t(i) < members.size(); ++i) {
    const size_t slot = size_t(i);
    PxBasic* m = members[slot].get();
    PxBasic::prefetchAhead(members, slot, Pass::Update);
    const bool tracked = slot < seen_.size();
    if (tracked && stamp_[slot] == frame_) continue;
    const bool known = tracked && slot < bySlot_.size() && bySlot_[slot].member == m;
    const double step = known ? stepFor(uint32_t(slot)) : elapsed;
    if (tracked) {
      seen_[slot] = clock_;
      stamp_[slot] = frame_;
    }
    if (m && m->exists && m->active) {
      rt::Ref<PxBasic> hold(m);
      m->update(step);
    }
  }
  seen_.assign(members.size(), clock_);
  stamp_.assign(members.size(), frame_);
  place();
}

void ChartNoteLayer::draw() {
  double top = 0, bottom = 0;
  if (!placed_ || !listUnchanged() || !band(top, bottom)) return PxTypedGroup::draw();
  // The update's search stands when the camera has not moved since.
  if (shownIn_ != frame_ || top != shownTop_ || bottom != shownBottom_) {
    collectShown(top, bottom);
    shownIn_ = 0;
  }
  // A member the camera moved onto after the update is brought up to date first.
  for (uint32_t slot : shown_)
    if (stamp_[slot] != frame_ && (!bringUp(slot) || !listUnchanged())) {
      placed_ = false;
      return PxTypedGroup::draw();
    }
  const std::vector<uint32_t>* order = &shown_;
  if (columns_ && columnCount_ > 1 && columnCount_ <= 4 * shown_.size() + 64) {
    // Column after column, each in member order (a stable counting sort).
    columnStart_.assign(columnCount_ + 1, 0);
    for (uint32_t slot : shown_) ++columnStart_[bySlot_[slot].column + 1];
    for (uint32_t c = 0; c < columnCount_; ++c) columnStart_[c + 1] += columnStart_[c];
    ordered_.resize(shown_.size());
    for (uint32_t slot : shown_) ordered_[columnStart_[bySlot_[slot].column]++] = slot;
    order = &ordered_;
  }
  rt::Ref<rt::Array>& defaults = pixie::engineState::defaultCameras();
  rt::Ref<rt::Array> oldDefaults = defaults;
  rt::Ref<rt::Array> cams = get_cameras();
  if (cams) defaults = cams;
  // Kept quads stand for one camera, the one the members were placed by,
  // and for the tile renderer they were kept under.
  const bool still = !stillKinds_.empty() && cams && cams->items.size() == 1 && pixie::PxG::renderTile &&
                     !pixie::PxG::renderBlit;
  for (size_t i = 0; i < order->size(); ++i) {
    const uint32_t slot = (*order)[i];
    PxBasic* m = members[slot].get();
    // A kept member is drawn from its quad, with nothing of it read.
    if (still && still_[slot] && m == bySlot_[slot].member) {
      drawKept(slot, *cams);
      continue;
    }
    prefetchAround(members, *order, i, Pass::Draw, still_);
    if (m && m->exists && m->visible) {
      rt::Ref<PxBasic> hold(m);
      m->draw();
      if (still) keep(slot);
    }
  }
  defaults = oldDefaults;
}

}  // namespace game

using game::ChartNoteLayer;

RT_REFLECT(ChartNoteLayer, "states.editors.ChartNoteLayer") {
  c.method("changed", &ChartNoteLayer::changed)
      .readonly("placed", &ChartNoteLayer::placed)
      .constructor<>();
}
