// PxTypeText: a text sprite that types its text out one character after
// another and can erase it again the same way: separate typing and erasing
// speeds with an optional random variation, a blinking cursor, a prefix that
// is always shown, typing sounds (a list played at random, or the built-in
// click), skip keys that finish the current activity at once, an automatic
// erase after a pause, and callbacks when typing or erasing completes.
//
// Before typing, the spaces at which word wrap breaks lines become explicit
// line breaks, so that a word never starts on one line and jumps to the next
// while it is typed. Lengths count characters (code points), not bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxTypeText : public PxText {
  RT_CLASS(PxTypeText, PxText)

 public:
  PxTypeText(double x, double y, int32_t width, const std::string& text, int32_t size = 8, bool embeddedFont = true);

  // Scratch space where each update builds the text to show, shared by all.
  static std::string helperString;

  double delay = 0.05;
  double eraseDelay = 0.02;
  bool showCursor = false;
  std::string cursorCharacter = "|";
  double cursorBlinkSpeed = 0.5;
  std::string prefix;
  bool autoErase = false;
  double waitTime = 1.0;
  bool paused = false;
  // The typing sounds, one picked at random a step (null: none): the list
  // given itself, which a script may change in place.
  rt::Ref<rt::Array> sounds;
  bool useDefaultSound = false;
  bool finishSounds = false;
  // A script's list of key codes: it may change it in place.
  rt::Ref<rt::Array> skipKeys = rt::make<rt::Array>();
  rt::Ref<rt::Function> completeCallback;
  rt::Ref<rt::Function> eraseCallback;
  std::string _finalText;
  double _timer = 0;
  double _waitTimer = 0;
  int32_t _length = 0;
  bool _typing = false;
  bool _erasing = false;
  bool _waiting = false;
  double _cursorTimer = 0;
  bool _typingVariation = false;
  double _typeVarPercent = 0.5;
  rt::Ref<PxSound> _sound;

  void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
             rt::Ref<rt::Array> skipKeys = nullptr, rt::Ref<rt::Function> onComplete = nullptr);
  void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
             rt::Ref<rt::Array> skipKeys = nullptr, rt::Ref<rt::Function> onErased = nullptr);
  void resetText(const std::string& text);
  void setTypingVariation(double amount = 0.5, bool on = true);
  void skip();
  void insertBreakLines();
  void loadDefaultSound();
  void onComplete();
  void onErased();

  void update(double elapsed) override;
  PxText* applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules) override;

 private:
  int32_t finalLength() const;
  void playTypingSound();
  void stopTypingSounds();
};

}  // namespace pixie
