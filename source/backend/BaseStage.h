// BaseStage: the base of the stages built in code.
//
// A stage draws nothing itself. When made it joins the screen running at that
// moment (its hosting state, a beat-aware state), which from then on passes
// it every frame and every step, beat and section; the play state also passes
// it the countdown, chart events and substates. Its scenery goes into the
// hosting state's member list through `add`, `insert` and the add-behind
// helpers, and its properties read and write the hosting state's characters,
// cameras and flags through what the host lends its stages (StageHost), so
// stage code (and scripts, by the stage's own names) need not name the
// hosting state. A member the hosting state lacks reads as null, false or 0.
// What only the play state does (the count-in, the song's end, the camera's
// moves) goes through its typed face, PlayHost.
//
// Stages are made through `BaseStage::make<S>(...)` (or by class name), which
// runs the most derived `create` once the stage has joined its host.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pixie/PxBasic.h"
#include "runtime/Function.h"
#include "runtime/Value.h"
#include "source/backend/Countdown.h"
#include "source/backend/StageHost.h"

namespace pixie {
class PxCamera;
class PxObject;
class PxSubState;
class PxTypedSpriteGroup;
}  // namespace pixie

namespace game {

class MusicBeatState;
class PlayHost;

class PX_GAME_API BaseStage : public pixie::PxBasic {
  RT_CLASS(BaseStage, pixie::PxBasic)

 public:
  // Joins the current state (steps up to, not including, `create`).
  BaseStage();
  // A stage whose own class's constructor threw after it joined leaves its host's list here.
  ~BaseStage() override;

  // Makes a stage of class S and runs its `create` when it joined a host.
  template <class S, class... A>
  static rt::Ref<S> make(A&&... args) {
    rt::Ref<S> stage = rt::make<S>(std::forward<A>(args)...);
    stage->finishConstruction();
    return stage;
  }
  // The last construction step: `create`, when the stage has a host.
  void finishConstruction();
  // Whether its `create` has run (begun): what a stage's methods read is built there.
  bool created() const noexcept { return created_; }
  // Whether it was destroyed (its host gone, or by hand): what its methods read is gone.
  bool closed() const noexcept { return closed_; }

  rt::Ref<MusicBeatState> game;
  bool onPlayState = false;
  int32_t curBeat = 0;
  double curDecBeat = 0;
  int32_t curStep = 0;
  double curDecStep = 0;
  int32_t curSection = 0;

  rt::Ref<MusicBeatState> set_game(rt::Ref<MusicBeatState> value);
  // Also lets the hosting state go; the host's members then read as absent.
  void destroy() override;

  // Hooks; the base does nothing.
  virtual void create() {}
  virtual void createPost() {}
  virtual void countdownTick(Countdown count, int32_t num) {}
  virtual void beatHit() {}
  virtual void stepHit() {}
  virtual void sectionHit() {}
  virtual void closeSubState() {}
  virtual void openSubState(rt::Ref<pixie::PxSubState> subState) {}
  virtual void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                           std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) {}
  // Whether the stage acts on chart events of that name: events of its own,
  // which are neither built in nor given a script.
  virtual bool takesEvent(std::string_view eventName) const { return false; }
  virtual void eventPushed(rt::Value event) {}
  virtual void eventPushedUnique(rt::Value event) {}

  // Scenery in the hosting state's member list.
  void add(rt::Ref<pixie::PxBasic> object);
  void remove(rt::Ref<pixie::PxBasic> object);
  void insert(int32_t position, rt::Ref<pixie::PxBasic> object);
  void addBehindBF(rt::Ref<pixie::PxBasic> object);
  void addBehindDad(rt::Ref<pixie::PxBasic> object);
  void addBehindGF(rt::Ref<pixie::PxBasic> object);

  // The play state's chart and calls; off the play state they do nothing.
  void setDefaultGF(const std::string& name);
  void setStartCallback(rt::Ref<rt::Function> fn);
  void setEndCallback(rt::Ref<rt::Function> fn);
  bool startCountdown();
  bool endSong();
  void moveCameraSection();
  void moveCamera(bool isDad);

  // The hosting state's members by name.
  bool get_paused();
  std::string get_songName();
  bool get_isStoryMode();
  bool get_seenCutscene();
  bool get_inCutscene();
  bool set_inCutscene(bool value);
  bool get_canPause();
  bool set_canPause(bool value);
  rt::Value get_members();
  // The characters (class "objects.Character"); null for anything else.
  rt::Value get_daruverod();
  rt::Value get_dad();
  rt::Value get_gf();
  rt::Ref<pixie::PxTypedSpriteGroup> get_daruverodGroup();
  rt::Ref<pixie::PxTypedSpriteGroup> get_dadGroup();
  rt::Ref<pixie::PxTypedSpriteGroup> get_gfGroup();
  rt::Ref<pixie::PxCamera> get_camGame();
  rt::Ref<pixie::PxCamera> get_camHUD();
  rt::Ref<pixie::PxCamera> get_camOther();
  double get_defaultCamZoom();
  double set_defaultCamZoom(double value);
  rt::Ref<pixie::PxObject> get_camFollow();

 private:
  // What the host lends its stages; empty for a host that lends nothing.
  StageHost::Members hostMembers() const;
  // Writes a member of the host; throws when there is no host or it lacks the member.
  template <class T>
  void setMember(T* StageHost::Members::*slot, const T& value, const char* name);
  void insertBehind(pixie::PxTypedSpriteGroup* StageHost::Members::*slot, rt::Ref<pixie::PxBasic> object);
  // The running play state when it is this stage's host; throws otherwise.
  PlayHost* playHost() const;

 protected:
  // The running play state while it hosts this stage, else null.
  PlayHost* hostingPlay() const;

 private:
  bool created_ = false;
  bool closed_ = false;
};

}  // namespace game
