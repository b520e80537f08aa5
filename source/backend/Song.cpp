/*
 * Turns chart files into chart values the game can play. loadFromJson picks the mod's file or the
 * base one, parseChartText cuts and parses the text, StageData gets the chart, and onLoadJson
 * brings older layouts up to date in place. Charts from files stay plain records, while charts
 * made in code may be Song objects, so key() and setKey() give callers one way to reach both.
 */
#include "source/backend/Song.h"

#include <exception>
#include <optional>

#include "keel/assets/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"

namespace game {

namespace {

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool blank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// There and no folder, from one look at the path.
bool isFile(const std::string& path) { return rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path); }

// Whether a chart lacks a key: a record that does not have it, or an object whose field is null.
bool lacks(const rt::Value& chart, std::string_view key) {
  // A key that is present with a null value counts as there, so a record holding "events": null is
  // not converted by onLoadJson.
  if (chart.isRecord()) return !chart.asRecord()->has(key);
  return chart.get(key).isNull();
}

}  // namespace

Song::Song(const std::string& s, rt::Ref<rt::Array> n, double b)
    : song(s),
      notes(n),
      bpm(b),
      needsVoices(true),
      disableNoteRGB(false),
      speed(1.0),
      player1("bf"),
      player2("dad"),
      gfVersion("gf") {}

// Does no trimming, and answers null for a root that is not a record, where parseChartText throws.
rt::Value Song::parseJSONshit(const std::string& rawJson) {
  rt::Value v = rt::Json::parse(rawJson);
  return v.isRecord() ? v.asRecord()->get("song") : rt::Value();
}

rt::Value Song::parseChartText(std::string_view text, const std::string& file) {
  size_t a = 0, b = text.size();
  while (a < b && blank(text[a])) ++a;
  while (b > a && blank(text[b - 1])) --b;
  text = text.substr(a, b - a);
  // Editors and mods leave text after the object; a text without any "}" is left empty.
  const std::string_view whole = text;
  // The last brace decides: {"song":{}} abc is cut to {"song":{}}, but trailing text that itself
  // holds a "}" stays in and goes to the parser.
  size_t close = text.rfind('}');
  text = close == std::string_view::npos ? std::string_view() : text.substr(0, close + 1);
  rt::Value root;
  std::string error;
  if (!rt::Json::tryParse(text, root, &error)) {
    // Nothing left after the cut: the whole text's own fault is the reason
    // (a file cut short is not empty).
    rt::Value ignored;
    // Parsing the whole text again also replaces the error, so a file holding just {"song":
    // reports its own fault. A text such as [1] is valid JSON without a brace and gets the "song"
    // message instead.
    if (text.empty() && !whole.empty() && rt::Json::tryParse(whole, ignored, &error))
      throw rt::Exception(file + ": no \"song\" object");
    throw rt::Exception(file + ": " + error);
  }
  rt::Value chart = root.isRecord() ? root.asRecord()->get("song") : rt::Value();
  if (!chart.isRecord()) throw rt::Exception(file + ": no \"song\" object");
  return chart;
}

void Song::onLoadJson(const rt::Value& songJson) {
  if (!songJson.isRecord() && !songJson.isObject()) return;
  if (lacks(songJson, "gfVersion")) {
    // player3 is read before it is set to null below, so its value moves to gfVersion. The
    // clearing is for records only, as Song registers no player3 field.
    rt::reflect::setProperty(songJson, "gfVersion", songJson.get("player3"));
    if (songJson.isRecord()) songJson.asRecord()->set("player3", rt::Value());
  }
  // An existing event list ends the work here, so a second pass over a converted chart moves
  // nothing.
  if (!lacks(songJson, "events")) return;
  auto events = rt::make<rt::Array>();
  // Attached before the notes are checked, so a chart without sections still ends up with an empty
  // list; the loop fills this same list.
  rt::reflect::setProperty(songJson, "events", rt::Value(events));
  rt::Value sections = songJson.get("notes");
  if (!sections.isArray()) return;
  for (const rt::Value& section : sections.asArray()->items) {
    rt::Value notes = section.isRecord() || section.isObject() ? section.get("sectionNotes") : rt::Value();
    if (!notes.isArray()) continue;
    auto& items = notes.asArray()->items;
    // The index advances only when a note is kept, because erasing slides the next note into
    // position i.
    for (size_t i = 0; i < items.size();) {
      const rt::Value& note = items[i];
      rt::Value lane = note.isArray() ? note.at(1) : rt::Value();
      // A negative lane marks an event stored among the notes. [1200, -1, "a", "b", "c"] becomes
      // the event [1200, [["a", "b", "c"]]]. Events are added in section order and are not sorted
      // by time.
      if (lane.isNumber() && lane.toFloat() < 0) {
        // Must come before the erase, since note refers to an element inside items.
        events->push(rt::list({note.at(0), rt::list({rt::list({note.at(2), note.at(3), note.at(4)})})}));
        items.erase(items.begin() + ptrdiff_t(i));
      } else {
        ++i;
      }
    }
  }
}

rt::Value Song::loadFromJson(const std::string& jsonInput, const std::string& folder) {
  const std::string relative = "data/" + Paths::formatToSongPath(folder) + "/" + Paths::formatToSongPath(jsonInput) + ".json";
  std::optional<std::string> raw;
  std::string modPath = Paths::modFolders(relative);
  // A mod file that exists settles the choice: if reading it gives nothing, the base chart is not
  // tried and the load throws.
  if (isFile(modPath)) {
    raw = Paths::readLocation(modPath);
  } else {
    std::string base = Paths::getPath(relative, "TEXT", std::nullopt, false);
    // A plain file is read from disk; otherwise the asset library is asked for the same path.
    if (isFile(base)) raw = rt::File::getContent(base);
    else raw = keel::Assets::getText(base);
  }
  if (!raw) throw rt::Exception(relative + ": no such chart in the mod or base folders");
  rt::Value chart = parseChartText(*raw, relative);
  // Runs before onLoadJson, so it sees the chart as parsed, with gfVersion and events not yet
  // filled in. A file loaded as "events" skips it.
  if (jsonInput != "events") StageData::loadDirectory(chart);
  onLoadJson(chart);
  return chart;
}

}  // namespace game

using game::Song;

// An object that is not a Song answers null without a property lookup.
rt::Value Song::key(const rt::Value& chart, std::string_view name) {
  if (chart.isRecord()) return chart.asRecord()->get(name);
  if (!chart.objectAs<Song>()) return rt::Value();
  return rt::reflect::getProperty(chart, name);
}

// A record takes any key, while a Song takes only names its class knows; other names and other
// kinds of value are ignored.
void Song::setKey(const rt::Value& chart, std::string_view name, const rt::Value& value) {
  if (chart.isRecord()) chart.asRecord()->set(name, value);
  else if (chart.objectAs<Song>() && chart.asObject()->classInfo().findProperty(name))
    rt::reflect::setProperty(chart, name, value);
}

// These names match the JSON keys, which lets onLoadJson, key() and setKey() treat a Song and a
// parsed record alike. A field left out here cannot be set through setKey().
RT_REFLECT(Song, "backend.Song") {
  c.field("song", &Song::song)
      .field("notes", &Song::notes)
      .field("events", &Song::events)
      .field("bpm", &Song::bpm)
      .field("needsVoices", &Song::needsVoices)
      .field("arrowSkin", &Song::arrowSkin)
      .field("splashSkin", &Song::splashSkin)
      .field("gameOverChar", &Song::gameOverChar)
      .field("gameOverSound", &Song::gameOverSound)
      .field("gameOverLoop", &Song::gameOverLoop)
      .field("gameOverEnd", &Song::gameOverEnd)
      .field("disableNoteRGB", &Song::disableNoteRGB)
      .field("speed", &Song::speed)
      .field("stage", &Song::stage)
      .field("player1", &Song::player1)
      .field("player2", &Song::player2)
      .field("gfVersion", &Song::gfVersion)
      .staticMethod("loadFromJson", &Song::loadFromJson)
      .staticMethod("parseJSONshit", &Song::parseJSONshit)
      .staticMethod("onLoadJson", &Song::onLoadJson)
      .constructor<std::string, rt::Ref<rt::Array>, double>();
}
