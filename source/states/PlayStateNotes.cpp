// The play state's notes: the chart's notes made and queued, the receptor
// rows, spawning and following, key presses and holds, hits, misses, health
// and the death check. The lane decisions are NoteLanes'; this applies them
// to the sprites, the scripts and the scoreboard.
#include <algorithm>
#include <cmath>

#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/Reflect.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Song.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/StrumNote.h"
#include "source/states/ChartNotes.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/PlayStateImpl.h"

namespace game {

using namespace play;
using pixie::PxInputState;

namespace {

// What a chart's events act as: the file it was read from, or no one when
// that is not known (a chart a script made).
const std::string* fileOrigin(const rt::Value& chart) {
  const std::string* origin = Song::originOf(chart);
  return origin ? origin : rt::PathGate::none();
}

}  // namespace

// ---------------------------------------------------------------------------
// Note generation and receptors
// ---------------------------------------------------------------------------

void PlayState::generateSong(const std::string&) {
  const Value& song = PlayStateLink::SONG;
  Value speed = song.get("speed");
  const double chartSpeed = speed.isNumber() && speed.toFloat() > 0 ? speed.toFloat() : 1;
  // The chart's own speed is set first so that a scroll type that is neither "multiplicative" nor
  // "constant" keeps it. With a chart speed of 2.4 and a modifier of 1.5, "multiplicative" gives
  // 3.6 and "constant" gives 1.5. A missing, non-number or non-positive chart speed counts as 1.
  set_songSpeed(chartSpeed);
  songSpeedType = ClientPrefs::getGameplaySetting("scrolltype").toString();
  const double modifier = gameplayNumber("scrollspeed", 1);
  if (songSpeedType == "multiplicative") set_songSpeed(chartSpeed * modifier);
  else if (songSpeedType == "constant") set_songSpeed(modifier);

  // The tempo goes in before the notes are planned further down, since the plan is made from
  // Conductor::stepCrochet.
  Conductor::set_bpm(Conductor::songTempo(song));
  readChartShape();
  curSong = songText("song");

  vocals = rt::make<pixie::PxSound>();
  opponentVocals = rt::make<pixie::PxSound>();
  const std::string path = Paths::formatToSongPath(curSong);
  if (song.get("needsVoices").toBool()) {
    auto track = [&](Character* who, const char* side) {
      std::string suffix = who && !who->vocalsFile.empty() ? who->vocalsFile : std::string(side);
      return songSound(path + "/Voices-" + suffix);
    };
    // The player's track falls back to the plain Voices file, but the opponent's has no fallback.
    // A song with one shared file therefore leaves opponentVocals empty, and opponentNoteHit tests
    // for that by its length.
    rt::Ref<prism::Sound> player = track(daruverod.get(), "Player");
    if (!player) player = songSound(path + "/Voices");
    if (player) vocals->loadEmbedded(Value(player));
    if (rt::Ref<prism::Sound> opponent = track(dad.get(), "Opponent")) opponentVocals->loadEmbedded(Value(opponent));
  }
  vocals->set_pitch(playbackRate);
  opponentVocals->set_pitch(playbackRate);
  if (PxG::sound) {
    PxG::sound->list->add(vocals);
    PxG::sound->list->add(opponentVocals);
  }
  inst = rt::make<pixie::PxSound>();
  if (rt::Ref<prism::Sound> music = songSound(path + "/Inst")) inst->loadEmbedded(Value(music));
  if (PxG::sound) PxG::sound->list->add(inst);
  // A song whose Inst did not load is planned as silent. The flag is read again below, where the
  // plan gets a length of 0, and in musicTimeNow, which then keeps to the song clock.
  flow_.planSilence(!inst->_sound);
  if (flow_.silent) RT_TRACE("No instrumental for " + curSong + ": the song clock runs on its own and the song ends after its last note");

  notes = rt::make<pixie::PxTypedGroup>();
  noteGroup->add(notes);

  const std::string eventsKey = "data/" + songName.value_or("") + "/events.json";
  if (rt::FileSystem::exists(Paths::modFolders(eventsKey)) || rt::FileSystem::exists(Paths::getPath(eventsKey))) {
    // A file that cannot be read or parsed costs the song its extra events but does not stop it
    // from loading. Events pushed before the exception stay in place.
    try {
      Value file = Song::loadFromJson("events", songName.value_or(""));
      Value entries = file.get("events");
      if (entries.isArray())
        for (const Value& entry : rt::Ref<rt::Array>(entries.asArray())->items)
          for (auto& event : EventNoteRecord::fromEntry(entry, ClientPrefs::data->noteOffset, "events.json of " + curSong,
                                                        fileOrigin(file)))
            pushEvent(event);
    } catch (const std::exception& e) {
      RT_TRACE("The events file of " + curSong + " is not used: " + e.what());
    }
  }

  std::vector<PlannedNote> plan =
      ChartNotes::plan(song, Conductor::stepCrochet, flow_.silent ? 0.0 : inst->get_length());
  // The end of each note, hold included, is reported to flow_, because a silent song has no music
  // whose end could finish it. A note at 12000 with a sustain of 480 reports 12480.
  for (const PlannedNote& p : plan) flow_.noteEndsAt(p.strumTime + p.sustainLength);
  auto& queue = unspawnNotes->items;
  queue.reserve(queue.size() + plan.size());
  // The callback runs for each note the chain makes. Sustain pieces are queued like the rest but
  // do not add to noteTypes, which holds each type once.
  NoteChain::make(plan, this, playbackRate, [&](const rt::Ref<Note>& note, const PlannedNote& p) {
    queue.push_back(Value(note));
    if (!p.isSustainNote && !noteTypes->contains(Value(p.noteType))) noteTypes->push(Value(p.noteType));
  });

  Value events = song.get("events");
  if (events.isArray())
    for (const Value& entry : rt::Ref<rt::Array>(events.asArray())->items)
      for (auto& event : EventNoteRecord::fromEntry(entry, ClientPrefs::data->noteOffset, "the chart of " + curSong,
                                                    fileOrigin(song)))
        pushEvent(event);

  // spawnNotes takes notes from the front and stops at the first one outside its window, so the
  // queue has to be in time order. The stable sort keeps notes of equal time, such as a chord, in
  // the order they were queued.
  std::stable_sort(queue.begin(), queue.end(), [](const Value& a, const Value& b) {
    Note* x = noteOf(a);
    Note* y = noteOf(b);
    return x && y && x->strumTime < y->strumTime;
  });
  // keyPressed and the hold handling in keysCheck do nothing until this is set, so it comes last,
  // once the queue is filled and sorted.
  generatedMusic = true;
}


void PlayState::generateStaticArrows(int32_t player) {
  // Story mode and skipArrowStartTween both show the receptors at their final alpha at once.
  // Otherwise they start at 0 and are tweened up to it.
  const bool fadeIn = !isStoryMode && !skipArrowStartTween;
  // Player 1 fills playerStrums and any other value fills opponentStrums; strumLineNotes is handed
  // over in both cases.
  NoteField::makeStrums(player, *strumLineNotes, player == 1 ? *playerStrums : *opponentStrums,
                        [fadeIn](StrumNote& strum, double alpha) {
                          if (!fadeIn) {
                            strum.set_alpha(alpha);
                            return;
                          }
                          strum.set_alpha(0);
                          // The delay grows with the lane, so the receptors appear one after
                          // another: lane 0 starts after 0.5 s, lane 1 after 0.7 s and lane 3
                          // after 1.1 s.
                          pixie::PxTween::tween(
                              Value(rt::Ref<StrumNote>(&strum)), rt::record({{"alpha", Value(alpha)}}), 1.0,
                              rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::circOut))},
                                          {"startDelay", Value(0.5 + 0.2 * strum.noteData)}}));
                        });
}


// ---------------------------------------------------------------------------
// Spawning and following
// ---------------------------------------------------------------------------

void PlayState::spawnNotes() {
  if (!unspawnNotes || unspawnNotes->items.empty()) return;
  Note* first = noteOf(unspawnNotes->items.front());
  // The window is worked out once per call from the note at the head of the queue, and its
  // multSpeed serves for all notes spawned in this call. A head that is not a note counts as 1.
  const double window = NoteLanes::spawnWindow(spawnTime, playbackRate, songSpeed, first ? first->multSpeed : 1);
  // A spawned note's scripts may end the song (which empties the queue by
  // putting a new list in its place) or put a list of their own there: the
  // queue is read again for each note, and the list walked is held, so that
  // neither a freed list is read nor notes of the old one come on screen.
  for (rt::Ref<rt::Array> list = unspawnNotes; list && !list->items.empty(); list = unspawnNotes) {
    auto& queue = list->items;
    rt::Ref<Note> note(noteOf(queue.front()));
    if (!note) {
      queue.erase(queue.begin());  // something else a script put in the queue
      continue;
    }
    // The queue is sorted by time, so the first note outside the window ends the walk. With a
    // window of 2000, a note at 5000 spawns once the song position has passed 3000.
    if (note->strumTime - Conductor::songPosition >= window) break;
    // New notes go in at index 0, so notes that spawned earlier sit later in the group.
    notes->insert(0, note);
    note->spawned = true;
    if (!scripts.empty()) {
      // The leading 0 is the note's index in the group, which is where it was just inserted. Lua
      // gets the index and plain fields, while the other scripts get the note itself.
      Value lua[] = {Value(0), Value(note->noteData), Value(note->noteType.value_or("")),
                     Value(note->isSustainNote), Value(note->strumTime)};
      Value tide[] = {Value(note)};
      scripts.callOnLuas("onSpawnNote", lua);
      scripts.callOnTideScript("onSpawnNote", tide);
    }
    // Normally still the head of the queue; a script may have changed the queue.
    auto it = std::find_if(queue.begin(), queue.end(), [&](const Value& v) { return v.asObject() == note.get(); });
    if (it != queue.end()) queue.erase(it);
  }
}

void PlayState::updateNotes() {
  if (!notes || notes->length <= 0) return;
  // The live notes are copied into a list of references before the walk. Hits and misses remove
  // notes from the group, which would upset a loop over its members, and the references keep
  // removed notes valid until the list is cleared. keysCheck uses the same list, so the two must
  // not run inside one another.
  auto& live = impl_->liveNotes;
  live.clear();
  for (const auto& m : notes->members)
    if (Note* n = noteOf(m.get()); NoteLanes::live(n)) live.emplace_back(n);
  // Before the countdown no note is moved, hit or removed; the two flags are reset so that nothing
  // counts as hittable or already hit.
  if (!startedCountdown) {
    for (auto& n : live) {
      n->canBeHit = false;
      n->wasGoodHit = false;
    }
    live.clear();
    return;
  }
  const double crochet = impl_->chartCrochet;
  // Dividing by the playback rate offsets the faster clock: a song speed of 3 at rate 1.5 is
  // followed as 2.
  const double speed = songSpeed / playbackRate;
  for (auto& ref : live) {
    Note* n = ref.get();
    // An earlier turn of this loop may have removed this note, for example as a double of a missed
    // one, so its state is tested again.
    if (!NoteLanes::live(n)) continue;
    StrumNote* strum = memberAt<StrumNote>(n->mustPress ? playerStrums.get() : opponentStrums.get(), n->noteData);
    if (strum) n->followStrumNote(strum, crochet, speed);
    if (n->mustPress) {
      if (cpuControlled && NoteLanes::botTakes(*n, Conductor::songPosition)) goodNoteHit(n);
    } else if (n->wasGoodHit && !n->hitByOpponent && !n->ignoreNote) {
      // An opponent note is played once it has been marked as a good hit. hitByOpponent, set in
      // the call, keeps a sustain piece that stays in the group from being played again on the
      // next frame.
      opponentNoteHit(n);
    }
    // The hit above may have removed the note, and a removed note must be neither clipped nor
    // counted as missed.
    if (!NoteLanes::live(n)) continue;
    if (n->isSustainNote && strum && strum->sustainReduce) n->clipToStrumNote(strum);
    // With a noteKillOffset of 350, a note at 1000 stays until the song position goes beyond 1350.
    // The miss is counted before the removal, because noteMiss and its scripts still read the note
    // and look it up in the group.
    if (Conductor::songPosition - n->strumTime > noteKillOffset) {
      if (NoteLanes::missOnPass(*n, cpuControlled, endingSong, guitarHeroSustains)) noteMiss(n);
      n->set_active(false);
      n->set_visible(false);
      invalidateNote(n);
    }
  }
  live.clear();
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

namespace {

bool laneBlocked(const rt::Ref<rt::Array>& blocked, int32_t lane) {
  // A missing list, a lane outside it or a negative lane counts as not blocked, so a script may
  // supply a list shorter than the number of lanes.
  return blocked && lane >= 0 && size_t(lane) < blocked->size() && blocked->items[size_t(lane)].toBool();
}

bool listHolds(const Value& list, int32_t code) {
  if (!list.isArray()) return false;
  for (const Value& v : list.asArray()->items)
    if (v.isNumber() && v.toInt() == code) return true;
  return false;
}

// A number field read by name: a number as it is, a truth value 1 or 0, anything else 0.
double timeOf(const Value& v) {
  // Notes and event records are read directly; other objects go through reflection. A failed
  // lookup leaves the value empty, which gives a time of 0 instead of an exception in the middle
  // of a sort.
  if (Note* n = PlayState::noteOf(v)) return n->strumTime;
  if (auto* e = v.objectAs<EventNoteRecord>()) return e->strumTime;
  Value t;
  try {
    t = rt::reflect::getProperty(v, "strumTime");
  } catch (const std::exception&) {
  }
  if (t.isBool()) return t.asBool() ? 1 : 0;
  return t.isNumber() ? t.toFloat() : 0;
}

int32_t compare(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

bool lowPriority(const Value& v) {
  if (Note* n = PlayState::noteOf(v)) return n->lowPriority;
  try {
    return rt::reflect::getProperty(v, "lowPriority").toBool();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int32_t PlayState::sortByTime(const rt::Value& obj1, const rt::Value& obj2) { return compare(timeOf(obj1), timeOf(obj2)); }

// Priority outranks time: a low-priority note at 1000 sorts after a normal one at 1050. Time
// decides when both have the same priority.
int32_t PlayState::sortHitNotes(const rt::Value& a, const rt::Value& b) {
  const bool la = lowPriority(a), lb = lowPriority(b);
  if (la && !lb) return 1;
  if (lb && !la) return -1;
  return sortByTime(a, b);
}

// The result is the index in arr of the first bind name whose keyboard keys include the key. It is
// -1 when nothing matches, when the key is -1 or when there are no binds to search.
int32_t PlayState::getKeyFromEvent(const rt::Value& arr, int32_t key) {
  if (key == -1 || !arr.isArray() || !Controls::instance || !Controls::instance->keyboardBinds) return -1;
  const auto& names = arr.asArray()->items;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].isString() && listHolds(Controls::instance->keyboardBinds->get(names[i].asString()), key))
      return int32_t(i);
  return -1;
}

void PlayState::resolveBinds() {
  Binds& b = impl_->binds;
  // The names are resolved again when keysArray is a different array object. Changing entries
  // inside the same array does not trigger it, since the pointer is what is compared.
  if (b.laneNames == keysArray.get() && b.names.size() == kBinds) return;
  b.laneNames = keysArray.get();
  // The lanes must take the first kLanes places, because laneOfKey and framePresses pass kLanes as
  // their limit and use the index as the lane. A lane whose entry is not a string keeps an empty
  // name.
  std::vector<std::string> names(kBinds);
  for (size_t i = 0; i < kLanes; ++i) {
    Value n = keysArray ? keysArray->get(i) : Value();
    if (n.isString()) names[i] = n.asString();
  }
  names[kPauseBind] = "pause";
  names[kResetBind] = "reset";
  names[kChartBind] = "debug_1";
  names[kCharacterBind] = "debug_2";
  b.resolve(std::move(names));
}

bool PlayState::bindInState(size_t bind, int32_t state) {
  resolveBinds();
  return impl_->binds.inState(bind, state);
}

double PlayState::musicTimeNow() const {
  pixie::PxSound* music = PxG::sound && !flow_.silent ? PxG::sound->music.get() : nullptr;
  // A silent song has no music to ask, so the song clock's position from the current frame is the
  // best time there is.
  if (!music) return Conductor::songPosition;
  // The channel's own position is the sound at this moment; the sound's
  // `time` is where it was at the last frame.
  if (music->_channel) return music->_channel->get_position();
  return music->get_time();
}

int32_t PlayState::laneOfKey(int32_t keyCode) {
  resolveBinds();
  // The limit of kLanes keeps keys bound to pause, reset and the debug actions from being taken
  // for lanes.
  return impl_->binds.actionOfKey(keyCode, kLanes);
}

void PlayState::onKeyPress(prism::KeyboardEvent& event) {
  const int32_t lane = laneOfKey(event.keyCode);
  if (Controls::instance && Controls::instance->controllerMode) return;
  // A repeated key-down event for a key already held is not JUST_PRESSED and is dropped here. A
  // key without a lane still goes on to keyPressed, which turns negative lanes away.
  if (PxG::keys && PxG::keys->checkStatus(event.keyCode, PxInputState::JUST_PRESSED)) keyPressed(lane);
}

void PlayState::onKeyRelease(prism::KeyboardEvent& event) {
  const int32_t lane = laneOfKey(event.keyCode);
  if ((!Controls::instance || !Controls::instance->controllerMode) && lane > -1) keyReleased(lane);
}

void PlayState::keyPressed(int32_t key) {
  if (cpuControlled || paused || inCutscene || key < 0 || !playerStrums || key >= playerStrums->length ||
      !generatedMusic || endingSong || (daruverod && daruverod->stunned))
    return;
  Value lane[] = {Value(key)};
  // A script that returns Function_Stop here cancels the whole press: no hit, no ghost miss, no
  // entry in keysPressed and no receptor animation.
  if (scripts.callOnScripts("onKeyPressPre", lane) == ScriptHost::Function_Stop()) return;

  const double saved = Conductor::songPosition;
  // The song position is moved to the music's time at the press and put back below, so the hit
  // code and the scripts in between work with the press time. If the frame began at 1000 and the
  // music is now at 1009, the press is judged at 1009. A negative position, before the music
  // starts, is left alone. Any return added between here and the restore must restore it too.
  if (saved >= 0) Conductor::songPosition = musicTimeNow();
  const bool blocked = laneBlocked(strumsBlocked, key);
  // The hit window is tested at the press's own song position, as the note's
  // update tests it at the frame's: a frame that ran late must not shut a
  // note out of a press that came in time.
  const double pos = Conductor::songPosition, zone = Conductor::safeZoneOffset;
  auto& cands = impl_->candidates;
  cands.clear();
  if (!blocked && notes)
    for (const auto& m : notes->members)
      if (Note* n = noteOf(m.get()); n && NoteLanes::pressable(*n, key, pos, zone)) cands.emplace_back(n);
  if (!cands.empty()) {
    const NoteLanes::Pick pick = NoteLanes::pick(cands);
    // The chosen note gets its own reference and the list is emptied before the hit, because
    // goodNoteHit can lead to noteMiss, which refills the same impl_->candidates list.
    rt::Ref<Note> hit = cands[pick.hit];
    if (pick.dropSecond) invalidateNote(cands[1].get());
    cands.clear();
    goodNoteHit(hit.get());
  } else if (!ClientPrefs::data->ghostTapping) {
    // With ghost tapping off, a press that found no note counts as a miss. With it on, such a
    // press just animates the receptor.
    scripts.callOnScripts("onGhostTap", lane);
    noteMissPress(key);
  }
  if (!keysPressed->contains(Value(key))) keysPressed->push(Value(key));
  // The lane's press time is recorded here; keysCheck compares it with the buttons held to find a
  // lane whose release was not reported.
  lanes_.pressed(key, pos);
  Conductor::songPosition = saved;

  // A hit above has already put the receptor into "confirm", and "pressed" must not overwrite
  // that.
  if (StrumNote* strum = memberAt<StrumNote>(playerStrums.get(), key); strum && !blocked && animName(strum) != "confirm") {
    strum->playAnim("pressed");
    strum->resetAnim = 0;
  }
  scripts.callOnScripts("onKeyPress", lane);
}

void PlayState::keyReleased(int32_t key) {
  // Unlike keyPressed, this does not turn releases away during a cutscene, a stun or the song's
  // end, so a receptor pressed before then can still go back to "static".
  if (cpuControlled || !startedCountdown || paused || key < 0 || !playerStrums || key >= playerStrums->length) return;
  Value lane[] = {Value(key)};
  if (scripts.callOnScripts("onKeyReleasePre", lane) == ScriptHost::Function_Stop()) return;
  if (StrumNote* strum = memberAt<StrumNote>(playerStrums.get(), key)) {
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
  scripts.callOnScripts("onKeyRelease", lane);
}

void PlayState::keysCheck() {
  bool held[kLanes], pressedNow[kLanes], releasedNow[kLanes];
  resolveBinds();
  const bool pad = impl_->binds.framePresses(kLanes, held, pressedNow, releasedNow);
  // A pad pulled out, or reset as the window lost focus, takes its held
  // buttons with it without a release: the lane it held is let go here.
  if (pad)
    for (size_t i = 0; i < kLanes; ++i)
      if (!held[i] && lanes_.downSince(int32_t(i)) != NoteLanes::kUp) releasedNow[i] = true;
  bool anyHeld = false, anyPressed = false, anyReleased = false;
  for (size_t i = 0; i < kLanes; ++i) {
    anyHeld |= held[i];
    anyPressed |= pressedNow[i];
    anyReleased |= releasedNow[i];
  }
  // Keyboard presses arrive through onKeyPress, so presses found by polling are passed on for a
  // pad alone. Otherwise one key press would be handled twice.
  if (pad && anyPressed)
    for (size_t i = 0; i < kLanes; ++i)
      if (pressedNow[i] && !laneBlocked(strumsBlocked, int32_t(i))) keyPressed(int32_t(i));

  const double pos = Conductor::songPosition, zone = Conductor::safeZoneOffset;
  lanes_.track(held, pos);
  if (startedCountdown && !inCutscene && !(daruverod && daruverod->stunned) && generatedMusic) {
    if (notes && notes->length > 0) {
      // As in updateNotes, the pieces are copied out first, because a hit can remove notes from
      // the group. Held keys act on sustain pieces here; other notes need a press of their own.
      auto& live = impl_->liveNotes;
      live.clear();
      for (const auto& m : notes->members)
        if (Note* n = noteOf(m.get()); n && n->isSustainNote) live.emplace_back(n);
      for (auto& ref : live) {
        Note* n = ref.get();
        if (laneBlocked(strumsBlocked, n->noteData) || !lanes_.holdTakes(*n, held, guitarHeroSustains, pos, zone))
          continue;
        // The piece is being taken after all, so a late mark set earlier is cleared before the
        // hit.
        n->tooLate = false;
        goodNoteHit(n);
      }
      live.clear();
    }
    // With no lane held, or once the song is ending, the singer may return to its idle;
    // playerDance still waits until the sing animation has lasted long enough.
    if (!anyHeld || endingSong) {
      playerDance();
    } else if (daruverod && daruverod->holdTimer >= 10) {
      // The achievement asks for a sing held 10 s; shorter holds are not worth a look-up.
      static const std::vector<std::string> oversinging = {"oversinging"};
      checkForAchievement(oversinging);
    }
  }

  bool anyBlocked = false;
  for (size_t i = 0; i < kLanes; ++i) anyBlocked |= laneBlocked(strumsBlocked, int32_t(i));
  // Keyboard releases come through onKeyRelease, so a release is passed on here for a pad, or when
  // a lane is blocked. In the second case one release on any lane also sends each blocked lane
  // back to "static".
  if ((pad || anyBlocked) && anyReleased)
    for (size_t i = 0; i < kLanes; ++i)
      if (releasedNow[i] || laneBlocked(strumsBlocked, int32_t(i))) keyReleased(int32_t(i));
}

// ---------------------------------------------------------------------------
// Hits
// ---------------------------------------------------------------------------

namespace {

bool hasAnim(const Character* c, const char* name) {
  return c && c->animOffsets && c->animOffsets->exists(Value(name));
}

// The sing animation of a lane: singAnimations[|min(n - 1, lane)|].
const std::string& singAnim(const rt::Ref<rt::Array>& sing, int32_t lane) {
  if (!sing || sing->items.empty()) return kEmpty;
  // With four animations, lane 5 gives index 3 and lane -1 gives index 1. Lane -9 gives 9, which
  // the next test turns into an empty name.
  int32_t i = std::abs(std::min(int32_t(sing->items.size()) - 1, lane));
  if (size_t(i) >= sing->items.size()) return kEmpty;
  const Value& v = sing->items[size_t(i)];
  return v.isString() ? v.asString() : kEmpty;
}


}  // namespace

rt::Value PlayState::noteCallback(const char* name, Note* note, bool absLane) {
  // Without scripts the walk over the group is skipped. The index stays -1 for a note that is not
  // in the group, so callers that want a usable index must call before invalidateNote.
  if (scripts.empty() || !note) return ScriptHost::Function_Continue();
  int32_t index = -1;
  if (notes)
    for (size_t i = 0; i < notes->members.size(); ++i)
      if (notes->members[i].get() == note) index = int32_t(i);
  Value lua[] = {Value(index), absLane ? Value(double(std::abs(note->noteData))) : Value(note->noteData),
                 Value(note->noteType.value_or("")), Value(note->isSustainNote)};
  Value tide[] = {Value(note)};
  return scripts.callLuaThenTide(name, lua, tide);
}

void PlayState::goodNoteHit(Note* note) {
  if (!note || note->wasGoodHit || (cpuControlled && note->ignoreNote)) return;
  // Scripts and invalidateNote may drop the group's reference while this method still reads the
  // note, so one is held until the end.
  rt::Ref<Note> keep(note);
  const int32_t lane = int32_t(std::round(std::abs(double(note->noteData))));
  noteCallback("goodNoteHitPre", note);
  // From here on a second call for the same note returns at once. That matters for sustain pieces,
  // which stay in the group after a hit while keysCheck offers them again each frame.
  note->wasGoodHit = true;

  const double hitVolume = ClientPrefs::data->hitsoundVolume;
  if (hitVolume > 0 && !note->hitsoundDisabled) playSound(note->hitsound, hitVolume);

  // Such a note counts as a miss when hit: it gives no combo, score or health and leaves through
  // noteMiss. A sustain piece is left in the group and goes when it passes the kill offset.
  if (note->hitCausesMiss) {
    if (!note->noMissAnimation && note->noteType == std::optional<std::string>("Hurt Note") && hasAnim(daruverod.get(), "hurt")) {
      daruverod->playAnim("hurt", true);
      daruverod->specialAnim = true;
    }
    noteMiss(note);
    const bool splashOff = note->noteSplashData && note->noteSplashData->get("disabled").toBool();
    if (!splashOff && !note->isSustainNote) spawnNoteSplashOnNote(note);
    if (!note->isSustainNote) invalidateNote(note);
    return;
  }

  if (!note->noAnimation) {
    const std::string anim = singAnim(singAnimations, note->noteData) + note->animSuffix;
    Character* singer = note->gfNote ? gf.get() : daruverod.get();
    const char* cheer = note->gfNote ? "cheer" : "hey";
    if (singer) {
      singer->playAnim(anim, true);
      singer->holdTimer = 0;
      // The sing animation has already been started, so a character without the cheer animation
      // simply keeps singing.
      if (note->noteType == std::optional<std::string>("Hey!") && hasAnim(singer, cheer)) {
        singer->playAnim(cheer, true);
        singer->specialAnim = true;
        singer->heyTimer = 0.6;
      }
    }
  }

  if (!cpuControlled) {
    if (StrumNote* strum = memberAt<StrumNote>(playerStrums.get(), lane)) strum->playAnim("confirm", true);
  } else {
    // The bot has no key release to end "confirm", so a time in seconds is given. With a step of
    // 150 ms that is 0.1875 s at rate 1 and 0.125 s at rate 1.5.
    strumPlayAnim(false, lane, Conductor::stepCrochet * 1.25 / 1000 / playbackRate);
  }
  // noteMissCommon mutes the vocals, and the next hit brings them back here.
  if (vocals) vocals->set_volume(1);

  if (!note->isSustainNote) {
    board.addCombo();
    popUpScore(note);
  }
  // With guitarHeroSustains on, the pieces of a hold give no health; the head still does.
  if (!(guitarHeroSustains && note->isSustainNote)) set_health(board.health + note->hitHealth * board.healthGain);
  noteCallback("goodNoteHit", note);
  // A sustain piece stays so that updateNotes can go on clipping it at the receptor, and is
  // removed once it passes the kill offset.
  if (!note->isSustainNote) invalidateNote(note);
}

void PlayState::opponentNoteHit(Note* note) {
  if (!note) return;
  rt::Ref<Note> keep(note);
  noteCallback("opponentNoteHitPre", note, true);
  if (songName != std::optional<std::string>("warmup")) camZooming = true;

  if (note->noteType == std::optional<std::string>("Hey!") && hasAnim(dad.get(), "hey")) {
    dad->playAnim("hey", true);
    dad->specialAnim = true;
    dad->heyTimer = 0.6;
  } else if (!note->noAnimation) {
    const SectionFlags& sec = sectionFlags();
    // A section's alt flag replaces the note's own suffix with "-alt", unless it is a gf section;
    // then the note's suffix is used.
    const bool alt = sec.exists && sec.altAnim && !sec.gfSection;
    const std::string anim = singAnim(singAnimations, note->noteData) + (alt ? std::string("-alt") : note->animSuffix);
    Character* singer = note->gfNote ? gf.get() : dad.get();
    if (singer) {
      singer->playAnim(anim, true);
      singer->holdTimer = 0;
    }
  }
  // Without a track of the opponent's own, vocals may carry both voices, so a player's miss must
  // not keep it muted while the opponent sings.
  if (vocals && (!opponentVocals || opponentVocals->get_length() <= 0)) vocals->set_volume(1);
  strumPlayAnim(true, std::abs(note->noteData), Conductor::stepCrochet * 1.25 / 1000 / playbackRate);
  // updateNotes tests this mark, so it is set even for sustain pieces, which are not removed
  // below.
  note->hitByOpponent = true;
  noteCallback("opponentNoteHit", note, true);
  if (!note->isSustainNote) invalidateNote(note);
}

void PlayState::strumPlayAnim(bool isDad, int32_t id, double time) {
  if (StrumNote* strum = memberAt<StrumNote>(isDad ? opponentStrums.get() : playerStrums.get(), id)) {
    strum->playAnim("confirm", true);
    strum->resetAnim = time;
  }
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
  NoteField::splashOnNote(grpNoteSplashes.get(), playerStrums.get(), note, &impl_->splashReserve);
}

void PlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
  NoteField::splashAt(grpNoteSplashes.get(), x, y, data, note, &impl_->splashReserve);
}

void PlayState::invalidateNote(Note* note) { NoteField::removeNote(notes.get(), note); }

void PlayState::KillNotes() {
  // The loop takes the front member until the group is empty. Null entries are erased directly, as
  // there is nothing to deactivate, and members that are not notes are removed from the group by
  // the general call.
  while (notes && notes->length > 0 && !notes->members.empty()) {
    rt::Ref<pixie::PxBasic> first = notes->members.front();
    if (!first) {
      notes->members.erase(notes->members.begin());
      continue;
    }
    first->set_active(false);
    first->set_visible(false);
    if (Note* n = first->as<Note>()) invalidateNote(n);
    else notes->remove(first, true);
  }
  dropQueuedNotes();
  // A new list is put in place instead of emptying the old one. spawnNotes holds the list it is
  // walking and reads this field again for each note, so it notices the change even when a script
  // ends the song during a spawn.
  unspawnNotes = rt::make<rt::Array>();
  eventNotes = rt::make<rt::Array>();
}

void PlayState::clearNotesBefore(double time) {
  auto& queue = unspawnNotes->items;
  // Walking backwards keeps the remaining indices valid when an entry is erased.
  for (size_t i = queue.size(); i-- > 0;) {
    rt::Ref<Note> n(noteOf(queue[i]));
    // Notes up to 350 past the given time go as well. For a time of 10000, a note at 10349 is
    // dropped and one at 10350 is kept.
    if (!n || n->strumTime - 350 >= time) continue;
    n->set_active(false);
    n->set_visible(false);
    n->ignoreNote = true;
    n->kill();
    queue.erase(queue.begin() + ptrdiff_t(i));
    n->destroy();
  }
  if (!notes) return;
  for (size_t i = notes->members.size(); i-- > 0;) {
    // Removing a note may shorten the group by more than the one entry, so the index is checked
    // against its present size.
    if (i >= notes->members.size()) continue;
    Note* n = noteOf(notes->members[i].get());
    if (!n || n->strumTime - 350 >= time) continue;
    n->set_active(false);
    n->set_visible(false);
    n->ignoreNote = true;
    invalidateNote(n);
  }
}

void PlayState::playerDance() {
  if (!daruverod) return;
  const std::string anim = daruverod->getAnimationName();
  const double pitch = PxG::sound && PxG::sound->music ? PxG::sound->music->get_pitch() : 1;
  // stepCrochet is in milliseconds, so 0.0011 turns it into seconds with a tenth added. A step of
  // 150 and a singDuration of 4 give 0.66 s at pitch 1 and 0.44 s at pitch 1.5. A pitch of 0 or
  // less counts as 1 to avoid dividing by it.
  const double threshold = Conductor::stepCrochet * (0.0011 / (pitch > 0 ? pitch : 1)) * daruverod->singDuration;
  if (daruverod->holdTimer > threshold && startsWith(anim, "sing") && !endsWith(anim, "miss")) daruverod->dance();
}

void PlayState::characterBopper(int32_t beat) {
  // A beat period of 0 or less dances on every beat.
  auto due = [beat](int32_t every) { return every <= 0 || beat % every == 0; };
  // A character that is singing or stunned skips the beat, so the bop does not cut off its pose.
  // gf's period is multiplied by gfSpeed: a period of 1 with a gfSpeed of 2 dances on beats 0, 2
  // and 4.
  if (gf && due(gfSpeed * gf->danceEveryNumBeats) && !startsWith(gf->getAnimationName(), "sing") && !gf->stunned)
    gf->dance();
  if (daruverod && due(daruverod->danceEveryNumBeats) && !startsWith(daruverod->getAnimationName(), "sing") &&
      !daruverod->stunned)
    daruverod->dance();
  if (dad && due(dad->danceEveryNumBeats) && !startsWith(dad->getAnimationName(), "sing") && !dad->stunned)
    dad->dance();
}

// ---------------------------------------------------------------------------
// Misses, health and death
// ---------------------------------------------------------------------------

void PlayState::noteMiss(Note* daNote) {
  if (!daNote) return;
  rt::Ref<Note> keep(daNote);
  if (daNote->mustPress && notes) {
    auto& live = impl_->candidates;
    live.clear();
    // Doubles of a missed player note are removed so that one missed press is not charged twice.
    // They are collected first, because invalidateNote changes the group being walked.
    for (const auto& m : notes->members)
      if (Note* n = noteOf(m.get()); n && NoteLanes::doubleOf(*n, *daNote)) live.emplace_back(n);
    for (auto& n : live) invalidateNote(n.get());
    live.clear();
  }
  noteMissCommon(daNote->noteData, daNote);
  noteCallback("noteMiss", daNote);
}

void PlayState::noteMissPress(int32_t direction) {
  if (ClientPrefs::data->ghostTapping) return;
  noteMissCommon(direction);
  if (PxG::random) playSound("missnote" + std::to_string(PxG::random->int_(1, 3)), PxG::random->float_(0.1, 0.2));
  Value lane[] = {Value(direction)};
  scripts.callOnScripts("noteMissPress", lane);
}

void PlayState::noteMissCommon(int32_t direction, Note* note) {
  // A press that hit nothing has no note to set its price, so a fixed 0.05 is used. Both are
  // scaled by board.healthLoss further down.
  double penalty = note ? note->missHealth : 0.05;
  if (note && guitarHeroSustains) {
    auto pieces = [](Note* head) { return head->tail ? head->tail->items : std::vector<Value>(); };
    auto giveUp = [](Note* n) {
      n->missed = true;
      n->ignoreNote = true;
      n->tooLate = true;
      n->canBeHit = false;
    };
    // A note without a parent is a hold's head or a single note. Missing a head charges the whole
    // hold at once and marks its pieces as missed, so each piece returns early if it is missed
    // later. With a missHealth of 0.1 and four pieces the penalty is 0.5.
    if (!note->parent) {
      if (note->missed) return;
      std::vector<Value> tail = pieces(note);
      if (!tail.empty()) {
        note->set_alpha(0.35);
        for (const Value& v : tail)
          if (Note* piece = noteOf(v)) {
            piece->set_alpha(0.35);
            giveUp(piece);
          }
        note->missed = true;
        note->canBeHit = false;
        penalty *= double(tail.size() + 1);
      }
    } else {
      if (note->missed) return;
      Note* head = note->parent.get();
      // When the head was hit but a piece is missed, the other pieces are given up, so letting go
      // of a hold costs one piece's penalty and not one for each piece left.
      if (head->wasGoodHit && head->tail && !head->tail->items.empty())
        for (const Value& v : pieces(head))
          if (Note* piece = noteOf(v); piece && piece != note) giveUp(piece);
    }
  }

  if (instakillOnMiss) {
    if (vocals) vocals->set_volume(0);
    if (opponentVocals) opponentVocals->set_volume(0);
    doDeathCheck(true);
  }
  const int32_t lastCombo = board.countMiss(practiceMode, endingSong);
  set_health(board.health - penalty * board.healthLoss);
  RecalculateRating(true);

  const SectionFlags& sec = sectionFlags();
  Character* who = (note && note->gfNote) || (sec.exists && sec.gfSection) ? gf.get() : daruverod.get();
  if (who && !(note && note->noMissAnimation) && who->hasMissAnimations) {
    who->playAnim(singAnim(singAnimations, direction) + "miss" + (note ? note->animSuffix : std::string()), true);
    // gf looks sad when the player loses a combo of more than 5, so 6 triggers it and 5 does not.
    // She is passed over when the miss was her own.
    if (who != gf.get() && lastCombo > 5 && hasAnim(gf.get(), "sad")) {
      gf->playAnim("sad");
      gf->specialAnim = true;
    }
  }
  if (vocals) vocals->set_volume(0);
}

double PlayState::set_health(double value) {
  // The value is stored before the bar's function is called, so that a function reading the health
  // sees the new one. The early return below skips the bar and icons but keeps the change.
  board.health = value;
  Bar* bar = healthBar.get();
  if (!iconsAnimations || !bar || !bar->enabled || !bar->valueFunction) return board.health;
  Value v = bar->valueFunction->call({});
  double shown = v.isNumber() ? v.toFloat() : 0;
  const Value* lo = bar->bounds ? bar->bounds->getPtr("min") : nullptr;
  const Value* hi = bar->bounds ? bar->bounds->getPtr("max") : nullptr;
  const double min = lo && lo->isNumber() ? lo->toFloat() : 0;
  const double max = hi && hi->isNumber() ? hi->toFloat() : 1;
  if (lo && lo->isNumber()) shown = std::max(shown, min);
  if (hi && hi->isNumber()) shown = std::min(shown, max);
  // With bounds of 0 to 2, a shown value of 0.3 gives 15 percent, which puts iconP1 on its losing
  // frame; iconP2 changes above 80. Exactly 20 or 80 leaves both on the normal frame. Equal bounds
  // give 0 instead of a division by zero.
  const double percent = max != min ? (shown - min) / (max - min) * 100 : 0;
  bar->set_percent(percent);
  auto frame = [](HealthIcon* icon, bool losing) {
    if (icon && icon->animation && icon->animation->_curAnim) icon->animation->_curAnim->set_curFrame(losing ? 1 : 0);
  };
  frame(iconP1.get(), percent < 20);
  frame(iconP2.get(), percent > 80);
  return board.health;
}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
  // Skipping the health check works when instakillOnMiss is on as well. Practice mode and an
  // earlier death rule the check out in each case.
  if (!(((skipHealthCheck && instakillOnMiss) || board.health <= 0) && !practiceMode && !isDead)) return false;
  // The scripts are asked before anything is changed, so a script that stops the game over leaves
  // the song running as it was.
  if (isStop(scripts.callOnScripts("onGameOver", {}, true))) return false;
  PxG::animationTimeScale = 1;
  if (daruverod) daruverod->stunned = true;
  deathCounter++;
  paused = true;
  if (auto* video = videoCutscene.objectAs<pixie::PxBasic>()) video->destroy();
  videoCutscene = Value();
  if (vocals) vocals->stop();
  if (opponentVocals) opponentVocals->stop();
  if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  persistentUpdate = false;
  persistentDraw = false;
  // Pending timers and tweens belong to the song being left, so they are cleared before the game
  // over opens; clearing them afterwards could also take ones it had started.
  if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
  if (pixie::PxTween::globalManager) pixie::PxTween::globalManager->clear();
  modchartTimers->clear();
  modchartTweens->clear();
  openGameOver();
  if (autoUpdateRPC)
    DiscordClient::changePresence("Game Over - " + detailsText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt);
  isDead = true;
  return true;
}

}  // namespace game
