/*
 * Turns a note type's text file into a list of overrides, then writes that list into each note it
 * is given. applyNoteTypeData gets the list from loadNoteTypeData, which takes it from the
 * noteTypesData cache or parses, stamps and stores it. Each line then walks its path through
 * reflection, acting as its maker. The helpers throw on a path that does not fit, and the loop
 * over the lines catches this, so one bad line does not stop the rest.
 */
#include "source/backend/NoteTypesConfig.h"

#include <exception>
#include <optional>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Paths.h"

namespace game {

rt::Ref<rt::Record> NoteTypesConfig::noteTypesData = rt::make<rt::Record>();

namespace {

using rt::StringTools;

// One path segment: a field name and the list indices that follow it ("colors[2][0]").
struct Segment {
  std::string field;
  // Outermost index first; empty for a plain field.
  std::vector<int32_t> indices;
};

Segment parseSegment(const std::string& text) {
  Segment s;
  size_t open = text.find('[');
  s.field = text.substr(0, open);
  while (open != std::string::npos) {
    // Without a closing bracket the rest of the text is the index and the loop ends: "colors[2"
    // reads like "colors[2]".
    size_t close = text.find(']', open + 1);
    std::string inside = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // An index that is not a number counts as 0.
    s.indices.push_back(rt::number::parseInt(StringTools::trim(inside)).value_or(0));
    open = close == std::string::npos ? std::string::npos : text.find('[', close + 1);
  }
  return s;
}

// A list index that exists: lines in mod files never grow a list, and never by millions.
rt::Array& indexable(const rt::Value& list, int32_t index, bool forWrite) {
  if (!list.isArray()) throw rt::Exception("not a list");
  rt::Array& a = *list.asArray();
  // With three entries a read accepts 0 to 2 and a write 0 to 3. The sign is tested before the
  // cast, which would turn a negative index into a huge one.
  if (index < 0 || size_t(index) >= a.size() + (forWrite ? 1 : 0))
    throw rt::Exception("index " + std::to_string(index) + " outside the list");
  return a;
}

rt::Value readSegment(const rt::Value& target, const Segment& s) {
  rt::Value v = rt::reflect::getProperty(target, s.field);
  for (int32_t i : s.indices) v = indexable(v, i, false).get(size_t(i));
  return v;
}

void writeSegment(const rt::Value& target, const Segment& s, const rt::Value& value) {
  if (s.indices.empty()) return rt::reflect::setProperty(target, s.field, value);
  rt::Value v = rt::reflect::getProperty(target, s.field);
  // All indices but the last are only read, to reach the innermost list: "colors[2][0]" fetches
  // entry 2, then sets place 0 in it. The list is changed in place; the field itself is not set
  // again.
  for (size_t k = 0; k + 1 < s.indices.size(); ++k) v = indexable(v, s.indices[k], false).get(size_t(s.indices[k]));
  indexable(v, s.indices.back(), true).set(size_t(s.indices.back()), value);
}

void applyOne(const rt::Value& note, const NoteTypeOverride& o) {
  const std::vector<std::string> path = o.path();
  // A file cannot change the type it belongs to; setting it would apply the file again.
  if (path.empty() || path[0] == "noteType") return;
  if (path.size() == 1) return writeSegment(note, parseSegment(path[0]), o.value);
  // Here the second segment is a map key taken as it stands, with no brackets parsed, so a new key
  // needs no declared field.
  if (path[0] == "extraData") {
    rt::Value extra = note.get("extraData");
    if (!extra.isRecord()) throw rt::Exception("the note has no extraData map");
    extra.asRecord()->set(path[1], o.value);
    return;
  }
  rt::Value target = note;
  // For "a.b.c" this reads a, then b from it; c is left for the write below.
  for (size_t i = 0; i + 1 < path.size(); ++i) target = readSegment(target, parseSegment(path[i]));
  writeSegment(target, parseSegment(path.back()), o.value);
}

}  // namespace

rt::Value NoteTypesConfig::interpret(std::string_view value) {
  // Quotes are tested first, so 'true' in quotes stays text. A lone quote gives an empty text.
  if (!value.empty() && (value[0] == '\'' || value[0] == '"'))
    return rt::Value(std::string(value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view()));
  if (value == "false") return rt::Value(false);
  if (value == "null") return rt::Value();
  if (value == "true") return rt::Value(true);
  if (value.find('.') != std::string_view::npos) return rt::Value(rt::number::parseFloat(value));
  std::optional<int32_t> i = rt::number::parseInt(value);
  // Text that is no integer either becomes null.
  return i ? rt::Value(*i) : rt::Value();
}

std::vector<rt::Ref<NoteTypeOverride>> NoteTypesConfig::parse(std::string_view text) {
  std::vector<rt::Ref<NoteTypeOverride>> out;
  for (const std::string& raw : StringTools::split(StringTools::trim(text), "\n")) {
    std::string line = StringTools::trim(raw);
    size_t sep = line.find(':');
    // A colon anywhere in the line wins; '=' separates only where there is no colon.
    if (sep == std::string::npos) sep = line.find('=');
    // Blank lines and lines without a separator are dropped silently.
    if (sep == std::string::npos) continue;
    std::vector<std::string> property;
    for (const std::string& seg : StringTools::split(StringTools::trim(line.substr(0, sep)), "."))
      property.push_back(StringTools::trim(seg));
    out.push_back(rt::make<NoteTypeOverride>(std::move(property), interpret(StringTools::trim(line.substr(sep + 1)))));
  }
  return out;
}

void NoteTypesConfig::applyNoteTypeData(const rt::Value& note, const std::string& name) {
  // Holding this reference keeps the list alive even if a setter run below clears the cache.
  rt::Ref<rt::Array> lines = loadNoteTypeData(name);
  for (const rt::Value& line : lines->items) {
    const NoteTypeOverride* o = line.objectAs<NoteTypeOverride>();
    if (!o) continue;
    try {
      // As the mod whose file (or script) it is; a line of no known maker as no one.
      rt::PathGate::Script as(o->origin ? o->origin : rt::PathGate::none());
      applyOne(note, *o);
    } catch (const std::exception& e) {
      RT_TRACE("custom_notetypes/" + name + ".txt: " + StringTools::join(o->path(), ".") + ": " + e.what());
    }
  }
}

// Swaps in a new record instead of emptying the old one, so lists already handed out stay intact.
void NoteTypesConfig::clearNoteTypesData() { noteTypesData = rt::make<rt::Record>(); }

rt::Ref<rt::Array> NoteTypesConfig::loadNoteTypeData(const std::string& name) {
  if (!noteTypesData) noteTypesData = rt::make<rt::Record>();
  // Scripts can reach the cache by name, so an entry that is no list is ignored and replaced
  // below.
  if (const rt::Value* cached = noteTypesData->getPtr(name))
    if (cached->isArray()) return rt::Ref<rt::Array>(cached->asArray());
  auto list = rt::make<rt::Array>();
  const std::string key = "custom_notetypes/" + name + ".txt";
  if (std::optional<std::string> text = Paths::getTextFromFile(key)) {
    // The file it was read from, as getTextFromFile looks: a mod's, else the base game's.
    const std::string mod = Paths::modFolders(Paths::confine(key));
    const rt::PathGate::Origin from = rt::PathGate::originOf(Paths::present(mod) ? mod : "assets/shared/" + key);
    for (auto& line : parse(*text)) {
      // Replaces the origin each line took when it was made, which would be that of whoever
      // triggered the load.
      line->origin = from;
      list->push(rt::Value(line));
    }
  }
  // An empty list is stored too, so a missing file is not looked up again until the cache is
  // cleared. Callers share this one list.
  noteTypesData->set(name, rt::Value(list));
  return list;
}

}  // namespace game

using game::NoteTypesConfig;

RT_STATIC_REFLECT(NoteTypesConfig, "backend.NoteTypesConfig") {
  c.staticField("noteTypesData", &NoteTypesConfig::noteTypesData)
      .staticMethod("loadNoteTypeData", &NoteTypesConfig::loadNoteTypeData)
      .staticMethod("applyNoteTypeData", &NoteTypesConfig::applyNoteTypeData)
      .staticMethod("clearNoteTypesData", &NoteTypesConfig::clearNoteTypesData);
}
