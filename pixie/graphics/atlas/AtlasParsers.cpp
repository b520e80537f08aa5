#include "pixie/graphics/atlas/AtlasParsers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/text/StringTools.h"

namespace pixie {

using rt::number::parseFloat;
using rt::number::parseInt;

std::string_view AtlasParsers::substring(std::string_view s, int64_t start, int64_t end) {
  const int64_t len = int64_t(s.size());
  start = std::clamp<int64_t>(start, 0, len);
  end = std::clamp<int64_t>(end, 0, len);
  if (start > end) std::swap(start, end);
  return s.substr(size_t(start), size_t(end - start));
}

// ---- XML -------------------------------------------------------------------

namespace {

// The value of 1 to `maxDigits` decimal digits and nothing else. Nearly every
// atlas number is such a run (after an optional "-"), and reading it
// directly skips the general parse.
std::optional<int64_t> plainDigits(std::string_view text, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Integer attributes; anything but a plain whole number (white space, "+",
// hexadecimal, trailing text) goes through the full integer parse.
int32_t intOf(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (std::optional<int64_t> v = plainDigits(text.substr(negative ? 1 : 0), 9))
    return negative ? -int32_t(*v) : int32_t(*v);
  return parseInt(text).value_or(0);
}

// Decimal attributes; anything but a plain whole number goes through the full
// floating-point parse.
double decimalOf(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (std::optional<int64_t> v = plainDigits(text.substr(negative ? 1 : 0), 15))
    return negative ? -double(*v) : double(*v);
  return parseFloat(text);
}

bool isElement(const pugi::xml_node& n) { return n.type() == pugi::node_element; }

// The attributes a Sparrow region reads.
enum SparrowSlot { Name, X, Y, Width, Height, FrameX, FrameY, FrameWidth, FrameHeight, Rotated, FlipX, FlipY, Count };
const char* const kSparrowNames[Count] = {"name",   "x",          "y",           "width",   "height", "frameX",
                                          "frameY", "frameWidth", "frameHeight", "rotated", "flipX",  "flipY"};

// The values of one element by slot; an absent attribute has a null view (an
// empty value has an empty one). The last slot takes the ignored attributes.
using SparrowValues = std::string_view[Count + 1];

// The slot of an attribute name, or Count for names the reader ignores.
int sparrowSlot(std::string_view n) {
  switch (n.size()) {
    case 1: return n[0] == 'x' ? X : n[0] == 'y' ? Y : Count;
    case 4: return n == "name" ? Name : Count;
    case 5: return n == "width" ? Width : n == "flipX" ? FlipX : n == "flipY" ? FlipY : Count;
    case 6: return n == "height" ? Height : n == "frameX" ? FrameX : n == "frameY" ? FrameY : Count;
    case 7: return n == "rotated" ? Rotated : Count;
    case 10: return n == "frameWidth" ? FrameWidth : Count;
    case 11: return n == "frameHeight" ? FrameHeight : Count;
    default: return Count;
  }
}

// The first of a repeated attribute counts.
void keep(SparrowValues& values, std::string_view name, std::string_view value) {
  std::string_view& v = values[sparrowSlot(name)];
  if (!v.data()) v = value;
}

// One "SubTexture" element's region, handed to `emit`.
void sparrowRegion(std::string_view element, const std::string_view* value, AtlasParsers::Region& r,
                   const AtlasParsers::Emit& emit) {
  auto need = [&](SparrowSlot s) -> std::string_view {
    if (!value[s].data()) rt::raise(std::string(element) + " is missing attribute " + kSparrowNames[s]);
    return value[s];
  };
  auto isTrue = [&](SparrowSlot s) { return value[s] == "true"; };
  r.name = need(Name);
  r.x = decimalOf(need(X));
  r.y = decimalOf(need(Y));
  r.width = decimalOf(need(Width));
  r.height = decimalOf(need(Height));
  const bool rotated = isTrue(Rotated);
  r.flipX = isTrue(FlipX);
  r.flipY = isTrue(FlipY);
  r.offsetX = r.offsetY = 0;
  if (value[FrameX].data()) {
    const int32_t boxX = intOf(need(FrameX)), boxY = intOf(need(FrameY));
    r.sourceWidth = intOf(need(FrameWidth));
    r.sourceHeight = intOf(need(FrameHeight));
    // Negated as doubles: the least int has no int negation.
    r.offsetX = -double(boxX);
    r.offsetY = -double(boxY);
  } else if (rotated) {
    // Stored turned and not trimmed: the source is the stored size turned back.
    r.sourceWidth = r.height;
    r.sourceHeight = r.width;
  } else {
    r.sourceWidth = r.width;
    r.sourceHeight = r.height;
  }
  r.angle = rotated ? -90 : 0;
  r.duration = 0;
  emit(r);
}

// Reads Sparrow text in the plain shape the packers write, straight from the
// text: an optional XML declaration at the very start, then one root element
// whose children are empty elements ("<SubTexture .../>"), with white space
// and comments around them. Names are ASCII; attribute values hold no "&",
// "<", tab or line break, so each value is exactly the text between its
// quotes, as the XML parser would give it. Anything else (entities, text,
// CDATA, nested elements, a doctype, a mismatched end tag, a truncated file)
// is not read here: `read` returns false and the caller parses the document.
class SparrowText {
 public:
  // The text's terminating NUL (which a string always has) ends every scan
  // loop, so the loops need no test for the end of the text.
  explicit SparrowText(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Calls child(elementName, values) for each child element of the root, in
  // order, and returns true when the whole text has the plain shape. Values
  // point into the text.
  template <class Child>
  bool read(Child&& child) {
    auto ignore = [](std::string_view, std::string_view) {};
    if (startsWith("<?xml") && end_ - p_ > 5 && is(p_[5], Space)) {
      p_ += 5;
      // The XML parser ends the declaration at the first "?>", even inside a
      // quoted value: a value holding '?' or '>' is its to read.
      bool plainValues = true;
      auto declaration = [&](std::string_view, std::string_view v) {
        if (v.find_first_of("?>") != std::string_view::npos) plainValues = false;
      };
      if (!attributes(declaration) || !plainValues || !startsWith("?>")) return false;
      p_ += 2;
    }
    if (!misc() || !startsWith("<")) return false;
    ++p_;
    const std::string_view root = name();
    if (root.empty() || !attributes(ignore)) return false;
    if (startsWith("/>")) {
      p_ += 2;
    } else {
      if (!startsWith(">")) return false;
      ++p_;
      if (!children(root, child)) return false;
    }
    return misc() && p_ == end_;
  }

 private:
  // Character classes, one table look-up per character.
  enum : uint8_t { Space = 1, NameStart = 2, NameChar = 4, NotInValue = 8, DoubleQuote = 16, SingleQuote = 32 };
  static const std::array<uint8_t, 256>& classes() {
    static const std::array<uint8_t, 256> table = [] {
      std::array<uint8_t, 256> t{};
      for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') t[c] |= Space;
        // White space other than the space itself would be changed by the parser.
        if (c == '\t' || c == '\n' || c == '\r') t[c] |= NotInValue;
        if (letter) t[c] |= NameStart | NameChar;
        if (letter || (c >= '0' && c <= '9') || c == '-' || c == '.') t[c] |= NameChar;
        if (c == '&' || c == '<' || c == '\0') t[c] |= NotInValue;
        if (c == '"') t[c] |= DoubleQuote;
        if (c == '\'') t[c] |= SingleQuote;
      }
      return t;
    }();
    return table;
  }
  bool is(char c, uint8_t cls) const { return (classes_[uint8_t(c)] & cls) != 0; }

  bool startsWith(std::string_view s) const {
    return size_t(end_ - p_) >= s.size() && std::memcmp(p_, s.data(), s.size()) == 0;
  }
  bool skipSpace() {
    const char* from = p_;
    while (is(*p_, Space)) ++p_;
    return p_ != from;
  }
  std::string_view name() {
    const char* from = p_;
    if (is(*p_, NameStart))
      for (++p_; is(*p_, NameChar);) ++p_;
    return std::string_view(from, size_t(p_ - from));
  }
  // White space and comments; false on a comment without its end.
  bool misc() {
    for (;;) {
      skipSpace();
      if (!startsWith("<!--")) return true;
      std::string_view rest(p_ + 4, size_t(end_ - p_ - 4));
      const size_t close = rest.find("-->");
      // The XML parser stops at a NUL byte: a comment holding one is its to refuse.
      if (close == std::string_view::npos || rest.substr(0, close).find('\0') != std::string_view::npos) return false;
      p_ += 4 + close + 3;
    }
  }
  // The attributes of a tag, up to (not over) its closing "/>", ">" or "?>".
  template <class Attribute>
  bool attributes(Attribute&& attribute) {
    for (;;) {
      const bool spaced = skipSpace();
      if (p_ == end_) return false;
      if (*p_ == '/' || *p_ == '>' || *p_ == '?') return true;
      if (!spaced) return false;
      const std::string_view n = name();
      if (n.empty()) return false;
      skipSpace();
      if (p_ == end_ || *p_ != '=') return false;
      ++p_;
      skipSpace();
      if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
      const char quote = *p_++;
      const uint8_t stop = NotInValue | (quote == '"' ? DoubleQuote : SingleQuote);
      const char* from = p_;
      while (!is(*p_, stop)) ++p_;
      if (*p_ != quote) return false;
      attribute(n, std::string_view(from, size_t(p_ - from)));
      ++p_;
    }
  }
  template <class Child>
  bool children(std::string_view root, Child& child) {
    SparrowValues values;
    for (;;) {
      if (!misc() || p_ == end_ || *p_ != '<') return false;
      if (startsWith("</")) {
        p_ += 2;
        if (name() != root) return false;
        skipSpace();
        if (!startsWith(">")) return false;
        ++p_;
        return true;
      }
      ++p_;
      const std::string_view element = name();
      if (element.empty()) return false;
      std::fill(std::begin(values), std::end(values), std::string_view());
      if (!attributes([&](std::string_view n, std::string_view v) { keep(values, n, v); }) || !startsWith("/>"))
        return false;
      p_ += 2;
      child(element, values);
    }
  }

  const std::array<uint8_t, 256>& classes_ = classes();
  const char* p_;
  const char* end_;
};

}  // namespace

void AtlasParsers::sparrow(const pugi::xml_node& root, const Emit& emit) {
  Region r;
  SparrowValues values;
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
    if (!isElement(e) || std::strcmp(e.name(), "SubTexture") != 0) continue;
    std::fill(std::begin(values), std::end(values), std::string_view());
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) keep(values, a.name(), a.value());
    sparrowRegion(e.name(), values, r, emit);
  }
}

bool AtlasParsers::sparrowText(const std::string& text, const Emit& emit, const std::function<void(size_t)>& reserve) {
  // The regions' values are kept until the whole text is known to have the
  // plain shape, so that a text that must go to the XML parser (which may
  // reject it) has added no frame.
  struct Values {
    std::string_view slot[Count];
  };
  std::vector<Values> regions;
  regions.reserve(text.size() / 96 + 1);  // about one region per line
  if (!SparrowText(text).read([&](std::string_view element, const SparrowValues& values) {
        if (element == "SubTexture") std::copy_n(values, size_t(Count), regions.emplace_back().slot);
      }))
    return false;
  if (reserve) reserve(regions.size());
  Region r;
  for (const Values& v : regions) sparrowRegion("SubTexture", v.slot, r, emit);
  return true;
}

void AtlasParsers::texturePackerXml(const pugi::xml_node& root, const Emit& emit) {
  Region r;
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
    if (!isElement(e)) continue;
    r = Region();
    if (pugi::xml_attribute n = e.attribute("n")) r.name = n.value();
    r.x = intOf(e.attribute("x").as_string());
    r.y = intOf(e.attribute("y").as_string());
    r.width = intOf(e.attribute("w").as_string());
    r.height = intOf(e.attribute("h").as_string());
    const bool rotated = std::strcmp(e.attribute("r").as_string(), "y") == 0;
    r.sourceWidth = r.width;
    r.sourceHeight = r.height;
    if (e.attribute("oX") || e.attribute("oY")) {
      r.offsetX = intOf(e.attribute("oX").as_string());
      r.offsetY = intOf(e.attribute("oY").as_string());
      r.sourceWidth = intOf(e.attribute("oW").as_string());
      r.sourceHeight = intOf(e.attribute("oH").as_string());
    }
    r.angle = rotated ? -90 : 0;
    emit(r);
  }
}

// ---- JSON ------------------------------------------------------------------

namespace {

const rt::Record* recordOf(const rt::Value& v) { return v.isRecord() ? v.asRecord() : nullptr; }

bool truthy(const rt::Value& v) {
  if (v.isBool()) return v.asBool();
  if (v.isNumber()) return v.toFloat() != 0;
  return false;
}

// A number of an entry's sub-object; a missing or non-numeric value counts as 0.
double numberOf(const rt::Record& r, std::string_view key) {
  const rt::Value* v = r.getPtr(key);
  if (!v || v->isNull()) return 0;
  double d = v->toFloat();
  return d == d ? d : 0;
}

const rt::Record& needObject(const rt::Record& entry, const std::string& name, const char* key) {
  const rt::Value* v = entry.getPtr(key);
  if (!v || !v->isRecord()) rt::raise("The atlas frame \"" + name + "\" has no \"" + key + "\" object");
  return *v->asRecord();
}

}  // namespace

void AtlasParsers::texturePackerEntry(const std::string& name, const rt::Value& entryValue, bool frameDuration,
                                      const Emit& emit) {
  const rt::Record* entry = recordOf(entryValue);
  if (!entry) rt::raise("The atlas frame \"" + name + "\" is not an object");
  Region r;
  r.name = name;
  const rt::Value* rot = entry->getPtr("rotated");
  const bool rotated = rot && truthy(*rot);
  const rt::Record& frame = needObject(*entry, name, "frame");
  const rt::Record& source = needObject(*entry, name, "sourceSize");
  const rt::Record& sprite = needObject(*entry, name, "spriteSourceSize");
  r.x = numberOf(frame, "x");
  r.y = numberOf(frame, "y");
  // The file gives the unturned size; the bitmap holds the turned region.
  r.width = numberOf(frame, rotated ? "h" : "w");
  r.height = numberOf(frame, rotated ? "w" : "h");
  r.angle = rotated ? -90 : 0;
  r.sourceWidth = numberOf(source, "w");
  r.sourceHeight = numberOf(source, "h");
  r.offsetX = numberOf(sprite, "x");
  r.offsetY = numberOf(sprite, "y");
  if (frameDuration) {
    const rt::Value* d = entry->getPtr("duration");
    if (d && d->isNumber()) r.duration = d->toFloat() / 1000;
  }
  emit(r);
}

void AtlasParsers::texturePackerJson(const rt::Value& data, bool frameDuration, const Emit& emit) {
  const rt::Record* root = recordOf(data);
  if (!root) return;
  const rt::Value* frames = root->getPtr("frames");
  if (!frames) return;
  if (frames->isArray()) {
    // Copy the list: an emit may not change it, but the value must outlive the walk.
    std::vector<rt::Value> items = frames->asArray()->items;
    for (const rt::Value& item : items) {
      const rt::Record* e = recordOf(item);
      const rt::Value* fn = e ? e->getPtr("filename") : nullptr;
      texturePackerEntry(fn ? fn->toString() : "null", item, frameDuration, emit);
    }
  } else if (const rt::Record* hash = recordOf(*frames)) {
    for (const auto& [name, value] : hash->fields()) texturePackerEntry(name, value, frameDuration, emit);
  }
}

// ---- Text formats ----------------------------------------------------------

namespace {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

std::string_view trimView(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

void AtlasParsers::spriteSheetPacker(std::string_view text, const Emit& emit) {
  Region r;
  for (std::string_view line : splitLines(trimView(text))) {
    size_t eq = line.find('=');
    // A line without "=" (a blank line inside the text too) holds no region.
    if (eq == std::string_view::npos) continue;
    std::string_view values = line.substr(eq + 1);
    size_t next = values.find('=');
    if (next != std::string_view::npos) values = values.substr(0, next);
    values = trimView(values);
    r = Region();
    r.name = trimView(line.substr(0, eq));
    double* slots[4] = {&r.x, &r.y, &r.width, &r.height};
    size_t pos = 0;
    for (int i = 0; i < 4 && pos <= values.size(); ++i) {
      size_t sp = values.find(' ', pos);
      std::string_view piece = values.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
      *slots[i] = parseInt(piece).value_or(0);
      if (sp == std::string_view::npos) break;
      pos = sp + 1;
    }
    r.sourceWidth = r.width;
    r.sourceHeight = r.height;
    emit(r);
  }
}

AtlasParsers::Dimensions AtlasParsers::getDimensions(std::string_view line) {
  const int64_t colon = int64_t(line.find(':')), comma = int64_t(line.find(','));
  const int64_t c = colon == int64_t(std::string_view::npos) ? -1 : colon;
  const int64_t k = comma == int64_t(std::string_view::npos) ? -1 : comma;
  return {parseInt(substring(line, c + 1, k)), parseInt(substring(line, k + 1, int64_t(line.size())))};
}

namespace {

// The region of one LibGDX entry, from its decoded numbers.
void emitLibGdx(AtlasParsers::Region& r, std::string name, bool rotated, double x, double y, double w, double h,
                double origW, double origH, double offX, double offY, std::optional<int32_t> index,
                const AtlasParsers::Emit& emit) {
  r = AtlasParsers::Region();
  r.x = x;
  r.y = y;
  r.width = w;
  r.height = h;
  r.sourceWidth = origW;
  r.sourceHeight = origH;
  // The file counts the offset from the bottom of the untrimmed image.
  r.offsetX = offX;
  r.offsetY = origH - offY - h;
  r.angle = rotated ? 90 : 0;
  if (!index) name += "_null";
  else if (*index != -1) name += "_" + std::to_string(*index);
  r.name = name;
  emit(r);
}

// Files of the newer layout ("bounds:" lines) and of the older one with
// optional lines ("split:", "pad:") do not have seven lines per region; they
// are read by key instead of by position.
bool needsKeyedReading(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    std::string_view t = trimView(line);
    if (t.starts_with("bounds:") || t.starts_with("split:") || t.starts_with("pad:") || t.starts_with("offsets:"))
      return true;
  }
  return false;
}

std::vector<std::optional<int32_t>> numbersAfterColon(std::string_view line) {
  std::vector<std::optional<int32_t>> out;
  size_t colon = line.find(':');
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t comma = rest.find(',', pos);
    out.push_back(parseInt(rest.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos)));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return out;
}

void libGdxByKey(const std::vector<std::string_view>& lines, const AtlasParsers::Emit& emit) {
  AtlasParsers::Region r;
  bool inPage = false;  // reading the field lines of a page header
  bool haveRegion = false;
  std::string name;
  bool rotated = false;
  double x = 0, y = 0, w = 0, h = 0, origW = -1, origH = -1, offX = 0, offY = 0;
  std::optional<int32_t> index = -1;
  auto flush = [&] {
    if (!haveRegion) return;
    emitLibGdx(r, name, rotated, x, y, w, h, origW < 0 ? w : origW, origH < 0 ? h : origH, offX, offY, index, emit);
    haveRegion = false;
  };
  bool expectPage = true;
  for (std::string_view raw : lines) {
    std::string_view line = trimView(raw);
    if (line.empty()) {
      flush();
      expectPage = true;
      inPage = false;
      continue;
    }
    const bool field = line.find(':') != std::string_view::npos;
    if (!field) {
      flush();
      if (expectPage) {
        expectPage = false;
        inPage = true;
        continue;
      }
      inPage = false;
      haveRegion = true;
      name = std::string(line);
      rotated = false;
      x = y = w = h = offX = offY = 0;
      origW = origH = -1;
      index = -1;
      continue;
    }
    if (inPage || !haveRegion) continue;
    std::string_view key = trimView(line.substr(0, line.find(':')));
    auto n = numbersAfterColon(line);
    auto at = [&n](size_t i) { return double(i < n.size() && n[i] ? *n[i] : 0); };
    if (key == "bounds") {
      x = at(0), y = at(1), w = at(2), h = at(3);
    } else if (key == "xy") {
      x = at(0), y = at(1);
    } else if (key == "size") {
      w = at(0), h = at(1);
    } else if (key == "orig") {
      origW = at(0), origH = at(1);
    } else if (key == "offset") {
      offX = at(0), offY = at(1);
    } else if (key == "offsets") {
      offX = at(0), offY = at(1), origW = at(2), origH = at(3);
    } else if (key == "rotate") {
      std::string_view v = trimView(line.substr(line.find(':') + 1));
      rotated = v == "true" || v == "90";
    } else if (key == "index") {
      index = n.empty() ? std::nullopt : n[0];
    }
  }
  flush();
}

}  // namespace

void AtlasParsers::libGdx(std::string_view text, const Emit& emit) {
  std::vector<std::string_view> lines = splitLines(trimView(text));
  if (needsKeyedReading(lines)) return libGdxByKey(lines, emit);
  const size_t header = lines.size() > 3 && lines[3].find("repeat:") != std::string_view::npos ? 4 : 5;
  if (lines.size() <= header) return;
  const size_t regions = (lines.size() - header) / 7;
  Region r;
  for (size_t i = 0; i < regions; ++i) {
    const std::string_view* L = &lines[header + 7 * i];
    const bool rotated = L[1].find("true") != std::string_view::npos;
    Dimensions xy = getDimensions(L[2]), size = getDimensions(L[3]), orig = getDimensions(L[4]),
               off = getDimensions(L[5]);
    size_t colon = L[6].find(':');
    std::optional<int32_t> index =
        parseInt(colon == std::string_view::npos ? L[6] : L[6].substr(colon + 1));
    // A file saved with "\r\n" line ends would otherwise give names ending in "\r".
    std::string_view name = L[0];
    if (name.ends_with('\r')) name.remove_suffix(1);
    emitLibGdx(r, std::string(name), rotated, xy.x.value_or(0), xy.y.value_or(0), size.x.value_or(0),
               size.y.value_or(0), orig.x.value_or(0), orig.y.value_or(0), off.x.value_or(0), off.y.value_or(0),
               index, emit);
  }
}

}  // namespace pixie
