// The play state's own pieces shared by its source files (PlayState.cpp and
// the PlayState*.cpp files beside it): what it keeps for itself beyond its
// fields, and small readers of prefs, chart values and sprites. Only those
// files include this.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/display/Stage.h"
#include "runtime/Function.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/ScriptHost.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/BindSet.h"
#include "source/states/NoteChain.h"
#include "source/states/NoteField.h"
#include "source/states/NoteLanes.h"
#include "source/states/PopUpMotion.h"
#include "source/states/PlayState.h"

namespace game::play {

using pixie::PxG;
using rt::Value;

constexpr int32_t kRed = int32_t(0xFFFF0000);
inline const std::string kEmpty;

// The key and gamepad lists of the binds the play state asks every frame:
// the four lanes (by `keysArray`) and the pause, reset and editor keys,
// resolved from their names once, and again only when `keysArray` is replaced.
constexpr size_t kLanes = NoteLanes::kLanes;
constexpr size_t kPauseBind = 4, kResetBind = 5, kChartBind = 6, kCharacterBind = 7, kBinds = 8;
struct PX_GAME_API Binds : BindSet {
  const rt::Array* laneNames = nullptr;
};

// A function value calling `body` while the play state lives.
template <class F>
inline rt::Ref<rt::Function> bound(const std::shared_ptr<PlayState*>& self, F body, const char* name) {
  std::weak_ptr<PlayState*> weak = self;
  return rt::fn(
      [weak, body](rt::Args a) -> Value {
        auto p = weak.lock();
        if (!p || !*p) return Value();
        return body(**p, a);
      },
      name);
}

inline double arg(rt::Args a, size_t i, double fallback = 0) { return i < a.size() && a[i].isNumber() ? a[i].toFloat() : fallback; }

// Element i of a [x, y] list value as a number, 0 when missing.
inline double at(const Value& list, size_t i) {
  Value v = list.isArray() ? list.at(i) : Value();
  return v.isNumber() ? v.toFloat() : 0;
}
inline double at(const rt::Ref<rt::Array>& list, size_t i) { return list ? at(Value(list), i) : 0; }

inline bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
inline bool endsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

inline bool pref(bool SaveVariables::*field) { return ClientPrefs::data ? ClientPrefs::data.get()->*field : false; }

inline bool gameplayFlag(const char* key) { return ClientPrefs::getGameplaySetting(key).toBool(); }
inline double gameplayNumber(const char* key, double fallback) {
  Value v = ClientPrefs::getGameplaySetting(key);
  return v.isNumber() ? v.toFloat() : fallback;
}

inline bool sectionFlag(const Value& section, const char* key) { return !section.isNull() && section.get(key).toBool(); }

// Text of a chart key, empty when missing or no text.
inline std::string songText(const char* key) { return PlayStateLink::songText(key); }

inline int32_t opaque(const Value& rgb) {
  auto channel = [&](size_t i) { return int32_t(std::clamp(at(rgb, i), 0.0, 255.0)); };
  return int32_t(0xFF000000u | uint32_t(channel(0)) << 16 | uint32_t(channel(1)) << 8 | uint32_t(channel(2)));
}

// The sound of a chart's song folder, or null.
inline rt::Ref<prism::Sound> songSound(const std::string& key) {
  try {
    return Paths::returnSound(std::nullopt, key, std::string("songs"));
  } catch (const std::exception& e) {
    RT_TRACE("Song audio " + key + " cannot be read: " + e.what());
    return nullptr;
  }
}

inline void playSound(const std::string& key, double volume) {
  if (!PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound(key)) PxG::sound->play(Value(s), volume);
}

inline const std::string& animName(const pixie::PxSprite* s) { return NoteField::animName(s); }

template <class T>
T* memberAt(pixie::PxTypedGroup* g, int32_t i) {
  return NoteField::memberAt<T>(g, i);
}

inline bool liveNote(const Note* n) { return NoteLanes::live(n); }

inline bool isStop(const Value& v) { return v == ScriptHost::Function_Stop(); }

struct PX_GAME_API PopUpImages {
  std::string prefix, suffix;
};

inline PopUpImages popUpImages() {
  const std::string& ui = PlayStateLink::stageUI;
  PopUpImages p;
  if (ui != "normal") {
    p.prefix = ui + "UI/";
    if (PlayStateLink::isPixelStage()) p.suffix = "-pixel";
  }
  return p;
}

inline rt::Ref<pixie::PxSprite> popUpSprite(const rt::Ref<pixie::PxGraphic>& g) {
  auto s = rt::make<pixie::PxSprite>();
  if (g) s->loadGraphic(Value(g));
  return s;
}

inline rt::Ref<pixie::PxSprite> popUpSprite(const std::string& key) { return popUpSprite(Paths::image(key)); }


}  // namespace game::play

namespace game {

// The flags of the chart section in play, read again only when the section changes.
struct PX_GAME_API PlayState::SectionFlags {
  bool exists = false;
  bool mustHit = false;
  bool gfSection = false;
  bool altAnim = false;
};

struct PX_GAME_API PlayState::Impl {
  // Function values made by this play state hold this, not the state: they
  // turn into no-ops once it is gone.
  std::shared_ptr<PlayState*> self;
  rt::Ref<rt::Function> keyDown, keyUp;
  prism::Stage* stage = nullptr;
  play::Binds binds;
  // The chart's sections and its base beat length, read once per song.
  rt::Ref<rt::Array> sections;
  double chartCrochet = 600;
  int32_t flagsSection = std::numeric_limits<int32_t>::min();
  const rt::Object* flagsOf = nullptr;
  SectionFlags flags;
  // Scratch of the frame: a point, the live notes, the press candidates.
  rt::Ref<pixie::PxBasePoint> scratch = rt::make<pixie::PxBasePoint>(0, 0);
  std::vector<rt::Ref<Note>> liveNotes;
  std::vector<rt::Ref<Note>> candidates;
  bool needsVoices = false;
  // The scroll speed the sustain pieces are stretched for (Note::speedRatio).
  double sustainSpeed = 0;
  // The pop-up images, found once (a hit loads and looks up nothing): per
  // rating its image name and graphic, the digits, the combo label.
  std::vector<std::pair<std::string, rt::Ref<pixie::PxGraphic>>> ratingArt;
  rt::Ref<pixie::PxGraphic> digitArt[10];
  rt::Ref<pixie::PxGraphic> comboArt;
  bool comboLooked = false;
  std::string scoreLine;  // the HUD's score line, rebuilt in place at every hit and miss
  // The pop-ups' fades: one target {alpha: 0} for all, and option records
  // that a tween reads only while it is made, so each is filled again for
  // the next pop-up instead of made anew.
  rt::Value fadeOut, judgementFade, digitFade, labelFade;
  // The pop-ups whose label is still fading, each with its judgement, which
  // goes when the label's fade ends. One function serves every label's fade
  // (a hit makes no callback of its own); it finds its pop-up here.
  struct PopUp {
    rt::Ref<pixie::VarTween> labelFade;
    rt::Ref<pixie::PxSprite> label, judgement;
  };
  std::vector<PopUp> popUps;
  // Splashes made with the song, for the hits that find none finished.
  NoteField::SplashReserve splashReserve;
  // Every pop-up fade made, to be made new again once ended; the search for
  // an ended one starts after the last one taken.
  std::vector<rt::Ref<pixie::VarTween>> fades;
  size_t nextFade = 0;
  // The keyboard, the mouse and the game's controls as the song found them:
  // what its scripts switched off, stopped or swapped (the keyboard's
  // enabled flag and its list of stopped keys, the mouse's enabled flag,
  // the controls object and the bindings it reads) is given back when it
  // closes, or the menus after it would answer no key for the rest of the run.
  struct PlayerInput {
    bool taken = false, keys = true, mouse = true;
    rt::Ref<rt::Array> stoppedKeys;
    rt::Ref<Controls> controls;
    rt::Ref<rt::Record> keyboardBinds, gamepadBinds;
    void take();
    void giveBack() const;
  } playerInput;
  // A fade of `target` to {alpha: 0}, as PxTween.tween makes it.
  rt::Ref<pixie::VarTween> fade(const rt::Value& target, double duration, const rt::Value& options);
  void startPopUp(rt::Ref<pixie::VarTween> labelFade, rt::Ref<pixie::PxSprite> label,
                  rt::Ref<pixie::PxSprite> judgement);
  void endPopUp(pixie::VarTween& labelFade);
};

}  // namespace game
