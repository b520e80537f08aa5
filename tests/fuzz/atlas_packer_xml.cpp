// The TexturePacker XML atlas reader, over any parsed document.
#include "AtlasSupport.h"
#include "FuzzSupport.h"
#include "runtime/xml/Xml.h"

// Hands the first element of the parsed text to the reader, then touches the regions it saved.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  std::vector<fuzz::SavedRegion> regions;
  fuzz::attempt([&] {
    rt::Ref<rt::Xml> doc = rt::Xml::parse(fuzz::text(data, size));
    // Comments or a doctype may precede the root element, so other node types are skipped.
    for (pugi::xml_node c = doc->node().first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) {
        pixie::AtlasParsers::texturePackerXml(c, fuzz::saveInto(regions));
        break;
      }
  });
  fuzz::touch(regions);
  return 0;
}
