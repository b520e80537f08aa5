#include "source/kelvolua/SoundFunctions.h"

#include <memory>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/NumTween.h"
#include "prism/media/Sound.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/fs/FileSystem.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::play;
using luaapi::trace;
using pixie::PxSound;
using rt::StringTools;
using rt::Value;

namespace {

// The tagged sound when the tag has at least `min` characters; else null.
PxSound* tagged(rt::Args a, size_t min = 1) {
  Value t = at(a, 0);
  if (t.isNull()) return nullptr;
  std::string tag = t.toString();
  if (tag.size() < min) return nullptr;
  return play().modchartSounds->get(Value(tag)).objectAs<PxSound>();
}

bool emptyTag(rt::Args a) { return at(a, 0).isNull() || at(a, 0).toString().empty(); }

// The tagged sound, or the music for an empty tag (which must exist then).
PxSound* soundOrMusic(rt::Args a) {
  if (!emptyTag(a)) return tagged(a);
  PxSound* music = pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr;
  if (!music) throw rt::NullReference();
  return music;
}

void cancelFade(PxSound& s) {
  if (s.fadeTween) s.fadeTween->cancel();
  s.fadeTween = nullptr;
}

void fade(PxSound& s, double from, double to, double duration) {
  cancelFade(s);
  rt::Ref<PxSound> keep(&s);
  s.fadeTween = pixie::PxTween::num(from, to, duration, Value(), [keep](double v) { keep->set_volume(v); });
}

}  // namespace

void SoundFunctions::implement(BravioLua& lua) {
  // lua startDialogue: Opens the dialogue box on the song's `data/<song>/<name>.json` (a music name second plays under
  //   it); without the file, or with one that holds no lines, the song goes on. Tells whether it opened.
  lua.addCallback("startDialogue", fn("startDialogue", [](rt::Args a) {
    PlayState& ps = play();
    Value song = PlayState::get_SONG();
    std::string folder = Paths::formatToSongPath(song.isNull() ? std::string() : song.get("song").toString());
    std::string relative = "data/" + folder + "/" + text(a, 0) + ".json";
    std::string path = Paths::modFolders(relative);
    if (!rt::FileSystem::exists(path)) path = Paths::getPath(relative, "TEXT", std::nullopt, false);
    trace("startDialogue: Trying to load dialogue: " + path, int32_t(0xFFFFFFFF));
    // Without a conversation to show the song goes on: the script that asked
    // has held the countdown (or the end) back for the box, and nothing else
    // would let it come, not even the pause menu.
    auto goOn = [&ps] {
      if (ps.endingSong)
        ps.endSong();
      else
        ps.startCountdown();
      return Value(false);
    };
    if (!rt::FileSystem::exists(path)) {
      trace("startDialogue: Dialogue file not found");
      return goOn();
    }
    // A file that cannot be read comes back with no lines.
    Value dialogue = DialogueBoxKelvo::parseDialogue(path);
    Value lines = dialogue.get("dialogue");
    if (!lines.isArray() || lines.asArray()->size() == 0) {
      trace("startDialogue: Your dialogue file is badly formatted!");
      return goOn();
    }
    ps.startDialogue(dialogue, at(a, 1));
    trace("startDialogue: Successfully loaded dialogue", ScriptMessages::GREEN);
    return Value(true);
  }));
  // lua startVideo: Plays the video `videos/<name>.mp4` (skippable, over the song, looped, ...); tells whether the file
  //   was found.
  lua.addCallback("startVideo", fn("startVideo", [](rt::Args a) {
    std::string name = text(a, 0);
    PlayState& ps = play();
    if (!rt::FileSystem::exists(Paths::video(name))) {
      trace("startVideo: Video file not found: " + name);
      return Value(false);
    }
    if (auto* old = ps.videoCutscene.objectAs<pixie::PxBasic>()) {
      rt::Ref<pixie::PxBasic> keep(old);
      ps.remove(keep, false);
      keep->destroy();
    }
    ps.videoCutscene = ps.startVideo(name, flag(a, 2), flag(a, 1, true), flag(a, 3), flag(a, 4, true));
    return Value(true);
  }));
  // lua playMusic: Plays `music/<name>.ogg` as the music (volume, looped).
  lua.addCallback("playMusic", fn("playMusic", [](rt::Args a) {
    if (pixie::PxG::sound) pixie::PxG::sound->playMusic(Value(Paths::music(text(a, 0))), number(a, 1, 1), flag(a, 2));
    return Value();
  }));
  // lua playSound: Plays `sounds/<name>.ogg` (volume); with a tag third it is kept under the tag for the other sound
  //   functions and onSoundFinished(tag) is called when it ends.
  lua.addCallback("playSound", fn("playSound", [](rt::Args a) {
    if (!pixie::PxG::sound) return Value();
    Value sound(Paths::sound(text(a, 0)));
    double volume = number(a, 1, 1);
    Value t = at(a, 2);
    if (t.isNull() || t.toString().empty()) {
      pixie::PxG::sound->play(sound, volume);
      return Value();
    }
    std::string tag = StringTools::replace(t.toString(), ".", "");
    rt::StringMap& sounds = *play().modchartSounds;
    if (auto* old = sounds.get(Value(tag)).objectAs<PxSound>()) {
      old->onComplete = nullptr;
      old->stop();
    }
    // The sound the hook belongs to, known once it is started: a sound that
    // let go of its tag (soundFadeCancel) leaves the tag of a later sound alone.
    auto self = std::make_shared<const PxSound*>(nullptr);
    auto done = fn("soundFinished", [tag, self, maker = rt::PathGate::current()](rt::Args) {
      if (PlayState* ps = PlayState::instance)
        if (ps->modchartSounds->get(Value(tag)).objectAs<PxSound>() == *self) ps->modchartSounds->remove(Value(tag));
      luaapi::callOnLuas(maker, "onSoundFinished", {Value(tag)});
      return Value();
    });
    rt::Ref<PxSound> started = pixie::PxG::sound->play(sound, volume, false, nullptr, true, done);
    *self = started.get();
    // A sound that found no free channel no longer exists and never ends: the
    // front end hands its object to the next sound it plays, which the tag
    // would then stop, pause or replace. The tag is not kept for it.
    if (started && started->exists)
      sounds.set(Value(tag), Value(started));
    else
      sounds.remove(Value(tag));
    return Value();
  }));
  // lua stopSound: Stops the tagged sound and forgets it.
  lua.addCallback("stopSound", fn("stopSound", [](rt::Args a) {
    if (PxSound* s = tagged(a, 2)) {
      rt::Ref<PxSound> keep(s);
      play().modchartSounds->remove(at(a, 0));
      keep->onComplete = nullptr;
      keep->stop();
    }
    return Value();
  }));
  // lua pauseSound: Pauses the tagged sound.
  lua.addCallback("pauseSound", fn("pauseSound", [](rt::Args a) {
    if (PxSound* s = tagged(a, 2)) s->pause();
    return Value();
  }));
  // lua resumeSound: Goes on with the paused tagged sound.
  lua.addCallback("resumeSound", fn("resumeSound", [](rt::Args a) {
    if (PxSound* s = tagged(a, 2)) s->play();
    return Value();
  }));
  // lua soundFadeIn: Fades the tagged sound (empty tag: the music) in over seconds, from a volume to another.
  lua.addCallback("soundFadeIn", fn("soundFadeIn", [](rt::Args a) {
    if (PxSound* s = soundOrMusic(a)) {
      if (!s->get_playing()) s->play();
      fade(*s, number(a, 2, 0), number(a, 3, 1), number(a, 1));
    }
    return Value();
  }));
  // lua soundFadeOut: Fades the tagged sound (empty tag: the music) to a volume over seconds.
  lua.addCallback("soundFadeOut", fn("soundFadeOut", [](rt::Args a) {
    if (PxSound* s = soundOrMusic(a)) fade(*s, s->get_volume(), number(a, 2, 0), number(a, 1));
    return Value();
  }));
  // lua soundFadeCancel: Stops the fade of the tagged sound (empty tag: the music).
  lua.addCallback("soundFadeCancel", fn("soundFadeCancel", [](rt::Args a) {
    PxSound* s = soundOrMusic(a);
    if (!s || !s->fadeTween) return Value();
    cancelFade(*s);
    if (!emptyTag(a)) play().modchartSounds->remove(at(a, 0));
    return Value();
  }));
  // lua getSoundVolume: Gives the volume of the tagged sound (empty tag: the music).
  lua.addCallback("getSoundVolume", fn("getSoundVolume", [](rt::Args a) {
    PxSound* s = emptyTag(a) ? (pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr) : tagged(a);
    return Value(s ? s->get_volume() : 0.0);
  }));
  // lua setSoundVolume: Sets the volume of the tagged sound (empty tag: the music).
  lua.addCallback("setSoundVolume", fn("setSoundVolume", [](rt::Args a) {
    PxSound* s = emptyTag(a) ? (pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr) : tagged(a);
    if (s) s->set_volume(number(a, 1));
    return Value();
  }));
  // lua getSoundTime: Gives where the tagged sound is, in milliseconds.
  lua.addCallback("getSoundTime", fn("getSoundTime", [](rt::Args a) {
    PxSound* s = tagged(a);
    return Value(s ? s->get_time() : 0.0);
  }));
  // lua setSoundTime: Moves the tagged sound to a time in milliseconds.
  lua.addCallback("setSoundTime", fn("setSoundTime", [](rt::Args a) {
    if (PxSound* s = tagged(a)) {
      bool wasPlaying = s->get_playing();
      s->pause();
      s->set_time(number(a, 1));
      if (wasPlaying) s->play();
    }
    return Value();
  }));
  // lua getSoundPitch: Gives the pitch (speed) of the tagged sound.
  lua.addCallback("getSoundPitch", fn("getSoundPitch", [](rt::Args a) {
    PxSound* s = tagged(a);
    return Value(s ? s->get_pitch() : 0.0);
  }));
  // lua setSoundPitch: Sets the pitch (speed) of the tagged sound.
  lua.addCallback("setSoundPitch", fn("setSoundPitch", [](rt::Args a) {
    if (PxSound* s = tagged(a)) {
      bool wasPlaying = s->get_playing();
      bool doPause = integer(a, 2) != 0 || flag(a, 2);
      if (doPause) s->pause();
      s->set_pitch(number(a, 1));
      if (doPause && wasPlaying) s->play();
    }
    return Value();
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::SoundFunctions, "kelvolua.SoundFunctions") {}
