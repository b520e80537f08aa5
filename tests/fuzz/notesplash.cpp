// The splash file reader: any text reads into a configuration (or none for
// no lines) whose frame rates are integers and whose offsets are pairs of
// numbers, so a splash can always draw its rate and take an offset.
// fuzz-libs: game
#include "FuzzSupport.h"
#include "source/backend/CoolUtil.h"
#include "source/objects/NoteSplash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  rt::Ref<rt::Record> config = game::NoteSplash::parseConfig(game::CoolUtil::listFromString(fuzz::text(data, size)));
  if (!config) return 0;
  fuzz::require(config->get("anim").isString(), "no animation stem");
  fuzz::require(config->get("minFps").isInt() && config->get("maxFps").isInt(), "frame rates that are not integers");
  const rt::Value offsets = config->get("offsets");
  fuzz::require(offsets.isArray(), "no offset list");
  for (const rt::Value& pair : offsets.asArray()->items)
    fuzz::require(pair.length() == 2 && pair.at(0).isNumber() && pair.at(1).isNumber(), "an offset that is not a pair");
  return 0;
}
