// Text drawn into pixels with huge line counts: the first byte picks.
// Even: the story menu's track list. The next two bytes repeat the week
// file's songs up to 4,095 times (a mod week of thousands of songs), the
// rest is the week file; its track list is laid into the menu's track-list
// text, which draws it into its graphic. Odd: a text field. The next bytes
// give the font size, the number of lines (up to 4,095), the wrapping and
// auto-size mode, the width and the height; the rest is the line, repeated.
// Nothing may fail; no picture is larger than the largest bitmap, and the
// text's graphic is its bitmap's size.
// fuzz-libs: game
#include <algorithm>

#include "FuzzSupport.h"
#include "laxjson/LaxJSON.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxAxes.h"
#include "prism/display/BitmapData.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "runtime/sys/Log.h"
#include "source/backend/WeekData.h"
#include "source/states/StoryMenuLayout.h"
#include "source/states/StoryMenuState.h"

namespace {

constexpr size_t kMostLines = 4095;
// A repeated line is cut to this many bytes, so that the field stays near
// one bitmap's width and the run within the fuzzer's memory.
constexpr size_t kRepeatedLine = 64;

size_t lineCount(const uint8_t* p) { return (size_t(p[0]) | size_t(p[1]) << 8) % (kMostLines + 1); }

bool withinBitmaps(const prism::BitmapData* b) {
  return !b || (b->get_width() <= prism::BitmapData::kMaxSide && b->get_height() <= prism::BitmapData::kMaxSide);
}

void trackList(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t repeat = std::max<size_t>(1, lineCount(data));
  rt::Value file;
  if (!fuzz::attempt([&] { file = laxjson::LaxJSON::parse(fuzz::text(data + 2, size - 2), std::string("weeks/fuzz.json")); }))
    return;
  auto week = rt::make<game::WeekData>(file, "fuzz");
  if (repeat > 1 && week->songs) {
    const std::vector<rt::Value> songs = week->songs->items;
    week->songs->items.clear();
    for (size_t i = 0; i < repeat; ++i)
      for (const rt::Value& song : songs) {
        rt::Value entry = song;
        if (song.isArray() && song.length() > 0 && song.at(0).isString())
          entry = rt::list({rt::Value(song.at(0).asString().substr(0, kRepeatedLine))});
        week->songs->push(entry);
      }
  }
  rt::Ref<pixie::PxText> text = game::StoryMenuLayout::trackList(0);
  text->set_text(game::StoryMenuState::trackListText(*week));
  text->screenCenter(pixie::PxAxes::X);
  text->drawFrame(true);
  text->updateHitbox();
  if (text->graphic && text->graphic->bitmap) {
    const prism::BitmapData* b = text->graphic->bitmap.get();
    fuzz::require(withinBitmaps(b), "a track list larger than a bitmap");
    fuzz::require(text->frameWidth == b->get_width() && text->frameHeight == b->get_height(),
                  "the track list's frame is not its bitmap's size");
  }
  text->destroy();
}

void field(const uint8_t* data, size_t size) {
  if (size < 6) return;
  const size_t lines = std::max<size_t>(1, lineCount(data + 1));
  std::string line = fuzz::text(data + 6, size - 6);
  if (lines > 1 && line.size() > kRepeatedLine) line.resize(kRepeatedLine);
  std::string all;
  all.reserve((line.size() + 1) * lines);
  for (size_t i = 0; i < lines; ++i) all += line + "\n";
  auto tf = rt::make<prism::TextField>();
  auto f = rt::make<prism::TextFormat>();
  f->size = 8 + data[0] % 57;
  tf->set_defaultTextFormat(f);
  static const char* modes[] = {"none", "left", "center", "right"};
  tf->set_wordWrap(data[3] & 1);
  tf->set_autoSize(modes[(data[3] >> 1) % 4]);
  tf->set_width(1 + double(data[4]) * 16);
  tf->set_height(1 + double(data[5]) * 64);
  tf->set_text(all);
  fuzz::require(withinBitmaps(tf->rendered()), "a text picture larger than a bitmap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  if (size == 0) return 0;
  static const bool ready = [] {
    rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
    if (pixie::PxG::width <= 0) pixie::PxG::width = 1280;
    if (pixie::PxG::height <= 0) pixie::PxG::height = 720;
    return true;
  }();
  (void)ready;
  if (data[0] % 2 == 0) trackList(data + 1, size - 1);
  else field(data + 1, size - 1);
  return 0;
}
