// DialogueBox: the pixel-art dialogue box of the academy songs. It shows text
// lines of the form ":<speaker>:<text>" one after another in a pixel speech
// box, typed with a click per letter over a drop shadow, with the speakers'
// portraits ("dad" on the left, "bf" on the right) popping in and a hand
// prompt once a line is typed; after the last line it fades itself out and
// calls `finishThing`.
//
// Its look follows the song in play: "mentor", "thistles" and "brambles" each
// have their box; any other song (a mod's song on these stages) gets the
// "mentor" box, so that its dialogue opens and ends like the others. A line
// without a speaker part shows as it is, and an empty list closes at the
// first accept, so no dialogue file can hold the song up.
#pragma once

#include <string>
#include <vector>

#include "pixie/addons/text/PxTypeText.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace game {

class PX_GAME_API DialogueBox : public pixie::PxTypedSpriteGroup {
  RT_CLASS(DialogueBox, pixie::PxTypedSpriteGroup)

 public:
  // `talkingRight` is not used.
  explicit DialogueBox(bool talkingRight = true, std::vector<std::string> dialogueList = {});

  rt::Ref<pixie::PxSprite> box;
  std::string curCharacter;
  rt::Ref<rt::Array> dialogueList = rt::make<rt::Array>();  // of text lines; element 0 is the current one
  rt::Ref<pixie::PxTypeText> swagDialogue;
  rt::Ref<pixie::PxText> dropText;
  rt::Ref<rt::Function> finishThing;
  rt::Ref<rt::Function> nextDialogueThing;
  rt::Ref<rt::Function> skipDialogueThing;
  rt::Ref<pixie::PxSprite> portraitLeft;
  rt::Ref<pixie::PxSprite> portraitRight;
  rt::Ref<pixie::PxSprite> handSelect;
  rt::Ref<pixie::PxSprite> bgFade;
  bool dialogueOpened = false;
  bool dialogueStarted = false;
  bool dialogueEnded = false;
  bool isEnding = false;

  void startDialogue();
  void cleanDialog();
  void update(double elapsed) override;

  // The look the box takes for a song: one of the three academy songs, else "mentor".
  static std::string lookFor(const std::string& songLower);

 private:
  std::string look_;
  void startEnding();
};

}  // namespace game
