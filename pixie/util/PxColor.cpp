/*
 * Turns a packed 32-bit ARGB integer into other colour models and back, parses and prints colour
 * text, blends colours and exposes all of it to scripts. The integer is the only state, so hue,
 * saturation and ink values are derived from its four 8-bit channels at each read and are rounded
 * away again at each write. HSB and HSL input both pass through setHueChromaMatch, while CMYK goes
 * straight to the channels. Each of these ends in the float channel setters, which round and
 * clamp. The static from functions run the matching setter on a blank colour. Script bindings work
 * on copies, because a script holds a colour as a plain Int.
 */
#include "pixie/util/PxColor.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "pixie/math/PxMath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/regex/EReg.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

// Alpha 0 over black. The constexpr constructor makes these constants ready before any dynamic
// initialiser runs, so other static objects may read them during start-up.
const PxColor PxColor::TRANSPARENT = PxColor(0x00000000);
// Literals with the top bit set don't fit a signed int, hence the unsigned literal and the cast.
// WHITE is stored as -1.
const PxColor PxColor::WHITE = PxColor(int32_t(0xFFFFFFFFu));
const PxColor PxColor::GRAY = PxColor(int32_t(0xFF808080u));
const PxColor PxColor::BLACK = PxColor(int32_t(0xFF000000u));
// Half-strength green, 0x80 in the channel; full green is LIME on the next line.
const PxColor PxColor::GREEN = PxColor(int32_t(0xFF008000u));
const PxColor PxColor::LIME = PxColor(int32_t(0xFF00FF00u));
const PxColor PxColor::YELLOW = PxColor(int32_t(0xFFFFFF00u));
const PxColor PxColor::ORANGE = PxColor(int32_t(0xFFFFA500u));
const PxColor PxColor::RED = PxColor(int32_t(0xFFFF0000u));
const PxColor PxColor::PURPLE = PxColor(int32_t(0xFF800080u));
const PxColor PxColor::BLUE = PxColor(int32_t(0xFF0000FFu));
const PxColor PxColor::BROWN = PxColor(int32_t(0xFF8B4513u));
const PxColor PxColor::PINK = PxColor(int32_t(0xFFFFC0CBu));
const PxColor PxColor::MAGENTA = PxColor(int32_t(0xFFFF00FFu));
const PxColor PxColor::CYAN = PxColor(int32_t(0xFF00FFFFu));

// The order of entries matters outside this function: the reflection block pairs entry i here with
// entry i of its own array, so a colour added or moved here must be added or moved there too.
// Names must stay upper case, since fromString raises only the input's case before comparing.
const std::array<std::pair<std::string_view, PxColor>, 15>& PxColor::colorLookup() {
  static const std::array<std::pair<std::string_view, PxColor>, 15> table = {{
      {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE}, {"GRAY", GRAY}, {"BLACK", BLACK}, {"GREEN", GREEN},
      {"LIME", LIME}, {"YELLOW", YELLOW}, {"ORANGE", ORANGE}, {"RED", RED}, {"PURPLE", PURPLE},
      {"BLUE", BLUE}, {"BROWN", BROWN}, {"PINK", PINK}, {"MAGENTA", MAGENTA}, {"CYAN", CYAN},
  }};
  return table;
}

const rt::Ref<rt::EReg>& PxColor::COLOR_REGEX() {
  static const rt::Ref<rt::EReg> regex = [] {
    // Three or four pairs of hex digits after the prefix, in either case because of the "i" flag.
    // Group 1 holds the prefix and group 2 all the digits; group 3 keeps just the last pair.
    auto r = rt::make<rt::EReg>("^(0x|#)(([A-F0-9]{2}){3,4})$", "i");
    // Done inside the initialiser, so the one shared instance is pinned once, before a caller can
    // see it.
    r->pin();
    return r;
  }();
  return regex;
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 and so 128. The result may still be a
// little outside the range, such as 256, and relies on boundChannel in the integer setters for the
// final clamp.
int32_t PxColor::floatChannel(double v) noexcept {
  double scaled = v * 255;
  // Written as a negated comparison because each comparison with NaN is false, so NaN lands here.
  // These two tests also keep huge values away from the integer conversion.
  if (!(scaled > -1)) return 0;  // also NaN
  if (scaled > 256) return 255;
  return pxRoundInt(scaled);
}

// The blank colour's zero bits don't show through, as setRGB writes all four channels.
// Out-of-range channels are clamped and not wrapped: 300 becomes 255.
PxColor PxColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  return PxColor().setRGB(red, green, blue, alpha);
}
PxColor PxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
  return PxColor().setRGBFloat(red, green, blue, alpha);
}
// Starts from transparent black, which is also what comes back if setHueChromaMatch finds no
// sector for the hue.
PxColor PxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
  return PxColor().setHSB(hue, saturation, brightness, alpha);
}
PxColor PxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
  return PxColor().setHSL(hue, saturation, lightness, alpha);
}
PxColor PxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  return PxColor().setCMYK(cyan, magenta, yellow, black, alpha);
}

namespace {

// Space and the control codes 9 to 13, tab to carriage return. A plain comparison doesn't depend
// on the locale and also takes negative char values, which the standard character functions don't
// accept.
bool isBlank(char ch) { return ch == ' ' || (ch >= 9 && ch <= 13); }
// Gives -1 for a character that is not a hex digit, so callers must test the sign before shifting
// the result in.
int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
char upper(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; }

}  // namespace

// Tries hex first and then the names. Text that is empty after trimming matches neither and gives
// nullopt.
std::optional<PxColor> PxColor::fromString(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

  // The whole text must be a prefix ("0x" in any case, or "#") and six or
  // eight hexadecimal digits.
  std::string_view digits;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    digits = text.substr(2);
  else if (!text.empty() && text[0] == '#')
    digits = text.substr(1);
  // Seven digits, or none after the prefix, skip the parse and go on to the names, where they
  // can't match because no name starts with a digit or "#".
  if (digits.data() && (digits.size() == 6 || digits.size() == 8)) {
    uint32_t bits = 0;
    bool ok = true;
    for (char ch : digits) {
      int d = hexDigit(ch);
      if (d < 0) { ok = false; break; }
      // Eight digits fill the 32 bits exactly, with alpha first. The unsigned type keeps the shift
      // well defined when the top bit is reached.
      bits = bits << 4 | uint32_t(d);
    }
    if (ok) {
      PxColor c{int32_t(bits)};
      // Six digits leave the alpha byte at 0, which would be invisible. "#FF0000" is read as
      // 0x00FF0000 and becomes 0xFFFF0000, equal to RED.
      if (digits.size() == 6) c.set_alphaFloat(1);
      return c;
    }
  }

  for (const auto& [name, color] : colorLookup()) {
    if (name.size() != text.size()) continue;
    bool same = true;
    // The lengths are already equal, so indexing both strings by i stays in range; the loop stops
    // at the first difference.
    for (size_t i = 0; i < name.size() && same; ++i) same = upper(text[i]) == name[i];
    if (same) return color;
  }
  return std::nullopt;
}

// Sums may reach 510 and are clamped by the setters: 200 + 100 gives 255. The inputs' alpha is
// ignored.
PxColor PxColor::add(PxColor lhs, PxColor rhs) {
  return fromRGB(lhs.get_red() + rhs.get_red(), lhs.get_green() + rhs.get_green(), lhs.get_blue() + rhs.get_blue());
}
// Differences below zero are clamped to 0, so the order of the operands matters.
PxColor PxColor::subtract(PxColor lhs, PxColor rhs) {
  return fromRGB(lhs.get_red() - rhs.get_red(), lhs.get_green() - rhs.get_green(), lhs.get_blue() - rhs.get_blue());
}
// Multiplying as fractions keeps the result within 0..1: 128 times 128 gives about 0.252, stored
// as 64. White leaves the other colour's red, green and blue unchanged.
PxColor PxColor::multiply(PxColor lhs, PxColor rhs) {
  return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                      lhs.get_blueFloat() * rhs.get_blueFloat());
}

PxColor PxColor::interpolate(PxColor color1, PxColor color2, double factor) {
  // Held to a channel before it becomes an integer: a factor far outside
  // 0..1 gave a value past 32 bits, which wrapped round to the other end.
  auto mix = [factor](int32_t a, int32_t b) {
    // Factor 0 gives a and factor 1 gives b; values beyond those extrapolate until the clamp. The
    // fraction is cut off, not rounded, so halfway from 0 to 255 is 127. NaN fails both tests and
    // gives 0.
    const double v = (b - a) * factor + a;
    return v >= 255 ? 255 : v > 0 ? int32_t(v) : 0;
  };
  return fromRGB(mix(color1.get_red(), color2.get_red()), mix(color1.get_green(), color2.get_green()),
                 mix(color1.get_blue(), color2.get_blue()), mix(color1.get_alpha(), color2.get_alpha()));
}

// Both end colours are included: five steps use the positions 0, 0.25, 0.5, 0.75 and 1. An ease
// function reshapes the position, and one that overshoots 0..1 is handled by the clamp in
// interpolate. Without one the spacing is even.
std::vector<PxColor> PxColor::gradient(PxColor color1, PxColor color2, int32_t steps,
                                       const std::function<double(double)>& ease) {
  std::vector<PxColor> out;
  if (steps <= 0) return out;
  out.reserve(size_t(steps));
  for (int32_t i = 0; i < steps; ++i) {
    // A single step has no span to divide: it is the first colour's position.
    double t = steps == 1 ? 0.0 : double(i) / double(steps - 1);
    out.push_back(interpolate(color1, color2, ease ? ease(t) : t));
  }
  return out;
}

// The index in the list is the hue in whole degrees, so entry 120 is full green. Alpha is set
// afterwards as an integer because fromHSB takes it as a fraction.
std::vector<PxColor> PxColor::getHSBColorWheel(int32_t alpha) {
  std::vector<PxColor> out;
  out.reserve(360);
  for (int32_t i = 0; i < 360; ++i) {
    PxColor c = fromHSB(i, 1, 1);
    c.set_alpha(alpha);
    out.push_back(c);
  }
  return out;
}

double PxColor::maxColor() const noexcept {
  return std::max(get_redFloat(), std::max(get_greenFloat(), get_blueFloat()));
}
double PxColor::minColor() const noexcept {
  return std::min(get_redFloat(), std::min(get_greenFloat(), get_blueFloat()));
}

// Finds the hue as the angle of the colour on a plane with red at 0, green at 120 and blue at 240
// degrees. Greys have no direction, so both arguments are zero and the hue reads as 0.
double PxColor::get_hue() const noexcept {
  double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
  double hueRad = std::atan2((g - b) * std::sqrt(3.0), r + r - g - b);
  if (hueRad == 0) return 0;
  double hue = (180 / std::numbers::pi) * hueRad;
  // atan2 covers -180 to 180, so the lower half is moved up: blue comes out near -120 and reads as
  // about 240.
  return hue < 0 ? hue + 360 : hue;
}

// Black (brightness 0) has no saturation and no cyan, magenta or yellow:
// those read as 0 there instead of 0 / 0.
double PxColor::get_saturation() const noexcept {
  double mx = maxColor();
  return mx == 0 ? 0 : (mx - minColor()) / mx;
}
// Since black is 1 minus brightness, this equals (brightness - red) / brightness. Red 200, green
// 100 and blue 50 read as cyan 0, magenta 0.5 and yellow 0.75.
double PxColor::get_cyan() const noexcept {
  double br = get_brightness();
  return br == 0 ? 0 : (1 - get_redFloat() - get_black()) / br;
}
double PxColor::get_magenta() const noexcept {
  double br = get_brightness();
  return br == 0 ? 0 : (1 - get_greenFloat() - get_black()) / br;
}
double PxColor::get_yellow() const noexcept {
  double br = get_brightness();
  return br == 0 ? 0 : (1 - get_blueFloat() - get_black()) / br;
}

// These model setters read the other components back from the channels, rebuild the colour and
// return the argument as given, unclamped. What the channels can't hold is lost: a grey reads as
// hue 0, so raising its saturation turns it red, and repeated edits can drift through rounding.
double PxColor::set_hue(double v) { setHSB(v, get_saturation(), get_brightness(), get_alphaFloat()); return v; }
double PxColor::set_saturation(double v) { setHSB(get_hue(), v, get_brightness(), get_alphaFloat()); return v; }
double PxColor::set_brightness(double v) { setHSB(get_hue(), get_saturation(), v, get_alphaFloat()); return v; }
double PxColor::set_lightness(double v) { setHSL(get_hue(), get_saturation(), v, get_alphaFloat()); return v; }
double PxColor::set_cyan(double v) { setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat()); return v; }
double PxColor::set_magenta(double v) { setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat()); return v; }
double PxColor::set_yellow(double v) { setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat()); return v; }
// Black reads as cyan, magenta and yellow 0, so setting its black to 0 yields white, not the
// colour it may have been before.
double PxColor::set_black(double v) { setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat()); return v; }

// Changes this colour and returns a copy, so a setter chained onto the result alters the copy
// only. Each call keeps the other three bytes, which makes their order irrelevant.
PxColor PxColor::setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  set_red(red);
  set_green(green);
  set_blue(blue);
  set_alpha(alpha);
  return *this;
}
PxColor PxColor::setRGBFloat(double red, double green, double blue, double alpha) {
  set_redFloat(red);
  set_greenFloat(green);
  set_blueFloat(blue);
  set_alphaFloat(alpha);
  return *this;
}

// Shared last step of HSB and HSL. The hue picks one of six 60-degree sectors; in each, one
// channel is at the top, one at match and the third ramps between them. Hue 90 with chroma 1 and
// match 0 gives h = 1.5 and x = 0.5, so case 1 stores red 128, green 255, blue 0.
PxColor PxColor::setHueChromaMatch(double hue, double chroma, double match, double alpha) {
  // The remainder lets hues of a full turn or more come round again: 360 acts as 0 and 480 as 120.
  double h = std::fmod(hue, 360) / 60;
  double x = (1 - std::abs(std::fmod(h, 2) - 1)) * chroma + match;
  double top = chroma + match;
  switch (rt::number::truncate(h)) {
    case 0: return setRGBFloat(top, x, match, alpha);
    case 1: return setRGBFloat(x, top, match, alpha);
    case 2: return setRGBFloat(match, top, x, alpha);
    case 3: return setRGBFloat(match, x, top, alpha);
    case 4: return setRGBFloat(x, match, top, alpha);
    case 5: return setRGBFloat(top, match, x, alpha);
    // Outside sectors 0 to 5 nothing is written, alpha included.
    default: return *this;
  }
}

// Brightness is the largest channel and match the smallest. Saturation 0.5 at brightness 0.8 gives
// chroma 0.4 and match 0.4, so the channels span 0.4 to 0.8.
PxColor PxColor::setHSB(double hue, double saturation, double brightness, double alpha) {
  double chroma = brightness * saturation;
  return setHueChromaMatch(hue, chroma, brightness - chroma, alpha);
}
// Lightness is the midpoint of the largest and smallest channel, so chroma is greatest at 0.5 and
// falls to 0 at both black and white. Lightness 0.75 with saturation 1 gives chroma 0.5 and match
// 0.5, a span of 0.5 to 1.
PxColor PxColor::setHSL(double hue, double saturation, double lightness, double alpha) {
  double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
  return setHueChromaMatch(hue, chroma, lightness - chroma / 2, alpha);
}
// Black scales down what each ink leaves: cyan 0.25 with black 0.5 gives red 0.75 * 0.5 = 0.375,
// stored as 96.
PxColor PxColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  set_redFloat((1 - cyan) * (1 - black));
  set_greenFloat((1 - magenta) * (1 - black));
  set_blueFloat((1 - yellow) * (1 - black));
  set_alphaFloat(alpha);
  return *this;
}

// Works on a copy and scales its lightness towards 0. Factor 0.2 asks for 80 percent of the
// lightness, and factor 1 gives black with the same alpha.
PxColor PxColor::getDarkened(double factor) const {
  factor = PxMath::bound(factor, 0, 1);
  PxColor c = *this;
  c.set_lightness(c.get_lightness() * (1 - factor));
  return c;
}
// Moves lightness by a share of the distance left to 1: 0.5 with factor 0.2 becomes 0.6. Factor 1
// gives white with the same alpha.
PxColor PxColor::getLightened(double factor) const {
  factor = PxMath::bound(factor, 0, 1);
  PxColor c = *this;
  double l = c.get_lightness();
  c.set_lightness(l + (1 - l) * factor);
  return c;
}
PxColor PxColor::getInverted() const {
  PxColor c = subtract(WHITE, *this);
  // subtract returns an opaque colour, so the original alpha has to be put back.
  c.set_alpha(get_alpha());
  return c;
}

namespace {
// Base of the harmony operations: only the hue is replaced. A grey has saturation 0, so a new hue
// leaves it looking the same.
PxColor withHue(const PxColor& c, int32_t hue) {
  return PxColor::fromHSB(hue, c.get_saturation(), c.get_brightness(), c.get_alphaFloat());
}
// A hue moved by a script's threshold wraps as the 32-bit platform integer
// does instead of overflowing.
int32_t plus(int32_t hue, int32_t by) { return int32_t(uint32_t(hue) + uint32_t(by)); }
// Subtracting as unsigned keeps even the most negative threshold well defined.
int32_t minus(int32_t hue, int32_t by) { return int32_t(uint32_t(hue) - uint32_t(by)); }
}  // namespace

PxColor PxColor::getComplementHarmony() const {
  return withHue(*this, PxMath::wrap(rt::number::truncate(get_hue()) + 180, 0, 350));
}
// Entries follow the field order of HarmonyColors: the original, then the hue below it as warmer,
// then the hue above it as colder. A negative threshold swaps the last two.
HarmonyColors PxColor::getAnalogousHarmony(int32_t threshold) const {
  int32_t h = rt::number::truncate(get_hue());
  return {*this, withHue(*this, PxMath::wrap(minus(h, threshold), 0, 350)),
          withHue(*this, PxMath::wrap(plus(h, threshold), 0, 350))};
}
HarmonyColors PxColor::getSplitComplementHarmony(int32_t threshold) const {
  // The threshold is applied around this opposite hue, not around the colour's own, which is
  // returned only as the first entry.
  int32_t o = PxMath::wrap(rt::number::truncate(get_hue()) + 180, 0, 350);
  return {*this, withHue(*this, PxMath::wrap(minus(o, threshold), 0, 350)),
          withHue(*this, PxMath::wrap(plus(o, threshold), 0, 350))};
}
TriadicColors PxColor::getTriadicHarmony() const {
  PxColor c2 = withHue(*this, PxMath::wrap(rt::number::truncate(get_hue()) + 120, 0, 359));
  // Steps on from the hue read back from c2, not from the starting hue, so channel rounding and
  // the second truncation can shift the third colour slightly.
  PxColor c3 = withHue(*this, PxMath::wrap(rt::number::truncate(c2.get_hue()) + 120, 0, 359));
  return {*this, c2, c3};
}

namespace {
// High digit first. The masks limit the output to two digits whatever the upper bits hold.
void appendByte(std::string& s, int32_t byte) {
  static const char digits[] = "0123456789ABCDEF";
  s += digits[(byte >> 4) & 0xF];
  s += digits[byte & 0xF];
}
std::string shortNumber(double v) {
  char buf[40];
  // %g drops trailing zeros, so 1 prints as "1" and 0.5 as "0.5". Fifteen digits with sign, point
  // and exponent fit well within the buffer.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}
}  // namespace

// RED prints as "0xFFFF0000", or "0xFF0000" without alpha. Leading zeros are kept, so fromString
// can read either form back when the prefix is on.
std::string PxColor::toHexString(bool alpha, bool prefix) const {
  std::string s;
  if (prefix) s += "0x";
  if (alpha) appendByte(s, get_alpha());
  appendByte(s, get_red());
  appendByte(s, get_green());
  appendByte(s, get_blue());
  return s;
}

// Alpha is left out, so reading this text back with fromString gives an opaque colour.
std::string PxColor::toWebString() const { return "#" + toHexString(false, false); }

// Meant for people to read: four lines' worth of values with the models rounded to two decimals,
// so they can't rebuild the colour exactly. The hex text on the first line can.
std::string PxColor::getColorInfo() const {
  auto num = [](double v) { return shortNumber(PxMath::roundDecimal(v, 2)); };
  return toHexString() + "\nAlpha: " + std::to_string(get_alpha()) + " Red: " + std::to_string(get_red()) +
         " Green: " + std::to_string(get_green()) + " Blue: " + std::to_string(get_blue()) + "\nHue: " + num(get_hue()) +
         " Saturation: " + num(get_saturation()) + " Brightness: " + num(get_brightness()) +
         " Lightness: " + num(get_lightness());
}

namespace {
// colorLookup as scripts read it: a record of its own at every read, so what
// one mod's script writes into it reaches no other script.
struct LookupRecord {};
}  // namespace
}  // namespace pixie

template <>
struct rt::ValueTraits<pixie::LookupRecord> {
  // The argument is an empty tag whose type selects this conversion; the contents come from
  // colorLookup. Colours are stored as their integers, the same form in which scripts see any
  // other colour.
  static Value to(pixie::LookupRecord) {
    auto r = rt::make<rt::Record>();
    for (const auto& [name, color] : pixie::PxColor::colorLookup()) r->set(name, Value(color.value));
    return Value(r);
  }
  static const char* name() { return "Dynamic"; }
};

namespace pixie {

// By name a colour is an Int, so the operations on one colour take it as their
// first argument; the setters give back what the colour operation returns.
namespace {
// Turns a member getter into a callable that takes the colour as its first argument. The getter is
// a template argument, so the lambda captures nothing.
template <auto Getter>
auto colorGetter() {
  return [](PxColor c) { return (c.*Getter)(); };
}
// The setter runs on the by-value parameter, so the integer held by the script is not changed. V
// is named at each use: int32_t for whole channels, double for fractions and models.
template <auto Setter, class V>
auto colorSetter() {
  return [](PxColor c, V v) { return (c.*Setter)(v); };
}
}  // namespace

RT_STATIC_REFLECT(PxColor, "pixie.util.PxColor") {
  using rt::Value;
  // Must list the colours in the order of colorLookup, because the loop below takes the name from
  // there and the value from here. Static, as the registration receives the address of each entry.
  static const PxColor named[15] = {TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE,
                                    RED, PURPLE, BLUE, BROWN, PINK, MAGENTA, CYAN};
  for (size_t i = 0; i < 15; ++i) {
    // One lasting string for each name, so a later pass doesn't overwrite an earlier one. The copy
    // also supplies the terminating zero that c_str needs and a string_view doesn't promise.
    static std::string names[15];
    names[i] = std::string(colorLookup()[i].first);
    c.staticField(names[i].c_str(), &named[i]);
  }
  // Carries no data; its address and type are what lead a read to the LookupRecord conversion.
  static const LookupRecord lookup;
  c.staticField("colorLookup", &lookup)
      .staticProperty("COLOR_REGEX", [] { return COLOR_REGEX(); }, nullptr)
      .staticMethod("fromInt", &PxColor::fromInt)
      .staticMethod("fromRGB", &PxColor::fromRGB, {Value(255)})
      .staticMethod("fromRGBFloat", &PxColor::fromRGBFloat, {Value(1.0)})
      .staticMethod("fromCMYK", &PxColor::fromCMYK, {Value(1.0)})
      .staticMethod("fromHSB", &PxColor::fromHSB, {Value(1.0)})
      .staticMethod("fromHSL", &PxColor::fromHSL, {Value(1.0)})
      .staticMethod("fromString", [](const std::string& s) { return PxColor::fromString(s); })
      .staticMethod("getHSBColorWheel", &PxColor::getHSBColorWheel, {Value(255)})
      .staticMethod("interpolate", &PxColor::interpolate, {Value(0.5)})
      .staticMethod("gradient",
                    [](PxColor a, PxColor b, int32_t steps, std::function<double(double)> ease) {
                      // A list of the size a script gives, built whole before its memory is measured.
                      if (steps > 0)
                        rt::ScriptAccount::admitBuilt(size_t(steps) * (sizeof(PxColor) + sizeof(Value)),
                                                      "PxColor.gradient");
                      // A count of zero or less skips the admission above and comes back from here
                      // as an empty list.
                      return PxColor::gradient(a, b, steps, ease);
                    },
                    {Value()})
      .staticMethod("multiply", &PxColor::multiply)
      .staticMethod("add", &PxColor::add)
      .staticMethod("subtract", &PxColor::subtract)
      .staticMethod("getComplementHarmony", [](PxColor c) { return c.getComplementHarmony(); })
      .staticMethod("getAnalogousHarmony", [](PxColor c, int32_t t) { return c.getAnalogousHarmony(t); }, {Value(30)})
      .staticMethod("getSplitComplementHarmony", [](PxColor c, int32_t t) { return c.getSplitComplementHarmony(t); },
                    {Value(30)})
      .staticMethod("getTriadicHarmony", [](PxColor c) { return c.getTriadicHarmony(); })
      .staticMethod("to24Bit", [](PxColor c) { return c.to24Bit(); })
      .staticMethod("toHexString", [](PxColor c, bool a, bool p) { return c.toHexString(a, p); },
                    {Value(true), Value(true)})
      .staticMethod("toWebString", [](PxColor c) { return c.toWebString(); })
      .staticMethod("getColorInfo", [](PxColor c) { return c.getColorInfo(); })
      .staticMethod("getDarkened", [](PxColor c, double f) { return c.getDarkened(f); }, {Value(0.2)})
      .staticMethod("getLightened", [](PxColor c, double f) { return c.getLightened(f); }, {Value(0.2)})
      .staticMethod("getInverted", [](PxColor c) { return c.getInverted(); })
      .staticMethod("setRGB", [](PxColor c, int32_t r, int32_t g, int32_t b, int32_t a) { return c.setRGB(r, g, b, a); },
                    {Value(255)})
      .staticMethod("setRGBFloat",
                    [](PxColor c, double r, double g, double b, double a) { return c.setRGBFloat(r, g, b, a); },
                    {Value(1.0)})
      .staticMethod("setCMYK",
                    [](PxColor c, double cy, double m, double y, double k, double a) { return c.setCMYK(cy, m, y, k, a); },
                    {Value(1.0)})
      .staticMethod("setHSB", [](PxColor c, double h, double s, double b, double a) { return c.setHSB(h, s, b, a); })
      .staticMethod("setHSL", [](PxColor c, double h, double s, double l, double a) { return c.setHSL(h, s, l, a); })
      .staticMethod("setHueChromaMatch",
                    [](PxColor c, double h, double ch, double m, double a) { return c.setHueChromaMatch(h, ch, m, a); })
      .staticMethod("_new", [](int32_t v) { return PxColor(v); }, {Value(0)})
      .staticMethod("getThis", [](PxColor c) { return c.getThis(); })
      .staticMethod("validate", [](PxColor) {})
      .staticMethod("get_red", colorGetter<&PxColor::get_red>())
      .staticMethod("get_green", colorGetter<&PxColor::get_green>())
      .staticMethod("get_blue", colorGetter<&PxColor::get_blue>())
      .staticMethod("get_alpha", colorGetter<&PxColor::get_alpha>())
      .staticMethod("get_redFloat", colorGetter<&PxColor::get_redFloat>())
      .staticMethod("get_greenFloat", colorGetter<&PxColor::get_greenFloat>())
      .staticMethod("get_blueFloat", colorGetter<&PxColor::get_blueFloat>())
      .staticMethod("get_alphaFloat", colorGetter<&PxColor::get_alphaFloat>())
      .staticMethod("set_red", colorSetter<&PxColor::set_red, int32_t>())
      .staticMethod("set_green", colorSetter<&PxColor::set_green, int32_t>())
      .staticMethod("set_blue", colorSetter<&PxColor::set_blue, int32_t>())
      .staticMethod("set_alpha", colorSetter<&PxColor::set_alpha, int32_t>())
      .staticMethod("set_redFloat", colorSetter<&PxColor::set_redFloat, double>())
      .staticMethod("set_greenFloat", colorSetter<&PxColor::set_greenFloat, double>())
      .staticMethod("set_blueFloat", colorSetter<&PxColor::set_blueFloat, double>())
      .staticMethod("set_alphaFloat", colorSetter<&PxColor::set_alphaFloat, double>())
      .staticMethod("get_cyan", colorGetter<&PxColor::get_cyan>())
      .staticMethod("get_magenta", colorGetter<&PxColor::get_magenta>())
      .staticMethod("get_yellow", colorGetter<&PxColor::get_yellow>())
      .staticMethod("get_black", colorGetter<&PxColor::get_black>())
      .staticMethod("get_hue", colorGetter<&PxColor::get_hue>())
      .staticMethod("get_saturation", colorGetter<&PxColor::get_saturation>())
      .staticMethod("get_brightness", colorGetter<&PxColor::get_brightness>())
      .staticMethod("get_lightness", colorGetter<&PxColor::get_lightness>())
      .staticMethod("set_cyan", colorSetter<&PxColor::set_cyan, double>())
      .staticMethod("set_magenta", colorSetter<&PxColor::set_magenta, double>())
      .staticMethod("set_yellow", colorSetter<&PxColor::set_yellow, double>())
      .staticMethod("set_black", colorSetter<&PxColor::set_black, double>())
      .staticMethod("set_hue", colorSetter<&PxColor::set_hue, double>())
      .staticMethod("set_saturation", colorSetter<&PxColor::set_saturation, double>())
      .staticMethod("set_brightness", colorSetter<&PxColor::set_brightness, double>())
      .staticMethod("set_lightness", colorSetter<&PxColor::set_lightness, double>())
      .staticMethod("set_rgb", colorSetter<&PxColor::set_rgb, int32_t>())
      .staticMethod("get_rgb", colorGetter<&PxColor::get_rgb>())
      .staticMethod("maxColor", colorGetter<&PxColor::maxColor>())
      .staticMethod("minColor", colorGetter<&PxColor::minColor>())
      .staticMethod("boundChannel", &PxColor::boundChannel);
}

}  // namespace pixie
