// The portraits and the JSON dialogue box: where a portrait file is found and
// what a missing or broken one gives, the expressions a portrait plays, and
// the box's conversation from its first line to `finishThing`: typing,
// skipping, advancing, the bubble's kinds and offsets, the portraits' slides,
// lines that are not line objects, and the dialogue file reader.
#include <gtest/gtest.h>

#include "game/cutscenes/CutsceneFixture.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/json/Json.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/cutscenes/DialogueCharacter.h"

using namespace cutscenes;
using game::DialogueBoxKelvo;
using game::DialogueCharacter;

namespace {

const std::string kImages = "assets/shared/images/";

std::string portraitFile(const std::string& image, const std::string& pos, const std::string& anims,
                         const std::string& extra = "") {
  return R"({"image": ")" + image + R"(", "dialogue_pos": ")" + pos + R"(", "scale": 1, "position": [10, 20],
             "animations": [)" + anims + "]" + extra + "}";
}

const std::string kTalk =
    R"({"anim": "talk", "loop_name": "face talk", "loop_offsets": [1, 2], "idle_name": "face idle", "idle_offsets": [3, 4]})";
const std::string kStill =
    R"({"anim": "still", "loop_name": "face idle", "loop_offsets": [5, 6], "idle_name": "face idle", "idle_offsets": [7, 8]})";

struct Dialogue : Cutscenes {
  void SetUp() override {
    Cutscenes::SetUp();
    objtest::writeAtlas(kImages + "dialogue", "face",
                        {{"face talk0000", 100, 200}, {"face talk0001", 100, 200}, {"face idle0000", 100, 200}});
    put(kImages + "dialogue/bf.json", portraitFile("face", "right", kTalk + "," + kStill));
    put(kImages + "dialogue/lefty.json", portraitFile("face", "left", kTalk));
    put(kImages + "dialogue/middle.json", portraitFile("face", "center", kTalk));
    std::vector<objtest::Frame> bubble;
    for (const char* p : {"speech bubble normal", "AHH speech bubble", "speech bubble middle", "AHH Speech Bubble middle"})
      bubble.push_back({std::string(p) + "0000", 400, 100});
    for (const char* p : {"Speech Bubble Normal Open", "speech bubble loud open", "Speech Bubble Middle Open",
                          "speech bubble Middle loud open"})
      for (int i = 0; i < 3; ++i) bubble.push_back({std::string(p) + "000" + std::to_string(i), 400, 100});
    objtest::writeAtlas("assets/shared/images", "speech_bubble", bubble);
  }
  rt::Ref<DialogueBoxKelvo> box(const std::string& json) {
    auto b = rt::make<DialogueBoxKelvo>(rt::Json::parse(json));
    b->finishThing = note("finish");
    b->nextDialogueThing = note("next");
    b->skipDialogueThing = note("skip");
    host().add(b);
    return b;
  }
  static std::string anim(pixie::PxSprite* s) {
    auto cur = s->animation->get_curAnim();
    return cur ? cur->name.value_or("") : "";
  }
};

}  // namespace

TEST_F(Dialogue, PortraitFilesAreFoundModFirstAndBrokenOnesStandInWithTheDefault) {
  put("mods/images/dialogue/modonly.json", portraitFile("face", "left", kTalk));
  put(kImages + "dialogue/broken.json", "{ not json");
  put(kImages + "dialogue/noimage.json", R"({"dialogue_pos": "left"})");
  put("assets/shared/data/sneaky.json", portraitFile("face", "left", kTalk));  // outside the portraits' folder
  objtest::TraceLog log;
  struct Case {
    const char* name;
    const char* pos;  // of the file that was used
    bool logged;
  } cases[] = {{"modonly", "left", false}, {"missing", "right", false}, {"broken", "right", true},
               {"noimage", "right", true}, {"../../data/sneaky", "right", false}};
  for (const Case& c : cases) {
    log.lines.clear();
    auto p = rt::make<DialogueCharacter>(0, 0, std::string(c.name));
    EXPECT_EQ(p->curCharacter, c.name);
    EXPECT_EQ(p->jsonFile.get("dialogue_pos").toString(), c.pos) << c.name;
    EXPECT_EQ(log.has(std::string("Dialogue portrait could not be read: ") + c.name), c.logged) << c.name;
    EXPECT_GT(p->get_numFrames(), 0) << c.name;
  }
  // With the default portrait broken too, a grey stand-in shows.
  put(kImages + "dialogue/bf.json", "[]");
  auto p = rt::make<DialogueCharacter>(0, 0, std::string("broken"));
  EXPECT_TRUE(log.has("Dialogue portrait could not be read: broken"));
  EXPECT_EQ(p->get_numFrames(), 1);
  EXPECT_GT(p->width, 0);
  p->playAnim(std::string("talk"));  // nothing to play, nothing breaks
  EXPECT_EQ(p->offset->x, 0);
}

TEST_F(Dialogue, PortraitExpressions) {
  objtest::TraceLog log;
  auto p = rt::make<DialogueCharacter>(0, 0, std::string("bf"));
  EXPECT_FALSE(p->animationIsLoop());  // nothing played yet
  struct Case {
    std::optional<std::string> name;
    bool idle;
    std::string playing;
    double ox, oy;
  } cases[] = {{"talk", false, "talk", 1, 2},
               {"talk", true, "talk-IDLE", 3, 4},
               {"still", false, "still-IDLE", 7, 8}};  // no talking variant of its own: always idle
  for (const Case& c : cases) {
    p->playAnim(c.name, c.idle);
    EXPECT_EQ(anim(p.get()), c.playing);
    EXPECT_EQ(p->offset->x, c.ox);
    EXPECT_EQ(p->offset->y, c.oy);
    EXPECT_EQ(p->animationIsLoop(), c.playing.find("-IDLE") == std::string::npos);
  }
  p->playAnim(std::nullopt);  // a random expression of the portrait
  EXPECT_TRUE(anim(p.get()) == "talk" || anim(p.get()) == "still-IDLE");
  p->playAnim(std::string("nope"));
  EXPECT_TRUE(anim(p.get()) == "talk" || anim(p.get()) == "still-IDLE");

  put(kImages + "dialogue/bare.json", portraitFile("face", "left", ""));
  auto bare = rt::make<DialogueCharacter>(0, 0, std::string("bare"));
  bare->offset.set(9, 9);
  bare->playAnim(std::nullopt);
  EXPECT_EQ(bare->offset->x, 0);
  EXPECT_TRUE(log.has("Offsets not found! Dialogue character is badly formatted, anim: null, loop anim"));
}

TEST_F(Dialogue, AConversationFromFirstLineToFinish) {
  auto b = box(R"({"dialogue": [
      {"portrait": "lefty", "expression": "talk", "text": "Hello there", "speed": 0.05},
      {"portrait": "bf", "expression": "talk", "text": "Beep", "boxState": "angry", "speed": 0.1}]})");
  ASSERT_EQ(b->arrayCharacters->size(), 2u);
  auto* lefty = b->arrayCharacters->get(0).objectAs<game::DialogueCharacter>();
  auto* bf = b->arrayCharacters->get(1).objectAs<game::DialogueCharacter>();
  EXPECT_EQ(b->currentText, 1);
  EXPECT_TRUE(calls.empty());  // the first line started before the owner set its functions
  EXPECT_EQ(anim(b->box.get()), "normalOpen");
  EXPECT_TRUE(b->box->flipX);  // a left speaker
  EXPECT_EQ(b->box->offset->x, 10);
  EXPECT_EQ(b->box->offset->y, 10);  // worked out before the flip: the unflipped offset until the opening ends
  // Resting places: the left portrait at -60 + 10, the right at 1280 - width - 100 + 10.
  EXPECT_DOUBLE_EQ(lefty->startingPos, -50);
  EXPECT_DOUBLE_EQ(bf->startingPos, 1280 - bf->width - 100 + 10);

  pixie::PxG::keys->updateKeyStates(pixie::PxKey::ENTER, true);
  frame();  // the box's first update only updates its members
  pixie::PxG::keys->updateKeyStates(pixie::PxKey::ENTER, false);
  frames(25);
  EXPECT_TRUE(calls.empty());
  EXPECT_DOUBLE_EQ(lefty->x, lefty->startingPos);  // slid in
  EXPECT_DOUBLE_EQ(lefty->alpha, 1);
  EXPECT_EQ(anim(b->box.get()), "normal");  // the opening played through
  EXPECT_EQ(b->box->offset->y, 0);

  accept();  // still typing: the line completes
  EXPECT_TRUE(b->daText->finishedText);
  EXPECT_EQ(calls, (std::vector<std::string>{"skip"}));
  accept();  // next line, by the right portrait, angry
  EXPECT_EQ(calls, (std::vector<std::string>{"skip", "next"}));
  EXPECT_EQ(anim(b->box.get()), "angryOpen");
  EXPECT_FALSE(b->box->flipX);
  EXPECT_DOUBLE_EQ(bf->animation->get_curAnim()->frameRate, 19.2);
  frames(30);
  EXPECT_DOUBLE_EQ(bf->x, bf->startingPos);
  EXPECT_LT(lefty->alpha, 0.01);
  EXPECT_DOUBLE_EQ(lefty->x, lefty->startingPos + b->offsetPos);  // waits off-screen
  EXPECT_EQ(anim(b->box.get()), "angry");
  EXPECT_EQ(b->box->offset->x, 50);
  EXPECT_EQ(b->box->offset->y, 75);

  if (!b->daText->finishedText) accept();  // completes the typing
  accept();  // the last line read: closing
  EXPECT_TRUE(b->dialogueEnded);
  EXPECT_EQ(count("finish"), 0);
  frames(120);
  EXPECT_EQ(count("finish"), 1);
  EXPECT_FALSE(b->box);
  EXPECT_FALSE(b->bgFade);
  EXPECT_EQ(b->arrayCharacters->size(), 0u);
  EXPECT_FALSE(b->exists);
  frames(5);
  EXPECT_EQ(count("finish"), 1);
}

TEST_F(Dialogue, AHugePortraitScaleIsDrawnAtThatScale) {
  // Width in whole pixels: 100 × 0.7 × 1e10, past any int.
  put(kImages + "dialogue/huge.json",
      R"({"image": "face", "dialogue_pos": "left", "scale": 1e10, "animations": [)" + kTalk + "]}");
  auto b = box(R"({"dialogue": [{"portrait": "huge", "expression": "talk", "text": "Hi", "speed": 0.05}]})");
  ASSERT_EQ(b->arrayCharacters->size(), 1u);
  auto* huge = b->arrayCharacters->get(0).objectAs<game::DialogueCharacter>();
  ASSERT_TRUE(huge);
  EXPECT_DOUBLE_EQ(huge->width, 7e11);
}

TEST_F(Dialogue, EntriesThatAreNoLinesArePassedOver) {
  auto b = box(R"({"dialogue": [null, 5, {"portrait": "middle", "text": ""}, null]})");
  EXPECT_EQ(b->currentText, 3);
  ASSERT_EQ(b->arrayCharacters->size(), 1u);
  rt::Value line = b->dialogueList.get("dialogue").at(2);
  EXPECT_EQ(line.get("text").toString(), " ");  // defaults written into the line
  EXPECT_EQ(line.get("boxState").toString(), "normal");
  EXPECT_DOUBLE_EQ(line.get("speed").toFloat(), 0.05);
  EXPECT_EQ(anim(b->box.get()), "center-normalOpen");
  frames(6);
  accept();  // the one-letter text has typed: the null after it ends the conversation
  EXPECT_TRUE(b->dialogueEnded);
  frames(120);
  EXPECT_EQ(count("finish"), 1);

  // Nothing to say at all: the box closes by itself.
  calls.clear();
  auto empty = box(R"({"dialogue": [null, "text"]})");
  EXPECT_TRUE(empty->dialogueEnded);
  frames(120);
  EXPECT_EQ(count("finish"), 1);
}

TEST_F(Dialogue, BubbleOffsetsAndTypingRates) {
  auto bubble = rt::make<pixie::PxSprite>();
  bubble->set_frames(game::Paths::getSparrowAtlas("speech_bubble"));
  for (const char* a : {"normal", "angry", "center-angry", "center-normal"})
    bubble->animation->addByPrefix(a, a == std::string("angry") ? "AHH speech bubble" : "speech bubble normal", 24);
  struct Case {
    const char* anim;
    bool flip;
    double x, y;
  } cases[] = {{"normal", true, 10, 0}, {"normal", false, 10, 10}, {"angry", true, 50, 65},
               {"center-angry", false, 50, 40}, {"center-normal", true, 10, 0}};
  for (const Case& c : cases) {
    bubble->animation->play(std::string(c.anim), true);
    bubble->set_flipX(c.flip);
    DialogueBoxKelvo::updateBoxOffsets(bubble);
    EXPECT_EQ(bubble->offset->x, c.x) << c.anim;
    EXPECT_EQ(bubble->offset->y, c.y) << c.anim;
  }
  struct Rate {
    const char* speed;
    double fps;
  } rates[] = {{"0.1", 19.2}, {"0", 28.8}, {"0.2", 12}, {"-1", 48}, {"\"fast\"", 24}};
  for (const Rate& r : rates) {
    auto b = box(std::string(R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": "x", "speed": )") +
                 r.speed + "}]}");
    EXPECT_DOUBLE_EQ(b->arrayCharacters->get(0).objectAs<game::DialogueCharacter>()->animation->get_curAnim()->frameRate, r.fps) << r.speed;
  }
}

TEST_F(Dialogue, DialogueFilesThatCannotBeReadGiveAnEmptyConversation) {
  objtest::TraceLog log;
  put("assets/shared/data/song/dialogue.json", R"({"dialogue": [{"text": "hi"}]})");
  put("assets/shared/data/song/broken.json", R"({"dialogue": [)");
  EXPECT_EQ(DialogueBoxKelvo::parseDialogue("assets/shared/data/song/dialogue.json").get("dialogue").length(), 1u);
  // Climbing out of the game folder is cut back to a path inside it.
  EXPECT_EQ(DialogueBoxKelvo::parseDialogue("/../assets/shared/data/song/dialogue.json").get("dialogue").length(), 1u);
  for (const char* bad : {"assets/shared/data/song/broken.json", "assets/shared/data/song/none.json", "assets"}) {
    rt::Value d = DialogueBoxKelvo::parseDialogue(bad);
    EXPECT_TRUE(d.get("dialogue").isArray()) << bad;
    EXPECT_EQ(d.get("dialogue").length(), 0u) << bad;
    EXPECT_TRUE(log.has(std::string("Dialogue file could not be read: ") + bad)) << bad;
  }
}
