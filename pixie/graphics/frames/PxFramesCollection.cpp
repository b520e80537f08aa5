/*
 * Keeps the frames of a graphic in a list ordered by position and in a map by name, and fills both
 * from grid cells, atlas regions or ready-made frames. A cell or region has its rectangle clamped
 * in place, the frame takes that rectangle, and only then are its draw matrices cached from it.
 * Ready-made frames skip the clamping, and empty frames skip the caching too. Unnamed frames are
 * in the list alone, so prefix searches, which walk the map, do not meet them. Construction
 * registers the collection with its graphic, and destruction undoes that before the frames go.
 */
#include "pixie/graphics/frames/PxFramesCollection.h"

#include <algorithm>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxMath.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// PxMath.bound(v, 0, max), inline: NaN stays NaN.
double within(double v, double max) {
  if (v < 0) v = 0;
  if (v > max) v = max;
  return v;
}

void warn(const std::string& text) {
  engineLog::warn(text);
}

}  // namespace

// A missing border is replaced by a pooled point, because a null border is how isDestroyed
// recognises a destroyed collection.
PxFramesCollection::PxFramesCollection(rt::Ref<PxGraphic> parent, rt::Ref<rt::EnumValue> type, PxPoint border)
    : parent(std::move(parent)), type(std::move(type)), border(border ? border : PxPoint::get()) {
  // The graphic's list takes a handle to the collection while it is made
  // (one dropped by a failed join must not free it).
  rt::Constructing keep(*this);
  // The plain name `parent` here would be the constructor's argument, already moved from, hence
  // `this->`.
  if (this->parent) this->parent->addFrameCollection(rt::Ref<PxFramesCollection>(this));
}

rt::Ref<PxFrame> PxFramesCollection::getByName(const std::string& name) const {
  auto it = framesByName.find(name);
  return it == framesByName.end() ? nullptr : it->second;
}

rt::Ref<PxFrame> PxFramesCollection::getByIndex(int32_t index) const {
  // The test for negatives must come before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= get_numFrames()) return nullptr;
  return frames[size_t(index)];
}

// Walks the list and returns the first match. An absent name equals another absent name, so
// passing none finds the first unnamed frame.
int32_t PxFramesCollection::getIndexByName(const std::optional<std::string>& name) const {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i] && frames[i]->name == name) return int32_t(i);
  return -1;
}

int32_t PxFramesCollection::getFrameIndex(const PxFrame* frame) const {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].get() == frame) return int32_t(i);
  return -1;
}

// Results come in the order of the name map, which need not be the playing order of `frames`. An
// empty prefix matches every named frame.
std::vector<rt::Ref<PxFrame>> PxFramesCollection::getAllByPrefix(const std::string& prefix) const {
  std::vector<rt::Ref<PxFrame>> out;
  for (const auto& [name, frame] : framesByName)
    if (startsWith(name, prefix)) out.push_back(frame);
  return out;
}

void PxFramesCollection::forEachByPrefix(const std::string& prefix, const std::function<void(PxFrame*)>& fn,
                                         bool warnIfEmpty) {
  bool any = false;
  // The loop runs over a separate vector that holds its own handles, so `fn` may add or drop
  // frames without upsetting the iteration.
  for (const rt::Ref<PxFrame>& frame : getAllByPrefix(prefix)) {
    any = true;
    fn(frame.get());
  }
  if (!any && warnIfEmpty) warn("no frames found with the prefix \"" + prefix + "\"");
}

// Without `overwrite`, a taken name returns the frame already present and drops the new one. With
// it, the name passes to the new frame while the old one stays in the list, so indices already in
// use keep their meaning.
rt::Ref<PxFrame> PxFramesCollection::pushFrame(rt::Ref<PxFrame> frame, bool overwrite) {
  if (!frame) return nullptr;
  if (frame->name && !overwrite) {
    auto it = framesByName.find(*frame->name);
    if (it != framesByName.end()) return it->second;
  }
  frames.push_back(frame);
  // The frame's rectangle, source size and offset must be final by now, since the matrices are
  // worked out from them once.
  frame->cacheFrameMatrix();
  if (frame->name) framesByName[*frame->name] = frame;
  return frame;
}

// Clamps the rectangle in place by its edges, not its size. On a 100 by 50 graphic, (90, 40, 20,
// 20) has right and bottom edges 110 and 60, cut to 100 and 50, which leaves (90, 40, 10, 10). A
// rectangle starting at x = -5 with width 20 becomes x = 0 with width 15.
PxRect* PxFramesCollection::checkFrame(PxRect* frame, const std::optional<std::string>& name) {
  if (!frame) return frame;
  // With no graphic the bounds are 0 by 0, so finite rectangles collapse to nothing and are
  // reported.
  const double w = parent ? parent->width : 0, h = parent ? parent->height : 0;
  double x = within(frame->x, w);
  double y = within(frame->y, h);
  double r = within(frame->x + frame->width, w);
  double b = within(frame->y + frame->height, h);
  frame->set(x, y, r - x, b - y);
  if (frame->width <= 0 || frame->height <= 0)
    warn("The frame " + name.value_or("null") + " has incorrect data and results in an image with the size of (0, 0)");
  return frame;
}

rt::Ref<PxFrame> PxFramesCollection::addSpriteSheetFrame(rt::Ref<PxRect> region) {
  auto frame = rt::make<PxFrame>(parent);
  frame->set_frame(rt::Ref<PxRect>(checkFrame(region.get())));
  // Read after checkFrame has changed `region`, so a cell cut by the graphic's edge gets the
  // clamped size as its source size, not the size asked for.
  if (region) frame->sourceSize->set(region->width, region->height);
  return pushFrame(frame);
}

rt::Ref<PxFrame> PxFramesCollection::addAtlasFrame(rt::Ref<PxRect> rect, PxPoint sourceSize, PxPoint offset,
                                                   std::optional<std::string> name, int32_t angle, bool flipX,
                                                   bool flipY, double duration) {
  // A name already present leaves the arguments untouched (the points are not put back).
  if (name)
    if (auto it = framesByName.find(*name); it != framesByName.end()) return it->second;
  rt::Ref<PxFrame> frame =
      addAtlasRegion(std::move(rect), sourceSize ? sourceSize->x : 0.0, sourceSize ? sourceSize->y : 0.0,
                     offset ? offset->x : 0.0, offset ? offset->y : 0.0, name, angle, flipX, flipY, duration);
  // Only the numbers were passed on, so the points can return to their pool here.
  if (sourceSize) sourceSize->put();
  if (offset) offset->put();
  return frame;
}

// Unlike a grid cell, a region keeps the source size it is given even when its rectangle is
// clamped, because trimmed pixels may be smaller than their box.
rt::Ref<PxFrame> PxFramesCollection::addAtlasRegion(rt::Ref<PxRect> rect, double sourceWidth, double sourceHeight,
                                                    double offsetX, double offsetY,
                                                    std::optional<std::string_view> name, int32_t angle, bool flipX,
                                                    bool flipY, double duration) {
  // One look-up both tests the name and reserves its place in the map.
  size_t slot = 0;
  if (name) {
    // An insertion leaves an empty handle under the name until the frame is ready; a name already
    // there ends the call with its existing frame.
    auto [it, inserted] = framesByName.try_emplace(*name);
    if (!inserted) return it->second;
    // Kept as a position for the assignment at the end, so no step in between may insert, remove
    // or reorder names.
    slot = size_t(it - framesByName.begin());
  }
  auto frame = rt::make<PxFrame>(parent, angle, flipX, flipY, duration, sourceWidth, sourceHeight, offsetX, offsetY);
  if (name) frame->name.emplace(*name);
  // The name is set first so that a warning about a degenerate rectangle can mention it.
  frame->set_frame(rt::Ref<PxRect>(checkFrame(rect.get(), frame->name)));
  frames.push_back(frame);
  frame->cacheFrameMatrix();
  if (name) (framesByName.begin() + ptrdiff_t(slot))->second = frame;
  return frame;
}

// The frame gets a zero rectangle directly, since checkFrame would report it as incorrect. It
// still takes up an index in the list, and its size lives in `sourceSize` alone.
rt::Ref<PxFrame> PxFramesCollection::addEmptyFrame(const PxRect* size) {
  auto frame = rt::make<PxFrame>(parent);
  frame->type = PxFrameKind::EMPTY;
  frame->set_frame(PxRect::get(0, 0, 0, 0));
  if (size) frame->sourceSize->set(size->width, size->height);
  frames.push_back(frame);
  return frame;
}

void PxFramesCollection::setFrameOffset(const std::string& name, double x, double y) {
  if (rt::Ref<PxFrame> f = getByName(name)) f->offset->set(x, y);
  else warn("No frame called " + name);
}

// Accumulates: an offset of (3, 4) given (1, -2) becomes (4, 2), and the same call again gives (5,
// 0).
void PxFramesCollection::addFrameOffset(const std::string& name, double x, double y) {
  if (rt::Ref<PxFrame> f = getByName(name)) f->offset->add(x, y);
  else warn("No frame called " + name);
}

void PxFramesCollection::setFramesOffsetByPrefix(const std::string& prefix, double x, double y, bool warnIfEmpty) {
  forEachByPrefix(prefix, [x, y](PxFrame* f) { f->offset->set(x, y); }, warnIfEmpty);
}

void PxFramesCollection::addFramesOffsetByPrefix(const std::string& prefix, double x, double y, bool warnIfEmpty) {
  forEachByPrefix(prefix, [x, y](PxFrame* f) { f->offset->add(x, y); }, warnIfEmpty);
}

void PxFramesCollection::setFrameDuration(const std::string& name, double duration) {
  if (rt::Ref<PxFrame> f = getByName(name)) f->duration = duration;
  else warn("No frame called " + name);
}

rt::Ref<PxFramesCollection> PxFramesCollection::addBorder(PxBasePoint*) {
  rt::raise("To be overriden in subclasses");
  return nullptr;
}

void PxFramesCollection::destroyBase() {
  rt::Ref<PxFramesCollection> self(this);  // the graphic's list may hold the last reference
  // Leave the graphic's list, so that no search meets a destroyed collection.
  if (parent && type) {
    // Needs both `parent` and `type`, so it has to run before they are cleared below.
    PxGraphic::Collections& list = parent->getFramesCollections(type.get());
    list.erase(std::remove(list.begin(), list.end(), rt::Ref<PxFramesCollection>(this)), list.end());
  }
  // Consults `borrowed_` for each frame, so that set may be emptied only after this loop.
  for (rt::Ref<PxFrame>& f : frames)
    if (f && !borrowed_.count(f.get())) f->destroy();
  frames.clear();
  borrowed_.clear();
  if (border) border->put();
  // From here isDestroyed is true. A repeated call finds no graphic, frames or border and has
  // nothing left to release.
  border = nullptr;
  framesByName.clear();
  parent = nullptr;
  type = nullptr;
}

void PxFramesCollection::destroy() { destroyBase(); }

std::string PxFramesCollection::toString() const {
  auto list = rt::make<rt::Array>();
  for (const auto& f : frames) list->items.emplace_back(f);
  return PxStringUtil::getDebugString(
      {LabelValuePair::weak("frames", rt::Value(list)), LabelValuePair::weak("type", rt::Value(type))});
}

}  // namespace pixie

using pixie::PxFramesCollection;

RT_REFLECT(PxFramesCollection, "pixie.graphics.frames.PxFramesCollection") {
  using rt::Value;
  using pixie::PxFrame;
  using pixie::PxPoint;
  using pixie::PxRect;
  // Method pointers carry no C++ default arguments, so the trailing ones are listed again and must
  // follow the header. The five for addAtlasFrame are name, angle, flipX, flipY and duration.
  const Value none, z(0), f(false), t(true);
  // The name map as scripts see it (a record of the frames by name), under both of its names.
  auto byName = [](PxFramesCollection& fc) {
    // Built anew on each read: a script that adds or removes keys changes its own record, not the
    // collection's map.
    auto r = rt::make<rt::Record>();
    for (const auto& [k, v] : fc.framesByName) r->set(k, Value(v));
    return r;
  };
  c.field("frames", &PxFramesCollection::frames)
      .readonly("framesByName", byName)
      .readonly("framesHash", byName)
      .field("parent", &PxFramesCollection::parent)
      .field("type", &PxFramesCollection::type)
      .field("border", &PxFramesCollection::border)
      .readonly("numFrames", &PxFramesCollection::get_numFrames)
      .method("getByName", &PxFramesCollection::getByName)
      .method("exists", &PxFramesCollection::exists)
      .method("getByIndex", &PxFramesCollection::getByIndex)
      .method("getIndexByName", &PxFramesCollection::getIndexByName)
      .method("getFrameIndex", [](PxFramesCollection& fc, PxFrame* fr) { return fc.getFrameIndex(fr); })
      .method("getAllByPrefix", &PxFramesCollection::getAllByPrefix)
      .method("forEachByPrefix",
              [](PxFramesCollection& fc, const std::string& prefix, rt::Ref<rt::Function> fn, bool warnIfEmpty) {
                fc.forEachByPrefix(
                    prefix,
                    [&](PxFrame* fr) {
                      Value arg(fr);
                      // With a null function the walk still takes place, so the warning for an
                      // empty result is still given.
                      if (fn) fn->call(rt::Args(&arg, 1));
                    },
                    warnIfEmpty);
              },
              {t})
      .method("addSpriteSheetFrame", &PxFramesCollection::addSpriteSheetFrame)
      .method("addAtlasFrame", &PxFramesCollection::addAtlasFrame, {none, z, f, f, Value(0.0)})
      .method("addEmptyFrame", [](PxFramesCollection& fc, PxRect* size) { return fc.addEmptyFrame(size); })
      .method("pushFrame", &PxFramesCollection::pushFrame, {f})
      .method("checkFrame",
              [](PxFramesCollection& fc, rt::Ref<PxRect> r, std::optional<std::string> name) {
                // The rectangle is changed in place, so returning the script's own handle hands
                // back the clamped values.
                fc.checkFrame(r.get(), name);
                return r;
              },
              {none})
      .method("setFrameOffset", &PxFramesCollection::setFrameOffset)
      .method("addFrameOffset", &PxFramesCollection::addFrameOffset)
      .method("setFramesOffsetByPrefix", &PxFramesCollection::setFramesOffsetByPrefix, {t})
      .method("addFramesOffsetByPrefix", &PxFramesCollection::addFramesOffsetByPrefix, {t})
      .method("setFrameDuration", &PxFramesCollection::setFrameDuration)
      .method("addBorder", &PxFramesCollection::addBorder)
      .method("destroy", &PxFramesCollection::destroy)
      .method("toString", &PxFramesCollection::toString)
      .constructor<rt::Ref<pixie::PxGraphic>, rt::Ref<rt::EnumValue>, PxPoint>({none, none});
}
