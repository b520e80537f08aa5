/*
 * Acts on the running play state through the typed PlayHost instead of through member names. The
 * host is looked up at the moment of use, and without one state() gives null and the steps and
 * game-over defaults do nothing. Chart values come from PlayStateLink.
 */
#include "source/cutscenes/PlayStateCalls.h"

#include <cctype>

#include "source/objects/PlayStateLink.h"

namespace game {

namespace {

// Judged by the value's text form, so "" and "  " are blank while the number 0, as "0", is not.
bool blank(const rt::Value& v) {
  if (v.isNull()) return true;
  for (char c : v.toString())
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

pixie::PxState* PlayStateCalls::state() {
  PlayHost* host = PlayHost::running().get();
  return host ? &host->hostState() : nullptr;
}

std::string PlayStateCalls::chartSongLower() {
  std::string name = PlayStateLink::songText("song");
  // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Step is a plain function pointer, so the lambdas passed in cannot capture a play state and keep
// it alive.
rt::Ref<rt::Function> PlayStateCalls::forward(Step step, const char* name) {
  return rt::fn(
      [step](rt::Args) {
        // Held for the step: it may end the song and let the play state go.
        if (auto host = PlayHost::running().lock()) step(*host.get());
        return rt::Value();
      },
      name);
}

rt::Ref<rt::Function> PlayStateCalls::startCountdown() {
  return forward([](PlayHost& h) { h.startCountdown(); }, "startCountdown");
}
rt::Ref<rt::Function> PlayStateCalls::startNextDialogue() {
  return forward([](PlayHost& h) { h.startNextDialogue(); }, "startNextDialogue");
}
rt::Ref<rt::Function> PlayStateCalls::skipDialogue() {
  return forward([](PlayHost& h) { h.skipDialogue(); }, "skipDialogue");
}

void PlayStateCalls::pixelGameOverDefaults() {
  using Part = PlayHost::GameOverPart;
  struct Default {
    const char* key;
    Part part;
    const char* value;
  };
  static constexpr Default defaults[] = {{"gameOverSound", Part::DeathSound, "brv_loss_sfx-pixel"},
                                         {"gameOverLoop", Part::LoopSound, "gameOver-pixel"},
                                         {"gameOverEnd", Part::EndSound, "gameOverEnd-pixel"},
                                         {"gameOverChar", Part::Character, "bf-pixel-dead"}};
  PlayHost* host = PlayHost::running().get();
  if (!host) return;
  // A chart with gameOverChar "  " gets "bf-pixel-dead"; one that names a character keeps its own.
  for (const Default& d : defaults)
    if (blank(PlayStateLink::songValue(d.key))) host->setGameOverPart(d.part, d.value);
}

}  // namespace game
