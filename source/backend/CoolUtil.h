// CoolUtil: small helpers shared by menus, editors, the play state, the
// preferences and the script API: text files as trimmed lines, colours from
// text, a sprite's dominant colour, number snapping and flooring, runs of
// integers, the save folder, opening a web page or a folder, and a text
// sprite's border style by name.
//
// Opening is guarded: only http and https addresses go to the browser, and
// only existing folders inside the game's own folders (the working folder and
// the application's storage folder) to the file manager, each handed to the
// desktop's opener as one argument, never through a shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace pixie {
class PxSprite;
class PxText;
}  // namespace pixie

namespace game {

class PX_GAME_API CoolUtil {
  RT_STATIC_CLASS(CoolUtil)

 public:
  static double quantize(double f, double snap);
  static std::string capitalize(const std::string& text);
  // The lines of the file after the last ":" of the path; none when it is missing.
  static std::vector<std::string> coolTextFile(const std::string& path);
  static std::vector<std::string> listFromString(const std::string& text);
  static int32_t colorFromString(const std::string& color);
  static int32_t dominantColor(pixie::PxSprite* sprite);
  static double floorDecimal(double value, int32_t decimals);
  static std::vector<int32_t> numberArray(int32_t max, int32_t min = 0);
  static std::string getSavePath();
  static void browserLoad(const std::string& site);
  static void openFolder(const std::string& folder, bool absolute = false);
  static void setTextBorderFromString(pixie::PxText* text, const std::string& border);

  // What browserLoad would open: the address with "https://" in front when it
  // names no scheme; none unless the scheme is http or https.
  static std::optional<std::string> siteToOpen(const std::string& site);
  // What openFolder would open: the folder's full path, or none when it is not
  // an existing folder inside the game's own folders.
  static std::optional<std::string> folderToOpen(const std::string& folder, bool absolute = false);
  // The first `most` characters of a text a mod gives to a screen that shows
  // no more of it; `cut`, when given, tells whether anything was left off.
  static std::string shownPart(const std::string& text, size_t most, bool* cut = nullptr);
};

}  // namespace game
