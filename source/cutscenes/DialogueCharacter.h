// DialogueCharacter: the portrait of one speaker in the dialogue box, made
// from a portrait file "images/dialogue/<name>.json" (mod folders first, then
// the base assets, then the default portrait). The file names a sprite atlas
// under "images/dialogue/", the side the portrait stands on, its scale and
// position, and its expressions; each expression has a talking variant,
// played while a line types, and an idle variant ("<name>-IDLE").
//
// A portrait file that cannot be read (not JSON, not an object, no image
// name) is reported in the trace log with the portrait's name, and the
// default portrait stands in for it; when that one cannot be read either, or
// the atlas gives no frames, a plain grey placeholder shows, so a broken mod
// never stops a conversation.
#pragma once

#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API DialogueCharacter : public pixie::PxSprite {
  RT_CLASS(DialogueCharacter, pixie::PxSprite)

 public:
  static inline const std::string IDLE_SUFFIX = "-IDLE";
  static inline const std::string DEFAULT_CHARACTER = "bf";
  static constexpr double DEFAULT_SCALE = 0.7;
  // What the editors show in place of an animation's name when a portrait has none.
  static constexpr const char* NO_ANIMATIONS = "ERROR! NO ANIMATIONS FOUND";

  explicit DialogueCharacter(double x = 0, double y = 0, std::optional<std::string> character = std::nullopt);

  std::string curCharacter = "bf";
  rt::Value jsonFile;
  // Expression name to its entry of the file.
  rt::Ref<rt::Record> dialogueAnimations;
  double startingPos = 0;
  bool isGhost = false;
  int32_t skiptimer = 0;
  int32_t skipping = 0;

  void reloadCharacterJson(const std::string& character);
  // Frames from the atlas `jsonFile` names; the grey placeholder when it gives none.
  void reloadFrames();
  void reloadAnimations();
  void playAnim(std::optional<std::string> animName = std::nullopt, bool playIdle = false);
  bool animationIsLoop();

  // Where the portrait file of a name is read from.
  static std::string portraitPath(const std::string& character);
  // The parsed portrait file, or null (with the reason) when it is no usable portrait.
  static rt::Value readPortrait(const std::string& text, std::string* error = nullptr);
  // A number of a portrait or dialogue record; 0 for anything that is not a number.
  static double number(const rt::Value& v);
  // A text of a record; empty for anything that is not a text.
  static std::string text(const rt::Value& v);
  // The "anim" of an entry of a portrait's animation list; empty for a broken entry.
  static std::string animOf(const rt::Value& entry);
  // Element i of an offset or position list as a number (0 when missing).
  static double element(const rt::Value& list, size_t i);
};

}  // namespace game
