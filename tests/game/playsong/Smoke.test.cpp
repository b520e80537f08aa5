/*
 * Runs a four-note chart for 300 frames, then saves a picture and prints script traces and song
 * state for reading by eye; it asserts nothing itself.
 */
#include "tests/game/playsong/PlayFixture.h"

#include "keel/Image.h"
#include "prism/display/Stage.h"

using namespace playtest;

TEST_F(PlayTest, Smoke) {
  // Lanes 0 to 3 belong to the side mustHitSection names, so the first two notes are the
  // opponent's.
  start(chart(R"({"mustHitSection": false, "sectionNotes": [[500, 0, 0], [1000, 1, 400]]},
                 {"mustHitSection": true, "sectionNotes": [[2500, 2, 0], [3000, 3, 0, "Hey!"]]})"));
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  frames(300);
  auto img = prism::Lib::stage()->capture();
  // Without a captured image the picture is skipped and the printing still runs.
  if (img) img->savePNG("/tmp/ps_smoke.png");
  for (auto& t : traces) std::printf("trace: %s\n", t.c_str());
  std::printf("pos %f score %d combo %d misses %d notes %zu unspawn %zu\n", game::Conductor::songPosition, play().songScore,
              play().combo, play().songMisses, size_t(play().notes->length), play().unspawnNotes->size());
}
