/*
 * Reads the children and attributes of an XML node by name, with a selectable reaction when one is
 * missing. Child lookups that can report go through getHelper and attribute lookups through find;
 * both take a report function, and the public flavours differ only in which shared report they
 * pass. A report that throws ends the call, while one that returns lets the lookup go on to null
 * or to the caller's backup. The views made by node() and att() are new objects on each call, all
 * holding the same underlying node.
 */
#include "pixie/graphics/frames/bmfont/BMFontXml.h"

#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

namespace bmfont {

// The constructors of all three wrappers pass their node through here, so the accessors use _node
// without a null check and only have to tell documents from elements.
rt::Ref<rt::Xml> checkedNode(rt::Ref<rt::Xml> node) {
  // Must come first, since the next test already dereferences the node.
  if (!node) throw rt::NullReference();
  if (!node->isElement() && !node->isDocument())
    throw rt::Exception(std::string("Invalid nodeType ") + rt::Xml::nodeTypeName(node->nodeType()));
  return node;
}

// The lambda does not return, so a helper given this report never reaches its fallback for a
// missing item. The function object is a local static, built on the first call, which is why a
// reference to it can be returned.
const BMFontReport& raiseReport() {
  static const BMFontReport report = [](const std::string& text) { throw rt::Exception(text); };
  return report;
}

// This report returns after logging, so the lookup that called it carries on to null or the
// backup.
const BMFontReport& warnReport() {
  static const BMFontReport report = [](const std::string& text) {
    engineLog::warn(text);
  };
  return report;
}

const BMFontReport& errorReport() {
  static const BMFontReport report = [](const std::string& text) {
    engineLog::error(text);
  };
  return report;
}

}  // namespace bmfont

namespace {

// A document is answered with a fixed word before nodeName() is asked, so messages and name() can
// treat both node kinds alike.
std::string nameOf(const rt::Xml& node) { return node.isDocument() ? "Document" : node.nodeName(); }

// An empty std::function tests false, so the `if (report)` guards skip the call and the building
// of its message. Calling it without such a guard would throw std::bad_function_call.
const BMFontReport& silent() {
  static const BMFontReport none;
  return none;
}

}  // namespace

BMFontXml::BMFontXml(rt::Ref<rt::Xml> node) : _node(bmfont::checkedNode(std::move(node))) {}

std::string BMFontXml::name() const { return nameOf(*_node); }
rt::Ref<NodeAccess> BMFontXml::node() const { return rt::make<NodeAccess>(_node); }
rt::Ref<AttribAccess> BMFontXml::att() const { return rt::make<AttribAccess>(_node); }
// Hands out the bare rt::Xml nodes, whereas nodes() wraps its matches.
std::vector<rt::Ref<rt::Xml>> BMFontXml::elements() const { return _node->elements(); }

// Throws on a document instead of answering false; on that same node intSafe would quietly return
// its backup.
bool BMFontXml::has(const std::string& attribute) const {
  if (_node->isDocument()) throw rt::Exception("Cannot access document attribute " + attribute);
  return _node->exists(attribute);
}

bool BMFontXml::hasNode(const std::string& element) const { return _node->firstElementNamed(element) != nullptr; }

// No report is involved here: when no child matches, the caller gets an empty list.
std::vector<rt::Ref<BMFontXml>> BMFontXml::nodes(const std::string& element) const {
  std::vector<rt::Ref<BMFontXml>> out;
  for (rt::Ref<rt::Xml>& child : _node->elementsNamed(element)) out.push_back(rt::make<BMFontXml>(child));
  return out;
}

// ---- Child elements ----------------------------------------------------------

NodeAccess::NodeAccess(rt::Ref<rt::Xml> node) : _node(bmfont::checkedNode(std::move(node))) {}

// Only the first match is wrapped. With no "pages" child under a "font" element, the report
// receives "font is missing element pages", and null is returned if the report returns.
rt::Ref<BMFontXml> NodeAccess::getHelper(const std::string& element, const BMFontReport& report) const {
  if (rt::Ref<rt::Xml> child = _node->firstElementNamed(element)) return rt::make<BMFontXml>(child);
  if (report) report(nameOf(*_node) + " is missing element " + element);
  return nullptr;
}

// The result is never null, because the report throws on a miss; the other flavours can return
// null and need a check.
rt::Ref<BMFontXml> NodeAccess::get(const std::string& element) const {
  return getHelper(element, bmfont::raiseReport());
}
rt::Ref<BMFontXml> NodeAccess::getWarn(const std::string& element) const {
  return getHelper(element, bmfont::warnReport());
}
rt::Ref<BMFontXml> NodeAccess::getError(const std::string& element) const {
  return getHelper(element, bmfont::errorReport());
}
rt::Ref<BMFontXml> NodeAccess::getSafe(const std::string& element) const { return getHelper(element, silent()); }

// ---- Attributes --------------------------------------------------------------

AttribAccess::AttribAccess(rt::Ref<rt::Xml> node) : _node(bmfont::checkedNode(std::move(node))) {}

// Shared by the three typed helpers. The test is for presence, not content, so an attribute with
// empty text counts as found and is not reported.
std::optional<std::string> AttribAccess::find(const std::string& name, const BMFontReport& report) const {
  // A document goes through the report as well, so the flavour decides whether this throws, logs
  // or stays silent.
  if (_node->isDocument()) {
    if (report) report("Cannot access document attribute " + name);
    return std::nullopt;
  }
  std::optional<std::string> value = _node->get(name);
  if (!value && report) report(_node->nodeName() + " is missing attribute " + name);
  return value;
}

std::optional<std::string> AttribAccess::stringHelper(const std::string& name, const BMFontReport& report,
                                                      std::optional<std::string> backup) const {
  std::optional<std::string> value = find(name, report);
  return value ? value : backup;
}

// The backup replaces only a missing attribute, not an unreadable one: with a backup of 5, "12px"
// gives 12, "abc" gives 0 and no attribute gives 5.
int32_t AttribAccess::intHelper(const std::string& name, const BMFontReport& report, int32_t backup) const {
  std::optional<std::string> value = find(name, report);
  return value ? BMFontUtil::readInt(*value) : backup;
}

// Present text "false" or "" gives true, since only "0" reads as false; the backup has no say
// then.
bool AttribAccess::boolHelper(const std::string& name, const BMFontReport& report, bool backup) const {
  std::optional<std::string> value = find(name, report);
  return value ? BMFontUtil::readFlag(*value) : backup;
}

// The dereference relies on raiseReport throwing: a report that returned would leave the nullopt
// backup here.
std::string AttribAccess::string(const std::string& name) const {
  return *stringHelper(name, bmfont::raiseReport(), std::nullopt);
}
// The 0 only fills the parameter; a missing attribute throws before it could be returned.
int32_t AttribAccess::int_(const std::string& name) const { return intHelper(name, bmfont::raiseReport(), 0); }
bool AttribAccess::bool_(const std::string& name) const { return boolHelper(name, bmfont::raiseReport(), false); }

std::optional<std::string> AttribAccess::stringSafe(const std::string& name, std::optional<std::string> backup) const {
  return stringHelper(name, silent(), std::move(backup));
}
int32_t AttribAccess::intSafe(const std::string& name, int32_t backup) const {
  return intHelper(name, silent(), backup);
}
bool AttribAccess::boolSafe(const std::string& name, bool backup) const { return boolHelper(name, silent(), backup); }

// The backup is still returned after the warning, so a missing attribute does not stop the caller.
std::optional<std::string> AttribAccess::stringWarn(const std::string& name, std::optional<std::string> backup) const {
  return stringHelper(name, bmfont::warnReport(), std::move(backup));
}
int32_t AttribAccess::intWarn(const std::string& name, int32_t backup) const {
  return intHelper(name, bmfont::warnReport(), backup);
}
bool AttribAccess::boolWarn(const std::string& name, bool backup) const {
  return boolHelper(name, bmfont::warnReport(), backup);
}

std::optional<std::string> AttribAccess::stringError(const std::string& name, std::optional<std::string> backup) const {
  return stringHelper(name, bmfont::errorReport(), std::move(backup));
}
int32_t AttribAccess::intError(const std::string& name, int32_t backup) const {
  return intHelper(name, bmfont::errorReport(), backup);
}
bool AttribAccess::boolError(const std::string& name, bool backup) const {
  return boolHelper(name, bmfont::errorReport(), backup);
}

}  // namespace pixie

using pixie::AttribAccess;
using pixie::BMFontReport;
using pixie::BMFontXml;
using pixie::NodeAccess;

RT_REFLECT(BMFontXml, "pixie.graphics.frames.bmfont.BMFontXml") {
  c.method("xml", &BMFontXml::xml)
      .method("name", &BMFontXml::name)
      .method("node", &BMFontXml::node)
      .method("att", &BMFontXml::att)
      .method("elements", &BMFontXml::elements)
      .method("has", &BMFontXml::has)
      .method("hasNode", &BMFontXml::hasNode)
      .method("nodes", &BMFontXml::nodes)
      .constructor<rt::Ref<rt::Xml>>();
}

RT_REFLECT(NodeAccess, "pixie.graphics.frames.bmfont.NodeAccess") {
  // The lambda takes the report by value, while the method takes a reference. An empty report is
  // accepted and silences the message.
  c.method("get", &NodeAccess::get)
      .method("getWarn", &NodeAccess::getWarn)
      .method("getError", &NodeAccess::getError)
      .method("getSafe", &NodeAccess::getSafe)
      .method("getHelper", [](NodeAccess& a, const std::string& n, BMFontReport r) { return a.getHelper(n, r); })
      .constructor<rt::Ref<rt::Xml>>();
}

RT_REFLECT(AttribAccess, "pixie.graphics.frames.bmfont.AttribAccess") {
  using Text = std::optional<std::string>;
  // int_ and bool_ carry the underscore because the bare words are C++ keywords; the reflected
  // names drop it.
  c.method("string", &AttribAccess::string)
      .method("int", &AttribAccess::int_)
      .method("bool", &AttribAccess::bool_)
      .method("stringSafe", &AttribAccess::stringSafe)
      .method("intSafe", &AttribAccess::intSafe)
      .method("boolSafe", &AttribAccess::boolSafe)
      .method("stringWarn", &AttribAccess::stringWarn)
      .method("intWarn", &AttribAccess::intWarn)
      .method("boolWarn", &AttribAccess::boolWarn)
      .method("stringError", &AttribAccess::stringError)
      .method("intError", &AttribAccess::intError)
      .method("boolError", &AttribAccess::boolError)
      .method("stringHelper",
              [](AttribAccess& a, const std::string& n, BMFontReport r, Text b) { return a.stringHelper(n, r, b); })
      .method("intHelper",
              [](AttribAccess& a, const std::string& n, BMFontReport r, int32_t b) { return a.intHelper(n, r, b); })
      .method("boolHelper",
              [](AttribAccess& a, const std::string& n, BMFontReport r, bool b) { return a.boolHelper(n, r, b); })
      .constructor<rt::Ref<rt::Xml>>();
}
