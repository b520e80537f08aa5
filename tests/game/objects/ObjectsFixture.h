// Shared set-up of the menu-object tests: a game folder of the test's own
// (see GameFolder), a 1280 × 720 game, a clean graphic cache and a camera,
// and atlases drawn by the test: each frame a block of one colour and a
// given size, with its Sparrow frame file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/backend_paths/GameFolder.h"
#include "keel/Image.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/sys/Log.h"

namespace objtest {

struct Frame {
  std::string name;  // the whole frame name, e.g. "a bold0000"
  int32_t width = 30;
  int32_t height = 40;
  uint32_t argb = 0xFFFFFFFF;
};

// Writes "<dir>/<key>.png" and "<dir>/<key>.xml" with the frames side by side.
inline void writeAtlas(const std::string& dir, const std::string& key, const std::vector<Frame>& frames) {
  std::filesystem::create_directories(dir);
  int32_t w = 0, h = 1;
  for (const Frame& f : frames) {
    w += f.width;
    h = std::max(h, f.height);
  }
  keel::Image img(std::max(w, 1), h);
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + key + ".png\">\n";
  int32_t x = 0;
  for (const Frame& f : frames) {
    for (int32_t yy = 0; yy < f.height; ++yy)
      for (int32_t xx = 0; xx < f.width; ++xx) img.pixels[size_t(yy) * size_t(img.width) + size_t(x + xx)] = f.argb;
    std::string name;
    for (char c : f.name) {
      if (c == '&') name += "&amp;";
      else if (c == '"') name += "&quot;";
      else if (c == '<') name += "&lt;";
      else if (c == '>') name += "&gt;";
      else name += c;
    }
    xml += "  <SubTexture name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
           std::to_string(f.width) + "\" height=\"" + std::to_string(f.height) + "\"/>\n";
    x += f.width;
  }
  xml += "</TextureAtlas>\n";
  ASSERT_TRUE(img.savePNG(dir + "/" + key + ".png"));
  rt::File::saveContent(dir + "/" + key + ".xml", xml);
}

// Lines of the trace log while it lives.
struct TraceLog {
  TraceLog() {
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  }
  ~TraceLog() { rt::Log::setHook(nullptr); }
  bool has(std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::vector<std::string> lines;
};

class ObjectsTest : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    pixie::PxG::width = 1280;
    pixie::PxG::height = 720;
    if (pixie::PxG::get_updateFramerate() != 60) {
      pixie::PxG::set_drawFramerate(60);
      pixie::PxG::set_updateFramerate(60);
    }
    pixie::PxGraphicCache::reset();
    if (pixie::PxG::log) pixie::PxG::log->clear();
    camera = rt::make<pixie::PxCamera>();
    pixie::PxG::camera = camera;
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxCamera::_defaultCameras->push(rt::Value(camera));
  }
  void TearDown() override {
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxG::camera = nullptr;
    camera->destroy();
    pixie::PxGraphicCache::reset();
    GameFolder::TearDown();
  }
  static std::string images() { return "assets/shared/images"; }
  rt::Ref<pixie::PxCamera> camera;
};

}  // namespace objtest
