/*
 * Turns property list XML into runtime values by recursive descent. parse finds the outermost
 * dictionary, parseDict pairs each key with the value after it, and parseValue picks a conversion
 * by element name, calling parseDict again for nested dictionaries. Leaf elements get their text
 * through textOf, which throws on a wrong shape. A shared depth counter, raised and lowered by
 * Nested, bounds the recursion.
 */
#include "pxanimate/frames/PropertyList.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace pxanimate {

RT_STATIC_REFLECT(PropertyList, "pxanimate.frames.PropertyList") {
  c.staticProperty("_dateRegex", [] { return rt::Ref<rt::EReg>(&_dateRegex()); }, nullptr)
      .staticMethod("parse", [](const std::string& text) { return PropertyList::parse(text); })
      .staticMethod("parseDict", [](rt::Ref<rt::Xml> x) { return x ? PropertyList::parseDict(*x) : nullptr; })
      .staticMethod("parseValue", [](rt::Ref<rt::Xml> x) { return x ? PropertyList::parseValue(*x) : rt::Value(); })
      .staticMethod("parseDate", &PropertyList::parseDate);
}

// One regex object serves all calls and holds the groups of its last match, so matched must be
// read before the next match.
rt::EReg& PropertyList::_dateRegex() {
  static rt::EReg* r = [] {
    auto* e = new rt::EReg("(\\d{4}-\\d{2}-\\d{2})(?:T(\\d{2}:\\d{2}:\\d{2})Z)?", "");
    e->pin();
    return e;
  }();
  return *r;
}

namespace {
// The text of an element that holds one text or character-data child.
std::string textOf(const rt::Xml& node) {
  // Exactly one child is required, so an empty element such as <string></string> throws instead of
  // giving an empty text.
  std::vector<rt::Ref<rt::Xml>> kids = node.children();
  if (kids.size() != 1 || (kids[0]->nodeType() != rt::Xml::PCData && kids[0]->nodeType() != rt::Xml::CData))
    throw rt::Exception("Bad node type, unexpected " + std::string(kids.empty() ? "nothing" : "children") + " in <" +
                        node.nodeName() + ">");
  return kids[0]->nodeValue();
}

// How many lists and dictionaries the reading is inside of.
int depth = 0;
struct Nested {
  Nested() {
    // The test precedes the increment because a throwing constructor gets no destructor call:
    // level 1000 is accepted, level 1001 throws, and depth stays balanced.
    if (depth >= PropertyList::kMaxDepth)
      throw rt::Exception("The property list nests deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels");
    ++depth;
  }
  ~Nested() { --depth; }
  Nested(const Nested&) = delete;
  Nested& operator=(const Nested&) = delete;
};
}  // namespace

rt::Ref<rt::Record> PropertyList::parse(std::string_view text) {
  rt::Ref<rt::Xml> doc = rt::Xml::parse(text);
  rt::Ref<rt::Xml> root = doc ? doc->firstElement() : nullptr;
  if (!root) throw rt::Exception("The property list has no element");
  if (rt::Ref<rt::Xml> dict = root->firstElementNamed("dict")) return parseDict(*dict);
  return rt::make<rt::Record>();
}

rt::Ref<rt::Record> PropertyList::parseDict(const rt::Xml& node) {
  const Nested level;
  auto out = rt::make<rt::Record>();
  // Stays unset until the first key element, so a value standing before any key is skipped.
  std::optional<std::string> key;
  for (const rt::Ref<rt::Xml>& child : node.elements()) {
    if (child->nodeName() == "key") key = textOf(*child);
    else if (key) out->set(*key, parseValue(*child));
  }
  return out;
}

rt::Value PropertyList::parseValue(const rt::Xml& node) {
  const std::string name = node.nodeName();
  if (name == "array") {
    const Nested level;
    auto list = rt::make<rt::Array>();
    for (const rt::Ref<rt::Xml>& child : node.elements()) list->push(parseValue(*child));
    return rt::Value(list);
  }
  // The text is passed on as it stands, undecoded.
  if (name == "data") return rt::Value(textOf(node));
  if (name == "date") return rt::Value(parseDate(textOf(node)));
  if (name == "dict") return rt::Value(parseDict(node));
  if (name == "false") return rt::Value(false);
  if (name == "true") return rt::Value(true);
  if (name == "integer") {
    std::optional<int32_t> i = rt::number::parseInt(textOf(node));
    return i ? rt::Value(*i) : rt::Value();
  }
  if (name == "real") return rt::Value(rt::number::parseFloat(textOf(node)));
  if (name == "string") {
    std::string text = textOf(node);
    // Only the first character decides: text with a brace further in stays a plain string.
    if (text.empty() || text[0] != '{') return rt::Value(text);
    auto list = rt::make<rt::Array>();
    std::string piece;
    for (char ch : text) {
      if (ch == '{' || ch == '}') continue;
      if (ch == ',') {
        list->push(rt::Value(piece));
        piece.clear();
      } else {
        piece += ch;
      }
    }
    // The last piece has no comma after it, so it is added here; "{}" therefore gives a list of
    // one empty piece.
    list->push(rt::Value(piece));
    return rt::Value(list);
  }
  return rt::Value();
}

rt::Ref<rt::Date> PropertyList::parseDate(const std::string& text) {
  rt::EReg& re = _dateRegex();
  if (!re.match(text))
    throw rt::Exception("Invalid date \"" + text + "\" (only yyyy-mm-dd and yyyy-mm-ddThh:mm:ssZ supported)");
  std::string when = re.matched(1).value_or("");
  // Group 2 is absent for a plain date. "2013-05-01T10:20:30Z" becomes "2013-05-01 10:20:30";
  // without the Z the optional part fails to match and only the date is kept.
  if (std::optional<std::string> time = re.matched(2)) when += " " + *time;
  return rt::Date::fromString(when);
}

}  // namespace pxanimate
