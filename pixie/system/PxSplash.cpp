/*
 * Plays the opening logo: five timed steps each draw one piece and recolour the title, then both
 * fade out and the next state is switched to. create saves and overrides engine settings and
 * starts the timers, timerCallback counts the steps and starts the fade after the fifth, and
 * complete makes the switch. startOutro puts the settings back and takes the logo and title off
 * the stage, so it has to run before the splash is left.
 */
#include "pixie/system/PxSplash.h"

#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "prism/media/SoundChannel.h"
#include "prism/Lib.h"
#include "prism/display/Graphics.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "prism/media/Sound.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Weak.h"

namespace pixie {

// Read once, in create; setting it later does not stop a jingle that is already playing.
bool PxSplash::muted = false;

PxSplash::PxSplash(NextState next) : nextState(std::move(next)) {}
PxSplash::~PxSplash() = default;

// Emptying the lists also disarms timerCallback, whose bounds check then fails for any step. The
// display objects are only let go here; startOutro is what removes them from the stage.
void PxSplash::destroy() {
  _sprite = nullptr;
  _gfx = nullptr;
  _text = nullptr;
  _times.clear();
  _colors.clear();
  _functions.clear();
  PxState::destroy();
}

void PxSplash::create() {
  CameraFrontEnd& cameras = *pxNeed(engineState::cameras());
  // Each setting is saved before it is overwritten, and startOutro writes the saved values back.
  _cachedBgColor = cameras.get_bgColor();
  // Opaque black, with the alpha in the top byte.
  cameras.set_bgColor(int32_t(0xFF000000));
  _cachedTimestep = engineState::fixedTimestep();
  engineState::fixedTimestep() = false;
  _cachedAutoPause = engineState::autoPause();
  engineState::autoPause() = false;
  if (PxKeyboard* keys = engineState::keys()) keys->enabled = false;

  // All the timers start together in create, so these are offsets from that moment and not gaps
  // between steps.
  _times.assign(std::vector<double>{0.041, 0.184, 0.334, 0.495, 0.636});
  // Colours and drawing functions are matched by position, so the two lists must keep the same
  // order and length.
  _colors.assign(std::vector<int32_t>{0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB});
  // Weakly: a script may keep one of these past the splash.
  const rt::Weak<PxSplash> weak(this);
  // Turns a member function into a plain callable that does nothing once the splash is gone.
  auto piece = [weak](void (PxSplash::*draw)()) {
    return [weak, draw] {
      if (auto s = weak.lock()) (s.get()->*draw)();
    };
  };
  _functions.assign(std::vector<std::function<void()>>{piece(&PxSplash::drawGreen), piece(&PxSplash::drawYellow),
                                                       piece(&PxSplash::drawRed), piece(&PxSplash::drawBlue),
                                                       piece(&PxSplash::drawLightBlue)});
  // Unlike the pieces, the timers hold the splash strongly, so it stays alive for as long as they
  // keep their callbacks.
  rt::Ref<PxSplash> self(this);
  for (double time : _times) {
    auto timer = rt::make<PxTimer>();
    timer->start(time, [self](PxTimer& t) { self->timerCallback(&t); });
  }

  prism::Stage* stage = prism::Lib::current()->stage();
  // Without a stage the engine's own size is used, and nothing is added to a display list.
  int32_t stageWidth = stage ? stage->get_stageWidth() : engineState::width();
  int32_t stageHeight = stage ? stage->get_stageHeight() : engineState::height();
  _sprite = rt::make<prism::Sprite>();
  if (stage) stage->addChild(_sprite);
  _gfx = _sprite->get_graphics();
  _text = rt::make<prism::TextField>();
  _text->selectable = false;
  _text->embedFonts = true;
  auto format = rt::make<prism::TextFormat>();
  format->font = PxAssets::FONT_DEFAULT;
  format->size = 16;
  format->color = 0xFFFFFF;
  format->align = "center";
  _text->set_defaultTextFormat(format);
  _text->set_text("Pixie");
  if (stage) stage->addChild(_text);
  // Called after both the sprite and the text are made: it places the two together and returns
  // early if there is no sprite.
  onResize(stageWidth, stageHeight);

  // Through the sound front end, so the jingle follows the game's volume and mute.
  if (SoundFrontEnd* sound = engineState::sound(); !muted && sound)
    if (rt::Ref<PxSound> jingle = sound->load(rt::Value(PxAssets::getSound("pixie/sounds/pixie"))))
      jingle->play();
}

// Which piece is drawn depends on how many steps have run and not on which timer fired; the
// argument is ignored. Calls past the last step, or after destroy, do nothing.
void PxSplash::timerCallback(rt::Object*) {
  if (_curPart < 0 || _curPart >= int32_t(_functions.size()) || _curPart >= int32_t(_colors.size())) return;
  // Called through a copy, so the function stays valid even if the list is changed while it runs.
  if (const std::function<void()> draw = _functions[size_t(_curPart)]) draw();
  if (_text) {
    _text->set_textColor(uint32_t(_colors[size_t(_curPart)]));
    _text->set_text("Pixie");
  }
  ++_curPart;
  // True right after the fifth step only, so the fade starts once; later calls stop at the bounds
  // check above.
  if (_curPart == 5 && _sprite) {
    rt::Ref<PxSplash> self(this);
    auto options = rt::make<rt::Record>();
    options->set("ease", rt::Value(PxEase::func(&PxEase::quadOut)));
    // Only the sprite's tween reports its end, so the state is switched once. The title fades with
    // the same length and ease alongside it.
    options->set("onComplete", rt::Value(rt::make<rt::NativeFunction>([self](rt::Args) {
      self->complete();
      return rt::Value();
    })));
    auto values = rt::make<rt::Record>();
    values->set("alpha", rt::Value(0.0));
    PxTween::tween(rt::Value(_sprite), rt::Value(values), 3.0, rt::Value(options));
    if (_text) {
      auto textOptions = rt::make<rt::Record>();
      textOptions->set("ease", rt::Value(PxEase::func(&PxEase::quadOut)));
      auto textValues = rt::make<rt::Record>();
      textValues->set("alpha", rt::Value(0.0));
      PxTween::tween(rt::Value(_text), rt::Value(textValues), 3.0, rt::Value(textOptions));
    }
  }
}

void PxSplash::complete() { engineState::switchState(nextState); }

void PxSplash::onResize(int32_t width, int32_t height) {
  PxState::onResize(width, height);
  if (!_sprite) return;
  prism::Sprite* game = engineState::game();
  // The sprite and title sit on the stage and not inside the game, so the game's scale is applied
  // to them by hand.
  double sx = game ? game->scaleX : 1, sy = game ? game->scaleY : 1;
  _sprite->x = width / 2.0;
  // On a 1280 by 960 stage at scale 2 the logo's centre is at 640, 440 and the title starts at 440
  // + 160 = 600.
  _sprite->y = height / 2.0 - 20 * sy;
  if (_text) {
    // Divided by the scale because scaleX multiplies it again: 1280 / 2 = 640, shown 1280 wide,
    // which keeps the centred title in the middle.
    _text->set_width(width / sx);
    _text->x = 0;
    _text->y = _sprite->y + 80 * sy;
    _text->scaleX = sx;
  }
  _sprite->scaleX = sx;
  if (_text) _text->scaleY = sy;
  _sprite->scaleY = sy;
}

// Settings are restored before the base class is given the callback, so whatever it runs finds
// them back in place. The keyboard has no saved value and is simply switched on.
void PxSplash::startOutro(std::function<void()> onOutroComplete) {
  pxNeed(engineState::cameras())->set_bgColor(_cachedBgColor);
  engineState::fixedTimestep() = _cachedTimestep;
  engineState::autoPause() = _cachedAutoPause;
  if (PxKeyboard* keys = engineState::keys()) keys->enabled = true;
  // Either may be missing, or have no parent if there was no stage.
  for (rt::Ref<prism::DisplayObject> shown : {rt::Ref<prism::DisplayObject>(_sprite), rt::Ref<prism::DisplayObject>(_text)})
    if (shown && shown->parent()) shown->parent()->removeChild(shown);
  PxState::startOutro(std::move(onOutroComplete));
}

// Each piece is the logo's, moved so that the logo's centre is the origin
// (nothing before `create` or after `destroy`, which a script may call by name).
namespace {
void drawPiece(prism::Graphics* gfx, size_t index) {
  if (gfx) detail::drawLogoPiece(*gfx, index, -50, -50);
}
}  // namespace
void PxSplash::drawGreen() { drawPiece(_gfx.get(), 0); }
void PxSplash::drawYellow() { drawPiece(_gfx.get(), 1); }
void PxSplash::drawRed() { drawPiece(_gfx.get(), 2); }
void PxSplash::drawBlue() { drawPiece(_gfx.get(), 3); }
void PxSplash::drawLightBlue() { drawPiece(_gfx.get(), 4); }

}  // namespace pixie

using pixie::PxSplash;

// A call to timerCallback by name advances the splash by one step, whatever timer is passed.
RT_REFLECT(PxSplash, "pixie.system.PxSplash") {
  c.staticField("muted", &PxSplash::muted)
      .field("_sprite", &PxSplash::_sprite)
      .field("_gfx", &PxSplash::_gfx)
      .field("_text", &PxSplash::_text)
      .field("_functions", &PxSplash::_functions)
      .field("_times", &PxSplash::_times)
      .field("_colors", &PxSplash::_colors)
      .field("_curPart", &PxSplash::_curPart)
      .field("_cachedBgColor", &PxSplash::_cachedBgColor)
      .field("_cachedTimestep", &PxSplash::_cachedTimestep)
      .field("_cachedAutoPause", &PxSplash::_cachedAutoPause)
      .field("nextState", &PxSplash::nextState)
      .method("timerCallback", [](PxSplash& s, rt::Ref<pixie::PxTimer> timer) { s.timerCallback(timer.get()); })
      .method("complete", &PxSplash::complete)
      .method("drawGreen", &PxSplash::drawGreen)
      .method("drawYellow", &PxSplash::drawYellow)
      .method("drawRed", &PxSplash::drawRed)
      .method("drawBlue", &PxSplash::drawBlue)
      .method("drawLightBlue", &PxSplash::drawLightBlue)
      .constructor<pixie::NextState>({rt::Value()});
}
