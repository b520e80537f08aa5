/*
 * Keeps a sprite's animations by name, builds them from frame indices, frame names or name
 * prefixes, and steers one current animation that sets the frame the sprite shows. The add family
 * resolves its input to positions in the sprite's frame collection and stores a record under the
 * name, while the append family extends the list of a stored record. Playback goes through
 * `_curAnim`: play picks it, update advances it with scaled time, and set_frameIndex hands the
 * frame to the sprite and fires the callback. Access to the sprite goes through steered(), so a
 * controller its sprite no longer holds finds no frames. The sprite needs its frames before
 * animations are added, since indices are checked or looked up at that moment. The last part
 * exposes the class to scripts and converts between script arrays and C++ vectors.
 */
#include "pixie/animation/PxAnimationController.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxRandom.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Multiplied with each controller's own timeScale in update: 0.5 here and 2 there cancel out, and
// 0 makes the elapsed time passed on 0 for every controller.
double animationTimeScale = 1.0;

namespace {

void warn(const std::string& message) {
  engineLog::warn(message);
}

// A missing name prints as "null" inside the quotes, so a warning reads the same for a null name
// as for an animation really called null.
std::string quoted(const std::optional<std::string>& s) { return "\"" + s.value_or("null") + "\""; }

// A text shorter than the prefix compares unequal, because compare clamps the length to what is
// there; no size check is needed here, unlike in endsWith.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The size test must come first: the unsigned subtraction would wrap for a text shorter than the
// postfix, and compare would throw on that position.
bool endsWith(const std::string& s, const std::string& postfix) {
  return s.size() >= postfix.size() && s.compare(s.size() - postfix.size(), postfix.size(), postfix) == 0;
}

// The integer at the start of a text: blanks skipped, an optional sign,
// decimal digits or hexadecimal after "0x"; nothing when there is no digit.
std::optional<int64_t> leadingInteger(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  // Either sign is stepped over, but only '-' sets the flag; the increment sits inside the
  // comparison so that both happen at once.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  // The "0x" counts as a base mark only when a hexadecimal digit follows. "0x1F" gives 31, while
  // "0xg" stays decimal, reads the 0 and stops at the x, giving 0.
  if (i + 2 < s.size() + 1 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
    base = 16;
    i += 2;
  }
  int64_t value = 0;
  // Taken after blanks, sign and "0x", so comparing with it later tells whether a digit was read
  // at all.
  size_t start = i;
  for (; i < s.size(); ++i) {
    char ch = s[i];
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(ch))) digit = std::tolower(ch) - 'a' + 10;
    else break;
    // Once the value reaches 2 to the 40th, further digits are stepped over without being added,
    // so the multiplication cannot overflow 64 bits. Such a value is no longer exact, but it is
    // already beyond any 32-bit index it could be compared with.
    if (value < (int64_t(1) << 40)) value = value * base + digit;
  }
  // A text such as "-" or "abc" ends here with nothing, which keeps it apart from a real 0.
  if (i == start) return std::nullopt;
  return negative ? -value : value;
}

// The number a frame's name holds between `prefix` and `postfix`, if it is
// named so.
std::optional<int64_t> numberBetween(const std::string& n, const std::string& prefix, const std::string& postfix) {
  // The length test stops prefix and postfix from sharing characters: "ab" with prefix "ab" and
  // postfix "b" passes both other tests but leaves no room between them, and the length in the
  // next step would wrap.
  if (n.size() < prefix.size() + postfix.size() || !startsWith(n, prefix) || !endsWith(n, postfix)) return std::nullopt;
  // With prefix "run" and postfix ".png", "run0003.png" leaves "0003" and gives 3; leading zeros
  // do not matter. Text after the digits is ignored, so "run12b.png" gives 12.
  return leadingInteger(n.substr(prefix.size(), n.size() - prefix.size() - postfix.size()));
}

// Where each frame stands in a collection: an animation of many frames
// looks each up once, rather than going through the collection for each.
std::unordered_map<const PxFrame*, int32_t> placesOf(const PxFramesCollection& c) {
  // The pointers serve as keys and are not followed. They hold no reference, so the map is meant
  // for use within one call, while the collection stays as it is.
  std::unordered_map<const PxFrame*, int32_t> places;
  places.reserve(c.frames.size());
  // emplace leaves an existing entry alone, so a frame listed twice keeps its first position.
  for (size_t i = 0; i < c.frames.size(); ++i) places.emplace(c.frames[i].get(), int32_t(i));
  return places;
}
// Gives -1 for a frame the collection's list does not hold, which keeps it apart from position 0.
int32_t placeIn(const std::unordered_map<const PxFrame*, int32_t>& places, const PxFrame* f) {
  auto it = places.find(f);
  return it == places.end() ? -1 : it->second;
}

// A script may keep the controller of a sprite it let go. The sprite stays
// only while its parts are held and has let go of its own handles: a
// controller it holds no more steers no sprite and calls none of the
// callbacks its owner set, which reach the sprite. (One made apart from a
// sprite that is gone has been destroyed by it.)
bool detached(const PxAnimationController& c) noexcept { return c._sprite && c._sprite->animation.get() != &c; }
// Null in two cases: the controller has no sprite, as after destroy, or the sprite's `animation`
// handle points elsewhere. Methods that touch the sprite ask here on each call instead of reading
// `_sprite`, because the answer can change between calls.
PxSprite* steered(const PxAnimationController& c) noexcept { return detached(c) ? nullptr : c._sprite; }

}  // namespace

// The sprite is not kept alive by this pointer. Until the sprite's `animation` handle holds this
// controller, steered() gives null, so frame look-ups find nothing even though `_sprite` is set.
PxAnimationController::PxAnimationController(PxSprite* sprite) : _sprite(sprite) {}

PxAnimationController::~PxAnimationController() = default;


bool PxAnimationController::hasFrames() const {
  PxSprite* const s = steered(*this);
  return s && s->frames && s->get_numFrames() > 0;
}

int32_t PxAnimationController::get_numFrames() const {
  PxSprite* const s = steered(*this);
  return s ? s->get_numFrames() : 0;
}

// ---- building ----

void PxAnimationController::store(const std::string& name, rt::Ref<rt::Array> frames, double frameRate, bool looped,
                                  bool flipX, bool flipY) {
  // A record already under this name is replaced without being stopped or destroyed. If it was the
  // current one, `_curAnim` goes on holding the old record until play looks the name up again.
  _animations[name] = rt::make<PxAnimation>(this, name, std::move(frames), frameRate, looped, flipX, flipY);
}

void PxAnimationController::add(const std::string& name, rt::Ref<rt::Array> frames, double frameRate, bool looped,
                                bool flipX, bool flipY) {
  // Checks the given indices against the sprite's frame count and stores what remains. When every
  // index passes, the record shares the caller's array, so later changes to that array show in the
  // animation; otherwise it gets a filtered copy and the caller's array stays untouched.
  const int32_t numFrames = get_numFrames();
  if (numFrames == 0) {
    warn("Could not create animation: " + quoted(name) + ", this sprite has no frames");
    return;
  }
  // A null list is treated as an empty one, so it ends in the "no valid frames" warning below.
  if (!frames) frames = rt::make<rt::Array>();
  rt::Ref<rt::Array> list = frames;
  bool invalid = false;
  // Going backwards keeps position i the same in `frames` and in the copy, since erasing only
  // shifts entries already visited. With 4 frames and [0, 7, 2, 9], the 9 goes first, then the 7,
  // leaving [0, 2]. Only the upper bound is tested here.
  for (size_t i = frames->items.size(); i-- > 0;) {
    const rt::Value& v = frames->items[i];
    if (v.isNumber() && v.toInt() < numFrames) continue;
    if (!invalid) {
      // The copy is made at the first bad entry and just once; a list with no bad entries is not
      // copied.
      list = frames->copy();
      invalid = true;
    }
    list->items.erase(list->items.begin() + std::ptrdiff_t(i));
  }
  // Returning before store leaves an earlier animation of the same name in place.
  if (list->items.empty()) {
    warn("Could not create animation: " + quoted(name) + ", no valid frames were given");
    return;
  }
  store(name, list, frameRate, looped, flipX, flipY);
  if (invalid)
    warn("Could not add frames above " + std::to_string(numFrames - 1) + " to animation: " + quoted(name));
}

void PxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                        bool looped, bool flipX, bool flipY) {
  if (!hasFrames()) return;
  // Gathers the frames whose names start with the prefix, then lets byPrefixHelper order them and
  // turn them into positions. The list is new, so the record shares it with no caller.
  std::vector<rt::Ref<PxFrame>> animFrames;
  findByPrefix(animFrames, prefix);
  if (animFrames.empty()) {
    warn("Could not create animation: " + quoted(name) + ", no frames were found with the prefix " + quoted(prefix) +
         " ");
    return;
  }
  auto indices = rt::make<rt::Array>();
  byPrefixHelper(*indices, animFrames, prefix);
  store(name, indices, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                         rt::Ref<rt::Array> indices, const std::string& postfix, double frameRate,
                                         bool looped, bool flipX, bool flipY) {
  // The list follows the order of `indices`, repeats included; numbers that match no frame are
  // left out. When none match, nothing is stored and no warning is given, unlike addByPrefix.
  if (!hasFrames() || !indices) return;
  auto list = rt::make<rt::Array>();
  byIndicesHelper(*list, prefix, *indices, postfix);
  if (!list->items.empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               rt::Ref<rt::Array> indices, const std::string& postfix,
                                               double frameRate, bool looped, bool flipX, bool flipY) {
  // Differs from addByIndices in how a frame is matched: the pieces are joined into a full name,
  // so the padding in each string must be exact.
  if (!hasFrames() || !indices) return;
  auto list = rt::make<rt::Array>();
  byStringIndicesHelper(*list, prefix, *indices, postfix);
  if (!list->items.empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByNames(const std::string& name, rt::Ref<rt::Array> frameNames, double frameRate,
                                       bool looped, bool flipX, bool flipY) {
  if (!hasFrames() || !frameNames) return;
  auto list = rt::make<rt::Array>();
  byNamesHelper(*list, *frameNames);
  if (!list->items.empty()) store(name, list, frameRate, looped, flipX, flipY);
}

// Gives a borrowed pointer that stays good only while the table holds the record, or null after a
// warning. It also makes sure the record has a frame list, which lets the append methods
// dereference `frames` without a check of their own.
PxAnimation* PxAnimationController::lookupForAppend(const std::string& name) {
  auto it = _animations.find(name);
  if (it == _animations.end() || !it->second) {
    warn("No animation called " + quoted(name));
    return nullptr;
  }
  if (!it->second->frames) it->second->frames = rt::make<rt::Array>();
  return it->second.get();
}

void PxAnimationController::append(const std::string& animName, rt::Ref<rt::Array> frames) {
  PxAnimation* anim = lookupForAppend(animName);
  if (!anim || !frames) return;
  // Applies the same upper bound as add, but entry by entry: good ones go in even when others are
  // refused, and one warning covers all that were refused. The record's list is extended in place,
  // so another holder of that array sees the new entries too.
  const int32_t numFrames = get_numFrames();
  bool skipped = false;
  for (const rt::Value& v : frames->items) {
    if (v.isNumber() && v.toInt() < numFrames) anim->frames->push(rt::Value(v.toInt()));
    else skipped = true;
  }
  if (skipped)
    warn("Could not append frames above " + std::to_string(numFrames - 1) + " to animation: " + quoted(animName));
}

void PxAnimationController::appendByPrefix(const std::string& animName, const std::string& prefix) {
  PxAnimation* anim = lookupForAppend(animName);
  if (!anim || !hasFrames()) return;
  std::vector<rt::Ref<PxFrame>> animFrames;
  findByPrefix(animFrames, prefix);
  if (animFrames.empty()) {
    warn("Could not append to animation: " + quoted(animName) + ", no frames were found with the prefix: " +
         quoted(prefix));
    return;
  }
  // Only the newly found frames are sorted among themselves; they then follow whatever the
  // animation already held.
  byPrefixHelper(*anim->frames, animFrames, prefix);
}

void PxAnimationController::appendByIndices(const std::string& animName, const std::string& prefix,
                                            rt::Ref<rt::Array> indices, const std::string& postfix) {
  PxAnimation* anim = lookupForAppend(animName);
  if (anim && hasFrames() && indices) byIndicesHelper(*anim->frames, prefix, *indices, postfix);
}

void PxAnimationController::appendByStringIndices(const std::string& animName, const std::string& prefix,
                                                  rt::Ref<rt::Array> indices, const std::string& postfix) {
  PxAnimation* anim = lookupForAppend(animName);
  if (anim && hasFrames() && indices) byStringIndicesHelper(*anim->frames, prefix, *indices, postfix);
}

void PxAnimationController::appendByNames(const std::string& animName, rt::Ref<rt::Array> frameNames) {
  PxAnimation* anim = lookupForAppend(animName);
  if (anim && hasFrames() && frameNames) byNamesHelper(*anim->frames, *frameNames);
}

// ---- look-ups ----

void PxAnimationController::findByPrefix(std::vector<rt::Ref<PxFrame>>& animFrames, const std::string& prefix) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return;
  for (const auto& frame : s->frames->frames)
    if (frame && frame->name && startsWith(*frame->name, prefix)) animFrames.push_back(frame);
  // This cleans the whole vector, so frames the caller had put in before the call can be removed
  // as well.
  removeInvalidFrames(animFrames);
}

// Goes through the collection and gives the position of the first frame whose name holds this
// number, or -1. With prefix "run" and postfix ".png", index 3 matches both "run3.png" and
// "run0003.png", and the earlier one in the collection wins.
int32_t PxAnimationController::findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return -1;
  const auto& frames = s->frames->frames;
  for (size_t i = 0; i < frames.size(); ++i) {
    const PxFrame* f = frames[i].get();
    if (!f || !f->name) continue;
    std::optional<int64_t> number = numberBetween(*f->name, prefix, postfix);
    if (number && *number == index) return int32_t(i);
  }
  return -1;
}

int32_t PxAnimationController::getFrameIndex(const PxFrame* frame) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return -1;
  return s->frames->getFrameIndex(frame);
}

// Splits the vector by whether a frame still has a parent graphic with a bitmap. The argument
// keeps the valid frames in their old order; the others are handed back, so the caller can tell
// what was lost.
std::vector<rt::Ref<PxFrame>> PxAnimationController::removeInvalidFrames(std::vector<rt::Ref<PxFrame>>& frames) {
  std::vector<rt::Ref<PxFrame>> removed, kept;
  for (auto& f : frames) {
    if (!f || !f->parent || !f->parent->bitmap) removed.push_back(f);
    else kept.push_back(f);
  }
  frames.swap(kept);
  return removed;
}

void PxAnimationController::byIndicesHelper(rt::Array& addTo, const std::string& prefix, const rt::Array& indices,
                                            const std::string& postfix) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return;
  // Each number's first frame, as findSpriteFrame gives it, found in one pass.
  std::unordered_map<int64_t, int32_t> numbered;
  // The names are parsed once and each wanted number is then a single look-up, instead of a pass
  // through the collection per number. emplace keeps the first frame when two names hold the same
  // number.
  const auto& frames = s->frames->frames;
  for (size_t i = 0; i < frames.size(); ++i)
    if (const PxFrame* f = frames[i].get(); f && f->name)
      if (std::optional<int64_t> number = numberBetween(*f->name, prefix, postfix)) numbered.emplace(*number, int32_t(i));
  for (const rt::Value& v : indices.items) {
    // An entry that is not a number counts as 0 and so picks the frame numbered 0, if there is
    // one.
    auto it = numbered.find(v.isNumber() ? v.toInt() : 0);
    if (it != numbered.end()) addTo.push(rt::Value(it->second));
  }
}

void PxAnimationController::byStringIndicesHelper(rt::Array& addTo, const std::string& prefix,
                                                  const rt::Array& indices, const std::string& postfix) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return;
  const auto places = placesOf(*s->frames);
  for (const rt::Value& v : indices.items) {
    // An entry that is not a string is used through its text form: a number 3 with prefix "run"
    // and postfix ".png" asks for "run3.png", and does not find "run03.png".
    std::string name = prefix + (v.isString() ? v.asString() : v.toString()) + postfix;
    auto it = s->frames->framesByName.find(name);
    if (it != s->frames->framesByName.end()) addTo.push(rt::Value(placeIn(places, it->second.get())));
  }
}

void PxAnimationController::byNamesHelper(rt::Array& addTo, const rt::Array& frameNames) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return;
  const auto places = placesOf(*s->frames);
  for (const rt::Value& v : frameNames.items) {
    // Other entries are skipped, not turned into text as byStringIndicesHelper does.
    if (!v.isString()) continue;
    auto it = s->frames->framesByName.find(v.asString());
    if (it != s->frames->framesByName.end()) addTo.push(rt::Value(placeIn(places, it->second.get())));
  }
}

void PxAnimationController::byPrefixHelper(rt::Array& addTo, std::vector<rt::Ref<PxFrame>>& animFrames,
                                           const std::string& prefix) {
  // Sorts `animFrames` itself, so the caller's vector comes back reordered, then adds the position
  // of each frame to `addTo`.
  if (animFrames.empty() || !animFrames[0]->name) return;
  const std::string& n = *animFrames[0]->name;
  std::string postfix;
  // The postfix runs from the first dot at or after the prefix, and the first frame's name decides
  // it for the whole set. For "run0001.png" with prefix "run" it is ".png", so sort receives the
  // lengths 3 and 4. Without a dot the length is 0.
  size_t dot = n.find('.', prefix.size());
  if (dot != std::string::npos) postfix = n.substr(dot);
  PxFrame::sort(animFrames, int32_t(prefix.size()), int32_t(postfix.size()));
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return;
  const auto places = placesOf(*s->frames);
  for (const auto& f : animFrames) addTo.push(rt::Value(placeIn(places, f.get())));
}

// ---- managing ----

bool PxAnimationController::exists(const std::string& name) const { return _animations.count(name) != 0; }

// Gives null for an unknown name without a warning, so it can be used to probe.
rt::Ref<PxAnimation> PxAnimationController::getByName(const std::string& name) const {
  auto it = _animations.find(name);
  return it == _animations.end() ? nullptr : it->second;
}

rt::Ref<rt::Array> PxAnimationController::getAnimationList() const {
  // The array is new on each call, but its entries are the stored records themselves: changing the
  // array leaves the table alone, changing a record does not.
  auto list = rt::make<rt::Array>();
  for (const auto& [name, anim] : _animations) list->push(rt::Value(anim));
  return list;
}

rt::Ref<rt::Array> PxAnimationController::getNameList() const {
  auto list = rt::make<rt::Array>();
  for (const auto& [name, anim] : _animations) list->push(rt::Value(name));
  return list;
}

void PxAnimationController::rename(const std::string& oldName, const std::string& newName) {
  auto it = _animations.find(oldName);
  if (it == _animations.end()) {
    warn("No animation called " + quoted(oldName));
    return;
  }
  // The record is held here because storing under the new name may disturb the iterator, which is
  // not used again. A different record already under the new name is replaced without being
  // destroyed.
  rt::Ref<PxAnimation> anim = it->second;
  _animations[newName] = anim;
  // The name in the record has to follow the key: play compares it with the wanted name, and
  // fireCallback reports it.
  if (anim) anim->name = newName;
  // With equal names the old key is also the new one, and erasing it would drop the record just
  // stored.
  if (oldName != newName) _animations.erase(oldName);
}

void PxAnimationController::remove(const std::string& name) {
  auto it = _animations.find(name);
  if (it == _animations.end()) return;
  // Held so the record outlives its table entry and can still be destroyed below.
  rt::Ref<PxAnimation> anim = it->second;
  _animations.erase(it);
  // The current animation is dropped with its record, so that no update
  // reads a destroyed record.
  if (_curAnim == anim) _curAnim = nullptr;
  if (anim) anim->destroy();
}

void PxAnimationController::clearAnimations() {
  // The table is emptied before any record is destroyed, so code reached from destroy finds no
  // half-destroyed entries in it. The clear afterwards is needed because a moved-from container
  // has no promised content.
  auto old = std::move(_animations);
  _animations.clear();
  for (auto& [name, anim] : old)
    if (anim) anim->destroy();
  _curAnim = nullptr;
}

void PxAnimationController::clearPrerotated() {
  if (_prerotated) _prerotated->destroy();
  _prerotated = nullptr;
}

void PxAnimationController::destroyAnimations() {
  clearAnimations();
  clearPrerotated();
}

void PxAnimationController::createPrerotated(PxAnimationController* controller) {
  // Existing animations go first, since update turns to the prerotated one only when there is no
  // current animation. With no controller given, this one is the owner.
  destroyAnimations();
  PxAnimationController* owner = controller ? controller : this;
  PxSprite* const ownerSprite = steered(*owner);
  // Two sprites may be involved: the baked rotation step comes from the owner's sprite, while the
  // starting angle below comes from this controller's sprite.
  double baked = ownerSprite ? ownerSprite->bakedRotationAngle : 0;
  _prerotated = rt::make<PxPrerotatedAnimation>(owner, baked);
  if (PxSprite* const s = steered(*this)) _prerotated->set_angle(s->angle);
}

PxAnimationController* PxAnimationController::copyFrom(PxAnimationController* controller) {
  if (!controller || controller == this) return this;
  // The order matters. The old records go first, the copies are added, and only then can a name be
  // played.
  destroyAnimations();
  for (const auto& [name, anim] : controller->_animations)
    if (anim) add(name, anim->frames, anim->frameRate, anim->looped, anim->flipX, anim->flipY);
  if (controller->_prerotated) createPrerotated();
  if (auto n = controller->get_name()) set_name(n);
  // Comes after set_name, because playing an animation may set a frame of its own, and the
  // source's frame is to be the one left showing.
  set_frameIndex(controller->frameIndex);
  return this;
}

// ---- playback ----

void PxAnimationController::play(const std::optional<std::string>& animName, bool force, bool reversed,
                                 int32_t frame) {
  // A null name stops and drops the current animation, then ends in the same warning as an unknown
  // one. An unknown name, by contrast, leaves the current animation running.
  if (!animName) {
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
  }
  auto it = animName ? _animations.find(*animName) : _animations.end();
  if (!animName || it == _animations.end() || !it->second) {
    warn("No animation called " + quoted(animName));
    return;
  }
  // These stay false when nothing was playing or the same name is played again, which stands for
  // an unflipped sprite in the comparison at the end.
  bool oldFlipX = false, oldFlipY = false;
  if (_curAnim && _curAnim->name != animName) {
    oldFlipX = _curAnim->flipX;
    oldFlipY = _curAnim->flipY;
    _curAnim->stop();
  }
  _curAnim = it->second;
  // Held apart from `_curAnim`, so the flip test below reads the record that was played even if
  // `_curAnim` changes during the call.
  rt::Ref<PxAnimation> anim = _curAnim;
  anim->play(force, reversed, frame);
  // A redraw is asked for only when the flip differs: from flipX true to false marks the sprite
  // dirty, from false to false does not.
  if (PxSprite* const s = steered(*this); s && (oldFlipX != anim->flipX || oldFlipY != anim->flipY)) s->dirty = true;
}

void PxAnimationController::pause() {
  if (_curAnim) _curAnim->pause();
}
void PxAnimationController::resume() {
  if (_curAnim) _curAnim->resume();
}
void PxAnimationController::stop() {
  if (_curAnim) _curAnim->stop();
}
void PxAnimationController::finish() {
  // The temporary reference keeps the record alive until finish returns, even if `_curAnim` is
  // cleared on the way. The reset and reverse calls below do the same.
  if (_curAnim) rt::Ref<PxAnimation>(_curAnim)->finish();
}
void PxAnimationController::reset() {
  if (_curAnim) rt::Ref<PxAnimation>(_curAnim)->reset();
}
void PxAnimationController::reverse() {
  if (_curAnim) rt::Ref<PxAnimation>(_curAnim)->reverse();
}

void PxAnimationController::randomFrame() {
  // The current animation has to go, or the next update could replace the chosen frame.
  if (_curAnim) {
    _curAnim->stop();
    _curAnim = nullptr;
  }
  set_frameIndex(sharedRandom->int_(0, get_numFrames() - 1));
}

void PxAnimationController::update(double elapsed) {
  if (_curAnim) {
    // Held for the step: a callback may switch or remove the animation.
    rt::Ref<PxAnimation> anim = _curAnim;
    // The two scales combine by product: 0.02 seconds with a timeScale of 2 and a global scale of
    // 0.5 stay 0.02.
    anim->update(elapsed * (timeScale * animationTimeScale));
  } else if (_prerotated) {
    // Reached only without a current animation; the angle is read anew on each update so the
    // prerotated frame follows the sprite.
    if (PxSprite* const s = steered(*this)) _prerotated->set_angle(s->angle);
  }
}

void PxAnimationController::destroy() {
  // Animations are torn down while the sprite is still set. Clearing `_sprite` last makes
  // steered() give null from then on, so later calls find no frames.
  destroyAnimations();
  callback = nullptr;
  _sprite = nullptr;
}

double PxAnimationController::getFrameDuration(int32_t index) {
  PxSprite* const s = steered(*this);
  // A position outside the collection gives 0, as does an empty slot; the sign is tested before
  // the cast, which would turn a negative index into a huge one.
  if (!s || !s->frames || index < 0 || size_t(index) >= s->frames->frames.size()) return 0;
  const PxFrame* f = s->frames->frames[size_t(index)].get();
  return f ? f->duration : 0;
}

void PxAnimationController::fireCallback() {
  if (!callback || detached(*this)) return;
  // Copied for the call: the callback may replace itself.
  FrameCallback cb = callback;
  // Passes the name, the position within the animation and the index in the sprite's collection.
  // For an animation of frames [5, 6, 7] at its second entry that is 1 and 6. With nothing
  // playing, the frame index stands in for the position too.
  if (_curAnim) cb(_curAnim->name, _curAnim->curFrame, frameIndex);
  else cb(std::nullopt, frameIndex, frameIndex);
}

void PxAnimationController::fireFinishCallback(const std::optional<std::string>& name) {
  if (!finishCallback || detached(*this)) return;
  // Copied for the same reason as in fireCallback: the call may assign a new callback.
  FinishCallback cb = finishCallback;
  cb(name);
}

// ---- properties ----

rt::Ref<PxAnimation> PxAnimationController::set_curAnim(rt::Ref<PxAnimation> value) {
  // Assigning the record that is already current does not restart it. Null stops the old one and
  // leaves none. The record need not be in the table, as the name is not looked up.
  if (value != _curAnim) {
    if (_curAnim) _curAnim->stop();
    if (value) value->play();
  }
  _curAnim = value;
  return value;
}

int32_t PxAnimationController::set_frameIndex(int32_t value) {
  PxSprite* const s = steered(*this);
  if (!s || !s->frames) return frameIndex;
  const auto& frames = s->frames->frames;
  if (const int32_t count = int32_t(frames.size()); count > 0) {
    // The remainder wraps large values: with 4 frames, 6 becomes 2. It keeps the sign in C++, so
    // -1 stays -1 and gives the sprite a null frame, while -4 becomes 0.
    value = value % count;
    s->set_frame(value >= 0 ? frames[size_t(value)] : nullptr);
    // Stored before the callback fires, so the callback reads the new index. The callback fires on
    // each assignment, even when the index is the same as before.
    frameIndex = value;
    if (callback) fireCallback();
  }
  return frameIndex;
}

std::optional<std::string> PxAnimationController::get_frameName() const {
  PxSprite* const s = steered(*this);
  // Read from the frame the sprite shows, not looked up by frameIndex.
  if (!s || !s->frame) return std::nullopt;
  return s->frame->name;
}

std::optional<std::string> PxAnimationController::set_frameName(const std::optional<std::string>& value) {
  PxSprite* const s = steered(*this);
  if (!value || !s || !s->frames) return value;
  auto it = s->frames->framesByName.find(*value);
  // An unknown name changes nothing, and the current animation plays on. The value comes back in
  // either case, so the result does not tell whether the frame was found.
  if (it == s->frames->framesByName.end()) return value;
  // Dropped so that its next update does not replace the frame picked by name.
  if (_curAnim) {
    _curAnim->stop();
    _curAnim = nullptr;
  }
  if (it->second) set_frameIndex(getFrameIndex(it->second.get()));
  return value;
}

std::optional<std::string> PxAnimationController::get_name() const {
  return _curAnim ? _curAnim->name : std::nullopt;
}

std::optional<std::string> PxAnimationController::set_name(const std::optional<std::string>& value) {
  // Goes through play, so null stops the current animation and an unknown name only warns; the
  // result is the value given, not the name now playing.
  play(value);
  return value;
}

// With no current animation this says false, while get_finished says true: nothing is held up, and
// nothing is left to play.
bool PxAnimationController::get_paused() const { return _curAnim ? _curAnim->paused : false; }

bool PxAnimationController::set_paused(bool value) {
  if (_curAnim) {
    if (value) _curAnim->pause();
    else _curAnim->resume();
  }
  return value;
}

bool PxAnimationController::get_finished() const { return _curAnim ? _curAnim->finished : true; }

bool PxAnimationController::set_finished(bool value) {
  // Only true acts; setting false does not start the animation again.
  if (value && _curAnim) rt::Ref<PxAnimation>(_curAnim)->finish();
  return value;
}

}  // namespace pixie

using pixie::PxAnimationController;

namespace {

// The frames of a script's list (entries that are no frame are left out).
std::vector<rt::Ref<pixie::PxFrame>> framesOf(const rt::Array* list) {
  std::vector<rt::Ref<pixie::PxFrame>> frames;
  if (list)
    for (const rt::Value& v : list->items)
      if (pixie::PxFrame* f = v.objectAs<pixie::PxFrame>()) frames.emplace_back(f);
  return frames;
}

void writeFrames(rt::Array* list, const std::vector<rt::Ref<pixie::PxFrame>>& frames) {
  // Empties the script's own array and refills it, so whoever holds that array sees the result
  // without a return value.
  if (!list) return;
  list->items.clear();
  for (const auto& f : frames) list->items.emplace_back(f);
}

}  // namespace

RT_REFLECT(PxAnimationController, "pixie.animation.PxAnimationController") {
  // Script defaults for trailing arguments. In the add family {fr, t, f, f} means 30 frames a
  // second, looped and unflipped; in play {f, f, 0} means not forced, not reversed, from position
  // 0.
  const rt::Value fr(30.0), t(true), f(false), n;
  c.property("curAnim", &PxAnimationController::get_curAnim, &PxAnimationController::set_curAnim)
      .property("frameIndex", &PxAnimationController::frameIndex, nullptr, &PxAnimationController::set_frameIndex)
      .property("frameName", &PxAnimationController::get_frameName, &PxAnimationController::set_frameName)
      .property("name", &PxAnimationController::get_name, &PxAnimationController::set_name)
      .property("paused", &PxAnimationController::get_paused, &PxAnimationController::set_paused)
      .property("finished", &PxAnimationController::get_finished, &PxAnimationController::set_finished)
      .readonly("numFrames", &PxAnimationController::get_numFrames)
      .readonly("frames", &PxAnimationController::get_numFrames)
      .field("callback", &PxAnimationController::callback)
      .field("finishCallback", &PxAnimationController::finishCallback)
      .field("timeScale", &PxAnimationController::timeScale)
      // Read only: the owner is the sprite that holds this controller, and a
      // sprite set by a script would not be kept alive by it.
      .readonly("_sprite", [](PxAnimationController& a) { return rt::Ref<PxSprite>(pixie::steered(a)); })
      .field("_curAnim", &PxAnimationController::_curAnim)
      .readonly("_animations",
                [](PxAnimationController& a) {
                  // A new table is built on each read: a script that adds or removes keys does not
                  // change the controller, but the records in it are the live ones.
                  auto table = rt::make<rt::Record>();
                  for (const auto& [name, anim] : a._animations) table->set(name, rt::Value(anim));
                  return table;
                })
      .field("_prerotated", &PxAnimationController::_prerotated)
      .method("add", &PxAnimationController::add, {fr, t, f, f})
      .method("addByPrefix", &PxAnimationController::addByPrefix, {fr, t, f, f})
      .method("addByIndices", &PxAnimationController::addByIndices, {fr, t, f, f})
      .method("addByStringIndices", &PxAnimationController::addByStringIndices, {fr, t, f, f})
      .method("addByNames", &PxAnimationController::addByNames, {fr, t, f, f})
      .method("append", &PxAnimationController::append)
      .method("appendByPrefix", &PxAnimationController::appendByPrefix)
      .method("appendByIndices", &PxAnimationController::appendByIndices)
      .method("appendByStringIndices", &PxAnimationController::appendByStringIndices)
      .method("appendByNames", &PxAnimationController::appendByNames)
      .method("findByPrefix",
              [](PxAnimationController& a, rt::Ref<rt::Array> animFrames, const std::string& prefix, rt::Value) {
                // The script's list is copied to a vector and written back, so frames already in
                // it stay ahead of the new ones if still valid, while entries that are no frame
                // disappear. The last argument is accepted and not used.
                std::vector<rt::Ref<PxFrame>> found = framesOf(animFrames.get());
                a.findByPrefix(found, prefix);
                writeFrames(animFrames.get(), found);
              },
              {n})
      .method("removeInvalidFrames",
              [](PxAnimationController& a, rt::Ref<rt::Array> frames) {
                std::vector<rt::Ref<PxFrame>> kept = framesOf(frames.get());
                // The vector is cut down to the valid frames in place, so it must be written back
                // after this call; the script gets the removed frames as the result.
                std::vector<rt::Ref<PxFrame>> removed = a.removeInvalidFrames(kept);
                writeFrames(frames.get(), kept);
                return removed;
              })
      .method("byIndicesHelper",
              [](PxAnimationController& a, rt::Ref<rt::Array> addTo, const std::string& prefix,
                 rt::Ref<rt::Array> indices, const std::string& postfix) {
                a.byIndicesHelper(*pxNeed(addTo.get()), prefix, *pxNeed(indices.get()), postfix);
              })
      .method("byStringIndicesHelper",
              [](PxAnimationController& a, rt::Ref<rt::Array> addTo, const std::string& prefix,
                 rt::Ref<rt::Array> indices, const std::string& postfix) {
                a.byStringIndicesHelper(*pxNeed(addTo.get()), prefix, *pxNeed(indices.get()), postfix);
              })
      .method("byNamesHelper",
              [](PxAnimationController& a, rt::Ref<rt::Array> addTo, rt::Ref<rt::Array> names) {
                a.byNamesHelper(*pxNeed(addTo.get()), *pxNeed(names.get()));
              })
      .method("byPrefixHelper",
              [](PxAnimationController& a, rt::Ref<rt::Array> addTo, rt::Ref<rt::Array> animFrames,
                 const std::string& prefix) {
                // The sort works on this separate vector, so the script's `animFrames` keeps its
                // order; only `addTo` changes.
                std::vector<rt::Ref<PxFrame>> frames = framesOf(animFrames.get());
                a.byPrefixHelper(*pxNeed(addTo.get()), frames, prefix);
              })
      .method("findSpriteFrame", &PxAnimationController::findSpriteFrame)
      .method("getFrameIndex", &PxAnimationController::getFrameIndex)
      .method("exists", &PxAnimationController::exists)
      .method("getByName", &PxAnimationController::getByName)
      .method("getAnimationList", &PxAnimationController::getAnimationList)
      .method("getNameList", &PxAnimationController::getNameList)
      .method("rename", &PxAnimationController::rename)
      .method("remove", &PxAnimationController::remove)
      .method("clearAnimations", &PxAnimationController::clearAnimations)
      .method("clearPrerotated", &PxAnimationController::clearPrerotated)
      .method("destroyAnimations", &PxAnimationController::destroyAnimations)
      .method("createPrerotated", &PxAnimationController::createPrerotated, {n})
      .method("copyFrom", &PxAnimationController::copyFrom)
      .method("play", &PxAnimationController::play, {f, f, rt::Value(0)})
      .method("pause", &PxAnimationController::pause)
      .method("resume", &PxAnimationController::resume)
      .method("stop", &PxAnimationController::stop)
      .method("finish", &PxAnimationController::finish)
      .method("reset", &PxAnimationController::reset)
      .method("reverse", &PxAnimationController::reverse)
      .method("randomFrame", &PxAnimationController::randomFrame)
      .method("update", &PxAnimationController::update)
      .method("destroy", &PxAnimationController::destroy)
      .method("getFrameDuration", &PxAnimationController::getFrameDuration)
      .method("fireCallback", &PxAnimationController::fireCallback)
      .method("fireFinishCallback", &PxAnimationController::fireFinishCallback, {n})
      // One made by name keeps its sprite alive (a sprite's own is kept by the sprite).
      .constructorWith<rt::Ref<PxSprite>>([](rt::Ref<PxSprite> sprite) {
        auto made = rt::make<PxAnimationController>(sprite.get());
        // The constructor stores a plain pointer, so this reference is what keeps the sprite
        // alive. It does not make the controller the sprite's own: steered() still gives null
        // unless the sprite's `animation` handle is this one.
        made->keptSprite_ = sprite;
        return made;
      });
}
