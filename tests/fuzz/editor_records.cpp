// Fuzz harness of what the editors make of a loaded file and of typed or
// pasted text: any bytes as a week file's JSON (its song list read, synced
// with a typed list and read again), as the songs field's text, as a pasted
// colour and as a file or image name; as a dialogue file, refused unless it
// has lines, and as a line's text; as a dialogue portrait, refused without a
// side and otherwise given its defaults, and as a portrait image name; as a
// splash configuration written out, and as a typed splash texture name.
// Nothing may fail; a synced list holds exactly the typed names, each entry
// in its whole form; a pasted colour has three channels within 0 to 255; a
// portrait given its defaults has every field the preview reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/Runtime.h"
#include "runtime/json/Json.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/MenuCharacterEditorState.h"
#include "source/states/editors/NoteSplashDebugState.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "source/states/editors/WeekSongList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (rt::Runtime::init(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\n');
  const std::string json = text.substr(0, cut);
  const std::string typed = cut == std::string::npos ? text : text.substr(cut + 1);

  rt::Value record;
  if (rt::Json::tryParse(json, record)) {
    using Portrait = game::DialogueCharacterEditorState;
    rt::Value portrait;
    (void)rt::Json::tryParse(json, portrait);
    (void)Portrait::refusal(portrait);
    Portrait::withDefaults(portrait);
    const rt::Record& p = *portrait.asRecord();
    if (!p.get("image").isString() || !p.get("scale").isNumber() || !p.get("position").isArray()) std::abort();
    for (const rt::Value& e : p.get("animations").asArray()->items) {
      if (!e.isRecord()) std::abort();
      const std::string line = Portrait::offsetsLine(e.get("loop_offsets"));
      if (line.front() != '[' || line.back() != ']') std::abort();
    }
  }
  if (rt::Json::tryParse(json, record) && record.isRecord()) {
    rt::Record& week = *record.asRecord();
    (void)game::EditorFileDialog::requireKeys(record, {"weekCharacters", "weekName"});
    const rt::Value lines = record.asRecord()->get("dialogue");
    const bool hasLines = lines.isArray() && !lines.asArray()->items.empty();
    if (game::DialogueEditorState::refusal(record).empty() != hasLines) std::abort();
    (void)game::NoteSplashDebugState::fileText(*record.asRecord());
    for (const rt::Value& e : game::WeekSongList::songs(week)->items) {
      (void)game::WeekSongList::icon(e);
      (void)game::WeekSongList::color(e);
    }
    (void)game::WeekSongList::joined(week);
    game::WeekSongList::sync(week, typed);
    const auto names = game::WeekSongList::parse(typed);
    rt::Ref<rt::Array> songs = game::WeekSongList::songs(week);
    if (songs->size() != names.size()) std::abort();
    for (size_t i = 0; i < names.size(); ++i) {
      const rt::Value& e = songs->items[i];
      if (!e.isArray() || e.asArray()->size() < 3 || game::WeekSongList::name(e) != names[i]) std::abort();
      if (!e.asArray()->items[1].isString() || !e.asArray()->items[2].isArray()) std::abort();
    }
  }
  if (auto color = game::WeekEditorFreeplayState::pastedColor(typed)) {
    if (color->size() != 3) std::abort();
    for (int32_t c : *color)
      if (c < 0 || c > 255) std::abort();
  }
  (void)game::EditorFileDialog::loadedName(typed);
  (void)game::MenuCharacterEditorState::saveName(typed);
  const std::string proposed = game::DialogueCharacterEditorState::defaultFileName(typed);
  if (proposed.size() < 5 || proposed.find(' ') != std::string::npos) std::abort();
  if (game::DialogueEditorState::presenceState(typed).empty()) std::abort();
  // A texture name that is taken names a file inside the splash folder.
  if (game::NoteSplashDebugState::refusal(typed).empty()) {
    if (typed.find('\0') != std::string::npos) std::abort();
    const std::string n = (std::filesystem::path("base") / typed).lexically_normal().string();
    if (n != "base" && n.rfind("base/", 0) != 0) std::abort();
  }
  return 0;
}
