// ChartingState: the chart editor. It edits the chart record the play state
// holds (`PlayState.SONG`, every key of the file kept) one section at a time
// on a grid of one event column and eight lanes, with the next section
// dimmed below it, a strum line that follows the music, receptors that flash
// as notes pass, a status text and a tab box of settings.
//
// The screen owns its plain parts by value: the grid and its rendered notes
// (`ChartGrid`), note and event placement and selection (`ChartPlacement`),
// the keyboard and mouse (`ChartControls`), the loading of audio and
// characters with the autosave (`ChartLoading`), the waveform
// (`ChartWaveform`), the Section and Song tabs (`ChartSectionTab`,
// `ChartSongTab`) and saving through the save dialog (`ChartSaving`);
// section timing is `ChartTiming`. Edits change the chart first and then rebuild the sprites
// from it (`updateGrid`, `reloadGridLayer`); nothing is edited in place.
//
// Every way out autosaves the chart (compact JSON) into a file of its own in
// the save folder, written atomically with the previous autosave kept beside
// it. Ctrl+Z keeps no history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/LiveList.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/ChartChartingTab.h"
#include "source/states/editors/ChartControls.h"
#include "source/states/editors/ChartDataTab.h"
#include "source/states/editors/ChartEventsTab.h"
#include "source/states/editors/ChartGrid.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartPlacement.h"
#include "source/states/editors/ChartWidgetEvents.h"
#include "source/states/editors/ChartSaving.h"
#include "source/states/editors/ChartSectionTab.h"
#include "source/states/editors/ChartSongTab.h"
#include "source/states/editors/ChartWaveform.h"

namespace pixie {
class PxObject;
class PxSound;
class PxSprite;
class PxText;
class PxTypedGroup;
class PxTimer;
class PxUICheckBox;
class PxUIDropDownMenu;
class PxUIInputText;
class PxUINumericStepper;
class PxUISlider;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class AttachedSprite;
class EditorStatusLine;
class HealthIcon;

class PX_GAME_API ChartingState : public MusicBeatState {
  RT_CLASS(ChartingState, MusicBeatState)

 public:
  ChartingState();
  ~ChartingState() override;

  // Kept between visits within one run.
  // The built-in note types (the play state's own list, which turns a
  // numbered type of an old chart into its name).
  static std::vector<std::string>& noteTypeList;
  static bool goToPlayState;
  static int32_t curSec;
  static int32_t lastSection;
  static std::string lastSong;
  static int32_t GRID_SIZE;
  // The help lines' font size, the smallest it shrinks to so that they fit,
  // and the line they stay above (the status line's).
  static constexpr int32_t HELP_SIZE = 14, HELP_SMALLEST_SIZE = 9;
  static constexpr double HELP_BOTTOM = 688;
  static int32_t quantization;
  static int32_t curQuant;
  static bool vortex;

  bool ignoreWarnings = false;
  rt::LiveList<std::string> curNoteTypes;
  rt::Ref<rt::Array> undos = rt::make<rt::Array>();
  rt::Ref<rt::Array> redos = rt::make<rt::Array>();
  // [name, description] of every event the Events tab offers.
  rt::LiveList<std::pair<std::string, std::string>> eventStuff;

  rt::Ref<pixie::PxUITabMenu> UI_box;
  rt::Ref<pixie::PxText> bpmTxt;
  rt::Ref<pixie::PxObject> camPos;
  rt::Ref<pixie::PxSprite> strumLine;
  rt::Ref<AttachedSprite> quant;
  rt::Ref<pixie::PxTypedGroup> strumLineNotes;
  std::string curSong = "Test";
  int32_t amountSteps = 0;
  rt::Ref<pixie::PxTypedGroup> bullshitUI;
  rt::Ref<pixie::PxSprite> highlight;
  int32_t CAM_OFFSET = 360;
  rt::Ref<pixie::PxSprite> dummyArrow;
  rt::Ref<pixie::PxTypedGroup> curRenderedSustains;
  rt::Ref<pixie::PxTypedGroup> curRenderedNotes;
  rt::Ref<pixie::PxTypedGroup> curRenderedNoteType;
  rt::Ref<pixie::PxTypedGroup> nextRenderedSustains;
  rt::Ref<pixie::PxTypedGroup> nextRenderedNotes;
  rt::Ref<pixie::PxSprite> gridBG;
  rt::Ref<pixie::PxSprite> nextGridBG;
  int32_t daquantspot = 0;
  int32_t curEventSelected = 0;
  int32_t curUndoIndex = 0;
  int32_t curRedoIndex = 0;
  // The chart being edited: the very record of PlayState.SONG.
  rt::Value _song;
  // The selected note or event entry: the very list inside the chart (null when none).
  rt::Value curSelectedNote;
  double playbackSpeed = 1;
  rt::Ref<pixie::PxSound> vocals;
  rt::Ref<pixie::PxSound> opponentVocals;
  rt::Ref<HealthIcon> leftIcon;
  rt::Ref<HealthIcon> rightIcon;
  rt::Ref<pixie::PxUIInputText> value1InputText;
  rt::Ref<pixie::PxUIInputText> value2InputText;
  std::string currentSongName;
  rt::Ref<pixie::PxText> zoomTxt;
  std::vector<double> zoomList{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
  int32_t curZoom = 2;
  rt::LiveList<rt::Ref<pixie::PxUIInputText>> blockPressWhileTypingOn;
  rt::LiveList<rt::Ref<pixie::PxUINumericStepper>> blockPressWhileTypingOnStepper;
  rt::LiveList<rt::Ref<pixie::PxUIDropDownMenu>> blockPressWhileScrolling;
  rt::Ref<pixie::PxSprite> waveformSprite;
  rt::Ref<pixie::PxTypedGroup> gridLayer;
  rt::LiveList<int32_t> quantizations{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
  std::string text;
  bool mouseQuant = false;
  rt::Ref<pixie::PxUICheckBox> check_mute_inst, check_mute_vocals, check_mute_vocals_opponent, check_vortex,
      check_warnings;
  rt::Ref<pixie::PxUICheckBox> playSoundBf, playSoundDad;
  rt::Ref<pixie::PxUIInputText> UI_songTitle;
  rt::Ref<pixie::PxUIDropDownMenu> stageDropDown;
  rt::Ref<pixie::PxUINumericStepper> stepperBeats;
  rt::Ref<pixie::PxUICheckBox> check_mustHitSection, check_gfSection, check_changeBPM;
  rt::Ref<pixie::PxUINumericStepper> stepperSectionBPM;
  rt::Ref<pixie::PxUICheckBox> check_altAnim;
  int32_t sectionToCopy = 0;
  rt::Ref<rt::Array> notesCopied;
  rt::Ref<pixie::PxUINumericStepper> stepperSusLength;
  rt::Ref<pixie::PxUIInputText> strumTimeInputText;
  rt::Ref<pixie::PxUIDropDownMenu> noteTypeDropDown;
  int32_t currentType = 0;
  rt::Ref<pixie::PxUIDropDownMenu> eventDropDown;
  rt::Ref<pixie::PxText> descText, selectedEventText;
  rt::Ref<pixie::PxUICheckBox> metronome, mouseScrollingQuant;
  rt::Ref<pixie::PxUINumericStepper> metronomeStepper, metronomeOffsetStepper;
  rt::Ref<pixie::PxUICheckBox> disableAutoScrolling;
  rt::Ref<pixie::PxUINumericStepper> instVolume, voicesVolume, voicesOppVolume;
  rt::Ref<pixie::PxUISlider> sliderRate;
  rt::Ref<pixie::PxUIInputText> gameOverCharacterInputText, gameOverSoundInputText, gameOverLoopInputText,
      gameOverEndInputText;
  rt::Ref<pixie::PxUIInputText> noteSkinInputText, noteSplashesInputText;
  bool playtesting = false;
  double playtestingTime = 0;
  rt::Ref<rt::Function> playtestingOnComplete;
  // Whether the music looped before the test play, which plays it once through.
  bool playtestingLooped = true;
  bool updatedSection = false;
  double lastConductorPos = 0;
  double colorSine = 0;
  double lastSecBeats = 0, lastSecBeatsNext = 0;
  int32_t columns = 9;
  bool waveformPrinted = true;
  int32_t lastWaveformHeight = 0;
  WavData wavData = ChartWaveform::emptyData();
  // The two singers' icons and vocal file suffixes (null until read).
  rt::Ref<rt::Record> characterData = rt::make<rt::Record>();
  bool characterFailed = false;
  rt::Ref<pixie::PxText> missingText;
  rt::Ref<pixie::PxTimer> missingTextTimer;
  // The current section's "mustHitSection" as the last grid rebuild read it
  // (every change of the chart is followed by one), for the per-frame steps.
  bool sectionMustHit = true;
  // The song name last copied from the Song tab's field.
  std::string shownTitle;
  // The status text as the last frame wrote it (its room kept between frames).
  std::string shownStatus;
  // Says how the autosave of Esc went.
  rt::Ref<EditorStatusLine> statusLine;

  // The plain parts of the screen.
  ChartGrid grid{*this};
  ChartPlacement placement{*this};
  ChartControls controls{*this};
  ChartLoading loading{*this};
  ChartChartingTab charting{*this};
  ChartDataTab dataTab{*this};
  ChartEventsTab eventsTab{*this};
  ChartWidgetEvents widgetEvents{*this};
  ChartWaveform waveform{*this};
  ChartSectionTab sectionTab{*this};
  ChartSongTab songTab{*this};
  ChartSaving saving{*this};

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void closeSubState() override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;

  // The current section's record (null when the chart has none at curSec).
  rt::Value currentSection() const;
  // Song time of the section `add` places after the current one.
  double sectionStartTime(int32_t add = 0) const;
  // Beats of the current section, or of section `index` of the chart (4 when it has none).
  double getSectionBeats() const;
  double getSectionBeats(int32_t index) const;
  int32_t recalculateSteps(double add = 0);
  void addSection(double sectionBeats = 4);
  void strumLineUpdateY();
  void updateZoom();
  void pauseAndSetVocalsTime();
  // Moves to a section; an index with no section goes to section 0 with the music moved there.
  void changeSection(int32_t sec = 0, bool updateMusic = true);
  void resetSection(bool songBeginning = false);
  void updateSectionUI();
  // The status text of the frame (position, section, beat, step, snap).
  std::string statusText() const;
  void writeStatusText(std::string& out) const;
  // The zoom label after "Zoom: " for a factor.
  static std::string zoomLabel(double zoom);
  // Builds the Note tab into the tab box (once, while the screen is built).
  void addNoteUI();
  // Empties `bullshitUI` (made when missing; it is never shown) and puts one
  // empty text in it by the tab box.
  void generateUI();
  void undo();
  void redo() {}
  // The music of the editor (null before any) and its time and length in ms.
  pixie::PxSound* music() const;
  double musicTime() const;
  double musicLength() const;
  // The zoom factor in force (0 for an index outside the list).
  double zoom() const;

 private:
  void buildTabs();
  void musicBounds();
  // Whether a music time lies past the end of the song: the instrumental's,
  // or without one the end of the chart's sections.
  bool pastTheSong(double time);
  double silentSongEnd_ = 0;
  // The window's close handler that autosaves the chart (0: none added).
  uint32_t closeSlot_ = 0;
};

}  // namespace game
