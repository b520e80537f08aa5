// Chart text to chart records: trimming and cutting, strict JSON, the "song"
// object, and the conversions of older chart layouts.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/json/Json.h"
#include "source/backend/Section.h"
#include "source/backend/Song.h"

using game::Song;
using rt::Value;

namespace {

std::string json(const Value& v) { return rt::Json::stringify(v); }

Value loadText(const std::string& text) {
  Value chart = Song::parseChartText(text, "data/test/test.json");
  Song::onLoadJson(chart);
  return chart;
}

}  // namespace

TEST(ChartTest, TextAroundTheObject) {
  struct Case {
    const char* text;
    bool loads;
  };
  const Case cases[] = {
      {"  {\"song\": {\"song\": \"A\", \"events\": []}}  \n", true},
      {"{\"song\": {\"song\": \"A\", \"events\": []}}\n// saved by an old editor\x01garbage", true},
      {"{\"song\": {\"song\": \"A\", \"events\": []}}}}", false},  // the last "}" keeps the extra ones
      {"{\"song\": {\"song\": \"A\", \"events\": [] ", false},     // no closing brace at all
      {"", false},
      {"{\"song\": {\"song\": 'A'}}", false},  // strict JSON: no single quotes
      {"{song: {}}", false},
      {"{\"song\": 5}", false},
      {"{\"other\": {}}", false},
      {"[{\"song\": {}}]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.loads) {
      EXPECT_EQ(loadText(c.text).get("song").toString(), "A");
    } else {
      try {
        loadText(c.text);
        ADD_FAILURE() << "loaded";
      } catch (const rt::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("data/test/test.json: ", 0), 0u) << e.what();
        // A text cut short is not said to be empty.
        if (*c.text) {
          EXPECT_EQ(std::string(e.what()).find("empty"), std::string::npos) << e.what();
        }
      }
    }
  }
  // The plain parse gives the "song" value or nothing.
  EXPECT_TRUE(Song::parseJSONshit("{\"x\": 1}").isNull());
  EXPECT_EQ(Song::parseJSONshit("{\"song\": 3}"), Value(3));
}

TEST(ChartTest, OldLayoutsAreConverted) {
  struct Case {
    const char* chart;
    const char* gfVersion;  // JSON of the result, "absent" when the key stays absent
    const char* events;
    const char* firstSectionNotes;
  };
  const Case cases[] = {
      // player3 moves to gfVersion.
      {"{\"player3\": \"gf-car\", \"events\": [], \"notes\": []}", "\"gf-car\"", "[]", nullptr},
      // gfVersion stays when present; player3 is left as it is.
      {"{\"gfVersion\": \"wisp\", \"player3\": \"x\", \"events\": []}", "\"wisp\"", "[]", nullptr},
      // Neither: gfVersion becomes null.
      {"{\"events\": []}", "null", "[]", nullptr},
      // Legacy event notes become events, in note order, and leave their section.
      {"{\"gfVersion\": \"gf\", \"notes\": [{\"sectionNotes\": [[1000, -1, \"Hey!\", \"BF\", \"0.6\"], [1200, -1, "
       "\"Flash\"], [1500, 2, 0], [1600, -3]]}]}",
       "\"gf\"",
       "[[1000,[[\"Hey!\",\"BF\",\"0.6\"]]],[1200,[[\"Flash\",null,null]]],[1600,[[null,null,null]]]]",
       "[[1500,2,0]]"},
      // A chart with events keeps its negative-lane notes.
      {"{\"gfVersion\": \"gf\", \"events\": [[5, [[\"A\", \"1\", \"2\"]]]], \"notes\": [{\"sectionNotes\": "
       "[[1000, -1, \"Hey!\", \"\", \"\"]]}]}",
       "\"gf\"", "[[5,[[\"A\",\"1\",\"2\"]]]]", "[[1000,-1,\"Hey!\",\"\",\"\"]]"},
      // Sections and notes of the wrong kind are passed over.
      {"{\"gfVersion\": \"gf\", \"notes\": [5, null, {\"sectionNotes\": 3}, {\"sectionNotes\": [7, [1], [2, "
       "\"-1\"], [3, -0.5, 10]]}]}",
       "\"gf\"", "[[3,[[10,null,null]]]]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    Value chart = loadText(std::string("{\"song\": ") + c.chart + "}");
    EXPECT_EQ(json(chart.get("gfVersion")), c.gfVersion);
    EXPECT_EQ(json(chart.get("events")), c.events);
    if (c.firstSectionNotes) {
      EXPECT_EQ(json(chart.get("notes").at(0).get("sectionNotes")), c.firstSectionNotes);
    }
  }
  Value moved = loadText("{\"song\": {\"player3\": \"gf-car\", \"events\": []}}");
  EXPECT_TRUE(moved.asRecord()->has("player3"));
  EXPECT_TRUE(moved.get("player3").isNull());
}

TEST(ChartTest, KeysTheProgramDoesNotUseSurviveALoad) {
  Value chart = loadText(
      "{\"song\": {\"song\": \"Lanternfall\", \"mapper\": \"ember\", \"gfVersion\": \"wisp\", \"events\": [], \"notes\": [{\"sectionNotes\": "
      "[], \"typeOfSection\": 0, \"lengthInSteps\": 16}], \"bpm\": 128}, \"generatedBy\": \"tool\"}");
  EXPECT_EQ(json(chart),
            "{\"song\":\"Lanternfall\",\"mapper\":\"ember\",\"gfVersion\":\"wisp\",\"events\":[],\"notes\":[{\"sectionNotes\":[],"
            "\"typeOfSection\":0,\"lengthInSteps\":16}],\"bpm\":128}");
  EXPECT_FALSE(chart.asRecord()->has("speed"));
}

TEST(ChartTest, RecordsMadeInCode) {
  Value song = rt::reflect::createInstance(Song::staticClass(),
                                           std::vector<Value>{Value("Lanternfall"), rt::list({}), Value(128)});
  EXPECT_EQ(rt::reflect::fields(song),
            (std::vector<std::string>{"song", "notes", "events", "bpm", "needsVoices", "arrowSkin", "splashSkin",
                                      "gameOverChar", "gameOverSound", "gameOverLoop", "gameOverEnd",
                                      "disableNoteRGB", "speed", "stage", "player1", "player2", "gfVersion"}));
  EXPECT_EQ(song.get("bpm").toFloat(), 128);
  EXPECT_EQ(song.get("needsVoices"), Value(true));
  EXPECT_EQ(song.get("speed").toFloat(), 1);
  EXPECT_EQ(song.get("player2").toString(), "dad");
  EXPECT_TRUE(song.get("stage").isNull());
  EXPECT_TRUE(song.get("events").isNull());
  // Converting one made in code fills its events.
  Song::onLoadJson(song);
  EXPECT_EQ(json(song.get("events")), "[]");
  EXPECT_EQ(song.get("gfVersion").toString(), "gf");

  Value section = rt::reflect::createInstance(game::Section::staticClass(), std::vector<Value>{});
  EXPECT_EQ(section.get("sectionBeats").toFloat(), 4);
  EXPECT_EQ(section.get("mustHitSection"), Value(true));
  EXPECT_EQ(section.get("gfSection"), Value(false));
  EXPECT_EQ(section.get("sectionNotes").length(), 0u);
  EXPECT_TRUE(section.get("altAnim").isNull());
}
