// Fuzz harness of what mods and scripts hand the menu objects: the first byte
// picks a menu-character file (the rest is the file's text) or a text for the
// atlas-letter layout (bold or normal, any bytes, also broken UTF-8). Nothing
// may fail; a laid-out text's letters always belong to it and stand in its
// rows, and a character file that cannot be used leaves the sprite showing
// the default character.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "keel/Image.h"
#include "pixie/PxG.h"
#include "runtime/Runtime.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "source/objects/Alphabet.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/TypedAlphabet.h"

namespace {

// A folder with a two-frame menu-character atlas, the default character's
// file and a letter atlas, made once per process.
const std::filesystem::path& fuzzFolder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("px_fuzz_menuobjects_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "assets/shared/images/menucharacters");
    keel::Image img(8, 4);
    img.savePNG((d / "assets/shared/images/menucharacters/atlas.png").string());
    img.savePNG((d / "assets/shared/images/alphabet.png").string());
    rt::File::saveContent((d / "assets/shared/images/menucharacters/atlas.xml").string(),
                          "<TextureAtlas><SubTexture name=\"idle0000\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
                          "<SubTexture name=\"yes0000\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>");
    rt::File::saveContent((d / "assets/shared/images/alphabet.xml").string(),
                          "<TextureAtlas><SubTexture name=\"a bold0000\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
                          "<SubTexture name=\"question normal0000\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/>"
                          "</TextureAtlas>");
    rt::File::saveContent((d / "assets/shared/images/menucharacters/bf.json").string(),
                          R"({"image": "atlas", "scale": 1, "position": [0, 0], "idle_anim": "idle"})");
    return d;
  }();
  return dir;
}

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "menu object input: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Runtime::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint8_t kind = data[0];
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(fuzzFolder());
  rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
  if (pixie::PxG::width <= 0) pixie::PxG::width = 1280;
  if (kind % 2 == 0) {
    rt::File::saveContent("assets/shared/images/menucharacters/fuzz.json", body);
    auto c = rt::make<game::MenuCharacter>(0, "fuzz");
    require(c->character == "fuzz", "the asked name was not kept");
    c->changeCharacter(std::string(""));
    require(!c->visible, "the empty name left the sprite shown");
    c->changeCharacter(std::string("bf"));
    require(c->visible, "the default character is hidden");
  } else {
    auto t = rt::make<game::Alphabet>(3, 4, body, (kind & 2) != 0);
    t->setAlignmentFromString(body.substr(0, 9));
    t->setScale(((kind >> 2) & 3) * 0.5, std::nullopt);
    t->set_scaleY(((kind >> 4) & 3) * 0.75);
    t->update(0.016);
    for (const auto& l : t->letters) {
      require(l && l->parent == t.get(), "a letter of another text");
      require(l->row >= 0 && l->row < t->rows, "a letter outside the rows");
    }
    auto typed = rt::make<game::TypedAlphabet>(0, 0, body, (kind & 64) ? 0.0 : 0.05);
    typed->sound = "";
    typed->update(0.1);
    typed->finishText();
    require(typed->finishedText, "typing did not finish");
  }
  rt::Log::setHook(nullptr);
  std::filesystem::current_path(before);
  return 0;
}
