// The debugger overlay of a program started with --debug, as the driver sees
// it on a 1280 x 720 stage: where its windows and buttons are, how a window
// looks in a frame, and commands run in its console.
#pragma once

#include <algorithm>
#include <string>

#include "tests/game/program/ProgramDriver.h"

namespace pxprogram {

// Where the overlay puts its windows, and its bar buttons.
struct Box {
  int x, y, w, h;
};
constexpr Box kConsole{5, 515, 704, 200}, kWatch{714, 515, 561, 200}, kBitmapLog{955, 25, 320, 200};
constexpr int kWatchButtonX = 52, kConsoleButtonX = 35, kButtonY = 9;
// The Tools window sits at (2, 100); its buttons (11 pixels square) start
// 10 in and 20 down, 25 apart, two to a row.
constexpr int kPointerButtonX = 2 + 10 + 5, kPointerButtonY = 100 + 20 + 5;
constexpr int kTransformButtonX = kPointerButtonX, kTransformButtonY = kPointerButtonY + 20;
// A point on the console's command line.
constexpr int kCommandLineX = 300, kCommandLineY = 650;

// The share of pixels in the rectangle that look like a window's body: its
// grey (0x5F at alpha 0xDD) over whatever lies beneath.
inline double bodyShare(const Frame& f, int x0, int y0, int x1, int y1) {
  size_t body = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const unsigned char* p = f.at(x, y);
      const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
      body += lo >= 70 && hi <= 130 && hi - lo <= 36;
    }
  return all ? double(body) / double(all) : 0;
}

// A window: its dark header strip (black at alpha 0xBB; right of the title)
// over a body that fills the rest of the box (its text aside).
inline bool shows(const Frame& f, const Box& b) {
  size_t dark = 0, all = 0;
  for (int y = b.y + 3; y < b.y + 12; ++y)
    for (int x = b.x + 150; x < b.x + b.w - 30; ++x, ++all) dark += std::max({f.at(x, y)[0], f.at(x, y)[1], f.at(x, y)[2]}) <= 75;
  return all && dark > all * 8 / 10 && bodyShare(f, b.x + 10, b.y + 25, b.x + b.w - 10, b.y + b.h - 15) > 0.5;
}

// A tool button of the Tools window (centred at x, y) pressed by `press`
// (a click, or a tap): the pointer rests on it first, so that its hover look
// is in the frame before; then the frame where the button's look flipped
// (its alpha, chosen or let go) is waited on, so that the next click goes
// to the tool, or to the game again. Whether the look flipped.
template <class Press>
bool pressToolButton(Program& p, int x, int y, Press press) {
  const auto button = [&](const Frame& a, const Frame& b) { return a.changedIn(b, x - 6, y - 6, x + 7, y + 7); };
  p.moveTo(x, y);
  const Frame rest = waitForStillIn(p, x - 6, y - 6, x + 7, y + 7, [](const Frame&) { return true; }, 0.02);
  press();
  const Frame chosen = waitFor(p, [&](const Frame& f) { return button(f, rest) > 0.04; });
  return button(chosen, rest) > 0.04;
}

// A command typed into the console (whose command line has the focus), a
// key every `delay` milliseconds, and run; whether the journal then holds
// the command with the line shown for it starting with `shown`.
inline bool runs(Program& p, const std::string& command, const std::string& shown, int delay = 40) {
  const std::string echo = "Console: " + command + "\n" + shown;
  const size_t before = p.logCount(echo);
  p.type(command, delay);
  p.key("Escape");  // closes a completion list left open
  p.key("Return");
  return p.waitForLog(echo, before + 1);
}

// A command run in the console as `runs` does; the line the console showed
// for its result after the "> ", or empty when none came.
inline std::string consoleResult(Program& p, const std::string& command, int delay = 40) {
  const std::string echo = "Console: " + command + "\n> ";
  if (!runs(p, command, "> ", delay)) return {};
  const std::string log = p.log();
  const size_t at = log.rfind(echo) + echo.size();
  return log.substr(at, log.find('\n', at) - at);
}

}  // namespace pxprogram
