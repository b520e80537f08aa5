/*
 * Works out which stage a chart is played on and reads that stage's file. loadDirectory drives the
 * rest: it takes the stage name from the chart, or failing that from the built-in table by song
 * title, has getStageFile look in the mod folders and then the shared folder, and leaves the
 * file's "directory" in the static forceNextDirectory for a later reader.
 */
#include "source/backend/StageData.h"

#include <cctype>
#include <string_view>

#include "runtime/Array.h"
#include "laxjson/LaxJSON.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "source/backend/Paths.h"

namespace game {

std::optional<std::string> StageData::forceNextDirectory;

namespace {

// The folder test matters because exists() also accepts a directory, which could not be read as a
// stage file.
bool isFile(const std::string& path) { return rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path); }

rt::Value pair(double x, double y) { return rt::list({rt::Value(x), rt::Value(y)}); }

struct SongStage {
  std::string_view song;
  const char* stage;
};

// The songs that ship with the game and the stage each is played on.
constexpr SongStage SONG_STAGES[] = {
    {"warmup", "stage"},           {"lanternfall", "stage"},      {"sunlit-steps", "plaza"},
    {"market-bells", "plaza"},     {"night-drive", "coupe"},      {"chrome-heart", "coupe"},
    {"tail-lights", "coupe"},      {"hollow-bough", "eerie"},     {"candle-rot", "eerie"},
    {"moth-lantern", "eerie"},     {"tidewater", "harbor"},       {"salt-and-rope", "harbor"},
    {"lighthouse-hum", "harbor"},  {"undertow", "harbor"},        {"chalk-dust", "academy"},
    {"bell-tower", "academy"},     {"red-dune", "rover"},         {"rust-wheel", "rover"},
    {"crater-song", "rover"},      {"detention", "academyEvil"},  {"frostbite-market", "plazaEvil"},
};

}  // namespace

rt::Ref<rt::Record> StageData::dummy() {
  auto r = rt::make<rt::Record>();
  r->set("directory", rt::Value(""));
  r->set("defaultZoom", rt::Value(0.9));
  r->set("isPixelStage", rt::Value(false));
  r->set("stageUI", rt::Value("normal"));
  r->set("daruverod", pair(770, 100));
  r->set("partner", pair(400, 130));
  r->set("opponent", pair(100, 100));
  r->set("hide_partner", rt::Value(false));
  r->set("camera_daruverod", pair(0, 0));
  r->set("camera_opponent", pair(0, 0));
  r->set("camera_partner", pair(0, 0));
  r->set("camera_speed", rt::Value(1.0));
  return r;
}

// The comparison is exact, so callers must pass the lower-case, dashed form; loadDirectory builds
// it from the title.
std::string StageData::vanillaSongStage(const std::string& songName) {
  for (const SongStage& s : SONG_STAGES)
    if (s.song == songName) return s.stage;
  return "stage";
}

void StageData::loadDirectory(const rt::Value& song) {
  std::string stage;
  rt::Value named = song.get("stage");
  rt::Value title = song.get("song");
  if (!named.isNull()) {
    stage = named.toString();
  } else if (!title.isNull()) {
    std::string key;
    // Turns a title into a table key: "Night Drive" becomes "night-drive", which gives "coupe".
    // The cast is needed because tolower is undefined for negative values, and bytes outside ASCII
    // are negative where char is signed.
    for (char ch : title.toString()) key += ch == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(ch)));
    stage = vanillaSongStage(key);
  } else {
    stage = "stage";
  }
  rt::Value file = getStageFile(stage);
  rt::Value directory = file.isNull() ? rt::Value() : file.get("directory");
  // With no stage file or no "directory" key this stores an empty string, not an empty optional,
  // so a finished call is still told apart from none. If parsing throws above, the earlier value
  // stays.
  forceNextDirectory = directory.isNull() ? std::string() : directory.toString();
}

rt::Value StageData::getStageFile(const std::string& stage) {
  const std::string relative = "stages/" + stage + ".json";
  std::string path = Paths::modFolders(relative);
  if (!isFile(path)) path = Paths::getSharedPath(relative);
  if (!isFile(path)) return rt::Value();
  return laxjson::LaxJSON::parse(Paths::readLocation(path), path);
}

}  // namespace game

using game::StageData;

RT_STATIC_REFLECT(StageData, "backend.StageData") {
  c.staticField("forceNextDirectory", &StageData::forceNextDirectory)
      .staticMethod("dummy", &StageData::dummy)
      .staticMethod("getStageFile", &StageData::getStageFile)
      .staticMethod("vanillaSongStage", &StageData::vanillaSongStage)
      .staticMethod("loadDirectory", &StageData::loadDirectory);
}
