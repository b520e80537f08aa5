/*
 * Runs the song player of the free-play menu: it lays out the texts and bars, reads the keys and
 * drives the music and the voices together. The owner sets `playingMusic` and then calls
 * `switchPlayMusic`, which shows or hides everything and binds the progress bar. From then on
 * `update` handles seeking, rate, drift and reset in that order. `curTime` is the seek target,
 * `wasPlaying` remembers that a seek interrupted playback, and `playbackRate` is only a stored
 * number until `setPlaybackRate` puts it on the sounds.
 */
#include "source/objects/MusicPlayer.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "pixie/PxG.h"
#include "pixie/math/PxMath.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxBarFillDirection.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/text/Utf8.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"

namespace game {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Without an alignment the format is given none at all, rather than an empty name.
rt::Ref<pixie::PxText> makeText(double x, double y, const char* align) {
  auto t = rt::make<pixie::PxText>(x, y, 0, std::string(), 32);
  t->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), align ? std::optional<std::string>(align)
                                                                         : std::nullopt);
  return t;
}

// One pixel wide on purpose: `positionSong` sets the horizontal scale, which then equals the bar's
// width in pixels.
rt::Ref<pixie::PxSprite> darkBar(double x) {
  auto s = rt::make<pixie::PxSprite>(x, 0);
  s->makeGraphic(1, 100, int32_t(0xFF000000));
  s->set_alpha(0.6);
  return s;
}

}  // namespace

// `instance_` is declared before `owner_`, so it is already set when the cast reads it. An
// instance that is null or no `Owner` leaves `owner_` null, and each use of it allows for that.
MusicPlayer::MusicPlayer(rt::Ref<rt::Object> instance)
    : instance_(instance.get()), owner_(dynamic_cast<Owner*>(instance_)) {
  const double x0 = pixie::PxG::width * 0.7;
  songBG = darkBar(x0 - 6);
  playbackBG = darkBar(x0 - 6);
  songTxt = makeText(x0, 5, "right");
  timeTxt = makeText(x0, songTxt->y + 60, "right");
  // Both arrows are the same caret; the second is flipped to point down. `positionSong` relies on
  // this order, index 0 going above the rate.
  for (int i = 0; i < 2; ++i) {
    auto symbol = rt::make<pixie::PxText>();
    symbol->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    symbol->set_text("^");
    if (i == 1) symbol->set_flipY(true);
    symbol->set_visible(false);
    playbackSymbols->push(rt::Value(symbol));
  }
  progressBar = rt::make<pixie::PxBar>(timeTxt->x, timeTxt->y + timeTxt->get_height(),
                                       pixie::PxBarFillDirection::byIndex(pixie::PxBarFillDirection::LEFT_TO_RIGHT),
                                       int32_t(timeTxt->get_width()), 8, rt::Value(), "", 0, kInfinity);
  progressBar->createFilledBar(int32_t(0xFFFFFFFF), int32_t(0xFF000000));
  playbackTxt = makeText(pixie::PxG::width * 0.6, 20, nullptr);

  add(songBG);
  add(playbackBG);
  add(songTxt);
  add(timeTxt);
  for (pixie::PxText* s : symbols()) add(rt::Ref<pixie::PxText>(s));
  add(progressBar);
  add(playbackTxt);
  // Runs with `playingMusic` still false, so the player starts hidden. It uses every widget and
  // calls back into the owner, whose texts and highscore layout must therefore exist before the
  // player is made.
  switchPlayMusic();
}

// Both pointers change together, or the typed one would still point at the old owner.
rt::Ref<rt::Object> MusicPlayer::set_instance(rt::Ref<rt::Object> value) {
  instance_ = value.get();
  owner_ = dynamic_cast<Owner*>(instance_);
  return value;
}

void MusicPlayer::resetHoldTime() {
  if (owner_) owner_->playerHoldTime() = 0;
}

pixie::PxSound* MusicPlayer::music() { return pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr; }

pixie::PxSound* MusicPlayer::vocals() const { return owner_ ? owner_->playerVocals() : nullptr; }

// False without music too, so it is not the opposite of `get_playing`.
bool MusicPlayer::get_paused() const {
  pixie::PxSound* m = music();
  return m && m->_paused;
}

bool MusicPlayer::get_playing() const {
  pixie::PxSound* m = music();
  return m && m->get_playing();
}

// Rounding to two decimals keeps repeated steps of 0.05 from gathering floating-point error; the
// clamp comes after it, so 3.05 becomes 3. This only stores the rate, and `setPlaybackRate` must
// follow for it to be heard.
double MusicPlayer::set_playbackRate(double value) {
  playbackRate = std::clamp(pixie::PxMath::roundDecimal(value, 2), 0.25, 3.0);
  return playbackRate;
}

// Built anew on each call because a script may change the list; a null list gives no arrows, and
// entries that are not texts are skipped.
std::vector<pixie::PxText*> MusicPlayer::symbols() const {
  std::vector<pixie::PxText*> out;
  if (playbackSymbols)
    for (const rt::Value& v : playbackSymbols->items)
      if (auto* s = v.objectAs<pixie::PxText>()) out.push_back(s);
  return out;
}

// Brings everything in line with `playingMusic`, which the caller must set first.
void MusicPlayer::switchPlayMusic() {
  // Automatic pausing is off while the player shows; on leaving, the preference decides again.
  pixie::PxG::autoPause = !playingMusic && ClientPrefs::data && ClientPrefs::data->autoPause;
  set_visible(playingMusic);
  set_active(playingMusic);
  if (owner_)
    for (pixie::PxBasic* text : owner_->playerScoreTexts())
      if (text) text->set_visible(!playingMusic);
  for (pixie::PxBasic* b : std::initializer_list<pixie::PxBasic*>{songTxt.get(), timeTxt.get(), songBG.get(),
                                                                  playbackTxt.get(), playbackBG.get(), progressBar.get()})
    b->set_visible(playingMusic);
  for (pixie::PxText* s : symbols()) s->set_visible(playingMusic);

  holdPitchTime = 0;
  resetHoldTime();
  set_playbackRate(1);
  updatePlaybackTxt();
  // Must be set before `positionSong` below, which measures the name's length.
  songName_ = playingMusic && owner_ ? owner_->playerSongName() : "";

  pixie::PxText* bottomText = owner_ ? owner_->playerBottomText() : nullptr;
  if (playingMusic) {
    if (bottomText) bottomText->set_text("Press SPACE to Pause / Press ESCAPE to Exit / Press R to Reset the Song");
    positionSong();
    pixie::PxSound* m = music();
    progressBar->setRange(0, m ? m->get_length() : 0);
    // The bar follows the music's own "time" property, so no code here has to feed it. Without
    // music the range is 0 to 0 and it has no parent.
    progressBar->setParent(m ? rt::Value(static_cast<rt::Object*>(m)) : rt::Value(), "time");
    progressBar->set_numDivisions(1600);
    updateTimeTxt();
  } else {
    // Unbinds the bar from the music and puts back the open range it was built with.
    progressBar->setRange(0, kInfinity);
    progressBar->setParent(rt::Value(), "");
    progressBar->set_numDivisions(0);
    // `owner_` needs no check here, since a bottom text can only have come from it.
    if (bottomText) bottomText->set_text(owner_->playerBottomString());
    if (owner_) owner_->playerPositionHighscore();
  }
  progressBar->updateBar();
}

void MusicPlayer::pauseOrResume(bool resume) {
  pixie::PxSound* m = music();
  pixie::PxSound* v = vocals();
  if (resume) {
    if (m) m->resume();
    if (v) v->resume();
  } else {
    if (m) m->pause();
    if (v) v->pause();
  }
  positionSong();
}

// Lays the widgets out from right to left, each placed from the one before: the song text, its
// bar, the time, the rate's bar, the rate, the arrows. The order therefore matters. `update` calls
// it every frame because the text widths change.
void MusicPlayer::positionSong() {
  const double width = pixie::PxG::width;
  const int32_t length = int32_t(rt::utf8::length(songName_));
  // Counts characters, not bytes. Names under five get nudges that grow with the length: with
  // three, the song text moves 27 pixels left and its bar widens by 18.
  const bool shortName = length < 5;
  songTxt->set_x(width - songTxt->get_width() - 6);
  if (shortName) songTxt->set_x(songTxt->x - 9 * length);
  // With a screen 1280 wide and a text 374 wide, the text starts at 900, the bar is 1280 - 900 +
  // 12 = 392 wide and its x becomes 1280 - 196 = 1084. The x stands for the bar's middle, as the
  // one-pixel image is stretched to both sides.
  songBG->scale->set_x(width - songTxt->x + 12);
  if (shortName) songBG->scale->set_x(songBG->scale->x + 6 * length);
  songBG->set_x(width - songBG->scale->x * 0.5);
  timeTxt->set_x(double(int32_t(songBG->x + songBG->get_width() * 0.5)));
  timeTxt->set_x(timeTxt->x - timeTxt->get_width() * 0.5);
  if (shortName) timeTxt->set_x(timeTxt->x - (length - 5));

  playbackBG->scale->set_x(playbackTxt->get_width() + 30);
  // First the song bar's left edge, then a full width of this bar further left. Since x is the
  // middle, a gap of half its width remains: from an edge at 888 and a width of 120, the middle is
  // 768 and the right edge 828.
  playbackBG->set_x(songBG->x - songBG->scale->x * 0.5);
  playbackBG->set_x(playbackBG->x - playbackBG->scale->x);

  playbackTxt->set_x(playbackBG->x - playbackTxt->get_width() * 0.5);
  playbackTxt->set_y(playbackTxt->get_height());

  progressBar->setGraphicSize(double(int32_t(songTxt->get_width())), 5);
  progressBar->set_y(songTxt->y + songTxt->get_height() + 10);
  progressBar->set_x(songTxt->x + songTxt->get_width() * 0.5 - 15);
  if (shortName) {
    progressBar->scale->set_x(progressBar->scale->x + length * 0.5);
    progressBar->set_x(progressBar->x - (length - 10));
  }
  const std::vector<pixie::PxText*> arrows = symbols();
  // The first arrow goes above the rate and any other below it, so further arrows from a script
  // share the lower place.
  for (size_t i = 0; i < arrows.size(); ++i) {
    pixie::PxText* s = arrows[i];
    s->set_x(playbackTxt->x + playbackTxt->get_width() * 0.5 - 10);
    s->set_y(playbackTxt->y + (i == 0 ? -playbackTxt->get_height() : playbackTxt->get_height()));
  }
}

// Puts the stored rate on both sounds; with only one changed, the voices would run away from the
// music.
void MusicPlayer::setPlaybackRate() {
  if (pixie::PxSound* m = music()) m->set_pitch(playbackRate);
  if (pixie::PxSound* v = vocals()) v->set_pitch(playbackRate);
}

// Shows at least two decimals: 1 gives "1.00x", 1.5 gives "1.50x" and 1.05 stays "1.05x". Fifteen
// significant digits hide the binary error of such values.
void MusicPlayer::updatePlaybackTxt() {
  std::string text;
  if (playbackRate == std::floor(playbackRate)) {
    text = std::to_string(int64_t(playbackRate)) + ".00";
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", playbackRate);
    text = buf;
    const size_t dot = text.find('.');
    if (dot != std::string::npos && text.size() - dot - 1 < 2) text += "0";
  }
  playbackTxt->set_text(text + "x");
}

void MusicPlayer::updateTimeTxt() {
  pixie::PxSound* m = music();
  const double time = m ? m->get_time() : 0, length = m ? m->get_length() : 0;
  timeTxt->set_text("< " + pixie::PxStringUtil::formatTime(time / 1000, false) + " / " +
                    pixie::PxStringUtil::formatTime(length / 1000, false) + " >");
}

void MusicPlayer::setTimeAll(double ms) {
  if (pixie::PxSound* m = music()) m->set_time(ms);
  if (pixie::PxSound* v = vocals()) v->set_time(ms);
}

void MusicPlayer::seekAll() { setTimeAll(curTime); }

void MusicPlayer::update(double elapsed) {
  pixie::PxGroup::update(elapsed);
  if (!playingMusic) return;
  pixie::PxSound* m = music();
  Controls* c = Controls::instance.get();
  if (!m || !c) return;

  // A seek pauses the sounds for a moment. `wasPlaying` tells that apart from a real pause, so the
  // word does not flash up while seeking.
  songTxt->set_text("PLAYING: " + songName_ + (get_paused() && !wasPlaying ? " (PAUSED)" : ""));
  positionSong();

  // Without an owner the hold is counted in a local that starts at zero every frame.
  double spare = 0;
  double& holdTime = owner_ ? owner_->playerHoldTime() : spare;
  if (c->get_UI_LEFT_P()) {
    // Only ever set to true here: a second press, while the first still has the sounds paused,
    // must not forget that they were playing.
    if (get_playing()) wasPlaying = true;
    pauseOrResume(false);
    // A tap within the first second lands on 0 rather than before the start.
    curTime = std::max(0.0, m->get_time() - 1000);
    holdTime = 0;
    seekAll();
  }
  if (c->get_UI_RIGHT_P()) {
    if (get_playing()) wasPlaying = true;
    pauseOrResume(false);
    curTime = std::min(m->get_length(), m->get_time() + 1000);
    holdTime = 0;
    seekAll();
  }
  updateTimeTxt();

  const bool left = c->get_UI_LEFT(), right = c->get_UI_RIGHT();
  if (left || right) {
    holdTime += elapsed;
    // After half a second the target runs at 40 seconds per second, about 667 ms in a frame of
    // 1/60 s. With both keys held, left wins.
    if (holdTime > 0.5) curTime += 40000 * elapsed * (left ? -1 : 1);
    // Looks one more step of the same size ahead and snaps to the end when that would pass it.
    // With the music at 99000, the target at 99700 and a length of 100000, 99700 + 700 is too far,
    // so the target becomes 100000. The start works the same way.
    const double distance = std::abs(curTime - m->get_time());
    if (curTime + distance > m->get_length()) curTime = m->get_length();
    else if (curTime - distance < 0) curTime = 0;
    seekAll();
    updateTimeTxt();
  }
  if (c->get_UI_LEFT_R() || c->get_UI_RIGHT_R()) {
    seekAll();
    // Releasing the key resumes only what the seek itself had paused; a song paused before stays
    // paused.
    if (wasPlaying) {
      pauseOrResume(true);
      wasPlaying = false;
    }
    updateTimeTxt();
  }

  if (c->get_UI_UP_P()) {
    holdPitchTime = 0;
    set_playbackRate(playbackRate + 0.05);
    setPlaybackRate();
  } else if (c->get_UI_DOWN_P()) {
    holdPitchTime = 0;
    set_playbackRate(playbackRate - 0.05);
    setPlaybackRate();
  }
  const bool up = c->get_UI_UP(), down = c->get_UI_DOWN();
  if (down || up) {
    holdPitchTime += elapsed;
    // Past 0.6 seconds the rate moves one step each frame, so its speed depends on the frame rate;
    // the clamp in `set_playbackRate` ends it at 0.25 or 3.
    if (holdPitchTime > 0.6) {
      set_playbackRate(playbackRate + (up ? 0.05 : -0.05));
      setPlaybackRate();
    }
  }

  pixie::PxSound* v = vocals();
  if (v && m->get_time() > 5) {
    const double drift = std::abs(m->get_time() - v->get_time());
    // From 5 ms apart the voices are moved to the music's time, with both sounds paused meanwhile.
    // While paused this is skipped, because the closing resume would start the song again.
    if (drift >= 5 && !get_paused()) {
      pauseOrResume(false);
      v->set_time(m->get_time());
      pauseOrResume(true);
    }
  }
  updatePlaybackTxt();

  // Leaves the pause state alone: a paused song goes to the start and stays paused.
  if (c->get_RESET()) {
    set_playbackRate(1);
    setPlaybackRate();
    setTimeAll(0);
    updateTimeTxt();
  }
}

}  // namespace game

using game::MusicPlayer;

// A property with a null getter is read straight from its field, while writes pass through the
// setter, so a script's rate is rounded and clamped as well.
RT_REFLECT(MusicPlayer, "objects.MusicPlayer") {
  c.property("instance", &MusicPlayer::get_instance, &MusicPlayer::set_instance)
      .field("playingMusic", &MusicPlayer::playingMusic)
      .field("curTime", &MusicPlayer::curTime)
      .field("songBG", &MusicPlayer::songBG)
      .field("songTxt", &MusicPlayer::songTxt)
      .field("timeTxt", &MusicPlayer::timeTxt)
      .field("progressBar", &MusicPlayer::progressBar)
      .field("playbackBG", &MusicPlayer::playbackBG)
      .field("playbackSymbols", &MusicPlayer::playbackSymbols)
      .field("playbackTxt", &MusicPlayer::playbackTxt)
      .field("wasPlaying", &MusicPlayer::wasPlaying)
      .field("holdPitchTime", &MusicPlayer::holdPitchTime)
      .property("playbackRate", &MusicPlayer::playbackRate, nullptr, &MusicPlayer::set_playbackRate)
      .readonly("paused", &MusicPlayer::get_paused)
      .readonly("playing", &MusicPlayer::get_playing)
      .method("switchPlayMusic", &MusicPlayer::switchPlayMusic)
      .method("pauseOrResume", &MusicPlayer::pauseOrResume, {rt::Value(false)})
      .method("positionSong", &MusicPlayer::positionSong)
      .method("setPlaybackRate", &MusicPlayer::setPlaybackRate)
      .method("updatePlaybackTxt", &MusicPlayer::updatePlaybackTxt)
      .method("updateTimeTxt", &MusicPlayer::updateTimeTxt)
      .constructor<rt::Ref<rt::Object>>({rt::Value()});
  // The player lays out and shows its texts and bars on every frame and switch.
  rt::refuseNullWrites<rt::Ref<pixie::PxSprite>>(c.info(), {"songBG", "playbackBG"});
  rt::refuseNullWrites<rt::Ref<pixie::PxText>>(c.info(), {"songTxt", "timeTxt", "playbackTxt"});
  // `playbackSymbols` is not among these, because `symbols` takes a null list as empty.
  rt::refuseNullWrites<rt::Ref<pixie::PxBar>>(c.info(), {"progressBar"});
}
