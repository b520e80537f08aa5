/*
 * Shows a song's dialogue line by line in a pixel-styled box with speaker portraits, then fades
 * out and calls the owner's finish function. The constructor builds the parts and starts the
 * background's fade-in; update then drives the rest, from the opening animation to the first line,
 * and from there by the accept key. The head of dialogueList is the line on show: it is stripped
 * of its speaker, typed out, and removed when the next one is wanted. The flags dialogueOpened,
 * dialogueStarted, dialogueEnded and isEnding mark the stage reached. Parts are open to scripts,
 * hence the many null checks.
 */
#include "source/cutscenes/DialogueBox.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/PlayStateCalls.h"
#include "source/objects/PlayStateLink.h"

namespace game {

namespace {

constexpr const char* FONT = "Retro Pixel 11 Bold";

// What differs between the songs' boxes. The resting animation is built from the single frame
// normalFrame, so it is a still picture.
struct Look {
  const char* song;
  const char* atlas;
  const char* openPrefix;
  const char* normalPrefix;
  int32_t normalFrame;
};
// The first entry doubles as the fallback for songs that have none of their own, so its place
// matters.
constexpr Look LOOKS[] = {
    {"mentor", "retro/pixelUI/dialogueBox-pixel", "Text Box Appear", "Text Box Appear instance 1", 4},
    {"thistles", "retro/pixelUI/dialogueBox-mentorMad", "MENTOR ANGRY IMPACT SPEECH",
     "MENTOR ANGRY IMPACT SPEECH instance 1", 4},
    {"brambles", "retro/pixelUI/dialogueBox-evil", "Wraith Textbox spawn", "Wraith Textbox spawn instance 1", 11},
};

const Look& lookOf(const std::string& song) {
  for (const Look& l : LOOKS)
    if (song == l.song) return l;
  return LOOKS[0];
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Text of blanks alone must leave here, since substr raises an error for a start of npos.
  if (first == std::string::npos) return std::string();
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

void click() {
  if (!pixie::PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound("clickText")) pixie::PxG::sound->play(rt::Value(s), 0.8);
}

// Width from the frame times the pixel zoom times 0.9, then the hit box.
void pixelSize(pixie::PxSprite& sprite, double zoom) {
  sprite.setGraphicSize(int32_t(sprite.width * zoom * 0.9));
  sprite.updateHitbox();
}

void setVisible(const rt::Ref<pixie::PxSprite>& sprite, bool visible) {
  if (sprite) sprite->set_visible(visible);
}

void fade(const rt::Ref<pixie::PxSprite>& sprite, double by) {
  if (sprite) sprite->set_alpha(sprite->alpha - by);
}

}  // namespace

// Maps a song to the key of its entry, so look_ holds one of the table's three names and an
// unlisted song counts as "mentor".
std::string DialogueBox::lookFor(const std::string& songLower) { return lookOf(songLower).song; }

DialogueBox::DialogueBox(bool, std::vector<std::string> lines) : pixie::PxTypedSpriteGroup(0, 0) {
  rt::Constructing keep(*this);  // the timer takes a handle to the box under construction
  look_ = lookFor(PlayStateCalls::chartSongLower());
  const Look& look = lookOf(look_);
  const double zoom = PlayStateLink::daPixelZoom;

  // Larger than the screen and started at -200, so it reaches past the edges. It begins
  // transparent; the timer at the end of the constructor brings it in.
  bgFade = rt::make<pixie::PxSprite>(-200, -200);
  bgFade->makeGraphic(int32_t(pixie::PxG::width * 1.3), int32_t(pixie::PxG::height * 1.3), int32_t(0xFFB3DFD8));
  bgFade->scrollFactor.set(0, 0);
  bgFade->set_alpha(0);
  add(bgFade);

  box = rt::make<pixie::PxSprite>(-20, 45);
  box->set_frames(Paths::getSparrowAtlas(look.atlas));
  box->animation->addByPrefix("normalOpen", look.openPrefix, 24, false);
  box->animation->addByIndices("normal", look.normalPrefix, rt::make<rt::Array>(std::vector<rt::Value>{look.normalFrame}),
                               "", 24);
  // Added ahead of the box, as are the portraits, so that the box lies over them.
  if (look_ == "brambles") {
    auto face = rt::make<pixie::PxSprite>(320, 170);
    if (rt::Ref<pixie::PxGraphic> g = Paths::image("retro/wraithFaceForward")) face->loadGraphic(rt::Value(g));
    face->setGraphicSize(int32_t(face->width * 6));
    add(face);
  }

  for (std::string& line : lines) dialogueList->push(rt::Value(std::move(line)));

  portraitLeft = rt::make<pixie::PxSprite>(-20, 40);
  portraitLeft->set_frames(Paths::getSparrowAtlas("retro/mentorPortrait"));
  portraitLeft->animation->addByPrefix("enter", "Mentor Portrait Enter", 24, false);
  portraitRight = rt::make<pixie::PxSprite>(0, 40);
  portraitRight->set_frames(Paths::getSparrowAtlas("retro/bfPortrait"));
  portraitRight->animation->addByPrefix("enter", "Daruverod portrait enter", 24, false);
  for (pixie::PxSprite* portrait : {portraitLeft.get(), portraitRight.get()}) {
    pixelSize(*portrait, zoom);
    portrait->scrollFactor.set(0, 0);
    add(rt::Ref<pixie::PxSprite>(portrait));
    // Hidden is also the cue for startDialogue to play the "enter" animation, so the portraits
    // must start hidden.
    portrait->set_visible(false);
  }

  box->animation->play(std::string("normalOpen"));
  pixelSize(*box, zoom);
  add(box);
  // Centred after sizing, because the position depends on the width.
  box->screenCenter(pixie::PxAxes::X);
  portraitLeft->screenCenter(pixie::PxAxes::X);

  handSelect = rt::make<pixie::PxSprite>(1042, 590);
  if (rt::Ref<pixie::PxGraphic> g = Paths::image("retro/pixelUI/hand_textbox")) handSelect->loadGraphic(rt::Value(g));
  pixelSize(*handSelect, zoom);
  handSelect->set_visible(false);
  add(handSelect);

  const int32_t fieldWidth = int32_t(pixie::PxG::width * 0.6);
  // Sits 2 pixels right of and below the typed text and is added before it, which makes it that
  // text's shadow. Its words are copied over in update.
  dropText = rt::make<pixie::PxText>(242, 502, fieldWidth, std::string(""), 32);
  dropText->set_font(std::string(FONT));
  dropText->set_color(int32_t(0xFFD89494));
  add(dropText);

  swagDialogue = rt::make<pixie::PxTypeText>(240, 500, fieldWidth, std::string(""), 32);
  swagDialogue->set_font(std::string(FONT));
  swagDialogue->set_color(int32_t(0xFF3F2021));
  swagDialogue->sounds = rt::make<rt::Array>();
  if (pixie::PxG::sound)
    swagDialogue->sounds->push(rt::Value(pixie::PxG::sound->load(rt::Value(Paths::sound("pixelText")), 0.6)));
  add(swagDialogue);

  // The fade's timer holds the box: started last, when nothing can throw any
  // more, so that it never holds a box that was not made.
  rt::Ref<DialogueBox> self(this);
  rt::make<pixie::PxTimer>()->start(
      0.83,
      [self](pixie::PxTimer&) {
        // Five steps of 0.14, one every 0.83 s, reach 0.7 after 4.15 s. The min keeps rounding, or
        // an alpha raised meanwhile, from going beyond 0.7.
        if (self->bgFade) self->bgFade->set_alpha(std::min(self->bgFade->alpha + 0.7 / 5, 0.7));
      },
      5);
}

// Rewrites the head entry in place and leaves the speaker in curCharacter. It is meant to run once
// per line: a second run on "Hello" finds no colon and clears the speaker. An empty list leaves
// the speaker as it was.
void DialogueBox::cleanDialog() {
  if (!dialogueList || dialogueList->items.empty()) return;
  const std::string line = dialogueList->items[0].toString();
  // ":<speaker>:<text>"; a line without its speaker part shows whole.
  std::string cleaned;
  const size_t first = line.find(':');
  if (first == std::string::npos) {
    curCharacter.clear();
    cleaned = trim(line);
  } else {
    const size_t second = line.find(':', first + 1);
    // For ":dad:Hello" the colons are at 0 and 4, giving the speaker "dad"; cut is then 3 + 2 = 5
    // and the text "Hello". For ":dad" the speaker runs to the end of the line, and cut lies past
    // it, so the text is empty.
    curCharacter = line.substr(first + 1, (second == std::string::npos ? line.size() : second) - first - 1);
    const size_t cut = curCharacter.size() + 2;
    cleaned = trim(cut < line.size() ? line.substr(cut) : std::string());
  }
  dialogueList->items[0] = rt::Value(cleaned);
}

// Shows the entry at the head of the list. The speaker has to be split off first, since both the
// typed text and the choice of portrait depend on it.
void DialogueBox::startDialogue() {
  cleanDialog();
  DialogueBox* self = this;  // the typed text belongs to the box, so its callback may point back at it
  const std::string line = dialogueList && !dialogueList->items.empty() ? dialogueList->items[0].toString() : std::string();
  // A script may have taken any part of the box away by name: what is gone is
  // left out, and without a text to type the line counts as typed.
  if (swagDialogue) {
    swagDialogue->resetText(line);
    // The hand and dialogueEnded are set when typing completes, which is what lets the next accept
    // move on.
    swagDialogue->start(0.04, true, false, nullptr, rt::fn([self](rt::Args) {
                          setVisible(self->handSelect, true);
                          self->dialogueEnded = true;
                          return rt::Value();
                        }));
  }
  // An empty line has nothing to type, so its typing would never complete.
  const bool typed = line.empty() || !swagDialogue;
  // Also clears what the previous line left behind: for a line still to be typed, the hand is
  // hidden and dialogueEnded is false again.
  setVisible(handSelect, typed);
  dialogueEnded = typed;
  // A portrait enters when its speaker takes over, and consecutive lines by one speaker do not
  // replay the entrance. A speaker other than "dad" or "bf" leaves both portraits as they are.
  if (curCharacter == "dad") {
    setVisible(portraitRight, false);
    if (portraitLeft && !portraitLeft->visible) {
      // In the other looks the left portrait stays hidden.
      if (look_ == "mentor") portraitLeft->set_visible(true);
      if (portraitLeft->animation) portraitLeft->animation->play(std::string("enter"));
    }
  } else if (curCharacter == "bf") {
    setVisible(portraitLeft, false);
    if (portraitRight && !portraitRight->visible) {
      portraitRight->set_visible(true);
      if (portraitRight->animation) portraitRight->animation->play(std::string("enter"));
    }
  }
  if (nextDialogueThing) nextDialogueThing->call({});
}

// Runs two timers side by side: a fade of five steps over 1 s, and the finish at 1.5 s, the same
// length as the music's fade. Both hold a handle, so the box lives until they are done.
void DialogueBox::startEnding() {
  // Set at once, because accept can be pressed again during the fade and update checks this flag
  // before starting another ending.
  isEnding = true;
  click();
  if ((look_ == "mentor" || look_ == "brambles") && pixie::PxG::sound && pixie::PxG::sound->music)
    pixie::PxG::sound->music->fadeOut(1.5, 0);
  rt::Ref<DialogueBox> self(this);
  rt::make<pixie::PxTimer>()->start(
      0.2,
      [self](pixie::PxTimer&) {
        fade(self->box, 1.0 / 5);
        // Undoes the fade-in: five steps of 0.14 take a full 0.7 down to 0.
        fade(self->bgFade, 0.7 / 5);
        setVisible(self->portraitLeft, false);
        setVisible(self->portraitRight, false);
        fade(self->swagDialogue, 1.0 / 5);
        fade(self->handSelect, 1.0 / 5);
        // The shadow follows the text's alpha, so the two fade together.
        if (self->dropText && self->swagDialogue) self->dropText->set_alpha(self->swagDialogue->alpha);
      },
      5);
  rt::make<pixie::PxTimer>()->start(1.5, [self](pixie::PxTimer&) {
    if (self->finishThing) self->finishThing->call({});
    self->kill();
  });
}

void DialogueBox::update(double elapsed) {
  // The owner's functions called below may drop the last other handle to the box.
  rt::Ref<DialogueBox> hold(this);
  // Repeated every frame, so the portrait is hidden again even if something else showed it.
  if (look_ == "thistles") setVisible(portraitLeft, false);
  if (look_ == "brambles") {
    setVisible(portraitLeft, false);
    if (swagDialogue) swagDialogue->set_color(int32_t(0xFFFFFFFF));
    if (dropText) dropText->set_color(int32_t(0xFF000000));
  }
  // Copied before the group's update at the end, so the shadow shows the text as the previous
  // frame left it.
  if (dropText && swagDialogue) dropText->set_text(swagDialogue->text);

  pixie::PxAnimationController* boxAnims = box ? box->animation.get() : nullptr;
  rt::Ref<pixie::PxAnimation> cur = boxAnims ? boxAnims->get_curAnim() : nullptr;
  // A box without its atlas has no opening to wait for.
  if (!dialogueOpened && (!cur || (cur->name == std::optional<std::string>("normalOpen") && cur->finished))) {
    if (boxAnims) boxAnims->play(std::string("normal"));
    dialogueOpened = true;
  }
  // Checked right after the opening, so the first line starts in the same frame. During that first
  // startDialogue the flag is still false, which nextDialogueThing can observe.
  if (dialogueOpened && !dialogueStarted) {
    startDialogue();
    dialogueStarted = true;
  }
  if (Controls::instance && Controls::instance->justPressed("accept")) {
    if (dialogueEnded) {
      // The line on show is still in the list, so a size of 1 means it is the last. With two
      // lines, the first accept after typing shows the second, and the next one starts the ending.
      if (!dialogueList || dialogueList->size() <= 1) {
        if (!isEnding) startEnding();
      } else {
        // The finished line must go first, as startDialogue reads the head.
        dialogueList->shift();
        startDialogue();
        click();
      }
    } else if (dialogueStarted) {
      // Accept during typing cuts the typing short and does not move on. Before the first line has
      // started, accept does nothing.
      click();
      if (swagDialogue) swagDialogue->skip();
      else dialogueEnded = true;
      if (skipDialogueThing) skipDialogueThing->call({});
    }
  }
  pixie::PxTypedSpriteGroup::update(elapsed);
}

}  // namespace game

using game::DialogueBox;

// The parts and flags are registered as fields, so scripts can replace or clear them between
// frames.
RT_REFLECT(DialogueBox, "cutscenes.DialogueBox") {
  using D = DialogueBox;
  c.field("box", &D::box)
      .field("curCharacter", &D::curCharacter)
      .field("dialogueList", &D::dialogueList)
      .field("swagDialogue", &D::swagDialogue)
      .field("dropText", &D::dropText)
      .field("finishThing", &D::finishThing)
      .field("nextDialogueThing", &D::nextDialogueThing)
      .field("skipDialogueThing", &D::skipDialogueThing)
      .field("portraitLeft", &D::portraitLeft)
      .field("portraitRight", &D::portraitRight)
      .field("handSelect", &D::handSelect)
      .field("bgFade", &D::bgFade)
      .field("dialogueOpened", &D::dialogueOpened)
      .field("dialogueStarted", &D::dialogueStarted)
      .field("dialogueEnded", &D::dialogueEnded)
      .field("isEnding", &D::isEnding)
      .method("startDialogue", &D::startDialogue)
      .method("cleanDialog", &D::cleanDialog)
      .method("update", &D::update)
      .staticMethod("lookFor", &D::lookFor)
      .constructor<bool, std::vector<std::string>>({rt::Value(true), rt::Value()});
}
