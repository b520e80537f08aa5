/*
 * Keeps a week's song entries, arrays of name, icon and colour, in step with a comma-separated
 * text. The readers name, icon and color accept malformed entries and answer with defaults without
 * changing them, while entry repairs one in place. sync joins the two sides: it matches typed
 * names to old entries so that icons and colours survive an edit, then passes the results through
 * entry.
 */
#include "source/states/editors/WeekSongList.h"

#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"

namespace game {

namespace {
rt::Value defaultColor() {
  return rt::list({rt::Value(WeekSongList::DEFAULT_COLOR[0]), rt::Value(WeekSongList::DEFAULT_COLOR[1]),
                   rt::Value(WeekSongList::DEFAULT_COLOR[2])});
}
// Needs at least three elements with numbers in the first three; further ones are ignored.
bool isColor(const rt::Value& v) {
  if (!v.isArray() || v.asArray()->size() < 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!v.asArray()->items[i].isNumber()) return false;
  return true;
}
// The pointer leads into the entry's own array, so it must not be used after that array grows or
// is replaced.
const rt::Value* element(const rt::Value& entry, size_t i) {
  if (!entry.isArray() || entry.asArray()->size() <= i) return nullptr;
  return &entry.asArray()->items[i];
}
}  // namespace

// Never returns null: a week without a list gets an empty one stored in it, so even a read can
// change the record.
rt::Ref<rt::Array> WeekSongList::songs(rt::Record& week) {
  rt::Value v = week.get("songs");
  if (v.isArray()) return rt::Ref<rt::Array>(v.asArray());
  auto list = rt::make<rt::Array>();
  week.set("songs", rt::Value(list));
  return list;
}

std::string WeekSongList::name(const rt::Value& entry) {
  if (!entry.isArray()) return entry.toString();
  const rt::Value* n = element(entry, 0);
  return n ? n->toString() : std::string("null");
}

std::string WeekSongList::icon(const rt::Value& entry) {
  const rt::Value* i = element(entry, 1);
  return i && i->isString() ? i->asString() : std::string(DEFAULT_ICON);
}

std::array<double, 3> WeekSongList::color(const rt::Value& entry) {
  const rt::Value* c = element(entry, 2);
  if (!c || !isColor(*c)) return {double(DEFAULT_COLOR[0]), double(DEFAULT_COLOR[1]), double(DEFAULT_COLOR[2])};
  const auto& items = c->asArray()->items;
  return {items[0].toFloat(), items[1].toFloat(), items[2].toFloat()};
}

rt::Value WeekSongList::newEntry(const std::string& songName) {
  return rt::list({rt::Value(songName), rt::Value(DEFAULT_ICON), defaultColor()});
}

rt::Ref<rt::Array> WeekSongList::entry(rt::Record& week, size_t i) {
  rt::Ref<rt::Array> list = songs(week);
  if (i >= list->size()) return nullptr;
  // A reference to the slot, so a bare name is replaced by a full entry inside the list itself.
  rt::Value& e = list->items[i];
  if (!e.isArray()) e = newEntry(e.toString());
  rt::Array& a = *e.asArray();
  // Pads first, repairs after: ["Song"] becomes ["Song", null, null], and the checks below turn
  // both nulls into defaults.
  if (a.size() < 1) a.push(rt::Value("null"));
  if (a.size() < 2) a.push(rt::Value());
  if (a.size() < 3) a.push(rt::Value());
  if (!a.items[1].isString()) a.items[1] = rt::Value(DEFAULT_ICON);
  if (!isColor(a.items[2])) a.items[2] = defaultColor();
  return rt::Ref<rt::Array>(&a);
}

std::string WeekSongList::joined(rt::Record& week) {
  std::string out;
  for (const rt::Value& e : songs(week)->items) {
    if (!out.empty()) out += ", ";
    out += name(e);
  }
  return out;
}

std::vector<std::string> WeekSongList::parse(const std::string& typed) {
  std::vector<std::string> names;
  // Empty pieces are dropped, so "a, ,b," gives a and b.
  for (const std::string& piece : rt::StringTools::split(rt::StringTools::trim(typed), ",")) {
    std::string n = rt::StringTools::trim(piece);
    if (!n.empty()) names.push_back(std::move(n));
  }
  return names;
}

void WeekSongList::sync(rt::Record& week, const std::string& typed) {
  // With A, B, C stored and "A, X, C" typed, A and C keep their entries and X takes over B's, so a
  // renamed song keeps its icon and colour.
  const std::vector<std::string> names = parse(typed);
  rt::Ref<rt::Array> old = songs(week);
  std::vector<bool> used(old->size(), false);
  std::vector<rt::Value> next(names.size());
  // Kept names first: each takes the first unused entry of that name.
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < old->size(); ++j)
      if (!used[j] && name(old->items[j]) == names[i]) {
        used[j] = true;
        next[i] = old->items[j];
        break;
      }
  // New names take the entries whose names are gone, in order.
  size_t spare = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!next[i].isNull()) continue;
    while (spare < old->size() && used[spare]) ++spare;
    if (spare < old->size()) {
      used[spare] = true;
      next[i] = old->items[spare];
      if (!next[i].isArray()) next[i] = newEntry(names[i]);
    } else {
      next[i] = newEntry(names[i]);
    }
  }
  // Swaps the contents, not the array, so other holders of the list see the change.
  old->items = std::move(next);
  for (size_t i = 0; i < names.size(); ++i) {
    // An entry without an icon takes the default colour too.
    const rt::Value* iconBefore = element(old->items[i], 1);
    // Must be read before entry, which fills in the missing icon.
    const bool noIcon = !iconBefore || iconBefore->isNull();
    rt::Ref<rt::Array> e = entry(week, i);
    e->items[0] = rt::Value(names[i]);
    if (noIcon) e->items[2] = defaultColor();
  }
}

}  // namespace game

using game::WeekSongList;

RT_STATIC_REFLECT(WeekSongList, "states.editors.WeekSongList") {
  c.staticMethod("joined", [](rt::Ref<rt::Record> week) { return week ? WeekSongList::joined(*week) : std::string(); })
      .staticMethod("sync", [](rt::Ref<rt::Record> week, const std::string& typed) {
        if (week) WeekSongList::sync(*week, typed);
      });
}
