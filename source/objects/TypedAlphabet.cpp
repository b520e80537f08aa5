/*
 * Reveals the letters by index: new text hides them all and rewinds, and update gathers frame time
 * until the delay is reached, then shows the next one. Typing to the end and finishText both go
 * through finish, whose flag stops either path until resetDialogue clears it.
 */
#include "source/objects/TypedAlphabet.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"

namespace game {

TypedAlphabet::TypedAlphabet(double x, double y, const std::string& newText, double typingDelay, bool isBold)
    : Alphabet(Deferred{}, x, y, isBold) {
  // The text is set here, not in the base constructor, so that this class's
  // set_text starts it hidden.
  initText(newText);
  delay = typingDelay;
}

std::string TypedAlphabet::set_text(const std::string& newText) {
  std::string t = Alphabet::set_text(newText);
  // Runs after the base has set the text, so that the letters it hides are those of the new text.
  resetDialogue();
  return t;
}

void TypedAlphabet::resetDialogue() {
  // -1 means no letter is shown yet, so the first step reveals letter 0.
  _curLetter = -1;
  finishedText = false;
  _timeToUpdate = 0;
  for (const rt::Ref<AlphaCharacter>& letter : letters)
    if (letter) letter->set_visible(false);
}

void TypedAlphabet::showCharacterUpTo(int32_t upTo) {
  // Starts at the current letter, taking earlier ones as shown already, and stops at the last
  // letter however large `upTo` is. `_curLetter` itself is left for the caller to move.
  const int32_t last = std::min<int32_t>(upTo, int32_t(letters.size()) - 1);
  for (int32_t i = std::max(_curLetter, 0); i <= last; ++i)
    if (letters[size_t(i)]) letters[size_t(i)]->set_visible(true);
}

void TypedAlphabet::playSound() {
  if (sound.empty() || !pixie::PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound(sound)) pixie::PxG::sound->play(rt::Value(s), volume);
}

void TypedAlphabet::finish() {
  // Raised before the callback, so a callback that calls finishText returns at once. The temporary
  // reference keeps the function alive if the callback replaces `onFinish`.
  finishedText = true;
  if (onFinish) rt::Ref<rt::Function>(onFinish)->call({});
  _timeToUpdate = 0;
}

void TypedAlphabet::finishText() {
  if (finishedText) return;
  showCharacterUpTo(int32_t(letters.size()) - 1);
  playSound();
  finish();
}

void TypedAlphabet::update(double elapsed) {
  if (!finishedText) {
    _timeToUpdate += elapsed;
    if (_timeToUpdate >= delay) {
      bool first = true;
      do {
        showCharacterUpTo(_curLetter + 1);
        // At delays of 0.025 or less every other letter is silent: counting from -1, letter 0
        // makes no sound, letter 1 does, letter 2 does not.
        if (first && (delay > 0.025 || _curLetter % 2 == 0)) playSound();
        first = false;
        ++_curLetter;
        // "abc" finishes when the index reaches 2. Empty text finishes on its first step, as 0 is
        // already past -1.
        if (_curLetter >= int32_t(letters.size()) - 1) {
          finish();
          break;
        }
        // Time beyond the delay is dropped, not carried over: a frame of 0.1 s at a delay of 0.05
        // still shows one letter.
        _timeToUpdate = 0;
      } while (delay <= 0);
    }
  }
  Alphabet::update(elapsed);
}

}  // namespace game

using game::TypedAlphabet;

RT_REFLECT(TypedAlphabet, "objects.TypedAlphabet") {
  c.field("onFinish", &TypedAlphabet::onFinish)
      .field("finishedText", &TypedAlphabet::finishedText)
      .field("delay", &TypedAlphabet::delay)
      .field("sound", &TypedAlphabet::sound)
      .field("volume", &TypedAlphabet::volume)
      .field("_curLetter", &TypedAlphabet::_curLetter)
      .field("_timeToUpdate", &TypedAlphabet::_timeToUpdate)
      .method("resetDialogue", &TypedAlphabet::resetDialogue)
      .method("showCharacterUpTo", &TypedAlphabet::showCharacterUpTo)
      .method("finishText", &TypedAlphabet::finishText)
      .constructor<double, double, std::string, double, bool>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(""), rt::Value(0.05), rt::Value(false)});
}
