// NoteTypesConfig: the property files of note types. A file
// "custom_notetypes/<type>.txt" sets fields of every note of that type, one
// "<path>: <value>" (or "<path> = <value>") a line; the parsed lines are
// cached per type until `clearNoteTypesData`. Class-level state only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Value.h"
#include "source/backend/NoteTypeOverride.h"

namespace game {

class PX_GAME_API NoteTypesConfig {
  RT_STATIC_CLASS(NoteTypesConfig)

 public:
  NoteTypesConfig() = delete;

  // Type name to its list of NoteTypeOverride (empty for a missing file).
  static rt::Ref<rt::Record> noteTypesData;

  static rt::Ref<rt::Array> loadNoteTypeData(const std::string& name);
  // Writes each line's value into the note's field named by its path. A line
  // the note cannot take (no such field, an index past the end) is reported
  // and skipped; the other lines still apply.
  static void applyNoteTypeData(const rt::Value& note, const std::string& name);
  static void clearNoteTypesData();

  // The lines of a file's text, in file order.
  static std::vector<rt::Ref<NoteTypeOverride>> parse(std::string_view text);
  // A value text as the files write it: quoted text, true, false, null, a float with ".", else an integer.
  static rt::Value interpret(std::string_view value);
};

}  // namespace game
