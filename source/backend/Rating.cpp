/*
 * Builds the judgement grades, taking each timing window from the user's preferences by name and
 * the weight, score and splash flag from a fixed table.
 */
#include "source/backend/Rating.h"

#include <exception>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/SaveVariables.h"

namespace game {

Rating::Rating(const std::string& n) : name(n), image(n), hitWindow(0) {
  try {
    // "sick" reads the preference sickWindow, 45 by default. The number is copied, so a preference
    // changed later does not reach a grade already made. A null answer clears the window; an
    // exception is logged and leaves it at 0.
    rt::Value window = rt::reflect::getProperty(rt::Value(ClientPrefs::data), name + "Window");
    if (window.isNull()) hitWindow.reset();
    else hitWindow = window.toInt();
  } catch (const std::exception& e) {
    if (pixie::PxG::log) pixie::PxG::log->warn(rt::Value(std::string(e.what())));
  }
}

rt::Ref<rt::Array> Rating::loadDefault() {
  struct Row {
    const char* name;
    double mod;
    int32_t score;
    bool splash;
  };
  static constexpr Row rows[] = {{"sick", 1, 350, true}, {"good", 0.67, 200, false}, {"bad", 0.34, 100, false},
                                 {"shit", 0, 50, false}};
  auto list = rt::make<rt::Array>();
  // Each call makes new grades, so their hit counts start at 0 and are not shared with an earlier
  // list.
  for (const Row& row : rows) {
    auto r = rt::make<Rating>(row.name);
    r->ratingMod = row.mod;
    r->score = row.score;
    r->noteSplash = row.splash;
    list->push(rt::Value(r));
  }
  return list;
}

}  // namespace game

using game::Rating;

RT_REFLECT(Rating, "backend.Rating") {
  c.field("name", &Rating::name)
      .field("image", &Rating::image)
      .field("hitWindow", &Rating::hitWindow)
      .field("ratingMod", &Rating::ratingMod)
      .field("score", &Rating::score)
      .field("noteSplash", &Rating::noteSplash)
      .field("hits", &Rating::hits)
      .staticMethod("loadDefault", &Rating::loadDefault)
      .constructor<std::string>();
}
