// The preferences and inputs the menu objects read, in one place.
#pragma once

#if __has_include("source/backend/ClientPrefs.h")
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#define GAME_OBJECTS_HAVE_PREFS 1
#endif

namespace game::objectprefs {

// Whether sprites are smoothed (the "antialiasing" preference, on by default).
inline bool antialiasing() {
#ifdef GAME_OBJECTS_HAVE_PREFS
  return ClientPrefs::data ? ClientPrefs::data->antialiasing : true;
#else
  return true;
#endif
}

}  // namespace game::objectprefs
