// PropertyList: reads an XML property list (the frame descriptions of
// Starling and Cocos2D atlases) into records, lists and values: "dict" a
// record, "array" a list, "integer" an integer (null when unreadable),
// "real" a number, "true"/"false" flags, "date" a date, "data" its text,
// "string" its text, except that a text beginning with "{" becomes the list
// of pieces left after deleting every brace and splitting at commas (so
// "{{2,4},{30,40}}" gives 2, 4, 30 and 40). Unknown elements give null.
//
// Parsing fails with an rt::Exception on text that is not XML, has no
// element, a value element without its text, an unreadable date, or lists
// and dictionaries nested deeper than `kMaxDepth` (each level is a call:
// a mod's list nested a hundred thousand deep would overflow the stack).
#pragma once

#include <string>
#include <string_view>

#include "runtime/Record.h"
#include "runtime/regex/EReg.h"
#include "runtime/time/Date.h"
#include "runtime/xml/Xml.h"

namespace pxanimate {

class PX_PXANIMATE_API PropertyList {
  RT_STATIC_CLASS(PropertyList)

 public:
  static constexpr int kMaxDepth = 1000;

  static rt::EReg& _dateRegex();

  // The record of the first "dict" under the document's first element
  // (empty when it has none).
  static rt::Ref<rt::Record> parse(std::string_view text);
  static rt::Ref<rt::Record> parseDict(const rt::Xml& node);
  static rt::Value parseValue(const rt::Xml& node);
  static rt::Ref<rt::Date> parseDate(const std::string& text);
};

}  // namespace pxanimate
