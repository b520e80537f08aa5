// ChartNotePool: the note, event, sustain and label sprites the chart
// editor's grid drops on a rebuild, kept for the next one. A section change redraws a few
// hundred notes and tails, and a note made anew (its animations, its palette
// link, its records) costs hundreds of allocations; in the pool they are made
// once per screen. A sprite handed out looks exactly as a new one would, and
// the grid then places and sizes it as it does a new one.
//
// Kept are only the sprites whose every change the editor makes itself:
// plain notes (a note type may set any field from a mod's data, so a typed
// note is destroyed), event markers, sustain tails and the labels over typed
// notes and events. The rest of a dropped group is destroyed, as the grid did
// before.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"

namespace pixie {
class PxSprite;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class AttachedPxText;
class Note;

class PX_GAME_API ChartNotePool {
 public:
  ChartNotePool();
  ~ChartNotePool();
  ChartNotePool(const ChartNotePool&) = delete;
  ChartNotePool& operator=(const ChartNotePool&) = delete;

  // A note of `direction` (0 to 3) at `time`, as the editor makes a new one.
  rt::Ref<Note> note(double time, int32_t direction);
  // An event marker at `time`: the event arrow, no palette colours, lane -1,
  // no event name or values yet. `direction` is the lane a new one is made with.
  rt::Ref<Note> eventMarker(double time, int32_t direction);
  // A sustain tail of 8 x `height` white pixels at (x, y).
  rt::Ref<pixie::PxSprite> tail(double x, double y, int32_t height);
  // The label over a typed note (its type's number, centred, 24 px) and the
  // one beside an event marker (its name and values, right-aligned, 12 px),
  // following nothing yet.
  rt::Ref<AttachedPxText> typeLabel(const std::string& text);
  rt::Ref<AttachedPxText> eventLabel(const std::string& text);
  // What an event label shows of a text: at most kEventLabelChars bytes,
  // cut between characters and followed by "...". A stack of thousands of
  // events, or a name or value of a hundred thousand characters, would
  // otherwise be drawn into a label as tall as a bitmap may be, again on
  // every change of the section.
  static constexpr size_t kEventLabelChars = 600;
  static std::string eventLabelText(const std::string& text);

  // Keeps the living members of a group of rendered notes, tails or labels that
  // can be handed out again, destroys the others, and empties the group.
  void takeBackNotes(pixie::PxTypedGroup& group);
  void takeBackTails(pixie::PxTypedGroup& group);
  void takeBackLabels(pixie::PxTypedGroup& group);
  // Destroys every kept sprite.
  void clear();

 private:
  std::array<std::vector<rt::Ref<Note>>, 4> notes_;
  std::vector<rt::Ref<Note>> events_;
  std::vector<rt::Ref<pixie::PxSprite>> tails_;
  std::vector<rt::Ref<AttachedPxText>> typeLabels_;
  std::vector<rt::Ref<AttachedPxText>> eventLabels_;
};

}  // namespace game
