/*
 * Builds a stage figure from its JSON file and then chooses, update by update, which animation it
 * shows. The constructor loads the file, which fills the animation list and the offsets;
 * recalculateDanceIdle reads the offsets to pick the idle style, and dance() plays it. Poses are
 * started through playAnim, which also clears specialAnim and applies the offset, while update()
 * watches the timers and finished poses and leads back to dance(). The offset map doubles as the
 * register of existing animations, so an animation without an entry there is invisible to the
 * dance, miss and loop checks. Playback questions branch on isAnimateAtlas: either the export's
 * player or the sprite's own controller answers.
 */
#include "source/objects/Character.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "keel/assets/Assets.h"
#include "pixie/PxG.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/animation/KelvoAnimationController.h"
#include "source/objects/PlayStateLink.h"

namespace game {

// Serves twice: as the name when the constructor gets none, and as the file shown when the
// requested one does not exist.
std::string Character::DEFAULT_CHARACTER = "bf";

namespace {

bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }
// The length test comes first because the subtraction is unsigned and would wrap round for a text
// shorter than the ending.
bool endsWith(const std::string& s, std::string_view p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

rt::Value pair(double a, double b) { return rt::list({rt::Value(a), rt::Value(b)}); }

// A key as text; absent keys and other values give their text form.
std::string text(const rt::Value& v) { return v.isString() ? v.asString() : v.toString(); }

// A number of the file; one given in words ("big") or past every range reads
// as absent (0): a scale, offset or hold time that is no number would carry
// into the hit box and the camera that follows it, and blank the stage.
double fileNumber(const rt::Value& v) {
  const double d = v.toFloat();
  return std::isfinite(d) ? d : 0;
}

}  // namespace

Character::Character(double x, double y, std::optional<std::string> character, bool isPlayer)
    : PxSprite(x, y),
      animOffsets(rt::make<rt::StringMap>()),
      extraData(rt::make<rt::Record>()),
      curCharacter(DEFAULT_CHARACTER),
      animationNotes(rt::make<rt::Array>()),
      animationsArray(rt::make<rt::Array>()),
      positionArray(pair(0, 0)),
      cameraPosition(pair(0, 0)),
      healthColorArray(rt::list({rt::Value(255), rt::Value(0), rt::Value(0)})) {
  rt::Constructing keep(*this);
  animation = rt::make<KelvoAnimationController>(this);
  curCharacter = character.value_or(DEFAULT_CHARACTER);
  // Must be set before the file is read, since loadCharacterFile compares "flip_x" with it.
  this->isPlayer = isPlayer;

  const std::string file = "characters/" + curCharacter + ".json";
  std::string path = Paths::getPath(file, "TEXT", std::nullopt, true);
  if (!rt::FileSystem::exists(path)) {
    RT_TRACE("No character file " + file + ": showing \"" + DEFAULT_CHARACTER + "\" in its place");
    // Only the path is swapped. curCharacter keeps the requested name, so the checks on "gf" and
    // "vex-speaker" still go by what was asked for.
    path = Paths::getSharedPath("characters/" + DEFAULT_CHARACTER + ".json");
    set_color(int32_t(0xFF000000));
    set_alpha(0.6);
  }
  try {
    loadCharacterFile(rt::Json::parse(Paths::readLocation(path)));
  } catch (const std::exception& e) {
    // Construction goes on after a failure. Fields are applied one by one while reading, so those
    // set before the exception stay, and the steps below work with whatever offsets were
    // registered.
    fileError = "Error loading character file " + path + " of \"" + curCharacter + "\": " + e.what();
    RT_TRACE(fileError);
  }

  // One of the four is enough. This has to follow the load, because hasOffset sees nothing before
  // it.
  for (const char* miss : {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"})
    if (hasOffset(miss)) hasMissAnimations = true;
  // The order matters: the idle style needs the loaded offsets, and dance() needs the idle style.
  // On this first call settingCharacterUp is still true, so the beat period is set outright
  // instead of being scaled.
  recalculateDanceIdle();
  dance();

  if (curCharacter == "vex-speaker") {
    // With skipDance on, dance() returns at once, so neither beats nor finished poses can replace
    // the shooting animations that updateSpeaker plays.
    skipDance = true;
    loadMappedAnims();
    playAnim("shoot1");
  }
}

// The two checks on the object and its image run before any member changes, so a file failing
// there leaves the character as it was. A later exception leaves the earlier fields applied.
void Character::loadCharacterFile(const rt::Value& json) {
  if (!json.isRecord() && !json.isObject()) throw rt::Exception("a character file is one JSON object");
  const rt::Value image = json.get("image");
  if (!image.isString()) throw rt::Exception("the file names no \"image\"");
  const std::string& key = image.asString();

  isAnimateAtlas = false;
  // The presence of Animation.json in the image's folder is what selects export mode. It is looked
  // for both on disk and among the registered assets.
  const std::string probe = Paths::getPath("images/" + key + "/Animation.json", "TEXT", std::nullopt, true);
  if (rt::FileSystem::exists(probe) || keel::Assets::exists(probe)) isAnimateAtlas = true;

  // Clears the scale of an earlier load. The scale step further down is skipped for a file scale
  // of 1 and relies on this reset.
  scale->set(1, 1);
  updateHitbox();
  if (!isAnimateAtlas) {
    set_frames(Paths::getAtlas(key));
  } else {
    // A repeated load would otherwise leave the former player undestroyed when the new one takes
    // its place.
    destroyAtlas();
    atlas = rt::make<pxanimate::PxAnimate>();
    atlas->showPivot = false;
    // A failed export is logged and goes no further, so the position, colours, offsets and other
    // fields below are still read.
    try {
      Paths::loadAnimateAtlas(rt::Value(atlas), rt::Value(key));
    } catch (const std::exception& e) {
      if (pixie::PxG::log) pixie::PxG::log->warn(rt::Value("Could not load atlas " + key + ": " + e.what()));
    }
  }

  imageFile = key;
  jsonScale = fileNumber(json.get("scale"));
  if (jsonScale != 1) {
    scale->set(jsonScale, jsonScale);
    updateHitbox();
  }

  positionArray = json.get("position");
  cameraPosition = json.get("camera_position");
  const rt::Value icon = json.get("healthicon");
  // An absent icon becomes no value at all, not the member's initial "face".
  healthIcon = icon.isNull() ? std::nullopt : std::optional<std::string>(text(icon));
  singDuration = fileNumber(json.get("sing_duration"));

  const rt::Value flip = json.get("flip_x");
  // Mirrored unless "flip_x" is a boolean equal to isPlayer. With true, an opponent is mirrored
  // and a player is not; with false it is the other way round; with no boolean both are mirrored.
  set_flipX(!(flip.isBool() && flip.asBool() == isPlayer));

  const rt::Value colors = json.get("healthbar_colors");
  healthColorArray = colors.isArray() && colors.length() > 2
                         ? colors
                         : rt::list({rt::Value(161), rt::Value(161), rt::Value(161)});
  const rt::Value vocals = json.get("vocals_file");
  vocalsFile = vocals.isNull() ? std::string() : text(vocals);
  // Keeps the file's own value, before the side of the stage inverted it; flipX alone no longer
  // tells which it was.
  originalFlipX = flip.isBool() && flip.asBool();
  const rt::Value editorSide = json.get("_editor_isPlayer");
  // Three states are kept: true, false, and no value when the file does not say.
  editorIsPlayer = editorSide.isBool() ? std::optional<bool>(editorSide.asBool()) : std::nullopt;
  const rt::Value noSmoothing = json.get("no_antialiasing");
  noAntialiasing = noSmoothing.isBool() && noSmoothing.asBool();
  // Smoothing needs both the player's setting and the file's consent; either one alone can turn it
  // off.
  set_antialiasing(ClientPrefs::data->antialiasing && !noAntialiasing);

  const rt::Value anims = json.get("animations");
  animationsArray = anims.isArray() ? rt::Ref<rt::Array>(anims.asArray()) : rt::make<rt::Array>();
  for (const rt::Value& anim : animationsArray->items) {
    // Entries before a bad one stay registered with their offsets, since each is applied as soon
    // as it is read.
    if (!anim.isRecord() && !anim.isObject()) throw rt::Exception("an entry of \"animations\" is not an object");
    // A hand-written record may lack keys: no name is the empty text, no
    // frame rate the editor's 24.
    const rt::Value nameValue = anim.get("anim"), prefixValue = anim.get("name"), fpsValue = anim.get("fps");
    const std::string name = nameValue.isNull() ? std::string() : text(nameValue);
    const std::string prefix = prefixValue.isNull() ? std::string() : text(prefixValue);
    const int32_t fps = fpsValue.isNull() ? 24 : fpsValue.toInt();
    const bool loop = anim.get("loop").toInt() != 0;
    const rt::Value indices = anim.get("indices");
    // An empty list counts as no list, so the animation then uses all the frames of its prefix or
    // symbol.
    const bool byIndices = indices.isArray() && indices.length() > 0;
    if (!isAnimateAtlas) {
      if (byIndices)
        animation->addByIndices(name, prefix, rt::Ref<rt::Array>(indices.asArray()), "", fps, loop);
      else
        animation->addByPrefix(name, prefix, fps, loop);
    } else if (atlas) {
      if (byIndices) {
        std::vector<int32_t> frames;
        // The export's player takes plain integers, so the listed values are converted one at a
        // time.
        for (const rt::Value& i : indices.asArray()->items) frames.push_back(i.toInt());
        atlas->anim->addBySymbolIndices(name, prefix, frames, fps, loop);
      } else {
        atlas->anim->addBySymbol(name, prefix, fps, loop);
      }
    }
    const rt::Value offsets = anim.get("offsets");
    // An entry is written even when the file gives no offsets. [0, 0] places the pose without a
    // shift, but a missing entry would make hasOffset deny that the animation exists, and with it
    // the idle, miss and "-loop" handling.
    if (offsets.isArray() && offsets.length() > 1)
      addOffset(name, fileNumber(offsets.at(0)), fileNumber(offsets.at(1)));
    else addOffset(name, 0, 0);
  }
  // Gives the new player the sprite's place and look at once instead of leaving it on its defaults
  // until the first draw.
  if (isAnimateAtlas) copyAtlasValues();
}

// A name already present gets its offset replaced, so calling this again is how an offset is
// changed.
void Character::addOffset(const std::string& name, double x, double y) { animOffsets->set(rt::Value(name), pair(x, y)); }

// Registers frames only, with no offset entry. playAnim can play the result, but it keeps the
// previous pose's offset, and hasOffset stays false until addOffset is called for the name.
void Character::quickAnimAdd(const std::string& name, const std::string& anim) {
  animation->addByPrefix(name, anim, 24, false);
}

namespace {

// The offsets entry of an animation, or null. Looked up by comparing the
// text keys, which makes no key value: this runs at every note and beat.
const rt::Value* offsetEntry(const rt::StringMap* offsets, const std::string& name) {
  if (!offsets) return nullptr;
  for (const auto& [key, value] : offsets->entries())
    if (key.isString() && key.asString() == name) return &value;
  return nullptr;
}

}  // namespace

bool Character::hasOffset(const std::string& name) const { return offsetEntry(animOffsets.get(), name) != nullptr; }

// Both conditions count: after an export, a load in frame mode leaves `atlas` set, and that player
// must not be taken for the active one.
pxanimate::PxAnim* Character::atlasPlayer() const { return isAnimateAtlas && atlas ? atlas->anim.get() : nullptr; }

// The reference follows the playing animation, or a shared empty text when there is none. A caller
// that starts another animation and still needs the old name has to copy it first, as
// updateSpeaker does.
const std::string& Character::currentName() const {
  static const std::string none;
  // An export's animation goes by the name it was last played under.
  if (isAnimateAtlas) {
    const pxanimate::PxAnim* anim = atlasPlayer();
    return anim && anim->lastPlayedAnim ? *anim->lastPlayedAnim : none;
  }
  const pixie::PxAnimation* cur = animation ? animation->_curAnim.get() : nullptr;
  return cur && cur->name ? *cur->name : none;
}

// The other playback methods call this before they follow the player or animation pointers, which
// they then use without further tests.
bool Character::isAnimationNull() const {
  if (isAnimateAtlas) return !atlasPlayer() || !atlasPlayer()->get_curSymbol();
  return !animation || !animation->_curAnim;
}

std::string Character::getAnimationName() const { return currentName(); }

bool Character::isAnimationFinished() const {
  // No animation counts as not finished, so nothing that waits for an end is set off by an empty
  // character.
  if (isAnimationNull()) return false;
  return isAnimateAtlas ? atlasPlayer()->get_finished() : animation->_curAnim->finished;
}

void Character::finishAnimation() {
  if (isAnimationNull()) return;
  // Frames count from 0, so a symbol of 10 frames ends on frame 9.
  if (isAnimateAtlas) atlasPlayer()->set_curFrame(atlasPlayer()->get_length() - 1);
  else animation->_curAnim->finish();
}

bool Character::get_animPaused() const {
  if (isAnimationNull()) return false;
  return isAnimateAtlas ? !atlasPlayer()->isPlaying : animation->_curAnim->paused;
}

bool Character::set_animPaused(bool value) {
  // With nothing playing the value is not stored, but it is still returned as the result of the
  // assignment.
  if (isAnimationNull()) return value;
  if (!isAnimateAtlas) animation->_curAnim->paused = value;
  else if (value) atlasPlayer()->pause();
  else atlasPlayer()->resume();
  return value;
}

// specialAnim is cleared on each call, so a caller who wants the pose protected from dance() must
// set the flag after this call, not before.
void Character::playAnim(const std::string& animName, bool force, bool reversed, int32_t frame) {
  specialAnim = false;
  // In export mode without a player neither branch runs, and only the offset and the dance side
  // below are handled.
  if (pxanimate::PxAnim* anim = atlasPlayer()) anim->play(animName, force, reversed, frame);
  else if (!isAnimateAtlas) animation->play(animName, force, reversed, frame);

  // An animation without an entry keeps the offset of the pose before it.
  if (const rt::Value* off = offsetEntry(animOffsets.get(), animName); off && off->isArray())
    offset->set(off->at(0).toFloat(), off->at(1).toFloat());

  // Keeps the left and right sway in step with the sung notes. singLEFT sets danced to true, so
  // the next dance() flips it to false and plays "danceLeft"; singRIGHT leads to "danceRight" in
  // the same way, and up or down swaps the side.
  if (startsWith(curCharacter, "gf-") || curCharacter == "gf") {
    if (animName == "singLEFT") danced = true;
    else if (animName == "singRIGHT") danced = false;
    if (animName == "singUP" || animName == "singDOWN") danced = !danced;
  }
}

// Does nothing while specialAnim is set, so code that ends a special pose has to clear the flag
// before calling this.
void Character::dance() {
  if (debugMode || skipDance || specialAnim) return;
  if (danceIdle) {
    // The flip precedes the choice: from the initial false, the first dance plays "danceRight",
    // the second "danceLeft".
    danced = !danced;
    playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
  } else if (const std::string idle = "idle" + idleSuffix; hasOffset(idle)) {
    playAnim(idle);
  }
}

// The result depends on idleSuffix and on the offset map, so it has to be called again after
// either changes. Both the left and the right animation must exist for the swaying idle.
void Character::recalculateDanceIdle() {
  const bool last = danceIdle;
  danceIdle = hasOffset("danceLeft" + idleSuffix) && hasOffset("danceRight" + idleSuffix);
  // During set-up the period is fixed at 1 beat for a swaying idle and 2 for a plain one. Later
  // calls scale the current period instead, and only when the style really changed, so a period
  // chosen by a script keeps its proportion.
  if (settingCharacterUp) {
    danceEveryNumBeats = danceIdle ? 1 : 2;
  } else if (last != danceIdle) {
    // A script's period near the integer range doubles to its end, not past
    // it into a negative one (which dances on every beat).
    const double calc = std::clamp(danceEveryNumBeats * (danceIdle ? 0.5 : 2.0), 1.0, double(INT32_MAX));
    // Halves round up, and the clamp keeps at least one beat: a period of 3 becomes 1.5 and then
    // 2, while 1 becomes 0.5, is raised to 1 and stays 1.
    danceEveryNumBeats = int32_t(std::min(std::floor(calc + 0.5), double(INT32_MAX)));
  }
  // From here on, calls take the scaling branch until someone sets the flag again.
  settingCharacterUp = false;
}

// Besides answering, this fills loopName_, so that name may be read only after this call.
bool Character::hasLoopFollowUp() {
  const void* cur = isAnimateAtlas ? static_cast<const void*>(atlasPlayer() ? atlasPlayer()->curInstance.get() : nullptr)
                                   : static_cast<const void*>(animation ? animation->_curAnim.get() : nullptr);
  const size_t count = animOffsets ? animOffsets->size() : 0;
  // Replacing an existing offset leaves the count alone, which does no harm, since the name is
  // still there. A new animation or an added entry triggers a fresh lookup.
  if (cur != loopCheckedAnim_ || count != loopCheckedCount_) {
    loopCheckedAnim_ = cur;
    loopCheckedCount_ = count;
    loopName_ = currentName() + "-loop";
    loopExists_ = hasOffset(loopName_);
  }
  return loopExists_;
}

void Character::update(double elapsed) {
  // The export's player advances first, so the finished checks below already see this update's
  // frame.
  if (isAnimateAtlas && atlas) atlas->update(elapsed);
  if (debugMode || isAnimationNull()) {
    PxSprite::update(elapsed);
    return;
  }

  // The three branches exclude one another: while heyTimer runs, finished special and miss poses
  // are not looked at.
  if (heyTimer > 0) {
    // The countdown follows the song's speed: at a rate of 2, a timer of 0.6 is used up in 0.3
    // seconds.
    heyTimer -= elapsed * PlayStateLink::playbackRate();
    if (heyTimer <= 0) {
      const std::string& name = currentName();
      // Only these two poses are ended by the timer. Any other special pose keeps its flag and is
      // ended by the finished check in a later update.
      if (specialAnim && (name == "hey" || name == "cheer")) {
        specialAnim = false;
        dance();
      }
      heyTimer = 0;
    }
  } else if (specialAnim && isAnimationFinished()) {
    // Must come before dance(), which returns early while the flag is set.
    specialAnim = false;
    dance();
  } else if (endsWith(currentName(), "miss") && isAnimationFinished()) {
    dance();
    // Moves the idle just started to its last frame, so the character goes from the miss to a
    // resting pose without playing a whole dance.
    finishAnimation();
  }

  if (curCharacter == "vex-speaker") updateSpeaker();

  // The prefix also covers names such as "singLEFTmiss" and "singLEFT-loop", which go on counting.
  // For a player any other pose resets the count at once; for the others it is reset when the hold
  // below runs out.
  if (startsWith(currentName(), "sing")) holdTimer += elapsed;
  else if (isPlayer) holdTimer = 0;

  if (!isPlayer) {
    const pixie::PxSound* music = pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr;
    // No music or a pitch of 0 counts as 1, which keeps the division defined. With a stepCrochet
    // of 150, a singDuration of 4 and pitch 1, the hold is 150 * 0.0011 * 4 = 0.66 seconds; at
    // pitch 2 it is 0.33.
    const double pitch = music && music->get_pitch() != 0 ? music->get_pitch() : 1;
    // 0.0011, not 0.001: a sing pose is held a tenth longer than its steps.
    if (holdTimer >= Conductor::stepCrochet * (0.0011 / pitch) * singDuration) {
      dance();
      holdTimer = 0;
    }
  }

  // hasLoopFollowUp runs only for a finished pose and sets loopName_ just before it is played.
  if (isAnimationFinished() && hasLoopFollowUp()) playAnim(loopName_);
  PxSprite::update(elapsed);
}

void Character::updateSpeaker() {
  // Takes every shot whose time has passed, so a long update plays several in a row and the last
  // one stays visible. Only entry 0 is compared, which relies on the list being sorted by time.
  while (!animationNotes->items.empty() && Conductor::songPosition > animationNotes->items[0].at(0).toFloat()) {
    // The second value of a shot picks the pair: above 2 gives "shoot3" or "shoot4", otherwise
    // "shoot1" or "shoot2". The random 0 or 1 chooses within the pair.
    int32_t shot = animationNotes->items[0].at(1).toInt() > 2 ? 3 : 1;
    shot += pixie::PxG::random->int_(0, 1);
    playAnim("shoot" + std::to_string(shot), true);
    animationNotes->shift();
  }
  if (isAnimationFinished()) {
    // A copy, because currentName refers to the playing animation's own name and playAnim is about
    // to change what is playing.
    const std::string name = currentName();
    // An export's pose restarts three frames before its symbol's end.
    const int32_t frames = isAnimateAtlas ? atlasPlayer()->get_length() : animation->_curAnim->get_numFrames();
    // Restarting near the end keeps the pose moving between shots: with 10 frames it resumes at
    // frame 7 and repeats 7, 8 and 9.
    playAnim(name, false, false, frames - 3);
  }
}

// Appends to animationNotes without clearing it, so a second call adds the same shots again. If
// the chart cannot be read, the list keeps what it had and is still shared and sorted.
void Character::loadMappedAnims() {
  try {
    const std::string folder = Paths::formatToSongPath(PlayStateLink::songText("song"));
    const rt::Value chart = Song::loadFromJson("vexspeaker", folder);
    const rt::Value sections = chart.get("notes");
    if (sections.isArray())
      for (const rt::Value& section : sections.asArray()->items) {
        const rt::Value notes = section.get("sectionNotes");
        if (notes.isArray())
          for (const rt::Value& note : notes.asArray()->items) animationNotes->push(note);
      }
  } catch (const std::exception& e) {
    RT_TRACE("No shots for \"" + curCharacter + "\": " + e.what());
  }
  // The rover's soldiers are timed by this very list, which shrinks as the shots play.
  speakerShots() = animationNotes;
  // updateSpeaker reads only the front of the list, so the earliest shot must come first. The
  // stable sort keeps shots of equal time in chart order.
  std::stable_sort(animationNotes->items.begin(), animationNotes->items.end(),
                   [](const rt::Value& a, const rt::Value& b) { return sortAnims(a, b) < 0; });
}

// Starts as an empty list, so scenery can read it before any speaker has been loaded. It is
// returned by reference so that loadMappedAnims can put its own list in place.
rt::Ref<rt::Array>& Character::speakerShots() {
  static rt::Ref<rt::Array> shots = rt::make<rt::Array>();
  return shots;
}

// Orders two shots by their first value, the time: 1500 against 2000 gives -1, equal times give 0.
int32_t Character::sortAnims(const rt::Value& val1, const rt::Value& val2) {
  const double a = val1.at(0).toFloat(), b = val2.at(0).toFloat();
  return a < b ? -1 : a > b ? 1 : 0;
}

// The export's player is a separate sprite that knows nothing of changes made to the character. A
// further visual property has to be copied here too before it can show in export mode.
void Character::copyAtlasValues() {
  if (!atlas) return;
  atlas->set_cameras(get_cameras());
  atlas->scrollFactor = scrollFactor;
  atlas->scale = scale;
  atlas->offset = offset;
  atlas->origin = origin;
  atlas->set_x(x);
  atlas->set_y(y);
  atlas->set_angle(angle);
  atlas->set_alpha(alpha);
  atlas->visible = visible;
  atlas->set_flipX(flipX);
  atlas->set_flipY(flipY);
  atlas->shader = shader;
  atlas->set_antialiasing(antialiasing);
  atlas->colorTransform = colorTransform;
  atlas->set_color(color);
}

// May be called with no player or repeatedly, since the reference is dropped after the first time.
void Character::destroyAtlas() {
  if (atlas) atlas->destroy();
  atlas = nullptr;
}

void Character::draw() {
  // In export mode the base draw is skipped even when there is no player, so the sprite's own
  // frames do not appear.
  if (isAnimateAtlas) {
    copyAtlasValues();
    if (atlas) atlas->draw();
    return;
  }
  PxSprite::draw();
}

void Character::destroy() {
  PxSprite::destroy();
  destroyAtlas();
}

}  // namespace game

using game::Character;

// Scripts reach the class by these names, so renaming a text here breaks them even though the C++
// still builds. The values in braces are the defaults for trailing arguments: playAnim needs only
// its first one.
RT_REFLECT(Character, "objects.Character") {
  using V = rt::Value;
  c.staticField("DEFAULT_CHARACTER", &Character::DEFAULT_CHARACTER)
      .field("animOffsets", &Character::animOffsets)
      .field("debugMode", &Character::debugMode)
      .field("extraData", &Character::extraData)
      .field("isPlayer", &Character::isPlayer)
      .field("curCharacter", &Character::curCharacter)
      .field("holdTimer", &Character::holdTimer)
      .field("heyTimer", &Character::heyTimer)
      .field("specialAnim", &Character::specialAnim)
      .field("animationNotes", &Character::animationNotes)
      .field("stunned", &Character::stunned)
      .field("singDuration", &Character::singDuration)
      .field("idleSuffix", &Character::idleSuffix)
      .field("danceIdle", &Character::danceIdle)
      .field("skipDance", &Character::skipDance)
      .field("healthIcon", &Character::healthIcon)
      .field("animationsArray", &Character::animationsArray)
      .field("positionArray", &Character::positionArray)
      .field("cameraPosition", &Character::cameraPosition)
      .field("healthColorArray", &Character::healthColorArray)
      .field("hasMissAnimations", &Character::hasMissAnimations)
      .field("vocalsFile", &Character::vocalsFile)
      .field("imageFile", &Character::imageFile)
      .field("jsonScale", &Character::jsonScale)
      .field("noAntialiasing", &Character::noAntialiasing)
      .field("originalFlipX", &Character::originalFlipX)
      .field("editorIsPlayer", &Character::editorIsPlayer)
      .property("animPaused", &Character::get_animPaused, &Character::set_animPaused)
      .field("danced", &Character::danced)
      .field("danceEveryNumBeats", &Character::danceEveryNumBeats)
      .field("settingCharacterUp", &Character::settingCharacterUp)
      .field("isAnimateAtlas", &Character::isAnimateAtlas)
      .field("atlas", &Character::atlas)
      .method("loadCharacterFile", &Character::loadCharacterFile)
      .method("playAnim", &Character::playAnim, {V(false), V(false), V(0)})
      .method("dance", &Character::dance)
      .method("recalculateDanceIdle", &Character::recalculateDanceIdle)
      .method("addOffset", &Character::addOffset, {V(0.0), V(0.0)})
      .method("quickAnimAdd", &Character::quickAnimAdd)
      .method("loadMappedAnims", &Character::loadMappedAnims)
      .staticMethod("sortAnims", &Character::sortAnims)
      .method("copyAtlasValues", &Character::copyAtlasValues)
      .method("destroyAtlas", &Character::destroyAtlas)
      .method("isAnimationNull", &Character::isAnimationNull)
      .method("getAnimationName", &Character::getAnimationName)
      .method("isAnimationFinished", &Character::isAnimationFinished)
      .method("finishAnimation", &Character::finishAnimation)
      .constructor<double, double, std::optional<std::string>, bool>({V(0.0), V(0.0), V("bf"), V(false)});
  // Adding an offset (a script's addOffset, the character editor) writes into it without a check.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"animOffsets"});
}
