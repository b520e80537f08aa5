/*
 * Brings a chart and its audio into the editor, checks the chart's values, and writes the
 * autosave. loadJson replaces the song and restarts the state, or shows the error on screen and
 * keeps the current chart. updateJsonData has to run before loadSong, which picks voice files by
 * the names it leaves in ed.characterData. loadSong in turn calls generateSong, whose result in
 * instFound is what audioReport later describes. wrongKinds and shownOtherwise just read the chart
 * and return a warning, empty when there is nothing to say.
 */
#include "source/states/editors/ChartLoading.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "keel/System.h"
#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/Function.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Song.h"
#include "source/objects/Character.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/editors/ChartChartingTab.h"
#include "source/states/editors/ChartSaving.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartSongTab.h"
#include "source/states/editors/ChartingState.h"

namespace game {

using pixie::PxG;
using rt::Value;

namespace {

// A character name from a chart names a file only when it is a plain name.
bool plainName(const std::string& name) {
  // With separators, ".." and the NUL character refused, the path built from the name stays
  // directly inside the characters folder.
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// A sound object comes back even when there is no audio, so callers can pause or seek it without a
// test; its length tells whether something was loaded. It also joins the engine's sound list,
// which is why loadSong takes it out of that list before destroying it.
rt::Ref<pixie::PxSound> track(rt::Ref<prism::Sound> sound) {
  auto s = rt::make<pixie::PxSound>();
  if (sound) s->loadEmbedded(Value(sound));
  s->autoDestroy = false;
  if (PxG::sound) PxG::sound->list->add(s);
  return s;
}

}  // namespace

std::string ChartLoading::loadErrorText(const std::string& error) {
  static const std::string prefix = "[file_contents,assets/data/";
  // The final 1 drops the closing bracket: "[file_contents,assets/data/a/b.json]" becomes "Missing
  // file: a/b.json". The size test above keeps this unsigned subtraction from wrapping when
  // nothing follows the prefix.
  if (error.rfind(prefix, 0) == 0 && error.size() > prefix.size())
    return "Missing file: " + error.substr(prefix.size(), error.size() - prefix.size() - 1);
  return error;
}

namespace {

// The kind a chart value is of, as the warning names it.
const char* kindOf(const Value& v) {
  if (v.isString()) return "a text";
  if (v.isNumber()) return "a number";
  if (v.isBool()) return "true or false";
  if (v.isArray()) return "a list";
  if (v.isRecord()) return "an object";
  return "something else";
}

enum class Want { Text, Number, Flag, List, Object };

bool is(const Value& v, Want want) {
  switch (want) {
    case Want::Text: return v.isString();
    case Want::Number: return v.isNumber();
    case Want::Flag: return v.isBool();
    case Want::List: return v.isArray();
    // Parsed JSON gives records, but a chart built in memory may hold other objects, so both
    // count.
    case Want::Object: return v.isRecord() || v.isObject();
  }
  return false;
}

const char* wantName(Want want) {
  switch (want) {
    case Want::Text: return "a text";
    case Want::Number: return "a number";
    case Want::Flag: return "true or false";
    case Want::List: return "a list";
    case Want::Object: return "an object";
  }
  return "";
}

// Gathers complaints over a whole chart: count covers them all, while found keeps the text of the
// first kShown.
struct KindCheck {
  std::vector<std::string> found;
  size_t count = 0;
  static constexpr size_t kShown = 3;
  // A present value of the wrong kind is noted (the first few by place).
  bool expect(const Value& v, Want want, const std::function<std::string()>& place) {
    // Null passes without a complaint yet returns false, so true means present and of the right
    // kind. Callers can then skip both a missing list and a wrong one with the same test.
    if (v.isNull() || is(v, want)) return !v.isNull();
    // The place arrives as a function so that its text is built just for the complaints shown, not
    // for each value of a long chart. A "bpm" stored as text reads "bpm is a text, not a number".
    if (++count <= kShown) found.push_back(place() + " is " + kindOf(v) + ", not " + wantName(want));
    return false;
  }
};

}  // namespace

std::string ChartLoading::wrongKinds(const Value& song) {
  if (!song.isRecord() && !song.isObject()) return {};
  KindCheck k;
  // Wraps a fixed text as the function expect wants, holding its own copy.
  auto at = [](const std::string& p) { return [p] { return p; }; };
  for (const char* key : {"song", "player1", "player2", "gfVersion", "stage", "arrowSkin", "splashSkin"})
    k.expect(song.get(key), Want::Text, at(key));
  for (const char* key : {"bpm", "speed"}) k.expect(song.get(key), Want::Number, at(key));
  k.expect(song.get("needsVoices"), Want::Flag, at("needsVoices"));
  const Value sections = song.get("notes");
  if (k.expect(sections, Want::List, at("notes")))
    for (size_t i = 0; i < sections.length(); ++i) {
      const Value section = sections.at(i);
      const std::string sec = "notes[" + std::to_string(i) + "]";
      // What lies inside a value of the wrong kind is not examined, so one bad section counts as
      // one complaint and not as many.
      if (!k.expect(section, Want::Object, at(sec))) continue;
      for (const char* key : {"mustHitSection", "gfSection", "altAnim", "changeBPM"})
        k.expect(section.get(key), Want::Flag, [&] { return sec + "." + key; });
      for (const char* key : {"sectionBeats", "bpm"})
        k.expect(section.get(key), Want::Number, [&] { return sec + "." + key; });
      const Value notes = section.get("sectionNotes");
      if (!k.expect(notes, Want::List, [&] { return sec + ".sectionNotes"; })) continue;
      for (size_t n = 0; n < notes.length(); ++n) {
        const Value note = notes.at(n);
        auto place = [&] { return sec + ".sectionNotes[" + std::to_string(n) + "]"; };
        if (!k.expect(note, Want::List, place)) continue;
        // Only time, lane and sustain must be numbers. The fourth slot is left out because a type
        // may be a name or a number, and ChartGrid takes either.
        for (size_t j = 0; j < 3 && j < note.length(); ++j)
          k.expect(note.at(j), Want::Number, [&] { return place() + "[" + std::to_string(j) + "]"; });
      }
    }
  const Value events = song.get("events");
  if (k.expect(events, Want::List, at("events")))
    for (size_t i = 0; i < events.length(); ++i) {
      const Value entry = events.at(i);
      auto place = [&] { return "events[" + std::to_string(i) + "]"; };
      if (!k.expect(entry, Want::List, place)) continue;
      // The time and the list of records are checked, but not the records themselves.
      k.expect(entry.at(0), Want::Number, [&] { return place() + "[0]"; });
      k.expect(entry.at(1), Want::List, [&] { return place() + "[1]"; });
    }
  if (k.found.empty()) return {};
  std::string out = "Values of the wrong kind in the chart: ";
  for (size_t i = 0; i < k.found.size(); ++i) out += (i ? "; " : "") + k.found[i];
  // With 5 wrong values, three are listed and the text ends in "; and 2 more".
  if (k.count > k.found.size()) out += "; and " + std::to_string(k.count - k.found.size()) + " more";
  return out;
}

// Names the tempo and speed values that the editor's steppers cannot show as stored, with the
// number that appears instead. The chart is not altered.
std::string ChartLoading::shownOtherwise(const Value& song) {
  if (!song.isRecord() && !song.isObject()) return {};
  struct Range {
    const char* key;
    double lo, hi;
  } const ranges[] = {{"bpm", ChartSongTab::BPM_MIN, ChartSongTab::BPM_MAX},
                      {"speed", ChartSongTab::SPEED_MIN, ChartSongTab::SPEED_MAX}};
  std::string out;
  for (const Range& r : ranges) {
    const Value v = song.get(r.key);
    // A value that is missing or no number is not this method's matter; wrongKinds reports the
    // latter.
    if (!v.isNumber()) continue;
    const double x = v.toFloat();
    // Comparisons with NaN are false, so NaN does not count as in range and goes on to be
    // reported.
    if (x >= r.lo && x <= r.hi) continue;
    // The tempo stepper starts from the tempo the editor plays at, which for
    // a tempo below 1 is its own default, not the least the stepper takes.
    const double used = std::string_view(r.key) == "bpm" ? ChartTiming::songTempo(song) : x;
    // NaN and values below the range show as its lower end, larger ones as its upper end. With a
    // range of 1 to 10, a value of 12 would show as 10.
    const double shown = std::isnan(used) || used < r.lo ? r.lo : used > r.hi ? r.hi : used;
    out += std::string(out.empty() ? "" : "; ") + r.key + " " + rt::floatToString(x) + " shows as " +
           rt::floatToString(shown) + " (the editor's range is " + rt::floatToString(r.lo) + " to " +
           rt::floatToString(r.hi) + ")";
  }
  return out;
}

void ChartLoading::loadJson(const std::string& song) {
  const std::string name = rt::StringTools::toLowerCase(song);
  try {
    const std::optional<std::string> d = Difficulty::getString();
    const bool suffixed = d && *d != Difficulty::getDefault();
    // The default difficulty, or none, uses the bare song name. For song "abc" and a non-default
    // difficulty "hard" the file is "abc-hard", still looked up in the folder of "abc".
    const std::string file = suffixed ? name + "-" + *d : name;
    // If loading throws, the assignment does not happen, so SONG keeps the chart already open, and
    // neither the message nor the restart below is reached.
    PlayStateLink::SONG = Song::loadFromJson(file, name);
    // The editor that opens on it says which file it read.
    ChartSaving::shownAfterRestart =
        "Reloaded data/" + Paths::formatToSongPath(name) + "/" + Paths::formatToSongPath(file) + ".json";
    MusicBeatState::resetState();
  } catch (const std::exception& e) {
    RT_TRACE(std::string("ERROR! ") + e.what());
    // A second failure while the message is still up uses the same text object. Its old timer must
    // be cancelled, or it would take the new message away before its five seconds are over.
    if (!ed.missingText) {
      ed.missingText = rt::make<pixie::PxText>(50, 0, PxG::width - 100, std::string(), 24);
      ed.missingText->setFormat(Paths::font("arcade.ttf"), 24, int32_t(0xFFFFFFFF), std::string("center"),
                                pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
      ed.missingText->scrollFactor->set(0, 0);
      ed.add(ed.missingText);
    } else if (ed.missingTextTimer) {
      ed.missingTextTimer->cancel();
    }
    ed.missingText->set_text("ERROR WHILE LOADING CHART:\n" + loadErrorText(e.what()));
    // Centring comes after the text is set because the height depends on how many lines it takes.
    ed.missingText->y = (PxG::height - ed.missingText->get_height()) / 2;
    ed.missingTextTimer = rt::make<pixie::PxTimer>();
    // The pointer is cleared once the text is destroyed, which is how the next failure knows to
    // build a new one.
    ed.missingTextTimer->start(5, [this](pixie::PxTimer&) {
      if (!ed.missingText) return;
      ed.remove(ed.missingText, true);
      ed.missingText->destroy();
      ed.missingText = nullptr;
    });
    if (PxG::sound) PxG::sound->play(Value(Paths::sound("cancelMenu")));
  }
}

void ChartLoading::loadSong() {
  // Everything from the previous load is silenced and released first, so a reload does not leave
  // old voices playing under the new ones.
  if (pixie::PxSound* m = ed.music()) m->stop();
  for (rt::Ref<pixie::PxSound>* v : {&ed.vocals, &ed.opponentVocals})
    if (*v) {
      (*v)->stop();
      if (PxG::sound) PxG::sound->list->remove(*v, true);
      (*v)->destroy();
      *v = nullptr;
    }
  // A character whose file names no voice suffix gets the general one for its side.
  auto suffix = [this](const char* key, const char* fallback) {
    Value v = ed.characterData->get(key);
    return v.isNull() || v.toString().empty() ? std::string(fallback) : v.toString();
  };
  rt::Ref<prism::Sound> player = Paths::voices(ed.currentSongName, suffix("vocalsP1", "Player"));
  // Only the player's track falls back to the song's plain voices file. The opponent's stays
  // silent instead, so a file holding both voices is not played twice.
  if (!player) player = Paths::voices(ed.currentSongName);
  ed.vocals = track(player);
  ed.opponentVocals = track(Paths::voices(ed.currentSongName, suffix("vocalsP2", "Opponent")));
  // New tracks of a reload play as the Charting tab shows: at its volumes, silent while muted.
  if (ed.voicesVolume) ChartChartingTab::applyVolume(ed.vocals.get(), ed.voicesVolume.get(), ed.check_mute_vocals.get());
  if (ed.voicesOppVolume)
    ChartChartingTab::applyVolume(ed.opponentVocals.get(), ed.voicesOppVolume.get(),
                                  ed.check_mute_vocals_opponent.get());

  // This may start the instrumental, so it is paused right after and then moved to the current
  // section's start, the same position the song clock gets.
  generateSong();
  if (pixie::PxSound* m = ed.music()) m->pause();
  Conductor::songPosition = ed.sectionStartTime();
  if (pixie::PxSound* m = ed.music()) m->set_time(Conductor::songPosition);

  Value notes = ed._song.get("notes");
  // A chart with at most one section is taken as new and is given sections to cover the music.
  if (notes.length() <= 1) {
    RT_TRACE("first load ever!!");
    // The length in milliseconds of a 4-beat section: at 120 bpm it is 60 / 120 * 4000 = 2000, so
    // a song of 60000 ms gets 30 more sections. Music of no length adds none.
    const double step = 60 / ChartTiming::songTempo(ed._song) * 4000;
    // Bounded by the chart limits: a broken length never makes endless sections.
    for (double t = 0; t < ed.musicLength() && notes.length() < 100000; t += step) ed.addSection();
  }
}

void ChartLoading::generateSong() {
  if (!PxG::sound) return;
  rt::Ref<prism::Sound> inst = Paths::inst(ed.currentSongName);
  // Noted for audioReport, since the music object exists afterwards whether or not a file was
  // found.
  instFound = bool(inst);
  if (inst) {
    PxG::sound->playMusic(Value(inst), 0.6);
  } else {
    // No instrumental: a silent music of no length, not the one playing before.
    if (PxG::sound->music) PxG::sound->music->stop();
    PxG::sound->music = rt::make<pixie::PxSound>();
    PxG::sound->music->persist = true;
  }
  pixie::PxSound* m = ed.music();
  if (!m) return;
  // The object has to survive reaching its end, because the editor goes on using it after the
  // rewind.
  m->autoDestroy = false;
  if (ed.instVolume) m->set_volume(ed.instVolume->get_value());
  // Muting is applied after the stepper's volume so that it wins over it.
  if (ed.check_mute_inst && ed.check_mute_inst->get_checked()) m->set_volume(0);
  // At the end of the song the editor goes back to the start: the music is paused, the clock and
  // both voices are set to 0, and the first section is shown. The callback captures this object
  // and looks the tracks up when it runs, so it works with whichever voices are loaded then.
  onMusicEnd = rt::fn([this](rt::Args) -> Value {
    if (pixie::PxSound* music = ed.music()) music->pause();
    Conductor::songPosition = 0;
    for (pixie::PxSound* v : {ed.vocals.get(), ed.opponentVocals.get()})
      if (v) {
        v->pause();
        v->set_time(0);
      }
    ed.changeSection();
    ChartingState::curSec = 0;
    // curSec is set to 0 before this call because the grid reads it to choose the section it
    // draws.
    ed.grid.updateGrid();
    ed.updateSectionUI();
    for (pixie::PxSound* v : {ed.vocals.get(), ed.opponentVocals.get()})
      if (v) v->resume();
    return {};
  });
  m->onComplete = onMusicEnd;
}

// Describes the last generateSong, so it is meaningful only after a load.
std::string ChartLoading::audioReport() const {
  const std::string song = Paths::formatToSongPath(ed.currentSongName);
  const std::string file = "songs/" + song + "/Inst." + Paths::SOUND_EXT;
  if (instFound) {
    // The tracks exist even without a voice file, so their length is what shows that audio was
    // found.
    const bool voices = (ed.vocals && ed.vocals->get_length() > 0) || (ed.opponentVocals && ed.opponentVocals->get_length() > 0);
    return "Loaded " + file + (voices ? " and its voices" : " (no voices found)");
  }
  // The message lists the mod folders and then the base assets, so the reader can see where the
  // file could be put.
  std::vector<std::string> folders = Paths::modSearchFolders();
  folders.push_back("assets/");
  const std::string& mod = Mods::currentModDirectory;
  return "No audio for \"" + ed.currentSongName + "\": no " + file + " in " + Paths::folderList(folders) +
         (mod.empty() ? " (no mod chosen in the editors' menu)" : "");
}

Value ChartLoading::loadCharacterFile(const std::string& name) { return readCharacterFile(name, ed.characterFailed); }

Value ChartLoading::readCharacterFile(const std::string& name, bool& missing) {
  missing = false;
  std::string file;
  if (plainName(name)) {
    // A mod's file goes before the shared one. A name that is not plain leaves the path unset and
    // falls through to the default character.
    const std::string path = "characters/" + name + ".json";
    file = Paths::modFolders(path);
    if (!rt::FileSystem::exists(file)) file = Paths::getSharedPath(path);
  }
  Value data;
  if (!file.empty() && rt::FileSystem::exists(file)) {
    try {
      data = rt::Json::parse(rt::File::getContent(file));
    } catch (const std::exception& e) {
      RT_TRACE("Character file " + file + " could not be read: " + e.what());
      data = Value();
    }
  }
  // Valid JSON that is not a record, such as a list, counts as missing too.
  if (data.isRecord()) return data;
  // Missing, unreadable or not a character record: the default character's file, counted as missing.
  missing = true;
  const std::string fallback = Paths::getSharedPath("characters/" + Character::DEFAULT_CHARACTER + ".json");
  try {
    if (rt::FileSystem::exists(fallback)) data = rt::Json::parse(rt::File::getContent(fallback));
  } catch (const std::exception&) {
    data = Value();
  }
  // When even the default character cannot be read, an empty record is returned, whose fields read
  // as null.
  return data.isRecord() ? data : Value(rt::make<rt::Record>());
}

void ChartLoading::updateJsonData() {
  for (int32_t i = 1; i <= 2; ++i) {
    const std::string n = std::to_string(i);
    Value who = ed._song.get("player" + n);
    Value data = loadCharacterFile(who.isNull() ? std::string() : who.toString());
    Value icon = data.get("healthicon");
    // characterFailed is reset by each loadCharacterFile call, so it has to be read before the
    // next turn of the loop; afterwards it holds the result for player 2. A failed character shows
    // "face" and not the default character's icon, although its vocals_file below does come from
    // the default file.
    ed.characterData->set("iconP" + n, ed.characterFailed || icon.isNull() ? Value("face") : Value(icon.toString()));
    Value vocals = data.get("vocals_file");
    ed.characterData->set("vocalsP" + n, vocals.isNull() ? Value("") : Value(vocals.toString()));
  }
}

void ChartLoading::clearSong() {
  Value notes = ed._song.get("notes");
  const size_t count = notes.isArray() ? notes.length() : 0;
  // Each section gets a new array of its own, as a shared one would make a note added to one
  // section appear in the others. The sections, their settings and the song's events stay.
  for (size_t i = 0; i < count; ++i) notes.at(i).set("sectionNotes", Value(rt::make<rt::Array>()));
  ed.grid.updateGrid();
}

std::string ChartLoading::autosaveText(const Value& song) {
  auto top = rt::make<rt::Record>();
  // The chart is put under a "song" key, not written as the top level.
  top->set("song", song);
  return rt::Json::stringify(Value(top));
}

// The file name is appended directly, so the storage directory must end in a separator.
std::string ChartLoading::autosavePath() { return keel::System::applicationStorageDirectory() + "chart-autosave.json"; }

std::string ChartLoading::previousAutosavePath() {
  return keel::System::applicationStorageDirectory() + "chart-autosave.previous.json";
}

// Keeps two generations of the chart on disk. Returns an empty text on success or when nothing
// changed, otherwise the error's text; no exception from the file calls gets out to the caller if
// it is a std::exception.
std::string ChartLoading::autosaveSong() {
  const std::string path = autosavePath(), previous = previousAutosavePath();
  try {
    // The text is made before a file is touched, so a chart that cannot be written out as JSON
    // leaves both autosaves as they were.
    const std::string text = autosaveText(ed._song);
    if (rt::FileSystem::exists(path)) {
      // The same chart again (a second test play, a leave without edits)
      // keeps the autosave before it as the previous one.
      if (rt::File::getContent(path) == text) return {};
      // The copy comes before the overwrite, so the older chart still exists if saving fails.
      // Saving A, B, B and then C ends with C as the autosave and B as the previous one; the
      // repeated B changes nothing.
      rt::File::copy(path, previous);
    }
    rt::File::saveContent(path, text);
    return {};
  } catch (const std::exception& e) {
    RT_TRACE(std::string("The chart could not be autosaved: ") + e.what());
    return e.what();
  }
}

}  // namespace game
