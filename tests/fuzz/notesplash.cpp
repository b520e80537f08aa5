// The splash file reader: any text reads into a configuration (or none for
// no lines) whose frame rates are integers and whose offsets are pairs of
// numbers, so a splash can always draw its rate and take an offset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/Runtime.h"
#include "source/GameClasses.h"
#include "source/backend/CoolUtil.h"
#include "source/objects/NoteSplash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  rt::Ref<rt::Record> config = game::NoteSplash::parseConfig(game::CoolUtil::listFromString(text));
  if (!config) return 0;
  if (!config->get("anim").isString() || !config->get("minFps").isInt() || !config->get("maxFps").isInt()) std::abort();
  const rt::Value offsets = config->get("offsets");
  if (!offsets.isArray()) std::abort();
  for (const rt::Value& pair : offsets.asArray()->items)
    if (pair.length() != 2 || !pair.at(0).isNumber() || !pair.at(1).isNumber()) std::abort();
  return 0;
}
