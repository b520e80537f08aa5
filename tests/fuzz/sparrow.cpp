// The Sparrow atlas readers: the plain-text fast path and the XML document
// path must agree on every text. When the fast path takes a text, the XML
// path must read it too, to the same regions or the same error.
#include "AtlasSupport.h"
#include "FuzzSupport.h"
#include "runtime/xml/Xml.h"

using pixie::AtlasParsers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  std::vector<fuzz::SavedRegion> fast, document;
  std::string fastError, documentError;
  bool plain = false;
  fuzz::attempt([&] { plain = AtlasParsers::sparrowText(text, fuzz::saveInto(fast)); }, &fastError);
  if (!fastError.empty()) plain = true;  // region faults are raised once the text is known plain
  if (!plain) {
    fuzz::require(fast.empty(), "the fast path handed out regions for a text it left to the XML parser");
    return 0;
  }
  const bool parsed = fuzz::attempt(
      [&] {
        rt::Ref<rt::Xml> doc = rt::Xml::parse(text);
        pugi::xml_node root;
        for (pugi::xml_node c = doc->node().first_child(); c && !root; c = c.next_sibling())
          if (c.type() == pugi::node_element) root = c;
        if (root) AtlasParsers::sparrow(root, fuzz::saveInto(document));
      },
      &documentError);
  fuzz::require(parsed || !documentError.starts_with("Xml parse error"), "the fast path read a text the XML parser refuses");
  fuzz::require(fastError == documentError, "the two paths raise different errors");
  fuzz::require(fast == document, "the two paths read different regions");
  return 0;
}
