/*
 * Hands the editor's chart, or its events alone, to one save dialog, and reads events files and
 * autosaves back in. Both saves sort the chart's own event list first, then wrap the data in a
 * "song" record for the dialog. Loading reads and checks the data before it touches the editor:
 * events go into the open chart, while an autosave becomes the shared song and the state restarts
 * on it. Outcomes of loading go through show, which does nothing without a status line.
 */
#include "source/states/editors/ChartSaving.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "source/backend/Difficulty.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartPlacement.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"

namespace game {

using rt::Value;

// Static, because the line has to outlive the editor that set it: loadAutosave leaves it here just
// before the state is reset.
std::string ChartSaving::shownAfterRestart;

namespace {

Value wrapped(const char* key, const Value& v) {
  auto r = rt::make<rt::Record>();
  r->set(key, v);
  return Value(r);
}

}  // namespace

// The dialog's words are fixed here once, but its status line is handed over at each save, so the
// dialog gets whichever line the editor holds then.
ChartSaving::ChartSaving(ChartingState& editor) : ed(editor) {
  dialog = rt::make<EditorFileDialog>();
  EditorFileDialog::SaveWords& w = dialog->saveWords;
  w.saved = w.savedLog = "Successfully saved LEVEL DATA.";
  w.showPath = true;
  w.cancelled = "Save cancelled: nothing was written.";
  w.failed = w.failedLog = "Problem saving Level data";
}

ChartSaving::~ChartSaving() { forget(); }

// The destructor calls this again after the editor may already have done so, so the dialog can be
// told more than once.
void ChartSaving::forget() {
  if (dialog) dialog->forget();
}

void ChartSaving::show(const std::string& text, bool error) {
  if (ed.statusLine) ed.statusLine->show(text, error);
}

// Works in place on the chart's list, so a save also reorders what the editor holds. The sort is
// stable: events at 2000, 500 and 500 end up with both 500s first, in the order they had.
void ChartSaving::sortEvents(const Value& song) {
  Value events = song.get("events");
  if (!events.isArray() || events.length() < 2) return;
  std::vector<Value>& items = events.asArray()->items;
  std::stable_sort(items.begin(), items.end(),
                   [](const Value& a, const Value& b) { return ChartPlacement::sortByTime(a, b) < 0; });
}

std::string ChartSaving::levelText(const Value& song) { return EditorFileDialog::toText(wrapped("song", song)); }

std::string ChartSaving::eventsText(const Value& song) {
  return EditorFileDialog::toText(wrapped("song", wrapped("events", song.get("events"))));
}

// A chart without a song name gives an empty name to format instead of the text of a null.
std::string ChartSaving::songPath() const {
  const Value song = ed._song.get("song");
  return Paths::formatToSongPath(song.isNull() ? std::string() : song.toString());
}

std::string ChartSaving::songFolder() const { return "data/" + songPath(); }

// A song path of my-song and a difficulty suffix of -hard give my-song-hard.json.
std::string ChartSaving::chartFileName() const {
  // The difficulty the chart was opened in names its file, as the game reads it.
  return songPath() + Difficulty::getFilePath() + ".json";
}

void ChartSaving::saveLevel() {
  sortEvents(ed._song);
  dialog->status = ed.statusLine;
  dialog->saveTo(wrapped("song", ed._song), songFolder(), chartFileName());
}

void ChartSaving::saveEvents() {
  sortEvents(ed._song);
  dialog->status = ed.statusLine;
  dialog->saveTo(wrapped("song", wrapped("events", ed._song.get("events"))), songFolder(), "events.json");
}

namespace {

std::string eventsKey(const Value& song) { return Paths::formatToSongPath(song.get("song").toString()) + "/events"; }

bool eventsFileAt(const std::string& key) {
  return rt::FileSystem::exists(Paths::modsJson(key)) || rt::FileSystem::exists(Paths::json(key));
}

}  // namespace

// The key is checked before the disk is asked, so a song name that leads out of the data folders
// counts as no file.
bool ChartSaving::eventsFileFound() const {
  const std::string key = eventsKey(ed._song);
  return Paths::isConfinedKey(key) && eventsFileAt(key);
}

void ChartSaving::loadEvents() {
  const std::string name = Paths::formatToSongPath(ed._song.get("song").toString());
  const std::string key = eventsKey(ed._song);
  // The song's name comes from the chart: it names a file only inside the data folders.
  if (!Paths::isConfinedKey(key)) {
    show("No events loaded: \"" + name + "\" is not a song folder name", true);
    return;
  }
  if (!eventsFileAt(key)) {
    show("No events to load: there is no data/" + key + ".json", false);
    return;
  }
  // Read before the events are cleared: a broken file leaves them as they were.
  Value record;
  // A throw here leaves before clearEvents, and only the status line changes.
  try {
    record = Song::loadFromJson("events", name);
  } catch (const std::exception& e) {
    show(std::string("Events not loaded: ") + e.what(), true);
    return;
  }
  // A file that parses but holds no events list still replaces the chart's events, with an empty
  // list.
  Value events = record.get("events");
  ed.placement.clearEvents();
  ed._song.set("events", events.isArray() ? events : Value(rt::make<rt::Array>()));
  // Goes to the section already open, so that the editor takes up the new events there.
  ed.changeSection(ChartingState::curSec);
  show("Loaded the events of data/" + key + ".json", false);
}

// Text that parses is not enough: the result must be a record with a notes list. Parse errors are
// logged and end in null, which lets the caller try its next candidate.
Value ChartSaving::autosaveChart(const std::string& text) {
  try {
    Value chart = Song::parseJSONshit(text);
    if (chart.isRecord() && chart.get("notes").isArray()) return chart;
  } catch (const std::exception& e) {
    RT_TRACE(std::string("An autosave could not be read: ") + e.what());
  }
  return {};
}

bool ChartSaving::loadAutosave() {
  struct Candidate {
    std::string path;
    const char* said;
  };
  // Tried in this order, and the first that yields a chart wins.
  const Candidate candidates[] = {{ChartLoading::autosavePath(), "Loaded the autosave"},
                                  {ChartLoading::previousAutosavePath(),
                                   "Loaded the previous autosave (the newest one could not be read)"}};
  for (const Candidate& c : candidates) {
    if (!rt::FileSystem::exists(c.path)) continue;
    std::string text;
    try {
      text = rt::File::getContent(c.path);
    } catch (const std::exception& e) {
      RT_TRACE(std::string("An autosave could not be read: ") + e.what());
      continue;
    }
    Value chart = autosaveChart(text);
    if (chart.isNull()) continue;
    // The song and the line to show are both set before the reset, since the restarted editor
    // takes them from there.
    PlayStateLink::SONG = chart;
    shownAfterRestart = c.said;
    MusicBeatState::resetState();
    return true;
  }
  show("No autosave to load: nothing changed", false);
  return false;
}

}  // namespace game
