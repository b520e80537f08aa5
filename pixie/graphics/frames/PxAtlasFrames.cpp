/*
 * Turns atlas descriptions in several formats into a frame collection attached to a graphic, and
 * merges, borders and releases such collections. A reader hands its source and a parsing callback
 * to readAtlas, which returns the atlas already on the graphic or makes a new one and runs the
 * callback on it. The callback resolves the description to text, XML or JSON, and the parser
 * passes its regions back through `into` and addRegion. Merging takes a use of the other
 * collection's graphic, which destroy gives back, so usedGraphics and the use counts must change
 * together.
 */
#include "pixie/graphics/frames/PxAtlasFrames.h"

#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"
#include "runtime/json/Json.h"

namespace pixie {

PxAtlasFrames::PxAtlasFrames(rt::Ref<PxGraphic> parent, PxPoint border)
    : PxFramesCollection(std::move(parent), PxFrameCollectionType::ATLAS(), std::move(border)) {}

namespace {

// The tolerance is absolute and inclusive, so borders that differ by rounding still count as the
// same one.
bool near(double a, double b) { return std::abs(a - b) <= PxBasePoint::EPSILON; }

// The opening steps every reader shares, then `parse` fills the new collection.
template <class Parse>
rt::Ref<PxAtlasFrames> readAtlas(const rt::Value& source, const rt::Value& description, Parse&& parse) {
  // The order of these steps matters: a graphic that already has an atlas gives it back even for a
  // null description, and null comes out only when there is nothing to reuse and nothing to read.
  // The search passes no border, so it finds an atlas with border (0, 0), not one made by
  // addBorder.
  rt::Ref<PxGraphic> graphic = PxGraphicCache::add(source, false);
  if (!graphic) return nullptr;
  if (rt::Ref<PxAtlasFrames> existing = PxAtlasFrames::findFrame(graphic)) return existing;
  if (description.isNull()) return nullptr;
  auto frames = rt::make<PxAtlasFrames>(graphic);
  parse(*frames);
  return frames;
}

// The callback keeps a reference to the collection, not a share in it, so it must not outlive the
// parse call; during that call readAtlas holds the collection.
AtlasParsers::Emit into(PxAtlasFrames& frames) {
  return [&frames](AtlasParsers::Region& r) { frames.addRegion(r); };
}

// The document's first element; a description without one reads as empty.
pugi::xml_node rootOf(const rt::Xml* xml, const char* format) {
  // The wrapped node may be the element itself or a document around it. In a document, comments
  // and declarations can stand before the root, so the loop passes over children until it meets an
  // element.
  pugi::xml_node root;
  if (xml) {
    pugi::xml_node n = xml->node();
    if (n.type() == pugi::node_element) root = n;
    else
      for (pugi::xml_node c = n.first_child(); c && !root; c = c.next_sibling())
        if (c.type() == pugi::node_element) root = c;
  }
  // A null `xml` ends here as well. Callers test the returned node and skip their parser, so the
  // reader then yields a collection without frames, not null.
  if (!root) engineLog::warn(std::string(format) + " atlas description holds no XML element");
  return root;
}

}  // namespace

rt::Ref<PxFrame> PxAtlasFrames::addRegion(AtlasParsers::Region& r) {
  return addAtlasRegion(PxRect::get(r.x, r.y, r.width, r.height), r.sourceWidth, r.sourceHeight, r.offsetX, r.offsetY,
                        r.name, r.angle, r.flipX, r.flipY, r.duration);
}

// Finds the graphic's live atlas whose border matches, a null `border` meaning (0, 0). Frames are
// trimmed to their collection's border, so one graphic can carry several atlases, told apart by
// this value.
rt::Ref<PxAtlasFrames> PxAtlasFrames::findFrame(rt::Ref<PxGraphic> graphic, PxBasePoint* border) {
  if (!graphic) return nullptr;
  const double bx = border ? border->x : 0, by = border ? border->y : 0;
  rt::Ref<PxAtlasFrames> found;
  for (const auto& c : graphic->getFramesCollections(PxFrameCollectionType::ATLAS().get())) {
    auto* atlas = c ? c->as<PxAtlasFrames>() : nullptr;
    if (!atlas || atlas->isDestroyed()) continue;
    if (near(atlas->border->x, bx) && near(atlas->border->y, by)) {
      found = atlas;
      break;
    }
  }
  // putWeak may return the point to its pool, which is why the loop compares against `bx` and
  // `by`, copied beforehand.
  if (border) border->putWeak();
  return found;
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::addAtlas(rt::Ref<PxAtlasFrames> other, bool overwrite) {
  if (!other) return rt::Ref<PxAtlasFrames>(this);
  // pushFrame may append to `frames`; walking a copy keeps the loop's iterators valid when a
  // collection is merged into itself.
  std::vector<rt::Ref<PxFrame>> list = other->frames;  // `other` may be this collection
  for (const auto& f : list) {
    // The frame counts as added only if pushFrame returns that very object; another result means
    // the name is still held by a different frame. Frames taken from another collection are marked
    // as borrowed, those of a self-merge are not.
    const bool added = pushFrame(f, overwrite) == f;
    if (added && other.get() != this) markBorrowed(f.get());
  }
  // A graphic is listed once however often its collections are merged in, so it gets one use here
  // and loses one in destroy.
  if (other->parent && std::find(usedGraphics.begin(), usedGraphics.end(), other->parent) == usedGraphics.end()) {
    usedGraphics.push_back(other->parent);
    other->parent->incrementUseCount();
  }
  return rt::Ref<PxAtlasFrames>(this);
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::concat(rt::Ref<PxAtlasFrames> other, bool overwrite) {
  // The merge goes into a new collection on this parent, leaving this one's own list alone. This
  // atlas goes in first, so `overwrite` decides what happens when `other` brings a name that is
  // already there.
  auto result = rt::make<PxAtlasFrames>(parent);
  result->addAtlas(rt::Ref<PxAtlasFrames>(this), false);
  result->addAtlas(std::move(other), overwrite);
  return result;
}

rt::Ref<PxFramesCollection> PxAtlasFrames::addBorder(PxBasePoint* add) {
  const double ax = add ? add->x : 0, ay = add ? add->y : 0;
  if (add) add->putWeak();
  // Borders add up: with a border of (1, 1) and `add` of (2, 2), the collection searched for and
  // made has border (3, 3). `ax` and `ay` were read before putWeak could recycle `add`.
  PxPoint wanted = rt::make<PxBasePoint>(border ? border->x + ax : ax, border ? border->y + ay : ay);
  if (rt::Ref<PxAtlasFrames> found = findFrame(parent, wanted)) return found;
  auto result = rt::make<PxAtlasFrames>(parent, wanted);
  // The frames are trimmed by the added part alone, (2, 2) in that example, because they already
  // carry this collection's own border.
  PxPoint by = PxPoint::get(ax, ay);
  for (const auto& f : frames)
    if (f) result->pushFrame(f->setBorderTo(by), false);
  by->put();
  return result;
}

// An entry leaves the list before its use is given back, and `g` keeps the graphic alive
// meanwhile, so a nested or repeated call finds the list shortened and releases nothing twice.
void PxAtlasFrames::destroy() {
  while (!usedGraphics.empty()) {
    rt::Ref<PxGraphic> g = usedGraphics.front();
    usedGraphics.erase(usedGraphics.begin());
    if (g) g->decrementUseCount();
  }
  destroyBase();
}

// ---- Descriptions ----------------------------------------------------------

// Whether a text may be an asset id: description texts themselves (XML, JSON,
// many lines) are not looked up in the asset store.
static bool mayBeAssetId(const std::string& text) {
  // A text of 1024 bytes still passes, a longer one does not. Leading blanks are skipped before
  // the first character is judged, so "  {" counts as JSON; a blank text passes and is left to the
  // asset store.
  if (text.size() > 1024 || text.find('\n') != std::string::npos) return false;
  size_t first = text.find_first_not_of(" \t\r");
  return first == std::string::npos || (text[first] != '<' && text[first] != '{' && text[first] != '[');
}

// The text of the asset a description names, when it names a text asset.
static std::optional<std::string> assetTextOf(const std::string& text) {
  // An asset that exists but yields no text gives an empty string, not nullopt; otherwise the
  // callers would parse the id itself as a description.
  if (mayBeAssetId(text) && PxGraphicCache::assetExists(text)) return PxGraphicCache::assetText(text).value_or("");
  return std::nullopt;
}

rt::Ref<rt::Xml> PxAtlasFrames::getXml(const rt::Value& description) {
  if (description.isString()) {
    const std::string& text = description.asString();
    std::optional<std::string> asset = assetTextOf(text);
    return rt::Xml::parse(asset ? *asset : text);
  }
  rt::Object* o = description.asObject();
  return o ? rt::Ref<rt::Xml>(o->as<rt::Xml>()) : nullptr;
}

rt::Value PxAtlasFrames::getJson(const rt::Value& description) {
  if (!description.isString()) return description;
  const std::string& text = description.asString();
  std::optional<std::string> asset = assetTextOf(text);
  return rt::Json::parse(asset ? *asset : text);
}

std::string PxAtlasFrames::getText(const rt::Value& description) {
  std::string text = description.toString();
  if (std::optional<std::string> asset = assetTextOf(text)) return std::move(*asset);
  return text;
}

// ---- Readers ---------------------------------------------------------------

rt::Ref<PxAtlasFrames> PxAtlasFrames::fromSparrow(const rt::Value& source, const rt::Value& description) {
  return readAtlas(source, description, [&](PxAtlasFrames& frames) {
    // Sizes the frame list and the name map together; the direct text reader and the XML path
    // below share it.
    auto reserve = [&frames](size_t n) {
      frames.frames.reserve(n);
      frames.framesByName.reserve(n);
    };
    rt::Ref<rt::Xml> xml;
    if (description.isString()) {
      // Text in the plain shape the packers write is read without building
      // a document; any other text goes to the XML parser.
      std::optional<std::string> asset = assetTextOf(description.asString());
      const std::string& text = asset ? *asset : description.asString();
      if (AtlasParsers::sparrowText(text, into(frames), reserve)) return;
      // The text already fetched is parsed here, where getXml would look the asset up again.
      xml = rt::Xml::parse(text);
    } else {
      xml = getXml(description);
    }
    if (pugi::xml_node root = rootOf(xml.get(), "Sparrow")) {
      // Children of whatever node type are counted, comments too, so the number may be too high;
      // it only sizes storage.
      size_t count = 0;
      for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) ++count;
      reserve(count);
      AtlasParsers::sparrow(root, into(frames));
    }
  });
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::fromTexturePackerXml(const rt::Value& source, const rt::Value& description) {
  return readAtlas(source, description, [&](PxAtlasFrames& frames) {
    // Resolving the description inside the callback means that a graphic with an atlas already
    // attached costs no asset read and no parsing.
    rt::Ref<rt::Xml> xml = getXml(description);
    if (pugi::xml_node root = rootOf(xml.get(), "TexturePacker")) AtlasParsers::texturePackerXml(root, into(frames));
  });
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::fromTexturePackerJson(const rt::Value& source, const rt::Value& description,
                                                            bool useFrameDuration) {
  return readAtlas(source, description, [&](PxAtlasFrames& frames) {
    AtlasParsers::texturePackerJson(getJson(description), useFrameDuration, into(frames));
  });
}

// Adds a single entry to a collection the caller already has, without the graphic look-up the
// readers make; a null collection is ignored.
void PxAtlasFrames::texturePackerHelper(const std::string& name, const rt::Value& entry,
                                        rt::Ref<PxAtlasFrames> frames, bool useFrameDuration) {
  if (frames) AtlasParsers::texturePackerEntry(name, entry, useFrameDuration, into(*frames));
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::fromAseprite(const rt::Value& source, const rt::Value& description) {
  return fromTexturePackerJson(source, description, true);
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::fromSpriteSheetPacker(const rt::Value& source, const rt::Value& description) {
  return readAtlas(source, description, [&](PxAtlasFrames& frames) {
    AtlasParsers::spriteSheetPacker(getText(description), into(frames));
  });
}

rt::Ref<PxAtlasFrames> PxAtlasFrames::fromLibGdx(const rt::Value& source, const rt::Value& description) {
  return readAtlas(source, description,
                   [&](PxAtlasFrames& frames) { AtlasParsers::libGdx(getText(description), into(frames)); });
}

// The two coordinates are independent: one the parser did not find is stored as a null value under
// its key, so both keys are present in the record.
rt::Ref<rt::Record> PxAtlasFrames::getDimensions(const std::string& line) {
  AtlasParsers::Dimensions d = AtlasParsers::getDimensions(line);
  auto r = rt::make<rt::Record>();
  r->set("x", d.x ? rt::Value(*d.x) : rt::Value());
  r->set("y", d.y ? rt::Value(*d.y) : rt::Value());
  return r;
}

}  // namespace pixie

using pixie::PxAtlasFrames;

RT_REFLECT(PxAtlasFrames, "pixie.graphics.frames.PxAtlasFrames") {
  using rt::Value;
  // The values in braces stand for trailing arguments and repeat the default arguments of the
  // class declaration, so a changed default has to be changed in both places.
  const Value none, f(false);
  c.field("usedGraphics", &PxAtlasFrames::usedGraphics)
      .method("addAtlas", &PxAtlasFrames::addAtlas, {f})
      .method("concat", &PxAtlasFrames::concat, {f})
      .method("addBorder", &PxAtlasFrames::addBorder)
      .method("destroy", &PxAtlasFrames::destroy)
      .staticMethod("findFrame", &PxAtlasFrames::findFrame, {none})
      .staticMethod("fromSparrow", &PxAtlasFrames::fromSparrow)
      .staticMethod("fromTexturePackerJson", &PxAtlasFrames::fromTexturePackerJson, {f})
      .staticMethod("texturePackerHelper", &PxAtlasFrames::texturePackerHelper, {f})
      .staticMethod("fromTexturePackerXml", &PxAtlasFrames::fromTexturePackerXml)
      .staticMethod("fromAseprite", &PxAtlasFrames::fromAseprite)
      .staticMethod("fromSpriteSheetPacker", &PxAtlasFrames::fromSpriteSheetPacker)
      .staticMethod("fromLibGdx", &PxAtlasFrames::fromLibGdx)
      .staticMethod("getDimensions", &PxAtlasFrames::getDimensions)
      .constructor<rt::Ref<pixie::PxGraphic>, pixie::PxPoint>({none});
}
