// PxAtlas: packs separate images into one bitmap at run time.
//
// Free and used space is a binary tree of PxNode rectangles; each packed
// image is a leaf carrying its key, found again through `nodes`. The atlas
// starts at its minimum size, grows tree and bitmap when an image does not
// fit, and refuses an image (null) when growing would pass the maximum. Every
// image gets `border` free pixels to its right and below it. The packed
// bitmap is offered as a cached graphic under the atlas's `name`, with an
// atlas collection naming each packed image by its key.
//
// A non-persistent atlas destroys itself when the next state is created.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pixie/graphics/atlas/PxNode.h"
#include "pixie/math/PxPoint.h"
#include "prism/display/BitmapData.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace pixie {

class PxGraphic;
class PxAtlasFrames;
class PxTileFrames;

class PX_PIXIE_API PxAtlas : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxAtlas, rt::Object)

 public:
  struct QueueEntry {
    rt::Ref<prism::BitmapData> bmd;
    std::string keyStr;
  };

  static PxPoint& defaultMinSize();
  static PxPoint& defaultMaxSize();

  explicit PxAtlas(const std::string& name, bool powerOfTwo = false, int32_t border = 1, bool rotate = false,
                   PxPoint minSize = nullptr, PxPoint maxSize = nullptr);

  rt::Ref<PxNode> root;
  std::string name;
  // Null after destroy.
  std::optional<std::map<std::string, rt::Ref<PxNode>>> nodes;
  rt::Ref<prism::BitmapData> bitmapData;
  bool persist = false;
  int32_t border = 1;
  int32_t minWidth = 128, minHeight = 128;
  int32_t maxWidth = 1024, maxHeight = 1024;
  bool allowRotation = false;
  bool powerOfTwo = false;
  rt::Ref<PxGraphic> _graphic;
  std::optional<std::vector<QueueEntry>> _tempStorage;

  // A source is a BitmapData, a bitmap class or an asset id.
  rt::Ref<PxNode> addNode(const rt::Value& source, std::optional<std::string> key = std::nullopt);
  bool hasNodeWithName(const std::string& key) const;
  rt::Ref<PxNode> getNode(const std::string& key) const;
  void clear();
  void destroy() override;
  static int32_t getNextPowerOfTwo(double number);
  void onClear();

  int32_t get_width() const;
  int32_t get_height() const;
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);
  int32_t set_minWidth(int32_t value);
  int32_t set_minHeight(int32_t value);
  int32_t set_maxWidth(int32_t value);
  int32_t set_maxHeight(int32_t value);
  bool set_powerOfTwo(bool value);
  rt::Ref<prism::BitmapData> set_bitmapData(rt::Ref<prism::BitmapData> value);
  bool set_persist(bool value);
  rt::Ref<PxGraphic> get_graphic();

  // Packing steps.
  void initRoot();
  rt::Ref<PxNode> insertFirstNodeInRoot(prism::BitmapData* image, const std::string& key);
  rt::Ref<PxNode> tryInsert(prism::BitmapData* image, const std::string& key);
  rt::Ref<PxNode> findNodeToInsert(int32_t width, int32_t height);
  bool needToDivideHorizontally(const PxNode* node, int32_t width, int32_t height) const;
  rt::Ref<PxNode> divideNode(rt::Ref<PxNode> node, int32_t width, int32_t height, bool horizontally,
                             prism::BitmapData* image, const std::optional<std::string>& key, bool rotated = false);
  rt::Ref<PxNode> expand(prism::BitmapData* image, const std::string& key);
  void expandRoot(double newWidth, double newHeight, bool horizontally, bool recomputeDirection = false);
  void wrapRoot();
  void expandBitmapData();
  void deleteSubtree(rt::Ref<PxNode> node);
  void addNodeToAtlasFrames(PxNode* node);

  // Batches, frame collections and export.
  rt::Ref<PxAtlas> createQueue();
  rt::Ref<PxAtlas> addToQueue(rt::Ref<prism::BitmapData> image, const std::string& key);
  rt::Ref<PxAtlas> generateFromQueue();
  rt::Ref<PxAtlas> addNodes(const std::vector<rt::Ref<prism::BitmapData>>& images,
                            const std::vector<std::string>& keys);
  void addFromAtlasObjects(std::vector<QueueEntry>& entries);
  int32_t bitmapSorter(const QueueEntry& first, const QueueEntry& second) const;
  rt::Ref<PxAtlasFrames> getAtlasFrames();
  rt::Ref<PxTileFrames> addNodeWithSpacesAndBorders(const rt::Value& source, std::optional<std::string> key,
                                                    PxPoint tileSize, PxPoint tileSpacing, PxPoint tileBorder = nullptr,
                                                    rt::Ref<PxRect> region = nullptr);
  std::string getLibGdxData() const;

  // The key and bitmap of a graphic source (nothing for a missing asset).
  static std::optional<std::string> resolveKey(const rt::Value& source, std::optional<std::string> key);
  static rt::Ref<prism::BitmapData> resolveBitmapData(const rt::Value& source);

 private:
  rt::Ref<rt::Function> onClearListener_;
};

}  // namespace pixie
