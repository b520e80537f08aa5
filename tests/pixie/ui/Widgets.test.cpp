// The widget kit's events: every user change runs the widget's callback and
// then sends its event to the current state, in that order and with the
// widget as sender; values set by code send nothing. Also the widgets'
// value rules (stepper clamping and typed text, drop-down labels, focus).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "keel/Clipboard.h"
#include "keel/Image.h"
#include "pixie/PxCamera.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/PxG.h"
#include "pixie/ui/PxInputText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"
#include "pixie/ui/PxUIState.h"
#include "pixie/ui/PxUITabMenu.h"
#include "prism/Lib.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/TestGame.h"
#include "support/WindowFrames.h"

using namespace pixie;

namespace {
std::vector<std::string> heard;
}  // namespace

class Listening : public PxUIState {
  RT_CLASS(Listening, PxUIState)

 public:
  double level = 0.25;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array>) override {
    heard.push_back("event " + id + " " + data.toString() + (sender ? "" : " (no sender)"));
  }
};

RT_REFLECT(Listening, "tests.ui.Listening") { c.field("level", &Listening::level); }

namespace {

// Two tabs, "One" and "Two", each named and labelled so.
rt::Ref<rt::Array> tabRows() {
  auto tabs = rt::make<rt::Array>();
  for (const char* n : {"One", "Two"}) {
    auto r = rt::make<rt::Record>();
    r->set("name", rt::Value(n));
    r->set("label", rt::Value(n));
    tabs->items.emplace_back(r);
  }
  return tabs;
}

rt::Ref<rt::Function> logCallback() {
  return rt::fn([](rt::Args a) -> rt::Value {
    std::string line = "callback";
    for (const rt::Value& v : a) line += " " + v.toString();
    heard.push_back(line);
    return {};
  });
}

struct Widgets : ::testing::Test {
  int32_t clock = 0;
  rt::Ref<PxGame> game;
  Listening* screen = nullptr;
  void SetUp() override {
    keel::WindowAttributes a;
    a.width = 320;
    a.height = 240;
    a.hidden = true;
    prism::Lib::init(a);
    game = pxtest::startTestGame(320, 240, InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<Listening>()); }),
                                 &clock);
    screen = dynamic_cast<Listening*>(game->_state.get());
    heard.clear();
  }
  // Runs frames of the game (its clock moved 20 ms each).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock += 20;
      game->onEnterFrame(nullptr);
    }
  }
  void TearDown() override {
    PxUIInput::reset();
    pxtest::stopTestGame(game);
  }
  std::vector<std::string> take() { return std::exchange(heard, {}); }
};

struct Row {
  const char* widget;
  // Makes the widget (its callback logging), does one user change, then
  // changes it by code; returns what the user change should have told.
  std::function<std::vector<std::string>(Listening&)> run;
};

TEST_F(Widgets, AUserChangeRunsTheCallbackThenTheEventAndCodeChangesRaiseNothing) {
  const Row rows[] = {
      {"input text",
       [](Listening&) {
         auto t = rt::make<PxUIInputText>(0, 0, 100, "a");
         t->callback = logCallback();
         t->set_hasFocus(true);
         t->typed("b");
         t->keyDown(13, false);  // Enter: the callback hears it, the state does not
         t->set_text("code");
         t->set_hasFocus(false);
         return std::vector<std::string>{"callback ab input", "event change_input_text ab", "callback ab enter"};
       }},
      {"plain input text",
       [](Listening&) {
         auto t = rt::make<PxInputText>(0, 0, 100, "xy");
         t->callback = logCallback();
         t->set_hasFocus(true);
         t->keyDown(8, false);
         t->keyDown(36, false);
         t->keyDown(46, false);
         t->set_text("code");
         t->set_hasFocus(false);
         return std::vector<std::string>{"callback x backspace", "callback  delete"};
       }},
      {"numeric stepper",
       [](Listening&) {
         auto s = rt::make<PxUINumericStepper>(0, 0, 1, 2, 0, 3);
         s->callback = logCallback();
         s->clickPlus();
         s->clickPlus();  // at the maximum: no change, no event
         s->set_value(1);
         return std::vector<std::string>{"callback 3", "event change_numeric_stepper 3"};
       }},
      {"check box",
       [](Listening&) {
         auto b = rt::make<PxUICheckBox>(0, 0, rt::Value(), rt::Value(), "Box");
         b->callback = rt::fn([b = b.get()](rt::Args) -> rt::Value {
           heard.push_back(std::string("callback checked=") + (b->get_checked() ? "true" : "false"));
           return {};
         });
         b->toggle();
         b->set_checked(false);
         return std::vector<std::string>{"callback checked=true", "event click_check_box true"};
       }},
      {"drop-down",
       [](Listening&) {
         auto d = rt::make<PxUIDropDownMenu>(0, 0, PxUIDropDownMenu::makeStrIdLabelArray({"a", "b", "c"}, true),
                                             logCallback());
         d->choose(2);
         d->set_selectedLabel("a");
         d->set_selectedId("1");
         d->setData(PxUIDropDownMenu::makeStrIdLabelArray({"x"}));
         return std::vector<std::string>{"callback 2", "event click_dropdown 2"};
       }},
      {"slider",
       [](Listening& screen) {
         auto s = rt::make<PxUISlider>(rt::Ref<rt::Object>(&screen), "level", 0, 0, 0, 1, 100);
         s->decimals = 1;
         s->callback = logCallback();
         s->dragTo(0.5);
         screen.level = 0.9;  // by code: the handle follows, silently
         s->update(0);
         s->object = nullptr;
         return std::vector<std::string>{"callback 0.5", "event change_slider 0.5"};
       }},
      {"tab menu",
       [](Listening&) {
         auto m = rt::make<PxUITabMenu>(nullptr, tabRows(), true);
         m->callback = logCallback();
         m->clickTab(1);
         m->set_selected_tab_id("One");
         m->set_selected_tab(1);
         return std::vector<std::string>{"callback Two", "event click_tab Two"};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.widget);
    take();
    std::vector<std::string> expected = row.run(*screen);
    EXPECT_EQ(take(), expected);
  }
}

// A callback that runs once takes itself off its widget (or destroys the
// widget, which drops it) while it runs; what it holds lives to its end.
TEST_F(Widgets, ACallbackThatTakesItselfOffRunsToItsEnd) {
  struct Case {
    const char* widget;
    // Makes the widget, gives it `f` as its callback and makes a user change.
    std::function<void(Listening&, rt::Ref<rt::Function>, std::function<void()>&)> run;
  };
  const Case cases[] = {
      {"input text",
       [](Listening&, rt::Ref<rt::Function> f, std::function<void()>& off) {
         auto t = rt::make<PxInputText>(0, 0, 100, "xy");
         t->callback = std::move(f);
         off = [t] { t->callback = nullptr; };
         t->set_hasFocus(true);
         t->keyDown(8, false);
       }},
      {"check box",
       [](Listening&, rt::Ref<rt::Function> f, std::function<void()>& off) {
         auto b = rt::make<PxUICheckBox>(0, 0, rt::Value(), rt::Value(), "Box");
         b->callback = std::move(f);
         off = [b] { b->destroy(); };
         b->toggle();
       }},
      {"numeric stepper",
       [](Listening&, rt::Ref<rt::Function> f, std::function<void()>& off) {
         auto n = rt::make<PxUINumericStepper>(0, 0, 1, 1, 0, 3);
         n->callback = std::move(f);
         off = [n] { n->destroy(); };
         n->clickPlus();
       }},
      {"drop-down",
       [](Listening&, rt::Ref<rt::Function> f, std::function<void()>& off) {
         auto d = rt::make<PxUIDropDownMenu>(0, 0, PxUIDropDownMenu::makeStrIdLabelArray({"a", "b"}, true), std::move(f));
         off = [d] { d->destroy(); };
         d->choose(1);
       }},
      {"slider",
       [](Listening& screen, rt::Ref<rt::Function> f, std::function<void()>& off) {
         auto s = rt::make<PxUISlider>(rt::Ref<rt::Object>(&screen), "level", 0, 0, 0, 1, 100);
         s->callback = std::move(f);
         off = [s] { s->callback = nullptr; };
         s->dragTo(0.5);
         s->object = nullptr;
       }},
      {"tab menu",
       [](Listening&, rt::Ref<rt::Function> f, std::function<void()>& off) {
         auto m = rt::make<PxUITabMenu>(nullptr, tabRows(), true);
         m->callback = std::move(f);
         off = [m] { m->callback = nullptr; };
         m->clickTab(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget);
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    std::function<void()> off;
    bool called = false, freedInCall = true;
    auto once = rt::fn([token, &off, &watch, &called, &freedInCall](rt::Args) -> rt::Value {
      called = true;
      off();
      freedInCall = watch.expired();
      return {};
    });
    token = nullptr;
    c.run(*screen, std::move(once), off);  // the widget holds the only reference
    EXPECT_TRUE(called);
    EXPECT_FALSE(freedInCall);
  }
}

TEST_F(Widgets, StepperKeepsItsValueUnroundedWithinItsRange) {
  auto s = rt::make<PxUINumericStepper>(0, 0, 0.1, 0.25, 0, 1, 1);
  EXPECT_DOUBLE_EQ(s->get_value(), 0.25);
  EXPECT_EQ(s->text_field->get_text(), "0.3");  // shown rounded
  struct Case {
    const char* typed;
    double value;
    const char* shown;
    bool event;
  };
  const Case cases[] = {
      {"1e9", 1, "1", true},        // clamped to the maximum
      {"-4", 0, "0", true},         // and to the minimum
      {"abc", 0, "0", false},       // no number: the shown value comes back
      {"0.44", 0.44, "0.4", true},  // kept as typed, shown rounded
      {"0.44", 0.44, "0.4", false}, // no change, no event
      {"", 0.44, "0.4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    take();
    s->text_field->set_hasFocus(true);
    s->text_field->set_text(c.typed);
    s->text_field->keyDown(13, false);  // Enter applies and keeps the focus
    EXPECT_TRUE(s->text_field->get_hasFocus());
    EXPECT_DOUBLE_EQ(s->get_value(), c.value);
    EXPECT_EQ(s->text_field->get_text(), c.shown);
    EXPECT_EQ(take().size(), c.event ? 1u : 0u);
  }
  // Focus loss applies the typed text too.
  s->text_field->set_text("0.7");
  s->text_field->set_hasFocus(false);
  EXPECT_DOUBLE_EQ(s->get_value(), 0.7);
  EXPECT_EQ(take(), (std::vector<std::string>{"event change_numeric_stepper 0.7"}));
  // Bounds set by code clamp the value and send nothing.
  s->set_max(0.5);
  EXPECT_DOUBLE_EQ(s->get_value(), 0.5);
  EXPECT_TRUE(take().empty());
}

TEST_F(Widgets, InputTextEditsByCharacterAndLimitsItsLength) {
  auto t = rt::make<PxUIInputText>(0, 0, 100, "");
  t->set_hasFocus(true);
  t->typed("h\xC3\xA9llo \xC3\xB1");  // "héllo ñ"
  EXPECT_EQ(t->get_text(), "h\xC3\xA9llo \xC3\xB1");
  EXPECT_EQ(t->get_caretIndex(), 7);
  t->keyDown(8, false);  // one character, two bytes
  EXPECT_EQ(t->get_text(), "h\xC3\xA9llo ");
  t->set_caretIndex(2);
  t->keyDown(37, false);  // Left, over the two-byte é
  t->keyDown(46, false);  // Delete takes the é
  EXPECT_EQ(t->get_text(), "hllo ");
  t->typed("\tx\n");  // control characters are dropped
  EXPECT_EQ(t->get_text(), "hxllo ");
  t->maxLength = 7;
  t->keyDown(35, false);
  t->typed("abc");
  EXPECT_EQ(t->get_text(), "hxllo a");
  // Without the focus, keys do nothing.
  t->set_hasFocus(false);
  take();
  t->typed("z");
  t->keyDown(8, false);
  EXPECT_EQ(t->get_text(), "hxllo a");
  EXPECT_TRUE(take().empty());
}

TEST_F(Widgets, CtrlASelectsTheWholeTextThatTypingOrBackspaceThenReplaces) {
  constexpr int32_t A = 65, Backspace = 8, Left = 37, Shift = 16;
  auto t = rt::make<PxUIInputText>(0, 0, 100, "150");
  t->set_hasFocus(true);
  // The window may send the chord's "a" as text too: it is not typed.
  t->keyDown(A, true);
  t->typed("a");
  EXPECT_EQ(t->get_text(), "150");
  t->keyDown(Shift, false);  // a capital's Shift keeps the selection
  t->typed("2");
  EXPECT_EQ(t->get_text(), "2");
  t->typed("5");
  EXPECT_EQ(t->get_text(), "25") << "typing after the replacement goes on at the caret";
  t->keyDown(A, true);
  t->keyDown(Backspace, false);
  EXPECT_EQ(t->get_text(), "");
  t->typed("abc");
  t->keyDown(A, true);
  t->keyDown(Left, false);  // a caret key ends the selection
  t->typed("d");
  EXPECT_EQ(t->get_text(), "abdc");
  // The selection goes with the focus.
  t->keyDown(A, true);
  t->set_hasFocus(false);
  t->set_hasFocus(true);
  t->typed("e");
  EXPECT_EQ(t->get_text(), "abdce");
}

TEST_F(Widgets, OneFieldHasTheFocusAndAFieldNotUpdatedLosesIt) {
  auto a = rt::make<PxUIInputText>(0, 0);
  auto b = rt::make<PxUIInputText>(0, 20);
  a->set_hasFocus(true);
  EXPECT_TRUE(a->get_hasFocus());
  b->set_hasFocus(true);
  EXPECT_FALSE(a->get_hasFocus());
  EXPECT_EQ(PxUIInput::focus(), b.get());
  PxUIInput::beginStep();
  b->update(0);  // updated in this step: still focused in the next
  PxUIInput::beginStep();
  EXPECT_TRUE(b->get_hasFocus());
  PxUIInput::beginStep();  // a step without its update
  EXPECT_FALSE(b->get_hasFocus());
  EXPECT_EQ(PxUIInput::focus(), nullptr);
  b->set_hasFocus(true);
  b = nullptr;  // a field that goes takes its focus with it
  EXPECT_EQ(PxUIInput::focus(), nullptr);
  // A stepper's field that outlives its stepper loses the focus without reaching it.
  auto stepper = rt::make<PxUINumericStepper>();
  rt::Ref<PxInputText> kept = stepper->text_field;
  kept->set_hasFocus(true);
  stepper = nullptr;
  kept->set_text("5");
  kept->set_hasFocus(false);
  EXPECT_EQ(kept->get_text(), "5");
}

TEST_F(Widgets, DropDownLabelsIdsAndUnknownSelections) {
  auto items = PxUIDropDownMenu::makeStrIdLabelArray({"zero", "one", "two"}, true);
  ASSERT_EQ(items->items.size(), 3u);
  EXPECT_EQ(rt::reflect::getProperty(items->items[1], "id").toString(), "1");
  EXPECT_EQ(rt::reflect::getProperty(items->items[1], "label").toString(), "one");
  auto d = rt::make<PxUIDropDownMenu>(0, 0, items);
  EXPECT_EQ(d->get_selectedLabel(), "zero");
  d->set_selectedLabel("two");
  EXPECT_EQ(d->get_selectedId(), "2");
  EXPECT_EQ(d->headerLabel->text, "two");
  d->set_selectedLabel("nine");  // unknown: the header stays
  EXPECT_EQ(d->headerLabel->text, "two");
  EXPECT_EQ(d->get_selectedId(), "2");
  EXPECT_EQ(PxUIDropDownMenu::makeStrIdLabelArray({"a"})->items[0].objectAs<PxUIDropDownItem>()->id, "a");
  d->setData(nullptr);  // no entries
  EXPECT_EQ(d->get_selectedLabel(), "");
  EXPECT_EQ(d->get_selectedId(), "");
  d->choose(0);
  d->set_dropped(true);
  d->set_scroll(5);
  EXPECT_EQ(d->get_scroll(), 0);
  // The list scrolls within its entries.
  auto many = std::vector<std::string>(40, "e");
  d->setData(PxUIDropDownMenu::makeStrIdLabelArray(many, true));
  d->set_dropped(true);
  d->set_scroll(1000);
  EXPECT_EQ(d->get_scroll(), 40 - d->maxRows);
  EXPECT_TRUE(d->entryLabel(39)->visible);
  EXPECT_FALSE(d->entryLabel(0)->visible);
}

// A list of thousands of entries (a mod's file can name that many) makes
// sprites only for the entries it shows: each entry's label is a text
// bitmap of its own.
TEST_F(Widgets, AListOfThousandsMakesSpritesOnlyForTheEntriesItShows) {
  std::vector<std::string> labels;
  for (int i = 0; i < 5000; ++i) labels.push_back("e" + std::to_string(i));
  auto d = rt::make<PxUIDropDownMenu>(0, 0, PxUIDropDownMenu::makeStrIdLabelArray(labels, true));
  const size_t closed = d->get_members().size();
  EXPECT_LT(closed, 20u) << "no entry is shown while the list is closed";
  EXPECT_EQ(d->get_length(), 5000);
  d->set_dropped(true);
  EXPECT_LE(d->get_members().size(), closed + 2 * size_t(d->maxRows));
  d->set_scroll(4990);
  EXPECT_EQ(d->get_scroll(), 5000 - d->maxRows);
  EXPECT_LE(d->get_members().size(), closed + 4 * size_t(d->maxRows));
  ASSERT_NE(d->entryLabel(4999), nullptr);
  EXPECT_EQ(d->entryLabel(4999)->text, "e4999");
  EXPECT_TRUE(d->entryLabel(4999)->visible);
  EXPECT_FALSE(d->entryLabel(0)->visible);
  d->choose(4999);
  EXPECT_EQ(d->get_selectedLabel(), "e4999");
  EXPECT_EQ(d->headerLabel->text, "e4999");
  d->setData(PxUIDropDownMenu::makeStrIdLabelArray({"one"}, true));  // the old entries' sprites go
  EXPECT_EQ(d->get_members().size(), closed);
}

TEST_F(Widgets, EveryWidgetIsReachableByName) {
  auto box = rt::make<PxUICheckBox>(0, 0, rt::Value(), rt::Value(), "Label", 80);
  rt::Value v(box);
  EXPECT_EQ(rt::reflect::getProperty(v, "text").toString(), "Label");
  EXPECT_EQ(rt::reflect::callMethod(v, "getLabel", {}).objectAs<PxText>(), box->textLabel.get());
  rt::reflect::setProperty(v, "checked", rt::Value(true));
  EXPECT_TRUE(box->get_checked());
  for (rt::ClassInfo* info : {&PxUITabMenu::staticClass(), &PxUI::staticClass(), &PxUIInputText::staticClass(),
                               &PxInputText::staticClass(), &PxUINumericStepper::staticClass(),
                               &PxUICheckBox::staticClass(), &PxUIDropDownMenu::staticClass(),
                               &PxUISlider::staticClass(), &PxUIDropDownItem::staticClass()}) {
    SCOPED_TRACE(info->name);
    EXPECT_EQ(info->name.rfind("pixie.ui.", 0), 0u);
    EXPECT_TRUE(info->canCreate());
  }
  rt::Value made(PxUINumericStepper::staticClass().create({}));
  rt::reflect::setProperty(made, "value", rt::Value(5000.0));
  EXPECT_EQ(rt::reflect::getProperty(made, "value").toFloat(), 999);
}

// Labels at size 8 in the kit's pixel font, read back and reduced to ink and
// paper, match the reviewed crop in ui/labels8.png pixel for pixel. After a
// reviewed change of the look, PX_UPDATE_GOLDEN=1 writes the crop anew.
TEST_F(Widgets, SizeEightLabelsMatchTheReviewedCrop) {
  if (!prism::Lib::hasDisplay()) GTEST_SKIP() << "needs a display";
  PxG::camera->bgColor = int32_t(0xFFF0F0F0);
  PxG::mouse->set_visible(false);  // the engine's cursor is no part of the crop
  auto box = rt::make<PxUICheckBox>(4, 4, rt::Value(), rt::Value(), "Check box label", 150);
  auto field = rt::make<PxUIInputText>(4, 20, 150, "Typed text 0123456789");
  auto menu = rt::make<PxUIDropDownMenu>(4, 38, PxUIDropDownMenu::makeStrIdLabelArray({"Entry 7: ABC xyz"}));
  auto stepper = rt::make<PxUINumericStepper>(4, 60, 0.5, 12.5, 0, 100, 1);
  for (PxSprite* w : std::initializer_list<PxSprite*>{box.get(), field.get(), menu.get(), stepper.get()}) screen->add(w);
  frames(3);
  rt::Ref<keel::Image> shot = prism::Lib::current()->stage()->capture();
  ASSERT_TRUE(shot);
  constexpr int W = 160, H = 76;
  auto crop = rt::make<keel::Image>(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint32_t p = shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)];
      const int sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
      crop->pixels[size_t(y) * W + size_t(x)] = sum < 384 ? 0xFF000000 : 0xFFFFFFFF;
    }
  const std::string golden = std::string(PX_SOURCE_DIR) + "/tests/pixie/ui/labels8.png";
  if (std::getenv("PX_UPDATE_GOLDEN")) {
    ASSERT_TRUE(crop->savePNG(golden));
  }
  crop->savePNG(pxtest::WindowFrames::screensDir() + "labels8.png");  // for a look when it differs
  rt::Ref<keel::Image> want = keel::Image::fromFile(golden);
  ASSERT_TRUE(want) << "no reviewed crop at " << golden;
  ASSERT_EQ(want->width, W);
  ASSERT_EQ(want->height, H);
  int differ = 0;
  for (size_t i = 0; i < crop->pixels.size(); ++i) differ += (crop->pixels[i] & 0xFFFFFF) != (want->pixels[i] & 0xFFFFFF);
  EXPECT_EQ(differ, 0) << "pixels differ from the reviewed crop; this run's is in the build's screens folder";
}

}  // namespace
