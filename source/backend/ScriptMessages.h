// ScriptMessages: where script messages go: the play screen's message lines
// (the play state's addTextToDebug) while a play state runs, the trace log
// always, so that a problem of a script shows where its author looks and in
// the log with its file and line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"

namespace game {

class PX_GAME_API ScriptMessages {
 public:
  static constexpr int32_t RED = int32_t(0xFFFF0000);
  static constexpr int32_t GREEN = int32_t(0xFF008000);
  static constexpr int32_t WHITE = int32_t(0xFFFFFFFF);

  // A line on screen in the colour (when a screen shows them), and in the log.
  static void show(const std::string& text, int32_t color = WHITE);
  // A line in the log only, placed at a script's file and line when the
  // text starts with a Lua position ("path:12: ..."), else at `file`.
  static void log(const std::string& file, const std::string& text);
  // A message line of the group (a dead one again, or a new one), shown for
  // its full time from now; null when the group hands out something else.
  static rt::Ref<pixie::PxText> recycleLine(pixie::PxTypedGroup& lines);
  // What makes those lines: the script hosts' message line enrolls itself as
  // the program loads; unset, there are no lines (the log still has them).
  static rt::Ref<pixie::PxText> (*lineMaker)(pixie::PxTypedGroup& lines);

  // Replaces the play screen's message function (tests); unset, lines go
  // to the play state's message list, or to the log while none runs.
  static std::function<void(const std::string&, int32_t)> screen;

  // A script that failed to load: kept for the one alert that lists them
  // all (a mod of many broken scripts gives one box, not one each). A
  // failure a box has shown already in this run is only logged.
  static void loadFailed(const std::string& file, const std::string& text);
  // Shows the kept failures in one alert and forgets them; nothing when
  // there are none.
  static void alertLoadFailures();
  // The failures not yet shown.
  static const std::vector<std::string>& pendingLoadFailures() noexcept;
  // Replaces the alert box (tests); unset, the application window's alert.
  static std::function<void(const std::string& message, const std::string& title)> alert;
  // Shows a message in the alert box (the stand-in when set).
  static void showAlert(const std::string& message, const std::string& title);
};

}  // namespace game
