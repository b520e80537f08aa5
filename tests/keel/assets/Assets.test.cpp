/*
 * Writes a small asset tree into a temporary folder and checks how keel::Assets finds, types,
 * decodes, caches and loads what is in it. The fixture resets the library's shared state around
 * each test, fills the folder and then makes it the root. Direct lookups are checked at once,
 * while background loads hand back a future that is read after Async::waitIdle(). The manifest
 * test adds further libraries on top of the same tree, including ones that must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "keel/Image.h"
#include "keel/assets/AssetManifest.h"
#include "keel/assets/Assets.h"
#include "keel/assets/Async.h"
#include "keel/audio/ToneFiles.h"

namespace {

// A small asset tree on disk, made the default library's root.
class AssetTree : public ::testing::Test {
 protected:
  // The asset state is static and outlives a test, so it is reset before anything else. root_ has
  // to be set before the first put(), which builds its paths from it.
  void SetUp() override {
    keel::Assets::reset();
    root_ = tones::tempDir("assets");
    put("assets/shared/images/logo.png", png());
    put("assets/shared/sounds/beep.wav", tones::wave(tones::sine(8000, 1, 0.05, 400), 8000, 1));
    put("assets/shared/music/theme.wav", tones::wave(tones::sine(8000, 2, 0.05, 200), 8000, 2));
    put("assets/shared/data/intro.txt", text("one--two"));
    put("assets/shared/data/blob.dat", {1, 2, 3});
    // Lies in the root but beside the assets folder. "assets/../secret.txt" therefore points at a
    // real file, and its refusal is due to the path and not to a missing file.
    put("secret.txt", text("outside the assets"));
    keel::Assets::setRootDirectory(root_);
  }
  void TearDown() override { keel::Assets::reset(); }

  static std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
  static std::vector<uint8_t> png() {
    keel::Image img(3, 2);
    img.pixels[0] = 0xFFFF0000;
    return img.encodePNG();
  }
  void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + rel).parent_path());
    tones::writeFile(root_ + "/" + rel, bytes);
  }
  // Gives an empty string for a future that has not failed or whose error is no string, so a
  // comparison with the expected message fails plainly.
  static std::string error(const rt::Ref<keel::Future>& f) {
    return f->isError && f->error.isString() ? f->error.asString() : std::string();
  }
  std::string root_;
};

}  // namespace

TEST_F(AssetTree, ExistenceByType) {
  struct Case {
    const char* id;
    const char* type;
    bool exists;
  };
  // An empty type asks only whether the asset is there. SOUND and MUSIC stand in for each other,
  // an image also passes as BINARY, and a .dat file passes as TEXT, but text is no FONT. A folder
  // is not an asset, and the "default:" prefix leads to the same file as no prefix.
  const Case cases[] = {
      {"assets/shared/images/logo.png", "IMAGE", true},   {"assets/shared/images/logo.png", "SOUND", false},
      {"assets/shared/images/logo.png", "BINARY", true},  {"assets/shared/images/logo.png", "", true},
      {"assets/shared/sounds/beep.wav", "SOUND", true},   {"assets/shared/sounds/beep.wav", "MUSIC", true},
      {"assets/shared/music/theme.wav", "SOUND", true},   {"assets/shared/data/intro.txt", "TEXT", true},
      {"assets/shared/data/intro.txt", "FONT", false},    {"assets/shared/data/blob.dat", "TEXT", true},
      {"assets/shared/images/none.png", "", false},       {"assets/shared/images", "", false},
      {"assets/../secret.txt", "", false},                {"../etc/passwd", "", false},
      {"/etc/passwd", "", false},                         {"", "", false},
      {"default:assets/shared/data/intro.txt", "TEXT", true},
  };
  for (const Case& c : cases) EXPECT_EQ(keel::Assets::exists(c.id, c.type), c.exists) << c.id << " " << c.type;
  // Although the file also exists as SOUND, its own type is the narrower one.
  EXPECT_EQ(keel::Assets::getType("assets/shared/music/theme.wav"), "MUSIC");
  EXPECT_EQ(keel::Assets::getText("assets/shared/data/intro.txt"), "one--two");
  EXPECT_FALSE(keel::Assets::getText("assets/shared/data/missing.txt"));
  ASSERT_TRUE(keel::Assets::getBytes("assets/shared/data/blob.dat"));
  EXPECT_EQ(keel::Assets::getBytes("assets/shared/data/blob.dat")->data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(keel::Assets::list("IMAGE"), std::vector<std::string>{"assets/shared/images/logo.png"});
  // Music is listed under SOUND too, in path order: "music" comes before "sounds".
  EXPECT_EQ(keel::Assets::list("SOUND"),
            (std::vector<std::string>{"assets/shared/music/theme.wav", "assets/shared/sounds/beep.wav"}));
}

// Only the script and data extensions the program reads are text; others are bytes.
TEST(AssetType, FromTheExtension) {
  // The case of the extension does not matter. For .ogg the folder decides: under music/ it is
  // MUSIC, elsewhere SOUND. No extension at all means BINARY.
  const std::pair<const char*, const char*> cases[] = {
      {"a/b.lua", "TEXT"},          {"a/b.tide", "TEXT"},     {"a/b.JSON", "TEXT"},  {"a/b.frag", "TEXT"},
      {"a/b.vert", "TEXT"},         {"a/b.mp4", "BINARY"},    {"a/b.zip", "BINARY"},
      {"music/x.ogg", "MUSIC"},     {"a/x.ogg", "SOUND"},     {"a/b.png", "IMAGE"},  {"a/b.ttf", "FONT"},
      {"a/b", "BINARY"},
  };
  for (const auto& [path, type] : cases) EXPECT_STREQ(keel::AssetType::fromPath(path), type) << path;
}

TEST_F(AssetTree, DecodedAssetsAreCachedUntilReleased) {
  const std::string id = "assets/shared/sounds/beep.wav";
  auto a = keel::Assets::getAudioBuffer(id);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->sampleRate, 8000);
  // Compares the objects, not their samples: a second request must hand out the very same buffer.
  EXPECT_EQ(keel::Assets::getAudioBuffer(id), a);
  EXPECT_TRUE(keel::Assets::cache().hasAudioBuffer(id));
  EXPECT_NE(keel::Assets::getAudioBuffer(id, false), a);  // a fresh decode, not kept
  EXPECT_TRUE(keel::Assets::cache().removeAudioBuffer(id));
  // The variable a still holds the first buffer, so a new one cannot reuse its address and a
  // different pointer proves a fresh decode.
  EXPECT_NE(keel::Assets::getAudioBuffer(id), a);
  auto img = keel::Assets::getImage("assets/shared/images/logo.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 3);
  EXPECT_EQ(img->pixels[0], 0xFFFF0000u);
  EXPECT_FALSE(keel::Assets::getImage("assets/shared/data/blob.dat"));  // not an image: null, no crash

  // Loading on the worker thread fills the same cache.
  const std::string music = "assets/shared/music/theme.wav";
  auto f = keel::Assets::loadAudioBuffer(music);
  // Holds only if the result is not delivered before this thread waits; a future completed
  // straight from the worker would make this check a matter of timing.
  EXPECT_FALSE(f->isComplete);
  ASSERT_TRUE(keel::Async::waitIdle());
  ASSERT_TRUE(f->isComplete);
  EXPECT_TRUE(keel::Assets::cache().hasAudioBuffer(music));
  // The future carries the cached object itself, not a second decode of the same file.
  EXPECT_EQ(f->value.objectAs<keel::AudioBuffer>(), keel::Assets::getAudioBuffer(music).get());
  // Bytes that are no audio must end the future as an error, so that a caller waiting on it is not
  // left hanging.
  auto bad = keel::Assets::loadAudioBuffer("assets/shared/data/blob.dat");
  keel::Async::waitIdle();
  EXPECT_TRUE(bad->isError);
}

TEST_F(AssetTree, LibrariesLoadFromTheirManifests) {
  // The manifest lies in manifest/, so its rootPath ".." leads back to the root. From there
  // "directory" brings in this file without listing it, while "extra" gives a file elsewhere in
  // the tree an id of its own.
  put("assets/songs/tune/Inst.wav", tones::wave(tones::sine(8000, 1, 0.05, 300), 8000, 1));
  put("manifest/songs.json", text(R"({"name": "songs", "rootPath": "..", "directory": "assets/songs",
      "assets": [{"id": "extra", "path": "assets/shared/data/intro.txt"}]})"));
  put("manifest/broken.json", text("{ not json"));
  // Three outcomes: a good manifest, one that does not parse, and a path with no file behind it.
  keel::Assets::libraryPaths["songs"] = root_ + "/manifest/songs.json";
  keel::Assets::libraryPaths["broken"] = root_ + "/manifest/broken.json";
  keel::Assets::libraryPaths["gone"] = root_ + "/manifest/gone.json";
  int changes = 0;
  keel::Assets::onChange().add([&] { ++changes; });

  EXPECT_FALSE(keel::Assets::hasLibrary("songs"));
  auto f = keel::Assets::loadLibrary("songs");
  std::string got;
  // Registered before the wait, so it runs when the load finishes; the library arrives as its
  // first argument.
  f->onComplete(rt::fn([&](rt::Args a) -> rt::Value {
    got = a[0].objectAs<keel::AssetLibrary>()->name;
    return {};
  }));
  ASSERT_TRUE(keel::Async::waitIdle());
  EXPECT_EQ(got, "songs");
  EXPECT_TRUE(keel::Assets::hasLibrary("songs"));
  EXPECT_GT(changes, 0);
  std::string id = "songs:" + root_ + "/../" + "x";  // climbing out is refused
  EXPECT_FALSE(keel::Assets::exists(id));
  auto lib = keel::Assets::getLibrary("songs");
  // The id is taken from the library's own list instead of being spelled out here. An empty list
  // gives an empty string, which stops the test at the next line before it is used.
  std::string inside = lib->list("MUSIC").empty() ? "" : lib->list("MUSIC")[0];
  ASSERT_FALSE(inside.empty());
  EXPECT_TRUE(keel::Assets::exists("songs:" + inside, "SOUND"));
  EXPECT_EQ(keel::Assets::getText("songs:extra"), "one--two");
  EXPECT_TRUE(keel::Assets::loadLibrary("songs")->isComplete);  // already there

  // This name has no entry in libraryPaths, so the error is there at once without waiting. The two
  // below have paths and fail only after their load has run; "gone" ends with the same message as
  // an unknown name.
  auto none = keel::Assets::loadLibrary("nothing");
  EXPECT_EQ(error(none), "There is no asset library with an ID of \"nothing\"");
  auto broken = keel::Assets::loadLibrary("broken");
  auto gone = keel::Assets::loadLibrary("gone");
  keel::Async::waitIdle();
  EXPECT_EQ(error(broken), "Cannot parse asset manifest for library \"broken\"");
  EXPECT_EQ(error(gone), "There is no asset library with an ID of \"gone\"");
  // A failed load must leave no half-made library behind under its name.
  EXPECT_FALSE(keel::Assets::hasLibrary("broken"));
}
