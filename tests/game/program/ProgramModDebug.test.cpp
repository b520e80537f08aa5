// The editors' mod, "moonmoth", assembled from the goldens of what its
// editors write (its chart naming the new character as the opponent),
// enabled with the demo mod, and its song played in a
// start with --debug: the overlay, the console's score and the pointer on
// the new character.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/program/ModDebugRun.h"
#include "tests/game/program/MoonmothMod.h"
#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;
using namespace pxprogram::moonmoth;

namespace {

// The mod as the editors leave it, from the goldens; why it cannot be made, or empty.
std::string assembleMod(const Launch& l) {
  if (const std::string why = makeModFolder(l); !why.empty()) return why;
  const fs::path mod = l.game / "mods" / kMod;
  for (const auto& [golden, path] : editorFiles()) fs::copy_file(kGolden + golden, mod / path);
  const fs::path chart = mod / "data" / kSongFolder / (kSongFolder + ".json");
  std::string text = readFile(chart);
  const std::string opponent = "\"player2\": \"dad\"";
  const size_t at = text.find(opponent);
  if (at == std::string::npos) return "the golden chart names no opponent";
  text.replace(at, opponent.size(), "\"player2\": \"" + kCharacter + "\"");
  std::ofstream(chart, std::ios::binary) << text;
  std::ofstream(l.game / "modsList.txt") << kMod << "|1\nlanternlab|1";
  return {};
}

}  // namespace

TEST(ProgramModDebug, TheModsSongInADebugStartShowsTheScoreAndSelectsTheNewCharacter) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program driven by real keys is checked in the optimised build";
#endif
  const Launch launch = prepare("mod-debug");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  if (const std::string why = assembleMod(launch); !why.empty()) GTEST_SKIP() << why;
  EXPECT_TRUE(debugRunOfTheMod(launch, kSong, kCharacter, launch.shots / "editors"));
}
