/*
 * Turns an export into a dictionary of symbols and steps one instance of them through its frames.
 * A load fills the dictionary and picks the stage instance; the add methods put further instances
 * in animsMap, and play makes one of them current. The playing frame is stored in the current
 * symbol, while loop mode, direction and type come from the current instance's parameters.
 * Instances name their symbols, and symbolOf remembers each lookup under a stamp, so a change to
 * the dictionary has to be followed by touch().
 */
#include "pxanimate/animate/PxAnim.h"

#include <algorithm>
#include <cmath>

#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "pxanimate/PxAnimate.h"
#include "pxanimate/PxAnimateLog.h"
#include "pxanimate/display/PxAnimateFilterRenderer.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/animate/ParentLink.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/sys/ModBudget.h"

namespace pxanimate {

RT_REFLECT(PxAnim, "pxanimate.animate.PxAnim") {
  // The braced lists hold defaults for the last parameters: the four of addBySymbol are frame rate
  // 0, looped, x 0 and y 0.
  const rt::Value n, zero(0.0), t(true), f(false);
  reflectParentLink(c, &PxAnim::_parent);
  // A script's write to framerate goes through set_framerate, so that frameDelay follows it;
  // frameDelay and _tick are plain fields and change nothing else.
  c.field("stageInstance", &PxAnim::stageInstance)
      .field("curInstance", &PxAnim::curInstance)
      .field("metadata", &PxAnim::metadata)
      .field("symbolDictionary", &PxAnim::symbolDictionary)
      .field("animsMap", &PxAnim::animsMap)
      .field("buttonMap", &PxAnim::buttonMap)
      .field("isPlaying", &PxAnim::isPlaying)
      .field("onComplete", &PxAnim::onComplete)
      .property("framerate", &PxAnim::framerate, nullptr, &PxAnim::set_framerate)
      .field("frameDelay", &PxAnim::frameDelay)
      .field("swfRender", &PxAnim::swfRender)
      .field("lastPlayedAnim", &PxAnim::lastPlayedAnim)
      .field("_tick", &PxAnim::_tick)
      .readonly("curSymbol", [](PxAnim& a) { return rt::Ref<PxSymbol>(a.get_curSymbol()); })
      .property("curFrame", &PxAnim::get_curFrame, &PxAnim::set_curFrame)
      .readonly("length", &PxAnim::get_length)
      .readonly("loopType", &PxAnim::get_loopType)
      .property("reversed", &PxAnim::get_reversed, &PxAnim::set_reversed)
      .property("symbolType", &PxAnim::get_symbolType, &PxAnim::set_symbolType)
      .readonly("finished", &PxAnim::get_finished)
      .method("_loadAtlas", &PxAnim::_loadAtlas)
      .method("setSymbols", &PxAnim::setSymbols)
      .method("addBySymbol", &PxAnim::addBySymbol, {zero, t, zero, zero})
      .method("addBySymbolIndices", &PxAnim::addBySymbolIndices, {zero, t, zero, zero})
      .method("addByAnimIndices", &PxAnim::addByAnimIndices, {zero})
      .method("addByCustomTimeline", &PxAnim::addByCustomTimeline, {zero, t})
      .method("play", &PxAnim::play, {rt::Value(""), f, f, rt::Value(0)})
      .method("pause", &PxAnim::pause)
      .method("resume", &PxAnim::resume)
      .method("stop", &PxAnim::stop)
      .method("update", &PxAnim::update)
      .method("getByName", &PxAnim::getByName)
      .method("getByInstance", &PxAnim::getByInstance, {n, n})
      .method("getFrameLabel", &PxAnim::getFrameLabel, {n})
      .method("getFrameLabels", &PxAnim::getFrameLabels, {n})
      .method("getNextToFrameLabel", &PxAnim::getNextToFrameLabel)
      .method("addCallbackTo", &PxAnim::addCallbackTo)
      .method("removeCallbackFrom", &PxAnim::removeCallbackFrom)
      .method("removeAllCallbacksFrom", &PxAnim::removeAllCallbacksFrom)
      .method("goToFrameLabel", &PxAnim::goToFrameLabel, {n})
      .method("toString", &PxAnim::toString)
      .method("destroy", &PxAnim::destroy)
      .staticMethod("startsWith", &PxAnim::startsWith)
      .constructor<PxAnimate*, rt::Value>({n, n});
}

namespace {
// What one frame of an animation made of indices holds: its key frame (with
// its placement of a filtered rendering and its callback list), the element
// with its placement, and the element's parameters with their point and two
// matrices.
constexpr size_t kBytesPerIndexFrame = sizeof(PxKeyFrame) + sizeof(PxKeyFrame::ElementList) + sizeof(rt::Array) +
                                       sizeof(PxElement) + sizeof(SymbolParameters) + sizeof(pixie::PxBasePoint) +
                                       4 * sizeof(pixie::PxMatrix);

// One counter serves all controllers, so two of them do not get the same stamp from it and an
// element moved between them looks its symbol up again.
uint32_t nextStamp() {
  static uint32_t stamp = 0;
  return ++stamp;
}

// A library path's last part: everything up to its last "/" or "\" goes.
std::string displayName(const std::string& key) {
  // "chars/boy/head" gives "head"; a key without a separator stays whole.
  const size_t cut = key.find_last_of("/\\");
  return cut == std::string::npos ? key : key.substr(cut + 1);
}
}  // namespace

PxAnim::PxAnim(PxAnimate* parent, const rt::Value& atlas)
    : animsMap(rt::make<rt::StringMap>()), buttonMap(rt::make<rt::StringMap>()), _parent(parent) {
  // Without an atlas no symbol is added here, which is why the methods below check the dictionary
  // and the instances for null.
  if (!atlas.isNull()) _loadAtlas(atlas);
}

PxAnim::~PxAnim() = default;

void PxAnim::touch() { _stamp = nextStamp(); }

// A pinned symbol wins over the name. Otherwise the remembered one counts only while both the
// stamp and the name still match, so renaming the parameters is noticed without a touch(). A name
// that finds nothing is remembered as null too, until the next stamp.
PxSymbol* PxAnim::symbolOf(SymbolParameters* p) {
  if (p && p->_pinnedSymbol) return p->_pinnedSymbol.get();
  if (!p || !p->name || !symbolDictionary) return nullptr;
  if (p->_symbolCacheStamp != _stamp || p->_symbolCacheName != *p->name) {
    p->_symbolCache = rt::Ref<PxSymbol>(symbolDictionary->get(rt::Value(*p->name)).objectAs<PxSymbol>());
    p->_symbolCacheStamp = _stamp;
    p->_symbolCacheName = *p->name;
  }
  return p->_symbolCache.get();
}

int32_t PxAnim::get_curFrame() {
  PxSymbol* s = get_curSymbol();
  return s ? s->_curFrame : 0;
}

// The frame passes the loop rule of the current instance and is then stored in the symbol, so
// whatever else reads that symbol's _curFrame sees the same value. A movie clip is held on frame 0
// unless swfRender is set. The result is the frame really stored, which may differ from the one
// asked for.
int32_t PxAnim::set_curFrame(int32_t v) {
  PxSymbol* s = get_curSymbol();
  if (!s) return 0;
  s->_curFrame = Loops::apply(get_loopType(), v, s->get_length());
  if (get_symbolType() == SymbolT::MovieClip && !swfRender) s->_curFrame = 0;
  return s->_curFrame;
}

int32_t PxAnim::get_length() {
  PxSymbol* s = get_curSymbol();
  return s ? s->get_length() : 0;
}

// No instance, no parameters or an unset mode all read as a loop, so get_finished is false for
// them.
Loop PxAnim::get_loopType() const {
  const SymbolParameters* p = curInstance ? curInstance->symbol.get() : nullptr;
  return p && p->loop ? *p->loop : Loop::Loop;
}

bool PxAnim::get_reversed() const { return curInstance && curInstance->symbol && curInstance->symbol->reverse; }

bool PxAnim::set_reversed(bool value) {
  if (curInstance && curInstance->symbol) curInstance->symbol->reverse = value;
  return value;
}

SymbolT PxAnim::get_symbolType() const {
  const SymbolParameters* p = curInstance ? curInstance->symbol.get() : nullptr;
  return p && p->type ? *p->type : SymbolT::Graphic;
}

SymbolT PxAnim::set_symbolType(SymbolT value) {
  if (curInstance && curInstance->symbol) curInstance->symbol->set_type(value);
  return value;
}

// Only a play-once instance finishes: with 10 frames at frame 9 going forward, or at frame 0 in
// reverse. A length of 0 counts as finished when going forward, since 0 >= -1.
bool PxAnim::get_finished() {
  if (get_loopType() != Loop::PlayOnce) return false;
  return get_reversed() ? get_curFrame() <= 0 : get_curFrame() >= get_length() - 1;
}

// Keeps framerate and frameDelay in step: 24 gives a delay of about 0.0417 seconds. An infinite
// rate gives a delay of 0, at which update does nothing.
double PxAnim::set_framerate(double value) {
  // A negative rate (or one that is not a number) would make every update
  // step without end: the export's own rate plays instead (24 when it has
  // none that steps).
  if (!(value >= 0)) {
    const double own = metadata ? metadata->frameRate : 0;
    value = own > 0 && std::isfinite(own) ? own : kFallbackFrameRate;
  }
  // -0 is a rate of 0, not a delay of minus infinity.
  if (value == 0) value = 0;
  framerate = value;
  // A rate of 0 gives an unbounded delay: the animation never steps.
  frameDelay = 1 / value;
  return value;
}

// ---- loading ----

void PxAnim::putSymbol(const std::string& key, rt::Ref<PxSymbol> symbol) {
  symbolDictionary->set(rt::Value(key), rt::Value(symbol));
  // Without a new stamp symbolOf would go on giving the symbol that was under this key before.
  touch();
}

// Adds to the symbols already there; a key that exists gets the new symbol. The full library path
// is the key, and only its last part becomes the symbol's own name.
void PxAnim::setSymbols(const rt::Value& atlas) {
  if (!symbolDictionary) symbolDictionary = rt::make<rt::StringMap>();
  const view::AnimAtlas doc{{atlas}};
  auto add = [&](const view::SymbolData& data) {
    const std::string key = data.get_SN().value_or("");
    putSymbol(key, rt::make<PxSymbol>(displayName(key), PxTimeline::fromJSON(data.get_TL().v)));
  };
  // The main animation becomes a symbol like the others, so that the stage instance can find it by
  // name. It goes in first, so a library symbol of the same name would take its place.
  add(doc.get_AN());
  if (const std::vector<rt::Value>* symbols = doc.get_SD().get_S())
    for (const rt::Value& s : *symbols) add(view::SymbolData{{s}});
}

// Drops what the tree remembers and renders, not the tree itself. The callers must call touch()
// afterwards: the elements keep their stamp, so symbolOf would otherwise take the cleared null for
// a current answer.
void PxAnim::releaseTree() {
  // Off-screen pictures and remembered symbols refer back into the tree
  // (a symbol placed inside itself even to itself): they go first.
  auto element = [](PxElement* e) {
    if (!e || !e->symbol) return;
    e->symbol->_symbolCache = nullptr;
    e->symbol->_pinnedSymbol = nullptr;
    PxAnimateFilterRenderer::releaseTarget(e->symbol->_filterBitmap);
  };
  auto symbol = [&](PxSymbol* s) {
    if (!s || !s->timeline) return;
    for (const auto& layer : s->timeline->_layers) {
      if (!layer) continue;
      if (layer->_filterCamera) layer->_filterCamera->destroy();
      layer->_filterCamera = nullptr;
      PxAnimateFilterRenderer::releaseTarget(layer->_filterFrame);
      layer->_currFrame = nullptr;
      for (const auto& kf : layer->_keyframes) {
        if (!kf) continue;
        PxAnimateFilterRenderer::releaseTarget(kf->_filterFrame);
        for (const auto& e : kf->elements()) element(e.get());
      }
    }
  };
  if (symbolDictionary)
    for (const rt::Value& v : symbolDictionary->values()) {
      auto* s = v.objectAs<PxSymbol>();
      // A symbol an animation of its frames took the place of is in the tree only through it.
      if (s && s->_madeFrom) symbol(s->_madeFrom.get());
      // The replaced symbol was visited just before, while _madeFrom still led to it. One step is
      // enough for animations made of indices, since addBySymbolIndices stores the export's own
      // symbol there and not another animation.
      symbol(s);
      if (s) s->_madeFrom = nullptr;
    }
  // These instances are held by the controller and by animsMap, not by a key frame, so the walk
  // above does not reach them.
  element(stageInstance.get());
  element(curInstance.get());
  if (animsMap)
    for (const rt::Value& entry : animsMap->values()) element(entry.get("instance").objectAs<PxElement>());
}

void PxAnim::_loadAtlas(const rt::Value& atlas) {
  // Has to run while the old dictionary and stage instance are still set, as it finds the tree
  // through them. animsMap is kept: its instances name symbols, which are then looked up in the
  // new dictionary.
  releaseTree();
  symbolDictionary = rt::make<rt::StringMap>();
  stageInstance = nullptr;
  touch();
  setSymbols(atlas);
  const view::AnimAtlas doc{{atlas}};
  const view::Animation an = doc.get_AN();
  const view::StageInstance sti = an.get_STI();
  if (sti) stageInstance = PxElement::fromJSON(sti.v);
  if (!stageInstance || !stageInstance->symbol) {
    // No stage instance (or one that places no symbol): a plain instance of the main symbol.
    stageInstance = rt::make<PxElement>(std::nullopt, rt::make<SymbolParameters>(an.get_SN()));
  }
  curInstance = stageInstance;
  // Works on the current instance, so curInstance has to be set first.
  set_curFrame(stageInstance->symbol->firstFrame);
  PxAnimate* sprite = _parent.get();
  if (sprite && sprite->origin && stageInstance->symbol->transformationPoint) {
    const pixie::PxPoint& p = stageInstance->symbol->transformationPoint;
    sprite->origin.set(p->x, p->y);
  }
  metadata = rt::make<PxMetaData>(an.get_N(), doc.get_MD().get_FRT());
  // The new metadata must be in place by now: for a rate it cannot use, set_framerate falls back
  // on the metadata, which would otherwise still be that of the earlier export.
  set_framerate(metadata->frameRate);
}

// ---- animations ----

rt::Ref<PxElement> PxAnim::newInstance(std::optional<std::string> symbol, bool looped, double x, double y) const {
  // The matrix is the identity with x and y as its offset.
  auto params = rt::make<SymbolParameters>(std::nullopt, std::nullopt, std::nullopt, looped ? Loop::Loop : Loop::PlayOnce);
  params->name = std::move(symbol);
  return rt::make<PxElement>(std::nullopt, params, rt::make<pixie::PxMatrix>(1, 0, 0, 1, x, y));
}

void PxAnim::store(const std::string& name, rt::Ref<PxElement> instance, double frameRate) {
  auto entry = rt::make<rt::Record>();
  // A rate of 0 is stored as it is; play replaces it with the export's rate at the time of
  // playing.
  entry->set("instance", rt::Value(instance));
  entry->set("frameRate", rt::Value(frameRate));
  // A controller destroyed and then given animations by a script starts a new table.
  if (!animsMap) animsMap = rt::make<rt::StringMap>();
  animsMap->set(rt::Value(name), rt::Value(entry));
}

// A trailing backslash asks for the exact name: "idle" matches "idle" and "idle2", but "idle\"
// matches only "idle". An empty pattern matches everything.
bool PxAnim::startsWith(const std::string& reference, const std::string& pattern) {
  if (!pattern.empty() && pattern.back() == '\\') return reference == pattern.substr(0, pattern.size() - 1);
  return reference.compare(0, pattern.size(), pattern) == 0;
}

// Takes the first key, in the dictionary's own order, that passes startsWith, so "run" may find
// "runFast"; end the name with a backslash to rule that out. No symbol is made: the new instance
// names the full key that was found.
void PxAnim::addBySymbol(const std::string& name, const std::string& symbolName, double frameRate, bool looped,
                         double x, double y) {
  if (symbolDictionary)
    for (const auto& [key, value] : symbolDictionary->entries())
      if (startsWith(key.toString(), symbolName)) {
        store(name, newInstance(key.toString(), looped, x, y), frameRate);
        return;
      }
  logError("No symbol was found with the name " + symbolName + "!");
}

// Builds a symbol with one layer and one key frame of length 1 for each index, each showing
// symbolName from that index on. Indices {3, 3, 7} give three frames that show frames 3, 3 and 7.
// The symbol name must be an exact key here, unlike in addBySymbol.
void PxAnim::addBySymbolIndices(const std::string& name, const std::string& symbolName,
                                const std::vector<int32_t>& indices, double frameRate, bool looped, double x,
                                double y) {
  if (!symbolDictionary || !symbolDictionary->exists(rt::Value(symbolName))) {
    logError(symbolName + " does not exist as a symbol! maybe you misspelled it?");
    return;
  }
  // The new symbol takes the place of any symbol under the animation's
  // name. The export's own symbol under a key, also where such an animation
  // took its place:
  auto own = [this](const std::string& key) {
    auto* s = symbolDictionary->get(rt::Value(key)).objectAs<PxSymbol>();
    return s && s->_madeFrom ? s->_madeFrom : rt::Ref<PxSymbol>(s);
  };
  // A script's list is asked of its mod's room first: a text of a few
  // megabytes lists millions of frames, each of which the game would make.
  rt::ModBudget* budget = rt::ModBudget::running();
  // Asked before anything is made or replaced, so a refusal leaves the dictionary and animsMap as
  // they were. With no mod running there is no budget and no such limit.
  const size_t bytes = indices.size() * kBytesPerIndexFrame;
  std::string refused;
  if (budget && !budget->admit(bytes, "An animation of " + std::to_string(indices.size()) + " frames", &refused)) {
    logError(refused);
    return;
  }
  // Read before putSymbol below overwrites the key; afterwards the export's symbol could not be
  // found under it.
  const rt::Ref<PxSymbol> replaced = own(name);
  // The frames show the export's symbol, held here where its name will not
  // find it (named like the animation, it would show the animation itself).
  auto* listed = symbolDictionary->get(rt::Value(symbolName)).objectAs<PxSymbol>();
  // The second case is a name already taken by such an animation: if "walk" was remade from frames
  // {0, 2} of itself, a later "walkFast" over "walk" still counts in the export's frames, not in
  // those two. In other cases it stays null and symbolOf goes by the name.
  const rt::Ref<PxSymbol> source = name == symbolName || (listed && listed->_madeFrom) ? own(symbolName) : nullptr;
  auto timeline = rt::make<PxTimeline>();
  rt::Ref<PxLayer> layer = timeline->add(rt::Value("Layer 1"));
  const Loop mode = looped ? Loop::Loop : Loop::PlayOnce;
  for (size_t i = 0; i < indices.size(); ++i) {
    auto params = rt::make<SymbolParameters>(symbolName, std::nullopt, std::nullopt, mode);
    params->set_firstFrame(indices[i]);
    params->_pinnedSymbol = source;
    auto kf = rt::make<PxKeyFrame>(int32_t(i), 1);
    kf->addElement(rt::make<PxElement>(std::nullopt, params));
    // One frame after another: a character's list of thousands of indices
    // would otherwise look for each one's place from the front.
    if (i == 0) layer->add(kf);
    else layer->appendInOrder(kf);
  }
  auto made = rt::make<PxSymbol>(name, timeline);
  made->_madeFrom = replaced;
  if (budget) budget->keep(*made, bytes);
  putSymbol(name, made);
  store(name, newInstance(name, looped, x, y), frameRate);
}

// The indices count frames of the symbol the stage instance names, whatever animation is current.
// The result loops only where the stage instance's mode is set to Loop.
void PxAnim::addByAnimIndices(const std::string& name, const std::vector<int32_t>& indices, double frameRate) {
  const SymbolParameters* stage = stageInstance ? stageInstance->symbol.get() : nullptr;
  addBySymbolIndices(name, stage && stage->name ? *stage->name : std::string(), indices, frameRate,
                     stage && stage->loop == Loop::Loop, 0, 0);
}

void PxAnim::addByCustomTimeline(const std::string& name, rt::Ref<PxTimeline> timeline, double frameRate,
                                 bool looped) {
  // Timelines can be added before any export is loaded.
  if (!symbolDictionary) symbolDictionary = rt::make<rt::StringMap>();
  putSymbol(name, rt::make<PxSymbol>(displayName(name), timeline));
  store(name, newInstance(name, looped, 0, 0), frameRate);
}

rt::Value PxAnim::getByName(const std::string& name) const {
  return animsMap ? animsMap->get(rt::Value(name)) : rt::Value();
}

// ---- playback ----

void PxAnim::play(const std::string& name, bool force, bool reverse, int32_t frame) {
  pause();
  // Asked before the instance changes, so playing a finished animation again restarts it.
  force = force || get_finished();
  if (!name.empty()) {
    // A name is looked for first among the added animations, then as the export's own name, then
    // as a symbol.
    const rt::Value entry = getByName(name);
    if (auto* instance = entry.get("instance").objectAs<PxElement>()) {
      const double rate = entry.get("frameRate").toFloat();
      set_framerate(rate == 0 ? (metadata ? metadata->frameRate : 0) : rate);
      // Another instance starts at the given frame; the one already playing goes on from where it
      // is, unless forced or finished.
      force = force || instance != curInstance.get();
      curInstance = rt::Ref<PxElement>(instance);
    } else if (metadata && metadata->name == name) {
      curInstance = stageInstance;
    } else if (symbolDictionary && symbolDictionary->exists(rt::Value(name))) {
      // No instance is made for a bare symbol: the current one is reset and pointed at it.
      // symbolOf notices the new name by comparing it with the remembered one.
      if (curInstance && curInstance->symbol) {
        curInstance->symbol->reset();
        curInstance->symbol->name = name;
      }
    } else {
      logError("There's no animation called " + name + "!");
    }
    lastPlayedAnim = name;
  }
  // The difference is taken in 64 bits, so a very low frame cannot overflow before it is clamped.
  if (force) set_curFrame(PxKeyFrame::clampFrame(reverse ? int64_t(frame) - get_length() : frame));
  set_reversed(reverse);
  resume();
}

void PxAnim::stop() {
  pause();
  set_curFrame(0);
}

void PxAnim::update(double elapsed) {
  if (frameDelay == 0 || !isPlaying || get_finished()) return;
  // A callback may drop the last other reference to this controller; this one keeps it alive until
  // update returns.
  rt::Ref<PxAnim> keep(this);
  // Negative, infinite or NaN times are left out, since one of them would spoil _tick for later
  // updates as well.
  if (elapsed > 0 && std::isfinite(elapsed)) _tick += elapsed;
  // A long update steps through each frame it passes. At 24 frames a second 0.1 seconds makes two
  // steps and leaves about 0.0167 in _tick for the next update.
  for (int32_t steps = 0; _tick > frameDelay; ++steps) {
    if (steps == kMaxStepsPerUpdate) {
      // Time beyond the step limit is dropped, and only the part within one frame is kept, so the
      // following updates do not have to catch up.
      _tick = std::fmod(_tick, frameDelay);
      break;
    }
    // 64 bits let the step pass the largest frame number without overflow; clampFrame brings it
    // back into range.
    int64_t next = int64_t(get_curFrame()) + (get_reversed() ? -1 : 1);
    // A reversed loop goes on from its first frame to its last, where the
    // frame rule would keep the sign and show nothing.
    if (next < 0 && get_reversed() && get_loopType() == Loop::Loop && get_length() > 0) next = get_length() - 1;
    set_curFrame(PxKeyFrame::clampFrame(next));
    // Runs at each step, so a label's callback is not missed when one update passes several
    // frames. The reference holds the symbol while its callbacks run, as they may replace it or
    // destroy the controller.
    if (PxSymbol* s = get_curSymbol()) rt::Ref<PxSymbol>(s)->fireCallbacks(s->_curFrame);
    _tick -= frameDelay;
    // destroy() sets the dictionary to null, which serves as the sign here; the instances and
    // onComplete's surroundings are gone by then as well.
    if (!symbolDictionary) return;  // a callback destroyed the controller
  }
  // get_finished is false for loops, so the end frame is compared separately and onComplete is
  // called for them too.
  const bool atEnd = get_reversed() ? get_curFrame() == 0 : get_curFrame() == get_length() - 1;
  if (get_finished() || atEnd) {
    // Pausing comes before the callback, so an onComplete that plays the next animation is not
    // stopped again.
    if (get_loopType() == Loop::PlayOnce) pause();
    // The extra reference lets the callback replace onComplete while it runs.
    if (onComplete) rt::Ref<rt::Function>(onComplete)->call({});
  }
}

// Searches one frame of the current timeline, by default the current one, and gives the symbol of
// the first element with that instance name, in layer order. That is the symbol symbolOf finds,
// not a copy for this instance.
rt::Ref<PxSymbol> PxAnim::getByInstance(const std::string& instance, std::optional<int32_t> frame,
                                        const rt::Value& layer) {
  PxSymbol* s = get_curSymbol();
  const int32_t f = frame.value_or(get_curFrame());
  if (s && s->timeline) {
    std::vector<rt::Ref<PxLayer>> layers;
    // A null layer means all layers; otherwise only the layer found by the given value is
    // searched.
    if (layer.isNull()) layers = s->timeline->_layers;
    else if (rt::Ref<PxLayer> one = s->timeline->get(layer)) layers.push_back(one);
    for (const auto& l : layers) {
      PxKeyFrame* kf = l ? l->keyFrameAt(f) : nullptr;
      if (!kf) continue;
      for (const auto& e : kf->elements()) {
        // Unnamed elements are skipped, so searching for an empty name finds nothing.
        if (!e || !e->symbol || e->symbol->instance.value_or("").empty()) continue;
        if (*e->symbol->instance == instance) return rt::Ref<PxSymbol>(symbolOf(e->symbol.get()));
      }
    }
  }
  logError("This instance doesn't exist! Have you checked if the layer exists or the instance isn't misspelled?");
  return nullptr;
}

// ---- frame labels ----

rt::Ref<PxKeyFrame> PxAnim::getFrameLabel(const std::string& name, const rt::Value& layer) {
  PxSymbol* s = get_curSymbol();
  return s ? s->getFrameLabel(name, layer) : nullptr;
}

std::vector<rt::Ref<PxKeyFrame>> PxAnim::getFrameLabels(const rt::Value& layer) {
  PxSymbol* s = get_curSymbol();
  return s ? s->getFrameLabels(layer) : std::vector<rt::Ref<PxKeyFrame>>{};
}

// Gives none when there is no current symbol or no key frame follows the label.
std::optional<std::string> PxAnim::getNextToFrameLabel(const std::string& name) {
  PxSymbol* s = get_curSymbol();
  rt::Ref<PxKeyFrame> next = s ? s->getNextToFrameLabel(name) : nullptr;
  return next ? next->name : std::nullopt;
}

bool PxAnim::addCallbackTo(const std::string& label, const rt::Value& callback) {
  PxSymbol* s = get_curSymbol();
  return s && s->addCallbackTo(label, callback);
}

bool PxAnim::removeCallbackFrom(const std::string& label, const rt::Value& callback) {
  PxSymbol* s = get_curSymbol();
  return s && s->removeCallbackFrom(label, callback);
}

bool PxAnim::removeAllCallbacksFrom(const std::string& label) {
  PxSymbol* s = get_curSymbol();
  return s && s->removeAllCallbacksFrom(label);
}

void PxAnim::goToFrameLabel(const std::string& label, const rt::Value& layer) {
  pause();
  // An unknown label leaves the frame as it is, but playback resumes all the same, even if it was
  // paused before the call.
  if (rt::Ref<PxKeyFrame> kf = getFrameLabel(label, layer)) set_curFrame(kf->index);
  resume();
}

std::string PxAnim::toString() const {
  return pixie::PxStringUtil::getDebugString(
      {pixie::LabelValuePair::weak(std::string("symbolDictionary"), rt::Value(symbolDictionary)),
       pixie::LabelValuePair::weak(std::string("framerate"), rt::Value(framerate))});
}

void PxAnim::destroy() {
  // Comes first, because it reaches the pictures through the dictionary, animsMap and the
  // instances that are cleared below.
  releaseTree();
  isPlaying = false;
  if (get_curSymbol()) set_curFrame(0);
  framerate = 0;
  // A delay of 0 makes later calls of update return at once.
  frameDelay = 0;
  _tick = 0;
  buttonMap = nullptr;
  animsMap = nullptr;
  if (curInstance) curInstance->destroy();
  curInstance = nullptr;
  if (stageInstance) stageInstance->destroy();
  stageInstance = nullptr;
  if (metadata) metadata->destroy();
  metadata = nullptr;
  swfRender = false;
  _parent = nullptr;
  symbolDictionary = nullptr;
  // Gives the emptied controller a new stamp, so that symbols remembered under the old one no
  // longer count as current.
  touch();
}

}  // namespace pxanimate
