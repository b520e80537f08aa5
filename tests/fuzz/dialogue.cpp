// Dialogue and portrait files as mods hand them in: the first byte picks a
// portrait file (the rest is its text) or a dialogue file. Nothing may fail:
// a portrait always has something to show and plays any expression asked
// for; a dialogue box built from any file that reads as an object runs its
// lines to the end, with its line and speaker counters inside their lists,
// and closes.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "keel/Image.h"
#include "pixie/PxG.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/cutscenes/DialogueCharacter.h"

namespace {

// A folder with a small portrait atlas and the default portrait, made once per process.
const std::filesystem::path& fuzzFolder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("px_fuzz_dialogue_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "assets/shared/images/dialogue");
    keel::Image img(8, 4);
    img.savePNG((d / "assets/shared/images/dialogue/face.png").string());
    rt::File::saveContent((d / "assets/shared/images/dialogue/face.xml").string(),
                          "<TextureAtlas><SubTexture name=\"talk0000\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
                          "<SubTexture name=\"idle0000\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>");
    rt::File::saveContent((d / "assets/shared/images/dialogue/bf.json").string(),
                          R"({"image": "face", "dialogue_pos": "right", "scale": 1, "position": [0, 0],
                              "animations": [{"anim": "talk", "loop_name": "talk", "loop_offsets": [0, 0],
                                              "idle_name": "idle", "idle_offsets": [0, 0]}]})");
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::init();
  static const bool quiet = (rt::Log::setHook([](std::string_view, int32_t, std::string_view) {}), true);
  (void)quiet;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(fuzzFolder());
  if (pixie::PxG::width <= 0) pixie::PxG::width = 1280;
  if (pixie::PxG::height <= 0) pixie::PxG::height = 720;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    rt::File::saveContent("assets/shared/images/dialogue/fuzz.json", body);
    auto p = rt::make<game::DialogueCharacter>(0, 0, std::string("fuzz"));
    fuzz::require(p->curCharacter == "fuzz", "the asked name was not kept");
    fuzz::require(p->get_numFrames() > 0, "the portrait has nothing to show");
    for (const char* expression : {"talk", "idle", "", "missing"}) {
      p->playAnim(std::string(expression), false);
      p->playAnim(std::string(expression), true);
    }
    p->playAnim(std::nullopt);
    p->animationIsLoop();
  } else {
    rt::Value file = game::DialogueBoxKelvo::readDialogue(body);
    if (!file.isNull()) {
      auto box = rt::make<game::DialogueBoxKelvo>(file);
      rt::Value lines = file.get("dialogue");
      const size_t count = lines.isArray() ? lines.asArray()->size() : 0;
      for (int step = 0; step < 64 && box->exists; ++step) {
        fuzz::require(box->currentText >= 0 && size_t(box->currentText) <= count, "the line counter left the list");
        fuzz::require(box->lastCharacter < int32_t(box->arrayCharacters->size()), "the speaker is not a portrait");
        if (!box->dialogueEnded) {
          // As the accept key does: complete the line, then the next one (past the last: close).
          if (box->daText) box->daText->finishText();
          box->startNextDialog();
        }
        box->update(0.25);
      }
      fuzz::require(box->dialogueEnded, "the conversation did not end");
      box->destroy();
    }
  }
  std::filesystem::current_path(before);
  return 0;
}
