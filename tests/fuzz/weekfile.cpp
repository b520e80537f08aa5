// Week files: any lenient JSON text either fails to parse with the file's
// name or gives a week whose fields keep their kinds, and the difficulty list
// taken from it never holds an empty first name.
// fuzz-libs: game
#include "FuzzSupport.h"
#include "laxjson/LaxJSON.h"
#include "runtime/sys/Log.h"
#include "source/backend/Difficulty.h"
#include "source/backend/WeekData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  // Fields of the wrong kind are reported on the trace log for every input.
  static const bool quiet = (rt::Log::setHook([](std::string_view, int32_t, std::string_view) {}), true);
  (void)quiet;
  rt::Value file;
  if (!fuzz::attempt([&] { file = laxjson::LaxJSON::parse(fuzz::text(data, size), std::string("weeks/fuzz.json")); }))
    return 0;
  auto week = rt::make<game::WeekData>(file, "fuzz");
  fuzz::require(week->songs && week->weekCharacters && week->freeplayColor, "a week list field became null");
  fuzz::require(week->fileName == "fuzz" && week->folder.empty(), "the file set the name or the folder");
  game::Difficulty::copyFrom(rt::list({rt::Value("Before")}));
  game::Difficulty::loadFromWeek(week);
  fuzz::require(game::Difficulty::list->size() > 0 && !game::Difficulty::list->get(0).toString().empty(),
                "an empty first difficulty");
  return 0;
}
