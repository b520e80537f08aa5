// The character file reader: any text either parses into a file that a
// character takes in, or is refused with an error; the character stays
// usable (it plays, dances and updates) whatever the file held. Image keys
// from the file never reach outside the asset folders (the asset paths'
// gate), so the harness runs with no assets at all.
// fuzz-libs: game
#include <exception>
#include <string>

#include "FuzzSupport.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/objects/Character.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  // Every missing file and refused entry is traced; the trace is not what is tested.
  static const bool quiet = (rt::Log::setHook([](std::string_view, int32_t, std::string_view) {}), true);
  (void)quiet;
  rt::Value json;
  if (!rt::Json::tryParse(fuzz::text(data, size), json)) return 0;
  auto character = rt::make<game::Character>(0, 0, std::string("fuzz"));
  try {
    character->loadCharacterFile(json);
  } catch (const std::exception&) {
    // Refused (the constructor reports it the same way): what was taken in before the error stays.
  }
  character->recalculateDanceIdle();
  character->dance();
  for (const char* anim : {"idle", "singLEFT", "hey", "danceLeft-loop"}) {
    character->playAnim(anim, true);
    character->update(0.1);
  }
  (void)character->getAnimationName();
  character->destroy();
  return 0;
}
