// AtlasParsers: the readers of the texture-atlas description formats, turned
// into plain region records (name, stored rectangle, source size, offset,
// turn, mirroring, duration). PxAtlasFrames feeds each record to
// addAtlasFrame; tests and tools can read the records directly.
//
// Each reader hands out regions in file order through `emit` as it reads
// them, so regions read before a fault have already been handed out when the
// reader raises its error (rt::Exception with a message naming the fault).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"
#include "runtime/xml/Xml.h"

namespace pixie {

class PX_PIXIE_API AtlasParsers {
 public:
  AtlasParsers() = delete;

  struct Region {
    // Valid while `emit` runs (it points into the description being read).
    std::optional<std::string_view> name;
    double x = 0, y = 0, width = 0, height = 0;  // stored rectangle in the bitmap
    double sourceWidth = 0, sourceHeight = 0;    // untrimmed, unturned image size
    double offsetX = 0, offsetY = 0;             // stored pixels inside the source box
    int32_t angle = 0;                           // 0, 90 or -90
    bool flipX = false, flipY = false;
    double duration = 0;  // seconds
  };
  using Emit = std::function<void(Region&)>;

  // XML readers take the root element (a document's first element).
  static void sparrow(const pugi::xml_node& root, const Emit& emit);
  // The same regions read straight from the text of a Sparrow description,
  // when it has the plain shape the packers write; false (and nothing handed
  // out) for any other text, which then needs the XML parser. `reserve`, when
  // given, learns the number of regions before the first is handed out.
  static bool sparrowText(const std::string& text, const Emit& emit,
                          const std::function<void(size_t)>& reserve = {});
  static void texturePackerXml(const pugi::xml_node& root, const Emit& emit);
  // The parsed JSON value of a TexturePacker (or Aseprite) export.
  static void texturePackerJson(const rt::Value& data, bool frameDuration, const Emit& emit);
  static void texturePackerEntry(const std::string& name, const rt::Value& entry, bool frameDuration,
                                 const Emit& emit);
  // Text readers take the description text itself.
  static void spriteSheetPacker(std::string_view text, const Emit& emit);
  static void libGdx(std::string_view text, const Emit& emit);

  struct Dimensions {
    std::optional<int32_t> x, y;
  };
  // "key: x, y" of a LibGDX line (missing numbers are empty).
  static Dimensions getDimensions(std::string_view line);

  // The standard substring rules: negative bounds count as 0, bounds past the
  // end as the length, and reversed bounds are exchanged.
  static std::string_view substring(std::string_view s, int64_t start, int64_t end);
};

}  // namespace pixie
