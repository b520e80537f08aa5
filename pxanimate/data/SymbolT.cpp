/*
 * Builds the script enum once and maps export text and script values to the native kind. The list
 * in info() must stay in the C++ enumerators' order, because value() uses an enumerator's number
 * as an index into it.
 */
#include "pxanimate/data/SymbolT.h"

#include "pxanimate/data/EnumValues.h"

namespace pxanimate {

rt::EnumInfo& SymbolTs::info() {
  static rt::EnumInfo* e = makeEnum("pxanimate.data.SymbolT", {{"Graphic", 0}, {"MovieClip", 0}, {"Button", 0}});
  return *e;
}

SymbolT SymbolTs::fromText(const std::optional<std::string>& text) {
  if (!text) return SymbolT::Graphic;
  if (*text == "B" || *text == "button") return SymbolT::Button;
  if (*text == "MC" || *text == "movieclip") return SymbolT::MovieClip;
  return SymbolT::Graphic;
}

}  // namespace pxanimate

pxanimate::SymbolT rt::ValueTraits<pxanimate::SymbolT>::from(const rt::Value& v) {
  return pxanimate::SymbolT(pxanimate::enumIndexOf(v, pxanimate::SymbolTs::info(), 0));
}
