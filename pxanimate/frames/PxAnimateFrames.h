// PxAnimateFrames: the frame collection of an atlas sprite. An export
// spreads its pieces over several sprite maps, each with its own image, so
// the collection holds frames of several graphics at once (each frame keeps
// its own parent graphic; the collection has none) and holds one use of
// each of those graphics until it is destroyed.
//
// Loaders: a whole export folder or zip archive (`fromTextureAtlas`), one
// sprite map and its image (`fromAnimateAtlas`), and six other atlas
// descriptions (Sparrow XML, Starling and Cocos2D property lists, packer
// JSON, Edge Animate JSON, sprite sheets declared in a script file). A
// description that cannot be read is reported in the engine log and loads
// nothing; no loader raises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/Array.h"
#include "runtime/xml/Xml.h"

namespace pxanimate {

class PX_PXANIMATE_API PxAnimateFrames : public pixie::PxAtlasFrames {
  RT_CLASS(PxAnimateFrames, pixie::PxAtlasFrames)

 public:
  // Archives larger than this are refused before they are read.
  static constexpr size_t kMaxArchiveBytes = size_t(256) << 20;

  PxAnimateFrames();

  // The parent graphics of the collections merged in, each once.
  rt::Ref<rt::Array> parents = rt::make<rt::Array>();  // of PxGraphic (null for a collection without one)
  // The entries of the archive being loaded (without its animation
  // document), handed over by the atlas sprite and emptied by the load.
  static rt::Ref<rt::Array> zip;
  static rt::Value data;

  static rt::Ref<PxAnimateFrames> fromTextureAtlas(const std::string& path);
  static rt::Ref<PxAnimateFrames> fromAnimateAtlas(const rt::Value& spriteMap, const rt::Value& image);
  static rt::Ref<pixie::PxFrame> textureAtlasHelper(rt::Ref<pixie::PxGraphic> graphic, const rt::Value& sprite,
                                                    const rt::Value& meta);
  rt::Ref<PxAnimateFrames> animateConcat(rt::Ref<pixie::PxFramesCollection> other);
  static int32_t max(int32_t a, int32_t b) { return a >= b ? a : b; }

  // The other formats: each gives an atlas collection of one image, or none.
  static rt::Ref<pixie::PxAtlasFrames> fromSparrow(const rt::Value& xml, const rt::Value& image = rt::Value());
  static rt::Ref<pixie::PxAtlasFrames> fromStarling(const rt::Value& plist, const rt::Value& image = rt::Value());
  static rt::Ref<pixie::PxAtlasFrames> fromCocos2D(const std::string& path, const rt::Value& image = rt::Value());
  static rt::Ref<pixie::PxAtlasFrames> fromJson(const rt::Value& json, const rt::Value& image = rt::Value());
  static rt::Ref<pixie::PxAtlasFrames> fromEdgeAnimate(const std::string& json, const rt::Value& image = rt::Value());
  static rt::Ref<pixie::PxAtlasFrames> fromEaselJS(const std::string& path, const rt::Value& image = rt::Value());
  static void starlingHelper(const std::string& name, const rt::Value& desc, rt::Ref<pixie::PxAtlasFrames> target);
  static void cocosHelper(const std::string& name, const rt::Value& desc, rt::Ref<pixie::PxAtlasFrames> target);
  static void texturePackerHelper(const std::string& name, const rt::Value& desc,
                                  rt::Ref<pixie::PxAtlasFrames> target);

  // The graphic of an image source (a graphic, a bitmap, an asset key or a
  // file path), or none.
  static rt::Ref<pixie::PxGraphic> graphicOf(const rt::Value& image);
  // A text that may start with a byte-order mark, without it.
  static std::string withoutBOM(std::string text);

  void destroy() override;

 private:
  void useGraphic(pixie::PxGraphic* g);
  void addSprites(pixie::PxFramesCollection& into, rt::Ref<pixie::PxGraphic> g, const rt::Value& doc);
  static rt::Ref<PxAnimateFrames> fromArchive(const std::string& path);
  static rt::Ref<PxAnimateFrames> fromFolder(const std::string& path);
  static rt::Ref<PxAnimateFrames> finish(rt::Ref<PxAnimateFrames> result);
  // The sprites of one sprite map on its graphic: the collection already
  // attached to it, or a new one read from the document and attached.
  static rt::Ref<pixie::PxFramesCollection> sheetOf(const rt::Ref<pixie::PxGraphic>& g, const rt::Value& doc);
};

}  // namespace pxanimate
