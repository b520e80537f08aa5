// Hostile mods against the budgets a mod has as a whole, each built from
// text (and image files written by the test) in a real song: a mod that
// splits its work over many scripts to take the frame, one that spreads its
// memory over many scripts, images whose headers claim a gigabyte (named by
// a script and by the song's data alone), more images than the mod's room,
// and an allocation that fails while the song is made. Each is stopped or
// refused with a message, and the game goes on. The constructors that hand
// out handles to themselves are made once more with an allocation failing
// at each of their steps, which the sanitized build would show as a double
// free or a use after free.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "keel/Image.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/tweens/PxTweenManager.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ModBudgets.h"
#include "source/backend/ScriptMessages.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/objects/AchievementPopup.h"
#include "source/objects/Bar.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/StrumNote.h"
#include "support/FailingAllocations.h"
#include "support/Patience.h"
#include "tests/game/hostile/HostileSong.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// The bytes of a PNG file whose header claims `side` x `side` pixels of one
// bit each, padded with zeros to `bytes` (enough that its size alone does
// not give it away): a picture of 1 GiB decoded, at 16384 a side, in 34 KB.
std::string claimingPng(uint32_t side, size_t bytes) {
  auto crc = [](const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  auto be = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be(uint32_t(data.size())) + type + data + be(crc(type + data));
  };
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += chunk("IHDR", be(side) + be(side) + std::string("\x01\x00\x00\x00\x00", 5));
  png += chunk("IDAT", std::string(bytes, '\0'));
  png += chunk("IEND", "");
  return png;
}

void putBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A real PNG of `side` x `side` pixels of one colour.
std::string flatPng(int32_t side, uint32_t color) {
  keel::Image img(side, side);
  std::fill(img.pixels.begin(), img.pixels.end(), color);
  const std::vector<uint8_t> bytes = img.encodePNG();
  return std::string(bytes.begin(), bytes.end());
}

class HostileBudgets : public hostiletest::HostileSong {
 protected:
  void SetUp() override {
    HostileSong::SetUp();
    if (IsSkipped()) return;
    lualink::LuaState::memoryLimit = 32 * kMiB;
    tidekit::VUzirud::memoryLimit = 32 * kMiB;
    rt::ModBudget::memoryLimit = 48 * kMiB;
    game::ScriptMessages::alert = [this](const std::string& message, const std::string& title) {
      alerts.push_back(title + ": " + message);
    };
  }
  void TearDown() override {
    pxtest::FailingAllocations::disarm();
    game::ScriptMessages::alert = nullptr;
    HostileSong::TearDown();
  }
  // The budget of the demo mod, which the test's mods are part of.
  static std::shared_ptr<rt::ModBudget> lanternlab() { return game::ModBudgets::ofFile("mods/lanternlab/pack.json"); }
  // The lines of what was said that name `who` and hold `what`.
  int linesWith(const std::string& who, const std::string& what) {
    const std::string all = said();
    int n = 0;
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(start, end - start);
      n += line.find(who) != std::string::npos && line.find(what) != std::string::npos;
      start = end + 1;
    }
    return n;
  }

  std::vector<std::string> alerts;
};

TEST_F(HostileBudgets, AModsScriptsTogetherHaveOneShareOfTheFrame) {
  // Each second the mod's scripts may take a tenth of it; room for each call.
  rt::FrameShare::seconds = 0.1;
  lualink::Watchdog::budgetSeconds = 2;
  // Thirty scripts of one mod, each busy for a few milliseconds a frame:
  // alone each takes a small part of its share, together most of the frame.
  const std::string dir = "mods/lanternlab/scripts/";
  constexpr int kTide = 24, kLua = 6;
  for (int i = 0; i < kTide; ++i)
    put(dir + "swarm" + std::to_string(i) + ".tide",
        "import Timer;\nfunction onUpdate() { var t = Timer.stamp(); while (Timer.stamp() - t < 0.008) {} }");
  for (int i = 0; i < kLua; ++i)
    put(dir + "swarm" + std::to_string(i) + ".lua",
        "function onUpdate() local t = os.clock() while os.clock() - t < 0.004 do end end");
  // A script of the mods root's shared folders counts in a budget of its own.
  put("mods/scripts/bystander.tide", "var frames = 0;\nfunction onUpdate() { frames++; }");
  startSparkTest();

  // Each swarm script ends, its stop said: a Lua script's in the log, a
  // TideScript's on screen, where many in one frame give way to newer ones
  // (so each is marked as it shows, and one of them is enough).
  struct Swarm {
    game::ScriptHost::Language language;
    std::string path, stop;
    bool said = false;
  };
  std::vector<Swarm> swarm;
  for (int i = 0; i < kTide; ++i)
    swarm.push_back({game::ScriptHost::Language::TideScript, dir + "swarm" + std::to_string(i) + ".tide",
                     "swarm" + std::to_string(i) + ".tide was stopped"});
  for (int i = 0; i < kLua; ++i)
    swarm.push_back({game::ScriptHost::Language::Lua, dir + "swarm" + std::to_string(i) + ".lua",
                     "swarm" + std::to_string(i) + ".lua was stopped"});
  auto running = [&] {
    int n = 0;
    for (Swarm& w : swarm) {
      w.said = w.said || linesWith(w.stop, "with the other scripts of mod \"lanternlab\"") > 0;
      n += game::ScriptHost::running(w.language, w.path);
    }
    return n;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
  while (running() > 0 && std::chrono::steady_clock::now() < until) frame();
  EXPECT_EQ(running(), 0) << said();
  for (const Swarm& w : swarm)
    if (w.language == game::ScriptHost::Language::Lua) {
      EXPECT_TRUE(w.said) << w.path << "\n" << said();
    }
  EXPECT_TRUE(std::any_of(swarm.begin(), swarm.begin() + kTide, [](const Swarm& w) { return w.said; })) << said();
  EXPECT_TRUE(traced("took more than 0.1 of each second's frame time with the other scripts of mod \"lanternlab\""))
      << said();
  // The other budget's script runs on.
  frames(3);
  EXPECT_TRUE(game::ScriptHost::running(game::ScriptHost::Language::TideScript, "mods/scripts/bystander.tide"));
  EXPECT_EQ(linesWith("bystander", "was stopped"), 0) << said();
  songGoesOn("after the swarm");
}

TEST_F(HostileBudgets, AModsScriptsAndWhatTheGameKeepsForThemShareOneMemoryBudget) {
  // Six Lua scripts of 6 MiB each (and the room their library takes to
  // make it), and two TideScripts that have the game keep 8 MiB each in its
  // variables: each far under its own 32 MiB, the lot past the mod's 48 MiB.
  const std::string dir = "mods/lanternlab/scripts/";
  for (int i = 0; i < 6; ++i)
    put(dir + "hold" + std::to_string(i) + ".lua",
        "function onCreatePost() held = string.rep('x', 6 * 1024 * 1024 + " + std::to_string(i) + ") end");
  for (int i = 0; i < 2; ++i)
    put(dir + "keep" + std::to_string(i) + ".tide",
        "function onCreatePost() { var s = 'x'; for (i in 0...23) s = s + s; setVar('kept" + std::to_string(i) +
            "', s + " + std::to_string(i) + "); }");
  startSparkTest();
  frames(3);
  const auto budget = lanternlab();
  ASSERT_TRUE(budget);
  EXPECT_GE(linesWith("was stopped", "with the other scripts of mod \"lanternlab\" and what the game keeps for it"), 1)
      << said();
  EXPECT_EQ(linesWith("was stopped", "32 MiB"), 0) << "no script passed its own limit\n" << said();
  // What is left of the mod, its scripts' memory and the game's share for them, is within its budget.
  EXPECT_LE(budget->recount(), 48 * kMiB + 2 * kMiB);
  songGoesOn("after the spread hoard");
}

TEST_F(HostileBudgets, ImagesCountAtTheirDecodedSizeBeforeTheyAreDecoded) {
  // Headers that claim 16384 x 16384 pixels, 1 GiB decoded, in 34 KB files:
  // the song's interface images (named by the game's data alone, no
  // script), the note skin, and sprites a script makes.
  const std::string huge = claimingPng(16384, 34 * 1024);
  const std::string images = "mods/lanternlab/images/";
  std::vector<std::string> named = {"healthBar", "timeBar", "sick", "good", "bad", "shit", "noteSkins/NOTE_assets"};
  for (int i = 0; i < 10; ++i) named.push_back("num" + std::to_string(i));
  for (const std::string& n : named) putBytes(images + n + ".png", huge);
  for (int i = 0; i < 4; ++i) putBytes(images + "wall" + std::to_string(i) + ".png", huge);
  // Eight real images of 4 MiB each: more than the 24 MiB the mod may take.
  rt::ModBudget::memoryLimit = 24 * kMiB;
  const std::string tile = flatPng(1024, 0xFF3366AAu);
  for (int i = 0; i < 8; ++i) putBytes(images + "tile" + std::to_string(i) + ".png", tile);
  put("mods/lanternlab/scripts/sprites.lua",
      "function onCreatePost()\n"
      "  for i = 0, 3 do makeLuaSprite('wall' .. i, 'wall' .. i) addLuaSprite('wall' .. i) end\n"
      "  for i = 0, 7 do makeLuaSprite('tile' .. i, 'tile' .. i) addLuaSprite('tile' .. i) end\n"
      "  debugPrint('sprites made')\n"
      "end");
  startSparkTest();
  frames(3);
  for (const std::string& n : named)
    EXPECT_TRUE(traced(images + n + ".png: its 16384 x 16384 pixels would take 1024 MiB of memory, more than the"))
        << n << "\n" << said();
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(traced(images + "wall" + std::to_string(i) + ".png: its 16384 x 16384 pixels")) << said();
  int refusedTiles = 0;
  for (int i = 0; i < 8; ++i)
    refusedTiles +=
        traced(images + "tile" + std::to_string(i) + ".png: its 1024 x 1024 pixels would take 4 MiB of memory, more than the");
  EXPECT_GE(refusedTiles, 2) << said();
  EXPECT_LE(refusedTiles, 7) << "the first of them fit";
  EXPECT_TRUE(saidLine("sprites made")) << "the script was not stopped for an image\n" << said();
  EXPECT_LE(lanternlab()->recount(), 24 * kMiB);
  songGoesOn("after the oversized images");
}

TEST_F(HostileBudgets, AnAllocationFailureWhileTheSongIsMadeEndsItWithAMessage) {
  // The first note's making fails half way, as it did under a mod's memory
  // pressure: the song ends, the player is told, the menu shows.
  pxtest::FailingAllocations::Armed armed;
  pxtest::FailingAllocations::failNth(1, sizeof(game::Note));
  launch(game::Song::loadFromJson("spark-test", "spark-test"));
  frame();
  EXPECT_EQ(pxtest::FailingAllocations::failed(), 1);
  pxtest::FailingAllocations::disarm();
  frames(5);
  ASSERT_EQ(alerts.size(), 1u) << said();
  EXPECT_NE(alerts[0].find("There was not enough memory for the song spark-test"), std::string::npos) << alerts[0];
  pixie::PxState* shown = pixie::PxG::get_state().get();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->as<game::PlayState>()) << "back in the menus";
  frames(3);
  prism::Lib::application()->runFrames(1);
  rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
  ASSERT_TRUE(img);
  EXPECT_GT(img->width, 0);
}

// A stage of a class whose own constructor allocates after the stage has
// joined its host.
struct AllocatingStage : game::BaseStage {
  std::vector<int32_t> lights = std::vector<int32_t>(64, 0);
  rt::Ref<rt::Array> props = rt::make<rt::Array>();
};

TEST_F(HostileBudgets, ConstructorsThatHandOutThemselvesLiveThroughAFailureAtEachStep) {
  startSparkTest();
  frames(2);
  ASSERT_FALSE(play().unspawnNotes->items.empty());
  game::Note* before = play().unspawnNotes->items.front().objectAs<game::Note>();
  ASSERT_TRUE(before);
  const rt::Ref<game::Note> beforeNext = before->nextNote;
  struct Maker {
    const char* name;
    size_t size;
    std::function<rt::Ref<rt::Object>()> make;
  };
  auto fill = rt::fn([](rt::Args) { return rt::Value(1.0); });
  const rt::Ref<pixie::PxGraphic> graphic =
      pixie::PxGraphic::fromBitmapData(rt::make<prism::BitmapData>(4, 4), false, std::string("budget-frames"));
  ASSERT_TRUE(graphic);
  const Maker makers[] = {
      // A note alone names itself; a piece of a hold is named by the note before it.
      {"a head note", sizeof(game::Note), [] { return rt::Ref<rt::Object>(rt::make<game::Note>(500, 0, nullptr, false, false)); }},
      {"a hold piece", sizeof(game::Note),
       [before] { return rt::Ref<rt::Object>(rt::make<game::Note>(600, 0, before, true, false)); }},
      {"a receptor", sizeof(game::StrumNote), [] { return rt::Ref<rt::Object>(rt::make<game::StrumNote>(0, 0, 1, 1)); }},
      {"a splash", sizeof(game::NoteSplash), [] { return rt::Ref<rt::Object>(rt::make<game::NoteSplash>(0, 0)); }},
      {"an icon", sizeof(game::HealthIcon),
       [] { return rt::Ref<rt::Object>(rt::make<game::HealthIcon>(std::optional<std::string>("bf"), true)); }},
      {"a bar", sizeof(game::Bar),
       [fill] { return rt::Ref<rt::Object>(rt::make<game::Bar>(0, 0, "healthBar", fill, 0, 2)); }},
      {"a dialogue box", sizeof(game::DialogueBox),
       [] { return rt::Ref<rt::Object>(rt::make<game::DialogueBox>(false, std::vector<std::string>{":dad:hello"})); }},
      {"a stage", sizeof(AllocatingStage), [] { return rt::Ref<rt::Object>(rt::make<AllocatingStage>()); }},
      // Joined to the engine's signals by a listener that holds it.
      {"a tween manager", sizeof(pixie::PxTweenManager),
       [] { return rt::Ref<rt::Object>(rt::make<pixie::PxTweenManager>()); }},
      // Joins its graphic's list with a handle to itself.
      {"a frame collection", sizeof(pixie::PxFramesCollection),
       [graphic] {
         return rt::Ref<rt::Object>(rt::make<pixie::PxFramesCollection>(graphic, pixie::PxFrameCollectionType::IMAGE()));
       }},
      // Its listeners hold it; the stage and the game are given it.
      {"an achievement popup", sizeof(game::AchievementPopup),
       [] { return rt::Ref<rt::Object>(rt::make<game::AchievementPopup>("budget-test", nullptr)); }},
      // A keyboard's listeners on the stage call it.
      {"a keyboard", sizeof(pixie::PxKeyboard),
       [] { return rt::Ref<rt::Object>(rt::make<pixie::PxKeyboard>(prism::Lib::stage())); }},
      // A display stage with no window joins the application's beat.
      {"a display stage", sizeof(prism::Stage), [] { return rt::Ref<rt::Object>(rt::make<prism::Stage>(nullptr, 64, 64)); }},
  };
  // Every class record built, as the game has them once it has run a while
  // (a record is built at its first use, and that is not the making under test).
  rt::registry::allClasses();
  const size_t stagesBefore = play().stages->size();
  // What a whole making left goes again: the link of the note before, a
  // stage in its host's list, the listeners and links that hold the made.
  auto undo = [&](const rt::Ref<rt::Object>& made) {
    before->nextNote = beforeNext;
    if (!made) return;
    if (auto* stage = made->as<game::BaseStage>()) {
      std::erase_if(play().stages->items, [&](const rt::Value& v) { return v.asObject() == stage; });
      stage->destroy();
    }
    if (auto* note = made->as<game::Note>()) note->destroy();  // a note alone names itself
    if (auto* tweens = made->as<pixie::PxTweenManager>()) tweens->destroy();
    if (auto* popup = made->as<game::AchievementPopup>()) popup->destroy();
  };
  for (const Maker& m : makers) {
    // Made once in full first: what the game makes once for good (cached
    // graphics, sounds to reuse) is there, as it is in a song that runs.
    undo(m.make());
    int64_t step = 1;
    for (; step < 5000; ++step) {
      rt::Ref<rt::Object> made;
      bool met = false;
      {
        pxtest::FailingAllocations::Armed armed;
        pxtest::FailingAllocations::failNth(step, m.size);
        try {
          made = m.make();
        } catch (const std::bad_alloc&) {
        }
        met = pxtest::FailingAllocations::failed() > 0;
      }
      // Unmade, nothing outside keeps it: the note before, the stage's host.
      if (!made) {
        EXPECT_EQ(before->nextNote, beforeNext) << m.name << " at step " << step;
        EXPECT_EQ(play().stages->size(), stagesBefore) << m.name << " at step " << step;
      }
      undo(made);
      if (!met) break;  // made without meeting the failure: every step was met
    }
    EXPECT_GT(step, 2) << m.name << ": the failure never met a step of its making";
    EXPECT_LT(step, 5000) << m.name;
  }
  EXPECT_EQ(play().stages->size(), stagesBefore);
  // The application's beat, the game's children and the stage's key
  // listeners meet nothing unmade.
  prism::Lib::application()->runFrames(1);
  for (const char* type : {prism::KeyboardEvent::KEY_DOWN, prism::KeyboardEvent::KEY_UP}) {
    prism::KeyboardEvent key(type, true, false, 0, 65);
    prism::Lib::stage()->dispatchEvent(key);
  }
  songGoesOn("after the failed makings");
}

}  // namespace
