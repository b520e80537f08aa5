// Song: the chart of one song at one difficulty. Charts read from files are
// loosely typed records that keep every key of the file and lack the keys it
// lacks; the class itself serves scripts and code that build a chart directly.
//
// Charts live in "data/<song>/<song><difficulty suffix>.json", mod folders
// first, with an events-only "events.json" beside them. Loading cuts anything
// after the closing brace, parses strict JSON, works out the stage folder the
// song needs and converts older layouts: "player3" becomes "gfVersion", and a
// chart without "events" has its negative-lane notes turned into events.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API Song : public rt::Object {
  RT_CLASS(Song, rt::Object)

 public:
  Song() = default;
  // The song, notes and tempo given; voices on, speed 1, the usual three characters.
  Song(const std::string& song, rt::Ref<rt::Array> notes, double bpm);

  // Each key is null while absent.
  rt::Value song;
  rt::Value notes;
  rt::Value events;
  rt::Value bpm;
  rt::Value needsVoices;
  rt::Value arrowSkin;
  rt::Value splashSkin;
  rt::Value gameOverChar;
  rt::Value gameOverSound;
  rt::Value gameOverLoop;
  rt::Value gameOverEnd;
  rt::Value disableNoteRGB;
  rt::Value speed;
  rt::Value stage;
  rt::Value player1;
  rt::Value player2;
  rt::Value gfVersion;

  // The converted chart of data/<folder>/<name>.json; throws rt::Exception
  // naming the file when no copy can be read or it holds no chart.
  static rt::Value loadFromJson(const std::string& jsonInput, const std::string& folder);
  // The "song" value of a strict JSON text (null when it has none); throws on bad JSON.
  static rt::Value parseJSONshit(const std::string& rawJson);
  static void onLoadJson(const rt::Value& songJson);

  // The chart of a file's text as loading reads it: white space trimmed,
  // everything after the last "}" cut, parsed, and a "song" object required.
  // Throws rt::Exception with `file` in the message. No conversion is done.
  static rt::Value parseChartText(std::string_view text, const std::string& file);

  // The script origin (rt::PathGate::Origin) of the file a chart that
  // `loadFromJson` gave was read from: what its events run as. Null for a
  // chart it did not give (one a script made, say), or one gone.
  static const std::string* originOf(const rt::Value& chart);

  // A key of a chart as loading gives it (a parsed record or a Song): null
  // when the chart has no such key or is no chart.
  static rt::Value key(const rt::Value& chart, std::string_view name);
  // Sets a key of a chart; a chart that cannot hold it is left as it is.
  static void setKey(const rt::Value& chart, std::string_view name, const rt::Value& value);
};

}  // namespace game
