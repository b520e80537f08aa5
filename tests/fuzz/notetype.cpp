// Note-type property files: any text parses into lines, and applying them to
// a note-like record either writes a field or is reported and skipped.
// fuzz-libs: game
#include "FuzzSupport.h"
#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "source/backend/NoteTypesConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  auto list = rt::make<rt::Array>();
  for (auto& line : game::NoteTypesConfig::parse(fuzz::text(data, size))) list->push(rt::Value(line));
  game::NoteTypesConfig::noteTypesData->set("fuzz", rt::Value(list));
  rt::Value note = rt::Json::parse(
      "{\"multAlpha\": 1, \"texture\": \"\", \"extraData\": {}, \"rgb\": {\"colors\": [1, 2, 3], \"grid\": [[0]]}}");
  game::NoteTypesConfig::applyNoteTypeData(note, "fuzz");
  game::NoteTypesConfig::clearNoteTypesData();
  return 0;
}
