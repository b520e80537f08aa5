// TypedAlphabet: atlas-letter text that reveals itself one letter at a time
// with a typing sound, and says once when the whole text is shown. With a
// positive delay at most one letter appears per frame; with a delay of 0 or
// less the whole text appears in the first frame.
#pragma once

#include <string>

#include "runtime/Function.h"
#include "source/objects/Alphabet.h"

namespace game {

class PX_GAME_API TypedAlphabet : public Alphabet {
  RT_CLASS(TypedAlphabet, Alphabet)

 public:
  explicit TypedAlphabet(double x = 0, double y = 0, const std::string& text = "", double delay = 0.05,
                         bool bold = false);

  rt::Ref<rt::Function> onFinish;
  bool finishedText = false;
  double delay = 0.05;
  std::string sound = "dialogue";
  double volume = 1;
  int32_t _curLetter = -1;
  double _timeToUpdate = 0;

  std::string set_text(const std::string& newText) override;
  void resetDialogue();
  void showCharacterUpTo(int32_t upTo);
  void finishText();
  void update(double elapsed) override;

 private:
  void playSound();
  void finish();
};

}  // namespace game
