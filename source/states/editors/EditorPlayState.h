// EditorPlayState: the chart editor's test play. The editor opens it over
// itself to play the chart it edits (the very record of `PlayState.SONG`)
// from the editor's song position at the editor's playback rate: a one-beat
// lead-in, then the instrumental and both voice tracks from that time, the
// eight receptors, the notes and sustain pieces of the chart from there on,
// key input judged by the music's time when each key event arrives, rating,
// combo and digit pop-ups, note splashes and one score line. No characters,
// stage, health, events, scripts or pause menu. Esc, the back action or the
// end of the instrumental hands control back to the editor; nothing of the
// run is kept.
//
// It shares the play state's parts: the notes a chart asks for
// (`ChartNotes`, `NoteChain`), the counting of hits, misses, combo and
// accuracy (`Scoreboard`) and the combo's digits (`RatingText`).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Value.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/BindSet.h"
#include "source/states/NoteField.h"
#include "source/states/NoteLanes.h"
#include "source/states/Scoreboard.h"

namespace pixie {
class PxSound;
class PxSprite;
class PxText;
class PxTimer;
class PxTypedGroup;
}  // namespace pixie

namespace prism {
class KeyboardEvent;
class Sound;
class Stage;
}  // namespace prism

namespace game {

class Note;

class PX_GAME_API EditorPlayState : public MusicBeatSubstate, public PlayStateLink::SpeedSource {
  RT_CLASS(EditorPlayState, MusicBeatSubstate)

 public:
  explicit EditorPlayState(double playbackRate = 1);
  ~EditorPlayState() override;

  rt::Ref<pixie::PxTimer> finishTimer;
  double noteKillOffset = 350;
  double spawnTime = 2000;
  bool startingSong = true;
  double playbackRate = 1;
  rt::Ref<pixie::PxSound> vocals;
  rt::Ref<pixie::PxSound> opponentVocals;
  rt::Ref<pixie::PxSound> inst;
  rt::Ref<pixie::PxTypedGroup> notes;
  rt::Ref<rt::Array> unspawnNotes = rt::make<rt::Array>();
  rt::Ref<pixie::PxTypedGroup> strumLineNotes;
  rt::Ref<pixie::PxTypedGroup> opponentStrums;
  rt::Ref<pixie::PxTypedGroup> playerStrums;
  rt::Ref<pixie::PxTypedGroup> grpNoteSplashes;
  rt::Ref<pixie::PxSprite> lastRating;
  rt::Ref<pixie::PxSprite> lastCombo;
  rt::Ref<rt::Array> lastScore = rt::make<rt::Array>();
  std::vector<std::string> keysArray{"note_left", "note_down", "note_up", "note_right"};
  double songLength = 0;
  double songSpeed = 1;
  double noteSongSpeed() const override { return songSpeed; }
  // Hits, misses, combo, accuracy and the pop-up switches (scripts see its
  // fields as this state's own).
  Scoreboard board;
  double startOffset = 0;
  double startPos = 0;
  double timerToStart = 0;
  rt::Ref<pixie::PxText> scoreTxt;
  rt::Ref<pixie::PxText> dataTxt;
  bool guitarHeroSustains = false;
  int32_t lastStepHit = -1;
  int32_t lastBeatHit = -1;

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void stepHit() override;
  void beatHit() override;
  void sectionHit() override;

  // Set-up and the song loop.
  void generateSong(const std::string& song = "");
  void generateStaticArrows(int32_t player);
  void startSong();
  void finishSong();
  void endSong();
  void resyncVocals();
  // The character file of a name, as a record; a file that is missing,
  // unreadable or no record gives the default character's (an empty record
  // when even that cannot be read).
  static rt::Value loadCharacterFile(const std::string& name);

  // Input and note hits.
  void onKeyPress(prism::KeyboardEvent& event);
  void onKeyRelease(prism::KeyboardEvent& event);
  void keyPressed(int32_t key);
  void keyReleased(int32_t key);
  void keysCheck();
  void goodNoteHit(Note* note);
  void opponentNoteHit(Note* note);
  void noteMiss(Note* note);
  void invalidateNote(Note* note);
  void spawnNoteSplashOnNote(Note* note);
  void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);

  // Judgement, the score line and the pop-ups.
  void popUpScore(Note* note);
  void cachePopUpScore();
  void RecalculateRating(bool badHit = false);
  void fullComboUpdate();
  void updateScore(bool miss = false);
  // What the score line says for the counts of a run: "Hits: H | Misses: M | Rating: R".
  static std::string scoreLine(const Scoreboard& board);

  // The lane a key code is bound to (-1 for none), by the bindings read at set-up.
  int32_t laneOfKey(int32_t keyCode) const;

 private:
  // The keyboard and gamepad bindings of the four lanes and the back action, read once at set-up.
  BindSet binds_;
  NoteLanes lanes_;
  void spawnNotes();
  void updateNotes();
  void updateDataText();
  // A pop-up sprite of an image, fixed on the screen, centred.
  rt::Ref<pixie::PxSprite> popUp(const std::string& image);
  // Puts a pop-up just before the receptors in the display order.
  void insertPopUp(const rt::Ref<pixie::PxSprite>& sprite);

  rt::Ref<prism::Sound> instSound_;
  prism::Stage* stage_ = nullptr;
  rt::Ref<rt::Function> keyDown_, keyUp_;
  // Lets the stage's listeners find out that this state is gone.
  std::shared_ptr<EditorPlayState*> self_;
  // The chart's values the frames, steps and hits use, read once as the test
  // play is made: nothing changes the chart while it plays.
  bool needsVoices_ = false;
  double fakeCrochet_ = 0;
  // Reused from frame to frame and press to press.
  std::vector<rt::Ref<Note>> live_;
  std::string line_;
  rt::Value fadeOut_;
  // Set by endSong: the editor has its music back (paused at the test play's
  // start), and the rest of that frame, which still tracks the steps, must
  // not set it playing again to catch up with the test play's clock.
  bool ended_ = false;
};

}  // namespace game
