// SaveVariables: every user preference of the game in one plain record of
// named fields with defaults. The field names are also the save keys and the
// names scripts and options pages use, and the declaration order is the order
// in which preferences are saved and loaded.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API SaveVariables : public rt::Object {
  RT_CLASS(SaveVariables, rt::Object)

 public:
  // Every field at its default; the lists and the map are new objects of this record.
  SaveVariables();

  bool resultsEnabled = false;
  bool downScroll = false;
  bool middleScroll = false;
  bool opponentStrums = true;
  bool showFPS = true;
  bool flashing = true;
  bool autoPause = true;
  bool antialiasing = true;
  std::string noteSkin = "Default";
  std::string splashSkin = "Kelvo";
  double splashAlpha = 0.6;
  bool lowQuality = false;
  bool shaders = true;
  bool cacheOnGPU = false;
  int32_t framerate = 60;
  bool camZooms = true;
  bool hideHud = false;
  int32_t noteOffset = 0;
  // Per lane, the colours shown where the artwork is pure red, green and blue (ARGB).
  rt::Ref<rt::Array> arrowRGB;
  rt::Ref<rt::Array> arrowRGBPixel;
  bool ghostTapping = true;
  std::string timeBarType = "Time Left";
  bool scoreZoom = true;
  bool noReset = false;
  double healthBarAlpha = 1;
  double hitsoundVolume = 0;
  std::string pauseMusic = "Evening Lull";
  bool checkForUpdates = true;
  bool comboStacking = true;
  rt::Ref<rt::Record> gameplaySettings;
  rt::Ref<rt::Array> comboOffset;
  int32_t ratingOffset = 0;
  int32_t sickWindow = 45;
  int32_t goodWindow = 90;
  int32_t badWindow = 135;
  double safeFrames = 10;
  bool guitarHeroSustains = true;
  bool discordRPC = true;
  std::string ui = "Zestra";
  bool singingCamMove = false;

  static rt::Ref<rt::Array> defaultArrowRGB();
  static rt::Ref<rt::Array> defaultArrowRGBPixel();
  static rt::Ref<rt::Record> defaultGameplaySettings();
};

}  // namespace game
