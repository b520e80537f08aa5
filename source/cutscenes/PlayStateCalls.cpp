#include "source/cutscenes/PlayStateCalls.h"

#include <cctype>

#include "pixie/PxState.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "source/objects/PlayStateLink.h"

namespace game {

namespace {

rt::Value read(const rt::Value& target, const char* name) {
  if (target.isNull()) return rt::Value();
  try {
    return rt::reflect::getProperty(target, name);
  } catch (const rt::Exception&) {
    return rt::Value();
  }
}

bool blank(const rt::Value& v) {
  if (v.isNull()) return true;
  for (char c : v.toString())
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

pixie::PxState* PlayStateCalls::state() {
  return PlayStateLink::instance ? PlayStateLink::instance->as<pixie::PxState>() : nullptr;
}

std::string PlayStateCalls::chartSongLower() {
  std::string name = PlayStateLink::songText("song");
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

rt::Ref<rt::Function> PlayStateCalls::forward(const std::string& name) {
  return rt::fn(
      [name](rt::Args) {
        pixie::PxState* play = state();
        rt::Value fn = play ? read(rt::Value(play), name.c_str()) : rt::Value();
        return fn.isFunction() ? fn.asFunction()->call({}) : rt::Value();
      },
      name);
}

void PlayStateCalls::setGameOverStatic(const char* name, const std::string& value) {
  rt::ClassInfo* cls = rt::registry::findClass("substates.GameOverSubstate");
  if (cls) rt::reflect::setProperty(rt::Value(static_cast<rt::Object*>(cls)), name, rt::Value(value));
}

void PlayStateCalls::pixelGameOverDefaults() {
  struct Default {
    const char* key;
    const char* field;
    const char* value;
  };
  static constexpr Default defaults[] = {{"gameOverSound", "deathSoundName", "brv_loss_sfx-pixel"},
                                         {"gameOverLoop", "loopSoundName", "gameOver-pixel"},
                                         {"gameOverEnd", "endSoundName", "gameOverEnd-pixel"},
                                         {"gameOverChar", "characterName", "bf-pixel-dead"}};
  for (const Default& d : defaults)
    if (blank(PlayStateLink::songValue(d.key))) setGameOverStatic(d.field, d.value);
}

}  // namespace game
