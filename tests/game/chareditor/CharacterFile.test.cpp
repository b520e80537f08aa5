// The character editor's plain rules: the side a name suggests, the list
// lines, the indices field, the list of known characters, taking out every
// record of a name, and the bytes a save writes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "source/states/editors/CharacterFile.h"

namespace {

using game::CharacterFile;

TEST(CharacterFile, TheNameSuggestsTheSide) {
  struct Case {
    const char* name;
    bool notPlayer;
  } cases[] = {
      {"bf", false},          {"bf-frost", false},   {"bf-dead", false},   {"hero-player", false},
      {"bf-pixel-dead", false}, {"villain", true},   {"gf", true},         {"hero", true},
      {"bf-opponent", true},  {"bf-gf", true},       {"gf-player", true},  {"", true},
      {"bfx", true},          {"player", true},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterFile::predictCharacterIsNotPlayer(c.name), c.notPlayer) << c.name;
}

TEST(CharacterFile, ListLinesAndIndicesText) {
  struct Case {
    const char* record;
    const char* line;
    const char* indices;
  } cases[] = {
      {R"({"anim": "idle", "offsets": [0, 0]})", "idle: [0,0]", ""},
      {R"({"anim": "singUP", "offsets": [-5, 27], "indices": [0, 1, 2]})", "singUP: [-5,27]", "0,1,2"},
      {R"({"anim": "hey", "offsets": [3]})", "hey: [3]", ""},
      {R"({"anim": "bare"})", "bare: []", ""},
      {R"({"offsets": [1, 2], "indices": []})", ": [1,2]", ""},
  };
  for (const Case& c : cases) {
    const rt::Value r = rt::Json::parse(c.record);
    EXPECT_EQ(CharacterFile::listLine(r), c.line) << c.record;
    EXPECT_EQ(CharacterFile::indicesText(r), c.indices) << c.record;
  }
}

TEST(CharacterFile, TheIndicesFieldReadsAsTheButtonReadsIt) {
  struct Case {
    const char* text;
    std::vector<int32_t> indices;
  } cases[] = {
      {"1,2,3", {1, 2, 3}},  {"4, 5 ,x,-1,,7", {4, 5, 7}}, {"3abc,4", {3, 4}}, {"0x10,1", {16, 1}},
      {"5", {}},             {"5,", {5}},                  {"", {}},           {"  , ", {}},
      {" 8,9 ", {8, 9}},     {"99999999999,2", {2}},
      // Zero-padded frame numbers are decimal.
      {"07,08,09,010", {7, 8, 9, 10}}, {"0X1f,0xg", {31, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterFile::parseIndices(c.text), c.indices) << c.text;
}

TEST(CharacterFile, TheKnownCharactersMergeListsThenFolders) {
  // The base list, a global mod's list with blanks and an empty line, then two folders.
  const std::vector<std::string> listed = {"hero", "villain", "villain", "  hero2 ", "", "hero"};
  const std::vector<std::vector<std::string>> folders = {{"Extra.JSON", "hero.json", "notes.txt", ".json"},
                                                         {"extra.json", "Extra.json"}};
  EXPECT_EQ(CharacterFile::characterNames(listed, folders),
            (std::vector<std::string>{"hero", "villain", "hero2", "Extra", "extra"}));
  EXPECT_EQ(CharacterFile::characterNames({}, {}), std::vector<std::string>{""});
}

TEST(CharacterFile, AddingTakesOutEveryRecordOfTheName) {
  // Two records of one name side by side: both go, and the later one's offsets carry over.
  rt::Value list = rt::Json::parse(R"([{"anim": "a", "offsets": [1, 1]}, {"anim": "a", "offsets": [2, 2]},
                                       {"anim": "b", "offsets": [3, 3]}, {"anim": "a", "offsets": [4, 4]}])");
  const rt::Value offsets = CharacterFile::takeOutAll(*list.asArray(), "a");
  ASSERT_EQ(list.length(), 1u);
  EXPECT_EQ(list.at(0).get("anim").asString(), "b");
  EXPECT_EQ(offsets.at(0).toInt(), 4);
  EXPECT_TRUE(CharacterFile::takeOutAll(*list.asArray(), "none").isNull());
  EXPECT_EQ(list.length(), 1u);
}

// The writer: tab indent, ": " after keys, "%.15g", seven escapes, no final line feed.
TEST(CharacterFile, TheWriterLaysOutEveryKindOfValue) {
  struct Case {
    rt::Value value;
    const char* text;
  } cases[] = {
      {rt::record({}), "{}"},
      {rt::record({{"a", rt::list()}}), "{\n\t\"a\": []\n}"},
      {rt::record({{"s", rt::Value(1.05)}, {"d", rt::Value(4.0)}, {"i", rt::Value(4)}}),
       "{\n\t\"s\": 1.05,\n\t\"d\": 4,\n\t\"i\": 4\n}"},
      {rt::record({{"x", rt::Value(1234.5678901234567)}, {"y", rt::Value(1e21)}, {"z", rt::Value(0.1)}}),
       "{\n\t\"x\": 1234.56789012346,\n\t\"y\": 1e+21,\n\t\"z\": 0.1\n}"},
      {rt::record({{"n", rt::Value(std::numeric_limits<double>::quiet_NaN())},
                   {"inf", rt::Value(std::numeric_limits<double>::infinity())},
                   {"null", rt::Value()}}),
       "{\n\t\"n\": null,\n\t\"inf\": null,\n\t\"null\": null\n}"},
      // Seven characters take a backslash and a letter; another control
      // character a \u escape, since the strict reader refuses it raw.
      {rt::record({{"t", rt::Value(std::string("q\"b\\n\nr\rt\tb\bf\f\x01 é"))}}),
       "{\n\t\"t\": \"q\\\"b\\\\n\\nr\\rt\\tb\\bf\\f\\u0001 é\"\n}"},
      {rt::record({{"l", rt::list({rt::list({rt::Value(1)}), rt::Value(true), rt::Value(false)})}}),
       "{\n\t\"l\": [\n\t\t[\n\t\t\t1\n\t\t],\n\t\ttrue,\n\t\tfalse\n\t]\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterFile::text(c.value), c.text);
}

TEST(CharacterFile, TheTemplateHasFiveRecordsOfSixKeysInTheSavedOrder) {
  const rt::Value t = CharacterFile::characterTemplate();
  ASSERT_EQ(t.get("animations").length(), 5u);
  EXPECT_EQ(t.get("image").asString(), "characters/DARUVEROD");
  EXPECT_TRUE(t.get("vocals_file").isNull());
  const rt::Value first = t.get("animations").at(0);
  EXPECT_EQ(first.asRecord()->keys(), (std::vector<std::string>{"offsets", "indices", "fps", "anim", "loop", "name"}));
  EXPECT_EQ(first.get("name").asString(), "BF idle dance");
  EXPECT_EQ(t.get("animations").at(4).get("name").asString(), "BF NOTE RIGHT0");
}

}  // namespace
