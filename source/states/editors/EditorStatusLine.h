// EditorStatusLine: the line at the foot of an editor that says how the last
// load or save went ("Saved week1.json", "Load failed: ...") for a few
// seconds, then fades out. Errors show in red, the rest in white; each
// message is written to the console too ("Editor: " and the text), beside the
// trace lines and engine-log entries of the file dialogs.
#pragma once

#include <string>

#include "pixie/text/PxText.h"

namespace game {

class PX_GAME_API EditorStatusLine : public pixie::PxText {
  RT_CLASS(EditorStatusLine, pixie::PxText)

 public:
  // How long a message stays fully shown, and how long it then fades.
  static constexpr double SHOW_SECONDS = 4.0;
  static constexpr double FADE_SECONDS = 0.5;
  static constexpr int32_t OK_COLOR = int32_t(0xFFFFFFFF);
  static constexpr int32_t ERROR_COLOR = int32_t(0xFFFF6060);

  // A line across the game area with its top at y.
  explicit EditorStatusLine(double y = 0);

  // The message shown now, empty when none is.
  std::string message;
  bool isError = false;
  // Seconds the current message has left on screen.
  double remaining = 0;
  // How long a message stays fully shown before it fades.
  double showSeconds = SHOW_SECONDS;

  void show(const std::string& text, bool error = false);
  void update(double elapsed) override;
};

}  // namespace game
