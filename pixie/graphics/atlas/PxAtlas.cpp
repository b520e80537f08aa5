/*
 * Packs bitmaps into one growing sheet by splitting a tree of rectangles. addNode resolves a key
 * and an image, then fills the first root, grows the root, or searches the tree for a free node;
 * those paths end in divideNode, which carves the space, draws the pixels and records the node by
 * key. The root, the sheet bitmap and the cached graphic are shared state: the bitmap is brought
 * to the root's size just before drawing, and frames are registered once a graphic exists. Batches
 * are sorted largest first and then go through addNode one by one. After destroy there is no root,
 * and addNode returns null.
 */
#include "pixie/graphics/atlas/PxAtlas.h"

#include <algorithm>
#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/PxSheetPixels.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineSignals.h"
#include "pixie/util/PxSignal.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Constructing.h"
#include "runtime/Number.h"
#include "runtime/Record.h"

namespace pixie {

namespace {

int32_t whole(double v) { return rt::number::truncate(v); }

// A limit of zero or less counts as no limit on that side, so overMax(5000, 10, 0, 1024) is false.
bool overMax(int32_t w, int32_t h, int32_t maxW, int32_t maxH) {
  return (maxW > 0 && w > maxW) || (maxH > 0 && h > maxH);
}

// One shared point, handed to scripts as well, so its contents are arbitrary on entry: set both
// coordinates right before each use and don't keep it across calls.
prism::Point& scratchPoint() {
  static rt::Ref<prism::Point> p = rt::make<prism::Point>();
  return *p;
}
// Shared in the same way as the point; call identity() first, or the previous user's transform is
// compounded into the new one.
prism::Matrix& scratchMatrix() {
  static rt::Ref<prism::Matrix> m = rt::make<prism::Matrix>();
  return *m;
}

}  // namespace

// Returns a reference to the shared handle, so changing the point or replacing it alters the
// default for atlases built afterwards; existing ones have already copied the numbers.
PxPoint& PxAtlas::defaultMinSize() {
  static PxPoint p = rt::make<PxBasePoint>(128, 128);
  return p;
}
PxPoint& PxAtlas::defaultMaxSize() {
  static PxPoint p = rt::make<PxBasePoint>(1024, 1024);
  return p;
}

// The order of the setters matters. Minimums go in before maximums because set_maxWidth and
// set_maxHeight refuse a value below the current minimum, and initRoot comes after both because it
// sizes the root from the minimums. While there is no root, the setters change plain fields and
// resize nothing.
PxAtlas::PxAtlas(const std::string& name, bool pot, int32_t border, bool rotate, PxPoint minSize, PxPoint maxSize)
    : name(name), nodes(std::map<std::string, rt::Ref<PxNode>>()) {
  PxPoint mn = minSize ? minSize : defaultMinSize();
  PxPoint mx = maxSize ? maxSize : defaultMaxSize();
  set_powerOfTwo(pot);
  this->border = border;
  set_minWidth(whole(mn->x));
  set_minHeight(whole(mn->y));
  // A maximum that does not exceed the minimum collapses to the minimum: min 128 with max 64 gives
  // a width fixed at 128.
  set_maxWidth(mx->x > mn->x ? whole(mx->x) : minWidth);
  set_maxHeight(mx->y > mn->y ? whole(mx->y) : minHeight);
  allowRotation = rotate;
  initRoot();
  if (engineSignals::get(engineSignals::Event::PreStateCreate)) {
    // The listener holds the atlas: should adding it throw, neither it nor
    // the handle here may free the atlas while it is unmade.
    rt::Constructing making(*this);
    // The lambda keeps a counted handle, so a subscribed atlas stays alive until destroy() removes
    // the listener, even when no one else holds it.
    rt::Ref<PxAtlas> self(this);
    // The new state it is handed does not matter: any new state clears.
    onClearListener_ = PxSignal::listener([self] { self->onClear(); });
    engineSignals::add(engineSignals::Event::PreStateCreate, onClearListener_);
  }
}

// ---- Sizes -----------------------------------------------------------------

int32_t PxAtlas::get_width() const { return root ? root->get_width() : 0; }
int32_t PxAtlas::get_height() const { return root ? root->get_height() : 0; }

// Grows the root but does not shrink it; a value at or below the current width changes nothing.
// With powerOfTwo a request for 300 becomes 512, and that rounded number is what is tested against
// maxWidth and returned, whether or not the root grew.
int32_t PxAtlas::set_width(int32_t value) {
  if (get_width() < value) {
    if (powerOfTwo) value = getNextPowerOfTwo(value);
    if (value <= maxWidth && root && root->get_width() < value) expandRoot(value, root->get_height(), false);
  }
  return value;
}

int32_t PxAtlas::set_height(int32_t value) {
  if (get_height() < value) {
    if (powerOfTwo) value = getNextPowerOfTwo(value);
    if (value <= maxHeight && root && root->get_height() < value) expandRoot(root->get_width(), value, false);
  }
  return value;
}

// A minimum above the current maximum is refused and the old one returned. An accepted minimum
// wider than the root also pushes the root out to it.
int32_t PxAtlas::set_minWidth(int32_t value) {
  if (value <= maxWidth) {
    minWidth = value;
    if (get_width() < value) set_width(value);
  }
  return minWidth;
}

int32_t PxAtlas::set_minHeight(int32_t value) {
  if (value <= maxHeight) {
    minHeight = value;
    if (get_height() < value) set_height(value);
  }
  return minHeight;
}

// Refused when it would fall below the minimum or below the width already in use, since packed
// images can't be moved. The return value is the limit in force afterwards.
int32_t PxAtlas::set_maxWidth(int32_t value) {
  if (value < minWidth || (root && value < get_width())) return maxWidth;
  return maxWidth = value;
}

int32_t PxAtlas::set_maxHeight(int32_t value) {
  if (value < minHeight || (root && value < get_height())) return maxHeight;
  return maxHeight = value;
}

// Switching the option off, or setting it before a root exists, just stores the flag. Switching it
// on with a live root must round the root up: 300x200 becomes 512x256. If that exceeds the limits,
// the flag stays false and the root is untouched.
bool PxAtlas::set_powerOfTwo(bool value) {
  if (value == powerOfTwo || !value || !root) return powerOfTwo = value;
  const int32_t w = getNextPowerOfTwo(root->get_width()), h = getNextPowerOfTwo(root->get_height());
  if (w == root->get_width() && h == root->get_height()) return powerOfTwo = value;
  if (overMax(w, h, maxWidth, maxHeight)) return powerOfTwo = false;
  rt::Ref<PxNode> old = root;
  root = rt::make<PxNode>(PxRect::get(0, 0, w, h), rt::Ref<PxAtlas>(this));
  // An old root without children holds no images, so the larger blank root can replace it
  // directly. Otherwise a block of the old size is carved at the origin and the old tree is hung
  // there, which keeps the packed coordinates valid.
  if (old->left) {
    rt::Ref<PxNode> carved = divideNode(root, old->get_width(), old->get_height(),
                                        needToDivideHorizontally(root.get(), old->get_width(), old->get_height()),
                                        nullptr, std::nullopt);
    if (root->left) root->left->left = old;
  }
  return powerOfTwo = value;
}

// Gives the smallest power of two that is not below the truncated number: 256 stays 256, 300
// becomes 512, and zero or a negative number gives 1.
int32_t PxAtlas::getNextPowerOfTwo(double number) {
  const int32_t n = whole(number);
  // A power of two has a single bit set, so clearing its lowest bit with n & (n - 1) leaves zero.
  if (n > 0 && (n & (n - 1)) == 0) return n;
  // Past the largest power of two an int holds, there is none above: the
  // doubling would overflow and never end.
  if (n > (1 << 30)) return n;
  int32_t result = 1;
  while (result < n) result <<= 1;
  return result;
}

// ---- Graphic, bitmap, persistence ------------------------------------------

rt::Ref<PxGraphic> PxAtlas::get_graphic() {
  // The graphic is made on first request and kept, so packing alone puts nothing in the cache.
  // Null is returned until a first image has created the bitmap.
  if (_graphic) return _graphic;
  if (!bitmapData) return nullptr;
  _graphic = PxGraphicCache::add(rt::Value(bitmapData), false, name);
  // set_persist can reach the graphic only once it exists, so the current flag is copied over at
  // creation.
  if (_graphic) _graphic->persist = persist;
  return _graphic;
}

// A live graphic follows the atlas to a new bitmap. Null clears the atlas's own handle but leaves
// the graphic's bitmap as it was.
rt::Ref<prism::BitmapData> PxAtlas::set_bitmapData(rt::Ref<prism::BitmapData> value) {
  if (value && _graphic) _graphic->set_bitmap(value);
  bitmapData = value;
  return value;
}

bool PxAtlas::set_persist(bool value) {
  if (_graphic) _graphic->persist = value;
  return persist = value;
}

// ---- Nodes -----------------------------------------------------------------

bool PxAtlas::hasNodeWithName(const std::string& key) const { return nodes && nodes->count(key) != 0; }

rt::Ref<PxNode> PxAtlas::getNode(const std::string& key) const {
  if (!nodes) return nullptr;
  auto it = nodes->find(key);
  return it == nodes->end() ? nullptr : it->second;
}

// An explicit key wins; failing that, an asset id serves as its own key and a class lends its
// name. A bare bitmap has nothing to derive a key from, so addNode returns null for it when no key
// is given.
std::optional<std::string> PxAtlas::resolveKey(const rt::Value& source, std::optional<std::string> key) {
  if (key) return key;
  if (source.isString()) return source.asString();
  if (source.isClass()) return source.asClass()->name;
  return std::nullopt;
}

// Accepts a ready bitmap, a class to instantiate, or an asset id. An unknown id is logged and,
// like an unsupported kind of value, gives null.
rt::Ref<prism::BitmapData> PxAtlas::resolveBitmapData(const rt::Value& source) {
  if (rt::Object* o = source.asObject())
    if (auto* b = o->as<prism::BitmapData>()) return rt::Ref<prism::BitmapData>(b);
  if (source.isClass()) return rt::cast<prism::BitmapData>(source.asClass()->createEmpty());
  if (source.isString()) {
    const std::string& id = source.asString();
    if (PxGraphicCache::assetExists(id)) return PxGraphicCache::assetBitmap(id);
    engineLog::error(PxGraphic::missingAssetMessage(id));
  }
  return nullptr;
}

// Returns the node for the key, or null when there is no key, root, image or room. The tests on
// the root pick the strategy: no left child means nothing is packed yet, no right child means the
// root has no second part and must grow, and otherwise free nodes are tried before growing.
rt::Ref<PxNode> PxAtlas::addNode(const rt::Value& source, std::optional<std::string> key) {
  key = resolveKey(source, std::move(key));
  if (!key || !root) return nullptr;
  // Looked up before the source is resolved, so a repeated key returns the packed node without
  // loading anything; the new source is ignored even if its pixels differ.
  if (rt::Ref<PxNode> existing = getNode(*key)) return existing;
  rt::Ref<prism::BitmapData> image = resolveBitmapData(source);
  if (!image) return nullptr;
  if (!root->left) return insertFirstNodeInRoot(image.get(), *key);
  if (!root->right) return expand(image.get(), *key);
  if (rt::Ref<PxNode> node = tryInsert(image.get(), *key)) return node;
  // A root that already has a right child can't be expanded, so the full tree is first pushed down
  // one level.
  wrapRoot();
  return expand(image.get(), *key);
}

// Replaces the root with a blank one of the minimum size. It doesn't release the old tree; clear()
// does that beforehand.
void PxAtlas::initRoot() {
  int32_t w = minWidth, h = minHeight;
  if (powerOfTwo) {
    w = getNextPowerOfTwo(w);
    h = getNextPowerOfTwo(h);
  }
  root = rt::make<PxNode>(PxRect::get(0, 0, w, h), rt::Ref<PxAtlas>(this));
}

// Resizes the still undivided root around the first image. With powerOfTwo, border 1 and a 128x128
// minimum, a 100x50 image needs 101x51, which rounds to 128x64 and is lifted to 128x128.
rt::Ref<PxNode> PxAtlas::insertFirstNodeInRoot(prism::BitmapData* image, const std::string& key) {
  if (root->left) return nullptr;
  // The border is added once per axis, so the gap lies to the right of and below the image.
  const int32_t iw = image->get_width() + border, ih = image->get_height() + border;
  int32_t w = iw, h = ih;
  if (powerOfTwo) {
    w = getNextPowerOfTwo(w);
    h = getNextPowerOfTwo(h);
  }
  w = std::max(w, minWidth);
  h = std::max(h, minHeight);
  // Rounded a second time because the minimums just applied need not be powers of two themselves.
  if (powerOfTwo) {
    w = getNextPowerOfTwo(w);
    h = getNextPowerOfTwo(h);
  }
  if (overMax(w, h, maxWidth, maxHeight)) return nullptr;
  root->set_width(w);
  root->set_height(h);
  return divideNode(root, iw, ih, needToDivideHorizontally(root.get(), iw, ih), image, key);
}

// Compares what is left over on the two axes, so the longer leftover becomes the undivided second
// part. For 101x51 in 128x128 that is 27 against 77, so the cut is not horizontal; a tie isn't
// either.
bool PxAtlas::needToDivideHorizontally(const PxNode* node, int32_t width, int32_t height) const {
  return (node->get_width() - width) > (node->get_height() - height);
}

// Finds the empty node of least area that holds the size, to keep larger gaps for later images. It
// walks the tree with its own stack instead of recursion and skips branches whose canPlace refuses
// the size. Without a root it returns null.
rt::Ref<PxNode> PxAtlas::findNodeToInsert(int32_t width, int32_t height) {
  rt::Ref<PxNode> best;
  // Starts one above the product of the limits so that a node of exactly that area can still win;
  // 64-bit arithmetic keeps the product from overflowing.
  int64_t bestArea = int64_t(maxWidth) * int64_t(maxHeight) + 1;
  std::vector<PxNode*> stack;
  PxNode* current = root.get();
  while (current) {
    if (current->get_isEmpty() && width <= current->get_width() && height <= current->get_height()) {
      int64_t area = int64_t(current->get_width()) * current->get_height();
      // The strict comparison makes the first node found win a tie, and left branches are visited
      // before right ones.
      if (area < bestArea) {
        best = rt::Ref<PxNode>(current);
        bestArea = area;
      }
    }
    PxNode* r = current->right && current->right->canPlace(width, height) ? current->right.get() : nullptr;
    PxNode* l = current->left && current->left->canPlace(width, height) ? current->left.get() : nullptr;
    if (l && r) {
      // Both branches may hold a candidate, so the right one is put aside and resumed once the
      // left one runs out.
      stack.push_back(r);
      current = l;
    } else if (l) {
      current = l;
    } else if (r) {
      current = r;
    } else if (!stack.empty()) {
      current = stack.back();
      stack.pop_back();
    } else {
      current = nullptr;
    }
  }
  return best;
}

// Places the image in existing free space, or returns null so that addNode grows the root instead.
rt::Ref<PxNode> PxAtlas::tryInsert(prism::BitmapData* image, const std::string& key) {
  int32_t w = image->get_width() + border, h = image->get_height() + border;
  rt::Ref<PxNode> node = findNodeToInsert(w, h);
  bool turned = false;
  if (allowRotation) {
    rt::Ref<PxNode> t = findNodeToInsert(h, w);
    // The turned position is taken when the upright one doesn't fit or when its node is strictly
    // smaller; equal areas keep the image upright.
    if (t && (!node || int64_t(t->get_width()) * t->get_height() < int64_t(node->get_width()) * node->get_height())) {
      node = t;
      turned = true;
      // From here on, width and height describe the footprint in the sheet, which is what
      // divideNode expects for a turned image.
      std::swap(w, h);
    }
  }
  if (!node) return nullptr;
  return divideNode(node, w, h, needToDivideHorizontally(node.get(), w, h), image, key, turned);
}

// Cuts a node in two levels: first a strip holding the image and a second part with the remainder,
// then the strip into the image's node and the rest beside or below it. Cutting 101x51 from
// 128x128 non-horizontally gives a 128x51 strip with 27x51 left at its right, and 128x77 below.
// Parts of zero size are left null. Without a key and an image it just carves space, as expandRoot
// and set_powerOfTwo need.
rt::Ref<PxNode> PxAtlas::divideNode(rt::Ref<PxNode> node, int32_t width, int32_t height, bool horizontally,
                                    prism::BitmapData* image, const std::optional<std::string>& key, bool rotated) {
  if (!node) return nullptr;
  const bool filled = key.has_value();
  rt::Ref<PxAtlas> self(this);
  const int32_t x = node->get_x(), y = node->get_y(), nw = node->get_width(), nh = node->get_height();
  rt::Ref<PxNode> first, second, rest;
  // Horizontally means that the first part is a full-height column with the remainder to its
  // right; otherwise it is a full-width row with the remainder below.
  if (horizontally) {
    first = rt::make<PxNode>(PxRect::get(x, y, width, nh), self);
    if (nw - width > 0) second = rt::make<PxNode>(PxRect::get(x + width, y, nw - width, nh), self);
  } else {
    first = rt::make<PxNode>(PxRect::get(x, y, nw, height), self);
    if (nh - height > 0) second = rt::make<PxNode>(PxRect::get(x, y + height, nw, nh - height), self);
  }
  auto imageNode = rt::make<PxNode>(PxRect::get(first->get_x(), first->get_y(), width, height), self, filled,
                                    key ? *key : std::string(), rotated);
  if (horizontally) {
    if (first->get_height() - height > 0)
      rest = rt::make<PxNode>(PxRect::get(first->get_x(), first->get_y() + height, width, first->get_height() - height),
                              self);
  } else if (first->get_width() - width > 0) {
    rest = rt::make<PxNode>(PxRect::get(first->get_x() + width, first->get_y(), first->get_width() - width, height),
                            self);
  }
  first->left = imageNode;
  first->right = rest;
  node->left = first;
  node->right = second;
  if (key && image) {
    // Must precede the drawing: the root may have grown since the last image, and the new node may
    // lie outside the old bitmap.
    expandBitmapData();
    if (rotated) {
      prism::Matrix& m = scratchMatrix();
      m.identity();
      m.rotate(M_PI * 0.5);
      // A quarter turn about the origin leaves the image at negative x, so it is shifted right by
      // its height. A 30x20 image for x 64 covers -20 to 0 after the turn and 64 to 84 after
      // moving by 20 + 64.
      m.translate(image->get_height() + imageNode->get_x(), imageNode->get_y());
      bitmapData->draw(rt::Ref<rt::Object>(image), &m, nullptr, std::nullopt, nullptr, true);
    } else {
      prism::Point& p = scratchPoint();
      p.setTo(imageNode->get_x(), imageNode->get_y());
      bitmapData->copyPixels(image, image->get_rect().get(), &p, nullptr, nullptr, true);
    }
    addNodeToAtlasFrames(imageNode.get());
    if (nodes) (*nodes)[*key] = imageNode;
  }
  return imageNode;
}

// Makes the sheet match the root's size. The root grows to the right and downwards, so the old
// pixels are copied to the origin and node positions stay true. Nothing happens when the sizes
// already agree.
void PxAtlas::expandBitmapData() {
  if (!root) return;
  const int32_t w = root->get_width(), h = root->get_height();
  if (bitmapData && bitmapData->get_width() == w && bitmapData->get_height() == h) return;
  auto fresh = rt::make<prism::BitmapData>(w, h, true, 0x00000000);
  if (bitmapData) {
    prism::Point& p = scratchPoint();
    p.setTo(0, 0);
    fresh->copyPixels(bitmapData.get(), bitmapData->get_rect().get(), &p, nullptr, nullptr, true);
    // Disposed only after its pixels have been copied; code that kept the earlier bitmap handle
    // must fetch bitmapData again.
    bitmapData->dispose();
  }
  set_bitmapData(nullptr);
  set_bitmapData(fresh);
}

// Puts a root of the same size above the current one, with the old tree on the left and no right
// child, which is the state expand() requires.
void PxAtlas::wrapRoot() {
  auto wrapped = rt::make<PxNode>(PxRect::get(0, 0, root->get_width(), root->get_height()), rt::Ref<PxAtlas>(this));
  wrapped->left = root;
  root = wrapped;
}

// Replaces the root with a larger one and keeps the old tree at the origin. It needs an existing
// root and returns at once if neither side grows. With recomputeDirection the given direction is
// overridden by the one that suits the new leftovers.
void PxAtlas::expandRoot(double newWidth, double newHeight, bool horizontally, bool recomputeDirection) {
  if (!(newWidth > root->get_width() || newHeight > root->get_height())) return;
  rt::Ref<PxNode> old = root;
  root = rt::make<PxNode>(PxRect::get(0, 0, whole(newWidth), whole(newHeight)), rt::Ref<PxAtlas>(this));
  if (recomputeDirection) horizontally = needToDivideHorizontally(root.get(), old->get_width(), old->get_height());
  divideNode(root, old->get_width(), old->get_height(), horizontally, nullptr, std::nullopt);
  // divideNode left an empty placeholder of the old root's size here; the old tree takes its
  // place, and so the search still reaches its free nodes.
  if (root->left) root->left->left = old;
}

// Grows the sheet to the right or downwards, whichever ends with the smaller area, and puts the
// image in the added strip. For a 128x128 root and a 101x51 footprint the choices are 229x128
// (29312) and 128x179 (22912), so it grows downwards. Returns null, before touching the tree, when
// no candidate fits the limits.
rt::Ref<PxNode> PxAtlas::expand(prism::BitmapData* image, const std::string& key) {
  if (root->right) return nullptr;
  int32_t iw = image->get_width() + border, ih = image->get_height() + border;
  const int32_t W = root->get_width(), H = root->get_height();
  struct Candidate {
    int32_t w, h;
  };
  Candidate right{W + iw, std::max(H, ih)}, bottom{std::max(W, iw), H + ih};
  Candidate rightT = right, bottomT = bottom;
  if (allowRotation) {
    rightT = {W + ih, std::max(H, iw)};
    bottomT = {std::max(W, ih), H + iw};
  }
  // Rounding comes before the limit test and the area comparison, so both judge the final size. In
  // the example above the candidates become 256x128 and 128x256, a tie.
  if (powerOfTwo)
    for (Candidate* c : {&right, &bottom, &rightT, &bottomT}) {
      c->w = getNextPowerOfTwo(c->w);
      c->h = getNextPowerOfTwo(c->h);
    }
  auto usable = [&](const Candidate& c) { return !overMax(c.w, c.h, maxWidth, maxHeight); };
  bool rightOk = usable(right), bottomOk = usable(bottom);
  const bool rightTOk = allowRotation && usable(rightT), bottomTOk = allowRotation && usable(bottomT);
  if (!rightOk && !bottomOk && !rightTOk && !bottomTOk) return nullptr;
  auto area = [](const Candidate& c) { return int64_t(c.w) * c.h; };
  int64_t rightArea = area(right), bottomArea = area(bottom);
  bool rightTurned = false, bottomTurned = false;
  // The turned variant replaces the upright one when it gives a smaller sheet or when the upright
  // one breaks the limits. The same choice is then made for the bottom.
  if ((rightOk && rightTOk && rightArea > area(rightT)) || (!rightOk && rightTOk)) {
    rightOk = true;
    rightTurned = true;
    right = rightT;
    rightArea = area(rightT);
  }
  if ((bottomOk && bottomTOk && bottomArea > area(bottomT)) || (!bottomOk && bottomTOk)) {
    bottomOk = true;
    bottomTurned = true;
    bottom = bottomT;
    bottomArea = area(bottomT);
  }
  // An unusable side is given an area one larger than the other, so the single comparison below
  // can't pick it.
  if (!rightOk && bottomOk) rightArea = bottomArea + 1;
  else if (rightOk && !bottomOk) bottomArea = rightArea + 1;
  rt::Ref<PxNode> placed;
  // A tie goes to the right.
  if (bottomArea >= rightArea) {
    if (rightTurned) std::swap(iw, ih);
    // The root first grows to the exact size, so that its right child is just the new strip, and
    // the image is placed there. The later call adds the space gained by rounding, such as 229 to
    // 256, as a separate free part; without powerOfTwo the sizes already match and it does
    // nothing.
    expandRoot(W + iw, std::max(H, ih), true);
    placed = divideNode(root->right, iw, ih, true, image, key, rightTurned);
    expandRoot(right.w, right.h, false, true);
  } else {
    if (bottomTurned) std::swap(iw, ih);
    expandRoot(std::max(W, iw), H + ih, false);
    // The new strip lies below the old sheet and may be wider than the image; cutting it
    // horizontally leaves the space beside the image as one free node.
    placed = divideNode(root->right, iw, ih, true, image, key, bottomTurned);
    expandRoot(bottom.w, bottom.h, false, true);
  }
  return placed;
}

// Children go before their parent, so both links are read while the node is still intact.
void PxAtlas::deleteSubtree(rt::Ref<PxNode> node) {
  if (!node) return;
  deleteSubtree(node->left);
  deleteSubtree(node->right);
  node->destroy();
}

// Does nothing until the graphic and its frame collection exist; getAtlasFrames catches up on the
// nodes packed before that. Names already present are skipped, so repeated calls add no
// duplicates.
void PxAtlas::addNodeToAtlasFrames(PxNode* node) {
  if (!_graphic || !node) return;
  rt::Ref<PxAtlasFrames> frames = _graphic->get_atlasFrames();
  if (!frames || !node->filled || !node->key || frames->exists(*node->key)) return;
  // The border is padding and not part of the frame. A 30x20 image turned with border 1 has a
  // 21x31 node, so the stored rectangle is 20x30, the source size is swapped back to 30x20 and the
  // angle is -90.
  const double w = node->get_width() - border, h = node->get_height() - border;
  frames->addAtlasFrame(PxRect::get(node->get_x(), node->get_y(), w, h),
                        node->rotated ? PxPoint::get(h, w) : PxPoint::get(w, h), PxPoint::get(0, 0), *node->key,
                        node->rotated ? -90 : 0);
}

// ---- Life cycle ------------------------------------------------------------

void PxAtlas::clear() {
  deleteSubtree(root);
  initRoot();
  PxGraphicCache::removeByKey(name);
  set_bitmapData(nullptr);
  bitmapData = nullptr;
  nodes = std::map<std::string, rt::Ref<PxNode>>();
  _graphic = nullptr;
}

// Ends the atlas's use: root and nodes stay null, so later lookups and additions return null.
void PxAtlas::destroy() {
  _tempStorage.reset();
  deleteSubtree(root);
  root = nullptr;
  PxGraphicCache::removeByKey(name);
  bitmapData = nullptr;
  nodes.reset();
  _graphic = nullptr;
  // Left to the end because the listener holds a handle to this atlas, and no other member is
  // needed once that is dropped.
  if (onClearListener_) {
    engineSignals::remove(engineSignals::Event::PreStateCreate, onClearListener_);
    onClearListener_ = nullptr;  // drops the listener's hold on this atlas
  }
}

// A persistent atlas survives a state change while its graphic is in use, or while no graphic has
// been made. With a use count of zero it is destroyed despite the flag.
void PxAtlas::onClear() {
  if (!persist || (_graphic && _graphic->useCount <= 0)) destroy();
}

// ---- Batches ---------------------------------------------------------------

rt::Ref<PxAtlas> PxAtlas::createQueue() {
  // Starts an empty queue and drops entries still waiting in an earlier one.
  _tempStorage = std::vector<QueueEntry>();
  return rt::Ref<PxAtlas>(this);
}

rt::Ref<PxAtlas> PxAtlas::addToQueue(rt::Ref<prism::BitmapData> image, const std::string& key) {
  if (!_tempStorage) _tempStorage = std::vector<QueueEntry>();
  _tempStorage->push_back({std::move(image), key});
  return rt::Ref<PxAtlas>(this);
}

rt::Ref<PxAtlas> PxAtlas::generateFromQueue() {
  if (_tempStorage) {
    // The entries are moved out first because addFromAtlasObjects resets the queue. Without a
    // queue the call just returns the atlas.
    std::vector<QueueEntry> entries = std::move(*_tempStorage);
    addFromAtlasObjects(entries);
  }
  return rt::Ref<PxAtlas>(this);
}

rt::Ref<PxAtlas> PxAtlas::addNodes(const std::vector<rt::Ref<prism::BitmapData>>& images,
                                   const std::vector<std::string>& keys) {
  // Images and keys are paired by index, so lists of different lengths are refused before anything
  // is packed.
  if (images.size() != keys.size()) return nullptr;
  std::vector<QueueEntry> entries;
  for (size_t i = 0; i < images.size(); ++i) entries.push_back({images[i], keys[i]});
  addFromAtlasObjects(entries);
  return rt::Ref<PxAtlas>(this);
}

// A negative result puts the first entry ahead. With rotation the larger area leads, otherwise the
// greater width and then the greater height. For 40x10 against 30x30, rotation gives 900 - 400 =
// 500, so the second leads; without it 30 - 40 = -10, so the first does.
int32_t PxAtlas::bitmapSorter(const QueueEntry& a, const QueueEntry& b) const {
  const int32_t aw = a.bmd ? a.bmd->get_width() : 0, ah = a.bmd ? a.bmd->get_height() : 0;
  const int32_t bw = b.bmd ? b.bmd->get_width() : 0, bh = b.bmd ? b.bmd->get_height() : 0;
  if (allowRotation) return bw * bh - aw * ah;
  return aw == bw ? bh - ah : bw - aw;
}

// Large images go in first, so smaller ones can fill the gaps they leave. The stable sort keeps
// equal sizes in the given order, which makes the layout repeatable.
void PxAtlas::addFromAtlasObjects(std::vector<QueueEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [this](const QueueEntry& a, const QueueEntry& b) { return bitmapSorter(a, b) < 0; });
  // Entries without a bitmap are skipped, and an image that can't be placed doesn't stop the ones
  // after it.
  for (const QueueEntry& e : entries)
    if (e.bmd) addNode(rt::Value(e.bmd), e.keyStr);
  // Also runs for batches that didn't come from the queue, so addNodes discards entries still
  // waiting there.
  _tempStorage.reset();
}

rt::Ref<PxAtlasFrames> PxAtlas::getAtlasFrames() {
  rt::Ref<PxGraphic> graphic = get_graphic();
  if (!graphic) return nullptr;
  rt::Ref<PxAtlasFrames> frames = graphic->get_atlasFrames();
  // Has to exist before the loop, since addNodeToAtlasFrames looks the collection up through the
  // graphic and not through this variable.
  if (!frames) frames = rt::make<PxAtlasFrames>(graphic);
  if (nodes)
    for (const auto& [key, node] : *nodes) addNodeToAtlasFrames(node.get());
  return frames;
}

rt::Ref<PxTileFrames> PxAtlas::addNodeWithSpacesAndBorders(const rt::Value& source, std::optional<std::string> key,
                                                           PxPoint tileSize, PxPoint tileSpacing, PxPoint tileBorder,
                                                           rt::Ref<PxRect> region) {
  key = resolveKey(source, std::move(key));
  if (!key || !tileSize) return nullptr;
  // The tile geometry is part of the key, so the same image can be packed under several spacings,
  // and the padded sheet is built only when that combination isn't packed yet.
  std::string spacedKey =
      PxGraphicCache::getKeyWithSpacesAndBorders(*key, tileSize, tileSpacing, tileBorder, region.get());
  if (rt::Ref<PxNode> node = getNode(spacedKey)) return node->getTileFrames(tileSize, tileSpacing, tileBorder);
  rt::Ref<prism::BitmapData> image = resolveBitmapData(source);
  if (!image) return nullptr;
  rt::Ref<prism::BitmapData> sheet =
      PxSheetPixels::addSpacesAndBorders(image.get(), tileSize, tileSpacing, tileBorder, region.get());
  rt::Ref<PxNode> node = addNode(rt::Value(sheet), spacedKey);
  if (!node) return nullptr;
  if (tileBorder) {
    tileSize->set_x(tileSize->x + 2 * tileBorder->x);
    tileSize->set_y(tileSize->y + 2 * tileBorder->y);
  }
  return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

// Writes a header and then one block per packed image, in key order because the nodes are in a
// sorted map. After destroy only the header is returned.
std::string PxAtlas::getLibGdxData() const {
  std::string out = "\n" + name + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  if (!nodes) return out;
  for (const auto& [key, node] : *nodes) {
    int32_t w = node->get_width(), h = node->get_height();
    if (allowRotation) std::swap(w, h);
    const std::string size = std::to_string(w) + ", " + std::to_string(h);
    out += node->key.value_or("") + "\n  rotate: " + (node->rotated ? "true" : "false") +
           "\n  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) + "\nsize: " + size +
           "\norig: " + size + "\n  offset: 0, 0\n  index: -1\n";
  }
  return out;
}

}  // namespace pixie

using pixie::PxAtlas;

namespace {

using Entry = PxAtlas::QueueEntry;

// A queue entry as scripts see it: a record of `bmd` and `keyStr`.
rt::Value entryValue(const Entry& e) {
  auto r = rt::make<rt::Record>();
  r->set("bmd", rt::Value(e.bmd));
  r->set("keyStr", rt::Value(e.keyStr));
  return rt::Value(r);
}

// Reads a script's record back into an entry. A value that isn't a record gives an empty entry,
// whose null bitmap makes addFromAtlasObjects skip it.
Entry entryOf(const rt::Value& v) {
  Entry e;
  if (const rt::Record* r = v.objectAs<rt::Record>()) {
    e.bmd = rt::Ref<prism::BitmapData>(r->get("bmd").objectAs<prism::BitmapData>());
    e.keyStr = r->get("keyStr").toString();
  }
  return e;
}

}  // namespace

// Exposes the atlas to scripts. Steps that use the root without testing it are wrapped with a
// check here, so calling them after destroy does nothing or returns null.
RT_REFLECT(PxAtlas, "pixie.graphics.atlas.PxAtlas") {
  using rt::Value;
  using pixie::PxPoint;
  const Value none, f(false);
  c.field("root", &PxAtlas::root)
      .field("name", &PxAtlas::name)
      .property("bitmapData", &PxAtlas::bitmapData, nullptr, &PxAtlas::set_bitmapData)
      .readonly("graphic", &PxAtlas::get_graphic)
      .property("persist", &PxAtlas::persist, nullptr, &PxAtlas::set_persist)
      .field("border", &PxAtlas::border)
      .property("width", &PxAtlas::get_width, &PxAtlas::set_width)
      .property("height", &PxAtlas::get_height, &PxAtlas::set_height)
      .property("minWidth", &PxAtlas::minWidth, nullptr, &PxAtlas::set_minWidth)
      .property("minHeight", &PxAtlas::minHeight, nullptr, &PxAtlas::set_minHeight)
      .property("maxWidth", &PxAtlas::maxWidth, nullptr, &PxAtlas::set_maxWidth)
      .property("maxHeight", &PxAtlas::maxHeight, nullptr, &PxAtlas::set_maxHeight)
      .field("allowRotation", &PxAtlas::allowRotation)
      // Copies: the packed images by key, and the fill queue.
      .readonly("nodes",
                [](PxAtlas& a) -> Value {
                  if (!a.nodes) return Value();
                  auto byKey = rt::make<rt::Record>();
                  for (const auto& [key, node] : *a.nodes) byKey->set(key, Value(node));
                  return Value(byKey);
                })
      .field("_graphic", &PxAtlas::_graphic)
      .readonly("_tempStorage",
                [](PxAtlas& a) -> Value {
                  if (!a._tempStorage) return Value();
                  auto queue = rt::make<rt::Array>();
                  for (const Entry& e : *a._tempStorage) queue->items.push_back(entryValue(e));
                  return Value(queue);
                })
      .staticProperty("defaultMinSize", [] { return PxAtlas::defaultMinSize(); }, nullptr)
      .staticProperty("defaultMaxSize", [] { return PxAtlas::defaultMaxSize(); }, nullptr)
      .staticProperty("point", [] { return rt::Ref<prism::Point>(&scratchPoint()); }, nullptr)
      .staticProperty("matrix", [] { return rt::Ref<prism::Matrix>(&scratchMatrix()); }, nullptr)
      .property("powerOfTwo", &PxAtlas::powerOfTwo, nullptr, &PxAtlas::set_powerOfTwo)
      .method("addNode", &PxAtlas::addNode, {none})
      .method("hasNodeWithName", &PxAtlas::hasNodeWithName)
      .method("getNode", &PxAtlas::getNode)
      .method("clear", &PxAtlas::clear)
      .method("destroy", &PxAtlas::destroy)
      .method("onClear", [](PxAtlas& a, rt::Value) { a.onClear(); })
      // The packing steps, which expect a root (none after `destroy`) and an image.
      .method("initRoot", &PxAtlas::initRoot)
      .method("insertFirstNodeInRoot",
              [](PxAtlas& a, rt::Ref<prism::BitmapData> image, const std::string& key) {
                return a.root ? a.insertFirstNodeInRoot(pxNeed(image.get()), key) : nullptr;
              })
      .method("tryInsert",
              [](PxAtlas& a, rt::Ref<prism::BitmapData> image, const std::string& key) {
                // Needs no root check, because the search finds nothing in an atlas without a
                // root.
                return a.tryInsert(pxNeed(image.get()), key);
              })
      .method("findNodeToInsert", &PxAtlas::findNodeToInsert)
      .method("needToDivideHorizontally",
              [](PxAtlas& a, rt::Ref<pixie::PxNode> node, int32_t w, int32_t h) {
                return a.needToDivideHorizontally(pxNeed(node.get()), w, h);
              })
      .method("divideNode",
              [](PxAtlas& a, rt::Ref<pixie::PxNode> node, int32_t w, int32_t h, bool horizontally,
                 rt::Ref<prism::BitmapData> image, std::optional<std::string> key, bool rotated) {
                return a.divideNode(node, w, h, horizontally, image.get(), key, rotated);
              },
              {none, none, f})
      .method("expand",
              [](PxAtlas& a, rt::Ref<prism::BitmapData> image, const std::string& key) {
                return a.root ? a.expand(pxNeed(image.get()), key) : nullptr;
              })
      .method("expandRoot",
              [](PxAtlas& a, double w, double h, bool horizontally, bool recompute) {
                if (a.root) a.expandRoot(w, h, horizontally, recompute);
              },
              {f})
      .method("wrapRoot",
              [](PxAtlas& a) {
                if (a.root) a.wrapRoot();
              })
      .method("expandBitmapData", &PxAtlas::expandBitmapData)
      .method("deleteSubtree", &PxAtlas::deleteSubtree)
      .method("addNodeToAtlasFrames", [](PxAtlas& a, rt::Ref<pixie::PxNode> node) { a.addNodeToAtlasFrames(node.get()); })
      .method("createQueue", &PxAtlas::createQueue)
      .method("addToQueue", &PxAtlas::addToQueue)
      .method("generateFromQueue", &PxAtlas::generateFromQueue)
      .method("addNodes", &PxAtlas::addNodes)
      .method("addFromAtlasObjects",
              [](PxAtlas& a, rt::Ref<rt::Array> entries) {
                std::vector<Entry> batch;
                if (entries) {
                  // The caller's list is put in the batch's order too.
                  std::vector<std::pair<Entry, Value>> given;
                  // Each entry travels with the value it was read from, so the caller's own
                  // records can be reordered without being rebuilt.
                  for (const Value& v : entries->items) given.emplace_back(entryOf(v), v);
                  std::stable_sort(given.begin(), given.end(), [&a](const auto& x, const auto& y) {
                    return a.bitmapSorter(x.first, y.first) < 0;
                  });
                  for (size_t i = 0; i < given.size(); ++i) {
                    entries->items[i] = given[i].second;
                    batch.push_back(given[i].first);
                  }
                }
                // The batch is already in order, and the stable sort inside leaves it that way, so
                // the packing order matches the caller's list.
                a.addFromAtlasObjects(batch);
              })
      .method("bitmapSorter", [](PxAtlas& a, Value first, Value second) { return a.bitmapSorter(entryOf(first), entryOf(second)); })
      .method("getAtlasFrames", &PxAtlas::getAtlasFrames)
      .method("addNodeWithSpacesAndBorders", &PxAtlas::addNodeWithSpacesAndBorders, {none, none})
      .method("getLibGdxData", &PxAtlas::getLibGdxData)
      .staticMethod("getNextPowerOfTwo", &PxAtlas::getNextPowerOfTwo)
      .constructor<std::string, bool, int32_t, bool, PxPoint, PxPoint>({f, Value(1), f, none, none});
}
