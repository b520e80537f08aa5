// WeekSongList: the `songs` list of a week record, as the two week pages read
// and write it. An entry is [song name, health-icon name, [red, green, blue]];
// a loaded file may hold anything there, so every read falls back to the
// defaults (icon "dad", colour 146, 113, 253) and an edit first puts the entry
// into that form.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API WeekSongList {
  RT_STATIC_CLASS(WeekSongList)

 public:
  static constexpr const char* DEFAULT_ICON = "dad";
  static constexpr std::array<int32_t, 3> DEFAULT_COLOR = {146, 113, 253};

  // The week's `songs`, made an empty list first when it is none.
  static rt::Ref<rt::Array> songs(rt::Record& week);
  // The entry's name as text ("null" for a null name), icon and colour.
  static std::string name(const rt::Value& entry);
  static std::string icon(const rt::Value& entry);
  static std::array<double, 3> color(const rt::Value& entry);
  // Puts entry i into the three-element form (icon and colour kept when they
  // are of the right type, else the defaults) and returns it.
  static rt::Ref<rt::Array> entry(rt::Record& week, size_t i);
  // The names joined with ", ", as the songs field shows them.
  static std::string joined(rt::Record& week);
  // The comma-separated names typed into the songs field, trimmed, the
  // empty ones left out.
  static std::vector<std::string> parse(const std::string& typed);
  // Makes the list the typed names in their order. An entry whose name is
  // kept keeps its icon and colour wherever it moves; a new name takes the
  // icon and colour of an entry whose name is gone (one being renamed while
  // it is typed), else the defaults; entries left over are dropped.
  static void sync(rt::Record& week, const std::string& typed);
  static rt::Value newEntry(const std::string& name);
};

}  // namespace game
