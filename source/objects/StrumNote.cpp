/*
 * Loads a receptor's skin, cuts it into the animations of its lane and plays them, switching the
 * lane palette to match. Construction sets the lane first and then the skin through set_texture,
 * which calls reloadNote, so the animations are set up before anything is played. Placement in the
 * group and the countdown in update both return to "static" through playAnim, which also recentres
 * the sprite.
 */
#include "source/objects/StrumNote.h"

#include <cmath>
#include <cstdlib>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"

namespace game {

namespace {

// Per lane: the atlas word, the arrow prefix, and the pixel sheet's cells.
struct Lane {
  const char* word;
  const char* arrow;
  // The pixel sheet has four cells to a row, one per lane, so a lane's cells lie 4 apart: lane 2
  // uses 2, 6, 10, 14 and 18.
  int32_t still, press1, press2, confirm1, confirm2;
  // Read for the pixel sheet only; the atlas branch plays "confirm" at 24 in every lane.
  double confirmRate;
};
constexpr Lane kLanes[4] = {{"left", "arrowLEFT", 0, 4, 8, 12, 16, 24},
                            {"down", "arrowDOWN", 1, 5, 9, 13, 17, 24},
                            {"up", "arrowUP", 2, 6, 10, 14, 18, 12},
                            {"right", "arrowRIGHT", 3, 7, 11, 15, 19, 24}};

}  // namespace

StrumNote::StrumNote(double x, double y, int32_t leData, int32_t player) : PxSprite(x, y) {
  rt::Constructing keep(*this);
  rgbShader = rt::make<RGBShaderReference>(this, Note::initializeGlobalRGBShader(leData));
  // The idle receptor is drawn without the palette.
  rgbShader->set_enabled(false);
  // With the flag off playAnim never touches the palette, so the disabled state set above stays.
  if (PlayStateLink::songDisablesNoteRGB()) useRGBShader = false;
  if (leData >= 0 && leData <= 3) {
    int32_t set[3];
    Note::laneColors(leData, set);
    rgbShader->set_r(set[0]);
    rgbShader->set_g(set[1]);
    rgbShader->set_b(set[2]);
  }
  this->player = player;
  // Must be set before set_texture below, because reloadNote picks the lane's animations by it.
  noteData = leData;

  std::string skin = PlayStateLink::songText("arrowSkin");
  // One character is not a skin name here, although notes would take it.
  if (skin.size() <= 1) skin = Note::defaultNoteSkin;
  const std::string variant = skin + Note::getNoteSkinPostfix();
  // The skin with the postfix is used only if its image exists; otherwise the plain name stands.
  if (Paths::fileExists("images/" + variant + ".png", "IMAGE")) skin = variant;
  set_texture(skin);
  scrollFactor->set(0, 0);
}

StrumNote::~StrumNote() {
  // The reference was made with this sprite's address, so it has to let go before the sprite is
  // gone.
  if (rgbShader) rgbShader->detach();
}

std::optional<std::string> StrumNote::set_texture(std::optional<std::string> value) {
  if (value != texture) {
    // Stored before the reload, which reads it. Setting the same skin again does nothing, so a
    // rebuild for another reason needs a direct call to reloadNote.
    texture = value;
    reloadNote();
  }
  return value;
}

void StrumNote::reloadNote() {
  std::optional<std::string> lastAnim;
  // The name is copied now because loading new frames replaces the animations; it is replayed at
  // the end.
  if (animation && animation->_curAnim) lastAnim = animation->_curAnim->name;
  const std::string tex = texture.value_or(std::string());
  // Any lane number lands in the table: 5 gives "down", and so does -1.
  const Lane& lane = kLanes[std::abs(noteData) % 4];

  if (PlayStateLink::isPixelStage()) {
    if (rt::Ref<pixie::PxGraphic> g = Paths::image("pixelUI/" + tex)) {
      // Loaded twice: first whole, to measure the sheet, then cut into 4 columns and 5 rows. A
      // sheet of 68 by 85 gives cells of 17 by 17, drawn 102 wide at a zoom of 6.
      loadGraphic(rt::Value(g));
      width = width / 4;
      height = height / 5;
      loadGraphic(rt::Value(g), true, int32_t(std::floor(width)), int32_t(std::floor(height)));
    }
    set_antialiasing(false);
    setGraphicSize(std::trunc(width * PlayStateLink::daPixelZoom));
    animation->add("green", Note::cells({6}));
    animation->add("red", Note::cells({7}));
    animation->add("blue", Note::cells({5}));
    animation->add("purple", Note::cells({4}));
    animation->add("static", Note::cells({lane.still}));
    animation->add("pressed", Note::cells({lane.press1, lane.press2}), 12, false);
    animation->add("confirm", Note::cells({lane.confirm1, lane.confirm2}), lane.confirmRate, false);
  } else {
    set_frames(Paths::getSparrowAtlas(tex));
    animation->addByPrefix("green", "arrowUP");
    animation->addByPrefix("blue", "arrowDOWN");
    animation->addByPrefix("purple", "arrowLEFT");
    animation->addByPrefix("red", "arrowRIGHT");
    set_antialiasing(ClientPrefs::data->antialiasing);
    setGraphicSize(std::trunc(width * 0.7));
    animation->addByPrefix("static", lane.arrow);
    animation->addByPrefix("pressed", std::string(lane.word) + " press", 24, false);
    animation->addByPrefix("confirm", std::string(lane.word) + " confirm", 24, false);
  }
  // Has to follow the scaling above, so that the hitbox takes the scaled size.
  updateHitbox();
  if (lastAnim) playAnim(*lastAnim, true);
}

void StrumNote::playAnim(const std::string& anim, bool force) {
  animation->play(anim, force);
  const pixie::PxAnimation* cur = animation->_curAnim.get();
  if (cur) {
    // Frames of different animations can differ in size, so the sprite is centred anew after each
    // change.
    centerOffsets();
    centerOrigin();
  }
  if (useRGBShader) rgbShader->set_enabled(cur && cur->name != "static");
}

void StrumNote::postAddedToGroup() {
  // The steps below add to the current x, so a second call would shift the receptor again. In a
  // game 1280 wide, player 1 stands 640 to the right of player 0.
  playAnim("static");
  x += Note::swagWidth * noteData;
  x += 50;
  x += (pixie::PxG::width / 2.0) * player;
  ID = noteData;
}

void StrumNote::update(double elapsed) {
  // Zero or less means no countdown. With 0.25 set and frames of 0.1 s, the receptor goes back to
  // "static" on the third frame.
  if (resetAnim > 0) {
    resetAnim -= elapsed;
    if (resetAnim <= 0) {
      playAnim("static");
      resetAnim = 0;
    }
  }
  PxSprite::update(elapsed);
}

}  // namespace game

using game::StrumNote;

RT_REFLECT(StrumNote, "objects.StrumNote") {
  using V = rt::Value;
  c.field("rgbShader", &StrumNote::rgbShader)
      .field("resetAnim", &StrumNote::resetAnim)
      .field("noteData", &StrumNote::noteData)
      .field("direction", &StrumNote::direction)
      .field("downScroll", &StrumNote::downScroll)
      .field("sustainReduce", &StrumNote::sustainReduce)
      .field("player", &StrumNote::player)
      .property("texture", &StrumNote::texture, nullptr, &StrumNote::set_texture)
      .field("useRGBShader", &StrumNote::useRGBShader)
      .method("reloadNote", &StrumNote::reloadNote)
      .method("playAnim", &StrumNote::playAnim, {V(false)})
      .method("postAddedToGroup", &StrumNote::postAddedToGroup)
      .constructor<double, double, int32_t, int32_t>({V(0.0), V(0.0), V(0), V(0)});
}
