/*
 * Wraps pugixml so that scripts can read a document and edit its attributes. parse loads the text
 * into one shared document and returns a handle to its root; moving to children or a parent goes
 * through wrap, which gives each new handle a share of the same document. Handles hold no copy of
 * the content, so an attribute set through one is seen through every other handle to that node.
 * Reading an attribute from a node that is not an element finds nothing, while changing one
 * throws.
 */
#include "runtime/xml/Xml.h"

#include <sstream>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace rt {

namespace {
// parse_default leaves out instructions, comments, the declaration and the doctype, so they are
// added here. It also lacks parse_ws_pcdata, which is why text of white space alone is dropped.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_pi | pugi::parse_comments |
                                 pugi::parse_declaration | pugi::parse_doctype;
}

Ref<Xml> Xml::parse(std::string_view text) {
  // The document lives on the heap because nodes point into it and must stay valid as shares are
  // passed around. load_buffer copies the text, so the caller's buffer may go once parse returns.
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_parse_result res = doc->load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
  // A text without any element is a document without elements, not an error.
  if (!res && res.status != pugi::status_no_document_element)
    throw Exception(Value(std::string(res.description())),
                    "Xml parse error: " + std::string(res.description()) + " at offset " + std::to_string(res.offset));
  pugi::xml_node root = *doc;
  return make<Xml>(std::move(doc), root);
}

int32_t Xml::nodeType() const noexcept {
  switch (node_.type()) {
    case pugi::node_element: return Element;
    case pugi::node_pcdata: return PCData;
    case pugi::node_cdata: return CData;
    case pugi::node_comment: return Comment;
    case pugi::node_doctype: return DocType;
    case pugi::node_document: return Document;
    default: return ProcessingInstruction;  // instructions and the <?xml ?> declaration
  }
}

// These strings also name the static fields registered for scripts below, so changing one renames
// a script constant.
const char* Xml::nodeTypeName(int32_t type) noexcept {
  switch (type) {
    case Element: return "Element";
    case PCData: return "PCData";
    case CData: return "CData";
    case Comment: return "Comment";
    case DocType: return "DocType";
    case ProcessingInstruction: return "ProcessingInstruction";
    case Document: return "Document";
    default: return "Unknown";
  }
}

// `what` is the member being called, for the message: set on a document gives "Bad node type,
// expected Element but found Document (set)".
void Xml::requireElement(const char* what) const {
  if (!isElement())
    throw Exception(std::string("Bad node type, expected Element but found ") + nodeTypeName(nodeType()) + " (" + what + ")");
}

std::string Xml::nodeName() const {
  requireElement("nodeName");
  return node_.name();
}

std::string Xml::nodeValue() const {
  // pugixml would return an empty value for these kinds, which a caller could not tell from an
  // empty text.
  if (isElement() || isDocument())
    throw Exception(std::string("Bad node type, unexpected ") + nodeTypeName(nodeType()) + " (nodeValue)");
  return node_.value();
}

// An attribute written with an empty value gives "", not null, so exists() is true for it. If a
// name occurs twice the first one counts, as it does in set.
std::optional<std::string> Xml::get(std::string_view att) const {
  if (!isElement()) return std::nullopt;
  for (pugi::xml_attribute a : node_.attributes())
    if (att == a.name()) return std::string(a.value());
  return std::nullopt;
}

bool Xml::exists(std::string_view att) const { return get(att).has_value(); }

void Xml::set(std::string_view att, std::string_view value) {
  requireElement("set");
  // pugixml takes null-terminated strings and a string_view need not end in a null, hence the
  // copies.
  std::string name(att), val(value);
  pugi::xml_attribute a = node_.attribute(name.c_str());
  // An existing attribute keeps its place among the others; a new one goes last.
  if (!a) a = node_.append_attribute(name.c_str());
  a.set_value(val.c_str());
}

void Xml::remove(std::string_view att) {
  requireElement("remove");
  // Removing an attribute that is not there does nothing.
  node_.remove_attribute(std::string(att).c_str());
}

std::vector<std::string> Xml::attributes() const {
  std::vector<std::string> out;
  if (isElement())
    for (pugi::xml_attribute a : node_.attributes()) out.emplace_back(a.name());
  return out;
}

// An empty pugixml node becomes a null Ref, so firstChild of a leaf and parent of the document are
// null. Each call makes a new handle, so two handles to one node are different objects.
Ref<Xml> Xml::wrap(pugi::xml_node n) const { return n ? make<Xml>(doc_, n) : Ref<Xml>(); }

std::vector<Ref<Xml>> Xml::children() const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node n : node_.children()) out.push_back(wrap(n));
  return out;
}

std::vector<Ref<Xml>> Xml::elements() const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node n : node_.children())
    if (n.type() == pugi::node_element) out.push_back(wrap(n));
  return out;
}

// Looks at direct children only and compares the whole tag name, case and any namespace prefix
// included.
std::vector<Ref<Xml>> Xml::elementsNamed(std::string_view name) const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node n : node_.children())
    if (n.type() == pugi::node_element && name == n.name()) out.push_back(wrap(n));
  return out;
}

Ref<Xml> Xml::firstChild() const { return wrap(node_.first_child()); }

Ref<Xml> Xml::firstElement() const {
  for (pugi::xml_node n : node_.children())
    if (n.type() == pugi::node_element) return wrap(n);
  return nullptr;
}

Ref<Xml> Xml::firstElementNamed(std::string_view name) const {
  for (pugi::xml_node n : node_.children())
    if (n.type() == pugi::node_element && name == n.name()) return wrap(n);
  return nullptr;
}

Ref<Xml> Xml::parent() const { return wrap(node_.parent()); }

std::string Xml::innerData() const {
  // Only the first child counts: an element holding "a", a child element and then "b" gives "a",
  // where innerText gives "ab" if that child is empty. A leading comment is a node too and makes
  // the result "".
  pugi::xml_node c = node_.first_child();
  if (c && (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)) return c.value();
  return {};
}

std::string Xml::innerText() const {
  std::string out;
  struct Walker : pugi::xml_tree_walker {
    std::string* out;
    // traverse calls this for the nodes below the start, not for the start itself, so innerText of
    // a text node is "". Returning false would end the walk early.
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) *out += n.value();
      return true;
    }
  } w;
  w.out = &out;
  // traverse is not a const member, hence the cast; the walker only reads.
  const_cast<pugi::xml_node&>(node_).traverse(w);
  return out;
}

std::string Xml::toString() const {
  if (!node_) return {};
  std::ostringstream ss;
  // format_raw writes no indentation or line breaks. A declaration that was parsed is a node of
  // its own and is still written.
  node_.print(ss, "", pugi::format_raw | pugi::format_no_declaration);
  return ss.str();
}

RT_REFLECT(Xml, "Xml") {
  c.readonly("nodeType", &Xml::nodeType)
      .readonly("nodeName", &Xml::nodeName)
      .readonly("nodeValue", &Xml::nodeValue)
      .readonly("parent", &Xml::parent)
      .method("get", [](Xml& x, const std::string& a) { return x.get(a); })
      .method("set", [](Xml& x, const std::string& a, const std::string& v) { x.set(a, v); })
      .method("exists", [](Xml& x, const std::string& a) { return x.exists(a); })
      .method("remove", [](Xml& x, const std::string& a) { x.remove(a); })
      .method("attributes", &Xml::attributes)
      .method("iterator", &Xml::children)
      .method("elements", &Xml::elements)
      .method("elementsNamed", [](Xml& x, const std::string& n) { return x.elementsNamed(n); })
      .method("firstChild", &Xml::firstChild)
      .method("firstElement", &Xml::firstElement)
      .method("innerData", &Xml::innerData)
      .method("innerText", &Xml::innerText)
      .method("toString", &Xml::toString)
      .staticMethod("parse", [](const std::string& text) { return Xml::parse(text); });
  // The array is static because staticField is given the addresses of its entries. The loop uses
  // each kind as its own index, so the order must match the enum's values: Comment is 3 and has to
  // stand at kinds[3].
  static const int32_t kinds[] = {Element, PCData, CData, Comment, DocType, ProcessingInstruction, Document};
  for (int32_t k : kinds) c.staticField(nodeTypeName(k), &kinds[k]);
}

}  // namespace rt
