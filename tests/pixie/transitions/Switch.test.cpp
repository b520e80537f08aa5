// Real state switches in the frame loop, read back from the window: the
// leaving state is covered by its transition, the engine switches once the
// screen is covered, and the new state's transition uncovers it. Each fade
// (plain, sideways, upwards, diagonal) and the tile transition run to their
// end, with frames checked at the start, the middle and the end.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/transition/GraphicTransTileSquare.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Record.h"
#include "support/DisplayFixture.h"
#include "support/TestGame.h"

using namespace pixie;

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kCover = 0xFFFFFF;

// A screen of one colour.
class ColourState : public PxTransitionableState {
 public:
  ColourState(uint32_t colour, rt::Ref<TransitionData> in) : PxTransitionableState(std::move(in)), colour_(colour) {}
  void create() override {
    auto back = rt::make<PxSprite>();
    back->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000 | colour_));
    add(back);
    PxTransitionableState::create();
  }

 private:
  uint32_t colour_;
};

// How much of a frame shows each colour, over a grid of samples. The
// tolerance lets in the one 20 ms step that an effect has already taken in
// the frame that opens it.
struct Share {
  double cover = 0, base = 0;
};

Share share(const rt::Ref<keel::Image>& img, uint32_t base) {
  Share s;
  int n = 0;
  for (int y = 2; y < pxtest::kWindowH; y += 7)
    for (int x = 2; x < pxtest::kWindowW; x += 7, ++n) {
      const uint32_t p = pxtest::pixelAt(img, x, y);
      if (pxtest::near(p, kCover, 16)) s.cover += 1;
      else if (pxtest::near(p, base, 16)) s.base += 1;
    }
  s.cover /= n;
  s.base /= n;
  return s;
}

class StateSwitch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage = pxtest::openTestWindow("transition test");
    if (!stage) return;
    PxGraphicCache::reset();
    game = pxtest::startTestGame(pxtest::kWindowW, pxtest::kWindowH,
                                 InitialState::fromMaker([] { return rt::make<ColourState>(kRed, nullptr); }), &now);
    step(3);
  }
  static void TearDownTestSuite() {
    pxtest::stopTestGame(game);
    PxTransitionableState::defaultTransIn = PxTransitionableState::defaultTransOut = nullptr;
  }
  void SetUp() override {
    if (!game) GTEST_SKIP() << "no display";
  }
  // One display frame, which runs one update (the clock moves 20 ms) and one draw.
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += 20;
      prism::Lib::application()->runFrames(1);
    }
  }
  static rt::Ref<keel::Image> shot() { return stage->capture(); }

  // Switches from a red screen to a blue one with the record as the red
  // screen's leaving and the blue screen's entering transition; the frames
  // seen while red is covered and while blue is uncovered.
  static void run(rt::Ref<TransitionData> record, std::vector<rt::Ref<keel::Image>>& covering,
                  std::vector<rt::Ref<keel::Image>>& uncovering) {
    auto red = rt::make<ColourState>(kRed, nullptr);
    PxG::switchState(NextState::fromState(red));
    for (int i = 0; i < 10 && PxG::get_state() != red; ++i) step();
    ASSERT_EQ(PxG::get_state(), red);
    step();
    red->transOut = record;
    auto blue = rt::make<ColourState>(kBlue, record);
    PxG::switchState(NextState::fromState(blue));
    for (int i = 0; i < 300 && PxG::get_state() != blue; ++i) {
      step();
      if (PxG::get_state() != blue) covering.push_back(shot());
    }
    ASSERT_EQ(PxG::get_state(), blue) << "the leaving transition never let the switch happen";
    for (int i = 0; i < 300; ++i) {
      uncovering.push_back(shot());
      if (!blue->subState && !blue->_requestSubStateReset && i > 0) break;
      step();
    }
    ASSERT_FALSE(blue->subState) << "the entering transition never closed";
    uncovering.push_back(shot());
  }

  static inline prism::Stage* stage = nullptr;
  static inline rt::Ref<PxGame> game;
  static inline int32_t now = 1000;
};

struct Case {
  const char* name;
  const char* type;
  double dx, dy;
  bool square;  // tiles from the square sheet instead of the default diamonds
};

TEST_F(StateSwitch, EachEffectCoversThenUncoversTheScreen) {
  const Case cases[] = {
      {"plain fade", "fade", 0, 0, false},   {"sideways fade", "fade", 1, 0, false},
      {"upwards fade", "fade", 0, -1, false}, {"diagonal fade", "fade", -1, 1, false},
      {"tiles along x", "tiles", 1, 0, false}, {"square tiles at once", "tiles", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Value tileData;
    if (c.square) {
      auto td = rt::make<rt::Record>();
      td->set("asset", rt::Value(&GraphicTransTileSquare::staticClass()));
      td->set("width", rt::Value(32));
      td->set("height", rt::Value(32));
      tileData = rt::Value(td);
    }
    auto record = rt::make<TransitionData>(std::string(c.type), int32_t(0xFF000000 | kCover), 0.4,
                                           PxPoint(rt::make<PxBasePoint>(c.dx, c.dy)), tileData);
    std::vector<rt::Ref<keel::Image>> covering, uncovering;
    run(record, covering, uncovering);
    if (HasFatalFailure()) return;
    ASSERT_GE(covering.size(), 5u);
    ASSERT_GE(uncovering.size(), 5u);
    if (const char* dir = std::getenv("PX_SCREENSHOT_DIR")) {
      std::string base = std::string(dir) + "/" + c.type + std::to_string(int(c.dx)) + std::to_string(int(c.dy));
      covering.front()->savePNG(base + "-first.png");
      covering[covering.size() / 2]->savePNG(base + "-covering.png");
      uncovering[uncovering.size() / 2]->savePNG(base + "-uncovering.png");
    }
    const Share start = share(covering.front(), kRed), middle = share(covering[covering.size() / 2], kRed),
                end = share(covering.back(), kRed);
    EXPECT_GT(start.base, 0.8) << "covering starts from the red screen";
    EXPECT_LT(middle.base, 0.9) << "part-way, the red screen is partly covered";
    EXPECT_LT(middle.cover, 0.95);
    EXPECT_GT(end.cover, 0.99) << "the switch waits for a covered screen";
    const Share in = share(uncovering.front(), kBlue), half = share(uncovering[uncovering.size() / 2], kBlue),
                out = share(uncovering.back(), kBlue);
    // Moving edges and tiles that all start at once have taken a step in the first frame.
    EXPECT_GT(in.cover, 0.85) << "the blue screen opens covered";
    EXPECT_LT(half.cover, 0.95);
    EXPECT_LT(half.base, 0.9);
    EXPECT_GT(out.base, 0.99) << "and ends uncovered";
  }
}

}  // namespace
