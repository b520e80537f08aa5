/*
 * Copies known tags from a list of key and value pairs into text fields, using a table that pairs
 * each tag name with a pointer to its field.
 */
#include "prism/media/ID3Info.h"

#include "runtime/ClassBuilder.h"

namespace prism {

bool ID3Info::setFrom(const std::vector<std::pair<std::string, std::string>>& tags) {
  struct Slot {
    const char* tag;
    std::string ID3Info::*field;
  };
  static const Slot slots[] = {{"TITLE", &ID3Info::songName}, {"ARTIST", &ID3Info::artist},
                               {"ALBUM", &ID3Info::album},    {"COMMENT", &ID3Info::comment},
                               {"DESCRIPTION", &ID3Info::comment}, {"GENRE", &ID3Info::genre},
                               {"TRACKNUMBER", &ID3Info::track}, {"DATE", &ID3Info::year}};
  bool any = false;
  // A field that already has text is not overwritten, so the earlier tag in the list wins: a
  // non-empty DESCRIPTION before COMMENT leaves the description in comment.
  for (auto& [k, v] : tags)
    for (const Slot& s : slots)
      if (k == s.tag && (this->*s.field).empty()) {
        this->*s.field = v;
        any = true;
      }
  return any;
}

}  // namespace prism

using prism::ID3Info;

RT_REFLECT(ID3Info, "prism.media.ID3Info") {
  c.field("songName", &ID3Info::songName)
      .field("artist", &ID3Info::artist)
      .field("album", &ID3Info::album)
      .field("comment", &ID3Info::comment)
      .field("genre", &ID3Info::genre)
      .field("track", &ID3Info::track)
      .field("year", &ID3Info::year)
      .constructor<>();
}
