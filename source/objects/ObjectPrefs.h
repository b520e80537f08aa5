// The preferences and inputs the menu objects read, in one place.
#pragma once

#include <string_view>

#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"

namespace game::objectprefs {

// Whether sprites are smoothed (the "antialiasing" preference, on by default
// before the preferences exist).
inline bool antialiasing() { return ClientPrefs::data ? ClientPrefs::data->antialiasing : true; }

// Whether an action is held; false before the shared input actions exist.
inline bool pressed(std::string_view action) { return Controls::instance && Controls::instance->pressed(action); }

}  // namespace game::objectprefs
