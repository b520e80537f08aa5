// Buttons driven by the platform's mouse and touch events on a stage: the
// statuses and events of hover, press, release, dragging off and on
// (swiping), a press that travels too far, a disabled mouse and a touch;
// the button's own input record; the label's place, opacity and text.
#include <map>
#include <memory>

#include "pixie/pointer/PointerRig.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/ui/PxButton.h"
#include "prism/display/BitmapData.h"
#include "prism/events/TouchEvent.h"
#include "runtime/Reflect.h"

using namespace pointer_test;

namespace {

class ButtonTest : public Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    PxCamera::_defaultCameras->items.clear();
    PxCamera::_defaultCameras->push(rt::Value(PxG::camera));
    button_ = rt::make<PxButton>(100, 50, std::string("OK"));
    for (const char* e : {"up", "down", "over", "out"}) {
      std::string name = e;
      eventOf(name)->callback = rt::fn([this, name](rt::Args) -> rt::Value {
        fired.push_back(name);
        return {};
      });
    }
  }
  void TearDown() override {
    if (button_) button_->destroy();
    button_ = nullptr;
    PxCamera::_defaultCameras->items.clear();
    Rig::TearDown();
  }
  rt::Ref<PxButtonEvent> eventOf(const std::string& n) {
    return n == "up" ? button_->onUp : n == "down" ? button_->onDown : n == "over" ? button_->onOver : button_->onOut;
  }
  // One game frame: the input managers, then the button.
  void step() {
    frame();
    button_->update(1.0 / 60);
  }
  // The events fired since the last call, in order.
  std::vector<std::string> events() { return std::exchange(fired, {}); }

  rt::Ref<PxButton> button_;
  std::vector<std::string> fired;
};

using Events = std::vector<std::string>;

TEST_F(ButtonTest, HoverPressAndReleaseOverTheButton) {
  move(10, 10);
  step();
  EXPECT_EQ(button_->status, PxButton::NORMAL);
  move(120, 60);
  step();
  EXPECT_EQ(button_->status, PxButton::HIGHLIGHT);
  EXPECT_EQ(events(), (Events{"over"}));
  button(true);
  step();
  EXPECT_EQ(button_->status, PxButton::PRESSED);
  EXPECT_TRUE(button_->get_justPressed());
  EXPECT_EQ(events(), (Events{"down"}));
  step();
  EXPECT_TRUE(button_->get_pressed());
  EXPECT_FALSE(button_->get_justPressed());
  // The stage's mouse-up completes the click inside the event, before the next update.
  button(false);
  EXPECT_EQ(button_->status, PxButton::HIGHLIGHT);
  EXPECT_EQ(events(), (Events{"up"}));
  EXPECT_TRUE(button_->get_justReleased());
  step();
  step();
  EXPECT_EQ(events(), Events{});  // no second "up" from the update that sees the release
  EXPECT_EQ(button_->status, PxButton::HIGHLIGHT);
  EXPECT_EQ(button_->animation->get_curAnim()->name, "highlight");
  EXPECT_TRUE(button_->get_released());
}

TEST_F(ButtonTest, PressingThenLeavingTheButtonEndsWithoutAClick) {
  move(120, 60);
  step();
  button(true);
  step();
  move(300, 300);
  step();
  EXPECT_EQ(button_->status, PxButton::NORMAL);
  button(false);
  step();
  EXPECT_EQ(events(), (Events{"over", "down", "out"}));
}

TEST_F(ButtonTest, AHeldPointerDraggedOntoTheButtonSwipesItOrOnlyHovers) {
  for (bool swiping : {true, false}) {
    SCOPED_TRACE(swiping ? "swiping" : "no swiping");
    button_->allowSwiping = swiping;
    move(10, 10);
    step();
    button(true);
    step();
    move(120, 60);
    step();
    EXPECT_EQ(button_->status, swiping ? PxButton::PRESSED : PxButton::HIGHLIGHT);
    button(false);
    step();
    EXPECT_EQ(events(), swiping ? (Events{"down", "up"}) : (Events{"over"}));
    move(10, 10);
    step();
    events();
  }
}

TEST_F(ButtonTest, APressThatTravelsTooFarIsDropped) {
  button_->maxInputMovement = 10;
  move(105, 55);
  step();
  button(true);
  step();
  ASSERT_EQ(button_->status, PxButton::PRESSED);
  move(116, 55);  // 11 pixels from the press, still over the button
  step();
  EXPECT_EQ(button_->currentInput, nullptr);
  EXPECT_EQ(button_->status, PxButton::NORMAL);
  EXPECT_EQ(events(), (Events{"over", "down", "out"}));
}

TEST_F(ButtonTest, ADisabledMouseHoversWithoutAnEvent) {
  PxG::mouse->enabled = false;
  move(120, 60);
  step();
  step();
  EXPECT_EQ(button_->status, PxButton::NORMAL);
  EXPECT_EQ(events(), Events{});
}

TEST_F(ButtonTest, ATouchPressesAndItsEndClicks) {
  touch(prism::TouchEvent::TOUCH_BEGIN, 1, 130, 60);
  step();
  EXPECT_EQ(button_->status, PxButton::PRESSED);
  touch(prism::TouchEvent::TOUCH_END, 1, 130, 60);
  step();
  EXPECT_EQ(events(), (Events{"down", "up"}));
  EXPECT_EQ(button_->status, PxButton::HIGHLIGHT);
  step();
  step();  // the ended touch has left the touch list: nothing is over the button any more
  EXPECT_EQ(events(), (Events{"out"}));
  EXPECT_EQ(button_->status, PxButton::NORMAL);
}

// A button a script shows on two cameras and destroys in its own press
// event: the check of the second camera ran on the destroyed button, and
// its callback had been freed while it ran.
TEST_F(ButtonTest, AnEventThatDestroysItsButtonEndsThatButtonsFrame) {
  auto hud = rt::make<PxCamera>(0, 0, 1280, 720);
  button_->set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(PxG::camera), rt::Value(hud)}));
  // The callback's own state, gone with it.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = token;
  bool freedInCall = true;
  button_->onDown->callback = rt::fn([this, token, &watch, &freedInCall](rt::Args) -> rt::Value {
    fired.push_back("down");
    button_->destroy();
    freedInCall = watch.expired();
    return {};
  });
  token = nullptr;
  move(120, 60);
  step();
  button(true);
  step();
  EXPECT_FALSE(freedInCall);
  EXPECT_EQ(events(), (Events{"over", "down"}));
  button(false);  // the stage's release, heard by the button no more
  frame();
  EXPECT_EQ(events(), Events{});
  button_ = nullptr;
}

TEST_F(ButtonTest, TheTextLabelSitsOnTheButtonAndFollowsItsStatus) {
  PxText* label = button_->textLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x, 100);
  EXPECT_EQ(label->y, 53);
  EXPECT_EQ(label->get_fieldWidth(), 80);
  EXPECT_EQ(label->get_size(), 8);
  EXPECT_EQ(label->get_alignment(), "center");
  EXPECT_EQ(label->_defaultFormat->color.value_or(0), 0x333333);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(button_->labelOffsetAt(int32_t(i))->y, i == 2 ? 4 : 3);
  EXPECT_EQ(label->scrollFactor, button_->scrollFactor);  // one point: they scroll alike

  button_->set_alpha(0.5);
  EXPECT_DOUBLE_EQ(label->alpha, 0.4);
  move(120, 60);
  step();
  button(true);
  step();
  EXPECT_DOUBLE_EQ(label->alpha, 0.25);
  EXPECT_EQ(label->y, 53);  // a status change alone does not move the label
  step();
  EXPECT_EQ(button_->status, PxButton::PRESSED);
  EXPECT_EQ(label->y, 54);  // the next frame does, though the button rests
  button_->set_y(60);
  EXPECT_EQ(label->y, 64);  // moving a pressed button puts the label at the pressed offset
  // The lists a script reads by name are the button's own.
  rt::Value(button_).get("labelAlphas").asArray()->set(PxButton::PRESSED, rt::Value(1.0));
  button_->set_alpha(0.5);
  EXPECT_DOUBLE_EQ(label->alpha, 0.5);
}

TEST_F(ButtonTest, TheTextPropertyMakesTheLabelOnItsFirstWrite) {
  auto plain = rt::make<PxButton>();
  rt::Value b(plain);
  EXPECT_TRUE(rt::reflect::getProperty(b, "text").isNull());
  rt::reflect::setProperty(b, "text", rt::Value());
  EXPECT_FALSE(plain->label);
  rt::reflect::setProperty(b, "text", rt::Value("Go"));
  ASSERT_TRUE(plain->textLabel());
  EXPECT_EQ(rt::reflect::getProperty(b, "text").asString(), "Go");
  plain->destroy();
}

TEST_F(ButtonTest, AOneFrameGraphicShowsInEveryStatus) {
  button_->loadGraphic(rt::Value(rt::make<prism::BitmapData>(80, 20, true, 0xFF336699)));
  for (const char* name : {"normal", "highlight", "pressed"}) {
    button_->animation->play(std::string(name));
    EXPECT_EQ(button_->animation->get_frameIndex(), 0) << name;
  }
}

TEST_F(ButtonTest, TheDefaultGraphicHasThreeFacesAndAfterDestroyTheStageIsIgnored) {
  ASSERT_TRUE(button_->graphic && button_->graphic->bitmap);
  prism::BitmapData& img = *button_->graphic->bitmap;
  EXPECT_EQ(img.get_width(), 80);
  EXPECT_EQ(img.get_height(), 60);
  const uint32_t faces[] = {0xFFC0C0C0, 0xFFD3D3D3, 0xFFA1A1A1};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(img.getPixel32(40, f * 20 + 10), faces[f]) << "frame " << f;
    EXPECT_EQ(img.getPixel32(0, f * 20) >> 24, 0u) << "corner of frame " << f;
    EXPECT_EQ(img.getPixel32(40, f * 20), 0xFF000000u) << "outline of frame " << f;
  }
  move(120, 60);
  step();
  button(true);
  step();
  button_->destroy();
  button(false);  // the listener is gone: nothing runs on the destroyed button
  EXPECT_EQ(events(), (Events{"over", "down"}));
  button_ = nullptr;
}

}  // namespace
