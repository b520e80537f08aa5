/*
 * Reads and writes dotted paths such as "a.b.c", keeping for each text how its walk went so that
 * later calls can skip lookups. find gets the kept Path, current compares its noted map revisions
 * with the play state's, and forget wipes the notes when they differ. head then gives the first
 * name's object, and read or write takes each further step, through the kept member if kept allows
 * it, else by name through LuaUtils, after which learn notes the member. setByName and getByName
 * walk wholly by name and serve the calls that have no usable Path.
 */
#include "source/kelvolua/PropertyPaths.h"

#include <algorithm>

#include "pixie/PxSprite.h"
#include "runtime/ScriptView.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/PathGate.h"
#include "runtime/text/StringTools.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/states/PlayState.h"

namespace game {

using rt::StringTools;
using rt::Value;

namespace {

// The one lookup of a key: the entry's value, or null when there is none.
const Value* entryOf(const rt::Map* m, const Value& key) {
  if (!m) return nullptr;
  const size_t at = m->indexOf(key);
  return at < m->size() ? &m->entries()[at].second : nullptr;
}

// current, forget and findHead use these maps without a null test, so set and get check here
// before they walk a kept path.
bool mapsPresent(const PlayState& ps) noexcept {
  return ps.modchartSprites && ps.modchartTexts && ps.variables;
}

// Hashes the address of the text, not its characters. The multiplication spreads nearby addresses
// over the table, and `mask` must be a power of two less one.
size_t slotOf(const char* key, size_t mask) noexcept {
  return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

void PropertyPaths::setByName(const std::string& path, const Value& value, bool maps) {
  std::vector<std::string> parts = StringTools::split(path, ".");
  if (parts.size() > 1)
    LuaUtils::setVarInArray(LuaUtils::getPropertyLoop(parts, true, true, maps), parts.back(), value, maps);
  else
    LuaUtils::setVarInArray(LuaUtils::getTargetInstance(), path, value, maps);
}

Value PropertyPaths::getByName(const std::string& path, bool maps) {
  std::vector<std::string> parts = StringTools::split(path, ".");
  if (parts.size() > 1)
    return LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(parts, true, true, maps), parts.back(), maps);
  return LuaUtils::getVarInArray(LuaUtils::getTargetInstance(), path, maps);
}

Value PropertyPaths::scriptObject(const Value& tag, bool allowTexts) {
  Source from = Source::None;
  const Value* v = PlayState::instance ? scriptEntry(*PlayState::instance, tag, allowTexts, from) : nullptr;
  return v ? *v : Value();
}

// The order decides which object wins when a tag is used twice: sprites, then texts, then
// variables, where only a PxSprite counts. `from` names the map that answered, or None. The
// pointer leads into that map's own entries, so it must not be used after the map changes.
const Value* PropertyPaths::scriptEntry(const PlayState& ps, const Value& tag, bool allowTexts, Source& from) {
  from = Source::Sprites;
  if (const Value* v = entryOf(ps.modchartSprites.get(), tag)) return v;
  from = Source::Texts;
  if (allowTexts)
    if (const Value* v = entryOf(ps.modchartTexts.get(), tag)) return v;
  from = Source::Variables;
  if (const Value* v = entryOf(ps.variables.get(), tag); v && v->objectAs<pixie::PxSprite>()) return v;
  from = Source::None;
  return nullptr;
}

// ---- The kept paths ----

void PropertyPaths::set(std::string_view text, const Value& value) {
  PlayState* ps = PlayState::instance;
  Path* p = ps && mapsPresent(*ps) ? find(text) : nullptr;
  if (!p || !p->walkable) return setByName(std::string(text), value, false);
  Busy busy(busy_);
  rt::Ref<PlayState> keep(ps);  // what the walk reads lives on if the walk ends the play state
  if (!current(*p, *ps)) forget(*p, *ps);
  const size_t last = p->names.size() - 1;
  Value obj = head(*p, *ps);
  // For "a.b.c" head gives a, this loop reads b with steps[1], and the write below sets c with
  // steps[2]. For a single name head gives the target instance, the loop does nothing and steps[0]
  // does the write.
  for (size_t i = last == 0 ? 0 : 1; i < last; ++i) obj = read(*p, p->steps[i], obj, p->names[i], *ps);
  write(*p, p->steps[last], obj, p->names[last], value, *ps);
}

Value PropertyPaths::get(std::string_view text) {
  PlayState* ps = PlayState::instance;
  Path* p = ps && mapsPresent(*ps) ? find(text) : nullptr;
  if (!p || !p->walkable) return getByName(std::string(text), false);
  Busy busy(busy_);
  rt::Ref<PlayState> keep(ps);
  if (!current(*p, *ps)) forget(*p, *ps);
  const size_t last = p->names.size() - 1;
  Value obj = head(*p, *ps);
  // Unlike in set, the last name is read too, so a single name starts at step 0 on the target
  // instance.
  for (size_t i = last == 0 ? 0 : 1; i <= last; ++i) obj = read(*p, p->steps[i], obj, p->names[i], *ps);
  return obj;
}

PropertyPaths::Path* PropertyPaths::find(std::string_view text) {
  if (!slots_.empty()) {
    const size_t mask = slots_.size() - 1;
    // Linear probing ends at an empty slot, which exists because place keeps the table at most
    // half full. The address alone is not proof of a match, since freed memory can hold another
    // text later, so the characters are compared as well.
    for (size_t i = slotOf(text.data(), mask); slots_[i].path; i = (i + 1) & mask)
      if (slots_[i].key == text.data() && slots_[i].path->text == text) return slots_[i].path;
  }
  // A call made inside another (a setter that runs script code) walks by
  // name rather than move the slots the outer call uses.
  if (busy_) return nullptr;
  // The same text in a new place: Lua freed its copy and made it again.
  if (auto it = byText_.find(text); it != byText_.end()) {
    place(*it->second, text.data());
    return it->second;
  }
  return add(text);
}

PropertyPaths::Path* PropertyPaths::add(std::string_view text) {
  // Dropping everything frees each Path, which would pull one from under a walk in progress; find
  // returns before calling add while busy_ is set.
  if (paths_.size() >= kMaxPaths) {
    byText_.clear();
    paths_.clear();
    slots_.clear();
    used_ = 0;
  }
  auto p = std::make_unique<Path>();
  p->text = std::string(text);
  p->names = StringTools::split(text, ".");
  p->tag = Value(p->names[0]);
  // A path with an index in brackets or too many names is still stored, so that later calls learn
  // at once that it goes by name.
  p->walkable = p->names.size() <= kMaxNames &&
                std::none_of(p->names.begin(), p->names.end(),
                             [](const std::string& n) { return n.find('[') != std::string::npos; });
  Path* out = p.get();
  paths_.push_back(std::move(p));
  byText_.emplace(out->text, out);
  place(*out, text.data());
  return out;
}

void PropertyPaths::place(Path& path, const char* key) {
  path.key = key;
  // A text seen at several addresses leaves old slots behind, and they count in used_. With 64
  // slots the 33rd entry forces a rebuild, which keeps one slot per path: 10 paths stay at 64
  // slots, 33 paths need 132 and get 256.
  if ((used_ + 1) * 2 > slots_.size()) {
    size_t size = 64;
    while (size < paths_.size() * 4) size *= 2;
    slots_.assign(size, Slot{});
    used_ = 0;
    for (const auto& p : paths_)
      if (p.get() != &path) put(Slot{p->key, p.get()});
  }
  put(Slot{key, &path});
}

void PropertyPaths::put(const Slot& slot) {
  const size_t mask = slots_.size() - 1;
  size_t i = slotOf(slot.key, mask);
  while (slots_[i].path) i = (i + 1) & mask;
  slots_[i] = slot;
  ++used_;
}

bool PropertyPaths::current(const Path& p, const PlayState& ps) noexcept {
  // Setting a variable to a new value leaves a path valid unless byValues says that its walk
  // depends on the values, not just on which keys exist.
  return p.play == &ps && p.sprites == ps.modchartSprites->revision() && p.texts == ps.modchartTexts->revision() &&
         (p.byValues ? p.variableValues == ps.variables->revision() : p.variableKeys == ps.variables->keysRevision());
}

void PropertyPaths::forget(Path& p, const PlayState& ps) noexcept {
  p.play = &ps;
  p.sprites = ps.modchartSprites->revision();
  p.texts = ps.modchartTexts->revision();
  p.variableKeys = ps.variables->keysRevision();
  p.variableValues = ps.variables->revision();
  p.byValues = false;
  p.head = Head::Unknown;
  p.held = nullptr;
  p.headField = nullptr;
  std::fill(std::begin(p.steps), std::end(p.steps), Step{});
}

Value PropertyPaths::head(Path& p, PlayState& ps) {
  switch (p.head) {
    case Head::Unknown: return findHead(p, ps);
    case Head::Play: return Value(&ps);
    // `held` points into a map's entries and is good only because the caller has just run current
    // or forget.
    case Head::Held: return *p.held;
    case Head::Target: return LuaUtils::getTargetInstance();
    case Head::PlayField:
      // The right to read is asked at every use, as a kept path may serve different running
      // scripts.
      if (!ps.isDead && (!rt::PathGate::scriptRunning() || rt::ScriptView::mayRead(*p.headField, &ps)))
        return p.headField->get(&ps, true);
      break;
    case Head::ByName: break;
  }
  return LuaUtils::getObjectDirectly(p.names[0], true);
}

// LuaUtils::getObjectDirectly's walk, noting where the object was found.
Value PropertyPaths::findHead(Path& p, PlayState& ps) {
  // ByName stands unless a case below finds something that can be kept, so a plain value in a map
  // is looked up anew each time.
  p.head = Head::ByName;
  if (p.names.size() == 1) {
    p.head = Head::Target;
    return LuaUtils::getTargetInstance();
  }
  const std::string& tag = p.names[0];
  if (tag == "game" || tag == "instance" || tag == "this") {
    p.head = Head::Play;
    return Value(&ps);
  }
  Source from = Source::None;
  if (const Value* found = scriptEntry(ps, p.tag, true, from); found && !found->isNull()) {
    if (found->kind() == rt::Kind::Object) {
      p.head = Head::Held;
      p.held = found;
      // A variable may be set to another object without a key coming or going.
      if (from == Source::Variables) p.byValues = true;
    }
    return *found;
  }
  if (ps.variables->exists(p.tag)) {
    p.byValues = true;  // a variable of that name, empty now, comes first once it is set
  } else if (!ps.isDead) {
    const rt::PropertyInfo* field = ps.classInfo().findProperty(tag);
    if (field && !field->isStatic) {
      p.head = Head::PlayField;
      p.headField = field;
    }
  }
  return LuaUtils::getVarInArray(LuaUtils::getTargetInstance(), tag, false);
}

const rt::PropertyInfo* PropertyPaths::kept(const Path& p, const Step& s, const Value& obj,
                                            const PlayState& ps) noexcept {
  // A step fits one exact class: if the object before it is now of another class, the name is
  // looked up again and learned afresh.
  if (!s.prop || obj.kind() != rt::Kind::Object || &obj.asObject()->classInfo() != s.cls) return nullptr;
  // The walk so far may have run code (a getter) that changed the variables.
  const rt::StringMap* vars = ps.variables.get();
  if (!vars || (p.byValues ? p.variableValues != vars->revision() : p.variableKeys != vars->keysRevision()))
    return nullptr;
  if (rt::PathGate::scriptRunning() && !rt::ScriptView::mayRead(*s.prop, obj.asObject())) return nullptr;
  return s.prop;
}

Value PropertyPaths::read(Path& p, Step& s, const Value& obj, const std::string& name, const PlayState& ps) {
  if (const rt::PropertyInfo* prop = kept(p, s, obj, ps)) return prop->get(obj.asObject(), true);
  Value out = LuaUtils::getVarInArray(obj, name, false);
  learn(p, s, obj, name, ps);
  return out;
}

void PropertyPaths::write(Path& p, Step& s, const Value& obj, const std::string& name, const Value& value,
                          const PlayState& ps) {
  if (const rt::PropertyInfo* prop = kept(p, s, obj, ps)) {
    // kept has asked only about reading, so writing needs its own check before the value is set.
    if (rt::PathGate::scriptRunning()) rt::ScriptView::checkWrite(*prop, obj.asObject());
    prop->set(obj.asObject(), value, true);
    return;
  }
  LuaUtils::setVarInArray(obj, name, value, false);
  learn(p, s, obj, name, ps);
}

// After a step walked by name: the member that step reaches on objects of
// this class, unless the name is a shared variable, which the walk by name
// takes first.
void PropertyPaths::learn(Path& p, Step& s, const Value& obj, const std::string& name, const PlayState& ps) {
  // Cleared first, so that each early return leaves no member kept and the next walk takes this
  // step by name.
  s = Step{};
  if (!ps.variables) return;
  if (ps.variables->exists(Value(name))) {
    p.byValues = true;
    return;
  }
  if (obj.kind() != rt::Kind::Object) return;
  const rt::ClassInfo& cls = obj.asObject()->classInfo();
  const rt::PropertyInfo* prop = cls.findProperty(name);
  if (prop && !prop->isStatic) s = Step{&cls, prop};
}

}  // namespace game
