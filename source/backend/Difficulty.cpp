/*
 * Keeps one shared list of difficulty names and answers questions about it by index or by name.
 * resetList, copyFrom and loadFromWeek put a new array in place of the old one, so an index means
 * something only against the list loaded last. getFilePath builds on getString, so both treat a
 * bad index the same way.
 */
#include "source/backend/Difficulty.h"

#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Paths.h"
#include "source/backend/PlaySession.h"
#include "source/backend/WeekData.h"

namespace game {

namespace {

rt::Ref<rt::Array> names(std::initializer_list<const char*> list) {
  auto a = rt::make<rt::Array>();
  for (const char* n : list) a->push(rt::Value(n));
  return a;
}

int32_t current(std::optional<int32_t> num) { return num ? *num : PlaySession::storyDifficulty; }

}  // namespace

rt::Ref<rt::Array> Difficulty::defaultList = names({"Easy", "Normal", "Hard"});
rt::Ref<rt::Array> Difficulty::list = rt::make<rt::Array>();
std::string Difficulty::defaultDifficulty = "Normal";

std::optional<std::string> Difficulty::getString(std::optional<int32_t> num) {
  int32_t i = current(num);
  if (!list || i < 0 || size_t(i) >= list->size()) return std::nullopt;
  rt::Value name = list->get(size_t(i));
  // A null entry counts as no name instead of being turned into text.
  if (name.isNull()) return std::nullopt;
  return name.toString();
}

std::string Difficulty::getFilePath(std::optional<int32_t> num) {
  std::optional<std::string> name = getString(num);
  if (!name) return "";
  // The comparison is exact: with "Normal" as the default, "normal" still gets a suffix.
  return Paths::formatToSongPath(*name == defaultDifficulty ? std::string() : "-" + *name);
}

std::string Difficulty::getDefault() { return defaultDifficulty; }

std::optional<int32_t> Difficulty::defaultIndex() {
  if (!list) return std::nullopt;
  // With duplicates the lowest index wins.
  for (size_t i = 0; i < list->size(); ++i)
    if (list->get(i).toString() == defaultDifficulty) return int32_t(i);
  return std::nullopt;
}

// A copy, so that later changes to the current list do not reach the defaults.
void Difficulty::resetList() { list = defaultList ? defaultList->copy() : rt::make<rt::Array>(); }

// Anything but an array leaves an empty list, after which getString finds nothing and getFilePath
// gives "".
void Difficulty::copyFrom(const rt::Value& diffs) {
  list = diffs.isArray() ? diffs.asArray()->copy() : rt::make<rt::Array>();
}

void Difficulty::loadFromWeek(rt::Ref<WeekData> week) {
  if (!week) week = WeekData::getCurrentWeek();
  std::string text = week ? week->difficulties : std::string();
  if (text.empty()) return resetList();
  std::vector<std::string> diffs = rt::StringTools::split(rt::StringTools::trim(text), ",");
  if (diffs.empty()) return;
  // The first item is never trimmed; each empty item found takes out the first empty one.
  for (size_t i = diffs.size() - 1; i > 0; --i) {
    if (i >= diffs.size()) continue;
    diffs[i] = rt::StringTools::trim(diffs[i]);
    // The one erased may sit before i. With ",A,,B", i = 2 removes the leading empty item, which
    // moves the middle one to index 1, where the next round removes it and leaves A and B.
    if (diffs[i].empty())
      for (auto it = diffs.begin(); it != diffs.end(); ++it)
        if (it->empty()) {
          diffs.erase(it);
          break;
        }
  }
  if (diffs.empty() || diffs[0].empty()) return;  // the list stays as it was
  auto next = rt::make<rt::Array>();
  for (const std::string& d : diffs) next->push(rt::Value(d));
  // Replaced only once the new list is complete, so the early returns above never leave it half
  // filled.
  list = next;
}

}  // namespace game

using game::Difficulty;

RT_STATIC_REFLECT(Difficulty, "backend.Difficulty") {
  c.staticField("defaultList", &Difficulty::defaultList)
      .staticField("list", &Difficulty::list)
      .staticField("defaultDifficulty", &Difficulty::defaultDifficulty)
      .staticMethod("getFilePath", &Difficulty::getFilePath)
      .staticMethod("getString", &Difficulty::getString)
      .staticMethod("getDefault", &Difficulty::getDefault)
      .staticMethod("defaultIndex", &Difficulty::defaultIndex)
      .staticMethod("resetList", &Difficulty::resetList)
      .staticMethod("copyFrom", &Difficulty::copyFrom)
      .staticMethod("loadFromWeek", &Difficulty::loadFromWeek);
}
