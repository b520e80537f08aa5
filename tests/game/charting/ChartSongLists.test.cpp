// The names the Song tab's drop-downs offer: the list file's names first, in
// its order, then the character or stage files of the folders not named yet,
// with "-dead" character files left out and the stages' fallback for an empty list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/states/editors/ChartSongTab.h"

namespace {

using game::ChartSongTab;
using Names = std::vector<std::string>;

TEST(ChartSongLists, ListFileFirstThenFolderFilesOnce) {
  struct Case {
    const char* what;
    Names listed;
    std::vector<Names> folders;
    bool dropDead;
    const char* fallback;
    Names want;
  } const cases[] = {
      {"a name in the list and as a file is offered once, at its place in the list",
       {"bf", "dad"},
       {{"zed.json", "bf.json"}, {"dad.json"}},
       true, "", {"bf", "dad", "zed"}},
      {"a \"-dead\" character file is left out, the same name in the list is kept",
       {"bf-dead"},
       {{"bf-dead.json", "gf-dead.json", "gf.json"}},
       true, "", {"bf-dead", "gf"}},
      {"stages keep \"-dead\" names", {}, {{"tomb-dead.json"}}, false, "stage", {"tomb-dead"}},
      {"blank lines and files that are not JSON are skipped",
       {"  ", "", "plaza"},
       {{"notes.txt", ".json", " .json", "rover.json"}},
       false, "stage", {"plaza", "rover"}},
      {"nothing listed or found: the fallback", {" "}, {{}}, false, "stage", {"stage"}},
      {"no characters listed or found: none, no blank entry made up", {" "}, {{"bf-dead.json"}}, true, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChartSongTab::nameList(c.listed, c.folders, c.dropDead, c.fallback), c.want);
  }
}

}  // namespace
