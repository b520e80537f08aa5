/*
 * Gives a story menu character its look by trying up to two JSON files in turn. The constructor
 * and later calls both go through `changeCharacter`, which resets the sprite, picks a path and
 * hands it to `loadFile`. A false result there moves on to the default character's file, and a
 * second one hides the sprite.
 */
#include "source/objects/MenuCharacter.h"

#include <cmath>

#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/FiniteNumber.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

MenuCharacter::MenuCharacter(double x, const std::string& name) : pixie::PxSprite(x, 0) {
  set_antialiasing(objectprefs::antialiasing());
  changeCharacter(name);
}

void MenuCharacter::changeCharacter(std::optional<std::string> name) {
  if (!name) name = "bf";
  // `character` starts without a value, so the constructor's call is not taken for a repeat, not
  // even with "bf". A name whose file failed is stored too, so asking for it again does not retry.
  if (character == name) return;
  character = name;
  set_visible(true);
  // `loadFile` sets the scale only when the file's is not 1, so the last character's scale must be
  // cleared here.
  scale.set(1, 1);
  updateHitbox();
  hasConfirmAnimation = false;
  if (name->empty()) {
    set_visible(false);
    return;
  }
  const std::string rel = "images/menucharacters/" + *name + ".json";
  std::string path = Paths::modFolders(rel);
  if (!rt::FileSystem::exists(path)) path = Paths::getPath(rel);
  const std::string fallback = "assets/shared/images/menucharacters/" + DEFAULT_CHARACTER + ".json";
  if (!rt::FileSystem::exists(path)) path = fallback;
  if (loadFile(path)) return;
  // When the path already was the default's, a second try would only fail again.
  if (path != fallback && loadFile(fallback)) return;
  set_visible(false);
}

bool MenuCharacter::loadFile(const std::string& path) {
  rt::Value json;
  std::string error;
  try {
    // After a failed parse the value is reset, so half-read content cannot pass the record check
    // below.
    if (!rt::Json::tryParse(Paths::readLocation(path), json, &error)) json = rt::Value();
  } catch (const rt::Exception& e) {
    error = e.what();
  }
  rt::Record* file = json.isRecord() ? json.asRecord() : nullptr;
  if (!file || !file->get("image").isString()) {
    RT_TRACE("Menu character file could not be read: " + path + (error.empty() ? "" : " (" + error + ")"));
    return false;
  }
  const std::string idle = file->get("idle_anim").isString() ? file->get("idle_anim").toString() : "";
  const rt::Value confirmValue = file->get("confirm_anim");
  const std::string confirm = confirmValue.isString() ? confirmValue.toString() : "";

  set_frames(Paths::getSparrowAtlas("menucharacters/" + file->get("image").toString()));
  if (!animation) return false;
  animation->addByPrefix("idle", idle, 24);
  // A confirm prefix equal to the idle one counts as having none.
  if (!confirm.empty() && confirm != idle) {
    animation->addByPrefix("confirm", confirm, 24, false);
    hasConfirmAnimation = animation->exists("confirm");
  }
  set_flipX(file->get("flipX").isBool() && file->get("flipX").asBool());
  // Numbers only: a word or a number past any range ("x", 1e999) reads as
  // absent, so the character stays where the menu can show it.
  const auto number = [](const rt::Value& v) { return rt::finiteOr(v, 0); };
  const double sc = number(file->get("scale"));
  if (sc != 1) {
    scale.set(sc, sc);
    updateHitbox();
  }
  const rt::Value pos = file->get("position");
  double px = 0, py = 0;
  // A short list is allowed: [30] gives 30 across and 0 down.
  if (rt::Array* a = pos.isArray() ? pos.asArray() : nullptr) {
    if (a->size() > 0) px = number(a->items[0]);
    if (a->size() > 1) py = number(a->items[1]);
  }
  // Comes after `updateHitbox`, so that the file's offset is the one that stands.
  offset.set(px, py);
  animation->play("idle");
  return true;
}

}  // namespace game

using game::MenuCharacter;

RT_REFLECT(MenuCharacter, "objects.MenuCharacter") {
  c.field("character", &MenuCharacter::character)
      .field("hasConfirmAnimation", &MenuCharacter::hasConfirmAnimation)
      .staticField("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER)
      .method("changeCharacter", &MenuCharacter::changeCharacter, {rt::Value("bf")})
      .constructor<double, std::string>({rt::Value(0.0), rt::Value("bf")});
}
