// The game drawn without GL against the game drawn with it: the test runs
// its screens (the title past its intro, free play and a song in its countdown) on a
// 1280 × 720 window, and runs itself again with the renderer without GL forced
// (PX_RENDERER=blit), which saves the same frames; the two sets must agree
// within the tolerances below. The game's clock is the test's, so both runs
// see the same frames; all frames are kept as PNG in the temporary folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/menus/MenuFixture.h"
#include "keel/Image.h"
#include "support/FrameDifference.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "prism/display/Stage.h"
#include "source/states/FlashingState.h"
#include "source/states/FreeplayState.h"
#include "source/states/PlayState.h"
#include "source/states/TitleState.h"

using namespace game;
using menutest::PxKey;

namespace {

namespace fs = std::filesystem;

const char* const kScreens[] = {"title", "freeplay", "song"};


struct BlitFrames : menutest::MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    if (IsSkipped()) return;
    TitleState::initialized = TitleState::closedState = false;
    FlashingState::leftState = false;
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName = "Normal";
    // The flashing entry saved: the title does not send the player to the warning.
    pixie::PxSave save;
    ASSERT_TRUE(save.bind("bravio", ClientPrefs::saveFolder()));
    save.erase();
    save.data->set("flashing", rt::Value(true));
    save.flush();
  }
  void grab(const fs::path& dir, const char* name) {
    rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
    ASSERT_TRUE(img) << name;
    ASSERT_TRUE(img->savePNG((dir / (std::string(name) + ".png")).string())) << name;
  }
  // The three screens, each after a fixed number of frames of the test's clock.
  void shoot(const fs::path& dir) {
    start([] { return rt::make<TitleState>(); }, 1280);
    ASSERT_TRUE(hasWindow());
    // The renderer each run is meant to have.
    ASSERT_EQ(pixie::PxG::renderBlit, std::getenv("PX_BLIT_FRAMES_OUT") != nullptr);
    auto* title = stateAs<TitleState>();
    ASSERT_TRUE(title);
    for (int i = 0; i < 90 && !title->logoBl; ++i) frame();
    // The music runs on the wall clock; held, no more beats come in either run.
    auto holdMusic = [] {
      if (pixie::PxG::sound->music) pixie::PxG::sound->music->pause();
    };
    holdMusic();
    tap(PxKey::ENTER);  // past the intro: the logo, the dancer and press-start, once the flash has faded
    // The held position can still lie past a beat the title has not seen. Then the
    // tap's frame hears it, and the first beat starts the theme again from the top,
    // so the music is held once more.
    holdMusic();
    // The beats heard before the music was held differ from run to run: the
    // dancer and the logo start their moves again here, in both runs alike.
    if (title->gfDance) title->gfDance->animation->play(std::string("danceLeft"), true);
    if (title->logoBl) title->logoBl->animation->play(std::string("bump"), true);
    frames(150);
    grab(dir, "title");
    pixie::PxTransitionableState::skipNextTransIn = pixie::PxTransitionableState::skipNextTransOut = true;
    pixie::PxG::switchState(pixie::NextState::fromState(rt::make<FreeplayState>()));
    ASSERT_TRUE(runUntil<FreeplayState>(3));
    frames(60);
    grab(dir, "freeplay");
    tap(PxKey::ENTER);
    ASSERT_TRUE(runUntil<PlayState>(8));
    // In the countdown the song's clock is the game's own (the music has not started).
    frames(70);
    grab(dir, "song");
  }
};

}  // namespace

TEST_F(BlitFrames, TheTitleFreePlayAndASongMatchTheGLFrames) {
  if (const char* out = std::getenv("PX_BLIT_FRAMES_OUT")) {  // the run without GL
    shoot(out);
    return;
  }
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("px_blitframes_" + std::to_string(::getpid()));
  fs::create_directories(dir / "blit");
  fs::create_directories(dir / "gl");
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path log = dir / "blit.log";
  const std::string cmd = "PX_RENDERER=blit PX_BLIT_FRAMES_OUT='" + (dir / "blit").string() + "' '" + self.string() +
                          "' --gtest_filter=BlitFrames.* > '" + log.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(log);
  const std::string journal((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(status, 0) << journal;
  shoot(dir / "gl");
  for (const char* name : kScreens) {
    auto gl = keel::Image::fromFile((dir / "gl" / (std::string(name) + ".png")).string());
    auto blit = keel::Image::fromFile((dir / "blit" / (std::string(name) + ".png")).string());
    ASSERT_TRUE(gl && blit) << name;
    const pxtest::FrameDifference d = pxtest::frameDifference(*gl, *blit);
    // Sprites land on the same pixels; edges of turned or scaled pictures and
    // text may fall one pixel apart.
    EXPECT_LT(d.meanDiff, 3.0) << name << " (frames in " << dir << ")";
    EXPECT_LT(d.farShare, 0.03) << name << " (frames in " << dir << ")";
    std::printf("%s: mean channel difference %.2f, pixels far apart %.2f%%\n", name, d.meanDiff, d.farShare * 100);
  }
}
