/*
 * Turns times, amounts, byte counts, class names, lists and bitmaps into text, and text back into
 * numbers, hosts or changed spellings. The functions are independent of one another apart from
 * shared helpers: floatText and valueText write numbers, lower and upper change case, numberList
 * splits number lists and csv lays out map rows. State is limited to a few regular expressions,
 * built on first use and then kept. Most functions return new text, but sortAlphabetically and
 * bitmapToCSV can change a list they are given, and getDebugString gives its pairs back to their
 * pool.
 */
#include "pixie/util/PxStringUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pixie/math/PxMath.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "prism/display/BitmapData.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "runtime/regex/EReg.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

// Works byte by byte. The cast is needed because std::tolower is undefined for negative values,
// which a plain char above 127 may have.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Replaces a percent sign and two hex digits by the byte they name: "%41" becomes "A". An
// incomplete or invalid sequence such as "%4" or "%zz" is copied as it stands, and a plus sign
// stays a plus sign.
std::string urlDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits are verified before std::stoi sees them, as it throws on text that is no number.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Callers store the result in a static reference, so the expression is allocated once per call
// site and not once per call.
rt::EReg& pattern(const char* source, const char* options) {
  // Patterns live for the whole run; each call site keeps its own.
  auto* r = new rt::EReg(source, options);
  r->pin();
  return *r;
}
// Every group after the lookahead can be empty, so the lookahead is what keeps an empty word from
// matching. "xiv" matches as X followed by IV.
rt::EReg& romanNumeral() {
  static rt::EReg& r = pattern("^(?=[MDCLXVI])M*(C[MD]|D?C*)(X[CL]|L?X*)(I[XV]|V?I*)$", "i");
  return r;
}
// Scheme, user part, host and port are all optional, and group 1 is the host: three or more
// characters, or an address in brackets. There is no end anchor, so a path may follow. As the
// match can succeed without a host, callers must check the group.
rt::EReg& hostPattern() {
  static rt::EReg& r = pattern(
      "^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?(?::[0-9]+)?",
      "i");
  return r;
}

}  // namespace

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. Infinities
// and NaN go to the runtime's own formatter.
std::string PxStringUtil::floatText(double d) {
  if (!std::isfinite(d)) return rt::floatToString(d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

std::string PxStringUtil::valueText(const rt::Value& v) {
  if (v.isFloat()) return floatText(v.asFloat());
  return v.toString();
}

// Writes minutes, a colon and two-digit seconds, cutting fractions off instead of rounding:
// 125.678 gives "2:05", and with showMS "2:05.67". Minutes are not split into hours, so 3600 gives
// "60:00".
std::string PxStringUtil::formatTime(double seconds, bool showMS) {
  // A time that is no number or endless (a song of no length, a script's
  // value) shows as none; whole parts are written from doubles, so a time
  // past any integer still gives its digits.
  if (!std::isfinite(seconds)) seconds = 0;
  const auto whole = [](double v) {
    char b[512];
    // Adding 0.0 turns a negative zero into a plain one, which would print as "-0". The buffer has
    // room for the roughly 309 digits of the largest double.
    std::snprintf(b, sizeof b, "%.0f", std::trunc(v) + 0.0);
    return std::string(b);
  };
  std::string s = whole(seconds / 60) + ":";
  const double secs = std::fmod(std::trunc(seconds), 60.0) + 0.0;
  s += (secs < 10 ? "0" : "") + whole(secs);
  if (showMS) {
    // The fraction is cut to hundredths, so it cannot reach 100 and need a third digit.
    const double hundredths = std::trunc((seconds - std::trunc(seconds)) * 100) + 0.0;
    s += "." + std::string(hundredths < 10 ? "0" : "") + whole(hundredths);
  }
  return s;
}

// A null list and an empty one both give empty text.
std::string PxStringUtil::formatArray(const rt::Array* array) {
  if (!array) return "";
  std::string s;
  for (size_t i = 0; i < array->items.size(); ++i) s += (i ? ", " : "") + valueText(array->items[i]);
  return s;
}

// Lists the field names alone, without their values.
std::string PxStringUtil::formatStringMap(const rt::Value& map) {
  std::string s;
  for (const std::string& k : rt::reflect::fields(map)) s += k + ", ";
  // Removes the last ", ". The size test covers a map without fields, where there is nothing to
  // cut.
  if (s.size() >= 2) s.resize(s.size() - 2);
  return s;
}

// Groups the whole part by thousands from the right, then adds two decimals. 1234567.5 yields the
// groups 567, 234 and 1 and becomes "1,234,567.50", or "1.234.567,50" when englishStyle is off.
std::string PxStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
  // An endless amount has no groups: dividing it by 1000 never reaches 0,
  // and the grouping would run (and grow its text) for ever.
  if (std::isinf(amount)) return floatText(amount);
  bool negative = amount < 0;
  double a = std::fabs(amount);
  std::string text, sep;
  double whole = std::floor(a);
  while (whole > 0) {
    // Set from the second group on, so the rightmost group gets no separator after it.
    if (!text.empty() && sep.empty()) sep = englishStyle ? "," : ".";
    double h = whole - std::floor(whole / 1000) * 1000;
    whole = std::floor(whole / 1000);
    std::string zeros;
    // Padding is needed only if further digits stand to the left: 1005 splits into 5 and 1, and
    // the 5 must become "005" to read "1,005".
    if (whole > 0) zeros = h < 10 ? "00" : h < 100 ? "0" : "";
    text = zeros + floatText(h) + sep + text;
  }
  // The loop does not run for amounts below 1, which still need a digit before the decimals.
  if (text.empty()) text = "0";
  if (showDecimal) {
    // Decimals are cut, not rounded: 1.999 gives floor(199.9) - 100 = 99, so the text ends in
    // ".99".
    double cents = std::floor(a * 100) - std::floor(a) * 100;
    text += englishStyle ? "." : ",";
    if (cents < 10) text += "0";
    text += floatText(cents);
  }
  return negative ? "-" + text : text;
}

// Divides by 1024 until the number is below that or PB is reached; larger sizes stay in PB. 1536
// gives "1.5kB", with no space before the unit.
std::string PxStringUtil::formatBytes(double bytes, int32_t precision) {
  static const char* units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
  int unit = 0;
  while (bytes >= 1024 && unit < 5) {
    bytes /= 1024;
    ++unit;
  }
  return floatText(PxMath::roundDecimal(bytes, precision)) + units[unit];
}

// Subtracted as doubles, so two far-apart tick counts cannot overflow an int. The order does not
// matter: 1500 and 4000 give "2.5s" either way.
std::string PxStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
  return floatText(std::fabs(double(endTicks) - double(startTicks)) / 1000) + "s";
}

// Changes "a::b::C" to "a.b.C", and with simple to "C". A name without any dot is returned whole,
// and a missing name stays missing.
std::optional<std::string> PxStringUtil::formatPackage(const std::optional<std::string>& name, bool simple) {
  if (!name) return std::nullopt;
  std::string s = *name;
  // The replacement is one character long, so the search resumes at + 1, directly behind the new
  // dot.
  for (size_t at = s.find("::"); at != std::string::npos; at = s.find("::", at + 1)) s.replace(at, 2, ".");
  if (simple) {
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s = s.substr(dot + 1);
  }
  return s;
}

// A class passed as a value names itself; for other values the name is that of their class. Values
// without a class give no name.
std::optional<std::string> PxStringUtil::getClassName(const rt::Value& v, bool simple) {
  rt::ClassInfo* cls = v.isClass() ? v.asClass() : rt::reflect::classOf(v);
  if (!cls) return std::nullopt;
  return formatPackage(cls->name, simple);
}

// Accepts an enum value or the enum type itself, which arrives as an object. Other values give no
// name.
std::optional<std::string> PxStringUtil::getEnumName(const rt::Value& v, bool simple) {
  if (v.isEnum()) return formatPackage(v.asEnum()->enumInfo->name, simple);
  if (rt::Object* o = v.asObject())
    if (auto* e = dynamic_cast<rt::EnumInfo*>(o)) return formatPackage(e->name, simple);
  return std::nullopt;
}

// Two values that both have no class compare equal, since both names are then missing.
bool PxStringUtil::sameClassName(const rt::Value& a, const rt::Value& b, bool simple) {
  return getClassName(a, simple) == getClassName(b, simple);
}

// Builds text such as "(x: 1 | y: 2)". The pairs are used up: each goes back to its pool, so the
// caller must not read them afterwards.
std::string PxStringUtil::getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs) {
  if (pairs.empty()) return "()";
  int32_t precision = engineState::debugPrecision();
  std::string s = "(";
  for (const auto& pair : pairs) {
    if (!pair) continue;
    s += pair->label.value_or("null") + ": ";
    // A reference into the pair, so the pair may be returned only after the value has been
    // written.
    const rt::Value& v = pair->value;
    s += v.isNumber() ? floatText(PxMath::roundDecimal(v.toFloat(), precision)) : valueText(v);
    s += " | ";
    pair->put();
  }
  // Cuts two of the three characters of the last " | "; the remaining space goes with the trimming
  // below. If every pair was null, just "(" is left and the size test protects it.
  if (s.size() >= 2) s.resize(s.size() - 2);
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  return s + ")";
}

// The font tag is innermost, then bold, italic and underline around it, with the closing tags in
// reverse order. The text goes in unchanged, so markup inside it stays markup. The colour is given
// without its leading hash sign.
std::string PxStringUtil::htmlFormat(const std::string& text, int32_t size, std::optional<std::string> color, bool bold,
                                     bool italic, bool underlined) {
  std::string prefix = "<font size='" + std::to_string(size) + "' color='#" + color.value_or("FFFFFF") + "'>";
  std::string suffix = "</font>";
  if (bold) prefix = "<b>" + prefix, suffix += "</b>";
  if (italic) prefix = "<i>" + prefix, suffix += "</i>";
  if (underlined) prefix = "<u>" + prefix, suffix += "</u>";
  return prefix + text + suffix;
}

// "the lord OF the rings ii" becomes "The Lord of the Rings II". Lower-casing first lets the words
// compare with the exempt list and removes capitals inside words.
std::string PxStringUtil::toTitleCase(const std::string& text) {
  static const char* exempt[] = {"a", "an", "the", "at", "by", "for", "in", "of",
                                 "on", "to", "up", "and", "as", "but", "or", "nor"};
  std::string low = lower(text), out;
  size_t start = 0;
  // Runs once more after the last space, so the final word is handled before the break.
  // Consecutive spaces yield empty words, which keeps the spacing as it was.
  for (int index = 0;; ++index) {
    size_t end = low.find(' ', start);
    std::string word = low.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Tested before the exempt list, so a numeral is written in capitals wherever it stands.
    if (romanNumeral().match(word)) {
      word = upper(word);
    } else if (!word.empty()) {
      bool isExempt = std::find(std::begin(exempt), std::end(exempt), word) != std::end(exempt);
      if (index == 0 || !isExempt) word[0] = char(std::toupper(static_cast<unsigned char>(word[0])));
    }
    out += (index ? " " : "") + word;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Each run of characters other than a-z and 0-9 becomes one underscore, at the ends too: "Hello,
// World!" gives "hello_world_". Bytes outside ASCII count as such characters.
std::string PxStringUtil::toUnderscoreCase(const std::string& text) {
  std::string out;
  bool inRun = false;
  for (char c : lower(text)) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep) out += c;
    else if (!inRun) out += '_';
    inRun = !keep;
  }
  return out;
}

// A position outside the text is moved to the nearest end, so substr cannot throw. Negative values
// are raised to 0 before the conversion to size_t, which would make them huge.
std::string PxStringUtil::insert(const std::string& text, int32_t position, const std::string& insertion) {
  size_t at = std::min(size_t(std::max(position, 0)), text.size());
  return text.substr(0, at) + insertion + text.substr(at);
}

std::string PxStringUtil::remove(const std::string& text, const std::string& part) {
  // An empty part is found at every position without moving start forward, so the loop would not
  // end.
  if (part.empty()) return text;
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, start)) {
    // The search continues in the original text, so a match that arises from joining the rest is
    // left: removing "ab" from "aabb" gives "ab".
    out += text.substr(start, at - start);
    start = at + part.size();
  }
  return out + text.substr(start);
}

// An empty search text counts as contained in any text.
bool PxStringUtil::contains(const std::string& text, const std::string& search) {
  return text.find(search) != std::string::npos;
}

bool PxStringUtil::isNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

std::string PxStringUtil::filterDigits(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

namespace {
// The numbers of a comma-separated list, each piece read where it lies. A
// script's text of commas alone makes a number (and a value for the script)
// per byte: the room for them is asked of the script's mod up front.
template <class T, class Read>
std::optional<std::vector<T>> numberList(const std::optional<std::string>& text, Read read, std::string_view what) {
  // Missing and empty text give no list at all, as opposed to a list of length 0.
  if (!text || text->empty()) return std::nullopt;
  const std::string_view s = *text;
  // One more than the commas is exactly the number of values pushed below, so the reserved vector
  // does not grow again. "1,,3" has three pieces, the middle one empty.
  const size_t pieces = size_t(std::count(s.begin(), s.end(), ',')) + 1;
  // Has to precede the reserve, so that a refusal comes before the memory is taken.
  if (rt::ScriptAccount::running()) rt::ScriptAccount::admitBuilt(pieces * (sizeof(T) + sizeof(rt::Value)), what);
  std::vector<T> out;
  out.reserve(pieces);
  for (size_t start = 0;;) {
    const size_t at = s.find(',', start);
    out.push_back(read(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}
}  // namespace

// A piece that parseInt finds no number in becomes 0 and keeps its place, so "1,x,3" still gives
// three values.
std::optional<std::vector<int32_t>> PxStringUtil::toIntArray(const std::optional<std::string>& text) {
  return numberList<int32_t>(text, [](std::string_view piece) { return rt::number::parseInt(piece).value_or(0); },
                             "PxStringUtil.toIntArray");
}

// Pieces pass through parseFloat with no replacement for unreadable ones, unlike in toIntArray.
std::optional<std::vector<double>> PxStringUtil::toFloatArray(const std::optional<std::string>& text) {
  return numberList<double>(text, [](std::string_view piece) { return rt::number::parseFloat(piece); },
                            "PxStringUtil.toFloatArray");
}

// Sorts the caller's list in place, ignoring case, and returns that same list. The sort is stable,
// so "b" and "B" keep their relative order.
rt::Array* PxStringUtil::sortAlphabetically(rt::Array* list) {
  if (!list) throw rt::NullReference();
  // As the lower-cased texts compare, without making them for each comparison.
  const auto lowerLess = [](std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  };
  std::stable_sort(list->items.begin(), list->items.end(), [&](const rt::Value& a, const rt::Value& b) {
    // Two strings are compared where they lie. Anything else is compared by its text, so 10 sorts
    // before 9.
    if (a.isString() && b.isString()) return lowerLess(a.asString(), b.asString());
    return lowerLess(a.toString(), b.toString());
  });
  return list;
}

// Percent sequences are decoded after the match, so an encoded slash or colon cannot shift where
// the host ends. Gives empty text when there is no host.
std::string PxStringUtil::getHost(const std::string& url) {
  rt::EReg& host = hostPattern();
  if (host.match(url))
    if (std::optional<std::string> h = host.matched(1)) return lower(urlDecode(*h));
  return "";
}

// Reduces the host to its last two dot-separated labels. Localhost, numeric addresses and
// bracketed ones give empty text, as does a host of a single label.
std::string PxStringUtil::getDomain(const std::string& url) {
  static rt::EReg& local = pattern("^(localhost|[0-9.]+|\\[[a-f0-9:.]+\\])$", "i");
  static rt::EReg& domain = pattern("^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$", "i");
  std::string host = getHost(url);
  // The local test comes first because a dotted numeric address would also fit the domain pattern
  // and lose its first two numbers.
  if (!local.match(host) && domain.match(host))
    if (std::optional<std::string> d = domain.matched(1)) return lower(*d);
  return "";
}

namespace {
// Cells joined by ", ", rows by a line feed, no line feed at the end.
template <class Cell>
std::string csv(int32_t width, int32_t height, Cell cell) {
  std::string s;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // The line feed is written ahead of a row and not behind it, which is why none follows the
      // last one.
      if (x == 0) s += y == 0 ? "" : "\n";
      else s += ", ";
      s += std::to_string(cell(x, y));
    }
  return s;
}
}  // namespace

std::string PxStringUtil::arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert) {
  // Also guards the division below against a width of 0.
  if (width <= 0) return "";
  // Counts full rows only: 7 values at width 3 make 2 rows, and the seventh is left out.
  int32_t height = int32_t(data.size() / size_t(width));
  return csv(width, height, [&](int32_t x, int32_t y) {
    int32_t v = data[size_t(y) * size_t(width) + size_t(x)];
    // Inversion swaps 0 and 1 and leaves other tile numbers alone.
    return invert && (v == 0 || v == 1) ? 1 - v : v;
  });
}

// Maps a bitmap to tile numbers. Without a colour map, black gives 1 and other colours 0, and
// invert swaps the two. With a colour map the number is the colour's position in that list and
// invert has no effect. A scale below 2 means no enlargement.
std::string PxStringUtil::bitmapToCSV(prism::BitmapData* bitmap, bool invert, int32_t scale, rt::Array* colorMap) {
  if (!bitmap) throw rt::NullReference();
  rt::Ref<prism::BitmapData> source(bitmap);
  if (scale >= 2) {
    // Every pixel becomes a block of scale x scale. Past what a bitmap holds
    // (or, for a script, what it may make) the blocks would be written one
    // pixel at a time into a bitmap cut to its limit: a map other than the
    // one asked for, after a wait without end.
    const int64_t w = int64_t(bitmap->get_width()) * scale, h = int64_t(bitmap->get_height()) * scale;
    const bool script = rt::ScriptAccount::running() != nullptr;
    if (w > prism::BitmapData::kMaxSide || h > prism::BitmapData::kMaxSide ||
        (script && w * h > rt::ScriptAccount::kMaxBitmapPixels))
      throw rt::Exception("bitmapToCSV: a bitmap of " + std::to_string(bitmap->get_width()) + " x " +
                          std::to_string(bitmap->get_height()) + " pixels scaled by " + std::to_string(scale) +
                          " would be " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels, more than a map bitmap may be (at most " +
                          std::to_string(prism::BitmapData::kMaxSide) + " pixels a side" +
                          (script ? ", " + std::to_string(rt::ScriptAccount::kMaxBitmapPixels) + " in all" : "") +
                          ")");
    // The check above has bounded both sides, so they can be narrowed to int32_t.
    auto big = rt::make<prism::BitmapData>(int32_t(w), int32_t(h));
    for (int32_t y = 0; y < bitmap->get_height(); ++y)
      for (int32_t x = 0; x < bitmap->get_width(); ++x) {
        uint32_t c = bitmap->getPixel32(x, y);
        // At scale 3 the pixel (2, 1) fills x 6 to 8 and y 3 to 5.
        for (int32_t dy = 0; dy < scale; ++dy)
          for (int32_t dx = 0; dx < scale; ++dx) big->setPixel32(x * scale + dx, y * scale + dy, c);
      }
    source = big;
  }
  if (colorMap)
    for (rt::Value& c : colorMap->items) c = rt::Value(int32_t(uint32_t(c.toInt()) & 0xFFFFFF));
  return csv(source->get_width(), source->get_height(), [&](int32_t x, int32_t y) -> int32_t {
    uint32_t rgb = source->getPixel(x, y) & 0xFFFFFF;
    if (colorMap) return colorMap->indexOf(rt::Value(int32_t(rgb)));
    return (!invert && rgb == 0) || (invert && rgb > 0) ? 1 : 0;
  });
}

// Takes an asset ID, or a class whose new instance has a bitmapData property. Other values leave
// the bitmap null and give no text; an unknown ID is also logged as an error.
std::optional<std::string> PxStringUtil::imageToCSV(const rt::Value& imageFile, bool invert, int32_t scale,
                                                    rt::Array* colorMap) {
  rt::Value bitmap;
  if (imageFile.isString()) {
    const std::string& id = imageFile.asString();
    if (prism::Assets::exists(id)) {
      bitmap = rt::Value(prism::Assets::getBitmapData(id, false));
    } else {
      engineLog::error("Could not find a BitmapData asset with ID '" + id + "'.");
      return std::nullopt;
    }
  } else if (imageFile.isClass()) {
    bitmap = rt::reflect::getProperty(rt::reflect::createInstance(*imageFile.asClass(), {}), "bitmapData");
  }
  auto* bmp = bitmap.objectAs<prism::BitmapData>();
  if (!bmp) return std::nullopt;
  return bitmapToCSV(bmp, invert, scale, colorMap);
}

}  // namespace pixie

using pixie::PxStringUtil;

// Registers the functions for scripts, with the defaults of the trailing parameters in braces.
// Note that sameClassName compares simple names by default, whereas getClassName returns the full
// one.
RT_STATIC_REFLECT(PxStringUtil, "pixie.util.PxStringUtil") {
  c.staticMethod("formatTime", &PxStringUtil::formatTime, {rt::Value(false)})
      .staticMethod("formatArray", [](rt::Array* a) { return PxStringUtil::formatArray(a); })
      .staticMethod("formatStringMap", &PxStringUtil::formatStringMap)
      .staticMethod("formatMoney", &PxStringUtil::formatMoney, {rt::Value(true), rt::Value(true)})
      .staticMethod("formatBytes", &PxStringUtil::formatBytes, {rt::Value(2)})
      .staticMethod("formatTicks", &PxStringUtil::formatTicks)
      .staticMethod("formatPackage", &PxStringUtil::formatPackage)
      .staticMethod("getClassName", &PxStringUtil::getClassName, {rt::Value(false)})
      .staticMethod("getEnumName", &PxStringUtil::getEnumName, {rt::Value(false)})
      .staticMethod("sameClassName", &PxStringUtil::sameClassName, {rt::Value(true)})
      .staticMethod("getDebugString",
                    [](rt::Array* a) {
                      // Script lists hold plain values. Elements that are not label-value pairs
                      // become null references here, which getDebugString skips, and a null list
                      // gives "()".
                      std::vector<rt::Ref<LabelValuePair>> pairs;
                      if (a)
                        for (const rt::Value& v : a->items) pairs.emplace_back(v.objectAs<pixie::LabelValuePair>());
                      return PxStringUtil::getDebugString(pairs);
                    })
      .staticMethod("htmlFormat", &PxStringUtil::htmlFormat,
                    {rt::Value(12), rt::Value(), rt::Value(false), rt::Value(false), rt::Value(false)})
      .staticMethod("toTitleCase", &PxStringUtil::toTitleCase)
      .staticMethod("toUnderscoreCase", &PxStringUtil::toUnderscoreCase)
      .staticMethod("insert", &PxStringUtil::insert)
      .staticMethod("remove", &PxStringUtil::remove)
      .staticMethod("contains", &PxStringUtil::contains)
      .staticMethod("isNullOrEmpty", &PxStringUtil::isNullOrEmpty)
      .staticMethod("filterDigits", &PxStringUtil::filterDigits)
      .staticMethod("toIntArray", &PxStringUtil::toIntArray)
      .staticMethod("toFloatArray", &PxStringUtil::toFloatArray)
      .staticMethod("sortAlphabetically", &PxStringUtil::sortAlphabetically)
      .staticMethod("getHost", &PxStringUtil::getHost)
      .staticMethod("getDomain", &PxStringUtil::getDomain)
      .staticMethod("arrayToCSV", &PxStringUtil::arrayToCSV, {rt::Value(false)})
      .staticMethod("bitmapToCSV", &PxStringUtil::bitmapToCSV, {rt::Value(false), rt::Value(1), rt::Value()})
      .staticMethod("imageToCSV", &PxStringUtil::imageToCSV, {rt::Value(false), rt::Value(1), rt::Value()});
}
