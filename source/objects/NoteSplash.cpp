/*
 * Shows a splash sprite over a lane, using a skin taken from the note, the song or the
 * preferences. A skin is an atlas plus an optional text file that gives the animation prefix, the
 * frame-rate range and the offsets. `setupNoteSplash` is the entry for each splash: it resolves
 * the skin, loads it through `loadAnims` only when the name changed, then sets colours, a random
 * animation, offset and rate; `update` kills the sprite once that animation ends. Parsed text
 * files sit in `configs`, one static record shared by all splashes and keyed by skin name.
 * `preload` can run beforehand so that the first splash finds its skin already loaded.
 */
#include "source/objects/NoteSplash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "pixie/PxG.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/backend/animation/KelvoAnimationController.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"

namespace game {

std::string NoteSplash::defaultNoteSplash = "noteSplashes/noteSplashes";
rt::Ref<rt::Record> NoteSplash::configs = rt::make<rt::Record>();
double NoteSplash::aliveTime = 0;
// How long a splash without a current animation is kept, in the unit of `update`'s `elapsed`.
double NoteSplash::buggedKillTime = 0.5;

namespace {

// Without a splash file: the frame-rate range and the offset every splash gets.
constexpr int32_t kMinFps = 22, kMaxFps = 26;
constexpr double kOffsetX = -58, kOffsetY = -55;

// Splits at every single space and keeps empty pieces: "5  7" gives "5", "" and "7", and an empty
// line gives one empty piece, which `number` turns into its fallback.
std::vector<std::string> pieces(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t sp = line.find(' ', start);
    // Without a further space `sp` is npos, and the huge count makes `substr` take the rest of the
    // line.
    out.push_back(line.substr(start, sp - start));
    if (sp == std::string::npos) break;
    start = sp + 1;
  }
  return out;
}

// A piece that is not a number reads as the fallback.
rt::Value number(const std::vector<std::string>& p, size_t i, rt::Value fallback, bool integer) {
  if (i >= p.size() || p[i].empty()) return fallback;
  const char* s = p[i].c_str();
  char* end = nullptr;
  double d = std::strtod(s, &end);
  // The whole piece has to be a number, so "24fps" gives the fallback; `d != d` catches "nan",
  // which `strtod` accepts.
  if (end == s || *end != '\0' || d != d) return fallback;
  if (!integer) return rt::Value(d);
  // Rates past the integer range are held at its ends.
  return rt::Value(int32_t(std::clamp(std::trunc(d), double(INT32_MIN), double(INT32_MAX))));
}

std::string splashSkinOfSong() { return PlayStateLink::songText("splashSkin"); }

// The skin a splash shows for a note's splash data (null for none). Filled in
// place: a splash at every hit names its skin without a new string.
const std::string& skinFor(const rt::Record* data) {
  // Every call overwrites this one string, so a returned reference holds its name only until the
  // next call.
  static std::string texture;
  // An empty name (a chart's empty splash skin) names no skin: the next rule serves.
  if (data && data->get("texture").isString() && !data->get("texture").asString().empty())
    texture = data->get("texture").asString();
  else if (std::string song = splashSkinOfSong(); !song.empty()) texture = song;
  else texture.assign(NoteSplash::defaultNoteSplash).append(NoteSplash::getSplashSkinPostfix());
  return texture;
}

}  // namespace

NoteSplash::NoteSplash(double x, double y) : PxSprite(x, y) {
  rt::Constructing keep(*this);
  animation = rt::make<KelvoAnimationController>(this);
  std::string skin = splashSkinOfSong();
  if (skin.empty()) skin = defaultNoteSplash + getSplashSkinPostfix();
  rgbShader = rt::make<PixelSplashShaderRef>();
  shader = rgbShader->shader;
  // Only the text file is read here; the atlas waits for `preload` or the first `setupNoteSplash`.
  precacheConfig(skin);
  _configLoaded = skin;
  scrollFactor->set(0, 0);
}

std::string NoteSplash::getSplashSkinPostfix() {
  return Note::skinPostfix(ClientPrefs::data->splashSkin, ClientPrefs::defaultData->splashSkin);
}

rt::Ref<rt::Record> NoteSplash::parseConfig(const std::vector<std::string>& lines) {
  if (lines.empty()) return nullptr;
  auto config = rt::make<rt::Record>();
  config->set("anim", rt::Value(lines[0]));
  std::vector<std::string> fps = lines.size() > 1 ? pieces(lines[1]) : std::vector<std::string>{};
  config->set("minFps", number(fps, 0, rt::Value(kMinFps), true));
  config->set("maxFps", number(fps, 1, rt::Value(kMaxFps), true));
  auto offsets = rt::make<rt::Array>();
  // A line that cannot be read still adds a pair, with 0 for each bad number, so the offsets after
  // it keep their index.
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> p = pieces(lines[i]);
    offsets->push(rt::list({number(p, 0, rt::Value(0.0), false), number(p, 1, rt::Value(0.0), false)}));
  }
  config->set("offsets", rt::Value(offsets));
  return config;
}

rt::Ref<rt::Record> NoteSplash::precacheConfig(const std::string& skin) {
  if (!configs) configs = rt::make<rt::Record>();
  if (const rt::Value* cached = configs->getPtr(skin))
    if (cached->isRecord()) return rt::Ref<rt::Record>(cached->asRecord());
  const std::string path = Paths::getPath("images/" + skin + ".txt", "TEXT", std::nullopt, true);
  rt::Ref<rt::Record> config = parseConfig(CoolUtil::coolTextFile(path));
  // Only a parsed file is cached; a skin without one is looked up again at the next call.
  if (config) configs->set(skin, rt::Value(config));
  return config;
}

// Tries the requested skin, then the default with the preference's postfix, then the plain
// default, and returns the config of whichever name it ended on.
rt::Ref<rt::Record> NoteSplash::loadAnims(std::string skin, std::optional<std::string> animName) {
  maxAnims = 0;
  rt::Ref<pixie::PxAtlasFrames> atlas = Paths::getSparrowAtlas(skin);
  if (!atlas) {
    skin = defaultNoteSplash + getSplashSkinPostfix();
    atlas = Paths::getSparrowAtlas(skin);
    if (!atlas) {
      skin = defaultNoteSplash;
      atlas = Paths::getSparrowAtlas(skin);
    }
  }
  set_frames(atlas);
  rt::Ref<rt::Record> config = precacheConfig(skin);
  // May differ from the requested name after a fallback; `setupNoteSplash` uses it to fetch the
  // config that fits the loaded atlas.
  _configLoaded = skin;
  if (!animName) animName = config ? config->get("anim").toString() : std::string("note splash");

  // Set `n` needs an animation for each of the four lanes, named "note<lane>-<n>", and the first
  // one missing ends the search. With sets 1 and 2 whole and set 3 lacking a lane, `maxAnims` is
  // 2, and what was added of set 3 is not drawn by the random pick.
  for (int32_t n = 1;; ++n) {
    for (int32_t i = 0; i < 4; ++i) {
      const std::string set = std::to_string(n);
      if (!addAnimAndCheck("note" + std::to_string(i) + "-" + set, *animName + " " + Note::laneColor(i) + " " + set,
                           24, false))
        return config;
    }
    ++maxAnims;
  }
}

bool NoteSplash::addAnimAndCheck(const std::string& name, const std::string& anim, double framerate, bool loop) {
  std::vector<rt::Ref<pixie::PxFrame>> found;
  // The search comes first because its empty result is what tells `loadAnims` that the sets have
  // run out.
  animation->findByPrefix(found, anim);
  if (found.empty()) return false;
  animation->addByPrefix(name, anim, framerate, loop);
  return true;
}

void NoteSplash::setupNoteSplash(double x, double y, int32_t direction, Note* note) {
  setPosition(x - Note::swagWidth * 0.95, y - Note::swagWidth);
  aliveTime = 0;

  const rt::Record* data = note ? note->noteSplashData.get() : nullptr;
  const std::string& texture = skinFor(data);
  static const std::string noConfig;
  rt::Ref<rt::Record> config =
      texture != _textureLoaded ? loadAnims(texture) : precacheConfig(_configLoaded ? *_configLoaded : noConfig);

  RGBPalette* palette = nullptr;
  const bool coloured = (!data || data->get("useRGBShader").toBool()) && !PlayStateLink::songDisablesNoteRGB();
  if (coloured) {
    // A channel that is -1 or no number leaves the note's colour as it is. Without note data, or
    // with `useGlobalShader` set, the lane's shared palette serves instead.
    if (data && !data->get("useGlobalShader").toBool() && note->rgbShader) {
      // The splash's own colours go into the note's palette, which makes it private.
      if (rt::Value c = data->get("r"); c.isNumber() && c.toInt() != -1) note->rgbShader->set_r(c.toInt());
      if (rt::Value c = data->get("g"); c.isNumber() && c.toInt() != -1) note->rgbShader->set_g(c.toInt());
      if (rt::Value c = data->get("b"); c.isNumber() && c.toInt() != -1) note->rgbShader->set_b(c.toInt());
      palette = note->rgbShader->parent.get();
    } else if (RGBPalette* lane = Note::lanePalette(direction)) {
      palette = lane;
    }
  }

  set_alpha(data ? data->get("a").toFloat() : ClientPrefs::data->splashAlpha);
  rgbShader->copyValues(palette);
  if (data) set_antialiasing(data->get("antialiasing").toBool());
  // Runs after the note's own setting so that a pixel stage or the preference can still turn
  // smoothing off.
  if (PlayStateLink::isPixelStage() || !ClientPrefs::data->antialiasing) set_antialiasing(false);

  // Keeps the requested name even when `loadAnims` fell back, so asking for the same absent skin
  // again does not reload the atlas.
  _textureLoaded = texture;
  // Sets the base anew for each splash, since the config or default offset is added below and
  // would otherwise pile up on a reused sprite.
  offset->set(10, 10);

  const int32_t animNum = pixie::PxG::random->int_(1, maxAnims);
  animation->play("note" + std::to_string(direction) + "-" + std::to_string(animNum), true);

  int32_t minFps = kMinFps, maxFps = kMaxFps;
  if (config) {
    const rt::Value offsets = config->get("offsets");
    const size_t count = offsets.isArray() ? offsets.asArray()->size() : 0;
    // A file without offset lines has no offset to give.
    if (count > 0) {
      // Offsets run lane by lane within each set. With four lane colours, lane 2 of set 2 gives 2
      // + 1 * 4 = 6, the seventh pair; a file with only four pairs wraps that to index 2.
      const int32_t index = pixie::PxMath::wrap(direction + (animNum - 1) * Note::laneCount(), 0,
                                                int32_t(count) - 1);
      const rt::Value pair = offsets.asArray()->get(size_t(index));
      offset->x += pair.at(0).toFloat();
      offset->y += pair.at(1).toFloat();
    }
    minFps = config->get("minFps").toInt();
    maxFps = config->get("maxFps").toInt();
  } else {
    offset->x += kOffsetX;
    offset->y += kOffsetY;
  }
  // A rate of 0 or below would hold the splash on its frame for good: it
  // would never end, and every hit would leave one more over the receptor.
  if (animation->_curAnim)
    animation->_curAnim->set_frameRate(std::max(1, pixie::PxG::random->int_(minFps, maxFps)));
}

// Resolves the skin as for a splash without a note; a note naming another skin still causes a load
// at its splash.
void NoteSplash::preload() {
  const std::string& texture = skinFor(nullptr);
  if (texture == _textureLoaded) return;
  loadAnims(texture);
  _textureLoaded = texture;
}

void NoteSplash::update(double elapsed) {
  aliveTime += elapsed;
  const pixie::PxAnimation* cur = animation ? animation->_curAnim.get() : nullptr;
  // The time limit counts only when no animation is current, as when the skin lacks the one asked
  // for; otherwise the animation's end decides.
  if ((cur && cur->finished) || (!cur && aliveTime >= buggedKillTime)) kill();
  PxSprite::update(elapsed);
}

void NoteSplash::destroy() {
  // Empties the cache for every splash, not just this one; the others read their file again at the
  // next `precacheConfig`.
  configs = rt::make<rt::Record>();
  PxSprite::destroy();
}

}  // namespace game

using game::NoteSplash;

// The strings are the names given to the reflection system, and the brace lists hold defaults for
// the last parameters: `setupNoteSplash` takes lane 0 and no note when these are left out.
RT_REFLECT(NoteSplash, "objects.NoteSplash") {
  using V = rt::Value;
  c.field("rgbShader", &NoteSplash::rgbShader)
      .field("idleAnim", &NoteSplash::idleAnim)
      .field("_textureLoaded", &NoteSplash::_textureLoaded)
      .field("_configLoaded", &NoteSplash::_configLoaded)
      .field("maxAnims", &NoteSplash::maxAnims)
      .staticField("defaultNoteSplash", &NoteSplash::defaultNoteSplash)
      .staticField("configs", &NoteSplash::configs)
      .staticField("aliveTime", &NoteSplash::aliveTime)
      .staticField("buggedKillTime", &NoteSplash::buggedKillTime)
      .method("setupNoteSplash", &NoteSplash::setupNoteSplash, {V(0), V()})
      .method("loadAnims", &NoteSplash::loadAnims, {V()})
      .method("addAnimAndCheck", &NoteSplash::addAnimAndCheck, {V(24.0), V(false)})
      .staticMethod("precacheConfig", &NoteSplash::precacheConfig)
      .staticMethod("getSplashSkinPostfix", &NoteSplash::getSplashSkinPostfix)
      .constructor<double, double>({V(0.0), V(0.0)});
}
