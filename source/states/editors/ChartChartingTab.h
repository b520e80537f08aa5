// ChartChartingTab: the chart editor's Charting tab, its playback and working
// settings: which track the waveform shows, muting each track in the editor,
// hit sounds per side, the metronome's tempo and offset, the track volumes,
// the playback rate, wheel snapping, vortex mode, autoscroll and the progress
// warnings. The switches that are settings are booleans of the save store (a
// key never written is set to false when the tab is built), so they outlast
// the editor and the run; the mutes and volumes start afresh every time.
//
// The widgets the rest of the editor reads are the editor's own fields; the
// tab keeps only the three waveform boxes, of which at most one is ticked.
#pragma once

#include <functional>
#include <string>

#include "runtime/Object.h"

namespace pixie {
class PxSound;
class PxUICheckBox;
class PxUINumericStepper;
}  // namespace pixie

namespace game {

class ChartingState;

class PX_GAME_API ChartChartingTab {
 public:
  explicit ChartChartingTab(ChartingState& editor);
  ~ChartChartingTab();

  // The save keys of the tab, each read as false until written.
  static constexpr const char* kWaveformKeys[3] = {"chart_waveformInst", "chart_waveformVoices",
                                                   "chart_waveformOppVoices"};
  static bool saveFlag(const char* key);
  static void storeFlag(const char* key, bool value);

  // Builds the tab into the editor's tab box (the editor's tracks and chart are set up before).
  void addChartingUI();

  // The waveform boxes: instrumental, main vocals, opponent vocals.
  rt::Ref<pixie::PxUICheckBox> waveformBoxes[3];
  // Redraws the waveform after its track changed (the save keys say which).
  std::function<void()> updateWaveform;

  // Gives a track (when there is one) a volume, or 0 while its mute box is ticked.
  static void applyVolume(pixie::PxSound* track, double volume, const pixie::PxUICheckBox* mute);
  // The same with the volume its stepper shows (1 without one).
  static void applyVolume(pixie::PxSound* track, const pixie::PxUINumericStepper* volume,
                          const pixie::PxUICheckBox* mute);

 private:
  void waveformToggled(int which);
  ChartingState& ed;
};

}  // namespace game
