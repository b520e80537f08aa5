// A mod's song played in a start with --debug: in the song the overlay
// opens, its console prints the play state's score (the one the song then
// saves) and names the opponent, and the Tools window's pointer selects that
// character where the camera shows it (the red outline round it in the
// frame). Each step waits for the state it needs (see ProgramDriver.h).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/game/program/DebugOverlay.h"
#include "tests/game/program/ProgramDriver.h"

namespace pxprogram {

namespace moddebug {

// The score the save store at `store` keeps for the chart `chart`, or -1.
inline long savedScore(const fs::path& store, const std::string& chart) {
  std::smatch m;
  const std::string text = readFile(store);
  return std::regex_search(text, m, std::regex("songScores.*" + chart + "i([0-9]+)")) ? std::stol(m[1]) : -1L;
}

// A number the console printed, or NaN for anything else.
inline double number(const std::string& shown) {
  char* end = nullptr;
  const double v = std::strtod(shown.c_str(), &end);
  return !shown.empty() && end && *end == '\0' ? v : std::nan("");
}

// The numbers in a line the console printed, in order.
inline std::vector<double> numbers(const std::string& shown) {
  std::vector<double> out;
  const std::regex number("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?");
  for (auto it = std::sregex_iterator(shown.begin(), shown.end(), number); it != std::sregex_iterator(); ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

// Red pixels of the selection's outline in the band `margin` either side of
// the box's edges.
inline size_t outlineAround(const Frame& f, int x0, int y0, int x1, int y1, int margin = 4) {
  const auto clampX = [&](int x) { return std::clamp(x, 0, f.w); };
  const auto clampY = [&](int y) { return std::clamp(y, 0, f.h); };
  const size_t outer = f.countNear(0xFF0000, 50, clampX(x0 - margin), clampY(y0 - margin), clampX(x1 + margin),
                                   clampY(y1 + margin));
  if (x1 - x0 <= 2 * margin || y1 - y0 <= 2 * margin) return outer;
  return outer - f.countNear(0xFF0000, 50, clampX(x0 + margin), clampY(y0 + margin), clampX(x1 - margin),
                             clampY(y1 - margin));
}

// Console functions, defined in free play, that hold the song where it is
// and let it go on again; each gives whether the song is held. The song also
// holds itself once, at the first update past a tenth of it, when its notes
// (all in its first second) are played: a quarter of a minute of song leaves
// too little time for typing on a busy machine, and a held song waits for the
// steps. Until a song plays, the current state has no song to ask about.
inline const std::string kSongHolders =
    "var songHeld = false; "
    "function holdAfterTheNotes() { if (songHeld) return; "
    "try { if (state.songPercent > 0.1) songHeld = holdSong(); } catch (e:Dynamic) {} } "
    "PxG.signals.postUpdate.add(holdAfterTheNotes); "
    "function holdSong() { state.freezeCamera = true; state.camZooming = false; state.paused = true; "
    "PxG.sound.music.pause(); if (state.vocals != null) state.vocals.pause(); "
    "if (state.opponentVocals != null) state.opponentVocals.pause(); return state.paused; } "
    "function letSongGoOn() { state.paused = false; state.freezeCamera = false; state.camZooming = true; "
    "PxG.sound.music.resume(); if (state.vocals != null) state.vocals.resume(); "
    "if (state.opponentVocals != null) state.opponentVocals.resume(); return state.paused; } ";

}  // namespace moddebug

// The game started with --debug in the game folder of `l`, whose enabled
// mods list the mod's song `modSong` in free play, with `character` as the
// opponent. The song is played from free play (its row found by the console,
// its player notes drummed at the start) with the overlay that F2 opened in
// free play; in the song the console holds it, prints `state.songScore` and
// the opponent's name, the pointer tool clicks the opponent and its outline
// shows round it, and F2 hides the overlay; the song played to its end saves
// the score the console printed (or a better one saved before). The frames
// land in `shots` as mod-debug-console.png and mod-debug-pointer.png.
inline ::testing::AssertionResult debugRunOfTheMod(const Launch& l, const std::string& modSong,
                                                   const std::string& character, const fs::path& shots) {
  using ::testing::AssertionFailure;
  // The song's chart name: its name in lower case, a dash for each space.
  std::string songFolder = modSong;
  for (char& c : songFolder) c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  const fs::path store = l.tmp / "data/Vesk/GLMX/bravio.sol";
  // The flashing-lights warning comes until it has been answered once.
  const bool warning = readFile(store).find("y8:flashing") == std::string::npos;
  const long scoreBefore = moddebug::savedScore(store, songFolder);
  Program p(l.binary, l.game, l.tmp, l.display, {"--debug"}, {}, {}, "mod-debug.log");
  if (!p.findWindow()) return AssertionFailure() << "no window\n" << p.log();
  const Frame menu = toMainMenu(p, warning, true);
  if (!p.logHas("Debug start")) return AssertionFailure() << "not a debug start\n" << p.log();

  // Free play, and the steps down its list to the mod's song: the console
  // finds the song's row, the rows' places tell the selected one.
  p.key("Down");
  // The selection moved: the menu took the key.
  const Frame onFreeplay = waitForStill(p, [&](const Frame& f) { return f.changedFrom(menu) > 0.05; });
  pressForNewScreen(p, "Return", onFreeplay);
  p.key("F2");
  if (!shows(waitFor(p, [](const Frame& f) { return shows(f, kConsole); }), kConsole))
    return AssertionFailure() << "F2 opened no overlay in free play\n" << p.log();
  p.click(kCommandLineX, kCommandLineY);
  const std::vector<double> steps = moddebug::numbers(consoleResult(
      p, moddebug::kSongHolders + "var j = 0; while (state.songs[j].songName != \"" + modSong +
             "\") j++; j + state.grpSongs.members[0].targetY",
      4));
  // On the bar: the keys go to the game again, the overlay stays for the
  // song, where the time before its music ends is short.
  p.click(600, 8);
  if (steps.size() != 1) return AssertionFailure() << "the console found no row for " << modSong << "\n" << p.log();
  const Frame unmoved = p.grab();
  for (int i = 0; i < int(steps[0]); ++i) p.key("Down");
  for (int i = 0; i > int(steps[0]); --i) p.key("Up");
  // The list moved to the song and at rest.
  if (int(steps[0]) != 0) waitForStill(p, [&](const Frame& f) { return f.changedFrom(unmoved) > 0.05; });
  const size_t built = p.logCount(kPlayStateBuilt);
  p.key("Return");
  if (!p.waitForLog(kPlayStateBuilt, built + 1)) return AssertionFailure() << "no song started\n" << p.log();
  if (!p.logHas(": " + songFolder + "\n")) return AssertionFailure() << "not the mod's song\n" << p.log();
  {
    // Through the countdown to the player's notes (the first two beats):
    // the drumming goes on for a while after the score line first changes.
    Drummer drummer(p.window());
    if (!drummer.start()) return AssertionFailure() << "no xdotool pipe";
    const Frame counting = p.grab();
    waitFor(p, [&](const Frame& f) { return f.changedIn(counting, 300, 692, 520, 716) > 0.01; });
    // Two and a half seconds more of the song's sound written, drummed.
    const double scoredAt = p.audio().seconds();
    waitUntil([&] { return p.audio().seconds() >= scoredAt + 2.5; });
  }

  // The overlay, open since free play, and the console's command line
  // clicked. The song lasts as long as its music, a quarter of a minute: the
  // commands are few and typed fast.
  if (!shows(p.grab(), kConsole)) return AssertionFailure() << "the overlay did not stay open in the song\n" << p.log();
  p.click(kCommandLineX, kCommandLineY);
  // The song held where it is while the test looks (it held itself after its
  // notes; the call says so): its clock and its music stopped, the camera
  // frozen and no beat zoom. Otherwise the camera moves when a section
  // changes or a singer turns, so that the box read below is no longer where
  // the frame after the click shows the character, and the song (a quarter of
  // a minute) may end before the steps on a busy machine.
  if (consoleResult(p, "holdSong()") != "true") return AssertionFailure() << "the song was not held\n" << p.log();
  const std::string score = consoleResult(p, "state.songScore", 4);
  // The opponent's name, and where its box shows: its view position through the camera's zoom.
  const std::string shown = consoleResult(
      p, "[state.dad.curCharacter, (state.dad.x - PxG.camera.scroll.x * state.dad.scrollFactor.x - "
         "PxG.camera.viewMarginX) * PxG.camera.zoom + PxG.camera.x, (state.dad.y - PxG.camera.scroll.y * "
         "state.dad.scrollFactor.y - PxG.camera.viewMarginY) * PxG.camera.zoom + PxG.camera.y, state.dad.width * "
         "PxG.camera.zoom, state.dad.height * PxG.camera.zoom]",
      4);
  const Frame console = p.grab();
  if (!(moddebug::number(score) > 0)) return AssertionFailure() << "the console printed no score: " << score << "\n" << p.log();
  if (shown.rfind("[" + character + ",", 0) != 0)
    return AssertionFailure() << "the opponent is not " << character << ": " << shown << "\n" << p.log();
  const std::vector<double> box = moddebug::numbers(shown.substr(character.size() + 2));
  if (box.size() != 4 || !(box[2] > 20 && box[3] > 20)) return AssertionFailure() << "no box for the opponent\n" << p.log();
  const double left = box[0], top = box[1], width = box[2], height = box[3];
  const int x0 = int(left), y0 = int(top), x1 = int(left + width), y1 = int(top + height);
  // The point clicked: the middle of the box's part on the stage.
  const int cx = (std::max(x0, 0) + std::min(x1, 1280)) / 2, cy = (std::max(y0, 0) + std::min(y1, 720)) / 2;

  // The console and watch windows put away, so the click lands on the game.
  p.click(kConsoleButtonX, kButtonY);
  p.click(kWatchButtonX, kButtonY);
  waitFor(p, [](const Frame& f) { return !shows(f, kConsole) && !shows(f, kWatch); });
  pressToolButton(p, kPointerButtonX, kPointerButtonY, [&] {
    p.buttonDown();
    p.buttonUp();
  });
  const size_t redBefore = moddebug::outlineAround(p.grab(), x0, y0, x1, y1);
  // A line along the box's edges on the stage: at least half of it red.
  const int visible = std::min(x1, 1280) - std::max(x0, 0) + std::min(y1, 720) - std::max(y0, 0);
  const auto outlined = [&](const Frame& f) {
    return moddebug::outlineAround(f, x0, y0, x1, y1) > redBefore + size_t(visible) / 2;
  };
  p.click(cx, cy);
  const Frame picked = waitFor(p, outlined);
  const size_t red = moddebug::outlineAround(picked, x0, y0, x1, y1);
  // Back as they were for the next debug start, the song going on, and the overlay hidden.
  p.click(kPointerButtonX, kPointerButtonY);
  p.click(kConsoleButtonX, kButtonY);
  p.click(kCommandLineX, kCommandLineY);
  const std::string resumed = consoleResult(p, "letSongGoOn()");
  p.click(kWatchButtonX, kButtonY);
  if (resumed != "false") return AssertionFailure() << "the song was not let go on\n" << p.log();
  p.click(600, 8);  // the keys to the game: F2 hides the overlay in the song
  p.key("F2");
  if (shows(waitFor(p, [](const Frame& f) { return !shows(f, kConsole); }), kConsole))
    return AssertionFailure() << "F2 did not hide the overlay in the song\n" << p.log();
  p.keep(console, (shots / "mod-debug-console.png").string());
  p.keep(picked, (shots / "mod-debug-pointer.png").string());
  if (!outlined(picked))
    return AssertionFailure() << "no outline round the opponent's box (" << x0 << ", " << y0 << ") - (" << x1 << ", "
                              << y1 << "): " << red << " red pixels, " << redBefore << " before the click";

  // The song to its end: the score the console printed is the one it saves.
  if (!p.waitForLog(kSongOverToFreeplay)) return AssertionFailure() << "the song never ended\n" << p.log();
  const long expected = std::max(scoreBefore, long(moddebug::number(score)));
  if (!waitUntil([&] { return moddebug::savedScore(store, songFolder) == expected; }))
    return AssertionFailure() << "the console printed " << score << ", the song saved "
                              << moddebug::savedScore(store, songFolder);
  freeplayToTheEnd(p);
  p.waitExit();
  return ::testing::AssertionSuccess();
}

}  // namespace pxprogram
