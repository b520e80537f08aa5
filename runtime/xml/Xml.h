// Xml: a parsed XML document and views of its nodes.
//
// A node is a light handle (one pugixml node and a share of its document), so
// any node keeps its whole document alive for as long as it is held, also by
// a script. Parsing keeps elements, text, CDATA, comments, the doctype and
// processing instructions; text that is only white space is dropped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Xml final : public Object {
  RT_CLASS(Xml, Object)

 public:
  // Node kinds; their names are those nodeTypeName gives.
  enum NodeType : int32_t { Element = 0, PCData = 1, CData = 2, Comment = 3, DocType = 4, ProcessingInstruction = 5, Document = 6 };

  Xml() = default;
  Xml(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node) : doc_(std::move(doc)), node_(node) {}

  // Throws rt::Exception ("Xml parse error: ...") on text that is not well formed.
  static Ref<Xml> parse(std::string_view text);

  int32_t nodeType() const noexcept;
  static const char* nodeTypeName(int32_t type) noexcept;  // "Element", "Document", ...
  bool isElement() const noexcept { return node_.type() == pugi::node_element; }
  bool isDocument() const noexcept { return node_.type() == pugi::node_document; }

  // The element's tag name; throws on other kinds.
  std::string nodeName() const;
  // The text of a text, CDATA, comment, doctype or instruction node; throws on elements and documents.
  std::string nodeValue() const;

  // Attributes of an element (reading one on another kind gives null / false).
  std::optional<std::string> get(std::string_view att) const;
  bool exists(std::string_view att) const;
  void set(std::string_view att, std::string_view value);
  void remove(std::string_view att);
  std::vector<std::string> attributes() const;

  // Children in document order.
  std::vector<Ref<Xml>> children() const;
  std::vector<Ref<Xml>> elements() const;
  std::vector<Ref<Xml>> elementsNamed(std::string_view name) const;
  Ref<Xml> firstChild() const;
  Ref<Xml> firstElement() const;
  Ref<Xml> firstElementNamed(std::string_view name) const;
  Ref<Xml> parent() const;
  // The text of the first child when it is text or CDATA, else "".
  std::string innerData() const;
  // All text below this node, concatenated.
  std::string innerText() const;

  // The node written back as XML text, without added white space.
  std::string toString() const override;

  pugi::xml_node node() const noexcept { return node_; }

 private:
  Ref<Xml> wrap(pugi::xml_node n) const;
  void requireElement(const char* what) const;
  std::shared_ptr<pugi::xml_document> doc_;
  pugi::xml_node node_;
};

}  // namespace rt
