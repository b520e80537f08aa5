/*
 * Gives a packing-tree rectangle its size queries, its teardown and the way from a packed image to
 * its frames. Sizes are read from `rect` on each call, so resizing a node changes what canPlace
 * answers next. For frames, a node asks its atlas for the collection and looks up its own key
 * there, then wraps the result as an image or tile view. After destroy, sizes read as 0 and frame
 * requests give null.
 */
#include "pixie/graphics/atlas/PxNode.h"

#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

// A null key becomes the empty string, so a fresh node has a key value; destroy leaves it null,
// which frameOf tests.
PxNode::PxNode(rt::Ref<PxRect> rect, rt::Ref<PxAtlas> atlas, bool filled, std::optional<std::string> key,
               bool rotated)
    : rect(std::move(rect)),
      key(key ? std::move(key) : std::string()),
      filled(filled),
      atlas(std::move(atlas)),
      rotated(rotated) {}

// Values are cut towards zero, so 10.9 reads as 10; without a rectangle the result is 0.
int32_t PxNode::get_x() const { return rect ? rt::number::truncate(rect->x) : 0; }
int32_t PxNode::get_y() const { return rect ? rt::number::truncate(rect->y) : 0; }
int32_t PxNode::get_width() const { return rect ? rt::number::truncate(rect->width) : 0; }
int32_t PxNode::get_height() const { return rect ? rt::number::truncate(rect->height) : 0; }
// Without a rectangle the value is dropped, yet still returned.
int32_t PxNode::set_width(int32_t value) {
  if (rect) rect->width = value;
  return value;
}
int32_t PxNode::set_height(int32_t value) {
  if (rect) rect->height = value;
  return value;
}

bool PxNode::canPlace(int32_t width, int32_t height) const {
  return get_width() >= width && get_height() >= height;
}

// Children are only let go, not destroyed, so a caller that wants the whole subtree torn down must
// visit them before this call.
void PxNode::destroy() {
  key.reset();
  left = nullptr;
  right = nullptr;
  rect = nullptr;
  atlas = nullptr;
}

// The frame of this node's image in its atlas's collection, or null.
static rt::Ref<PxFrame> frameOf(PxNode& node) {
  if (!node.atlas || !node.key) return nullptr;
  rt::Ref<PxAtlasFrames> frames = node.atlas->getAtlasFrames();
  return frames ? frames->getByName(*node.key) : nullptr;
}

rt::Ref<PxImageFrame> PxNode::getImageFrame() {
  rt::Ref<PxFrame> frame = frameOf(*this);
  return frame ? PxImageFrame::fromFrame(frame) : nullptr;
}

rt::Ref<PxTileFrames> PxNode::getTileFrames(PxPoint tileSize, PxPoint tileSpacing, PxPoint tileBorder) {
  rt::Ref<PxFrame> frame = frameOf(*this);
  if (!frame) return nullptr;
  rt::Ref<PxTileFrames> tiles = PxTileFrames::fromFrame(frame, std::move(tileSize), std::move(tileSpacing));
  if (tiles && tileBorder) return rt::cast<PxTileFrames>(tiles->addBorder(tileBorder));
  return tiles;
}

}  // namespace pixie

using pixie::PxNode;

RT_REFLECT(PxNode, "pixie.graphics.atlas.PxNode") {
  using rt::Value;
  // Defaults cover trailing arguments only: tileSize, rect and atlas must be passed.
  const Value none, f(false);
  c.field("left", &PxNode::left)
      .field("right", &PxNode::right)
      .field("rect", &PxNode::rect)
      .field("key", &PxNode::key)
      .field("filled", &PxNode::filled)
      .field("atlas", &PxNode::atlas)
      .field("rotated", &PxNode::rotated)
      .readonly("x", &PxNode::get_x)
      .readonly("y", &PxNode::get_y)
      .property("width", &PxNode::get_width, &PxNode::set_width)
      .property("height", &PxNode::get_height, &PxNode::set_height)
      .readonly("isEmpty", &PxNode::get_isEmpty)
      .method("canPlace", &PxNode::canPlace)
      .method("destroy", &PxNode::destroy)
      .method("getImageFrame", &PxNode::getImageFrame)
      .method("getTileFrames", &PxNode::getTileFrames, {none, none})
      .constructor<rt::Ref<pixie::PxRect>, rt::Ref<pixie::PxAtlas>, bool, std::optional<std::string>, bool>(
          {f, Value(""), f});
}
