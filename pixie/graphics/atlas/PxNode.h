// PxNode: one rectangle of a runtime atlas's packing tree: free space, or a
// leaf holding one packed image (`filled`, with the image's key). The node
// owns its rectangle; it refers to its atlas, which owns the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Object.h"

namespace pixie {

class PxAtlas;
class PxImageFrame;
class PxTileFrames;

class PX_PIXIE_API PxNode : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxNode, rt::Object)

 public:
  PxNode(rt::Ref<PxRect> rect, rt::Ref<PxAtlas> atlas, bool filled = false,
         std::optional<std::string> key = std::string(), bool rotated = false);

  rt::Ref<PxNode> left;
  rt::Ref<PxNode> right;
  rt::Ref<PxRect> rect;
  std::optional<std::string> key;
  bool filled = false;
  rt::Ref<PxAtlas> atlas;
  bool rotated = false;

  int32_t get_x() const;
  int32_t get_y() const;
  int32_t get_width() const;
  int32_t get_height() const;
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);
  bool get_isEmpty() const { return !filled && !left && !right; }
  bool canPlace(int32_t width, int32_t height) const;
  void destroy() override;

  rt::Ref<PxImageFrame> getImageFrame();
  rt::Ref<PxTileFrames> getTileFrames(PxPoint tileSize, PxPoint tileSpacing = nullptr, PxPoint tileBorder = nullptr);
};

}  // namespace pixie
