/*
 * Reaches the play state and the game-over screen by name through the class registry and
 * reflection. Reads pass through one helper that turns a null target or a thrown exception into
 * null, and the callers map that null to their own fallback, such as an empty name or a zoom of 6.
 * Nothing is cached, so each call sees the current instance and chart.
 */
#include "source/cutscenes/PlayStateLink.h"

#include <cctype>

#include "pixie/PxState.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "source/backend/BaseStage.h"

namespace game {

namespace {

// The class object itself becomes the value, so its statics can be read and written like
// properties of an instance.
rt::Value classValue(const char* name) {
  rt::ClassInfo* cls = rt::registry::findClass(name);
  return cls ? rt::Value(static_cast<rt::Object*>(cls)) : rt::Value();
}

rt::Value read(const rt::Value& target, const char* name) {
  // Lets lookups be chained without checks: an unknown class gives a null chart, and its "song"
  // then reads as null too.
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

rt::Value PlayStateLink::instance() { return BaseStage::playStateInstance(); }

pixie::PxState* PlayStateLink::state() { return instance().objectAs<pixie::PxState>(); }

rt::Value PlayStateLink::getStatic(const char* name) { return read(classValue("states.PlayState"), name); }

rt::Value PlayStateLink::chart() { return getStatic("SONG"); }

std::string PlayStateLink::chartSongLower() {
  rt::Value song = read(chart(), "song");
  // Converted rather than required to be text, so a song titled with the number 100 still gives
  // "100".
  std::string name = song.isNull() ? std::string() : song.toString();
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

double PlayStateLink::pixelZoom() {
  rt::Value zoom = getStatic("daPixelZoom");
  return zoom.isNumber() ? zoom.toFloat() : 6.0;
}

rt::Ref<rt::Function> PlayStateLink::forward(const std::string& name) {
  return rt::fn(
      [name](rt::Args) {
        // Looked up on every call, so the function follows a new play state. Arguments given to it
        // are dropped, and the method's result is handed back.
        rt::Value fn = read(instance(), name.c_str());
        return fn.isFunction() ? fn.asFunction()->call({}) : rt::Value();
      },
      name);
}

void PlayStateLink::setGameOverStatic(const char* name, const std::string& value) {
  rt::Value cls = classValue("substates.GameOverSubstate");
  if (!cls.isNull()) rt::reflect::setProperty(cls, name, rt::Value(value));
}

void PlayStateLink::pixelGameOverDefaults() {
  struct Default {
    const char* key;
    const char* field;
    const char* value;
  };
  static constexpr Default defaults[] = {{"gameOverSound", "deathSoundName", "brv_loss_sfx-pixel"},
                                         {"gameOverLoop", "loopSoundName", "gameOver-pixel"},
                                         {"gameOverEnd", "endSoundName", "gameOverEnd-pixel"},
                                         {"gameOverChar", "characterName", "bf-pixel-dead"}};
  // Without a chart every key reads as null and counts as blank, so all four defaults are set.
  rt::Value song = chart();
  for (const Default& d : defaults)
    if (blank(read(song, d.key))) setGameOverStatic(d.field, d.value);
}

}  // namespace game
