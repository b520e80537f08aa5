// The character file reader: any text either parses into a file that a
// character takes in, or is refused with an error; the character stays
// usable (it plays, dances and updates) whatever the file held. Image keys
// from the file never reach outside the asset folders (the asset paths'
// gate), so the harness runs with no assets at all.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "runtime/Runtime.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/GameClasses.h"
#include "source/objects/Character.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    // Every missing file and refused entry is traced; the trace is not what is tested.
    rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
    return true;
  }();
  (void)ready;
  rt::Value json;
  if (!rt::Json::tryParse(std::string_view(reinterpret_cast<const char*>(data), size), json)) return 0;
  auto character = rt::make<game::Character>(0, 0, std::string("fuzz"));
  try {
    character->loadCharacterFile(json);
  } catch (const std::exception&) {
    // Refused: what was taken in before the error stays.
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
