// PxAtlasFrames: the frames of a texture atlas (collection kind ATLAS), and
// the readers of the atlas description formats: Sparrow XML, TexturePacker
// JSON (hash and array form) and XML, Sprite Sheet Packer text, LibGDX text
// and Aseprite JSON.
//
// An atlas is read once per graphic: every reader first looks for an atlas
// collection already attached to the graphic and returns it, whatever
// description it is given, so all sprites of one image share one collection.
// A reader registers its new collection with the graphic before it parses,
// so a description that fails half-way (the error reaches the caller) leaves
// the frames read before the fault in place.
//
// Descriptions: an XML description is the XML text, the id of a text asset
// holding it, or a parsed rt::Xml; a JSON description is the JSON text, an
// asset id, or an already parsed value; a text description is the text or an
// asset id. Sources are graphic sources (PxGraphic, BitmapData or asset id).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pixie/graphics/atlas/AtlasParsers.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxAtlasFrames : public PxFramesCollection {
  RT_CLASS(PxAtlasFrames, PxFramesCollection)

 public:
  explicit PxAtlasFrames(rt::Ref<PxGraphic> parent, PxPoint border = nullptr);

  // Graphics whose collections were merged in; each holds one use.
  std::vector<rt::Ref<PxGraphic>> usedGraphics;

  static rt::Ref<PxAtlasFrames> findFrame(rt::Ref<PxGraphic> graphic, PxBasePoint* border = nullptr);
  rt::Ref<PxAtlasFrames> addAtlas(rt::Ref<PxAtlasFrames> other, bool overwrite = false);
  rt::Ref<PxAtlasFrames> concat(rt::Ref<PxAtlasFrames> other, bool overwrite = false);
  rt::Ref<PxFramesCollection> addBorder(PxBasePoint* border) override;
  void destroy() override;

  // Adds one parsed region through addAtlasFrame.
  rt::Ref<PxFrame> addRegion(AtlasParsers::Region& region);

  // Readers.
  static rt::Ref<PxAtlasFrames> fromSparrow(const rt::Value& source, const rt::Value& description);
  static rt::Ref<PxAtlasFrames> fromTexturePackerJson(const rt::Value& source, const rt::Value& description,
                                                      bool useFrameDuration = false);
  static void texturePackerHelper(const std::string& name, const rt::Value& entry, rt::Ref<PxAtlasFrames> frames,
                                  bool useFrameDuration = false);
  static rt::Ref<PxAtlasFrames> fromTexturePackerXml(const rt::Value& source, const rt::Value& description);
  static rt::Ref<PxAtlasFrames> fromAseprite(const rt::Value& source, const rt::Value& description);
  static rt::Ref<PxAtlasFrames> fromSpriteSheetPacker(const rt::Value& source, const rt::Value& description);
  static rt::Ref<PxAtlasFrames> fromLibGdx(const rt::Value& source, const rt::Value& description);
  static rt::Ref<rt::Record> getDimensions(const std::string& line);

  // The description forms, resolved (asset ids read from the asset store).
  static rt::Ref<rt::Xml> getXml(const rt::Value& description);
  static rt::Value getJson(const rt::Value& description);
  static std::string getText(const rt::Value& description);
};

}  // namespace pixie
