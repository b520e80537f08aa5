// The XML parser and a walk over every node it gives.
// fuzz-libs: runtime
#include "FuzzSupport.h"
#include "runtime/xml/Xml.h"

namespace {
void walk(const rt::Ref<rt::Xml>& node, int depth) {
  if (depth > 64) return;
  if (node->isElement()) {
    (void)node->nodeName();
    for (const std::string& a : node->attributes()) (void)node->get(a);
  } else if (!node->isDocument()) {
    (void)node->nodeValue();
  }
  for (const rt::Ref<rt::Xml>& c : node->children()) walk(c, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  fuzz::attempt([&] {
    rt::Ref<rt::Xml> doc = rt::Xml::parse(fuzz::text(data, size));
    walk(doc, 0);
    (void)doc->toString();
  });
  return 0;
}
