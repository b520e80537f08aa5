// DialogueBoxKelvo: a conversation read from a dialogue file, played before or
// after a song. A white backdrop fades in, each speaker's portrait slides in
// from its side while the others slide out, a speech bubble opens for the
// speaker and the line types itself letter by letter; the accept action
// completes a line or moves to the next. After the last line the bubble
// closes, backdrop and portraits fade out and `finishThing` is called once.
//
// The dialogue file is one object with a "dialogue" list of lines; a line's
// missing "text", "boxState" and "speed" get their defaults written into it
// when it starts. An entry of the list that is not a line object is passed
// over, and a list with no line left closes the box, so a broken file never
// holds the song up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/group/PxTypedSpriteGroup.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"

namespace game {

class PX_GAME_API DialogueBoxKelvo : public pixie::PxTypedSpriteGroup {
  RT_CLASS(DialogueBoxKelvo, pixie::PxTypedSpriteGroup)

 public:
  static constexpr int32_t DEFAULT_TEXT_X = 175;
  static constexpr int32_t DEFAULT_TEXT_Y = 460;
  static constexpr int32_t LONG_TEXT_ADD = 24;
  static constexpr double LEFT_CHAR_X = -60;
  static constexpr double RIGHT_CHAR_X = -100;
  static constexpr double DEFAULT_CHAR_Y = 60;

  explicit DialogueBoxKelvo(rt::Value dialogueList, std::optional<std::string> song = std::nullopt);

  rt::Ref<TypedAlphabet> dialogue;
  rt::Value dialogueList;
  rt::Ref<rt::Function> finishThing;
  rt::Ref<rt::Function> nextDialogueThing;
  rt::Ref<rt::Function> skipDialogueThing;
  rt::Ref<pixie::PxSprite> bgFade;
  rt::Ref<pixie::PxSprite> box;
  std::string textToType;
  std::string curCharacter;
  rt::Ref<TypedAlphabet> daText;
  bool dialogueStarted = false;
  bool dialogueEnded = false;
  rt::Ref<rt::Array> arrayCharacters = rt::make<rt::Array>();  // of DialogueCharacter, one per portrait name
  int32_t currentText = 0;
  double offsetPos = -600;
  rt::Ref<rt::Array> textBoxTypes = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("normal"), rt::Value("angry")});
  int32_t scrollSpeed = 4000;
  std::string closeSound = "dialogueClose";
  double closeVolume = 1;
  bool ignoreThisFrame = true;
  int32_t lastCharacter = -1;
  std::string lastBoxType;

  // The dialogue file at a path (a file, else an asset of that id). A file
  // that cannot be read gives a record with an empty "dialogue" list.
  static rt::Value parseDialogue(const std::string& path);
  // Reads a dialogue file's text; null (with the reason) when it is no dialogue object.
  static rt::Value readDialogue(const std::string& text, std::string* error = nullptr);
  static void updateBoxOffsets(rt::Ref<pixie::PxSprite> box);
  void spawnCharacters();
  void startNextDialog();
  void update(double elapsed) override;

 private:
  bool finished_ = false;
  int32_t lineCount() const;
  rt::Value lineAt(int32_t index) const;
  // The lists as they stand now (scripts may set them anew by name).
  size_t portraitCount() const { return arrayCharacters ? arrayCharacters->size() : 0; }
  DialogueCharacter* portrait(size_t i) const;
  std::vector<std::string> boxKinds() const;
  void startClosing();
  void movePortraits(double elapsed);
  void closeStep(double elapsed);
};

}  // namespace game
