// ID3Info: the text tags of a sound file (taken from Vorbis comments for OGG).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API ID3Info : public rt::Object {
  RT_CLASS(ID3Info, rt::Object)

 public:
  std::string songName, artist, album, comment, genre, track, year;
  // Fills the fields from tags; false when none of them was present.
  bool setFrom(const std::vector<std::pair<std::string, std::string>>& tags);
};

}  // namespace prism
