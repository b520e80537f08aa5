// Font: a font face that text fields can use, known by its family name.
//
// Fonts come from TTF/OTF files (`fromFile`, the asset library's FONT
// assets) and are registered by name. A name no file was registered for
// falls back to the system's DejaVu faces: names with "mono" (or
// "_typewriter") to DejaVu Sans Mono, "_serif" to DejaVu Serif, all else to
// DejaVu Sans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Array.h"

namespace prism {

class PX_PRISM_API Font : public rt::Object {
  RT_CLASS(Font, rt::Object)

 public:
  Font() = default;
  std::string fontName;
  std::string fontStyle = "regular";  // "regular", "bold", "italic", "boldItalic"
  std::string fontType = "embedded";  // "embedded" or "device"
  std::string __path;                 // the font file

  // Reads the family and style from the file; null when it is no font.
  static rt::Ref<Font> fromFile(const std::string& path);
  static void registerFont(rt::Ref<Font> font);
  static rt::Ref<rt::Array> enumerateFonts(bool enumerateDeviceFonts = false);
  // The file for a family and style, falling back as described above; the
  // flags say whether the file itself is bold and italic (else the
  // renderer makes the style up).
  static std::string resolve(const std::string& name, bool bold, bool italic, bool* fileBold = nullptr,
                             bool* fileItalic = nullptr);
  // Forgets registered fonts (tests).
  static void clearRegistry();
  // Changes whenever what resolve() answers may change (a font registered
  // or the registry cleared), for callers that keep its answers.
  static uint32_t resolveVersion();

 private:
  static std::string resolveUncached(const std::string& name, bool bold, bool italic, bool* fileBold, bool* fileItalic);
};

}  // namespace prism
