// A tiny video of known colours for the video tests, made by ffmpeg: red,
// then green, then blue, half a second each, 64 × 48 at 24 frames a second,
// MPEG-4 in MP4 like the game's own videos.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vidtest {

// Writes the clip to `path`; false when ffmpeg is missing or fails.
inline bool makeColourClip(const std::string& path, double secondsEach = 0.5) {
  const std::string d = std::to_string(secondsEach);
  const std::string cmd =
      "ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=64x48:r=24:d=" + d + " -f lavfi -i color=c=lime:s=64x48:r=24:d=" +
      d + " -f lavfi -i color=c=blue:s=64x48:r=24:d=" + d +
      " -filter_complex \"[0][1][2]concat=n=3:v=1:a=0\" -c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" + path + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0 && std::filesystem::exists(path);
}

// 'r', 'g' or 'b' when one channel clearly leads, else 0.
inline char colourName(uint32_t argb) {
  int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (r > 200 && g < 60 && b < 60) return 'r';
  if (g > 200 && r < 60 && b < 60) return 'g';
  if (b > 200 && r < 60 && g < 60) return 'b';
  return 0;
}

}  // namespace vidtest
