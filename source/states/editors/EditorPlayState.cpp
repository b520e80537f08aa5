/*
 * Plays the edited chart as a substate, from the position the conductor stood at, and judges the
 * player's hits. `create` builds the receptors and turns the chart into a queue of notes sorted by
 * time; `update` then moves the song clock, takes due notes from the queue into `notes`, and lets
 * keys and passing time remove them as hits or misses. Key events run outside `update` but share
 * `notes`, `live_` and the conductor's clock with it. Hits and misses go to `board`, from which
 * the score line is rebuilt. Leaving, by key or at the song's end, runs through `endSong`.
 */
#include "source/states/editors/EditorPlayState.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxSort.h"
#include "pixie/util/PxStringUtil.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/media/SoundChannel.h"
#include "runtime/FiniteNumber.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/states/ChartNotes.h"
#include "source/states/NoteChain.h"
#include "source/states/NoteLanes.h"
#include "source/states/NoteField.h"
#include "source/states/PopUpMotion.h"
#include "source/states/RatingText.h"
#include "source/states/SongFlow.h"
#include "source/states/editors/ChartLoading.h"

namespace game {

using pixie::PxG;
using pixie::PxInputState;
using rt::Value;

namespace {

// `kBack` is the index of the "back" action in the list that `create` resolves: the four lanes
// take 0 to 3, so it must follow them at 4.
constexpr size_t kLanes = 4, kBack = 4;

pixie::PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

// The music's play position at this moment: the channel's own, when it
// plays (the sound's `time` is where it was at the last frame).
double musicTimeNow() {
  pixie::PxSound* m = music();
  if (!m) return 0;
  return m->_channel ? m->_channel->get_position() : m->get_time();
}

bool splashOff(const Note& n) { return n.noteSplashData && n.noteSplashData->get("disabled").toBool(); }

// A chart key read as a number, `fallback` when it is no finite number.
double chartNumber(const char* key, double fallback) {
  Value v = PlayStateLink::songValue(key);
  return rt::finiteOr(v, fallback);
}

// Accepts null and nulls the caller's reference, so `endSong` and `destroy` can both call it on
// the same track. The track leaves the sound list before it is destroyed, so that the list is not
// left holding a destroyed sound.
void dropTrack(rt::Ref<pixie::PxSound>& s) {
  if (!s) return;
  s->pause();
  if (PxG::sound && PxG::sound->list) PxG::sound->list->remove(s, true);
  s->destroy();
  s = nullptr;
}

}  // namespace

EditorPlayState::EditorPlayState(double rate) {
  board.ratingsData = Rating::loadDefault();
  // The editor keeps its rate between 0.5 and 3; a rate that is no positive
  // number would divide every time and speed by zero.
  playbackRate = rate > 0 && std::isfinite(rate) ? rate : 1;
  // Taken here because `update` overwrites the conductor's position: this is where play starts and
  // what the lead-in counts towards. The lead-in lasts one beat at the tempo the conductor has
  // now, for example 400 ms at 150 BPM.
  startPos = Conductor::songPosition;
  // The hit window is scaled by the rate because the song clock runs that much faster: at rate 2,
  // twice as many song milliseconds pass in the same real time.
  Conductor::safeZoneOffset = ClientPrefs::data->safeFrames / 60 * 1000 * playbackRate;
  startOffset = Conductor::crochet;
  timerToStart = startOffset;
  // Callbacks that may outlive this object hold a weak pointer to this cell and test both the cell
  // and its content before use; the destructor empties it.
  self_ = std::make_shared<EditorPlayState*>(this);
}

EditorPlayState::~EditorPlayState() {
  if (self_) *self_ = nullptr;
}

void EditorPlayState::create() {
  if (pixie::PxSound* m = music()) m->stop();
  cachePopUpScore();
  guitarHeroSustains = ClientPrefs::data->guitarHeroSustains;
  if (ClientPrefs::data->hitsoundVolume > 0) Paths::sound("hitsound");
  std::vector<std::string> actions = keysArray;
  // Cut or padded to four entries first, so that "back" lands on index `kBack` whatever the length
  // of `keysArray`.
  actions.resize(kLanes);
  actions.push_back("back");
  binds_.resolve(std::move(actions));

  auto backdrop = rt::make<pixie::PxSprite>();
  backdrop->loadGraphic(Value(Paths::image("menuDesat")));
  backdrop->set_antialiasing(ClientPrefs::data->antialiasing);
  backdrop->scrollFactor->set(0, 0);
  backdrop->set_color(int32_t(0xFF101010));
  backdrop->set_alpha(0.9);
  add(backdrop);

  // The order of `add` is the order of drawing: splashes lie over the receptors, and the notes,
  // added later in `generateSong`, over both. `insertPopUp` looks for this group to put pop-ups
  // beneath it.
  strumLineNotes = rt::make<pixie::PxTypedGroup>();
  add(strumLineNotes);
  grpNoteSplashes = rt::make<pixie::PxTypedGroup>();
  add(grpNoteSplashes);
  // Made once, all but invisible, so that the first hit finds the splash graphics loaded.
  auto splash = rt::make<NoteSplash>(100, 100);
  splash->scrollFactor->set(0, 0);
  splash->set_alpha(0.000001);
  grpNoteSplashes->add(splash);

  opponentStrums = rt::make<pixie::PxTypedGroup>();
  playerStrums = rt::make<pixie::PxTypedGroup>();
  generateStaticArrows(0);
  generateStaticArrows(1);

  auto text = [this](double x, double y, double fieldWidth, const std::string& s, int32_t size,
                     const char* alignment, double border) {
    auto t = rt::make<pixie::PxText>(x, y, fieldWidth, s, size);
    t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string(alignment),
                 pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    t->scrollFactor->set(0, 0);
    t->set_borderSize(border);
    add(t);
    return t;
  };
  scoreTxt = text(10, PxG::height - 50, PxG::width - 20, "", 20, "center", 1.25);
  scoreTxt->set_visible(!ClientPrefs::data->hideHud);
  dataTxt = text(10, 580, PxG::width - 20, "Section: 0", 20, "center", 1.25);
  auto back = text(10, PxG::height - 24, 0, "Press ESC to Go Back to Chart Editor", 16, "left", 2);
  // The four lines of the data stand clear of the score line under them, or,
  // with the receptors at the foot of the screen, under the frame counter.
  updateDataText();
  // The height is that of the text just set; the field was created with a single line and would
  // otherwise be placed too low.
  if (ClientPrefs::data->downScroll) dataTxt->y = std::max(10.0, FPSCounter::bottomInGame() + 6);
  else dataTxt->y = std::min(scoreTxt->y, back->y) - dataTxt->get_height() - 6;

  if (PxG::mouse) PxG::mouse->set_visible(false);
  generateSong(PlayStateLink::songText("song"));

  if (prism::Stage* stage = prism::Lib::stage()) {
    stage_ = stage;
    std::weak_ptr<EditorPlayState*> weak = self_;
    keyDown_ = stage->on(prism::KeyboardEvent::KEY_DOWN, [weak](prism::Event& e) {
      auto p = weak.lock();
      if (auto* k = e.as<prism::KeyboardEvent>(); k && p && *p) (*p)->onKeyPress(*k);
    });
    keyUp_ = stage->on(prism::KeyboardEvent::KEY_UP, [weak](prism::Event& e) {
      auto p = weak.lock();
      if (auto* k = e.as<prism::KeyboardEvent>(); k && p && *p) (*p)->onKeyRelease(*k);
    });
  }
  DiscordClient::changePresence(std::string("Playtesting on Chart Editor"), PlayStateLink::songText("song"),
                                std::nullopt, true, songLength);
  RecalculateRating();
}

// ---------------------------------------------------------------------------
// Notes, sounds and receptors
// ---------------------------------------------------------------------------

Value EditorPlayState::loadCharacterFile(const std::string& name) {
  bool missing = false;
  return ChartLoading::readCharacterFile(name, missing);
}

// The chart's tempo goes to the conductor before the notes are planned, because `ChartNotes::plan`
// is given the conductor's step length.
void EditorPlayState::generateSong(const std::string&) {
  const double chartSpeed = chartNumber("speed", 1);
  songSpeed = chartSpeed;
  const std::string scrollType = ClientPrefs::getGameplaySetting("scrolltype").toString();
  Value modifier = ClientPrefs::getGameplaySetting("scrollspeed");
  const double scrollSpeed = modifier.isNumber() ? modifier.toFloat() : 1;
  // With a chart speed of 2.5 and a modifier of 1.2, "constant" gives 1.2, "multiplicative" gives
  // 3, and another type leaves the chart's 2.5.
  if (scrollType == "constant") songSpeed = scrollSpeed;
  else if (scrollType == "multiplicative") songSpeed = chartSpeed * scrollSpeed;
  // A speed of 0 or less would stop the notes and divide the windows by zero.
  if (!(songSpeed > 0) || !std::isfinite(songSpeed)) songSpeed = 1;
  // How long after its time a note stays before `updateNotes` drops it, in song milliseconds: at
  // speed 2 and rate 1 the second term is 350 / 2 = 175. One step is the lower limit, so a fast
  // chart does not lose its notes too early.
  noteKillOffset = std::max(Conductor::stepCrochet, 350 / songSpeed * playbackRate);
  if (const double bpm = chartNumber("bpm", 0); bpm > 0) Conductor::set_bpm(bpm);
  fakeCrochet_ = 60 / chartNumber("bpm", Conductor::get_bpm()) * 1000;
  needsVoices_ = PlayStateLink::songValue("needsVoices").toBool();

  auto voiceName = [](const char* player) {
    Value name = PlayStateLink::songValue(player);
    Value file = loadCharacterFile(name.isString() ? name.asString() : std::string()).get("vocals_file");
    return file.isString() ? file.asString() : std::string();
  };
  const std::string playerVoice = voiceName("player1"), opponentVoice = voiceName("player2");
  vocals = rt::make<pixie::PxSound>();
  opponentVocals = rt::make<pixie::PxSound>();
  const std::string song = PlayStateLink::songText("song");
  try {
    if (needsVoices_) {
      // The player's voices are looked for under the character's own name or "Player", then as the
      // song's track without a name. The opponent has no such last resort: its sound may stay
      // unloaded, and `opponentNoteHit` tests its length for that.
      rt::Ref<prism::Sound> player = Paths::voices(song, playerVoice.empty() ? std::string("Player") : playerVoice);
      if (!player) player = Paths::voices(song);
      if (player) vocals->loadEmbedded(Value(player));
      rt::Ref<prism::Sound> opponent =
          Paths::voices(song, opponentVoice.empty() ? std::string("Opponent") : opponentVoice);
      if (opponent) opponentVocals->loadEmbedded(Value(opponent));
    }
  } catch (const std::exception& e) {
    RT_TRACE(std::string("The test play goes on without the voices it could not load: ") + e.what());
  }
  // Muted until `startSong`, and not self-destroying, because this class keeps references and lets
  // go of them through `dropTrack`.
  for (pixie::PxSound* v : {vocals.get(), opponentVocals.get()}) {
    v->set_volume(0);
    v->set_pitch(playbackRate);
    v->autoDestroy = false;
    if (PxG::sound) PxG::sound->list->add(v);
  }
  inst = rt::make<pixie::PxSound>();
  inst->autoDestroy = false;
  instSound_ = Paths::inst(song);
  if (instSound_) inst->loadEmbedded(Value(instSound_));
  if (PxG::sound) PxG::sound->list->add(inst);
  // Without a music object (the editor's instrumental) there is no volume to set.
  if (pixie::PxSound* m = music()) m->set_volume(0);

  notes = rt::make<pixie::PxTypedGroup>();
  add(notes);
  std::vector<PlannedNote> plan = ChartNotes::plan(PlayStateLink::SONG, Conductor::stepCrochet, 0, startPos);
  auto& queue = unspawnNotes->items;
  queue.reserve(plan.size());
  NoteChain::make(plan, this, playbackRate,
                  [&queue](const rt::Ref<Note>& note, const PlannedNote&) { queue.push_back(Value(note)); });
  // `spawnNotes` stops at the first note that is not due, so in an unsorted queue a late note
  // would hold back earlier ones behind it. The stable sort keeps the plan's order among notes of
  // equal time.
  std::stable_sort(queue.begin(), queue.end(), [](const Value& a, const Value& b) {
    Note* x = a.objectAs<Note>();
    Note* y = b.objectAs<Note>();
    return x && y && x->strumTime < y->strumTime;
  });
}

void EditorPlayState::generateStaticArrows(int32_t player) {
  NoteField::makeStrums(player, *strumLineNotes, player == 1 ? *playerStrums : *opponentStrums,
                        [](StrumNote& strum, double alpha) {
                          strum.set_alpha(alpha);
                          // Fixed on the screen, whatever the editor's camera shows below.
                          strum.scrollFactor->set(0, 0);
                        });
}

// ---------------------------------------------------------------------------
// The frame and the song clock
// ---------------------------------------------------------------------------

void EditorPlayState::update(double elapsed) {
  // The way out is tested before the clock moves; after `endSong` the voice tracks are gone, so
  // the rest of the frame is skipped and just the base class runs.
  if (binds_.inState(kBack, PxInputState::JUST_PRESSED) ||
      (PxG::keys && PxG::keys->checkStatus(pixie::PxKey::ESCAPE, PxInputState::JUST_PRESSED))) {
    endSong();
    MusicBeatSubstate::update(elapsed);
    return;
  }
  if (startingSong) {
    // The lead-in runs in real time, whatever the rate.
    timerToStart -= elapsed * 1000;
    // Counts up to the start position: with a start at 8000 and a beat of 400 the clock runs from
    // 7600 to about 8000, and the first frame that takes the timer below zero starts the music.
    Conductor::songPosition = startPos - timerToStart;
    if (timerToStart < 0) startSong();
  } else {
    Conductor::songPosition += elapsed * 1000 * playbackRate;
  }
  // Notes are spawned first so that keys can reach them this frame, and keys are read before
  // `updateNotes`, so that a held piece is taken before it could be counted as passed.
  spawnNotes();
  keysCheck();
  updateNotes();
  updateDataText();
  MusicBeatSubstate::update(elapsed);
}

void EditorPlayState::spawnNotes() {
  auto& queue = unspawnNotes->items;
  if (queue.empty()) return;
  // How far ahead of its time a note appears, in song milliseconds. Slow notes need longer to
  // cross the screen: a `spawnTime` of 2000 at rate 1 and song speed 0.5 becomes 4000, and a first
  // note with `multSpeed` 0.5 makes it 8000.
  double window = spawnTime * playbackRate;
  if (songSpeed < 1) window /= songSpeed;
  if (Note* first = queue.front().objectAs<Note>(); first && first->multSpeed < 1 && first->multSpeed > 0)
    window /= first->multSpeed;
  size_t taken = 0;
  for (; taken < queue.size(); ++taken) {
    rt::Ref<Note> note(queue[taken].objectAs<Note>());
    if (!note) continue;
    if (note->strumTime - Conductor::songPosition >= window) break;
    notes->insert(0, note);
    note->spawned = true;
  }
  if (taken > 0) queue.erase(queue.begin(), queue.begin() + ptrdiff_t(taken));
}

void EditorPlayState::updateNotes() {
  if (!notes || notes->length <= 0) return;
  // The loop below walks a copy of references, because hits and misses take notes out of the group
  // while it runs; each note is therefore checked again before use and once more after an opponent
  // hit.
  live_.clear();
  for (const auto& m : notes->members)
    if (Note* n = m ? m->as<Note>() : nullptr; NoteLanes::live(n)) live_.emplace_back(n);
  // The song clock advances `playbackRate` times as fast, so the scroll speed is divided by it:
  // 2.4 at rate 2 gives 1.2, and the notes cross the screen as fast as in normal play.
  const double speed = songSpeed / playbackRate;
  for (const rt::Ref<Note>& ref : live_) {
    Note* n = ref.get();
    if (!NoteLanes::live(n)) continue;
    StrumNote* strum = NoteField::memberAt<StrumNote>(n->mustPress ? playerStrums.get() : opponentStrums.get(), n->noteData);
    if (strum) n->followStrumNote(strum, fakeCrochet_, speed);
    // `hitByOpponent` makes this happen once per note, which matters for hold pieces:
    // `opponentNoteHit` leaves them in the group.
    if (!n->mustPress && n->wasGoodHit && !n->hitByOpponent && !n->ignoreNote) opponentNoteHit(n);
    if (!NoteLanes::live(n)) continue;
    if (n->isSustainNote && strum && strum->sustainReduce) n->clipToStrumNote(strum);
    // With a limit of 175, a note at 10000 goes once the clock passes 10175. The miss is judged
    // before the note is invalidated, while its state and its chain are still there.
    if (Conductor::songPosition - n->strumTime > noteKillOffset) {
      if (NoteLanes::missOnPass(*n, false, false, guitarHeroSustains)) noteMiss(n);
      n->set_active(false);
      n->set_visible(false);
      invalidateNote(n);
    }
  }
  live_.clear();
}

void EditorPlayState::updateDataText() {
  if (!dataTxt) return;
  using pixie::PxStringUtil;
  static const char* const kSeparator = "\r\n\t\t\t\t\t\t\n";
  line_ = "Time: ";
  line_ += PxStringUtil::floatText(CoolUtil::floorDecimal((Conductor::songPosition - ClientPrefs::data->noteOffset) / 1000, 1));
  // Without an instrumental there is no length to show; with one, the length
  // is known once the song starts (0 during the lead-in).
  line_ += instSound_ ? " / " + PxStringUtil::floatText(songLength / 1000) : std::string(" (no audio)");
  line_ += kSeparator;
  line_ += "Section: " + std::to_string(curSection) + kSeparator + "Beat: " + std::to_string(curBeat) + kSeparator +
           "Step: " + std::to_string(curStep);
  if (line_ != dataTxt->text) dataTxt->set_text(line_);
}

void EditorPlayState::startSong() {
  startingSong = false;
  // `playMusic` comes first, since the jump to the start position, the rate and the end callback
  // have to be set on the music object it leaves in place.
  if (PxG::sound && instSound_) PxG::sound->playMusic(Value(instSound_), 1, false);
  if (pixie::PxSound* m = music()) {
    m->set_time(startPos);
    m->set_pitch(playbackRate);
    std::weak_ptr<EditorPlayState*> weak = self_;
    m->onComplete = rt::fn([weak](rt::Args) -> Value {
      if (auto p = weak.lock(); p && *p) (*p)->finishSong();
      return {};
    });
  }
  for (pixie::PxSound* v : {vocals.get(), opponentVocals.get()})
    if (v) {
      v->set_volume(1);
      v->play(true, startPos);
    }
  songLength = instSound_ && music() ? music()->get_length() : 0;
}

void EditorPlayState::stepHit() {
  // Not during the lead-in: the music waits, stopped at 0, for its start time,
  // and a resynchronisation then would start it from the beginning.
  pixie::PxSound* m = music();
  if (!startingSong && m && needsVoices_ &&
      m->get_time() >= -ClientPrefs::data->noteOffset) {
    const double target = Conductor::songPosition - Conductor::offset;
    // The music and both voices are each compared with the clock; one of them out of step is
    // enough to realign them together.
    if (SongFlow::drifts(m->get_time(), target, playbackRate) ||
        NoteField::voiceDrifts(vocals.get(), target, playbackRate) ||
        NoteField::voiceDrifts(opponentVocals.get(), target, playbackRate))
      resyncVocals();
  }
  MusicBeatSubstate::stepHit();
  if (lastStepHit != curStep) lastStepHit = curStep;
}

void EditorPlayState::resyncVocals() {
  // Once the music has run out or the play has ended, `play` would start it again; a set
  // `finishTimer` marks the wait after the music's end.
  if (finishTimer || ended_) return;
  pixie::PxSound* m = music();
  if (!m) return;
  m->play();
  m->set_pitch(playbackRate);
  // The music leads: the clock takes its time first, then the voices are resumed at that same
  // time.
  Conductor::songPosition = m->get_time();
  NoteField::resumeVoices(Conductor::songPosition, playbackRate, vocals.get(), opponentVocals.get());
}

void EditorPlayState::beatHit() {
  // A beat not beyond the last one handled is ignored, as can come after a resynchronisation that
  // sets the clock back, so sorting and the base call are not repeated for it.
  if (lastBeatHit >= curBeat) return;
  if (notes) {
    const int32_t order = ClientPrefs::data->downScroll ? pixie::PxSort::ASCENDING : pixie::PxSort::DESCENDING;
    notes->sort([](int32_t o, pixie::PxBasic* a, pixie::PxBasic* b) {
      auto* x = a ? a->as<pixie::PxObject>() : nullptr;
      auto* y = b ? b->as<pixie::PxObject>() : nullptr;
      return x && y ? pixie::PxSort::byY(o, x, y) : 0;
    }, order);
  }
  MusicBeatSubstate::beatHit();
  lastBeatHit = curBeat;
}

void EditorPlayState::sectionHit() {
  Value sections = PlayStateLink::songValue("notes");
  if (sections.isArray() && curSection >= 0 && size_t(curSection) < sections.length()) {
    Value sec = sections.at(size_t(curSection));
    Value bpm = sec.get("bpm");
    // The tempo changes just with the flag set and a positive number: a bpm of 0 would make the
    // beat length infinite.
    if (sec.get("changeBPM").toBool() && bpm.isNumber() && bpm.toFloat() > 0) Conductor::set_bpm(bpm.toFloat());
  }
  MusicBeatSubstate::sectionHit();
}

void EditorPlayState::finishSong() {
  // With a positive offset, play goes on for that long after the music has ended: 200 ms become a
  // timer of 0.2 s. Zero or less ends it at once.
  if (ClientPrefs::data->noteOffset <= 0) {
    endSong();
    return;
  }
  finishTimer = rt::make<pixie::PxTimer>();
  std::weak_ptr<EditorPlayState*> weak = self_;
  finishTimer->start(ClientPrefs::data->noteOffset / 1000.0, [weak](pixie::PxTimer&) {
    if (auto p = weak.lock(); p && *p) (*p)->endSong();
  });
}

void EditorPlayState::endSong() {
  // Makes `resyncVocals` refuse from here on: after the back key, `update` still runs the base
  // class once `endSong` has returned.
  ended_ = true;
  dropTrack(vocals);
  dropTrack(opponentVocals);
  if (finishTimer) {
    finishTimer->cancel();
    finishTimer->destroy();
    finishTimer = nullptr;
  }
  close();
}

void EditorPlayState::destroy() {
  if (stage_) {
    stage_->removeEventListener(prism::KeyboardEvent::KEY_DOWN, keyDown_);
    stage_->removeEventListener(prism::KeyboardEvent::KEY_UP, keyUp_);
    stage_ = nullptr;
  }
  keyDown_ = keyUp_ = nullptr;
  if (PxG::mouse) PxG::mouse->set_visible(true);
  dropTrack(vocals);
  dropTrack(opponentVocals);
  dropTrack(inst);
  if (finishTimer) finishTimer->cancel();
  // Notes never shown name each other: destroyed here, their chains go with the test play.
  std::vector<Value> queued;
  // Swapped out first, so that the queue is already empty while the notes from it are destroyed.
  queued.swap(unspawnNotes->items);
  for (const Value& v : queued)
    if (Note* n = v.objectAs<Note>()) n->destroy();
  MusicBeatSubstate::destroy();
}

// ---------------------------------------------------------------------------
// Keys and note hits
// ---------------------------------------------------------------------------

int32_t EditorPlayState::laneOfKey(int32_t keyCode) const { return binds_.actionOfKey(keyCode, kLanes); }

void EditorPlayState::onKeyPress(prism::KeyboardEvent& event) {
  const int32_t lane = laneOfKey(event.keyCode);
  if (Controls::instance && Controls::instance->controllerMode) return;
  // A held key can send repeated key-down events; the key manager's state lets just the first
  // through. A key bound to no lane gives -1, which `keyPressed` refuses.
  if (PxG::keys && PxG::keys->checkStatus(event.keyCode, PxInputState::JUST_PRESSED)) keyPressed(lane);
}

void EditorPlayState::onKeyRelease(prism::KeyboardEvent& event) {
  const int32_t lane = laneOfKey(event.keyCode);
  if ((!Controls::instance || !Controls::instance->controllerMode) && lane > -1) keyReleased(lane);
}

void EditorPlayState::keyPressed(int32_t key) {
  if (key < 0 || !notes) return;
  // `popUpScore` reads the conductor's clock too, so the clock itself is set to the music's time
  // for the length of this judgement and put back below. With the last frame at 5000, the music at
  // 5012 and a note at 5010, the error is 2 ms and not 10.
  const double saved = Conductor::songPosition;
  // Judged by the music's time at the press; during the lead-in the music
  // has not started (its time is 0), and the clock is the time there is.
  if (saved >= 0 && !startingSong) Conductor::songPosition = musicTimeNow();
  live_.clear();
  for (const auto& m : notes->members)
    if (Note* n = m ? m->as<Note>() : nullptr;
        n && NoteLanes::pressable(*n, key, Conductor::songPosition, Conductor::safeZoneOffset))
      live_.emplace_back(n);
  if (!live_.empty()) {
    const NoteLanes::Pick pick = NoteLanes::pick(live_);
    // The hit note is held by its own reference, so that `live_` can be emptied before
    // `goodNoteHit` removes notes.
    rt::Ref<Note> hit = live_[pick.hit];
    if (pick.dropSecond) invalidateNote(live_[1].get());  // a stacked duplicate
    live_.clear();
    goodNoteHit(hit.get());
  }
  // Recorded with the music's time, so it has to come before the clock is put back.
  lanes_.pressed(key, Conductor::songPosition);
  Conductor::songPosition = saved;
  // A hit has just set "confirm", which "pressed" must not cover. A `resetAnim` of 0 leaves the
  // receptor as it is until `keyReleased`.
  if (StrumNote* strum = NoteField::memberAt<StrumNote>(playerStrums.get(), key); strum && NoteField::animName(strum) != "confirm") {
    strum->playAnim("pressed");
    strum->resetAnim = 0;
  }
}

void EditorPlayState::keyReleased(int32_t key) {
  if (StrumNote* strum = NoteField::memberAt<StrumNote>(playerStrums.get(), key)) {
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
}

void EditorPlayState::keysCheck() {
  bool held[kLanes], pressedNow[kLanes], releasedNow[kLanes];
  // `pad` says whether this frame's presses and releases are handled here; otherwise that is left
  // to the key events. `held` is used in both cases, for the holds.
  const bool pad = binds_.framePresses(kLanes, held, pressedNow, releasedNow);
  for (size_t i = 0; pad && i < kLanes; ++i)
    if (pressedNow[i]) keyPressed(int32_t(i));
  const double pos = Conductor::songPosition;
  lanes_.track(held, pos);
  if (notes && notes->length > 0) {
    live_.clear();
    for (const auto& m : notes->members)
      if (Note* n = m ? m->as<Note>() : nullptr; n && n->isSustainNote) live_.emplace_back(n);
    for (const rt::Ref<Note>& ref : live_) {
      Note* n = ref.get();
      // A piece whose whole window fell between two frames (a late frame on a
      // loaded machine) while its key stayed down was held through, not late.
      if (!lanes_.holdTakes(*n, held, guitarHeroSustains, pos, Conductor::safeZoneOffset)) continue;
      n->tooLate = false;
      goodNoteHit(n);
    }
    live_.clear();
  }
  // Releases come after the holds, so a key let go this frame leaves its receptor at "static" and
  // not at the "confirm" of a piece hit above.
  for (size_t i = 0; pad && i < kLanes; ++i)
    if (releasedNow[i]) keyReleased(int32_t(i));
}

void EditorPlayState::goodNoteHit(Note* note) {
  if (!note || note->wasGoodHit) return;
  // This reference keeps the note alive through `invalidateNote`, which could drop the last other
  // one.
  rt::Ref<Note> keep(note);
  note->wasGoodHit = true;
  const double volume = ClientPrefs::data->hitsoundVolume;
  if (volume > 0 && !note->hitsoundDisabled && PxG::sound) PxG::sound->play(Value(Paths::sound("hitsound")), volume);
  if (note->hitCausesMiss) {
    noteMiss(note);
    if (!splashOff(*note) && !note->isSustainNote) spawnNoteSplashOnNote(note);
    if (!note->isSustainNote) invalidateNote(note);
    return;
  }
  // A hold piece adds neither combo nor rating; it plays the receptor's animation and stays in the
  // group until `updateNotes` drops it past its time.
  if (!note->isSustainNote) {
    board.addCombo();
    popUpScore(note);
  }
  if (StrumNote* strum = NoteField::memberAt<StrumNote>(playerStrums.get(), note->noteData)) strum->playAnim("confirm", true);
  // Brings back the voices that `noteMiss` silenced.
  if (vocals) vocals->set_volume(1);
  if (!note->isSustainNote) invalidateNote(note);
}

void EditorPlayState::opponentNoteHit(Note* note) {
  if (!note) return;
  rt::Ref<Note> keep(note);
  // Without an opponent's track of its own, `vocals` carries both singers, and a miss of the
  // player would leave the opponent's lines silent too.
  if (vocals && needsVoices_ && (!opponentVocals || opponentVocals->get_length() <= 0))
    vocals->set_volume(1);
  if (StrumNote* strum = NoteField::memberAt<StrumNote>(opponentStrums.get(), std::abs(note->noteData))) {
    strum->playAnim("confirm", true);
    // Seconds until the receptor falls back, 1.25 steps long: a step of 100 ms at rate 1 gives
    // 0.125.
    strum->resetAnim = Conductor::stepCrochet * 1.25 / 1000 / playbackRate;
  }
  note->hitByOpponent = true;
  if (!note->isSustainNote) invalidateNote(note);
}

void EditorPlayState::noteMiss(Note* note) {
  if (!note) return;
  rt::Ref<Note> keep(note);
  if (note->mustPress && notes) {
    // Stacked duplicates of the missed note go with it.
    std::vector<rt::Ref<Note>> stacked;
    // Collected in a list of its own, because removing while walking the members would disturb the
    // walk, and `live_` may be in use by the caller's loop. Beside a missed note at 5000, one at
    // 5000.4 in the same lane and of the same kind goes, and one at 5001 stays.
    for (const auto& m : notes->members)
      if (Note* n = m ? m->as<Note>() : nullptr; NoteLanes::live(n) && n != note && n->noteData == note->noteData &&
                                                n->isSustainNote == note->isSustainNote &&
                                                std::abs(n->strumTime - note->strumTime) < 1)
        stacked.emplace_back(n);
    for (const rt::Ref<Note>& n : stacked) invalidateNote(n.get());
  }
  if (guitarHeroSustains) {
    // The `missed` mark makes a later `noteMiss` for the piece return before it counts, so a
    // passed trail of six pieces does not add six misses.
    auto giveUp = [](Note* n) {
      n->missed = true;
      n->ignoreNote = true;
      n->canBeHit = false;
      n->tooLate = true;
    };
    if (!note->parent) {
      // A head that passed gives up its whole trail and counts the one miss of the hold.
      if (note->missed) return;
      if (note->tail && !note->tail->items.empty()) {
        note->set_alpha(0.35);
        for (const Value& v : note->tail->items)
          if (Note* piece = v.objectAs<Note>()) {
            piece->set_alpha(note->alpha);
            giveUp(piece);
          }
        note->missed = true;
        note->canBeHit = false;
      }
    } else {
      if (note->missed) return;
      Note* head = note->parent.get();
      // A piece missed after the head was hit means the hold was let go: the other pieces give up
      // with it, so that the break costs one miss.
      if (head->wasGoodHit && head->tail)
        for (const Value& v : head->tail->items)
          if (Note* piece = v.objectAs<Note>(); piece && piece != note) giveUp(piece);
    }
  }
  board.countMiss(true, false);
  RecalculateRating(true);
  if (vocals) vocals->set_volume(0);
}

void EditorPlayState::invalidateNote(Note* note) { NoteField::removeNote(notes.get(), note); }

void EditorPlayState::spawnNoteSplashOnNote(Note* note) {
  if (NoteSplash* s = NoteField::splashOnNote(grpNoteSplashes.get(), playerStrums.get(), note)) s->scrollFactor->set(0, 0);
}

void EditorPlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
  if (NoteSplash* s = NoteField::splashAt(grpNoteSplashes.get(), x, y, data, note)) s->scrollFactor->set(0, 0);
}

// ---------------------------------------------------------------------------
// Judgement, the score line and the pop-ups
// ---------------------------------------------------------------------------

rt::Ref<pixie::PxSprite> EditorPlayState::popUp(const std::string& image) {
  auto s = rt::make<pixie::PxSprite>();
  if (rt::Ref<pixie::PxGraphic> g = Paths::image(image)) s->loadGraphic(Value(g));
  s->scrollFactor->set(0, 0);
  s->screenCenter();
  return s;
}

void EditorPlayState::insertPopUp(const rt::Ref<pixie::PxSprite>& sprite) {
  // Inserting right before the receptors puts a pop-up behind them and over older pop-ups. Were
  // the group not found, the index would be the member count, the end of the list.
  auto at = std::find(members.begin(), members.end(), rt::Ref<pixie::PxBasic>(strumLineNotes.get()));
  insert(int32_t(at - members.begin()), sprite);
}

namespace {

// Fades a pop-up out after `delay` seconds; `done` runs at the end.
void fade(const rt::Ref<pixie::PxSprite>& s, const Value& values, double delay, double duration,
          std::function<void()> done) {
  auto options = rt::make<rt::Record>();
  options->set("type", Value(int32_t(pixie::PxTween::ONESHOT)));
  options->set("startDelay", Value(delay));
  if (done) options->set("onComplete", Value(rt::fn([done = std::move(done)](rt::Args) -> Value {
                           done();
                           return {};
                         })));
  pixie::PxTween::tween(Value(s), values, duration, Value(options));
}

}  // namespace

void EditorPlayState::popUpScore(Note* note) {
  if (!note) return;
  // The distance in song milliseconds; the rate is divided out below, so that 90 off at rate 1.5
  // is judged as 60 of real time.
  const double error = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::data->ratingOffset);
  if (vocals) vocals->set_volume(1);
  const double anchor = PxG::width * 0.35;
  rt::Ref<Rating> rating = Conductor::judgeNote(board.ratingsData.get(), error / playbackRate);
  if (!rating) return;
  note->ratingMod = rating->ratingMod;
  const bool counted = board.countHit(*rating, note->ratingDisabled, true);
  note->rating = rating->name;
  if (rating->noteSplash && !splashOff(*note)) spawnNoteSplashOnNote(note);
  if (counted) RecalculateRating(false);

  const bool hideHud = ClientPrefs::data->hideHud;
  const bool stacking = ClientPrefs::data->comboStacking;
  const double rate = playbackRate;

  rt::Ref<pixie::PxSprite> judgement = popUp(rating->image);
  PopUpMotion::rating(*judgement, anchor, rate, !hideHud && board.showRating);

  rt::Ref<pixie::PxSprite> label = popUp("combo");
  PopUpMotion::combo(*label, anchor, rate, !hideHud && board.showCombo);

  insertPopUp(judgement);
  if (!stacking) {
    if (lastRating) lastRating->kill();
    lastRating = judgement;
  }
  judgement->setGraphicSize(std::floor(judgement->width * 0.7));
  judgement->updateHitbox();
  label->setGraphicSize(std::floor(label->width * 0.7));
  label->updateHitbox();

  if (board.showCombo) insertPopUp(label);
  if (!stacking) {
    if (lastCombo) lastCombo->kill();
    lastCombo = label;
  }
  // With stacking `lastScore` stays empty, so older digits are left to fade by themselves.
  for (const Value& v : lastScore->items)
    if (auto* s = v.objectAs<pixie::PxSprite>()) s->kill();
  lastScore->items.clear();

  if (fadeOut_.isNull()) fadeOut_ = rt::record({{"alpha", Value(0.0)}});
  const double beat = Conductor::crochet;
  std::weak_ptr<EditorPlayState*> weak = self_;
  // A faded pop-up leaves the display list too, so that it does not grow with every hit.
  auto gone = [weak](const rt::Ref<pixie::PxSprite>& s) {
    // The sprite is destroyed even when the state is gone by then; just the removal from the
    // display list needs the state.
    s->kill();
    if (auto p = weak.lock(); p && *p) (*p)->remove(s, true);
    s->destroy();
  };
  double lastX = 0;
  const RatingText::Digits digits = RatingText::comboDigits(board.combo);
  for (size_t i = 0; i < digits.size(); ++i) {
    rt::Ref<pixie::PxSprite> d = popUp("num" + std::to_string(digits[i]));
    PopUpMotion::digit(*d, anchor, i, rate, !hideHud);
    if (!stacking) lastScore->push(Value(d));
    d->setGraphicSize(std::floor(d->width * 0.5));
    d->updateHitbox();
    if (board.showComboNum) insertPopUp(d);
    // Delays are in seconds while the beat is in milliseconds: with a beat of 400 at rate 1 the
    // digits fade from 0.8 s to 1.0 s, the judgement from 0.4 s to 0.6 s.
    fade(d, fadeOut_, beat * 0.002 / rate, 0.2 / rate, [gone, d] { gone(d); });
    lastX = std::max(lastX, d->x);
  }
  label->x = lastX + 50;
  fade(judgement, fadeOut_, beat * 0.001 / rate, 0.2 / rate, nullptr);
  // The label's fade runs even when `showCombo` kept it out of the display list, because its end
  // also removes the judgement, whose own fade has finished by then.
  fade(label, fadeOut_, beat * 0.002 / rate, 0.2 / rate, [gone, label, judgement] {
    gone(label);
    gone(judgement);
  });
}

void EditorPlayState::cachePopUpScore() {
  for (size_t i = 0; board.ratingsData && i < board.ratingsData->size(); ++i)
    if (Rating* r = board.ratingAt(i)) Paths::image(r->image);
  for (int32_t i = 0; i < 10; ++i) Paths::image("num" + std::to_string(i));
}

void EditorPlayState::RecalculateRating(bool badHit) {
  // The test play names no rating: the accuracy and the combo class are all it shows.
  static const rt::Array noNames;
  // The accuracy and then the combo class are worked out before the text, since the score line is
  // built from both.
  board.recalculate(noNames);
  fullComboUpdate();
  updateScore(badHit);
}

void EditorPlayState::fullComboUpdate() {
  board.updateFullCombo();
  if (!board.ratingFC || board.ratingFC->empty()) board.ratingFC = "Clear";
}

std::string EditorPlayState::scoreLine(const Scoreboard& b) {
  std::string rating = "?";
  // With nothing played there is no accuracy to show, so "?" stays. A `ratingPercent` of 0.98765
  // is floored, not rounded, to 98.76 and with the class "Clear" reads "98.76% - Clear".
  if (b.totalPlayed != 0)
    rating = pixie::PxStringUtil::floatText(CoolUtil::floorDecimal(b.ratingPercent * 100, 2)) + "% - " +
             b.ratingFC.value_or("Clear");
  return "Hits: " + std::to_string(b.songHits) + " | Misses: " + std::to_string(b.songMisses) + " | Rating: " + rating;
}

void EditorPlayState::updateScore(bool) {
  if (scoreTxt) scoreTxt->set_text(scoreLine(board));
}

}  // namespace game
