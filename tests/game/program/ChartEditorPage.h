// Where the chart editor's widgets are on the window, for the runs of the
// real program that drive it: the tab box's page starts at (660, 45), its six
// tab headers share the 300 pixels above it; the grid's top left corner (the
// event column, then the lanes, 40 pixels each) while the song stands at its start.
#pragma once

#include <algorithm>
#include <string>

#include "tests/game/program/ProgramDriver.h"

namespace pxprogram {

constexpr int kPageX = 660, kPageY = 45;
constexpr int kGridX = 280, kGridY = 360;

inline void clickOnPage(Program& p, int x, int y) { p.click(kPageX + x, kPageY + y); }

// The tab header `index` clicked: Song, Section, Note, Events, Charting, Data.
inline void chartTab(Program& p, int index) { p.click(kPageX + index * 50 + 25, 35); }

// The tab header `index` clicked, another tab's page showing before; the
// frame once the page has changed, so that its widgets take clicks.
inline Frame chartTabShown(Program& p, int index) {
  const Frame before = p.grab();
  chartTab(p, index);
  return waitFor(p, [&](const Frame& f) { return f.changedIn(before, kPageX, kPageY, kPageX + 300, kPageY + 250) > 0.05; });
}

// A drop-down list of the page whose header's top left corner is at (x, y):
// opened (its header clicked again while the list does not show), the
// wheel turned `down` rows (it stops at the list's end), and the row `row`
// of the twelve it shows (rows of 14 pixels under the 18 of the header)
// chosen. False when the list never opened.
inline bool chooseInDropDown(Program& p, int x, int y, int down, int row) {
  const Frame closed = p.grab();
  auto listShown = [&](const Frame& f) {
    return f.changedIn(closed, kPageX + x, kPageY + y + 19, kPageX + x + 120, kPageY + y + 19 + 4 * 14) > 0.05;
  };
  // A click whose press and release a busy program took in one frame is no
  // click: the header is clicked again, but only once the list has had far
  // longer to show than a slow frame takes (a second click on an open list
  // would close it).
  bool open = false;
  for (int i = 0; i < 3 && !open; ++i) {
    clickOnPage(p, x + 20, y + 5);
    open = listShown(waitFor(p, listShown, kPatience / 8));
  }
  if (!open) return false;
  pxtest::xdo("mousemove --window " + p.window() + " " + std::to_string(kPageX + x + 20) + " " +
              std::to_string(kPageY + y + 100));
  p.wheel(down);
  // The list at rest, scrolled to its place.
  const int x0 = kPageX + x, y0 = kPageY + y + 19;
  waitForStillIn(p, x0, y0, x0 + 120, y0 + 12 * 14, [](const Frame&) { return true; });
  clickOnPage(p, x + 20, y + 19 + row * 14 + 7);
  // The row chosen closes the list.
  waitFor(p, [&](const Frame& f) { return !listShown(f); });
  return true;
}

// On the Events page: the kind list's last row ("Play Sound") chosen.
inline bool chooseLastEventKind(Program& p) { return chooseInDropDown(p, 20, 50, 8, 11); }

// On the Song page: the entry `index` of the opponent's character list chosen.
inline bool chooseOpponent(Program& p, int index) {
  const int down = std::max(index - 11, 0);
  return chooseInDropDown(p, 10, 230, down, index - down);
}

}  // namespace pxprogram
