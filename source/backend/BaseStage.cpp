/*
 * Ties a stage to the state that hosts it: construction joins the current music state's stage
 * list, and the stage then reaches everything through that one held handle. Reads go through a
 * table of pointers asked of the host on each use and fall back to defaults when a pointer is
 * null, while writes and display-list changes throw without a host. Song control goes instead to
 * the running play host, and only when the held state is itself a play host. The create hook runs
 * after construction, through finishConstruction, so that a derived class is whole by then.
 */
#include "source/backend/BaseStage.h"

#include <new>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/PxSubState.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Traits.h"
#include "source/backend/BeatTracking.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/PlayHost.h"
#include "source/backend/StageHost.h"
#include "source/backend/WeekData.h"

namespace game {

namespace {

// Wraps a raw pointer from the host's member table in a counted handle, with the type deduced from
// the field.
template <class T>
rt::Ref<T> ref(T* o) {
  return rt::Ref<T>(o);
}

// An absent flag reads as false, so callers need no check for a host that lacks it.
bool readFlag(const bool* flag) { return flag && *flag; }

// Turns an absent character into a null value instead of a value holding an empty handle.
rt::Value character(pixie::PxSprite* c) { return c ? rt::Value(rt::Ref<pixie::PxSprite>(c)) : rt::Value(); }

}  // namespace

// Throws when the held state is not a play host or none is running, so the forwarding methods
// below test onPlayState first and quietly do nothing elsewhere.
PlayHost* BaseStage::playHost() const {
  PlayHost* host = onPlayState ? PlayHost::running().get() : nullptr;
  if (!host) throw rt::NullReference();
  return host;
}

// The non-throwing counterpart of playHost: null means there is no play to talk to. It also
// requires a held state.
PlayHost* BaseStage::hostingPlay() const { return onPlayState && game ? PlayHost::running().get() : nullptr; }

BaseStage::BaseStage() {
  rt::Constructing keep(*this);  // the host's list takes a handle to the stage under construction
  rt::Ref<MusicBeatState> host = MusicBeatState::getState();
  if (!host) {
    if (pixie::PxG::log) pixie::PxG::log->warn("Invalid state for the stage added!");
    // Inside a constructor this call resolves to BaseStage's own destroy, whatever a derived class
    // overrides. It leaves game null, which later makes finishConstruction skip create.
    destroy();
    return;
  }
  // Goes through the setter so that onPlayState is already right when the derived constructor
  // runs.
  set_game(host);
  // The list is made by the first stage to join; later ones append, so it keeps construction
  // order.
  if (!host->stages) host->stages = rt::make<rt::Array>();
  host->stages->push(rt::Value(rt::Ref<BaseStage>(this)));
}

// Since destroy clears game, a destroyed stage returns at the first check; only one still holding
// its host searches the list.
BaseStage::~BaseStage() {
  // A stage that lived its life left its host's list before its last holder
  // let go. One still named there was never made whole: the constructor of
  // its own class threw after this one had joined it (a base's members go
  // last), and the list must not keep what is being unmade. Its handle is
  // dropped without a count: the unmaking is under way already.
  if (!game || !game->stages) return;
  std::vector<rt::Value>& list = game->stages->items;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->asObject() == this) {
      // The slot is emptied in place, skipping the value's own release.
      new (&*it) rt::Value();
      // Erasing shifts later values down over this slot. It has to be blank by then, or
      // overwriting it would release a handle to the object being destroyed.
      list.erase(it);
      return;
    }
}

// Must run after the whole constructor chain, because the virtual create would not reach a derived
// override from within the base constructor.
void BaseStage::finishConstruction() {
  if (!game || !exists) return;
  // Set before the call, so the flag already reads true while create runs and stays true if it
  // throws.
  created_ = true;
  create();
}

// Keeps onPlayState in step with the handle: null or a state that is not a PlayHost gives false.
// It does not touch any host's stage list; joining happens in the constructor.
rt::Ref<MusicBeatState> BaseStage::set_game(rt::Ref<MusicBeatState> value) {
  onPlayState = value && dynamic_cast<PlayHost*>(value.get());
  game = value;
  return value;
}

// The host is let go last, so it is still held during the base teardown. Afterwards the table
// getters give their defaults, while add, remove, insert and the member setters throw.
void BaseStage::destroy() {
  closed_ = true;
  pixie::PxBasic::destroy();
  game = nullptr;
}

StageHost::Members BaseStage::hostMembers() const {
  // Asked of the held host on each use: a host swapped through set_game is
  // seen at once, and nothing outlives the handle that keeps the host alive.
  StageHost* host = game ? dynamic_cast<StageHost*>(game.get()) : nullptr;
  // A host that is not a StageHost yields an empty table, which getters read as absent: flags
  // false, song name empty, zoom 0.
  return host ? host->stageMembers() : StageHost::Members{};
}

// The slot names a field of the table, and that field is itself a pointer into the host. For
// canPause, at is the host's own bool, so the assignment changes the host directly. A missing host
// and a missing member throw different messages.
template <class T>
void BaseStage::setMember(T* StageHost::Members::*slot, const T& value, const char* name) {
  if (!game) throw rt::Exception(std::string("The stage has no state to set ") + name + " on");
  T* at = hostMembers().*slot;
  if (!at) throw rt::Exception(std::string("The stage's state has no ") + name + " to set");
  *at = value;
}

void BaseStage::add(rt::Ref<pixie::PxBasic> object) {
  if (!game) throw rt::Exception("The stage has no state to add to");
  game->add(object);
}

void BaseStage::remove(rt::Ref<pixie::PxBasic> object) {
  if (!game) throw rt::Exception("The stage has no state to remove from");
  game->remove(object);
}

void BaseStage::insert(int32_t position, rt::Ref<pixie::PxBasic> object) {
  if (!game) throw rt::Exception("The stage has no state to insert into");
  game->insert(position, object);
}

// Passes the group's own index as the insert position: with the group at index 4, the object is
// inserted at 4. The group test comes first so that a null group cannot match an empty slot in
// members.
void BaseStage::insertBehind(pixie::PxTypedSpriteGroup* StageHost::Members::*slot, rt::Ref<pixie::PxBasic> object) {
  if (!game) throw rt::Exception("The stage has no state to insert into");
  // A group that is not a member gives -1, handed on as it is.
  const pixie::PxTypedSpriteGroup* group = hostMembers().*slot;
  int32_t index = -1;
  for (size_t i = 0; i < game->members.size(); ++i)
    if (group && game->members[i].get() == group) {
      index = int32_t(i);
      break;
    }
  insert(index, object);
}

void BaseStage::addBehindBF(rt::Ref<pixie::PxBasic> object) { insertBehind(&StageHost::Members::daruverodGroup, object); }
void BaseStage::addBehindDad(rt::Ref<pixie::PxBasic> object) { insertBehind(&StageHost::Members::dadGroup, object); }
void BaseStage::addBehindGF(rt::Ref<pixie::PxBasic> object) { insertBehind(&StageHost::Members::gfGroup, object); }

void BaseStage::setDefaultGF(const std::string& name) {
  // The chart in play, whatever the hosting state.
  rt::Value song = BeatTracking::song();
  if (song.isNull()) throw rt::NullReference();
  rt::Value current = song.get("gfVersion");
  // Only fills a gap: a null or empty gfVersion takes the given name, while a chart that already
  // names one keeps it.
  if (current.isNull() || current.toString().empty()) song.set("gfVersion", rt::Value(name));
}

void BaseStage::setStartCallback(rt::Ref<rt::Function> fn) {
  if (onPlayState) playHost()->hostSetStartCallback(std::move(fn));
}

void BaseStage::setEndCallback(rt::Ref<rt::Function> fn) {
  if (onPlayState) playHost()->hostSetEndCallback(std::move(fn));
}

// The short circuit gives false outside a play state without calling playHost, which would throw
// there.
bool BaseStage::startCountdown() { return onPlayState && playHost()->startCountdown(); }
bool BaseStage::endSong() { return onPlayState && playHost()->endSong(); }

void BaseStage::moveCameraSection() {
  if (onPlayState) playHost()->hostMoveCameraSection();
}

void BaseStage::moveCamera(bool isDad) {
  if (onPlayState) playHost()->moveCamera(isDad);
}

bool BaseStage::get_paused() { return readFlag(hostMembers().paused); }
std::string BaseStage::get_songName() {
  const std::string* name = hostMembers().songName;
  return name ? *name : std::string();
}
// Both this and seenCutscene test that the hook is set before calling it, since calling an empty
// std::function throws; unset reads as false.
bool BaseStage::get_isStoryMode() { return WeekData::storyMode && WeekData::storyMode(); }
bool BaseStage::get_seenCutscene() { return PlayHost::seenCutscene && PlayHost::seenCutscene(); }
bool BaseStage::get_inCutscene() { return readFlag(hostMembers().inCutscene); }
bool BaseStage::set_inCutscene(bool value) {
  setMember(&StageHost::Members::inCutscene, value, "inCutscene");
  return value;
}
bool BaseStage::get_canPause() { return readFlag(hostMembers().canPause); }
bool BaseStage::set_canPause(bool value) {
  setMember(&StageHost::Members::canPause, value, "canPause");
  return value;
}
// Converts the host's member vector to a script value on each call; without a host the result is
// null, not an empty list.
rt::Value BaseStage::get_members() {
  return game ? rt::ValueTraits<std::vector<pixie::PxTypedGroup::Member>>::to(game->members) : rt::Value();
}
rt::Value BaseStage::get_daruverod() { return character(hostMembers().daruverod); }
rt::Value BaseStage::get_dad() { return character(hostMembers().dad); }
rt::Value BaseStage::get_gf() { return character(hostMembers().gf); }
rt::Ref<pixie::PxTypedSpriteGroup> BaseStage::get_daruverodGroup() { return ref(hostMembers().daruverodGroup); }
rt::Ref<pixie::PxTypedSpriteGroup> BaseStage::get_dadGroup() { return ref(hostMembers().dadGroup); }
rt::Ref<pixie::PxTypedSpriteGroup> BaseStage::get_gfGroup() { return ref(hostMembers().gfGroup); }
rt::Ref<pixie::PxCamera> BaseStage::get_camGame() { return ref(hostMembers().camGame); }
rt::Ref<pixie::PxCamera> BaseStage::get_camHUD() { return ref(hostMembers().camHUD); }
rt::Ref<pixie::PxCamera> BaseStage::get_camOther() { return ref(hostMembers().camOther); }
double BaseStage::get_defaultCamZoom() {
  const double* zoom = hostMembers().defaultCamZoom;
  return zoom ? *zoom : 0;
}
double BaseStage::set_defaultCamZoom(double value) {
  setMember(&StageHost::Members::defaultCamZoom, value, "defaultCamZoom");
  // Reads the zoom back through the host's table, so the caller gets what the host now holds.
  return get_defaultCamZoom();
}
rt::Ref<pixie::PxObject> BaseStage::get_camFollow() { return ref(hostMembers().camFollow); }

}  // namespace game

using game::BaseStage;

// Exposes the stage by name. Assigning game this way runs set_game, so onPlayState follows, and
// values the stage only reads from its host are registered as readonly.
RT_REFLECT(BaseStage, "backend.BaseStage") {
  using B = BaseStage;
  c.property("game", &B::game, nullptr, &B::set_game)
      .field("onPlayState", &B::onPlayState)
      .field("curBeat", &B::curBeat)
      .field("curDecBeat", &B::curDecBeat)
      .field("curStep", &B::curStep)
      .field("curDecStep", &B::curDecStep)
      .field("curSection", &B::curSection)
      .readonly("paused", &B::get_paused)
      .readonly("songName", &B::get_songName)
      .readonly("isStoryMode", &B::get_isStoryMode)
      .readonly("seenCutscene", &B::get_seenCutscene)
      .property("inCutscene", &B::get_inCutscene, &B::set_inCutscene)
      .property("canPause", &B::get_canPause, &B::set_canPause)
      .readonly("members", &B::get_members)
      .readonly("daruverod", &B::get_daruverod)
      .readonly("dad", &B::get_dad)
      .readonly("gf", &B::get_gf)
      .readonly("daruverodGroup", &B::get_daruverodGroup)
      .readonly("dadGroup", &B::get_dadGroup)
      .readonly("gfGroup", &B::get_gfGroup)
      .readonly("camGame", &B::get_camGame)
      .readonly("camHUD", &B::get_camHUD)
      .readonly("camOther", &B::get_camOther)
      .property("defaultCamZoom", &B::get_defaultCamZoom, &B::set_defaultCamZoom)
      .readonly("camFollow", &B::get_camFollow)
      .method("create", &B::create)
      .method("createPost", &B::createPost)
      .method("countdownTick", &B::countdownTick)
      .method("beatHit", &B::beatHit)
      .method("stepHit", &B::stepHit)
      .method("sectionHit", &B::sectionHit)
      .method("closeSubState", &B::closeSubState)
      .method("openSubState", &B::openSubState)
      .method("eventCalled", &B::eventCalled)
      .method("takesEvent", [](B& stage, const std::string& name) { return stage.takesEvent(name); })
      .method("eventPushed", &B::eventPushed)
      .method("eventPushedUnique", &B::eventPushedUnique)
      .method("add", &B::add)
      .method("remove", &B::remove)
      .method("insert", &B::insert)
      .method("addBehindBF", &B::addBehindBF)
      .method("addBehindDad", &B::addBehindDad)
      .method("addBehindGF", &B::addBehindGF)
      .method("setDefaultGF", &B::setDefaultGF)
      .method("setStartCallback", &B::setStartCallback)
      .method("setEndCallback", &B::setEndCallback)
      .method("startCountdown", &B::startCountdown)
      .method("endSong", &B::endSong)
      .method("moveCameraSection", &B::moveCameraSection)
      .method("moveCamera", &B::moveCamera);
  // Made by name: construction, then the stage's create once it joined its host.
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return BaseStage::make<BaseStage>(); });
}
