// Note: the sprite of one chart note, or of one piece of a sustain trail.
//
// A sustained note is a head note followed by one sustain piece per step of
// its length, each linked to the one before it (`prevNote`); the last piece
// shows the trail's end cap, the others are stretched hold pieces. The play
// state moves every live note against its lane's receptor
// (`followStrumNote`), clips held pieces at the receptor
// (`clipToStrumNote`) and judges by the flags `update` keeps (`canBeHit`,
// `tooLate`, `wasGoodHit`). A note of a lane below 0 is a chart event
// marker: a bare record without graphic, palette or animation.
//
// Skins: an atlas "images/<skin>.png" + ".xml" on normal stages, a sheet of
// equal cells under "images/pixelUI/" on pixel stages; the note-skin
// preference picks a variant "<skin>-<variant>" when its image exists.
// Colours come from the lane palettes (`globalRgbShaders`), shared until a
// note changes a colour of its own.
//
// Links: the note holds the notes it names (`prevNote`, `nextNote`,
// `parent`, `tail`); `destroy` lets go of them, which frees the chains of a
// song once the play state has destroyed its notes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/shaders/RGBPalette.h"
#include "source/shaders/RGBShaderReference.h"

namespace game {

class StrumNote;

class PX_GAME_API Note : public pixie::PxSprite {
  RT_CLASS(Note, pixie::PxSprite)

 public:
  // `createdFrom`: the object whose `songSpeed` stretches sustain pieces;
  // null means the running play state.
  Note(double strumTime = 0, int32_t noteData = 0, Note* prevNote = nullptr, bool sustainNote = false,
       bool inEditor = false, rt::Object* createdFrom = nullptr);
  ~Note() override;

  rt::Ref<rt::Record> extraData;
  double strumTime = 0;
  int32_t noteData = 0;
  bool mustPress = false;
  bool canBeHit = false;
  bool tooLate = false;
  bool wasGoodHit = false;
  bool missed = false;
  bool ignoreNote = false;
  bool hitByOpponent = false;
  bool noteWasHit = false;
  rt::Ref<Note> prevNote;
  rt::Ref<Note> nextNote;
  bool spawned = false;
  rt::Ref<rt::Array> tail;
  rt::Ref<Note> parent;
  bool blockHit = false;
  double sustainLength = 0;
  bool isSustainNote = false;
  std::optional<std::string> noteType;
  std::string eventName;
  int32_t eventLength = 0;
  std::string eventVal1;
  std::string eventVal2;
  rt::Ref<RGBShaderReference> rgbShader;
  bool inEditor = false;
  std::string animSuffix;
  bool gfNote = false;
  double earlyHitMult = 1;
  double lateHitMult = 1;
  bool lowPriority = false;
  rt::Ref<rt::Record> noteSplashData;
  double offsetX = 0;
  double offsetY = 0;
  double offsetAngle = 0;
  double multAlpha = 1;
  double multSpeed = 1;
  bool copyX = true;
  bool copyY = true;
  bool copyAngle = true;
  bool copyAlpha = true;
  double hitHealth = 0.023;
  double missHealth = 0.0475;
  std::string rating = "unknown";
  double ratingMod = 0;
  bool ratingDisabled = false;
  std::optional<std::string> texture;
  bool noAnimation = false;
  bool noMissAnimation = false;
  bool hitCausesMiss = false;
  double distance = 2000;
  bool hitsoundDisabled = false;
  bool hitsoundChartEditor = true;
  std::string hitsound = "hitsound";
  double _lastNoteOffX = 0;
  double originalHeight = 6;
  double correctionOffset = 0;

  // Script lists: a script may change them in place.
  static rt::Ref<rt::Array> globalRgbShaders;
  // Lanes past this many keep a palette of their own.
  static constexpr int32_t kMostSharedLanes = 1024;
  static int32_t SUSTAIN_SIZE;
  static double swagWidth;
  static rt::Ref<rt::Array> colArray;
  static std::string defaultNoteSkin;
  static std::optional<std::string> _lastValidChecked;

  // The colour name of a lane (lanes past 3 wrap round, negative ones too).
  static std::string laneColor(int32_t lane);
  // How many lane colours there are.
  static int32_t laneCount() { return colArray ? int32_t(colArray->size()) : 0; }
  // The shared palette of a lane, or null while it has none.
  static RGBPalette* lanePalette(int32_t lane);
  // A new empty list of shared palettes: the next notes take the current colours.
  static void clearLanePalettes() { globalRgbShaders = rt::make<rt::Array>(); }

  void destroy() override;
  void update(double elapsed) override;
  rt::Ref<pixie::PxRect> set_clipRect(rt::Ref<pixie::PxRect> rect) override;

  std::optional<std::string> set_noteType(std::optional<std::string> value);
  std::optional<std::string> set_texture(std::optional<std::string> value);
  double set_multSpeed(double value);
  // The ratio a hold piece stretched for the speed `stretchedFor` takes for
  // the speed `value` (0: none), `stretchedFor` then being the speed it is
  // stretched for. A piece stretched by a ratio of 0 would lose its height
  // for good (no later ratio brings 0 back): at 0 it keeps its size, and the
  // next speed is measured against the last one it was stretched for. So it
  // is for a speed that is no number. Speeds beyond kMostStretchedSpeed
  // either way stretch as that one: a hold stretched for 1e308 would have no
  // height a double holds, and none to come back from.
  static constexpr double kMostStretchedSpeed = 1e4;
  static double speedRatio(double& stretchedFor, double value) {
    if (value == 0 || std::isnan(value)) return 0;
    value = std::clamp(value, -kMostStretchedSpeed, kMostStretchedSpeed);
    const double ratio = stretchedFor != 0 ? value / stretchedFor : 0;
    stretchedFor = value;
    return ratio;
  }

  void followStrumNote(StrumNote* myStrum, double fakeCrochet = 0, double songSpeed = 1);
  void clipToStrumNote(StrumNote* myStrum);
  void resizeByRatio(double ratio);
  void defaultRGB();
  static rt::Ref<RGBPalette> initializeGlobalRGBShader(int32_t noteData);

  // Skins and animations.
  void reloadNote(std::optional<std::string> texture = std::string(), std::optional<std::string> postfix = std::string());
  void loadNoteAnims();
  void loadPixelNoteAnims();
  void attemptToAddAnimationByPrefix(const std::string& name, const std::string& prefix, double framerate = 24,
                                     bool doLoop = true);
  static std::string getNoteSkinPostfix();
  // "-" + the preference trimmed, lower-cased, blanks made "_"; empty when
  // it equals the default value. Shared with the splash skins.
  static std::string skinPostfix(const std::string& preference, const std::string& defaultValue);

  // A list of frame indices, for the animations of sheets of equal cells.
  static rt::Ref<rt::Array> cells(std::initializer_list<int32_t> indices);

  // The lane's colour set from the preferences (the pixel set on pixel
  // stages); a missing colour reads as 0.
  static void laneColors(int32_t lane, int32_t out[3]);

 private:
  void setupSustain(rt::Object* createdFrom);
  // The speed the hold pieces are stretched for (see speedRatio).
  double stretchedSpeed_ = 1;
};

}  // namespace game
