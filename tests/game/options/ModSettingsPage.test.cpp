// A mod's settings page built from what its settings file gives: texts far
// longer than a row can show, and numbers past what a count can hold.
#include <string>

#include "OptionsFixture.h"
#include "game/menus/MenuFixture.h"
#include "laxjson/LaxJSON.h"
#include "runtime/text/Utf8.h"
#include "source/options/ModSettingsSubState.h"

using game::ModSettingsSubState;
using optest::PxKey;

namespace {

class ModSettingsPage : public optest::OptionsTest {
 protected:
  // The page over a plain screen, past the frames in which it takes no input,
  // with nothing stored for the mod yet.
  ModSettingsSubState* open(const std::string& settings) {
    if (!game) start([] { return rt::make<optest::Host>(); });
    optest::PxG::save->data->set("modSettings", rt::Value());
    rt::Value list = laxjson::LaxJSON::parse(settings);
    state()->openSubState(rt::make<ModSettingsSubState>(rt::Ref<rt::Array>(list.asArray()), "odd", "Odd"));
    frames(7);
    return page<ModSettingsSubState>();
  }
  static std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
  static std::string valueText(ModSettingsSubState* p) {
    auto* text = dynamic_cast<game::Alphabet*>(p->row(0)->child.get());
    return text ? text->text : std::string("(none)");
  }
  static std::string labelText(ModSettingsSubState* p) {
    auto* label = dynamic_cast<game::Alphabet*>(p->grpOptions->members.at(0).get());
    return label ? label->text : std::string("(none)");
  }
};

}  // namespace

// A small file could ask for a value text of gigabytes: a format of many
// "%v" over a long choice. The page opened after minutes, or never; labels
// and descriptions of megabytes held it for seconds at every move.
TEST_F(ModSettingsPage, TextsLongerThanARowCanShowAreCutAndSaidOnce) {
  struct Case {
    const char* what;
    std::string settings;
    std::string label, value;  // what the row shows
    int said = 1;              // log lines about a cut
    std::string description = "No description provided.";
  };
  const std::string yes = times("y", 300), many = times("%v", 300), e = "\xC3\xA9";
  const Case cases[] = {
      {"a format of many %v over a long choice",
       "[{save: 's', type: 'string', options: ['" + yes + "'], format: '" + many + "'}]", "s", times(yes, 2).substr(0, 512)},
      {"a format of many %d over a long default", "[{save: 'n', type: 'int', value: 7, format: '%v " + times("%d", 600) + "'}]",
       "n", "7 " + times("7", 510)},
      {"a label of thousands of letters", "[{save: 'b', type: 'int', name: '" + times("L", 3000) + "', value: 1}]",
       times("L", 512), "1"},
      {"two-byte letters, never cut in half", "[{save: 'w', type: 'string', options: ['" + times(e, 700) + "']}]", "w",
       times(e, 512)},
      {"a %d that the value brings is replaced, the default's own is not",
       "[{save: 'p', type: 'string', options: ['a%db'], format: '[%v]'}]", "p", "[aa%dbb]", 0},
      {"a description of thousands of letters, laid out whole at each selection",
       "[{save: 'd', type: 'int', value: 1, description: '" + times("D", 3000) + "'}]", "d", "1", 1, times("D", 2048)},
      {"a text of just what a row shows", "[{save: 'x', type: 'string', options: ['" + times("z", 512) + "']}]", "x",
       times("z", 512), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menutest::TraceLines traces;
    ModSettingsSubState* p = open(c.settings);
    ASSERT_TRUE(p);
    EXPECT_EQ(labelText(p), c.label);
    EXPECT_EQ(valueText(p), c.value);
    EXPECT_TRUE(rt::utf8::isValid(valueText(p)));
    EXPECT_EQ(p->descText->text, c.description);
    tap(PxKey::RIGHT);  // made anew on a change, cut the same, said no more
    EXPECT_EQ(valueText(p).size(), c.value.size());
    int said = 0;
    for (const std::string& line : traces.lines) said += line.find(" is cut to its first ") != std::string::npos;
    EXPECT_EQ(said, c.said);
    tap(PxKey::ESCAPE);
    frames(2);
    EXPECT_FALSE(page<ModSettingsSubState>());
  }
}

// The rebinding prompt names the row in its title, letter by letter too.
TEST_F(ModSettingsPage, ThePromptOfAKeySettingNamedAtLengthShowsTheCutName) {
  ModSettingsSubState* p = open("[{save: 'shout', type: 'key', keyboard: 'Q', name: '" + times("K", 5000) + "'}]");
  ASSERT_TRUE(p);
  tap(PxKey::ENTER);
  ASSERT_TRUE(p->bindingKey && p->bindingText);
  EXPECT_EQ(p->bindingText->text, "Rebinding " + times("K", 512));
  hold(PxKey::ESCAPE, 0.6);
  EXPECT_FALSE(p->bindingKey);
  EXPECT_EQ(p->save->get(rt::Value("shout")).get("keyboard").toString(), "Q");
}

// A count of decimals past 32 bits keeps every decimal, and one that gives no
// number leaves the type's own: a step of 0.1 from 1.5 stays 1.6 either way
// (a cast wrapped both to whole numbers, and the step gave 2).
TEST_F(ModSettingsPage, DecimalsPastWhatACountHoldsKeepTheStep) {
  for (const char* decimals : {"1e10", "-1e10", "'many'"}) {
    SCOPED_TRACE(decimals);
    ModSettingsSubState* p =
        open(std::string("[{save: 'speed', type: 'float', value: 1.5, step: 0.1, decimals: ") + decimals + "}]");
    ASSERT_TRUE(p);
    tap(PxKey::RIGHT);
    const double want = decimals[0] == '-' ? 2 : 1.6;  // no decimals at all: whole numbers
    EXPECT_DOUBLE_EQ(p->save->get(rt::Value("speed")).toFloat(), want);
    tap(PxKey::ESCAPE);
    frames(2);
  }
}
