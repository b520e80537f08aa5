/*
 * Keeps the values of the song in play and answers questions about them even when there is no
 * chart or play state. Chart reads go through songValue, which turns a missing chart or a failed
 * read into null; the typed helpers then check the type, so a wrongly typed key gives false or
 * empty text.
 */
#include "source/objects/PlayStateLink.h"

#include "runtime/Record.h"
#include "source/backend/BeatTracking.h"
#include "source/backend/PlayHost.h"

namespace game {

rt::Value PlayStateLink::SONG;
// Defined here, beside the slot it reads, so that it reads it from the start.
std::function<rt::Value()> BeatTracking::songInPlay = [] { return PlayStateLink::SONG; };
std::string PlayStateLink::stageUI = "normal";
double PlayStateLink::daPixelZoom = 6;

bool PlayStateLink::isPixelStage() {
  static const std::string suffix = "-pixel";
  // "school-pixel" matches, "mypixel" does not. The size test must come first, because the
  // subtraction would wrap around for a shorter name.
  return stageUI == "pixel" ||
         (stageUI.size() >= suffix.size() && stageUI.compare(stageUI.size() - suffix.size(), suffix.size(), suffix) == 0);
}

rt::Value PlayStateLink::songValue(const char* key) {
  if (SONG.isNull()) return rt::Value();
  try {
    return SONG.get(key);
  } catch (const std::exception&) {
    return rt::Value();
  }
}

bool PlayStateLink::songDisablesNoteRGB() {
  rt::Value v = songValue("disableNoteRGB");
  return v.isBool() && v.asBool();
}

std::string PlayStateLink::songText(const char* key) {
  rt::Value v = songValue(key);
  return v.isString() ? v.asString() : std::string();
}

rt::Value PlayStateLink::songSpeedOf(rt::Object* from) {
  // A cross-cast, since SpeedSource is not an rt::Object itself. A null `from` fails both casts
  // and gives null.
  if (auto* source = dynamic_cast<const SpeedSource*>(from)) return rt::Value(source->noteSongSpeed());
  if (auto* record = dynamic_cast<rt::Record*>(from)) return record->get("songSpeed");
  return rt::Value();
}

double PlayStateLink::playbackRate() {
  PlayHost* host = PlayHost::running().get();
  return host ? host->hostPlaybackRate() : 1;
}

}  // namespace game
