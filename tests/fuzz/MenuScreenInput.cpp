// Fuzz harness of what mods hand the title and the menus: the first byte
// picks the reader. Intro-text files (the rest split at NUL bytes into
// several files), a title layout file through the lenient reader and the
// layout numbers, a saved completed-weeks value, and the error and score
// texts of the story and free-play menus. Nothing may fail; every intro text
// has at least one part and no empty or repeated line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "laxjson/LaxJSON.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/states/FreeplayState.h"
#include "source/states/StoryMenuState.h"
#include "source/states/TitleState.h"

namespace {

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "menu screen input: %s\n", what);
    std::abort();
  }
}

std::vector<std::string> splitAtNul(const std::string& body) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = body.find('\0', start)) != std::string::npos; start = at + 1) parts.push_back(body.substr(start, at - start));
  parts.push_back(body.substr(start));
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Runtime::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
  switch (data[0] % 4) {
    case 0: {
      rt::Ref<rt::Array> texts = game::TitleState::parseIntroTexts(splitAtNul(body));
      std::set<std::string> lines;
      for (const rt::Value& t : texts->items) {
        auto* parts = (t.isArray() ? t.asArray() : nullptr);
        require(parts && !parts->items.empty(), "an intro text without parts");
        std::string line;
        for (size_t i = 0; i < parts->items.size(); ++i) line += (i ? "--" : "") + parts->items[i].toString();
        require(!line.empty(), "an empty intro line");
        require(lines.insert(line).second, "a repeated intro line");
      }
      break;
    }
    case 1: {
      auto title = rt::make<game::TitleState>();
      try {
        title->titleJSON = laxjson::LaxJSON::parse(body, std::string("images/gfDanceTitle.json"));
      } catch (const std::exception&) {
        title->titleJSON = rt::Value();
      }
      for (const char* key : {"titlex", "titley", "startx", "starty", "gfx", "gfy", "bpm"}) title->layoutNumber(key);
      title->breathAt(double(size % 300) / 100);
      break;
    }
    case 2: {
      rt::Value saved;
      try {
        saved = rt::Json::parse(body);
      } catch (const std::exception&) {
        break;
      }
      rt::Ref<rt::Record> weeks = game::StoryMenuState::completedWeeksFrom(saved);
      if (weeks)
        for (const std::string& k : weeks->keys()) require(weeks->get(k).isBool(), "a completed week that is not a Boolean");
      game::FreeplayState::songColor(saved);
      break;
    }
    default:
      game::StoryMenuState::loadingErrorText(body);
      game::FreeplayState::chartErrorText(body);
      if (body.size() >= 8) {
        double rating;
        std::memcpy(&rating, body.data(), sizeof rating);
        game::FreeplayState::ratingText(rating);
      }
      break;
  }
  rt::Log::setHook(nullptr);
  return 0;
}
