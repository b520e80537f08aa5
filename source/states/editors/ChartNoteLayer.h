// ChartNoteLayer: a group of the chart editor's grid sprites (the rendered
// notes, tails and labels of a section) that updates and draws only the
// members its cameras show. A section of a dense chart holds thousands of
// sprites, most of them above or below the view, and a plain group walks
// every one of them twice a frame.
//
// The grid puts its sprites in place and leaves them there until its next
// rebuild (`changed`), so the layer keeps the members' bounds, sorted by
// their top, and each frame visits those that reach into the band the
// cameras see. A member it passes over is owed the time it missed: the
// update that reaches it when it comes back into view (in the update, or in
// the draw when the camera moved onto it after the update) is given all of
// it at once, so it looks as it would after every step. Members the layer
// cannot place (not sprites, on cameras of their own, scrolled unlike the
// grid) are visited every frame.
//
// Members in columns that do not overlap cannot cover one another, so the
// layer draws the shown ones column after column, each column in member
// order: the notes of one lane share a picture and a shader and go into one
// batch instead of one batch a note.
//
// Sprites of the kinds the owner names as still (`keepStill`: kinds whose
// step changes nothing drawn while they are at rest on one unmoving frame)
// are drawn once in full; then the layer keeps their quad and sends it each
// frame, stepping nothing and reading nothing of the sprite, until it is told
// a member changed (`touched`, `touchedAll`, `changed`). A member that is not
// at rest when drawn (it moves, turns, follows a path or shows an animation
// of many frames) is not kept. A kept member's step would change nothing it
// shows, so it is owed no time.
//
// Whenever the list changes in a way it was not told of (its size, its
// storage, a member in another slot) or a visited member moves, the layer
// acts as a plain group until its next update has placed the members again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pixie/group/PxTypedGroup.h"
#include "prism/display/BlendMode.h"

namespace pixie {
class PxCamera;
class PxGraphic;
class PxGraphicsShader;
class PxRect;
class PxSprite;
}  // namespace pixie

namespace game {

class PX_GAME_API ChartNoteLayer : public pixie::PxTypedGroup {
  RT_CLASS(ChartNoteLayer, pixie::PxTypedGroup)

 public:
  ChartNoteLayer();
  ~ChartNoteLayer() override;

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;

  // The members were changed: the next update visits and places them all.
  void changed();
  // The kinds (exactly these classes) whose members may be kept still; none at first.
  void keepStill(std::vector<const rt::ClassInfo*> kinds);
  // A member's looks were changed (the one in `slot`, or any): it is stepped
  // and drawn in full next, and kept anew.
  void touched(uint32_t slot);
  void touchedAll();
  // Whether the member in `slot` is kept (drawn from its kept quad).
  bool kept(uint32_t slot) const { return slot < still_.size() && still_[slot]; }
  // Whether the members are placed (the frame's work is on the shown ones).
  bool placed() const { return placed_; }
  // The members the last update or draw visited (their slots, in member order).
  const std::vector<uint32_t>& shownSlots() const { return shown_; }

 private:
  struct Entry {
    double top = 0, bottom = 0, left = 0, right = 0;
    uint32_t slot = 0;
    bool tall = false;
  };
  // What a sprite's bounds are made of: a member whose pose is as it was
  // placed lies where the index says.
  struct Pose {
    double x = 0, y = 0, angle = 0, scaleX = 0, scaleY = 0, originX = 0, originY = 0, offsetX = 0, offsetY = 0;
    int32_t frameWidth = 0, frameHeight = 0;
    bool operator==(const Pose&) const = default;
  };
  // A slot as the layer placed it: its member, where it stood, its column, its bounds.
  struct Placed {
    pixie::PxBasic* member = nullptr;
    Pose pose;
    uint32_t column = 0;
    bool placed = false;
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  // What a kept member's draw sends: its picture's rectangle, the matrix
  // less its place, its place and what the camera's batch is chosen by.
  struct Quad {
    rt::Ref<pixie::PxGraphic> graphic;
    rt::Ref<pixie::PxGraphicsShader> shader;
    std::array<double, 4> rect{};
    std::array<double, 6> local{};
    std::array<double, 8> colors{};
    double x = 0, y = 0, offsetX = 0, offsetY = 0, originX = 0, originY = 0;
    std::optional<prism::BlendMode> blend;
    std::optional<bool> pixelPerfect;
    bool smooth = false, shown = false;
  };
  // Whether a sprite is at rest on one frame: its step would change nothing drawn.
  static bool atRest(const pixie::PxSprite& s);
  // After a member's own draw: keeps its quad when it may be kept.
  void keep(uint32_t slot);
  // Sends a kept member's quad to the cameras that show it.
  void drawKept(uint32_t slot, const rt::Array& cams);
  static Pose poseOf(const pixie::PxSprite& s);
  // The band of the index's space the cameras show (false with no camera).
  bool band(double& top, double& bottom);
  // A member's bounds in the index's space (its screen bounds on `camera`
  // plus the camera's whole scroll); false when it cannot be placed.
  bool boundsOf(pixie::PxBasic* m, pixie::PxCamera* camera, Entry& e, Placed& p);
  void place();
  bool listUnchanged() const;
  // The shown slots into shown_, in member order.
  void collectShown(double top, double bottom);
  // The time a member's update is given this frame.
  double stepFor(uint32_t slot) const;
  // Brings a member up to date; false when its slot holds another member or it moved.
  bool bringUp(uint32_t slot);

  bool placed_ = false;
  bool columns_ = false;
  // The sum of the steps' elapsed times; seen_[slot] is its value at the
  // member's last update, before_ its value before this frame's step.
  double clock_ = 0, before_ = 0, lastElapsed_ = 0;
  std::vector<double> seen_;
  // The update a member was last stepped in (frame_ counts the updates).
  std::vector<uint64_t> stamp_;
  uint64_t frame_ = 1;
  std::vector<Placed> bySlot_, previous_;
  std::vector<Entry> entries_;  // sorted by top
  std::vector<uint32_t> tall_;  // the tall ones among them (indexes), checked every frame
  std::vector<uint32_t> loose_;  // slots not placed: visited every frame
  double tallest_ = 0;  // of the others
  uint32_t columnCount_ = 0;
  std::vector<uint32_t> shown_, ordered_, columnStart_;
  // The band shown_ was found for, in the update frame shownIn_ (0: none).
  double shownTop_ = 0, shownBottom_ = 0;
  uint64_t shownIn_ = 0;
  // The list as the layer placed it.
  const void* storage_ = nullptr;
  size_t size_ = 0;
  int32_t length_ = 0;
  rt::Ref<pixie::PxRect> rect_;
  std::vector<const rt::ClassInfo*> stillKinds_;
  std::vector<uint8_t> still_;  // by slot: kept
  std::vector<Quad> quads_;     // by slot
};

}  // namespace game
