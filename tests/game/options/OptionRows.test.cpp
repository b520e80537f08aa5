// Option rows: type names, the defaults each type takes, the value functions
// over the preferences and their replacement by name.
#include "OptionsFixture.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "source/objects/Alphabet.h"
#include "source/options/Option.h"

using game::ClientPrefs;
using game::Option;

namespace {

using Rows = optest::OptionsTest;

// Wraps each literal in a Value, since a string row takes its choices as a runtime array. Their
// order matters: curOption is an index into it.
rt::Ref<rt::Array> texts(std::initializer_list<const char*> items) {
  auto a = rt::make<rt::Array>();
  for (const char* s : items) a->push(rt::Value(s));
  return a;
}

}  // namespace

TEST_F(Rows, TypeNamesAreNormalisedAndChooseTheDefaults) {
  struct Case {
    const char* written;
    const char* variable;
    const char* type;
    rt::Value defaultValue;
  };
  // The written name need not be exact: case and outer spaces are ignored, "fl" and "str" are
  // enough, and the unknown word "colour" ends as a bool. Rows on noSuchPreference have no field
  // in the record, so their default can come only from the type; a percent then gets 1, while
  // hitsoundVolume keeps 0.
  const Case cases[] = {
      {" PERCENT ", "hitsoundVolume", "percent", rt::Value(0.0)},  // the record's default
      {"percent", "noSuchPreference", "percent", rt::Value(1)},
      {"Integer", "ratingOffset", "int", rt::Value(0)},
      {"fl", "noSuchPreference", "float", rt::Value(0)},
      {"str", "noSuchPreference", "string", rt::Value("")},
      {"colour", "downScroll", "bool", rt::Value(false)},
      {"key", "downScroll", "keybind", rt::Value("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    auto o = rt::make<Option>("Row", std::nullopt, c.variable, c.written);
    // The getter runs before the field is read, so the next check holds whichever of constructor
    // and getter writes the normal form.
    EXPECT_EQ(o->get_type(), c.type);
    EXPECT_EQ(o->type, std::optional<std::string>(c.type));  // stored back normalised
    EXPECT_EQ(o->defaultValue, c.defaultValue);
    EXPECT_EQ(o->description, "");
  }
  // A percent is kept as a fraction: 0 to 1 in steps of 0.01 makes 100 steps, and two decimals are
  // enough to hold each.
  auto percent = rt::make<Option>("P", "", "noSuchPreference", "PERCENT");
  EXPECT_EQ(percent->displayFormat, "%v%");
  EXPECT_EQ(percent->changeValue, rt::Value(0.01));
  EXPECT_EQ(percent->minValue, rt::Value(0));
  EXPECT_EQ(percent->maxValue, rt::Value(1));
  EXPECT_EQ(percent->scrollSpeed, 0.5);
  EXPECT_EQ(percent->decimals, 2);

  auto key = rt::make<Option>("K", "", "x", "key");
  ASSERT_TRUE(key->defaultKeys && key->keys);
  // With one shared record, a new binding in keys would overwrite the default too.
  EXPECT_NE(key->defaultKeys.get(), key->keys.get());
  for (auto* pair : {key->defaultKeys.get(), key->keys.get()}) {
    EXPECT_EQ(pair->get("keyboard"), rt::Value("NONE"));
    EXPECT_EQ(pair->get("gamepad"), rt::Value("NONE"));
  }

  // A script writes the type by name; reading it gives the normal form and keeps it.
  rt::Value row(percent);
  rt::reflect::setProperty(row, "type", rt::Value("FL"));
  EXPECT_EQ(rt::reflect::getProperty(row, "type"), rt::Value("float"));
  EXPECT_EQ(percent->type, std::optional<std::string>("float"));
}

TEST_F(Rows, StringRowsFindTheirChoiceAndDefaultToTheFirst) {
  const auto choices = texts({"Time Left", "Time Elapsed"});
  // Set before the row is made, because the constructor looks up the current choice: "Time
  // Elapsed" is index 1. The default stays "Time Left", so it does not follow the live value.
  ClientPrefs::data->timeBarType = "Time Elapsed";
  auto o = rt::make<Option>("Time Bar:", "", "timeBarType", "string", choices);
  EXPECT_EQ(o->curOption, 1);
  EXPECT_EQ(o->defaultValue, rt::Value("Time Left"));

  ClientPrefs::data->timeBarType = "Song Name";  // not a choice of this row
  auto other = rt::make<Option>("Time Bar:", "", "timeBarType", "string", choices);
  // An unlisted value selects index 0, but building the row must not overwrite the preference.
  EXPECT_EQ(other->curOption, 0);
  EXPECT_EQ(ClientPrefs::data->timeBarType, "Song Name");
}

TEST_F(Rows, TheTextGoesThroughTheChild) {
  auto o = rt::make<Option>("Row", "", "downScroll");
  EXPECT_FALSE(o->get_text().has_value());
  // Without a child the text has nowhere to go: the write is dropped and reading still gives
  // nothing.
  o->set_text(std::string("changed"));
  EXPECT_FALSE(o->get_text().has_value());
  o->child = rt::make<game::Alphabet>(0, 0, "a", false);
  o->set_text(std::string("b"));
  EXPECT_EQ(o->get_text(), std::optional<std::string>("b"));
  EXPECT_EQ(o->child->text, "b");
}

TEST_F(Rows, ValuesGoToThePreferenceOrToReplacedFunctions) {
  auto o = rt::make<Option>("Downscroll", "", "downScroll");
  EXPECT_EQ(o->value(), rt::Value(false));
  o->store(rt::Value(true));
  EXPECT_TRUE(ClientPrefs::data->downScroll);

  // A setting the record lacks: nothing is stored, nothing is thrown.
  auto missing = rt::make<Option>("Mod setting", "", "notAPreference", "int");
  // Null, not the type's default of 0: value() does not fill in for a missing setting.
  EXPECT_TRUE(missing->value().isNull());
  EXPECT_EQ(missing->defaultValue, rt::Value(0));
  EXPECT_NO_THROW(missing->store(rt::Value(3)));
  EXPECT_TRUE(missing->value().isNull());

  // A script replaces both functions and the callback by name.
  rt::Value row(missing);
  // Both functions share this record, so the 7 read back below can only have come through the
  // replaced setter.
  auto table = rt::make<rt::Record>();
  int changes = 0;
  rt::reflect::setProperty(row, "getValue", rt::Value(rt::fn([table](rt::Args) { return table->get("v"); })));
  rt::reflect::setProperty(row, "setValue", rt::Value(rt::fn([table](rt::Args a) {
                             table->set("v", a[0]);
                             return rt::Value();
                           })));
  rt::reflect::setProperty(row, "onChange", rt::Value(rt::fn([&changes](rt::Args) {
                             ++changes;
                             return rt::Value();
                           })));
  rt::Value seven(7);
  rt::reflect::callMethod(row, "setValue", rt::Args(&seven, 1));
  EXPECT_EQ(rt::reflect::callMethod(row, "getValue", {}), rt::Value(7));
  rt::reflect::callMethod(row, "change", {});
  // One call after both setValue and change: the replaced setter does not run the callback by
  // itself.
  EXPECT_EQ(changes, 1);

  // The default functions outlive their row harmlessly.
  rt::Ref<rt::Function> getter = o->getValue;
  o = nullptr;
  // downScroll is still true from the store above, so a getter that kept its row alive would
  // return true. Null shows that it notices the row is gone.
  EXPECT_TRUE(getter->call({}).isNull());
}
