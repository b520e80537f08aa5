// The engine's own pieces beside the frame loop: the virtual pad sheet against
// its frame table, the splash jingle through the sound front end, and the
// substate background sprite under the tile renderer.
#include <gtest/gtest.h>

#include "keel/assets/Assets.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/PxSubState.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/GraphicLogo.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxBasePreloader.h"
#include "pixie/system/PxBGSprite.h"
#include "pixie/system/PxSplash.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

using namespace pixie;

TEST(DefaultAssets, VirtualPadFramesMatchTheSheet) {
  rt::Ref<PxAtlasFrames> frames = PxAssets::getVirtualInputFrames();
  ASSERT_NE(frames, nullptr);
  const char* names[] = {"base", "thumb", "a", "b", "c", "down", "left", "right", "up", "x", "y"};
  // The loop below indexes eleven frames, so a different count must end the test here. The order
  // is checked as well as the names.
  ASSERT_EQ(frames->frames.size(), 11u);
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(frames->frames[i]->name, std::optional<std::string>(names[i]));
  rt::Ref<PxFrame> thumb = frames->getByName("thumb");
  EXPECT_EQ(thumb->frame->x, 266);
  EXPECT_EQ(thumb->frame->y, 131);
  EXPECT_EQ(thumb->frame->width, 52);
  EXPECT_EQ(thumb->frame->height, 52);

  // Something is drawn at the centre of every frame and nothing outside them.
  prism::BitmapData& sheet = *frames->parent->bitmap;
  ASSERT_EQ(sheet.get_width(), 399);
  // Right and bottom edges are exclusive: the thumb frame, at x 266 and 52 wide, covers columns
  // 266 to 317.
  auto inFrame = [&](int x, int y) {
    for (const rt::Ref<PxFrame>& f : frames->frames)
      if (x >= f->frame->x && x < f->frame->x + f->frame->width && y >= f->frame->y && y < f->frame->y + f->frame->height)
        return true;
    return false;
  };
  // The top byte of getPixel32 is alpha, so any value above 0 after the shift means something is
  // drawn there.
  for (const rt::Ref<PxFrame>& f : frames->frames)
    EXPECT_GT(sheet.getPixel32(int(f->frame->x + f->frame->width / 2), int(f->frame->y + f->frame->height / 2)) >> 24,
              0u)
        << *f->name;
  // Strays are counted and checked once, so that a shifted sheet gives one failure instead of one
  // for each pixel.
  int strays = 0;
  for (int y = 0; y < sheet.get_height(); ++y)
    for (int x = 0; x < sheet.get_width(); ++x)
      if (!inFrame(x, y) && (sheet.getPixel32(x, y) >> 24) != 0) ++strays;
  EXPECT_EQ(strays, 0);

  EXPECT_NE(PxAssets::staticClass().findMethod("getVirtualInputFrames"), nullptr);
}

namespace {
// Counts constructions of NoBitmap, so the test can tell a class that was refused from one that
// was made and then thrown away.
int madeOthers = 0;
class NoBitmap : public rt::Object {
  RT_CLASS(NoBitmap, rt::Object)
 public:
  NoBitmap() { ++madeOthers; }
};
}  // namespace

// The constructor is registered on purpose: the class can be made through reflection, so a count
// of 0 shows that it was refused, not that it could not be built.
RT_REFLECT(NoBitmap, "test.NoBitmap") { c.constructor<>(); }

// A class given as a bitmap source is made only when it is a bitmap class: a
// class of anything else gives no bitmap and has nothing of it run.
TEST(DefaultAssets, OnlyBitmapClassesAreMadeAsBitmaps) {
  EXPECT_EQ(PxAssets::getBitmapFromClass(&NoBitmap::staticClass()), nullptr);
  EXPECT_EQ(PxAssets::resolveBitmapData(rt::Value(static_cast<rt::Object*>(&NoBitmap::staticClass()))), nullptr);
  auto preloader = rt::make<PxBasePreloader>();
  bool told = false;
  // The preloader still returns a bitmap and still runs the callback for a class it refuses; what
  // the callback sees is a bitmap with null data.
  rt::Ref<prism::Bitmap> shown = preloader->createBitmap(&NoBitmap::staticClass(), [&](prism::Bitmap& b) {
    told = true;
    EXPECT_EQ(b.bitmapData, nullptr);
  });
  EXPECT_TRUE(told && shown);
  EXPECT_EQ(madeOthers, 0);
  // The counterpart: a real bitmap class passes through the same call and yields its pixels.
  rt::Ref<prism::BitmapData> logo = PxAssets::getBitmapFromClass(&GraphicLogo::staticClass());
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->get_width(), 100);
}

TEST(DefaultAssets, SplashJinglePlaysThroughTheSoundFrontEnd) {
  // The jingle is looked up relative to the asset root, so the root is pointed at the source tree
  // for this test and set back at the end.
  keel::Assets::setRootDirectory(std::string(PX_SOURCE_DIR) + "/assets");
  rt::Ref<SoundFrontEnd> savedSound = PxG::sound;
  // A new front end starts with an empty default group, which the counts below depend on. The
  // local reference keeps the earlier one alive until it is put back.
  PxG::sound = rt::make<SoundFrontEnd>();
  // The muted pass has to come first: it expects an empty group, and the pass with sound leaves
  // its jingle in a group both passes share.
  for (bool muted : {true, false}) {
    SCOPED_TRACE(muted ? "muted" : "with sound");
    PxSplash::muted = muted;
    auto splash = rt::make<PxSplash>();
    splash->create();
    const rt::LiveList<rt::Ref<PxSound>>& sounds = PxG::sound->defaultSoundGroup->sounds;
    if (muted) {
      EXPECT_TRUE(sounds.empty());
    } else {
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_NE(sounds[0]->_sound, nullptr);  // the jingle asset decoded
      EXPECT_GT(sounds[0]->get_length(), 1000);
    }
    // The outro is run with a callback that does nothing, then the splash is destroyed, so both
    // passes also cover the way out.
    splash->startOutro([] {});
    splash->destroy();
  }
  PxSplash::muted = false;
  PxG::sound->destroy(true);
  PxG::sound = savedSound;
  keel::Assets::setRootDirectory(".");
}

TEST(DefaultAssets, SubstateBackgroundSpriteCoversEachCameraView) {
  // The render flags are shared by the whole program, so they are saved here and restored on the
  // last lines.
  const bool tile = PxG::renderTile, blit = PxG::renderBlit;
  PxG::renderTile = true;
  PxG::renderBlit = false;
  auto cam = rt::make<PxCamera>(0, 0, 40, 30);
  // The margin is taken off both sides: 40 - 2 * 5 = 30. Height has no margin and stays 30.
  cam->viewMarginX = 5;  // a view of 30 x 30
  auto sub = rt::make<PxSubState>(int32_t(0x80FF0000));
  ASSERT_NE(sub->_bgSprite, nullptr);
  EXPECT_TRUE(sub->_bgSprite->classInfo().isSubclassOf(PxSprite::staticClass()));
  rt::Ref<prism::BitmapData> pixel = sub->_bgSprite->get_pixels();
  ASSERT_NE(pixel, nullptr);
  EXPECT_EQ(pixel->get_width(), 1);
  EXPECT_EQ(pixel->getPixel32(0, 0), 0x80FF0000u);
  // The pixel reference was fetched before this call, so the check that follows passes only if the
  // colour is written into the existing bitmap and not into a new one.
  sub->set_bgColor(int32_t(0xFF00FF00));
  EXPECT_EQ(pixel->getPixel32(0, 0), 0xFF00FF00u);  // the colour is the pixel itself

  auto cams = rt::make<rt::Array>();
  cams->push(rt::Value(cam));
  sub->_bgSprite->set_cameras(cams);
  // Emptying the stack first means that whatever is at its head afterwards came from this one
  // draw.
  cam->clearDrawStack();
  sub->_bgSprite->draw();
  // The cast gives null for an empty stack or another kind of item, and the assertion after it
  // catches both.
  PxDrawQuadsItem* quads = dynamic_cast<PxDrawQuadsItem*>(cam->_headOfDrawStack.get());
  ASSERT_NE(quads, nullptr);
  // Six numbers are one 2D matrix, so exactly one quad was queued. Entries 0 and 3 are the scales
  // that stretch the 1 x 1 pixel, and entry 4 is the horizontal shift.
  ASSERT_EQ(quads->transforms->data.size(), 6u);
  EXPECT_EQ(quads->transforms->data[0], 30);  // scaled to the view, not the camera
  EXPECT_EQ(quads->transforms->data[3], 30);
  EXPECT_EQ(quads->transforms->data[4], 0);
  cam->visible = false;
  // The quad from the earlier draw must go first, or the null check could not tell it from a new
  // one.
  cam->clearDrawStack();
  sub->_bgSprite->draw();
  EXPECT_EQ(cam->_headOfDrawStack, nullptr);  // hidden cameras get nothing

  sub->destroy();
  EXPECT_EQ(sub->_bgSprite, nullptr);
  cam->destroy();
  PxG::renderTile = tile;
  PxG::renderBlit = blit;
}
