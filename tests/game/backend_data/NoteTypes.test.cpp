// Note-type property files: the line format, the values, and writing them
// into a note's fields by path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/Reflect.h"
#include "runtime/json/Json.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Rating.h"

using game::NoteTypesConfig;
using rt::Value;

namespace {

// Parses a file's text into the cache under a type name, as reading the file would.
void define(const std::string& type, const std::string& text) {
  auto list = rt::make<rt::Array>();
  for (auto& o : NoteTypesConfig::parse(text)) list->push(Value(o));
  NoteTypesConfig::noteTypesData->set(type, Value(list));
}

Value note() {
  return rt::Json::parse(
      "{\"multAlpha\": 1, \"noAnimation\": false, \"texture\": \"\", \"noteType\": \"x\", \"extraData\": {},"
      " \"rgb\": {\"colors\": [1, 2, 3], \"grid\": [[0, 0], [0, 0]]}}");
}

}  // namespace

TEST(NoteTypesTest, ValueTexts) {
  struct Case {
    const char* text;
    const char* json;
  };
  const Case cases[] = {{"'myNotes'", "\"myNotes\""}, {"\"a b\"", "\"a b\""}, {"'x", "\"\""},   {"'", "\"\""},
                        {"true", "true"},             {"false", "false"},     {"null", "null"}, {"0.6", "0.6"},
                        {"3", "3"},                   {"-12px", "-12"},       {"myNotes", "null"}, {"1.2.3", "1.2"},
                        {"abc.def", "null"},          {"", "null"}};
  for (const Case& c : cases) EXPECT_EQ(rt::Json::stringify(NoteTypesConfig::interpret(c.text)), c.json) << c.text;
  EXPECT_TRUE(std::isnan(NoteTypesConfig::interpret("abc.def").asFloat()));
}

TEST(NoteTypesTest, LinesAndSeparators) {
  auto lines = NoteTypesConfig::parse(
      "\r\n multAlpha = 0.6\r\nnoAnimation: true\n# a comment without separators\n\ntexture = 'a:b'\n"
      " rgb . colors[2] = 7 \n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]->path(), (std::vector<std::string>{"multAlpha"}));
  EXPECT_EQ(lines[1]->value, Value(true));
  // The first ":" wins even inside a quoted value after an "=".
  EXPECT_EQ(lines[2]->path(), (std::vector<std::string>{"texture = 'a"}));
  EXPECT_EQ(lines[2]->value, Value());
  EXPECT_EQ(lines[3]->path(), (std::vector<std::string>{"rgb", "colors[2]"}));
  EXPECT_TRUE(NoteTypesConfig::parse("").empty());
}

TEST(NoteTypesTest, ApplyingAFileToANote) {
  NoteTypesConfig::clearNoteTypesData();
  define("Glow Note",
         "multAlpha = 0.6\nnoAnimation: true\ntexture = 'myNotes'\nextraData.power = 3\nextraData.a.b = 1\n"
         "noteType = \"Hurt Note\"\nrgb.colors[2] = 9\nrgb.grid[1][0] = 5\nmultAlpha = 0.5\nmissing.field = 1\n"
         "rgb.colors[7] = 1\nrgb.colors[-1] = 1\nrgb.colors[3] = 4");
  Value n = note();
  NoteTypesConfig::applyNoteTypeData(n, "Glow Note");
  EXPECT_EQ(rt::Json::stringify(n),
            "{\"multAlpha\":0.5,\"noAnimation\":true,\"texture\":\"myNotes\",\"noteType\":\"x\","
            "\"extraData\":{\"power\":3,\"a\":1},\"rgb\":{\"colors\":[1,2,9,4],\"grid\":[[0,0],[5,0]]}}");

  // Fields an object does not have are reported and skipped; the others apply.
  define("Odd", "score = 10\nnoSuchField = 1\nname = 'hit'");
  auto r = rt::make<game::Rating>("sick");
  NoteTypesConfig::applyNoteTypeData(Value(r), "Odd");
  EXPECT_EQ(r->score, 10);
  EXPECT_EQ(r->name, "hit");

  // A line's path read by name is the line's own list: a script that changes
  // a segment in place changes the field the line sets.
  define("Renamed", "multAlpha = 0.25");
  rt::Ref<rt::Array> path(
      NoteTypesConfig::noteTypesData->get("Renamed").asArray()->get(0).get("property").asArray());
  ASSERT_TRUE(path);
  path->set(0, Value("texture"));
  Value renamed = note();
  NoteTypesConfig::applyNoteTypeData(renamed, "Renamed");
  EXPECT_EQ(renamed.get("multAlpha"), Value(1));
  EXPECT_EQ(renamed.get("texture"), Value(0.25));

  // An empty or missing file changes nothing.
  define("Empty", "");
  Value plain = note();
  NoteTypesConfig::applyNoteTypeData(plain, "Empty");
  EXPECT_EQ(rt::Json::stringify(plain), rt::Json::stringify(note()));
}
