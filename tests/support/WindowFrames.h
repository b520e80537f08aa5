// Frames read back from a test window: saved for a person to look at, kept
// for checks, and the bright pixels of a rectangle counted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keel/Image.h"
#include "prism/display/Stage.h"

namespace pxtest {

class WindowFrames {
 public:
  // Frames are saved as "<prefix><name>.png", the folders made as needed.
  explicit WindowFrames(std::string prefix) : prefix_(std::move(prefix)) {}

  // Reads the stage's frame back, saves it and keeps it.
  void capture(prism::Stage& stage, const std::string& name) {
    auto img = stage.capture();
    ASSERT_TRUE(img);
    const std::filesystem::path file(prefix_ + name + ".png");
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    img->savePNG(file.string());
    shots.push_back(img);
  }
  // Bright pixels in a rectangle given in game coordinates, the window
  // showing the game at 1 / `shrink` of its size.
  static int lit(const rt::Ref<keel::Image>& img, int x0, int y0, int x1, int y1, int shrink = 2) {
    int n = 0;
    for (int y = y0 / shrink; y < y1 / shrink && y < img->height; ++y)
      for (int x = x0 / shrink; x < x1 / shrink && x < img->width; ++x) {
        uint32_t p = img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
        n += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 240;
      }
    return n;
  }

  // The build tree's folder for saved frames (beside the game folder), made
  // when first asked for, with its separator.
  static std::string screensDir() {
    const std::filesystem::path dir = std::filesystem::path(PX_GAME_DIR).parent_path() / "screens";
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
  }

  std::vector<rt::Ref<keel::Image>> shots;

 private:
  std::string prefix_;
};

}  // namespace pxtest
