/*
 * Builds the arrows and hold pieces of a chart and moves, times, colours and clips them. The
 * constructor loads the skin through `set_texture` and `reloadNote`, takes its lane's shared
 * palette and, for a hold piece, turns the piece before it from end cap into body. During play
 * `update` decides from the song position whether the note can be hit, is hit or is too late,
 * while `followStrumNote` and then `clipToStrumNote` place it against its receptor. Lane colours
 * and palettes are static, so all notes share them.
 */
#include "source/objects/Note.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/animation/KelvoAnimationController.h"
#include "source/backend/PlayHost.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"

namespace game {

// Indexed by lane; an entry is null until a note of that lane asks for its palette.
rt::Ref<rt::Array> Note::globalRgbShaders = rt::make<rt::Array>();
int32_t Note::SUSTAIN_SIZE = 44;
// The step from one lane to the next, so lane 3 starts 336 pixels right of lane 0. Half of it also
// serves as the receptor's centre when trails are placed and clipped.
double Note::swagWidth = 112;
// Lane order. The names become part of animation names and atlas prefixes, so a change here must
// match the skins.
rt::Ref<rt::Array> Note::colArray = rt::list({"purple", "blue", "green", "red"}).asArray();
std::string Note::defaultNoteSkin = "noteSkins/NOTE_assets";
// The last skin name whose image was found. Notes in a row mostly share one, and this spares them
// a file check each.
std::optional<std::string> Note::_lastValidChecked;

namespace {

// Returns a copy, because `reloadNote` needs the name after the animations it came from have been
// replaced.
std::optional<std::string> currentAnimName(const pixie::PxSprite& s) {
  if (!s.animation || !s.animation->_curAnim) return std::nullopt;
  return s.animation->_curAnim->name;
}

}  // namespace

rt::Ref<rt::Array> Note::cells(std::initializer_list<int32_t> indices) {
  auto a = rt::make<rt::Array>();
  for (int32_t i : indices) a->push(rt::Value(i));
  return a;
}

// Wraps in both directions: with four colours lane 5 gives "blue", and lane -1 gives ((-1 % 4) +
// 4) % 4 = 3, "red". An empty colour list returns early, as the modulo would divide by zero.
std::string Note::laneColor(int32_t lane) {
  const int32_t n = laneCount();
  if (n == 0) return std::string();
  const rt::Value name = colArray->get(size_t(((lane % n) + n) % n));
  return name.isNull() ? std::string() : name.toString();
}

// The pointer is borrowed from the shared list; null means the lane has no palette yet or lies
// outside the list.
RGBPalette* Note::lanePalette(int32_t lane) {
  if (lane < 0 || !globalRgbShaders || size_t(lane) >= globalRgbShaders->size()) return nullptr;
  return globalRgbShaders->get(size_t(lane)).objectAs<RGBPalette>();
}

// Always fills all three values: a missing table, a negative lane or an entry that is no number
// leaves 0.
void Note::laneColors(int32_t lane, int32_t out[3]) {
  out[0] = out[1] = out[2] = 0;
  const rt::Ref<rt::Array>& table =
      PlayStateLink::isPixelStage() ? ClientPrefs::data->arrowRGBPixel : ClientPrefs::data->arrowRGB;
  // The preferences hold four sets; higher lanes take the set of their lane modulo 4.
  if (!table || table->items.empty() || lane < 0) return;
  rt::Value set = table->get(size_t(lane) % table->items.size());
  for (size_t i = 0; i < 3; ++i) {
    rt::Value c = set.at(i);
    if (c.isNumber()) out[i] = c.toInt();
  }
}

// The order of the steps matters: the splash record and the animation controller come first
// because the texture and type code write to them, then the skin, then the hold set-up that
// measures it, and last the link from the note before.
Note::Note(double strumTime, int32_t noteData, Note* prevNote, bool sustainNote, bool inEditor, rt::Object* createdFrom)
    : PxSprite(0, 0),
      extraData(rt::make<rt::Record>()),
      tail(rt::make<rt::Array>()),
      noteSplashData(rt::make<rt::Record>()) {
  // Handles to this note taken while it is being made (its own link to
  // itself among them) must not free it, not even when a step throws.
  rt::Constructing keep(*this);
  noteSplashData->set("disabled", rt::Value(false));
  noteSplashData->set("texture", rt::Value());
  noteSplashData->set("useGlobalShader", rt::Value(false));
  noteSplashData->set("useRGBShader", rt::Value(!PlayStateLink::songDisablesNoteRGB()));
  noteSplashData->set("antialiasing", rt::Value(!PlayStateLink::isPixelStage()));
  noteSplashData->set("r", rt::Value(-1));
  noteSplashData->set("g", rt::Value(-1));
  noteSplashData->set("b", rt::Value(-1));
  noteSplashData->set("a", rt::Value(ClientPrefs::data->splashAlpha));

  animation = rt::make<KelvoAnimationController>(this);
  set_antialiasing(ClientPrefs::data->antialiasing);

  // Only used by `setupSustain` to look up the song's speed; without a creator the running play
  // host is asked.
  if (!createdFrom) createdFrom = PlayHost::running().object();
  // A note made without a predecessor points at itself, which is why `setupSustain` compares
  // `prev` with `this`.
  if (!prevNote) prevNote = this;
  this->prevNote = rt::Ref<Note>(prevNote);
  isSustainNote = sustainNote;
  this->inEditor = inEditor;
  moves = false;

  x += (ClientPrefs::data->middleScroll ? PlayStateLink::STRUM_X_MIDDLESCROLL : PlayStateLink::STRUM_X) + 50;
  // Far off screen until the play state first moves it.
  y -= 2000;
  this->strumTime = strumTime;
  // Editors show the chart's own times; only in play does the player's offset shift them.
  if (!inEditor) this->strumTime += ClientPrefs::data->noteOffset;
  this->noteData = noteData;

  // Event markers carry -1 and get neither skin nor palette.
  if (noteData > -1) {
    // An empty name makes `reloadNote` choose the song's arrow skin, or else the default one. It
    // must run before the animation below can be played.
    set_texture(std::string());
    rgbShader = rt::make<RGBShaderReference>(this, initializeGlobalRGBShader(noteData));
    if (PlayStateLink::songDisablesNoteRGB()) rgbShader->set_enabled(false);
    x += swagWidth * noteData;
    if (!isSustainNote && noteData < laneCount()) animation->play(laneColor(noteData) + "Scroll");
  }

  if (isSustainNote) {
    setupSustain(createdFrom);
  } else {
    centerOffsets();
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
  }
  // Holds what the skin and the hold set-up have added by now, such as the centring of a trail.
  x += offsetX;
  // Last, once nothing can throw: the note before must never keep a note
  // that was not made.
  prevNote->nextNote = rt::Ref<Note>(this);
}

Note::~Note() {
  // The reference was made with a plain pointer to this note, and a script may still hold it after
  // the note is gone.
  if (rgbShader) rgbShader->detach();
}

// Makes this piece the end cap and the piece before it a body. A trail built piece by piece thus
// has its cap on the last one alone, whatever its length.
void Note::setupSustain(rt::Object* createdFrom) {
  const bool pixel = PlayStateLink::isPixelStage();
  set_alpha(0.6);
  // `followStrumNote` works the alpha out anew from the receptor's, so 0.6 must be kept here as
  // well to last.
  multAlpha = 0.6;
  hitsoundDisabled = true;
  if (ClientPrefs::data->downScroll) set_flipY(true);

  // Adds half the old width here and takes off half the new one below, after the hitbox has shrunk
  // to the end cap. Going from 112 to 36 wide leaves 56 - 18 = 38 pixels to the right.
  offsetX += width / 2;
  copyAngle = false;
  // Every new piece starts as the end cap of its trail.
  animation->play(laneColor(noteData) + "holdend");
  updateHitbox();
  // Centres the narrower trail under the head note.
  offsetX -= width / 2;
  if (pixel) offsetX += 30;

  Note* prev = prevNote.get();
  if (prev && prev != this && prev->isSustainNote) {
    prev->animation->play(laneColor(prev->noteData) + "hold");
    // Stretches the body to cover one step. A step of 150 ms gives 1.5 * 1.05 = 1.575, and a song
    // speed of 2 doubles that to 3.15, just as `followStrumNote` spreads the notes with speed.
    prev->scale->y *= Conductor::stepCrochet / 100 * 1.05;
    rt::Value speed = PlayStateLink::songSpeedOf(createdFrom);
    if (speed.isNumber()) prev->scale->y *= speed.toFloat();
    if (pixel) {
      prev->scale->y *= 1.19;
      // `height` is this piece's own, taken before the pixel zoom below is applied, so that zoom
      // must stay after this block.
      if (height != 0) prev->scale->y *= 6 / height;
    }
    prev->updateHitbox();
  }

  if (pixel) {
    // `reloadNote` puts a piece's vertical scale back to what it was, so the zoom has only reached
    // the width so far.
    scale->y *= PlayStateLink::daPixelZoom;
    updateHitbox();
  }
  // A sustain piece can never be hit before its time.
  earlyHitMult = 0;
}

void Note::destroy() {
  PxSprite::destroy();
  // Makes the next skin load look at the files again instead of relying on a name found earlier.
  _lastValidChecked = std::string();
  // The links form chains (and a note made alone names itself); letting go
  // of them here frees a song's notes once they are all destroyed. A head
  // keeps its list of pieces: it is destroyed as soon as it is hit, and a
  // piece let go of later still finds the rest of its hold through it. Each
  // piece lets go of its head when it is destroyed in turn.
  prevNote = nullptr;
  nextNote = nullptr;
  parent = nullptr;
}

void Note::update(double elapsed) {
  PxSprite::update(elapsed);
  const double pos = Conductor::songPosition, zone = Conductor::safeZoneOffset;
  if (mustPress) {
    // With a zone of 166 ms and both multipliers at 1, a note at 1000 can be hit while the song is
    // between 834 and 1166. `tooLate` uses the whole zone without `lateHitMult`, so a smaller
    // multiplier closes the hit window sooner but not the miss.
    canBeHit = strumTime > pos - zone * lateHitMult && strumTime < pos + zone * earlyHitMult;
    if (strumTime < pos - zone && !wasGoodHit) tooLate = true;
  } else {
    canBeHit = false;
    if (strumTime < pos + zone * earlyHitMult) {
      // The opponent's notes hit themselves once their time has come. A hold piece whose
      // predecessor was hit may follow as soon as its early window opens.
      const bool prevHit = isSustainNote && prevNote && prevNote->wasGoodHit;
      if (prevHit || strumTime <= pos) wasGoodHit = true;
    }
  }
  if (tooLate && !inEditor && alpha > 0.3) set_alpha(0.3);
}

// There is no early return for an equal rect, because `clipToStrumNote` changes the stored one in
// place and passes it back. Setting the current frame again applies the clip to it.
rt::Ref<pixie::PxRect> Note::set_clipRect(rt::Ref<pixie::PxRect> rect) {
  clipRect = rect;
  if (frames && !frames->frames.empty()) {
    const int32_t index = animation ? animation->frameIndex : 0;
    // An index outside the frame list gives no frame rather than reading past its end.
    set_frame(index >= 0 && size_t(index) < frames->frames.size() ? frames->frames[size_t(index)] : nullptr);
  }
  return rect;
}

// The splash texture and the lane colours are put back on every call, even for an unchanged type;
// the rest runs only when the type differs and the note is no event marker, whose `noteType` stays
// as it was.
std::optional<std::string> Note::set_noteType(std::optional<std::string> value) {
  noteSplashData->set("texture", PlayStateLink::SONG.isNull() ? rt::Value("noteSplashes")
                                                               : PlayStateLink::songValue("splashSkin"));
  defaultRGB();
  if (noteData > -1 && value != noteType) {
    const std::string type = value.value_or(std::string());
    if (type == "Alt Animation") {
      animSuffix = "-alt";
    } else if (type == "GF Sing") {
      gfNote = true;
    } else if (type == "Hurt Note") {
      // Reads `mustPress` at this moment, so whoever builds the note must set that before the
      // type.
      ignoreNote = mustPress;
      if (rgbShader) {
        rgbShader->set_r(int32_t(0xFF101010));
        rgbShader->set_g(int32_t(0xFFFF0000));
        rgbShader->set_b(int32_t(0xFF990022));
      }
      noteSplashData->set("r", rt::Value(int32_t(0xFFFF0000)));
      noteSplashData->set("g", rt::Value(int32_t(0xFF101010)));
      noteSplashData->set("texture", rt::Value("noteSplashes/noteSplashes-electric"));
      lowPriority = true;
      missHealth = isSustainNote ? 0.25 : 0.1;
      hitCausesMiss = true;
      hitsound = "cancelMenu";
      hitsoundChartEditor = false;
    } else if (type == "No Animation") {
      noAnimation = true;
      noMissAnimation = true;
    }
    // Also for the built-in types, so that a mod can change their values.
    if (value && value->size() > 1) NoteTypesConfig::applyNoteTypeData(rt::Value(this), *value);
    // The result is dropped: the point is to ask for the sound ahead of the first hit. It stands
    // after the type's data, which may have changed its name.
    if (hitsound != "hitsound" && ClientPrefs::data->hitsoundVolume > 0) Paths::sound(hitsound);
    noteType = value;
  }
  return value;
}

std::optional<std::string> Note::set_texture(std::optional<std::string> value) {
  // `reloadNote` works from its argument, so the field can wait until the load is through; setting
  // the same texture again loads nothing.
  if (value != texture) reloadNote(value, std::string());
  texture = value;
  return value;
}

double Note::set_multSpeed(double value) {
  // A ratio of 0 means there is nothing to stretch.
  if (const double ratio = speedRatio(stretchedSpeed_, value); ratio != 0) resizeByRatio(ratio);
  multSpeed = value;
  return value;
}

// Stretches only the bodies of a trail. The end cap is known by its animation name: "purplehold"
// is scaled, "purpleholdend" keeps its shape.
void Note::resizeByRatio(double ratio) {
  if (!isSustainNote || !animation || !animation->_curAnim || !animation->_curAnim->name) return;
  const std::string& name = *animation->_curAnim->name;
  if (name.size() >= 3 && name.compare(name.size() - 3, 3, "end") == 0) return;
  scale->y *= ratio;
  updateHitbox();
}

// Places the note from its receptor at 0.45 pixels per millisecond and unit of speed. A note due
// in 1000 ms at speed 2 gets -900, turned to 900 without down scroll; with a direction of 90
// degrees it stands 900 pixels below the receptor, and with down scroll above it.
void Note::followStrumNote(StrumNote* myStrum, double /*fakeCrochet*/, double songSpeed) {
  if (!myStrum) return;
  const double strumX = myStrum->x, strumY = myStrum->y, strumAngle = myStrum->angle, strumAlpha = myStrum->alpha;
  const double strumDirection = myStrum->direction;

  distance = (Conductor::songPosition - strumTime) * 0.45 * songSpeed * multSpeed;
  if (!myStrum->downScroll) distance = -distance;

  const double angleDir = strumDirection * std::numbers::pi / 180;
  // A direction of 90 is the upright case, so it adds no turn of its own.
  if (copyAngle) set_angle(strumDirection - 90 + strumAngle + offsetAngle);
  if (copyAlpha) set_alpha(strumAlpha * multAlpha);
  if (copyX) x = strumX + offsetX + std::cos(angleDir) * distance;
  if (copyY) {
    y = strumY + offsetY + correctionOffset + std::sin(angleDir) * distance;
    if (myStrum->downScroll && isSustainNote) {
      if (PlayStateLink::isPixelStage()) y -= PlayStateLink::daPixelZoom * 9.5;
      // The flipped trail hangs from the receptor's centre.
      y -= frameHeight * scale->y - swagWidth / 2;
    }
  }
}

// Cuts off the part of a hold piece that has passed the receptor's centre. It expects the position
// `followStrumNote` has just set.
void Note::clipToStrumNote(StrumNote* myStrum) {
  if (!myStrum) return;
  const double center = myStrum->y + offsetY + swagWidth / 2;
  const bool prevHit = prevNote && prevNote->wasGoodHit;
  // Leaves out heads, the opponent's ignored notes, and the player's pieces that were not hit. A
  // player's piece also counts when the one before was hit and it cannot be hit itself yet, so the
  // trail shows no gap.
  if (!isSustainNote || !(mustPress || !ignoreNote) || !(!mustPress || wasGoodHit || (prevHit && !canBeHit))) return;

  // The rect is kept from frame to frame; a new one covers the whole frame, so a piece that has
  // not reached the centre is drawn in full.
  rt::Ref<pixie::PxRect> rect = clipRect ? clipRect : rt::make<pixie::PxRect>(0, 0, frameWidth, frameHeight);
  // The rect is in frame pixels and the positions in screen pixels, so distances are divided by
  // the scale; a scale of 0 counts as 1 to keep the division finite.
  const double sy = scale->y == 0 ? 1 : scale->y, sx = scale->x == 0 ? 1 : scale->x;
  if (myStrum->downScroll) {
    if (y - offset->y * scale->y + height >= center) {
      rect->width = frameWidth;
      rect->height = (center - y) / sy;
      // The piece is flipped, so the kept part is measured from the frame's bottom. With the
      // centre at 500, y at 460, a scale of 2 and a frame 44 high, the height is 20 and the rect
      // starts at 24.
      rect->y = frameHeight - rect->height;
    }
  } else if (y + offset->y * scale->y <= center) {
    // With the centre at 500, y at 480 and a scale of 2, the top 10 frame pixels go; of a height
    // of 88 on screen, 44 - 10 = 34 remain.
    rect->y = (center - y) / sy;
    rect->width = width / sx;
    rect->height = height / sy - rect->y;
  }
  set_clipRect(rect);
}

void Note::defaultRGB() {
  if (noteData < 0 || !rgbShader) return;
  int32_t set[3];
  laneColors(noteData, set);
  rgbShader->set_r(set[0]);
  rgbShader->set_g(set[1]);
  rgbShader->set_b(set[2]);
}

// Gives the palette all notes of a lane share, making it on first use. The colours are written on
// every call, so a new note also brings changed preferences to the notes already holding that
// palette.
rt::Ref<RGBPalette> Note::initializeGlobalRGBShader(int32_t noteData) {
  // Event markers have no lane of their own to share.
  if (noteData < 0) return rt::make<RGBPalette>();
  // The list is open to scripts and may be null, and the lines below push into it.
  if (!globalRgbShaders) clearLanePalettes();
  rt::Ref<RGBPalette> palette(lanePalette(noteData));
  if (!palette) {
    palette = rt::make<RGBPalette>();
    // A lane this far out (a script's number, no chart's) shares no palette:
    // the list of lanes would take all the program's memory to reach it.
    if (noteData < kMostSharedLanes) {
      while (globalRgbShaders->size() <= size_t(noteData)) globalRgbShaders->push(rt::Value());
      // Lanes skipped on the way hold null: asking for lane 5 first fills 0 to 4 with empty
      // places, and `lanePalette` reports those as not made yet.
      globalRgbShaders->set(size_t(noteData), rt::Value(palette));
    }
  }
  int32_t set[3];
  laneColors(noteData, set);
  palette->set_r(set[0]);
  palette->set_g(set[1]);
  palette->set_b(set[2]);
  return palette;
}

// ---- skins ----

std::string Note::skinPostfix(const std::string& preference, const std::string& defaultValue) {
  // The default skin has no suffix, as its images carry the plain name. Any other choice is
  // trimmed, put in lower case and joined with underscores: " My Skin " gives "-my_skin".
  if (preference == defaultValue) return std::string();
  size_t a = 0, b = preference.size();
  while (a < b && std::isspace(static_cast<unsigned char>(preference[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(preference[b - 1]))) --b;
  std::string out = "-";
  for (size_t i = a; i < b; ++i) {
    char c = preference[i];
    out += c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Note::getNoteSkinPostfix() {
  return skinPostfix(ClientPrefs::data->noteSkin, ClientPrefs::defaultData->noteSkin);
}

// Loads the images and animations for a skin, keeping the note's current animation and, for a hold
// piece, its stretch. Both are read before the load, since loading replaces them.
void Note::reloadNote(std::optional<std::string> textureArg, std::optional<std::string> postfixArg) {
  const std::string tex = textureArg.value_or(std::string()), postfix = postfixArg.value_or(std::string());
  std::string skin = tex + postfix;
  if (tex.empty()) {
    // A song's own skin is taken as it stands; the postfix is added only to the default skin or to
    // a texture that was passed in.
    skin = PlayStateLink::songText("arrowSkin");
    if (skin.empty()) skin = defaultNoteSkin + postfix;
  }

  const std::optional<std::string> animName = currentAnimName(*this);
  const std::string skinPixel = skin;
  const double lastScaleY = scale->y;
  const bool pixel = PlayStateLink::isPixelStage();
  std::string variant = getNoteSkinPostfix();
  const std::string customSkin = skin + variant;
  const std::string path = pixel ? "pixelUI/" : "";
  // The player's chosen variant is used only if its image exists; otherwise the suffix is cleared,
  // because the pixel branch builds its own key with it.
  if (customSkin == _lastValidChecked || Paths::fileExists("images/" + path + customSkin + ".png", "IMAGE")) {
    skin = customSkin;
    _lastValidChecked = customSkin;
  } else {
    variant.clear();
  }

  if (pixel) {
    // "ENDS" goes before the variant, so the key starts from the name without it:
    // "pixelUI/noteSkins/NOTE_assetsENDS-my_skin".
    const std::string key = "pixelUI/" + skinPixel + (isSustainNote ? "ENDS" : "") + variant;
    if (rt::Ref<pixie::PxGraphic> g = Paths::image(key)) {
      const int32_t rows = isSustainNote ? 2 : 5;
      // Four columns, one per lane, with two rows for hold pieces and five for heads. A head image
      // of 68 by 85 gives cells of 17 by 17.
      loadGraphic(rt::Value(g), true, int32_t(std::floor(g->width / 4.0)), int32_t(std::floor(double(g->height) / rows)));
      if (isSustainNote) originalHeight = g->height / 2.0;
    }
    setGraphicSize(std::trunc(width * PlayStateLink::daPixelZoom));
    loadPixelNoteAnims();
    set_antialiasing(false);
    if (isSustainNote) {
      // Undo the last correction first, so that reloading does not add up.
      offsetX += _lastNoteOffX;
      // Remembered so that the next reload can take it back. A width of 42 with a zoom of 6 gives
      // (42 - 7) * 3 = 105.
      _lastNoteOffX = (width - 7) * (PlayStateLink::daPixelZoom / 2);
      offsetX -= _lastNoteOffX;
    }
  } else {
    set_frames(Paths::getSparrowAtlas(skin));
    loadNoteAnims();
    if (!isSustainNote) {
      centerOffsets();
      origin->set(frameWidth * 0.5, frameHeight * 0.5);
    }
  }

  // A piece keeps the stretch its trail gave it.
  if (isSustainNote) scale->y = lastScaleY;
  updateHitbox();
  // Played again by name on the new skin, so a piece that was already a body does not turn back
  // into an end cap.
  if (animName) animation->play(*animName, true);
}

void Note::loadNoteAnims() {
  const std::string& c = laneColor(noteData);
  if (isSustainNote) {
    // Prefixes must match the atlas's frame names letter for letter, so the spelling has to stay.
    // The helper adds nothing when the atlas has no such frames.
    attemptToAddAnimationByPrefix("purpleholdend", "pruple end hold", 24, true);
    animation->addByPrefix(c + "holdend", c + " hold end", 24, true);
    animation->addByPrefix(c + "hold", c + " hold piece", 24, true);
  } else {
    // The trailing 0 is the first digit of the frame number: "purple0" finds "purple0000" but not
    // "purple hold piece".
    animation->addByPrefix(c + "Scroll", c + "0");
  }
  // Cut to whole pixels: a width of 157 becomes 109, not 109.9.
  setGraphicSize(std::trunc(width * 0.7));
  updateHitbox();
}

// Cells are numbered along rows of four, so adding 4 means one row down. For lane 2 the hold body
// is cell 2 and the end cap cell 6; heads take their cell from the second row too.
void Note::loadPixelNoteAnims() {
  const std::string& c = laneColor(noteData);
  if (isSustainNote) {
    animation->add(c + "holdend", cells({noteData + 4}), 24, true);
    animation->add(c + "hold", cells({noteData}), 24, true);
  } else {
    animation->add(c + "Scroll", cells({noteData + 4}), 24, true);
  }
}

// Looks for the frames first, so that a prefix the atlas does not have leaves the animations as
// they are.
void Note::attemptToAddAnimationByPrefix(const std::string& name, const std::string& prefix, double framerate,
                                         bool doLoop) {
  std::vector<rt::Ref<pixie::PxFrame>> found;
  animation->findByPrefix(found, prefix);
  if (found.empty()) return;
  animation->addByPrefix(name, prefix, framerate, doLoop);
}

}  // namespace game

using game::Note;

// `noteType`, `multSpeed` and `texture` are written through their setters, so a script's
// assignment reloads or resizes the note; plain fields such as `offsetX` only store the value.
RT_REFLECT(Note, "objects.Note") {
  using V = rt::Value;
  c.field("extraData", &Note::extraData)
      .field("strumTime", &Note::strumTime)
      .field("noteData", &Note::noteData)
      .field("mustPress", &Note::mustPress)
      .field("canBeHit", &Note::canBeHit)
      .field("tooLate", &Note::tooLate)
      .field("wasGoodHit", &Note::wasGoodHit)
      .field("missed", &Note::missed)
      .field("ignoreNote", &Note::ignoreNote)
      .field("hitByOpponent", &Note::hitByOpponent)
      .field("noteWasHit", &Note::noteWasHit)
      .field("prevNote", &Note::prevNote)
      .field("nextNote", &Note::nextNote)
      .field("spawned", &Note::spawned)
      .field("tail", &Note::tail)
      .field("parent", &Note::parent)
      .field("blockHit", &Note::blockHit)
      .field("sustainLength", &Note::sustainLength)
      .field("isSustainNote", &Note::isSustainNote)
      .property("noteType", &Note::noteType, nullptr, &Note::set_noteType)
      .field("eventName", &Note::eventName)
      .field("eventLength", &Note::eventLength)
      .field("eventVal1", &Note::eventVal1)
      .field("eventVal2", &Note::eventVal2)
      .field("rgbShader", &Note::rgbShader)
      .field("inEditor", &Note::inEditor)
      .field("animSuffix", &Note::animSuffix)
      .field("gfNote", &Note::gfNote)
      .field("earlyHitMult", &Note::earlyHitMult)
      .field("lateHitMult", &Note::lateHitMult)
      .field("lowPriority", &Note::lowPriority)
      .field("noteSplashData", &Note::noteSplashData)
      .field("offsetX", &Note::offsetX)
      .field("offsetY", &Note::offsetY)
      .field("offsetAngle", &Note::offsetAngle)
      .field("multAlpha", &Note::multAlpha)
      .property("multSpeed", &Note::multSpeed, nullptr, &Note::set_multSpeed)
      .field("copyX", &Note::copyX)
      .field("copyY", &Note::copyY)
      .field("copyAngle", &Note::copyAngle)
      .field("copyAlpha", &Note::copyAlpha)
      .field("hitHealth", &Note::hitHealth)
      .field("missHealth", &Note::missHealth)
      .field("rating", &Note::rating)
      .field("ratingMod", &Note::ratingMod)
      .field("ratingDisabled", &Note::ratingDisabled)
      .property("texture", &Note::texture, nullptr, &Note::set_texture)
      .field("noAnimation", &Note::noAnimation)
      .field("noMissAnimation", &Note::noMissAnimation)
      .field("hitCausesMiss", &Note::hitCausesMiss)
      .field("distance", &Note::distance)
      .field("hitsoundDisabled", &Note::hitsoundDisabled)
      .field("hitsoundChartEditor", &Note::hitsoundChartEditor)
      .field("hitsound", &Note::hitsound)
      .field("_lastNoteOffX", &Note::_lastNoteOffX)
      .field("originalHeight", &Note::originalHeight)
      .field("correctionOffset", &Note::correctionOffset)
      .staticField("globalRgbShaders", &Note::globalRgbShaders)
      .staticField("SUSTAIN_SIZE", &Note::SUSTAIN_SIZE)
      .staticField("swagWidth", &Note::swagWidth)
      .staticField("colArray", &Note::colArray)
      .staticField("defaultNoteSkin", &Note::defaultNoteSkin)
      .staticField("_lastValidChecked", &Note::_lastValidChecked)
      .method("followStrumNote", &Note::followStrumNote, {V(0.0), V(1.0)})
      .method("clipToStrumNote", &Note::clipToStrumNote)
      .method("resizeByRatio", &Note::resizeByRatio)
      .method("defaultRGB", &Note::defaultRGB)
      .method("reloadNote", &Note::reloadNote, {V(""), V("")})
      .method("loadNoteAnims", &Note::loadNoteAnims)
      .method("loadPixelNoteAnims", &Note::loadPixelNoteAnims)
      .method("attemptToAddAnimationByPrefix", &Note::attemptToAddAnimationByPrefix, {V(24.0), V(true)})
      .staticMethod("initializeGlobalRGBShader", &Note::initializeGlobalRGBShader)
      .staticMethod("getNoteSkinPostfix", &Note::getNoteSkinPostfix)
      .constructor<double, int32_t, Note*, bool, bool, rt::Object*>(
          {V(0.0), V(0), V(), V(false), V(false), V()});
  // Setting the type writes the splash's skin and colours into it without a check.
  rt::refuseNullWrites<rt::Ref<rt::Record>>(c.info(), {"noteSplashData"});
}
