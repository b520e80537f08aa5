/*
 * Builds the widgets of the tab and ties them to two places: the save store, which keeps the
 * switches, and the editor's fields, through which other code reaches the same widgets. Building
 * goes in one pass: missing keys are seeded, the boxes, steppers and slider are made from small
 * local helpers, and all of them are added to one group that joins the tab box last. Afterwards
 * control arrives through the callbacks, which write a key, set an editor field or push a volume
 * to a track. The tracks and the chart must exist before the build, because the steppers take
 * their starting values from them.
 */
#include "source/states/editors/ChartChartingTab.h"

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxSave.h"
#include "runtime/Record.h"
#include "source/states/editors/ChartGrid.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartingState.h"

namespace game {

using pixie::PxG;
using pixie::PxUICheckBox;
using pixie::PxUINumericStepper;
using rt::Value;

ChartChartingTab::ChartChartingTab(ChartingState& editor) : ed(editor) {}
ChartChartingTab::~ChartChartingTab() = default;

// A missing save store or data record reads as false, so callers need no check of their own.
bool ChartChartingTab::saveFlag(const char* key) {
  return PxG::save && PxG::save->data && PxG::save->data->get(key).toBool();
}

// Without a save store the value is dropped silently. The change goes into the data record only;
// nothing is flushed here.
void ChartChartingTab::storeFlag(const char* key, bool value) {
  if (PxG::save && PxG::save->data) PxG::save->data->set(key, Value(value));
}

// The mute wins over the volume, and a null mute box counts as unmuted. Since the volume is passed
// in anew on each call, unticking the box brings the stepper's value back.
void ChartChartingTab::applyVolume(pixie::PxSound* track, double volume, const PxUICheckBox* mute) {
  if (track) track->set_volume(mute && mute->get_checked() ? 0 : volume);
}

void ChartChartingTab::applyVolume(pixie::PxSound* track, const PxUINumericStepper* volume, const PxUICheckBox* mute) {
  applyVolume(track, volume ? volume->get_value() : 1, mute);
}

void ChartChartingTab::waveformToggled(int which) {
  // The box has toggled already: the others go off, and its key follows it.
  for (int i = 0; i < 3; ++i) {
    if (i == which) continue;
    // Boxes may still be null here, but the key is cleared either way, so the stored choice stays
    // exclusive.
    if (waveformBoxes[i]) waveformBoxes[i]->set_checked(false);
    storeFlag(kWaveformKeys[i], false);
  }
  // The key takes the state of the box instead of a plain true, because clicking the ticked box
  // unticks it and must leave all three keys false. Ticking box 1 stores false, true, false. The
  // redraw comes last since it goes by these keys.
  storeFlag(kWaveformKeys[which], waveformBoxes[which] && waveformBoxes[which]->get_checked());
  if (updateWaveform) updateWaveform();
}

void ChartChartingTab::addChartingUI() {
  using namespace pixie;
  static constexpr const char* kSettingKeys[] = {"chart_waveformInst", "chart_waveformVoices", "chart_waveformOppVoices",
                                                 "mouseScrollingQuant", "chart_vortex", "ignoreWarnings",
                                                 "chart_playSoundBf", "chart_playSoundDad", "chart_metronome",
                                                 "chart_noAutoScroll"};
  if (PxG::save && PxG::save->data)
    for (const char* key : kSettingKeys)
      if (PxG::save->data->get(key).isNull()) storeFlag(key, false);

  auto tab = rt::make<PxUI>(Value(), ed.UI_box);
  tab->name = "Charting";
  // A box whose callback runs `toggled` with the box.
  auto box = [](double x, double y, const char* text, int32_t labelWidth, std::function<void(PxUICheckBox&)> toggled) {
    auto b = rt::make<PxUICheckBox>(x, y, Value(), Value(), text, labelWidth);
    PxUICheckBox* self = b.get();
    // The callback belongs to the box, so it holds the box by raw pointer and adds no reference to
    // its own owner.
    b->callback = rt::fn([self, toggled](rt::Args) -> Value {
      toggled(*self);
      return {};
    });
    return b;
  };
  // A setting box: ticked from its key, and its key follows it.
  auto setting = [&box](double x, double y, const char* text, int32_t labelWidth, const char* key,
                        std::function<void(bool)> after = nullptr) {
    // The key is captured as a bare pointer and read at each click, so it must outlive the box;
    // the string literals passed below do. The value handed to `after` is read back from the
    // store, so without a store it is false even when the box is ticked.
    auto b = box(x, y, text, labelWidth, [key, after](PxUICheckBox& self) {
      storeFlag(key, self.get_checked());
      if (after) after(saveFlag(key));
    });
    b->set_checked(saveFlag(key));
    return b;
  };

  const char* const waveformLabels[3] = {"Waveform\n(Instrumental)", "Waveform\n(Main Vocals)", "Waveform\n(Opp. Vocals)"};
  bool anyTicked = false;
  for (int i = 0; i < 3; ++i) {
    waveformBoxes[i] = box(10 + 100 * i, 90, waveformLabels[i], 85, [this, i](PxUICheckBox&) { waveformToggled(i); });
    // One track at most: a save that names several shows the first of them.
    const bool ticked = !anyTicked && saveFlag(kWaveformKeys[i]);
    waveformBoxes[i]->set_checked(ticked);
    anyTicked = anyTicked || ticked;
  }

  ChartingState& e = ed;
  // The callback looks up the stepper and the box through the editor when it is clicked. That
  // matters because instVolume is only made further down, so capturing its value here would
  // capture nothing.
  e.check_mute_inst = box(10, 280, "Mute Instrumental (in editor)", 100, [&e](PxUICheckBox&) {
    applyVolume(e.music(), e.instVolume.get(), e.check_mute_inst.get());
  });
  e.mouseScrollingQuant =
      setting(10, 190, "Mouse Scrolling Quantization", 100, "mouseScrollingQuant", [&e](bool on) { e.mouseQuant = on; });
  // The function given to `setting` hangs on the box's callback, so the starting value is copied
  // into the editor by hand.
  e.mouseQuant = saveFlag("mouseScrollingQuant");
  e.check_vortex = setting(10, 160, "Vortex Editor (BETA)", 100, "chart_vortex", [&e](bool on) {
    ChartingState::vortex = on;
    e.grid.reloadGridLayer();
  });
  e.check_warnings =
      setting(10, 120, "Ignore Progress Warnings", 100, "ignoreWarnings", [&e](bool on) { e.ignoreWarnings = on; });
  e.check_mute_vocals = box(10, 310, "Mute Main Vocals (in editor)", 100, [&e](PxUICheckBox&) {
    applyVolume(e.vocals.get(), e.voicesVolume.get(), e.check_mute_vocals.get());
  });
  e.check_mute_vocals_opponent = box(130, 310, "Mute Opp. Vocals (in editor)", 100, [&e](PxUICheckBox&) {
    applyVolume(e.opponentVocals.get(), e.voicesOppVolume.get(), e.check_mute_vocals_opponent.get());
  });
  e.playSoundBf = setting(10, 340, "Play Sound (Daruverod notes)", 100, "chart_playSoundBf");
  e.playSoundDad = setting(130, 340, "Play Sound (Opponent notes)", 100, "chart_playSoundDad");
  e.metronome = setting(10, 15, "Metronome Enabled", 100, "chart_metronome");
  e.disableAutoScrolling = setting(130, 15, "Disable Autoscroll (Not Recommended)", 120, "chart_noAutoScroll");

  auto stepper = [&e](double x, double y, double step, double value, double lo, double hi, const char* name) {
    auto s = rt::make<PxUINumericStepper>(x, y, step, value, lo, hi, 1);
    s->name = name;
    // ChartControls::blocked walks this list to see whether a stepper's field has the focus. A
    // stepper left out of it would not hold back the editor's shortcuts through this list while a
    // number is typed.
    e.blockPressWhileTypingOnStepper.push_back(s);
    return s;
  };
  // The metronome starts at the song's own tempo, and its lower limit of 1 keeps the tempo above
  // zero.
  e.metronomeStepper = stepper(15, 55, 5, ChartTiming::songTempo(e._song), 1, 1500, "");
  e.metronomeOffsetStepper = stepper(115, 55, 25, 0, 0, 1000, "");
  e.instVolume = stepper(15, 250, 0.1, 1, 0, 1, "inst_volume");
  e.voicesVolume = stepper(115, 250, 0.1, 1, 0, 1, "voices_volume");
  e.voicesOppVolume = stepper(215, 250, 0.1, 1, 0, 1, "voices_opp_volume");
  // The steppers are made showing 1; where a track is present, its current volume replaces that.
  if (e.music()) e.instVolume->set_value(e.music()->get_volume());
  if (e.vocals) e.voicesVolume->set_value(e.vocals->get_volume());
  if (e.opponentVocals) e.voicesOppVolume->set_value(e.opponentVocals->get_volume());

  // The slider is bound by name to the editor's playbackSpeed, the same value
  // ChartControls::speedKeys changes and the test play is started with.
  e.sliderRate = rt::make<PxUISlider>(rt::Ref<rt::Object>(&e), "playbackSpeed", 120, 120, 0.5, 3, 150, 15, 5,
                                      int32_t(0xFFFFFFFF), int32_t(0xFF000000));
  e.sliderRate->nameLabel->set_text("Playback Rate");
  // The slider rounds what it writes to its decimals: whole numbers would leave only 1, 2 and 3.
  e.sliderRate->decimals = 2;

  // A label takes its place from its widget, 15 above it, so the widget must be made first: the
  // stepper at y 55 gets its label at y 40.
  auto label = [](const PxSprite& w, const char* text) { return PxUIInput::makeLabel(w.x, w.y - 15, 0, text); };
  tab->add(e.sliderRate);
  tab->add(label(*e.metronomeStepper, "BPM:"));
  tab->add(label(*e.metronomeOffsetStepper, "Offset (ms):"));
  tab->add(label(*e.instVolume, "Inst Volume"));
  tab->add(label(*e.voicesVolume, "Main Vocals"));
  tab->add(label(*e.voicesOppVolume, "Opp. Vocals"));
  for (const rt::Ref<PxSprite>& w : std::initializer_list<rt::Ref<PxSprite>>{
           e.metronome, e.disableAutoScrolling, e.metronomeStepper, e.metronomeOffsetStepper, waveformBoxes[0],
           waveformBoxes[1], waveformBoxes[2], e.instVolume, e.voicesVolume, e.voicesOppVolume, e.check_mute_inst,
           e.check_mute_vocals, e.check_mute_vocals_opponent, e.check_vortex, e.mouseScrollingQuant,
           e.check_warnings, e.playSoundBf, e.playSoundDad})
    tab->add(w);
  e.UI_box->addGroup(tab);
}

}  // namespace game
