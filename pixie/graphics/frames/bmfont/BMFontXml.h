// BMFontXml: typed access to one element (or document) of an XML bitmap-font
// descriptor, with a chosen reaction to a missing child or attribute. Its two
// views share the node: `node` reaches child elements, `att` attributes.
//
// Every accessor comes in the same five flavours: plain (raises the report
// text), Safe (default, silent), Warn and Error (default, logged in that
// style) and Helper (default, the report handed to the given function).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/xml/Xml.h"

namespace pixie {

class NodeAccess;
class AttribAccess;

// Receives the text that describes what is missing; null reports nothing.
using BMFontReport = std::function<void(const std::string&)>;

namespace bmfont {
// The node itself; raises "Invalid nodeType ..." unless it is an element or a document.
PX_PIXIE_API rt::Ref<rt::Xml> checkedNode(rt::Ref<rt::Xml> node);
// Reports that raise the text, or log it as a warning or as an error.
PX_PIXIE_API const BMFontReport& raiseReport();
PX_PIXIE_API const BMFontReport& warnReport();
PX_PIXIE_API const BMFontReport& errorReport();
}  // namespace bmfont

class PX_PIXIE_API BMFontXml : public rt::Object {
  RT_CLASS(BMFontXml, rt::Object)

 public:
  explicit BMFontXml(rt::Ref<rt::Xml> node);

  rt::Ref<rt::Xml> xml() const { return _node; }
  // The tag name, or "Document".
  std::string name() const;
  rt::Ref<NodeAccess> node() const;
  rt::Ref<AttribAccess> att() const;
  std::vector<rt::Ref<rt::Xml>> elements() const;
  bool has(const std::string& attribute) const;
  bool hasNode(const std::string& element) const;
  std::vector<rt::Ref<BMFontXml>> nodes(const std::string& element) const;

  rt::Ref<rt::Xml> _node;
};

class PX_PIXIE_API NodeAccess : public rt::Object {
  RT_CLASS(NodeAccess, rt::Object)

 public:
  explicit NodeAccess(rt::Ref<rt::Xml> node);

  // The first child element of that name.
  rt::Ref<BMFontXml> get(const std::string& element) const;
  rt::Ref<BMFontXml> getWarn(const std::string& element) const;
  rt::Ref<BMFontXml> getError(const std::string& element) const;
  rt::Ref<BMFontXml> getSafe(const std::string& element) const;
  rt::Ref<BMFontXml> getHelper(const std::string& element, const BMFontReport& report) const;

  rt::Ref<rt::Xml> _node;
};

class PX_PIXIE_API AttribAccess : public rt::Object {
  RT_CLASS(AttribAccess, rt::Object)

 public:
  explicit AttribAccess(rt::Ref<rt::Xml> node);

  // Present integers read leniently (no digits reads 0); flags are true
  // for every value but exactly "0".
  std::string string(const std::string& name) const;
  int32_t int_(const std::string& name) const;
  bool bool_(const std::string& name) const;
  std::optional<std::string> stringSafe(const std::string& name, std::optional<std::string> backup) const;
  int32_t intSafe(const std::string& name, int32_t backup) const;
  bool boolSafe(const std::string& name, bool backup) const;
  std::optional<std::string> stringWarn(const std::string& name, std::optional<std::string> backup) const;
  int32_t intWarn(const std::string& name, int32_t backup) const;
  bool boolWarn(const std::string& name, bool backup) const;
  std::optional<std::string> stringError(const std::string& name, std::optional<std::string> backup) const;
  int32_t intError(const std::string& name, int32_t backup) const;
  bool boolError(const std::string& name, bool backup) const;
  std::optional<std::string> stringHelper(const std::string& name, const BMFontReport& report,
                                          std::optional<std::string> backup) const;
  int32_t intHelper(const std::string& name, const BMFontReport& report, int32_t backup) const;
  bool boolHelper(const std::string& name, const BMFontReport& report, bool backup) const;

  rt::Ref<rt::Xml> _node;

 private:
  // The attribute's text, or nullopt after reporting what is missing.
  std::optional<std::string> find(const std::string& name, const BMFontReport& report) const;
};

namespace bmfont {
// The records read from every child element of that name, in document order.
template <class Record>
rt::Ref<rt::Array> readChildren(const BMFontXml& container, const std::string& element) {
  auto list = rt::make<rt::Array>();
  for (const rt::Ref<BMFontXml>& child : container.nodes(element)) list->push(rt::Value(Record::fromXml(*child)));
  return list;
}
}  // namespace bmfont

}  // namespace pixie
