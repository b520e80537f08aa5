/*
 * Turns a portrait's JSON record into a sprite with a loop and an idle animation for each
 * expression. The constructor runs the three reload steps in a fixed order: the record goes into
 * jsonFile first, because the frames and the animations are both built from it. playAnim later
 * looks an expression up in dialogueAnimations, and the entry found there decides the variant and
 * its offsets. The small static readers near the end turn wrongly typed values into 0 or empty
 * text, so callers need no type checks of their own.
 */
#include "source/cutscenes/DialogueCharacter.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

namespace {

// Grey stand-in for a portrait whose file or atlas gives nothing to show.
constexpr int32_t PLACEHOLDER_W = 240, PLACEHOLDER_H = 320;
constexpr int32_t PLACEHOLDER_COLOR = int32_t(0xFF8C8FA1);

// The size test has to come first: with "hi" and "-IDLE" the unsigned 2 - 5 would wrap to a huge
// position.
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Keeps a missing or non-text value (nullopt) apart from an empty text, a difference that text()
// drops.
std::optional<std::string> textOf(const rt::Value& v) {
  if (v.isString()) return v.asString();
  return std::nullopt;
}

}  // namespace

DialogueCharacter::DialogueCharacter(double x, double y, std::optional<std::string> character)
    : pixie::PxSprite(x, y) {
  dialogueAnimations = rt::make<rt::Record>();
  const std::string name = character.value_or(DEFAULT_CHARACTER);
  curCharacter = name;
  reloadCharacterJson(name);
  reloadFrames();
  reloadAnimations();
  set_antialiasing(objectprefs::antialiasing());
  // A portrait can turn antialiasing off but never on: when the preference is off, it stays off
  // whatever the file says.
  if (jsonFile.get("no_antialiasing").toBool()) set_antialiasing(false);
}

void DialogueCharacter::reloadFrames() {
  std::optional<std::string> image = textOf(jsonFile.get("image"));
  if (image) set_frames(Paths::getSparrowAtlas("dialogue/" + *image));
  if (!frames || get_numFrames() == 0) {
    // Traced only when an image was named. The built-in record has none, and reloadCharacterJson
    // has already reported the failed read that led to it.
    if (image) RT_TRACE("Dialogue portrait has no frames: " + curCharacter + " (image \"" + *image + "\")");
    makeGraphic(PLACEHOLDER_W, PLACEHOLDER_H, PLACEHOLDER_COLOR);
  }
}

std::string DialogueCharacter::portraitPath(const std::string& character) {
  const std::string rel = "images/dialogue/" + character + ".json";
  std::string path = Paths::modFolders(rel);
  if (!rt::FileSystem::exists(path)) path = Paths::getSharedPath(rel);
  // This last path is returned without a test that it exists; reloadCharacterJson deals with a
  // failed read.
  if (!rt::FileSystem::exists(path)) path = Paths::getSharedPath("images/dialogue/" + DEFAULT_CHARACTER + ".json");
  return path;
}

rt::Value DialogueCharacter::readPortrait(const std::string& text, std::string* error) {
  rt::Value json;
  std::string why;
  if (!rt::Json::tryParse(text, json, &why)) {
    if (error) *error = why;
    return rt::Value();
  }
  // Valid JSON is not enough: "[1, 2]" parses but is turned down here, as is an object whose
  // "image" is a number.
  if (!json.isRecord() || !json.get("image").isString()) {
    if (error) *error = "no image named";
    return rt::Value();
  }
  return json;
}

// Replaces jsonFile and nothing else. After a direct call, curCharacter, the frames and the
// animations still belong to the previous portrait until the caller updates them.
void DialogueCharacter::reloadCharacterJson(const std::string& character) {
  const std::string path = portraitPath(character);
  std::string error;
  rt::Value json;
  // A read that throws and a text that readPortrait turns down both end with json null and a
  // reason in error, so one check below covers both.
  try {
    json = readPortrait(Paths::readLocation(path), &error);
  } catch (const rt::Exception& e) {
    error = e.message();
  }
  if (json.isNull()) {
    RT_TRACE("Dialogue portrait could not be read: " + character + " (" + path + ": " + error + ")");
    const std::string fallback = Paths::getSharedPath("images/dialogue/" + DEFAULT_CHARACTER + ".json");
    // Equal paths mean the default portrait is the file that just failed, so it is not read twice.
    // A mod's own broken "bf" has a different path, so the base one still gets its turn.
    if (path != fallback) {
      try {
        json = readPortrait(Paths::readLocation(fallback));
      } catch (const rt::Exception&) {
        json = rt::Value();
      }
    }
  }
  // With no image and an empty animation list, this record gives reloadFrames no atlas to load and
  // reloadAnimations nothing to register.
  if (json.isNull())
    json = rt::record({{"dialogue_pos", rt::Value("left")}, {"position", rt::list({0, 0})}, {"animations", rt::list()}});
  jsonFile = json;
}

void DialogueCharacter::reloadAnimations() {
  // Starting from a new map keeps playAnim from finding expressions of an earlier portrait; it
  // stays empty when the file has no animation list.
  dialogueAnimations = rt::make<rt::Record>();
  rt::Value list = jsonFile.get("animations");
  if (!list.isArray()) return;
  const std::vector<rt::Value> entries = list.asArray()->items;
  for (const rt::Value& entry : entries) {
    if (!entry.isRecord()) continue;
    std::optional<std::string> anim = textOf(entry.get("anim"));
    if (!anim) continue;
    // Each entry registers a pair: "happy" from loop_name and "happy-IDLE" from idle_name. isGhost
    // is read at this moment, so a later change to it needs another reloadAnimations to take
    // effect.
    animation->addByPrefix(*anim, textOf(entry.get("loop_name")).value_or(""), 24, isGhost);
    animation->addByPrefix(*anim + IDLE_SUFFIX, textOf(entry.get("idle_name")).value_or(""), 24, true);
    dialogueAnimations->set(*anim, entry);
  }
}

void DialogueCharacter::playAnim(std::optional<std::string> animName, bool playIdle) {
  if (!dialogueAnimations) dialogueAnimations = rt::make<rt::Record>();  // a script may have let the map go
  std::optional<std::string> leAnim = animName;
  // A missing or unknown name picks a random expression. The upper bound is the last index, so
  // three names draw from 0 to 2, and without a random generator the first is taken. With an empty
  // map the requested name is kept and still passed to play.
  if (!animName || !dialogueAnimations->has(*animName)) {
    const std::vector<std::string> names = dialogueAnimations->keys();
    if (!names.empty())
      leAnim = names[pixie::PxG::random ? size_t(pixie::PxG::random->int_(0, int32_t(names.size()) - 1)) : 0];
  }
  const rt::Value entry = leAnim ? dialogueAnimations->get(*leAnim) : rt::Value();
  if (entry.isRecord()) {
    std::optional<std::string> loopName = textOf(entry.get("loop_name"));
    // Without a loop variant of its own the expression plays its idle one, even when the caller
    // asked for the loop: loop_name "talk" with idle_name "talk" ends up here.
    if (!loopName || loopName->empty() || loopName == textOf(entry.get("idle_name"))) playIdle = true;
  }
  const std::string shown = leAnim.value_or("null");
  if (playIdle)
    animation->play(shown + IDLE_SUFFIX, false);
  else
    animation->play(leAnim, false);
  if (entry.isRecord()) {
    // Chosen after playIdle may have been forced above, so the offsets belong to the variant that
    // is really playing.
    rt::Value offsets = entry.get(playIdle ? "idle_offsets" : "loop_offsets");
    offset.set(element(offsets, 0), element(offsets, 1));
  } else {
    offset.set(0, 0);
    RT_TRACE("Offsets not found! Dialogue character is badly formatted, anim: " + shown + ", " +
             (playIdle ? "idle anim" : "loop anim"));
  }
}

// Judged by the name's suffix alone: "happy" is a loop, "happy-IDLE" is not, and neither is having
// no current animation.
bool DialogueCharacter::animationIsLoop() {
  rt::Ref<pixie::PxAnimation> cur = animation ? animation->get_curAnim() : nullptr;
  if (!cur) return false;
  return !endsWith(cur->name.value_or(""), IDLE_SUFFIX);
}

double DialogueCharacter::number(const rt::Value& v) {
  if (!v.isNumber()) return 0;
  const double d = v.toFloat();
  // NaN and infinity also become 0, so they cannot reach a position or an offset.
  return std::isfinite(d) ? d : 0;
}

std::string DialogueCharacter::text(const rt::Value& v) { return v.isString() ? v.asString() : std::string(); }

std::string DialogueCharacter::animOf(const rt::Value& entry) {
  return entry.isRecord() ? text(entry.asRecord()->get("anim")) : std::string();
}

double DialogueCharacter::element(const rt::Value& list, size_t i) { return list.isArray() ? number(list.at(i)) : 0; }

}  // namespace game

using game::DialogueCharacter;

// The listed defaults let scripts leave arguments out: playAnim without any gets null and false,
// which picks a random expression.
RT_REFLECT(DialogueCharacter, "cutscenes.DialogueCharacter") {
  using D = DialogueCharacter;
  c.staticField("IDLE_SUFFIX", &D::IDLE_SUFFIX)
      .staticField("DEFAULT_CHARACTER", &D::DEFAULT_CHARACTER)
      .staticField("DEFAULT_SCALE", &D::DEFAULT_SCALE)
      .field("curCharacter", &D::curCharacter)
      .field("jsonFile", &D::jsonFile)
      .field("dialogueAnimations", &D::dialogueAnimations)
      .field("startingPos", &D::startingPos)
      .field("isGhost", &D::isGhost)
      .field("skiptimer", &D::skiptimer)
      .field("skipping", &D::skipping)
      .method("reloadCharacterJson", &D::reloadCharacterJson)
      .method("reloadFrames", &D::reloadFrames)
      .method("reloadAnimations", &D::reloadAnimations)
      .method("playAnim", &D::playAnim, {rt::Value(), rt::Value(false)})
      .method("animationIsLoop", &D::animationIsLoop)
      .constructor<double, double, std::optional<std::string>>({rt::Value(0.0), rt::Value(0.0), rt::Value()});
}
