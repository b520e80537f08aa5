/*
 * Reads the text values of chart events as numbers, sides and shake settings, keeping no state
 * between calls. number() and blank() are the base: unreadable() and shake() combine them to tell
 * a value left out from one that makes no sense. The side readers try names first and then fall
 * back on a number, but they do not all number the sides alike.
 */
#include "source/states/EventValues.h"

#include <array>
#include <cmath>

#include "runtime/Number.h"
#include "runtime/text/StringTools.h"

namespace game {

using rt::StringTools;

std::optional<double> EventValues::number(std::string_view value) {
  double d = rt::number::parseFloat(value);
  // Past the largest number ("1e309") reads as endless: a camera aimed or
  // zoomed there could never be brought back (endless less endless is no
  // number), so such a value is no number here.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

bool EventValues::blank(std::string_view value) { return StringTools::trim(value).empty(); }

bool EventValues::unreadable(std::string_view value) { return !blank(value) && !number(value); }

// Differs from std::round on negative halves: -2.5 gives -2, not -3.
double EventValues::roundHalfUp(double x) { return std::floor(x + 0.5); }

std::string EventValues::lowerTrim(std::string_view value) {
  return StringTools::trim(StringTools::toLowerCase(value));
}

// The match is exact, in case and spaces too.
bool EventValues::isBuiltIn(std::string_view name) {
  static constexpr std::array<std::string_view, 11> names = {
      "Hey!",        "Set GF Speed",       "Add Camera Zoom",  "Play Animation",      "Camera Follow Pos",
      "Alt Idle Animation", "Screen Shake", "Change Character", "Change Scroll Speed", "Set Property",
      "Play Sound"};
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

double EventValues::earlyTrigger(std::string_view name) { return name == "Kill Henchmen" ? 280 : 0; }

// Any other value, a blank one included, means both.
EventValues::Hey EventValues::heyTarget(std::string_view value1) {
  std::string who = lowerTrim(value1);
  if (who == "0" || who == "bf" || who == "daruverod") return Hey::PlayerOnly;
  if (who == "1" || who == "gf" || who == "partner") return Hey::PartnerOnly;
  return Hey::Both;
}

namespace {

// The whole number of a value naming a side; a value without one counts 0.
int32_t sideNumber(std::string_view value) { return rt::number::parseInt(value).value_or(0); }

// Numbers outside 0 to 2 become kNoSide, so "3" names nobody.
int32_t slot(int32_t n) { return n >= EventValues::kPlayer && n <= EventValues::kPartner ? n : EventValues::kNoSide; }

}  // namespace

int32_t EventValues::preloadSide(std::string_view value1) {
  std::string v = StringTools::toLowerCase(value1);
  if (v == "gf" || v == "partner") return kPartner;
  if (v == "dad" || v == "opponent") return kOpponent;
  return slot(sideNumber(value1));
}

int32_t EventValues::changeSide(std::string_view value1) {
  std::string v = lowerTrim(value1);
  if (v == "gf" || v == "partner") return kPartner;
  if (v == "dad" || v == "opponent") return kOpponent;
  // "bf" is not among the words but still gives the player, as a text without a number counts as
  // 0.
  return slot(sideNumber(value1));
}

int32_t EventValues::playAnimationSide(std::string_view value2) {
  std::string v = lowerTrim(value2);
  if (v == "bf" || v == "daruverod") return kPlayer;
  if (v == "gf" || v == "partner") return kPartner;
  // The numbers differ from changeSide(): here 1 is the player, 2 the partner and anything else
  // the opponent. Fractions are rounded, so "1.5" means the partner.
  double n = roundHalfUp(number(value2).value_or(0));
  return n == 1 ? kPlayer : n == 2 ? kPartner : kOpponent;
}

int32_t EventValues::altIdleSide(std::string_view value1) {
  std::string v = lowerTrim(value1);
  if (v == "gf" || v == "partner") return kPartner;
  if (v == "daruverod" || v == "bf") return kPlayer;
  int32_t n = sideNumber(value1);
  return n == 1 ? kPlayer : n == 2 ? kPartner : kOpponent;
}

EventValues::Shake EventValues::shake(std::string_view value) {
  Shake s;
  // A blank value stays readable with both amounts 0, so it neither shakes nor counts as an error.
  if (blank(value)) return s;
  std::vector<std::string> parts = StringTools::split(value, ",");
  std::optional<double> d = parts.size() > 0 ? number(StringTools::trim(parts[0])) : std::nullopt;
  std::optional<double> i = parts.size() > 1 ? number(StringTools::trim(parts[1])) : std::nullopt;
  s.duration = d.value_or(0);
  s.intensity = i.value_or(0);
  // The duration must be a number, but the intensity may be left out: "0.5" is readable though it
  // shakes nothing, while "0.5, x" and "x, 0.1" are unreadable. Parts after the second are
  // ignored.
  s.readable = bool(d) && (parts.size() < 2 || blank(parts[1]) || bool(i));
  return s;
}

}  // namespace game
