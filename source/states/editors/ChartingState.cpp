#include "source/states/editors/ChartingState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/text/StringTools.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimer.h"
#include "keel/Application.h"
#include "keel/Window.h"
#include "prism/Lib.h"
#include "runtime/Number.h"
#include "source/backend/ChartLimits.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/PlaySession.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/AttachedSprite.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/states/ChartNotes.h"
#include "source/states/editors/ChartNoteLayer.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/EditorStatusLine.h"

namespace game {

using pixie::PxG;
using rt::Value;

std::vector<std::string>& ChartingState::noteTypeList = ChartNotes::builtIn;
bool ChartingState::goToPlayState = false;
int32_t ChartingState::curSec = 0;
int32_t ChartingState::lastSection = 0;
std::string ChartingState::lastSong;
int32_t ChartingState::GRID_SIZE = 40;
int32_t ChartingState::quantization = 16;
int32_t ChartingState::curQuant = 3;
bool ChartingState::vortex = false;

namespace {

std::string presenceName(std::string name) {
  for (char& c : name)
    if (c == '-') c = ' ';
  return name;
}

rt::Ref<pixie::PxText> label(double x, double y, const std::string& text) {
  return pixie::PxUIInput::makeLabel(x, y, 0, text);
}

// The help lines, as the three pieces of the help text give them.
const char* const kHelp =
    "W/S or Mouse Wheel - Change Conductor's strum time\r\n\t\t\n"
    "A/D - Go to the previous/next section\r\n\t\t\n"
    "Left/Right - Change Snap\r\n\t\t\n"
    "Up/Down - Change Conductor's Strum Time with Snapping\n"
    "Left Bracket / Right Bracket - Change Song Playback Rate (SHIFT to go Faster)\r\n\t\t\n"
    "ALT + Left Bracket / Right Bracket - Reset Song Playback Rate\n"
    "Hold Shift to move 4x faster\r\n\t\t\n"
    "Ctrl+click on an arrow selects it; on an empty cell places one on each side\r\n\t\t\n"
    "Z/X - Zoom in/out\r\n\t\t\n\r\n\t\t\n"
    "Esc - Test your chart inside Chart Editor\r\n\t\t\n"
    "Enter - Play your chart\r\n\t\t\n"
    "Q/E - Decrease/Increase Note Sustain Length\r\n\t\t\n"
    "Space - Stop/Resume song\n"
    "Backspace - Back to the editors";

// The lines of the help text that show something, under the tab box.
void addHelpLines(pixie::PxState& screen, const std::string& text, pixie::PxUITabMenu& box) {
  // Tabs and carriage returns only spaced the lines out.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string shown;
    for (char ch : text.substr(start, end - start))
      if (ch != '\r' && ch != '\t') shown += ch;
    if (!rt::StringTools::trim(shown).empty()) lines.push_back(shown);
    start = end + 1;
  }
  // Under the tab box, each line as tall as it is drawn and wrapped to the
  // room beside the grid, down to the status line; a smaller font when
  // they would not fit.
  const double top = box.y + box.get_height() + 8;
  const double bottom = ChartingState::HELP_BOTTOM;
  const double width = PxG::width - box.x - 10;
  std::vector<rt::Ref<pixie::PxText>> made;
  for (int32_t size = ChartingState::HELP_SIZE; size >= ChartingState::HELP_SMALLEST_SIZE; --size) {
    made.clear();
    double y = top;
    for (const std::string& line : lines) {
      auto t = rt::make<pixie::PxText>(box.x, y, width, line, 16);
      t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string("left"));
      t->scrollFactor->set(0, 0);
      y += t->get_height();
      made.push_back(t);
    }
    if (y <= bottom) break;
  }
  for (const rt::Ref<pixie::PxText>& t : made) screen.add(t);
}

// A number as the status text writes it: whole numbers without decimals.
std::string numberText(double v) { return Value(v).toString(); }
// The same added to `out`, without a string of its own.
void appendNumber(std::string& out, double v) {
  char text[rt::number::kMaxText];
  out.append(text, rt::number::write(v, text));
}

}  // namespace

ChartingState::ChartingState() {
  for (const char* k : {"iconP1", "iconP2", "vocalsP1", "vocalsP2"}) characterData->set(k, Value());
  eventStuff = {
      {"", "Nothing. Yep, that's right."},
      {"Razevuvaz Spotlight", "Made for Dusklight.\nValue 1: 0/1 = ON/OFF,\n2 = Target Dad\n3 = Target BF"},
      {"Hey!",
       "Plays the \"Hey!\" animation.\nValue 1: BF = Only Daruverod, GF = Only Partner,\nSomething else = Both.\n"
       "Value 2: Custom animation duration,\nleave it blank for 0.6s"},
      {"Set GF Speed",
       "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\n"
       "Used on Wick and Wisp's ending\n\nWarning: Value must be integer!"},
      {"Harbor Glow", "Exclusive to Week 3\nValue 1: 0/1/2 = OFF/ON/Reset Gradient\n \nNo, i won't add it to other weeks."},
      {"Kill Henchmen", "For the coupe's songs only, please leave them alone."},
      {"Add Camera Zoom",
       "Used on the last drop of Last Lantern.\nValue 1: Camera zoom add (Default: 0.015)\n"
       "Value 2: UI zoom add (Default: 0.03)\nLeave the values blank if you want to use Default."},
      {"BG Crowd Expression", "Should be used only in \"academy\" Stage!"},
      {"Trigger BG Ghouls", "Should be used only in \"academyEvil\" Stage!"},
      {"Play Animation",
       "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to Idle\n\n"
       "Value 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
      {"Camera Follow Pos",
       "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting it back\n"
       "to normal, leave both values blank."},
      {"Alt Idle Animation",
       "Sets a specified suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if you set\n"
       "Value 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\nValue 2: New suffix (Leave it blank to disable)"},
      {"Screen Shake",
       "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, 0.05\".\n"
       "The first number (1) is the duration.\nThe second number (0.05) is the intensity."},
      {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
      {"Change Scroll Speed",
       "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
      {"Set Property", "Value 1: Variable name\nValue 2: New value"},
      {"Play Sound", "Value 1: Sound file name\nValue 2: Volume (Default: 1), ranges from 0 to 1"},
  };
}

ChartingState::~ChartingState() = default;

pixie::PxSound* ChartingState::music() const { return PxG::sound ? PxG::sound->music.get() : nullptr; }
double ChartingState::musicTime() const { return music() ? music()->get_time() : 0; }
double ChartingState::musicLength() const { return music() ? music()->get_length() : 0; }

double ChartingState::zoom() const {
  return curZoom >= 0 && size_t(curZoom) < zoomList.size() ? zoomList[size_t(curZoom)] : 0;
}

Value ChartingState::currentSection() const {
  Value notes = _song.get("notes");
  if (!notes.isArray() || curSec < 0 || size_t(curSec) >= notes.length()) return {};
  return notes.at(size_t(curSec));
}

double ChartingState::sectionStartTime(int32_t add) const { return ChartTiming::sectionStartTime(_song, curSec + add); }
double ChartingState::getSectionBeats() const { return ChartTiming::sectionBeats(_song, curSec); }
double ChartingState::getSectionBeats(int32_t index) const { return ChartTiming::sectionBeats(_song, index); }

int32_t ChartingState::recalculateSteps(double add) {
  // The fraction is kept: snapping rounds the beat, and the status line shows it.
  const ChartTiming::Step s = ChartTiming::stepsAt(_song, musicTime(), Conductor::stepCrochet, add);
  curStep = s.step;
  curDecStep = s.decimal;
  updateBeat();
  return curStep;
}

namespace {

// An empty section of the chart's tempo that changes nothing.
Value emptySection(double sectionBeats, const Value& bpm) {
  auto sec = rt::make<rt::Record>();
  sec->set("sectionBeats", Value(sectionBeats));
  sec->set("bpm", bpm);
  sec->set("changeBPM", Value(false));
  sec->set("mustHitSection", Value(true));
  sec->set("gfSection", Value(false));
  sec->set("sectionNotes", Value(rt::make<rt::Array>()));
  sec->set("altAnim", Value(false));
  return Value(sec);
}

}  // namespace

void ChartingState::addSection(double sectionBeats) {
  Value notes = _song.get("notes");
  if (!notes.isArray()) {
    notes = Value(rt::make<rt::Array>());
    _song.set("notes", notes);
  }
  notes.asArray()->push(emptySection(sectionBeats, _song.get("bpm")));
}

void ChartingState::create() {
  // 1. The chart: the play state's own record, or a new test chart.
  _song = PlayStateLink::SONG;
  if (!_song.isRecord() && !_song.isObject()) {
    // A new chart is the default difficulty's: it saves and reloads under the
    // song's own name, whatever difficulty an earlier play left in force.
    Difficulty::resetList();
    PlaySession::storyDifficulty = Difficulty::defaultIndex().value_or(0);
    auto chart = rt::make<rt::Record>();
    chart->set("song", Value("Test"));
    chart->set("notes", Value(rt::make<rt::Array>()));
    chart->set("events", Value(rt::make<rt::Array>()));
    chart->set("bpm", Value(150));
    chart->set("needsVoices", Value(true));
    chart->set("player1", Value("bf"));
    chart->set("player2", Value("dad"));
    chart->set("gfVersion", Value("gf"));
    chart->set("speed", Value(1));
    chart->set("stage", Value("stage"));
    _song = Value(chart);
    addSection();
    PlayStateLink::SONG = _song;
  }
  // What the chart holds is judged as it came, before the editor mends it
  // below (a text for the section list becomes a list of one section).
  std::string told = ChartLoading::wrongKinds(_song);
  // The bounds play holds a chart to: tempi, scroll speed and notes.
  ChartLimits::apply(_song);
  if (const std::string shown = ChartLoading::shownOtherwise(_song); !shown.empty())
    told += (told.empty() ? "" : "; ") + shown;
  ChartLimits::capNotes(_song);
  // A chart with no sections gets one, so that there is always a current section.
  Value notes = _song.get("notes");
  if (!notes.isArray() || notes.length() == 0) {
    addSection();
  } else {
    // A section that is no record (null, a number or a text; told above) is
    // an empty one of four beats, as the clock counts it: the edits made in
    // it need a record to write into.
    for (Value& section : notes.asArray()->items)
      if (!section.isRecord() && !section.isObject()) section = emptySection(4, _song.get("bpm"));
  }
  if (!_song.get("events").isArray()) _song.set("events", Value(rt::make<rt::Array>()));

  DiscordClient::changePresence(std::string("Chart Editor"), presenceName(_song.get("song").toString()));
  vortex = ChartChartingTab::saveFlag("chart_vortex");
  ignoreWarnings = ChartChartingTab::saveFlag("ignoreWarnings");

  const bool smooth = ClientPrefs::data && ClientPrefs::data->antialiasing;
  auto bg = rt::make<pixie::PxSprite>(0, 0, Value(Paths::image("menuDesat")));
  bg->set_antialiasing(smooth);
  bg->scrollFactor->set(0, 0);
  bg->set_color(int32_t(0xFF222222));
  add(bg);

  gridLayer = rt::make<pixie::PxTypedGroup>();
  add(gridLayer);

  waveformSprite = rt::make<pixie::PxSprite>(GRID_SIZE, 0);
  waveformSprite->makeGraphic(1, 1, 0x00FFFFFF);
  add(waveformSprite);

  auto eventIcon = rt::make<pixie::PxSprite>(-GRID_SIZE - 5, -90, Value(Paths::image("eventArrow")));
  eventIcon->set_antialiasing(smooth);
  leftIcon = rt::make<HealthIcon>(std::string("bf"));
  rightIcon = rt::make<HealthIcon>(std::string("dad"));
  eventIcon->scrollFactor->set(1, 1);
  leftIcon->scrollFactor->set(1, 1);
  rightIcon->scrollFactor->set(1, 1);
  eventIcon->setGraphicSize(30, 30);
  eventIcon->updateHitbox();
  leftIcon->setGraphicSize(0, 45);
  leftIcon->updateHitbox();
  rightIcon->setGraphicSize(0, 45);
  rightIcon->updateHitbox();
  add(eventIcon);
  add(leftIcon);
  add(rightIcon);
  leftIcon->setPosition(GRID_SIZE + 10, -100);
  rightIcon->setPosition(GRID_SIZE * 5.2, -100);

  // Layers that work on the sprites the camera shows: a section may hold thousands.
  curRenderedSustains = rt::make<ChartNoteLayer>();
  curRenderedNotes = rt::make<ChartNoteLayer>();
  curRenderedNoteType = rt::make<ChartNoteLayer>();
  nextRenderedSustains = rt::make<ChartNoteLayer>();
  nextRenderedNotes = rt::make<ChartNoteLayer>();
  // The grid's notes and tails change only when the editor or a script
  // touches them: while at rest their kept quads are drawn as they are.
  // (A label follows its note in its own step, so it keeps its step.)
  for (pixie::PxTypedGroup* g : {curRenderedSustains.get(), curRenderedNotes.get(), nextRenderedSustains.get(),
                                 nextRenderedNotes.get()})
    g->as<ChartNoteLayer>()->keepStill({&Note::staticClass(), &pixie::PxSprite::staticClass()});

  if (PxG::mouse) PxG::mouse->set_visible(true);

  loading.updateJsonData();
  currentSongName = Paths::formatToSongPath(_song.get("song").toString());
  loading.loadSong();
  Conductor::set_bpm(ChartTiming::songTempo(_song));
  Conductor::mapBPMChanges(_song);
  const int32_t sections = int32_t(_song.get("notes").length());
  if (curSec >= sections) curSec = sections - 1;
  if (curSec < 0) curSec = 0;

  bpmTxt = rt::make<pixie::PxText>(1000, 50, 0, std::string(), 16);
  bpmTxt->scrollFactor->set(0, 0);
  add(bpmTxt);

  strumLine = rt::make<pixie::PxSprite>(0, 50);
  strumLine->makeGraphic(GRID_SIZE * 9, 4);
  add(strumLine);

  quant = rt::make<AttachedSprite>(std::string("chart_quant"), std::string("chart_quant"));
  if (quant->animation) {
    quant->animation->addByPrefix("q", "chart_quant", 0, false);
    quant->animation->play(std::string("q"), true, false, 0);
  }
  quant->sprTracker = strumLine;
  quant->xAdd = -32;
  quant->yAdd = 8;
  add(quant);

  strumLineNotes = rt::make<pixie::PxTypedGroup>();
  for (int32_t i = 0; i < 8; ++i) {
    auto note = rt::make<StrumNote>(GRID_SIZE * (i + 1), strumLine->y, i % 4, 0);
    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    note->playAnim("static", true);
    strumLineNotes->add(note);
    note->scrollFactor->set(1, 1);
  }
  add(strumLineNotes);

  camPos = rt::make<pixie::PxObject>(0, 0, 1, 1);
  camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

  dummyArrow = rt::make<pixie::PxSprite>();
  dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
  dummyArrow->set_antialiasing(smooth);
  add(dummyArrow);

  auto tabs = rt::make<rt::Array>();
  for (const char* n : {"Song", "Section", "Note", "Events", "Charting", "Data"}) {
    auto r = rt::make<rt::Record>();
    r->set("name", Value(n));
    r->set("label", Value(n));
    tabs->push(Value(r));
  }
  UI_box = rt::make<pixie::PxUITabMenu>(nullptr, tabs, true);
  UI_box->resize(300, 400);
  UI_box->set_x(640 + GRID_SIZE / 2);
  UI_box->set_y(25);
  UI_box->scrollFactor->set(0, 0);

  text = kHelp;
  addHelpLines(*this, text, *UI_box);
  add(UI_box);
  buildTabs();
  grid.updateHeads();

  add(curRenderedSustains);
  add(curRenderedNotes);
  add(curRenderedNoteType);
  add(nextRenderedSustains);
  add(nextRenderedNotes);

  grid.reloadGridLayer();
  if (lastSong != currentSongName) changeSection();
  lastSong = currentSongName;

  // Right of the frame counter while it shows, which stands in the corner.
  zoomTxt = rt::make<pixie::PxText>(FPSCounter::xClearOf(10), 10, 0, std::string("Zoom: 1 / 1"), 16);
  zoomTxt->scrollFactor->set(0, 0);
  add(zoomTxt);

  statusLine = rt::make<EditorStatusLine>(690);
  statusLine->showSeconds = ChartSaving::STATUS_SECONDS - EditorStatusLine::FADE_SECONDS;
  add(statusLine);
  if (!ChartSaving::shownAfterRestart.empty()) {
    statusLine->show(ChartSaving::shownAfterRestart);
    ChartSaving::shownAfterRestart.clear();
  }
  // A chart with values of the wrong kind or out of the editor's range opens, and says so.
  if (!told.empty()) statusLine->show(told, true);

  grid.updateGrid();
  // Closing the window leaves the editor too: the chart is autosaved as on
  // the editor's own ways out, so that Load Autosave brings the edits back.
  if (keel::Application* app = prism::Lib::application())
    if (keel::Window* w = app->window()) closeSlot_ = w->onClose.add([this] { loading.autosaveSong(); });
  MusicBeatState::create();
}

void ChartingState::buildTabs() {
  songTab.addSongUI();
  sectionTab.addSectionUI();
  addNoteUI();

  eventsTab.addEventsUI();
  charting.addChartingUI();
  charting.updateWaveform = [this] { waveform.updateWaveform(); };
  dataTab.addDataUI();
  widgetEvents.attach();
}

// The Note tab: sustain, strum time and type of the selected note.
void ChartingState::addNoteUI() {
  using namespace pixie;
  auto note = rt::make<PxUI>(Value(), UI_box);
  note->name = "Note";
  curNoteTypes.assign(ChartPlacement::noteTypesIn(noteTypeList, ChartPlacement::noteTypeFolders()));
  stepperSusLength = rt::make<PxUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0, Conductor::stepCrochet * 64);
  stepperSusLength->set_value(0);
  stepperSusLength->name = "note_susLength";
  blockPressWhileTypingOnStepper.push_back(stepperSusLength);
  strumTimeInputText = rt::make<PxUIInputText>(10, 65, 180, "0");
  blockPressWhileTypingOn.push_back(strumTimeInputText);
  std::vector<std::string> shown;
  for (size_t i = 0; i < curNoteTypes.size(); ++i)
    shown.push_back(i == 0 ? std::string() : std::to_string(i) + ". " + curNoteTypes[i]);
  noteTypeDropDown = rt::make<PxUIDropDownMenu>(10, 105, PxUIDropDownMenu::makeStrIdLabelArray(shown, true),
                                                rt::fn([this](rt::Args a) -> Value {
                                                  currentType = a.empty() ? 0 : a[0].toInt();
                                                  if (curSelectedNote.isArray() && curSelectedNote.length() > 2 &&
                                                      curSelectedNote.at(1).isNumber() &&
                                                      curSelectedNote.at(1).toFloat() > -1) {
                                                    Value type = currentType >= 0 &&
                                                                         size_t(currentType) < curNoteTypes.size()
                                                                     ? Value(curNoteTypes[size_t(currentType)])
                                                                     : Value();
                                                    rt::Array* entry = curSelectedNote.asArray();
                                                    if (entry->items.size() > 3) entry->items[3] = type;
                                                    else entry->push(type);
                                                    grid.updateGrid();
                                                  }
                                                  return {};
                                                }));
  blockPressWhileScrolling.push_back(noteTypeDropDown);
  note->add(label(10, 10, "Sustain length:"));
  note->add(label(10, 50, "Strum time (in miliseconds):"));
  note->add(label(10, 90, "Note type:"));
  note->add(stepperSusLength);
  note->add(strumTimeInputText);
  note->add(noteTypeDropDown);
  UI_box->addGroup(note);
}

void ChartingState::generateUI() {
  if (!bullshitUI) bullshitUI = rt::make<pixie::PxTypedGroup>();
  for (size_t n = bullshitUI->members.size(); n > 0 && bullshitUI->members.size() == n; --n)
    bullshitUI->remove(bullshitUI->members.front(), true);
  const double x = UI_box ? UI_box->x : 0, y = UI_box ? UI_box->y : 0;
  bullshitUI->add(rt::make<pixie::PxText>(x + 20, y + 20, 0, std::string()));
}

void ChartingState::musicBounds() {
  pixie::PxSound* m = music();
  if (!m) return;
  if (m->get_time() < 0) {
    m->pause();
    m->set_time(0);
  } else if (pastTheSong(m->get_time())) {
    m->pause();
    m->set_time(0);
    changeSection();
  }
}

bool ChartingState::pastTheSong(double time) {
  const double length = musicLength();
  if (length > 0 || !(time > 0)) return time > length;
  // No instrumental (a music of no length): the chart's own sections are the
  // song, or no section past the first could be shown. Their end is walked
  // again only once the position has passed the end last found.
  if (time > silentSongEnd_) silentSongEnd_ = ChartTiming::sectionStartTime(_song, int32_t(_song.get("notes").length()));
  return time > silentSongEnd_;
}

void ChartingState::update(double elapsed) {
  curStep = recalculateSteps();
  musicBounds();
  Conductor::songPosition = musicTime();
  // The chart's name follows the Song tab's field (written only when it changed).
  if (UI_songTitle && UI_songTitle->get_text() != shownTitle) {
    shownTitle = UI_songTitle->get_text();
    _song.set("song", Value(shownTitle));
  }

  strumLineUpdateY();
  for (const auto& m : strumLineNotes->members)
    if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr) s->y = strumLine->y;
  if (PxG::mouse) PxG::mouse->set_visible(true);
  camPos->y = strumLine->y;

  if (!disableAutoScrolling || !disableAutoScrolling->get_checked()) {
    if (std::ceil(strumLine->y) >= gridBG->get_height()) {
      if (size_t(curSec + 1) >= _song.get("notes").length()) addSection();
      changeSection(curSec + 1, false);
    } else if (strumLine->y < -10) {
      changeSection(curSec - 1, false);
    }
  }

  controls.mouse();
  const bool typing = controls.blocked();
  if (!typing && !controls.keys(elapsed)) return;

  strumLineNotes->set_visible(vortex);
  quant->set_visible(vortex);

  musicBounds();
  Conductor::songPosition = musicTime();
  strumLineUpdateY();
  camPos->y = strumLine->y;
  const bool playing = music() && music()->get_playing();
  for (const auto& m : strumLineNotes->members)
    if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr) {
      s->y = strumLine->y;
      s->set_alpha(playing ? 1 : 0.35);
    }

  controls.speedKeys();
  if (playbackSpeed <= 0.5) playbackSpeed = 0.5;
  if (playbackSpeed >= 3) playbackSpeed = 3;
  if (music()) music()->set_pitch(playbackSpeed);
  if (vocals) vocals->set_pitch(playbackSpeed);
  if (opponentVocals) opponentVocals->set_pitch(playbackSpeed);

  writeStatusText(shownStatus);
  if (shownStatus != bpmTxt->text) bpmTxt->set_text(shownStatus);

  placement.playbackStep(elapsed);

  // A crossing of a metronome beat ticks, in either direction: a seek across one, played or paused, too.
  if (metronome && metronome->get_checked() && Conductor::songPosition != lastConductorPos) {
    const double interval = 60 / metronomeStepper->get_value();
    const double offset = metronomeOffsetStepper->get_value();
    const double now = std::floor((Conductor::songPosition + offset) / interval / 1000);
    const double before = std::floor((lastConductorPos + offset) / interval / 1000);
    if (now != before && PxG::sound) PxG::sound->play(placement.editorSound("Metronome_Tick"));
  }
  lastConductorPos = Conductor::songPosition;
  MusicBeatState::update(elapsed);
}

std::string ChartingState::statusText() const {
  std::string out;
  writeStatusText(out);
  return out;
}

void ChartingState::writeStatusText(std::string& out) const {
  // Written piece by piece into the caller's text: every piece is short enough
  // to stay off the heap, and the text keeps its room from frame to frame.
  out.clear();
  appendNumber(out, pixie::PxMath::roundDecimal(Conductor::songPosition / 1000, 2));
  out += " / ";
  appendNumber(out, pixie::PxMath::roundDecimal(musicLength() / 1000, 2));
  out += "\nSection: ";
  out += std::to_string(curSec);
  out += "\n\nBeat: ";
  // The beat cut to its first four characters, then read back as a number.
  char beat[rt::number::kMaxText];
  const size_t beatLength = rt::number::write(curDecBeat, beat);
  appendNumber(out, rt::number::parseFloat(std::string_view(beat, std::min<size_t>(beatLength, 4))));
  out += "\n\nStep: ";
  out += std::to_string(curStep);
  out += "\n\nBeat Snap: ";
  out += std::to_string(quantization);
  out += "th";
}

void ChartingState::strumLineUpdateY() {
  const double range = 16 * Conductor::stepCrochet;
  const double z = range > 0 ? std::fmod(zoom(), range) : zoom();
  const double t = (Conductor::songPosition - sectionStartTime()) / z;
  const double quarter = getSectionBeats() / 4;
  strumLine->y = quarter != 0 ? grid.getYfromStrum(t) / quarter : grid.getYfromStrum(t);
}

std::string ChartingState::zoomLabel(double z) {
  if (z < 1) return numberText(std::round(1 / z)) + " / 1";
  return "1 / " + numberText(z);
}

void ChartingState::updateZoom() {
  zoomTxt->set_text("Zoom: " + zoomLabel(zoom()));
  grid.reloadGridLayer();
}

void ChartingState::pauseAndSetVocalsTime() {
  for (pixie::PxSound* v : {vocals.get(), opponentVocals.get()})
    if (v) {
      v->pause();
      v->set_time(musicTime());
    }
}

void ChartingState::changeSection(int32_t sec, bool updateMusic) {
  bool rebuilt = false;
  Value notes = _song.get("notes");
  if (notes.isArray() && sec >= 0 && size_t(sec) < notes.length()) {
    curSec = sec;
    if (updateMusic && music()) {
      music()->pause();
      music()->set_time(sectionStartTime());
      pauseAndSetVocalsTime();
      updateCurStep();
    }
    const double beats = getSectionBeats();
    const double beatsNext = sectionStartTime(1) > musicLength() ? 0 : getSectionBeats(curSec + 1);
    if (beats != lastSecBeats || beatsNext != lastSecBeatsNext) {
      grid.reloadGridLayer();
      rebuilt = true;
    } else {
      grid.updateGrid();
    }
    updateSectionUI();
  } else if (sec != 0) {
    changeSection();
    return;
  }
  Conductor::songPosition = musicTime();
  if (!rebuilt) waveform.updateWaveform();
}

void ChartingState::resetSection(bool songBeginning) {
  grid.updateGrid();
  if (music()) {
    music()->pause();
    music()->set_time(sectionStartTime());
    if (songBeginning) {
      music()->set_time(0);
      curSec = 0;
    }
  } else if (songBeginning) {
    curSec = 0;
  }
  pauseAndSetVocalsTime();
  updateCurStep();
  grid.updateGrid();
  updateSectionUI();
  waveform.updateWaveform();
}

void ChartingState::updateSectionUI() {
  Value sec = currentSection();
  if (stepperBeats) stepperBeats->set_value(getSectionBeats());
  if (check_mustHitSection) check_mustHitSection->set_checked(sec.get("mustHitSection").toBool());
  if (check_gfSection) check_gfSection->set_checked(sec.get("gfSection").toBool());
  if (check_altAnim) check_altAnim->set_checked(sec.get("altAnim").toBool());
  if (check_changeBPM) check_changeBPM->set_checked(sec.get("changeBPM").toBool());
  // A section that changes no tempo plays at the one in force: that is its tempo.
  if (stepperSectionBPM)
    stepperSectionBPM->set_value(sec.get("changeBPM").toBool() ? sec.get("bpm").toFloat()
                                                               : ChartTiming::tempoAt(_song, curSec));
  grid.updateHeads();
}

void ChartingState::undo() {
  if (!undos->items.empty()) undos->items.pop_back();
}

void ChartingState::closeSubState() {
  if (playtesting) {
    if (pixie::PxSound* m = music()) {
      m->pause();
      m->set_time(playtestingTime);
      m->onComplete = playtestingOnComplete;
      m->looped = playtestingLooped;
      if (instVolume) m->set_volume(instVolume->get_value());
      if (check_mute_inst && check_mute_inst->get_checked()) m->set_volume(0);
    }
    auto restore = [this](pixie::PxSound* v, pixie::PxUINumericStepper* volume, pixie::PxUICheckBox* mute) {
      if (!v) return;
      v->pause();
      v->set_time(playtestingTime);
      if (volume) v->set_volume(volume->get_value());
      if (mute && mute->get_checked()) v->set_volume(0);
    };
    restore(vocals.get(), voicesVolume.get(), check_mute_vocals.get());
    restore(opponentVocals.get(), voicesOppVolume.get(), check_mute_vocals_opponent.get());
    DiscordClient::changePresence(std::string("Chart Editor"), presenceName(_song.get("song").toString()));
    // Restored once: a later substate (a prompt) must not move the music back again.
    playtesting = false;
  }
  MusicBeatState::closeSubState();
}

void ChartingState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const Value&, rt::Ref<rt::Array>) {
  widgetEvents.getEvent(id, sender);
}

void ChartingState::destroy() {
  if (closeSlot_)
    if (keel::Application* app = prism::Lib::application())
      if (keel::Window* w = app->window()) w->onClose.remove(closeSlot_);
  closeSlot_ = 0;
  // The strum-time field applies its text on focus loss: not while the screen goes.
  widgetEvents.detach();
  // The Charting tab's settings are kept for the next run.
  if (PxG::save && PxG::save->get_isBound()) PxG::save->flush();
  // The music outlives the editor: its end must not call into a screen that is gone.
  if (pixie::PxSound* m = music(); m && m->onComplete && m->onComplete == loading.onMusicEnd) m->onComplete = nullptr;
  loading.onMusicEnd = nullptr;
  Note::clearLanePalettes();
  NoteTypesConfig::clearNoteTypesData();
  if (missingTextTimer) missingTextTimer->cancel();
  saving.forget();
  grid.releasePool();
  MusicBeatState::destroy();
}

}  // namespace game
