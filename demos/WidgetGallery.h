// The widget kit's gallery: one screen with every widget, its camera
// scrolling and its widgets fixed on screen (scroll factor 0), printing every
// callback and widget event it hears. `demo_widgets` shows it; the kit's
// pointer-and-key tests drive it under Xvfb.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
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
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace gallery {

class WidgetGallery : public pixie::PxUIState {
  RT_CLASS(WidgetGallery, pixie::PxUIState)

 public:
  static constexpr int32_t WIDTH = 640, HEIGHT = 360;

  double level = 0.25;  // the slider's field
  bool quiet = false;   // no printing (benchmarks)
  std::vector<std::string> lines;
  // Set in each update: Enter was just pressed and no field had the focus
  // at the end of it (the Enter that ended typing).
  bool enterAfterTyping = false;

  rt::Ref<pixie::PxUITabMenu> tabs;
  rt::Ref<pixie::PxUIInputText> field;
  rt::Ref<pixie::PxInputText> plain;
  rt::Ref<pixie::PxUINumericStepper> stepper;
  rt::Ref<pixie::PxUICheckBox> pageBox, underList;
  rt::Ref<pixie::PxButton> button;
  rt::Ref<pixie::PxUIDropDownMenu> menu;
  rt::Ref<pixie::PxUISlider> slider;

  void print(const std::string& line) {
    lines.push_back(line);
    if (!quiet) std::printf("%s\n", line.c_str());
  }
  rt::Ref<rt::Function> log(const std::string& who) {
    return rt::fn([this, who](rt::Args a) -> rt::Value {
      std::string line = "callback " + who;
      for (const rt::Value& v : a) line += " " + v.toString();
      print(line);
      return {};
    });
  }

  void create() override {
    using namespace pixie;
    PxUIState::create();
    PxG::camera->bgColor = int32_t(0xFF303848);
    // Stripes that scroll with the camera, to show that the widgets do not.
    for (int i = 0; i < 40; ++i) {
      auto s = rt::make<PxSprite>(i * 64.0, HEIGHT - 24);
      s->makeGraphic(32, 24, i % 2 ? int32_t(0xFF506078) : int32_t(0xFF405068));
      add(s);
    }
    auto tabList = rt::make<rt::Array>();
    for (const char* n : {"Fields", "Boxes"}) {
      auto r = rt::make<rt::Record>();
      r->set("name", rt::Value(n));
      r->set("label", rt::Value(n));
      tabList->items.emplace_back(r);
    }
    tabs = rt::make<PxUITabMenu>(nullptr, tabList, true);
    tabs->resize(300, 170);
    tabs->set_x(10);
    tabs->set_y(10);
    tabs->callback = log("tabs");
    fixed(tabs);

    auto fields = rt::make<PxUI>(rt::Value(), tabs);
    fields->name = "Fields";
    field = rt::make<PxUIInputText>(10, 20, 180, "");
    field->callback = log("field");
    fields->add(field);
    fields->add(label(10, 8, "Input text:"));
    plain = rt::make<PxInputText>(10, 55, 180, "");
    plain->callback = rt::fn([this](rt::Args a) -> rt::Value {
      print("callback plain " + a[0].toString() + " " + a[1].toString());
      if (a[1].toString() == PxInputText::ENTER_ACTION) plain->set_hasFocus(false);  // Enter ends typing here
      return {};
    });
    fields->add(plain);
    fields->add(label(10, 43, "Plain input text (Enter ends typing):"));
    stepper = rt::make<PxUINumericStepper>(10, 90, 5, 0, -10, 10, 1);
    stepper->name = "stepper";
    stepper->callback = log("stepper");
    fields->add(stepper);
    fields->add(label(10, 78, "Stepper (-10 to 10, step 5):"));
    tabs->addGroup(fields);

    auto boxes = rt::make<PxUI>(rt::Value(), tabs);
    boxes->name = "Boxes";
    pageBox = rt::make<PxUICheckBox>(10, 20, rt::Value(), rt::Value(), "A box on the second page", 200);
    pageBox->callback = log("pageBox");
    boxes->add(pageBox);
    tabs->addGroup(boxes);

    // Added before the drop-down: its open list lies over both.
    underList = rt::make<PxUICheckBox>(340, 80, rt::Value(), rt::Value(), "Under the list", 120);
    underList->callback = log("underList");
    underList->textLabel->set_color(int32_t(0xFFFFFFFF));
    fixed(underList);
    button = rt::make<PxButton>(340, 150, std::string("Button"),
                                rt::fn([this](rt::Args) -> rt::Value { print("callback button"); return {}; }));
    fixed(button);
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) entries.push_back("Entry " + std::to_string(i));
    menu = rt::make<PxUIDropDownMenu>(340, 30, PxUIDropDownMenu::makeStrIdLabelArray(entries, true), log("menu"));
    fixed(label(340, 18, "Drop-down (40 entries):", int32_t(0xFFFFFFFF)));
    fixed(menu);

    slider = rt::make<PxUISlider>(rt::Ref<rt::Object>(this), "level", 340, 270, 0, 1, 200, 15, 5,
                                  int32_t(0xFFFFFFFF), int32_t(0xFF000000));
    slider->decimals = 2;
    slider->nameLabel->set_text("Level:");
    slider->callback = log("slider");
    for (const rt::Ref<PxText>& t : {slider->nameLabel, slider->minLabel, slider->maxLabel, slider->valueLabel})
      t->set_color(int32_t(0xFFFFFFFF));
    fixed(slider);
  }

  void update(double elapsed) override {
    pixie::PxUIState::update(elapsed);
    pixie::PxG::camera->scroll->x += 20 * elapsed;
    enterAfterTyping = pixie::PxG::keys && pixie::PxG::keys->checkStatus(13, 2) && !pixie::PxUIInput::focus();
  }

  void destroy() override {
    // The slider holds this screen; letting it go ends the cycle.
    if (slider) slider->object = nullptr;
    pixie::PxUIState::destroy();
  }

  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array>) override {
    print("event " + id + " " + data.toString() + " from " + (sender ? sender->classInfo().shortName : "nobody"));
  }

 private:
  rt::Ref<pixie::PxText> label(double x, double y, const std::string& text, int32_t color = int32_t(0xFF000000)) {
    return pixie::PxUIInput::makeLabel(x, y, 280, text, 8, color);
  }
  template <class W>
  void fixed(const rt::Ref<W>& widget) {
    widget->scrollFactor->set(0, 0);
    add(widget);
  }
};

}  // namespace gallery

// Reflected so that the slider finds its field by name. Include this header
// in one source of a program only.
RT_REFLECT(gallery::WidgetGallery, "demos.WidgetGallery") {
  c.field("level", &gallery::WidgetGallery::level).field("quiet", &gallery::WidgetGallery::quiet);
}
