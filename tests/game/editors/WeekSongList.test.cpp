// The week's song list as the songs field rewrites it: by name, so a kept
// song keeps its icon and colour wherever it moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "source/states/editors/WeekSongList.h"

namespace {

using game::WeekSongList;

// The text is spliced in as raw JSON, so a case can pass a list, a bare number or anything else as
// "songs".
rt::Ref<rt::Record> week(const std::string& songsJson) {
  rt::Value v = rt::Json::parse("{\"songs\": " + songsJson + "}");
  return rt::Ref<rt::Record>(v.asRecord());
}

std::string songsOf(rt::Record& w) { return rt::Json::stringify(w.get("songs")); }

TEST(WeekSongList, TypedNamesRewriteTheListByName) {
  // Each song has its own icon and colour, so an entry that picks up a neighbour's data shows in
  // the result.
  const std::string abc = R"([["A","ia",[1,1,1]],["B","ib",[2,2,2]],["C","ic",[3,3,3]]])";
  struct Case {
    const char* what;
    std::string before;
    const char* typed;
    const char* after;
  };
  // In the rename case "Bee" matches no old name and "B" is no longer typed, so "Bee" takes over
  // B's icon and colour, while A and C are matched by name.
  const Case cases[] = {
      {"blanks around names, new entries with the defaults", "[]", " Alpha, Beta ,Gamma ",
       R"([["Alpha","dad",[146,113,253]],["Beta","dad",[146,113,253]],["Gamma","dad",[146,113,253]]])"},
      {"the first removed: the others keep theirs", abc, "B, C", R"([["B","ib",[2,2,2]],["C","ic",[3,3,3]]])"},
      {"shortened from the end", abc, "A, B", R"([["A","ia",[1,1,1]],["B","ib",[2,2,2]]])"},
      {"moved", abc, "C, A", R"([["C","ic",[3,3,3]],["A","ia",[1,1,1]]])"},
      {"empty names dropped", abc, "A,, ,C,", R"([["A","ia",[1,1,1]],["C","ic",[3,3,3]]])"},
      {"cleared", abc, "", "[]"},
      {"renamed while typed: the gone name's entry", abc, "A, Bee, C",
       R"([["A","ia",[1,1,1]],["Bee","ib",[2,2,2]],["C","ic",[3,3,3]]])"},
      {"an entry without an icon takes both defaults", R"([["A",null,[9,9,9]]])", "A",
       R"([["A","dad",[146,113,253]]])"},
      {"a broken entry is made whole", R"(["A", 7])", "A, B", R"([["A","dad",[146,113,253]],["B","dad",[146,113,253]]])"},
      {"songs that are no list", "5", "X", R"([["X","dad",[146,113,253]]])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<rt::Record> w = week(c.before);
    WeekSongList::sync(*w, c.typed);
    // The comparison is on the printed JSON, so the order of the entries and of the fields inside
    // each one counts too.
    EXPECT_EQ(songsOf(*w), c.after);
  }
}

TEST(WeekSongList, ReadsFallBackToTheDefaults) {
  // Three entries malformed in different ways: wrong types for icon and colour, a null name with
  // nothing after it, and a bare string in place of a list.
  rt::Ref<rt::Record> w = week(R"([["A", 3, "red"], [null], "loose"])");
  EXPECT_EQ(WeekSongList::joined(*w), "A, null, loose");
  const auto& items = WeekSongList::songs(*w)->items;
  // The number 3 is no icon name and "red" is no colour list, so both reads give the defaults.
  EXPECT_EQ(WeekSongList::icon(items[0]), "dad");
  EXPECT_EQ(WeekSongList::color(items[0]), (std::array<double, 3>{146, 113, 253}));
  EXPECT_EQ(WeekSongList::name(items[1]), "null");
}

}  // namespace
