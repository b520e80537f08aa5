/*
 * Reveals and removes text by moving one number, `_length`, between zero and the character count
 * of `_finalText`. `start` and `erase` choose the direction and options; `update` turns elapsed
 * time into characters, rebuilds the shown string from prefix, text and cursor, and calls
 * `onComplete` or `onErased` when an end is reached. `onComplete` may lead on to erasing, at once
 * or after a countdown. The string is built in one static buffer shared by all instances.
 */
#include "pixie/addons/text/PxTypeText.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/addons/text/TypeSound.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/Utf8.h"

namespace pixie {

std::string PxTypeText::helperString;

namespace {

// The characters `time` covers at `perChar` seconds each, at most `most`: a
// delay of nothing (or below) covers them all in one step.
int32_t charactersIn(double time, double perChar, int32_t most) {
  // The negated test also catches a NaN delay before the division.
  if (!(perChar > 0)) return most;
  // The comparison is made in doubles, so a huge quotient never reaches the int32_t cast. For
  // example, 0.12 s at 0.05 s a character gives 2.4, so 2 characters.
  const double n = std::trunc(time / perChar);
  return n < double(most) ? int32_t(std::max(0.0, n)) : most;
}

}  // namespace

PxTypeText::PxTypeText(double X, double Y, int32_t width, const std::string& text, int32_t size, bool embeddedFont)
    : PxText(X, Y, width, std::string(), size, embeddedFont) {
  _finalText = text;
}

int32_t PxTypeText::finalLength() const { return int32_t(rt::utf8::length(_finalText)); }

// Without forceRestart typing goes on from the current `_length`, so a half-erased text is
// completed rather than retyped. An absent delay, key list or callback leaves the earlier one in
// force, whereas `autoErase` is overwritten by each call.
void PxTypeText::start(std::optional<double> Delay, bool forceRestart, bool AutoErase,
                       rt::Ref<rt::Array> SkipKeys, rt::Ref<rt::Function> OnComplete) {
  if (Delay) delay = *Delay;
  _typing = true;
  _erasing = false;
  paused = false;
  _waiting = false;
  if (forceRestart) {
    set_text("");
    _length = 0;
  }
  autoErase = AutoErase;
  if (SkipKeys) skipKeys = std::move(SkipKeys);
  if (OnComplete) completeCallback = std::move(OnComplete);
  insertBreakLines();
  if (useDefaultSound) loadDefaultSound();
}

// Erases from the current `_length` unless forceRestart first shows the whole text. `_finalText`
// stays intact, so a later `start` can type it again.
void PxTypeText::erase(std::optional<double> Delay, bool forceRestart, rt::Ref<rt::Array> SkipKeys,
                       rt::Ref<rt::Function> OnErased) {
  _erasing = true;
  _typing = false;
  paused = false;
  _waiting = false;
  if (Delay) eraseDelay = *Delay;
  if (forceRestart) {
    _length = finalLength();
    set_text(prefix + _finalText);
  }
  if (SkipKeys) skipKeys = std::move(SkipKeys);
  eraseCallback = std::move(OnErased);  // also when none is given: erasing clears an earlier one
  if (useDefaultSound) loadDefaultSound();
}

void PxTypeText::resetText(const std::string& value) {
  set_text("");
  _finalText = value;
  _typing = _erasing = paused = _waiting = false;
  _length = 0;
}

void PxTypeText::setTypingVariation(double amount, bool on) {
  _typingVariation = on;
  _typeVarPercent = std::max(0.0, std::min(1.0, amount));
}

// While typing, only the length moves and `_typing` stays set: `update` then shows the full text
// and runs `onComplete`. Erasing ends through `onErased` in the same way.
void PxTypeText::skip() {
  if (_erasing || _waiting) {
    _length = 0;
    _waiting = false;
  } else if (_typing) {
    _length = finalLength();
  }
}

// Walks the spaces from last to first and turns one into a newline if the line count stays the
// same. Where the field wraps "aaa bbb" onto two lines, the swap still gives two and is kept;
// where it fits on one, the count goes from 1 to 2 and the space stays. A swap keeps the byte
// length, so earlier positions remain valid. Stopping at index 0 keeps `s - 1` from wrapping
// round.
void PxTypeText::insertBreakLines() {
  const std::string saved = text;
  size_t s = _finalText.rfind(' ');
  while (s != std::string::npos && s > 0) {
    // Two layouts a space: a script's long text takes longer than its time
    // lasts, and its own time check cannot run in here, so it is asked.
    if (rt::ScriptAccount::runningOutOfTime()) {
      set_text(saved);
      throw rt::Exception("PxTypeText.insertBreakLines: stopped at character " + std::to_string(s) + " of " +
                          std::to_string(_finalText.size()) + ": the script ran out of time");
    }
    set_text(prefix + _finalText);
    const int32_t lines = textField ? textField->get_numLines() : 1;
    std::string variant = _finalText.substr(0, s) + "\n" + _finalText.substr(s + 1);
    set_text(prefix + variant);
    if (textField && textField->get_numLines() == lines) _finalText = variant;  // wrap already broke the line here
    s = _finalText.rfind(' ', s - 1);
  }
  set_text(saved);
}

void PxTypeText::loadDefaultSound() {
  if (PxG::sound) _sound = PxG::sound->load(rt::Value(rt::make<TypeSound>()));
}

// `_typing` is cleared before the callback, so the callback can call `start` for the next line
// without having the flag reset afterwards.
void PxTypeText::onComplete() {
  _timer = 0;
  _typing = false;
  if (useDefaultSound) {
    if (_sound) _sound->stop();
  } else {
    stopTypingSounds();
  }
  // Held for its call: one that starts the next line with a callback of its
  // own replaces the field it runs from.
  if (rt::Ref<rt::Function> held = completeCallback) (*held)();
  // Read after the callback, so a `start` made there has already replaced `autoErase` with its own
  // argument.
  if (autoErase) {
    if (waitTime <= 0) {
      _erasing = true;
    } else {
      _waitTimer = waitTime;
      _waiting = true;
    }
  }
}

void PxTypeText::onErased() {
  _timer = 0;
  _erasing = false;
  if (rt::Ref<rt::Function> held = eraseCallback) (*held)();  // as the completion's
}

void PxTypeText::stopTypingSounds() {
  if (!sounds) return;
  // Runs over a copy, so a change to the list during a stop cannot invalidate the loop.
  for (const rt::Value& v : std::vector<rt::Value>(sounds->items))
    if (PxSound* s = v.objectAs<PxSound>()) s->stop();
}

// The list is ignored while the default sound is in use, and an empty list is silent. With
// `finishSounds` set, earlier sounds are not stopped first.
void PxTypeText::playTypingSound() {
  if (sounds && !useDefaultSound) {
    if (sounds->size() == 0) return;
    if (!finishSounds) stopTypingSounds();
    const int32_t pick = PxG::random ? PxG::random->int_(0, int32_t(sounds->size()) - 1) : 0;
    // An entry a script put there that is no sound plays nothing.
    if (sounds && size_t(pick) < sounds->size())
      if (PxSound* s = sounds->items[size_t(pick)].objectAs<PxSound>()) s->play(!finishSounds);
  } else if (useDefaultSound && _sound) {
    _sound->play(!finishSounds);
  }
}

void PxTypeText::update(double elapsed) {
  // Handled before the timing code, so a skip takes effect in this same update. One key is enough,
  // and the break prevents a second skip.
  if (skipKeys && PxG::keys)
    for (const rt::Value& key : skipKeys->items)
      if (PxG::keys->checkStatus(key.toInt(), PxInputState::JUST_PRESSED)) {
        skip();
        break;
      }

  // Cleared while a wait is running or paused, so that waiting time does not count as erasing
  // time. The update that ends the wait leaves it set.
  bool gather = true;
  if (_waiting) {
    if (paused) {
      gather = false;
    } else {
      _waitTimer -= elapsed;
      if (_waitTimer > 0) {
        gather = false;
      } else {
        _waiting = false;
        _erasing = true;
      }
    }
  }
  const int32_t total = finalLength();
  if (gather && !paused) {
    if (_length < total && _typing) _timer += elapsed;
    if (_length > 0 && _erasing) _timer += elapsed;
  }

  bool stepped = false;
  // With a delay of zero the timer test alone would keep passing, so the length test is what ends
  // the steps, and their sounds, at the end of the text.
  if (_typing && _timer >= delay && (delay > 0 || _length < total)) {
    _length = int32_t(std::min<int64_t>(total, int64_t(_length) + charactersIn(_timer, delay, total)));
    stepped = true;
  }
  if (_erasing && _timer >= eraseDelay && (eraseDelay > 0 || _length > 0)) {
    _length = int32_t(std::max<int64_t>(0, int64_t(_length) - charactersIn(_timer, eraseDelay, std::max(0, _length))));
    stepped = true;
  }
  if (stepped) {
    if (_typingVariation) {
      // With a delay of 0.05 and a variation of 0.5 the spread is 0.0125, so the next step falls
      // due after 0.0375 to 0.0625 s.
      const double d = _typing ? delay : eraseDelay;
      const double spread = d * _typeVarPercent / 2;
      _timer = PxG::random ? PxG::random->float_(-spread, spread) : 0;
    } else {
      // The typing delay, also while erasing; a delay of nothing leaves no remainder.
      _timer = delay > 0 ? std::fmod(_timer, delay) : 0;
    }
    playTypingSound();  // one sound per step, however many characters it covered
  }

  helperString.assign(prefix);
  // `_length` counts characters but append counts bytes; the conversion keeps a multi-byte
  // character from being cut in half.
  helperString.append(_finalText, 0, rt::utf8::offsetOf(_finalText, size_t(std::max(0, _length))));
  if (showCursor) {
    _cursorTimer += elapsed;
    // The cursor belongs to the second half of the blink period: at 0.5 it is hidden up to 0.25 s,
    // then shown until the timer passes 0.5 and restarts.
    if (_cursorTimer > cursorBlinkSpeed / 2) {
      // The next character to type (the prefix is always shown whole, so it is one of the text's).
      if (rt::utf8::codeAt(_finalText, size_t(std::max(0, _length))) != '\n' && !cursorCharacter.empty())
        helperString.append(rt::utf8::sub(cursorCharacter, 0, 1));
    }
    if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
  }

  // The new text is set before the callbacks run, so they see the finished state. Each handler
  // clears its flag, so a later cursor blink does not report the same end again.
  if (helperString != text) {
    set_text(helperString);
    if (_length >= total && _typing && !_waiting && !_erasing) onComplete();
    if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
  }
  PxText::update(elapsed);
}

PxText* PxTypeText::applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules) {
  PxText::applyMarkup(input, rules);
  resetText(text);
  return this;
}

}  // namespace pixie

using pixie::PxTypeText;

namespace {
// Skip keys from a script: none, or its list of key codes, kept as it is.
rt::Ref<rt::Array> keyList(const rt::Value& keys) { return keys.isArray() ? rt::Ref<rt::Array>(keys.asArray()) : nullptr; }
}  // namespace

RT_REFLECT(PxTypeText, "pixie.addons.text.PxTypeText") {
  const rt::Value none;
  c.staticField("helperString", &PxTypeText::helperString)
      .field("delay", &PxTypeText::delay)
      .field("eraseDelay", &PxTypeText::eraseDelay)
      .field("showCursor", &PxTypeText::showCursor)
      .field("cursorCharacter", &PxTypeText::cursorCharacter)
      .field("cursorBlinkSpeed", &PxTypeText::cursorBlinkSpeed)
      .field("prefix", &PxTypeText::prefix)
      .field("autoErase", &PxTypeText::autoErase)
      .field("waitTime", &PxTypeText::waitTime)
      .field("paused", &PxTypeText::paused)
      .field("sounds", &PxTypeText::sounds)
      .field("useDefaultSound", &PxTypeText::useDefaultSound)
      .field("finishSounds", &PxTypeText::finishSounds)
      .field("skipKeys", &PxTypeText::skipKeys)
      .field("completeCallback", &PxTypeText::completeCallback)
      .field("eraseCallback", &PxTypeText::eraseCallback)
      .field("_finalText", &PxTypeText::_finalText)
      .field("_timer", &PxTypeText::_timer)
      .field("_waitTimer", &PxTypeText::_waitTimer)
      .field("_length", &PxTypeText::_length)
      .field("_typing", &PxTypeText::_typing)
      .field("_erasing", &PxTypeText::_erasing)
      .field("_waiting", &PxTypeText::_waiting)
      .field("_cursorTimer", &PxTypeText::_cursorTimer)
      .field("_typingVariation", &PxTypeText::_typingVariation)
      .field("_typeVarPercent", &PxTypeText::_typeVarPercent)
      .field("_sound", &PxTypeText::_sound)
      .method(
          "start",
          [](PxTypeText& t, std::optional<double> delay, bool force, bool autoErase, rt::Value keys,
             rt::Ref<rt::Function> done) { t.start(delay, force, autoErase, keyList(keys), std::move(done)); },
          {none, rt::Value(false), rt::Value(false), none, none})
      .method(
          "erase",
          [](PxTypeText& t, std::optional<double> delay, bool force, rt::Value keys, rt::Ref<rt::Function> done) {
            // A key argument that is no array becomes null, which leaves the present skip keys in
            // place.
            t.erase(delay, force, keyList(keys), std::move(done));
          },
          {none, rt::Value(false), none, none})
      .method("resetText", &PxTypeText::resetText)
      .method("setTypingVariation", &PxTypeText::setTypingVariation, {rt::Value(0.5), rt::Value(true)})
      .method("skip", &PxTypeText::skip)
      .method("insertBreakLines", &PxTypeText::insertBreakLines)
      .method("loadDefaultSound", &PxTypeText::loadDefaultSound)
      .method("onComplete", &PxTypeText::onComplete)
      .method("onErased", &PxTypeText::onErased)
      .constructor<double, double, int32_t, std::string, int32_t, bool>({rt::Value(8), rt::Value(true)});
}
