// The names the chart editor's test play gives scripts and the by-name door:
// its fields (the scoreboard's under the test play's own names) and methods.
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxTimer.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/ClassBuilder.h"
#include "source/objects/Note.h"
#include "source/states/ScoreboardFields.h"
#include "source/states/editors/EditorPlayState.h"

using game::EditorPlayState;
using game::Scoreboard;
using S = EditorPlayState;
using V = rt::Value;

// Registers the class under its dotted name by calls on the builder `c`: the state's own fields
// first, then the scoreboard's, then the methods and the constructor. The quoted strings are the
// names that scripts and by-name callers use, so a C++ member can be renamed without breaking them
// as long as its string stays the same.
RT_REFLECT(EditorPlayState, "states.editors.EditorPlayState") {
  // A pointer to member is enough for these, since they belong to EditorPlayState itself. Private
  // members such as `binds_` and `ended_` are not listed.
  c.field("finishTimer", &S::finishTimer)
      .field("noteKillOffset", &S::noteKillOffset)
      .field("spawnTime", &S::spawnTime)
      .field("startingSong", &S::startingSong)
      .field("playbackRate", &S::playbackRate)
      .field("vocals", &S::vocals)
      .field("opponentVocals", &S::opponentVocals)
      .field("inst", &S::inst)
      .field("notes", &S::notes)
      .field("unspawnNotes", &S::unspawnNotes)
      .field("strumLineNotes", &S::strumLineNotes)
      .field("opponentStrums", &S::opponentStrums)
      .field("playerStrums", &S::playerStrums)
      .field("grpNoteSplashes", &S::grpNoteSplashes)
      .field("lastRating", &S::lastRating)
      .field("lastCombo", &S::lastCombo)
      .field("lastScore", &S::lastScore)
      .field("keysArray", &S::keysArray)
      .field("songLength", &S::songLength)
      .field("songSpeed", &S::songSpeed)
      .field("startOffset", &S::startOffset)
      .field("startPos", &S::startPos)
      .field("timerToStart", &S::timerToStart)
      .field("scoreTxt", &S::scoreTxt)
      .field("dataTxt", &S::dataTxt)
      .field("guitarHeroSustains", &S::guitarHeroSustains)
      .field("lastStepHit", &S::lastStepHit)
      .field("lastBeatHit", &S::lastBeatHit);
  // These values live inside the `board` member, so no pointer to a member of EditorPlayState can
  // name them directly. Each call passes the two steps instead, the board within the state and the
  // field within the board: `combo` asked of the state is `board.combo`.
  game::bindBoardField(c, "ratingsData", &S::board, &Scoreboard::ratingsData);
  game::bindBoardField(c, "combo", &S::board, &Scoreboard::combo);
  game::bindBoardField(c, "songHits", &S::board, &Scoreboard::songHits);
  game::bindBoardField(c, "songMisses", &S::board, &Scoreboard::songMisses);
  game::bindBoardField(c, "totalPlayed", &S::board, &Scoreboard::totalPlayed);
  game::bindBoardField(c, "totalNotesHit", &S::board, &Scoreboard::totalNotesHit);
  game::bindBoardField(c, "ratingPercent", &S::board, &Scoreboard::ratingPercent);
  game::bindBoardField(c, "ratingFC", &S::board, &Scoreboard::ratingFC);
  game::bindBoardField(c, "showCombo", &S::board, &Scoreboard::showCombo);
  game::bindBoardField(c, "showComboNum", &S::board, &Scoreboard::showComboNum);
  game::bindBoardField(c, "showRating", &S::board, &Scoreboard::showRating);
  // Default arguments are not part of a C++ function's type, so the braced lists repeat them for
  // by-name calls and must stay equal to the header's: an empty song for generateSong, a null note
  // for spawnNoteSplash, false for RecalculateRating and updateScore, 1.0 for the constructor's
  // playback rate. The key handlers take a reference, so lambdas accept a pointer and turn a null
  // event into a no-op. loadCharacterFile needs no instance and is registered as static.
  c.method("update", &S::update)
      .method("destroy", &S::destroy)
      .method("stepHit", &S::stepHit)
      .method("beatHit", &S::beatHit)
      .method("sectionHit", &S::sectionHit)
      .method("startSong", &S::startSong)
      .method("generateSong", &S::generateSong, {V("")})
      .method("generateStaticArrows", &S::generateStaticArrows)
      .method("finishSong", &S::finishSong)
      .method("endSong", &S::endSong)
      .method("resyncVocals", &S::resyncVocals)
      .staticMethod("loadCharacterFile", &S::loadCharacterFile)
      .method("onKeyPress", [](S& s, prism::KeyboardEvent* e) { if (e) s.onKeyPress(*e); })
      .method("onKeyRelease", [](S& s, prism::KeyboardEvent* e) { if (e) s.onKeyRelease(*e); })
      .method("keyPressed", &S::keyPressed)
      .method("keyReleased", &S::keyReleased)
      .method("keysCheck", &S::keysCheck)
      .method("goodNoteHit", &S::goodNoteHit)
      .method("opponentNoteHit", &S::opponentNoteHit)
      .method("noteMiss", &S::noteMiss)
      .method("invalidateNote", &S::invalidateNote)
      .method("spawnNoteSplashOnNote", &S::spawnNoteSplashOnNote)
      .method("spawnNoteSplash", &S::spawnNoteSplash, {V()})
      .method("popUpScore", &S::popUpScore)
      .method("cachePopUpScore", &S::cachePopUpScore)
      .method("RecalculateRating", &S::RecalculateRating, {V(false)})
      .method("fullComboUpdate", &S::fullComboUpdate)
      .method("updateScore", &S::updateScore, {V(false)})
      .constructor<double>({V(1.0)});
}
