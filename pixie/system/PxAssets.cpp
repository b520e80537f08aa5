/*
 * Turns asset ids, bitmap classes and bitmaps into loaded objects, and serves the engine's own
 * embedded images. resolveBitmapData and resolveKey branch on the same kinds of source, so a kind
 * added to one needs a matching case in the other. Embedded data is registered by name once, then
 * decoded on first request and kept in a static map. The logo is drawn from a fixed table of
 * polygons.
 */
#include "pixie/system/PxAssets.h"

#include <map>

#include "keel/Image.h"
#include "keel/Resources.h"
#include "keel/assets/Assets.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/GraphicVirtualInput.h"
#include "pixie/system/PxEngineResourceData.h"
#include "pixie/system/VirtualInputData.h"
#include "pixie/util/PxEngineLog.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Graphics.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

std::string PxAssets::defaultSoundExtension = "ogg";
std::string PxAssets::FONT_DEFAULT = "Pixie Sans Small";
std::string PxAssets::FONT_DEBUGGER = "Pixie Mono";

namespace {

struct Piece {
  int32_t color;
  std::vector<std::pair<double, double>> vertices;
};

// Each outline ends on its first vertex, so the path closes itself. The order of the pieces is the
// index that drawLogoPiece takes.
const std::vector<Piece>& logoPieces() {
  static const std::vector<Piece> pieces = {
      {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
      {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
      {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
      {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
      {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
  };
  return pieces;
}

}  // namespace

void PxAssets::registerEmbedded() {
  static bool done = false;
  if (done) return;
  // Set before the loop, so a nested call returns at once instead of starting over.
  done = true;
  // A resource already present under the same name is kept, not replaced.
  for (const auto& e : engine_resources::kAll)
    if (!keel::Resources::exists(e.name)) keel::Resources::add(e.name, e.data, e.size);
}

void detail::drawLogoPiece(prism::Graphics& g, size_t index, double dx, double dy) {
  // at() throws std::out_of_range for an index past the last piece.
  const Piece& p = logoPieces().at(index);
  g.beginFill(p.color);
  // With dx and dy both -50, the green piece starts at (0, -37) instead of (50, 13), which centres
  // the logo's 100x100 box on the origin.
  g.moveTo(p.vertices[0].first + dx, p.vertices[0].second + dy);
  for (size_t i = 1; i < p.vertices.size(); ++i) g.lineTo(p.vertices[i].first + dx, p.vertices[i].second + dy);
  g.endFill();
}

void PxAssets::drawLogo(prism::Graphics* graphics) {
  if (!graphics) throw rt::NullReference();
  for (size_t i = 0; i < logoPieces().size(); ++i) detail::drawLogoPiece(*graphics, i, 0, 0);
}

rt::Ref<prism::BitmapData> PxAssets::getBitmapData(const std::string& id) {
  // An unknown id and a known one whose image fails to load end in the same logged error and null.
  if (keel::Assets::exists(id)) {
    rt::Ref<keel::Image> image = keel::Assets::getImage(id, false);
    if (image) return prism::BitmapData::fromImage(std::move(image));
  }
  engineLog::error("Could not find a BitmapData asset with ID '" + id + "'.");
  return nullptr;
}

rt::Ref<prism::BitmapData> PxAssets::getBitmapFromClass(const rt::ClassInfo* cls) {
  // Only a bitmap class is made: any other gives no bitmap, and making it on
  // a script's word would run its constructor.
  if (!cls || !cls->canCreate() || !cls->isSubclassOf(prism::BitmapData::staticClass())) return nullptr;
  rt::Ref<rt::Object> made = cls->create({});
  return rt::Ref<prism::BitmapData>(made ? made->as<prism::BitmapData>() : nullptr);
}

rt::Ref<prism::BitmapData> PxAssets::resolveBitmapData(const rt::Value& graphic) {
  // A bitmap is handed back as the same object, not a copy, so changes to its pixels show wherever
  // else it is used.
  if (prism::BitmapData* bitmap = graphic.objectAs<prism::BitmapData>()) return bitmap;
  if (graphic.isClass()) return getBitmapFromClass(graphic.asClass());
  if (graphic.isString()) return getBitmapData(graphic.asString());
  return nullptr;
}

// An explicit key wins. Otherwise a class gives its name and a string gives itself, while a bitmap
// gives null because it has no name to be cached under.
rt::Value PxAssets::resolveKey(const rt::Value& graphic, const rt::Value& key) {
  if (!key.isNull()) return key;
  if (graphic.objectAs<prism::BitmapData>()) return key;
  if (graphic.isClass()) return rt::Value(graphic.asClass()->name);
  if (graphic.isString()) return graphic;
  return rt::Value();
}

// The match is on the ending and is case-sensitive. With the default "ogg", "beep" becomes
// "beep.ogg", "beep.wav" stays as it is, and "beep.WAV" becomes "beep.WAV.ogg". The size test
// keeps the subtraction from wrapping on ids shorter than the extension.
std::string PxAssets::soundId(const std::string& id) {
  for (const char* ext : {".mp3", ".ogg", ".wav"}) {
    std::string e(ext);
    if (id.size() >= e.size() && id.compare(id.size() - e.size(), e.size(), e) == 0) return id;
  }
  return id + "." + defaultSoundExtension;
}

rt::Ref<prism::Sound> PxAssets::getSound(const std::string& id) {
  rt::Ref<keel::AudioBuffer> buffer = keel::Assets::getAudioBuffer(soundId(id), true);
  return buffer ? prism::Sound::fromAudioBuffer(buffer) : nullptr;
}

rt::Ref<PxAtlasFrames> PxAssets::getVirtualInputFrames() {
  rt::Ref<PxGraphic> graphic = PxGraphic::fromBitmapData(rt::make<GraphicVirtualInput>(0, 0));
  std::string table = rt::make<VirtualInputData>()->toString();
  return PxAtlasFrames::fromSpriteSheetPacker(rt::Value(graphic), rt::Value(table));
}

const keel::Image* PxAssets::embeddedImage(const std::string& resourceName) {
  registerEmbedded();
  // The map holds the references and never drops an entry, so the raw pointers returned stay valid
  // without the caller owning them.
  static std::map<std::string, rt::Ref<keel::Image>> decoded;
  auto it = decoded.find(resourceName);
  if (it != decoded.end()) return it->second.get();
  rt::Ref<rt::Bytes> bytes = keel::Resources::getBytes(resourceName);
  rt::Ref<keel::Image> image = bytes ? keel::Image::fromBytes(bytes.get()) : nullptr;
  // A null result is stored too, so a name that failed once keeps giving null without another
  // lookup or decode.
  decoded[resourceName] = image;
  return image.get();
}

}  // namespace pixie

using pixie::PxAssets;

RT_STATIC_REFLECT(PxAssets, "pixie.system.PxAssets") {
  c.staticField("defaultSoundExtension", &PxAssets::defaultSoundExtension)
      .staticField("FONT_DEFAULT", &PxAssets::FONT_DEFAULT)
      .staticField("FONT_DEBUGGER", &PxAssets::FONT_DEBUGGER)
      .staticMethod("drawLogo", [](rt::Ref<prism::Graphics> g) { PxAssets::drawLogo(g.get()); })
      .staticMethod("getBitmapData", &PxAssets::getBitmapData)
      .staticMethod("getBitmapFromClass",
                    [](rt::Value cls) { return PxAssets::getBitmapFromClass(cls.isClass() ? cls.asClass() : nullptr); })
      .staticMethod("resolveBitmapData", &PxAssets::resolveBitmapData)
      .staticMethod("resolveKey", &PxAssets::resolveKey, {rt::Value()})
      .staticMethod("getSound", &PxAssets::getSound)
      .staticMethod("getVirtualInputFrames", &PxAssets::getVirtualInputFrames);
}
