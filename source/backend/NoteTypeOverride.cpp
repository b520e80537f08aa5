/*
 * Registers an override's path and value by name; its origin is not registered.
 */
#include "source/backend/NoteTypeOverride.h"

#include "runtime/ClassBuilder.h"

using game::NoteTypeOverride;

RT_REFLECT(NoteTypeOverride, "backend.NoteTypeOverride") {
  c.field("property", &NoteTypeOverride::property).field("value", &NoteTypeOverride::value);
}
