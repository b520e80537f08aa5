/*
 * Plays a conversation from a parsed dialogue record. The constructor adds backdrop, portraits,
 * bubble and text in that order, so later ones draw over earlier ones, and starts the first line.
 * From then on `update` drives everything: accept presses, portrait slides, bubble changes and,
 * once `dialogueEnded` is set, the closing steps. `currentText` is the index of the next line to
 * start, so the line on screen is an earlier one, while `lastCharacter` is the index in
 * `arrayCharacters` of the current speaker. Scripts can replace the public lists and sprites, so
 * the code reads them again on use and checks them for null.
 */
#include "source/cutscenes/DialogueBoxKelvo.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "keel/assets/Assets.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

namespace {

// The two starts of a bubble animation's name: plain for speakers at the sides, "center-" for
// those in the middle. A full name is prefix + kind, plus "Open" for the opening, as in "center-"
// + "angry" + "Open".
constexpr const char* BOX_PREFIXES[] = {"", "center-"};

// Gives an empty string for a null character or a position that is not a string; that matches none
// of the side names the callers compare with.
std::string positionOf(const DialogueCharacter* ch) {
  rt::Value pos = ch ? ch->jsonFile.get("dialogue_pos") : rt::Value();
  return pos.isString() ? pos.asString() : std::string();
}

// An empty string counts as blank too. The cast is needed because `isspace` is undefined for
// negative values, which a plain `char` can hold for non-ASCII bytes.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

bool acceptPressed() { return Controls::instance && Controls::instance->justPressed("accept"); }

// Null when there is no sprite, no animation controller or no current animation, so callers test
// one result instead of three.
rt::Ref<pixie::PxAnimation> currentAnim(pixie::PxSprite* sprite) {
  return sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
}

std::string currentAnimName(pixie::PxSprite* sprite) {
  rt::Ref<pixie::PxAnimation> cur = currentAnim(sprite);
  return cur ? cur->name.value_or("") : std::string();
}

// A missing sound front end or sound file just means silence.
void playSound(const std::string& key, double volume) {
  if (!pixie::PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound(key)) pixie::PxG::sound->play(rt::Value(s), volume);
}

// `member` is taken by value on purpose: the copy keeps the object alive after the group lets it
// go, so `destroy` still has an object to work on. The caller's own field is not cleared.
void dropMember(pixie::PxTypedSpriteGroup& group, rt::Ref<pixie::PxSprite> member) {
  if (!member) return;
  member->kill();
  group.remove(member);
  member->destroy();
}

}  // namespace

DialogueBoxKelvo::DialogueBoxKelvo(rt::Value dialogueListIn, std::optional<std::string> song)
    : pixie::PxTypedSpriteGroup(0, 0) {
  // The results are dropped; the calls make Paths look up the default typing and closing sounds
  // before a line needs them.
  Paths::sound("dialogue");
  Paths::sound("dialogueClose");
  // The music starts silent and rises to full volume over two seconds; `startClosing` fades it out
  // again.
  if (song && !song->empty() && pixie::PxG::sound) {
    pixie::PxG::sound->playMusic(rt::Value(Paths::music(*song)), 0);
    if (pixie::PxG::sound->music) pixie::PxG::sound->music->fadeIn(2, 0, 1);
  }

  // Starts 500 pixels outside the top left corner at twice the screen size, so on a 1280 by 720
  // screen it spans x from -500 to 2060. It begins transparent, and `update` raises it to half
  // opacity.
  bgFade = rt::make<pixie::PxSprite>(-500, -500);
  bgFade->makeGraphic(pixie::PxG::width * 2, pixie::PxG::height * 2, int32_t(0xFFFFFFFF));
  bgFade->scrollFactor.set(0, 0);
  bgFade->set_visible(true);
  bgFade->set_alpha(0);
  add(bgFade);

  // Must be set before `spawnCharacters`, which reads the portrait names from it.
  dialogueList = dialogueListIn;
  spawnCharacters();

  box = rt::make<pixie::PxSprite>(70, 370);
  box->set_antialiasing(objectprefs::antialiasing());
  box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
  box->scrollFactor.set(0, 0);
  struct BubbleAnim {
    const char* name;
    const char* prefix;
    bool loop;
  };
  // `startNextDialog` and `startClosing` build these names from prefix, kind and "Open", so a new
  // kind in `textBoxTypes` needs its matching entries here. The "Open" ones do not loop: they have
  // to finish for `update` to swap in the looping one.
  static constexpr BubbleAnim bubble[] = {{"normal", "speech bubble normal", true},
                                          {"normalOpen", "Speech Bubble Normal Open", false},
                                          {"angry", "AHH speech bubble", true},
                                          {"angryOpen", "speech bubble loud open", false},
                                          {"center-normal", "speech bubble middle", true},
                                          {"center-normalOpen", "Speech Bubble Middle Open", false},
                                          {"center-angry", "AHH Speech Bubble middle", true},
                                          {"center-angryOpen", "speech bubble Middle loud open", false}};
  for (const BubbleAnim& a : bubble) box->animation->addByPrefix(a.name, a.prefix, 24, a.loop);
  // An animation is played before scaling so that `width` below is measured on a bubble frame.
  box->animation->play(std::string("normal"), true);
  // Stays hidden until `startNextDialog` has a line to show, so an empty list never shows a
  // bubble.
  box->set_visible(false);
  box->setGraphicSize(int32_t(box->width * 0.9));
  box->updateHitbox();
  add(box);

  daText = rt::make<TypedAlphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, "");
  daText->setScale(0.7);
  add(daText);

  // Runs last because it uses the box, the text and the portraits. The callbacks cannot be set
  // yet, so `nextDialogueThing` is not called for the first line. With no lines this only begins
  // the closing; `finishThing` is called from a later `update`.
  startNextDialog();
}

// A null record or a "dialogue" entry that is not a list counts as no lines, which makes the box
// close.
int32_t DialogueBoxKelvo::lineCount() const {
  rt::Value lines = dialogueList.isNull() ? rt::Value() : dialogueList.get("dialogue");
  return lines.isArray() ? int32_t(lines.asArray()->size()) : 0;
}

// The sign is tested before the cast, since -1 as a `size_t` would become a huge index.
rt::Value DialogueBoxKelvo::lineAt(int32_t index) const {
  rt::Value lines = dialogueList.isNull() ? rt::Value() : dialogueList.get("dialogue");
  return lines.isArray() && index >= 0 ? lines.asArray()->get(size_t(index)) : rt::Value();
}

// Only checks that the text is JSON with an object at the top; a missing "dialogue" list is
// accepted here and later counts as zero lines. `error` may be null and is left alone on success.
rt::Value DialogueBoxKelvo::readDialogue(const std::string& text, std::string* error) {
  rt::Value json;
  std::string why;
  if (!rt::Json::tryParse(text, json, &why)) {
    if (error) *error = why;
    return rt::Value();
  }
  if (!json.isRecord()) {
    if (error) *error = "not an object";
    return rt::Value();
  }
  return json;
}

// A file on disk wins over an asset of the same id. An exception from either way of reading is
// treated like a file that is not there, so the caller gets a record in every such case.
rt::Value DialogueBoxKelvo::parseDialogue(const std::string& path) {
  const std::string p = Paths::confine(path);
  std::optional<std::string> text;
  try {
    if (rt::FileSystem::exists(p) && !rt::FileSystem::isDirectory(p))
      text = Paths::readLocation(p);
    else
      text = keel::Assets::getText(p);
  } catch (const rt::Exception&) {
    text.reset();
  }
  // This reason stands when there is no text at all; `readDialogue` replaces it when the text is
  // there but does not parse.
  std::string error = "not found";
  rt::Value json = text ? readDialogue(*text, &error) : rt::Value();
  if (json.isNull()) {
    RT_TRACE("Dialogue file could not be read: " + p + " (" + error + ")");
    json = rt::record({{"dialogue", rt::list()}});
  }
  return json;
}

// Makes one portrait per distinct name, in order of first appearance, and that order gives the
// indexes `lastCharacter` refers to. It appends to `arrayCharacters`, so a second call adds a
// second set.
void DialogueBoxKelvo::spawnCharacters() {
  std::vector<std::optional<std::string>> names;
  const int32_t n = lineCount();
  for (int32_t i = 0; i < n; ++i) {
    rt::Value line = lineAt(i);
    if (!line.isRecord()) continue;
    rt::Value portrait = line.get("portrait");
    // Lines without a string portrait share one unnamed entry: "bf", none, "bf", "dad" gives three
    // portraits.
    std::optional<std::string> name;
    if (portrait.isString()) name = portrait.asString();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  const double w = pixie::PxG::width, h = pixie::PxG::height;
  if (!arrayCharacters) arrayCharacters = rt::make<rt::Array>();  // a script may have let the list go
  for (const std::optional<std::string>& name : names) {
    auto ch = rt::make<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
    // Whole pixels, kept as a double: a mod's huge scale must not overflow an int.
    ch->setGraphicSize(std::trunc(ch->width * DialogueCharacter::DEFAULT_SCALE *
                                  DialogueCharacter::number(ch->jsonFile.get("scale"))));
    ch->updateHitbox();
    ch->scrollFactor.set(0, 0);
    // The same near-zero floor that `movePortraits` fades silent portraits down to.
    ch->set_alpha(0.00001);
    add(ch);

    // `restX` and `restY` are where the portrait stands while speaking; `ch->x` and `ch->y` are
    // where it waits off to the side. By default it rests at x -60 and waits at -660.
    double restX = LEFT_CHAR_X, restY = DEFAULT_CHAR_Y;
    const std::string pos = positionOf(ch.get());
    // A centred portrait moves vertically: it waits 50 pixels below the screen and rises to its
    // resting y.
    if (pos == "center") {
      ch->x = w / 2 - ch->width / 2;
      restY = ch->y;
      ch->y = h + 50;
    } else if (pos == "right") {
      // `RIGHT_CHAR_X` is negative, so a 400 wide portrait on a 1280 wide screen rests at 1280 -
      // 400 - 100 = 780. `offsetPos` is negative too, so subtracting it puts the start at 1380,
      // further right.
      restX = w - ch->width + RIGHT_CHAR_X;
      ch->x = restX - offsetPos;
    }
    rt::Value position = ch->jsonFile.get("position");
    const double px = DialogueCharacter::number(position.isArray() ? position.at(0) : rt::Value());
    const double py = DialogueCharacter::number(position.isArray() ? position.at(1) : rt::Value());
    // The file's own offset goes to both the resting and the waiting place, which leaves the slide
    // distance unchanged.
    restX += px;
    restY += py;
    ch->x += px;
    ch->y += py;
    // One number serves both axes: a y for centred portraits, an x for the others. `movePortraits`
    // must read it the same way.
    ch->startingPos = pos == "center" ? restY : restX;
    arrayCharacters->push(rt::Value(ch));
  }
}

// Null when the list is gone or the entry is not a DialogueCharacter, so callers test the result.
DialogueCharacter* DialogueBoxKelvo::portrait(size_t i) const {
  return arrayCharacters ? arrayCharacters->get(i).objectAs<DialogueCharacter>() : nullptr;
}

std::vector<std::string> DialogueBoxKelvo::boxKinds() const {
  std::vector<std::string> kinds;
  if (textBoxTypes)
    for (const rt::Value& k : textBoxTypes->items) kinds.push_back(k.toString());
  return kinds;
}

// Starts the line at `currentText` and then moves the index on, which is how `update` can tell
// that the last line is showing: the index has reached the line count.
void DialogueBoxKelvo::startNextDialog() {
  // Entries that are not line objects are passed over; with none left the box closes.
  const int32_t n = lineCount();
  while (currentText < n && !lineAt(currentText).isRecord()) ++currentText;
  if (currentText >= n) {
    if (!dialogueEnded) startClosing();
    return;
  }
  rt::Record& line = *lineAt(currentText).asRecord();
  rt::Value text = line.get("text");
  if (text.isNull() || text.toString().empty()) line.set("text", rt::Value(" "));
  if (line.get("boxState").isNull()) line.set("boxState", rt::Value("normal"));
  rt::Value speedValue = line.get("speed");
  // Without the NaN test a bad speed would pass into the typing delay and the frame rate below.
  if (!speedValue.isNumber() || std::isnan(speedValue.toFloat())) line.set("speed", rt::Value(0.05));
  const double speed = line.get("speed").toFloat();
  const std::string lineText = line.get("text").toString();

  const std::vector<std::string> kinds = boxKinds();
  // A `boxState` that is not a known kind falls back to the first kind, so "whisper" shows as
  // "normal" with the default list.
  std::string kind = kinds.empty() ? std::string("normal") : kinds[0];
  const std::string boxState = line.get("boxState").toString();
  if (std::find(kinds.begin(), kinds.end(), boxState) != kinds.end()) kind = boxState;

  // The first portrait speaks when the line names none or the name is not found.
  int32_t character = 0;
  rt::Value portrait = line.get("portrait");
  for (size_t i = 0; i < portraitCount(); ++i)
    if (DialogueCharacter* ch = this->portrait(i); ch && portrait.isString() && ch->curCharacter == portrait.asString()) {
      character = int32_t(i);
      break;
    }
  DialogueCharacter* speaker = this->portrait(size_t(character));
  const std::string pos = positionOf(speaker);
  if (box) {
    box->set_visible(true);
    const std::string prefix = pos == "center" ? "center-" : "";
    // A new speaker replays the opening, while the same speaker with another kind switches
    // straight to that loop. If neither changes the bubble is left alone. `lastCharacter` begins
    // at -1, so the first line opens the bubble.
    if (character != lastCharacter) {
      box->animation->play(prefix + kind + "Open", true);
      updateBoxOffsets(box);
      box->set_flipX(pos == "left");
    } else if (kind != lastBoxType) {
      box->animation->play(prefix + kind, true);
      updateBoxOffsets(box);
    }
  }
  lastCharacter = character;
  lastBoxType = kind;

  if (daText) {
    daText->set_text(lineText);
    daText->delay = speed;
    rt::Value sound = line.get("sound");
    daText->sound = sound.isNull() || blank(sound.toString()) ? std::string("dialogue") : sound.toString();
    // Set back to the normal height first, because the line before may have raised it. Three or
    // more rows then start at 460 - 24 = 436. The text must already be set for `rows` to be right.
    daText->set_y(DEFAULT_TEXT_Y);
    if (daText->rows > 2) daText->set_y(DEFAULT_TEXT_Y - LONG_TEXT_ADD);
  }

  if (speaker) {
    rt::Value expression = line.get("expression");
    speaker->playAnim(expression.isString() ? std::optional<std::string>(expression.asString()) : std::nullopt,
                      daText && daText->finishedText);
    // Slower typing slows the portrait: a speed of 0.05 gives 24 frames a second, 0.1 gives 19.2,
    // and 0.175 or more stays at 12.
    if (rt::Ref<pixie::PxAnimation> cur = currentAnim(speaker))
      cur->set_frameRate(std::clamp(24 - ((speed - 0.05) / 5) * 480, 12.0, 48.0));
  }
  // Advanced before the callback, so a script called here sees the index of the following line.
  ++currentText;
  if (nextDialogueThing) nextDialogueThing->call({});
}

// Closes the bubble by running its opening backwards: it switches to the "Open" form of the
// current animation, jumps to the last frame and reverses. `closeStep` then waits for frame 0.
void DialogueBoxKelvo::startClosing() {
  dialogueEnded = true;
  if (box) {
    for (const std::string& kind : boxKinds()) {
      const std::string animName = currentAnimName(box.get());
      for (const char* prefix : BOX_PREFIXES)
        if (animName == prefix + kind || animName == prefix + kind + "Open")
          box->animation->play(prefix + kind + "Open", true);
    }
    if (rt::Ref<pixie::PxAnimation> cur = currentAnim(box.get())) {
      cur->set_curFrame(cur->get_numFrames() - 1);
      cur->reverse();
    }
  }
  if (daText) dropMember(*this, daText);
  updateBoxOffsets(box);
  if (pixie::PxG::sound && pixie::PxG::sound->music) pixie::PxG::sound->music->fadeOut(1, 0);
}

// Must run after each animation change, since the offsets depend on the current name. "angryOpen"
// also begins with "angry", so both forms share a setting. An unflipped bubble gets 10 more on y:
// "angry" ends at 75 instead of 65.
void DialogueBoxKelvo::updateBoxOffsets(rt::Ref<pixie::PxSprite> box) {
  if (!box) return;
  box->centerOffsets();
  box->updateHitbox();
  const std::string name = currentAnimName(box.get());
  if (name.rfind("angry", 0) == 0)
    box->offset.set(50, 65);
  else if (name.rfind("center-angry", 0) == 0)
    box->offset.set(50, 30);
  else
    box->offset.set(10, 0);
  if (!box->flipX) box->offset->y += 10;
}

// Slides the speaker towards its resting place and the others away, with `min` and `max` stopping
// them at the end point. At 4000 pixels a second a 60 fps frame moves about 67, so the default 600
// pixels take nine frames. Fading takes about a third of a second.
void DialogueBoxKelvo::movePortraits(double elapsed) {
  const double step = scrollSpeed * elapsed;
  for (size_t i = 0; i < portraitCount(); ++i) {
    DialogueCharacter* ch = portrait(i);
    if (!ch) continue;
    const std::string pos = positionOf(ch);
    if (int32_t(i) != lastCharacter) {
      if (pos == "left")
        ch->x = std::max(ch->x - step, ch->startingPos + offsetPos);
      else if (pos == "center")
        ch->y = std::min(ch->y + step, ch->startingPos + pixie::PxG::height);
      else if (pos == "right")
        ch->x = std::min(ch->x + step, ch->startingPos - offsetPos);
      ch->set_alpha(std::max(ch->alpha - 3 * elapsed, 0.00001));
    } else {
      if (pos == "left")
        ch->x = std::min(ch->x + step, ch->startingPos);
      else if (pos == "center")
        ch->y = std::max(ch->y - step, ch->startingPos);
      else if (pos == "right")
        ch->x = std::max(ch->x - step, ch->startingPos);
      ch->set_alpha(std::min(ch->alpha + 3 * elapsed, 1.0));
    }
  }
}

// One frame of the closing. Bubble and backdrop go independently, and the conversation is over
// when both are gone; a backdrop at half opacity needs one second.
void DialogueBoxKelvo::closeStep(double elapsed) {
  if (box) {
    rt::Ref<pixie::PxAnimation> cur = currentAnim(box.get());
    if (!cur || cur->curFrame <= 0) {
      dropMember(*this, box);
      box = nullptr;
    }
  }
  if (bgFade) {
    bgFade->set_alpha(bgFade->alpha - 0.5 * elapsed);
    if (bgFade->alpha <= 0) {
      dropMember(*this, bgFade);
      bgFade = nullptr;
    }
  }
  const double step = scrollSpeed * elapsed;
  for (size_t i = 0; i < portraitCount(); ++i) {
    DialogueCharacter* ch = portrait(i);
    if (!ch) continue;
    const std::string pos = positionOf(ch);
    if (pos == "left")
      ch->x -= step;
    else if (pos == "center")
      ch->y += step;
    else if (pos == "right")
      ch->x += step;
    // Ten times the frame time, so a fully visible portrait is gone in a tenth of a second while
    // it still slides outwards.
    ch->set_alpha(ch->alpha - elapsed * 10);
  }
  if (!box && !bgFade && !finished_) {
    finished_ = true;
    // The list is swapped for an empty one before the portraits are destroyed, so code running
    // meanwhile or in `finishThing` finds no destroyed portraits in it.
    const rt::Ref<rt::Array> portraits = arrayCharacters;
    arrayCharacters = rt::make<rt::Array>();
    if (portraits)
      for (const rt::Value& v : portraits->items)
        if (auto* ch = v.objectAs<DialogueCharacter>()) dropMember(*this, rt::Ref<DialogueCharacter>(ch));
    if (finishThing) finishThing->call({});
    kill();
  }
}

void DialogueBoxKelvo::update(double elapsed) {
  rt::Ref<DialogueBoxKelvo> hold(this);  // the owner may drop the box from its list in finishThing
  // Skips input for one frame, so the accept press that brought up the box does not also complete
  // the first line. Scripts can set the flag again to skip another frame.
  if (ignoreThisFrame) {
    ignoreThisFrame = false;
    pixie::PxTypedSpriteGroup::update(elapsed);
    return;
  }
  if (!dialogueEnded) {
    if (bgFade) bgFade->set_alpha(std::min(bgFade->alpha + 0.5 * elapsed, 0.5));
    // Looked up before the input is handled, but used only in the branch where no accept was
    // pressed, so it still matches the line on screen.
    DialogueCharacter* speaker = lastCharacter >= 0 ? portrait(size_t(lastCharacter)) : nullptr;
    // The first press completes the typing and the next one moves on or closes. The sound below
    // plays for each of these.
    if (acceptPressed()) {
      if (daText && !daText->finishedText) {
        daText->finishText();
        if (skipDialogueThing) skipDialogueThing->call({});
      } else if (currentText >= lineCount()) {
        startClosing();
      } else {
        startNextDialog();
      }
      playSound(closeSound, closeVolume);
    } else if (speaker && currentAnim(speaker)) {
      rt::Ref<pixie::PxAnimation> cur = currentAnim(speaker);
      // While letters are still appearing a finished animation restarts, which keeps the speaker
      // moving. Once the line is typed, only looping animations are played again.
      if (daText && daText->finishedText) {
        if (speaker->animationIsLoop() && speaker->animation->get_finished()) speaker->playAnim(cur->name, true);
      } else if (speaker->animation->get_finished()) {
        cur->restart();
      }
    }
    rt::Ref<pixie::PxAnimation> bubble = currentAnim(box.get());
    // When the opening has run out this plays its looping form, such as "normal" after
    // "normalOpen", and sets the offsets for it.
    if (bubble && bubble->finished) {
      for (const std::string& kind : boxKinds()) {
        const std::string animName = currentAnimName(box.get());
        for (const char* prefix : BOX_PREFIXES)
          if (animName == prefix + kind || animName == prefix + kind + "Open")
            box->animation->play(prefix + kind, true);
      }
      updateBoxOffsets(box);
    }
    if (lastCharacter != -1 && portraitCount() > 0) movePortraits(elapsed);
  } else {
    closeStep(elapsed);
  }
  // Moves the members on after the decisions above, so a line or animation started this frame gets
  // its first step now.
  pixie::PxTypedSpriteGroup::update(elapsed);
}

}  // namespace game

using game::DialogueBoxKelvo;

// Makes the members reachable from scripts by these names, so changing a string breaks scripts
// that use it. Since scripts can set `arrayCharacters` or `textBoxTypes` to null, the helpers
// above check both.
RT_REFLECT(DialogueBoxKelvo, "cutscenes.DialogueBoxKelvo") {
  using D = DialogueBoxKelvo;
  c.staticField("DEFAULT_TEXT_X", &D::DEFAULT_TEXT_X)
      .staticField("DEFAULT_TEXT_Y", &D::DEFAULT_TEXT_Y)
      .staticField("LONG_TEXT_ADD", &D::LONG_TEXT_ADD)
      .staticField("LEFT_CHAR_X", &D::LEFT_CHAR_X)
      .staticField("RIGHT_CHAR_X", &D::RIGHT_CHAR_X)
      .staticField("DEFAULT_CHAR_Y", &D::DEFAULT_CHAR_Y)
      .field("dialogue", &D::dialogue)
      .field("dialogueList", &D::dialogueList)
      .field("finishThing", &D::finishThing)
      .field("nextDialogueThing", &D::nextDialogueThing)
      .field("skipDialogueThing", &D::skipDialogueThing)
      .field("bgFade", &D::bgFade)
      .field("box", &D::box)
      .field("textToType", &D::textToType)
      .field("curCharacter", &D::curCharacter)
      .field("daText", &D::daText)
      .field("dialogueStarted", &D::dialogueStarted)
      .field("dialogueEnded", &D::dialogueEnded)
      .field("arrayCharacters", &D::arrayCharacters)
      .field("currentText", &D::currentText)
      .field("offsetPos", &D::offsetPos)
      .field("textBoxTypes", &D::textBoxTypes)
      .field("scrollSpeed", &D::scrollSpeed)
      .field("closeSound", &D::closeSound)
      .field("closeVolume", &D::closeVolume)
      .field("ignoreThisFrame", &D::ignoreThisFrame)
      .field("lastCharacter", &D::lastCharacter)
      .field("lastBoxType", &D::lastBoxType)
      .staticMethod("parseDialogue", &D::parseDialogue)
      .staticMethod("updateBoxOffsets", &D::updateBoxOffsets)
      .method("spawnCharacters", &D::spawnCharacters)
      .method("startNextDialog", &D::startNextDialog)
      .method("update", &D::update)
      .constructor<rt::Value, std::optional<std::string>>({rt::Value(), rt::Value()});
}
