// ChartPlacement: notes and events put into the chart, selected, deleted and
// changed, and the Note and Events tabs kept in step with the selection.
// Entries are the very lists inside the chart: the selection edits the chart
// directly. Rendered notes are matched to entries by exact time and lane; of
// several equal entries the first not already selected is taken.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Value.h"

namespace game {

class ChartingState;
class Note;

class PX_GAME_API ChartPlacement {
 public:
  explicit ChartPlacement(ChartingState& editor) : ed(editor) {}

  // A note at the cursor (or an event in the event column), each value given replacing the cursor's.
  void addNote(std::optional<double> strum = std::nullopt, std::optional<int32_t> data = std::nullopt,
               std::optional<int32_t> type = std::nullopt);
  void selectNote(const Note& note);
  void deleteNote(const Note& note);
  // Vortex entry: removes the note under the strum line in the lane, or adds one there.
  void doANoteThing(double cs, int32_t d, int32_t style);
  void changeNoteSustain(double value);
  void changeEventSelected(int32_t change = 0);
  void updateNoteUI();
  void clearEvents();
  // The mouse action on a rendered note under the pointer: select, retype or delete.
  void noteClickStep(Note& note);
  // The frame's feedback on a rendered note: dimming, the selection's glow, the receptor flash, the hit sound.
  void notePlaybackStep(Note& note, std::array<bool, 4>& played, double elapsed);
  // The frame's feedback on the current section's rendered notes, in their
  // order: on every one after the grid was built, then on those whose
  // feedback can change, found by time: the notes the song position passed
  // since the last step (either way) and those the selection matches. The
  // others stay dimmed or not as the last step left them.
  void playbackStep(double elapsed);
  // The sound key a note plays in the editor.
  std::string hitSoundKey(const Note& note) const;
  // The sound of a key, looked up once per screen: the hit sounds and the
  // metronome play thousands of times a song, and every lookup would add its
  // location to the screen's list of assets in use once more.
  const rt::Value& editorSound(const std::string& key);

  static std::string getEventName(const rt::Value& records);
  static int32_t sortByTime(const rt::Value& a, const rt::Value& b);
  // The chart lane of a rendered note: its noteData, plus 4 on the other half.
  int32_t laneOf(const Note& note) const;
  // The note types of the built-in list followed by those found in the folders, in order, once each.
  static std::vector<std::string> noteTypesIn(const std::vector<std::string>& builtIn,
                                              const std::vector<std::string>& folders);
  // The folders searched for note types: base assets, global mods, the mods folder, the current mod.
  static std::vector<std::string> noteTypeFolders();

 private:
  // A rendered note of the current section by its time.
  struct Timed {
    double time;
    uint32_t slot;
    const void* note;
  };
  void buildTimeline();
  ChartingState& ed;
  // The rendered notes with a time, sorted by it, as the grid's build `timelineBuild_` left them.
  std::vector<Timed> timeline_;
  uint64_t timelineBuild_ = ~uint64_t(0);
  const void* timelineStorage_ = nullptr;
  size_t timelineSize_ = 0;
  // The song position of the last step, once there was one.
  double steppedAt_ = 0;
  bool stepped_ = false;
  std::vector<std::pair<uint32_t, const void*>> due_;
  // Few keys (a hit sound or two, the partner's four, the metronome): a list.
  std::vector<std::pair<std::string, rt::Value>> sounds_;
};

}  // namespace game
