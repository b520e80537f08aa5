// NoteSplash: the burst drawn over a receptor when a note is hit well
// enough. The owner keeps a group of splashes and recycles them: for each
// hit it takes a free one and calls `setupNoteSplash`; a splash kills itself
// once its animation has finished.
//
// A splash skin is an atlas ("images/<skin>.png" + ".xml") holding sets of
// animations, one per lane, with an optional splash file beside it,
// "images/<skin>.txt":
//   line 1    the name stem of the animations ("note splash")
//   line 2    the lowest and highest frame rate, "<min> <max>"
//   line 3... "<x> <y>": the offset of one animation, in animation order
//             (set 1 lanes 0-3, then set 2 ...); a shorter list is reused
//             from its start.
// Set n of lane i is the frames starting "<stem> <colour of i> <n>", played
// as "note<i>-<n>" at 24 fps. Parsed files are cached per skin (`configs`)
// until a splash is destroyed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Record.h"
#include "source/objects/PixelSplashShaderRef.h"

namespace game {

class Note;

class PX_GAME_API NoteSplash : public pixie::PxSprite {
  RT_CLASS(NoteSplash, pixie::PxSprite)

 public:
  explicit NoteSplash(double x = 0, double y = 0);

  rt::Ref<PixelSplashShaderRef> rgbShader;
  std::optional<std::string> idleAnim;
  std::optional<std::string> _textureLoaded;
  std::optional<std::string> _configLoaded;
  int32_t maxAnims = 2;

  static std::string defaultNoteSplash;
  // Skin name to its configuration: a record of `anim` (text), `minFps`
  // and `maxFps` (integers) and `offsets` (a list of [x, y] pairs).
  static rt::Ref<rt::Record> configs;
  static double aliveTime;
  static double buggedKillTime;

  void setupNoteSplash(double x, double y, int32_t direction = 0, Note* note = nullptr);
  // Loads what the first setup for a note without a skin of its own would
  // (the song's or the preferences' skin and its animations), for a splash
  // made ahead of its first hit; draws no random number.
  void preload();
  rt::Ref<rt::Record> loadAnims(std::string skin, std::optional<std::string> animName = std::nullopt);
  bool addAnimAndCheck(const std::string& name, const std::string& anim, double framerate = 24, bool loop = false);
  static rt::Ref<rt::Record> precacheConfig(const std::string& skin);
  static std::string getSplashSkinPostfix();
  // A splash file's lines as a configuration; null for no lines.
  static rt::Ref<rt::Record> parseConfig(const std::vector<std::string>& lines);

  void update(double elapsed) override;
  void destroy() override;
};

}  // namespace game
