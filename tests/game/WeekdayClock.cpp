// The main menu grants an award on the last evening of the working week, by
// the local clock. The game's tests read a Wednesday noon, so what they see
// of the main menu does not hang on when the suite runs; the tests of the
// evening set the clock they need.
#include "source/states/MainMenuState.h"

namespace {

[[maybe_unused]] const bool kWednesdayNoon = [] {
  game::MainMenuState::localNow = [] {
    std::tm t{};
    t.tm_wday = 3;
    t.tm_hour = 12;
    return t;
  };
  return true;
}();

}  // namespace
