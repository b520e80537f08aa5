// Where the chart editor's widgets are on the window, for the runs of the
// real program that drive it: the tab box's page starts at (660, 45), its six
// tab headers share the 300 pixels above it; the grid's top left corner (the
// event column, then the lanes, 40 pixels each) while the song stands at its start.
#pragma once

#include <string>

#include "tests/game/program/ProgramDriver.h"

namespace pxprogram {

constexpr int kPageX = 660, kPageY = 45;
constexpr int kGridX = 280, kGridY = 360;

inline void clickOnPage(Program& p, int x, int y) { p.click(kPageX + x, kPageY + y); }

// The tab header `index` clicked: Song, Section, Note, Events, Charting, Data.
inline void chartTab(Program& p, int index) { p.click(kPageX + index * 50 + 25, 35); }

// On the Events page: the kind list opened, the wheel turned down to its end
// and its last row ("Play Sound") chosen.
inline void chooseLastEventKind(Program& p) {
  clickOnPage(p, 40, 55);
  pxtest::xdo("mousemove --window " + p.window() + " " + std::to_string(kPageX + 40) + " " +
              std::to_string(kPageY + 150));
  for (int i = 0; i < 8; ++i) {
    pxtest::xdo("click 5");
    pause(0.1);
  }
  pause(0.3);
  clickOnPage(p, 40, 50 + 19 + 11 * 14 + 7);
}

}  // namespace pxprogram
