// EventValues: how the built-in chart events read their two text values:
// numbers, the character a value names, the camera shakes. A blank value is
// "not given" and takes the event's default; a value that is given but does
// not read as what the event needs is unreadable, and the event's own effect
// is then skipped (the play state says so in the log).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class PX_GAME_API EventValues {
 public:
  // The sides a value can name.
  static constexpr int32_t kNoSide = -1, kPlayer = 0, kOpponent = 1, kPartner = 2;

  // The leading decimal number of a value; none when it holds no number or
  // one beyond the largest a double holds.
  static std::optional<double> number(std::string_view value);
  // Given (not blank) but no number.
  static bool unreadable(std::string_view value);
  static bool blank(std::string_view value);
  // Half up: the floor of x + 0.5.
  static double roundHalfUp(double x);
  static std::string lowerTrim(std::string_view value);

  static bool isBuiltIn(std::string_view name);
  // How many ms before its chart time an event fires when no script says.
  static double earlyTrigger(std::string_view name);

  // "Hey!": who cheers.
  enum class Hey : int32_t { PlayerOnly, PartnerOnly, Both };
  static Hey heyTarget(std::string_view value1);
  // Sides are named by a word or a number; a value that is neither counts as
  // the number 0, and text is never unreadable here.
  // "Change Character", as its character is loaded ahead: value 1
  // lower-cased but not trimmed; kNoSide for a number that is no side.
  static int32_t preloadSide(std::string_view value1);
  // "Change Character" when it fires: the side to swap, or kNoSide.
  static int32_t changeSide(std::string_view value1);
  // "Play Animation": the character named by value 2 (the opponent unless
  // it names the player or the partner).
  static int32_t playAnimationSide(std::string_view value2);
  // "Alt Idle Animation": the character named by value 1, likewise.
  static int32_t altIdleSide(std::string_view value1);

  // "Screen Shake": "duration, intensity" for one camera.
  struct Shake {
    double duration = 0;
    double intensity = 0;
    bool readable = true;
    bool shakes() const { return duration > 0 && intensity != 0; }
  };
  static Shake shake(std::string_view value);
};

}  // namespace game
