/*
 * Builds frame collections from Animate sprite maps and from several other atlas formats. Each
 * loader reads its description, resolves the picture through graphicOf, and then fills a
 * collection with frames cut from that picture; most loaders first reuse an atlas the picture
 * already carries. Sprite maps from a folder or archive are gathered into one PxAnimateFrames,
 * which finish turns into null when it stayed empty. Frames taken from another collection are
 * marked as borrowed, and useGraphic counts each picture once per collection. The static zip
 * passes archive entries to the next fromTextureAtlas call, which clears it.
 */
#include "pxanimate/frames/PxAnimateFrames.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "prism/display/BitmapData.h"
#include "prism/utils/Assets.h"
#include "pxanimate/PxAnimateLog.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/frames/PropertyList.h"
#include "pxanimate/zip/Zip.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/regex/EReg.h"
#include "runtime/fs/PathGate.h"

namespace pxanimate {

// Entries of an archive that was already unpacked. When set, fromArchive uses them instead of
// reading the file.
rt::Ref<rt::Array> PxAnimateFrames::zip;
rt::Value PxAnimateFrames::data;

namespace {
// The atlas loaders read the file a text argument names (Edge Animate's data,
// which starts with "{", aside); called by name, that path meets the file policy.
template <auto Load, class Description>
rt::Ref<pixie::PxAtlasFrames> namedAtlas(Description description, const rt::Value& image) {
  rt::Value d(description);
  if (d.isString() && !d.asString().starts_with('{') && !rt::PathGate::allows(d.asString())) return nullptr;
  return Load(description, image);
}
}  // namespace

RT_REFLECT(PxAnimateFrames, "pxanimate.frames.PxAnimateFrames") {
  // The null default of the image argument, which makes a loader look for the picture named in the
  // atlas data.
  const rt::Value n;
  c.field("parents", &PxAnimateFrames::parents)
      .staticField("zip", &PxAnimateFrames::zip)
      .staticField("data", &PxAnimateFrames::data)
      .method("animateConcat", &PxAnimateFrames::animateConcat)
      .staticMethod("fromTextureAtlas",
                    [](const std::string& path) {
                      return rt::PathGate::allows(path) ? PxAnimateFrames::fromTextureAtlas(path) : nullptr;
                    })
      .staticMethod("fromAnimateAtlas",
                    [](const rt::Value& spriteMap, const rt::Value& image) {
                      return rt::PathGate::allowsNamed(spriteMap, {".json", ".xml"}) ? PxAnimateFrames::fromAnimateAtlas(spriteMap, image)
                                                            : nullptr;
                    })
      .staticMethod("textureAtlasHelper", &PxAnimateFrames::textureAtlasHelper)
      .staticMethod("max", &PxAnimateFrames::max)
      .staticMethod("fromSparrow", &namedAtlas<&PxAnimateFrames::fromSparrow, const rt::Value&>, {n})
      .staticMethod("fromStarling", &namedAtlas<&PxAnimateFrames::fromStarling, const rt::Value&>, {n})
      .staticMethod("fromCocos2D", &namedAtlas<&PxAnimateFrames::fromCocos2D, const std::string&>, {n})
      .staticMethod("fromJson", &namedAtlas<&PxAnimateFrames::fromJson, const rt::Value&>, {n})
      .staticMethod("fromEdgeAnimate", &namedAtlas<&PxAnimateFrames::fromEdgeAnimate, const std::string&>, {n})
      .staticMethod("fromEaselJS", &namedAtlas<&PxAnimateFrames::fromEaselJS, const std::string&>, {n})
      .staticMethod("starlingHelper", &PxAnimateFrames::starlingHelper)
      .staticMethod("cocosHelper", &PxAnimateFrames::cocosHelper)
      .staticMethod("texturePackerHelper", &PxAnimateFrames::texturePackerHelper)
      .constructor<>();
}

// There is no single parent picture: the frames may come from several, and each frame carries its
// own.
PxAnimateFrames::PxAnimateFrames() : pixie::PxAtlasFrames(nullptr) {}

namespace {
const char* const kEmptyAtlas =
    "the Frames parsing couldn't parse any of the frames, it's completely empty! \n Maybe you misspelled the Path?";

bool existsAnywhere(const std::string& path) {
  return !path.empty() && (rt::FileSystem::exists(path) || prism::Assets::exists(path));
}

// A file on disk wins over an asset of the same name. A file that exists but fails to read gives
// nothing, without trying the assets; a directory does go on to them.
std::optional<std::string> readText(const std::string& path) {
  try {
    if (rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path)) return rt::File::getContent(path);
  } catch (const rt::Exception&) {
    return std::nullopt;
  }
  return prism::Assets::getText(path);
}

// The path with its last "/"-separated part replaced by `name`.
std::string sibling(const std::string& path, const std::string& name) {
  // "a/b/hero.xml" with "hero.png" gives "a/b/hero.png"; a path without a slash gives the name
  // alone.
  const size_t cut = path.rfind('/');
  return cut == std::string::npos ? name : path.substr(0, cut) + "/" + name;
}

// The case is kept, so "hero.ZIP" gives "ZIP", which fromTextureAtlas does not take for an
// archive.
std::string extensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// Every U+FEFF of a UTF-8 text removed.
std::string withoutMarks(std::string text) {
  static const std::string mark = "\xEF\xBB\xBF";
  // The search resumes where the mark was cut out, because the following text has moved there; two
  // marks in a row both go.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
  return text;
}

// Failure is logged and returned rather than thrown, so a caller reading several sheets can skip
// one and keep the others.
bool parseJson(const std::string& text, rt::Value& out, const std::string& what) {
  std::string error;
  if (rt::Json::tryParse(text, out, &error)) return true;
  logError("Could not read " + what + ": " + error);
  return false;
}

double decimal(const std::optional<std::string>& text) {
  const double d = text ? rt::number::parseFloat(*text) : 0;
  // Only NaN differs from itself, so unreadable text counts as 0 like a missing attribute.
  return d == d ? d : 0;
}

// Flags count as 1 or 0, which lets texturePackerHelper accept "rotated" written as true or as 1.
// Text and null give 0.
double numberOf(const rt::Value& v) {
  if (v.isBool()) return v.asBool() ? 1 : 0;
  return v.isNumber() ? v.toFloat() : 0;
}

// Takes items that are text, as PropertyList makes them from "{2,4}", as well as real numbers. A
// value that is no list, such as a missing key, reads as 0.
double pieceOf(const rt::Value& list, size_t i) {
  const rt::Value item = list.isArray() ? list.at(i) : rt::Value();
  return item.isString() ? decimal(item.asString()) : numberOf(item);
}

// The atlas collection of a graphic: the one already attached, or a new one.
rt::Ref<pixie::PxAtlasFrames> atlasFor(const rt::Ref<pixie::PxGraphic>& g, bool& found) {
  // When found comes back true the caller must return the atlas without filling it. A picture thus
  // keeps its first atlas, even if a later call brings a different description.
  rt::Ref<pixie::PxAtlasFrames> existing = pixie::PxAtlasFrames::findFrame(g);
  found = bool(existing);
  return existing ? existing : rt::make<pixie::PxAtlasFrames>(g);
}

// x, y, w and h are the region in the picture as packed, sw and sh the full size of the sprite
// before trimming, and ox and oy the place of the region within that size.
void addFrame(pixie::PxAtlasFrames& into, double x, double y, double w, double h, double sw, double sh, double ox,
              double oy, const std::string& name, int32_t angle, bool flipX = false, bool flipY = false) {
  into.addAtlasRegion(pixie::PxRect::get(x, y, w, h), sw, sh, ox, oy, std::string_view(name), angle, flipX, flipY, 0);
}

// A property list from a path (found among the assets or files) or as already read.
bool plistOf(const rt::Value& source, rt::Value& out, std::optional<std::string>& path) {
  if (source.isString()) {
    if (!existsAnywhere(source.asString())) return false;
    path = source.asString();
    std::optional<std::string> text = readText(*path);
    if (!text) return false;
    try {
      out = rt::Value(PropertyList::parse(withoutMarks(*text)));
    } catch (const rt::Exception& e) {
      logError("Could not read the property list " + *path + ": " + e.message());
      return false;
    }
    return true;
  }
  out = source;
  return source.isRecord();
}

// The common end of the dictionary-keyed loaders.
template <class Helper>
rt::Ref<pixie::PxAtlasFrames> fromFrameDictionary(const rt::Value& frames, const rt::Value& image, Helper helper) {
  // Null means that the picture is missing. Frames that are no record still give an atlas, just
  // without frames from here.
  rt::Ref<pixie::PxGraphic> g = PxAnimateFrames::graphicOf(image);
  if (!g) return nullptr;
  bool found = false;
  rt::Ref<pixie::PxAtlasFrames> atlas = atlasFor(g, found);
  if (found) return atlas;
  if (frames.isRecord())
    for (const auto& [key, desc] : frames.asRecord()->fields()) helper(key, desc, atlas);
  return atlas;
}
}  // namespace

// Removes one mark at the very start only, where withoutMarks clears the whole text. Text shorter
// than three bytes simply compares unequal.
std::string PxAnimateFrames::withoutBOM(std::string text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// Text is tried as an asset key, then as a cached graphic, then as a file on disk. Anything else
// that is not null, such as a bitmap, goes directly to the bitmap front end.
rt::Ref<pixie::PxGraphic> PxAnimateFrames::graphicOf(const rt::Value& image) {
  if (image.isNull()) return nullptr;
  if (image.isString()) {
    const std::string& key = image.asString();
    if (prism::Assets::exists(key)) return pixie::PxG::bitmap->add(image);
    // A file is cached under its path, as an asset is under its key.
    if (rt::Ref<pixie::PxGraphic> cached = pixie::PxGraphicCache::get(key)) return cached;
    // An image file a script names, or that the data of an atlas a script
    // loads names (a sprite map's image, an atlas's image path), meets the
    // file policy as the atlas's own path does: it reads nothing outside.
    if (rt::PathGate::scriptRunning() && !rt::PathGate::allows(key)) return nullptr;
    if (!rt::FileSystem::exists(key)) return nullptr;
    // The bitmap is added under its path, which is what lets the cache lookup above find it on the
    // next call.
    rt::Ref<prism::BitmapData> bitmap = prism::BitmapData::fromFile(key);
    return bitmap ? pixie::PxG::bitmap->add(rt::Value(bitmap), false, key) : nullptr;
  }
  return pixie::PxG::bitmap->add(image);
}

// animateConcat calls this for every frame, and many frames share a picture. The search by pointer
// makes only the first of them raise the use count.
void PxAnimateFrames::useGraphic(pixie::PxGraphic* g) {
  if (!g) return;
  for (const auto& used : usedGraphics)
    if (used.get() == g) return;
  usedGraphics.emplace_back(g);
  g->incrementUseCount();
}

void PxAnimateFrames::destroy() {
  // A fresh list lets go of the parents while leaving the field usable.
  parents = rt::make<rt::Array>();
  pixie::PxAtlasFrames::destroy();
}

// ---- sprite maps ----

rt::Ref<pixie::PxFrame> PxAnimateFrames::textureAtlasHelper(rt::Ref<pixie::PxGraphic> graphic, const rt::Value& sprite,
                                                            const rt::Value&) {
  // A rotated sprite keeps its packed rectangle but swaps its source size: w 30 and h 50 give a 30
  // by 50 region, a source size of 50 by 30 and an angle of -90. The third argument takes no part
  // in the result.
  const view::SpriteData s{{sprite}};
  const bool rotated = s.get_rotated();
  const double w = s.get_w(), h = s.get_h();
  const double iw = double(AnimationData::asInt(rt::Value(w))), ih = double(AnimationData::asInt(rt::Value(h)));
  auto frame = rt::make<pixie::PxFrame>(graphic);
  frame->name = s.get_name();
  frame->sourceSize->set(rotated ? ih : iw, rotated ? iw : ih);
  frame->set_frame(pixie::PxRect::get(s.get_x(), s.get_y(), w, h));
  if (rotated) frame->angle = -90;
  return frame;
}

void PxAnimateFrames::addSprites(pixie::PxFramesCollection& into, rt::Ref<pixie::PxGraphic> g, const rt::Value& doc) {
  const view::SpriteMap map{{doc}};
  const rt::Value meta = map.get_meta().v;
  // A document without a sprite list gives a null pointer here and adds nothing.
  if (const std::vector<rt::Value>* sprites = map.sprites())
    for (const rt::Value& entry : *sprites) {
      into.pushFrame(textureAtlasHelper(g, view::View{entry}.get("SPRITE"), meta));
    }
}

// Appends the frames of another collection and returns this one, so calls can be chained; a null
// argument changes nothing.
rt::Ref<PxAnimateFrames> PxAnimateFrames::animateConcat(rt::Ref<pixie::PxFramesCollection> other) {
  rt::Ref<PxAnimateFrames> self(this);
  if (!other) return self;
  if (!parents) parents = rt::make<rt::Array>();
  const rt::Value parent(other->parent);
  // A parent is listed once, however many collections with that parent are joined.
  if (std::find(parents->items.begin(), parents->items.end(), parent) == parents->items.end()) parents->push(parent);
  // The copy also keeps the loop valid while pushFrame adds to the collection.
  std::vector<rt::Ref<pixie::PxFrame>> list = other->frames;  // `other` may be this collection
  for (const auto& f : list) {
    if (!f) continue;
    pushFrame(f, true);
    // These frames still belong to the other collection, so they are marked here. Frames that were
    // already this collection's own must not be.
    if (other.get() != this) markBorrowed(f.get());
    useGraphic(f->parent.get());
  }
  return self;
}

// Gives one collection per picture. The new one is attached to the graphic after it is filled, so
// a later load of the same picture finds it and shares its frames instead of cutting them again.
rt::Ref<pixie::PxFramesCollection> PxAnimateFrames::sheetOf(const rt::Ref<pixie::PxGraphic>& g, const rt::Value& doc) {
  if (rt::Ref<pixie::PxAtlasFrames> found = pixie::PxAtlasFrames::findFrame(g)) return found;
  auto made = rt::make<PxAnimateFrames>();
  made->addSprites(*made, g, doc);
  g->addFrameCollection(made);
  return made;
}

// The last step of the sprite map loaders. An empty collection is destroyed before it is dropped,
// and the caller gets null instead of an atlas without frames.
rt::Ref<PxAnimateFrames> PxAnimateFrames::finish(rt::Ref<PxAnimateFrames> result) {
  if (!result->frames.empty()) return result;
  logError(kEmptyAtlas);
  result->destroy();
  return nullptr;
}

rt::Ref<PxAnimateFrames> PxAnimateFrames::fromAnimateAtlas(const rt::Value& spriteMap, const rt::Value& image) {
  auto result = rt::make<PxAnimateFrames>();
  // If the picture cannot be resolved, the result stays empty and finish reports it.
  if (rt::Ref<pixie::PxGraphic> g = graphicOf(image)) result->animateConcat(sheetOf(g, spriteMap));
  return finish(result);
}

// The extension alone decides between archive and folder. The entries are cleared for folders too,
// so a later archive load cannot pick up old ones.
rt::Ref<PxAnimateFrames> PxAnimateFrames::fromTextureAtlas(const std::string& path) {
  const bool archive = extensionOf(path) == "zip";
  rt::Ref<PxAnimateFrames> result = archive ? fromArchive(path) : fromFolder(path);
  // The entries handed over belong to this load only.
  zip = nullptr;
  return result ? finish(result) : nullptr;
}

// Joins all sprite maps of a folder. A map that cannot be read or has no picture is logged and
// skipped; the others still load.
rt::Ref<PxAnimateFrames> PxAnimateFrames::fromFolder(const std::string& path) {
  auto result = rt::make<PxAnimateFrames>();
  std::vector<std::string> names;
  try {
    for (const std::string& name : rt::FileSystem::readDirectory(path)) {
      std::string lower = name;
      // tolower is undefined for negative values, which a plain char can hold for non-ASCII names,
      // hence the unsigned parameter.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
      // The prefix must be lower case but the extension may be in either: "spritemap1.JSON" is
      // taken, "Spritemap1.json" is not.
      if (name.compare(0, 9, "spritemap") == 0 && lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0)
        names.push_back(name);
    }
  } catch (const rt::Exception& e) {
    logError("Could not list the animation folder " + path + ": " + e.message());
    return result;
  }
  // Ordered by the one digit after "spritemap" (no digit counts as 0).
  auto key = [](const std::string& n) { return n.size() > 9 && std::isdigit((unsigned char)n[9]) ? n[9] - '0' : 0; };
  // The stable sort keeps the listing order among equal digits. "spritemap10.json" has key 1, so
  // it stands with "spritemap1.json" and before "spritemap2.json".
  std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  for (const std::string& name : names) {
    std::optional<std::string> text = readText(path + "/" + name);
    rt::Value doc;
    if (!text || !parseJson(withoutBOM(*text), doc, "the sprite map " + path + "/" + name)) continue;
    // The picture's name comes from the map's own meta data and is taken relative to the folder.
    const std::optional<std::string> image = view::SpriteMap{{doc}}.get_meta().get_image();
    // Cached under its path: several sprites of one export share its
    // textures (one batch) and its pieces are read once.
    rt::Ref<pixie::PxGraphic> g = image ? graphicOf(rt::Value(path + "/" + *image)) : nullptr;
    if (!g) {
      logError("the image called \"" + nameOrNull(image) + "\" does not exist in Path " + path +
               ", maybe you changed the image Path somewhere else?");
      continue;
    }
    result->animateConcat(sheetOf(g, doc));
  }
  return result;
}

// Reads sprite maps and their pictures out of an archive. A failure while reading or unpacking is
// logged and gives an empty result, which finish turns into null.
rt::Ref<PxAnimateFrames> PxAnimateFrames::fromArchive(const std::string& path) {
  auto result = rt::make<PxAnimateFrames>();
  // Entries handed over are used as they are; the filtering below applies only to an archive read
  // here.
  rt::Ref<rt::Array> entries = zip;
  if (!entries) {
    try {
      std::vector<uint8_t> bytes = rt::File::getBytes(path);
      // The limit is on the archive's own bytes and is checked before anything is unpacked.
      if (bytes.size() > kMaxArchiveBytes) throw rt::Exception("the archive is too large");
      entries = Zip::unzip(Zip::readZip(rt::make<rt::Bytes>(std::move(bytes))));
    } catch (const rt::Exception& e) {
      logError("Could not read the animation archive " + path + ": " + e.message());
      return result;
    }
    auto kept = rt::make<rt::Array>();
    // Each .json entry left in the list is read as a sprite map below, so the animation document
    // has to go. The name may stand anywhere in the path, as in "hero/Animation.json".
    for (const rt::Value& e : entries->items)
      if (e.get("fileName").toString().find("Animation.json") == std::string::npos) kept->push(e);
    entries = kept;
  }
  // Documents and pictures are collected first and matched afterwards, because a picture may come
  // later in the archive than the map that names it.
  std::vector<std::pair<std::string, rt::Value>> docs;
  std::map<std::string, rt::Ref<rt::Bytes>> images;
  for (const rt::Value& e : entries->items) {
    const std::string file = e.get("fileName").toString();
    rt::Bytes* bytes = e.get("data").asObject() ? e.get("data").asObject()->as<rt::Bytes>() : nullptr;
    // Entries whose data is absent or of another type are passed over.
    if (!bytes) continue;
    const std::string ext = extensionOf(file);
    if (ext == "json") {
      rt::Value doc;
      if (parseJson(withoutMarks(bytes->toString()), doc, "the sprite map " + file)) docs.emplace_back(file, doc);
    } else if (ext == "png") {
      const size_t cut = file.rfind('/');
      // Keyed by the last part of the path, since a map naming "spritemap1.png" must find
      // "hero/spritemap1.png". Of two pictures with the same last part, the later one is kept.
      images[cut == std::string::npos ? file : file.substr(cut + 1)] = rt::Ref<rt::Bytes>(bytes);
    }
  }
  for (const auto& [file, doc] : docs) {
    const std::optional<std::string> image = view::SpriteMap{{doc}}.get_meta().get_image();
    auto found = image ? images.find(*image) : images.end();
    rt::Ref<prism::BitmapData> bitmap = found != images.end() ? prism::BitmapData::fromBytes(found->second.get()) : nullptr;
    rt::Ref<pixie::PxGraphic> g = bitmap ? pixie::PxG::bitmap->add(rt::Value(bitmap)) : nullptr;
    if (!g) {
      logError("the Image called \"" + nameOrNull(image) + "\" isnt in this zip file!");
      continue;
    }
    // These frames are made for this collection and are not borrowed. As animateConcat is not
    // involved, the picture has to be counted by hand on the next line.
    result->addSprites(*result, g, doc);
    result->useGraphic(g.get());
  }
  return result;
}

// ---- other atlas formats ----

rt::Ref<pixie::PxAtlasFrames> PxAnimateFrames::fromSparrow(const rt::Value& xml, const rt::Value& image) {
  // The argument is either a path or XML already read. Only a path sets path, and without it a
  // null image ends in a null result, as there is no folder to look in.
  rt::Ref<rt::Xml> doc;
  std::optional<std::string> path;
  if (xml.isString()) {
    if (!existsAnywhere(xml.asString())) return nullptr;
    path = xml.asString();
    std::optional<std::string> text = readText(*path);
    if (!text) return nullptr;
    try {
      doc = rt::Xml::parse(withoutBOM(*text));
    } catch (const rt::Exception& e) {
      logError("Could not read the atlas " + *path + ": " + e.message());
      return nullptr;
    }
  } else {
    doc = rt::Ref<rt::Xml>(xml.objectAs<rt::Xml>());
  }
  // A document is entered through its first element; an element passed in directly is the root
  // itself.
  rt::Ref<rt::Xml> root = doc ? (doc->isDocument() ? doc->firstElement() : doc) : nullptr;
  if (!root) return nullptr;
  rt::Value source = image;
  if (source.isNull()) {
    if (!path) return nullptr;
    source = rt::Value(sibling(*path, root->get("imagePath").value_or("")));
  }
  rt::Ref<pixie::PxGraphic> g = graphicOf(source);
  if (!g) return nullptr;
  bool found = false;
  rt::Ref<pixie::PxAtlasFrames> atlas = atlasFor(g, found);
  if (found) return atlas;
  for (const rt::Ref<rt::Xml>& st : root->elementsNamed("SubTexture")) {
    // Both spellings of the size are read, "width" and "height" or the short "w" and "h"; the
    // presence of "width" decides for the pair.
    const bool wide = st->exists("width");
    // The presence of frameX marks a trimmed sprite, whose full size and offset come from the four
    // frame attributes.
    const bool trimmed = st->exists("frameX");
    auto flag = [&](const char* att) { return st->get(att) == std::optional<std::string>("true"); };
    const bool rotated = flag("rotated");
    const double x = decimal(st->get("x")), y = decimal(st->get("y"));
    const double w = decimal(st->get(wide ? "width" : "w")), h = decimal(st->get(wide ? "height" : "h"));
    auto whole = [&](const char* att) { return double(st->get(att) ? rt::number::parseInt(*st->get(att)).value_or(0) : 0); };
    const double sx = trimmed ? whole("frameX") : 0, sy = trimmed ? whole("frameY") : 0;
    // An untrimmed sprite is as large as its region, with 1 in place of 0 so that an empty frame
    // still has a size.
    const double sw = trimmed ? whole("frameWidth") : (w == 0 ? 1 : w);
    const double sh = trimmed ? whole("frameHeight") : (h == 0 ? 1 : h);
    // A region without area has nothing to cut out, so it becomes an empty frame of the source
    // size.
    if (w == 0 || h == 0) {
      rt::Ref<pixie::PxRect> size = pixie::PxRect::get(0, 0, sw, sh);
      atlas->addEmptyFrame(size.get());
      continue;
    }
    // The size of an untrimmed rotated sprite was taken from its packed region and must be turned
    // back: 30 by 50 becomes 50 by 30. A trimmed one passes frameWidth and frameHeight as given.
    const bool swap = rotated && !trimmed;
    // frameX and frameY are negated to become offsets: a frameX of -5 places the region 5 pixels
    // into the full sprite.
    addFrame(*atlas, x, y, w, h, swap ? sh : sw, swap ? sw : sh, -sx, -sy, st->get("name").value_or(""),
             rotated ? -90 : 0, flag("flipX"), flag("flipY"));
  }
  return atlas;
}

void PxAnimateFrames::starlingHelper(const std::string& name, const rt::Value& desc,
                                     rt::Ref<pixie::PxAtlasFrames> target) {
  if (!target) return;
  const rt::Value ss = desc.get("sourceSize"), off = desc.get("offset"), rect = desc.get("frame");
  const bool rotated = desc.get("rotated").toBool();
  // The frame text has been split into x, y, width and height. A rotated region lies turned in the
  // picture, so the last two change places: "{{2,4},{30,40}}" is cut at 2, 4 with width 40 and
  // height 30.
  addFrame(*target, pieceOf(rect, 0), pieceOf(rect, 1), pieceOf(rect, rotated ? 3 : 2), pieceOf(rect, rotated ? 2 : 3),
           pieceOf(ss, 0), pieceOf(ss, 1), -pieceOf(off, 0), -pieceOf(off, 1), name, rotated ? -90 : 0);
}

// Does the same geometry as starlingHelper, with the key names of the other plist layout.
void PxAnimateFrames::cocosHelper(const std::string& name, const rt::Value& desc, rt::Ref<pixie::PxAtlasFrames> target) {
  if (!target) return;
  const rt::Value ss = desc.get("spriteSourceSize"), off = desc.get("spriteOffset"), rect = desc.get("textureRect");
  const bool rotated = desc.get("textureRotated").toBool();
  addFrame(*target, pieceOf(rect, 0), pieceOf(rect, 1), pieceOf(rect, rotated ? 3 : 2), pieceOf(rect, rotated ? 2 : 3),
           pieceOf(ss, 0), pieceOf(ss, 1), -pieceOf(off, 0), -pieceOf(off, 1), name, rotated ? -90 : 0);
}

rt::Ref<pixie::PxAtlasFrames> PxAnimateFrames::fromStarling(const rt::Value& plist, const rt::Value& image) {
  rt::Value doc;
  std::optional<std::string> path;
  if (!plistOf(plist, doc, path)) return nullptr;
  rt::Value source = image;
  if (source.isNull()) {
    // A list that was already read has no path, so its picture must be given.
    if (!path) return nullptr;
    source = rt::Value(sibling(*path, doc.get("metadata").get("textureFileName").toString()));
  }
  return fromFrameDictionary(doc.get("frames"), source, starlingHelper);
}

rt::Ref<pixie::PxAtlasFrames> PxAnimateFrames::fromCocos2D(const std::string& path, const rt::Value& image) {
  rt::Value doc;
  std::optional<std::string> found;
  if (!plistOf(rt::Value(path), doc, found)) return nullptr;
  const rt::Value meta = doc.get("metadata");
  const rt::Value format = meta.get("format");
  // Format 2 uses the keys that starlingHelper reads. The number may have been written as an
  // integer or as text. The path is passed on, not the parsed list, because fromStarling derives
  // the picture's folder from it.
  if ((format.isNumber() || format.isString()) && format.toFloat() == 2) return fromStarling(rt::Value(path), image);
  rt::Value source = image.isNull() ? rt::Value(sibling(path, meta.get("target").get("name").toString())) : image;
  return fromFrameDictionary(doc.get("frames"), source, cocosHelper);
}

void PxAnimateFrames::texturePackerHelper(const std::string& name, const rt::Value& desc,
                                          rt::Ref<pixie::PxAtlasFrames> target) {
  if (!target) return;
  const rt::Value f = desc.get("frame"), ss = desc.get("sourceSize"), sss = desc.get("spriteSourceSize");
  // Going through numberOf accepts both true and 1, while a missing key means not rotated.
  const bool rotated = numberOf(desc.get("rotated")) != 0;
  const double w = numberOf(f.get("w")), h = numberOf(f.get("h"));
  // Width and height are swapped for a rotated region, so w 30 and h 50 are cut as 50 by 30. The
  // offset keeps its sign here, unlike in the two plist helpers.
  addFrame(*target, numberOf(f.get("x")), numberOf(f.get("y")), rotated ? h : w, rotated ? w : h,
           numberOf(ss.get("w")), numberOf(ss.get("h")), numberOf(sss.get("x")), numberOf(sss.get("y")), name,
           rotated ? -90 : 0);
}

rt::Ref<pixie::PxAtlasFrames> PxAnimateFrames::fromJson(const rt::Value& json, const rt::Value& image) {
  // A value that is not text is taken as the parsed document itself.
  rt::Value doc = json;
  std::optional<std::string> path;
  if (json.isString()) {
    if (!existsAnywhere(json.asString())) return nullptr;
    path = json.asString();
    std::optional<std::string> text = readText(*path);
    if (!text || !parseJson(withoutBOM(*text), doc, "the atlas " + *path)) return nullptr;
  }
  rt::Value source = image;
  if (source.isNull()) {
    if (!path) {
      logError("The Path isn't a String but a Json, you need to set an image if you use Jsons!");
      return nullptr;
    }
    source = rt::Value(sibling(*path, doc.get("meta").get("image").toString()));
  }
  const rt::Value frames = doc.get("frames");
  // Frames come in two shapes: a record whose keys are the frame names, or a list whose entries
  // carry the name in "filename".
  if (!frames.isArray()) return fromFrameDictionary(frames, source, texturePackerHelper);
  rt::Ref<pixie::PxGraphic> g = graphicOf(source);
  if (!g) return nullptr;
  bool found = false;
  rt::Ref<pixie::PxAtlasFrames> atlas = atlasFor(g, found);
  if (found) return atlas;
  for (const rt::Value& entry : frames.asArray()->items) texturePackerHelper(entry.get("filename").toString(), entry, atlas);
  return atlas;
}

rt::Ref<pixie::PxAtlasFrames> PxAnimateFrames::fromEdgeAnimate(const std::string& json, const rt::Value& image) {
  // Text that begins with a brace is the data itself and is parsed here, because fromJson would
  // take it for a path. No path is known then, so the image must be given.
  if (!json.empty() && json[0] == '{') {
    rt::Value doc;
    if (!parseJson(json, doc, "the Edge Animate atlas")) return nullptr;
    return fromJson(doc, image);
  }
  return fromJson(rt::Value(json), image);
}

rt::Ref<pixie::PxAtlasFrames> PxAnimateFrames::fromEaselJS(const std::string& path, const rt::Value& image) {
  // Unlike the other loaders this one does not return null: an unreadable script or one without
  // sheets gives an empty collection.
  auto result = rt::make<pixie::PxAtlasFrames>(nullptr);
  std::optional<std::string> text = existsAnywhere(path) ? readText(path) : std::nullopt;
  if (!text) return result;
  // Puts quotes around bare keys so that the script's object reads as JSON: {images: ["a.png"],
  // frames: []} becomes {"images": ["a.png"], "frames": []}.
  rt::EReg keys("({|,\\s*)(\\S+)(\\s*:)", "g");
  const std::string folder = path.rfind('/') == std::string::npos ? std::string() : path.substr(0, path.rfind('/'));
  size_t start = 0;
  // The end moves one past each line break, so a last line without a break is still read and the
  // loop then stops.
  while (start <= text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(start, end - start);
    start = end + 1;
    if (line.find("new createjs.SpriteSheet({") == std::string::npos) continue;
    // The text before the first dot names the sheet, with underscores as spaces: "hero_walk.x"
    // gives "hero walk".
    std::string sheetName = line.substr(0, line.find('.'));
    std::replace(sheetName.begin(), sheetName.end(), '_', ' ');
    // The searched text contains a parenthesis, so open is found. The body runs from there to the
    // next one or to the line's end, and the closing ")" and ";" are then removed.
    const size_t open = line.find('(');
    const size_t second = line.find('(', open + 1);
    std::string body = line.substr(open + 1, second == std::string::npos ? std::string::npos : second - open - 1);
    body.erase(std::remove_if(body.begin(), body.end(), [](char ch) { return ch == ')' || ch == ';'; }), body.end());
    rt::Value sheet;
    if (!parseJson(keys.replace(body, "$1\"$2\"$3"), sheet, "the sprite sheet " + sheetName + " of " + path)) continue;
    // Without an image each sheet uses the first picture it lists, taken relative to the script's
    // folder; a given image serves all sheets.
    const rt::Value source =
        image.isNull() ? rt::Value((folder.empty() ? std::string() : folder + "/") + sheet.get("images").at(0).toString())
                       : rt::Value(image.toString());
    rt::Ref<pixie::PxGraphic> g = graphicOf(source);
    if (!g) continue;
    auto atlas = rt::make<pixie::PxAtlasFrames>(g);
    const rt::Value frames = sheet.get("frames");
    // A sheet whose frames are not a list adds nothing.
    for (size_t k = 0; frames.isArray() && k < frames.length(); ++k) {
      const rt::Value e = frames.at(k);
      auto at = [&](size_t i) { return numberOf(e.at(i)); };
      // Items 0 to 3 are the region, which is also the full size; items 5 and 6 are negated into
      // the offset, and item 4 is not read. Names count from 0, as in "hero walk0".
      addFrame(*atlas, at(0), at(1), at(2), at(3), at(2), at(3), -at(5), -at(6), sheetName + std::to_string(k), 0);
    }
    // pushFrame may return a frame other than f; only when f itself comes back is it marked as
    // borrowed from its sheet's atlas.
    for (const auto& f : atlas->frames)
      if (result->pushFrame(f) == f) result->markBorrowed(f.get());
  }
  return result;
}

}  // namespace pxanimate
