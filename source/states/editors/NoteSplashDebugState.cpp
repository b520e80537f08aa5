/*
 * Edits one note splash configuration: an animation prefix, a frame rate range and a list of draw
 * offsets, previewed on a row of notes. loadFrames gives the sprites their atlas and fetches
 * config, reloadAnims counts the numbered animations found there, and changeAnim plays one and
 * places the sprites. Offsets lie in one flat list, one entry per colour and animation, and
 * selectedArray turns curSelected and curAnim into an entry. Edits go straight into config, which
 * is the game's cached record, so destroy empties that cache. Two presses of Enter write config as
 * text through saveFile.
 */
#include "source/states/editors/NoteSplashDebugState.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/FiniteNumber.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Controls.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/ObjectPrefs.h"
#include "source/objects/StrumNote.h"
#include "source/shaders/RGBPalette.h"
#include "source/shaders/RGBShaderReference.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;

namespace {

// Writes up to 15 significant digits without trailing zeros: 10.0 gives "10" and 0.1 gives "0.1".
// The longest result has 22 characters, so the buffer suffices. Infinity and NaN are written as 0.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", std::isfinite(v) ? v : 0.0);
  return buf;
}
// Whatever is not a finite number in an array reads 0. Callers with a single value wrap it in a
// list of one to get the same fallback.
double numberAt(const rt::Value& pair, size_t i) {
  rt::Value v = pair.isArray() ? pair.at(i) : rt::Value();
  return rt::finiteOr(v, 0.0);
}
// Also the number of offset entries that belong to one animation, and so the stride of the offset
// list.
int32_t colours() { return Note::laneCount(); }

rt::Ref<pixie::PxText> statusText(double x, double y, double width, int32_t size) {
  auto t = rt::make<pixie::PxText>(x, y, width, std::string(), size);
  t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string("center"),
               pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  t->scrollFactor->set(0, 0);
  return t;
}

}  // namespace

NoteSplashDebugState::NoteSplashDebugState() : unsaved(rt::make<EditorDirtyFlag>()) {}
NoteSplashDebugState::~NoteSplashDebugState() = default;

// Null before the group exists, for an index outside it and for a member that is no sprite;
// callers test for it.
pixie::PxSprite* NoteSplashDebugState::splash(int32_t i) const {
  if (!splashes || i < 0 || size_t(i) >= splashes->members.size()) return nullptr;
  return dynamic_cast<pixie::PxSprite*>(splashes->members[size_t(i)].get());
}

std::string NoteSplashDebugState::startTexture() {
  // The chosen mod's own first skin, when it has one; the game's otherwise.
  const std::string& mod = Mods::currentModDirectory;
  // The mod name becomes part of a path below, so only a plain folder name is accepted.
  if (mod.empty() || !Mods::isPlainFolderName(mod)) return defaultTexture;
  std::vector<std::string> skins;
  const std::string folder = "mods/" + mod + "/images/noteSplashes/";
  std::vector<std::string> names;
  // A mod without this folder makes the read throw. The list then stays empty and the default skin
  // is used.
  try {
    names = rt::FileSystem::readDirectory(folder);
  } catch (const rt::Exception&) {
  }
  for (const std::string& name : names)
    if (rt::StringTools::endsWith(name, ".png") && name.size() > 4 && !rt::FileSystem::isDirectory(folder + name))
      skins.push_back(name.substr(0, name.size() - 4));
  if (skins.empty()) return defaultTexture;
  // The order of a directory listing is not fixed; sorting makes the choice repeatable. "b.png"
  // and "a.png" give "a".
  std::sort(skins.begin(), skins.end());
  return skins.front();
}

std::string NoteSplashDebugState::savePlace(const std::string& texture) {
  return EditorFileDialog::gamePlace("images/noteSplashes/" + texture + ".txt");
}

void NoteSplashDebugState::create() {
  textureName = startTexture();
  if (PxG::camera) PxG::camera->bgColor = int32_t(0xFF808080);
  selection = rt::make<pixie::PxSprite>(0, 270);
  selection->makeGraphic(150, 150, int32_t(0xFF000000));
  selection->set_alpha(0.4);
  add(selection);
  notes = rt::make<pixie::PxTypedGroup>();
  add(notes);
  splashes = rt::make<pixie::PxTypedGroup>();
  add(splashes);
  for (int32_t i = 0; i < maxNotes; ++i) {
    // Notes stand 220 pixels apart: 240, 460, 680 and so on. changeSelection places its marker
    // with the same spacing, so the two must change together.
    const double x = 240 + 220 * i;
    auto note = rt::make<StrumNote>(x, 290, i, 0);
    note->set_alpha(0.75);
    note->playAnim("static");
    notes->add(note);
    auto spr = rt::make<pixie::PxSprite>(x, 290);
    spr->setPosition(x - Note::swagWidth * 0.95, 290 - Note::swagWidth);
    // The splash takes over the shader of its note, so it is drawn in that note's colours.
    if (note->rgbShader && note->rgbShader->parent) spr->shader = note->rgbShader->parent->shader;
    spr->set_antialiasing(objectprefs::antialiasing());
    splashes->add(spr);
  }

  add(rt::make<pixie::PxText>(60, 520, 0, std::string("Image Name:"), 16));
  imageInputText = rt::make<pixie::PxInputText>(60, 540, 360, textureName, 16);
  imageInputText->callback = rt::fn([this](rt::Args a) {
    const std::string text = a.size() > 0 ? a[0].toString() : std::string();
    if (a.size() > 1 && a[1].toString() == pixie::PxInputText::ENTER_ACTION) {
      // Another texture brings its own file: unsaved edits are asked about first.
      imageInputText->set_hasFocus(false);
      // The field shows the loaded name again until the question is answered, so refusing leaves
      // it in step with the texture on screen. The typed text lives on in the captured copy.
      imageInputText->set_text(textureName);
      unsaved->confirmLeave(*this, [this, text] {
        imageInputText->set_text(text);
        imageEntered(text);
      });
    } else {
      RT_TRACE("changed image to " + text);
    }
    return rt::Value();
  });
  add(imageInputText);
  add(rt::make<pixie::PxText>(60, 640, 0, std::string("Animation Name:"), 16));
  nameInputText = rt::make<pixie::PxInputText>(60, 660, 360, std::string(), 16);
  nameInputText->callback = rt::fn([this](rt::Args a) {
    const std::string text = a.size() > 0 ? a[0].toString() : std::string();
    if (a.size() > 1 && a[1].toString() == pixie::PxInputText::ENTER_ACTION) {
      nameInputText->set_hasFocus(false);
    } else {
      RT_TRACE("changed anim name to " + text);
      // Every typed change reaches config at once and the animations are searched anew, so the
      // preview follows the typing. The count starts again at 1, since the new prefix may have
      // fewer animations.
      config->set("anim", rt::Value(text));
      unsaved->mark();
      curAnim = 1;
      reloadAnims();
    }
    return rt::Value();
  });
  add(nameInputText);
  add(rt::make<pixie::PxText>(60, 590, 0, std::string("Min/Max Framerate:"), 16));
  stepperMinFps = rt::make<pixie::PxUINumericStepper>(60, 610, 1, 22, 1, 60, 0);
  // getEvent tells the two steppers apart by these names.
  stepperMinFps->name = "min_fps";
  add(stepperMinFps);
  stepperMaxFps = rt::make<pixie::PxUINumericStepper>(120, 610, 1, 26, 1, 60, 0);
  stepperMaxFps->name = "max_fps";
  add(stepperMaxFps);

  offsetsText = statusText(300, 150, 680, 16);
  add(offsetsText);
  curFrameText = statusText(300, 100, 680, 16);
  add(curFrameText);
  curAnimText = statusText(300, 50, 680, 16);
  add(curAnimText);
  auto help = statusText(0, 520, PxG::width, 16);
  const std::string join = "\n\r\n\t\t\t";
  help->set_text("Press SPACE to Reset animation" + join +
                 "Press ENTER twice to save into the mod's noteSplashes folder" + join +
                 "A/D change selected note - Arrow Keys to change offset (Hold shift for 10x)" + join +
                 "Ctrl + C/V - Copy & Paste");
  add(help);
  savedText = statusText(0, 340, PxG::width, 24);
  add(savedText);

  // Added after everything else, so that the dark sheet and its message cover the whole editor.
  missingTextBG = rt::make<pixie::PxSprite>(0, 0);
  missingTextBG->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  missingTextBG->set_alpha(0.6);
  missingTextBG->set_visible(false);
  add(missingTextBG);
  missingText = statusText(50, 0, PxG::width - 100, 24);
  missingText->setFormat(Paths::font("arcade.ttf"), 24, int32_t(0xFFFFFFFF), std::string("center"),
                         pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  missingText->set_visible(false);
  add(missingText);

  try {
    loadFrames();
  } catch (const rt::Exception& e) {
    showLoadError(textureName, e.message());
  }
  // Places the marker and reads the selected entry out of config, so it has to follow loadFrames.
  changeSelection(0);
  // Closing the window asks about unsaved edits, as leaving does.
  unsaved->guardWindowClose(*this);
  MusicBeatState::create();
  if (PxG::mouse) PxG::mouse->set_visible(true);
}

void NoteSplashDebugState::destroy() {
  // The configuration edited here is the game's cached one: the game reads
  // the files again, so that edits left unsaved never reach a song.
  NoteSplash::configs = rt::make<rt::Record>();
  unsaved->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

// Loads atlas and configuration for textureName and brings the form in line with them. The frames
// come first: if they throw, config and the form still hold what was there before.
void NoteSplashDebugState::loadFrames() {
  texturePath = "noteSplashes/" + textureName;
  for (auto& m : splashes->members)
    if (auto* s = dynamic_cast<pixie::PxSprite*>(m.get()); s && s->alive)
      s->set_frames(Paths::getSparrowAtlas(texturePath));
  // An emptied cache makes precacheConfig read the file again, instead of handing back a record
  // that was edited here.
  NoteSplash::configs = rt::make<rt::Record>();
  config = NoteSplash::precacheConfig(texturePath);
  // A texture without a file of its own starts from the default skin's settings.
  if (!config) config = NoteSplash::precacheConfig(NoteSplash::defaultNoteSplash);
  if (!config) {
    // Not even the default skin has a file: an empty configuration to start from.
    config = rt::make<rt::Record>();
    config->set("anim", rt::Value("note splash"));
    config->set("minFps", rt::Value(22));
    config->set("maxFps", rt::Value(26));
  }
  // selectedArray takes this value as an array without asking, so every way through this method
  // must leave one here.
  if (!config->get("offsets").isArray()) config->set("offsets", rt::Value(rt::make<rt::Array>()));
  nameInputText->set_text(config->get("anim").isNull() ? std::string() : config->get("anim").toString());
  stepperMinFps->set_value(numberAt(rt::list({config->get("minFps")}), 0));
  stepperMaxFps->set_value(numberAt(rt::list({config->get("maxFps")}), 0));
  reloadAnims();
}

// Tries the typed texture, then the default one. If the first fails and the second loads, the
// message names the typed text while the default skin is on screen.
void NoteSplashDebugState::imageEntered(const std::string& text) {
  imageInputText->set_hasFocus(false);
  textureName = text;
  // The texture's own file replaces what was edited, whichever loads.
  unsaved->clear();
  try {
    loadFrames();
  } catch (const rt::Exception& e) {
    RT_TRACE("ERROR! " + e.message());
    // Set before the second attempt, so that a later save goes under the name of the skin that was
    // loaded and not under the one that failed.
    textureName = defaultTexture;
    try {
      loadFrames();
    } catch (const rt::Exception& again) {
      // The default skin fails too: the message names both, and the screen stays as it is.
      RT_TRACE("ERROR! " + again.message());
      showLoadError(text, e.message() + "\n" + again.message());
      return;
    }
    showLoadError(text, "");
  }
}

void NoteSplashDebugState::showLoadError(const std::string& typed, const std::string& why) {
  missingText->set_text("ERROR WHILE LOADING IMAGE:\n" + typed + (why.empty() ? "" : "\n" + why));
  // The height depends on the number of lines, so the text must be set before it is centred.
  missingText->set_y((PxG::height - missingText->get_height()) * 0.5);
  missingText->set_visible(true);
  missingTextBG->set_visible(true);
  if (PxG::sound) PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
  // The timer gets its own references to the two objects and none to the editor, so it can still
  // fire after the editor has been left.
  rt::Ref<pixie::PxText> text = missingText;
  rt::Ref<pixie::PxSprite> bg = missingTextBG;
  rt::make<pixie::PxTimer>()->start(
      2.5,
      [text, bg](pixie::PxTimer&) {
        text->set_visible(false);
        bg->set_visible(false);
      },
      1);
}

// Returns whether the animation exists after the attempt. reloadAnims relies on false for a prefix
// that matches no frames, as that is what ends its search.
bool NoteSplashDebugState::addAnimAndCheck(rt::Ref<pixie::PxSprite> spr, const std::string& name,
                                           const std::string& anim, double framerate, bool loop) {
  if (!spr || !spr->animation) return false;
  spr->animation->addByPrefix(name, anim, framerate, loop);
  return spr->animation->getByName(name) != nullptr;
}

void NoteSplashDebugState::reloadAnims() {
  bool more = true;
  // Old animations must go first. A name such as "note0-1" left from the former prefix would pass
  // the check and be counted for the new one.
  for (auto& m : splashes->members)
    if (auto* s = dynamic_cast<pixie::PxSprite*>(m.get()); s && s->alive && s->animation)
      s->animation->destroyAnimations();
  maxAnims = 0;
  const std::string prefix = config->get("anim").isNull() ? std::string() : config->get("anim").toString();
  // Tries the numbers 1, 2, 3 and on until a set is incomplete. A set counts only if every live
  // sprite found it in every colour: with sets 1 and 2 whole and one colour of 3 missing, maxAnims
  // ends at 2. Colours added for set 3 before the gap stay registered, but changeAnim does not
  // reach them.
  while (more) {
    const int32_t n = maxAnims + 1;
    for (auto& m : splashes->members) {
      auto* s = dynamic_cast<pixie::PxSprite*>(m.get());
      if (!s || !s->alive) continue;
      for (int32_t i = 0; i < colours(); ++i) {
        const std::string name = "note" + std::to_string(i) + "-" + std::to_string(n);
        if (!addAnimAndCheck(rt::Ref<pixie::PxSprite>(s), name,
                             prefix + " " + Note::laneColor(i) + " " + std::to_string(n), 24, false)) {
          more = false;
          // Leaves the colour loop of this sprite only; the remaining sprites still try the same
          // number.
          break;
        }
        s->animation->play(name, true);
      }
    }
    if (more) ++maxAnims;
  }
  RT_TRACE("maxAnims: " + std::to_string(maxAnims));
  // A change of 0 restarts the preview and also brings curAnim back into range when the new count
  // is smaller.
  changeAnim(0);
}

void NoteSplashDebugState::placeSplash(int32_t i) {
  pixie::PxSprite* s = splash(i);
  if (!s) return;
  rt::Ref<rt::Array> p = selectedArray(i);
  // The preview adds 10 to both numbers, so a stored [0, 0] is drawn with an offset of (10, 10).
  // The 10 is not written to config.
  s->offset.set(10 + numberAt(rt::Value(p), 0), 10 + numberAt(rt::Value(p), 1));
}

// Wraps at both ends: with three animations, 3 + 1 gives 1 and 1 - 1 gives 3. Any call, even with
// 0, replays the splashes and ends a forced frame.
void NoteSplashDebugState::changeAnim(int32_t change) {
  maxFrame = 0;
  // -1 stands for no forced frame.
  forceFrame = -1;
  if (maxAnims >= 1) {
    curAnim += change;
    if (curAnim > maxAnims) curAnim = 1;
    else if (curAnim < 1) curAnim = maxAnims;
    curAnimText->set_text("Current Animation: " + std::to_string(curAnim) + " / " + std::to_string(maxAnims) +
                          "\n(Press W/S to change)");
    curFrameText->set_text("Force Frame Disabled\n(Press Q/E to change)");
    const int32_t lo = int32_t(numberAt(rt::list({config->get("minFps")}), 0));
    const int32_t hi = int32_t(numberAt(rt::list({config->get("maxFps")}), 0));
    for (int32_t i = 0; i < maxNotes; ++i) {
      pixie::PxSprite* s = splash(i);
      if (!s || !s->animation) continue;
      s->animation->play("note" + std::to_string(i) + "-" + std::to_string(curAnim), true);
      if (rt::Ref<pixie::PxAnimation> cur = s->animation->get_curAnim()) {
        // The longest animation sets the limit for forced frames; shorter ones are held at their
        // own end in update.
        maxFrame = std::max(maxFrame, cur->get_numFrames());
        // Each sprite draws its own rate, anew at each replay. min and max put the bounds in
        // order, since a file may list the larger rate first.
        cur->set_frameRate(PxG::random ? PxG::random->int_(std::min(lo, hi), std::max(lo, hi)) : lo);
      }
      placeSplash(i);
    }
  } else {
    curAnimText->set_text("INVALID ANIMATION NAME");
    curFrameText->set_text("");
  }
  updateOffsetText();
}

void NoteSplashDebugState::changeSelection(int32_t change) {
  curSelected += change;
  if (curSelected < 0) curSelected = colours() - 1;
  else if (curSelected >= colours()) curSelected = 0;
  // Note 0 stands at 240 and the marker at 220, note 1 at 460 and the marker at 440: always 20
  // pixels to the left of the note.
  selection->set_x((curSelected + 1) * 220);
  updateOffsetText();
}

// Returns the list's own entry, not a copy, so writing to it edits config. A negative argument
// means the selected note. Asking for an entry that does not exist creates it and those before it,
// and fileText writes these too.
rt::Ref<rt::Array> NoteSplashDebugState::selectedArray(int32_t sel) {
  if (sel < 0) sel = curSelected;
  rt::Array& offsets = *config->get("offsets").asArray();
  // An empty list starts from [0, 0], so there is always an entry to copy.
  if (offsets.items.empty()) offsets.push(rt::list({rt::Value(0), rt::Value(0)}));
  // With 4 colours, note 2 of animation 2 is entry 2 + 1 * 4 = 6.
  const int32_t index = sel + (curAnim - 1) * colours();
  // Grows the list one entry at a time until the index exists. If only [5, 3] is there and entry 2
  // is wanted, two more [5, 3] are added. Each is a list of its own, so moving one leaves the
  // others alone.
  while (int32_t(offsets.items.size()) <= index) {
    const rt::Value& from = offsets.items[size_t(pixie::PxMath::wrap(index, 0, int32_t(offsets.items.size()) - 1))];
    offsets.push(rt::list({rt::Value(numberAt(from, 0)), rt::Value(numberAt(from, 1))}));
  }
  rt::Value& entry = offsets.items[size_t(index)];
  // A short or broken entry is replaced inside the list by two numbers, so callers may use items 0
  // and 1 unchecked.
  if (!entry.isArray() || entry.asArray()->items.size() < 2)
    entry = rt::list({rt::Value(numberAt(entry, 0)), rt::Value(numberAt(entry, 1))});
  return rt::Ref<rt::Array>(entry.asArray());
}

void NoteSplashDebugState::updateOffsetText() {
  // selecArr is the entry the arrow keys change. It must be fetched again whenever the note or the
  // animation changes, which is why changeSelection and changeAnim both end here.
  selecArr = selectedArray(-1);
  offsetsText->set_text("[" + num(numberAt(rt::Value(selecArr), 0)) + "," + num(numberAt(rt::Value(selecArr), 1)) +
                        "]");
}

void NoteSplashDebugState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value&,
                                    rt::Ref<rt::Array>) {
  if (id != pixie::PxUINumericStepper::CHANGE_EVENT) return;
  auto* stepper = dynamic_cast<pixie::PxUINumericStepper*>(sender.get());
  if (!stepper) return;
  // The stepper that was moved wins and pushes the other along: raising the minimum to 30 with a
  // maximum of 26 makes both 30.
  if (stepper->name == "min_fps" && stepper->get_value() > stepperMaxFps->get_value())
    stepperMaxFps->set_value(stepper->get_value());
  else if (stepper->name == "max_fps" && stepperMinFps->get_value() > stepper->get_value())
    stepperMinFps->set_value(stepper->get_value());
  config->set("minFps", rt::Value(int32_t(stepperMinFps->get_value())));
  config->set("maxFps", rt::Value(int32_t(stepperMaxFps->get_value())));
  unsaved->mark();
}

// The first line is the prefix, the second the two rates, and each further line one offset pair in
// list order, with no line break at the end. Prefix "note splash", rates 22 and 26 and one pair
// [5, -3] give "note splash", "22 26" and "5 -3".
std::string NoteSplashDebugState::fileText(const rt::Record& c) {
  rt::Value anim = c.get("anim");
  std::string data = (anim.isNull() ? std::string() : anim.toString()) + "\n" +
                     num(numberAt(rt::list({c.get("minFps")}), 0)) + " " + num(numberAt(rt::list({c.get("maxFps")}), 0));
  rt::Value offsets = c.get("offsets");
  if (offsets.isArray())
    for (const rt::Value& p : offsets.asArray()->items) data += "\n" + num(numberAt(p, 0)) + " " + num(numberAt(p, 1));
  return data;
}

// An empty result means the name is accepted; otherwise it is the reason shown after "Not saved:
// ".
std::string NoteSplashDebugState::refusal(const std::string& texture) {
  if (texture.find('\0') != std::string::npos) return "the name holds a NUL";
  if (rt::StringTools::trim(texture).empty()) return "no texture name";
  if (!Paths::isConfinedKey(texture)) return "the name leads outside the splash folder";
  return "";
}

// Both refusals are tested before the disk is touched. Any failure after that ends in the catch,
// with the edits still marked as unsaved.
void NoteSplashDebugState::saveFile() {
  if (std::string why = refusal(textureName); !why.empty()) {
    savedText->set_text("Not saved: " + why);
    RT_TRACE(savedText->text);
    return;
  }
  // Into the chosen mod's folder the game reads splash files from first,
  // never over the base game's own file.
  const std::string key = "images/" + texturePath + ".txt";
  const std::string file = rt::Path::withoutDirectory(key);
  if (std::string why = EditorFileDialog::saveRefusal(rt::Path::directory(key), file); !why.empty()) {
    savedText->set_text(why);
    RT_TRACE(savedText->text);
    return;
  }
  const std::string data = fileText(*config);
  const std::string path = savePlace(textureName);
  try {
    // Asked before the write, as afterwards the file would exist in any case; both the backup and
    // the notice about the base game's file depend on it.
    const bool existed = rt::FileSystem::exists(path);
    const std::string folder = rt::Path::directory(path);
    if (!rt::FileSystem::isDirectory(folder)) rt::FileSystem::createDirectory(folder);
    if (existed) {
      const std::string old = rt::File::getContent(path);
      // The old content is copied to ".bak" first. If that throws, the write below is not reached
      // and the old file stays.
      rt::File::writeAtomic(path + ".bak", old.data(), old.size());
    }
    rt::File::writeAtomic(path, data.data(), data.size());
    unsaved->clear();
    const bool shadows = !existed && EditorFileDialog::baseGameHas(key);
    savedText->set_text("Saved to: " + path +
                        (shadows ? "\n(it replaces the base game's " + key + " while the mod is on)" : std::string()));
  } catch (const std::exception& e) {
    savedText->set_text("Save failed: " + path + ": " + e.what());
    RT_TRACE(savedText->text);
  }
}

void NoteSplashDebugState::update(double elapsed) {
  // The steppers' own text fields lose the focus in every frame, so the letter and arrow keys
  // remain shortcuts.
  for (auto* s : {stepperMinFps.get(), stepperMaxFps.get()})
    if (s && s->text_field) s->text_field->set_hasFocus(false);
  // Read before the members are updated. A field that gives up its focus during that update still
  // keeps this frame's keys from acting as shortcuts.
  const bool typing = EditorKit::typing() || nameInputText->get_hasFocus() || imageInputText->get_hasFocus();
  Controls* controls = Controls::instance.get();
  if (controls && controls->justPressed("back") && !typing) {
    unsaved->confirmLeave(*this, [] {
      MasterEditorMenu::leaveEditor();
      if (PxG::mouse) PxG::mouse->set_visible(false);
    });
  }
  MusicBeatState::update(elapsed);
  if (typing) return;

  if (EditorKit::keyJustPressed(PxKey::A)) changeSelection(-1);
  else if (EditorKit::keyJustPressed(PxKey::D)) changeSelection(1);
  // The first Enter asks; a second one within the time saves. A second that
  // comes too late is told so, and asks again.
  const bool waited = pressEnterToSave > 0;
  // Runs down before Enter is looked at. With 0.01 seconds left and a frame of 0.016, an Enter in
  // that same frame counts as a first press.
  pressEnterToSave -= elapsed;
  if (waited && pressEnterToSave <= 0) {
    savedText->set_text("Not saved: press ENTER again to save.");
    // Both times start equal, so the text would vanish just now. Renewing this one before its
    // countdown below keeps the message on screen.
    visibleTime = 3;
  }
  if (visibleTime >= 0) {
    visibleTime -= elapsed;
    if (visibleTime <= 0) savedText->set_visible(false);
  }
  if (maxAnims < 1) {
    // An image without animations has nothing to save: Enter says so.
    if (EditorKit::keyJustPressed(PxKey::ENTER)) {
      savedText->set_text("Not saved: the image has no animations.");
      RT_TRACE(savedText->text);
      savedText->set_visible(true);
      visibleTime = 3;
    }
    return;
  }

  if (selecArr) {
    const double m = EditorKit::keyPressed(PxKey::SHIFT) ? 10 : 1;
    // Left and Up both raise the stored number, as dx is subtracted and dy added: Shift with Left
    // takes [0, 0] to [10, 0], and Up alone gives [0, 1].
    const double dx = (EditorKit::keyJustPressed(PxKey::LEFT) ? -1 : EditorKit::keyJustPressed(PxKey::RIGHT) ? 1 : 0) * m;
    const double dy = (EditorKit::keyJustPressed(PxKey::UP) ? 1 : EditorKit::keyJustPressed(PxKey::DOWN) ? -1 : 0) * m;
    if (dx != 0 || dy != 0) {
      selecArr->items[0] = rt::Value(numberAt(rt::Value(selecArr), 0) - dx);
      selecArr->items[1] = rt::Value(numberAt(rt::Value(selecArr), 1) + dy);
      unsaved->mark();
      updateOffsetText();
      placeSplash(curSelected);
    }
  }
  if (EditorKit::keyPressed(PxKey::CONTROL)) {
    if (EditorKit::keyJustPressed(PxKey::C)) {
      rt::Ref<rt::Array> p = selectedArray(-1);
      // Copied into a new list, so moving the source afterwards does not change what is pasted.
      copiedArray = rt::list({rt::Value(numberAt(rt::Value(p), 0)), rt::Value(numberAt(rt::Value(p), 1))}).asArray();
    } else if (EditorKit::keyJustPressed(PxKey::V) && copiedArray) {
      rt::Ref<rt::Array> p = selectedArray(-1);
      // The numbers are written into the existing entry. Putting copiedArray itself into the list
      // would tie the pasted entry to the clipboard.
      p->items[0] = copiedArray->items[0];
      p->items[1] = copiedArray->items[1];
      unsaved->mark();
      placeSplash(curSelected);
      updateOffsetText();
    }
  }

  if (EditorKit::keyJustPressed(PxKey::ENTER)) {
    if (pressEnterToSave > 0) {
      saveFile();
      if (PxG::sound) PxG::sound->play(rt::Value(Paths::sound("confirmMenu")), 0.4);
      // Ends the waiting without the "too late" message, and makes the next Enter ask again.
      pressEnterToSave = 0;
      visibleTime = 3;
    } else {
      savedText->set_text("Press ENTER again to save.");
      pressEnterToSave = SECOND_ENTER_SECONDS;
      visibleTime = SECOND_ENTER_SECONDS;
    }
    savedText->set_visible(true);
  }

  if (EditorKit::keyJustPressed(PxKey::SPACE)) changeAnim(0);
  else if (EditorKit::keyJustPressed(PxKey::S)) changeAnim(-1);
  else if (EditorKit::keyJustPressed(PxKey::W)) changeAnim(1);

  if (EditorKit::keyJustPressed(PxKey::Q)) --forceFrame;
  else if (EditorKit::keyJustPressed(PxKey::E)) ++forceFrame;
  else return;
  // From the disabled state, Q and E both lead to the first frame: -2 is raised to 0, and 0 stays.
  // The lower bound is applied last, so a maxFrame of 0 gives 0 and not -1.
  forceFrame = std::max(0, std::min(forceFrame, maxFrame - 1));
  curFrameText->set_text("Force Frame: " + std::to_string(forceFrame + 1) + " / " + std::to_string(maxFrame) +
                         "\n(Press Q/E to change)");
  for (auto& m : splashes->members) {
    auto* s = dynamic_cast<pixie::PxSprite*>(m.get());
    if (!s || !s->alive || !s->animation) continue;
    if (rt::Ref<pixie::PxAnimation> cur = s->animation->get_curAnim()) {
      // Paused so that the chosen frame stays. With frame index 4 forced, a splash of three frames
      // is held at its last, index 2.
      cur->paused = true;
      cur->set_curFrame(std::min(forceFrame, cur->get_numFrames() - 1));
    }
  }
}

}  // namespace game

using game::NoteSplashDebugState;

// Registers the class and its members by name. The value lists beside some methods match their
// trailing default arguments, such as 24 and false for the rate and loop of addAnimAndCheck, and
// should change with them.
RT_REFLECT(NoteSplashDebugState, "states.editors.NoteSplashDebugState") {
  using N = NoteSplashDebugState;
  c.staticField("defaultTexture", &N::defaultTexture)
      .field("config", &N::config)
      .field("forceFrame", &N::forceFrame)
      .field("curSelected", &N::curSelected)
      .field("maxNotes", &N::maxNotes)
      .field("selection", &N::selection)
      .field("notes", &N::notes)
      .field("splashes", &N::splashes)
      .field("imageInputText", &N::imageInputText)
      .field("nameInputText", &N::nameInputText)
      .field("stepperMinFps", &N::stepperMinFps)
      .field("stepperMaxFps", &N::stepperMaxFps)
      .field("offsetsText", &N::offsetsText)
      .field("curFrameText", &N::curFrameText)
      .field("curAnimText", &N::curAnimText)
      .field("savedText", &N::savedText)
      .field("selecArr", &N::selecArr)
      .field("missingTextBG", &N::missingTextBG)
      .field("missingText", &N::missingText)
      .field("curAnim", &N::curAnim)
      .field("visibleTime", &N::visibleTime)
      .field("pressEnterToSave", &N::pressEnterToSave)
      .field("textureName", &N::textureName)
      .field("texturePath", &N::texturePath)
      .field("copiedArray", &N::copiedArray)
      .field("maxAnims", &N::maxAnims)
      .field("maxFrame", &N::maxFrame)
      .method("create", &N::create)
      .method("update", &N::update)
      .method("loadFrames", &N::loadFrames)
      .method("reloadAnims", &N::reloadAnims)
      .method("addAnimAndCheck", &N::addAnimAndCheck, {rt::Value(), rt::Value(), rt::Value(), rt::Value(24.0), rt::Value(false)})
      .method("changeAnim", &N::changeAnim, {rt::Value(0)})
      .method("changeSelection", &N::changeSelection, {rt::Value(0)})
      .method("selectedArray", &N::selectedArray, {rt::Value(-1)})
      .method("updateOffsetText", &N::updateOffsetText)
      .method("saveFile", &N::saveFile)
      .staticMethod("refusal", &N::refusal)
      .staticMethod("startTexture", &N::startTexture)
      .staticMethod("savePlace", &N::savePlace)
      .constructor<>();
}
