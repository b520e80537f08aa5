// The generic prompt: accepting at once, the two buttons and their
// callbacks, and the rounded corners of its panels.
#include <gtest/gtest.h>

#include "SubstateFixture.h"
#include "pixie/PxSprite.h"
#include "pixie/ui/PxButton.h"
#include "prism/display/BitmapData.h"
#include "source/substates/Prompt.h"

using game::Prompt;
using subtest::Substates;

namespace {

// Opens prompts over a running test game and counts how often each callback runs, so that a
// missed, doubled or wrong call shows up as a number. The button handlers are called directly,
// without a mouse, and a frame is run before checking that the prompt has closed. The panel test
// reads single pixels to check the corner shape. The callbacks point back at their Calls object,
// which must outlive any prompt that may still call them.
struct Calls {
  int ok = 0, cancel = 0;
  rt::Ref<rt::Function> okFn() {
    return rt::fn([this](rt::Args) -> rt::Value { ++ok; return {}; });
  }
  rt::Ref<rt::Function> cancelFn() {
    return rt::fn([this](rt::Args) -> rt::Value { ++cancel; return {}; });
  }
};

// Pixels are ARGB, so the top byte is the alpha: 0xFF for filled, 0 for clear.
uint32_t alphaAt(pixie::PxSprite& s, int x, int y) { return s.get_pixels()->getPixel32(x, y) >> 24; }

}  // namespace

TEST_F(Substates, PromptAcceptingAtOnceShowsNothing) {
  start();
  Calls calls;
  // The last argument makes the prompt accept without asking.
  Prompt* box = openOver(rt::make<Prompt>("Go?", 0, calls.okFn(), calls.cancelFn(), true));
  EXPECT_EQ(calls.ok, 1);  // during create
  EXPECT_EQ(calls.cancel, 0);
  EXPECT_TRUE(box->members.empty());
  frame();
  EXPECT_EQ(open(), nullptr);
  // Still one: the frame that closes the prompt must not accept a second time.
  EXPECT_EQ(calls.ok, 1);
}

TEST_F(Substates, PromptButtonsCallTheirFunctionAndClose) {
  start();
  struct Case {
    std::optional<std::string> one, two;
    bool withCallbacks;
    bool pressOk;
    const char* label1;
    const char* label2;
  };
  // Labels left out become "OK" and "CANCEL". The last two cases pass null callbacks, and either
  // button must then still close the prompt.
  for (const Case& c : {Case{std::nullopt, std::nullopt, true, true, "OK", "CANCEL"},
                        Case{"Yes", "No", true, false, "Yes", "No"},
                        Case{std::nullopt, std::nullopt, false, true, "OK", "CANCEL"},
                        Case{std::nullopt, std::nullopt, false, false, "OK", "CANCEL"}}) {
    Calls calls;
    auto box = rt::make<Prompt>("This action will clear current progress.\n\nProceed?", 1,
                                c.withCallbacks ? calls.okFn() : nullptr,
                                c.withCallbacks ? calls.cancelFn() : nullptr, false, c.one, c.two);
    openOver(box);
    ASSERT_EQ(open(), box.get());
    EXPECT_EQ(box->buttonAccept->get_text(), std::optional<std::string>(c.label1));
    EXPECT_EQ(box->buttonNo->get_text(), std::optional<std::string>(c.label2));
    (c.pressOk ? box->buttonAccept : box->buttonNo)->onUpHandler();
    // The prompt is checked as closed only after this frame.
    frame();
    EXPECT_EQ(open(), nullptr) << c.label1;
    EXPECT_EQ(calls.ok, c.withCallbacks && c.pressOk ? 1 : 0);
    EXPECT_EQ(calls.cancel, c.withCallbacks && !c.pressOk ? 1 : 0);
  }
}

TEST_F(Substates, PromptPanelsAreCentredWithRoundedCorners) {
  start();
  Prompt* box = openOver(rt::make<Prompt>("Sure?"));
  pixie::PxSprite& face = *box->panel;
  pixie::PxSprite& border = *box->panelbg;
  // The face is 300 by 150 on a 1280 by 720 screen: (1280 - 300) / 2 = 490 and (720 - 150) / 2 =
  // 285.
  EXPECT_DOUBLE_EQ(face.x, 490);
  EXPECT_DOUBLE_EQ(face.y, 285);
  EXPECT_DOUBLE_EQ(border.x, 488);  // a 2-pixel black border all round
  EXPECT_DOUBLE_EQ(border.y, 283);
  // Each corner: rows and columns at the edge stay clear, the bands fill in.
  struct Px {
    int x, y;
    bool filled;
  };
  // On row 1 the fill starts at column 8, so (8,1) is filled and (7,1) is clear. Column 1 is
  // filled at row 8 and, mirrored from the last row, at 149 - 8 = 141.
  for (const Px& p : {Px{0, 0, false}, Px{0, 1, false}, Px{1, 0, false}, Px{1, 8, true}, Px{0, 149, false},
                      Px{1, 149, false}, Px{1, 141, true}, Px{10, 10, true}, Px{150, 75, true}, Px{299, 0, false},
                      Px{290, 8, true}, Px{299, 149, false}, Px{290, 141, true}, Px{8, 1, true}, Px{7, 1, false}}) {
    EXPECT_EQ(alphaAt(face, p.x, p.y), p.filled ? 0xFFu : 0u) << p.x << "," << p.y;
  }
  EXPECT_EQ(face.get_pixels()->getPixel32(1, 8), 0xFF999999u);
  // The border is 304 by 154, so this is its middle, and row 153 below is its last.
  EXPECT_EQ(border.get_pixels()->getPixel32(152, 77), 0xFF000000u);
  EXPECT_EQ(alphaAt(border, 0, 153), 0u);
  // The buttons sit on the panel's lower edge, either side of the middle.
  EXPECT_DOUBLE_EQ(box->buttonAccept->y, face.y + 150 - 30);
  EXPECT_DOUBLE_EQ(box->buttonNo->y, face.y + 150 - 30);
  // One pixel of slack is allowed on each side of the screen's middle, 640.
  EXPECT_LT(box->buttonAccept->x + box->buttonAccept->get_width(), 640 + 1);
  EXPECT_GT(box->buttonNo->x, 640 - 1);
}
