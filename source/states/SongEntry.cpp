#include "source/states/SongEntry.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"

namespace game {

namespace {
struct Kept {
  rt::Value song;
  bool storyMode = false;
  int32_t storyWeek = 0;
  int32_t storyDifficulty = 1;
  rt::Ref<rt::Array> storyPlaylist = rt::make<rt::Array>();
  int32_t campaignScore = 0;
  int32_t campaignMisses = 0;
  std::string stageUI = "normal";
};
Kept& kept() {
  static Kept k;
  return k;
}
rt::ClassInfo* playStateClass() { return rt::registry::findClass("states.PlayState"); }
}  // namespace

void SongEntry::write(const char* field, const rt::Value& value) {
  if (rt::ClassInfo* cls = playStateClass()) rt::reflect::setProperty(rt::Value(static_cast<rt::Object*>(cls)), field, value);
}

rt::Value SongEntry::read(const char* field, const rt::Value& fallback) {
  if (rt::ClassInfo* cls = playStateClass()) return rt::reflect::getProperty(rt::Value(static_cast<rt::Object*>(cls)), field);
  return fallback;
}

void SongEntry::setSong(const rt::Value& chart) {
  kept().song = chart;
  write("SONG", chart);
}
rt::Value SongEntry::song() { return read("SONG", kept().song); }

void SongEntry::setStoryMode(bool story) {
  kept().storyMode = story;
  write("isStoryMode", rt::Value(story));
}
bool SongEntry::storyMode() { return read("isStoryMode", rt::Value(kept().storyMode)).toBool(); }

void SongEntry::setStoryWeek(int32_t week) {
  kept().storyWeek = week;
  write("storyWeek", rt::Value(week));
}
int32_t SongEntry::storyWeek() { return read("storyWeek", rt::Value(kept().storyWeek)).toInt(); }

void SongEntry::setStoryDifficulty(int32_t difficulty) {
  kept().storyDifficulty = difficulty;
  write("storyDifficulty", rt::Value(difficulty));
}
int32_t SongEntry::storyDifficulty() { return read("storyDifficulty", rt::Value(kept().storyDifficulty)).toInt(); }

void SongEntry::setStoryPlaylist(rt::Ref<rt::Array> songs) {
  kept().storyPlaylist = songs ? songs : rt::make<rt::Array>();
  write("storyPlaylist", rt::Value(kept().storyPlaylist));
}
rt::Ref<rt::Array> SongEntry::storyPlaylist() {
  rt::Value v = read("storyPlaylist", rt::Value(kept().storyPlaylist));
  auto* list = (v.isArray() ? v.asArray() : nullptr);
  return list ? rt::Ref<rt::Array>(list) : rt::make<rt::Array>();
}

void SongEntry::setCampaign(int32_t score, int32_t misses) {
  kept().campaignScore = score;
  kept().campaignMisses = misses;
  write("campaignScore", rt::Value(score));
  write("campaignMisses", rt::Value(misses));
}

void SongEntry::setStageUI(const std::string& ui) {
  kept().stageUI = ui;
  write("stageUI", rt::Value(ui));
}
std::string SongEntry::stageUI() { return read("stageUI", rt::Value(kept().stageUI)).toString(); }

rt::Ref<pixie::PxState> SongEntry::newPlayState() {
  rt::ClassInfo* cls = playStateClass();
  if (!cls) return nullptr;
  rt::Value made = rt::reflect::createInstance(*cls, {});
  auto* state = made.objectAs<pixie::PxState>();
  return state ? rt::Ref<pixie::PxState>(state) : nullptr;
}

void SongEntry::reset() { kept() = Kept(); }

}  // namespace game
