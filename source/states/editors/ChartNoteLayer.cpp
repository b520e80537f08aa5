#include "source/states/editors/ChartNoteLayer.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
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
void prefetchAround(const std::vector<pixie::PxTypedGroup::Member>& members, const std::vector<uint32_t>& slots,
                    size_t i, PxBasic::Pass pass) {
  const size_t n = slots.size();
  if (i + 6 < n) PxBasic::prefetch(members[slots[i + 6]].get());
  if (i + 4 < n)
    if (const PxBasic* b = members[slots[i + 4]].get()) b->prefetchSelf(pass);
  if (i + 2 < n)
    if (const PxBasic* b = members[slots[i + 2]].get()) b->prefetchParts(pass, 0);
  if (i + 1 < n)
    if (const PxBasic* b = members[slots[i + 1]].get()) b->prefetchParts(pass, 1);
}

}  // namespace

ChartNoteLayer::Pose ChartNoteLayer::poseOf(const PxSprite& s) {
  return {s.x,         s.y,         s.angle,       s.scale->x,   s.scale->y, s.origin->x,
          s.origin->y, s.offset->x, s.offset->y,   s.frameWidth, s.frameHeight};
}

ChartNoteLayer::ChartNoteLayer() : rect_(rt::make<pixie::PxRect>()) {}
ChartNoteLayer::~ChartNoteLayer() = default;

void ChartNoteLayer::changed() { placed_ = false; }

void ChartNoteLayer::destroy() {
  placed_ = false;
  bySlot_.clear();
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
  bySlot_.assign(size_, Placed{});
  for (uint32_t slot = 0; slot < size_; ++slot) bySlot_[slot].member = members[slot].get();
  seen_.resize(size_, clock_);
  rt::Ref<rt::Array> cams = get_cameras();
  PxCamera* camera = cams && !cams->items.empty() ? cameraIn(cams->items[0]) : nullptr;
  if (!camera) return;
  tallest_ = 0;
  for (uint32_t slot = 0; slot < size_; ++slot) {
    Entry e;
    e.slot = slot;
    if (!boundsOf(members[slot].get(), camera, e, bySlot_[slot])) {
      if (members[slot]) loose_.push_back(slot);
      continue;
    }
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
      prefetchAround(members, shown_, i, Pass::Update);
      intact = bringUp(shown_[i]) && listUnchanged();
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
  for (size_t i = 0; i < order->size(); ++i) {
    PxBasic* m = members[(*order)[i]].get();
    prefetchAround(members, *order, i, Pass::Draw);
    if (m && m->exists && m->visible) {
      rt::Ref<PxBasic> hold(m);
      m->draw();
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
