// The start-up pieces: default assets and embedded resources, the intro
// splash's settings, and the preloader's timing and display phases.
#include <gtest/gtest.h>

#include <memory>

#include "pixie/PxG.h"
#include "pixie/PxCamera.h"
#include "pixie/system/GraphicLogo.h"
#include "pixie/system/GraphicVirtualInput.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxJsonAsset.h"
#include "pixie/system/PxPreloader.h"
#include "pixie/system/PxSplash.h"
#include "pixie/system/PxVersion.h"
#include "pixie/system/PxXmlAsset.h"
#include "pixie/system/VirtualInputData.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "prism/events/Event.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"

using namespace pixie;

TEST(Assets, SoundIdsGetTheDefaultExtension) {
  // A name without a known extension gets the default one appended. The check is case-sensitive,
  // so "x.OGG" counts as having none and becomes "x.OGG.ogg".
  EXPECT_EQ(PxAssets::soundId("sounds/x"), "sounds/x.ogg");
  EXPECT_EQ(PxAssets::soundId("x.wav"), "x.wav");
  EXPECT_EQ(PxAssets::soundId("x.OGG"), "x.OGG.ogg");
  // The default is read on each call, so a change takes effect at once. It is static and has to be
  // put back for the tests that follow.
  PxAssets::defaultSoundExtension = "mp3";
  EXPECT_EQ(PxAssets::soundId("x"), "x.mp3");
  PxAssets::defaultSoundExtension = "ogg";
}

TEST(Assets, KeysAndBitmapsOfGraphicSources) {
  rt::Value logoClass(static_cast<rt::Object*>(&GraphicLogo::staticClass()));
  auto bitmap = rt::make<prism::BitmapData>(2, 2);
  // A key given by the caller wins over the class. Without one, a class is keyed by its full name,
  // while a bitmap instance or a number has no key and yields null.
  EXPECT_EQ(PxAssets::resolveKey(logoClass, rt::Value("k")).asString(), "k");
  EXPECT_TRUE(PxAssets::resolveKey(rt::Value(bitmap)).isNull());
  EXPECT_EQ(PxAssets::resolveKey(logoClass).asString(), "pixie.system.GraphicLogo");
  EXPECT_TRUE(PxAssets::resolveKey(rt::Value(42)).isNull());

  // The log is shared, so it is emptied first and the later count of one entry belongs to this
  // test alone.
  PxG::log->clear();
  // Null and values of the wrong kind give no bitmap and stay silent. A string that names no asset
  // is reported in the log, and the call still returns null instead of throwing.
  EXPECT_EQ(PxAssets::resolveBitmapData(rt::Value()), nullptr);
  EXPECT_EQ(PxAssets::resolveBitmapData(rt::Value(42)), nullptr);
  EXPECT_TRUE(PxG::log->entries.empty());
  EXPECT_EQ(PxAssets::resolveBitmapData(rt::Value("no/such/image.png")), nullptr);
  ASSERT_EQ(PxG::log->entries.size(), 1u);
  EXPECT_EQ(PxG::log->entries[0].text, "[ERROR] Could not find a BitmapData asset with ID 'no/such/image.png'.");
  // An existing bitmap is handed back as the same instance, whereas a class is turned into a
  // bitmap with the size of its embedded image.
  EXPECT_EQ(PxAssets::resolveBitmapData(rt::Value(bitmap)), bitmap);
  rt::Ref<prism::BitmapData> fromClass = PxAssets::resolveBitmapData(logoClass);
  ASSERT_NE(fromClass, nullptr);
  EXPECT_EQ(fromClass->get_width(), 100);
  EXPECT_THROW(PxAssets::drawLogo(nullptr), rt::NullReference);
}

TEST(Assets, EmbeddedResourcesHaveTheirOwnSizes) {
  // The size arguments have no effect: the result is 100 by 100 although 10 by 10 was asked for.
  GraphicLogo logo(10, 10);
  EXPECT_EQ(logo.get_width(), 100);
  EXPECT_EQ(logo.get_height(), 100);
  // The mask drops the alpha byte, so just the colour is compared.
  EXPECT_EQ(logo.getPixel32(50, 50) & 0xFFFFFF, 0x00B922u);  // the green centre
  GraphicVirtualInput pad(0, 0);
  EXPECT_EQ(pad.get_width(), 399);
  EXPECT_EQ(pad.get_height(), 183);
  std::string table = rt::make<VirtualInputData>()->toString();
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11);
  EXPECT_NE(table.find("thumb = 266 131 52 52\n"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // table begins with the base row.
  EXPECT_EQ(table.rfind("base = 266 46 84 84\n", 0), 0u);
}

TEST(Assets, XmlAndJsonReferences) {
  rt::Ref<rt::Xml> doc = PxXmlAsset(rt::Value("<a><b/></a>")).getXml();
  ASSERT_NE(doc, nullptr);
  // A document that is already parsed passes through as the same object, null stays null, and a
  // number is rejected with an exception.
  EXPECT_EQ(PxXmlAsset(rt::Value(doc)).getXml(), doc);
  EXPECT_EQ(PxXmlAsset(rt::Value()).getXml(), nullptr);
  EXPECT_THROW(PxXmlAsset(rt::Value(3)).getXml(), rt::Exception);
  auto data = rt::make<rt::Record>();
  // A record is returned as it is, compared here by address, while a string is parsed as JSON.
  EXPECT_EQ(PxJsonAsset(rt::Value(data)).getData().asObject(), data.get());
  EXPECT_EQ(PxJsonAsset(rt::Value("[1,2]")).getData().toString(), "[1,2]");
}

TEST(Assets, VersionText) {
  EXPECT_EQ(PxG::VERSION->toString(), "Pixie 5.6.1");
  // Only the first seven characters of the hash appear in the text, after an @ sign. With an empty
  // hash the sign is left out as well.
  PxVersion::sha = "0123456789abcdef";
  EXPECT_EQ(PxG::VERSION->toString(), "Pixie 5.6.1@0123456");
  PxVersion::sha.clear();
}

TEST(Splash, OverridesSettingsAndRestoresThemAtTheOutro) {
  rt::Ref<PxCamera> cam = rt::make<PxCamera>(0, 0, 10, 10);
  rt::Ref<PxCamera> savedCamera = PxG::camera;
  PxG::camera = cam;
  // The camera has to be in the list as well as in PxG::camera, and it is taken out again at the
  // end, because both are shared by the other tests.
  PxG::cameras->list.push_back(cam);
  // This colour and the two flags differ from what the splash sets, so both the override and the
  // restoring can be seen.
  cam->bgColor = int32_t(0xFF112233);
  PxG::fixedTimestep = true;
  PxG::autoPause = true;
  PxSplash::muted = true;
  auto splash = rt::make<PxSplash>();
  splash->create();
  EXPECT_EQ(cam->bgColor, int32_t(0xFF000000));
  EXPECT_FALSE(PxG::fixedTimestep);
  EXPECT_FALSE(PxG::autoPause);
  EXPECT_EQ(splash->_times.size(), 5u);
  // The callback is called by hand, once for each of the five times, instead of waiting for a
  // timer. Each call moves _curPart on by one.
  for (int i = 0; i < 5; ++i) splash->timerCallback(nullptr);
  EXPECT_EQ(splash->_curPart, 5);
  bool done = false;
  // The callback has run by the time startOutro returns, and the saved colour and flags are back
  // before destroy is called.
  splash->startOutro([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(cam->bgColor, int32_t(0xFF112233));
  EXPECT_TRUE(PxG::fixedTimestep);
  EXPECT_TRUE(PxG::autoPause);
  splash->destroy();
  PxG::cameras->list.pop_back();
  PxG::camera = savedCamera;
  PxSplash::muted = false;
}

namespace {

struct Recorder : PxBasePreloader {
  explicit Recorder(double minTime, double* clock) : PxBasePreloader(0) {
    // The clock reads a number owned by the test, in milliseconds, so the test decides how much
    // time has passed. That number must outlive the preloader.
    now = [clock] { return *clock; };
    minDisplayTime = minTime;
    // The start time is taken again after the clock is replaced. Otherwise the elapsed time would
    // not be counted from the test's own clock.
    _startTime = now();
    on("unload", [this](prism::Event&) { ++unloads; });
  }
  std::vector<double> seen;
  int unloads = 0;
  void update(double percent) override { seen.push_back(percent); }
};

}  // namespace

TEST(Preloader, MinimumDisplayTimeLimitsTheShownProgress) {
  double clock = 1000;
  // The minimum is given in seconds and the clock runs in milliseconds: 500 of 2000 shows 0.25 and
  // 1999 shows 0.9995. At 2000 the preloader finishes and unloads once, so the frame at 2500 adds
  // no value and five frames leave four.
  auto p = rt::make<Recorder>(2.0, &clock);
  for (double t : {500.0, 1000.0, 1999.0, 2000.0, 2500.0}) {
    clock = 1000 + t;
    p->onEnterFrame(nullptr);
  }
  EXPECT_EQ(p->seen, (std::vector<double>{0.25, 0.5, 0.9995, 1.0}));
  EXPECT_EQ(p->unloads, 1);

  // With no minimum the first frame already completes, and the second one must not update or
  // unload again.
  auto quick = rt::make<Recorder>(0.0, &clock);
  quick->onEnterFrame(nullptr);
  quick->onEnterFrame(nullptr);
  EXPECT_EQ(quick->unloads, 1);
  EXPECT_EQ(quick->seen.size(), 1u);
}

TEST(Preloader, AnUnloadListenerMayDropTheLastHandle) {
  struct Watched : Recorder {
    Watched(double* clock, bool* gone) : Recorder(0.0, clock), gone(gone) {}
    ~Watched() override { *gone = true; }
    bool* gone;
  };
  double clock = 1000;
  bool gone = false;
  // The handle sits in shared storage so that the listener can clear the very reference that keeps
  // the preloader alive. The raw pointer p is needed for the call because held is emptied during
  // it.
  auto held = std::make_shared<rt::Ref<Watched>>(rt::make<Watched>(&clock, &gone));
  Watched* p = held->get();
  // As a host does: take the preloader away once it is done with.
  p->on("unload", [held](prism::Event&) { *held = nullptr; });
  // The last reference goes away while onEnterFrame is still running, so the method has to keep
  // its object alive until it returns. After this line p dangles and only the flag may be read.
  p->onEnterFrame(nullptr);
  EXPECT_TRUE(gone);  // freed once its step is over, neither during it nor never
}

TEST(Preloader, DisplayPhases) {
  auto p = rt::make<PxPreloader>();
  // The display parts are assigned by hand, so update can be driven without starting the
  // preloader.
  p->_width = 640;
  p->_height = 360;
  p->_buffer = rt::make<prism::Sprite>();
  p->_bmpBar = rt::make<prism::Bitmap>();
  p->_logo = rt::make<prism::Sprite>();
  p->_logoGlow = rt::make<prism::Sprite>();
  p->update(0.5);
  EXPECT_NEAR(p->_logoGlow->alpha, 0.111, 0.001);
  EXPECT_EQ(p->_logo->alpha, 1);
  // Half of the 640 width less 8 gives 316.
  EXPECT_DOUBLE_EQ(p->_bmpBar->scaleX, 316);
  p->update(0.75);
  EXPECT_NEAR(p->_logoGlow->alpha, 0.111, 0.001);  // nothing changes
  // Near the end the whole buffer fades out, and at 0.95 it is half transparent.
  p->update(0.95);
  EXPECT_NEAR(p->_buffer->alpha, 0.5, 1e-9);
  p->update(0.37);
  EXPECT_EQ(p->textLine, "Pixie 5.6.1 37%");
}
