/*
 * Supplies the defaults of the preference record and registers its fields by name for scripts and
 * lookups by string. The constructor fills the fields that hold lists or a map from the static
 * default functions, while plain fields take the defaults of their declarations. Creation through
 * reflection starts from such a default record and then overwrites fields by position.
 */
#include "source/backend/SaveVariables.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace game {

namespace {

// Builds a new list of four lanes with three colours each, so a caller may change the result
// without touching the constant table. The parameter is a reference to a 4 by 3 array, so a table
// of another shape does not compile.
rt::Ref<rt::Array> colourTable(const uint32_t (&rows)[4][3]) {
  auto table = rt::make<rt::Array>();
  for (const auto& row : rows) table->push(rt::list({rt::Value(row[0]), rt::Value(row[1]), rt::Value(row[2])}));
  return table;
}

}  // namespace

// The outer index is the lane and the inner one the artwork colour being replaced: in lane 0, pure
// red becomes 0xFFC24B99 (alpha FF, red C2, green 4B, blue 99), green becomes white and blue
// becomes 0xFF3C1F56.
rt::Ref<rt::Array> SaveVariables::defaultArrowRGB() {
  static constexpr uint32_t rows[4][3] = {{0xFFC24B99, 0xFFFFFFFF, 0xFF3C1F56},
                                          {0xFF00FFFF, 0xFFFFFFFF, 0xFF1542B7},
                                          {0xFF12FA05, 0xFFFFFFFF, 0xFF0A4447},
                                          {0xFFF9393F, 0xFFFFFFFF, 0xFF651038}};
  return colourTable(rows);
}

// Same layout as defaultArrowRGB, with the values for arrowRGBPixel.
rt::Ref<rt::Array> SaveVariables::defaultArrowRGBPixel() {
  static constexpr uint32_t rows[4][3] = {{0xFFE276FF, 0xFFFFF9FF, 0xFF60008D},
                                          {0xFF3DCAFF, 0xFFF4FFFF, 0xFF003060},
                                          {0xFF71E300, 0xFFF6FFE6, 0xFF003100},
                                          {0xFFFF884E, 0xFFFFFAF5, 0xFF6C0000}};
  return colourTable(rows);
}

// The keys are plain strings the compiler does not check, so a renamed key must be changed
// wherever it is read too. The numbers are written as 1.0 to be stored as floating point, not as
// integers.
rt::Ref<rt::Record> SaveVariables::defaultGameplaySettings() {
  auto map = rt::make<rt::Record>();
  map->set("scrollspeed", rt::Value(1.0));
  map->set("scrolltype", rt::Value("multiplicative"));
  map->set("songspeed", rt::Value(1.0));
  map->set("healthgain", rt::Value(1.0));
  map->set("healthloss", rt::Value(1.0));
  map->set("instakill", rt::Value(false));
  map->set("practice", rt::Value(false));
  map->set("botplay", rt::Value(false));
  map->set("opponentplay", rt::Value(false));
  return map;
}

// These four fields hold references, so each record gets objects of its own here; editing a lane
// colour or a gameplay setting in one record leaves other records at their values.
SaveVariables::SaveVariables()
    : arrowRGB(defaultArrowRGB()),
      arrowRGBPixel(defaultArrowRGBPixel()),
      gameplaySettings(defaultGameplaySettings()),
      comboOffset(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(0)})) {}

}  // namespace game

using game::SaveVariables;

// The strings are the names lookups use: Rating finds its window by building "sickWindow" at run
// time, so renaming an entry here would break that without a compile error.
RT_REFLECT(SaveVariables, "backend.SaveVariables") {
  c.field("resultsEnabled", &SaveVariables::resultsEnabled)
      .field("downScroll", &SaveVariables::downScroll)
      .field("middleScroll", &SaveVariables::middleScroll)
      .field("opponentStrums", &SaveVariables::opponentStrums)
      .field("showFPS", &SaveVariables::showFPS)
      .field("flashing", &SaveVariables::flashing)
      .field("autoPause", &SaveVariables::autoPause)
      .field("antialiasing", &SaveVariables::antialiasing)
      .field("noteSkin", &SaveVariables::noteSkin)
      .field("splashSkin", &SaveVariables::splashSkin)
      .field("splashAlpha", &SaveVariables::splashAlpha)
      .field("lowQuality", &SaveVariables::lowQuality)
      .field("shaders", &SaveVariables::shaders)
      .field("cacheOnGPU", &SaveVariables::cacheOnGPU)
      .field("framerate", &SaveVariables::framerate)
      .field("camZooms", &SaveVariables::camZooms)
      .field("hideHud", &SaveVariables::hideHud)
      .field("noteOffset", &SaveVariables::noteOffset)
      .field("arrowRGB", &SaveVariables::arrowRGB)
      .field("arrowRGBPixel", &SaveVariables::arrowRGBPixel)
      .field("ghostTapping", &SaveVariables::ghostTapping)
      .field("timeBarType", &SaveVariables::timeBarType)
      .field("scoreZoom", &SaveVariables::scoreZoom)
      .field("noReset", &SaveVariables::noReset)
      .field("healthBarAlpha", &SaveVariables::healthBarAlpha)
      .field("hitsoundVolume", &SaveVariables::hitsoundVolume)
      .field("pauseMusic", &SaveVariables::pauseMusic)
      .field("checkForUpdates", &SaveVariables::checkForUpdates)
      .field("comboStacking", &SaveVariables::comboStacking)
      .field("gameplaySettings", &SaveVariables::gameplaySettings)
      .field("comboOffset", &SaveVariables::comboOffset)
      .field("ratingOffset", &SaveVariables::ratingOffset)
      .field("sickWindow", &SaveVariables::sickWindow)
      .field("goodWindow", &SaveVariables::goodWindow)
      .field("badWindow", &SaveVariables::badWindow)
      .field("safeFrames", &SaveVariables::safeFrames)
      .field("guitarHeroSustains", &SaveVariables::guitarHeroSustains)
      .field("discordRPC", &SaveVariables::discordRPC)
      .field("ui", &SaveVariables::ui)
      .field("singingCamMove", &SaveVariables::singingCamMove);
  // Scripts may pass a value per field, in declaration order; a missing or null one keeps the default.
  c.info().setCreate([](rt::Args args) -> rt::Ref<rt::Object> {
    // Starts from a full default record, so skipped arguments need no further handling.
    auto prefs = rt::make<SaveVariables>();
    rt::Value self(prefs);
    // The position in this list ties an argument to its field. With the arguments null and true,
    // resultsEnabled keeps false and downScroll becomes true.
    std::vector<std::string> names = SaveVariables::staticClass().instanceFields();
    // Stops at the shorter of the two lists: surplus arguments are ignored and fields without an
    // argument stay as they are.
    for (size_t i = 0; i < args.size() && i < names.size(); ++i)
      if (!args[i].isNull()) rt::reflect::setProperty(self, names[i], args[i]);
    return prefs;
  });
}
