// Character: one singer on the stage — the player, the opponent, the third
// character who bobs to the beat, or any figure a stage or script makes —
// built from its character file "characters/<name>.json".
//
// The file (strict JSON, one object; the character editor writes it):
//   "image"              image key: a frame atlas "images/<image>" (Sparrow
//                        .xml, TexturePacker .json or packer .txt), or an
//                        animation export folder "images/<image>/"
//   "scale"              both axes (absent: 0)
//   "position", "camera_position"   stage and camera offsets [x, y]
//   "healthicon"         the health icon's name
//   "sing_duration"      steps a sing pose is held
//   "flip_x"             mirrored (inverted on the player's side; absent:
//                        mirrored on both sides)
//   "healthbar_colors"   [r, g, b] 0-255 (fewer than three: grey 161)
//   "vocals_file"        suffix of the character's own vocals
//   "no_antialiasing"    no smoothing
//   "_editor_isPlayer"   the side the character editor last showed
//   "animations"         [{ "anim", "name" (frame prefix or symbol), "fps",
//                        "loop", "indices", "offsets" [x, y] }]
// A missing file falls back to the default character's file in the base
// assets, drawn black at 0.6 alpha under the requested name; a broken one is
// traced and the character keeps what it had loaded.
//
// Animation exports are played by a texture-atlas player (`atlas`): its
// symbols stand for the animations' prefixes, and the character hands it
// its place, look and cameras before every draw. An export that does not
// load logs "Could not load atlas" and draws nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"

namespace game {

class PX_GAME_API Character : public pixie::PxSprite {
  RT_CLASS(Character, pixie::PxSprite)

 public:
  static std::string DEFAULT_CHARACTER;

  explicit Character(double x = 0, double y = 0, std::optional<std::string> character = std::nullopt,
                     bool isPlayer = false);

  // Animation name to its offset [x, y].
  rt::Ref<rt::StringMap> animOffsets;
  bool debugMode = false;
  rt::Ref<rt::Record> extraData;
  bool isPlayer = false;
  std::string curCharacter;
  double holdTimer = 0;
  double heyTimer = 0;
  bool specialAnim = false;
  rt::Ref<rt::Array> animationNotes;
  bool stunned = false;
  double singDuration = 4;
  std::string idleSuffix;
  bool danceIdle = false;
  bool skipDance = false;
  std::optional<std::string> healthIcon = std::string("face");
  rt::Ref<rt::Array> animationsArray;
  rt::Value positionArray;
  rt::Value cameraPosition;
  rt::Value healthColorArray;
  bool hasMissAnimations = false;
  std::string vocalsFile;
  std::string imageFile;
  double jsonScale = 1;
  bool noAntialiasing = false;
  bool originalFlipX = false;
  std::optional<bool> editorIsPlayer;
  // Why the character file could not be read (the file and the reader's
  // words), empty when it was; the editors show it.
  std::string fileError;
  bool danced = false;
  int32_t danceEveryNumBeats = 2;
  bool settingCharacterUp = true;
  bool isAnimateAtlas = false;
  // The texture-atlas player of an animation export; none in frame mode.
  rt::Ref<pxanimate::PxAnimate> atlas;

  void destroy() override;
  void update(double elapsed) override;
  void draw() override;

  // Applies a parsed character file; adds to the animations and offsets
  // already present. Throws on an entry it cannot read.
  void loadCharacterFile(const rt::Value& json);
  void playAnim(const std::string& animName, bool force = false, bool reversed = false, int32_t frame = 0);
  void dance();
  void recalculateDanceIdle();
  void addOffset(const std::string& name, double x = 0, double y = 0);
  void quickAnimAdd(const std::string& name, const std::string& anim);
  void loadMappedAnims();
  // The shots of the speaker loaded last, shared with the scenery they time
  // (the rover stage's soldiers), which uses them up as they play.
  static rt::Ref<rt::Array>& speakerShots();
  static int32_t sortAnims(const rt::Value& val1, const rt::Value& val2);
  void copyAtlasValues();
  void destroyAtlas();

  bool isAnimationNull() const;
  std::string getAnimationName() const;
  bool isAnimationFinished() const;
  void finishAnimation();
  bool get_animPaused() const;
  bool set_animPaused(bool value);

 private:
  // The export's playback controller in texture-atlas mode, else none.
  pxanimate::PxAnim* atlasPlayer() const;
  // The current animation's name, or empty; no copy.
  const std::string& currentName() const;
  bool hasOffset(const std::string& name) const;
  // Whether "<current animation>-loop" has an offset; remembered per
  // animation and offset count, so a finished pose costs no lookup a frame.
  bool hasLoopFollowUp();
  void updateSpeaker();

  const void* loopCheckedAnim_ = nullptr;
  size_t loopCheckedCount_ = 0;
  bool loopExists_ = false;
  std::string loopName_;
};

}  // namespace game
