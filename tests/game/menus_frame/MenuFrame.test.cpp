// Menu objects in a running game under the test display, read back from the
// window: a menu frame of the generated assets (bold and normal letter text,
// typed text, both states of the check box, a week title and a menu
// character), the achievement popup springing in and leaving, and the video
// cutscene sprite playing, skipped and ending. Frames are saved as PNG into
// the temporary folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/vidkit/TestClip.h"
#include "keel/Application.h"
#include "keel/assets/Assets.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/AchievementPopup.h"
#include "source/objects/Alphabet.h"
#include "source/objects/CheckboxThingie.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/objects/TypedAlphabet.h"
#include "source/objects/VideoSprite.h"
#include "support/TestGame.h"

using namespace game;
using pixie::PxG;

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1280, kH = 720;
constexpr uint32_t kBack = 0x203040;

uint32_t at(const keel::Image& img, int x, int y) { return img.pixels[size_t(y) * size_t(img.width) + size_t(x)] & 0xFFFFFF; }

bool near(uint32_t a, uint32_t b, int tol) {
  for (int sh = 0; sh <= 16; sh += 8)
    if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > tol) return false;
  return true;
}

// Pixels of a rectangle that are not the background.
int ink(const keel::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) n += !near(at(img, x, y), kBack, 12);
  return n;
}

class Blank : public pixie::PxState {
 public:
  void create() override { set_bgColor(int32_t(0xFF000000 | kBack)); }
};

class MenuFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    keel::WindowAttributes a;
    a.title = "menu objects";
    a.width = kW;
    a.height = kH;
    a.resizable = false;
    a.x = 0;
    a.y = 0;
    stage = prism::Lib::init(a);
    if (!stage || !prism::Lib::hasDisplay()) {
      stage = nullptr;
      return;
    }
    stage->color = 0xFF000000;
    previous = fs::current_path();
    tmp = fs::temp_directory_path() / ("px_menuframe_" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    game = pxtest::startTestGame(kW, kH, pixie::InitialState::fromMaker([] { return rt::make<Blank>(); }), &now, 60);
    step(3);
    if (PxG::mouse) PxG::mouse->set_visible(false);
    ClientPrefs::keyBinds = ClientPrefs::defaultKeyBinds();
    ClientPrefs::gamepadBinds = ClientPrefs::defaultGamepadBinds();
    Controls::instance = rt::make<Controls>();
    PxVideo::init({"--aout=dummy"});
  }
  static void TearDownTestSuite() {
    Controls::instance = nullptr;
    pxtest::stopTestGame(game);
    if (!tmp.empty()) fs::remove_all(tmp);
  }
  void SetUp() override {
    if (!stage) GTEST_SKIP() << "no display";
    fs::current_path(previous);
  }
  void TearDown() override {
    if (!stage) return;
    if (rt::Ref<pixie::PxState> s = PxG::get_state()) {
      for (auto& m : std::vector<rt::Ref<pixie::PxBasic>>(s->members))
        if (m) m->destroy();
      s->clear();
    }
    fs::current_path(previous);
    Mods::reset();
    Paths::reset();
    keel::Assets::reset();
  }
  // Runs frames of the game, 17 ms of its clock each.
  static void step(int frames = 1) {
    keel::Application* app = prism::Lib::application();
    for (int i = 0; i < frames && app->step(); ++i) now += 17;
  }
  // Lets a popup spring in to its resting place. The popup reads the wall
  // clock: each step is 100 ms of it on top of however long the frame itself
  // took, so a slow frame stays under the stall.
  static void settle(AchievementPopup* p) {
    for (int i = 0; i < 60 && p->lerpTime < 1; ++i) {
      p->timePassed = prism::Lib::getTimer() - 100;
      step();
    }
  }
  static rt::Ref<AchievementPopup> shownPopup(const std::string& id, const std::string& name,
                                              const std::string& description, uint32_t iconColor);
  static rt::Ref<keel::Image> shot(const std::string& name) {
    rt::Ref<keel::Image> img = stage->capture();
    if (img) img->savePNG((tmp / (name + ".png")).string());
    return img;
  }
  // The game's own folder of generated assets, as the working folder.
  static bool useGameFolder() {
#ifdef PX_GAME_DIR
    if (fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/images/alphabet.xml")) {
      fs::current_path(PX_GAME_DIR);
      return true;
    }
#endif
    return false;
  }
  static pixie::PxState& state() { return *PxG::get_state(); }
  static rt::Ref<rt::Function> counter(int& n) {
    return rt::make<rt::NativeFunction>([&n](rt::Args) { ++n; return rt::Value(); });
  }
  static bool inState(pixie::PxBasic* b) {
    for (auto& m : state().members)
      if (m.get() == b) return true;
    return false;
  }

  static inline prism::Stage* stage = nullptr;
  static inline rt::Ref<pixie::PxGame> game;
  static inline int32_t now = 0;
  static inline fs::path previous, tmp;
};

}  // namespace

TEST_F(MenuFrame, LettersCheckBoxesWeekTitleAndCharacter) {
  if (!useGameFolder()) GTEST_SKIP() << "no generated assets";
  auto bold = rt::make<Alphabet>(40, 40, "GLOOMTALE", true);
  auto normal = rt::make<Alphabet>(40, 170, "Lanterns lit!", false);
  auto typed = rt::make<TypedAlphabet>(40, 300, "typed letters", 0.05);
  typed->sound = "";
  auto off = rt::make<CheckboxThingie>(760, 40, false);
  auto on = rt::make<CheckboxThingie>(960, 40, true);
  auto title = rt::make<MenuItem>(40, 480, "week1");
  auto hero = rt::make<MenuCharacter>(820, "bf");
  hero->set_y(300);
  for (pixie::PxBasic* b : std::initializer_list<pixie::PxBasic*>{bold.get(), normal.get(), typed.get(), off.get(),
                                                                  on.get(), title.get(), hero.get()})
    state().add(rt::Ref<pixie::PxBasic>(b));
  step(8);  // 8 × 17 ms: two delays of typing gathered one letter each frame they passed
  rt::Ref<keel::Image> img = shot("objects16-menu");
  ASSERT_TRUE(img);

  // Every letter found its animation in the generated atlas.
  for (Alphabet* t : {bold.get(), normal.get()})
    for (const auto& l : t->letters) EXPECT_NE(l->animation->get_name().value_or("question").find("question"), 0u) << l->character;
  EXPECT_GT(ink(*img, 40, 40, 640, 130), 2000) << "bold text";
  EXPECT_GT(ink(*img, 40, 170, 640, 280), 1500) << "normal text";
  EXPECT_LT(ink(*img, 40, 170, 640, 280), ink(*img, 40, 40, 640, 130)) << "normal letters are thinner";
  // Typed text: the first letters are out, the last not yet.
  const size_t shown = std::count_if(typed->letters.begin(), typed->letters.end(), [](const auto& l) { return l->visible; });
  EXPECT_GE(shown, 1u);
  EXPECT_LT(shown, typed->letters.size());
  const auto& first = *typed->letters.front();
  const auto& last = *typed->letters.back();
  EXPECT_GT(ink(*img, int(first.x), 300, int(first.x + first.width), 420), 50);
  EXPECT_EQ(ink(*img, int(last.x - last.offset->x), 300, int(last.x - last.offset->x + last.width), 420), 0);
  // The two boxes look different.
  EXPECT_EQ(off->animation->get_name(), "unchecked");
  EXPECT_EQ(on->animation->get_name(), "checked");
  const int inkOff = ink(*img, 700, 0, 900, 200), inkOn = ink(*img, 900, 0, 1100, 200);
  EXPECT_GT(inkOff, 500);
  EXPECT_GT(inkOn, 500);
  EXPECT_NE(inkOff, inkOn);
  EXPECT_GT(ink(*img, 40, 480, 640, 700), 2000) << "week title";
  EXPECT_TRUE(hero->visible);
  EXPECT_GT(ink(*img, 700, 250, 1280, 720), 3000) << "menu character";
}

TEST_F(MenuFrame, GeneratedAtlasesHaveEveryLetterInEveryStyle) {
  if (!useGameFolder()) GTEST_SKIP() << "no generated assets";
  for (const char* atlas : {"alphabet", "alphabet_playstation"}) {
    auto l = rt::make<AlphaCharacter>();
    l->set_image(atlas);
    for (const std::string& key : AlphaCharacter::letterKeys()) {
      for (bool bold : {false, true}) {
        l->setupAlphaCharacter(0, 0, key, bold);
        const std::string name = l->animation->get_name().value_or("");
        EXPECT_TRUE(key == "?" || name.rfind("question", 0) != 0) << atlas << ": " << key << (bold ? " bold" : "");
        const std::string upper = AlphaCharacter::isTypeAlphabet(key) && key.size() == 1 ? std::string(1, char(key[0] - 32)) : "";
        if (!upper.empty() && !bold) {
          l->setupAlphaCharacter(0, 0, upper, false);
          EXPECT_EQ(l->animation->get_name(), key + " uppercase") << atlas;
        }
      }
    }
  }
}

namespace {

// An icon of one colour under "images/achievements/".
void icon(const std::string& name, uint32_t argb) {
  fs::create_directories("assets/shared/images/achievements");
  keel::Image img(40, 40);
  for (uint32_t& p : img.pixels) p = argb;
  ASSERT_TRUE(img.savePNG("assets/shared/images/achievements/" + name + ".png"));
}

// The popup of a new achievement with an icon of one colour, sprung in to
// its resting place; null when none shows.
rt::Ref<AchievementPopup> MenuFrame::shownPopup(const std::string& id, const std::string& name,
                                                const std::string& description, uint32_t iconColor) {
  icon(id, iconColor);
  auto r = rt::make<rt::Record>();
  r->set("name", rt::Value(name));
  r->set("description", rt::Value(description));
  Achievements::createAchievement(id, rt::Value(r));
  AchievementPopup::install();
  Achievements::_popups->items.clear();
  Achievements::startPopup(id);
  if (Achievements::_popups->size() != 1u) return nullptr;
  rt::Ref<AchievementPopup> p(Achievements::_popups->items[0].asObject()->as<AchievementPopup>());
  step();
  settle(p.get());
  return p;
}

}  // namespace

TEST_F(MenuFrame, AchievementPopupSpringsInAndLeaves) {
  const fs::path folder = tmp / "popup";
  fs::create_directories(folder);
  fs::current_path(folder);
  icon("lamplighter", 0xFF00C000);
  icon("lamplighter-pixel", 0xFFFF0000);
  icon("other", 0xFF0000FF);
  fs::create_directories("assets/shared/images");
  {
    keel::Image img(40, 40);
    for (uint32_t& p : img.pixels) p = 0xFFFFFF00;
    ASSERT_TRUE(img.savePNG("assets/shared/images/unknownMod.png"));
  }
  Achievements::init();
  for (auto [id, title] : {std::pair{"lamplighter", "Lamplighter"}, std::pair{"other", "Other"}}) {
    auto r = rt::make<rt::Record>();
    r->set("name", rt::Value(title));
    r->set("description", rt::Value("Light every lamp"));
    Achievements::createAchievement(id, rt::Value(r));
  }
  AchievementPopup::install();
  Achievements::_popups->items.clear();

  // The box settles at the resting height; its icon is the pixel variant when there is one.
  struct Case {
    const char* id;
    uint32_t icon;
  };
  for (const Case& c : {Case{"lamplighter", 0xFF0000}, Case{"other", 0x0000FF}, Case{"nobody", 0xFFFF00}}) {
    SCOPED_TRACE(c.id);
    Achievements::startPopup(c.id);
    ASSERT_EQ(Achievements::_popups->size(), 1u);
    auto* p = Achievements::_popups->items[0].asObject()->as<AchievementPopup>();
    EXPECT_DOUBLE_EQ(p->lastScale, 1);
    EXPECT_DOUBLE_EQ(p->x, 20);
    EXPECT_DOUBLE_EQ(p->y, -130);
    EXPECT_DOUBLE_EQ(p->intendedY, 20);
    EXPECT_TRUE(PxG::game->contains(p));
    step();  // the first frame only starts the clock
    EXPECT_DOUBLE_EQ(p->y, -130);
    p->timePassed = prism::Lib::getTimer() - 1200;  // a stall: nothing moves
    step();
    EXPECT_DOUBLE_EQ(p->y, -130);
    EXPECT_DOUBLE_EQ(p->countedTime, 0);
    settle(p);
    EXPECT_NEAR(p->y, 20, 1);
    rt::Ref<keel::Image> img = shot(std::string("objects16-popup-") + c.id);
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(at(*img, 20 + 65, 20 + 65), c.icon, 8)) << std::hex << at(*img, 85, 85);
    EXPECT_TRUE(near(at(*img, 20 + 400, 20 + 120), 0x000000, 8));  // the black box
    EXPECT_GT(ink(*img, 150, 55, 420, 100), 30) << "title and description";
    // From three seconds on it rises out of the window and is gone.
    p->countedTime = 3;
    rt::Ref<AchievementPopup> hold(p);
    for (int i = 0; i < 20 && !p->get_destroyed(); ++i) {
      p->timePassed = prism::Lib::getTimer() - 100;
      step();
    }
    EXPECT_TRUE(p->get_destroyed());
    EXPECT_TRUE(Achievements::_popups->items.empty());
    EXPECT_FALSE(PxG::game->contains(p));
    EXPECT_FALSE(p->bitmaps);
  }

  // A second popup pushes the first one down.
  Achievements::startPopup("lamplighter");
  Achievements::startPopup("other");
  ASSERT_EQ(Achievements::_popups->size(), 2u);
  auto* older = Achievements::_popups->items[0].asObject()->as<AchievementPopup>();
  auto* newer = Achievements::_popups->items[1].asObject()->as<AchievementPopup>();
  EXPECT_DOUBLE_EQ(older->intendedY, 170);
  EXPECT_DOUBLE_EQ(newer->intendedY, 20);
  // A window twice the game's height: twice the size, in place.
  older->lastScale = 0.5;
  older->x = 10;
  older->y = 85;
  older->onResize();
  EXPECT_DOUBLE_EQ(older->scaleX, 1);
  EXPECT_DOUBLE_EQ(older->x, 20);
  EXPECT_DOUBLE_EQ(older->y, 170);
  for (const rt::Value& v : std::vector<rt::Value>(Achievements::_popups->items)) v.asObject()->as<AchievementPopup>()->destroy();
  Achievements::popupMaker = nullptr;
}

// A mod's achievement of a title and description far longer than the box
// holds: the box shows what fits, and nothing of the texts runs on below it.
TEST_F(MenuFrame, AchievementPopupKeepsLongTextsInsideItsBox) {
  const fs::path folder = tmp / "popup_long";
  fs::create_directories(folder);
  fs::current_path(folder);
  std::string title, description;
  for (int i = 0; i < 2000; ++i) title += "Long ";
  for (int i = 0; i < 40000; ++i) description += "A very long description. ";
  rt::Ref<AchievementPopup> p = shownPopup("talker", title, description, 0xFF00C000);
  ASSERT_TRUE(p);
  rt::Ref<keel::Image> img = shot("objects16-popup-long");
  ASSERT_TRUE(img);
  EXPECT_GT(ink(*img, 150, 55, 420, 100), 30) << "title and description";
  EXPECT_EQ(ink(*img, 0, 20 + 130 + 2, kW, kH), 0) << "text below the box";
  EXPECT_EQ(ink(*img, 20 + 420 + 2, 0, kW, kH), 0) << "text right of the box";
  p->destroy();
  Achievements::popupMaker = nullptr;
}

// Most unlocks come at a song's end, just before the next screen frees what
// the song loaded: the popup still shows its icon over that screen.
TEST_F(MenuFrame, AchievementPopupKeepsItsIconOverTheNextScreen) {
  const fs::path folder = tmp / "popup_next";
  fs::create_directories(folder);
  fs::current_path(folder);
  rt::Ref<AchievementPopup> p = shownPopup("keeper", "Keeper", "Keep the lamp", 0xFFFF00FF);
  ASSERT_TRUE(p);
  // What the next screen does when it opens.
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  step();
  rt::Ref<keel::Image> img = shot("objects16-popup-next-screen");
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(*img, 20 + 65, 20 + 65), 0xFF00FF, 8)) << std::hex << at(*img, 85, 85);
  p->destroy();
  Achievements::popupMaker = nullptr;
}

TEST_F(MenuFrame, VideoCutscenePlaysEndsAndSkips) {
  const std::string clip = (tmp / "colours.mp4").string();
  // Two seconds a colour: the clip plays in real time while each frame here
  // is stepped and read back, which a busy machine makes slow.
  if (!vidtest::makeColourClip(clip, 2.0)) GTEST_SKIP() << "no ffmpeg to make the test video";
  if (!PxVideo::get_initialized()) GTEST_SKIP() << "libVLC did not start";

  // Played to its end: the video fills the width, its colours reach the window, the owner is told once.
  auto video = rt::make<VideoSprite>(clip, false);
  int finished = 0;
  video->finishCallback = counter(finished);
  ASSERT_TRUE(video->cover);
  state().add(video);
  video->play();
  std::string seen;
  for (int i = 0; i < 3000 && finished == 0; ++i) {
    step();
    rt::Ref<keel::Image> img = stage->capture();
    const char c = vidtest::colourName(at(*img, kW / 2, kH / 2));
    if (c && (seen.empty() || seen.back() != c)) {
      seen += c;
      shot(std::string("objects16-video-") + c);
    }
    usleep(5000);
  }
  // The colours in their order; on a loaded machine the player drops late
  // frames, so one of them may pass between two read-backs (the video kit's
  // own test checks every frame).
  EXPECT_TRUE(seen == "rgb" || seen == "rb" || seen == "rg" || seen == "gb") << seen;
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(video->alreadyDestroyed);
  EXPECT_FALSE(inState(video.get()));
  video->destroy();
  EXPECT_EQ(finished, 1);

  // Skipped by holding accept for a second: the skip, not the finish, is told.
  auto skipped = rt::make<VideoSprite>(clip, true, true);
  EXPECT_FALSE(skipped->cover);
  ASSERT_TRUE(skipped->skipSprite);
  int skips = 0, ends = 0;
  skipped->onSkip = counter(skips);
  skipped->finishCallback = counter(ends);
  state().add(skipped);  // not played: it cannot end by itself while accept is held
  std::vector<std::string> lines;
  rt::Log::setHook([&lines](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  PxG::keys->updateKeyStates(pixie::PxKey::ENTER, true);
  for (int i = 0; i < 90 && skips == 0; ++i) {
    step();
    if (i == 30) {
      EXPECT_GT(skipped->skipSprite->alpha, 0.2);
    }
  }
  PxG::keys->updateKeyStates(pixie::PxKey::ENTER, false);
  step();
  rt::Log::setHook(nullptr);
  EXPECT_EQ(skips, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(skipped->alreadyDestroyed);
  EXPECT_FALSE(inState(skipped.get()));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Skipped video"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Video destroyed"), lines.end());
}

TEST_F(MenuFrame, SkipDialFillsDrainsAndComesAndGoes) {
  auto v = rt::make<VideoSprite>((tmp / "none.mp4").string(), true, true, true);
  ASSERT_TRUE(v->skipSprite);
  EXPECT_DOUBLE_EQ(v->skipSprite->x, kW - (v->skipSprite->width + 80));
  auto frame = [&](bool held) {
    PxG::keys->updateKeyStates(pixie::PxKey::ENTER, held);
    PxG::keys->update();
    v->update(1.0 / 60);
  };
  frame(false);
  EXPECT_DOUBLE_EQ(v->skipSprite->alpha, 0);  // nothing held: not shown
  for (int i = 0; i < 30; ++i) frame(true);  // half a second
  EXPECT_NEAR(v->holdingTime, 0.5, 1e-9);
  EXPECT_NEAR(v->skipSprite->amount, 0.5125, 1e-9);
  int frames = 0;
  while (v->holdingTime > 0 && frames < 100) {
    frame(false);
    ++frames;
  }
  EXPECT_EQ(frames, 35);
  EXPECT_DOUBLE_EQ(v->skipSprite->alpha, 0);
  EXPECT_FALSE(v->alreadyDestroyed);

  v->set_canSkip(false);
  EXPECT_FALSE(v->skipSprite);
  for (int i = 0; i < 10; ++i) frame(true);
  EXPECT_DOUBLE_EQ(v->holdingTime, 0);  // no skipping: holding does nothing
  frame(false);
  v->set_canSkip(true);
  ASSERT_TRUE(v->skipSprite);
  EXPECT_DOUBLE_EQ(v->skipSprite->amount, 0);

  // A looping video that cannot play is not taken away by its end; a destroy runs once.
  int finished = 0;
  v->finishCallback = counter(finished);
  for (int i = 0; i < 3; ++i) frame(false);
  EXPECT_FALSE(v->alreadyDestroyed);
  v->destroy();
  v->destroy();
  EXPECT_EQ(finished, 1);
}

TEST_F(MenuFrame, AVideoInASubstateLeavesTheSubstate) {
  auto sub = rt::make<pixie::PxSubState>();
  state().openSubState(sub);
  step(2);
  ASSERT_EQ(state().subState.get(), sub.get());
  auto v = rt::make<VideoSprite>((tmp / "missing.mp4").string(), true);
  int finished = 0;
  v->finishCallback = counter(finished);
  sub->add(v);
  step(3);  // the missing file ends the cutscene on its first update
  EXPECT_EQ(finished, 1);
  for (auto& m : sub->members) EXPECT_NE(m.get(), v.get());
  state().closeSubState();
  step(2);
}
