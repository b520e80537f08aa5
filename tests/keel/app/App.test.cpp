// The application layer: run loop, window, storage folder, images, resources, clipboard.
#include <gtest/gtest.h>

#include <zlib.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "keel/Application.h"
#include "keel/Clipboard.h"
#include "keel/Image.h"
#include "keel/Resources.h"
#include "keel/System.h"

namespace {
const uint8_t kBlob[] = {1, 2, 3, 4};
// Registered at namespace scope, so the bytes are already known by this name when a test runs;
// PngDecodeEncodeAndResources reads them back with no file on disk.
KEEL_RESOURCE(testBlob, "tests/blob.bin", kBlob, sizeof kBlob);
}  // namespace

// Traced through: dispatch(1) pushes 1, drops the negating listener before its turn and adds one
// that has to wait. dispatch(2) pushes 2, then that added listener pushes 200. The copy added
// during the second dispatch stays silent, so the list ends at two entries.
TEST(Signal, ListenersChangedDuringDispatchTakeEffectNextTime) {
  keel::Signal<int> s;
  std::vector<int> calls;
  // Captured by reference because the id only exists after the second add below; by the time
  // dispatch runs the lambda it holds the real one.
  uint32_t second = 0;
  s.add([&](int v) {
    calls.push_back(v);
    // The second dispatch calls this again with an id that is already gone, so removing an unknown
    // listener must do no harm.
    s.remove(second);           // removed while running: not called now
    s.add([&](int w) { calls.push_back(w * 100); });  // added: from the next dispatch
  });
  second = s.add([&](int v) { calls.push_back(-v); });
  s.dispatch(1);
  EXPECT_EQ(calls, std::vector<int>{1});
  calls.clear();
  s.dispatch(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 200}));
}

TEST(Application, StepsFramesWithoutAWindow) {
  keel::Application app;
  EXPECT_EQ(keel::Application::current(), &app);
  int updates = 0;
  app.onUpdate.add([&](double dt) {
    EXPECT_GE(dt, 0);
    ++updates;
  });
  app.runFrames(3);
  EXPECT_EQ(updates, 3);
  int code = -1;
  app.onExit.add([&](int32_t c) { code = c; });
  // Quitting from inside an update has to end exec() with the same code that onExit receives, and
  // step() must report false from then on.
  app.onUpdate.add([&](double) { app.quit(4); });
  EXPECT_EQ(app.exec(), 4);
  EXPECT_EQ(code, 4);
  EXPECT_FALSE(app.step());
}

TEST(Application, WindowWithGlContext) {
  keel::Application app;
  keel::WindowAttributes a;
  a.title = "keel test";
  a.width = 200;
  a.height = 100;
  // Null means this machine gave no window, for instance without a display; the test is then
  // skipped, not failed.
  keel::Window* w = app.createWindow(a);
  if (!w) GTEST_SKIP() << app.lastError();
  EXPECT_TRUE(w->hasContext());
  EXPECT_GE(w->maxTextureSize(), 2048);
  EXPECT_EQ(w->get_width(), 200);
  EXPECT_EQ(w->get_title(), "keel test");
  EXPECT_GT(w->get_scale(), 0);
  int resized = 0;
  // The size checks sit inside the listener, so the refused resize further down would also fail
  // here if a later frame reported it.
  w->onResize.add([&](int32_t nw, int32_t nh) {
    ++resized;
    EXPECT_EQ(nw, 300);
    EXPECT_EQ(nh, 150);
  });
  w->resize(300, 150);
  app.runFrames(2);
  EXPECT_EQ(resized, 1);
  w->resize(0, -5);  // refused
  EXPECT_EQ(w->get_width(), 300);
  int frames = 0;
  w->onRender.add([&](double) { ++frames; });
  app.runFrames(2);
  EXPECT_EQ(frames, 2);
  keel::Clipboard::set_text("gloom text");
  EXPECT_EQ(keel::Clipboard::get_text(), "gloom text");
}

TEST(System, StorageFolderUnderXdgDataWithSafeNames) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  auto base = std::filesystem::temp_directory_path() / ("keel-storage-" + std::to_string(::getpid()));
  // The environment belongs to the whole process, so the variable is removed again at the end;
  // otherwise later tests would resolve their storage under a deleted folder.
  setenv("XDG_DATA_HOME", base.c_str(), 1);
  keel::Application app;
  app.meta.company = "Vesk";
  app.meta.file = "GLMX";
  std::string dir = keel::System::applicationStorageDirectory();
  EXPECT_EQ(dir, base.string() + "/Vesk/GLMX/");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  // Names from outside cannot climb out of the data folder.
  EXPECT_EQ(keel::System::storageDirectoryFor("../../etc", "a/b"), base.string() + "/etc/ab/");
  // Above, "../../etc" shrank to "etc" and "a/b" to "ab". A name made of dots alone has nothing
  // left to keep, so a fixed word takes its place and the path never gets an empty or parent
  // segment.
  EXPECT_EQ(keel::System::safeName(".."), "default");
  unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(base);
}

// A PNG whose header claims a size its few bytes cannot hold is refused
// before any pixel memory is taken.
TEST(Image, PngHeaderSizesAreCheckedFirst) {
  keel::Image one(1, 1);
  const std::vector<uint8_t> png = one.encodePNG();
  // Returns a copy of the small PNG that claims another size. The checksum is renewed as well, so
  // a refusal comes from the size and not from a damaged chunk.
  auto withSize = [&](uint32_t w, uint32_t h) {
    std::vector<uint8_t> p = png;  // IHDR: length at 8, type at 12, width at 16, height at 20, CRC at 29
    // PNG stores these numbers with the high byte first: 30000 is 0x7530, so the four bytes become
    // 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
      p[16 + i] = uint8_t(w >> (24 - 8 * i));
      p[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    // The checksum covers the chunk's type (4 bytes) and its data (13 bytes) but not its length:
    // 17 bytes from offset 12, ending at 29 where the CRC itself lies.
    uint32_t crc = uint32_t(crc32(0, p.data() + 12, 17));
    for (int i = 0; i < 4; ++i) p[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return p;
  };
  // 30000 by 30000 would mean 900 million pixels. 32768 by 8 is only 262144 pixels but has a very
  // long side, and the last pair has no area at all.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{30000, 30000}, {32768, 8}, {8, 32768}, {40000, 1}, {0, 1}}) {
    std::vector<uint8_t> p = withSize(w, h);
    std::string err;
    EXPECT_FALSE(keel::Image::decodePNG(p.data(), p.size(), &err)) << w << "x" << h;
    EXPECT_FALSE(err.empty());
  }
  // The counter-check: the same rewriting with the true size must still decode, or the refusals
  // above would prove nothing.
  std::vector<uint8_t> same = withSize(1, 1);
  EXPECT_TRUE(keel::Image::decodePNG(same.data(), same.size()));
}

TEST(Image, PngDecodeEncodeAndResources) {
  keel::Image img(2, 2);
  // The high bytes include 0x80 and 0x00, so an exact match after the round trip shows that no
  // channel is scaled or cleared on the way.
  img.pixels = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF};
  auto png = img.encodePNG();
  auto back = keel::Image::decodePNG(png.data(), png.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, img.pixels);
  std::string err;
  // Twenty bytes end right after the width, in the middle of the header chunk.
  EXPECT_FALSE(keel::Image::decodePNG(png.data(), 20, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(keel::Image::fromBytes(nullptr));
  EXPECT_FALSE(keel::Image::fromFile("/nonexistent/x.png"));
  auto blob = keel::Resources::getBytes("tests/blob.bin");
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->data, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(keel::Resources::exists("tests/blob.bin"));
  EXPECT_FALSE(keel::Resources::getBytes("tests/none"));
}

// A file decoded ahead is what fromFile reads, whatever the form of its path;
// one changed, broken or gone since reads as a plain fromFile would.
TEST(Image, PrefetchedFilesReadAsFromFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("px_prefetch_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, std::vector<uint32_t> pixels) {
    keel::Image img(2, 1);
    img.pixels = std::move(pixels);
    EXPECT_TRUE(img.savePNG((dir / name).string()));
  };
  // Both are two pixels, so the last read below can only tell the files apart by their contents.
  const std::vector<uint32_t> a{0xFF102030, 0x80405060}, b{0xFFFFFFFF, 0x00000000};
  for (const char* name : {"same.png", "changed.png", "broken.png", "gone.png"}) write(name, a);
  keel::Image::prefetch({(dir / "same.png").string(), (dir / "changed.png").string(), (dir / "broken.png").string(),
                         (dir / "gone.png").string(), (dir / "never.png").string()});
  // Changed while (or after) it decodes: another size, so the stamp differs.
  keel::Image changed(3, 1);
  // Three pixels against the two that were prefetched: the read below must return these and not
  // the earlier decode.
  changed.pixels = {1, 2, 3};
  EXPECT_TRUE(changed.savePNG((dir / "changed.png").string()));
  { std::ofstream((dir / "broken.png").string(), std::ios::trunc) << "not a png at all"; }
  std::filesystem::remove(dir / "gone.png");

  auto same = keel::Image::fromFile((dir / "." / "same.png").string());
  ASSERT_TRUE(same);
  EXPECT_EQ(same->width, 2);
  EXPECT_EQ(same->pixels, a);
  auto now = keel::Image::fromFile((dir / "changed.png").string());
  ASSERT_TRUE(now);
  EXPECT_EQ(now->pixels, changed.pixels);
  EXPECT_FALSE(keel::Image::fromFile((dir / "broken.png").string()));
  EXPECT_FALSE(keel::Image::fromFile((dir / "gone.png").string()));
  EXPECT_FALSE(keel::Image::fromFile((dir / "never.png").string()));
  // Taken once: a second read decodes the file itself.
  write("same.png", b);
  auto again = keel::Image::fromFile((dir / "same.png").string());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixels, b);
  std::filesystem::remove_all(dir);
}
